/*
 * The archive window built in code: one form holds two panels at the same place (archive index 1,
 * import index 0), each with a folder chooser, a hidden file list filtered to "*.ZEM" and a
 * visible list of rows. Form_Load shows the panel that Retour_dialogue picks and opens both
 * choosers in the program folder's ARCHIVES. A folder change repoints the hidden file list, and
 * Lister rebuilds the visible list from it in the same order, so row k of a list names file k.
 * Archiving and importing close the database, copy, and reopen it; an error closes and reopens it
 * again.
 */
#include "shell/f_arch2.h"

#include <filesystem>

#include "platform/forms/progression.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/fichiers.h"
#include "shell/commun.h"
#include "shell/copies_gardees.h"
#include "shell/dossier.h"
#include "shell/maintenance.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/outils.h"
#include "store/suivi.h"

namespace shell {

namespace fs = std::filesystem;

using forms::MsgBox;

namespace {

// Title of the warning and error boxes of this window.
constexpr const char* Attention = "ATTENTION";

// Shows the error built by Message_erreur_courante, prefixed "Erreur n° ", in a critical box.
void Message_erreur() {
    MsgBox(Message_erreur_courante("Erreur n° ", "\r"), forms::vbCritical, Attention);
}

// The file of row k of a file list: a plain name of the list's folder only.
fs::path Fichier_de_la_ligne(const forms::FileListBox& fichiers, int k) {
    // Trimmed, as the list shows it.
    const std::string nom = rt::Trim(fichiers.List(k));
    // A name with a separator fails the last test: "../x.ZEM" has the filename "x.ZEM", which
    // differs, so it throws error 52. A row can thus never reach outside the list's folder.
    if (nom.empty() || nom == "." || nom == ".." || fs::path(nom).filename().string() != nom)
        throw rt::Erreur_fichier(52, "Nom de fichier incorrect", nom);
    return fs::path(fichiers.Path()) / nom;
}

// The red, bold, centred look of the two import warnings.
void Couleur_avertissement(forms::Label& l) {
    l.ForeColor(forms::RGB(255, 0, 0));
    l.FontBold(true);
    l.Alignment(forms::vbCenter);
}

}  // namespace

// Both panels are laid out here and start hidden. Form_Load shows only the one of its mode.
F_Arch2::F_Arch2() : Form("F_Arch2") {
    Caption("  Archiver la base de données ");
    forms::Cadre_fixe(*this, forms::vbFixedSingle);
    Move(0, 0, 7290, 5550);

    SSPanel1.Move(0, 0, 7200, 540);
    forms::Libelle(SSPanel1, "Données  'ZEM'", "'ZEM' مـعـطـيات");
    SSPanel1.FontBold(true);
    SSPanel1.FontSize(11);
    Image1.Move(6690, 60, 420, 420);
    Image1.Picture(Image_programme("quitter"));
    Image1.ToolTipText("Fermer");

    // Same rectangle under the title band: only one may be visible, or they overlap.
    for (forms::Panel* p : {&SSPanel3, &SSPanel4}) {
        p->Move(0, 540, 7200, 4500);
        p->Visible(false);
    }

    // ---- Archive panel (index 1) ----
    Label4.Load(1, SSPanel3).Move(120, 120, 6960, 285);
    forms::Libelle(Label4(1), "Destination", "الـموقع المقصود");
    Label4(1).FontBold(true);
    Label4(1).Alignment(forms::vbCenter);
    Label4.Load(2, SSPanel3).Move(120, 450, 1000, 255);
    forms::Libelle(Label4(2), "Lecteur", "الـمحرك");
    Label4(2).Visible(false);
    Label4.Load(3, SSPanel3).Move(120, 450, 1500, 255);
    forms::Libelle(Label4(3), "Dossier", "الـمـلـف");
    Chemin.Load(1, SSPanel3).Move(120, 735, 2940, 300);
    Image2.Load(1, SSPanel3).Move(3120, 720, 330, 330);
    Dir1.Load(1, SSPanel3).Move(120, 1110, 3330, 3210);
    Label1.Move(3720, 450, 3300, 285);
    forms::Libelle(Label1, " Archiver les données du", "تخزين معطيات التاريخ");
    Text1.Move(3720, 735, 1500, 315);
    // Locked: the archive's name comes from date_, and this text only shows it. MaxLength 10
    // matches the length test of the Archiver button.
    Text1.Locked(true);
    Text1.MaxLength(10);
    Text1.Alignment(forms::vbCenter);
    List21.Move(3720, 1110, 2760, 2430);
    // Never shown: it only supplies the file names that List21 shows as rows.
    File21.Visible(false);
    // Index 5 deletes an archive of this panel, and index 0 archives.
    SSCommand1.Load(5, SSPanel3).Move(6570, 1110, 480, 480);
    SSCommand1.Load(0, SSPanel3).Move(3720, 3780, 1500, 495);
    SSCommand1(0).Caption("Archiver");

    // ---- Import panel (index 0) ----
    Label3.Load(0).Move(120, 90, 6960, 285);
    Label3(0).Caption("Attention");
    Label3.Load(1).Move(120, 390, 6960, 285);
    Label3(1).Caption("Les données que vous allez importer vont écraser les données actuelles");
    for (int i = 0; i <= 1; ++i) Couleur_avertissement(Label3(i));
    Label4.Load(4, SSPanel4).Move(120, 780, 1000, 255);
    forms::Libelle(Label4(4), "Lecteur ", "الـمحرك");
    Label4(4).Visible(false);
    Label4.Load(5, SSPanel4).Move(120, 780, 1500, 255);
    forms::Libelle(Label4(5), "Dossier", "الـمـلـف");
    Chemin.Load(0, SSPanel4).Move(120, 1065, 2940, 300);
    Image2.Load(0, SSPanel4).Move(3120, 1050, 330, 330);
    Dir1.Load(0, SSPanel4).Move(120, 1440, 3330, 2880);
    Label2.Move(3720, 780, 3000, 285);
    forms::Libelle(Label2, "Archivage du", "استرجاع معطيات التاريخ");
    List1.Move(3720, 1065, 2760, 2475);
    // Hidden like File21: List1 shows its rows.
    File1.Visible(false);
    SSCommand1.Load(4, SSPanel4).Move(6570, 1065, 480, 480);
    SSCommand1.Load(2, SSPanel4).Move(3720, 3780, 1500, 495);
    SSCommand1(2).Caption("Importer");

    // Index 0 and 1 cover both panels, so each gets the same path label and "up one folder"
    // picture.
    for (int i = 0; i <= 1; ++i) {
        Chemin(i).BorderStyle(1);
        Chemin(i).BackColor(forms::vbWhite);
        Chemin(i).FontSize(7);
        Image2(i).Picture(Image_programme("precedent"));
        Image2(i).ToolTipText("Dossier parent");
    }
    for (int i : {4, 5}) {
        SSCommand1(i).Picture(Image_programme("supprimer"));
        SSCommand1(i).ToolTipText("Supprimer l'archivage sélectionné");
    }

    // ---- Events ----
    forms::Bouton(Image1);
    Image1.Click = [this] { Unload(); };

    // The folder choosers show the folder and move through folders; the lists follow.
    for (int i = 0; i <= 1; ++i) choix_[i].emplace(Dir1(i), Chemin(i), Image2(i), [] { Message_erreur(); });
    // Index 0 feeds File1 and the import list; index 1 feeds File21 and the archive list.
    Dir1.Change = [this](int Index) {
        forms::FileListBox& fichiers = Index == 0 ? File1 : File21;
        try {
            fichiers.Path(Dir1(Index).Path());
        } catch (...) {
            Message_erreur();
        }
        // The list is rebuilt even when setting the path failed, so it shows what the file list
        // holds.
        if (Index == 0) Lister_archives_import();
        else Lister_archives();
    };

    // Buttons 0 and 2 close the window once their action returns, whether it finished, was refused
    // or was stopped.
    SSCommand1.Click = [this](int Index) {
        switch (Index) {
            case 0:
                // Any other length after trimming archives nothing and only tells the clerk.
                if (rt::Len(rt::Trim(Text1.Text())) == 10) {
                    Archiver_base();
                    Unload();
                } else {
                    MsgBox("Format de date incorrect", forms::vbInformation, Attention);
                }
                break;
            case 2:
                // ListIndex is -1 when no row is selected.
                if (List1.ListIndex() < 0) {
                    MsgBox("Selection omise", forms::vbCritical, Attention);
                } else {
                    Importer_archive(List1.ListIndex());
                    Unload();
                }
                break;
            case 4: Supprimer_archive_import(); break;
            case 5: Supprimer_archive(); break;
            default: break;
        }
    };
}

// mode_ 0 selects archive mode; any other value selects import mode.
void F_Arch2::Form_Load() {
    store::Etat& e = store::etat();
    mode_ = e.Retour_dialogue;
    if (mode_ == 0) {
        Caption("  Archiver la base de données ");
        SSPanel3.Visible(true);
    } else {
        Caption("  Importer une base de données");
        SSPanel4.Visible(true);
    }
    forms::Centrer_form(*this);

    // Fixed when the window opens: the archive is named after this day even if the window stays
    // open past midnight.
    date_ = rt::Date::today();
    Text1.Text(date_.dmy());
    File1.Pattern("*.ZEM");
    File21.Pattern("*.ZEM");

    // "Archives" is matched whatever its case, so ARCHIVES is found too.
    const fs::path archives = Fichier_du_dossier(e.Dossier_programme, "Archives");
    for (int i = 0; i <= 1; ++i)
        // No archive folder: the lists start in the program folder.
        if (!choix_[i]->Ouvrir(archives)) choix_[i]->Ouvrir(e.Dossier_programme, false);

    forms::Libeller(*this, e.Langue);
    // Langue 1 is Arabic: the caption follows mode_, import when non-zero.
    if (e.Langue == 1) Caption(mode_ != 0 ? "  استرجاع قاعدة الـمـعـطيات   " : "  تخزين قاعدة الـمـعطـيات  ");
}

// ---- Lists ---------------------------------------------------------------------

void F_Arch2::Lister(forms::ListBox& liste, forms::FileListBox& fichiers, forms::CommandButton& supprimer) {
    // The rows are added in the file list's order, one per file. Supprimer and Importer_archive
    // rely on this when they read file k for row k.
    liste.Clear();
    try {
        fichiers.Refresh();
        for (int i = 0; i < fichiers.ListCount(); ++i) liste.AddItem(Ligne_archive(fichiers.List(i), store::etat().Langue == 1));
    } catch (...) {
        Message_erreur();
    }
    if (liste.ListCount() == 0) {
        supprimer.Visible(false);
    } else {
        // The last row is selected, so Importer and delete have a default.
        liste.ListIndex(liste.ListCount() - 1);
        supprimer.Visible(true);
    }
}

void F_Arch2::Lister_archives() { Lister(List21, File21, SSCommand1(5)); }
void F_Arch2::Lister_archives_import() { Lister(List1, File1, SSCommand1(4)); }

void F_Arch2::Supprimer(forms::ListBox& liste, forms::FileListBox& fichiers, forms::CommandButton& supprimer) {
    // Bounded by the file list too, since a failed refresh can leave the two lists of different
    // lengths.
    const int k = liste.ListIndex();
    if (k < 0 || k >= fichiers.ListCount()) return;
    fs::path chemin;
    try {
        chemin = Fichier_de_la_ligne(fichiers, k);
    } catch (...) {
        Message_erreur();
        return;
    }
    // The file may have gone since it was listed.
    if (!store::Fichier_existe(chemin, store::Attribut_normal)) {
        MsgBox("Fichier " + chemin.string() + " absent", forms::vbInformation, Attention);
        return;
    }
    const std::string ligne = liste.List(k);
    if (!forms::Confirmer_suppression("Confirmer suppression  archivage du " + ligne + "\n", Titre_programme)) return;
    try {
        // This form of fs::remove throws on failure, and the list is then rebuilt to match the
        // disk.
        fs::remove(chemin);
    } catch (...) {
        Message_erreur();
        Lister(liste, fichiers, supprimer);
        return;
    }
    MsgBox("Archivage du : " + ligne + " supprimé avec succès", forms::vbInformation, Titre_programme);
    Lister(liste, fichiers, supprimer);
}

void F_Arch2::Supprimer_archive() { Supprimer(List21, File21, SSCommand1(5)); }
void F_Arch2::Supprimer_archive_import() { Supprimer(List1, File1, SSCommand1(4)); }

// ---- Archive and import ------------------------------------------------------

void F_Arch2::Archiver_base() {
    store::Etat& e = store::etat();
    const std::string date = rt::Trim(Text1.Text());
    try {
        const fs::path source = e.Chemin_base;
        // The archive panel's chooser (index 1) sets the destination.
        const fs::path dossier = Dir1(1).Path();
        // The name comes from the date itself, never from a typed text.
        const fs::path cible = Fichier_du_dossier(dossier, rt::Format(date_, "yyyymmdd") + ".ZEM");

        if (!forms::Question_oui_non("Confirmer archivage à la date du " + date + "\n", forms::Par_defaut::Oui,
                                     Titre_programme))
            return;
        // A folder of that name also counts, and replacing it is asked with Non as the default.
        if (store::Fichier_existe(cible, store::Attribut_normal | store::Attribut_dossier) &&
            !forms::Question_oui_non("Un archivage à la date du " + date + " existe déjà\nConfirmer son remplacement",
                                     forms::Par_defaut::Non, "Ecrasement"))
            return;

        // The database is closed before the copy and reopened only after the clerk saw the result.
        store::Fermer_base();
        forms::Screen.MousePointer(forms::vbHourglass);
        Sauvegarder_base(source, cible, "Archivage de la base");
        forms::Screen.MousePointer(forms::vbDefault);
        MsgBox("Archivage terminé", forms::vbInformation, Titre_programme);
        store::Ouvrir_base();
    } catch (const forms::Fin_programme&) {
        throw;
    } catch (const forms::Annulation&) {
        // The clerk stopped the copy: it was still in its temporary file, which is gone,
        // and an archive of the same day stays as it was.
        forms::Screen.MousePointer(forms::vbDefault);
        store::Ouvrir_base();
    } catch (...) {
        forms::Screen.MousePointer(forms::vbDefault);
        Message_erreur();
        store::Fermer_base();
        store::Ouvrir_base();
    }
}

// k is the List1 row, which names file k of File1 by Lister's order.
void F_Arch2::Importer_archive(int k) {
    store::Etat& e = store::etat();
    const fs::path base = e.Chemin_base;
    try {
        const fs::path source = Fichier_de_la_ligne(File1, k);
        if (!store::Fichier_existe(source, store::Attribut_normal)) {
            MsgBox("Fichier " + source.string() + " absent", forms::vbInformation, Attention);
            return;
        }
        // Two confirmations, both defaulting to Non, the second one critical.
        if (!forms::Question_oui_non("Confirmer importation archivage du " + List1.List(k) + "\n",
                                     forms::Par_defaut::Non, Titre_programme))
            return;
        if (!forms::Question_oui_non("Les données à importer vont écraser\ndéfinitivement les données actuelles",
                                     forms::Par_defaut::Non, Titre_programme, forms::vbCritical))
            return;

        forms::Screen.MousePointer(forms::vbHourglass);
        // Closed before the copy, and reopened on every path out of this method except
        // Fin_programme.
        store::Fermer_base();
        std::vector<fs::path> ecartes;
        {
            // The archive is copied beside the database and checked there; only a
            // database the program can work on takes the database's place. Until then
            // the book is untouched: the clerk may stop the import, which leaves it as
            // it was.
            forms::Progression p("Importation", true);
            store::Suivi suivi(p);
            try {
                // Importer_fichier returns the paths it set aside, and Livre_remplace runs only
                // once it has returned.
                ecartes = Importer_fichier(source, base, suivi.Avancement());
                Livre_remplace(Rupture::Importee);
            } catch (const forms::Fin_programme&) {
                throw;
            } catch (...) {
                // Only a stop by the clerk ends quietly here. Any other error goes to the outer
                // catch, which reports it.
                if (!suivi.Annulee()) throw;
                forms::Screen.MousePointer(forms::vbDefault);
                store::Ouvrir_base();
                return;
            }
        }
        forms::Screen.MousePointer(forms::vbDefault);
        // The journal files another program left beside the book: none of the archive's.
        const bool arabe = e.Langue == 1;
        // The names that were set aside follow the message, in the clerk's language.
        MsgBox("Importation terminée avec succés" +
                   (ecartes.empty() ? std::string()
                    : arabe ? "\nوُضعت جانبا ملفات يومية تُركت بجانب اسم القاعدة وليست للأرشيف : " +
                                  Noms_ecartes(ecartes, true) + "."
                            : "\nLes journaux laissés à côté du nom de la base, qui ne sont pas ceux de l'archive, ont "
                              "été mis de côté : " + Noms_ecartes(ecartes, false) + "."),
               forms::vbInformation, Titre_programme);
        store::Ouvrir_base();
    } catch (const forms::Fin_programme&) {
        throw;
    } catch (...) {
        // Closing before reopening covers a failure that happened after the database was closed or
        // before it was.
        forms::Screen.MousePointer(forms::vbDefault);
        Message_erreur();
        store::Fermer_base();
        store::Ouvrir_base();
    }
}

}  // namespace shell

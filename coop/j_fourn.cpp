/*
 * Supplier register window. The constructor lays out the list, the edit frame and the filter
 * panel. Form_Load lists the suppliers from requete_, which the filter replaces only when its
 * query finds a row. choix_ holds the selected row and key, and every list action, edit and
 * deletion shares it. Saving checks the required boxes and duplicate names, then writes through
 * Preparer_ecriture and Inscrire_ecriture.
 */
#include "coop/j_fourn.h"

#include "coop/commun.h"
#include "coop/regles.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"

namespace coop {

namespace {
// The opening query lists only unarchived suppliers, ordered by name then first name.
const std::string Requete_initiale = "select * from Fournisseurs where arch = False order by nom,prenom";
// The fields of the boxes Text1(0) to Text1(11), and of Text2(0) to Text2(2).
const char* const Champs[] = {"code", "Nom", "Prenom", "Adr1", "adr2", "tel",
                              "fax", "ville", "RC", "Id_Fisc", "Article", "Obs"};
// Champs_arabes[i] is the field of Text2(i).
const char* const Champs_arabes[] = {"a_nom", "a_prenom", "a_ville"};
}  // namespace

J_FOURN::J_FOURN() : Form("j_FOURN") {
    using namespace forms;
    Cadre_fixe(*this, vbFixedSingle);
    // The window is wider by Elargissement, and every position right of the list's start shifts by
    // the same amount.
    Move(0, 0, 10440 + Elargissement, 8250);

    SSPanel1.Move(240, 210, 2880, 450);
    Libelle(SSPanel1, "Fournisseurs", "الـمـمـونـــون");
    SSPanel1.FontBold(true);
    SSPanel1.FontSize(11);

    // Each caption has room beside its picture before the next one ("Supprimer"
    // stays clear of the filter's picture).
    Poser_boutons(Crecettes, Label3, *this,
                  {{0, 3240 + Elargissement, "nouveau", "Nouveau", "جـديــد", [this] { Nouveau(); }},
                   {1, 4640 + Elargissement, "modifier", "Modifier", "مـراجـعـة", [this] { Modifier(); }},
                   {2, 6040 + Elargissement, "supprimer", "Supprimer", "حـذف", [this] { Supprimer_fournisseur(); }},
                   {3, 7440 + Elargissement, "rechercher", "Filtre", "بـحـث", [this] { Ouvrir_filtre(); }},
                   {4, 8840 + Elargissement, "quitter", "Quitter", "مـغادرة", [this] { Unload(); }}},
                  180, 800);

    // The "Archivé" title has no Arabic text, so it stays French in both languages.
    Liste.Poser_titres({{Label1.Load(0), "N°", "الرقم"},
                        {Label1.Load(7), "Code", "المرجع"},
                        {Label1.Load(5), "Nom", "اللـقـب"},
                        {Label1.Load(1), "Prénom", "الإســـم"},
                        {Label1.Load(3), "Tél", " الـهاتف"},
                        {Label1.Load(6), "Ville", "الـمـقـر"},
                        {Label1.Load(4), "Archivé"}},
                       240, 960);
    Grid1.Move(240, 1215, 9360 + Elargissement, 6420);
    Grid1.Click = [this] { Selectionner(Liste, Grid1.Row(), choix_); };
    // Modifier itself refuses a row without a key, so double-clicking the empty row does nothing.
    Grid1.DblClick = [this] {
        Selectionner(Liste, Grid1.Row(), choix_);
        Modifier();
    };

    // The edit frame, over the list.
    SSFrame1.Move(240, 960, 9360 + Elargissement, 6675);
    // The frame stays hidden until Nouveau or Modifier shows it.
    SSFrame1.Visible(false);
    SSPanel2.Move(240, 210, 3600, 420);
    SSPanel2.FontBold(true);
    const char* const libelles[] = {"Code", "Nom", "Prénom", "Adresse", "", "Téléphone",
                                    "Fax", "Ville", "R.C.", "Ident. Fiscale", "Article", "RIB"};
    // Each box holds its field whole (the telephone's twenty digits in less).
    const int longueurs[] = {12, 30, 30, 50, 50, 20, 20, 20, 20, 20, 20, 30};
    int largeurs[12];
    // The telephone box has a fixed width of 2100; every other box gets the width of its field
    // length.
    for (int i = 0; i < 12; ++i) largeurs[i] = i == 5 ? 2100 : Largeur_boite_champ(longueurs[i]);
    for (int i = 0; i < 12; ++i) {
        // Rows are 405 apart, so Text1(11) stands at 810 + 11 × 405 = 5265.
        const int y = 810 + i * 405;
        if (*libelles[i]) {  // the second address line has no caption
            Libelle(Label2.Load(i, SSFrame1), libelles[i]);
            Label2(i).Move(240, y + 30, 1380, 255);
        }
        TextBox& t = Text1.Load(i, SSFrame1);
        t.Move(1680, y, largeurs[i], 315);
        t.MaxLength(longueurs[i]);
    }
    // Text1(0), (1) and (8) (code, Nom, RC) get Regle_majuscules; Prénom and Ville get
    // Regle_initiale; the telephone gets Regle_chiffres.
    for (int i : {0, 1, 8}) Regle_majuscules(Text1(i));
    for (int i : {2, 7}) Regle_initiale(Text1(i));
    Regle_chiffres(Text1(5));
    // The Latin column is read whole, from the code to the RIB, before the
    // Arabic boxes and the archive flag, then the save.
    Lire_en_bloc({&Text1(0), &Text1(1), &Text1(2), &Text1(3), &Text1(4), &Text1(5), &Text1(6), &Text1(7), &Text1(8),
                  &Text1(9), &Text1(10), &Text1(11)});

    // The Arabic boxes, the archive flag and the save stand at the right of
    // the Latin column's widest boxes (the address).
    const int x_droite = 1680 + Largeur_boite_champ(50) + 360, boite_arabe = Largeur_boite_champ(30);
    // The frame is 1080 wider than the Arabic boxes, which leaves room for their captions.
    SSFrame2.Move(x_droite, 780, boite_arabe + 1080, 1770);
    Libelle(SSFrame2, "تـعريــب");
    SSFrame2.RightToLeft(true);
    const char* const libelles_arabes[] = {"الـلـقب", "الإســـم", "الـمـقـر"};
    const int longueurs_arabes[] = {30, 30, 20};
    for (int i = 0; i < 3; ++i) {
        const int y = 330 + i * 450;
        Libelle(Label4.Load(i, SSFrame2), libelles_arabes[i]);
        // Each caption sits right of its box and is right-justified, as suits right-to-left text.
        Label4(i).Move(boite_arabe + 180, y + 30, 780, 255);
        Label4(i).Alignment(vbRightJustify);
        TextBox& t = Text2.Load(i, SSFrame2);
        t.Move(120, y, boite_arabe, 315);
        t.MaxLength(longueurs_arabes[i]);
        t.Alignment(vbRightJustify);
        t.RightToLeft(true);
    }

    SSFrame3.Move(x_droite, 2730, 2760, 720);
    Libelle(SSFrame3, "Archivé");
    Libelle(SSOption3.Load(0, SSFrame3), "NON");
    SSOption3(0).Move(240, 300, 900, 300);
    Libelle(SSOption3.Load(1, SSFrame3), "OUI");
    SSOption3(1).Move(1440, 300, 900, 300);
    // A new supplier starts as not archived.
    SSOption3(0).Value(true);
    // Enter through every field as Tab reads them: the Latin column, the Arabic
    // boxes and the archive flag; from the last, it saves.
    std::vector<Control*> champs;
    for (int i = 0; i <= 11; ++i) champs.push_back(&Text1(i));
    for (int i = 0; i <= 2; ++i) champs.push_back(&Text2(i));
    champs.insert(champs.end(), {&SSOption3(0), &SSOption3(1)});
    // The order here decides where Enter moves, and Enter on the last control saves.
    Ordre_saisie(*this, std::move(champs), [this] { Enregistrer(); });

    SSCommand1.Load(2, SSFrame1).Move(x_droite, 3720, 1320, 420);
    SSCommand1(2).Caption("Enregistrer");
    SSCommand1.Load(3, SSFrame1).Move(x_droite + 1440, 3720, 1320, 420);
    SSCommand1(3).Caption("Annuler");
    Rangee_boutons(Image1, SSFrame1, x_droite + 420, 4290, 1440,
                   {{"valider", "Enregistrer", [this] { Enregistrer(); }}, {"annuler", "Annuler", [this] { Annuler(); }}},
                   480);
    SSCommand1.Click = [this](int i) { Image1(i - 2).Click(); };
    // Save before cancel, after every box.
    Lire_apres_les_champs({&SSCommand1(2), &Image1(0), &SSCommand1(3), &Image1(1)}, Apres::Tout);

    // The filter panel.
    SSPanel4.Move(2880, 2400, 4200, 2400);
    SSPanel4.Visible(false);
    // Its title at its top: a panel's own caption would stand in its middle,
    // behind the frame.
    Titre4.Caption("Filtre d'affichage . . .");
    Titre4.Move(120, 90, 3960, 255);
    Titre4.BackStyle(0);
    // Only index 1 of SSFrame5 is loaded.
    SSFrame5.Load(1, SSPanel4).Move(360, 480, 2160, 1560);
    SSFrame5(1).Caption("Archivés");
    const char* const choix[] = {"OUI", "NON", "Ensemble"};
    for (int i = 0; i < 3; ++i) {
        Libelle(Option2.Load(i, SSFrame5(1)), choix[i]);
        Option2(i).Move(300, 330 + i * 375, 1500, 300);
    }
    // "NON" is chosen by default, which matches the unarchived opening query.
    Option2(1).Value(true);
    Rangee_boutons(Image3, SSPanel4, 2760, 1020, 720,
                   {{"valider", "Appliquer", [this] { Appliquer_filtre(); }},
                    {"annuler", "Fermer", [this] { Fermer_filtre(); }}},
                   480);
}

void J_FOURN::Form_Load() {
    Caption(" ");
    forms::Centrer_form(*this);
    nouveau_ = false;
    // Each load resets the query, so a filter applied earlier does not survive reopening.
    requete_ = Requete_initiale;
    Lister_fournisseurs();
    forms::Libeller(*this, store::etat().Langue);
}

// ---- The list ------------------------------------------------------------------------

void J_FOURN::Lister_fournisseurs() {
    // The recordset is reopened from requete_ on every listing, so the list shows the current
    // filter.
    fournisseurs_ = store::etat().Base_donnees.OpenRecordset(requete_);
    if (!Lister_registre(Liste, fournisseurs_, [this](int i) { return Cellules(i); }, choix_)) {
        // An empty register opens straight on adding.
        nouveau_ = true;
        Nouveau();
    }
}

std::vector<std::string> J_FOURN::Cellules(int index) const {
    const dao::Recordset& f = fournisseurs_;
    // Language 1 shows the Arabic names, and a blank Arabic name falls back to the Latin one.
    const bool arabe = store::etat().Langue == 1;
    auto nom = [&](const char* latin, const char* ar) {
        return (arabe ? Texte_ou(f(ar).Text(), f(latin).Text()) : f(latin).Text()) + " ";
    };
    // Rows are numbered from 1, and the archive column shows " OUI " or stays blank.
    return {" " + rt::Nombre_texte(index + 1), f("code").Text(), nom("Nom", "a_nom"), nom("Prenom", "a_prenom"),
            f("tel").Text() + " ", nom("ville", "a_ville"), f("Arch").Bool() ? " OUI " : " "};
}

// Only "Quitter" stays.
void J_FOURN::Masquer_boutons() {
    // Index 4 is "Quitter".
    Montrer_boutons(Crecettes, Label3, [](int i) { return i == 4; });
}

void J_FOURN::Afficher_boutons() {
    Montrer_boutons(Crecettes, Label3, [](int) { return true; });
}

// ---- The filter ------------------------------------------------------------------------

void J_FOURN::Ouvrir_filtre() {
    Grid1.Enabled(false);
    SSPanel4.Visible(true);
    SSPanel4.ZOrder(0);
    Masquer_boutons();
}

bool J_FOURN::Filtrer_fournisseurs() {
    std::string sql = "select * from Fournisseurs";
    // Option2(0) "OUI" shows archived suppliers only, (1) "NON" unarchived ones, and (2)
    // "Ensemble" adds no condition.
    if (Option2(0).Value())
        sql += " where Arch = true";
    else if (Option2(1).Value())
        sql += " where Arch = False";
    sql += " Order by nom, prenom";
    // When the filter finds no supplier, requete_ is left unchanged and the panel stays open.
    if (!Existe(sql, {})) {
        forms::MsgBox("Aucun fournisseur selon ces critères", forms::vbCritical, "ATTENTION");
        return false;
    }
    requete_ = sql;
    return true;
}

void J_FOURN::Appliquer_filtre() {
    if (!Filtrer_fournisseurs()) return;
    Lister_fournisseurs();
    // The grid is re-enabled only after a filter that found rows.
    Grid1.Enabled(true);
    SSPanel4.Visible(false);
    Afficher_boutons();
}

void J_FOURN::Fermer_filtre() {
    // Closing the panel keeps the list as it was; the grid is enabled only if it has rows.
    Grid1.Enabled(Liste.Nombre() > 0);
    SSPanel4.Visible(false);
    Afficher_boutons();
}

// ---- The edit frame ----------------------------------------------------------------------

void J_FOURN::Vider_saisie() {
    // All loaded boxes are emptied; the archive option is not touched here.
    for (auto& [i, t] : Text1) t->Text("");
    for (auto& [i, t] : Text2) t->Text("");
}

void J_FOURN::Nouveau() {
    nouveau_ = true;
    Vider_saisie();
    SSOption3(0).Value(true);
    Montrer_cadre(SSFrame1, SSPanel2, "NOUVEAU FOURNISSEUR", Grid1);
    Masquer_boutons();
    forms::Focus_premier_champ(SSFrame1);
}

void J_FOURN::Modifier() {
    // Nothing to modify while the list is empty.
    if (!Liste.A_une_cle(choix_.Ligne)) return;
    nouveau_ = false;
    // If the record is gone, the boxes stay empty but the frame still opens.
    Afficher_fournisseur();
    Montrer_cadre(SSFrame1, SSPanel2, "MODIFICATION", Grid1);
    Masquer_boutons();
    forms::Focus_premier_champ(SSFrame1);
}

void J_FOURN::Afficher_fournisseur() {
    Vider_saisie();
    fournisseurs_.FindFirst("num = ?", {dao::Variant(choix_.Cle)});
    if (fournisseurs_.NoMatch()) return;
    // All twelve fields are shown trimmed, Obs included in Text1(11).
    for (int i = 0; i < 12; ++i) Text1(i).Text(rt::Trim(fournisseurs_(Champs[i]).Text()));
    SSOption3(fournisseurs_("Arch").Bool() ? 1 : 0).Value(true);
    for (int i = 0; i < 3; ++i)
        if (!fournisseurs_(Champs_arabes[i]).IsNull()) Text2(i).Text(fournisseurs_(Champs_arabes[i]).Text());
}

void J_FOURN::Enregistrer() {
    // The code, name and first name are required.
    if (forms::Refuser_si_vide({&Text1(0), &Text1(1), &Text1(2)}, "Saisie incomplète", forms::vbCritical, "ATTENTION"))
        return;
    if (!Controle_fournisseur()) return;
    Enregistrer_fournisseur();
    Vider_saisie();
    SSFrame1.Visible(false);
    Afficher_boutons();
    // The grid is enabled only while the list has rows.
    Grid1.Enabled(Liste.Nombre() > 0);
}

// The names are another supplier's, straight or swapped (the supplier being
// modified excepted), compared as the database compares text.
bool J_FOURN::Controle_fournisseur() {
    const std::string nom = rt::Trim(Text1(1).Text()), prenom = rt::Trim(Text1(2).Text());
    // A new supplier binds key 0 here; a modified one excludes its own key.
    const dao::Variant soi(nouveau_ ? int64_t{0} : choix_.Cle);
    auto pris = [&](const std::string& s, const std::string& f) {
        return Existe("select num from Fournisseurs where nom = ? and prenom = ? and num <> ?",
                      {dao::Variant(s), dao::Variant(f), soi});
    };
    // A name typed in swapped order is also refused: "OMAR"/"ALI" matches an existing name "ALI"
    // with first name "OMAR".
    if (pris(nom, prenom) || pris(prenom, nom)) {
        forms::Refuser(Text1(1), "Ce Fournisseur existe déjà", forms::vbCritical, "ATTENTION");
        return false;
    }
    return true;
}

void J_FOURN::Rouvrir_fournisseurs() { propres_.Rouvrir(); }

void J_FOURN::Ouvrir_recordsets_propres() {
    fournisseurs_ = store::etat().Base_donnees.OpenRecordset(requete_);
}

void J_FOURN::Enregistrer_fournisseur() {
    // For a new supplier, propres_ reopens the recordset (Ouvrir_recordsets_propres) before the
    // record is added.
    if (nouveau_) Rouvrir_fournisseurs();
    const std::optional<int> cible = Preparer_ecriture(fournisseurs_, Liste, choix_, nouveau_);
    // If the selected record vanished nothing is written, but Enregistrer still clears and hides
    // the frame.
    if (!cible) return;
    dao::Recordset& f = fournisseurs_;
    // Only the first eleven fields are copied here; Obs is written apart below.
    for (int i = 0; i < 11; ++i) f(Champs[i]) = rt::Trim(Text1(i).Text());
    for (int i = 0; i < 3; ++i) f(Champs_arabes[i]) = rt::Trim(Text2(i).Text());
    const std::string obs = rt::Trim(Text1(11).Text());
    // A blank Obs is stored as a single space.
    f("Obs") = obs.empty() ? std::string(" ") : obs;
    f("Arch") = SSOption3(1).Value();
    f.Update();
    // The row's cells come from the recordset's current record, at the row index Preparer_ecriture
    // returned.
    Inscrire_ecriture(Liste, f, *cible, Cellules(*cible), nouveau_);
    nouveau_ = false;
}

void J_FOURN::Annuler() {
    Vider_saisie();
    SSFrame1.Visible(false);
    Afficher_boutons();
    nouveau_ = false;
    Grid1.Enabled(Liste.Nombre() > 0);
}

// ---- Deletion ------------------------------------------------------------------------------

void J_FOURN::Supprimer_fournisseur() {
    // Nothing to delete while the list is empty.
    if (!Liste.A_une_cle(choix_.Ligne)) return;
    // The check runs before any confirmation is asked.
    if (!Fournisseur_supprimable(choix_.Cle)) {
        forms::MsgBox("Ce fournisseur ne peut être supprimé", forms::vbCritical, "ATTENTION");
        return;
    }
    // Deleting the last supplier sets nouveau_ but does not open the edit frame.
    if (Supprimer_selection(fournisseurs_, Liste, choix_)) nouveau_ = true;
}

}  // namespace coop

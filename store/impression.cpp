/*
 * Fills the two tables a report template reads (the first row of Table_textes and the rows of
 * Tampon) and hands the template to the report control. Every function reaches the shared program
 * state through etat(). Chemin_modele and Modele_present settle which file is the template, and
 * Ecrire_tables_etat writes both tables inside one transaction. Imprimer_etat_complet runs the
 * template test, then the writing, then Imprimer_etat, and stops at the first step that fails.
 */
#include "store/impression.h"

#include <system_error>

#include "platform/dao/dao.h"
#include "platform/forms/form.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/outils.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// Folds only the ASCII letters a to z to upper case, so "list23a.rpt" matches "LIST23A.RPT", while
// accented and other non-ASCII bytes must be equal as they are.
bool Meme_nom(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

void Ecrire_entete() {
    Etat& e = etat();
    dao::Recordset& t = e.Table_textes;
    try {
        t.MoveFirst();
        t.Edit();
        if (e.Langue_etat == 1) {
            t("ch1") = dao::Variant(e.Identite_arabe_1.Lire());
            t("ch2") = dao::Variant(e.Identite_arabe_2.Lire());
            t("ch3") = dao::Variant(e.Identite_arabe_4.Lire());
        } else {
            t("ch1") = dao::Variant(e.Identite_latine_1.Lire());
            t("ch2") = dao::Variant(e.Identite_latine_2.Lire());
            t("ch3") = dao::Variant(e.Identite_latine_4.Lire());
        }
        t.Update();
    } catch (...) {
        try {
            if (t.EditMode() != 0) t.CancelUpdate();
        } catch (...) {
        }
        throw;
    }
}

void Vider_tampon() { etat().Base_donnees.Execute("DELETE * FROM Tampon", dao::dbFailOnError); }

Champs_textes Entete_textes(bool arabe) {
    const Etat& e = etat();
    if (arabe) return {{1, e.Identite_arabe_1.Lire()}, {2, e.Identite_arabe_2.Lire()}, {3, e.Identite_arabe_4.Lire()}};
    return {{1, e.Identite_latine_1.Lire()}, {2, e.Identite_latine_2.Lire()}, {3, e.Identite_latine_4.Lire()}};
}

void Ecrire_tables_etat(const Champs_textes& champs, const std::function<void(dao::Recordset&)>& lignes) {
    Etat& e = etat();
    dao::Recordset& t = e.Table_textes;
    dao::Transaction transaction(e.Espace_travail);
    try {
        Vider_tampon();
        if (lignes) lignes(e.Table_tampon);
        t.MoveFirst();
        t.Edit();
        // All nineteen fields are written, and a number missing from champs gets "", so no field
        // filled by an earlier print can reach this template.
        for (int i = 1; i <= 19; ++i) {
            const auto it = champs.find(i);
            t("ch" + std::to_string(i)) = dao::Variant(it == champs.end() ? std::string() : it->second);
        }
        t.Update();
    } catch (...) {
        // Both recordsets leave edit mode before the rethrow, and transaction.Valider below is
        // never reached for a failed write.
        for (dao::Recordset* r : {&t, &e.Table_tampon}) try {
                if (r->EditMode() != 0) r->CancelUpdate();
            } catch (...) {
            }
        throw;
    }
    transaction.Valider();
}

fs::path Chemin_modele(const std::string& Nom_etat) {
    const fs::path dossier = etat().Dossier_programme;
    fs::path exact = dossier / Nom_etat;
    // Only a plain file name of the program folder names a template.
    if (Nom_etat.empty() || fs::path(Nom_etat).filename().string() != Nom_etat || Nom_etat == "." ||
        Nom_etat == "..")
        return exact;
    // The exact name is tried first, and the folder is listed only when it is missing. An error
    // while listing ends the search quietly and returns the exact path, which the caller's
    // existence test then refuses.
    if (Fichier_existe(exact, Attribut_normal)) return exact;
    std::error_code ec;
    for (fs::directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string nom = it->path().filename().string();
        if (Meme_nom(nom, Nom_etat) && Fichier_existe(it->path(), Attribut_normal)) return it->path();
    }
    return exact;
}

bool Modele_present(const std::string& Nom_etat, const std::string& titre) {
    const fs::path chemin = Chemin_modele(Nom_etat);
    // The name is tested again because Chemin_modele joins a non-plain name such as "sub/X.RPT" to
    // the folder as it stands; such a file may exist, but its file name differs from the name, so
    // it is refused.
    if (fs::path(Nom_etat).filename().string() == Nom_etat && Fichier_existe(chemin, Attribut_normal)) return true;
    forms::MsgBox("Fichier '" + Nom_etat + "' absent", forms::vbOKOnly | forms::vbCritical, titre);
    return false;
}

bool Imprimer_etat(reports::Report& Report1, const std::string& Nom_etat, const std::string& formule,
                   const std::string& titre) {
    Etat& e = etat();
    e.Nom_etat = Nom_etat;
    if (!Modele_present(Nom_etat, titre)) return false;
    // The destructor restores the normal pointer even when setting a property of Report1 throws.
    struct Sablier {
        Sablier() { forms::Screen.MousePointer(forms::vbHourglass); }
        ~Sablier() { forms::Screen.MousePointer(forms::vbDefault); }
    } sablier;
    Report1.DataFiles(0) = e.Chemin_base;
    // Chemin_modele is asked again rather than the name joined, so a template found under another
    // case of its name is the file opened.
    Report1.ReportFileName = Chemin_modele(Nom_etat).string();
    Report1.SelectionFormula = formule;
    Report1.Destination = 0;
    Report1.Action = 1;
    return true;
}

bool Imprimer_etat_complet(reports::Report& Report1, const std::string& Nom_etat, const std::string& formule,
                           const Champs_textes& champs, const std::function<void(dao::Recordset&)>& lignes) {
    Etat& e = etat();
    e.Nom_etat = Nom_etat;
    if (!Modele_present(Nom_etat)) return false;
    {
        forms::Sablier sablier;
        try {
            Ecrire_tables_etat(champs, lignes);
        } catch (const dao::Erreur& err) {
            forms::MsgBox(rt::Texte_erreur({err.Number, err.Description}), forms::vbCritical, "Tamervila");
            return false;
        }
    }
    return Imprimer_etat(Report1, Nom_etat, formule);
}

}  // namespace store

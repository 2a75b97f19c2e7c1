/*
 * Shared helpers for the shop's register windows. A register keeps a Selection (listed row and
 * record key) in step with a Grille_liste and its recordset. Lister_registre fills the list and
 * selects row 0, and Selectionner moves the selection. A save calls Preparer_ecriture, sets the
 * fields, calls Update, then Inscrire_ecriture. Supprimer_selection deletes the record and hands
 * the row to Retirer_selection. The remaining helpers write the print heading into the text table,
 * lay out and show picture buttons, run writes that may fail, and test whether a query finds a
 * row.
 */
#include "coop/commun.h"

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace coop {

std::string Texte_ou(const std::string& arabe, const std::string& latin) {
    // Only the Arabic text is trimmed; the Latin text is returned exactly as given.
    const std::string a = rt::Trim(arabe);
    return a.empty() ? latin : a;
}

void Ecrire_entete_coop(const std::vector<std::string>& suite) {
    store::Etat& e = store::etat();
    dao::Recordset& t = e.Table_textes;
    try {
        // Only the first row of the table is ever written: it is added when the table is empty and
        // edited in place otherwise.
        if (t.RecordCount() == 0) {
            t.AddNew();
        } else {
            t.MoveFirst();
            t.Edit();
        }
        t("ch1") = e.Identite_latine_1.Lire();
        t("ch2") = e.Identite_latine_2.Lire();
        t("ch3") = e.Identite_latine_4.Lire();
        // Texts are numbered from ch4, so a two-item suite fills ch4 and ch5.
        for (std::size_t i = 0; i < suite.size(); ++i) t("ch" + std::to_string(i + 4)) = suite[i];
        t.Update();
    } catch (...) {
        // The pending add or edit is cancelled before the rethrow, so the recordset is not left in
        // edit mode after a failure.
        if (t.EditMode() != 0) t.CancelUpdate();
        throw;
    }
}

void Poser_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& etiquettes,
                   forms::Conteneur& c, const std::vector<Bouton_pose>& boutons, int y, int largeur,
                   const std::function<void(forms::Bouton_image&)>& reglage) {
    for (const Bouton_pose& b : boutons) {
        forms::Image& image = images.Load(b.Index, c);
        // Each picture is 480 square; its label starts 30 past the picture's right edge (X+510)
        // and 120 lower, on the picture's middle.
        image.Move(b.X, y, 480, 480);
        image.Picture(b.Image);
        image.Stretch(true);
        forms::Label& l = etiquettes.Load(b.Index, c);
        forms::Libelle(l, b.Francais, b.Arabe);
        l.Move(b.X + 510, y + 120, largeur, 255);
        // An empty Action leaves the image's existing Click in place.
        if (b.Action) image.Click = b.Action;
        forms::Bouton_image& bouton = forms::Bouton(image, l);
        if (reglage) reglage(bouton);
    }
}

bool Sans_erreur(const std::function<void()>& ecriture) {
    try {
        ecriture();
        return true;
    } catch (const dao::Erreur& x) {
        forms::MsgBox(rt::Texte_erreur({x.Number, x.Description}), forms::vbCritical, "ATTENTION");
        return false;
    }
}

bool Existe(const std::string& sql, std::vector<dao::Variant> valeurs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql, std::move(valeurs));
    // Eof straight after opening means the query found no row.
    const bool trouve = !rs.Eof();
    rs.Close();
    return trouve;
}

void Selectionner(forms::Grille_liste& liste, int ligne, Selection& s) {
    // A row without a key (the empty row of an empty list) leaves the selection unchanged.
    if (!liste.A_une_cle(ligne)) return;
    liste.Surligner(ligne);
    s.Ligne = ligne;
    s.Cle = liste.Cle(ligne);
}

bool Retirer_selection(forms::Grille_liste& liste, Selection& s) {
    liste.Retirer(s.Ligne);
    // After a removal the selection always moves to row 0, not to the neighbouring row.
    if (liste.Nombre() > 0) {
        Selectionner(liste, 0, s);
        return false;
    }
    liste.Vider();
    liste.grille().Enabled(false);
    // The selection is reset to row 0 and key 0.
    s = Selection{};
    return true;
}

bool Lister_registre(forms::Grille_liste& liste, dao::Recordset& rs,
                     const std::function<std::vector<std::string>(int)>& cellules, Selection& s) {
    liste.Vider();
    if (rs.Eof()) {
        liste.grille().Enabled(false);
        return false;
    }
    // i counts records from 0 and is passed to cellules; each row is keyed by the record's "num".
    for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i) liste.Ajouter(cellules(i), rs("num").Long());
    liste.grille().Enabled(true);
    Selectionner(liste, 0, s);
    return true;
}

std::optional<int> Preparer_ecriture(dao::Recordset& rs, const forms::Grille_liste& liste, const Selection& s,
                                     bool nouveau) {
    if (nouveau) {
        rs.AddNew();
        // A new record takes the row after the last: with 5 rows listed it goes to row 5.
        return liste.Nombre();
    }
    rs.FindFirst("num = ?", {dao::Variant(s.Cle)});
    // When the selected key is no longer found, the recordset is not put in edit mode.
    if (rs.NoMatch()) return std::nullopt;
    rs.Edit();
    return s.Ligne;
}

void Inscrire_ecriture(forms::Grille_liste& liste, const dao::Recordset& rs, int ligne,
                       const std::vector<std::string>& cellules, bool nouveau) {
    // A new row takes its key from "num" of the record just updated.
    if (nouveau)
        liste.Ajouter(cellules, rs("num").Long());
    else
        liste.Ecrire(ligne, cellules);
}

bool Supprimer_selection(dao::Recordset& rs, forms::Grille_liste& liste, Selection& s) {
    // The message numbers rows from 1: Ligne 2 is shown as "N° 3".
    if (!forms::Confirmer_suppression("Confirmer supression de ligne N° " + rt::Str(s.Ligne + 1)))
        return false;
    rs.FindFirst("num = ?", {dao::Variant(s.Cle)});
    // If the record is already gone, the row is still taken out of the list.
    if (!rs.NoMatch()) rs.Delete();
    return Retirer_selection(liste, s);
}

void Montrer_cadre(forms::Frame& cadre, forms::Panel& titre, const std::string& legende, forms::Grid& liste) {
    titre.Caption(legende);
    cadre.Visible(true);
    // ZOrder(0) puts the frame in front of the list it covers.
    cadre.ZOrder(0);
    liste.Enabled(false);
}

void Montrer_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& etiquettes,
                     const std::function<bool(int)>& visible) {
    for (auto& [i, image] : images) {
        image->Visible(visible(i));
        // A picture without a loaded label only has its own visibility set.
        if (etiquettes.existe(i)) etiquettes(i).Visible(visible(i));
    }
}

}  // namespace coop

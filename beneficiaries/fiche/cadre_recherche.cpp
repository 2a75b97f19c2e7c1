/*
 * Builds and drives the three-tab search frame over controls that the owning window has already
 * loaded. Poser_cadre_recherche runs once: it places the frame's elements and wires keys and
 * clicks to the window's Actions_recherche. Ouvrir_cadre_recherche resets the frame for each use.
 * Chercher_ccp_du_cadre runs the CCP lookup and keeps the number found in the frame's Tag, which
 * Trouve_du_cadre reads back. That Tag is the only state the calls share, and "0" in it means
 * nobody was found.
 */
#include "beneficiaries/fiche/cadre_recherche.h"

#include "platform/runtime/nombres.h"

namespace fiche {

namespace {

// Sets a 480 by 480 picture at (x, y) with its image and tooltip, and returns it so the caller can
// go on setting it.
forms::Image& Image_posee(forms::Image& i, int x, int y, const char* image, const char* info) {
    i.Move(x, y, 480, 480);
    i.Picture(image);
    i.ToolTipText(info);
    return i;
}

}  // namespace

void Poser_cadre_recherche(const Cadre_recherche& c, int x, int y, Actions_recherche a) {
    c.Cadre.Move(x, y, 6000, 3600);
    forms::Libelle(c.Cadre, " Recherche sur ....");
    c.Cadre.Visible(false);
    c.Onglets.Move(120, 300, 5760, 3120);
    forms::Libelle(c.Onglets, 0, " N° CCP");
    forms::Libelle(c.Onglets, 1, "Nom, Prénom");
    forms::Libelle(c.Onglets, 2, "Nom (Arabe)");

    forms::Conteneur& t0 = c.Onglets.Page(0);
    forms::Libelle(forms::Legende(c.Legendes.Load(1, t0), 240, 630, 900), "N°CCP");
    c.Compte.Move(1200, 600, 2700, 315);
    forms::Legende(c.Legendes.Load(30, t0), 4000, 630, 800).FontBold(true);
    forms::Libelle(forms::Legende(c.Legendes.Load(26, t0), 240, 1110, 900), "NOM");
    forms::Libelle(forms::Legende(c.Legendes.Load(27, t0), 240, 1500, 900), "Prénom");
    // Elements 28 and 29 are the framed values that Chercher_compte fills with the holder's names:
    // 28 on the NOM line at 1080, 29 on the Prénom line at 1470.
    for (int i : {28, 29}) forms::Valeur_encadree(c.Legendes.Load(i, t0), 1200, i == 28 ? 1080 : 1470, 4200);
    Image_posee(c.Images_ccp.Load(2, t0), 1200, 2160, "rechercher", "Rechercher");
    Image_posee(c.Images_ccp.Load(3, t0), 2100, 2160, "valider", "Aller au bénéficiaire trouvé");
    Image_posee(c.Images_ccp.Load(4, t0), 3000, 2160, "quitter", "Fermer");
    // Only the button behaviour is given here; the clicks of these three pictures are left to the
    // window.
    for (int i : {2, 3, 4}) forms::Bouton(c.Images_ccp(i));

    forms::Conteneur& t1 = c.Onglets.Page(1);
    forms::Libelle(forms::Legende(c.Legendes.Load(23, t1), 240, 630, 900), "NOM");
    forms::Libelle(forms::Legende(c.Legendes.Load(22, t1), 240, 1020, 900), "Prénom");
    forms::Conteneur& t2 = c.Onglets.Page(2);
    for (int i : {0, 1}) {
        // Rows stand 390 apart, so box 0 sits at 600 and box 1 at 990, matching the captions at
        // 630 and 1020; the Arabic boxes sit further left, with their captions on the right at
        // 4000.
        c.Noms_latins.Load(i, t1).Move(1200, 600 + i * 390, 3300, 315);
        c.Noms_latins(i).MaxLength(20);
        c.Noms_arabes.Load(i, t2).Move(600, 600 + i * 390, 3300, 315);
        c.Noms_arabes(i).MaxLength(20);
        c.Noms_arabes(i).Alignment(forms::vbRightJustify);
        c.Noms_arabes(i).RightToLeft(true);
    }
    forms::Libelle(forms::Legende(c.Legendes.Load(31, t2), 4000, 630, 1300), "اللـقـب");
    forms::Libelle(forms::Legende(c.Legendes.Load(32, t2), 4000, 1020, 1300), "الإســــم");
    Image_posee(c.Images_noms.Load(0, t1), 1200, 2160, "rechercher", "Rechercher");
    Image_posee(c.Images_noms.Load(1, t1), 2100, 2160, "quitter", "Fermer");
    Image_posee(c.Images_noms.Load(3, t2), 1200, 2160, "rechercher", "Rechercher");
    Image_posee(c.Images_noms.Load(2, t2), 2100, 2160, "quitter", "Fermer");
    forms::Boutons(c.Images_noms);
    // The lambda holds its own copy of the actions. Indices 0 and 3 are the Latin and Arabic
    // searches, 1 and 2 the close pictures of those tabs, and any other index does nothing.
    c.Images_noms.Click = [a](int i) {
        if (i == 0) a.Chercher_noms(false);
        if (i == 3) a.Chercher_noms(true);
        if (i == 1 || i == 2) a.Fermer();
    };

    forms::Form& f = c.Cadre.Parent();
    forms::Regle_chiffres(c.Compte);
    Relier_cle_ccp(c.Compte, c.Legendes(30));
    // Each group of boxes gets its typing order and the search that ends it: the account box
    // alone, then the two Latin names, then the two Arabic names.
    forms::Ordre_saisie(f, {&c.Compte}, a.Chercher_ccp);
    forms::Ordre_saisie(f, {&c.Noms_latins(0), &c.Noms_latins(1)}, [a] { a.Chercher_noms(false); });
    forms::Ordre_saisie(f, {&c.Noms_arabes(0), &c.Noms_arabes(1)}, [a] { a.Chercher_noms(true); });
    // What is sought, no work of the window's: the frame closes at once.
    for (forms::TextBox* t : {&c.Compte, &c.Noms_latins(0), &c.Noms_latins(1), &c.Noms_arabes(0), &c.Noms_arabes(1)})
        t->Sans_travail();
}

void Ouvrir_cadre_recherche(const Cadre_recherche& c) {
    // Tag "0" makes Trouve_du_cadre answer 0 until a search succeeds, and the accept picture stays
    // hidden until then.
    c.Cadre.Visible(true);
    for (forms::TextBox* t : {&c.Compte, &c.Noms_latins(0), &c.Noms_latins(1), &c.Noms_arabes(0), &c.Noms_arabes(1)})
        t->Text("");
    c.Legendes(28).Caption("");
    c.Legendes(29).Caption("");
    c.Cadre.Tag("0");
    c.Compte.SetFocus();
    c.Images_ccp(3).Visible(false);
}

Resultat_ccp Chercher_ccp_du_cadre(const Cadre_recherche& c) {
    const Resultat_ccp r = Chercher_compte(c.Compte, c.Legendes(30), c.Legendes(28), c.Legendes(29));
    // Only Trouve and Absent change the number kept; any other issue leaves the previous Tag and
    // accept picture as they were.
    if (r.Issue == Issue_ccp::Trouve) {
        c.Cadre.Tag(rt::Nombre_texte(r.num));
        c.Images_ccp(3).Visible(true);
    } else if (r.Issue == Issue_ccp::Absent) {
        c.Cadre.Tag("0");
        c.Images_ccp(3).Visible(false);
    }
    return r;
}

// Parses the Tag back into a number, so after opening, or after an Absent result, the answer is 0.
int64_t Trouve_du_cadre(const Cadre_recherche& c) { return forms::Cle_lue(c.Cadre.Tag()); }

}  // namespace fiche

#include "beneficiaries/agents.h"

#include <algorithm>

#include "beneficiaries/fiche/recherche.h"
#include "beneficiaries/fiche/registre.h"
#include "beneficiaries/form24a.h"
#include "beneficiaries/form24b.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "platform/system/services.h"
#include "store/etat.h"
#include "store/outils.h"

namespace beneficiaries {

namespace {

using forms::vbCritical;
using forms::vbInformation;

constexpr int Largeur = fiche::Identite_agent::Largeur_fiche;
// The pictures beside the aids' and the pending files' grids follow their natures.
constexpr int X_aides = 7260 + fiche::Identite_agent::Largeur_nature - 2400;
constexpr int X_instances = 7260 + fiche::Identite_agent::Largeur_nature_longue - 2380;
constexpr int Hauteur = 8400;

forms::Image& Picture(forms::Image& i, int x, int y, const char* image, const char* info, int cote = 480) {
    i.Move(x, y, cote, cote);
    i.Picture(image);
    i.ToolTipText(info);
    return i;
}

}  // namespace

Agents::Agents() : Fiche_agent("Agents", Largeur, Hauteur) {
    Disposer_barre();
    Disposer_boutons();
    Disposer_recherche();
    Disposer_calculatrice();
    Disposer_remb_coop();
    Disposer_dossier();
    Relier_saisie();
}

// ---- Layout ------------------------------------------------------------------------

void Agents::Disposer_barre() {
    struct Bouton {
        const char* image;
        const char* francais;
        const char* arabe;
    };
    const Bouton boutons[7] = {
        {"debut", "Début", " البطاقة الاولى "},         {"precedent", "Précédent", " البطاقة السابقة "},
        {"suivant", "Suivant", " البطـاقة  المـوالية "}, {"dernier", "Dernier", " البطاقة الاخيرة "},
        {"imprimer", "Imprimer", " طـباعـة "},          {"rechercher", "Recherche", " بـحـث "},
        {"quitter", "Quitter", " مـغادرة "},
    };
    // The four moves have long Arabic captions, the last three short ones: each
    // caption keeps room beside its picture before the next one.
    for (int k = 0, x = 150; k < 7; ++k) {
        const int legende = k < 4 ? 1260 : 820;
        Image3.Load(k, SSPanel1).Move(x, 210, 480, 480);
        Image3(k).Picture(boutons[k].image);
        forms::Label& l = Label6.Load(k, SSPanel1);
        l.Move(x + 510, 330, legende, 255);
        x += 510 + legende + 30;
        forms::Libelle(l, boutons[k].francais, boutons[k].arabe);
    }
    forms::Boutons(Image3, Label6);
    for (int k = 0; k < 7; ++k) forms::Bouton(Image3(k), Label6(k)).Efface_au_clic();
    Image3.Click = [this](int i) { Barre(i); };
    // "Quitter" saves the card as it leaves (and asks itself when the save is
    // refused): the typing is never abandoned there.
    Image3(6).Enregistre_en_quittant();
}

void Agents::Disposer_boutons() {
    // Identification: the phone beside its box, the calculator, the search,
    // and the pending-files picture that names itself when hovered.
    forms::Conteneur& p0 = SSTab1.Page(0);
    Picture(Image1.Load(0, p0), 3900, 2850, "telephone", "Appeler", 360);
    Picture(Image1.Load(5, p0), 6240, 4920, "calculatrice", "Pourcentage");
    Picture(Image1.Load(1, p0), 6900, 4920, "rechercher", "Recherche");
    Picture(Image1.Load(10, p0), 7560, 4920, "instances", "");
    forms::Legende(Label5, 8160, 5040, 2400);
    forms::Libelle(Label5, "Dossiers en attente");
    Label5.Visible(false);
    forms::Survol_de(*this).Ajouter({&Image1(10)}, [this] { Label5.Visible(true); },
                                    [this] { Label5.Visible(false); });

    // Aids, loans and repayments.
    forms::Conteneur& p1 = SSTab1.Page(1);
    Picture(Image4.Load(1, p1), X_aides, 1400, "nouveau", "Nouvelle aide");
    Picture(Image2.Load(1, p1), X_aides, 2040, "supprimer", "Supprimer l'aide");
    Picture(Image1.Load(9, p1), X_aides, 2680, "rechercher", "Recherche");
    forms::Conteneur& p2 = SSTab1.Page(2);
    Picture(Image4.Load(2, p2), 180, 3880, "nouveau", "Nouveau prêt", 420);
    Picture(Image2.Load(2, p2), 660, 3880, "supprimer", "Supprimer le prêt", 420);
    const int xr = 180 + fiche::Identite_agent::Largeur_prets + 420;
    Picture(Image4.Load(3, p2), xr, 3880, "argent", "Nouveau remboursement", 420);
    Picture(Image2.Load(3, p2), xr + 480, 3880, "supprimer", "Annuler le remboursement", 420);
    Picture(Image1.Load(8, p2), 10740, 4860, "rechercher", "Recherche");

    // The cooperative.
    forms::Conteneur& p3 = SSTab1.Page(3);
    Picture(Coop.Load(1, p3), 180, 5100, "nouveau", "Nouvel achat", 420);
    Picture(Coop.Load(2, p3), 660, 5100, "supprimer", "Supprimer le dernier achat", 420);
    const int x_remb_coop = 180 + fiche::Identite_agent::Largeur_achats_coop + 300 + 240;
    Picture(Coop.Load(3, p3), x_remb_coop, 5100, "argent", "Remboursement", 420);
    Picture(Coop.Load(4, p3), x_remb_coop + 480, 5100, "supprimer", "Supprimer le dernier remboursement", 420);

    // Pending files.
    forms::Conteneur& p4 = SSTab1.Page(4);
    Picture(Image5.Load(0, p4), X_instances, 1400, "nouveau", "Nouveau dossier");
    Picture(Image5.Load(1, p4), X_instances, 2040, "modifier", "Modifier le dossier");
    Picture(Image5.Load(2, p4), X_instances, 2680, "supprimer", "Supprimer le dossier");
    Picture(Image1.Load(11, p4), X_instances, 3320, "rechercher", "Recherche");

    for (forms::Tableau<forms::Image>* t : {&Image4, &Image2, &Coop, &Image5}) forms::Boutons(*t);
    for (int i : {0, 1, 5, 8, 9, 11}) forms::Bouton(Image1(i));
    // The pictures of the aids and of the pending files stand in a column beside
    // their grid: what acts on the grid's row (modify, delete) is read after
    // the grid, never two keys from the tabs.
    forms::Lire_apres_les_champs({&Image2(1), &Image1(9)}, forms::Apres::Tout);
    forms::Lire_apres_les_champs({&Image5(1), &Image5(2), &Image1(11)}, forms::Apres::Tout);
    for (int i : {1, 2, 3}) Image2(i).Visible(false);
    for (int i : {2, 4}) Coop(i).Visible(false);
    for (int i : {1, 2}) Image5(i).Visible(false);

    Image4.Click = [this](int i) {
        if (i == 3)
            Nouveau_remboursement();
        else
            Nouvelle_depense(i);
    };
    Image2.Click = [this](int i) {
        if (i == 3)
            Supprimer_remboursement();
        else
            Supprimer_depense(i);
    };
    Coop.Click = [this](int i) {
        switch (i) {
        case 1: Nouvel_achat(); break;
        case 2: Supprimer_achat(); break;
        case 3: Ouvrir_remb_coop(); break;
        case 4: Supprimer_remb_coop(); break;
        default: break;
        }
    };
    Image5.Click = [this](int i) {
        switch (i) {
        case 0: Nouveau_dossier(); break;
        case 1: Ouvrir_dossier(); break;
        case 2: Supprimer_instance(); break;
        default: break;
        }
    };

    // Each grid's row click: its row selected and its buttons following it.
    for (forms::Grid* g : {&Grid1, &Grid2, &Grid3, &Grid4, &Grid22, &Grid32}) g->Click = [this, g] { Ligne_cliquee(*g); };
    // A double click on a file opens it, as its picture does.
    Grid4.DblClick = [this] {
        Ligne_cliquee(Grid4);
        if (Ligne_instance >= 0 && Ligne_instance < Nombre_instances) Ouvrir_dossier();
    };
}

void Agents::Disposer_recherche() {
    fiche::Poser_cadre_recherche(Cadre(), 2700, 2100,
                                 {[this](bool arabe) { Chercher_noms(arabe); }, [this] { Fermer_recherche(); },
                                  [this] { Chercher_ccp(); }});
}

void Agents::Disposer_calculatrice() {
    // A panel over the card, opaque to its edges, its title at its top: a frame's
    // title would stand on a strip above its border, over the boxes beneath.
    SSPanel5.Move(4200, 2700, 3900, 2640);
    forms::Libelle(Titre5, "Pourcentage");
    forms::Titre_panneau(Titre5, SSPanel5.Width()).BackStyle(0);
    SSPanel5.Visible(false);
    forms::Libelle(forms::Legende(Label2.Load(22, SSPanel5), 240, 480, 1000), "Montant");
    forms::Libelle(forms::Legende(Label2.Load(23, SSPanel5), 240, 870, 1000), "Taux");
    // The rate's box takes as many figures as the amount's.
    forms::Libelle(forms::Legende(Label2.Load(25, SSPanel5), 3400, 870, 300), "%");
    forms::Libelle(forms::Legende(Label2.Load(24, SSPanel5), 240, 1320, 1000), "Résultat");
    Text16.Load(0, SSPanel5).Move(1300, 450, 2000, 315);
    Text16.Load(1, SSPanel5).Move(1300, 840, 2000, 315);
    forms::Label& r = Label2.Load(26, SSPanel5);
    r.Move(1300, 1290, 2000, 300);
    r.BorderStyle(1);
    r.BackColor(forms::vbWhite);
    r.Alignment(forms::vbRightJustify);
    Picture(Image1.Load(7, SSPanel5), 1300, 1860, "valider", "Calculer");
    Picture(Image1.Load(6, SSPanel5), 2280, 1860, "quitter", "Fermer");
    for (int i : {6, 7}) forms::Bouton(Image1(i));
}

void Agents::Relier_saisie() {
    // Identity boxes: the typing rules of each, then the checks on leaving.
    Regles_saisie();
    Text1(8).LostFocus = [this] {
        const std::string compte = rt::Trim(Text1(8).Text());
        // The account as the card shows it, untouched, is the book's: only one
        // typed is checked (a focus passing through says nothing).
        const bool tel_quel = affichage_.Text1.size() > 8 && Text1(8).Text() == affichage_.Text1[8];
        if (!compte.empty() && !tel_quel) {
            const std::optional<int64_t> numero = fiche::Numero_CCP_saisi(compte);
            if (numero && fiche::Controle_ccp_double(*numero, Agent_affiche)) Text1(8).Text("");
        }
        Label1(19).Caption(store::Cle_CCP(Text1(8).Text()));
    };

    // The calculator's boxes: figures worked out, no work of the card's.
    for (int i : {0, 1}) Text16(i).Sans_travail();
    forms::Regle_montant(Text16(0), "Montant");
    forms::Regle_nombre(Text16(1), "Taux");
    Text16.Change = [this](int) { Label2(26).Caption(""); };
    forms::Ordre_saisie(*this, {&Text16(0), &Text16(1)}, [this] { Calculer_pourcentage(); });

    Image1.Click = [this](int i) {
        switch (i) {
        case 0: Appeler(); break;
        case 1:
        case 8:
        case 9:
        case 11: Ouvrir_recherche(); break;
        case 2: Chercher_ccp(); break;
        case 3: Aller_au_ccp(); break;
        case 4: Fermer_recherche(); break;
        case 5:
            Text16(0).Text("");
            Text16(1).Text("");
            Label2(26).Caption("");
            SSPanel5.Visible(true);
            Panneau_ouvert(true);
            break;
        case 6:
            SSPanel5.Visible(false);
            Panneau_ouvert(false);
            break;
        case 7: Calculer_pourcentage(); break;
        default: break;
        }
    };
}

// ---- Load and display --------------------------------------------------------------

void Agents::Form_Load() {
    store::Etat& e = store::etat();
    forms::Placer_sous_principale(*this, 450);
    Remplir_listes();
    e.Nombre_agents = fiche::Nombre_actifs();
    if (const std::optional<int64_t> premier = fiche::Premier_actif()) Afficher_fiche(*premier);
    SSTab1.Tab(0);
    Activer_operations();
    forms::Libeller(*this, e.Langue);
}

void Agents::Activer_operations() {
    // The operations of the dialogs, once those are in the program.
    const bool depense = forms::Fenetre_disponible("F_Pret");
    Image4(1).Enabled(depense);
    Image4(2).Enabled(depense);
    Image4(3).Enabled(forms::Fenetre_disponible("Remb"));
    Image3(4).Enabled(Menu_impression_disponible());
    Label6(4).Enabled(Menu_impression_disponible());
    // The sale needs the product-line dialog, the nature of a pending file
    // the article picker.
    Coop(1).Enabled(forms::Fenetre_disponible("MVM_PR2"));
    Image6(1).Enabled(forms::Fenetre_disponible("Q_Art"));
}

void Agents::Afficher_fiche(int64_t num) {
    // The list is read by keys: its size, the place of the one shown.
    const int64_t nombre = fiche::Nombre_actifs();
    int64_t position = fiche::Rang_actif(num);
    if (position == 0) {
        // Not among the active ones: the card stays on the one it showed.
        num = Agent_affiche;
        position = fiche::Rang_actif(num);
        if (position == 0 && nombre > 0) {
            position = std::clamp<int64_t>(position_, 1, nombre);
            const std::optional<int64_t> a_sa_place = fiche::Actif_au_rang(position);
            if (!a_sa_place) return;
            num = *a_sa_place;
        }
    }
    if (position == 0) return;
    store::etat().Nombre_agents = nombre;
    Afficher_agent(num);
    position_ = position;
    Numeroter(position, nombre);
    Retenir_affichage();
}

void Agents::Retenir_affichage() {
    affichage_ = Affichage{};
    for (auto& [i, t] : Text1) affichage_.Text1.push_back(t->Text());
    for (auto& [i, t] : Text2) affichage_.Text2.push_back(t->Text());
    affichage_.Masculin = Option1(0).Value();
    affichage_.Fonction = Combo2.ListIndex();
    affichage_.Commune = Combo5.ListIndex();
    affichage_.Banque = Combo3.ListIndex();
}

bool Agents::Identite_modifiee() const {
    auto& self = const_cast<Agents&>(*this);
    std::size_t k = 0;
    for (auto& [i, t] : self.Text1)
        if (k >= affichage_.Text1.size() || t->Text() != affichage_.Text1[k++]) return true;
    k = 0;
    for (auto& [i, t] : self.Text2)
        if (k >= affichage_.Text2.size() || t->Text() != affichage_.Text2[k++]) return true;
    return self.Option1(0).Value() != affichage_.Masculin || Combo2.ListIndex() != affichage_.Fonction ||
           Combo5.ListIndex() != affichage_.Commune;
}

// ---- The automatic save ------------------------------------------------------------

Agents::Sauvegarde Agents::Enregistrer_fiche() {
    store::Etat& e = store::etat();
    e.Retour_dialogue = 0;
    // Paging through the cards without typing writes nothing.
    if (!Identite_modifiee()) return Sauvegarde::Ecrite;

    auto refuser = [&e] {
        e.Retour_dialogue = -2;
        return Sauvegarde::Refusee;
    };
    const std::string compte = rt::Trim(Text1(8).Text());
    if (forms::Refuser_si_vide({&Text1(0), &Text1(1), &Text1(8)}, "Saisie incomplète", forms::vbOKOnly, "Tamervila"))
        return refuser();
    // A birth date typed and not yet checked (a picture takes no focus).
    const std::string naiss = rt::Trim(Text1(2).Text());
    if (!naiss.empty() && !forms::Date_acceptee(naiss)) {
        forms::Refuser(Text1(2), "Date incorrecte", vbCritical, "ATTENTION");
        return refuser();
    }
    const std::optional<int64_t> numero = fiche::Numero_CCP_saisi(compte);
    if (!numero || fiche::Controle_ccp_double(*numero, Agent_affiche)) {
        forms::Reprendre(Text1(8));
        return refuser();
    }

    if (!fiche::Agent_actif(Agent_affiche)) {
        forms::MsgBox("Agent introuvable", forms::vbOKOnly, "Tamervila");
        Unload();
        return Sauvegarde::Fermee;
    }
    Ecrire_identite();
    Retenir_affichage();
    return Sauvegarde::Ecrite;
}

void Agents::Ecrire_identite() {
    // Only what the clerk changed is written: a key that no list holds, a
    // Null field, a key text of a bank account stay as they were stored.
    dao::Recordset rs =
        store::etat().Base_donnees.OpenRecordset("select * from AGENTS where num = ?", {dao::Variant(Agent_affiche)});
    rs.Edit();
    const char* champs[13] = {"Nom", "Prenom", "naiss", "lieu", "Adr1", "adr2", "localite",
                              "tel", "ccp",    "intit1", "intit2", "intit3", "RIB"};
    for (int i = 0; i <= 12; ++i) {
        const std::string texte = rt::Trim(Text1(i).Text());
        if (Text1(i).Text() == affichage_.Text1[static_cast<std::size_t>(i)]) continue;
        if (i == 2) {
            rs("naiss") = texte.empty() ? dao::Variant() : dao::Variant(*forms::Date_saisie(texte));
            continue;
        }
        rs(champs[i]) = texte;
        if (i == 8) {
            rs("N_CCP") = static_cast<double>(fiche::Numero_CCP(texte).value_or(0));
            Label1(19).Caption(store::Cle_CCP(texte));
            rs("clef") = rt::Trim(Label1(19).Caption());
        }
    }
    for (int i : {0, 1})
        if (Text2(i).Text() != affichage_.Text2[static_cast<std::size_t>(i)])
            rs(i == 0 ? "a_nom" : "a_prenom") = rt::Trim(Text2(i).Text());
    if (Option1(0).Value() != affichage_.Masculin) rs("sexe") = Option1(0).Value() ? 1 : 2;
    if (Combo2.ListIndex() != affichage_.Fonction) rs("Fonction") = dao::Variant(Fonctions.Cle(Combo2.ListIndex()));
    if (Combo5.ListIndex() != affichage_.Commune) {
        const int i = Combo5.ListIndex();
        rs("num_commune") = dao::Variant(Etablissements.Cle(i));
        rs("num_Daira") = dao::Variant(forms::Cle_lue(Etablissements.Jointe(0, i)));
    }
    rs.Update();
    rs.Close();
}

// The save refused a change the clerk made (a box emptied counts too): asked
// whatever the boxes' marks say, and a yes takes them off.
bool Agents::Abandonner() { return Abandon_accepte(Demande::Toujours); }

// ---- The toolbar ---------------------------------------------------------------------

void Agents::Barre(int index) {
    store::Etat& e = store::etat();
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3: Deplacer(index); break;
    case 4: Menu_impression(); break;
    case 5: Recherche_etat(); break;
    case 6: {
        const Sauvegarde s = Enregistrer_fiche();
        if (s == Sauvegarde::Fermee) return;
        if (s == Sauvegarde::Refusee && !Abandonner()) {
            e.Retour_dialogue = 0;
            return;
        }
        Unload();
        break;
    }
    default: break;
    }
}

void Agents::Deplacer(int index) {
    store::Etat& e = store::etat();
    if (index == 0 && e.Nombre_agents <= 0) return;
    const Sauvegarde s = Enregistrer_fiche();
    if (s == Sauvegarde::Fermee) return;
    if (s == Sauvegarde::Refusee) {
        e.Retour_dialogue = 0;
        return;
    }
    // The neighbour is read by its key in the list's order, not the whole list.
    std::optional<int64_t> cible;
    if (fiche::Agent_actif(Agent_affiche)) {
        switch (index) {
        case 0: cible = fiche::Premier_actif(); break;
        case 1: cible = fiche::Actif_voisin(Agent_affiche, -1).value_or(Agent_affiche); break;
        case 2: cible = fiche::Actif_voisin(Agent_affiche, 1).value_or(Agent_affiche); break;
        default: cible = fiche::Dernier_actif(); break;
        }
    } else {
        // The one on display was struck off meanwhile: the one now at his place.
        const int64_t nombre = fiche::Nombre_actifs();
        if (nombre == 0) return;
        const int64_t i = std::clamp<int64_t>(position_ - 1, 0, nombre - 1);
        switch (index) {
        case 0: cible = fiche::Premier_actif(); break;
        case 1: cible = fiche::Actif_au_rang(std::max<int64_t>(i - 1, 0) + 1); break;
        case 2: cible = fiche::Actif_au_rang(i + 1); break;
        default: cible = fiche::Dernier_actif(); break;
        }
    }
    if (!cible) return;
    Afficher_fiche(*cible);
    Text1(0).SetFocus();
}

void Agents::Recherche_etat() {
    store::Etat& e = store::etat();
    const Sauvegarde s = Enregistrer_fiche();
    if (s == Sauvegarde::Fermee) return;
    const bool abandon = s == Sauvegarde::Refusee;
    if (abandon && !Abandonner()) {
        e.Retour_dialogue = 0;
        return;
    }
    e.Agent_courant = 0;
    Form24A f;
    f.Show(forms::vbModal);
    if (e.Agent_courant != 0) {
        Afficher_fiche(e.Agent_courant);
        Text1(0).SetFocus();
    } else if (abandon) {
        Afficher_fiche(Agent_affiche);  // the typing left is put back as stored
    }
}

// ---- Operations of other windows ----------------------------------------------------

bool Agents::Ouvrir_dialogue(const std::string& nom) {
    store::Etat& e = store::etat();
    e.Retour_dialogue = 0;
    if (!forms::Afficher_fenetre(nom)) return false;
    if (e.Retour_dialogue != 1) return false;
    Rafraichir_onglets();
    return true;
}

void Agents::Nouvelle_depense(int nature) {
    Preparer_f_pret(nature, Agent_affiche);
    Ouvrir_dialogue("F_Pret");
    SSTab1.Tab(0);
    SSTab1.Tab(nature);
}

void Agents::Nouveau_remboursement() {
    // The remainder over all the beneficiary's loans, from the stored amounts.
    if (!fiche::Preparer_remboursement(Agent_affiche, Prets, Ligne_pret, Totaux.Reste_prets())) return;
    Ecrire_identite_dialogue();
    if (Ouvrir_dialogue("Remb")) forms::MsgBox("Remboursement enregistré avec succès", vbInformation, "Tamervila");
}

// ---- Grids ----------------------------------------------------------------------------

void Agents::Apres_remplissage(forms::Grid& g, int nombre) {
    if (nombre > 0) {
        g.Row(nombre - 1);
        g.Click();
        return;
    }
    // Nothing listed: no row selected, its buttons hidden.
    if (&g == &Grid1) Image2(1).Visible(false);
    if (&g == &Grid2) Image2(2).Visible(false);
    if (&g == &Grid3) Image2(3).Visible(false);
    if (&g == &Grid4) {
        Image5(1).Visible(false);
        Image5(2).Visible(false);
    }
    if (&g == &Grid22) Coop(2).Visible(false);
    if (&g == &Grid32) Coop(4).Visible(false);
}

void Agents::Ligne_cliquee(forms::Grid& g) {
    if (&g == &Grid22 || &g == &Grid32) {
        // Only the last purchase or repayment may be deleted.
        const bool achats = &g == &Grid22;
        const int n = achats ? Achats_coop.Nombre() : Remb_coop.Nombre();
        int r = g.Row();
        if (r > n) r = n - 1;
        (achats ? Coop(2) : Coop(4)).Visible(n > 0 && r == n - 1);
        if (r < 0) r = 0;
        (achats ? Ligne_achat : Ligne_remb_coop) = r;
        forms::Surligner_ligne(g, r);
        return;
    }
    const int r = g.Row();
    int nombre = 0;
    std::vector<forms::Image*> boutons;
    if (&g == &Grid1) {
        Ligne_aide = r;
        nombre = Nombre_aides;
        boutons = {&Image2(1)};
    } else if (&g == &Grid2) {
        Ligne_pret = r;
        nombre = Nombre_prets;
        boutons = {&Image2(2)};
    } else if (&g == &Grid3) {
        Ligne_remb = r;
        nombre = Nombre_remb;
        boutons = {&Image2(3)};
    } else {
        Ligne_instance = r;
        nombre = Nombre_instances;
        boutons = {&Image5(1), &Image5(2)};
    }
    const bool tient = r >= 0 && r < nombre;
    for (forms::Image* b : boutons) b->Visible(tient);
    if (!tient) return;
    g.SelStartRow(r);
    g.SelEndRow(r);
    g.SelStartCol(1);
    g.SelEndCol(g.Cols() - 1);
}

// ---- Searches ----------------------------------------------------------------------------

void Agents::Ouvrir_recherche() {
    Panneau_ouvert(true);
    fiche::Ouvrir_cadre_recherche(Cadre());
}

void Agents::Fermer_recherche() {
    SSFrame1.Visible(false);
    Panneau_ouvert(false);
}

void Agents::Chercher_ccp() { fiche::Chercher_ccp_du_cadre(Cadre()); }

void Agents::Aller_au_ccp() {
    store::Etat& e = store::etat();
    const Sauvegarde s = Enregistrer_fiche();
    if (s == Sauvegarde::Fermee) return;
    if (s == Sauvegarde::Refusee && !Abandonner()) {
        e.Retour_dialogue = 0;
        Fermer_recherche();
        return;
    }
    e.Agent_courant = fiche::Trouve_du_cadre(Cadre());
    Afficher_fiche(e.Agent_courant);
    Fermer_recherche();
}

void Agents::Chercher_noms(bool arabe) {
    store::Etat& e = store::etat();
    const std::optional<store::Recherche_agents> r =
        arabe ? fiche::Recherche_saisie(Text5(0), Text5(1), true, "Sekection omise")
              : fiche::Recherche_saisie(Text4(0), Text4(1), false, "Selection omise");
    if (!r || !fiche::Recherche_fructueuse(*r)) return;
    const Sauvegarde s = Enregistrer_fiche();
    if (s == Sauvegarde::Fermee) return;
    if (s == Sauvegarde::Refusee) {
        e.Retour_dialogue = 0;
        return;
    }
    Fermer_recherche();
    e.Recherche_agent = *r;
    e.Agent_courant = 0;
    Form24B f;
    f.Show(forms::vbModal);
    if (e.Agent_courant == 0) return;
    Afficher_fiche(e.Agent_courant);
    Text1(0).SetFocus();
}

// ---- Calculator and phone -------------------------------------------------------------

void Agents::Calculer_pourcentage() {
    if (forms::Refuser_si_vide({&Text16(0), &Text16(1)}, "Saisie incomplète", vbCritical, "Tamervila")) return;
    if (!forms::Montant_accepte(Text16(0), "Montant") || !forms::Nombre_accepte(Text16(1), "Taux")) return;
    const double resultat = forms::Montant_lu(Text16(0).Text()) * 0.01 * forms::Montant_lu(Text16(1).Text());
    Label2(26).Caption(rt::Format(resultat, forms::Masque_cumul));
}

void Agents::Appeler() {
    store::Etat& e = store::etat();
    e.Texte_travail = rt::Trim(Text1(7).Text());
    systeme::Appeler_numero(e.Texte_travail);
}

}  // namespace beneficiaries

/*
 * Shows one supplier's account at a time: identity and note, purchases (MVM_STOCK rows), payments
 * (Depenses rows), invoices (Factures rows with flag_f 11) and the balances, with navigation
 * through the suppliers in name order. Form_Load fills the supplier list and unloads the window
 * when it is empty; otherwise it opens the window's recordsets and shows the first supplier.
 * Afficher_compte_fournisseur puts the chosen list key into store::etat().Numero_travail, and
 * every later query, the note save, the balance and the invoice deletion read that number, so it
 * must run before any of them. The filter panel narrows both operation lists to a history range
 * and a period, then lists them again and recomputes the balance.
 */
#include "coop/m_fourn.h"

#include <unordered_map>

#include "coop/commun.h"
#include "coop/regles.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/outils.h"

namespace coop {

namespace {
// The supplier list and the window's supplier recordset share this query, so both hold the same
// rows in the same name order.
const std::string Requete_fournisseurs = "select * from Fournisseurs order by nom,prenom";
// The mask for every amount in the grids and the boxes of this window.
const std::string Masque = "# ### ##0.00";
constexpr int Lignes_page = 10;  // the operation grids keep ten rows, blank below the listed ones
// A positive balance is shown in red, any other balance in black (see Colorer_solde).
constexpr long Rouge = forms::RGB(255, 0, 0);
constexpr long Noir = forms::RGB(0, 0, 0);

// The combo's entries by index: 0 gives Flag_Hist = 0, 1 gives Flag_Hist = 1 and 2 adds no history
// condition (Condition_historique).
const char* const Historique_fr[] = {" Récentes", " Archivées", " Ensemble"};
const char* const Historique_ar[] = {"حـديـث", "قـديـم", "جـمـيـع"};
// Picked by the same combo index in Appliquer_filtre to title both operation lists.
const char* const Titres_fr[] = {"Opérations récentes", "Opérations archivées", "Ensemble des opérations"};
const char* const Titres_ar[] = {"عـمـلـيات حـديثـة'", "عـمـلـيات قـديـمـة", "مـجـمـل الـعـمـلـيات"};

// A null mode counts as 0, so it reads as cash; a code outside 0 to 2 gives a single space.
std::string Mode_paiement(const dao::Field& mode, bool arabe) {
    switch (mode.IsNull() ? 0 : mode.Long()) {
        case 0: return arabe ? "نـقـدا" : "Espèces";
        case 1: return arabe ? "سـك" : "Chèque";
        case 2: return arabe ? "تحويل" : "Virement";
        default: return " ";
    }
}

// A field that does not convert to a date, such as a null one, gives an empty cell.
std::string Date_texte(const dao::Field& f) {
    const auto d = f.Value().to_date();
    return d ? d->dmy() : std::string();
}
}  // namespace

namespace {
// A supplier's names (thirty letters) and town (twenty) show whole in their
// frames, a product's designation (fifty) in the purchases, a unit price at the
// bound and a line's amount and the purchases' total, a quantity times a price
// and their sum, with the room of a sum: the window is wider by what the
// designation's, price's and amount's columns take beyond 2610, 1070 and 1380
// twips.
constexpr int Boite_nom = forms::Largeur_boite_champ(30), Boite_ville = forms::Largeur_boite_champ(20);
constexpr int Largeur_designation = forms::Largeur_colonne_champ(50);
constexpr int Elargissement = Largeur_designation - 2610 + 120 + forms::Largeur_colonne_montant - 1070 +
                              forms::Largeur_colonne_somme - 1380;
}  // namespace

// The four list grids with their key lists.
struct M_FOURN::Listes {
    // Each grid's key is the row's num column, so a selected row maps back to its database row
    // through Cle.
    forms::Grille_liste Fournisseurs, Achats, Versements, Factures;
    Listes(M_FOURN& w)
        : Fournisseurs(w.Grid1(0), w.List1(0),
                       {{forms::Largeur_colonne_champ(12), forms::vbCenter},
                        {forms::Largeur_colonne_champ(30)},
                        {forms::Largeur_colonne_champ(30)},
                        {forms::Largeur_colonne_champ(20)}}),
          Achats(w.Grid1(1), w.List1(1),
                 {{1080, forms::vbCenter},
                  {2290, forms::vbCenter},
                  {Largeur_designation},
                  {690, forms::vbRightJustify},
                  {forms::Largeur_colonne_montant, forms::vbRightJustify, Masque + " "},
                  {forms::Largeur_colonne_somme, forms::vbRightJustify, Masque + " "}}),
          Versements(w.Grid1(2), w.List1(2),
                     {{1210, forms::vbCenter}, {1320, forms::vbRightJustify, Masque + " "}, {1060, forms::vbCenter}}),
          Factures(w.Grid3, w.List1(3),
                   {{820, forms::vbCenter}, {1050, forms::vbCenter}, {1170, forms::vbRightJustify, Masque + " "},
                    {500, forms::vbCenter}}) {
        // Only the three operation grids keep ten rows; the supplier list grows with its rows.
        for (forms::Grille_liste* l : {&Achats, &Versements, &Factures}) l->Lignes_vides(Lignes_page);
    }
};

// Defined here, where Listes is complete, because listes_ is built with std::make_unique and its
// owner's destructor needs the full type.
M_FOURN::~M_FOURN() = default;

// Builds the whole layout; every width and position on the right grows by Elargissement so the
// wide columns fit.
M_FOURN::M_FOURN() : Form("M_FOURN") {
    using namespace forms;
    Cadre_fixe(*this, vbFixedSingle);
    Move(0, 0, 11310 + Elargissement, 8820);

    // The toolbar.
    Poser_boutons(Image1, Label5, *this,
                  {{0, 240, "debut", "Début", "الأول"},
                   {1, 1860, "precedent", "Précédent", "الأسـبـق"},
                   {2, 3480, "suivant", "Suivant", "الـمـوالي"},
                   {3, 5100, "dernier", "Dernier", "الأخـيـر"},
                   {4, 6720, "rechercher", "Recherche", "بـحـث"},
                   {6, 8340, "quitter", "Quitter", "مـغـادرة"}},
                  150, 1020, [](Bouton_image& b) { b.Efface_au_clic(); });
    // The toolbar's indices 0 to 4 and 6 go to Naviguer, which tells them apart by index.
    Image1.Click = [this](int i) { Naviguer(i); };

    // The identity, the account and the note.
    SSTab2.Move(240, 840, 10740 + Elargissement, 1560);
    Libelle(SSTab2, 1, "Observations", "مـلاحـظـات");
    // A bordered value box, 300 twips high, on the window background; it returns a reference so
    // the caller can chain Alignment.
    auto boite = [this](int i, Conteneur& c, int gauche, int haut, int largeur) -> Label& {
        Label& l = Label1.Load(i, c);
        l.Move(gauche, haut, largeur, 300);
        l.BorderStyle(1);
        l.BackColor(vbWindowBackground);
        return l;
    };
    // A caption 255 twips high in both languages; it returns a pointer so a caller can keep the
    // label, as the invoice title does.
    auto titre = [this](int i, Conteneur& c, int gauche, int haut, int largeur, const char* f, const char* a) {
        Label& l = Label1.Load(i, c);
        l.Move(gauche, haut, largeur, 255);
        Libelle(l, f, a);
        return &l;
    };
    Conteneur& identite = SSTab2.Page(0);
    // Boxes 6, 7, 8 and 9 hold the name, first name, telephone and town, in that order
    // (Afficher_compte_fournisseur), with a 120-twip gap between them.
    boite(6, identite, 240, 540, Boite_nom);
    boite(7, identite, 360 + Boite_nom, 540, Boite_nom);
    boite(8, identite, 480 + 2 * Boite_nom, 540, 1800);
    boite(9, identite, 2400 + 2 * Boite_nom, 540, Boite_ville);
    titre(31, identite, 240, 1005, 660, "Crédit", "حـقـوق");
    // Box 11 holds the whole account's deliveries, box 10 its payments and box 12 its balance
    // (Calculer_solde_fournisseur).
    boite(11, identite, 990, 975, 1800).Alignment(vbRightJustify);
    titre(36, identite, 3360, 1005, 660, "Débit", "ديـون");
    boite(10, identite, 4110, 975, 1800).Alignment(vbRightJustify);
    titre(32, identite, 6480, 1005, 660, "Solde", "رصــيد");
    boite(12, identite, 7230, 975, 1800).Alignment(vbRightJustify);
    Conteneur& observations = SSTab2.Page(1);
    // Boxes 28 and 29 repeat the name and first name beside the note.
    boite(28, observations, 240, 540, Boite_nom);
    boite(29, observations, 360 + Boite_nom, 540, Boite_nom);
    Text2.Move(240, 975, 6120, 315);
    // The note is limited to 30 characters; Enregistrer_obs writes it to the supplier's Obs
    // column.
    Text2.MaxLength(30);

    // The purchases.
    SSTab1.Move(240, 2520, 10740 + Elargissement, 5820);
    Libelle(SSTab1, 0, "Achats", "الـشـراء");
    Libelle(SSTab1, 1, "Règlements", "الـتـسـديـد");
    Conteneur& achats = SSTab1.Page(0);
    Conteneur& reglements = SSTab1.Page(1);
    // Grid 0 is the supplier list on the search panel, grid 1 the purchases and grid 2 the
    // payments.
    Grid1.Load(0, SSPanel1);
    Grid1.Load(1, achats);
    Grid1.Load(2, reglements);
    for (int i = 0; i < 4; ++i) List1.Load(i);
    // Created only now because the Listes constructor binds Grid1(0 to 2), Grid3 and List1(0 to
    // 3), which must already be loaded.
    listes_ = std::make_unique<Listes>(*this);

    Libelle(Label3.Load(0, achats), "Opérations récentes", "عـملـيات حـديـثة");
    Label3(0).Move(120, 450, 9420 + Elargissement, 285);
    Label3(0).FontBold(true);
    listes_->Achats.Poser_titres({{Label1.Load(13, achats), "Date", "تاريخ"},
                                  {Label1.Load(39, achats), "Référence", "الرمـز"},
                                  {Label1.Load(14, achats), "Désignation", "الـتعريف"},
                                  {Label1.Load(15, achats), "Q", "الكم"},
                                  {Label1.Load(16, achats), "PU", "السعر"},
                                  {Label1.Load(17, achats), "Montant", "المبلغ"}},
                                 120, 780);
    Grid1(1).Move(120, 1035, 9420 + Elargissement, 2700);
    // The caption ends 240 twips left of the total box, which ends at 9240 plus the widening.
    titre(50, achats, 9240 - Largeur_boite_somme - 240 - 1620 + Elargissement, 3825, 1620, "Total -->", "مـجـمـوع");
    Label1(50).Alignment(vbRightJustify);
    // Box 40 shows the listed purchases' total under the grid.
    boite(40, achats, 9240 - Largeur_boite_somme + Elargissement, 3780, Largeur_boite_somme).Alignment(vbRightJustify);
    titre(3, achats, 120, 4350, 1080, "Livraisons", "شـراء");
    // Boxes 0, 1 and 2 hold the listed deliveries, payments and their difference; boxes 100, 101
    // and 102 repeat them on the payments tab.
    boite(0, achats, 1290, 4320, 1740).Alignment(vbRightJustify);
    titre(4, achats, 3270, 4350, 1080, "Versements", "دفـع");
    boite(1, achats, 4440, 4320, 1740).Alignment(vbRightJustify);
    titre(5, achats, 6420, 4350, 660, "Solde", "الـفرق");
    boite(2, achats, 7170, 4320, 1740).Alignment(vbRightJustify);

    // The buttons of the two tabs.
    Poser_boutons(Image2, Label4, achats,
                  {{0, 120, "nouveau", "Nouveau", "جـديد"},
                   {1, 1920, "modifier", "Modifier", "مـراجـعـة"},
                   {2, 3720, "supprimer", "Supprimer", "حـذف"},
                   {3, 5520, "rechercher", "Filtre", "إخـفـاء"}},
                  5040, 1140, [](Bouton_image& b) { b.Etiquette_seule(); });
    Poser_boutons(Image2, Label4, reglements,
                  {{4, 120, "nouveau", "Nouveau", "جـديد"},
                   {5, 1920, "modifier", "Modifier", "مـراجـعـة"},
                   {6, 3720, "supprimer", "Supprimer", "حـذف"}},
                  5040, 1140, [](Bouton_image& b) { b.Etiquette_seule(); });
    // The purchases' "Modifier" button stays hidden; Montrer_operations also keeps index 1 hidden.
    Image2(1).Visible(false);
    Label4(1).Visible(false);
    // The handlers are indexed like Image2; index 1 gets none.
    Operations[0] = [this] { Nouveaux_achats(); };
    Operations[2] = [this] { Supprimer_achat(); };
    Operations[3] = [this] { Ouvrir_filtre(); };
    Operations[4] = [this] { Nouveau_versement(); };
    Operations[5] = [this] { Modifier_versement(); };
    Operations[6] = [this] { Supprimer_versement(); };
    // Slots 1 to 10 of Params_dialogue are cleared before the handler runs; a button with no
    // handler only clears them.
    Image2.Click = [this](int i) {
        // Slots 1 to 10 are blanked before any operation.
        for (int s = 1; s <= 10; ++s) store::etat().Params_dialogue[s] = "";
        if (Operations[i]) Operations[i]();
    };
    // Grid 0 has its own Click handler, set with the supplier list below.
    Grid1.Click = [this](int i) {
        if (i == 1) Cliquer_ligne(Grid1(1), Achats_listes(), ligne_achat_);
        if (i == 2) Cliquer_ligne(Grid1(2), Versements_listes(), ligne_versement_);
    };
    Grid3.Click = [this] { Cliquer_ligne(Grid3, Factures_listees(), ligne_facture_); };

    // The payments.
    Libelle(Label3.Load(1, reglements), "Opérations récentes", "عـملـيات حـديـثة");
    Label3(1).Move(120, 450, 3900, 285);
    Label3(1).FontBold(true);
    listes_->Versements.Poser_titres({{Label1.Load(18, reglements), "Date", "تاريخ"},
                                      {Label1.Load(19, reglements), "Montant", "مبلغ"},
                                      {Label1.Load(20, reglements), "Mode", "طريقة"}},
                                     120, 780);
    Grid1(2).Move(120, 1035, 3900, 2700);
    titre(33, reglements, 120, 3855, 1080, "Achats", "شـراء");
    boite(100, reglements, 1290, 3825, 1740).Alignment(vbRightJustify);
    titre(34, reglements, 120, 4245, 1080, "Versements", "دفـع");
    boite(101, reglements, 1290, 4215, 1740).Alignment(vbRightJustify);
    titre(35, reglements, 120, 4635, 1080, "Solde", "الغـرق");
    boite(102, reglements, 1290, 4605, 1740).Alignment(vbRightJustify);

    // The invoices, beside the payments (their captions stay French).
    Label& factures = *titre(45, reglements, 4500, 450, 3840, "Factures", "");
    factures.FontBold(true);
    factures.Alignment(vbCenter);
    listes_->Factures.Poser_titres({{Label1.Load(44, reglements), "N°"},
                                    {Label1.Load(46, reglements), "Date"},
                                    {Label1.Load(48, reglements), "Montant"},
                                    {Label1.Load(43, reglements), "Règl"}},
                                   4500, 780);
    Grid3.Move(4500, 1035, 3840, 2700);
    // Box 47 shows the invoices' total.
    boite(47, reglements, 6600, 3825, 1440).Alignment(vbRightJustify);
    Poser_boutons(Image5, Label7, reglements,
                  {{0, 4500, "nouveau", "Nouveau"}, {1, 6060, "supprimer", "Supprimer"}, {2, 7620, "imprimer", "Imprimer"}},
                  4320, 1000);
    // The invoices' print button is hidden and has no branch in the click handler.
    Image5(2).Visible(false);
    Label7(2).Visible(false);
    // Button 0 only shows an information message; button 1 deletes the selected invoice.
    Image5.Click = [this](int i) {
        if (i == 0) forms::MsgBox("Aucun achat à facturer", vbInformation, "Dravik");
        if (i == 1) Supprimer_facture();
    };

    // The supplier list panel: its grid shows each code, name and town whole,
    // its buttons under the grid's middle.
    const int grille = Largeur_colonne_champ(12) + 2 * Largeur_colonne_champ(30) + Largeur_colonne_champ(20) + 300;
    // The panel has 360-twip margins around the grid; decale shifts the buttons, laid out for a
    // 7750-twip panel, toward its middle: a 9750-twip panel gives a shift of 1000.
    const int large = 360 + grille + 360, decale = (large - 7750) / 2;
    // The search panel is centred across the widened window.
    SSPanel1.Move((11310 + Elargissement - large) / 2, 840, large, 6900);
    SSPanel1.Visible(false);
    Libelle(Label1.Load(26, SSPanel1), "Recherche", "بـحـث");
    Label1(26).Move(240, 180, large - 480, 330);
    Label1(26).FontBold(true);
    Label1(26).Alignment(vbCenter);
    listes_->Fournisseurs.Poser_titres({{Label1.Load(22, SSPanel1), "Code", "المرجع"},
                                        {Label1.Load(23, SSPanel1), "NOM", "اللـقـب"},
                                        {Label1.Load(24, SSPanel1), "Prénom", "الإســم"},
                                        {Label1.Load(25, SSPanel1), "Ville", "المدينة"}},
                                       360, 660);
    Grid1(0).Move(360, 915, grille, 4800);
    // A single click only selects and highlights the row; a double click also opens that supplier.
    Grid1(0).Click = [this] {
        choix_liste_ = Grid1(0).Row();
        listes_->Fournisseurs.Surligner(choix_liste_);
    };
    Grid1(0).DblClick = [this] {
        choix_liste_ = Grid1(0).Row();
        listes_->Fournisseurs.Surligner(choix_liste_);
        Choisir_fournisseur();
    };
    // Command buttons 2 and 3 sit over the two pictures; their click goes to Image4(i - 2), so 2
    // chooses and 3 cancels.
    SSCommand1.Load(2, SSPanel1).Move(2160 + decale, 5970, 1500, 420);
    SSCommand1(2).Caption("Choisir");
    SSCommand1.Load(3, SSPanel1).Move(4440 + decale, 5970, 1500, 420);
    SSCommand1(3).Caption("Annuler");
    Rangee_boutons(Image4, SSPanel1, 1560 + decale, 5940, 4500,
                   {{"valider", "Choisir", [this] { Choisir_fournisseur(); }},
                    {"annuler", "Annuler", [this] { Annuler_choix(); }}},
                   480);
    SSCommand1.Click = [this](int i) { Image4(i - 2).Click(); };

    // The filter panel.
    SSPanel2.Move(3000, 3000, 5100, 2700);
    SSPanel2.Visible(false);
    Libelle(Label6.Load(0, SSPanel2), "Opérations", "عـمـلـيـة");
    Label6(0).Move(240, 180, 4620, 330);
    Label6(0).FontBold(true);
    Label6(0).Alignment(vbCenter);
    Libelle(Label6.Load(1, SSPanel2), "Etendue", "الـمـجـال");
    Label6(1).Move(240, 705, 1080, 255);
    Combo3.Move(1440, 660, 1920, 315);
    Combo3.Style(vbComboDropdownList);
    Libelle(Label6.Load(2, SSPanel2), "Entre le", "من يـوم");
    Label6(2).Move(240, 1185, 1080, 255);
    Text1.Load(0, SSPanel2).Move(1440, 1140, 1320, 315);
    Libelle(Label6.Load(3, SSPanel2), "et le", "إلى");
    Label6(3).Move(240, 1605, 1080, 255);
    Text1.Load(1, SSPanel2).Move(1440, 1560, 1320, 315);
    // Both date boxes get the date rule without a message, and a check run when focus leaves.
    for (int i : {0, 1}) {
        TextBox& t = Text1(i);
        Regle_date(t, Message_si_invalide::Aucun);
        // A date the calendar does not hold (29/02/2100) is refused on leaving too.
        t.LostFocus += [&t] {
            const std::string texte = rt::Trim(t.Text());
            if (texte.empty() || Date_invalide(texte) == 1 || Date_saisie(texte)) return;
            t.Text("");
            t.SetFocus();
        };
    }
    // Enter from the range to the two dates, and from the last it applies the filter.
    Ordre_saisie(*this, {&Combo3, &Text1(0), &Text1(1)}, [this] { Appliquer_filtre(); });
    Rangee_boutons(Image3, SSPanel2, 3480, 1200, 720,
                   {{"valider", "Appliquer", [this] { Appliquer_filtre(); }},
                    {"annuler", "Fermer", [this] { Fermer_filtre(); }}},
                   480);
    // The pictures stand beside the dates, between their lines: Tab goes from
    // the range through both dates, then applies, then closes.
    Lire_apres_les_champs({&Image3(0), &Image3(1)});
}

// ---- Opening ---------------------------------------------------------------------------

void M_FOURN::Form_Load() {
    // Runs on every opening, so the combo and the dates are reset each time.
    store::Etat& e = store::etat();
    Caption(" ");
    forms::Placer_sous_principale(*this, 500);
    Combo3.Clear();
    // Index 0 is selected first, so the first listing holds only rows with Flag_Hist = 0, and the
    // blank dates add no period condition.
    for (int i = 0; i < 3; ++i) Combo3.AddItem(e.Langue == 1 ? Historique_ar[i] : Historique_fr[i]);
    Combo3.ListIndex(0);
    Text1(0).Text("");
    Text1(1).Text("");
    // The list is filled before the count below is read, since Nombre_fournisseurs counts its
    // rows.
    Remplir_liste_fournisseurs();
    // The main window opens the account only when a supplier exists.
    if (Nombre_fournisseurs() == 0) {
        Unload();
        return;
    }
    // Opened before the display, which searches fournisseurs_ and reads produits_ while listing
    // the purchases.
    Ouvrir_recordsets();
    position_ = 0;
    // 0: there is no earlier supplier whose note could need saving.
    Afficher_compte_fournisseur(0);
    forms::Libeller(*this, e.Langue);
    SSTab1.Tab(0);
    SSTab2.Tab(0);
    Montrer_operations();
}

// In Arabic, an empty Arabic name or first name falls back to the Latin one through Texte_ou.
void M_FOURN::Remplir_liste_fournisseurs() {
    const bool arabe = store::etat().Langue == 1;
    forms::Grille_liste& l = listes_->Fournisseurs;
    l.Vider();
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(Requete_fournisseurs);
    for (; !rs.Eof(); rs.MoveNext()) {
        std::string nom = rs("Nom").Text(), prenom = rs("Prenom").Text(), ville = rs("ville").Text();
        if (arabe) {
            nom = Texte_ou(rs("a_nom").Text(), nom);
            prenom = Texte_ou(rs("a_prenom").Text(), prenom);
            // An empty Arabic town stays empty here; only a missing one gives the Latin town.
            if (!rs("a_ville").IsNull()) ville = rs("a_ville").Text();
        }
        // Text cells start with a space; the row's key is the supplier's num.
        l.Ajouter({rs("code").Text(), " " + nom, " " + prenom, " " + ville}, rs("num").Long());
    }
    rs.Close();
}

void M_FOURN::Ouvrir_recordsets() {
    dao::Database& b = store::etat().Base_donnees;
    produits_ = b.OpenRecordset("select * from Produits");
    fournisseurs_ = b.OpenRecordset(Requete_fournisseurs);
}

int M_FOURN::Nombre_fournisseurs() const { return listes_->Fournisseurs.Nombre(); }
int M_FOURN::Achats_listes() const { return listes_->Achats.Nombre(); }
int M_FOURN::Versements_listes() const { return listes_->Versements.Nombre(); }
int M_FOURN::Factures_listees() const { return listes_->Factures.Nombre(); }
int64_t M_FOURN::Cle_achat(int ligne) const { return listes_->Achats.Cle(ligne); }
int64_t M_FOURN::Cle_versement(int ligne) const { return listes_->Versements.Cle(ligne); }
int64_t M_FOURN::Cle_facture(int ligne) const { return listes_->Factures.Cle(ligne); }

// ---- Display of a supplier ---------------------------------------------------------------

void M_FOURN::Afficher_compte_fournisseur(int enregistrer_note) {
    store::Etat& e = store::etat();
    const bool arabe = e.Langue == 1;
    if (enregistrer_note == 1) Enregistrer_obs();
    // The shared supplier number that the listings, the note save, the balance and the invoice
    // deletion all read.
    e.Numero_travail = listes_->Fournisseurs.Cle(position_);
    fournisseurs_.MoveFirst();
    // Moves fournisseurs_ onto the supplier's row; every field read below comes from that row.
    fournisseurs_.FindFirst("num = ?", {dao::Variant(e.Numero_travail)});
    const dao::Recordset& f = fournisseurs_;
    auto champ = [&](const char* latin, const char* ar) {
        return arabe ? Texte_ou(f(ar).Text(), f(latin).Text()) : f(latin).Text();
    };
    Label1(6).Caption(champ("Nom", "a_nom"));
    Label1(7).Caption(champ("Prenom", "a_prenom"));
    Label1(9).Caption(champ("ville", "a_ville"));
    Label1(8).Caption(f("tel").Text());
    // Kept so that Enregistrer_obs writes only when the box's text differs from what was loaded.
    note_chargee_ = f("Obs").Text();
    Text2.Text(note_chargee_);
    const int n = Nombre_fournisseurs();
    // With position_ 2 of 5 suppliers, the tab reads "Fournisseur N°  3 sur 5".
    SSTab2.TabCaption(0, arabe ? "  الـمـمـون رقـم   " + rt::Str(position_ + 1) + " مـن " + rt::Str(n)
                               : "Fournisseur N°  " + rt::Str(position_ + 1) + " sur " + rt::Str(n));
    Label1(28).Caption(Label1(6).Caption());
    Label1(29).Caption(Label1(7).Caption());
    // The two listings set total_achats_ and total_versements_, which Calculer_solde_fournisseur
    // reads afterwards, so they must come first.
    Lister_operations(1);
    Lister_operations(2);
    Lister_factures();
    Calculer_solde_fournisseur();
}

void M_FOURN::Enregistrer_obs() {
    // Compared untrimmed, and the trimmed text is written; keeping the untrimmed text afterwards
    // means an unchanged box is not written again.
    if (Text2.Text() == note_chargee_) return;
    store::etat().Base_donnees.Execute("update Fournisseurs set Obs = ? where num = ?", dao::dbFailOnError,
                                       {dao::Variant(rt::Trim(Text2.Text())),
                                        dao::Variant(store::etat().Numero_travail)});
    note_chargee_ = Text2.Text();
}

void M_FOURN::Rouvrir_compte_fournisseur() { propres_.Rouvrir(); }

// Reopens the recordsets on the current supplier number: purchases follow the history range only,
// payments take all rows.
void M_FOURN::Ouvrir_compte_fournisseur() {
    Ouvrir_recordsets();
    const dao::Variant n(store::etat().Numero_travail);
    fournisseurs_.FindFirst("num = ?", {n});
    achats_ = store::etat().Base_donnees.OpenRecordset(
        "Select * from MVM_STOCK where Num_Fourniss = ?" + Condition_historique() + " order by date,num", {n});
    versements_ = store::etat().Base_donnees.OpenRecordset(
        "Select * from Depenses where Num_Fourniss = ? order by date,num", {n});
}

// ---- Navigation and the supplier list ------------------------------------------------------

void M_FOURN::Naviguer(int bouton) {
    // "Quitter" saves an edited note before unloading.
    if (bouton == 6) {  // "Quitter"
        Enregistrer_obs();
        Unload();
        return;
    }
    // Redisplaying the current supplier saves its note before the list covers the tabs.
    if (bouton == 4) {  // "Recherche": the list opens on its first row
        Afficher_compte_fournisseur(1);
        Montrer_recherche(true);
        choix_liste_ = 0;
        listes_->Fournisseurs.Surligner(0);
        return;
    }
    // "Début", "Précédent", "Suivant", "Dernier": nothing past either end.
    const int k = position_, dernier = Nombre_fournisseurs() - 1;
    int cible = k;
    if (bouton == 0) cible = 0;
    if (bouton == 1) cible = k > 0 ? k - 1 : k;
    if (bouton == 2) cible = k < dernier ? k + 1 : k;
    if (bouton == 3) cible = dernier;
    if (cible == k || cible < 0) return;
    position_ = cible;
    Afficher_compte_fournisseur(1);
}

// While the list is open, the toolbar and both tabs are hidden, and they show again on closing.
void M_FOURN::Montrer_recherche(bool ouverte) {
    SSPanel1.Visible(ouverte);
    if (ouverte) SSPanel1.ZOrder(0);
    Montrer_boutons(Image1, Label5, [ouverte](int) { return !ouverte; });
    SSTab1.Visible(!ouverte);
    SSTab2.Visible(!ouverte);
}

void M_FOURN::Choisir_fournisseur() {
    // Refuses a row outside the list, such as the -1 of a grid with no selection.
    if (choix_liste_ < 0 || choix_liste_ >= Nombre_fournisseurs()) return;
    position_ = choix_liste_;
    Afficher_compte_fournisseur(0);
    Montrer_recherche(false);
}

void M_FOURN::Annuler_choix() { Montrer_recherche(false); }

// ---- The lists -------------------------------------------------------------------------------

std::string M_FOURN::Condition_historique() const {
    // No selection (-1) falls to the default, like "Ensemble": no history condition.
    switch (Combo3.ListIndex()) {
        case 0: return " and Flag_Hist = 0";
        case 1: return " and Flag_Hist = 1";
        default: return "";
    }
}

// Both dates must read as dates; with only one, no condition is added. The values go after the
// supplier number, matching the order of the ? marks.
std::string M_FOURN::Condition_periode(std::vector<dao::Variant>& valeurs) const {
    const auto debut = forms::Date_saisie(Text1(0).Text()), fin = forms::Date_saisie(Text1(1).Text());
    if (!debut || !fin) return "";
    valeurs.emplace_back(*debut);
    valeurs.emplace_back(*fin);
    return " and date >= ? and date <= ?";
}

std::string M_FOURN::Montant_boite(const rt::Somme_centimes& s, const std::string& blancs) {
    // A zero sum leaves its box empty; the blanks pad the right-aligned amount.
    return s.nulle() ? std::string() : rt::Format_somme(s.centimes(), Masque) + blancs;
}

// 1 lists the purchases and 2 the payments; any other value only refreshes the buttons.
void M_FOURN::Lister_operations(int liste) {
    store::Etat& e = store::etat();
    const bool arabe = e.Langue == 1;
    // The supplier number is the query's first ? value; Condition_periode may append the two
    // dates.
    std::vector<dao::Variant> valeurs{dao::Variant(e.Numero_travail)};
    if (liste == 1) {
        forms::Grille_liste& l = listes_->Achats;
        l.Vider();
        const std::string sql = "Select * from MVM_STOCK where Num_Fourniss = ?" + Condition_historique();
        const std::string periode = Condition_periode(valeurs);
        achats_ = e.Base_donnees.OpenRecordset(sql + periode + " order by date,num", valeurs);
        // Boxes are cleared first, so they stay empty when no line is listed.
        for (int i : {0, 100, 40}) Label1(i).Caption("");
        // The products, by number, from the window's recordset.
        struct Produit {
            std::string code, designation;
        };
        std::unordered_map<int64_t, Produit> produits;
        // On an empty recordset both Eof and Bof are true, so MoveFirst is skipped.
        if (!produits_.Eof() || !produits_.Bof()) {
            for (produits_.MoveFirst(); !produits_.Eof(); produits_.MoveNext()) {
                const std::string denom = produits_("denom").Text();
                produits[produits_("num").Long()] = {produits_("code").Text(),
                                                     arabe ? Texte_ou(produits_("a_denom").Text(), denom) : denom};
            }
        }
        // Each line counts as its amount cell shows it.
        rt::Somme_centimes total;
        // A purchase whose product number is missing from the map keeps an empty code and
        // designation.
        for (; !achats_.Eof(); achats_.MoveNext()) {
            const double quantite = achats_("entree").Double(), prix = achats_("PU").Double();
            std::string code, designation;
            const auto p = produits.find(achats_("num_produit").Long());
            if (p != produits.end()) {
                code = p->second.code;
                designation = " " + p->second.designation;
            }
            l.Ajouter({Date_texte(achats_("Date")), code, designation, rt::Str(quantite) + " ",
                       l.Montant(4, prix), l.Montant(5, quantite * prix)},
                      achats_("num").Long());
            // Summed in cents, so the total agrees with the rounded cells: 3 × 12.50 adds 3750
            // cents.
            total.Ajouter(quantite * prix);
        }
        // Kept for Calculer_solde_fournisseur; boxes 0 and 100 are padded with two spaces, box 40
        // with one.
        total_achats_ = total;
        Label1(0).Caption(Montant_boite(total_achats_, "  "));
        Label1(100).Caption(Montant_boite(total_achats_, "  "));
        Label1(40).Caption(Montant_boite(total_achats_, " "));
        // Puts the selection back on row 0 and disables a grid that has no listed row.
        Ouvrir_liste(Grid1(1), l.Nombre(), ligne_achat_);
    } else if (liste == 2) {
        forms::Grille_liste& l = listes_->Versements;
        l.Vider();
        const std::string periode = Condition_periode(valeurs);
        // Payments take only the period condition; the history range applies to purchases alone.
        versements_ = e.Base_donnees.OpenRecordset(
            "Select * from Depenses where Num_Fourniss = ?" + periode + " order by date,num", valeurs);
        for (int i : {1, 101}) Label1(i).Caption("");
        rt::Somme_centimes total;
        for (; !versements_.Eof(); versements_.MoveNext()) {
            const double montant = versements_("montant").Double();
            l.Ajouter({Date_texte(versements_("Date")), l.Montant(1, montant), Mode_paiement(versements_("mode"), arabe)},
                      versements_("num").Long());
            total.Ajouter(montant);
        }
        total_versements_ = total;
        Label1(1).Caption(Montant_boite(total_versements_, "  "));
        Label1(101).Caption(Montant_boite(total_versements_, "  "));
        Ouvrir_liste(Grid1(2), l.Nombre(), ligne_versement_);
    }
    // Run after either listing, so "Supprimer" and "Modifier" follow the new counts.
    Montrer_operations();
}

// A button of the tabs shows when it has a handler; "Supprimer" and "Modifier"
// also need a listed row.
void M_FOURN::Montrer_operations() {
    Montrer_boutons(Image2, Label4, [this](int i) {
        // Purchase lines are not modified: button 1 stays hidden.
        bool v = i != 1 && static_cast<bool>(Operations[i]);
        // Deleting a purchase needs at least one listed purchase.
        if (i == 2) v = v && Achats_listes() > 0;
        if (i == 5 || i == 6) v = v && Versements_listes() > 0;
        return v;
    });
}

// A click on one of the blank rows below the listed ones selects the last listed row: with 3
// listed, a click on row 7 selects row 2.
void M_FOURN::Cliquer_ligne(forms::Grid& g, int listees, int& choisie) {
    if (listees <= 0) return;
    int ligne = g.Row();
    if (ligne >= listees) ligne = listees - 1;
    choisie = ligne;
    forms::Surligner_ligne(g, ligne);
}

// Called after every listing, so the selection always starts on the first row.
void M_FOURN::Ouvrir_liste(forms::Grid& g, int listees, int& choisie) {
    g.Enabled(listees > 0);
    choisie = 0;
    if (listees > 0) forms::Surligner_ligne(g, 0);
}

void M_FOURN::Lister_factures() {
    forms::Grille_liste& l = listes_->Factures;
    l.Vider();
    Label1(47).Caption("");
    // Invoices are stored with flag_f 11 and the supplier's number in Num_Client.
    factures_ = store::etat().Base_donnees.OpenRecordset(
        "Select * from Factures where flag_f = 11 and Num_Client = ? order by date,num",
        {dao::Variant(store::etat().Numero_travail)});
    rt::Somme_centimes total;
    for (; !factures_.Eof(); factures_.MoveNext()) {
        // An invoice's amount is total_ht + TVA + timbre: 100.00 + 19.00 + 1.00 shows 120.00.
        const double montant = factures_("total_ht").Double() + factures_("TVA").Double() + factures_("timbre").Double();
        l.Ajouter({factures_("Ref").Text(), Date_texte(factures_("Date")), l.Montant(2, montant)}, factures_("num").Long());
        total.Ajouter(montant);
    }
    // Only a positive total is shown, in the shared amount mask.
    if (total.positive()) Label1(47).Caption(rt::Format_somme(total.centimes(), forms::Masque_montant) + " ");
    // The delete button shows only when at least one invoice is listed.
    Image5(1).Visible(l.Nombre() > 0);
    Label7(1).Visible(l.Nombre() > 0);
    Ouvrir_liste(Grid3, l.Nombre(), ligne_facture_);
}

// ---- The balance -----------------------------------------------------------------------------

void M_FOURN::Colorer_solde(forms::Label& boite, const rt::Somme_centimes& s) {
    boite.Caption(Montant_boite(s, " "));
    // Zero and negative balances stay black; only a positive one turns red.
    boite.ForeColor(s.positive() ? Rouge : Noir);
}

void M_FOURN::Calculer_solde_fournisseur() {
    // The listed operations.
    Colorer_solde(Label1(2), total_achats_ - total_versements_);
    Label1(102).Caption(Label1(2).Caption());
    Label1(102).ForeColor(Label1(2).ForeColor());
    // The whole account, kept in the supplier's row.
    const int64_t n = store::etat().Numero_travail;
    // The whole account's sums, independent of the filter, are written back to the supplier's row.
    const Sommes_fournisseur s = Calculer_sommes_fournisseur(n);
    Label1(11).Caption(Montant_boite(s.Livraisons, " "));
    Label1(10).Caption(Montant_boite(s.Versements, " "));
    Colorer_solde(Label1(12), s.Solde());
    Enregistrer_sommes_fournisseur(n, s);
}

// ---- The filter --------------------------------------------------------------------------------

void M_FOURN::Activer_compte(bool actif) {
    // While the filter is open, the toolbar, both tabs and the search panel take no input.
    for (auto& [i, image] : Image1) {
        image->Enabled(actif);
        Label5(i).Enabled(actif);
    }
    SSTab1.Enabled(actif);
    SSTab2.Enabled(actif);
    SSPanel1.Enabled(actif);
}

void M_FOURN::Ouvrir_filtre() {
    Activer_compte(false);
    SSPanel2.Visible(true);
    SSPanel2.ZOrder(0);
}

void M_FOURN::Fermer_filtre() {
    Activer_compte(true);
    SSPanel2.Visible(false);
}

bool M_FOURN::Periode_valide() {
    for (int i : {0, 1}) {
        const std::string texte = rt::Trim(Text1(i).Text());
        // Only a ten-character text is checked here; any other text passes, and Appliquer_filtre
        // then clears both dates unless both read as dates.
        if (rt::Len(texte) != 10 || forms::Date_acceptee(texte)) continue;
        Text1(i).Text("");
        Text1(i).SetFocus();
        return false;
    }
    return true;
}

void M_FOURN::Appliquer_filtre() {
    if (!Periode_valide()) return;
    const bool arabe = store::etat().Langue == 1;
    // No selection counts as "Récentes".
    const int choix = Combo3.ListIndex() < 0 ? 0 : Combo3.ListIndex();
    std::string titre = arabe ? Titres_ar[choix] : Titres_fr[choix];
    const auto debut = forms::Date_saisie(Text1(0).Text()), fin = forms::Date_saisie(Text1(1).Text());
    if (debut && fin) {
        // An end before the start swaps the two texts, so the title and the queries, which read
        // the boxes again, use the earlier date first.
        if (*fin < *debut) {
            const std::string t = Text1(0).Text();
            Text1(0).Text(Text1(1).Text());
            Text1(1).Text(t);
        }
        const std::string d = rt::Trim(Text1(0).Text()), f = rt::Trim(Text1(1).Text());
        // The Arabic title shows each date through rt::Date_inversee.
        titre += arabe ? " بـيـن " + rt::Date_inversee(d) + "  و " + rt::Date_inversee(f) : " entre le " + d + " et le " + f;
    } else {
        // When either date is missing, both are cleared, so the listings take no period condition.
        Text1(0).Text("");
        Text1(1).Text("");
    }
    // The panel closes before listing, which enables the account again.
    Fermer_filtre();
    Label3(0).Caption(titre);
    Label3(1).Caption(titre);
    Lister_operations(1);
    Lister_operations(2);
    Calculer_solde_fournisseur();
}

// ---- Invoices ------------------------------------------------------------------------------------

void M_FOURN::Supprimer_facture() {
    if (Factures_listees() == 0) return;
    // The message gives the selected row counting from 1.
    if (!forms::Confirmer_suppression("Confirmer suppression de la ligne N° " + rt::Nombre_texte(ligne_facture_ + 1)))
        return;
    // When coop::Supprimer_facture fails, a message is shown and nothing is listed again.
    if (!coop::Supprimer_facture(Cle_facture(ligne_facture_), store::etat().Numero_travail)) {
        forms::MsgBox("Mouvement altéré", forms::vbInformation, "ATTENTION");
        return;
    }
    // The purchases and the invoices are listed again after the deletion.
    Lister_operations(1);
    Lister_factures();
    forms::MsgBox("Facture supprimée avec succès", forms::vbInformation, "Dravik");
}

}  // namespace coop

#include "coop/mvm_pr2.h"
#include "coop/ventes/ventes.h"

#include "coop/commun.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace coop {

namespace {
const std::string Masque_grille = "# ###0.00";
const std::string Masque_prix = "### ##0.00";
const std::string Masque_stock = "### ##0.00";

std::string Prix_cellule(double x) { return x > 0 ? rt::Format(x, Masque_grille) + " " : std::string(); }
}  // namespace

MVM_PR2::MVM_PR2() : Form("MVM_PR2") {
    using namespace forms;
    Cadre_fixe(*this, vbFixedDialog);
    Move(0, 0, 9870 + Elargissement, 7230);

    // The search frame.
    Frame1.Move(120, 60, 9570 + Elargissement, 1380);
    SSCommand2.Move(120, 0, 3000, 330);
    SSCommand2.Caption("Afficher Tous les produits");
    SSCommand2.Click = [this] { Rechercher_produits(Recherche::Tous); };
    Label2.Move(240, 540, 1800, 255);
    Label2.Caption("Recherche sur .  . . .");
    Libelle(Label1.Load(8, Frame1), "Référence", "المرجع");
    Label1(8).Move(2700, 420, 1800, 255);
    Image2.Load(2, Frame1).Move(2100, 660, 480, 480);
    Text4.Move(2700, 720, 1800, 315);
    Text4.MaxLength(12);
    Libelle(Label1.Load(9, Frame1), "Designation", "الــعـريـف");
    Label1(9).Move(4800, 420, Largeur_boite_champ(40), 255);
    Text2.Move(4800, 720, Largeur_boite_champ(40), 315);
    Text2.MaxLength(40);
    Image2.Load(0, Frame1).Move(4800 + Largeur_boite_champ(40) + 120, 660, 480, 480);
    for (int i : {0, 2}) {
        Image2(i).Picture("rechercher");
        Image2(i).Stretch(true);
    }
    Image1.Move(8940 + Elargissement, 120, 480, 480);
    Image1.Picture("annuler");
    Image1.Stretch(true);
    Boutons(Image2);
    Bouton(Image1);
    Image2.Click = [this](int i) {
        if (i == 0) {
            Rechercher_produits(rt::Trim(Text2.Text()).empty() ? Recherche::Tous : Recherche::Designation);
        } else if (rt::Trim(Text4.Text()).empty()) {
            Refuser(Text4, "Critère omis", vbCritical, "ATTENTION");
        } else {
            Rechercher_produits(Recherche::Reference);
        }
    };
    Image1.Click = [this] { Annuler(); };
    // One criterion at a time: entering a box empties the other.
    Text2.GotFocus = [this] { Text4.Text(""); };
    Text4.GotFocus = [this] { Text2.Text(""); };
    Text2.KeyPress = [this](int& k) {
        if (k != vbKeyReturn) return;
        k = 0;
        Image2(0).Click();
    };
    Text4.KeyPress = [this](int& k) {
        if (k != vbKeyReturn) return;
        k = 0;
        Image2(2).Click();
    };
    // What is sought, no work of the line's.
    Text2.Sans_travail();
    Text4.Sans_travail();

    // The products.
    Liste.Poser_titres({{Label5.Load(0), "N°", "الـصـنف"},
                        {Label5.Load(1), "Référence", "المرجع"},
                        {Label5.Load(2), "Désignation", "الــعـريـف"},
                        {Label5.Load(3), "Coût", "ث الكلفة"},
                        {Label5.Load(4), "PV Détail", "السعر"},
                        {Label5.Load(5), "PV Gros"},
                        {Label5.Load(6), "Stock", "المخزون"}},
                       180, 1530);
    Grid1.Move(180, 1785, 9510 + Elargissement, 3300);  // its columns beside the vertical scroll bar
    Grid1.Click = [this] { Choisir_ligne(Grid1.Row()); };
    Grid1.DblClick = [this] { Choisir_ligne(Grid1.Row()); };

    // The line.
    Libelle(Label1.Load(1), "Produit", "الـسلـعة");
    Label1(1).Move(180, 5250, 1000, 255);
    Label3.Move(180, 5520, 4800, 315);
    Label3.BorderStyle(1);
    Label3.BackColor(vbWindowBackground);
    Libelle(Label1.Load(6), " Stock", "المخزون");
    Label1(6).Move(5160, 5250, 1200, 255);
    Label1.Load(11).Move(5160, 5520, 1200, 315);
    Label1(11).BorderStyle(1);
    Label1(11).BackColor(vbWindowBackground);
    Label1(11).Alignment(vbCenter);
    const char* const titres[] = {"Date", "", "Q.", "Prix "};
    const char* const arabes[] = {"الـتاريـخ", "", "الـكـم", "الـسـعـر"};
    const int x[] = {180, 0, 3060, 1740};
    const int largeurs[] = {1440, 0, 1080, 1200};
    for (int i : {1, 2, 3}) {
        const int t = i == 1 ? 0 : i;
        Libelle(Label1.Load(t), titres[t], arabes[t]);
        Label1(t).Move(x[t], 6000, largeurs[t], 255);
        TextBox& b = Text1.Load(i);
        b.Move(x[t], 6270, largeurs[t], 315);
    }
    Text1(1).MaxLength(10);
    Text1(2).Alignment(vbCenter);
    Text1(3).Alignment(vbRightJustify);
    Regle_date(Text1(1), Message_si_invalide::Aucun);
    Regle_nombre(Text1(2), "Quantité");
    Regle_montant(Text1(3), "Prix");
    // Right goes from the date to the price and from the price to the quantity,
    // Left back; Enter goes the same way and validates from the quantity.
    Touche_vers(Text1(1), vbKeyRight, Text1(3));
    Touche_vers(Text1(3), vbKeyRight, Text1(2));
    Touche_vers(Text1(2), vbKeyLeft, Text1(3));
    Touche_vers(Text1(3), vbKeyLeft, Text1(1));
    Ordre_saisie(*this, {&Text1(1), &Text1(3), &Text1(2)}, [this] { Valider(); });
    SSCommand1.Load(2).Move(7860 + Elargissement, 5820, 1560, 780);
    SSCommand1(2).Picture("valider");
    SSCommand1(2).Caption("OK");
    SSCommand1(2).Click = [this] { Valider(); };
    // OK stands at the right of the line: Tab reaches it after the boxes.
    Lire_apres_les_champs({&SSCommand1(2)});
}

void MVM_PR2::Form_Load() {
    store::Etat& e = store::etat();
    forms::Centrer_form(*this);
    Caption("      ");
    // Any close but OK answers "cancelled".
    e.Params_dialogue[10] = "Annulé";
    Text1(1).Text(rt::Date::today().dmy());
    Text1(2).Text("1");
    Text1(3).Text("");
    Label3.Caption("");
    Label1(11).Caption("");
    produit_ = 0;
    forms::Libeller(*this, e.Langue);
    Rechercher_produits(Recherche::Tous);
}

void MVM_PR2::Rechercher_produits(Recherche mode) {
    store::Etat& e = store::etat();
    const bool arabe = e.Langue == 1;
    std::string sql = "select * from Produits where flag_hist = 0";
    std::vector<dao::Variant> valeurs;
    if (mode == Recherche::Designation) {
        sql += " and denom like ?";
        valeurs.emplace_back(dao::EchapperLike(rt::Trim(Text2.Text())) + "*");
    } else if (mode == Recherche::Reference) {
        sql += " and code like ?";
        valeurs.emplace_back(dao::EchapperLike(rt::Trim(Text4.Text())) + "*");
    }
    dao::Recordset rs = e.Base_donnees.OpenRecordset(sql + " order by denom", valeurs);
    if (rs.Eof()) {
        rs.Close();
        // The grid empties; the product chosen before and the line typed stay.
        forms::Vider_grille(Grid1);
        Grid1.Enabled(false);
        forms::MsgBox("Aucun produit rencontré ! ! !", forms::vbCritical, "ATTENTION");
        return;
    }
    Liste.Vider();
    for (int n = 1; !rs.Eof(); rs.MoveNext(), ++n) {
        const std::string denom = rs("denom").Text();
        const double stock = rs("Stock_actuel").Double();
        Liste.Ajouter({rt::Nombre_texte(n), " " + rs("code").Text(),
                       " " + (arabe ? Texte_ou(rs("a_denom").Text(), denom) : denom), Prix_cellule(rs("cout").Double()),
                       Prix_cellule(rs("PV").Double()), Prix_cellule(rs("PV2").Double()),
                       stock != 0 ? rt::Format(stock, Masque_stock) + " " : std::string()},
                      rs("num").Long());
    }
    rs.Close();
    Grid1.Enabled(true);
    Grid1.Row(0);
    Choisir_ligne(0);
}

void MVM_PR2::Choisir_ligne(int ligne) {
    if (!Liste.A_une_cle(ligne)) return;
    // The product chosen already: nothing typed changes. Another one puts its
    // price in the price box, over a price typed only with the clerk's yes; No
    // keeps the product and its row.
    if (Liste.Cle(ligne) == produit_ || !Remplacement_accepte({&Text1(3)})) {
        if (const int i = Liste.Indice(produit_); i >= 0) {
            Grid1.Row(i);
            Liste.Surligner(i);
        }
        return;
    }
    Liste.Surligner(ligne);
    Label3.Caption(Grid1.TextMatrix(ligne, 2));
    Label1(11).Caption(Grid1.TextMatrix(ligne, 6));
    produit_ = Liste.Cle(ligne);
    Afficher_chiffres_produit();
}

void MVM_PR2::Afficher_chiffres_produit() {
    // Mode_cout 0, the only mode: the retail price.
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select PV from Produits where num = ?",
                                                                 {dao::Variant(produit_)});
    Text1(3).Text(rs.Eof() ? std::string() : rt::Format(rs("PV").Double(), Masque_prix));
    rs.Close();
    if (forms::Montant_lu(Text1(3).Text()) == 0) Text1(3).Text("");
    if (forms::Montant_lu(Text1(2).Text()) == 0) Text1(2).Text("1");
}

bool MVM_PR2::Controle_ligne() {
    auto refus = [](const std::string& message) {
        forms::MsgBox(message, forms::vbInformation, "Attention");
        return false;
    };
    // A refusal about a box leaves the focus there, its whole text to be typed over.
    auto refus_sur = [](forms::Control& boite, const std::string& message) {
        forms::Refuser(boite, message, forms::vbInformation, "Attention");
        return false;
    };
    if (rt::Trim(Label3.Caption()).empty() || produit_ == 0) return refus("Produit non sélectionné");
    const std::string date = rt::Trim(Text1(1).Text());
    if (date.empty()) return refus_sur(Text1(1), "Date omise");
    if (!forms::Date_acceptee(date)) return refus_sur(Text1(1), "Date incorecte");
    if (rt::Trim(Text1(2).Text()).empty()) return refus_sur(Text1(2), "Quantité omise");
    // Each box whole, or a message naming it: never read as the number it starts with.
    if (!forms::Nombre_accepte(Text1(2), "Quantité") || !forms::Montant_accepte(Text1(3), "Prix")) return false;
    // The quantity, the price and their product within what the shop stores
    // (a quantity that rounds to nothing at the millionth is none).
    const Refus_vente r = Refus_ligne(forms::Montant_lu(Text1(2).Text()), forms::Montant_lu(Text1(3).Text()));
    if (r == Refus_vente::Quantite) return refus_sur(Text1(2), Texte_refus(r));
    if (rt::Trim(Text1(3).Text()).empty()) return refus_sur(Text1(3), "Prix unitaire omis");
    if (r == Refus_vente::Prix) return refus_sur(Text1(3), Texte_refus(r));
    if (r != Refus_vente::Aucun) return refus(Texte_refus(r));
    return true;
}

void MVM_PR2::Valider() {
    if (!Controle_ligne()) return;
    auto& p = store::etat().Params_dialogue;
    p[5] = rt::Nombre_texte(produit_);
    p[6] = Label3.Caption();
    p[7] = rt::Trim(Text1(1).Text());
    p[8] = rt::Trim(Text1(2).Text());
    p[9] = rt::Trim(Text1(3).Text());
    p[10] = "OK";
    Unload();
}

void MVM_PR2::Annuler() {
    store::etat().Params_dialogue[10] = "Annulé";
    Unload();
}

}  // namespace coop

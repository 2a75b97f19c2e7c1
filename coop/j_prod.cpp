/*
 * Product register window. It lists every product by designation and edits it in a frame over the
 * lower part of the list. A second grid, Saisies, lists the products saved since the frame was
 * opened. Loaded prices and their shown text are kept, so an unchanged price is saved with its
 * exact stored value. A panel prints the price catalogue, with its date written into the print
 * heading first.
 */
#include "coop/j_prod.h"

#include "coop/commun.h"
#include "coop/regles.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/impression.h"

namespace coop {

namespace {
// Two decimals with grouped thousands; used for prices and stock.
const std::string Masque_prix = "### ##0.00";
const std::string Unite_arabe = "وحـدة";
const std::string Catalogue = "Catalog1.RPT";
}  // namespace

J_PROD::J_PROD() : Form("J_PROD") {
    using namespace forms;
    Cadre_fixe(*this, vbFixedSingle);
    Move(0, 0, 10830 + Elargissement, 9060);

    // The five buttons, "Quitter" at the right end; each caption has room
    // beside its picture before the next one.
    Poser_boutons(Crecettes, Label5, *this,
                  {{0, 3460 + Elargissement, "nouveau", "Nouveau", "جـديــد", [this] { Nouveau(); }},
                   {1, 4860 + Elargissement, "modifier", "Modifier", "مـراجـعـة", [this] { Modifier(); }},
                   {2, 6260 + Elargissement, "supprimer", "Supprimer", "حـذف", [this] { Supprimer_produit(); }},
                   {4, 7660 + Elargissement, "imprimer", "Catalogue", "طـباعـة", [this] { Ouvrir_catalogue(); }},
                   {3, 9060 + Elargissement, "quitter", "Quitter", "مـغادرة", [this] { Unload(); }}},
                  180, 870);

    // The list.
    Liste.Poser_titres({{Label1.Load(0), "N°", "رقم"},
                        {Label1.Load(1), "Réf.", "مرجع"},
                        {Label1.Load(2), "Désignation", "تـسـمـية"},
                        {Label1.Load(3), "Unité", "الوجدة"},
                        {Label1.Load(4), "P.A.", "ثمن الكلفة"},
                        {Label1.Load(5), "PV", "ثمن البيع"},
                        {Label1.Load(6), "Stock", "المخزون"},
                        {Label1.Load(7), "Arch.", "تخزين"}},
                       240, 930);
    Grid1.Move(240, 1185, 10330 + Elargissement, 7260);
    Grid1.Click = [this] { Selectionner(Liste, Grid1.Row(), choix_); };
    Grid1.DblClick = [this] {
        Selectionner(Liste, Grid1.Row(), choix_);
        // Only a keyed row opens the edit frame.
        if (Liste.A_une_cle(Grid1.Row())) Modifier();
    };

    // The edit frame, over the lower part of the list.
    SSFrame1.Move(240, 3420, 10330 + Elargissement, 5130);
    SSFrame1.Visible(false);
    SSPanel2.Move(240, 240, 3600, 420);
    SSPanel2.FontBold(true);
    Image3.Move(9600 + Elargissement, 180, 480, 480);
    Image3.Picture("annuler");
    Image3.Stretch(true);
    Bouton(Image3);
    // This picture closes the frame without saving.
    Image3.Click = [this] { Fermer_cadre(); };

    // Each box holds its field whole: the reference (twelve letters), the
    // designation (fifty), the unit (ten), the prices.
    const char* const libelles[] = {"Référence", "Désignation", "Unité", "Prix d'achat", "Prix de Vente"};
    const int longueurs[] = {12, 50, 10, 12, 12};
    // Both price boxes have a fixed width of 1500; the others fit their field length.
    const int largeurs[] = {Largeur_boite_champ(12), Largeur_boite_champ(50), Largeur_boite_champ(10), 1500, 1500};
    for (int i = 0; i < 5; ++i) {
        // Rows are 420 apart, so the sale price stands at 840 + 4 × 420 = 2520.
        const int y = 840 + i * 420;
        Libelle(Label2.Load(i, SSFrame1), libelles[i]);
        Label2(i).Move(240, y + 30, 1380, 255);
        TextBox& t = Text1.Load(i, SSFrame1);
        t.Move(1680, y, largeurs[i], 315);
        t.MaxLength(longueurs[i]);
    }
    Text1(2).Alignment(vbCenter);
    Regle_majuscules(Text1(0));
    Regle_montant(Text1(3), "Prix d'achat");
    Regle_montant(Text1(4), "Prix de Vente");
    // While adding, each change to the purchase price is copied into the sale price until the
    // clerk types in the sale price. Modifying never copies.
    Text1(3).Change = [this] {
        if (!nouveau_ || pv_saisi_) return;
        copie_ = true;
        // copie_ marks the change as a copy, so the sale price's Change does not count it as
        // typed.
        Text1(4).Text(Text1(3).Text());
        copie_ = false;
    };
    Text1(4).Change = [this] {
        if (!copie_) pv_saisi_ = true;
    };

    // The Arabic unit and designation in a column at the right, their captions
    // at the frame's edge, beside the French designation and unit: both
    // designations hold their fifty letters, the Arabic one on the line of the
    // narrow French unit. The first line holds the reference alone, read first.
    const int x_arabe = SSFrame1.Width() - 240 - 1380;
    Libelle(Label3.Load(0, SSFrame1), "الـتـسـمـية");
    // At 1680 this line is the French unit's line (840 + 2 × 420).
    Label3(0).Move(x_arabe, 1710, 1380, 255);
    // Each Arabic box ends 60 left of its caption.
    Text3.Load(0, SSFrame1).Move(x_arabe - 60 - Largeur_boite_champ(50), 1680, Largeur_boite_champ(50), 315);
    Text3(0).MaxLength(50);
    Text3(0).Alignment(vbRightJustify);
    Text3(0).RightToLeft(true);
    Libelle(Label3.Load(1, SSFrame1), "الـوحـدة");
    // At 1290 this caption is on the French designation's line (840 + 420 = 1260, plus 30).
    Label3(1).Move(x_arabe, 1290, 1380, 255);
    Text3.Load(1, SSFrame1).Move(x_arabe - 60 - Largeur_boite_champ(10), 1260, Largeur_boite_champ(10), 315);
    Text3(1).MaxLength(10);
    Text3(1).Alignment(vbCenter);
    Text3(1).RightToLeft(true);
    for (int i : {0, 1}) Label3(i).Alignment(vbRightJustify);

    SSFrame3.Move(5220, 2100, 2500, 720);
    SSFrame3.Caption("Archiver...");
    Libelle(SSOption3.Load(0, SSFrame3), "NON");
    SSOption3(0).Move(240, 300, 900, 300);
    Libelle(SSOption3.Load(1, SSFrame3), "OUI");
    SSOption3(1).Move(1320, 300, 900, 300);
    // Products start not archived.
    SSOption3(0).Value(true);
    // The French column is read whole before the Arabic boxes beside it: Enter
    // (and Tab) go from the reference to the designation, the unit, the
    // purchase price and the sale price, then on to the Arabic boxes and the
    // archive flag; from the flag, Enter saves.
    Lire_en_bloc({&Text1(0), &Text1(1), &Text1(2), &Text1(3), &Text1(4)});
    Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2), &Text1(3), &Text1(4), &Text3(0), &Text3(1), &SSOption3(0),
                         &SSOption3(1)},
                 [this] { Enregistrer(); });

    SSCommand1.Load(2, SSFrame1).Move(8340, 2130, 1500, 690);
    SSCommand1(2).Picture("enregistrer");
    SSCommand1(2).Caption("Enregistrer");
    SSCommand1(2).Click = [this] { Enregistrer(); };
    // It stands on the line of the purchase price, at the right, beside the
    // archive flag: Tab reaches the flag after the last box, then the save.
    Lire_apres_les_champs({&SSFrame3, &SSCommand1(2)});

    Saisies.Poser_titres({{Label4.Load(0, SSFrame1), "N°"},
                          {Label4.Load(1, SSFrame1), "Réf."},
                          {Label4.Load(2, SSFrame1), "Désignation"},
                          {Label4.Load(3, SSFrame1), "P. A."},
                          {Label4.Load(4, SSFrame1), "PV"}},
                         240, 3030);
    // Saisies sits below its titles at 3030.
    Grid2.Move(240, 3285, 7590, 1650);

    // The catalogue panel.
    SSPanel4.Move(2700, 2820, 5400, 2280);
    SSPanel4.Visible(false);
    Libelle(Label6.Load(0, SSPanel4), " Catalogue des prix", "طباعة جـدول الأسـعار");
    Label6(0).Move(240, 180, 4920, 330);
    Label6(0).FontBold(true);
    Label6(0).FontSize(11);
    Label6(0).Alignment(vbCenter);
    Libelle(Label6.Load(1, SSPanel4), "Applicables jusqu'au :", "الـمـطبـق إلى يــوم");
    Label6(1).Move(360, 840, 2160, 255);
    Text2.Move(2640, 810, 1350, 315);
    Regle_date(Text2, Message_si_invalide::Aucun, Date_vide::Acceptee, [] { return false; });
    // The date box belongs to the catalogue print only.
    Text2.Sans_travail();  // a date to print, no work of the register's
    Rangee_boutons(Image1, SSPanel4, 1680, 1440, 1560,
                   {{"imprimer", "Imprimer", [this] { Imprimer_catalogue(); }},
                    {"annuler", "Fermer", [this] { Fermer_catalogue(); }}},
                   480);
}

void J_PROD::Form_Load() {
    Caption(" --- PRODUITS ---");
    // The window is placed 350 below the main window.
    forms::Placer_sous_principale(*this, 350);
    nouveau_ = false;
    Lister_produits();
    forms::Libeller(*this, store::etat().Langue);
}

// ---- The list ----------------------------------------------------------------------

void J_PROD::Lister_produits() {
    forms::Sablier sablier;
    // Archived products are listed too; the archive column marks them.
    produits_ = store::etat().Base_donnees.OpenRecordset("select * from Produits order by denom");
    if (!Lister_registre(Liste, produits_, [this](int i) { return Cellules(i); }, choix_)) {
        nouveau_ = true;
        Nouveau();
    }
}

std::vector<std::string> J_PROD::Cellules(int index) const {
    const dao::Recordset& p = produits_;
    const bool arabe = store::etat().Langue == 1;
    // A price of zero or less is left blank; stock is blank only when exactly zero, so negative
    // stock shows.
    const double cout = p("cout").Double(), pv = p("PV").Double(), stock = p("Stock_actuel").Double();
    return {" " + rt::Nombre_texte(index + 1),
            p("code").Text(),
            (arabe ? Texte_ou(p("a_denom").Text(), p("denom").Text()) : p("denom").Text()) + " ",
            arabe ? Texte_ou(p("a_unite").Text(), p("unite").Text()) : p("unite").Text(),
            cout > 0 ? " " + rt::Format(cout, Masque_prix) : "",
            pv > 0 ? " " + rt::Format(pv, Masque_prix) : "",
            stock != 0 ? rt::Format(stock, Masque_prix) : "",
            p("flag_hist").Long() == 1 ? "OUI" : ""};
}

std::vector<std::string> J_PROD::Cellules_saisie(int index) const {
    const dao::Recordset& p = produits_;
    // Unlike Cellules, prices here are always formatted, even at zero.
    return {" " + rt::Nombre_texte(index + 1), p("code").Text(), p("denom").Text() + " ",
            " " + rt::Format(p("cout").Double(), Masque_prix), " " + rt::Format(p("PV").Double(), Masque_prix)};
}

// Only "Quitter" stays.
void J_PROD::Masquer_boutons() {
    Montrer_boutons(Crecettes, Label5, [](int i) { return i == 3; });
}

void J_PROD::Afficher_boutons() {
    Montrer_boutons(Crecettes, Label5, [](int) { return true; });
}

// ---- The edit frame ----------------------------------------------------------------

void J_PROD::Nouveau() {
    // Saisies and compte_ restart on each opening of the frame.
    Saisies.Vider();
    compte_ = 0;
    nouveau_ = true;
    Vider_saisie();
    Montrer_cadre(SSFrame1, SSPanel2, "NOUVEAU PRODUIT", Grid1);
    Masquer_boutons();
    Text1(0).SetFocus();
}

void J_PROD::Modifier() {
    // Nothing to modify while the register is empty.
    if (!Liste.A_une_cle(choix_.Ligne)) return;
    Saisies.Vider();
    compte_ = 0;
    nouveau_ = false;
    Afficher_produit();
    Montrer_cadre(SSFrame1, SSPanel2, "MODIFICATION", Grid1);
    Masquer_boutons();
    Text1(0).SetFocus();
}

void J_PROD::Vider_saisie() {
    for (int i = 0; i < 5; ++i) Text1(i).Text("");
    // A cleared entry defaults to unit "U" and the Arabic unit text.
    Text1(2).Text("U");
    Text3(0).Text("");
    Text3(1).Text(Unite_arabe);
    SSOption3(0).Value(true);
    texte_cout_.clear();
    texte_pv_.clear();
    // The loaded values are zeroed so that a new product never reuses them.
    cout_charge_ = pv_charge_ = pv2_charge_ = alerte_charge_ = 0;
    pv_saisi_ = false;
}

void J_PROD::Afficher_produit() {
    Vider_saisie();
    produits_.FindFirst("num = ?", {dao::Variant(choix_.Cle)});
    if (produits_.NoMatch()) return;
    const dao::Recordset& p = produits_;
    Text1(0).Text(p("code").Text());
    Text1(1).Text(p("denom").Text());
    Text1(2).Text(p("unite").Text());
    if (!p("a_denom").IsNull()) Text3(0).Text(p("a_denom").Text());
    if (!p("a_unite").IsNull()) Text3(1).Text(p("a_unite").Text());
    cout_charge_ = p("cout").Double();
    pv_charge_ = p("PV").Double();
    pv2_charge_ = p("PV2").Double();
    alerte_charge_ = p("stock_alerte").Double();
    // The texts are recorded after formatting, so Prix_lu can tell whether the clerk changed them.
    if (cout_charge_ > 0) Text1(3).Text(rt::Format(cout_charge_, Masque_prix));
    if (pv_charge_ > 0) Text1(4).Text(rt::Format(pv_charge_, Masque_prix));
    texte_cout_ = Text1(3).Text();
    texte_pv_ = Text1(4).Text();
    SSOption3(p("flag_hist").Long() == 1 ? 1 : 0).Value(true);
}

double J_PROD::Prix_lu(const forms::TextBox& boite, const std::string& texte_charge, double valeur_chargee) const {
    // When modifying, an untouched box returns the loaded value: a stored 12.345 shown as "12.35"
    // is saved back as 12.345.
    if (!nouveau_ && boite.Text() == texte_charge) return valeur_chargee;
    // A new or changed price is read from the box and passed through Au_centime.
    return Au_centime(forms::Montant_lu(boite.Text()));
}

void J_PROD::Enregistrer() {
    if (forms::Refuser_si_vide({&Text1(0), &Text1(1), &Text1(2)}, "Saisie incomplète", forms::vbCritical, "ATTENTION"))
        return;
    // Each price whole, or a message naming its box: never read as the number it starts with.
    if (!forms::Montant_accepte(Text1(3), "Prix d'achat") || !forms::Montant_accepte(Text1(4), "Prix de Vente"))
        return;
    // Each price above zero and within the bound of every amount.
    const bool cout = rt::Montant_stocke(Prix_lu(Text1(3), texte_cout_, cout_charge_)).has_value();
    if (!cout || !rt::Montant_stocke(Prix_lu(Text1(4), texte_pv_, pv_charge_))) {
        // Focus goes to the first price that failed: the sale price if the purchase price passed,
        // otherwise the purchase price.
        forms::Refuser(Text1(cout ? 4 : 3), "Prix d'achat et Prix de vente requis ! ! !", forms::vbCritical, "ATTENTION");
        return;
    }
    if (!Controle_produit()) return;
    // Enregistrer_produit leaves nouveau_ as it is, so after an addition the frame stays open and
    // the next save adds again.
    const bool modification = !nouveau_;
    Enregistrer_produit();
    Vider_saisie();
    if (modification) {
        SSFrame1.Visible(false);
        Afficher_boutons();
    } else {
        Text1(0).SetFocus();  // the next product, from its first box
    }
    // The grid is only enabled here, never disabled.
    if (Liste.Nombre() > 0) Grid1.Enabled(true);
}

// The reference and the designation are another product's (the one being
// modified excepted), compared as the database compares text.
bool J_PROD::Controle_produit() {
    const dao::Variant soi(nouveau_ ? int64_t{0} : choix_.Cle);
    auto pris = [&](const char* champ, const std::string& valeur) {
        return Existe(std::string("select num from Produits where ") + champ + " = ? and num <> ?",
                      {dao::Variant(valeur), soi});
    };
    // The reference is checked before the designation, and each refusal focuses its own box.
    if (pris("code", rt::Trim(Text1(0).Text()))) {
        forms::Refuser(Text1(0), "Cette référence existe déjà", forms::vbCritical, "ATTENTION");
        return false;
    }
    if (pris("denom", rt::Trim(Text1(1).Text()))) {
        forms::Refuser(Text1(1), "Ce Produit existe déjà", forms::vbCritical, "ATTENTION");
        return false;
    }
    return true;
}

void J_PROD::Rouvrir_produits() { propres_.Rouvrir(); }

void J_PROD::Ouvrir_recordsets_propres() {
    produits_ = store::etat().Base_donnees.OpenRecordset("select * from Produits order by denom");
}

void J_PROD::Enregistrer_produit() {
    const double cout = Prix_lu(Text1(3), texte_cout_, cout_charge_);
    const double pv = Prix_lu(Text1(4), texte_pv_, pv_charge_);
    // PV2 follows the sale price for a new product or when the loaded PV2 is zero or less: a
    // loaded PV2 of 0 with a PV of 15 saves 15. Otherwise the loaded PV2 is kept.
    const double pv2 = nouveau_ || pv2_charge_ <= 0 ? pv : pv2_charge_;
    // A new product's alert level is 0; a modified one keeps its loaded value.
    const double alerte = nouveau_ ? 0.0 : alerte_charge_;
    // Prices are read from the boxes before the recordset is reopened for a new product.
    if (nouveau_) Rouvrir_produits();
    const std::optional<int> cible = Preparer_ecriture(produits_, Liste, choix_, nouveau_);
    if (!cible) return;
    dao::Recordset& p = produits_;
    p("code") = rt::Trim(Text1(0).Text());
    p("denom") = rt::Trim(Text1(1).Text());
    p("a_denom") = rt::Trim(Text3(0).Text());
    p("unite") = rt::Trim(Text1(2).Text());
    p("a_unite") = rt::Trim(Text3(1).Text());
    p("cout") = cout;
    p("PV") = pv;
    p("PV2") = pv2;
    p("stock_alerte") = alerte;
    p("flag_hist") = SSOption3(1).Value() ? 1 : 0;
    p.Update();
    Inscrire_ecriture(Liste, p, *cible, Cellules(*cible), nouveau_);
    // Saisies numbers its rows from 0 by compte_, with the cells taken from the current record.
    Saisies.Ajouter(Cellules_saisie(compte_));
    ++compte_;
    // Only an addition shows a confirmation.
    if (nouveau_) forms::MsgBox("Nouveau produit enregistré", forms::vbInformation, "Mobrin");
}

void J_PROD::Fermer_cadre() {
    Vider_saisie();
    SSFrame1.Visible(false);
    Afficher_boutons();
    nouveau_ = false;
    if (Liste.Nombre() > 0) Grid1.Enabled(true);
}

// ---- Deletion ------------------------------------------------------------------------

void J_PROD::Supprimer_produit() {
    // Nothing to delete while the register is empty.
    if (!Liste.A_une_cle(choix_.Ligne)) return;
    // The check runs before any confirmation is asked.
    if (!Produit_supprimable(choix_.Cle)) {
        forms::MsgBox("Ce produit est inclus dans un mouvement", forms::vbCritical, "ATTENTION");
        return;
    }
    if (Supprimer_selection(produits_, Liste, choix_)) nouveau_ = true;
}

// ---- The catalogue ---------------------------------------------------------------------

void J_PROD::Ouvrir_catalogue() {
    Masquer_boutons();
    SSPanel4.Visible(true);
    SSPanel4.ZOrder(0);
}

void J_PROD::Fermer_catalogue() {
    SSPanel4.Visible(false);
    Afficher_boutons();
}

void J_PROD::Imprimer_catalogue() {
    // Nothing is printed unless Modele_present accepts the catalogue file.
    if (!store::Modele_present(Catalogue, "Mobrin")) return;
    // The trimmed date text goes to ch4 of the heading, after the three identity lines.
    Ecrire_entete_coop({rt::Trim(Text2.Text())});
    // Only products whose Flag_Hist is 0 are printed, which leaves archived products out.
    store::Imprimer_etat(Report1, Catalogue, "{Produits.Flag_Hist} = 0", "Mobrin");
}

}  // namespace coop

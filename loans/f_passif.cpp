/*
 * Keeps the register of earlier loans: rows of Passif with their amount, repaid part and balance,
 * joined to their beneficiary's names. Charger and Filtrer list through Lister_passif with
 * condition_ and valeurs_. In the entry panel the beneficiary is found by CCP number: one found
 * shows his names in labels, one not found lets the names be typed, and a minimal card is made
 * with the save. Enregistrer checks the boxes and writes through Enregistrer_passif, then changes
 * the grid row in place; Mode_saisie -1 marks a new loan, 0 a change of num_modifie_.
 */
#include "loans/f_passif.h"

#include <optional>

#include "beneficiaries/fiche/registre.h"
#include "loans/passif.h"
#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/liste.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/impression.h"
#include "store/outils.h"

namespace loans {

namespace {

// The report template; Imprimer prints it with a selection formula built from the period and
// nature boxes.
constexpr const char* Modele = "P_Passif.RPT";

// Columns in order: row number, date, name, first name, nature, then amount, repaid part and
// balance right-justified.
const std::vector<forms::Colonne> Colonnes = {{600, forms::vbCenter},         {1190, forms::vbCenter},
                                              {Largeur_nom_dossier, forms::vbLeftJustify}, {Largeur_nom_dossier, forms::vbLeftJustify},
                                              {Largeur_nature, forms::vbLeftJustify}, {1180, forms::vbRightJustify},
                                              {1180, forms::vbRightJustify},  {1180, forms::vbRightJustify}};

// An amount of zero or below shows an empty cell, so a loan fully repaid shows no balance.
std::string Montant_cellule(double x) { return x > 0 ? rt::Format(x, forms::Masque_cumul) : ""; }

// The listing's columns: the loan and its beneficiary's names.
const std::string Requete =
    "select P.Num, P.Date, P.Objet, P.Montant, P.Remb, P.Solde, A.Nom, A.Prenom from Passif as P"
    " left join AGENTS as A on A.num = P.Num_Agent";

}  // namespace

F_Passif::F_Passif()
    : Registre_dossiers("F_Passif", "Passif (Prêts antérieurs)", "سـلـفـات سـابـقـة", Colonnes) {
    // The last two numbers are passed to Poser_titres with the eight titles.
    Liste.Poser_titres({{Label6.Load(0), "N", "رقم"},
                        {Label6.Load(1), "Date", "التاريخ"},
                        {Label6.Load(2), "Nom", "اللـقب"},
                        {Label6.Load(3), "Prénom", "الإسم"},
                        {Label6.Load(4), "Nature", "الموضوع"},
                        {Label6.Load(5), "Montant", "المبلغ"},
                        {Label6.Load(6), "Remb.", "التسديد"},
                        {Label6.Load(7), "Solde", "الباقي"}},
                       120, 1600);
    Disposer_saisie();
}

void F_Passif::Disposer_saisie() {
    forms::Conteneur& p = SSPanel1;
    Poser_titre_saisie();
    struct Ligne {
        const char* francais;
        const char* arabe;
    };
    // Eight captions, Label5(0) to Label5(7), one row each at 630 + i * 390.
    const Ligne lignes[8] = {{"N°CCP", ""},        {"Nom", "اللـقب"},       {"Prénom", "الإســم"},
                             {"Date", "التاريخ"},   {"Nature", "الموضوع"},  {"Montant", "المبلغ"},
                             {"Remb.", "التسديد"},  {"Solde", "الباقي"}};
    for (int i = 0; i < 8; ++i) {
        forms::Label& l = Label5.Load(i, p);
        l.Move(240, 630 + i * 390, 1300, 255);
        l.BackStyle(0);
        forms::Libelle(l, lignes[i].francais, lignes[i].arabe);
    }
    Text3.Load(0, p).Move(1600, 600, 2400, 315);
    Text3(0).MaxLength(20);
    // Label5(8), beside the CCP box, shows the key computed from the number at each change of the
    // box.
    forms::Label& cle = Label5.Load(8, p);
    cle.Move(4100, 630, 800, 255);
    cle.BackStyle(0);
    cle.FontBold(true);
    // Each name box and its label share one place; the label stays hidden until Montrer_noms swaps
    // them.
    for (int i : {1, 2}) {
        Text3.Load(i, p).Move(1600, 600 + i * 390, 3600, 315);
        Text3(i).MaxLength(20);
        forms::Label& l = i == 1 ? Nom : Prenom;
        l.Move(1600, 600 + i * 390, 3600, 315);
        l.BorderStyle(1);
        l.BackColor(forms::vbWhite);
        l.Visible(false);
    }
    // Date, nature, amount and repaid part at 1770 + i * 390, lengths 10, 35, 12 and 12. The
    // nature box is locked: only the nature picker fills it and article_.
    const int largeurs[4] = {1300, forms::Largeur_boite_champ(35), 1800, 1800};
    for (int i = 0; i < 4; ++i) {
        Text1.Load(i, p).Move(1600, 1770 + i * 390, largeurs[i], 315);
        Text1(i).MaxLength(i == 0 ? 10 : i == 1 ? 35 : 12);
    }
    Text1(1).Locked(true);
    // Label5(9), on the balance row at 3330, shows what Calculer_solde computes.
    forms::Label& solde = Label5.Load(9, p);
    solde.Move(1600, 3330, 1800, 315);
    solde.BorderStyle(1);
    solde.BackColor(forms::vbWhite);
    solde.Alignment(forms::vbRightJustify);
    forms::Rangee_boutons(Image1, p, 1600, 4200, 1200,
                          {{"enregistrer", "Sauvegarder", [this] { Enregistrer(); }},
                           {"annuler", "Annuler", [this] { Fermer_saisie(); }},
                           {"rechercher", "Nature", [this] { Choisir_nature_saisie(Text1(1), article_); }}},
                          480);
    // The nature search is moved right by Elargissement_saisie.
    Image1(2).Move(5280 + Elargissement_saisie, 2070, 480, 480);
    // Save, then close, right after the last box; then the nature's search,
    // which stands beside the boxes, between their lines: Tab goes from box to
    // box as Enter does.
    forms::Lire_apres_les_champs({&Image1(0), &Image1(1), &Image1(2)});

    forms::Regle_chiffres(Text3(0));
    Text3(0).Change += [this] { Label5(8).Caption(store::Cle_CCP(Text3(0).Text())); };
    // Leaving a CCP box that holds text looks the number up at once.
    Text3(0).LostFocus = [this] {
        if (!rt::Trim(Text3(0).Text()).empty()) Chercher_par_ccp();
    };
    forms::Regle_majuscules(Text3(1));
    forms::Regle_initiale(Text3(2));
    forms::Regle_date(Text1(0), forms::Message_si_invalide::Aucun);
    forms::Regle_montant(Text1(2), "Montant");
    forms::Regle_montant(Text1(3), "Remb.");
    // Each change of the amount or the repaid part computes the balance again.
    for (int i : {2, 3}) {
        Text1(i).Change += [this] { Calculer_solde(); };
    }
    Text1(1).DblClick = [this] { Choisir_nature_saisie(Text1(1), article_); };

    // Enter, Down and Up as Tab reads the boxes, passing over the name boxes
    // while the found names stand in their place.
    // From the last, Enter saves.
    forms::Ordre_saisie(*this, {&Text3(0), &Text3(1), &Text3(2), &Text1(0), &Text1(1), &Text1(2), &Text1(3)},
                        [this] { Enregistrer(); });
}

void F_Passif::Charger() {
    // The kept filter is dropped, so the period and the list cover every loan.
    condition_.clear();
    valeurs_.clear();
    Periode_du_registre("select min(Date) as D1, max(Date) as D2 from Passif");
    Lister_passif();
}

// One row's cells, used both for the listing and after a save, so that a written row looks like a
// listed one.
std::vector<std::string> F_Passif::Cellules(int ligne, const std::string& date, std::string_view nom,
                                            std::string_view prenom, std::string_view objet, double montant, double remb,
                                            double solde) const {
    return forms::Ligne(rt::Str(ligne + 1), date, " " + rt::Trim(nom), " " + rt::Trim(prenom), " " + rt::Trim(objet),
                        Montant_cellule(montant), Montant_cellule(remb), Montant_cellule(solde));
}

void F_Passif::Lister_passif() {
    Commencer_liste();
    // Read once forward, each value by its column's place in Requete.
    dao::Lecture l(store::etat().Base_donnees,
                   Requete + (condition_.empty() ? "" : " where " + condition_) + " order by P.Date, P.Num", valeurs_);
    std::string jour;
    for (int i = 0; l.Suivante(); ++i) {
        l.Jour(1, jour);
        Liste.Ajouter(Cellules(i, jour, l.Texte_champ(6), l.Texte_champ(7), l.Texte_champ(2), l.Double(3), l.Double(4),
                               l.Double(5)),
                      l.Long(0));
    }
    l.Fermer();
    Finir_liste();
}

bool F_Passif::Filtrer(const forms::Periode_saisie& p) {
    const Condition c = Condition_filtre(p, "P");
    // When nothing matches, the kept condition and the list stay as they were.
    if (!Filtre_trouve("select P.Num from Passif as P where " + c.sql, c.valeurs, "Aucun prêt durant cette période"))
        return false;
    condition_ = c.sql;
    valeurs_ = c.valeurs;
    Lister_passif();
    return true;
}

// ---- The entry panel -------------------------------------------------------------------

void F_Passif::Vider_saisie() {
    for (int i = 0; i < 3; ++i) Text3(i).Text("");
    Nom.Caption("");
    Prenom.Caption("");
    // Noms_a_taper sets agent_ to -1 and clears ccp_agent_, so a save looks the CCP up again.
    Noms_a_taper();
    Text1(0).Text(rt::Date::today().dmy());
    for (int i = 1; i < 4; ++i) Text1(i).Text("");
    article_ = -1;
}

void F_Passif::Montrer_noms(const std::string& nom, const std::string& prenom) {
    Nom.Caption(" " + rt::Trim(nom));
    Prenom.Caption(" " + rt::Trim(prenom));
    Nom.Visible(true);
    Prenom.Visible(true);
    Text3(1).Visible(false);
    Text3(2).Visible(false);
}

void F_Passif::Noms_a_taper() {
    Nom.Visible(false);
    Prenom.Visible(false);
    Text3(1).Visible(true);
    Text3(2).Visible(true);
    agent_ = -1;
    ccp_agent_.clear();
}

void F_Passif::Calculer_solde() {
    // A box that holds no amount gives no balance: its text is never read as the number it starts with.
    auto centimes = [](const forms::TextBox& b) -> std::optional<int64_t> {
        if (rt::Trim(b.Text()).empty()) return 0;
        const std::optional<double> m = rt::Montant_du_texte(b.Text());
        return m ? rt::Centimes(*m) : std::nullopt;
    };
    const std::optional<int64_t> montant = centimes(Text1(2)), remb = centimes(Text1(3));
    // With 1500.50 and 500 the boxes give 150050 and 50000 centimes, a balance of 100050, shown as
    // 1000.50. An exact zero is also shown blank.
    const int64_t solde = montant && remb ? *montant - *remb : 0;
    Label5(9).Caption(solde == 0 ? "" : rt::Format(static_cast<double>(solde) / 100, forms::Masque_cumul) + " ");
}

void F_Passif::Nouveau() {
    Mode_saisie = -1;
    // num_modifie_ 0 with Mode_saisie -1 makes Enregistrer_passif write a new row.
    num_modifie_ = 0;
    Vider_saisie();
    Ouvrir_saisie(true);
}

void F_Passif::Modifier() {
    if (Liste.Nombre() == 0) return;
    Mode_saisie = 0;
    if (!Afficher_passif()) return;
    Ouvrir_saisie(false);
}

bool F_Passif::Afficher_passif() {
    // The panel is cleared first, so a loan whose beneficiary row is gone (A_num null) keeps empty
    // CCP and name boxes.
    Vider_saisie();
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select P.*, A.num as A_num, A.ccp as A_ccp, A.Nom as A_Nom, A.Prenom as A_Prenom from Passif as P"
        " left join AGENTS as A on A.num = P.Num_Agent where P.Num = ?",
        {dao::Variant(Liste.Cle(Ligne_choisie))});
    // The key is checked after the query runs; key 0 counts as not found.
    if (Liste.Cle(Ligne_choisie) == 0 || rs.Eof()) {
        rs.Close();
        Refuser("Enregistrement introuvable");
        return false;
    }
    num_modifie_ = rs("Num").Long();
    // agent_ is set from the loan even with no beneficiary row, after Vider_saisie had set it to
    // -1.
    agent_ = rs("Num_Agent").Long();
    if (!rs("A_num").IsNull()) {
        Text3(0).Text(rt::Trim(rs("A_ccp").Text()));
        // ccp_agent_ holds the number shown for this beneficiary, so a save without a change of
        // the box skips the lookup.
        ccp_agent_ = rt::Trim(Text3(0).Text());
        Text3(1).Text(" " + rt::Trim(rs("A_Nom").Text()));
        Text3(2).Text(" " + rt::Trim(rs("A_Prenom").Text()));
        Montrer_noms(rs("A_Nom").Text(), rs("A_Prenom").Text());
    }
    const std::optional<rt::Date> d = rs("Date").Value().to_date();
    Text1(0).Text(d ? d->dmy() : "");
    Text1(1).Text(rt::Trim(rs("Objet").Text()));
    article_ = rs("N_Article").Long();
    // An amount not above zero leaves its box empty.
    Text1(2).Text(rs("Montant").Double() > 0 ? rt::Nombre_texte(rs("Montant").Double()) : "");
    Text1(3).Text(rs("Remb").Double() > 0 ? rt::Nombre_texte(rs("Remb").Double()) : "");
    rs.Close();
    return true;
}

bool F_Passif::Chercher_par_ccp() {
    // A text that gives no CCP number is treated as an unknown number.
    const std::optional<int64_t> numero = fiche::Numero_CCP_tape(Text3(0).Text());
    std::optional<fiche::Agent_trouve> a;
    if (numero) a = fiche::Chercher_par_ccp(*numero);
    if (!a) {
        // Nobody active holds it: the names are typed, and make a card at the save.
        Noms_a_taper();
        return false;
    }
    Montrer_noms(a->Nom, a->Prenom);
    agent_ = a->num;
    ccp_agent_ = rt::Trim(Text3(0).Text());
    return true;
}

void F_Passif::Enregistrer() {
    const std::string ccp = rt::Trim(Text3(0).Text());
    if (ccp.empty()) return Refuser(Text3(0), "N° de CCP obligatoire");
    const std::optional<int64_t> numero = fiche::Numero_CCP_tape(ccp);
    // A number that gives no CCP number sends the clerk back to the box.
    if (!numero) return forms::Reprendre(Text3(0));
    // The beneficiary is the one who holds the account shown, looked up again
    // when the box changed since.
    if (ccp != ccp_agent_) Chercher_par_ccp();
    // Hidden name labels mean no beneficiary was found for this number, so the names are typed and
    // a card will be made.
    const bool noms_saisis = !Nom.Visible();
    if (noms_saisis) {
        for (forms::TextBox* b : {&Text3(1), &Text3(2)})
            if (rt::Trim(b->Text()).empty()) return Refuser(*b, "Nom et prénom omis");
    }
    if (Refuser_si_vide({&Text1(0), &Text1(1), &Text1(2)})) return;
    if (!forms::Date_acceptee(Text1(0).Text())) {
        Text1(0).Text("");
        Text1(0).SetFocus();
        return;
    }
    // Each amount whole and within the bound of every amount, or a message naming its box.
    if (!forms::Montant_accepte(Text1(2), "Montant") || !forms::Montant_accepte(Text1(3), "Remb.")) return;
    Pret_anterieur p;
    p.Agent = agent_;
    p.Date = *forms::Date_saisie(Text1(0).Text());
    p.Article = article_;
    p.Objet = Text1(1).Text();
    // Both amounts are rounded to the centime before they are written and listed.
    p.Montant = rt::Montant_au_centime(forms::Montant_lu(Text1(2).Text()));
    p.Remb = rt::Montant_au_centime(forms::Montant_lu(Text1(3).Text()));
    std::optional<Carte_minimale> carte;
    // Only when names are typed: the card's fields, then the database closed and opened again
    // before the write.
    if (noms_saisis) {
        carte = Carte_minimale{Text3(1).Text(), Text3(2).Text(), ccp, *numero, store::Cle_CCP(ccp)};
        store::Fermer_base();
        store::Ouvrir_base();
    }
    std::optional<Passif_ecrit> ecrit;
    try {
        // Key 0 for a new loan, the changed loan's key otherwise.
        ecrit = Enregistrer_passif(Mode_saisie == -1 ? 0 : num_modifie_, p, carte);
    } catch (const dao::Erreur& err) {
        store::Signaler_echec(err, "Sauvegarde avortée");
        return;
    }
    // No result means the row to change was not found.
    if (!ecrit) return Refuser("Enregistrement introuvable");
    // The beneficiary comes back from the write, which holds the new card when one was made.
    agent_ = ecrit->Agent;
    ccp_agent_ = ccp;
    if (noms_saisis) Montrer_noms(Text3(1).Text(), Text3(2).Text());
    // The balance listed is computed again from the rounded amounts.
    const double solde = rt::Montant_au_centime(p.Montant - p.Remb);
    if (Mode_saisie == -1) {
        // A new loan goes at the end; its index is the count before the add.
        const int ligne = Liste.Nombre();
        Liste.Ajouter(Cellules(ligne, p.Date.dmy(), Nom.Caption(), Prenom.Caption(), p.Objet, p.Montant, p.Remb, solde),
                      ecrit->Num);
    } else {
        Liste.Ecrire(Ligne_choisie, Cellules(Ligne_choisie, p.Date.dmy(), Nom.Caption(), Prenom.Caption(), p.Objet,
                                             p.Montant, p.Remb, solde));
    }
    // After a save the panel holds the written loan, so a further save changes it instead of
    // adding another.
    Mode_saisie = 0;
    num_modifie_ = ecrit->Num;
    forms::MsgBox("Sauvegarde effectuée avec succès", forms::vbInformation, "Tamervila");
    Fermer_saisie();
}

void F_Passif::Supprimer() {
    if (Liste.Nombre() == 0) return;
    if (!Confirmer_suppression()) return;
    const int64_t num = Liste.Cle(Ligne_choisie);
    // Key 0 or a failed delete: the row stays in the grid.
    if (num == 0 || !Supprimer_passif(num)) return Refuser("Enregistrement introuvable");
    Retirer_ligne_choisie();
}

void F_Passif::Imprimer() {
    if (Liste.Nombre() == 0) return;
    // The period of the boxes as they stand, each date checked with the calendar.
    const std::optional<rt::Date> debut = forms::Date_saisie(Text2(1).Text()), fin = forms::Date_saisie(Text2(2).Text());
    // The start date is checked first; the box in fault gets the focus.
    if (!debut || !fin) return Refuser(debut ? Text2(2) : Text2(1), "Date incorrecte");
    // A date d is written date(y,mm,dd), with the month and the day on two digits each.
    auto date = [](const rt::Date& d) {
        return "date(" + rt::Nombre_texte(d.y) + "," + rt::Format(d, "mm") + "," +
               rt::Format(d, "dd") + ")";
    };
    std::string formule = "{Passif.Date} >= " + date(*debut) + " and {Passif.Date} <= " + date(*fin);
    // The nature test is added only when a nature is filtered.
    if (Nature_filtree()) formule += " and {Passif.N_Article} = " + rt::Nombre_texte(Article_filtre);
    store::Imprimer_etat_complet(Report1, Modele, formule, Textes("Prêts antérieurs (Passif)"));
}

}  // namespace loans

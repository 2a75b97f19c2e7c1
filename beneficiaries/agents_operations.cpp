// The operations of the card's tabs: deleting an aid or a loan, cancelling a
// repayment, the cooperative sales and repayments, the pending files. The card
// writes no row itself: each operation goes through its service, and the tabs
// and balances are read again by key afterwards (Rafraichir_onglets).
#include "beneficiaries/agents.h"

#include "coop/ventes/stock.h"
#include "coop/ventes/ventes.h"
#include "loans/operations/operations.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace beneficiaries {

namespace {

using forms::vbCritical;
using forms::vbInformation;

constexpr const char* Titre = "Tamervila";

}  // namespace

// ---- Layout ------------------------------------------------------------------------

void Agents::Disposer_remb_coop() {
    // Places the cooperative repayment panel at the same spot and size as the pending-file panel,
    // hidden. Ouvrir_remb_coop fills it and shows it, and Fermer_remb_coop hides it again.
    SSPanel7.Move(3000, 1500, 5400, 4560);
    SSPanel7.Visible(false);
    // Label2(61) becomes the panel's title. Ouvrir_remb_coop sets it to "Nouveau" each time the
    // panel opens.
    forms::Label& titre = Label2.Load(61, SSPanel7);
    titre.Move(240, 180, 4920, 330);
    titre.FontBold(true);
    titre.FontSize(10);
    titre.Alignment(forms::vbCenter);
    titre.BackStyle(0);
    const char* legendes[] = {"Nom", "Prénom", "Fonction", "Reste à Remb"};
    // The captions take Label15(10) to (13) and the framed values take Label15(0), (3), (5) and
    // (6). Ouvrir_remb_coop writes into exactly those four indices. Row i sits at 690 + i*375, so
    // the fourth caption is at 1815 and its value at 1785.
    const int valeurs[] = {0, 3, 5, 6};
    for (int i = 0; i < 4; ++i) {
        forms::Legende(Label15.Load(10 + i, SSPanel7), 240, 690 + i * 375, 1400, legendes[i]);
        forms::Valeur_encadree(Label15.Load(valeurs[i], SSPanel7), 1700, 660 + i * 375, 3400);
    }
    // Label15(6) is the "Reste à Remb" value, so the due reads right-aligned like the amount box.
    Label15(6).Alignment(forms::vbRightJustify);
    forms::Legende(Label15.Load(14, SSPanel7), 240, 2280, 1400, "Date");
    forms::Legende(Label15.Load(15, SSPanel7), 240, 2670, 1400, "Montant");
    forms::Legende(Label15.Load(16, SSPanel7), 240, 3060, 1400, "Mode");
    forms::Legende(Label15.Load(17, SSPanel7), 240, 3450, 1400, "Référence");
    Text7.Load(0, SSPanel7).Move(1700, 2250, 1500, 315);
    Text7.Load(1, SSPanel7).Move(1700, 2640, 1500, 315);
    Text7(1).Alignment(forms::vbRightJustify);
    Option4.Load(0, SSPanel7).Move(1700, 3060, 1300, 255);
    Option4(0).Caption("Virement");
    Option4.Load(1, SSPanel7).Move(3100, 3060, 1300, 255);
    Option4(1).Caption("Espèces");
    // "Virement" is preselected, and the reference box starts with the same word to match it.
    Option4(0).Value(true);
    Text7.Load(2, SSPanel7).Move(1700, 3420, 3400, 315);
    // The reference is capped at 30 characters before it goes into the repayment's Mode.
    Text7(2).MaxLength(30);
    Text7(2).Text("Virement");
    forms::Rangee_boutons(Image10, SSPanel7, 1800, 3900, 1200,
                          {{"valider", "Valider", [this] { Enregistrer_remb_coop(); }},
                           {"annuler", "Annuler", [this] { Fermer_remb_coop(); }}},
                          480);

    // The date rule shows no message while typing. Enregistrer_remb_coop checks the date again on
    // validation.
    forms::Regle_date(Text7(0), forms::Message_si_invalide::Aucun);
    forms::Regle_montant(Text7(1), "Montant");
    // Enter goes from the date to the amount, and validates from the amount or
    // the reference; Down goes down the three boxes, Up back.
    forms::Ordre_saisie(*this, {&Text7(0), &Text7(1)}, [this] { Enregistrer_remb_coop(); });
    // This is a separate sequence for the reference box, so Enter from it also validates, while
    // Down and Up are wired by hand below.
    forms::Ordre_saisie(*this, {&Text7(2)}, [this] { Enregistrer_remb_coop(); });
    forms::Touche_vers(Text7(1), forms::vbKeyDown, Text7(2));
    forms::Touche_vers(Text7(2), forms::vbKeyUp, Text7(1));
    // Clicking either option replaces the reference box with that option's caption, so a reference
    // typed earlier is overwritten.
    Option4.Click = [this](int i) { Text7(2).Text(Option4(i).Caption()); };
}

void Agents::Disposer_dossier() {
    // The nature's box holds its 35 letters: the panel is wider by what it takes
    // beyond the names' framed values, on both sides.
    const int nature = forms::Largeur_boite_champ(35), plus = nature - 3500;
    // The panel is shifted left by half the extra width and widened by all of it, so its centre
    // stays at 3000 + 2700 = 5700. For example, if the nature box measured 4100, plus is 600 and
    // the panel spans from 2700 with width 6000.
    SSPanel2.Move(3000 - plus / 2, 1500, 5400 + plus, 4560);
    SSPanel2.Visible(false);
    const char* legendes[] = {"Nom", "Prénom", "Date", "Nature", "Barême", "Traité le", "Accord"};
    // Caption i sits at 450 + i*420. Captions 0 and 1 face Nom and Prenom, 2 to 5 face Text11(0)
    // to (3), and 6 faces the agreement options at 2970.
    for (int i = 0; i < 7; ++i) forms::Legende(Label16.Load(i, SSPanel2), 240, 450 + i * 420, 1300, legendes[i]);
    forms::Valeur_encadree(Nom, 1600, 420, 3500);
    forms::Valeur_encadree(Prenom, 1600, 840, 3500);
    Text11.Load(0, SSPanel2).Move(1600, 1260, 1500, 315);
    Text11.Load(1, SSPanel2).Move(1600, 1680, nature, 315);
    // The nature is never typed. It comes only from Choisir_nature, which also sets
    // Article_dossier, and Enregistrer_instance refuses a file without that article.
    Text11(1).Locked(true);
    Text11(1).MaxLength(35);
    Text11.Load(2, SSPanel2).Move(1600, 2100, 900, 315);
    // The barème holds at most five characters, and the rule below keeps them digits only.
    Text11(2).MaxLength(5);
    Text11.Load(3, SSPanel2).Move(1600, 2520, 1500, 315);
    // Option3(1) is OUI and is placed first. Enregistrer_instance reads it as the agreement, and
    // Ouvrir_dossier selects index 0 when suite is 0.
    Option3.Load(1, SSPanel2).Move(1600, 2970, 900, 255);
    Option3(1).Caption("OUI");
    Option3.Load(0, SSPanel2).Move(2600, 2970, 900, 255);
    Option3(0).Caption("NON");
    forms::Rangee_boutons(Image6, SSPanel2, 1500, 3600, 1000,
                          {{"enregistrer", "Sauvegarder", [this] { Enregistrer_instance(); }},
                           {"rechercher", "Choisir la nature", [this] { Choisir_nature(); }},
                           {"annuler", "Annuler", [this] { Fermer_dossier(); }}},
                          480);
    // Save, the nature's picture, then cancel, after the agreement, whichever
    // way the window reads.
    forms::Lire_apres_les_champs({&Image6(0), &Image6(1), &Image6(2)}, forms::Apres::Tout);

    // The file date and the "Traité le" date get the silent date rule. Enregistrer_instance checks
    // both again on save.
    for (int i : {0, 3}) forms::Regle_date(Text11(i), forms::Message_si_invalide::Aucun);
    forms::Regle_chiffres(Text11(2));
    // Enter through the boxes and the agreement as Tab reads them; from the agreement, it saves.
    forms::Ordre_saisie(*this, {&Text11(0), &Text11(1), &Text11(2), &Text11(3), &Option3(1), &Option3(0)},
                        [this] { Enregistrer_instance(); });
    // Double-clicking the locked nature box opens the article picker, the same as the picture
    // button.
    Text11(1).DblClick = [this] { Choisir_nature(); };
}

// ---- Aids, loans and repayments -------------------------------------------------------

void Agents::Supprimer_depense(int nature) {
    // Any nature other than Nature_aide works on the loan grid, its selected row and its count.
    const bool aide = nature == loans::Nature_aide;
    const int r = aide ? Ligne_aide : Ligne_pret;
    const int n = aide ? Nombre_aides : Nombre_prets;
    // A negative row, meaning none selected, or a row at or past the count does nothing.
    if (r < 0 || r >= n) return;
    forms::Grid& g = aide ? Grid1 : Grid2;
    const int64_t cle = (aide ? Aides : Prets).Cle(r);
    // The service is asked first whether the deletion is allowed, so the clerk is never asked to
    // confirm something it would refuse.
    if (const loans::Refus refus = loans::Suppression_refusee(cle, Agent_affiche); refus != loans::Refus::Aucun) {
        forms::MsgBox(loans::Texte_refus(refus), vbCritical, "ATTENTION");
        return;
    }
    // The number shown is the row plus one (row 0 reads "Numéro 1"). The date and amount come from
    // grid columns 1 and 3.
    if (!forms::Confirmer_suppression("Confirmer annulation \nDépense Numéro  : " + rt::Nombre_texte(r + 1) + "\nEnregistré le   : " +
                      rt::Trim(g.TextMatrix(r, 1)) + "\nD'un montant de : " + rt::Trim(g.TextMatrix(r, 3)) + "\n",
                  Titre))
        return;
    const loans::Resultat res = loans::Supprimer_depense(cle, Agent_affiche);
    // The tabs and balances are read again before the result is tested, so the card matches the
    // base whether the deletion went through or was refused at write time.
    Rafraichir_onglets();
    if (!res) {
        forms::MsgBox(loans::Texte_refus(res.Motif), vbCritical, "ATTENTION");
        return;
    }
    forms::MsgBox("Dépense suppressimée avec succès", vbInformation, Titre);
}

void Agents::Supprimer_remboursement() {
    const int r = Ligne_remb;
    if (r < 0 || r >= Nombre_remb) return;
    const int64_t cle = Remboursements.Cle(r);
    // The check runs before the confirmation, as for the deletions. The repayment's date and
    // amount come from Grid3 columns 0 and 2.
    if (const loans::Refus refus = loans::Annulation_refusee(cle, Agent_affiche); refus != loans::Refus::Aucun) {
        forms::MsgBox(loans::Texte_refus(refus), vbCritical, "ATTENTION");
        return;
    }
    if (!forms::Confirmer_suppression("Confirmer annulation \ndu remboursement Numéro : " + rt::Nombre_texte(r + 1) +
                      "\nEnregistré en date  du  : " + rt::Trim(Grid3.TextMatrix(r, 0)) +
                      "\nPour  un  montant  de   : " + rt::Trim(Grid3.TextMatrix(r, 2)) + "\n",
                  Titre))
        return;
    const loans::Resultat res = loans::Annuler_remboursement(cle, Agent_affiche);
    // As with deletions, the tabs are read again whatever the service answered.
    Rafraichir_onglets();
    if (!res) {
        forms::MsgBox(loans::Texte_refus(res.Motif), vbCritical, "ATTENTION");
        return;
    }
    forms::MsgBox("Remboursement supprimé avec succès");
}

// ---- The cooperative ----------------------------------------------------------------------

void Agents::Nouvel_achat() {
    store::Etat& e = store::etat();
    // The product-line dialog gets its inputs through the shared dialog parameters. Index 7
    // prefills today's date, and the same indices 5 to 9 are read back as the sale.
    e.Params_dialogue[1] = "0";
    e.Params_dialogue[19] = "0";
    e.Params_dialogue[7] = rt::Date::today().dmy();
    // No answer of an earlier opening may pass for this one.
    e.Params_dialogue[10] = "";
    e.Mode_cout = 0;
    // This returns when the window cannot be opened, for instance when MVM_PR2 is not registered
    // in the catalogue.
    if (!forms::Afficher_fenetre("MVM_PR2")) return;
    // Only an "OK" answer at index 10 goes on. Any other value means the dialog was left without a
    // save.
    if (e.Params_dialogue[10].Lire() != "OK") return;

    coop::Vente v;
    v.Agent = Agent_affiche;
    // The dialog answers with the product key at index 5, the designation at 6, the quantity at 8
    // and the unit price at 9.
    v.Produit = forms::Cle_lue(e.Params_dialogue[5].Lire());
    v.Designation = e.Params_dialogue[6].Lire_entier();
    v.Quantite = rt::Val(e.Params_dialogue[8].Lire());
    v.Prix_unitaire = rt::Val(e.Params_dialogue[9].Lire());
    v.Exercice = e.Exercice_courant;
    // An unreadable date stops the sale before any stock check or write.
    const std::optional<rt::Date> date = forms::Date_saisie(e.Params_dialogue[7].Lire());
    if (!date) {
        forms::MsgBox("Date incorrecte", vbCritical, "ATTENTION");
        return;
    }
    v.Date = *date;
    // More than the stock left: the clerk says so first (the stock report will
    // show it below zero), asked in the card's language, its buttons too.
    const std::optional<double> stock = coop::Stock_actuel(v.Produit);
    // When no stock figure is returned, no question is asked. The quantity is compared once
    // rounded the way it is stored.
    if (stock && coop::Arrondi_quantite(v.Quantite) > *stock) {
        const std::string reste = rt::Trim(rt::Str(*stock));
        const std::string question = En_arabe()
                                         ? "الكمية تفوق المخزون المتوفر (" + reste + ")\nتأكيد الشراء ؟"
                                         : "Quantité supérieure au stock disponible (" + reste + ")\nConfirmer l'achat ?";
        if (!forms::Question_oui_non(question, forms::Par_defaut::Oui, "Confirmation",
                                     forms::vbQuestion | forms::vbBoutons_du_texte))
            return;
    }
    // Unlike the deletions, the tabs are read again only when the sale was written.
    const coop::Resultat_vente res = coop::Vendre(v);
    if (!res) {
        forms::MsgBox(coop::Texte_refus(res.Motif), vbCritical, "ATTENTION");
        return;
    }
    Rafraichir_onglets();
    Saisie_enregistree();  // what the boxes show is saved, no longer typed work
    forms::MsgBox("Achat enregistré avec succès", vbInformation, Titre);
}

void Agents::Supprimer_achat() {
    const int n = Achats_coop.Nombre();
    const int r = Ligne_achat;
    if (n == 0 || r != n - 1) return;  // only the last purchase
    const int64_t cle = Achats_coop.Cle(r);
    // The service's refusal is shown before the confirmation, so a purchase it will not delete is
    // never offered.
    if (const coop::Refus_vente refus = coop::Suppression_vente_refusee(cle, Agent_affiche);
        refus != coop::Refus_vente::Aucun) {
        forms::MsgBox(coop::Texte_refus(refus), vbCritical, "ATTENTION");
        return;
    }
    if (!forms::Confirmer_suppression("Confirmer suppression \nde l'achat Numéro : " + rt::Nombre_texte(r + 1), "Confirmation")) return;
    const coop::Resultat_vente res = coop::Supprimer_vente(cle, Agent_affiche);
    Rafraichir_onglets();
    if (!res) {
        forms::MsgBox(coop::Texte_refus(res.Motif), vbCritical, "ATTENTION");
        return;
    }
    forms::MsgBox("Achat supprimé avec succès", vbInformation, Titre);
}

void Agents::Ouvrir_remb_coop() {
    // A zero or negative remaining due opens nothing.
    if (!Totaux.Reste_coop().positive()) {
        forms::MsgBox("Aucune somme à rembourser", vbCritical, "ATTENTION");
        return;
    }
    // The panel shows the name and first name from the identity boxes, the function from
    // Label1(25) and the remaining due from L4(1), as displayed on the card.
    Label15(0).Caption(Text1(0).Text());
    Label15(3).Caption(Text1(1).Text());
    Label15(5).Caption(Label1(25).Caption());
    Label15(6).Caption(L4(1).Caption());
    // Only the amount is cleared. The mode option and the reference keep the previous opening's
    // choice.
    Text7(1).Text("");
    Label2(61).Caption("Nouveau");
    // This is paired with Panneau_ouvert(false) in Fermer_remb_coop.
    Panneau_ouvert(true);
    Text7(0).Text(rt::Date::today().dmy());
    SSPanel7.Visible(true);
    // The focus is set after the panel is made visible, since a hidden box cannot take it.
    Text7(0).SetFocus();
}

bool Agents::Enregistrer_remb_coop() {
    const std::string date = rt::Trim(Text7(0).Text());
    // The date must have exactly ten characters as well as be accepted, so a day or month typed
    // with one digit is refused.
    if (rt::Len(date) != 10 || !forms::Date_acceptee(date)) {
        forms::Refuser(Text7(0), "Date incorrecte", forms::vbOKOnly, Titre);
        return false;
    }
    if (!forms::Montant_accepte(Text7(1), "Montant")) return false;
    // Above zero, once rounded to the centime.
    const std::optional<double> stocke = rt::Montant_stocke(forms::Montant_lu(Text7(1).Text()));
    if (!stocke) {
        forms::Refuser(Text7(1), "Montant incorrect", forms::vbOKOnly, Titre);
        return false;
    }
    const double montant = *stocke;
    // The remaining due from the stored rows, in whole centimes (a due out of
    // reach bounds no amount).
    if (const std::optional<int64_t> du = Totaux.Reste_coop().centimes(); du && rt::Centimes(montant) > *du) {
        forms::Refuser(Text7(1), "Montant supérieur à la somme due", vbCritical, "Attention");
        return false;
    }
    coop::Remb_coop r;
    r.Agent = Agent_affiche;
    // The date was accepted above, and the result of Date_saisie is used without a further test on
    // that basis.
    r.Date = *forms::Date_saisie(date);
    r.Montant = montant;
    r.Mode = rt::Trim(Text7(2).Text());
    r.Exercice = store::etat().Exercice_courant;
    const coop::Resultat_vente res = coop::Enregistrer_remb_coop(r);
    if (!res) {
        forms::MsgBox(coop::Texte_refus(res.Motif), vbCritical, "ATTENTION");
        return false;
    }
    // The order is: read the tabs again, close the panel, mark the boxes as saved, then tell the
    // clerk.
    Rafraichir_onglets();
    Fermer_remb_coop();
    Saisie_enregistree();  // what the boxes show is saved, no longer typed work
    forms::MsgBox("Remboursement enregistré avec succès", vbInformation, Titre);
    return true;
}

void Agents::Fermer_remb_coop() {
    SSPanel7.Visible(false);
    Panneau_ouvert(false);
}

void Agents::Supprimer_remb_coop() {
    const int n = Remb_coop.Nombre();
    const int r = Ligne_remb_coop;
    // Only the last repayment row can be deleted. For example, with three rows only row 2 is
    // offered, and any refusal comes from the service after confirmation.
    if (n == 0 || r != n - 1) return;  // only the last repayment
    if (!forms::Confirmer_suppression("Confirmer suppression \ndu remboursement Numéro : " + rt::Nombre_texte(r + 1), "Confirmation")) return;
    const coop::Resultat_vente res = coop::Supprimer_remb_coop(Remb_coop.Cle(r), Agent_affiche);
    // The tabs are read again before the result is tested, so a refusal still leaves the card
    // matching the base.
    Rafraichir_onglets();
    if (!res) {
        forms::MsgBox(coop::Texte_refus(res.Motif), vbCritical, "ATTENTION");
        return;
    }
    forms::MsgBox("Remboursement supprimé avec succès", vbInformation, Titre);
}

// ---- Pending files ------------------------------------------------------------------------

void Agents::Nouveau_dossier() {
    Nom.Caption(Text1(0).Text());
    Prenom.Caption(Text1(1).Text());
    Text11(0).Text(rt::Date::today().dmy());
    for (int i : {1, 2, 3}) Text11(i).Text("");
    Option3(0).Value(true);
    // Mode -1 with no open file makes Enregistrer_instance send number 0, which is a new file.
    Mode_dossier = -1;
    Dossier_ouvert = 0;
    Article_dossier = -1;  // nothing carried over from an earlier file
    SSPanel2.Caption("Nouveau dossier");
    SSPanel2.Visible(true);
    Panneau_ouvert(true);
    Text11(0).SetFocus();
}

void Agents::Ouvrir_dossier() {
    if (Ligne_instance < 0 || Ligne_instance >= Nombre_instances) return;
    const int64_t cle = Instances.Cle(Ligne_instance);
    // The file is looked up by both its key and the displayed beneficiary, so a row of another
    // beneficiary is not opened.
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select * from Instces where num = ? and num_agent = ?", {dao::Variant(cle), dao::Variant(Agent_affiche)});
    if (rs.Eof()) {
        rs.Close();
        forms::MsgBox("Enregistrement introuvable", vbCritical, "ATTENTION");
        return;
    }
    Nom.Caption(Text1(0).Text());
    Prenom.Caption(Text1(1).Text());
    // The boxes and the article are reset first, so a null field shows today's date or an empty
    // box instead of the previous file's value.
    Text11(0).Text(rt::Date::today().dmy());
    for (int i : {1, 2, 3}) Text11(i).Text("");
    Article_dossier = -1;
    // This reads a date field as text, giving an empty string when the field is null.
    auto date = [&](const char* champ) {
        const rt::Variant v = rs(champ).Value();
        return v.is_null() ? std::string() : v.to_date()->dmy();
    };
    if (!rs("Date").IsNull()) Text11(0).Text(date("Date"));
    if (!rs("objet").IsNull()) Text11(1).Text(rt::Trim(rs("objet").Text()));
    // NB_P is read as a number and shown trimmed in the barème box.
    if (!rs("NB_P").IsNull()) Text11(2).Text(rt::Trim(rt::Str(rs("NB_P").Double())));
    if (!rs("date_tr").IsNull()) Text11(3).Text(date("date_tr"));
    if (!rs("N_Article").IsNull()) Article_dossier = rs("N_Article").Long();
    // A suite of 0 selects NON and any other value selects OUI.
    Option3(rs("suite").Long() == 0 ? 0 : 1).Value(true);
    rs.Close();
    Mode_dossier = 0;
    // Enregistrer_instance sends this key back with mode 0 to update this file.
    Dossier_ouvert = cle;
    SSPanel2.Caption("Modifier");
    SSPanel2.Visible(true);
    Panneau_ouvert(true);
    Text11(0).SetFocus();
}

void Agents::Choisir_nature() {
    store::Etat& e = store::etat();
    // The current article is reset to -1 first, so a picker closed without a choice can be told
    // from a real choice.
    e.Article_courant = -1;
    if (!forms::Afficher_fenetre("Q_Art")) return;
    // With no choice, both the nature text and the article are cleared, and the save will then
    // refuse the file.
    if (e.Article_courant == -1) {
        Text11(1).Text("");
        Article_dossier = -1;
        return;
    }
    // The label is cut to 35 characters, matching the box's MaxLength.
    Text11(1).Text(rt::Left(rt::Trim(e.Libelle_article_choisi), 35));
    Article_dossier = e.Article_courant;
}

bool Agents::Enregistrer_instance() {
    // The date, the nature and the barème are required. "Traité le" may stay empty and is then
    // skipped below.
    if (forms::Refuser_si_vide({&Text11(0), &Text11(1), &Text11(2)}, "Saisie incomplète", vbCritical, "ATTENTION"))
        return false;
    // The dates again, as the calendar holds them: a box clicked away from
    // has not been checked.
    const std::string date = rt::Trim(Text11(0).Text());
    const std::string traite = rt::Trim(Text11(3).Text());
    for (const std::string* d : {&date, &traite}) {
        if (d == &traite && traite.empty()) continue;
        if (rt::Len(*d) != 10 || !forms::Date_acceptee(*d)) {
            forms::Refuser(Text11(d == &date ? 0 : 3), "Date incorrecte", vbCritical, "ATTENTION");
            return false;
        }
    }
    // Both -1 (nothing chosen) and 0 are refused.
    if (Article_dossier < 1) {
        forms::Refuser(Text11(1), "Choisir la nature du dossier", vbCritical, "ATTENTION");
        return false;
    }
    store::Etat& e = store::etat();
    loans::Dossier d;
    // A new file goes with number 0, and a modified one goes with the key it was opened from.
    d.Num = Mode_dossier == 0 ? Dossier_ouvert : 0;
    d.Agent = Agent_affiche;
    d.Date = *forms::Date_saisie(date);
    d.Objet = rt::Trim(Text11(1).Text());
    d.Article = Article_dossier;
    d.Bareme = rt::Val(Text11(2).Text());
    // An empty "Traité le" leaves the file's processing date unset.
    if (!traite.empty()) d.Traite_le = forms::Date_saisie(traite);
    d.Accord = Option3(1).Value();
    d.Exercice = e.Exercice_courant;
    const loans::Resultat res = loans::Enregistrer_dossier(d);
    if (!res) {
        forms::MsgBox(loans::Texte_refus(res.Motif), vbCritical, "ATTENTION");
        return false;
    }
    forms::MsgBox("Sauvegarde effectuée avec succès", vbInformation, Titre);
    // Only the pending-file grid is filled again, not every tab.
    Remplir_instances();
    Fermer_dossier();
    return true;
}

void Agents::Fermer_dossier() {
    SSPanel2.Visible(false);
    Panneau_ouvert(false);
}

void Agents::Supprimer_instance() {
    if (Nombre_instances <= 0 || Ligne_instance < 0 || Ligne_instance >= Nombre_instances) return;
    if (!forms::Confirmer_suppression("Confirmer suppression  de la Ligne " + rt::Nombre_texte(Ligne_instance + 1), Titre)) return;
    // Whatever the service's reason, a failure is reported as "Enregistrement introuvable" and the
    // grid is not refilled.
    const loans::Resultat res = loans::Supprimer_dossier(Instances.Cle(Ligne_instance), Agent_affiche);
    if (!res) {
        forms::MsgBox("Enregistrement introuvable", vbCritical, "ATTENTION");
        return;
    }
    forms::MsgBox("Ligne supprimée avec succès", vbInformation, Titre);
    // The pending-file grid is filled again after the message, so the deleted row disappears.
    Remplir_instances();
}

}  // namespace beneficiaries

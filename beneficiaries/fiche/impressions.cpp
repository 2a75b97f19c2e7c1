// The card's prints: the lines of the three letters, the follow-up sheet, the
// blank information sheet and the request forms of the printed-forms panel.
#include <vector>

#include "beneficiaries/fiche/fiche.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace fiche {

namespace {

// The French and Arabic captions of one option of the printed-forms panel, both handed to
// forms::Libelle.
struct Formulaire {
    const char* francais;
    const char* arabe;
};

// Option2(0) to Option2(14): the blank sheet, then the forms P1 to P14.
const Formulaire Formulaires[15] = {
    {"Fiche de renseignements vierge", "ورقة الإستعلامات"},
    {"(P01) Allocation pour orphelins", "مـنـحـة الأيتام"},
    {"(P02) Allocation pour Veuve sans emploi", "منحة الأرملة غير العاملة"},
    {"(P03) Allocation de circoncision", "مـنـحـة الـخـتان"},
    {"(P04) Allocation pour Handicapé", "مـنـحـة الإعـاقـة"},
    {"(P05) Allocation pour prothèses", "استفادة من أدوات الإعاقة"},
    {"(P06) Allocation de retraite", "منحة الإحالة على التقاعد"},
    {"(P07) Allocation pour décès du Fonctionnaire", "منحة وفاة العامل"},
    {"(P08) Allocation pour décès", "استفادة من منحة الوفاة"},
    {"(P09) Prise en charge opération", "الكفالة لعملية جراحية"},
    {"(P10) Prise en charge thermalisme", "العلاج بالحمامات المعدنية"},
    {"(P11) Demande d'aide pour mariage", "سـلـفة الزواج"},
    {"(P12) Prêt  achat ou construction de logement", "سلفة لشراء أو بناء سـكن"},
    {"(P13) Prêt pour construction de logement", "سلفة بـناء سـكـن"},
    {"(P14) Prêt pour achat de véhicule", "سـلـفـة شـراء سـيارة"},
};

// The digits that lead a text, as they stand ("0412 Blida" gives "0412").
std::string Chiffres_en_tete(const std::string& texte) {
    // Trimmed first so leading blanks don't stop the scan. The scan stops at the first non-digit,
    // so a text that starts with a letter gives an empty string. Leading zeros stay because the
    // digits are never read as a number.
    const std::string t = rt::Trim(texte);
    std::size_t n = 0;
    while (n < t.size() && t[n] >= '0' && t[n] <= '9') ++n;
    return t.substr(0, n);
}

// The day's date as dmy() writes it; each of the three letters puts it in slot 4 of the dialogue
// parameters.
std::string Aujourdhui() { return rt::Date::today().dmy(); }

// A balance as the card shows it, between two blanks.
std::string Solde_entre_blancs(const rt::Somme_centimes& solde) {
    // Texte_montant gives an empty string for a nul sum, so a zero balance prints as two blanks,
    // never as 0 DA.
    return " " + rt::Trim(Texte_montant(solde, forms::Masque_montant, " DA")) + " ";
}

// One printed line of the follow-up sheet.
struct Ligne_suivi {
    // The block the row comes from, as the integer value of its Bloc.
    int nature;
    // The row's rank inside its block, restarting at 1 for each block.
    int numero;
    rt::Variant date;
    std::string objet;
    double montant;
};

}  // namespace

// ---- The printed-forms panel -------------------------------------------------------

void Fiche_agent::Disposer_impressions() {
    SSPanel4.Move(2460, 1140, 6600, 6660);
    forms::Libelle(SSPanel4, "Imprimer ...", "طـباعات");
    // One option per entry of Formulaires, indexed 0 to 14 like the table. Each sits 375 below the
    // previous one, so the last is at 360 + 14 × 375 = 5610, above the button row at 6060.
    for (int k = 0; k < 15; ++k) {
        forms::OptionButton& o = Option2.Load(k, SSPanel4);
        o.Move(300, 360 + k * 375, 6000, 300);
        forms::Libelle(o, Formulaires[k].francais, Formulaires[k].arabe);
    }
    // The blank sheet is checked at the start, so the print button has a choice before the user
    // picks one.
    Option2(0).Value(true);
    forms::Rangee_boutons(Image7, SSPanel4, 2280, 6060, 1500,
                          {{"imprimer", "Imprimer", [this] {
                                // Option 0 is the blank sheet; any other choice is found again by
                                // Imprimer_formulaire, which scans options 1 to 14.
                                if (Option2(0).Value())
                                    Imprimer_fiche_vierge();
                                else
                                    Imprimer_formulaire();
                            }},
                           {"quitter", "Fermer", [this] {
                                SSPanel4.Visible(false);
                                Panneau_ouvert(false);
                            }}},
                          480);
    SSPanel4.Visible(false);
}

// ---- The letters ---------------------------------------------------------------------

std::string Fiche_agent::Nom_arabe() const {
    // The result is first name, one blank, then surname, and an empty string when no AGENTS row
    // has the key.
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select a_nom, a_prenom from AGENTS where num = ?",
                                                                 {dao::Variant(Agent_affiche)});
    std::string nom;
    if (!rs.Eof()) nom = rt::Trim(rs("a_prenom").Text()) + " " + rt::Trim(rs("a_nom").Text());
    rs.Close();
    return nom;
}

void Fiche_agent::Preparer_retenue() {
    auto& p = store::etat().Params_dialogue;
    // Slots 1 to 12 are emptied first so that values left in the shared parameters by another
    // letter don't appear on this one; slot 0 is not touched here.
    for (int k = 1; k <= 12; ++k) p[k] = "";
    p[1] = Destinataire_retenue;
    p[4] = Aujourdhui();
    p[5] = "تـعـويـض  الـسـلـفـة";
    p[6] = "الـمنـشور الـوزاري رقـم 280.10.00/95";
    p[7] = "95/07/03";
    p[9] = Nom_arabe();
}

void Fiche_agent::Preparer_convocation() {
    auto& p = store::etat().Params_dialogue;
    // Here slots 0 to 11 are emptied, since slot 0 carries the name in this letter.
    for (int k = 0; k <= 11; ++k) p[k] = "";
    p[0] = Nom_arabe();
    p[1] = rt::Trim(Text1(4).Text());
    p[2] = rt::Trim(Text1(5).Text());
    p[3] = rt::Trim(Text1(6).Text());
    p[4] = Aujourdhui();
}

void Fiche_agent::Preparer_rappel() {
    auto& p = store::etat().Params_dialogue;
    for (int k = 1; k <= 11; ++k) p[k] = "";
    p[1] = Nom_arabe();
    p[2] = rt::Trim(Text1(4).Text());
    p[3] = rt::Trim(Text1(6).Text());
    p[4] = Aujourdhui();
    // The figures of the stored rows, laid out as the card shows them.
    const Totaux_agent t = Totaux_de(Agent_affiche);
    // A nul total leaves its slot empty; only the two balances, slots 7 and 8, carry the DA
    // suffix.
    p[5] = rt::Trim(Texte_montant(t.Prets, forms::Masque_montant));
    p[6] = rt::Trim(Texte_montant(t.Remb, forms::Masque_montant));
    p[7] = rt::Trim(Texte_montant(t.Reste_prets(), forms::Masque_montant, " DA"));
    p[8] = rt::Trim(Texte_montant(t.Reste_coop(), forms::Masque_montant, " DA"));
}

// ---- The follow-up sheet -------------------------------------------------------------

void Fiche_agent::Imprimer_fiche_suivi() {
    store::Etat& e = store::etat();
    // Every block read from the stored rows now, in the card's order.
    std::vector<Ligne_suivi> lignes;
    bool a_imprimer = false;
    for (Bloc b : Blocs) {
        dao::Recordset rs = Ouvrir_bloc(b, Agent_affiche);
        for (int numero = 1; !rs.Eof(); rs.MoveNext(), ++numero) {
            lignes.push_back({static_cast<int>(b), numero, rs("Date").Value(), rt::Trim(rs(Champ_objet(b)).Text()),
                              rt::Montant_au_centime(rs("montant").Double())});
            if (b == Bloc::Aides || b == Bloc::Prets || b == Bloc::Achats_coop) a_imprimer = true;
        }
        rs.Close();
    }
    // Repayments alone make no sheet.
    if (!a_imprimer) {
        forms::MsgBox("Aucun enregistrement rencontré", forms::vbCritical, "ATTENTION");
        return;
    }
    // Langue 1 picks the Arabic heading and F_SUIVI.RPT; any other value gives the Latin heading
    // and FF_SUIVI.RPT.
    const bool arabe = e.Langue == 1;
    const Totaux_agent t = Totaux_de(Agent_affiche);
    dao::Recordset rs =
        e.Base_donnees.OpenRecordset("select naiss, lieu from AGENTS where num = ?", {dao::Variant(Agent_affiche)});
    std::string naiss, lieu;
    if (!rs.Eof()) {
        // A birth value that gives no date leaves the field empty.
        const std::optional<rt::Date> d = rs("naiss").Value().to_date();
        naiss = d ? d->dmy() : std::string();
        lieu = rt::Trim(rs("lieu").Text());
    }
    rs.Close();

    // Fields 4 to 11 and 16 to 18 are filled here; the others keep what Entete_textes gave for the
    // chosen language.
    store::Champs_textes champs = store::Entete_textes(arabe);
    champs[4] = Nom_arabe();
    champs[5] = naiss;
    champs[6] = lieu;
    champs[7] = rt::Trim(Label1(25).Caption());
    champs[8] = rt::Trim(Label1(7).Caption());
    champs[9] = rt::Trim(Text1(4).Text());
    champs[10] = rt::Trim(Text1(5).Text());
    champs[11] = rt::Trim(Text1(6).Text());
    champs[16] = Solde_entre_blancs(t.Reste_total());
    champs[17] = Solde_entre_blancs(t.Reste_prets());
    champs[18] = Solde_entre_blancs(t.Reste_coop());
    // Each row also carries the beneficiary (num_chap), whose Latin names the
    // French sheet reads.
    const int64_t agent = Agent_affiche;
    // No selection formula is passed here, unlike the request forms, which filter on the shown
    // beneficiary.
    store::Imprimer_etat_complet(Report1, arabe ? "F_SUIVI.RPT" : "FF_SUIVI.RPT", "", champs,
                                 [&lignes, agent](dao::Recordset& tampon) {
                                     for (const Ligne_suivi& l : lignes) {
                                         tampon.AddNew();
                                         tampon("num_chap") = dao::Variant(agent);
                                         tampon("nature") = dao::Variant(l.nature);
                                         tampon("numero") = dao::Variant(l.numero);
                                         tampon("Date") = l.date;
                                         tampon("objet") = dao::Variant(l.objet);
                                         tampon("montant") = dao::Variant(l.montant);
                                         tampon.Update();
                                     }
                                 });
}

// ---- The printed forms -------------------------------------------------------------

void Fiche_agent::Imprimer_fiche_vierge() {
    // The Latin heading whatever the interface's language.
    store::Imprimer_etat_complet(Report1, "Fiche_V.RPT", "", store::Entete_textes(false));
}

void Fiche_agent::Imprimer_formulaire() {
    // The first checked option among 1 to 14 gives the form. When none is checked, k ends at 15
    // and nothing prints.
    int k = 1;
    while (k <= 14 && !Option2(k).Value()) ++k;
    if (k > 14) return;
    const store::Etat& e = store::etat();
    store::Champs_textes champs = store::Entete_textes(false);
    // The number of the identity line as it is written, leading zeros and all.
    champs[5] = Chiffres_en_tete(e.Identite_latine_3.Lire());
    champs[6] = "****** Commune ******";
    const std::string naissance = rt::Trim(Text1(2).Text());
    // A ten-character date such as 01/02/1980 goes through rt::Date_inversee; a text of any other
    // length prints as typed.
    champs[7] = naissance.size() == 10 ? rt::Date_inversee(naissance) : naissance;
    // The text of box 8 and the caption of label 19, joined by two blanks.
    champs[8] = rt::Trim(Text1(8).Text()) + "  " + rt::Trim(Label1(19).Caption());
    champs[9] = rt::Trim(Text1(12).Text());
    // The option number names the report without a leading zero: option 3, captioned (P03), prints
    // P3.RPT, filtered by a formula such as {Agents.Num}= 42 for beneficiary 42.
    store::Imprimer_etat_complet(Report1, "P" + std::to_string(k) + ".RPT",
                                 "{Agents.Num}= " + std::to_string(Agent_affiche), champs);
}

}  // namespace fiche

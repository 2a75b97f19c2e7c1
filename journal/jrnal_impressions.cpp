// The prints of the activity journal: the five detailed statements and the recap.
#include "journal/jrnal.h"

#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "store/etat.h"
#include "store/impression.h"

namespace journal {

namespace {

struct Etat_detail {
    const char* modele_fr;
    const char* modele_ar;
    const char* champ_date;  // the date field of the formula, as the report names it
    const char* table;
    const char* categorie;   // condition of the kind, "" for none
    const char* titre_fr;
    const char* titre_ar;
    const char* mots_report;  // before the brought-forward amount, in a French print
};

const Etat_detail Etats[Nombre_onglets] = {
    {"Journal1.RPT", "JrnalA1.RPT", "{Recettes.date}", "Recettes", "", "Etat détaillé des recettes",
     "بـيان مـفـصـل للإيـرادات", "Recettes antérieures "},
    {"Journal2.RPT", "JrnalA2.RPT", "{Remb.date}", "Remb", "", "Etat détaillé des rembouresements",
     "بـيـان مـفـصـل للـتـسـديـد", "Remboursements antérieures "},
    {"Journal3.RPT", "JrnalA3.RPT", "{Depenses.date}", "Depenses", " and {Depenses.Type_Dep}= 2",
     "Etat détaillé des prêts", " بـيان مـفـصـل للـسـلـفـيات ", "prêts antérieurs "},
    {"Journal4.RPT", "JrnalA4.RPT", "{Depenses.Date}", "Depenses", " and {Depenses.Type_Dep}= 1",
     "Etat détaillé des aides et allocations", "بـيان مـفـصـل للإعـانـات", "Aides antérieures "},
    {"Journal5.RPT", "JrnalA5.RPT", "{Depenses.date}", "Depenses", " and {Depenses.Type_Dep}= 3",
     "Etat détaillé des dépense de fonctionnement", " بـيان مـفـصـل لـنـفـقـات الـتـسـيير ",
     "Dépenses antérieures "},
};

// date(yyyy,mm,dd) of the report engine's formulas, datetime(yyyy,mm,dd,hh,nn,ss)
// for a moment of the day.
std::string Date_formule(const rt::Date& d) {
    std::string f = rt::Format(d, "yyyy,mm,dd");
    if (d.has_time()) return "datetime(" + f + rt::Format(d, ",hh,nn,ss") + ")";
    return "date(" + f + ")";
}

// The heading of the print language: Langue_etat is 1 only while it is written.
void Entete(bool arabe) {
    store::Etat& e = store::etat();
    if (arabe) e.Langue_etat = 1;
    try {
        store::Ecrire_entete();
    } catch (...) {
        e.Langue_etat = 0;
        throw;
    }
    e.Langue_etat = 0;
}

}  // namespace

void Jrnal::Imprimer_detail(int onglet) {
    store::Etat& e = store::etat();
    const Etat_detail& etat = Etats[onglet];
    const bool arabe = Option1(0).Value();
    const std::string modele = arabe ? etat.modele_ar : etat.modele_fr;
    e.Nom_etat = modele;
    if (!store::Modele_present(modele)) return;
    // The period and the fiscal year the tab shows: the selection panel may
    // hold other dates, typed and left without applying them.
    if (!periode_) return;

    Entete(arabe);
    const Sommes& s = sommes_[onglet];
    const rt::Somme_centimes report = Valeur(s.report);
    const std::string total = rt::Trim(Label_total(onglet).Caption());
    dao::Recordset& t = e.Table_textes;
    t.MoveFirst();
    t.Edit();
    t("ch4") = arabe ? etat.titre_ar : etat.titre_fr;
    t("ch5") = arabe ? titre_arabe_ : titre_latin_;
    t("ch7") = report.nulle() ? std::string() : (arabe ? "" : etat.mots_report) + rt::Trim(Montant_journal(report));
    t("ch8") = report.nulle() ? std::string() : (arabe ? "" : "Total Général ") + total;
    t("ch9") = rt::Trim(Caption());
    t.Update();

    // The rows of the last day count whatever time they carry: the end bound is
    // its last second (31/12/9999 has no day after).
    std::string formule = std::string(etat.champ_date) + " >= " + Date_formule(periode_->debut) + " and " +
                          etat.champ_date + " <= " + Date_formule(rt::Fin_du_jour(periode_->fin));
    if (periode_->exercice) formule += " and {" + std::string(etat.table) + ".exercice} = " + std::to_string(*periode_->exercice);
    formule += etat.categorie;
    store::Imprimer_etat(Report1, modele, formule);
}

void Jrnal::Imprimer_recap_journal() {
    store::Etat& e = store::etat();
    const bool arabe = Option1(0).Value();
    const std::string modele = arabe ? "A_Recap.RPT" : "J_Recap.RPT";
    e.Nom_etat = modele;
    if (!store::Modele_present(modele)) return;

    Entete(arabe);
    // The closing captions in the language of the print.
    const std::array<std::string, 3> legendes = Legendes_recap(arabe ? 1 : -1);
    dao::Recordset& t = e.Table_textes;
    t.MoveFirst();
    t.Edit();
    t("ch4") = arabe ? "الـحـوصـلـة الـمـالـيـة" : "Etat récapitulatif";
    t("ch5") = arabe ? titre_arabe_ : titre_latin_;
    t("ch9") = std::string();
    t("ch11") = rt::Trim(legendes[0]);
    t("ch12") = rt::Trim(legendes[1]);
    t("ch13") = rt::Trim(legendes[2]);
    t.Update();

    // C1 .. C24: brought forward, movements and totals of the five tabs, the
    // credit, debit and balance, then the cooperative repayments and sales.
    const Recap& r = recap_;
    std::vector<Montant> c;
    for (int k = 0; k < 5; ++k) c.push_back(r.Report[k]);
    for (int k = 0; k < 5; ++k) c.push_back(r.MVM[k]);
    for (int k = 0; k < 8; ++k) c.push_back(r.Tot[k]);
    c.insert(c.end(), {r.Report[6], r.MVM[6], r.Tot[9], r.Report[5], r.MVM[5], r.Tot[8]});
    store::Vider_tampon();
    dao::Recordset& tampon = e.Table_tampon;
    tampon.AddNew();
    // A figure out of reach prints as a blank cell: the screen says so.
    for (std::size_t i = 0; i < c.size(); ++i) {
        const std::optional<int64_t> centimes = Valeur(c[i]).centimes();
        tampon("C" + std::to_string(i + 1)) =
            centimes ? rt::Variant(static_cast<double>(*centimes) / 100.0) : rt::Variant();
    }
    tampon.Update();
    store::Imprimer_etat(Report1, modele, "");
}

}  // namespace journal

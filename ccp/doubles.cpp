/*
 * Reads one year's repayments, joined to their beneficiaries and sorted by month, beneficiary,
 * date and key, and keeps them in order unless they are dropped as D.E. imports. Each retained
 * repayment that is followed by a retained one of the same month and beneficiary is listed.
 * Rechercher_doubles returns that list with a state that Message turns into the clerk's text.
 * Preparer_impression_doubles then writes the list into the report buffer and the texts table in
 * one transaction.
 */
#include "ccp/doubles.h"

#include <optional>

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace ccp {

// A null reference is never a D.E. import. Otherwise the text is trimmed and its last two
// characters are compared case by case, so "03/2011 DE" matches, while "03/2011 de" and a
// one-character reference do not.
bool Prelevement_DE(const rt::Variant& num_cheque) {
    if (num_cheque.is_null()) return false;
    const std::string t = rt::Trim(num_cheque.to_text());
    return t.size() >= 2 && t.compare(t.size() - 2, 2, "DE") == 0;
}

// Trouves, and any value outside the three named states, give an empty text.
std::string Doubles::Message() const {
    switch (etat) {
    case Etat::Aucun_remboursement: return "Aucun remboursement rencontré";
    case Etat::Aucun_double: return "Aucun double prélèvement rencontré";
    case Etat::Trouves: break;
    }
    return "";
}

// Repayments whose Num_Depense is null are kept; only those equal to 21 are dropped. The left join
// keeps a repayment whose beneficiary row is missing, with a_num null.
Doubles Rechercher_doubles(int annee, bool exclure_de) {
    Doubles d;
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select Remb.num, Remb.num_agent, Remb.MM, Remb.montant, Remb.Date, Remb.Num_cheque, "
        "Agents.num as a_num, Agents.N_CCP, Agents.Nom, Agents.Prenom "
        "from Remb left join Agents on Agents.num = Remb.num_agent "
        "where Remb.AA = ? and (Remb.Num_Depense is null or Remb.Num_Depense <> 21) "
        "order by Remb.MM, Remb.num_agent, Remb.Date, Remb.num",
        {dao::Variant(annee)});
    // An empty year returns with etat still at its default, Aucun_remboursement. A year whose
    // every row is an excluded D.E. import instead goes through the loop and ends as Aucun_double.
    if (rs.Eof()) {
        rs.Close();
        return d;
    }
    // The retained repayments in order, with the (month, beneficiary) of each: one
    // is listed when the next retained one is of the same month and beneficiary, so
    // only the one before is held.
    struct Retenu {
        int64_t mois, agent;
        Double_prelevement p;
    };
    std::optional<Retenu> precedent;
    // The fields found once, read at every row.
    const dao::Field num_cheque = rs("Num_cheque"), mm = rs("MM"), num_agent = rs("num_agent"), num = rs("num"),
                     a_num = rs("a_num"), n_ccp = rs("N_CCP"), nom = rs("Nom"), prenom = rs("Prenom"),
                     montant = rs("montant"), date = rs("Date");
    for (; !rs.Eof(); rs.MoveNext()) {
        const rt::Variant objet = num_cheque.Value();
        // A skipped D.E. row never becomes precedent. So two repayments of one month and
        // beneficiary that are separated only by an excluded import are still paired.
        if (exclure_de && Prelevement_DE(objet)) continue;
        Retenu r;
        r.mois = mm.Long();
        r.agent = num_agent.Long();
        r.p.remb = num.Long();
        r.p.agent = r.agent;
        r.p.agent_trouve = !a_num.IsNull();
        // Without a beneficiary, the CCP number and names keep their defaults, and agent_trouve
        // false makes the print leave them blank.
        if (r.p.agent_trouve) {
            r.p.n_ccp = n_ccp.Double();
            r.p.nom = nom.Text();
            r.p.prenom = prenom.Text();
        }
        r.p.montant = montant.Double();
        r.p.date = date.Value().to_date();
        r.p.objet = objet.is_null() ? "" : objet.to_text();
        // Example: retained rows with keys 5, 8 and 9, all of month 3 and beneficiary 12. At key
        // 8, key 5 is listed; at key 9, key 8 is listed; key 9 is never compared with a later row
        // of the same pair.
        if (precedent && precedent->mois == r.mois && precedent->agent == r.agent)
            d.lignes.push_back(std::move(precedent->p));
        precedent = std::move(r);
    }
    rs.Close();
    d.etat = d.lignes.empty() ? Doubles::Etat::Aucun_double : Doubles::Etat::Trouves;
    return d;
}

// The buffer is emptied first, then rows are numbered 1, 2, 3 in list order. For a row without a
// beneficiary, ccp and objet stay blank; otherwise objet holds the trimmed surname and first name
// joined by two blanks, and Obs holds the reference.
void Preparer_impression_doubles(const std::vector<Double_prelevement>& lignes, const std::string& ligne_annee) {
    store::Etat& e = store::etat();
    dao::Transaction t(e.Espace_travail);
    store::Vider_tampon();
    dao::Recordset& tampon = e.Table_tampon;
    int64_t n = 0;
    for (const Double_prelevement& l : lignes) {
        tampon.AddNew();
        tampon("numero") = dao::Variant(++n);
        tampon("ccp") = dao::Variant(l.agent_trouve ? rt::Nombre_texte(l.n_ccp) : std::string());
        tampon("objet") = dao::Variant(l.agent_trouve ? rt::Trim(l.nom) + "  " + rt::Trim(l.prenom) : std::string());
        tampon("montant") = dao::Variant(l.montant);
        tampon("Date") = l.date ? dao::Variant(*l.date) : dao::Variant();
        tampon("Obs") = dao::Variant(rt::Trim(l.objet));
        tampon("Report") = dao::Variant(std::string(" "));
        tampon.Update();
    }
    dao::Recordset& textes = e.Table_textes;
    // The texts table's first row is overwritten, not added to: ch1 takes the title and ch2 the
    // year line passed in.
    textes.MoveFirst();
    textes.Edit();
    textes("ch1") = dao::Variant(std::string("Prélèvements doublement enregistrés"));
    textes("ch2") = dao::Variant(ligne_annee);
    textes.Update();
    // Nothing is committed before this call; an exception thrown earlier leaves Valider uncalled.
    t.Valider();
}

}  // namespace ccp

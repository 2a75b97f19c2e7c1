/*
 * Each public operation opens a dao::Transaction on the workspace, runs every check that may
 * refuse before its first write, writes the Depenses, Remb, AGENTS or Instces rows, and commits
 * with Valider; a refusal returns without Valider. The single and the in-batch repayment share
 * Ecrire_remboursement, while Lot_remboursements repeats the same checks through two statements
 * prepared once. Deletions and cancellations read their row through Lire_depense or
 * Lire_remboursement, and the matching *_refusee functions call that reader alone, so a window
 * gets the same answer without writing. Changer_pret keeps a loan's total_remb in step with every
 * repayment recorded or cancelled.
 */
#include "loans/operations/operations.h"

#include <stdexcept>

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/nombres.h"
#include "store/credit.h"
#include "store/depenses.h"
#include "store/etat.h"
#include "store/remboursements.h"

namespace loans {

namespace {

dao::Database& Base() { return store::etat().Base_donnees; }

using store::Total_plus;

// The beneficiary's balances, for an edit; Eof when he does not exist. Only the
// fields the grants, deletions and cancellations read or write.
dao::Recordset Agent(int64_t agent) {
    // One row by key, opened for editing in place: Accorder hands it to Porter_depense,
    // Annuler_remboursement edits Credit and Date_der on it.
    return Base().OpenRecordset("select num, suppr, sortie, debit, Credit, Date_der from AGENTS where num = ?",
                                {dao::Variant(agent)});
}

// The repaid total of loan `pret` moved by a repayment recorded (+) or
// cancelled (-); a cancellation also clears its flag. An imported repayment
// (-1) names no loan.
void Changer_pret(int64_t pret, double montant) {
    // pret below 1 covers the imported origin -1 and 0; 21 is a cooperative repayment. Only a row
    // of kind loan is changed, so a number that names an aid changes nothing.
    if (pret < 1 || pret == Origine_coop) return;
    dao::Recordset d = Base().OpenRecordset("select * from Depenses where num = ? and Type_Dep = ?",
                                            {dao::Variant(pret), dao::Variant(Nature_pret)});
    if (!d.Eof()) {
        d.Edit();
        // The signed amount moves the total: a repayment of 300 adds 300, and its cancellation
        // takes the same 300 off.
        d("total_remb") = Total_plus(d("total_remb").Double(), montant);
        // Any cancellation clears flag_remb, whatever the total left.
        if (montant < 0) d("flag_remb") = 0;
        d.Update();
    }
    d.Close();
}

}  // namespace

std::string Texte_refus(Refus r) {
    switch (r) {
        case Refus::Aucun: return "";
        case Refus::Montant: return "Montant incorrect";
        case Refus::Date: return "Date incorrecte";
        case Refus::Nature: return "Nature de dépense incorrecte";
        case Refus::Article: return "Article non sélectionné";
        case Refus::Credit_insuffisant: return "Crédit insuffisant";
        case Refus::Introuvable: return "Enregistrement introuvable";
        case Refus::Remboursements: return "Annulation non autorisée\nSuppression des remboursements requise";
        case Refus::Mandatee: return "Annulation non autorisée\nDépenses mandatée";
        case Refus::Decouvert: return "Annulation non autorisée\nCrédit de l'article insuffisant";
        case Refus::Cooperatif: return "Opération de la coopérative";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

Resultat Accorder(const Octroi& o) {
    // Nature, amount, date and article number are checked before the transaction opens; the
    // database is read only once these pass.
    if (o.Nature != Nature_aide && o.Nature != Nature_pret) return {Refus::Nature};
    const std::optional<double> montant = rt::Montant_stocke(o.Montant);
    if (!montant) return {Refus::Montant};
    if (!o.Date.valid()) return {Refus::Date};
    if (o.Article < 1) return {Refus::Article};

    // The article, the beneficiary and the article's credit are read inside the transaction that
    // writes, so the credit check and the write see the same state.
    dao::Transaction t(store::etat().Espace_travail);
    dao::Recordset art = Base().OpenRecordset("select Num_Chapitre from Articles where num = ?", {dao::Variant(o.Article)});
    // An article number that names no row refuses as Article, like no article at all.
    if (art.Eof()) return {Refus::Article};
    const dao::Variant chapitre = art("Num_Chapitre").Value();
    art.Close();
    dao::Recordset ag = Agent(o.Agent);
    if (ag.Eof()) return {Refus::Introuvable};
    if (!rt::Montant_couvert(*montant, store::Credit_article_num(o.Article))) return {Refus::Credit_insuffisant};

    // A struck-off beneficiary's totals stay as they are; the row keeps what the
    // grant did, for its deletion to undo exactly that.
    const bool porte = !ag("suppr").Bool();
    dao::Recordset d = Base().OpenRecordset("Depenses");
    d.AddNew();
    d("Date") = o.Date;
    d("MM") = o.Date.m;
    d("AA") = o.Date.y;
    d("Num_Chapitre") = chapitre;
    d("Num_Article") = o.Article;
    d("num_agent") = o.Agent;
    d("montant") = *montant;
    d("Type_Dep") = o.Nature;
    d("flag_remb") = 0;
    d("objet") = rt::Trim(o.Objet);
    d("exercice") = o.Exercice;
    // flag_totaux records whether this grant moved the totals, so a later deletion takes off
    // exactly that.
    d("flag_totaux") = porte ? 1 : 0;
    d.Update();
    // The key the database gave the new row, read after Update; it is returned in Resultat.Num.
    const int64_t num = d("num").Long();
    d.Close();

    if (porte) store::Porter_depense(ag, o.Nature, *montant);
    ag.Close();
    t.Valider();
    return {Refus::Aucun, num};
}

namespace {

// The repayment's rows, inside the caller's transaction. Every refusal comes
// before the first write.
Resultat Ecrire_remboursement(const Remboursement& r) {
    const std::optional<double> montant = rt::Montant_stocke(r.Montant);
    if (!montant) return {Refus::Montant};
    if (!r.Date.valid()) return {Refus::Date};
    if (r.Pret == Origine_coop) return {Refus::Cooperatif};

    // His Credit as it stands; the row is written once, after the repayment's own.
    dao::Recordset ag = Base().OpenRecordset("select Credit from AGENTS where num = ?", {dao::Variant(r.Agent)});
    if (ag.Eof()) return {Refus::Introuvable};
    // Credit is computed before the Remb row is added, and AGENTS is written once at the end with
    // it and this repayment's date as Date_der, even when that date is older than his previous
    // one.
    const double credit = Total_plus(ag("Credit").Double(), *montant);
    ag.Close();

    const int64_t num = store::Ajouter_remb(
        {r.Agent, r.Date, *montant, r.Pret, r.Article, r.Mode, r.Exercice});

    // The loan repaid keeps the total of its typed repayments.
    Changer_pret(r.Pret, *montant);

    // dbFailOnError makes a failed update throw, so the caller's guard does not commit a Remb row
    // without its Credit.
    Base().Execute("update AGENTS set Credit = ?, Date_der = ? where num = ?", dao::dbFailOnError,
                   {dao::Variant(credit), dao::Variant(r.Date), dao::Variant(r.Agent)});
    return {Refus::Aucun, num};
}

}  // namespace

Resultat Enregistrer_remboursement(const Remboursement& r) {
    dao::Transaction t(store::etat().Espace_travail);
    const Resultat fait = Ecrire_remboursement(r);
    // A refusal returns before any write, so there is nothing to undo and no commit.
    if (fait) t.Valider();
    return fait;
}

Resultat Enregistrer_remboursement_en_lot(const Remboursement& r) {
    // Checked here, because Ecrire_remboursement opens no transaction of its own.
    if (!store::etat().Espace_travail.InTransaction())
        throw rt::Erreur_logique("Enregistrer_remboursement_en_lot : aucune transaction ouverte");
    return Ecrire_remboursement(r);
}

struct Lot_remboursements::Instructions {
    // The placeholders' order matches the array built in Enregistrer: date, month, year, amount,
    // agent, loan, article, mode, exercise.
    dao::Instruction ajout{Base(),
                           "insert into Remb (Date, MM, AA, montant, num_agent, Num_Depense, Num_Article, "
                           "Num_cheque, exercice) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"};
    dao::Instruction agent{Base(), "update AGENTS set Credit = ?, Date_der = ? where num = ?"};
};

Lot_remboursements::Lot_remboursements() {
    // Checked before preparing, so no statement exists outside the caller's transaction.
    if (!store::etat().Espace_travail.InTransaction())
        throw rt::Erreur_logique("Lot_remboursements : aucune transaction ouverte");
    ecrire_ = std::make_unique<Instructions>();
}

Lot_remboursements::~Lot_remboursements() = default;

Refus Lot_remboursements::Enregistrer(const Remboursement& r) {
    // The same checks in the same order as Ecrire_remboursement, so both refuse the same lines.
    const std::optional<double> montant = rt::Montant_stocke(r.Montant);
    if (!montant) return Refus::Montant;
    if (!r.Date.valid()) return Refus::Date;
    if (r.Pret == Origine_coop) return Refus::Cooperatif;

    // His Credit as it stands; the row is written once, after the repayment's own.
    double credit;
    {
        dao::Lecture ag(Base(), "select Credit from AGENTS where num = ?", {dao::Variant(r.Agent)});
        if (!ag.Suivante()) return Refus::Introuvable;
        // The Credit column may come back as text; it is then converted through Variant, otherwise
        // read as a real.
        const double avant = ag.Genre(0) == dao::Genre_valeur::Texte ? dao::Variant(std::string(ag.Texte(0))).to_double()
                                                                      : ag.Reel(0);
        credit = Total_plus(avant, *montant);
    }
    // The same ISO date text goes to Remb.Date and to Date_der.
    const dao::Variant date(r.Date.iso());
    const dao::Variant ligne[] = {date,
                                  dao::Variant(r.Date.m),
                                  dao::Variant(r.Date.y),
                                  dao::Variant(*montant),
                                  dao::Variant(r.Agent),
                                  dao::Variant(r.Pret),
                                  dao::Variant(r.Article),
                                  dao::Variant(rt::Left(rt::Trim(r.Mode), 30)),
                                  dao::Variant(r.Exercice)};
    ecrire_->ajout.Executer(ligne);
    // The loan's total still goes through a recordset for each line that names a loan.
    Changer_pret(r.Pret, *montant);
    const dao::Variant agent[] = {dao::Variant(credit), date, dao::Variant(r.Agent)};
    ecrire_->agent.Executer(agent);
    return Refus::Aucun;
}

namespace {

// An aid or loan of the beneficiary before its deletion, and why it may not go.
struct Depense_lue {
    Refus Motif = Refus::Aucun;
    store::Depense_agent Ligne;
};

// Checks in this order: a row of this beneficiary, a cooperative sale, an aid or loan, repayments
// on a loan, a payment slip. A repaid loan that is also on a slip therefore answers
// Remboursements.
Depense_lue Lire_depense(int64_t depense, int64_t agent) {
    const std::optional<store::Depense_agent> d = store::Lire_depense_agent(depense, agent);
    if (!d) return {Refus::Introuvable, {}};
    if (d->Nature == Nature_vente_coop) return {Refus::Cooperatif, {}};
    if (d->Nature != Nature_aide && d->Nature != Nature_pret) return {Refus::Introuvable, {}};
    // A loan that this beneficiary's typed repayments name: they go first.
    if (d->Nature == Nature_pret) {
        // Only repayments of this beneficiary count; imported ones name no loan and never block.
        dao::Recordset rb = Base().OpenRecordset("select num from Remb where Num_Depense = ? and num_agent = ?",
                                                 {dao::Variant(depense), dao::Variant(agent)});
        const bool rembourse = !rb.Eof();
        rb.Close();
        if (rembourse) return {Refus::Remboursements, {}};
    }
    if (d->Page > 0) return {Refus::Mandatee, {}};
    return {Refus::Aucun, *d};
}

}  // namespace

// The window's check may go stale before the deletion, so Supprimer_depense reads again inside its
// own transaction.
Refus Suppression_refusee(int64_t depense, int64_t agent) { return Lire_depense(depense, agent).Motif; }

Resultat Supprimer_depense(int64_t depense, int64_t agent) {
    dao::Transaction t(store::etat().Espace_travail);
    const Depense_lue l = Lire_depense(depense, agent);
    if (l.Motif != Refus::Aucun) return {l.Motif};
    // What the grant carried comes off, whatever his state now.
    store::Supprimer_depense_agent(depense, agent, l.Ligne);
    t.Valider();
    return {};
}

namespace {

struct Remboursement_lu {
    Refus Motif = Refus::Aucun;
    int64_t Pret = 0;
    double Montant = 0;
};

Remboursement_lu Lire_remboursement(int64_t remboursement, int64_t agent) {
    Remboursement_lu l;
    dao::Recordset rb = Base().OpenRecordset("select * from Remb where num = ? and num_agent = ?",
                                             {dao::Variant(remboursement), dao::Variant(agent)});
    // The loan and amount stay at their defaults on a refusal.
    if (rb.Eof()) return {Refus::Introuvable};
    l.Pret = rb("Num_Depense").Long();
    l.Montant = rb("montant").Double();
    // A Null article gives -1, which skips the credit check below.
    const int64_t article = rb("Num_Article").IsNull() ? -1 : rb("Num_Article").Long();
    rb.Close();
    if (l.Pret == Origine_coop) return {Refus::Cooperatif};
    // The repayment gave its amount back to its article: taking it away must
    // not overdraw the article.
    if (article >= 1 && l.Montant > 0 && !rt::Montant_couvert(l.Montant, store::Credit_article_num(article)))
        return {Refus::Decouvert};
    return l;
}

// The beneficiary's loan repayment recorded last (the highest key), whose date
// Date_der holds whatever that date: its key and its date (0 and Null when none).
std::pair<int64_t, dao::Variant> Dernier_remboursement(int64_t agent) {
    // Ordered by key, not by date: with repayments 40 dated in March and 41 dated in January, 41
    // is the last and its January date is returned. Cooperative repayments are left out; imported
    // ones count.
    dao::Recordset r = Base().OpenRecordset(
        "select num, Date from Remb where num_agent = ? and Num_Depense <> ? order by num desc",
        {dao::Variant(agent), dao::Variant(Origine_coop)});
    std::pair<int64_t, dao::Variant> d{0, dao::Variant()};
    if (!r.Eof()) d = {r("num").Long(), r("Date").Value()};
    r.Close();
    return d;
}

}  // namespace

Refus Annulation_refusee(int64_t remboursement, int64_t agent) {
    return Lire_remboursement(remboursement, agent).Motif;
}

Resultat Annuler_remboursement(int64_t remboursement, int64_t agent) {
    dao::Transaction t(store::etat().Espace_travail);
    const Remboursement_lu l = Lire_remboursement(remboursement, agent);
    if (l.Motif != Refus::Aucun) return {l.Motif};
    // Compared before the delete, since the row's key can no longer be found afterwards.
    const bool etait_dernier = Dernier_remboursement(agent).first == remboursement;

    Base().Execute("delete * from Remb where num = ?", dao::dbFailOnError, {dao::Variant(remboursement)});
    Changer_pret(l.Pret, -l.Montant);

    dao::Recordset ag = Agent(agent);
    // With no AGENTS row, the Remb row and the loan's total still change and the transaction
    // commits.
    if (!ag.Eof()) {
        ag.Edit();
        ag("Credit") = Total_plus(ag("Credit").Double(), -l.Montant);
        if (etait_dernier) ag("Date_der") = Dernier_remboursement(agent).second;  // Null when none is left
        ag.Update();
    }
    ag.Close();
    t.Valider();
    return {};
}

Resultat Enregistrer_dossier(const Dossier& d) {
    // Both dates, the article and a non-empty label are checked before the transaction opens.
    if (!d.Date.valid() || (d.Traite_le && !d.Traite_le->valid())) return {Refus::Date};
    if (d.Article < 1 || rt::Trim(d.Objet).empty()) return {Refus::Article};
    dao::Transaction t(store::etat().Espace_travail);
    // A new file opens the table to add a row; a rewrite looks the file up under its previous
    // beneficiary, then stores Agent, which moves it to the new one.
    dao::Recordset rs = d.Num == 0 ? Base().OpenRecordset("Instces")
                                   : Base().OpenRecordset("select * from Instces where num = ? and num_agent = ?",
                                                          {dao::Variant(d.Num),
                                                           dao::Variant(d.Agent_avant ? d.Agent_avant : d.Agent)});
    if (d.Num == 0) {
        rs.AddNew();
    } else {
        if (rs.Eof()) return {Refus::Introuvable};
        rs.Edit();
    }
    rs("num_agent") = d.Agent;
    rs("Date") = d.Date;
    rs("MM") = d.Date.m;
    rs("AA") = d.Date.y;
    rs("objet") = rt::Left(rt::Trim(d.Objet), 35);
    rs("NB_P") = d.Bareme;
    // Null when no processing date is given.
    rs("date_tr") = d.Traite_le ? dao::Variant(*d.Traite_le) : dao::Variant();
    rs("exercice") = d.Exercice;
    rs("N_Article") = d.Article;
    rs("suite") = d.Accord ? 1 : 0;
    rs.Update();
    const int64_t num = rs("num").Long();
    rs.Close();
    t.Valider();
    return {Refus::Aucun, num};
}

Resultat Supprimer_dossier(int64_t dossier, int64_t agent) {
    dao::Transaction t(store::etat().Espace_travail);
    const std::vector<dao::Variant> cle{dao::Variant(dossier), dao::Variant(agent)};
    // Checked first so that a file missing for this beneficiary refuses as Introuvable; the same
    // key then drives the delete.
    dao::Recordset rs = Base().OpenRecordset("select num from Instces where num = ? and num_agent = ?", cle);
    const bool la = !rs.Eof();
    rs.Close();
    if (!la) return {Refus::Introuvable};
    Base().Execute("delete * from Instces where num = ? and num_agent = ?", dao::dbFailOnError, cle);
    t.Valider();
    return {};
}

}  // namespace loans

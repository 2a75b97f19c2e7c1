/*
 * Writes the register of earlier loans, table Passif. Enregistrer_passif adds or overwrites a row
 * inside one transaction on the shared workspace, appending a minimal AGENTS card first when one
 * is given. Supprimer_passif deletes a row by number.
 */
#include "loans/passif.h"

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace loans {

namespace {

dao::Database& Base() { return store::etat().Base_donnees; }

int64_t Ajouter_carte(const Carte_minimale& c) {
    // The condition selects no row: the recordset serves only to append one card.
    dao::Recordset rs = Base().OpenRecordset("select * from AGENTS where num = 0");
    rs.AddNew();
    rs("Nom") = rt::Trim(c.Nom);
    rs("a_nom") = rt::Trim(c.Nom);
    rs("Prenom") = rt::Trim(c.Prenom);
    rs("a_prenom") = rt::Trim(c.Prenom);
    rs("ccp") = rt::Trim(c.ccp);
    rs("N_CCP") = static_cast<double>(c.N_CCP);
    rs("clef") = rt::Trim(c.clef);
    rs.Update();
    // The new card's key is read back after Update and returned so the loan can point to it.
    const int64_t num = rs("num").Long();
    rs.Close();
    return num;
}

}  // namespace

std::optional<Passif_ecrit> Enregistrer_passif(int64_t num, const Pret_anterieur& p,
                                               const std::optional<Carte_minimale>& carte) {
    dao::Transaction t(store::etat().Espace_travail);
    Passif_ecrit ecrit{num, p.Agent};
    dao::Recordset rs;
    if (num == 0) {
        dao::Recordset dernier = Base().OpenRecordset("select max(Num) as N from Passif");
        // The new number is the highest Num plus one, read inside the transaction: with a highest
        // of 41 the loan gets 42.
        ecrit.Num = dernier("N").Long() + 1;
        dernier.Close();
        rs = Base().OpenRecordset("select * from Passif where Num = ?", {dao::Variant(int64_t{-1})});
    } else {
        rs = Base().OpenRecordset("select * from Passif where Num = ?", {dao::Variant(num)});
        if (rs.Eof()) return std::nullopt;
    }
    if (carte) ecrit.Agent = Ajouter_carte(*carte);
    // Amounts go to whole centimes so Solde is an exact difference: 1234.56 less 200 gives 123456
    // − 20000 = 103456, written as 1034.56. An amount Centimes cannot convert counts as 0.
    const int64_t montant = rt::Centimes(p.Montant).value_or(0);
    const int64_t remb = rt::Centimes(p.Remb).value_or(0);
    if (num == 0) {
        rs.AddNew();
        rs("Num") = ecrit.Num;
    } else {
        rs.Edit();
    }
    rs("Num_Agent") = ecrit.Agent;
    rs("Date") = p.Date;
    rs("N_Article") = p.Article;
    rs("Objet") = rt::Left(rt::Trim(p.Objet), 35);
    rs("Montant") = static_cast<double>(montant) / 100;
    rs("Remb") = static_cast<double>(remb) / 100;
    rs("Solde") = static_cast<double>(montant - remb) / 100;
    rs.Update();
    rs.Close();
    t.Valider();
    return ecrit;
}

bool Supprimer_passif(int64_t num) {
    Base().Execute("delete * from Passif where Num = ?", dao::dbFailOnError, {dao::Variant(num)});
    return Base().RecordsAffected() > 0;
}

}  // namespace loans

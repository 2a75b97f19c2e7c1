/*
 * Appends one repayment row to the Remb table of the program state's database, filling MM and AA
 * from its day, and returns the new row's key.
 */
#include "store/remboursements.h"

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace store {

int64_t Ajouter_remb(const Ligne_remb& l) {
    dao::Recordset rb = etat().Base_donnees.OpenRecordset("Remb");
    rb.AddNew();
    rb("Date") = l.Date;
    rb("MM") = l.Date.m;
    rb("AA") = l.Date.y;
    rb("montant") = l.Montant;
    rb("num_agent") = l.Agent;
    rb("Num_Depense") = l.Depense;
    rb("Num_Article") = l.Article;
    // Cut to 30 characters because the schema declares Num_cheque as a 30-character text field.
    rb("Num_cheque") = rt::Left(rt::Trim(l.Reference), 30);
    rb("exercice") = l.Exercice;
    rb.Update();
    const int64_t num = rb("num").Long();
    rb.Close();
    return num;
}

}  // namespace store

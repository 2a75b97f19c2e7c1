/*
 * Writes and deletes the pending-file rows of Instces. Ajouter_instance and Modifier_instance both
 * fill the row through Ecrire, so an insert and an edit set the same columns in the same way. The
 * fiscal year is taken from Exercice_courant at the moment of writing, and both deletes run with
 * dbFailOnError.
 */
#include "beneficiaries/fiche/instances.h"

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace fiche {

namespace {

dao::Database& Base() { return store::etat().Base_donnees; }

void Ecrire(dao::Recordset& rs, const Dossier_instance& d) {
    rs("num_agent") = d.Agent;
    rs("Date") = d.Date;
    // Month and year are stored beside the full date, both taken from it.
    rs("MM") = d.Date.m;
    rs("AA") = d.Date.y;
    rs("objet") = rt::Left(rt::Trim(d.Objet), Longueur_objet_instance);
    rs("NB_P") = d.Nombre_pieces;
    rs("date_tr") = d.Traite_le ? dao::Variant(*d.Traite_le) : dao::Variant();
    rs("exercice") = store::etat().Exercice_courant;
    rs("N_Article") = d.Article;
    rs("suite") = d.Accorde ? 1 : 0;
}

}  // namespace

int64_t Ajouter_instance(const Dossier_instance& d) {
    dao::Recordset rs = Base().OpenRecordset("select * from Instces where num = 0");
    rs.AddNew();
    Ecrire(rs, d);
    rs.Update();
    // The key is read back from the recordset once Update has written the row.
    const int64_t num = rs("num").Long();
    rs.Close();
    return num;
}

bool Modifier_instance(int64_t num, const Dossier_instance& d) {
    dao::Recordset rs = Base().OpenRecordset("select * from Instces where num = ?", {dao::Variant(num)});
    const bool trouve = !rs.Eof();
    if (trouve) {
        rs.Edit();
        Ecrire(rs, d);
        rs.Update();
    }
    rs.Close();
    return trouve;
}

bool Supprimer_instance(int64_t num) {
    Base().Execute("delete * from Instces where num = ?", dao::dbFailOnError, {dao::Variant(num)});
    // The count of the delete just run, which is 0 when no row had that key.
    return Base().RecordsAffected() > 0;
}

void Supprimer_instances_de(int64_t agent) {
    Base().Execute("delete * from Instces where Num_Agent = ?", dao::dbFailOnError, {dao::Variant(agent)});
}

}  // namespace fiche

/*
 * Writes a beneficiary's AGENTS row and his pending files in Instces. Inscrire_agent,
 * Annuler_inscription and Supprimer_definitivement each open a dao::Transaction on the shared
 * workspace and call Valider only as their last step, so an early return or a thrown error skips
 * the commit. Radier_agent and Reintegrer_agent edit the one row in place, outside any
 * transaction.
 */
#include "beneficiaries/inscription.h"

#include "beneficiaries/fiche/registre.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace beneficiaries {

namespace {

dao::Database& Base() { return store::etat().Base_donnees; }

// Every pending file of a beneficiary, failing on any error.
void Supprimer_instances_de(int64_t agent) {
    Base().Execute("delete * from Instces where Num_Agent = ?", dao::dbFailOnError, {dao::Variant(agent)});
}

// True when the query, with num bound to its single parameter, returns at least one row.
bool Existe(const std::string& sql, int64_t num) {
    dao::Recordset rs = Base().OpenRecordset(sql, {dao::Variant(num)});
    const bool oui = !rs.Eof();
    rs.Close();
    return oui;
}

}  // namespace

int64_t Inscrire_agent(const Nouvel_agent& a, const std::optional<loans::Dossier>& premier_dossier) {
    dao::Transaction t(store::etat().Espace_travail);
    // The recordset serves only to append with AddNew; the new row's key is read back after
    // Update.
    dao::Recordset rs = Base().OpenRecordset("select * from AGENTS where num = 0");
    rs.AddNew();
    rs("Nom") = rt::Trim(a.Nom);
    rs("Prenom") = rt::Trim(a.Prenom);
    rs("naiss") = a.naiss ? dao::Variant(*a.naiss) : dao::Variant();
    rs("lieu") = rt::Trim(a.lieu);
    rs("Adr1") = rt::Trim(a.Adr1);
    rs("adr2") = rt::Trim(a.adr2);
    rs("localite") = rt::Trim(a.localite);
    rs("tel") = rt::Trim(a.tel);
    rs("ccp") = rt::Trim(a.ccp);
    rs("N_CCP") = static_cast<double>(a.N_CCP);
    rs("clef") = rt::Trim(a.clef);
    rs("sexe") = a.sexe;
    rs("a_nom") = rt::Trim(a.a_nom);
    rs("a_prenom") = rt::Trim(a.a_prenom);
    rs("Fonction") = a.Fonction;
    rs("num_commune") = a.num_commune;
    rs("num_Daira") = a.num_Daira;
    rs("code_paiement") = 0;
    rs.Update();
    // Read after Update, this key goes to the first file and is what the caller keeps for an undo.
    const int64_t num = rs("num").Long();
    rs.Close();
    if (premier_dossier) {
        // Works on a copy, so the caller's Dossier keeps its own Num and Agent.
        loans::Dossier d = *premier_dossier;
        d.Num = 0;
        d.Agent = num;
        // A refused file returns 0 before Valider, so the beneficiary's row is not committed
        // either.
        if (!loans::Enregistrer_dossier(d)) return 0;
    }
    t.Valider();
    return num;
}

void Annuler_inscription(int64_t num) {
    dao::Transaction t(store::etat().Espace_travail);
    // The row and its pending files go in the same transaction, so an error in either one leaves
    // both uncommitted.
    Base().Execute("delete * from AGENTS where num = ?", dao::dbFailOnError, {dao::Variant(num)});
    Supprimer_instances_de(num);
    t.Valider();
}

bool Agent_a_des_mouvements(int64_t num) {
    // Stops at the first of the three tables that names the beneficiary.
    return Existe("select num from Depenses where num_agent = ?", num) ||
           Existe("select num from Remb where num_agent = ?", num) ||
           Existe("select Num from Passif where Num_Agent = ?", num);
}

bool Supprimer_definitivement(int64_t num) {
    dao::Transaction t(store::etat().Espace_travail);
    // Checked inside the transaction: nothing can name him between the look and the delete.
    if (Agent_a_des_mouvements(num)) return false;
    Base().Execute("delete * from AGENTS where num = ?", dao::dbFailOnError, {dao::Variant(num)});
    Supprimer_instances_de(num);
    t.Valider();
    return true;
}

rt::Somme_centimes Du_cooperative(int64_t num) { return fiche::Totaux_de(num).Reste_coop(); }

bool Radier_agent(int64_t num, const rt::Date& sortie, const std::string& motif) {
    dao::Recordset rs = Base().OpenRecordset("select * from AGENTS where num = ?", {dao::Variant(num)});
    // With no row for that key, nothing is edited and false comes back.
    const bool trouve = !rs.Eof();
    if (trouve) {
        rs.Edit();
        rs("suppr") = true;
        rs("sortie") = sortie;
        rs("motif_sortie") = rt::Trim(motif);
        rs.Update();
    }
    rs.Close();
    return trouve;
}

bool Reintegrer_agent(int64_t num) {
    dao::Recordset rs = Base().OpenRecordset("select * from AGENTS where num = ?", {dao::Variant(num)});
    const bool trouve = !rs.Eof();
    if (trouve) {
        rs.Edit();
        rs("suppr") = false;
        rs("sortie") = dao::Variant();
        // Reinstatement blanks the reason and nulls the exit date.
        rs("motif_sortie") = std::string();
        rs.Update();
    }
    rs.Close();
    return trouve;
}

}  // namespace beneficiaries

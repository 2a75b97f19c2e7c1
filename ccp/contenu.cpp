/*
 * Reads a saved slip's lines from Depenses with Agents (ordinary slip) or with Benefs (other
 * slips), turning each amount into centimes and each account into a whole number, recording why a
 * line cannot be paid, and sorting the lines by account and then by key. The remaining functions
 * consume those lines: Total_centimes and Anomalie_bloquante judge them,
 * Preparer_impression_bordereau fills the print buffer and the textes row in one transaction,
 * Formule_avis builds the notices' selection and Virement_du_bordereau the transfer file. Both
 * writers reach the database, tables and identity through store::etat().
 */
#include "ccp/contenu.h"

#include <algorithm>
#include <cmath>

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"
#include "store/montant_lettres.h"
#include "store/outils.h"

namespace ccp {

namespace {

// An account as the tables hold it (AGENTS.N_CCP is a real, Benefs.CCP a whole
// number): none when it is missing or not a whole number the file could carry.
std::optional<int64_t> Compte(const dao::Variant& v) {
    if (v.is_null()) return std::nullopt;
    const double c = v.to_double();
    // Rejects NaN and infinities, fractions such as 123.5, and magnitudes of 1e18 or more, so the
    // cast to int64_t stays in range; 1234567.0 gives 1234567.
    if (!std::isfinite(c) || c != std::floor(c) || std::fabs(c) >= 1e18) return std::nullopt;
    return int64_t(c);
}

// Why a line that has its payee still cannot be paid, "" when it can.
std::string Anomalie_paiement(const Ligne_bordereau& l) {
    // An account of zero or below counts as none.
    if (!l.compte || *l.compte <= 0) return "le bénéficiaire n'a pas de compte CCP";
    if (l.centimes <= 0) return "le montant n'est pas supérieur à zéro";
    return "";
}

void Fixer_centimes(Ligne_bordereau& l) {
    const std::optional<int64_t> c = rt::Centimes(l.montant);
    l.centimes = c.value_or(0);
    // The amount's reason is set first, and the later checks fill anomalie only while it is empty,
    // so a line keeps its earliest reason.
    if (!c) l.anomalie = "le montant n'est pas un nombre";
}

}  // namespace

std::vector<Ligne_bordereau> Lignes_bordereau(Genre_bordereau genre, int64_t cle) {
    dao::Database& base = store::etat().Base_donnees;
    std::vector<Ligne_bordereau> r;
    if (genre == Genre_bordereau::Ordinaire) {
        // The left join keeps an expense whose agent is missing; AG is then null and the line is
        // marked.
        dao::Recordset rs = base.OpenRecordset(
            "select Depenses.num as ND, Depenses.montant, Agents.num as AG, Agents.Nom, Agents.Prenom, "
            "Agents.N_CCP, Agents.clef from Depenses left join Agents on Agents.num = Depenses.num_agent "
            "where Depenses.num_bord = ?",
            {dao::Variant(cle)});
        for (; !rs.Eof(); rs.MoveNext()) {
            Ligne_bordereau l;
            // On an ordinary slip the printed key and the expense number are the same
            // Depenses.num.
            l.cle = l.depense = rs("ND").Long();
            l.montant = rs("montant").Double();
            Fixer_centimes(l);
            if (rs("AG").IsNull()) {
                l.anomalie = "le bénéficiaire de la dépense N° " + rt::Nombre_texte(l.depense) + " est introuvable";
            } else {
                l.nom = rt::Trim(rs("Nom").Text());
                l.prenom = rt::Trim(rs("Prenom").Text());
                l.compte = Compte(rs("N_CCP").Value());
                l.cle_ccp = rs("clef").Text();
                if (l.anomalie.empty()) l.anomalie = Anomalie_paiement(l);
            }
            r.push_back(std::move(l));
        }
        rs.Close();
    } else {
        // The payees of the slip, each with its expense when it is on the slip.
        dao::Recordset rs = base.OpenRecordset(
            "select Benefs.Num as NB, Benefs.Montant, Benefs.Nom, Benefs.Prenom, Benefs.CCP, Benefs.Clef, "
            "Depenses.num as ND from Benefs left join Depenses on Depenses.num = Benefs.Num_Dep "
            "and Depenses.num_bord = Benefs.Num_Bord where Benefs.Num_Bord = ?",
            {dao::Variant(cle)});
        for (; !rs.Eof(); rs.MoveNext()) {
            Ligne_bordereau l;
            l.cle = rs("NB").Long();
            l.depense = rs("ND").Long();
            l.nom = rt::Trim(rs("Nom").Text());
            l.prenom = rt::Trim(rs("Prenom").Text());
            l.compte = Compte(rs("CCP").Value());
            l.cle_ccp = rs("Clef").Text();
            l.montant = rs("Montant").Double();
            Fixer_centimes(l);
            if (l.anomalie.empty())
                l.anomalie = rs("ND").IsNull() ? "la dépense de ce bénéficiaire n'est pas sur le bordereau"
                                               : Anomalie_paiement(l);
            r.push_back(std::move(l));
        }
        rs.Close();
        // The expenses of the slip that no payee row pays.
        rs = base.OpenRecordset(
            "select Depenses.num as ND, Depenses.montant from Depenses left join Benefs "
            "on Benefs.Num_Dep = Depenses.num and Benefs.Num_Bord = Depenses.num_bord "
            "where Depenses.num_bord = ? and Benefs.Num is null",
            {dao::Variant(cle)});
        for (; !rs.Eof(); rs.MoveNext()) {
            Ligne_bordereau l;
            l.depense = rs("ND").Long();
            l.montant = rs("montant").Double();
            Fixer_centimes(l);
            l.anomalie = "le bénéficiaire de la dépense N° " + rt::Nombre_texte(l.depense) + " est introuvable";
            r.push_back(std::move(l));
        }
        rs.Close();
    }
    // Lines without an account come first, then ascending accounts, then cle, or depense when cle
    // is 0: accounts none, 500, 300 end as none, 300, 500. Equal keys keep query order because the
    // sort is stable.
    std::stable_sort(r.begin(), r.end(), [](const Ligne_bordereau& a, const Ligne_bordereau& b) {
        if (a.compte.has_value() != b.compte.has_value()) return !a.compte.has_value();
        if (a.compte != b.compte) return *a.compte < *b.compte;
        return (a.cle ? a.cle : a.depense) < (b.cle ? b.cle : b.depense);
    });
    return r;
}

int64_t Total_centimes(const std::vector<Ligne_bordereau>& lignes) {
    int64_t t = 0;
    for (const Ligne_bordereau& l : lignes) t += l.centimes;
    return t;
}

std::string Anomalie_bloquante(const std::vector<Ligne_bordereau>& lignes) {
    for (size_t i = 0; i < lignes.size(); ++i)
        if (!lignes[i].anomalie.empty()) return "Ligne N°" + rt::Str(long(i + 1)) + " : " + lignes[i].anomalie;
    return "";
}

void Ecrire_textes_bordereau(std::optional<int64_t> total_centimes) {
    store::Etat& e = store::etat();
    // This transaction also runs inside the one Preparer_impression_bordereau opens on the same
    // workspace.
    dao::Transaction t(e.Espace_travail);
    // The table is emptied first so that it holds the single row added next.
    e.Base_donnees.Execute("DELETE * FROM TEXTES", dao::dbFailOnError);
    const std::string compte = e.Identite_latine_5.Lire();
    dao::Recordset& textes = e.Table_textes;
    textes.AddNew();
    textes("ch7") = dao::Variant("ALGER C\\C   " + compte + " " + store::Cle_CCP(compte));
    textes("ch8") = dao::Variant(e.Identite_latine_6.Lire());
    textes("ch9") = dao::Variant(e.Identite_latine_7.Lire());
    textes("ch10") = dao::Variant(e.Identite_latine_8.Lire());
    if (total_centimes) {
        // The call leaves its lines in e.Lignes_texte, read from index 1, with their count in
        // e.Nombre_lignes_texte; with two lines, ch13 is written empty.
        store::Montant_en_lettres(double(*total_centimes) / 100);
        // Only the lines this amount needs: the others stay empty.
        for (int i = 1; i <= 3; ++i)
            textes("ch" + std::to_string(10 + i)) =
                dao::Variant(i <= e.Nombre_lignes_texte ? rt::Trim(e.Lignes_texte[i]) : std::string());
    }
    textes.Update();
    t.Valider();
}

void Preparer_impression_bordereau(const std::vector<Ligne_bordereau>& lignes) {
    store::Etat& e = store::etat();
    dao::Transaction t(e.Espace_travail);
    // The buffer is emptied inside the transaction, so a failure further on leaves its former
    // rows.
    store::Vider_tampon();
    dao::Recordset& tampon = e.Table_tampon;
    for (size_t i = 0; i < lignes.size(); ++i) {
        tampon.AddNew();
        tampon("num_chap") = dao::Variant(lignes[i].cle);
        tampon("numero") = dao::Variant(long(i / Lignes_par_page + 1));
        tampon.Update();
    }
    // The total is always given here, so the amount in words is always written for the slip print.
    Ecrire_textes_bordereau(Total_centimes(lignes));
    t.Valider();
}

std::string Formule_avis(Genre_bordereau genre, const std::vector<int64_t>& cles) {
    if (cles.empty()) return "";
    const std::string champ = genre == Genre_bordereau::Ordinaire ? "{DEPENSES.NUM} = " : "{Benefs.NUM} = ";
    std::string f = "(";
    // Keys {12, 15} of an ordinary slip give "({DEPENSES.NUM} = 12 or {DEPENSES.NUM} = 15)".
    for (size_t i = 0; i < cles.size(); ++i) f += (i ? " or " : "") + champ + rt::Nombre_texte(cles[i]);
    return f + ")";
}

Bordereau_virement Virement_du_bordereau(const rt::Date& date, long numero, const std::vector<Ligne_bordereau>& lignes) {
    store::Etat& e = store::etat();
    Bordereau_virement b;
    b.compte_caisse = e.Identite_latine_5.Lire();
    b.cle_caisse = store::Cle_CCP(b.compte_caisse);
    b.date = date;
    b.numero = numero;
    for (const Ligne_bordereau& l : lignes)
        b.lignes.push_back({l.compte.value_or(0), l.cle_ccp, l.nom, l.prenom, l.montant});
    return b;
}

}  // namespace ccp

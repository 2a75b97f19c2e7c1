/*
 * Reads the queue of expenses that are on no slip, numbers slips per year, and writes a new slip.
 * Depenses_a_mandater loads the queue for a window and gives each expense that cannot go on a slip
 * its reason. Enregistrer_bordereau rereads the queue inside a transaction and links each line's
 * expense to the new slip. It adds the payees of an operating slip and writes the Bordereaux row
 * last, with the count and total of what it linked. Every failure inside the save is thrown as a
 * dao::Erreur, caught at the end and returned in the result.
 */
#include "ccp/bordereau.h"

#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/outils.h"

namespace ccp {

namespace {

// The expenses of each kind that a slip may take: aids and loans (the kinds below 3
// that the program writes), operating expenses. Named by equality, so that the index on
// (Type_Dep, num_bord) finds the unpaid ones of the kind without reading the others.
const char* Condition_genre(Genre_bordereau genre) {
    return genre == Genre_bordereau::Ordinaire ? "Type_Dep in (1, 2)" : "Type_Dep = 3";
}

std::string Ligne_numero(long ligne) { return "Ligne N°" + rt::Str(ligne) + " : "; }

// The highest value of a column, 0 for an empty table.
int64_t Maximum(const std::string& sql, std::vector<dao::Variant> valeurs = {}) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql, std::move(valeurs));
    // When no row comes back the result is 0, so the first slip or payee key becomes 1.
    const int64_t m = rs.Eof() ? 0 : rs("m").Long();
    rs.Close();
    return m;
}

// Why a beneficiary's account cannot be paid by transfer, "" when it can.
std::string Refus_compte(const dao::Variant& n_ccp) {
    if (n_ccp.is_null()) return "le bénéficiaire n'a pas de compte CCP";
    const double c = n_ccp.to_double();
    // !(c > 0) catches NaN as well as zero and negatives.
    if (!(c > 0)) return "le bénéficiaire n'a pas de compte CCP";
    // For example, 12345678901 exceeds Compte_CCP_max and 123.5 is not whole, so both are refused.
    if (c != std::floor(c) || c > double(Compte_CCP_max))
        return "le compte CCP du bénéficiaire ne tient pas dans les 10 chiffres du fichier de virement";
    return "";
}

}  // namespace

std::string Code_genre(Genre_bordereau genre) { return genre == Genre_bordereau::Ordinaire ? "1" : "2"; }

std::string Echec_ecriture::Message_echec() const {
    return rt::Texte_erreur({erreur, description}) + "\n" + "Sauvegarde avortée";
}

std::vector<Depense_a_mandater> Depenses_a_mandater(Genre_bordereau genre) {
    const bool ordinaire = genre == Genre_bordereau::Ordinaire;
    const std::string condition = std::string("Depenses.") + Condition_genre(genre) + " and Depenses.num_bord < 0";
    // The left joins keep an expense whose agent or article row is missing. The null keys ag_num
    // and art_num show which one is missing.
    const std::string sql =
        ordinaire ? "select Depenses.num, Depenses.Date, Depenses.montant, Depenses.objet, Articles.num as art_num, "
                    "Articles.code, Agents.num as ag_num, Agents.Nom, Agents.Prenom, Agents.N_CCP "
                    "from Depenses left join Agents on Agents.num = Depenses.num_agent "
                    "left join Articles on Articles.num = Depenses.Num_Article "
                    "where " + condition + " order by Depenses.Date, Depenses.num"
                  : "select num, Date, montant, objet from Depenses where " + condition + " order by Date, num";
    std::vector<Depense_a_mandater> r;
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(sql);
    for (; !rs.Eof(); rs.MoveNext()) {
        Depense_a_mandater d;
        d.num = rs("num").Long();
        d.date = rs("Date").Text();
        d.montant = rs("montant").Double();
        d.objet = rt::Trim(rs("objet").Text());
        // The amount must convert to centimes and stay at or below 9,999,999,999,999 centimes, or
        // the expense is refused.
        if (const std::optional<int64_t> c = rt::Centimes(d.montant); !c || *c > 9'999'999'999'999)
            d.refus = "le montant dépasse ce qu'un bordereau peut porter";
        if (ordinaire) {
            const bool agent = !rs("ag_num").IsNull();
            const bool article = !rs("art_num").IsNull();
            d.article = rs("code").Text();
            d.nom = rt::Trim(rs("Nom").Text());
            d.prenom = rt::Trim(rs("Prenom").Text());
            const dao::Variant n_ccp = rs("N_CCP").Value();
            // A missing agent or article, or an account refusal, replaces the amount's refusal.
            // d.compte is set whenever all three pass, even if the amount was refused, and stays 0
            // otherwise.
            if (!agent)
                d.refus = "le bénéficiaire de la dépense est introuvable";
            else if (!article)
                d.refus = "l'article de la dépense est introuvable";
            else if (const std::string c = Refus_compte(n_ccp); !c.empty())
                d.refus = c;
            else
                d.compte = n_ccp.to_long();
        }
        r.push_back(std::move(d));
    }
    rs.Close();
    return r;
}

bool Depenses_a_mandater_existent(Genre_bordereau genre) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        std::string("select num from Depenses where ") + Condition_genre(genre) + " and num_bord < 0");
    // The first row is enough to answer.
    const bool r = !rs.Eof();
    rs.Close();
    return r;
}

int64_t Numero_bordereau_suivant(int annee) {
    // Since there is no num_txt filter, both kinds share one sequence per year: a year whose slips
    // reach 7 gives 8.
    return Maximum("select max(ordre) as m from Bordereaux where AA = ?", {dao::Variant(annee)}) + 1;
}

Bordereau_enregistre Enregistrer_bordereau(const Nouveau_bordereau& b) {
    store::Etat& e = store::etat();
    dao::Database& base = e.Base_donnees;
    const bool fonctionnement = b.genre == Genre_bordereau::Fonctionnement;
    Bordereau_enregistre r;
    try {
        dao::Transaction t(e.Espace_travail);
        // The date is checked inside the try, so a bad date comes back in the result like any
        // other failure.
        if (!b.date.valid()) throw dao::Erreur(dao::errTypeMismatch, "Date du bordereau non valide");
        // The key runs across all years and kinds, while the number restarts with each year.
        r.cle = Maximum("select max(num) as m from Bordereaux") + 1;
        r.numero = Numero_bordereau_suivant(b.date.y);

        // The amounts of the queue as the book holds them now: a line whose
        // expense is not there (removed, already on a slip, of the other kind)
        // stops the save.
        std::unordered_map<int64_t, double> file;
        {
            dao::Recordset rs = base.OpenRecordset(std::string("select num, montant from Depenses where ") +
                                                   Condition_genre(b.genre) + " and num_bord < 0");
            // Amounts are taken from the book, not from the composition, so the total reflects
            // what is stored at save time.
            for (; !rs.Eof(); rs.MoveNext()) file.emplace(rs("num").Long(), rs("montant").Double());
            rs.Close();
        }

        dao::Recordset benefs;
        int64_t cle_benef = 0;
        if (fonctionnement) {
            // cle_benef starts at the highest key and is bumped before each new row: a table whose
            // top key is 41 gets 42, 43 and so on.
            cle_benef = Maximum("select max(Num) as m from Benefs");
            benefs = base.OpenRecordset("Benefs");
        }
        // The update repeats the queue's conditions, so an expense linked since the read is not
        // taken again. Its parameters are Page, num_bord and num, in that order.
        const std::string lier = std::string("Update Depenses set Page = ?, num_bord = ? where num = ? and num_bord < 0 and ") +
                                 Condition_genre(b.genre);
        for (const Ligne_nouveau_bordereau& l : b.lignes) {
            const auto it = file.find(l.depense);
            // Each found expense is erased from the map below, so a second line with the same
            // expense fails here.
            if (it == file.end())
                throw dao::Erreur(dao::errNoCurrentRecord, Ligne_numero(l.ligne) + "la dépense N° " +
                                                               rt::Nombre_texte(l.depense) +
                                                               " est introuvable ou déjà sur un bordereau");
            const std::optional<int64_t> centimes = rt::Centimes(it->second);
            if (!centimes) throw dao::Erreur(dao::errTypeMismatch, Ligne_numero(l.ligne) + "montant non valide");
            base.Execute(lier, dao::dbFailOnError,
                         {dao::Variant(r.numero), dao::Variant(r.cle), dao::Variant(l.depense)});
            // Anything but exactly one updated row stops the save.
            if (base.RecordsAffected() != 1)
                throw dao::Erreur(dao::errNoCurrentRecord, Ligne_numero(l.ligne) + "la dépense N° " +
                                                               rt::Nombre_texte(l.depense) + " est déjà sur ce bordereau");
            file.erase(it);
            ++r.nombre;
            // The total is summed in whole centimes: 0.10 and 0.20 give 30 centimes, written later
            // as 0.30.
            r.centimes += *centimes;

            if (fonctionnement) {
                const Beneficiaire_saisi& p = l.beneficiaire;
                // An untyped payee has account 0 and is refused here.
                if (p.compte <= 0 || p.compte > Compte_CCP_max)
                    throw dao::Erreur(dao::errFieldTooSmall,
                                      Ligne_numero(l.ligne) + "le compte CCP doit avoir de 1 à 10 chiffres");
                const std::string compte = rt::Nombre_texte(p.compte);
                benefs.AddNew();
                benefs("Num") = dao::Variant(++cle_benef);
                benefs("Num_Bord") = dao::Variant(r.cle);
                benefs("Num_Dep") = dao::Variant(l.depense);
                // The payee's amount is the expense's amount rounded to the centime, the same
                // value that went into the total.
                benefs("Montant") = dao::Variant(double(*centimes) / 100);
                benefs("Nom") = dao::Variant(rt::Trim(p.nom));
                benefs("Prenom") = dao::Variant(rt::Trim(p.prenom));
                benefs("CCP") = dao::Variant(p.compte);
                benefs("Clef") = dao::Variant(store::Cle_CCP(compte));
                benefs.Update();
            }
        }

        // The slip row comes after its lines, so Nbre and montant are the count and sum of what
        // was actually linked.
        dao::Recordset bord = base.OpenRecordset("Bordereaux");
        bord.AddNew();
        bord("num") = dao::Variant(r.cle);
        bord("ordre") = dao::Variant(r.numero);
        bord("num_txt") = dao::Variant(Code_genre(b.genre));
        bord("Date") = dao::Variant(b.date);
        // The date is also stored split into day, month and year.
        bord("JJ") = dao::Variant(b.date.d);
        bord("MM") = dao::Variant(b.date.m);
        bord("AA") = dao::Variant(b.date.y);
        bord("montant") = dao::Variant(double(r.centimes) / 100);
        bord("Nbre") = dao::Variant(r.nombre);
        bord.Update();
        bord.Close();
        // benefs was opened only for an operating slip.
        if (benefs.IsSet()) benefs.Close();

        // This is reached only when no line threw; every throw above skips it and lands in the
        // catch.
        t.Valider();
        r.ok = true;
    } catch (const dao::Erreur& x) {
        // The result is reset, so a failure carries no key, number or totals, only ok false and
        // the error.
        r = Bordereau_enregistre{};
        r.erreur = x.Number;
        r.description = x.Description;
    }
    return r;
}

}  // namespace ccp

/*
 * Answers the card's questions about the AGENTS table. These cover the active list in the order
 * Nom, Prenom, num, a beneficiary's rank and neighbours in it, CCP numbers, name searches and the
 * per-block totals. Rank and neighbours are counted or sought in SQL when both names are set. When
 * one name is Null they fall back to the whole list from Agents_actifs and Position_agent. The
 * Sommes table ties each Bloc to its table, row condition, Totaux_agent field and object column,
 * so block reads, object fields and totals share the same five definitions.
 */
#include "beneficiaries/fiche/registre.h"

#include <algorithm>

#include "platform/forms/msgbox.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/cumuls.h"

namespace fiche {

namespace {

dao::Database& Base() { return store::etat().Base_donnees; }

}  // namespace

// ---- The active beneficiaries ---------------------------------------------------

std::vector<int64_t> Agents_actifs() {
    std::vector<int64_t> cles;
    // num breaks ties between equal names, so the order is total; every rank and neighbour query
    // below follows this same order.
    dao::Recordset rs = Base().OpenRecordset("select num from AGENTS where suppr = False order by Nom, Prenom, num");
    for (; !rs.Eof(); rs.MoveNext()) cles.push_back(rs(0).Long());
    rs.Close();
    return cles;
}

bool Agent_actif(int64_t num) {
    // True only when the row exists with suppr = False.
    dao::Lecture l(Base(), "select num from AGENTS where num = ? and suppr = False", {dao::Variant(num)});
    return l.Suivante();
}

int64_t Position_agent(const std::vector<int64_t>& liste, int64_t num) {
    const auto it = std::find(liste.begin(), liste.end(), num);
    // A 1-based position, or 0 when absent: in the list {7, 3, 9}, key 9 gives 3.
    return it == liste.end() ? 0 : (it - liste.begin()) + 1;
}

namespace {

// The key of the first row of a query, if any.
std::optional<int64_t> Premiere_cle(const std::string& sql, std::vector<dao::Variant> valeurs = {}) {
    dao::Lecture l(Base(), sql, std::move(valeurs));
    // nullopt when the query returns no row.
    if (!l.Suivante()) return std::nullopt;
    return l.Long(0);
}

// The names that place an active beneficiary in the list; nullopt when he is not
// active. `complets` is false when one of them is Null.
struct Place {
    dao::Variant nom, prenom;
    bool complets = true;
};
std::optional<Place> Place_de(int64_t num) {
    dao::Lecture l(Base(), "select Nom, Prenom from AGENTS where num = ? and suppr = False", {dao::Variant(num)});
    std::optional<Place> p;
    if (l.Suivante()) {
        p = Place{l.Valeur(0), l.Valeur(1)};
        // Row-value comparisons skip Null names, so an incomplete place sends callers to the full
        // list instead.
        p->complets = !p->nom.is_null() && !p->prenom.is_null();
    }
    return p;
}

}  // namespace

int64_t Nombre_actifs() {
    // Every row counted from the table's pages, less the rows not active (few): no
    // row of the list is read.
    dao::Lecture l(Base(),
                   "select (select count(*) from AGENTS) - "
                   "(select count(*) from AGENTS where suppr is null or suppr < 0 or suppr > 0) as N");
    // Rows with suppr Null or non-zero are exactly those suppr = False leaves out, so N is the
    // active count; no row at all gives 0.
    return l.Suivante() ? l.Long(0) : 0;
}

int64_t Rang_actif(int64_t num) {
    const std::optional<Place> p = Place_de(num);
    if (!p) return 0;
    // With a Null name, the SQL counts below cannot place him, so the list is read and searched.
    if (!p->complets) return Position_agent(Agents_actifs(), num);
    // The rows before him in the list's order (Null comes first): those the three
    // compare below, those without a surname, those of his surname without a first
    // name; each a range of the index of the active list.
    dao::Lecture l(Base(),
                   "select (select count(*) from AGENTS where suppr = False and (Nom, Prenom, num) < (?, ?, ?)) + "
                   "(select count(*) from AGENTS where suppr = False and Nom is null) + "
                   "(select count(*) from AGENTS where suppr = False and Nom = ? and Prenom is null) as N",
                   {p->nom, p->prenom, dao::Variant(num), p->nom});
    // The count is of rows before him, hence the + 1: for example, 2 compared below, 1 without a
    // surname and 0 of his surname without a first name give N = 3 and rank 4.
    return (l.Suivante() ? l.Long(0) : 0) + 1;
}

std::optional<int64_t> Actif_au_rang(int64_t rang) {
    // Rank 1 maps to offset 0; a rank past the last active row returns no row and so nullopt.
    if (rang < 1) return std::nullopt;
    return Premiere_cle("select num from AGENTS where suppr = False order by Nom, Prenom, num limit 1 offset ?",
                        {dao::Variant(rang - 1)});
}

std::optional<int64_t> Premier_actif() {
    return Premiere_cle("select num from AGENTS where suppr = False order by Nom, Prenom, num limit 1");
}

std::optional<int64_t> Dernier_actif() {
    // The list's order reversed, so its first row is the last of the list.
    return Premiere_cle("select num from AGENTS where suppr = False order by Nom desc, Prenom desc, num desc limit 1");
}

std::optional<int64_t> Actif_voisin(int64_t num, int sens) {
    const std::optional<Place> p = Place_de(num);
    if (!p) return std::nullopt;
    if (!p->complets) {
        const std::vector<int64_t> liste = Agents_actifs();
        // Position less one is the 0-based index. Any sens of 0 or below steps back, so the first
        // of the list going back gives −1 and nullopt.
        const int64_t i = Position_agent(liste, num) - 1 + (sens > 0 ? 1 : -1);
        if (i < 0 || i >= static_cast<int64_t>(liste.size())) return std::nullopt;
        return liste[static_cast<std::size_t>(i)];
    }
    const dao::Variant cle(num);
    if (sens > 0)
        // Rows with a Null name all come before this one.
        return Premiere_cle("select num from AGENTS where suppr = False and (Nom, Prenom, num) > (?, ?, ?) "
                            "order by Nom, Prenom, num limit 1",
                            {p->nom, p->prenom, cle});
    // Before it, from the nearest: the rows the three compare below when one is of the
    // same surname; then those of the same surname without a first name; then the
    // others the three compare below; then those without a surname.
    std::optional<int64_t> dessous;
    bool meme_nom = false;
    {
        dao::Recordset rs = Base().OpenRecordset(
            "select num, Nom = ? as meme from AGENTS where suppr = False and (Nom, Prenom, num) < (?, ?, ?) "
            "order by Nom desc, Prenom desc, num desc limit 1",
            {p->nom, p->nom, p->prenom, cle});
        if (!rs.Eof()) {
            dessous = rs("num").Long();
            meme_nom = rs("meme").Bool();
        }
        rs.Close();
    }
    if (dessous && meme_nom) return dessous;
    if (const std::optional<int64_t> sans_prenom = Premiere_cle(
            "select num from AGENTS where suppr = False and Nom = ? and Prenom is null order by num desc limit 1",
            {p->nom}))
        return sans_prenom;
    if (dessous) return dessous;
    return Premiere_cle(
        "select num from AGENTS where suppr = False and Nom is null order by Prenom desc, num desc limit 1");
}

// ---- CCP account numbers ----------------------------------------------------------

std::optional<int64_t> Numero_CCP(const std::string& compte) {
    int64_t n = 0;
    int chiffres = 0;
    for (char c : rt::Trim(compte)) {
        // Characters after the first other character are ignored.
        if (c == ' ') continue;  // the number reader skips blanks
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        // Digits count only once n is above 0, so leading zeros are free: "00 123" gives 123 with
        // 3 digits counted. An empty text or one starting with a letter gives 0, not nullopt.
        if (n > 0 && ++chiffres > Chiffres_CCP) return std::nullopt;
    }
    return n;
}

std::optional<int64_t> Numero_CCP_saisi(const std::string& compte) {
    std::optional<int64_t> n = Numero_CCP(compte);
    // The message appears only for a number with too many digits.
    if (!n) forms::MsgBox("N° de CCP trop long", forms::vbCritical, "ATTENTION");
    return n;
}

std::optional<int64_t> Numero_CCP_tape(const std::string& compte) {
    const std::string t = rt::Trim(compte);
    // Any character other than a digit, an inner blank included, is refused. An empty text passes
    // both checks and gives 0.
    for (char c : t)
        if (c < '0' || c > '9') {
            forms::MsgBox("N° de CCP incorrect", forms::vbCritical, "ATTENTION");
            return std::nullopt;
        }
    return Numero_CCP_saisi(t);
}

bool Controle_ccp_double(int64_t numero, int64_t agent) {
    dao::Recordset rs =
        Base().OpenRecordset("select num, Nom, Prenom from AGENTS  where suppr = False and N_CCP = ? order by num",
                             {dao::Variant(numero)});
    const int64_t n = rs.RecordCount();
    bool refuse = false;
    // Refused when the one active holder is someone else, or when two or more active rows hold the
    // number even if the agent is one of them; no holder is accepted.
    if (n == 1) {
        if (rs("num").Long() != agent) {
            forms::MsgBox("N° de CCP de l'Agent " + rt::Trim(rs("Nom").Text()) + "  " + rt::Trim(rs("Prenom").Text()),
                          forms::vbInformation, "Tamervila");
            refuse = true;
        }
    } else if (n > 1) {
        forms::MsgBox("N° de CCP rencontré " + rt::Str(n) + " fois", forms::vbInformation, "Tamervila");
        refuse = true;
    }
    rs.Close();
    return refuse;
}

std::optional<Agent_trouve> Chercher_par_ccp(int64_t numero) {
    dao::Recordset rs = Base().OpenRecordset(
        "select num, Nom, Prenom from AGENTS where suppr = False and N_CCP = ? order by num", {dao::Variant(numero)});
    std::optional<Agent_trouve> a;
    if (!rs.Eof()) a = Agent_trouve{rs("num").Long(), rs("Nom").Text(), rs("Prenom").Text()};
    rs.Close();
    return a;
}

std::optional<Agent_trouve> Titulaire_ccp(int64_t numero) {
    dao::Recordset rs =
        Base().OpenRecordset("select num, Nom, Prenom from AGENTS where N_CCP = ? order by num", {dao::Variant(numero)});
    std::optional<Agent_trouve> a;
    if (!rs.Eof()) a = Agent_trouve{rs("num").Long(), rs("Nom").Text(), rs("Prenom").Text()};
    rs.Close();
    return a;
}

void Signaler_ccp_inexistant(const std::string& compte) {
    forms::MsgBox("  N° de CCP  " + rt::Trim(compte) + " inexistant   ", forms::vbInformation, "Tamervila");
}

// ---- Name searches -----------------------------------------------------------------

dao::Recordset Ouvrir_recherche(const store::Recherche_agents& r) {
    // The Arabic name columns are searched and sorted on when the search is Arabic.
    const std::string nom = r.Arabe ? "a_nom" : "Nom";
    const std::string prenom = r.Arabe ? "a_prenom" : "Prenom";
    std::vector<std::string> conditions;
    std::vector<dao::Variant> valeurs;
    if (r.Actifs_seulement) conditions.push_back("suppr = False");
    if (!rt::Trim(r.Nom).empty()) {
        conditions.push_back(nom + " like ?");
        // The typed text is escaped and given a trailing * so it matches as a prefix: "Ben"
        // matches every name that starts with Ben.
        valeurs.emplace_back(dao::EchapperLike(rt::Trim(r.Nom)) + "*");
    }
    if (!rt::Trim(r.Prenom).empty()) {
        conditions.push_back(prenom + " like ?");
        valeurs.emplace_back(dao::EchapperLike(rt::Trim(r.Prenom)) + "*");
    }
    std::string sql = "select * from AGENTS";
    // With no condition there is no where clause and every row of AGENTS comes back.
    for (std::size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? " where " : " and ") + conditions[i];
    sql += " order by " + nom + ", " + prenom + ", num";
    return Base().OpenRecordset(sql, std::move(valeurs));
}

bool Recherche_fructueuse(const store::Recherche_agents& r) {
    dao::Recordset rs = Ouvrir_recherche(r);
    const bool trouve = !rs.Eof();
    rs.Close();
    // The recordset is closed before the message, so no rows stay open while it shows.
    if (!trouve) forms::MsgBox("Aucun enregistrement rencontré", forms::vbCritical, "ATTENTION");
    return trouve;
}

// ---- Totals ------------------------------------------------------------------------

namespace {

// The five blocks, each with the condition that picks its rows, in the order of Bloc.
struct Somme {
    const char* table;
    const char* condition;
    rt::Somme_centimes Totaux_agent::*champ;
    const char* objet;
};
const Somme Sommes[] = {
    {"Depenses", "Type_Dep = 1", &Totaux_agent::Aides, "objet"},
    {"Depenses", "Type_Dep = 2", &Totaux_agent::Prets, "objet"},
    {"Remb", "Num_Depense <> 21", &Totaux_agent::Remb, "Num_cheque"},
    {"Depenses", "Type_Dep = 21", &Totaux_agent::Coop, "objet"},
    {"Remb", "Num_Depense = 21", &Totaux_agent::Remb_coop, "Num_cheque"},
};

// Bloc values run from 1 to 5 in the order of Sommes: value 3 gives the Remb rows with Num_Depense
// <> 21.
const Somme& Somme_de(Bloc b) { return Sommes[static_cast<int>(b) - 1]; }

// A beneficiary's blocks as the book's running balances keep them (store/cumuls.h):
// the sums of the same rows, each amount counted for its centimes.
Totaux_agent Totaux_des_blocs(const std::array<store::Cumul, 6>& blocs) {
    Totaux_agent t;
    // The running balances are indexed by the Bloc value, so index 0 is not read here.
    for (int b = 1; b <= 5; ++b) t.*Sommes[b - 1].champ = blocs[static_cast<std::size_t>(b)].somme;
    return t;
}

}  // namespace

Totaux_agent Totaux_de(int64_t num) { return Totaux_des_blocs(store::Cumuls_de_l_agent(Base(), num)); }

namespace {

// The select of one block's rows of a beneficiary, in the card's order.
std::string Requete_bloc(Bloc b, const char* colonnes) {
    const Somme& s = Somme_de(b);
    // For the loans with "*" this gives: select * from Depenses where num_agent = ? and Type_Dep =
    // 2 order by Date, num.
    return std::string("select ") + colonnes + " from " + s.table + " where num_agent = ? and " + s.condition +
           " order by Date, num";
}

}  // namespace

dao::Recordset Ouvrir_bloc(Bloc b, int64_t num) {
    return Base().OpenRecordset(Requete_bloc(b, "*"), {dao::Variant(num)});
}

dao::Lecture Lire_bloc(Bloc b, int64_t num, const char* colonnes) {
    return dao::Lecture(Base(), Requete_bloc(b, colonnes), {dao::Variant(num)});
}

const char* Champ_objet(Bloc b) { return Somme_de(b).objet; }

std::unordered_map<int64_t, Totaux_agent> Totaux_de_tous() {
    const std::vector<store::Sommes_agent> sommes = store::Sommes_des_agents(Base());
    std::unordered_map<int64_t, Totaux_agent> tous;
    tous.reserve(sommes.size());
    for (const store::Sommes_agent& s : sommes) {
        Totaux_agent t;
        // The same mapping as Totaux_des_blocs, done for every beneficiary that Sommes_des_agents
        // returns; any other beneficiary is absent from the map.
        for (int b = 1; b <= 5; ++b) t.*Sommes[b - 1].champ = s.blocs[static_cast<std::size_t>(b)];
        tous.emplace(s.agent, t);
    }
    return tous;
}

// ---- Amounts -----------------------------------------------------------------------

double En_dinars(int64_t centimes) { return static_cast<double>(centimes) / 100.0; }

std::string Texte_montant(const rt::Somme_centimes& s, const std::string& masque, const std::string& suite) {
    // A nul sum gives an empty text whatever the suffix, so " DA" never follows a zero.
    if (s.nulle()) return "";
    return rt::Format_somme(s.centimes(), masque) + suite;
}

}  // namespace fiche

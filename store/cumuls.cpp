#include "store/cumuls.h"

#include <string>
#include <utility>
#include <vector>

namespace store {

namespace {

// ---- What a row contributes ----------------------------------------------------------

// A row's amount in whole centimes, as every sum counts it (`x` the amount).
std::string Centimes_sql(const std::string& x) { return "centimes(" + x + ")"; }

// The month of a row's date (`p` the prefix of its fields: "NEW.", "OLD." or "").
std::string Mois_sql(const std::string& p) {
    return "CASE typeof(" + p + "Date) WHEN 'text' THEN substr(" + p + "Date, 1, 7) WHEN 'integer' THEN '' WHEN 'real' THEN '' END";
}

// The kind of a repayment: 21 cooperative, 0 any other, Null without Num_Depense.
std::string Genre_remb_sql(const std::string& p) {
    return "CASE WHEN " + p + "Num_Depense = 21 THEN 21 WHEN " + p + "Num_Depense IS NULL THEN NULL ELSE 0 END";
}

// The block of a beneficiary's history a row belongs to (Null: none).
std::string Bloc_depense_sql(const std::string& p) {
    return "CASE " + p + "Type_Dep WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 21 THEN 4 END";
}
std::string Bloc_remb_sql(const std::string& p) {
    return "CASE WHEN " + p + "Num_Depense = 21 THEN 5 WHEN " + p + "Num_Depense <> 21 THEN 3 END";
}

// One running balance a row adds to: the table and its key, each column with the
// expression of the row that gives it.
struct Cle {
    const char* colonne;
    std::string valeur;
};
struct Contribution {
    const char* cible;
    std::vector<Cle> cle;
};

// The money tables, with the columns whose change moves their balances.
struct Table_source {
    const char* table;
    const char* colonnes;
};
const Table_source Tables_sources[] = {
    {"Recettes", "Date, montant, Num_Article, exercice"},
    {"Depenses", "Date, montant, Type_Dep, Num_Article, exercice, num_agent"},
    {"Remb", "Date, montant, Num_Depense, Num_Article, exercice, num_agent"},
    {"Transf", "Date, montant, art_source, art_Dest, exercice"},
};

// The balances a row of `table` adds to, its fields read with prefix `p`.
std::vector<Contribution> Contributions(const std::string& table, const std::string& p) {
    auto mois = [&](int source, std::string genre) {
        return Contribution{"Cumuls_mois",
                            {{"Source", std::to_string(source)},
                             {"Genre", std::move(genre)},
                             {"exercice", p + "exercice"},
                             {"Mois", Mois_sql(p)}}};
    };
    auto article = [&](int source, std::string genre, const char* colonne) {
        return Contribution{"Cumuls_articles",
                            {{"Source", std::to_string(source)},
                             {"Genre", std::move(genre)},
                             {"Num_Article", p + colonne},
                             {"exercice", p + "exercice"},
                             {"Mois", Mois_sql(p)}}};
    };
    auto agent = [&](std::string bloc) {
        return Contribution{"Cumuls_agents", {{"num_agent", p + "num_agent"}, {"Bloc", std::move(bloc)}}};
    };
    const auto s = [](Source_cumul x) { return static_cast<int>(x); };
    if (table == "Recettes")
        return {mois(s(Source_cumul::Recettes), "0"), article(s(Source_cumul::Recettes), "0", "Num_Article")};
    if (table == "Depenses")
        return {mois(s(Source_cumul::Depenses), p + "Type_Dep"),
                article(s(Source_cumul::Depenses), p + "Type_Dep", "Num_Article"), agent(Bloc_depense_sql(p))};
    if (table == "Remb")
        return {mois(s(Source_cumul::Remb), Genre_remb_sql(p)),
                article(s(Source_cumul::Remb), Genre_remb_sql(p), "Num_Article"), agent(Bloc_remb_sql(p))};
    return {mois(s(Source_cumul::Transf_sortie), "0"), mois(s(Source_cumul::Transf_entree), "0"),
            article(s(Source_cumul::Transf_sortie), "0", "art_source"),
            article(s(Source_cumul::Transf_entree), "0", "art_Dest")};
}

// "col1 IS expr1 AND col2 IS expr2 ..."
std::string Sur_la_cle(const Contribution& c) {
    std::string w;
    for (const Cle& k : c.cle) w += std::string(w.empty() ? "" : " AND ") + k.colonne + " IS " + k.valeur;
    return w;
}

// The statements of a trigger that add (`signe` +) or take back (-) the row read
// with prefix `p`.
std::string Mouvement(const Contribution& c, const std::string& p, char signe) {
    // Rows of no block belong to no beneficiary's balance.
    std::string garde = p + "montant IS NOT NULL";
    if (std::string(c.cible) == "Cumuls_agents") garde += " AND " + c.cle[1].valeur + " IS NOT NULL";
    std::string sql;
    if (signe == '+') {
        std::string colonnes, valeurs;
        for (const Cle& k : c.cle) {
            colonnes += k.colonne + std::string(", ");
            valeurs += k.valeur + ", ";
        }
        sql += std::string("INSERT INTO ") + c.cible + " (" + colonnes + "Centimes, Lignes) SELECT " + valeurs +
               "0, 0 WHERE " + garde + " AND NOT EXISTS (SELECT 1 FROM " + c.cible + " WHERE " + Sur_la_cle(c) +
               "); ";
    }
    sql += std::string("UPDATE ") + c.cible + " SET Centimes = Centimes " + signe + " " + Centimes_sql(p + "montant") +
           ", Lignes = Lignes " + signe + " 1 WHERE " + garde + " AND " + Sur_la_cle(c) + "; ";
    if (signe == '-') sql += std::string("DELETE FROM ") + c.cible + " WHERE Lignes = 0 AND " + Sur_la_cle(c) + "; ";
    return sql;
}

// ---- The objects of the book -----------------------------------------------------------

// The triggers' names carry the version of what they write: a book whose triggers
// are of another version gets its running balances made again. The sums are kept as
// the engine makes them, of no declared type: whole centimes, or a real once they
// took in an amount beyond every bound (centimes() gives one), read back as such.
constexpr const char* Version = "v3";

struct Objet {
    std::string nom;
    std::string sql;
};

// Every table, index and trigger of the running balances, in the order they are made
// (the triggers last), with the very text the book keeps of them.
const std::vector<Objet>& Objets() {
    static const std::vector<Objet> objets = [] {
        std::vector<Objet> o = {
            {"Cumuls_mois",
             "CREATE TABLE Cumuls_mois (Source INTEGER, Genre INTEGER, exercice INTEGER, Mois TEXT, Centimes, Lignes)"},
            {"Cumuls_mois__ix_cle",
             "CREATE INDEX Cumuls_mois__ix_cle ON Cumuls_mois (Source, Genre, exercice, Mois, Centimes, Lignes)"},
            {"Cumuls_articles",
             "CREATE TABLE Cumuls_articles (Source INTEGER, Genre INTEGER, Num_Article LONG, exercice INTEGER, "
             "Mois TEXT, Centimes, Lignes)"},
            {"Cumuls_articles__ix_cle",
             "CREATE INDEX Cumuls_articles__ix_cle ON Cumuls_articles (Source, Genre, Num_Article, exercice, Mois, "
             "Centimes, Lignes)"},
            {"Cumuls_agents", "CREATE TABLE Cumuls_agents (num_agent LONG, Bloc INTEGER, Centimes, Lignes)"},
            {"Cumuls_agents__ix_cle",
             "CREATE INDEX Cumuls_agents__ix_cle ON Cumuls_agents (num_agent, Bloc, Centimes, Lignes)"},
        };
        for (const Table_source& t : Tables_sources) {
            const std::string table = t.table;
            std::string ajout, retrait, modification;
            for (const Contribution& c : Contributions(table, "NEW.")) ajout += Mouvement(c, "NEW.", '+');
            for (const Contribution& c : Contributions(table, "OLD.")) retrait += Mouvement(c, "OLD.", '-');
            const std::string nom = std::string("Cumuls__") + Version + "_" + table;
            o.push_back({nom + "_ajout",
                         "CREATE TRIGGER " + nom + "_ajout AFTER INSERT ON " + table + " BEGIN " + ajout + "END"});
            o.push_back({nom + "_retrait",
                         "CREATE TRIGGER " + nom + "_retrait AFTER DELETE ON " + table + " BEGIN " + retrait + "END"});
            o.push_back({nom + "_modification", "CREATE TRIGGER " + nom + "_modification AFTER UPDATE OF " +
                                                    t.colonnes + " ON " + table + " BEGIN " + retrait + ajout + "END"});
        }
        return o;
    }();
    return objets;
}

// The balances as the rows make them, each table's rows grouped on its key.
std::string Attendu(const char* cible) {
    std::string sql;
    for (const Table_source& t : Tables_sources)
        for (const Contribution& c : Contributions(t.table, "")) {
            if (std::string(c.cible) != cible) continue;
            std::string cles, groupes;
            for (const Cle& k : c.cle) {
                cles += k.valeur + ", ";
                // A constant (the source, a kind of 0) groups nothing: a number would
                // name a column of the result.
                if (k.valeur.find_first_not_of("0123456789") == std::string::npos) continue;
                groupes += std::string(groupes.empty() ? "" : ", ") + k.valeur;
            }
            std::string garde = "montant IS NOT NULL";
            if (std::string(cible) == "Cumuls_agents") garde += " AND " + c.cle[1].valeur + " IS NOT NULL";
            sql += std::string(sql.empty() ? "" : " UNION ALL ") + "SELECT " + cles + "sum(" + Centimes_sql("montant") +
                   "), count(montant) FROM " + t.table + " WHERE " + garde + " GROUP BY " + groupes;
        }
    return sql;
}

std::string Colonnes(const char* cible) {
    for (const Contribution& c : Contributions(cible == std::string("Cumuls_agents") ? "Depenses" : "Transf", "")) {
        if (std::string(c.cible) != cible) continue;
        std::string s;
        for (const Cle& k : c.cle) s += k.colonne + std::string(", ");
        return s + "Centimes, Lignes";
    }
    return {};
}

constexpr const char* Cibles[] = {"Cumuls_mois", "Cumuls_articles", "Cumuls_agents"};

void Remplir(dao::Database& base) {
    for (const char* cible : Cibles) {
        base.Execute(std::string("DELETE FROM ") + cible, dao::dbFailOnError);
        base.Execute(std::string("INSERT INTO ") + cible + " (" + Colonnes(cible) + ") " + Attendu(cible),
                     dao::dbFailOnError);
    }
}

// The objects of the running balances the book has, by name, with their kind
// ("table", "index", "trigger").
std::map<std::string, std::string> Objets_du_livre(dao::Database& base) {
    std::map<std::string, std::string> lus;
    dao::Recordset rs = base.OpenRecordset(
        "select name, type from sqlite_master where substr(name, 1, 6) = 'Cumuls' and sql is not null");
    for (; !rs.Eof(); rs.MoveNext()) lus[rs("name").Text()] = rs("type").Text();
    rs.Close();
    return lus;
}

// Drops them (a table takes its indexes with it).
void Defaire(dao::Database& base, const std::map<std::string, std::string>& lus) {
    for (const char* genre : {"trigger", "table"})
        for (const auto& [nom, type] : lus)
            if (type == genre)
                base.Execute(std::string("DROP ") + (type == "trigger" ? "TRIGGER" : "TABLE") + " \"" + nom + "\"",
                             dao::dbFailOnError);
}

void Faire(dao::Database& base) {
    for (const Objet& o : Objets()) base.Execute(o.sql, dao::dbFailOnError);
}

// The Cumul of a query's row: S its centimes, N its rows.
Cumul Cumul_lu(const dao::Recordset& rs) {
    Cumul c;
    if (rs.Eof()) return c;
    const dao::Variant s = rs("S").Value();
    c.somme = dao::Somme_lue(s);
    c.brut = s.to_double();
    c.lignes = rs("N").Long();
    return c;
}

void Ajouter(Cumul& a, const Cumul& b) {
    a.somme.Ajouter(b.somme);
    a.brut += b.brut;
    a.lignes += b.lignes;
}

struct Source_lignes {
    const char* table;
    const char* article;
};
Source_lignes Lignes_de(Source_cumul s) {
    switch (s) {
    case Source_cumul::Recettes: return {"Recettes", "Num_Article"};
    case Source_cumul::Depenses: return {"Depenses", "Num_Article"};
    case Source_cumul::Remb: return {"Remb", "Num_Article"};
    case Source_cumul::Transf_sortie: return {"Transf", "art_source"};
    case Source_cumul::Transf_entree: return {"Transf", "art_Dest"};
    }
    return {"Depenses", "Num_Article"};
}

// What picks a selection's rows out of its table, and its balances out of theirs:
// the conditions after the date's, with their values.
struct Conditions {
    std::string lignes, balances;
    std::vector<dao::Variant> v_lignes, v_balances;
};
Conditions Conditions_de(const Selection_cumul& s) {
    const Source_lignes src = Lignes_de(s.source);
    Conditions c;
    c.balances = " and Source = ?";
    c.v_balances.emplace_back(static_cast<int64_t>(s.source));
    if (s.genre) {
        c.balances += " and Genre = ?";
        c.v_balances.emplace_back(*s.genre);
        if (s.source == Source_cumul::Depenses) {
            c.lignes += " and Type_Dep = ?";
            c.v_lignes.emplace_back(*s.genre);
        } else if (s.source == Source_cumul::Remb) {
            // 21, any other, or no Num_Depense (no kind: rows of every kind are asked then).
            c.lignes += *s.genre == Genre_remb_coop ? " and Num_Depense = 21" : " and Num_Depense <> 21";
        }
    }
    if (s.article) {
        c.balances += " and Num_Article = ?";
        c.v_balances.emplace_back(*s.article);
        c.lignes += std::string(" and ") + src.article + " = ?";
        c.v_lignes.emplace_back(*s.article);
    }
    if (s.exercice) {
        c.balances += " and exercice = ?";
        c.v_balances.emplace_back(*s.exercice);
        c.lignes += " and exercice = ?";
        c.v_lignes.emplace_back(*s.exercice);
    }
    return c;
}

// The month of a bound: the first seven characters of its date as the book keeps it.
std::string Mois_de(const dao::Variant& borne) {
    const std::string iso = borne.to_date() ? borne.to_date()->iso() : borne.to_text();
    return iso.substr(0, 7);
}

// The text just after every text that begins with the month ("2025-12" -> "2025-13"):
// the rows of a month are those dated from the month to it.
std::string Apres_le_mois(std::string mois) {
    if (!mois.empty()) ++mois.back();
    return mois;
}

std::vector<dao::Variant> Et(std::vector<dao::Variant> a, const std::vector<dao::Variant>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The two queries of a Cumul before a bound: on the balances, the months before
// the bound's; on the rows, the days of its month. `groupe` adds the article to
// both (grouped on it).
struct Requetes_cumul {
    std::string balances, lignes;
    std::vector<dao::Variant> v_balances, v_lignes;
};
Requetes_cumul Requetes(const Selection_cumul& s, const dao::Variant& borne, bool incluse, bool groupe) {
    const Source_lignes src = Lignes_de(s.source);
    const dao::Variant mois(Mois_de(borne));
    const bool par_article = groupe || s.article;
    const Conditions c = Conditions_de(s);
    Requetes_cumul r;
    r.balances = std::string("select ") + (groupe ? "Num_Article as A, " : "") +
                 "sum(Centimes) as S, sum(Lignes) as N from " + (par_article ? "Cumuls_articles" : "Cumuls_mois") +
                 " where Mois < ?" + c.balances;
    r.v_balances = Et({mois}, c.v_balances);
    r.lignes = std::string("select ") + (groupe ? std::string(src.article) + " as A, " : "") + "sum(" +
               Centimes_sql("montant") + ") as S, count(montant) as N from " + src.table + " where Date >= ? and Date " +
               (incluse ? "<=" : "<") + " ?" + c.lignes;
    r.v_lignes = Et({mois, borne}, c.v_lignes);
    if (groupe) {
        r.balances += " group by Num_Article";
        // Grouped on the article as a value, not a column: the engine then reads the
        // days of the month from the date index instead of walking every row of the
        // kind in article order (Depenses has both indexes).
        r.lignes += std::string(" group by +") + src.article;
    }
    return r;
}

}  // namespace

Cumul Cumul_avant(dao::Database& base, const Selection_cumul& s, const dao::Variant& borne, bool incluse) {
    const Requetes_cumul r = Requetes(s, borne, incluse, false);
    Cumul total;
    for (const auto& [sql, valeurs] : {std::pair{&r.balances, &r.v_balances}, std::pair{&r.lignes, &r.v_lignes}}) {
        dao::Recordset rs = base.OpenRecordset(*sql, *valeurs);
        Ajouter(total, Cumul_lu(rs));
        rs.Close();
    }
    return total;
}

Cumul Cumul_entre(dao::Database& base, const Selection_cumul& s, const dao::Variant& debut, const dao::Variant& fin) {
    const Source_lignes src = Lignes_de(s.source);
    const Conditions c = Conditions_de(s);
    Cumul total;
    auto lire = [&](const std::string& sql, const std::vector<dao::Variant>& valeurs) {
        dao::Recordset rs = base.OpenRecordset(sql, valeurs);
        Ajouter(total, Cumul_lu(rs));
        rs.Close();
    };
    const std::string tete =
        "select sum(" + Centimes_sql("montant") + ") as S, count(montant) as N from " + src.table + " where ";
    // Whether some row of the selection is dated within the bounds.
    auto des_lignes = [&](const char* op_de, const dao::Variant& de, const char* op_a, const dao::Variant& a) {
        dao::Recordset rs = base.OpenRecordset(std::string("select 1 as U from ") + src.table + " where Date " + op_de +
                                                   " ? and Date " + op_a + " ?" + c.lignes + " limit 1",
                                               Et({de, a}, c.v_lignes));
        const bool oui = !rs.Eof();
        rs.Close();
        return oui;
    };
    const std::string premier = Mois_de(debut), dernier = Mois_de(fin);
    if (premier > dernier) {
        lire(tete + "Date >= ? and Date <= ?" + c.lignes, Et({debut, fin}, c.v_lignes));
        return total;
    }
    // A month counts whole from the balances when none of its rows lies outside the
    // period: before the first day in the first month, after the last second in the
    // last. The others are summed from their rows.
    const dao::Variant p(premier), d(dernier), apres_premier(Apres_le_mois(premier)), apres_dernier(Apres_le_mois(dernier));
    const bool premier_entier = !des_lignes(">=", p, "<", debut);
    const bool dernier_entier = !des_lignes(">", fin, "<", apres_dernier);
    const std::string balances =
        std::string("select sum(Centimes) as S, sum(Lignes) as N from ") + (s.article ? "Cumuls_articles" : "Cumuls_mois");
    if (premier == dernier) {
        if (premier_entier && dernier_entier)
            lire(balances + " where Mois = ?" + c.balances, Et({p}, c.v_balances));
        else
            lire(tete + "Date >= ? and Date <= ?" + c.lignes, Et({debut, fin}, c.v_lignes));
        return total;
    }
    lire(balances + " where Mois " + (premier_entier ? ">=" : ">") + " ? and Mois " + (dernier_entier ? "<=" : "<") +
             " ?" + c.balances,
         Et({p, d}, c.v_balances));
    if (!premier_entier) lire(tete + "Date >= ? and Date < ?" + c.lignes, Et({debut, apres_premier}, c.v_lignes));
    if (!dernier_entier) lire(tete + "Date >= ? and Date <= ?" + c.lignes, Et({d, fin}, c.v_lignes));
    return total;
}

std::map<int64_t, Cumul> Cumuls_par_article(dao::Database& base, const Selection_cumul& s, const dao::Variant& borne,
                                            bool incluse) {
    const Requetes_cumul r = Requetes(s, borne, incluse, true);
    std::map<int64_t, Cumul> par_article;
    for (const auto& [sql, valeurs] : {std::pair{&r.balances, &r.v_balances}, std::pair{&r.lignes, &r.v_lignes}}) {
        dao::Recordset rs = base.OpenRecordset(*sql, *valeurs);
        for (; !rs.Eof(); rs.MoveNext()) {
            if (rs("A").IsNull()) continue;
            Ajouter(par_article[rs("A").Long()], Cumul_lu(rs));
        }
        rs.Close();
    }
    return par_article;
}

namespace {

// The blocks of the beneficiaries of rows (num_agent, Bloc, S, N) of Cumuls_agents.
std::map<int64_t, std::array<Cumul, 6>> Blocs_lus(dao::Recordset rs) {
    std::map<int64_t, std::array<Cumul, 6>> agents;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int64_t bloc = rs("Bloc").Long();
        if (bloc < 1 || bloc > 5) continue;
        agents[rs("num_agent").Long()][static_cast<size_t>(bloc)] = Cumul_lu(rs);
    }
    rs.Close();
    return agents;
}

constexpr const char* Blocs_sql = "select num_agent, Bloc, Centimes as S, Lignes as N from Cumuls_agents";

}  // namespace

std::map<int64_t, std::array<Cumul, 6>> Cumuls_des_agents(dao::Database& base) {
    return Blocs_lus(base.OpenRecordset(std::string(Blocs_sql) + " where num_agent is not null"));
}

std::array<Cumul, 6> Cumuls_de_l_agent(dao::Database& base, int64_t num_agent) {
    auto agents = Blocs_lus(base.OpenRecordset(std::string(Blocs_sql) + " where num_agent = ?", {dao::Variant(num_agent)}));
    const auto it = agents.find(num_agent);
    return it == agents.end() ? std::array<Cumul, 6>{} : it->second;
}

void Completer_cumuls(dao::Workspace& espace, dao::Database& base) {
    const std::map<std::string, std::string> lus = Objets_du_livre(base);
    bool conformes = lus.size() == Objets().size();
    for (const Objet& o : Objets())
        if (!lus.count(o.nom)) conformes = false;
    if (conformes) return;
    dao::Transaction t(espace);
    Defaire(base, lus);
    Faire(base);
    Remplir(base);
    t.Valider();
}

void Reconstruire_cumuls(dao::Workspace& espace, dao::Database& base) {
    dao::Transaction t(espace);
    Defaire(base, Objets_du_livre(base));
    Faire(base);
    Remplir(base);
    t.Valider();
}

bool Cumuls_conformes(dao::Database& base) {
    for (const char* cible : Cibles) {
        const std::string tenus = std::string("SELECT ") + Colonnes(cible) + " FROM " + cible;
        // The rows' groups as one select, so that EXCEPT takes them whole.
        const std::string attendus = "SELECT * FROM (" + Attendu(cible) + ")";
        dao::Recordset rs = base.OpenRecordset(
            "select (select count(*) from (" + tenus + " EXCEPT " + attendus + ")) + (select count(*) from (" +
            attendus + " EXCEPT " + tenus + ")) as E, (select count(*) from " + cible + ") as T, (select count(*) from (" +
            attendus + ")) as A");
        const bool ok = rs("E").Long() == 0 && rs("T").Long() == rs("A").Long();
        rs.Close();
        if (!ok) return false;
    }
    return true;
}

}  // namespace store

// The schema of a file in one canonical form (Database::SchemaObjects).
//
// Each object is taken from the statement the file keeps for it (sqlite_master),
// read as tokens: blanks and comments dropped, names and keywords in small
// letters and without their quotes, literals as written. Two files made by
// different spellings of the same statements describe alike; a table added to by
// ALTER TABLE ... ADD COLUMN describes as one made whole with that column last.
#include <sqlite3.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/brut.h"
#include "platform/dao/dao_impl.h"

namespace dao::detail {

namespace {

struct Jeton {
    std::string texte;  // the canonical text
    std::string nom;    // a name as the file spells it, without its quotes ("" for others)
};

bool Lettre(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// The quoted text starting at `i` (its opening quote `q`), the doubled closing
// quote standing for itself; `i` moves past it.
std::string Entre_guillemets(std::string_view s, size_t& i, char q) {
    std::string r;
    for (++i; i < s.size(); ++i) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q && q != ']') {
                r += q;
                ++i;
                continue;
            }
            ++i;
            return r;
        }
        r += s[i];
    }
    return r;
}

std::vector<Jeton> Jetons(std::string_view s) {
    std::vector<Jeton> jetons;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t fin = s.find("*/", i + 2);
            i = fin == std::string_view::npos ? s.size() : fin + 2;
        } else if (c == '\'') {
            // A literal keeps its text and its quotes.
            const std::string v = Entre_guillemets(s, i, '\'');
            std::string t = "'";
            for (char x : v) t += x == '\'' ? std::string("''") : std::string(1, x);
            jetons.push_back({t + "'", ""});
        } else if (c == '"' || c == '`' || c == '[') {
            const std::string nom = Entre_guillemets(s, i, c == '[' ? ']' : static_cast<char>(c));
            jetons.push_back({lower_ascii(nom), nom});
        } else if (std::isdigit(c) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // A number as written ("1.5e-3": the sign after an exponent is part of it).
            const size_t debut = i;
            while (i < s.size() && (Lettre(static_cast<unsigned char>(s[i])) || s[i] == '.')) {
                if ((s[i] == 'e' || s[i] == 'E') && i + 1 < s.size() && (s[i + 1] == '-' || s[i + 1] == '+')) ++i;
                ++i;
            }
            jetons.push_back({std::string(s.substr(debut, i - debut)), ""});
        } else if (Lettre(c)) {
            const size_t debut = i;
            while (i < s.size() && Lettre(static_cast<unsigned char>(s[i]))) ++i;
            const std::string mot(s.substr(debut, i - debut));
            jetons.push_back({lower_ascii(mot), mot});
        } else {
            jetons.push_back({std::string(1, static_cast<char>(c)), ""});
            ++i;
        }
    }
    return jetons;
}

std::string Joindre(const std::vector<Jeton>& j, size_t debut, size_t fin) {
    std::string r;
    for (size_t k = debut; k < fin && k < j.size(); ++k) {
        if (!r.empty()) r += ' ';
        r += j[k].texte;
    }
    return r;
}

bool Debut_de_contrainte(const std::string& mot) {
    return mot == "constraint" || mot == "primary" || mot == "unique" || mot == "check" || mot == "foreign";
}

// A table's statement: the table itself (what follows its columns: WITHOUT ROWID,
// STRICT; or the whole statement when it has no column list, a virtual table or
// CREATE TABLE ... AS), each column with its place, and each table constraint.
void Decrire_table(const std::string& table, std::string_view sql, std::vector<SchemaObject>& out) {
    const std::vector<Jeton> j = Jetons(sql);
    size_t ouvre = 0;
    while (ouvre < j.size() && j[ouvre].texte != "(") ++ouvre;
    const bool virtuelle = j.size() > 1 && j[1].texte == "virtual";
    bool selection = false;
    for (size_t k = 0; k < ouvre; ++k) selection = selection || j[k].texte == "as";
    if (ouvre == j.size() || virtuelle || selection) {
        out.push_back({"table", table, table, Joindre(j, 0, j.size())});
        return;
    }
    // The column list, cut at its commas of depth 1.
    std::vector<std::pair<size_t, size_t>> elements;
    size_t profondeur = 0, debut = ouvre + 1, ferme = j.size();
    for (size_t k = ouvre; k < j.size(); ++k) {
        if (j[k].texte == "(") {
            ++profondeur;
        } else if (j[k].texte == ")") {
            if (--profondeur == 0) {
                elements.emplace_back(debut, k);
                ferme = k;
                break;
            }
        } else if (j[k].texte == "," && profondeur == 1) {
            elements.emplace_back(debut, k);
            debut = k + 1;
        }
    }
    out.push_back({"table", table, table, Joindre(j, ferme + 1, j.size())});
    int place = 0;
    for (const auto& [d, f] : elements) {
        if (d >= f) continue;
        if (Debut_de_contrainte(j[d].texte)) {
            const std::string texte = Joindre(j, d, f);
            out.push_back({"constraint", table, texte, texte});
        } else {
            out.push_back({"column", table, j[d].nom.empty() ? j[d].texte : j[d].nom,
                           std::to_string(place++) + ": " + Joindre(j, d + 1, f)});
        }
    }
}

}  // namespace

std::vector<SchemaObject> describe_schema(sqlite3* db) {
    std::vector<SchemaObject> out;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                "ORDER BY CASE type WHEN 'table' THEN 0 ELSE 1 END, rowid",
                                -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        fail_sqlite(db, rc, "sqlite_master");
    }
    auto texte = [&](int c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const std::string type = texte(0), nom = texte(1), table = texte(2), sql = texte(3);
        // The engine's own tables (the counters, the optimizer's statistics).
        if (lower_ascii(nom).rfind("sqlite_", 0) == 0) continue;
        if (type == "table") Decrire_table(nom, sql, out);
        else out.push_back({type, table, nom, Joindre(Jetons(sql), 0, std::string::npos)});
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) fail_sqlite(db, rc, "sqlite_master");
    return out;
}

}  // namespace dao::detail

namespace dao {

std::vector<SchemaObject> Schema_du_script(std::string_view script) {
    sqlite3* db = nullptr;
    detail::Regler_moteur();
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        detail::fail(errCannotOpen, "Base en mémoire impossible à ouvrir.");
    }
    // The collation and functions the definitions name.
    Regler_connexion(db);
    char* erreur = nullptr;
    const std::string texte(script);
    if (sqlite3_exec(db, texte.c_str(), nullptr, nullptr, &erreur) != SQLITE_OK) {
        const std::string m = erreur ? erreur : "?";
        sqlite3_free(erreur);
        sqlite3_close_v2(db);
        detail::fail(errSyntax, "Définitions incorrectes : " + m);
    }
    std::vector<SchemaObject> objets;
    try {
        objets = detail::describe_schema(db);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    return objets;
}

}  // namespace dao

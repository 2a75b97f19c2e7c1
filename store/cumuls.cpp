#include "store/cumuls.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/erreurs.h"
#include "store/base.h"
#include "store/confiance.h"

namespace store {

namespace {

// ---- The rules --------------------------------------------------------------------------
//
// Every running balance is made from these two tables alone: the triggers that keep it
// and the columns their updates watch (Objets, Colonnes_surveillees), its calculation from
// the rows (Calculer, which fills and compares it), the start-up check and the kinds it
// sums by (Totaux_des_cumuls_conformes, Colonnes_des_genres), and the rows a sum reads
// beside the balances (Lignes_de, Conditions_de). A rule changed here changes the text of
// the triggers, and a book whose triggers have another text gets its balances made again
// at its next open (Completer_cumuls): there is no version to bump.

// The most columns a balance's key has (Cle_groupe holds as many).
constexpr size_t Cles_max = 5;

// A running balance: its table and the columns of its key with their declared kinds
// (nullptr after the last), then its sums Centimes and Lignes; `controle`, the columns of
// its key the start-up check sums it by (the kinds of rows); `requise`, the column of its
// key a row must give a value to count in it (nullptr: every row with an amount counts).
struct Balance {
    const char* table;
    std::array<const char*, Cles_max> cle;
    std::array<const char*, Cles_max> types;
    std::array<const char*, 2> controle;
    const char* requise;
};
constexpr Balance Balances[] = {
    {"Cumuls_mois",
     {"Source", "Genre", "exercice", "Mois"},
     {"INTEGER", "INTEGER", "INTEGER", "TEXT"},
     {"Source", "Genre"},
     nullptr},
    {"Cumuls_articles",
     {"Source", "Genre", "Num_Article", "exercice", "Mois"},
     {"INTEGER", "INTEGER", "LONG", "INTEGER", "TEXT"},
     {"Source", "Genre"},
     nullptr},
    // Rows of no block belong to no beneficiary's balance.
    {"Cumuls_agents", {"num_agent", "Bloc"}, {"LONG", "INTEGER"}, {"Bloc"}, "Bloc"},
};

constexpr size_t Nombre_de_colonnes(const Balance& b) {
    size_t n = 0;
    while (n < Cles_max && b.cle[n]) ++n;
    return n;
}

// The month of a row's date, the kind of a repayment (21 cooperative, 0 any other, Null
// without Num_Depense) and the block of a beneficiary's history a row belongs to (Null:
// none): "@" stands for the row (its prefix: "NEW.", "OLD." or nothing).
const std::string Mois = "CASE typeof(@Date) WHEN 'text' THEN substr(@Date, 1, 7) WHEN 'integer' THEN '' WHEN 'real' THEN '' END";
const std::string Genre_remb = "CASE WHEN @Num_Depense = 21 THEN 21 WHEN @Num_Depense IS NULL THEN NULL ELSE 0 END";
const std::string Bloc_depense = "CASE @Type_Dep WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 21 THEN 4 END";
const std::string Bloc_remb = "CASE WHEN @Num_Depense = 21 THEN 5 WHEN @Num_Depense <> 21 THEN 3 END";

std::string Source(Source_cumul s) { return std::to_string(static_cast<int>(s)); }

// What each row of a money table adds to a balance: the value of each column of the
// balance's key, as an expression of the row. In the order the triggers write them.
struct Regle {
    const char* table;
    const char* balance;
    std::vector<std::string> cle;
};
const std::vector<Regle>& Regles() {
    using S = Source_cumul;
    static const std::vector<Regle> regles = {
        {"Recettes", "Cumuls_mois", {Source(S::Recettes), "0", "@exercice", Mois}},
        {"Recettes", "Cumuls_articles", {Source(S::Recettes), "0", "@Num_Article", "@exercice", Mois}},
        {"Depenses", "Cumuls_mois", {Source(S::Depenses), "@Type_Dep", "@exercice", Mois}},
        {"Depenses", "Cumuls_articles", {Source(S::Depenses), "@Type_Dep", "@Num_Article", "@exercice", Mois}},
        {"Depenses", "Cumuls_agents", {"@num_agent", Bloc_depense}},
        {"Remb", "Cumuls_mois", {Source(S::Remb), Genre_remb, "@exercice", Mois}},
        {"Remb", "Cumuls_articles", {Source(S::Remb), Genre_remb, "@Num_Article", "@exercice", Mois}},
        {"Remb", "Cumuls_agents", {"@num_agent", Bloc_remb}},
        {"Transf", "Cumuls_mois", {Source(S::Transf_sortie), "0", "@exercice", Mois}},
        {"Transf", "Cumuls_mois", {Source(S::Transf_entree), "0", "@exercice", Mois}},
        {"Transf", "Cumuls_articles", {Source(S::Transf_sortie), "0", "@art_source", "@exercice", Mois}},
        {"Transf", "Cumuls_articles", {Source(S::Transf_entree), "0", "@art_Dest", "@exercice", Mois}},
    };
    return regles;
}

// The money tables, each with the step that reads its rows, as the progress window names
// it. What a change of which of its columns moves, and by which columns its rows fall into
// kinds, comes from its rules (Colonnes_surveillees, Colonnes_des_genres).
struct Table_source {
    const char* table;
    const char* etape;
};
const Table_source Tables_sources[] = {
    {"Recettes", "Cumuls des recettes"},
    {"Depenses", "Cumuls des dépenses"},
    {"Remb", "Cumuls des remboursements"},
    {"Transf", "Cumuls des transferts"},
};

size_t Rang_cible(const char* cible) {
    for (size_t r = 0; r < std::size(Balances); ++r)
        if (std::string_view(Balances[r].table) == cible) return r;
    return 0;
}

// The columns of a balance's table, key first.
std::string Colonnes(const char* cible) {
    const Balance& b = Balances[Rang_cible(cible)];
    std::string s;
    for (size_t i = 0; i < Nombre_de_colonnes(b); ++i) s += b.cle[i] + std::string(", ");
    return s + "Centimes, Lignes";
}

// The place of a column in a balance's key (-1: none).
int Place(const Balance& b, std::string_view colonne) {
    for (size_t i = 0; i < Nombre_de_colonnes(b); ++i)
        if (colonne == b.cle[i]) return static_cast<int>(i);
    return -1;
}

// Adds to `colonnes` the columns of the row an expression of the rules reads ("@name"), in
// the order it reads them, those already there left out.
void Colonnes_lues(std::string_view expression, std::vector<std::string>& colonnes) {
    const auto nom = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    for (size_t i = 0; i < expression.size(); ++i) {
        if (expression[i] != '@') continue;
        size_t fin = i + 1;
        while (fin < expression.size() && nom(expression[fin])) ++fin;
        const std::string colonne(expression.substr(i + 1, fin - i - 1));
        if (std::find(colonnes.begin(), colonnes.end(), colonne) == colonnes.end()) colonnes.push_back(colonne);
        i = fin - 1;
    }
}

// The columns of a row of `table` whose change moves its balances, as its update trigger
// watches them: the date (its month) and the amount, which every balance reads, then the
// columns every rule of the table reads for each column of a key, the keys' columns taken
// in the order of the longest key first, each column once. A column a rule comes to read
// is watched with it.
std::vector<std::string> Colonnes_surveillees(std::string_view table) {
    std::vector<std::string> colonnes;
    Colonnes_lues(Mois, colonnes);
    if (std::find(colonnes.begin(), colonnes.end(), "montant") == colonnes.end()) colonnes.push_back("montant");
    std::vector<const Balance*> par_taille;
    for (const Balance& b : Balances) par_taille.push_back(&b);
    std::stable_sort(par_taille.begin(), par_taille.end(),
                     [](const Balance* a, const Balance* b) { return Nombre_de_colonnes(*a) > Nombre_de_colonnes(*b); });
    std::vector<std::string_view> cles;
    for (const Balance* b : par_taille)
        for (size_t i = 0; i < Nombre_de_colonnes(*b); ++i)
            if (std::find(cles.begin(), cles.end(), b->cle[i]) == cles.end()) cles.push_back(b->cle[i]);
    for (std::string_view cle : cles)
        for (const Regle& r : Regles()) {
            if (table != r.table) continue;
            const int i = Place(Balances[Rang_cible(r.balance)], cle);
            if (i >= 0 && static_cast<size_t>(i) < r.cle.size()) Colonnes_lues(r.cle[static_cast<size_t>(i)], colonnes);
        }
    return colonnes;
}

// The columns of a row of `table` its kinds come from: those the rules read for the
// columns the start-up check sums the balances by (Balance::controle). None: one kind.
std::vector<std::string> Colonnes_des_genres(std::string_view table) {
    std::vector<std::string> colonnes;
    for (const Regle& r : Regles()) {
        if (table != r.table) continue;
        const Balance& b = Balances[Rang_cible(r.balance)];
        for (const char* controle : b.controle) {
            if (!controle) continue;
            const int i = Place(b, controle);
            if (i >= 0 && static_cast<size_t>(i) < r.cle.size()) Colonnes_lues(r.cle[static_cast<size_t>(i)], colonnes);
        }
    }
    return colonnes;
}

std::string Liste(const std::vector<std::string>& colonnes) {
    std::string s;
    for (const std::string& c : colonnes) s += (s.empty() ? "" : ", ") + c;
    return s;
}

// A rule's expression for the row read with prefix `p`.
std::string Pour_la_ligne(const std::string& expression, const std::string& p) {
    std::string r;
    for (char c : expression) {
        if (c == '@') r += p;
        else r += c;
    }
    return r;
}

// ---- What a row contributes ----------------------------------------------------------

// A row's amount in whole centimes, as every sum counts it (`x` the amount).
std::string Centimes_sql(const std::string& x) { return "centimes(" + x + ")"; }

// One running balance a row adds to: the table and its key, each column with the
// expression of the row that gives it; `requise`, the place in the key of the column
// a row must give a value to (-1: none).
struct Cle {
    const char* colonne;
    std::string valeur;
};
struct Contribution {
    const char* cible;
    std::vector<Cle> cle;
    int requise = -1;
};

// The balances a row of `table` adds to, its fields read with prefix `p`: its rules.
std::vector<Contribution> Contributions(const std::string& table, const std::string& p) {
    std::vector<Contribution> contributions;
    for (const Regle& r : Regles()) {
        if (table != r.table) continue;
        const Balance& b = Balances[Rang_cible(r.balance)];
        if (r.cle.size() != Nombre_de_colonnes(b))
            throw rt::Erreur_logique(std::string("cumuls : une règle de ") + r.table + " ne donne pas la clé de " + b.table);
        Contribution c{b.table, {}};
        for (size_t i = 0; i < r.cle.size(); ++i) {
            c.cle.push_back({b.cle[i], Pour_la_ligne(r.cle[i], p)});
            if (b.requise && std::string_view(b.requise) == b.cle[i]) c.requise = static_cast<int>(i);
        }
        contributions.push_back(std::move(c));
    }
    return contributions;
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
    std::string garde = p + "montant IS NOT NULL";
    if (c.requise >= 0) garde += " AND " + c.cle[static_cast<size_t>(c.requise)].valeur + " IS NOT NULL";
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

// The triggers' names, as books have carried them since the third form of the rules:
// what tells a book's triggers are this release's is their text (Completer_cumuls),
// not their name. The sums are kept as the engine makes them, of no declared type:
// whole centimes, or a real once they took in an amount beyond every bound (centimes()
// gives one), read back as such.
constexpr const char* Prefixe_declencheurs = "Cumuls__v3_";

struct Objet {
    std::string nom;
    std::string sql;
};

// Every table, index and trigger of the running balances, in the order they are made
// (the triggers last), with the very text the book keeps of them.
const std::vector<Objet>& Objets() {
    static const std::vector<Objet> objets = [] {
        std::vector<Objet> o;
        // Each balance's table, and the index of its key that holds its sums.
        for (const Balance& b : Balances) {
            const std::string table = b.table;
            std::string colonnes;
            for (size_t i = 0; i < Nombre_de_colonnes(b); ++i) colonnes += b.cle[i] + std::string(" ") + b.types[i] + ", ";
            o.push_back({table, "CREATE TABLE " + table + " (" + colonnes + "Centimes, Lignes)"});
            o.push_back({table + "__ix_cle",
                         "CREATE INDEX " + table + "__ix_cle ON " + table + " (" + Colonnes(b.table) + ")"});
        }
        for (const Table_source& t : Tables_sources) {
            const std::string table = t.table;
            std::string ajout, retrait, modification;
            for (const Contribution& c : Contributions(table, "NEW.")) ajout += Mouvement(c, "NEW.", '+');
            for (const Contribution& c : Contributions(table, "OLD.")) retrait += Mouvement(c, "OLD.", '-');
            const std::string nom = Prefixe_declencheurs + table;
            o.push_back({nom + "_ajout",
                         "CREATE TRIGGER " + nom + "_ajout AFTER INSERT ON " + table + " BEGIN " + ajout + "END"});
            o.push_back({nom + "_retrait",
                         "CREATE TRIGGER " + nom + "_retrait AFTER DELETE ON " + table + " BEGIN " + retrait + "END"});
            o.push_back({nom + "_modification", "CREATE TRIGGER " + nom + "_modification AFTER UPDATE OF " +
                                                    Liste(Colonnes_surveillees(table)) + " ON " + table + " BEGIN " +
                                                    retrait + ajout + "END"});
        }
        return o;
    }();
    return objets;
}

// ---- The balances as the rows make them -------------------------------------------------
//
// Each money table is read once, every row's keys given by the very expressions the
// triggers use, and its centimes added to its group of each balance in memory: no sort
// of the rows, whatever the size of the book.

// What a group holds: its centimes as the engine adds them (whole while every amount
// gave whole centimes and the sum stays within 64 bits, a real after), and its rows.
struct Total {
    int64_t entier = 0;
    double reel = 0;
    bool est_reel = false;
    int64_t lignes = 0;

    // A row of whole centimes (an integer).
    void Ajouter_entier(int64_t centimes) {
        int64_t somme = 0;
        if (!est_reel && !__builtin_add_overflow(entier, centimes, &somme)) {
            entier = somme;
            ++lignes;
            return;
        }
        Ajouter(dao::Variant(centimes));
    }
    void Ajouter(const dao::Variant& centimes) {
        ++lignes;
        if (!est_reel && centimes.type() == dao::Variant::Type::Long) {
            int64_t somme = 0;
            if (!__builtin_add_overflow(entier, centimes.to_long(), &somme)) {
                entier = somme;
                return;
            }
        }
        if (!est_reel) {
            est_reel = true;
            reel = static_cast<double>(entier);
        }
        reel += centimes.to_double();
    }
    dao::Variant Valeur() const { return est_reel ? dao::Variant(reel) : dao::Variant(entier); }
};

// Two sums of the same centimes. Whole centimes add exactly, as integers or as reals
// below 2^53 (a sum that took in an amount beyond every bound is a real); beyond,
// equal up to the rounding of their order of addition.
bool Memes_centimes(const dao::Variant& a, const dao::Variant& b) {
    using T = dao::Variant::Type;
    if (a.type() == T::Long && b.type() == T::Long) return a.to_long() == b.to_long();
    if (!a.is_number() || !b.is_number()) return false;
    const double x = a.to_double(), y = b.to_double();
    constexpr double exact = 9007199254740992.0;  // 2^53
    if (std::fabs(x) < exact && std::fabs(y) < exact) return x == y;
    return x == y || std::fabs(x - y) <= 1e-12 * std::max(std::fabs(x), std::fabs(y));
}

// A key as a text that two equal keys share: each value with its kind (a whole real is
// the integer a numeric column makes of it).
void Coder(std::string& cle, const dao::Variant& v) {
    using T = dao::Variant::Type;
    auto octets = [&](const void* p, size_t n) { cle.append(static_cast<const char*>(p), n); };
    switch (v.type()) {
    case T::Null: cle += 'n'; return;
    case T::Bool:
    case T::Long: {
        const int64_t x = v.to_long();
        cle += 'i';
        octets(&x, sizeof x);
        return;
    }
    case T::Double: {
        const double d = v.to_double();
        if (d == std::trunc(d) && std::fabs(d) < 9e18) {
            const int64_t x = static_cast<int64_t>(d);
            cle += 'i';
            octets(&x, sizeof x);
        } else {
            cle += 'r';
            octets(&d, sizeof d);
        }
        return;
    }
    case T::Text:
    case T::Date: {
        const std::string t = v.type() == T::Date ? v.to_date()->iso() : v.to_text();
        const uint64_t n = t.size();
        cle += 't';
        octets(&n, sizeof n);
        cle += t;
        return;
    }
    }
}

// A group's key, compared by value: each of its values (at most Cles_max) as a kind and
// 64 bits, as Coder makes them equal (a whole real is the integer, a date its text);
// a text by its number in the calculation's list of texts, so that no key is a string
// made per row.
struct Cle_groupe {
    enum Genre : uint8_t { Nul, Entier, Reel, Texte };
    std::array<uint64_t, Cles_max> v{};
    std::array<uint8_t, Cles_max> g{};
    uint8_t n = 0;
    bool operator==(const Cle_groupe&) const = default;
};
uint64_t Melanger(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
struct Hachage_cle {
    size_t operator()(const Cle_groupe& c) const {
        uint64_t h = c.n;
        for (uint8_t i = 0; i < c.n; ++i) h = Melanger(h ^ c.v[i] ^ (uint64_t(c.g[i]) << 62));
        return static_cast<size_t>(h);
    }
};

// The texts of keys met, each once, by number.
struct Textes {
    struct Hachage_texte {
        using is_transparent = void;
        size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t); }
    };
    std::unordered_map<std::string, uint64_t, Hachage_texte, std::equal_to<>> numeros;
    std::vector<std::string> liste;
    uint64_t Numero(std::string_view t) {
        const auto it = numeros.find(t);
        if (it != numeros.end()) return it->second;
        liste.emplace_back(t);
        return numeros.emplace(std::string(t), liste.size() - 1).first->second;
    }
};

// The value of column i of a row, as a recordset's field gives it (dao::Field::Value of
// a column of no declared kind): a text in the stored form of a date is that date.
dao::Variant Valeur_lue(const dao::Lecture& l, int i) {
    if (l.Genre(i) != dao::Genre_valeur::Texte) return l.Valeur(i);
    const std::string_view t = l.Texte(i);
    if (const std::optional<rt::Date> d = dao::Date_stockee(t)) return dao::Variant(*d);
    return dao::Variant(t);
}

// Column i of a row as a part of a key (equal keys as Coder makes them equal). A text
// is numbered from the row itself, the last one of the column remembered (`dernier`):
// the rows of a month follow each other.
struct Part_de_cle {
    uint64_t v = 0;
    uint8_t g = 0;
    std::string dernier;
    uint64_t numero_dernier = 0;
    bool a_dernier = false;

    void Lire(const dao::Lecture& l, int i, Textes& textes);
};

void Part_de_cle::Lire(const dao::Lecture& l, int i, Textes& textes) {
    switch (l.Genre(i)) {
    case dao::Genre_valeur::Nul: g = Cle_groupe::Nul; v = 0; return;
    case dao::Genre_valeur::Entier: g = Cle_groupe::Entier; v = static_cast<uint64_t>(l.Entier(i)); return;
    case dao::Genre_valeur::Reel: {
        const double d = l.Reel(i);
        if (d == std::trunc(d) && std::fabs(d) < 9e18) {
            g = Cle_groupe::Entier;
            v = static_cast<uint64_t>(static_cast<int64_t>(d));
        } else {
            g = Cle_groupe::Reel;
            std::memcpy(&v, &d, sizeof d);
        }
        return;
    }
    case dao::Genre_valeur::Texte: break;
    }
    g = Cle_groupe::Texte;
    const std::string_view t = l.Texte(i);
    if (const std::optional<rt::Date> d = dao::Date_stockee(t)) {
        v = textes.Numero(d->iso());
        return;
    }
    if (!a_dernier || t != dernier) {
        dernier.assign(t);
        numero_dernier = textes.Numero(t);
        a_dernier = true;
    }
    v = numero_dernier;
}

// A group met: its key, its total, its place in the order the groups were met.
struct Groupe {
    Cle_groupe cle;
    Total total;
    uint32_t rang = UINT32_MAX;  // none: an empty place of the table
};

// The groups of one balance, found by their key: an open table holding each group in
// its place (a lookup reads one place, no node behind it), and the values of each key
// as the first row of its group gave them, by rank.
class Groupes {
public:
    static constexpr uint32_t Aucun = UINT32_MAX;

    // The group of the key, or nullptr.
    const Groupe* Trouver(const Cle_groupe& cle) const {
        if (valeurs_.empty()) return nullptr;
        for (size_t i = Hachage_cle{}(cle) & masque_;; i = (i + 1) & masque_) {
            const Groupe& g = places_[i];
            if (g.rang == Aucun) return nullptr;
            if (g.cle == cle) return &g;
        }
    }
    // The group of the key, made when missing (`nouveau` tells: its values are then to
    // be given, Valeurs).
    Groupe& Obtenir(const Cle_groupe& cle, bool& nouveau) {
        if ((valeurs_.size() + 1) * 4 > places_.size() * 3) Agrandir();
        size_t i = Hachage_cle{}(cle) & masque_;
        for (;; i = (i + 1) & masque_) {
            Groupe& g = places_[i];
            if (g.rang == Aucun) break;
            if (g.cle == cle) {
                nouveau = false;
                return g;
            }
        }
        Groupe& g = places_[i];
        g.cle = cle;
        g.rang = static_cast<uint32_t>(valeurs_.size());
        valeurs_.emplace_back();
        nouveau = true;
        return g;
    }
    std::vector<dao::Variant>& Valeurs(const Groupe& g) { return valeurs_[g.rang]; }
    const std::vector<dao::Variant>& Valeurs(const Groupe& g) const { return valeurs_[g.rang]; }
    size_t size() const { return valeurs_.size(); }
    // Each group, in no order.
    template <class F>
    void Pour_chaque(F&& f) const {
        for (const Groupe& g : places_)
            if (g.rang != Aucun) f(g);
    }

private:
    std::vector<Groupe> places_;
    size_t masque_ = 0;
    std::vector<std::vector<dao::Variant>> valeurs_;

    void Agrandir() {
        std::vector<Groupe> avant(places_.empty() ? 1024 : places_.size() * 2);
        avant.swap(places_);
        masque_ = places_.size() - 1;
        for (const Groupe& g : avant) {
            if (g.rang == Aucun) continue;
            size_t i = Hachage_cle{}(g.cle) & masque_;
            while (places_[i].rang != Aucun) i = (i + 1) & masque_;
            places_[i] = g;
        }
    }
};

// The groups of each balance, in the order of Balances, and the texts of their keys.
struct Calcul {
    std::array<Groupes, std::size(Balances)> groupes;
    Textes textes;
};

// Reads the money tables once each and adds every row to its groups.
Calcul Calculer(dao::Database& base, const dao::Avancement& avancement) {
    Calcul calcul;
    for (const Table_source& t : Tables_sources) {
        const std::vector<Contribution> contributions = Contributions(t.table, "");
        // Each key expression once; each contribution's keys by their place.
        std::vector<std::string> expressions;
        std::vector<std::vector<size_t>> places;
        for (const Contribution& c : contributions) {
            std::vector<size_t> p;
            for (const Cle& k : c.cle) {
                const auto it = std::find(expressions.begin(), expressions.end(), k.valeur);
                p.push_back(static_cast<size_t>(it - expressions.begin()));
                if (it == expressions.end()) expressions.push_back(k.valeur);
            }
            places.push_back(std::move(p));
        }
        // Every value as an expression: read as the engine gives it, whatever the
        // field's declared kind.
        std::string sql = "select ";
        for (size_t i = 0; i < expressions.size(); ++i) sql += "+(" + expressions[i] + "), ";
        sql += Centimes_sql("montant") + " from " + t.table + " where montant is not null";

        int64_t total = 0;
        if (avancement) {
            dao::Lecture n(base, std::string("select count(montant) from ") + t.table);
            if (n.Suivante()) total = n.Entier(0);
            n.Fermer();
            avancement(t.etape, 0, total);
        }
        const size_t n = expressions.size();
        std::vector<Part_de_cle> parts(n);
        std::vector<Groupes*> cibles;
        std::vector<int> requises;
        for (const Contribution& c : contributions) {
            cibles.push_back(&calcul.groupes[Rang_cible(c.cible)]);
            requises.push_back(c.requise);
        }
        int64_t fait = 0;
        dao::Lecture l(base, sql);
        const int col_centimes = static_cast<int>(n);
        while (l.Suivante()) {
            for (size_t i = 0; i < n; ++i) parts[i].Lire(l, static_cast<int>(i), calcul.textes);
            const dao::Genre_valeur genre_centimes = l.Genre(col_centimes);
            const int64_t entier = genre_centimes == dao::Genre_valeur::Entier ? l.Entier(col_centimes) : 0;
            for (size_t j = 0; j < contributions.size(); ++j) {
                // A row without the value its balance requires counts for nothing in it.
                if (requises[j] >= 0 && parts[places[j][size_t(requises[j])]].g == Cle_groupe::Nul) continue;
                Cle_groupe cle;
                for (size_t p : places[j]) {
                    cle.v[cle.n] = parts[p].v;
                    cle.g[cle.n++] = parts[p].g;
                }
                bool nouveau = false;
                Groupe& g = cibles[j]->Obtenir(cle, nouveau);
                if (nouveau) {
                    std::vector<dao::Variant>& valeurs = cibles[j]->Valeurs(g);
                    valeurs.reserve(places[j].size());
                    for (size_t p : places[j]) valeurs.push_back(Valeur_lue(l, static_cast<int>(p)));
                }
                if (genre_centimes == dao::Genre_valeur::Entier)
                    g.total.Ajouter_entier(entier);
                else
                    g.total.Ajouter(Valeur_lue(l, col_centimes));
            }
            if (avancement && (++fait & 0x0FFF) == 0) avancement(t.etape, fait, total);
        }
    }
    return calcul;
}

// The step that writes them, as the progress window names it.
constexpr const char* Etape_ecriture = "Écriture des cumuls";

// Writes the groups into the balances' tables, in the order of their keys; `avancement`
// hears of every 4 096 rows written.
void Remplir(dao::Database& base, const Calcul& calcul, const dao::Avancement& avancement) {
    int64_t total = 0, fait = 0;
    for (const Groupes& g : calcul.groupes) total += static_cast<int64_t>(g.size());
    if (avancement) avancement(Etape_ecriture, 0, total);
    for (size_t r = 0; r < std::size(Balances); ++r) {
        const std::string cible = Balances[r].table;
        base.Execute("DELETE FROM " + cible, dao::dbFailOnError);
        std::vector<const Groupe*> ordre;
        ordre.reserve(calcul.groupes[r].size());
        calcul.groupes[r].Pour_chaque([&](const Groupe& g) { ordre.push_back(&g); });
        // In the order of their keys: by kind, then number or text.
        const auto avant = [&](const Cle_groupe& a, const Cle_groupe& b) {
            for (uint8_t i = 0; i < a.n; ++i) {
                if (a.g[i] != b.g[i]) return a.g[i] < b.g[i];
                if (a.v[i] == b.v[i]) continue;
                switch (a.g[i]) {
                case Cle_groupe::Entier: return static_cast<int64_t>(a.v[i]) < static_cast<int64_t>(b.v[i]);
                case Cle_groupe::Texte: return calcul.textes.liste[a.v[i]] < calcul.textes.liste[b.v[i]];
                default: return a.v[i] < b.v[i];
                }
            }
            return false;
        };
        std::sort(ordre.begin(), ordre.end(), [&](const Groupe* a, const Groupe* b) { return avant(a->cle, b->cle); });
        if (ordre.empty()) continue;
        std::string sql = "INSERT INTO " + cible + " (" + Colonnes(cible.c_str()) + ") VALUES (";
        const size_t n = calcul.groupes[r].Valeurs(*ordre.front()).size();
        for (size_t i = 0; i < n + 2; ++i) sql += i ? ", ?" : "?";
        sql += ")";
        dao::Instruction ajout(base, sql);
        std::vector<dao::Variant> valeurs;
        for (const Groupe* g : ordre) {
            const std::vector<dao::Variant>& cle = calcul.groupes[r].Valeurs(*g);
            valeurs.assign(cle.begin(), cle.end());
            valeurs.push_back(g->total.Valeur());
            valeurs.push_back(dao::Variant(g->total.lignes));
            ajout.Executer(valeurs);
            if (avancement && (++fait & 0x0FFF) == 0) avancement(Etape_ecriture, fait, total);
        }
    }
}

// True when the balances' tables hold exactly the groups, each once.
bool Conformes(dao::Database& base, const Calcul& calcul) {
    // Texts of the tables that no row gave are added to a copy: no group has them.
    Textes textes = calcul.textes;
    for (size_t r = 0; r < std::size(Balances); ++r) {
        const char* cible = Balances[r].table;
        const Groupes& groupes = calcul.groupes[r];
        std::string sql = "select ";
        const std::string colonnes = Colonnes(cible);
        size_t n = 0;
        for (size_t debut = 0;;) {
            const size_t fin = colonnes.find(", ", debut);
            const std::string col = colonnes.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
            sql += std::string(n ? ", " : "") + "+" + col;
            ++n;
            if (fin == std::string::npos) break;
            debut = fin + 2;
        }
        sql += std::string(" from ") + cible;
        const size_t cles = std::min<size_t>(n - 2, Cles_max);
        const int col_centimes = static_cast<int>(n - 2), col_lignes = static_cast<int>(n - 1);
        std::vector<Part_de_cle> parts(cles);
        std::vector<uint8_t> vus(groupes.size());
        size_t nombre_vus = 0;
        dao::Lecture l(base, sql);
        while (l.Suivante()) {
            Cle_groupe cle;
            for (size_t i = 0; i < cles; ++i) {
                parts[i].Lire(l, static_cast<int>(i), textes);
                cle.v[cle.n] = parts[i].v;
                cle.g[cle.n++] = parts[i].g;
            }
            const Groupe* g = groupes.Trouver(cle);
            if (!g || vus[g->rang]) return false;
            vus[g->rang] = 1;
            ++nombre_vus;
            const Total& total = g->total;
            const dao::Genre_valeur centimes = l.Genre(col_centimes);
            const bool memes_centimes =
                centimes == dao::Genre_valeur::Entier && !total.est_reel ? l.Entier(col_centimes) == total.entier
                                                                          : Memes_centimes(Valeur_lue(l, col_centimes), total.Valeur());
            if (!memes_centimes || l.Genre(col_lignes) != dao::Genre_valeur::Entier ||
                l.Entier(col_lignes) != total.lignes)
                return false;
        }
        if (nombre_vus != groupes.size()) return false;
    }
    return true;
}

// An object of the running balances as the book has it: its kind ("table", "index",
// "trigger") and the text that made it.
struct Objet_lu {
    std::string type, sql;
};

// The objects of the running balances the book has, by name.
std::map<std::string, Objet_lu> Objets_du_livre(dao::Database& base) {
    std::map<std::string, Objet_lu> lus;
    dao::Lecture l(base,
                   "select name, type, sql from sqlite_master where substr(name, 1, 6) = 'Cumuls' and sql is not null");
    while (l.Suivante()) lus[std::string(l.Texte(0))] = {std::string(l.Texte(1)), std::string(l.Texte(2))};
    return lus;
}

// Two texts of the same statement, however spaced: the same once their blanks are left
// out.
bool Meme_texte_sans_blancs(std::string_view a, std::string_view b) {
    auto blanc = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && blanc(a[i])) ++i;
        while (j < b.size() && blanc(b[j])) ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (a[i++] != b[j++]) return false;
    }
}

// Drops them (a table takes its indexes with it).
void Defaire(dao::Database& base, const std::map<std::string, Objet_lu>& lus) {
    for (const char* genre : {"trigger", "table"})
        for (const auto& [nom, objet] : lus)
            if (const std::string& type = objet.type; type == genre)
                base.Execute(std::string("DROP ") + (type == "trigger" ? "TRIGGER" : "TABLE") + " \"" + nom + "\"",
                             dao::dbFailOnError);
}

void Faire(dao::Database& base) {
    for (const Objet& o : Objets()) base.Execute(o.sql, dao::dbFailOnError);
}

// The Cumul of a query's row from its fields: s its centimes, n its rows.
Cumul Cumul_des_champs(const dao::Field& s, const dao::Field& n) {
    Cumul c;
    const dao::Variant v = s.Value();
    c.somme = dao::Somme_lue(v);
    c.brut = v.to_double();
    c.lignes = n.Long();
    return c;
}

// The Cumul of a query's row: S its centimes, N its rows.
Cumul Cumul_lu(const dao::Recordset& rs) {
    if (rs.Eof()) return {};
    return Cumul_des_champs(rs("S"), rs("N"));
}

void Ajouter(Cumul& a, const Cumul& b) {
    a.somme.Ajouter(b.somme);
    a.brut += b.brut;
    a.lignes += b.lignes;
}

// Where the rows of a source lie, as its rules read them: its table, and the expressions
// of a row that give its article and its kind (the rule of its balance by article).
struct Source_lignes {
    std::string table;
    std::string article;
    std::string genre;
};
Source_lignes Lignes_de(Source_cumul s) {
    const std::string source = Source(s);
    for (const Regle& r : Regles()) {
        const Balance& b = Balances[Rang_cible(r.balance)];
        const int p_source = Place(b, "Source"), p_article = Place(b, "Num_Article"), p_genre = Place(b, "Genre");
        if (p_source < 0 || p_article < 0 || p_genre < 0 || r.cle[size_t(p_source)] != source) continue;
        return {r.table, Pour_la_ligne(r.cle[size_t(p_article)], ""), Pour_la_ligne(r.cle[size_t(p_genre)], "")};
    }
    throw rt::Erreur_logique("cumuls : aucune règle ne donne les articles de la source " + source);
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
        // The rows whose kind, as the rule gives it, is the one asked (a row of no kind
        // is of none).
        const bool colonne = std::all_of(src.genre.begin(), src.genre.end(), [](char x) {
            return std::isalnum(static_cast<unsigned char>(x)) != 0 || x == '_';
        });
        c.lignes += colonne ? " and " + src.genre + " = ?" : " and (" + src.genre + ") = ?";
        c.v_lignes.emplace_back(*s.genre);
    }
    if (s.article) {
        c.balances += " and Num_Article = ?";
        c.v_balances.emplace_back(*s.article);
        c.lignes += " and " + src.article + " = ?";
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

// The blocks of the beneficiaries of rows (num_agent, Bloc, S, N) of Cumuls_agents,
// the fields read by their place. A beneficiary's blocks come together in the key's
// order (the table's index): his entry is found once for all of them, and placed at
// the end without a search.
std::map<int64_t, std::array<Cumul, 6>> Blocs_lus(dao::Recordset rs) {
    std::map<int64_t, std::array<Cumul, 6>> agents;
    std::array<Cumul, 6>* courant = nullptr;
    int64_t agent_courant = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int64_t bloc = rs(1).Long();
        if (bloc < 1 || bloc > 5) continue;
        const int64_t agent = rs(0).Long();
        if (!courant || agent != agent_courant) {
            courant = &agents.try_emplace(agents.empty() || agent > agents.rbegin()->first ? agents.end()
                                                                                          : agents.lower_bound(agent),
                                          agent)
                           ->second;
            agent_courant = agent;
        }
        (*courant)[static_cast<size_t>(bloc)] = Cumul_des_champs(rs(2), rs(3));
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

std::vector<Sommes_agent> Sommes_des_agents(dao::Database& base) {
    // The sums alone, read once forward, each beneficiary's blocks together in the
    // index's order. The blocks past the five are left out here, not by the engine's
    // test of every row; whole centimes are taken without a value made of them.
    dao::Lecture l(base, "select num_agent, Bloc, Centimes from Cumuls_agents where num_agent is not null order by num_agent");
    auto entier = [&l](int i) { return l.Genre(i) == dao::Genre_valeur::Entier ? l.Entier(i) : Valeur_lue(l, i).to_long(); };
    std::vector<Sommes_agent> agents;
    while (l.Suivante()) {
        const int64_t agent = entier(0), bloc = entier(1);
        if (bloc < 1 || bloc > 5) continue;
        if (agents.empty() || agents.back().agent != agent) agents.push_back({agent, {}});
        agents.back().blocs[static_cast<size_t>(bloc)] = l.Genre(2) == dao::Genre_valeur::Entier
                                                             ? rt::Somme_centimes(l.Entier(2))
                                                             : dao::Somme_lue(Valeur_lue(l, 2));
    }
    return agents;
}

std::vector<std::string> Definitions_des_cumuls() {
    std::vector<std::string> d;
    for (const Objet& o : Objets()) d.push_back(o.sql);
    return d;
}

bool Completer_cumuls(dao::Workspace& espace, dao::Database& base, const dao::Avancement& avancement) {
    // Each of them, with the text this release makes of it (blanks aside): a rule changed
    // since the book's were made gives its triggers another text.
    const std::map<std::string, Objet_lu> lus = Objets_du_livre(base);
    bool conformes = lus.size() == Objets().size();
    for (const Objet& o : Objets()) {
        const auto it = lus.find(o.nom);
        if (it == lus.end() || !Meme_texte_sans_blancs(it->second.sql, o.sql)) conformes = false;
    }
    if (conformes) return false;
    dao::Transaction t(espace);
    Defaire(base, lus);
    Faire(base);
    Remplir(base, Calculer(base, avancement), avancement);
    t.Valider();
    confiance().Etablir(base, Confiance::Cumuls);
    return true;
}

void Reconstruire_cumuls(dao::Workspace& espace, dao::Database& base, const dao::Avancement& avancement) {
    dao::Transaction t(espace);
    Defaire(base, Objets_du_livre(base));
    Faire(base);
    Remplir(base, Calculer(base, avancement), avancement);
    t.Valider();
    confiance().Etablir(base, Confiance::Cumuls);
}

bool Cumuls_conformes(dao::Database& base, const dao::Avancement& avancement) {
    return Conformes(base, Calculer(base, avancement));
}

namespace {

void Refaire(dao::Workspace& espace, dao::Database& base, const Calcul& calcul, const dao::Avancement& avancement) {
    dao::Transaction t(espace);
    Defaire(base, Objets_du_livre(base));
    Faire(base);
    Remplir(base, calcul, avancement);
    t.Valider();
    confiance().Etablir(base, Confiance::Cumuls);
}

}  // namespace

bool Relever_cumuls(dao::Database& base) {
    if (!Conformes(base, Calculer(base, {}))) return false;
    confiance().Etablir(base, Confiance::Cumuls);
    return true;
}

bool Refaire_cumuls_s_ils_different(dao::Workspace& espace, dao::Database& base, const dao::Avancement& avancement) {
    if (confiance().Tient(base, Confiance::Cumuls)) return false;
    const Calcul calcul = Calculer(base, avancement);
    if (Conformes(base, calcul)) {
        confiance().Etablir(base, Confiance::Cumuls);
        return false;
    }
    Refaire(espace, base, calcul, avancement);
    return true;
}

namespace {

// Rows and centimes of each (source, kind), or of each block.
using Totaux = std::map<std::string, std::pair<dao::Variant, int64_t>>;

// Adds the row (S centimes, N rows) under `cle`; a group of no row counts for nothing.
void Noter(Totaux& t, const std::string& cle, const dao::Variant& s, int64_t n) {
    if (n == 0) return;
    auto& [somme, lignes] = t[cle];
    somme = somme.is_null() ? s : dao::Variant(s.type() == dao::Variant::Type::Long && somme.type() == dao::Variant::Type::Long
                                                    ? somme.to_long() + s.to_long()
                                                    : somme.to_double() + s.to_double());
    lignes += n;
}

bool Memes_totaux(const Totaux& a, const Totaux& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [cle, v] : a) {
        const auto it = b.find(cle);
        if (it == b.end() || it->second.second != v.second || !Memes_centimes(it->second.first, v.first)) return false;
    }
    return true;
}

}  // namespace

bool Totaux_des_cumuls_conformes(dao::Database& base, const dao::Avancement& avancement) {
    // What each balance should hold, by the columns it is checked by.
    std::array<Totaux, std::size(Balances)> attendus;
    // One reading of each money table, then one of each balance.
    const int64_t lectures = static_cast<int64_t>(std::size(Tables_sources) + std::size(Balances));
    int64_t faites = 0;
    if (avancement) avancement("Vérification des cumuls", 0, lectures);
    auto lire = [&](const std::string& sql, const std::function<void(const dao::Recordset&)>& f) {
        dao::Recordset rs = base.OpenRecordset(sql);
        for (; !rs.Eof(); rs.MoveNext()) f(rs);
        rs.Close();
        if (avancement) avancement("Vérification des cumuls", ++faites, lectures);
    };
    // The rows of a table and their centimes, kind by kind (the rows of a kind in the
    // order of an index that begins with it and holds the amount), with the value each
    // rule gives to the columns its balance is checked by.
    for (const Table_source& t : Tables_sources) {
        struct Controle {
            size_t balance;
            std::vector<std::string> colonnes;  // as the reading names them
            int requise = -1;                   // among them
        };
        std::vector<Controle> controles;
        std::string sql = "select ";
        for (const Contribution& c : Contributions(t.table, "")) {
            const Balance& b = Balances[Rang_cible(c.cible)];
            Controle k{Rang_cible(c.cible), {}};
            for (const char* colonne : b.controle) {
                if (!colonne) continue;
                for (size_t i = 0; i < c.cle.size(); ++i) {
                    if (std::string_view(c.cle[i].colonne) != colonne) continue;
                    if (c.requise == static_cast<int>(i)) k.requise = static_cast<int>(k.colonnes.size());
                    k.colonnes.push_back("K" + std::to_string(controles.size()) + "_" + std::to_string(k.colonnes.size()));
                    sql += "+(" + c.cle[i].valeur + ") as " + k.colonnes.back() + ", ";
                }
            }
            controles.push_back(std::move(k));
        }
        sql += "count(montant) as N, sum(" + Centimes_sql("montant") + ") as S from " + t.table;
        if (const std::vector<std::string> genres = Colonnes_des_genres(t.table); !genres.empty())
            sql += " group by " + Liste(genres);
        lire(sql, [&](const dao::Recordset& rs) {
            const dao::Variant somme = rs("S").Value();
            const int64_t lignes = rs("N").Long();
            for (const Controle& k : controles) {
                if (k.requise >= 0 && rs(k.colonnes[size_t(k.requise)]).Value().is_null()) continue;
                std::string cle;
                for (const std::string& colonne : k.colonnes) Coder(cle, rs(colonne).Value());
                Noter(attendus[k.balance], cle, somme, lignes);
            }
        });
    }
    // What each balance holds, by the same columns.
    for (size_t r = 0; r < std::size(Balances); ++r) {
        const Balance& b = Balances[r];
        std::string colonnes, groupes;
        std::vector<std::string> noms;
        for (const char* colonne : b.controle) {
            if (!colonne) continue;
            noms.push_back("C" + std::to_string(noms.size()));
            colonnes += std::string("+") + colonne + " as " + noms.back() + ", ";
            groupes += std::string(groupes.empty() ? "" : ", ") + colonne;
        }
        Totaux tenus;
        lire("select " + colonnes + "sum(Lignes) as N, sum(Centimes) as S from " + b.table + " group by " + groupes,
             [&](const dao::Recordset& rs) {
                 std::string cle;
                 for (const std::string& nom : noms) Coder(cle, rs(nom).Value());
                 Noter(tenus, cle, rs("S").Value(), rs("N").Long());
             });
        if (!Memes_totaux(attendus[r], tenus)) return false;
    }
    return true;
}

}  // namespace store

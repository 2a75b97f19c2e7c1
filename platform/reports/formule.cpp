/*
 * Turns a selection formula's text into a tree, and the tree into a query condition. Analyseur
 * keeps the current token in j_ and reads the next with suivant; ou calls et, et calls non, and
 * non builds each comparison of two operands, so "and" binds tighter than "or". collecter walks
 * the tree for the fields it names. ecrire writes the tree back out: each field becomes the name
 * the caller's colonne gives, and each constant becomes a "?" whose value is appended in the same
 * order. Blank text never reaches the parser and gives an empty formula.
 */
#include "platform/reports/formule.h"

#include <charconv>

namespace reports {

namespace {

// One token. Fin is both the default and the mark of the end of the text.
struct Jeton {
    enum class Genre { Fin, Champ, Nombre, Texte, Mot, Operateur, Ouvrante, Fermante, Virgule };
    Genre genre = Genre::Fin;
    std::string texte;  // Champ: "Table.field"; Texte: the unquoted text; Mot: lower case
    double nombre = 0;
    size_t position = 0;  // 1-based, for messages
};

bool lettre(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool chiffre(char c) { return c >= '0' && c <= '9'; }

class Analyseur {
public:
    // Reads the first token at once, so j_ always holds the token being looked at.
    explicit Analyseur(std::string_view t) : t_(t) { suivant(); }

    // The whole text must be used: in "{A.b} = 1 )" the stray ")" is refused here.
    std::unique_ptr<Noeud> formule() {
        auto n = ou();
        if (j_.genre != Jeton::Genre::Fin) faute("fin de formule attendue");
        return n;
    }

private:
    // A position of 0 means the current token's start, so most callers pass only the message.
    [[noreturn]] void faute(const std::string& quoi, size_t position = 0) const {
        throw Erreur_etat(errFormule, "Formule de sélection incorrecte : " + quoi + " (position " +
                                          std::to_string(position ? position : j_.position) + ")");
    }

    // The position is set after the blanks are skipped, so an end-of-text token points one past
    // the last character.
    void suivant() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\r' || t_[i_] == '\n')) ++i_;
        j_ = Jeton{};
        j_.position = i_ + 1;
        if (i_ >= t_.size()) return;
        char c = t_[i_];
        // A field is two names of letters, digits or underscores around the first dot. "{A.b.c}"
        // is refused because "b.c" holds a dot.
        if (c == '{') {
            auto fin = t_.find('}', i_);
            if (fin == std::string_view::npos) faute("accolade fermante absente");
            std::string_view dedans = t_.substr(i_ + 1, fin - i_ - 1);
            auto point = dedans.find('.');
            auto nom_correct = [](std::string_view s) {
                if (s.empty()) return false;
                for (char ch : s)
                    if (!lettre(ch) && !chiffre(ch)) return false;
                return true;
            };
            if (point == std::string_view::npos || !nom_correct(dedans.substr(0, point)) ||
                !nom_correct(dedans.substr(point + 1)))
                faute("champ attendu sous la forme {Table.champ}");
            j_.genre = Jeton::Genre::Champ;
            j_.texte = std::string(dedans);
            i_ = fin + 1;
        } else if (c == '\'' || c == '"') {
            std::string s;
            size_t k = i_ + 1;
            for (;;) {
                if (k >= t_.size()) faute("guillemet fermant absent");
                if (t_[k] == c) {
                    if (k + 1 < t_.size() && t_[k + 1] == c) {
                        s += c;
                        k += 2;
                        continue;
                    }
                    break;
                }
                s += t_[k++];
            }
            j_.genre = Jeton::Genre::Texte;
            j_.texte = std::move(s);
            i_ = k + 1;
        } else if (chiffre(c) || (c == '.' && i_ + 1 < t_.size() && chiffre(t_[i_ + 1]))) {
            size_t k = i_;
            while (k < t_.size() && (chiffre(t_[k]) || t_[k] == '.')) ++k;
            auto [p, ec] = std::from_chars(t_.data() + i_, t_.data() + k, j_.nombre);
            if (ec != std::errc() || p != t_.data() + k) faute("nombre incorrect");
            j_.genre = Jeton::Genre::Nombre;
            j_.texte = std::string(t_.substr(i_, k - i_));
            i_ = k;
            if (i_ < t_.size() && lettre(t_[i_])) faute("nombre incorrect");
        } else if (lettre(c)) {
            size_t k = i_;
            while (k < t_.size() && (lettre(t_[k]) || chiffre(t_[k]))) ++k;
            j_.genre = Jeton::Genre::Mot;
            for (size_t m = i_; m < k; ++m) {
                char ch = t_[m];
                j_.texte += (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
            }
            i_ = k;
        } else if (c == '(') {
            j_.genre = Jeton::Genre::Ouvrante;
            ++i_;
        } else if (c == ')') {
            j_.genre = Jeton::Genre::Fermante;
            ++i_;
        } else if (c == ',') {
            j_.genre = Jeton::Genre::Virgule;
            ++i_;
        } else if (c == '=' || c == '<' || c == '>' || c == '-') {
            std::string op(1, c);
            if (c == '<' && i_ + 1 < t_.size() && (t_[i_ + 1] == '=' || t_[i_ + 1] == '>')) op += t_[i_ + 1];
            else if (c == '>' && i_ + 1 < t_.size() && t_[i_ + 1] == '=') op += '=';
            j_.genre = Jeton::Genre::Operateur;
            j_.texte = op;
            i_ += op.size();
        } else {
            faute(std::string("caractère inattendu « ") + c + " »");
        }
    }

    bool mot(const char* m) const { return j_.genre == Jeton::Genre::Mot && j_.texte == m; }

    // A lone operand is returned untouched. A chain "a or b or c" becomes one Ou node with three
    // children, not nested pairs.
    std::unique_ptr<Noeud> ou() {
        auto g = et();
        if (!mot("or")) return g;
        auto n = std::make_unique<Noeud>();
        n->genre = Noeud::Genre::Ou;
        n->enfants.push_back(std::move(g));
        while (mot("or")) {
            suivant();
            n->enfants.push_back(et());
        }
        return n;
    }

    std::unique_ptr<Noeud> et() {
        auto g = non();
        if (!mot("and")) return g;
        auto n = std::make_unique<Noeud>();
        n->genre = Noeud::Genre::Et;
        n->enfants.push_back(std::move(g));
        while (mot("and")) {
            suivant();
            n->enfants.push_back(non());
        }
        return n;
    }

    // Each "not" and each bracket goes one level down: a formula nested deeper
    // than any window writes is refused before it can exhaust the stack.
    struct Niveau {
        Analyseur& a;
        // Counts the level before the nested formula is read, so a formula nested too deeply is
        // refused before its next level is read.
        explicit Niveau(Analyseur& analyseur) : a(analyseur) {
            if (++a.profondeur_ > Profondeur_max) a.faute("formule trop imbriquée");
        }
        ~Niveau() { --a.profondeur_; }
    };

    // "not" applies to the next non only: "not {A.x} = 1 and {A.y} = 2" negates just the first
    // comparison. A bracket holds a whole ou, and anything else must be operand, operator,
    // operand. "-" is refused as the operator because it is not a comparison.
    std::unique_ptr<Noeud> non() {
        if (mot("not")) {
            Niveau niveau(*this);
            suivant();
            auto n = std::make_unique<Noeud>();
            n->genre = Noeud::Genre::Non;
            n->enfants.push_back(non());
            return n;
        }
        if (j_.genre == Jeton::Genre::Ouvrante) {
            Niveau niveau(*this);
            suivant();
            auto n = ou();
            if (j_.genre != Jeton::Genre::Fermante) faute("parenthèse fermante attendue");
            suivant();
            return n;
        }
        auto n = std::make_unique<Noeud>();
        n->genre = Noeud::Genre::Comparaison;
        n->gauche = operande();
        if (j_.genre != Jeton::Genre::Operateur || j_.texte == "-") faute("comparaison attendue (=, <>, <, <=, >, >=)");
        n->operateur = j_.texte;
        suivant();
        n->droite = operande();
        return n;
    }

    // Only a token without a dot is accepted. A sign cannot reach this point, because "-" is never
    // a Nombre token. The bound above keeps the int conversion in range.
    int entier_de_date(const std::string& forme) {
        if (j_.genre != Jeton::Genre::Nombre || j_.texte.find('.') != std::string::npos)
            faute("nombre entier attendu dans " + forme);
        // Beyond the years a date can hold, the number is no date part at all.
        if (!(j_.nombre <= 9999)) faute("date incorrecte");
        int v = int(j_.nombre);
        suivant();
        return v;
    }

    // The field token's dot is known to be there, since the tokenizer refused a field without one.
    Operande operande() {
        Operande o;
        switch (j_.genre) {
        case Jeton::Genre::Champ: {
            auto point = j_.texte.find('.');
            o.est_champ = true;
            o.champ = {j_.texte.substr(0, point), j_.texte.substr(point + 1)};
            suivant();
            return o;
        }
        case Jeton::Genre::Nombre:
            o.valeur = nombre(j_.texte, j_.nombre);
            suivant();
            return o;
        case Jeton::Genre::Texte:
            o.valeur = j_.texte;
            suivant();
            return o;
        case Jeton::Genre::Operateur:
            if (j_.texte == "-") {
                suivant();
                if (j_.genre != Jeton::Genre::Nombre) faute("nombre attendu après « - »");
                rt::Variant v = nombre(j_.texte, j_.nombre);
                // The sign keeps the type: "-12" stays a Long and "-1.5" a double.
                o.valeur = v.type() == rt::Variant::Type::Long ? rt::Variant(-v.to_long()) : rt::Variant(-v.to_double());
                suivant();
                return o;
            }
            break;
        case Jeton::Genre::Mot:
            if (j_.texte == "true" || j_.texte == "false") {
                // Booleans are stored 1 / 0.
                o.valeur = j_.texte == "true" ? 1 : 0;
                suivant();
                return o;
            }
            if (j_.texte == "date" || j_.texte == "datetime") {
                // date(aaaa,mm,jj), or datetime(aaaa,mm,jj,hh,nn,ss) for a moment of the day.
                const bool heure = j_.texte == "datetime";
                const std::string forme = heure ? "datetime(aaaa,mm,jj,hh,nn,ss)" : "date(aaaa,mm,jj)";
                // The word's own position, so an impossible date is reported where "date" starts
                // rather than at its ")".
                size_t debut = j_.position;
                suivant();
                if (j_.genre != Jeton::Genre::Ouvrante) faute("« ( » attendue après " + forme.substr(0, forme.find('(')));
                suivant();
                rt::Date d;
                // date fills only y, m and d. hh, mi and ss keep the values a fresh rt::Date has.
                int* parties[] = {&d.y, &d.m, &d.d, &d.hh, &d.mi, &d.ss};
                const int nombre = heure ? 6 : 3;
                for (int k = 0; k < nombre; ++k) {
                    if (k > 0) {
                        if (j_.genre != Jeton::Genre::Virgule) faute("« , » attendue dans " + forme);
                        suivant();
                    }
                    *parties[k] = entier_de_date(forme);
                }
                if (j_.genre != Jeton::Genre::Fermante) faute("« ) » attendue dans " + forme);
                if (!d.valid()) faute("date incorrecte", debut);
                suivant();
                o.valeur = d;
                return o;
            }
            // faute never returns, so an unknown word does not fall through to default.
            faute("mot inconnu « " + j_.texte + " »");
        default:
            break;
        }
        // Tells "{A.x} =" at the end of the text apart from a misplaced token such as ")" or ",".
        if (j_.genre == Jeton::Genre::Fin) faute("valeur attendue en fin de formule");
        faute("valeur attendue");
    }

    // A number without a dot and under 16 characters becomes a Long ("12" gives 12). "12.0", or an
    // integer of 16 digits or more, stays a double.
    static rt::Variant nombre(const std::string& texte, double v) {
        if (texte.find('.') == std::string::npos && texte.size() < 16) return rt::Variant(static_cast<long long>(v));
        return rt::Variant(v);
    }

    static constexpr int Profondeur_max = 100;

    std::string_view t_;
    size_t i_ = 0;
    Jeton j_;
    int profondeur_ = 0;
};

// Children come before a comparison's own fields, and left before right, so the fields come in
// text order. Repeats are kept.
void collecter(const Noeud* n, std::vector<Ref_champ>& r) {
    if (!n) return;
    for (auto& e : n->enfants) collecter(e.get(), r);
    if (n->genre == Noeud::Genre::Comparaison) {
        if (n->gauche.est_champ) r.push_back(n->gauche.champ);
        if (n->droite.est_champ) r.push_back(n->droite.champ);
    }
}

// Each group, negation and comparison is bracketed, so the written condition keeps the tree's
// grouping. For example, {A.x} = 1 or not {A.y} > 2 gives "((X = ?) OR (NOT (Y > ?)))" with values
// 1 then 2, where X and Y are what colonne returns.
void ecrire(const Noeud* n, const std::function<std::string(const Ref_champ&)>& colonne, Condition& c) {
    auto operande = [&](const Operande& o) {
        if (o.est_champ) {
            c.sql += colonne(o.champ);
        } else {
            c.sql += '?';
            c.valeurs.push_back(o.valeur);
        }
    };
    switch (n->genre) {
    case Noeud::Genre::Ou:
    case Noeud::Genre::Et: {
        c.sql += '(';
        for (size_t i = 0; i < n->enfants.size(); ++i) {
            if (i) c.sql += n->genre == Noeud::Genre::Ou ? " OR " : " AND ";
            ecrire(n->enfants[i].get(), colonne, c);
        }
        c.sql += ')';
        break;
    }
    case Noeud::Genre::Non:
        c.sql += "(NOT ";
        ecrire(n->enfants[0].get(), colonne, c);
        c.sql += ')';
        break;
    case Noeud::Genre::Comparaison:
        c.sql += '(';
        operande(n->gauche);
        // The operator text can only be one of the six the tokenizer builds, never other text from
        // the formula.
        c.sql += ' ' + n->operateur + ' ';
        operande(n->droite);
        c.sql += ')';
        break;
    }
}

}  // namespace

// The tree is walked once. An empty formula gives no fields.
std::vector<Ref_champ> Formule::champs() const {
    std::vector<Ref_champ> r;
    collecter(racine.get(), r);
    return r;
}

// Blank text is caught before Analyseur exists, because the parser would otherwise ask for a value
// at the end of the text and throw.
Formule lire_formule(std::string_view texte) {
    Formule f;
    bool blanc = true;
    for (char c : texte)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') blanc = false;
    if (blanc) return f;
    Analyseur a(texte);
    f.racine = a.formule();
    return f;
}

// Without a root, the condition has an empty text and no values, for the caller to leave out of
// the query.
Condition traduire(const Formule& f, const std::function<std::string(const Ref_champ&)>& colonne) {
    Condition c;
    if (f.racine) ecrire(f.racine.get(), colonne, c);
    return c;
}

}  // namespace reports

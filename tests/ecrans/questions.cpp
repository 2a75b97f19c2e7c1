/*
 * Scans the program's sources for yes/no questions and checks how they are asked. Lire_questions
 * blanks the comments of one file, then flags Yes/No button constants and Yes/No MsgBox calls
 * outside the forms files that draw the buttons. It gathers the texts given to
 * Confirmer_suppression, Confirmer_abandon and Question_oui_non, and requires each
 * Question_oui_non call to name its default button plainly. A Yes default must match the table of
 * Questions_oui_par_defaut. Lire_questions_du_programme runs this over the .cpp and .h files under
 * a root in path order, then flags table entries that no source asks with Yes as default.
 */
#include "tests/ecrans/questions.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace test_ecrans {

namespace fs = std::filesystem;

const std::vector<Oui_par_defaut>& Questions_oui_par_defaut() {
    // Built once; each entry pairs the starts of one question's text (French, and for two of them
    // Arabic) with what Yes does there. Matching is by start, so a text with a date or a quantity
    // appended still matches.
    static const std::vector<Oui_par_defaut> table = {
        {{"Veuiller Confirmer Fin de Travail !!", "تأكـيد  انـتهاء  الـحـصـة"},
         "the quit: Yes saves the screen choice and the language and copies the book; No stays in the program"},
        {{"Confirmer archivage à la date du "},
         "Yes writes a new dated archive; one of the same day is replaced only after its own question, No its default"},
        {{"Quantité supérieure au stock disponible (", "الكمية تفوق المخزون المتوفر ("},
         "Yes records the sale the clerk typed; nothing is removed"},
    };
    return table;
}

// Returns the first entry having any start that begins the text, or null. The result points into
// the static table, so Lire_questions_du_programme can compare addresses to tell which entry a
// question matched.
const Oui_par_defaut* Question_oui_par_defaut(std::string_view texte) {
    for (const Oui_par_defaut& q : Questions_oui_par_defaut())
        for (const std::string& d : q.debuts)
            if (texte.starts_with(d)) return &q;
    return nullptr;
}

namespace {

bool Lettre(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The end of the literal that begins at `i` (its quote), past its closing quote.
std::size_t Fin_litteral(const std::string& s, std::size_t i) {
    const char q = s[i];
    std::size_t j = i + 1;
    while (j < s.size() && s[j] != q && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
    // A backslash as the last character moves j two past it; the min keeps the result within the
    // string.
    return std::min(j + 1, s.size());
}

// The text with its comments made blanks, its lines kept; literals left whole.
std::string Sans_commentaires(std::string s) {
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        // A quote after a digit separates digits (10'000).
        if (c == '"' || (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1]))))) {
            i = Fin_litteral(s, i);
        } else if (c == '/' && i + 1 < s.size() && (s[i + 1] == '/' || s[i + 1] == '*')) {
            const std::size_t fin = s[i + 1] == '/' ? s.find('\n', i) : s.find("*/", i + 2);
            const std::size_t f = fin == std::string::npos ? s.size() : s[i + 1] == '/' ? fin : fin + 2;
            // Newlines are kept so that line numbers computed on the blanked text match the
            // file's.
            for (; i < f; ++i)
                if (s[i] != '\n') s[i] = ' ';
        } else {
            ++i;
        }
    }
    return s;
}

// The arguments of the call whose opening parenthesis is at `ouverture`, split at the
// commas of its own level; *fin: past its closing parenthesis.
std::vector<std::string> Arguments(const std::string& s, std::size_t ouverture, std::size_t* fin) {
    // Starts with one empty argument, so a call without arguments gives one empty string, never an
    // empty vector; callers read args[0] without checking the size.
    std::vector<std::string> args(1);
    int niveau = 0;
    std::size_t i = ouverture + 1;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' || (c == '\'' && !std::isalnum(static_cast<unsigned char>(s[i - 1])))) {
            const std::size_t f = Fin_litteral(s, i);
            args.back() += s.substr(i, f - i);
            // f - 1 because the loop's ++i steps onto f.
            i = f - 1;
            continue;
        }
        if (c == '(' || c == '{' || c == '[') ++niveau;
        if (c == ')' || c == '}' || c == ']') {
            // A closer at level 0 is the call's own parenthesis and ends the scan.
            if (niveau == 0) break;
            --niveau;
        }
        if (c == ',' && niveau == 0)
            args.emplace_back();
        else
            args.back() += c;
    }
    *fin = i + 1;
    for (std::string& a : args) {
        const auto debut = a.find_first_not_of(" \t\r\n"), dernier = a.find_last_not_of(" \t\r\n");
        // Trims blanks at both ends; an all-blank argument becomes empty.
        a = debut == std::string::npos ? std::string() : a.substr(debut, dernier - debut + 1);
    }
    return args;
}

// The string literals of a piece of code, their escapes read.
std::vector<std::string> Litteraux(const std::string& code) {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Character literals are stepped over, so that '"' is not read as the start of a string.
        if (code[i] == '\'' && i > 0 && !std::isalnum(static_cast<unsigned char>(code[i - 1]))) {
            i = Fin_litteral(code, i) - 1;
            continue;
        }
        if (code[i] != '"') continue;
        const std::size_t f = Fin_litteral(code, i);
        std::string t;
        for (std::size_t j = i + 1; j + 1 < f; ++j) {
            // Only n, r and t are translated; any other escaped character stands for itself, so \"
            // gives a quote. The j + 2 < f test leaves a backslash just before the closing quote
            // as it is.
            if (code[j] == '\\' && j + 2 < f) {
                const char e = code[++j];
                t += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
            } else {
                t += code[j];
            }
        }
        r.push_back(t);
        i = f - 1;
    }
    return r;
}

// Each call of `nom` in the code (not a declaration, whose first argument names its
// type): its offset and its arguments.
struct Appel {
    std::size_t debut;
    std::vector<std::string> args;
};
std::vector<Appel> Appels(const std::string& code, const std::string& nom) {
    std::vector<Appel> r;
    for (std::size_t p = code.find(nom); p != std::string::npos; p = code.find(nom, p + 1)) {
        // A match preceded by a letter, digit or underscore is part of a longer name. A colon is
        // no letter, so forms::Question_oui_non still counts.
        if (p > 0 && Lettre(code[p - 1])) continue;
        std::size_t q = p + nom.size();
        while (q < code.size() && std::isspace(static_cast<unsigned char>(code[q]))) ++q;
        if (q >= code.size() || code[q] != '(') continue;
        std::size_t fin = 0;
        std::vector<std::string> args = Arguments(code, q, &fin);
        // A first argument holding std::string& or Form& marks a declaration or definition, not a
        // call.
        if (args[0].find("std::string&") != std::string::npos || args[0].find("Form&") != std::string::npos) continue;
        r.push_back({p, std::move(args)});
    }
    return r;
}

// The value of a message box's buttons written as constants and numbers joined by |
// or +; -1 when something else is written there.
int Valeur_boutons(const std::string& code) {
    static const std::map<std::string, int> noms = {
        {"vbOKOnly", 0},       {"vbOKCancel", 1},     {"vbAbortRetryIgnore", 2}, {"vbYesNoCancel", 3},
        {"vbYesNo", 4},        {"vbRetryCancel", 5},  {"vbCritical", 16},        {"vbQuestion", 32},
        {"vbExclamation", 48}, {"vbInformation", 64}, {"vbDefaultButton2", 256}};
    // Names are ORed and numbers added; for example, "forms::vbYesNo | vbQuestion" gives 4 | 32 =
    // 36.
    int valeur = 0;
    std::size_t i = 0;
    while (i < code.size()) {
        if (std::isspace(static_cast<unsigned char>(code[i])) || code[i] == '|' || code[i] == '+' || code[i] == '(' ||
            code[i] == ')') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < code.size() && (Lettre(code[j]) || code[j] == ':')) ++j;
        if (j == i) return -1;
        std::string mot = code.substr(i, j - i);
        // Strips the namespace, so forms::vbYesNo reads as vbYesNo.
        if (mot.starts_with("forms::")) mot = mot.substr(7);
        if (auto it = noms.find(mot); it != noms.end())
            valeur |= it->second;
        else if (std::all_of(mot.begin(), mot.end(),
                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            valeur += std::stoi(mot);
        else
            return -1;
        i = j;
    }
    return valeur;
}

// The files of the forms layer that draw a message box's buttons, and its one Yes/No
// question: they alone name the Yes/No buttons.
bool Dessine_les_boutons(const std::string& fichier) {
    // Compared with the relative, slash-separated paths that Lire_questions_du_programme passes.
    static const std::vector<std::string> fichiers = {"platform/forms/msgbox.h", "platform/forms/msgbox.cpp",
                                                      "platform/forms/desktop.cpp", "platform/forms/qt/desktop_qt.cpp"};
    return std::find(fichiers.begin(), fichiers.end(), fichier) != fichiers.end();
}

}  // namespace

Questions_lues Lire_questions(const std::string& fichier, const std::string& texte) {
    Questions_lues r;
    const std::string code = Sans_commentaires(texte);
    // The line of an offset is 1 plus the newlines before it in the blanked text; it equals the
    // file's line because blanking keeps the newlines.
    auto lieu = [&](std::size_t p) {
        return fichier + ":" + std::to_string(1 + std::count(code.begin(), code.begin() + std::ptrdiff_t(p), '\n'));
    };

    if (!Dessine_les_boutons(fichier)) {
        // The word boundaries catch vbYesNo and vbYesNoCancel but not a longer name that contains
        // them.
        static const std::regex boutons(R"(\bvbYesNo(Cancel)?\b)");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), boutons); it != std::sregex_iterator(); ++it)
            r.defauts.push_back(lieu(std::size_t(it->position())) +
                                " : boutons Oui/Non hors de forms::Question_oui_non");
        for (const Appel& a : Appels(code, "MsgBox")) {
            // A MsgBox without a second argument counts as 0, OK only. An unreadable one (-1) is
            // not flagged.
            const int v = a.args.size() > 1 ? Valeur_boutons(a.args[1]) : 0;
            // The low three bits pick the button set; 3 is Yes/No/Cancel and 4 is Yes/No. For 36,
            // 36 & 7 = 4.
            if (v >= 0 && ((v & 7) == 3 || (v & 7) == 4))
                r.defauts.push_back(lieu(a.debut) + " : question Oui/Non posée par MsgBox");
        }
    }

    // A window's own procedure of that name, without arguments, asks through them.
    for (const char* nom : {"Confirmer_suppression", "Confirmer_abandon"})
        for (const Appel& a : Appels(code, nom))
            if (!a.args[0].empty()) r.questions.push_back({lieu(a.debut), Litteraux(a.args[0]), false});

    for (const Appel& a : Appels(code, "Question_oui_non")) {
        // Every question starts as No by default; only a plain Par_defaut::Oui below turns it to
        // Yes.
        Question_source q{lieu(a.debut), Litteraux(a.args[0]), false};
        // A question held in a variable: the literals it was last given before the call,
        // in the same function.
        if (q.textes.empty() && std::all_of(a.args[0].begin(), a.args[0].end(), Lettre)) {
            // Finds assignments name = ...; and excludes the comparison name == by requiring a
            // character other than = after the sign.
            const std::regex donnee("\\b" + a.args[0] + "\\s*=[^=][^;]*;");
            // The function's start is taken as the last "\n}" before the call, the closing brace
            // of the function before it.
            std::size_t fonction = code.rfind("\n}", a.debut);
            if (fonction == std::string::npos) fonction = 0;
            const std::string avant = code.substr(fonction, a.debut - fonction);
            // Each match overwrites the texts, so the last assignment before the call wins.
            for (auto it = std::sregex_iterator(avant.begin(), avant.end(), donnee); it != std::sregex_iterator(); ++it)
                q.textes = Litteraux(it->str());
        }
        const std::string defaut = a.args.size() > 1 ? a.args[1] : "";
        // The default must be written as Par_defaut::Oui or Par_defaut::Non, with or without
        // forms::. Anything else, including a missing argument, is a fault, and that question is
        // not recorded.
        if (defaut == "forms::Par_defaut::Oui" || defaut == "Par_defaut::Oui") {
            q.oui_par_defaut = true;
        } else if (defaut != "forms::Par_defaut::Non" && defaut != "Par_defaut::Non") {
            r.defauts.push_back(q.lieu + " : le bouton par défaut n'est pas dit en clair (« " + defaut + " »)");
            continue;
        }
        auto de_la_table = [](const std::string& t) { return Question_oui_par_defaut(t) != nullptr; };
        // A Yes default is allowed only when at least one of its texts matches the table; the
        // fault quotes the first text, or the raw argument when no literal was found.
        if (q.oui_par_defaut && std::none_of(q.textes.begin(), q.textes.end(), de_la_table))
            r.defauts.push_back(q.lieu +
                                " : Oui par défaut, hors de la table des questions dont Oui garde les données (« " +
                                (q.textes.empty() ? a.args[0] : q.textes[0]) + " »)");
        r.questions.push_back(std::move(q));
    }
    return r;
}

Questions_lues Lire_questions_du_programme(const std::string& racine) {
    std::vector<fs::path> fichiers;
    for (auto it = fs::recursive_directory_iterator(racine); it != fs::recursive_directory_iterator(); ++it) {
        const std::string nom = it->path().filename().string();
        // Skips hidden and build* directories at any depth, and the tests and benchmarks
        // directories directly under the root; disable_recursion_pending keeps the iterator from
        // entering them.
        if (it->is_directory() && (nom.starts_with(".") || nom.starts_with("build") ||
                                   (it.depth() == 0 && (nom == "tests" || nom == "benchmarks")))) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && (nom.ends_with(".cpp") || nom.ends_with(".h"))) fichiers.push_back(it->path());
    }
    // Sorting makes the order of questions and faults the same on every run.
    std::sort(fichiers.begin(), fichiers.end());
    Questions_lues r;
    for (const fs::path& f : fichiers) {
        std::ifstream in(f, std::ios::binary);
        const std::string texte{std::istreambuf_iterator<char>(in), {}};
        // The relative path with forward slashes is what Dessine_les_boutons and the fault texts
        // use.
        Questions_lues l = Lire_questions(fs::relative(f, racine).generic_string(), texte);
        for (Question_source& q : l.questions) r.questions.push_back(std::move(q));
        for (std::string& d : l.defauts) r.defauts.push_back(std::move(d));
    }
    // The table holds only questions the program asks.
    for (const Oui_par_defaut& t : Questions_oui_par_defaut()) {
        // An entry counts as asked only when a question with Yes as default has a text whose first
        // match in the table is this very entry; asking it with No as default does not count.
        const bool posee = std::any_of(r.questions.begin(), r.questions.end(), [&](const Question_source& q) {
            return q.oui_par_defaut && std::any_of(q.textes.begin(), q.textes.end(), [&](const std::string& texte) {
                       return Question_oui_par_defaut(texte) == &t;
                   });
        });
        // The entry is named by its first start.
        if (!posee) r.defauts.push_back("« " + t.debuts[0] + " » : dans la table, mais aucune source ne la pose");
    }
    return r;
}

}  // namespace test_ecrans

// The two monthly debit files and their readers: the file of the postal cheque centre
// of Algiers (no header; one debit a line at fixed positions) and the file of the
// D.E. (a header, then one deduction a line). Each reader is pure: it takes the file's
// bytes and gives its lines, their grid cells and flags, the counters and the total,
// with no window and no database. Looking the accounts up among the beneficiaries
// ("Intr") and saving ("OUI") belong to the import that calls them.
//
// Both files are Windows-1252 text, one byte per position, positions counted from 1.
// A record is one physical line, ended by CR LF, LF or a CR alone: a comma or a quote
// is part of the line. Blank lines are skipped. A Ctrl-Z ends the text only when
// nothing but blanks, line ends and further Ctrl-Z follow it. A line too short to
// carry its account, amount or date, whose fields are not well formed, that holds a
// control character (a NUL, a stray Ctrl-Z, a tab), whose date is before 1900 or
// whose amount is above what a repayment takes (rt::Montant_maximum, 999 999 999.99
// dinars) is kept and flagged "Inc", and reading goes on with the next line: no
// debit of the file is dropped unseen, and no line a repayment would refuse is
// offered as clean.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/variant.h"

namespace ccp {

// A line's observation, one at a time; the text is what the "Obs" column shows.
enum class Drapeau {
    Aucun,  // a sound line: ""
    Mont,   // the amount is zero: "Mont" (counted among the valid lines, never saved)
    Inc,    // the account, the amount or the date are not well formed or out of range: "Inc"
    Intr,   // no beneficiary holds the account: "Intr" (set by the import, not the reader)
    Oui,    // saved as a repayment: "OUI" (set by the import's save)
};
std::string_view Texte_drapeau(Drapeau d);

struct Ligne_prelevement {
    long numero = 0;         // 1, 2, 3 ... among the lines read (blank lines not counted)
    long ligne_fichier = 0;  // the physical line of the file, from 1 (for messages)

    // The account field without its leading zeros (Oter_zeros): the "N° CCP" cell
    // without its trailing blank, and the hidden list beside the grid.
    std::string compte_texte;
    // The account's value, only when its field is all digits and not all zeros;
    // nullopt otherwise, and the line is "Inc" ("00012AB345" has none, never 12).
    std::optional<int64_t> compte;

    std::string nom;        // UTF-8; Alger: the 27 characters as read; D.E.: trimmed (a control character shown "?")
    int64_t centimes = 0;   // the amount in centimes (what the field reads as, even on an "Inc" line)
    std::string montant_texte;  // the "Montant" cell without its trailing blank
    std::string date_texte;     // "dd/mm/yyyy" as in the file (Alger) or "01/MM/YYYY" (D.E.)
    std::optional<rt::Date> date;  // the date, when it is a real calendar date from 1900 on
    std::string objet;      // UTF-8; Alger: positions 75-94 as read; D.E.: "MM/YYYY DE"

    Drapeau drapeau = Drapeau::Aucun;

    double montant() const { return double(centimes) / 100; }
    // A line the import may save as a repayment once its beneficiary is found: no flag
    // and an account value.
    bool Saine() const { return drapeau == Drapeau::Aucun && compte.has_value(); }
    // The seven cells of the import grid: "N°", "N° CCP", "NOM  et  PRENOM", "Montant",
    // "Date", "Objet", "Obs".
    std::array<std::string, 7> Cellules() const;
};

struct Compteurs {
    long lus = 0;           // lines read (blank lines skipped)
    long incorrects = 0;    // flagged "Inc"
    long introuvables = 0;  // flagged "Intr"
    long valides = 0;       // read - incorrect - not found ("Mont" lines count as valid)
};

// What a D.E. header announces.
struct Entete_DE {
    int mois = 0;              // 1 to 12
    int annee = 0;             // four digits
    long nombre = 0;           // positions 36-42: the number of lines
    int64_t total_centimes = 0;  // positions 23-35: the total in centimes
};

// What the import history keeps of a file's content to know it again under another
// name: the count, the total, and the account and date of the first line read.
struct Empreinte_prelevements {
    long nombre = 0;
    int64_t total_centimes = 0;
    int64_t compte_premiere = 0;  // the first line's account value, 0 when it has none
    std::optional<rt::Date> date_premiere;
    friend bool operator==(const Empreinte_prelevements&, const Empreinte_prelevements&) = default;
};

enum class Echec_lecture {
    Aucun,
    Introuvable,  // no such file: "Fichier introuvable"
    Illisible,    // the file cannot be read: "Erreur N° ..."
    Vide,         // no line at all: "Fichier vide"
    Format,       // refused first line or header: "Format de fichier non valide ! ! !"
};

struct Lecture_prelevements {
    // On a failure nothing was read: the window keeps the lines and counters it showed
    // and shows `message`.
    Echec_lecture echec = Echec_lecture::Aucun;
    std::string message;

    std::vector<Ligne_prelevement> lignes;
    // The sum of every line's amount, flagged lines included (an amount above a
    // repayment's bound too), but for an amount the program cannot hold (10^13
    // dinars or more) and one that would bring the sum there: always below 10^13
    // dinars either way.
    int64_t total_centimes = 0;
    std::optional<Entete_DE> entete;  // the D.E. file's header

    bool ok() const { return echec == Echec_lecture::Aucun; }
    // The counters from the lines' flags; run again after the import sets "Intr".
    Compteurs Compter() const;
    // The total as shown under the "Montant" column: "### ### ###.00" and one blank,
    // "" when the total is not above zero.
    std::string Texte_total() const;
    // D.E.: true when the lines read and their total are what the header announces
    // (always true for the Alger file, which has no header).
    bool Concorde() const;
    // D.E.: what the clerk is told when they disagree ("" when they agree).
    std::string Message_ecart() const;
    Empreinte_prelevements Empreinte() const;
};

// The text without its leading zeros, never cut below 4 characters: "0000012345"
// gives "12345", "0000000123" gives "0123", a text that starts with a blank is kept.
std::string Oter_zeros(std::string_view texte);

// The Alger CCP debit file: no header; each line holds the account in positions 1-10,
// the name in 11-37, the amount in dinars in 38-51 ("." the decimal point), the date
// "dd/mm/yyyy" in 52-61 and the object in 75-94. A line is "Inc" when it is shorter
// than 74 characters (trailing blanks count), when its account has a character other
// than a digit or is all zeros, when its amount is not a decimal number to the
// centime or is above 999 999 999.99, when its date is not a real date from 1900 on, or when
// it holds a control character; "Mont" when its amount is zero. The
// file is refused when the first ten characters of its first line are not worth more
// than zero.
Lecture_prelevements Lire_prelevements_CCP(std::string_view octets);

// The D.E. debit file: a header "*00000000" with the total in centimes in positions
// 23-35, the number of lines in 36-42, the month (01-12) and the year (four digits)
// in 43-48, else "Format de fichier non valide ! ! !". Each following line is trimmed
// of its blanks, then holds digits in positions 2-35 (the account in 10-20, the
// amount in centimes in 23-35) and the name in 36-62. A line is "Inc" when its
// trimmed text ends before position 35, when positions 2-35 hold a non-digit, when
// its account is all zeros, when its amount is above 999 999 999.99 dinars, when it
// holds a control character or when the header's year is before 1900; "Mont" when its amount is zero. Every line is dated the first
// of the header's month, with the object "MM/YYYY DE".
Lecture_prelevements Lire_prelevements_DE(std::string_view octets);

// The same on a file: "Fichier introuvable" when there is none, "Erreur N° ..." when
// it cannot be read.
Lecture_prelevements Lire_fichier_prelevements_CCP(const std::filesystem::path& chemin);
Lecture_prelevements Lire_fichier_prelevements_DE(const std::filesystem::path& chemin);

}  // namespace ccp

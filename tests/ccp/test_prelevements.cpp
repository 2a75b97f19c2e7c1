/*
 * Checks the two readers of debit files: Lire_prelevements_CCP for Alger records made by Alger,
 * and Lire_prelevements_DE for files whose header, made by Entete_DE, announces a month, a line
 * count and a total before records made by DE. Both return a Lecture_prelevements that either
 * refuses the file (echec, message, no lines) or lists each record with its flag, centimes,
 * account, date and file line number. The tests then read that result through Cellules, Compter,
 * Texte_total, Concorde, Message_ecart and Empreinte, the views the import relies on. The on-disk
 * readers are checked last, for a found file and for a missing path.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ccp/prelevements.h"
#include "tests/ccp/fichiers_prelevements.h"
#include "tests/commun/dossiers_essai.h"

namespace fs = std::filesystem;
using ccp::Drapeau;
using test_ccp::Alger;
using test_ccp::Cadre;
using test_ccp::DE;
using test_ccp::Entete_DE;

namespace {

// A sound record for account 12345 at 1500.50 dinars; cases append their own line after it, so the
// first line, which decides whether the file is accepted at all, always passes.
const std::string Alger_sain = Alger("0000012345", "BENALI AHMED", "00000001500.50");

// One line of a flag table: the line, the flag the reader gives it, its amount.
struct Cas_drapeau {
    const char* cas;
    std::string ligne;
    Drapeau drapeau;
    int64_t centimes;
};

// Leading zeros go only while more than four characters remain: "0000000123" keeps "0123" and ten
// zeros keep "0000". A leading blank stops the stripping, and strings of four characters or fewer,
// empty included, come back unchanged.
TEST(Oter_zeros, KeepsFourCharactersAtLeast) {
    const std::pair<const char*, const char*> cas[] = {
        {"0000012345", "12345"}, {"0000001234", "1234"}, {"0000000123", "0123"},
        {"0000000000", "0000"},  {" 000012345", " 000012345"}, {"00", "00"}, {"", ""},
    };
    for (const auto& [texte, attendu] : cas) EXPECT_EQ(ccp::Oter_zeros(texte), attendu) << texte;
}

TEST(Prelevements_CCP, SoundLineGivesItsFieldsAndCells) {
    // The date 05/03/2024 and the object "PRET 12/2023" are what Alger writes when not given them,
    // as the expected cells show.
    const ccp::Lecture_prelevements r = ccp::Lire_prelevements_CCP(Alger_sain + "\r\n");
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_EQ(r.lignes.size(), 1u);
    const ccp::Ligne_prelevement& l = r.lignes[0];
    EXPECT_EQ(l.compte, 12345);
    EXPECT_EQ(l.centimes, 150050);
    EXPECT_EQ(l.date, (rt::Date{2024, 3, 5}));
    EXPECT_EQ(l.drapeau, Drapeau::Aucun);
    EXPECT_TRUE(l.Saine());
    // Cells: record number and name with a leading blank, name padded to 27 and object to 20,
    // account and amount with a trailing blank, and an empty last cell for an unflagged line.
    const std::array<std::string, 7> cellules = {" 1", "12345 ", " " + Cadre("BENALI AHMED", 27), "1500.50 ",
                                                 "05/03/2024", " " + Cadre("PRET 12/2023", 20), ""};
    EXPECT_EQ(l.Cellules(), cellules);
    // The total label groups thousands with a blank: 150050 centimes read "1 500.50 ".
    EXPECT_EQ(r.Texte_total(), "1 500.50 ");
    EXPECT_TRUE(r.Concorde());
}

// Each case is the second line of a file whose first line is sound.
TEST(Prelevements_CCP, Flags) {
    // Inc wins over Mont: a zero amount with a bad account is Inc. Blanks inside the amount are
    // dropped, "12.5" reads 1250, and "12.505" reads 1251 yet is Inc. A record needs 74
    // characters; cut at 73 it is Inc, and cut at 45, inside its amount, it reads 0. Years before
    // 1900, amounts above a repayment's bound and control bytes anywhere, even where no field is
    // read, all give Inc.
    const Cas_drapeau cas[] = {
        {"letters in the account", Alger("00012AB345", "X", "00000000100.00"), Drapeau::Inc, 10000},
        {"blank in the account", Alger("00123 4567", "X", "00000000100.00"), Drapeau::Inc, 10000},
        {"account of zeros", Alger("0000000000", "X", "00000000100.00"), Drapeau::Inc, 10000},
        {"amount of zeros", Alger("0000012345", "X", "00000000000.00"), Drapeau::Mont, 0},
        {"blank amount", Alger("0000012345", "X", ""), Drapeau::Mont, 0},
        {"zero amount and bad account", Alger("00012AB345", "X", "00000000000.00"), Drapeau::Inc, 0},
        {"amount with a blank inside", Alger("0000012345", "X", "  1 500.50"), Drapeau::Aucun, 150050},
        {"amount with one decimal", Alger("0000012345", "X", "0000000012.5"), Drapeau::Aucun, 1250},
        {"amount below the centime", Alger("0000012345", "X", "0000000012.505"), Drapeau::Inc, 1251},
        {"letters in the amount", Alger("0000012345", "X", "000000012A.00"), Drapeau::Inc, 1200},
        {"impossible date", Alger("0000012345", "X", "00000000100.00", "31/02/2024"), Drapeau::Inc, 10000},
        {"date in another form", Alger("0000012345", "X", "00000000100.00", "2024-03-05"), Drapeau::Inc, 10000},
        {"74 characters: no object", Alger("0000012345", "X", "00000000100.00").substr(0, 74), Drapeau::Aucun, 10000},
        {"73 characters", Alger("0000012345", "X", "00000000100.00").substr(0, 73), Drapeau::Inc, 10000},
        {"cut inside its amount", Alger("0000012345", "X", "00000000100.00").substr(0, 45), Drapeau::Inc, 0},
        // What a repayment would refuse is never offered as clean.
        {"amount of 10^13", Alger("0000012345", "X", "10000000000000"), Drapeau::Inc, 1000000000000000},
        {"year 0001", Alger("0000012345", "X", "00000000100.00", "01/01/0001"), Drapeau::Inc, 10000},
        {"year 1899", Alger("0000012345", "X", "00000000100.00", "31/12/1899"), Drapeau::Inc, 10000},
        {"year 1900", Alger("0000012345", "X", "00000000100.00", "01/01/1900"), Drapeau::Aucun, 10000},
        {"NUL in the name", Alger("0000012345", std::string("AB\0CD", 5), "00000000100.00"), Drapeau::Inc, 10000},
        {"tab in the object", Alger("0000012345", "X", "00000000100.00", "05/03/2024", "PRET\t12"), Drapeau::Inc,
         10000},
        {"DEL in the unread positions", Alger("0000012345", "X", "00000000100.00").replace(65, 1, "\x7F"),
         Drapeau::Inc, 10000},
    };
    for (const auto& k : cas) {
        // Each case is read as the second line, after Alger_sain.
        const ccp::Lecture_prelevements r = ccp::Lire_prelevements_CCP(Alger_sain + "\r\n" + k.ligne + "\r\n");
        ASSERT_TRUE(r.ok()) << k.cas;
        ASSERT_EQ(r.lignes.size(), 2u) << k.cas;
        EXPECT_EQ(r.lignes[1].drapeau, k.drapeau) << k.cas;
        EXPECT_EQ(r.lignes[1].centimes, k.centimes) << k.cas;
        // Saine must agree with the flag: true exactly when the flag is Aucun.
        EXPECT_EQ(r.lignes[1].Saine(), k.drapeau == Drapeau::Aucun) << k.cas;
    }
    // The account of "00012AB345" is never read as 12.
    const auto r = ccp::Lire_prelevements_CCP(Alger("00012AB345", "X", "00000000100.00"));
    // The account stays empty, while its cell shows the raw text with leading zeros stripped; the
    // fingerprint then takes 0 as the first account.
    EXPECT_FALSE(r.lignes.at(0).compte.has_value());
    EXPECT_EQ(r.lignes[0].Cellules()[1], "12AB345 ");
    EXPECT_EQ(r.Empreinte().compte_premiere, 0);
}

// Physical lines: a comma or a quote is part of the name; a malformed line in the
// middle is flagged and the lines after it are read; blank lines are skipped.
TEST(Prelevements_CCP, PhysicalLines) {
    const std::string lignes[] = {
        Alger("0000012345", "DUPONT, \"JEAN\"", "00000001000.00"),
        Alger("0000023456", "B", "00000002000.00").substr(0, 44),  // cut inside its amount: "0000000"
        Alger("0000034567", "C\xC9LINE", "00000003000.00"),
        Alger("0000045678", "D", "00000000000.00"),
    };
    for (const char* fin : {"\r\n", "\n"}) {
        std::string octets;
        for (const auto& l : lignes) octets += l + fin;
        // Trailing blank lines, one of them only spaces, add no record: four are still read.
        octets += std::string(fin) + "   " + fin;  // blank last lines
        const ccp::Lecture_prelevements r = ccp::Lire_prelevements_CCP(octets);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.lignes.size(), 4u) << "line end " << (fin[0] == '\r' ? "CR LF" : "LF");
        EXPECT_EQ(r.lignes[0].nom, Cadre("DUPONT, \"JEAN\"", 27));
        EXPECT_EQ(r.lignes[0].drapeau, Drapeau::Aucun);
        EXPECT_EQ(r.lignes[1].drapeau, Drapeau::Inc);
        EXPECT_EQ(r.lignes[2].nom, "CÉLINE" + std::string(21, ' '));  // one byte, one character
        EXPECT_EQ(r.lignes[2].numero, 3);
        EXPECT_EQ(r.lignes[3].drapeau, Drapeau::Mont);
        // 1000.00 + 0 + 3000.00 + 0 dinars: 400000 centimes.
        EXPECT_EQ(r.total_centimes, 400000);
        const ccp::Compteurs c = r.Compter();
        EXPECT_EQ(c.lus, 4);
        EXPECT_EQ(c.incorrects, 1);
        // The Mont line counts among the valid ones: 4 read, 1 incorrect (the cut line), 3 valid.
        EXPECT_EQ(c.valides, 3);
    }
    // A blank line in the middle is skipped but the file's own line numbers are kept.
    const auto r = ccp::Lire_prelevements_CCP(lignes[0] + "\r\n\r\n" + lignes[2]);
    ASSERT_EQ(r.lignes.size(), 2u);
    EXPECT_EQ(r.lignes[1].numero, 2);
    EXPECT_EQ(r.lignes[1].ligne_fichier, 3);
}

// Every record of the file is shown, whatever ends its lines: a CR alone, as
// old Macintosh editors write it, ends a line as CR LF and LF do. A Ctrl-Z ends
// the text only where nothing else follows it; inside a line it is a stray byte
// that makes its line incorrect, and the lines after it are still read.
TEST(Prelevements_CCP, LineEndsAndEndOfFileMark) {
    const std::string l1 = Alger("0000012345", "A", "00000000100.00"), l2 = Alger("0000023456", "B", "00000000200.00"),
                      l3 = Alger("0000034567", "C", "00000000300.00");
    std::string l2_marque = l2;
    l2_marque[20] = '\x1A';
    const struct {
        const char* cas;
        std::string octets;
        std::vector<Drapeau> drapeaux;
        std::vector<long> lignes_fichier;
        int64_t total;
    } cas[] = {
        {"CR only", l1 + "\r" + l2 + "\r" + l3 + "\r", {Drapeau::Aucun, Drapeau::Aucun, Drapeau::Aucun}, {1, 2, 3}, 60000},
        {"mixed ends", l1 + "\r\n" + l2 + "\n" + l3 + "\r", {Drapeau::Aucun, Drapeau::Aucun, Drapeau::Aucun}, {1, 2, 3},
         60000},
        {"CR CR: a blank line", l1 + "\r\r" + l2, {Drapeau::Aucun, Drapeau::Aucun}, {1, 3}, 30000},
        {"LF CR: two lines", l1 + "\n\r" + l2, {Drapeau::Aucun, Drapeau::Aucun}, {1, 3}, 30000},
        {"Ctrl-Z after the last line end", l1 + "\r\n" + l2 + "\r\n" + l3 + "\r\n\x1A",
         {Drapeau::Aucun, Drapeau::Aucun, Drapeau::Aucun}, {1, 2, 3}, 60000},
        {"Ctrl-Z right after the last record, then blanks and more marks",
         l1 + "\r\n" + l2 + "\r\n" + l3 + "\x1A\x1A  \r\n\x1A", {Drapeau::Aucun, Drapeau::Aucun, Drapeau::Aucun},
         {1, 2, 3}, 60000},
        {"Ctrl-Z inside line 2 of 3", l1 + "\r\n" + l2_marque + "\r\n" + l3 + "\r\n",
         {Drapeau::Aucun, Drapeau::Inc, Drapeau::Aucun}, {1, 2, 3}, 60000},
        {"Ctrl-Z alone between two lines", l1 + "\r\n\x1A\r\n" + l3,
         {Drapeau::Aucun, Drapeau::Inc, Drapeau::Aucun}, {1, 2, 3}, 40000},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.cas);
        const ccp::Lecture_prelevements r = ccp::Lire_prelevements_CCP(k.octets);
        ASSERT_TRUE(r.ok()) << r.message;
        ASSERT_EQ(r.lignes.size(), k.drapeaux.size());
        for (size_t i = 0; i < r.lignes.size(); ++i) {
            EXPECT_EQ(r.lignes[i].drapeau, k.drapeaux[i]) << i;
            EXPECT_EQ(r.lignes[i].ligne_fichier, k.lignes_fichier[i]) << i;
            EXPECT_EQ(r.lignes[i].numero, long(i + 1));
        }
        EXPECT_EQ(r.total_centimes, k.total);
    }
    // A control character is shown, never kept: the name and the object carry "?".
    std::string l_nul = Alger("0000012345", std::string("AB\0CD", 5), "00000000100.00", "05/03/2024",
                              std::string("PRET\x01", 5));
    const auto r = ccp::Lire_prelevements_CCP(l_nul);
    ASSERT_EQ(r.lignes.size(), 1u);
    // Each control byte is replaced by "?" before padding, and the line is still flagged Inc.
    EXPECT_EQ(r.lignes[0].nom, Cadre("AB?CD", 27));
    EXPECT_EQ(r.lignes[0].objet, Cadre("PRET?", 20));
    EXPECT_EQ(r.lignes[0].drapeau, Drapeau::Inc);
}

// The total holds whatever the file holds: an amount the program cannot hold is
// flagged and left out of it, and so is one that would bring it to 10^13 dinars.
TEST(Prelevements_CCP, TheTotalNeverOverflows) {
    std::string octets = Alger_sain + "\r\n";
    // Each of these 1000 lines reads 99999999999999 whole dinars, above what the program holds, so
    // each is Inc and left out: the total stays at Alger_sain's 150050.
    for (int i = 0; i < 1000; ++i) octets += Alger("0000012345", "X", "99999999999999") + "\r\n";
    const auto r = ccp::Lire_prelevements_CCP(octets);
    ASSERT_EQ(r.lignes.size(), 1001u);
    EXPECT_EQ(r.Compter().incorrects, 1000);
    EXPECT_EQ(r.total_centimes, 150050);
    EXPECT_EQ(r.lignes[1].centimes, 9999999999999900);  // what the field reads as

    const std::string presque = Alger("0000012345", "X", "9999999999999");
    // presque is 999999999999900 centimes, Inc but counted. The second presque would bring the
    // total to 1999999999999800, past 10^15 centimes, and Alger_sain to 1000000000149950, so both
    // are Inc and left out; 0.99 brings it to 999999999999999 and stays clean.
    const auto s = ccp::Lire_prelevements_CCP(presque + "\r\n" + presque + "\r\n" + Alger_sain + "\r\n" +
                                              Alger("0000012345", "X", "0.99"));
    ASSERT_EQ(s.lignes.size(), 4u);
    EXPECT_EQ(s.lignes[0].drapeau, Drapeau::Inc);  // above a repayment's bound, yet in the total
    EXPECT_EQ(s.lignes[1].drapeau, Drapeau::Inc);
    EXPECT_EQ(s.lignes[2].drapeau, Drapeau::Inc);
    EXPECT_EQ(s.lignes[3].drapeau, Drapeau::Aucun);
    EXPECT_EQ(s.total_centimes, 999999999999999);
}

// A line is clean only up to what a repayment takes, 999 999 999.99 dinars; above
// it, up to the largest amount each file's field holds, it is incorrect, and it
// still counts in the file's total (the D.E. header announces that sum).
TEST(Prelevements, AnAmountAboveTheBoundOfARepaymentIsIncorrect) {
    const struct {
        const char* cas;
        // The Alger field is in dinars with a point, the D.E. field in thirteen digits of
        // centimes: the bound is 99999999999 centimes in both.
        std::string alger, de;  // the amount fields: dinars (Alger), centimes (D.E.)
        Drapeau drapeau;
        int64_t alger_centimes, de_centimes;
    } cas[] = {
        {"the bound", "999999999.99", "0099999999999", Drapeau::Aucun, 99999999999, 99999999999},
        {"one milliard", "1000000000.00", "0100000000000", Drapeau::Inc, 100000000000, 100000000000},
        {"a centime above", "1000000000.01", "0100000000001", Drapeau::Inc, 100000000001, 100000000001},
        {"the largest of each field", "9999999999999", "9999999999999", Drapeau::Inc, 999999999999900,
         9999999999999},
    };
    for (const auto& k : cas) {
        const auto a = ccp::Lire_prelevements_CCP(Alger("0000012345", "X", k.alger) + "\r\n");
        ASSERT_EQ(a.lignes.size(), 1u) << k.cas;
        EXPECT_EQ(a.lignes[0].drapeau, k.drapeau) << k.cas;
        EXPECT_EQ(a.lignes[0].centimes, k.alger_centimes) << k.cas;
        EXPECT_EQ(a.total_centimes, k.alger_centimes) << k.cas;
        EXPECT_EQ(a.Compter().incorrects, k.drapeau == Drapeau::Inc ? 1 : 0) << k.cas;

        // The header announces exactly the case's amount and one line, so Concorde holds even for
        // a flagged line.
        const auto d = ccp::Lire_prelevements_DE(Entete_DE(k.de_centimes, 1) + "\r\n" + DE("00000012345", k.de, "X") +
                                                 "\r\n");
        ASSERT_EQ(d.lignes.size(), 1u) << k.cas;
        EXPECT_EQ(d.lignes[0].drapeau, k.drapeau) << k.cas;
        EXPECT_EQ(d.lignes[0].centimes, k.de_centimes) << k.cas;
        EXPECT_TRUE(d.Concorde()) << k.cas;
    }
}

TEST(Prelevements_CCP, RefusedFiles) {
    const struct {
        const char* cas;
        std::string octets;
        ccp::Echec_lecture echec;
        const char* message;
    } cas[] = {
        {"empty", "", ccp::Echec_lecture::Vide, "Fichier vide"},
        {"only blank lines", "\r\n  \r\n\n", ccp::Echec_lecture::Vide, "Fichier vide"},
        {"first account of zeros", Alger("0000000000", "X", "00000000100.00") + "\r\n" + Alger_sain,
         ccp::Echec_lecture::Format, "Format de fichier non valide ! ! !"},
        {"a D.E. file", Entete_DE(100, 1) + "\r\n", ccp::Echec_lecture::Format, "Format de fichier non valide ! ! !"},
    };
    for (const auto& k : cas) {
        const ccp::Lecture_prelevements r = ccp::Lire_prelevements_CCP(k.octets);
        EXPECT_EQ(r.echec, k.echec) << k.cas;
        EXPECT_EQ(r.message, k.message) << k.cas;
        EXPECT_TRUE(r.lignes.empty()) << k.cas;
    }
    // A first account that starts with digits passes; its line is flagged.
    const auto r = ccp::Lire_prelevements_CCP(Alger("00012AB345", "X", "00000000100.00"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.lignes.at(0).drapeau, Drapeau::Inc);
}

// What the import needs: the counters once it has flagged the accounts it did not
// find, the total label, and what the history keeps to know the file again.
TEST(Prelevements_CCP, CountersTotalAndFingerprint) {
    // Three records: 1500.50, 250.25 dated 28/02/2024, and 1.00 under a bad account.
    ccp::Lecture_prelevements r = ccp::Lire_prelevements_CCP(
        Alger_sain + "\r\n" + Alger("0000023456", "B", "00000000250.25", "28/02/2024") + "\r\n" +
        Alger("00000A3456", "C", "00000000001.00"));
    ASSERT_TRUE(r.ok());
    // Set by hand, as the import does for an account it did not find.
    r.lignes[1].drapeau = Drapeau::Intr;
    const ccp::Compteurs c = r.Compter();
    EXPECT_EQ(c.lus, 3);
    EXPECT_EQ(c.incorrects, 1);
    EXPECT_EQ(c.introuvables, 1);
    EXPECT_EQ(c.valides, 1);
    // 1500.50 + 250.25 + 1.00 = 1751.75: the incorrect line's amount is in the label too.
    EXPECT_EQ(r.Texte_total(), "1 751.75 ");
    const ccp::Empreinte_prelevements e = r.Empreinte();
    // Count 3, total 175175, first account 12345 and 05/03/2024, the first record's date and also
    // the latest.
    EXPECT_EQ(e, (ccp::Empreinte_prelevements{3, 175175, 12345, rt::Date{2024, 3, 5}}));

    // A file whose amounts come to nothing shows no total.
    EXPECT_EQ(ccp::Lire_prelevements_CCP(Alger("0000012345", "X", "0")).Texte_total(), "");
}

TEST(Prelevements_DE, LinesOfTheHeadersMonth) {
    // The header announces 133456 centimes and 2 lines; every record takes the first day of the
    // header's month as its date, 01/05/2024 here, and "05/2024 DE" as its object. The second
    // record is wrapped in blanks that the reader drops.
    const std::string octets = Entete_DE(123456 + 10000, 2) + "\r\n" +
                               DE("00000001234", "0000000123456", "BENALI AHMED") + "\r\n" +
                               "  " + DE("00000000012", "0000000010000", "ALI") + "   \r\n";
    const ccp::Lecture_prelevements r = ccp::Lire_prelevements_DE(octets);
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_EQ(r.lignes.size(), 2u);
    // Unlike the Alger cells, the D.E. name is not padded and the amount is grouped, "1 234.56 ".
    const std::array<std::string, 7> cellules = {" 1", "1234 ", " BENALI AHMED", "1 234.56 ", "01/05/2024",
                                                 " 05/2024 DE", ""};
    EXPECT_EQ(r.lignes[0].Cellules(), cellules);
    EXPECT_EQ(r.lignes[0].compte, 1234);
    EXPECT_EQ(r.lignes[0].centimes, 123456);
    EXPECT_EQ(r.lignes[0].date, (rt::Date{2024, 5, 1}));
    EXPECT_EQ(r.lignes[0].objet, "05/2024 DE");
    // A short name is no fault; blanks around the line are not part of it.
    EXPECT_EQ(r.lignes[1].nom, "ALI");
    // "00000000012" stripped to the four-character floor.
    EXPECT_EQ(r.lignes[1].compte_texte, "0012");
    EXPECT_EQ(r.lignes[1].drapeau, Drapeau::Aucun);
    EXPECT_TRUE(r.Concorde());
    EXPECT_EQ(r.Message_ecart(), "");
    // Two lines, 123456 + 10000 centimes, first account 1234, dated 01/05/2024.
    EXPECT_EQ(r.Empreinte(), (ccp::Empreinte_prelevements{2, 133456, 1234, rt::Date{2024, 5, 1}}));
}

// Each case is the only line of a file whose header announces it.
TEST(Prelevements_DE, Flags) {
    const Cas_drapeau cas[] = {
        {"sound", DE("00000012345", "0000000150000", "NOM PRENOM"), Drapeau::Aucun, 150000},
        {"no name at all", DE("00000012345", "0000000150000", ""), Drapeau::Aucun, 150000},
        {"comma and quote in the name", DE("00000012345", "0000000150000", "O'HARA, \"JO\""), Drapeau::Aucun, 150000},
        {"amount of zeros", DE("00000012345", "0000000000000", "X"), Drapeau::Mont, 0},
        {"letter in the account", DE("0000001234A", "0000000150000", "X"), Drapeau::Inc, 150000},
        {"account of zeros", DE("00000000000", "0000000150000", "X"), Drapeau::Inc, 150000},
        {"letter in positions 21-22", "*00000000" "00000012345" "4A" "0000000150000" "X", Drapeau::Inc, 150000},
        {"letter among the leading zeros", "*0000X000" "00000012345" "45" "0000000150000" "X", Drapeau::Inc, 150000},
        {"zero amount and a letter", DE("0000001234A", "0000000000000", "X"), Drapeau::Inc, 0},
        {"position 1 not read", "X00000000" "00000012345" "45" "0000000150000" "X", Drapeau::Aucun, 150000},
        {"cut inside its amount", DE("00000012345", "0000000150", ""), Drapeau::Inc, 150},
        {"NUL in the name", DE("00000012345", "0000000150000", std::string("AB\0CD", 5)), Drapeau::Inc, 150000},
    };
    for (const auto& k : cas) {
        const auto r = ccp::Lire_prelevements_DE(Entete_DE(k.centimes, 1) + "\r\n" + k.ligne + "\r\n");
        ASSERT_TRUE(r.ok()) << k.cas;
        ASSERT_EQ(r.lignes.size(), 1u) << k.cas;
        EXPECT_EQ(r.lignes[0].drapeau, k.drapeau) << k.cas;
        EXPECT_EQ(r.lignes[0].centimes, k.centimes) << k.cas;
        EXPECT_TRUE(r.Concorde()) << k.cas;
    }
    // Accounts of eleven digits, far above 2^31.
    const auto r = ccp::Lire_prelevements_DE(Entete_DE(100, 1) + "\r\n" + DE("98765432109", "0000000000100", "X"));
    // Eleven digits are kept whole, in the line and in the fingerprint.
    EXPECT_EQ(r.lignes.at(0).compte, 98765432109);
    EXPECT_EQ(r.Empreinte().compte_premiere, 98765432109);
}

TEST(Prelevements_DE, MalformedLineInTheMiddleAndLineEnds) {
    for (const char* fin : {"\r\n", "\n"}) {
        const std::string octets = Entete_DE(300000 + 150, 3) + fin + DE("00000000011", "0000000100000", "A") +
                                   fin + DE("00000000022", "0000000150", "") + fin +  // cut inside its amount
                                   DE("00000000033", "0000000200000", "C") + fin + fin;
        const auto r = ccp::Lire_prelevements_DE(octets);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.lignes.size(), 3u);
        EXPECT_EQ(r.lignes[1].drapeau, Drapeau::Inc);
        EXPECT_EQ(r.lignes[2].compte, 33);
        EXPECT_EQ(r.lignes[2].drapeau, Drapeau::Aucun);
        EXPECT_EQ(r.Compter().incorrects, 1);
        EXPECT_TRUE(r.Concorde());  // the count and the total take the flagged line in
    }
}

TEST(Prelevements_DE, LineEndsEndOfFileMarkAndEarlyYear) {
    const std::string a = DE("00000000011", "0000000100000", "ALI BENALI"),
                      b = DE("00000000022", "0000000200000", "NADIA KHELIFI");
    std::string a_marque = a, b_nul = b;
    // Index 37 and index 40 fall inside each record's name.
    a_marque[37] = '\x1A';  // in its name
    b_nul[40] = '\0';       // in its name
    const struct {
        const char* cas;
        std::string octets;
        std::vector<Drapeau> drapeaux;
    } cas[] = {
        {"CR only", Entete_DE(300000, 2) + "\r" + a + "\r" + b + "\r", {Drapeau::Aucun, Drapeau::Aucun}},
        {"Ctrl-Z at the end", Entete_DE(300000, 2) + "\n" + a + "\n" + b + "\n\x1A", {Drapeau::Aucun, Drapeau::Aucun}},
        {"Ctrl-Z inside line 1", Entete_DE(300000, 2) + "\r\n" + a_marque + "\r\n" + b, {Drapeau::Inc, Drapeau::Aucun}},
        {"NUL inside line 2", Entete_DE(300000, 2) + "\r\n" + a + "\r\n" + b_nul, {Drapeau::Aucun, Drapeau::Inc}},
        // The lines would be dated 01/05/0001: no date of the book.
        {"year 0001", Entete_DE(300000, 2, "050001") + "\r\n" + a + "\r\n" + b, {Drapeau::Inc, Drapeau::Inc}},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.cas);
        const auto r = ccp::Lire_prelevements_DE(k.octets);
        ASSERT_TRUE(r.ok()) << r.message;
        ASSERT_EQ(r.lignes.size(), k.drapeaux.size());
        for (size_t i = 0; i < r.lignes.size(); ++i) {
            EXPECT_EQ(r.lignes[i].drapeau, k.drapeaux[i]) << i;
            EXPECT_EQ(r.lignes[i].Saine(), k.drapeaux[i] == Drapeau::Aucun) << i;
            // Only the year 0001 header leaves the lines undated; every other case dates them.
            EXPECT_EQ(r.lignes[i].date.has_value(), std::string(k.cas) != "year 0001") << i;
        }
        EXPECT_TRUE(r.Concorde());
    }
}

TEST(Prelevements_DE, HeaderChecks) {
    const std::string ligne = "\r\n" + DE("00000012345", "0000000150000", "X");
    const struct {
        const char* cas;
        std::string octets;
        bool ok;
    } cas[] = {
        {"sound, December", Entete_DE(150000, 1, "122024") + ligne, true},
        {"wrong constant", "*0000000X" + Entete_DE(150000, 1).substr(9) + ligne, false},
        {"month 00", Entete_DE(150000, 1, "002024") + ligne, false},
        {"month 13", Entete_DE(150000, 1, "132024") + ligne, false},
        {"year of two digits", Entete_DE(150000, 1, "0524  ") + ligne, false},
        {"header cut before its year", Entete_DE(150000, 1).substr(0, 46) + ligne, false},
        {"an Alger file", Alger_sain + "\r\n", false},
        {"empty", "", false},
    };
    for (const auto& k : cas) {
        const auto r = ccp::Lire_prelevements_DE(k.octets);
        EXPECT_EQ(r.ok(), k.ok) << k.cas;
        if (!k.ok) {
            EXPECT_EQ(r.message, std::string(k.cas) == "empty" ? "Fichier vide" : "Format de fichier non valide ! ! !");
            EXPECT_TRUE(r.lignes.empty());
        }
    }
    // A header alone: no line, and nothing to disagree with when it announces none.
    const auto seul = ccp::Lire_prelevements_DE(Entete_DE(0, 0));
    ASSERT_TRUE(seul.ok());
    EXPECT_TRUE(seul.lignes.empty());
    EXPECT_TRUE(seul.Concorde());
    EXPECT_EQ(seul.Texte_total(), "");
}

TEST(Prelevements_DE, CountOrTotalUnlikeTheHeader) {
    // 100000 + 23456 = 123456 centimes over 2 lines; a header differing by one line or one centime
    // no longer agrees.
    const std::string lignes = "\r\n" + DE("00000000011", "0000000100000", "A") + "\r\n" +
                               DE("00000000022", "0000000023456", "B") + "\r\n";
    const struct {
        const char* cas;
        long long total;
        long nombre;
        bool concorde;
    } cas[] = {
        {"agrees", 123456, 2, true},
        {"one line missing", 123456, 3, false},
        {"total off by a centime", 123457, 2, false},
    };
    for (const auto& k : cas) {
        const auto r = ccp::Lire_prelevements_DE(Entete_DE(k.total, k.nombre) + lignes);
        ASSERT_TRUE(r.ok()) << k.cas;
        EXPECT_EQ(r.Concorde(), k.concorde) << k.cas;
        EXPECT_EQ(r.Message_ecart().empty(), k.concorde) << k.cas;
    }
    const auto r = ccp::Lire_prelevements_DE(Entete_DE(123457, 3) + lignes);
    // The message sets the announced count and total against those read, totals written with
    // grouped thousands.
    EXPECT_EQ(r.Message_ecart(),
              "Le fichier ne correspond pas à son en-tête :\n"
              "lignes annoncées : 3, lignes lues : 2\n"
              "total annoncé : 1 234.57, total lu : 1 234.56");
}

TEST(Prelevements, FilesOnDisk) {
    // A throwaway folder; both files are written in binary so their CR LF stay as written.
    const test_commun::Dossier_jetable jetable("ccp_lecture_");
    const fs::path& dossier = jetable.chemin();
    std::ofstream(dossier / "ALGER.TXT", std::ios::binary) << Alger_sain << "\r\n";
    std::ofstream(dossier / "DE.TXT", std::ios::binary) << Entete_DE(0, 0) << "\r\n";

    EXPECT_EQ(ccp::Lire_fichier_prelevements_CCP(dossier / "ALGER.TXT").lignes.size(), 1u);
    EXPECT_TRUE(ccp::Lire_fichier_prelevements_DE(dossier / "DE.TXT").ok());
    // A missing file and a path that is a folder are both reported as not found.
    for (const fs::path& p : {dossier / "ABSENT.TXT", dossier}) {
        const auto r = ccp::Lire_fichier_prelevements_CCP(p);
        EXPECT_EQ(r.echec, ccp::Echec_lecture::Introuvable);
        EXPECT_EQ(r.message, "Fichier introuvable");
    }
}

}  // namespace

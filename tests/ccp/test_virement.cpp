/*
 * Tests for composing and writing a slip's transfer file. The composing tests take the example
 * slip, change one field, and split the bytes into CR LF records to check the header and detail
 * fields at fixed offsets. The writing tests use the Ecriture_virement fixture, whose folder is
 * new and empty for each test. They check that a successful write replaces the slip's single file.
 * They also check that a refusal or a file error leaves the earlier file untouched, and that
 * leftovers of an interrupted export are removed. Entrees proves that no stray file remains.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ccp/virement.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "tests/ccp/exemple_virement.h"
#include "tests/commun/dossier_temporaire.h"

namespace fs = std::filesystem;

namespace {

using test_ccp::Bordereau_exemple;

// The records of a file, each without its CR LF; fails when a record is not followed
// by CR LF.
std::vector<std::string> Enregistrements(const std::string& octets) {
    std::vector<std::string> r;
    size_t debut = 0;
    while (debut < octets.size()) {
        const size_t fin = octets.find("\r\n", debut);
        EXPECT_NE(fin, std::string::npos) << "record without CR LF";
        // Stop at the first record without CR LF, so its bytes are dropped instead of looping; the
        // EXPECT above has already failed the test.
        if (fin == std::string::npos) break;
        r.push_back(octets.substr(debut, fin - debut));
        // Skip the two bytes of CR LF; "AB\r\nCD\r\n" gives {"AB", "CD"} and leaves debut at 8,
        // the size, which ends the loop.
        debut = fin + 2;
    }
    return r;
}

// The detail record of a slip of one line.
std::string Detail_seul(const ccp::Ligne_virement& l) {
    ccp::Bordereau_virement b = Bordereau_exemple();
    b.lignes = {l};
    const ccp::Resultat_virement r = ccp::Composer_fichier_virement(b);
    EXPECT_TRUE(r.ok) << r.message;
    const auto e = Enregistrements(r.octets);
    // Anything but a header plus one detail gives "", so the caller's comparison fails with a
    // readable diff instead of indexing past the end.
    return e.size() == 2 ? e[1] : "";
}

TEST(Fichier_virement, ExampleSlipGivesItsThreeRecords) {
    const ccp::Resultat_virement r = ccp::Composer_fichier_virement(Bordereau_exemple());
    ASSERT_TRUE(r.ok) << r.message;
    // Only the year and the slip number make the name: 2024 and 7 give "2024_7.TXT", whatever the
    // month and day.
    EXPECT_EQ(ccp::Nom_fichier_virement(rt::Date{2024, 3, 15}, 7), "2024_7.TXT");
    EXPECT_EQ(r.details, 2);
    EXPECT_EQ(r.total_centimes, 450000);
    const auto e = Enregistrements(r.octets);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e, test_ccp::Enregistrements_exemple());
    for (const auto& rec : e) EXPECT_EQ(rec.size(), ccp::Longueur_enregistrement_virement);
    // Three records of 64 bytes, each Longueur_enregistrement_virement characters plus CR LF, so
    // each record is 62 characters.
    EXPECT_EQ(r.octets.size(), 3 * 64u);  // nothing after the last CR LF
}

TEST(Fichier_virement, DetailRecords) {
    // A detail is these 9 characters, then the account as 10 zero-padded digits, a 2-character
    // key, the amount in 13 digits of centimes, "NOM PRENOM" cut or padded to 27, and "1":
    // 9+10+2+13+27+1 = 62.
    const std::string c = "*00000000";
    const struct {
        const char* cas;
        ccp::Ligne_virement ligne;
        std::string attendu;
    } cas[] = {
        {"7-digit account, full key", {1234567, " /08", "A", "B", 10}, c + "0001234567" "08" "0000000001000" "A B" + std::string(24, ' ') + "1"},
        {"10-digit account", {9876543210, "12", "A", "B", 10}, c + "9876543210" "12" "0000000001000" "A B" + std::string(24, ' ') + "1"},
        {"key of one character", {12, "8", "A", "B", 10}, c + "0000000012" " 8" "0000000001000" "A B" + std::string(24, ' ') + "1"},
        {"blank key", {12, "  ", "A", "B", 10}, c + "0000000012" "  " "0000000001000" "A B" + std::string(24, ' ') + "1"},
        {"half a dinar", {12, "/01", "A", "B", 0.50}, c + "0000000012" "01" "0000000000050" "A B" + std::string(24, ' ') + "1"},
        {"large amount", {12, "/01", "A", "B", 1234567.89}, c + "0000000012" "01" "0000123456789" "A B" + std::string(24, ' ') + "1"},
        {"half a centime goes up", {12, "/01", "A", "B", 1.005}, c + "0000000012" "01" "0000000000101" "A B" + std::string(24, ' ') + "1"},
        {"binary noise kept out", {12, "/01", "A", "B", 0.29}, c + "0000000012" "01" "0000000000029" "A B" + std::string(24, ' ') + "1"},
        {"largest amount", {12, "/01", "A", "B", 99999999999.99}, c + "0000000012" "01" "9999999999999" "A B" + std::string(24, ' ') + "1"},
        {"name cut at 27", {12, "/01", "BENABDERRAHMANE-ABDELKADER", "MOHAMED", 1}, c + "0000000012" "01" "0000000000100" "BENABDERRAHMANE-ABDELKADER " "1"},
        {"name cut at 27 (first name)", {12, "/01", "BOUDIAF", "ABDELKADER-MOHAMED-AMINE", 1}, c + "0000000012" "01" "0000000000100" "BOUDIAF ABDELKADER-MOHAMED-" "1"},
        {"accented name in one byte each", {12, "/01", "BÉJAÏA", "Zoé", 1}, c + "0000000012" "01" "0000000000100" "B\xC9" "JA\xCF" "A Zo\xE9" + std::string(17, ' ') + "1"},
        {"capitals of the code page's extra letters", {12, "/01", "LECŒUR", "ŠŽŸ", 1}, c + "0000000012" "01" "0000000000100" "LEC\x8C" "UR \x8A\x8E\x9F" + std::string(17, ' ') + "1"},
        {"comma and quote kept", {12, "/01", "O'HARA,", "\"JO\"", 1}, c + "0000000012" "01" "0000000000100" "O'HARA, \"JO\"" + std::string(15, ' ') + "1"},
    };
    // The keys show the rule: " /08" gives "08", "8" gives " 8", and blanks stay blank. Amounts
    // are rounded half up to centimes, so 1.005 gives 101 despite its binary value, and accented
    // letters take one byte each.
    for (const auto& k : cas) {
        const std::string d = Detail_seul(k.ligne);
        EXPECT_EQ(d.size(), ccp::Longueur_enregistrement_virement) << k.cas;
        EXPECT_EQ(d, k.attendu) << k.cas;
    }
}

TEST(Fichier_virement, HeaderOfTheFund) {
    const struct {
        const char* compte;
        const char* cle;
        std::string attendu;  // positions 10-21
    } cas[] = {
        {"", "", "0000000000" "00"},
        {"   ", "", "0000000000" "00"},
        {"7654321", " /24", "0007654321" "24"},
        {"0007654321", " /24", "0007654321" "24"},
        {"00007654321", " /24", "0007654321" "24"},  // a leading zero more still fits
        {"9999999999", " /08", "9999999999" "08"},
    };
    // An empty or blank fund account gives ten zeros; "00007654321" is accepted because its value
    // still fits in 10 digits.
    for (const auto& k : cas) {
        ccp::Bordereau_virement b = Bordereau_exemple();
        b.compte_caisse = k.compte;
        b.cle_caisse = k.cle;
        const ccp::Resultat_virement r = ccp::Composer_fichier_virement(b);
        ASSERT_TRUE(r.ok) << k.compte << ": " << r.message;
        // Offset 9, length 12, of the first record: the fund account and its key.
        EXPECT_EQ(r.octets.substr(9, 12), k.attendu) << k.compte;
    }
    // The month comes from the slip date: December of another year.
    ccp::Bordereau_virement b = Bordereau_exemple();
    b.date = rt::Date{2025, 12, 1};
    // Offset 41, length 6, of the header holds the slip's month then year, so 1 December 2025
    // gives "122025".
    EXPECT_EQ(ccp::Composer_fichier_virement(b).octets.substr(41, 6), "122025");
}

// The header counts the details written and totals their centimes: lines with
// nothing to transfer are left out, and each line is rounded before it is added.
TEST(Fichier_virement, HeaderAgreesWithTheDetailsWritten) {
    ccp::Bordereau_virement b = Bordereau_exemple();
    b.lignes = {{11, "/01", "A", "", 1.005},    // 101 centimes
                {22, "/02", "B", "", 0.004},    // rounds to nothing: no detail
                {33, "/03", "C", "", -5},       // nothing to transfer
                {44, "/04", "D", "", 2.675}};   // 268 centimes; the sum of the amounts would give 368
    const ccp::Resultat_virement r = ccp::Composer_fichier_virement(b);
    ASSERT_TRUE(r.ok) << r.message;
    const auto e = Enregistrements(r.octets);
    ASSERT_EQ(e.size(), 3u);
    // Header total at offset 21, 13 digits: 101 + 268 = 369. The count at offset 34, 7 digits, is
    // 2 because the lines rounding to zero or below are not counted.
    EXPECT_EQ(e[0].substr(21, 13), "0000000000369");
    EXPECT_EQ(e[0].substr(34, 7), "0000002");
    // Details keep the slip's order; the two left-out lines leave no gap between accounts 11 and
    // 44.
    EXPECT_EQ(e[1].substr(9, 10), "0000000011");
    EXPECT_EQ(e[2].substr(9, 10), "0000000044");
    EXPECT_EQ(r.total_centimes, 369);
}

// dossier_ comes from Dossier_temporaire and is removed after each test, whatever its outcome.
class Ecriture_virement : public test_commun::Dossier_temporaire {
protected:

    // Counts every entry directly in the folder, hidden names included, without descending into
    // subfolders.
    size_t Entrees() const {
        size_t n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(dossier_)) ++n;
        return n;
    }
};

TEST_F(Ecriture_virement, WritesAndReplacesTheSlipsFile) {
    ccp::Resultat_virement r = ccp::Ecrire_fichier_virement(dossier_, Bordereau_exemple());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, " Fichier enregistré avec succès");
    EXPECT_EQ(r.chemin, dossier_ / "2024_7.TXT");
    EXPECT_EQ(rt::Lire_fichier(r.chemin), r.octets);

    // Writing the same slip number again with one line less must overwrite "2024_7.TXT": a header
    // plus one detail, and still one entry in the folder.
    ccp::Bordereau_virement b = Bordereau_exemple();
    b.lignes.pop_back();
    r = ccp::Ecrire_fichier_virement(dossier_, b);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Enregistrements(rt::Lire_fichier(r.chemin)).size(), 2u);
    EXPECT_EQ(Entrees(), 1u);
}

// Whatever does not fit is refused before anything is written, naming the line; the
// file of an earlier run stays as it was.
TEST_F(Ecriture_virement, RefusalsWriteNothingAndKeepTheOldFile) {
    // The first write's bytes are the reference each refusal below must leave on disk.
    const std::string ancien = ccp::Ecrire_fichier_virement(dossier_, Bordereau_exemple()).octets;
    ASSERT_FALSE(ancien.empty());

    using Modif = void (*)(ccp::Bordereau_virement&);
    const struct {
        const char* cas;
        Modif modif;
        long ligne;
        const char* dans_message;
    } cas[] = {
        {"payee account of 11 digits", [](ccp::Bordereau_virement& b) { b.lignes[1].compte = 12345678901; }, 2, "12345678901"},
        {"negative account", [](ccp::Bordereau_virement& b) { b.lignes[0].compte = -5; }, 1, "10 chiffres"},
        {"amount too large", [](ccp::Bordereau_virement& b) { b.lignes[1].montant = 100000000000.00; }, 2, "montant"},
        {"amount not a number", [](ccp::Bordereau_virement& b) { b.lignes[0].montant = std::nan(""); }, 1, "montant"},
        {"total too large", [](ccp::Bordereau_virement& b) { b.lignes[0].montant = b.lignes[1].montant = 60000000000.00; }, 2, "total"},
        {"name the code page lacks", [](ccp::Bordereau_virement& b) { b.lignes[1].nom = "بن علي"; }, 2, "بن علي"},
        {"capital the code page lacks", [](ccp::Bordereau_virement& b) { b.lignes[0].nom = "ŁUKASZ"; }, 1, "ŁUKASZ"},
        {"line break in a name", [](ccp::Bordereau_virement& b) { b.lignes[0].prenom = "JEAN\r\nX"; }, 1, "caractère"},
        {"fund account of 11 digits", [](ccp::Bordereau_virement& b) { b.compte_caisse = "12345678901"; }, 0, "caisse"},
        {"fund account with letters", [](ccp::Bordereau_virement& b) { b.compte_caisse = "7654A21"; }, 0, "caisse"},
        {"no line", [](ccp::Bordereau_virement& b) { b.lignes.clear(); }, 0, "Aucune dépense dans ce bordereau"},
        {"nothing to transfer", [](ccp::Bordereau_virement& b) { b.lignes[0].montant = b.lignes[1].montant = 0; }, 0, "Aucune dépense dans ce bordereau"},
    };
    // Each case starts again from an unchanged example slip, so the faults do not add up.
    for (const auto& k : cas) {
        ccp::Bordereau_virement b = Bordereau_exemple();
        k.modif(b);
        const ccp::Resultat_virement r = ccp::Ecrire_fichier_virement(dossier_, b);
        EXPECT_FALSE(r.ok) << k.cas;
        EXPECT_EQ(r.ligne, k.ligne) << k.cas;
        EXPECT_NE(r.message.find(k.dans_message), std::string::npos) << k.cas << ": " << r.message;
        // A fault tied to a line must name it as "Ligne N° n" in the message.
        if (k.ligne > 0) {
            EXPECT_NE(r.message.find("Ligne N° " + std::to_string(k.ligne)), std::string::npos) << r.message;
        }
        // A refusal yields no bytes, keeps the old file byte for byte, and leaves no temporary
        // file (one entry).
        EXPECT_TRUE(r.octets.empty()) << k.cas;
        EXPECT_EQ(rt::Lire_fichier(dossier_ / "2024_7.TXT"), ancien) << k.cas;
        EXPECT_EQ(Entrees(), 1u) << k.cas;
    }
}

// An export stopped midway (the process killed while its temporary file held the
// whole file) leaves that file behind; the next export to the folder removes it,
// and only it: a temporary file another export is writing, and files of other
// names, stay.
TEST_F(Ecriture_virement, TheNextExportRemovesWhatAStoppedOneLeft) {
    const std::string octets = ccp::Composer_fichier_virement(Bordereau_exemple()).octets;
    // The child writes the whole file into a temporary file and ends with _exit. No destructor
    // runs, so the temporary file stays as a killed export would leave it.
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        rt::Fichier_provisoire p(dossier_);
        if (::write(p.Descripteur(), octets.data(), octets.size()) < 0) ::_exit(1);
        ::_exit(0);  // killed: nothing of the write is undone
    }
    int etat = 0;
    ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
    // Only the leftover is in the folder, named as a temporary file and holding all the bytes.
    ASSERT_EQ(Entrees(), 1u);
    const fs::path reste = fs::directory_iterator(dossier_)->path();
    ASSERT_TRUE(rt::Est_provisoire(reste.filename().string()));
    EXPECT_EQ(fs::file_size(reste), octets.size());

    // A temporary file held by a live object of this process, which the export must not remove.
    rt::Fichier_provisoire en_cours(dossier_);
    // Names near the temporary-file pattern but not of it; they must survive the cleanup.
    for (const char* nom : {".tamervila-ab.tmp", "notes.tmp", ".tamervila-XXXXXX.txt"})
        std::ofstream(dossier_ / nom) << "x";
    // Five entries: the leftover, en_cours and the three decoys.
    ASSERT_EQ(Entrees(), 5u);

    ASSERT_TRUE(ccp::Ecrire_fichier_virement(dossier_, Bordereau_exemple()).ok);
    EXPECT_FALSE(fs::exists(reste));
    EXPECT_TRUE(fs::exists(en_cours.Chemin()));
    // The leftover is gone and the slip's file has been added, so there are still five entries.
    EXPECT_EQ(Entrees(), 5u);  // the three others, the one in use, the slip's file
}

TEST_F(Ecriture_virement, FileErrorsAreReportedAndLeaveTheOldFile) {
    const std::string ancien = ccp::Ecrire_fichier_virement(dossier_, Bordereau_exemple()).octets;
    ccp::Bordereau_virement b = Bordereau_exemple();
    b.lignes.pop_back();

    // With the write failing partway, the error number and text are reported, and the old file and
    // the entry count stay as they were.
    rt::Simuler_disque_plein(100);  // the disk fills up in the middle of the details
    ccp::Resultat_virement r = ccp::Ecrire_fichier_virement(dossier_, b);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Erreur N°  61   Disque plein");
    EXPECT_EQ(rt::Lire_fichier(dossier_ / "2024_7.TXT"), ancien);
    EXPECT_EQ(Entrees(), 1u);

    // A folder that does not exist gives error 76, and the export does not create it.
    r = ccp::Ecrire_fichier_virement(dossier_ / "absent", b);
    EXPECT_FALSE(r.ok);
    // rfind with position 0 matches only at the start, so this checks that the message begins with
    // the error prefix.
    EXPECT_EQ(r.message.rfind("Erreur N°  76   ", 0), 0u) << r.message;
    EXPECT_FALSE(fs::exists(dossier_ / "absent"));
}

}  // namespace

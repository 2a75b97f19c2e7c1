/*
 * Tests the file layer of the runtime on a fresh temporary folder from Dossier_temporaire.
 * FichierAleatoire reads and writes fixed-length records numbered from 1, and Lire_entier16 and
 * Ecrire_entier16 pack 16-bit fields into a record. Ecrire_valeurs and Lire_valeurs store and read
 * lists of quoted or bare values. Ecrire_fichier_sur replaces a file so that a failed write leaves
 * the old content. Every failure is an rt::Erreur_fichier, which carries a Number and a non-empty
 * Description.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime/fichiers.h"
#include "tests/commun/dossier_temporaire.h"

namespace fs = std::filesystem;

namespace {

class Fichiers : public test_commun::Dossier_temporaire {
protected:
    // Reads in binary so that CRLF pairs and the 0x1A byte are compared exactly as stored.
    std::string contenu(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void ecrire(const fs::path& p, const std::string& octets) { std::ofstream(p, std::ios::binary) << octets; }

    // Returns the Number of the rt::Erreur_fichier that the action throws, or 0 when it throws
    // nothing. Any other exception type is not caught and fails the test.
    long numero_erreur(auto&& action) {
        try {
            action();
        } catch (const rt::Erreur_fichier& e) {
            EXPECT_FALSE(e.Description.empty());
            return e.Number;
        }
        return 0;
    }

};

TEST_F(Fichiers, RecordWrittenInPlaceOnly) {
    fs::path p = dossier_ / "ZEM_CFIG.CFG";
    std::string original;
    // 7 is odd, so i*7+1 differs for every i below 256 and every one of the 252 bytes is distinct.
    // A write that touched any byte but the two expected ones would show.
    for (int i = 0; i < 3 * 84; ++i) original += char(i * 7 + 1);
    ecrire(p, original);

    rt::FichierAleatoire f(p, 84, rt::FichierAleatoire::Mode::Lecture_ecriture);
    EXPECT_EQ(f.Nombre_enregistrements(), 3);
    // Records count from 1, so record 2 holds bytes 84 to 167 of the file.
    std::string rec = f.Lire(2);
    EXPECT_EQ(rec, original.substr(84, 84));
    // Offset 8 of record 2 is file byte 92. Writing -1 sets bytes 92 and 93 to 0xFF and leaves all
    // the others alone.
    rt::Ecrire_entier16(rec, 8, -1);
    f.Ecrire(2, rec);
    f.Fermer();

    std::string after = contenu(p);
    std::string expected = original;
    expected[84 + 8] = '\xFF';
    expected[84 + 9] = '\xFF';
    EXPECT_EQ(after, expected);
}

TEST_F(Fichiers, ShortAndMissingRecords) {
    fs::path p = dossier_ / "court.bin";
    ecrire(p, std::string(84 + 10, 'a'));
    rt::FichierAleatoire f(p, 84);
    // 94 bytes with 84-byte records count as one record: a partial record at the end is not
    // counted.
    EXPECT_EQ(f.Nombre_enregistrements(), 1);
    // The 10 bytes of the partial record come back padded with zeros to 84. A record wholly past
    // the end reads as 84 zeros.
    EXPECT_EQ(f.Lire(2), std::string(10, 'a') + std::string(74, '\0'));
    EXPECT_EQ(f.Lire(5), std::string(84, '\0'));
}

TEST_F(Fichiers, RandomFileErrors) {
    fs::path p = dossier_ / "f.bin";
    ecrire(p, std::string(84, 'x'));
    // Each failed open gives its own number: a missing file, a missing parent folder, or a folder
    // given as the file.
    EXPECT_EQ(numero_erreur([&] { rt::FichierAleatoire(dossier_ / "absent.cfg", 84); }), 53);
    EXPECT_EQ(numero_erreur([&] { rt::FichierAleatoire(dossier_ / "nul/part.cfg", 84); }), 76);
    EXPECT_EQ(numero_erreur([&] { rt::FichierAleatoire(dossier_, 84); }), 75);
    rt::FichierAleatoire lecture(p, 84);
    // Record 0 is refused because numbering starts at 1.
    EXPECT_EQ(numero_erreur([&] { lecture.Lire(0); }), 63);
    // A file opened in the default mode refuses writes.
    EXPECT_EQ(numero_erreur([&] { lecture.Ecrire(1, std::string(84, 'y')); }), 75);
    rt::FichierAleatoire ecriture(p, 84, rt::FichierAleatoire::Mode::Lecture_ecriture);
    // A record shorter than the record length is refused, and the next check shows the file
    // unchanged.
    EXPECT_EQ(numero_erreur([&] { ecriture.Ecrire(1, "trop court"); }), 59);
    EXPECT_EQ(contenu(p), std::string(84, 'x'));

    // In Creation mode, writing record 3 of an empty file grows it to 12 bytes, and records 1 and
    // 2 read as zeros.
    rt::FichierAleatoire neuf(dossier_ / "neuf.bin", 4, rt::FichierAleatoire::Mode::Creation);
    neuf.Ecrire(3, "abcd");
    EXPECT_EQ(neuf.Nombre_enregistrements(), 3);
    EXPECT_EQ(neuf.Lire(1), std::string(4, '\0'));
    EXPECT_EQ(neuf.Lire(3), "abcd");
}

TEST_F(Fichiers, LittleEndianWords) {
    std::string rec(4, '\0');
    rt::Ecrire_entier16(rec, 0, 0x1234);
    rt::Ecrire_entier16(rec, 2, -2);
    // The low byte comes first: 0x1234 is stored as 34 12, and -2 as 0xFFFE, stored as FE FF.
    EXPECT_EQ(rec, "\x34\x12\xFE\xFF");
    EXPECT_EQ(rt::Lire_entier16(rec, 0), 0x1234);
    EXPECT_EQ(rt::Lire_entier16(rec, 2), -2);
    // Offset 3 of a 4-byte record leaves a single byte, so both reading and writing a 16-bit value
    // there throw.
    EXPECT_THROW(rt::Lire_entier16(rec, 3), std::out_of_range);
    EXPECT_THROW(rt::Ecrire_entier16(rec, 3, 1), std::out_of_range);
}

TEST_F(Fichiers, ValuesSurviveWriteAndRead) {
    fs::path p = dossier_ / "Identifs.TXT";
    rt::Ecrire_valeurs(p, {rt::Variant("12, rue \"des Oliviers\""), rt::Variant(""), rt::Variant("Tél : 021"),
                           rt::Variant(int64_t{-3}), rt::Variant(12.5), rt::Variant(true),
                           rt::Variant(rt::Date{2024, 7, 5}), rt::Variant(), rt::Variant("deux\r\nlignes"),
                           rt::Variant("\"")});
    // Strings are quoted with inner quotes doubled, and numbers are bare. Booleans, dates and null
    // are written between # signs, and each value ends with CRLF, even a CRLF inside a quoted
    // string.
    EXPECT_EQ(contenu(p),
              "\"12, rue \"\"des Oliviers\"\"\"\r\n\"\"\r\n\"Tél : 021\"\r\n-3\r\n12.5\r\n#TRUE#\r\n"
              "#2024-07-05#\r\n#NULL#\r\n\"deux\r\nlignes\"\r\n\"\"\"\"\r\n");
    // Reading back gives text only: True, the date as day/month/year and null as an empty string.
    const std::vector<std::string> expected = {"12, rue \"des Oliviers\"", "", "Tél : 021", "-3", "12.5", "True",
                                               "05/07/2024", "", "deux\r\nlignes", "\""};
    EXPECT_EQ(rt::Lire_valeurs(p), expected);
}

TEST_F(Fichiers, ReadsOldFiles) {
    fs::path p = dossier_ / "R_Ecran.TXT";
    // Windows-1252 text, commas between values, bare numbers, blanks around them
    ecrire(p, "\"Alg\xE9rie\" , 1,0\r\n  0  \r\n\r\n\"fin\"\x1A");
    const std::vector<std::string> expected = {"Algérie", "1", "0", "0", "", "fin"};
    EXPECT_EQ(rt::Lire_valeurs(p), expected);
    // Bare LF line ends are read as well.
    ecrire(p, "1\n0\n0\n");
    EXPECT_EQ(rt::Lire_valeurs(p), (std::vector<std::string>{"1", "0", "0"}));
    ecrire(p, "");
    EXPECT_TRUE(rt::Lire_valeurs(p).empty());
    EXPECT_EQ(numero_erreur([&] { rt::Lire_valeurs(dossier_ / "absent.txt"); }), 53);
}

TEST_F(Fichiers, FailedWriteLeavesOldFileAndNoTemporary) {
    fs::path p = dossier_ / "Num_Paym.txt";
    rt::Ecrire_valeurs(p, {rt::Variant(41)});
    // A new file is its owner's only; an existing one keeps its permissions.
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    rt::Ecrire_valeurs(p, {rt::Variant(42)});
    EXPECT_EQ(rt::Lire_valeurs(p), std::vector<std::string>{"42"});
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::path d = dossier_ / "dossier";
    fs::create_directory(d);
    fs::path keep = d / "garde";
    ecrire(keep, "x");
    // A folder in place of the file makes the write fail, with no number checked here, and nothing
    // inside the folder is touched.
    EXPECT_NE(numero_erreur([&] { rt::Ecrire_valeurs(d, {rt::Variant(1)}); }), 0);
    EXPECT_EQ(contenu(keep), "x");
    // A missing parent folder gives the same number as when opening a record file.
    EXPECT_EQ(numero_erreur([&] { rt::Ecrire_valeurs(dossier_ / "absent" / "x.txt", {rt::Variant(1)}); }), 76);
    size_t entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dossier_)) ++entries;
    EXPECT_EQ(entries, 2u);  // Num_Paym.txt and the folder: no temporary left behind
}

TEST_F(Fichiers, DiskFullMidWriteKeepsTheOldFile) {
    fs::path p = dossier_ / "2024_7.TXT";
    rt::Ecrire_fichier_sur(p, "ancien\r\n");
    // Arms a simulated full disk so that the write just below fails part way.
    rt::Simuler_disque_plein(3);
    EXPECT_EQ(numero_erreur([&] { rt::Ecrire_fichier_sur(p, "nouveau contenu\r\n"); }), 61);
    // The old content is still whole, and the next check finds no temporary file beside it.
    EXPECT_EQ(rt::Lire_fichier(p), "ancien\r\n");
    size_t entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dossier_)) ++entries;
    EXPECT_EQ(entries, 1u);
    // The switch served once: the next write goes through.
    rt::Ecrire_fichier_sur(p, "nouveau\r\n");
    EXPECT_EQ(rt::Lire_fichier(p), "nouveau\r\n");
    EXPECT_EQ(numero_erreur([&] { rt::Lire_fichier(dossier_ / "absent.txt"); }), 53);
}

}  // namespace

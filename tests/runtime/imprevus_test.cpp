// The log of the unexpected: an error described as 51 is written to the program
// folder's log with its type, its text and, for a fault of the program, the line of
// its throw and the calls that led there; the
// log is its owner's only, never followed through a link nor written when it is
// not a regular file of one name, and gives way to a new one at its size limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/erreurs.h"
#include "platform/runtime/imprevus.h"
#include "tests/commun/dossier_temporaire.h"

namespace fs = std::filesystem;

// Where the test's errors are thrown: the log must name it.
[[gnu::noinline]] void Calcul_de_test_qui_echoue(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    if (n > 0) throw rt::Erreur_logique("Calcul de test : aucune ligne " + std::to_string(v.size()));
}

[[gnu::noinline]] int Lecture_de_test_hors_limites(const std::vector<int>& v) { return v.at(v.size()); }

namespace {

class Imprevus : public test_commun::Dossier_temporaire {
protected:
    void SetUp() override {
        Dossier_temporaire::SetUp();
        rt::Dossier_journal_imprevus(dossier_);
    }
    void TearDown() override {
        rt::Dossier_journal_imprevus({});
        Dossier_temporaire::TearDown();
    }
    std::string Lire(const char* nom) const {
        std::ifstream f(dossier_ / nom, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    int Compter(const std::string& texte, const std::string& motif) const {
        int n = 0;
        for (std::size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1)) ++n;
        return n;
    }
};

TEST_F(Imprevus, An_unexpected_error_is_written_with_where_it_was_thrown_and_told_as_before) {
    rt::Erreur_decrite d;
    try {
        Calcul_de_test_qui_echoue(3);
    } catch (...) {
        d = rt::Erreur_courante();
        rt::Erreur_courante();  // described twice, written once
    }
    // What the clerk is told does not change.
    EXPECT_EQ(rt::Texte_erreur(d), "Erreur N°  51\nCalcul de test : aucune ligne 3");

    const std::string journal = Lire(rt::Nom_journal_imprevus);
    EXPECT_EQ(Compter(journal, "---- "), 1) << journal;
    EXPECT_NE(journal.find("Erreur N° 51"), std::string::npos) << journal;
    EXPECT_NE(journal.find("std::logic_error : Calcul de test : aucune ligne 3"), std::string::npos) << journal;
    EXPECT_NE(journal.find("Calcul_de_test_qui_echoue"), std::string::npos) << journal;
    struct stat st {};
    ASSERT_EQ(::stat((dossier_ / rt::Nom_journal_imprevus).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The line of the throw, in the source tree.
    EXPECT_NE(journal.find("tests/runtime/imprevus_test.cpp:"), std::string::npos) << journal;

    // An error of the standard library, thrown inside it: written with its type and
    // text; where it was thrown is not known to the program.
    try {
        Lecture_de_test_hors_limites({1, 2});
    } catch (...) {
        EXPECT_EQ(rt::Erreur_courante().Numero, rt::Erreur_interne);
    }
    const std::string deux = Lire(rt::Nom_journal_imprevus);
    EXPECT_EQ(Compter(deux, "---- "), 2);
    EXPECT_NE(deux.find("std::out_of_range"), std::string::npos) << deux;
    EXPECT_NE(deux.find("Lieu du lancement inconnu"), std::string::npos) << deux;

    // A numbered error is no unexpected one: nothing more is written.
    try {
        throw rt::Erreur_numerotee(53, "Fichier introuvable");
    } catch (...) {
        EXPECT_EQ(rt::Erreur_courante().Numero, 53);
    }
    EXPECT_EQ(Lire(rt::Nom_journal_imprevus), deux);
}

TEST_F(Imprevus, The_log_gives_way_at_its_limit_and_is_never_written_through_a_link) {
    const auto lancer = [] {
        try {
            Calcul_de_test_qui_echoue(1);
        } catch (...) {
            rt::Erreur_courante();
        }
    };
    // A full log becomes the one before, which becomes the oldest.
    std::ofstream(dossier_ / rt::Nom_journal_imprevus_1) << "avant-dernier\n";
    std::ofstream(dossier_ / rt::Nom_journal_imprevus) << std::string(rt::Taille_journal_imprevus, 'x');
    fs::permissions(dossier_ / rt::Nom_journal_imprevus, fs::perms::owner_read | fs::perms::owner_write |
                                                             fs::perms::group_read | fs::perms::others_read);
    lancer();
    EXPECT_EQ(Lire(rt::Nom_journal_imprevus_2), "avant-dernier\n");
    EXPECT_EQ(fs::file_size(dossier_ / rt::Nom_journal_imprevus_1), rt::Taille_journal_imprevus);
    const std::string nouveau = Lire(rt::Nom_journal_imprevus);
    EXPECT_EQ(nouveau.rfind("---- ", 0), 0u);
    EXPECT_LT(nouveau.size(), 64u * 1024);
    struct stat st {};
    ASSERT_EQ(::stat((dossier_ / rt::Nom_journal_imprevus).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A link put in its place: the file it names is left alone, and the error is still told.
    fs::remove(dossier_ / rt::Nom_journal_imprevus);
    std::ofstream(dossier_ / "autre.txt") << "autre\n";
    fs::create_symlink(dossier_ / "autre.txt", dossier_ / rt::Nom_journal_imprevus);
    lancer();
    EXPECT_EQ(Lire("autre.txt"), "autre\n");

    // A second name of a file kept elsewhere: neither added to nor given a new mode.
    fs::remove(dossier_ / rt::Nom_journal_imprevus);
    fs::create_directory(dossier_ / "ailleurs");
    std::ofstream(dossier_ / "ailleurs" / "notes.txt") << "notes\n";
    const fs::perms lisible = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(dossier_ / "ailleurs" / "notes.txt", lisible);
    fs::create_hard_link(dossier_ / "ailleurs" / "notes.txt", dossier_ / rt::Nom_journal_imprevus);
    lancer();
    EXPECT_EQ(Lire("ailleurs/notes.txt"), "notes\n");
    EXPECT_EQ(fs::status(dossier_ / "ailleurs" / "notes.txt").permissions() & fs::perms::all, lisible);

    // A pipe standing as the log: with no reader the error is told at once, never
    // waiting for one (a child process, stopped by an alarm if it waits); with a
    // reader, nothing is written into it.
    fs::remove(dossier_ / rt::Nom_journal_imprevus);
    ASSERT_EQ(::mkfifo((dossier_ / rt::Nom_journal_imprevus).c_str(), 0600), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        ::alarm(10);
        lancer();
        ::_exit(0);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
    const int lecteur = ::open((dossier_ / rt::Nom_journal_imprevus).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lecteur, 0);
    lancer();
    char tampon[64];
    EXPECT_LE(::read(lecteur, tampon, sizeof tampon), 0);
    ::close(lecteur);

    // No folder set: nothing is written anywhere.
    fs::remove(dossier_ / rt::Nom_journal_imprevus);
    rt::Dossier_journal_imprevus({});
    lancer();
    EXPECT_FALSE(fs::exists(dossier_ / rt::Nom_journal_imprevus));
}

}  // namespace

/*
 * Table-driven checks of store helpers, each failure reported with its input: the CCP key computed
 * from an account number and the number cut to its digits, amounts cut to the cent toward minus
 * infinity, file existence filtered by an attribute mask, and the month names that
 * Remplir_noms_mois writes into the shared state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/runtime/chaines.h"
#include "store/etat.h"
#include "store/outils.h"
#include "tests/commun/dossiers_essai.h"

using namespace store;

// Digits are weighted from the right, starting at 4, and the key keeps the last two digits of the
// sum as " /NN". For "987", 7x4 + 8x5 + 9x6 = 122 gives " /22". Empty or blank input, or a letter
// before the digits, gives empty strings for both the key and the cut.
TEST(Cle_CCP, cles_des_comptes) {
    struct Cas {
        const char* compte;
        const char* cle;
        const char* coupe;
    };
    const Cas cas[] = {
        {"12345", " /80", "12345"},      // 5x4 + 4x5 + 3x6 + 2x7 + 1x8 = 80
        {"987", " /22", "987"},          // 122: the hundreds are dropped
        {"4410 7", " /57", "4410"},      // cut before the blank
        {"0000002", " /08", "0000002"},  // a sum below 10 keeps its leading zero
        {"  12345  ", " /80", "12345"},  // trimmed first
        {"123-45", " /28", "123"},       // cut at the dash: 3x4 + 2x5 + 1x6
        {"", "", ""},
        {"     ", "", ""},
        {"A12345", "", ""},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(Couper_compte_CCP(c.compte), c.coupe) << c.compte;
        EXPECT_EQ(Cle_CCP(c.compte), c.cle) << c.compte;
    }
}

// Rounding goes toward minus infinity, so negatives move away from zero: -1.231 becomes -1.24.
// Binary representation error is absorbed, so 0.1 + 0.2 and 1500.10 - 1500 come out at 0.30 and
// 0.10. Yet 0.999999999999 still falls to 0.99.
TEST(Tronquer_2_decimales, coupe_au_centime_vers_le_bas) {
    struct Cas {
        double x;
        double attendu;
    };
    const Cas cas[] = {
        {12.349, 12.34},     {-1.231, -1.24},   {-1234.567, -1234.57}, {1234.567, 1234.56},
        {-12.341, -12.35},   {0.29, 0.29},      {-0.29, -0.29},        {1500.10 - 1500, 0.10},
        {0.1 + 0.2, 0.30},   {1.005, 1.00},     {0, 0},                {-0.001, -0.01},
        {0.009, 0},          {2147483647.99, 2147483647.99},           {99999999999.99, 99999999999.99},
        {-50, -50},          {1985.5, 1985.5},   {0.999999999999, 0.99}, {1500 - 1500.10, -0.10},
    };
    for (const Cas& c : cas) EXPECT_EQ(Tronquer_2_decimales(c.x), c.attendu) << c.x;
}

// Mask 0 matches only regular files whose name does not begin with a dot. Mask 16 also matches
// folders, and mask 2 also matches dot-named files. Names are compared with their case, so
// "fichier.rpt" misses "fichier.RPT", and an empty path matches nothing.
TEST(Fichier_existe, selon_le_masque) {
    namespace fs = std::filesystem;
    const test_commun::Dossier_jetable jetable("store_fe_");
    const fs::path& dossier = jetable.chemin();
    fs::create_directories(dossier / "sous");
    std::ofstream(dossier / "fichier.RPT") << "x";
    std::ofstream(dossier / ".cache") << "x";

    struct Cas {
        fs::path chemin;
        int masque;
        bool attendu;
    };
    const Cas cas[] = {
        {dossier / "fichier.RPT", 0, true},  {dossier / "fichier.RPT", 16, true},
        {dossier / "sous", 0, false},        {dossier / "sous", 16, true},
        {dossier / "absent", 0, false},      {dossier / "absent", 16, false},
        {dossier / ".cache", 0, false},      {dossier / ".cache", 2, true},
        {dossier / "fichier.rpt", 0, false}, {"", 16, false},
    };
    for (const Cas& c : cas) EXPECT_EQ(Fichier_existe(c.chemin, c.masque), c.attendu) << c.chemin << " " << c.masque;
}

TEST(Remplir_noms_mois, tables_des_mois) {
    // The state is reset first, so the tables are checked as Remplir_noms_mois fills them and not
    // as an earlier test left them.
    Reinitialiser_etat();
    Remplir_noms_mois();
    const Etat& e = etat();
    EXPECT_EQ(e.Noms_mois_latins[1].Lire(), "Janvier");
    EXPECT_EQ(e.Noms_mois_latins[8].Lire(), "Août");
    EXPECT_EQ(e.Noms_mois_latins[12].Lire(), "Décembre");
    EXPECT_EQ(e.Noms_mois_arabes[1].Lire(), "جـانـفي");
    EXPECT_EQ(e.Noms_mois_arabes[8].Lire(), "أوت");
    EXPECT_EQ(e.Noms_mois_arabes[12].Lire(), "ديـسـمـبر");
    for (int m = 1; m <= 12; ++m) {
        // 20 characters, not bytes: the Arabic names are padded like the Latin ones.
        EXPECT_EQ(rt::Len(e.Noms_mois_latins[m].Brut()), 20u) << m;
        EXPECT_EQ(rt::Len(e.Noms_mois_arabes[m].Brut()), 20u) << m;
        EXPECT_FALSE(e.Noms_mois_arabes[m].Lire().empty()) << m;
    }
}

// The files of the program folder: configuration, workgroup, names without
// regard to case, the safe copy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/runtime/fichiers.h"
#include "shell/acces.h"
#include "shell/config.h"
#include "shell/copie.h"
#include "shell/dossier.h"
#include "shell/ligne_de_commande.h"
#include "tests/commun/dossier_temporaire.h"

namespace {

namespace fs = std::filesystem;

// A fixture over a temporary folder. Contenu returns a file's whole content as bytes.
class Fichiers : public test_commun::Dossier_temporaire {
protected:
    std::string Contenu(const fs::path& p) {
        // Binary mode keeps line ends as they are. A file that cannot be opened yields an empty
        // string.
        std::ifstream f(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    const fs::path& dossier = dossier_;
};

// ---- Configuration file ------------------------------------------------------------

TEST_F(Fichiers, Configuration_round_trip_with_both_code_pages) {
    // Holds sixteen identity strings: a Windows-1252 one, an Arabic one, and a 41-character one.
    // The writer accepts 41 characters, while 42 is refused in a later test.
    std::array<std::string, 16> id;
    id[0] = "ŒUVRES SOCIALES – DÉPARTEMENT";  // œ and the dash are in Windows-1252
    id[8] = "لجنة الخدمات الاجتماعية";
    id[15] = std::string(41, 'x');
    shell::Ecrire_configuration(dossier / "c.cfg", -1, id);
    const std::string octets = Contenu(dossier / "c.cfg");
    // The file is 20 records of 84 bytes each.
    ASSERT_EQ(octets.size(), 20u * 84);
    // Record 5, word 1: "Œ" is 0x8C in Windows-1252, times the factor; the length word.
    EXPECT_EQ(rt::Lire_entier16(octets, 4 * 84), 0x8C * shell::Facteur_config);
    // The length word counts characters after conversion. "ŒUVRES SOCIALES – DÉPARTEMENT" has 29,
    // fewer than its UTF-8 bytes.
    EXPECT_EQ(rt::Lire_entier16(octets, 4 * 84 + 82), 29 * shell::Facteur_config);
    // Record 4's word at offset 8 holds the language.
    EXPECT_EQ(rt::Lire_entier16(octets, 3 * 84 + 8), -1);

    const shell::Configuration c = shell::Lire_configuration(dossier / "c.cfg");
    EXPECT_EQ(c.Langue, -1);
    EXPECT_EQ(c.Identites, id);
    // Fiches keeps each raw record, so record 4 can be rewritten later with its other bytes
    // intact.
    EXPECT_EQ(c.Fiches[3], octets.substr(3 * 84, 84));
}

TEST_F(Fichiers, Identity_records_are_decoded_by_the_factor) {
    std::string fiche(84, '\0');
    EXPECT_EQ(shell::Lire_chaine_config(fiche), "");  // length 0: empty
    // Words here are built with a factor of 7, and each is divided with the remainder dropped. For
    // example, 'B' * 7 + 3 reads as 'B', and the length 20 reads as 2, so the 'C' is ignored.
    rt::Ecrire_entier16(fiche, 0, 'A' * 7);
    rt::Ecrire_entier16(fiche, 2, 'B' * 7 + 3);  // not a multiple: the whole part
    rt::Ecrire_entier16(fiche, 4, 'C' * 7);
    rt::Ecrire_entier16(fiche, 82, 2 * 7 + 6);   // length 2.86: 2
    EXPECT_EQ(shell::Lire_chaine_config(fiche), "AB");
    // A length of 42 exceeds what a record may hold, so reading throws.
    rt::Ecrire_entier16(fiche, 82, 42 * 7);
    EXPECT_THROW(shell::Lire_chaine_config(fiche), shell::Erreur_config);
}

TEST_F(Fichiers, The_writer_refuses_what_the_file_cannot_hold) {
    std::array<std::string, 16> id;
    id[0] = std::string(42, 'x');
    EXPECT_THROW(shell::Ecrire_configuration(dossier / "c.cfg", 1, id), shell::Erreur_config);
    id[0] = "Latin";
    id[1] = "عربي";  // Arabic in a Latin string
    EXPECT_THROW(shell::Ecrire_configuration(dossier / "c.cfg", 1, id), shell::Erreur_config);
    // A refused string writes nothing: no target file and no other file is left in the folder.
    EXPECT_FALSE(fs::exists(dossier / "c.cfg"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dossier), fs::directory_iterator()), 0);
}

TEST_F(Fichiers, The_language_word_is_written_in_place) {
    std::array<std::string, 16> id{"A", "B"};
    shell::Ecrire_configuration(dossier / "c.cfg", 1, id);
    std::string avant = Contenu(dossier / "c.cfg");
    // Byte 20 of record 4 is set to mark bytes that the language write must not touch.
    avant[3 * 84 + 20] = 'Z';  // a reserved byte of record 4 keeps its value
    std::ofstream(dossier / "c.cfg", std::ios::binary) << avant;
    const shell::Configuration c = shell::Lire_configuration(dossier / "c.cfg");
    shell::Ecrire_fiche_langue(dossier / "c.cfg", shell::Fiche_avec_langue(c.Fiches[3], -1));
    std::string attendu = avant;
    // Only bytes 8 and 9 change, since -1 as a 16-bit word is two 0xFF bytes.
    attendu[3 * 84 + 8] = '\xFF';
    attendu[3 * 84 + 9] = '\xFF';
    EXPECT_EQ(Contenu(dossier / "c.cfg"), attendu);
}

// ---- Access codes and the workgroup file -------------------------------------------

TEST_F(Fichiers, Codes_are_compared_trimmed_and_without_regard_to_case) {
    // The hash is argon2id. Trimming and case are applied before comparing, so "  abc9 " matches
    // "ABC9" and "abc9  ".
    const std::string e = shell::Empreinte_code("  abc9 ");
    EXPECT_TRUE(e.starts_with("$argon2id$"));
    EXPECT_TRUE(shell::Code_correspond(e, "ABC9"));
    EXPECT_TRUE(shell::Code_correspond(e, "abc9  "));
    EXPECT_FALSE(shell::Code_correspond(e, "abc"));
    EXPECT_NE(shell::Empreinte_code("abc9"), e);  // salted
    // An empty stored value never matches, even an empty code. Nor does a value that is not a
    // hash.
    EXPECT_FALSE(shell::Code_correspond("", ""));
    EXPECT_FALSE(shell::Code_correspond("12345678901234567890", "1"));
}

TEST_F(Fichiers, Only_hashes_made_with_the_programs_own_settings_are_accepted) {
    const std::string e = shell::Empreinte_code("abc9");
    // Reglages_empreinte is the prefix every new hash starts with. Empreinte_lue returns a valid
    // hash unchanged.
    EXPECT_TRUE(e.starts_with(shell::Reglages_empreinte()));
    EXPECT_TRUE(shell::Empreinte_valide(e));
    EXPECT_EQ(shell::Empreinte_lue(e), e);
    const std::string suite = e.substr(shell::Reglages_empreinte().size());
    // Well-formed hashes whose check would cost what they please: refused
    // before any check, so they never match.
    for (const std::string& autre : {"$argon2id$v=19$m=1048576,t=12,p=1$" + suite,
                                     "$argon2id$v=19$m=65536,t=2,p=4$" + suite,
                                     "$argon2i$v=19$m=65536,t=2,p=1$" + suite, std::string("!"), std::string()}) {
        SCOPED_TRACE(autre);
        EXPECT_FALSE(shell::Empreinte_valide(autre));
        EXPECT_FALSE(shell::Code_correspond(autre, "abc9"));
        // A set code with such a hash stays set: it is never taken for no code.
        EXPECT_FALSE(shell::Empreinte_lue(autre).empty());
        // An empty or foreign stored value is read as something non-empty that is still invalid,
        // so such a code stays set and matches nothing.
        EXPECT_FALSE(shell::Empreinte_valide(shell::Empreinte_lue(autre)));
    }
}

// The text is a "langue=" line followed by exactly sixteen identity lines.
TEST_F(Fichiers, The_configuration_text_holds_the_language_and_all_sixteen_lines) {
    std::string seize;
    for (int k = 1; k <= 16; ++k) seize += "ligne " + std::to_string(k) + "\n";
    struct Cas {
        const char* nom;
        std::string texte;
        bool accepte;
    } cas[] = {
        {"complete", "langue=1\n" + seize, true},
        {"CR LF, byte-order mark, no last line end", "\xEF\xBB\xBFlangue=-1\r\n" + seize.substr(0, seize.size() - 1), true},
        {"an empty sixteenth line, blank lines after", "langue=-1\n" + seize.substr(0, seize.find("ligne 16")) + "\n\n\n", true},
        {"fifteen lines", "langue=-1\n" + seize.substr(0, seize.find("ligne 16")), false},
        {"language alone", "langue=-1\n", false},
        {"seventeen lines", "langue=-1\n" + seize + "ligne 17\n", false},
        {"no language line", seize, false},
        {"not UTF-8", "langue=-1\n\xE9t\xE9\n" + seize.substr(seize.find("ligne 2")), false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (!c.accepte) {
            EXPECT_THROW(shell::Lire_texte_config(c.texte), shell::Erreur_config);
            continue;
        }
        const shell::Texte_config t = shell::Lire_texte_config(c.texte);
        EXPECT_EQ(t.Identites[0], "ligne 1");
        EXPECT_EQ(t.Identites[14], "ligne 15");
    }
    EXPECT_EQ(shell::Lire_texte_config("langue=1\n" + seize).Langue, 1);
    EXPECT_EQ(shell::Lire_texte_config("langue=1\n" + seize).Identites[15], "ligne 16");

    // The file written from it is its owner's only.
    const shell::Texte_config t = shell::Lire_texte_config("langue=-1\n" + seize);
    shell::Ecrire_configuration(dossier / "ZEM_CFIG.CFG", t.Langue, t.Identites);
    // The written file gets read and write for its owner only.
    EXPECT_EQ(fs::status(dossier / "ZEM_CFIG.CFG").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The text's format told line by line, by the companion tool's help with the place
// of the sample installed with the program; the sample follows it.
TEST_F(Fichiers, The_configuration_tool_tells_each_line_of_its_text_and_where_the_sample_is) {
    const std::string format = shell::Format_texte_config();
    for (const char* ligne : {"  ligne  1 ", "  ligne  2 ", "  ligne  3 ", "  ligne  4 ", "  ligne  5 ", "  ligne  6 ",
                              "  lignes 7 à 9 ", "  ligne 10 ", "  ligne 11 ", "  ligne 12 ", "  ligne 13 ", "  ligne 14 ",
                              "  lignes 15 à 17 "})
        EXPECT_NE(format.find(ligne), std::string::npos) << ligne << "\n" << format;
    const shell::Texte_config exemple =
        shell::Lire_texte_config(Contenu(fs::path(TAMERVILA_SOURCE) / "shell" / "sample" / "ZEM_CFIG.txt"));
    EXPECT_EQ(exemple.Langue, -1);
    EXPECT_FALSE(exemple.Identites[0].empty());
    EXPECT_FALSE(exemple.Identites[8].empty());
#ifdef TV_MAKE_CFIG
    FILE* p = popen(TV_MAKE_CFIG " --help", "r");
    ASSERT_NE(p, nullptr);
    std::string aide;
    char tampon[4096];
    for (size_t n; (n = fread(tampon, 1, sizeof tampon, p)) > 0;) aide.append(tampon, n);
    EXPECT_EQ(pclose(p), 0);
    EXPECT_NE(aide.find(format), std::string::npos) << aide;
    const size_t chemin = aide.find("Un exemple complet : /");
    ASSERT_NE(chemin, std::string::npos) << aide;
    // Takes the 13 characters before the end of the "Un exemple complet : /" line, which is the
    // length of "/ZEM_CFIG.txt". The path shown is therefore absolute and ends with that name.
    EXPECT_EQ(aide.substr(aide.find('\n', chemin) - 13, 13), "/ZEM_CFIG.txt") << aide;
#endif
}

TEST_F(Fichiers, The_workgroup_file_must_be_well_formed) {
    const std::string e = shell::Empreinte_code("m");
    shell::Ecrire_groupe_travail(dossier / "system.mdw", {"ADMIN", e});
    // The file is a version header, then a user line and a hash line, readable and writable by its
    // owner only.
    EXPECT_EQ(Contenu(dossier / "system.mdw"), "TAMERVILA-WORKGROUP 1\nuser=ADMIN\nhash=" + e + "\n");
    EXPECT_EQ(fs::status(dossier / "system.mdw").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    auto g = shell::Lire_groupe_travail(dossier / "system.mdw");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Utilisateur, "ADMIN");
    EXPECT_EQ(g->Empreinte, e);

    // Each text is refused: empty, version 2, an empty user, a user with a space, a hash that is
    // not a hash, an extra line, or a hash of other settings.
    for (const std::string& texte : std::vector<std::string>{
             "", "TAMERVILA-WORKGROUP 2\nuser=ADMIN\nhash=" + e + "\n",
          "TAMERVILA-WORKGROUP 1\nuser=\nhash=" + e + "\n", "TAMERVILA-WORKGROUP 1\nuser=A B\nhash=" + e + "\n",
          std::string("TAMERVILA-WORKGROUP 1\nuser=ADMIN\nhash=motdepasse\n"),
          "TAMERVILA-WORKGROUP 1\nuser=ADMIN\nhash=" + e + "\nencore\n",
          // A hash of other settings: the file is damaged.
          "TAMERVILA-WORKGROUP 1\nuser=ADMIN\nhash=$argon2id$v=19$m=1048576,t=12,p=1$" +
              e.substr(shell::Reglages_empreinte().size()) + "\n"}) {
        std::ofstream(dossier / "system.mdw", std::ios::binary | std::ios::trunc) << texte;
        EXPECT_FALSE(shell::Lire_groupe_travail(dossier / "system.mdw")) << texte;
    }
    // A file that cannot be read is not said damaged: the reading fails, saying why.
    try {
        (void)shell::Lire_groupe_travail(dossier / "absent.mdw");
        ADD_FAILURE() << "a missing file read";
    } catch (const rt::Erreur_fichier& e) {
        EXPECT_EQ(e.Systeme, ENOENT);
    }
}

// ---- Program folder ------------------------------------------------------------------

TEST_F(Fichiers, Names_are_found_without_regard_to_case_and_stay_in_the_folder) {
    std::ofstream(dossier / "zem_cfig.cfg") << "x";
    fs::create_directory(dossier / "Zem_Base.mdb");
    // An existing entry is found whatever its case. An absent name is returned as given, inside
    // the folder.
    EXPECT_EQ(shell::Fichier_du_dossier(dossier, "ZEM_CFIG.CFG"), dossier / "zem_cfig.cfg");
    EXPECT_TRUE(shell::Fichier_present(dossier, "ZEM_CFIG.CFG"));
    EXPECT_FALSE(shell::Fichier_present(dossier, "ZEM_BASE.MDB"));  // a folder is not a file
    EXPECT_EQ(shell::Fichier_du_dossier(dossier, "R_Ecran.TXT"), dossier / "R_Ecran.TXT");
    // Path parts, "..", and an empty name still give a path directly inside the folder.
    for (const char* nom : {"../zem_cfig.cfg", "a/b", "..", ""})
        EXPECT_EQ(shell::Fichier_du_dossier(dossier, nom).parent_path(), dossier) << nom;
}

TEST_F(Fichiers, The_program_folder_comes_from_the_command_line) {
    using Action = shell::Ligne_de_commande::Action;
    // Puts the program name first, as argv[0], before parsing.
    auto lire = [](std::vector<const char*> arguments) {
        arguments.insert(arguments.begin(), "tamervila");
        return shell::Lire_ligne_de_commande(int(arguments.size()), arguments.data());
    };
    // The path is normalized lexically, so "/srv/tv/../tv2" becomes "/srv/tv2".
    EXPECT_EQ(lire({"--dossier", "/srv/tv/../tv2"}).dossier, fs::path("/srv/tv2"));
    EXPECT_EQ(lire({"--dossier=/opt/x", "--sans-ecran"}).dossier, fs::path("/opt/x"));
    EXPECT_EQ(lire({"--dossier=/opt/x", "--sans-ecran"}).ecran, "--sans-ecran");
    // An option is never read as a folder's name, after a space or after "=": such a
    // folder is written ./-name.
    EXPECT_EQ(lire({"--dossier", "--help"}).action, Action::Erreur);
    EXPECT_EQ(lire({"--dossier=--help"}).action, Action::Erreur);
    EXPECT_EQ(lire({"--dossier", "./--help"}).dossier.filename(), "--help");
    EXPECT_EQ(lire({"--dossier=./--help"}).dossier.filename(), "--help");
    // A trailing "--" after the path is accepted.
    EXPECT_EQ(lire({"--dossier", "/opt/x", "--"}).dossier, fs::path("/opt/x"));
    for (const char* seul : {"--dossier", "--dossier="}) {
        const shell::Ligne_de_commande l = lire({seul});
        EXPECT_EQ(l.action, Action::Erreur) << seul;
        EXPECT_EQ(l.erreur, "l'option --dossier attend le chemin du dossier du programme");
    }
    // Either choice of screen may be repeated, never both given.
    EXPECT_EQ(lire({"--ecran", "--ecran"}).ecran, "--ecran");
    EXPECT_EQ(lire({"--sans-ecran", "--ecran"}).action, Action::Erreur);
    {
        // Without the option: the clerk's own folder, in the home folder.
        const char* maison = std::getenv("HOME");
        // HOME is saved and restored, or unset if it was absent, so later tests see the
        // environment unchanged. The default folder is HOME/Tamervila.
        const std::string avant = maison ? maison : "";
        ::setenv("HOME", "/home/commis", 1);
        EXPECT_EQ(lire({}).dossier, fs::path("/home/commis/Tamervila"));
        if (maison) ::setenv("HOME", avant.c_str(), 1);
        else ::unsetenv("HOME");
    }
}

TEST_F(Fichiers, The_safe_copy_replaces_the_target_or_leaves_it_as_it_was) {
    std::ofstream(dossier / "source") << std::string(200000, 'a');
    std::ofstream(dossier / "cible") << "ancien";
    // The target is read-only for its owner, yet the copy still replaces it.
    fs::permissions(dossier / "cible", fs::perms::owner_read);
    shell::Copier_fichier_sur(dossier / "source", dossier / "cible");
    EXPECT_EQ(Contenu(dossier / "cible"), std::string(200000, 'a'));

    try {
        shell::Copier_fichier_sur(dossier / "absent", dossier / "cible");
        ADD_FAILURE();
    } catch (const rt::Erreur_fichier& e) {
        // A missing source is expected to raise error number 53, and a missing target folder error
        // number 76.
        EXPECT_EQ(e.Number, 53);
    }
    try {
        shell::Copier_fichier_sur(dossier / "source", dossier / "nul" / "part");
        ADD_FAILURE();
    } catch (const rt::Erreur_fichier& e) {
        EXPECT_EQ(e.Number, 76);
    }
    // After both failures the target keeps its earlier content, and only the source and the target
    // remain in the folder.
    EXPECT_EQ(Contenu(dossier / "cible"), std::string(200000, 'a'));
    EXPECT_EQ(std::distance(fs::directory_iterator(dossier), fs::directory_iterator()), 2);
}

}  // namespace

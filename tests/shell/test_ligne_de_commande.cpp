// The program and its companion tool at the command line, run as a clerk's shell runs
// them: the usage, the version and a command line that cannot be read end there and
// touch no folder, the clerk's own included; the manual page and the README list the
// same options and exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "shell/commun.h"
#include "shell/ligne_de_commande.h"
#include "tests/shell/processus.h"
#include "tests/shell/programme_test.h"

namespace test_shell {
namespace {

namespace fs = std::filesystem;

class Ligne_de_commande : public Programme {};

#if defined(TV_PROGRAMME) && defined(TV_MAKE_WORKGROUP)
TEST_F(Ligne_de_commande, Help_version_and_a_wrong_command_line_end_at_once_and_touch_no_folder) {
    // A home folder whose own program folder is ready to start on.
    const fs::path maison = dossier.string() + "_maison";
    fs::create_directories(maison);
    fs::copy(dossier, maison / "Tamervila", fs::copy_options::recursive);
    const std::string autre = (maison / "autre").string(), sien = (maison / "Tamervila").string();
    const std::string usage = shell::Usage_programme(), version = shell::Texte_version() + "\n";
    auto erreur = [&](const std::string& quoi) { return "tamervila : " + quoi + "\n\n" + usage; };

    struct Cas {
        const char* programme;
        std::vector<std::string> arguments;
        int statut;
        std::string sortie, erreurs;
        bool debut_seul = false;  // the output begins with `sortie`
    };
    const Cas cas[] = {
        {TV_PROGRAMME, {"--help"}, 0, usage, ""},
        {TV_PROGRAMME, {"-h"}, 0, usage, ""},
        {TV_PROGRAMME, {"--sans-ecran", "--help", "--dossier", autre}, 0, usage, ""},
        {TV_PROGRAMME, {"--version"}, 0, version, ""},
        {TV_PROGRAMME, {"--dossier", autre, "--version"}, 0, version, ""},
        {TV_PROGRAMME, {"--frobnicate", "--dossier", autre}, 2, "", erreur("option inconnue : --frobnicate")},
        {TV_PROGRAMME, {"--dossier", sien, "--sans-ecran", "-x"}, 2, "", erreur("option inconnue : -x")},
        {TV_PROGRAMME, {"-platform", "offscreen"}, 2, "", erreur("option inconnue : -platform")},
        {TV_PROGRAMME, {autre}, 2, "", erreur("argument inattendu : " + autre)},
        {TV_PROGRAMME, {"--dossier"}, 2, "", erreur("l'option --dossier attend le chemin du dossier du programme")},
        {TV_MAKE_WORKGROUP, {"--help"}, 0, "usage : tv_make_workgroup [--remplacer] <dossier du programme>\n", "",
         true},
        {TV_MAKE_WORKGROUP, {"-h"}, 0, "usage : tv_make_workgroup [--remplacer] <dossier du programme>\n", "", true},
        {TV_MAKE_WORKGROUP, {"--frobnicate", sien}, 2, "",
         "tv_make_workgroup : option inconnue : --frobnicate\nusage : tv_make_workgroup [--remplacer] <dossier du "
         "programme>\n"},
    };
    const auto avant = Entrees(maison);
    for (const Cas& c : cas) {
        std::vector<std::string> arguments{c.programme};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::string trace;
        for (const std::string& a : arguments) trace += a + " ";
        SCOPED_TRACE(trace);
        // No screen announced: a start that should not have happened ends by itself.
        Processus p(arguments, std::vector<std::string>{"HOME=" + maison.string(), "PATH=/usr/bin:/bin"});
        p.Fermer_entree();
        const std::string sortie = p.Sortie(), erreurs = p.Erreurs();
        EXPECT_EQ(p.Attendre(), c.statut) << sortie << erreurs;
        if (c.debut_seul) EXPECT_TRUE(sortie.starts_with(c.sortie)) << sortie;
        else EXPECT_EQ(sortie, c.sortie);
        EXPECT_EQ(erreurs, c.erreurs);
        EXPECT_EQ(Entrees(maison), avant);
    }
    fs::remove_all(maison);
}
#endif

// The options of a text: each word that begins with one or two dashes.
std::set<std::string> Options(const std::string& texte) {
    std::set<std::string> o;
    static const std::regex option("(^|[ ,\\[|])(--?[a-z][a-z-]*)");
    for (auto i = std::sregex_iterator(texte.begin(), texte.end(), option); i != std::sregex_iterator(); ++i)
        o.insert((*i)[2]);
    return o;
}

// The part of a text from the line that begins with `debut` to the next that begins with
// `fin` (the end of the text when none).
std::string Partie(const std::string& texte, const std::string& debut, const std::string& fin) {
    const size_t a = texte.find("\n" + debut);
    if (a == std::string::npos) return {};
    const size_t b = texte.find("\n" + fin, a + 1);
    return texte.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

TEST_F(Ligne_de_commande, The_manual_page_and_the_readme_list_every_option_and_exit_status_of_the_usage) {
    const std::string usage = "\n" + shell::Usage_programme();
    std::string manuel = Contenu(fs::path(TAMERVILA_SOURCE) / "packaging" / "tamervila.1.in");
    manuel = std::regex_replace(manuel, std::regex("\\\\-"), "-");
    const std::string lisez_moi = Contenu(fs::path(TAMERVILA_SOURCE) / "README.md");

    const std::set<std::string> options = Options(Partie(usage, "Options :", "\n"));
    EXPECT_EQ(options, (std::set<std::string>{"--dossier", "--ecran", "--sans-ecran", "-h", "--help", "--version"}));
    EXPECT_EQ(Options(Partie(manuel, ".SH OPTIONS", ".SH")), options) << manuel;
    for (const std::string& o : options) EXPECT_NE(lisez_moi.find("`" + o), std::string::npos) << o;

    std::set<std::string> codes, codes_manuel;
    static const std::regex code_usage("\n  ([0-9]+)  "), code_manuel("\n\\.TP\n\\.B ([0-9]+)\n");
    const std::string u = Partie(usage, "Codes de sortie :", "\n"), m = Partie(manuel, ".SH \"CODE DE SORTIE\"", ".SH");
    for (auto i = std::sregex_iterator(u.begin(), u.end(), code_usage); i != std::sregex_iterator(); ++i)
        codes.insert((*i)[1]);
    for (auto i = std::sregex_iterator(m.begin(), m.end(), code_manuel); i != std::sregex_iterator(); ++i)
        codes_manuel.insert((*i)[1]);
    EXPECT_EQ(codes, (std::set<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(codes_manuel, codes) << m;
}

}  // namespace
}  // namespace test_shell

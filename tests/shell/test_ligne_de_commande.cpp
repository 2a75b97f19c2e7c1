// The program and its companion tool at the command line, run as a clerk's shell runs
// them: the usage, the version and a command line that cannot be read end there and
// touch no folder, the clerk's own included; the manual page and the README list the
// same options and exit statuses.
#include <gtest/gtest.h>

#include <unistd.h>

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
    const std::string sans_chemin = "l'option --dossier attend le chemin du dossier du programme",
                      exclues = "les options --ecran et --sans-ecran s'excluent : une seule des deux",
                      usage_groupe = "usage : tv_make_workgroup [--remplacer] [--] <dossier du programme>\n",
                      usage_cfig = "usage : tv_make_cfig [--] <texte.txt> <ZEM_CFIG.CFG>\n"
                                   "        tv_make_cfig --help\n";
    auto tiret = [](const std::string& mot) {
        return " (un dossier dont le nom commence par « - » s'écrit ./" + mot + ")";
    };
    // A folder's name of this process alone, that a start taking it would make in the
    // current folder.
    const std::string tiret_seul = "-tv_dossier_" + std::to_string(::getpid());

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
        {TV_PROGRAMME, {"--dossier"}, 2, "", erreur(sans_chemin)},
        // An option where --dossier awaits its path is no folder's name.
        {TV_PROGRAMME, {"--sans-ecran", "--dossier", "--help"}, 2, "", erreur(sans_chemin + tiret("--help"))},
        {TV_PROGRAMME, {"--dossier", "--sans-ecran"}, 2, "", erreur(sans_chemin + tiret("--sans-ecran"))},
        {TV_PROGRAMME, {"--dossier", "-", "--sans-ecran"}, 2, "", erreur(sans_chemin + tiret("-"))},
        // ... nor after "=": both forms are refused alike, and no folder is made.
        {TV_PROGRAMME, {"--sans-ecran", "--dossier=--help"}, 2, "", erreur(sans_chemin + tiret("--help"))},
        {TV_PROGRAMME, {"--sans-ecran", "--dossier=" + tiret_seul}, 2, "", erreur(sans_chemin + tiret(tiret_seul))},
        {TV_PROGRAMME, {"--dossier=-", "--sans-ecran"}, 2, "", erreur(sans_chemin + tiret("-"))},
        // "--" ends the options: what follows is an argument, and the program takes none.
        {TV_PROGRAMME, {"--", "--help"}, 2, "", erreur("argument inattendu : --help")},
        {TV_PROGRAMME, {"--sans-ecran", "--dossier", sien, "--", sien}, 2, "", erreur("argument inattendu : " + sien)},
        // Two options that contradict each other.
        {TV_PROGRAMME, {"--ecran", "--sans-ecran"}, 2, "", erreur(exclues)},
        {TV_PROGRAMME, {"--sans-ecran", "--dossier", sien, "--ecran"}, 2, "", erreur(exclues)},
        {TV_MAKE_WORKGROUP, {"--help"}, 0, usage_groupe, "", true},
        {TV_MAKE_WORKGROUP, {"-h"}, 0, usage_groupe, "", true},
        {TV_MAKE_WORKGROUP, {"--frobnicate", sien}, 2, "",
         "tv_make_workgroup : option inconnue : --frobnicate\n" + usage_groupe},
        {TV_MAKE_WORKGROUP, {}, 2, "", "tv_make_workgroup : le dossier du programme manque\n" + usage_groupe},
        {TV_MAKE_WORKGROUP, {"--remplacer", "--", sien, autre}, 2, "",
         "tv_make_workgroup : un seul dossier du programme\n" + usage_groupe},
#ifdef TV_MAKE_CFIG
        {TV_MAKE_CFIG, {"--help"}, 0, usage_cfig, "", true},
        {TV_MAKE_CFIG, {"-x", "texte.txt", autre}, 2, "", "tv_make_cfig : option inconnue : -x\n" + usage_cfig},
        {TV_MAKE_CFIG, {"texte.txt"}, 2, "", "tv_make_cfig : un texte et un fichier de configuration\n" + usage_cfig},
#endif
    };
    const auto avant = Entrees(maison);
    std::set<std::string> avant_ici;
    for (const auto& e : fs::directory_iterator(".")) avant_ici.insert(e.path().filename().string());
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
    // No folder made in the current folder (one a failing run made is removed).
    for (const std::string& fait : {std::string("--help"), tiret_seul}) {
        if (avant_ici.contains(fait)) continue;
        std::error_code ec;
        EXPECT_FALSE(fs::exists(fait, ec)) << fait << " was made in " << fs::current_path().string();
        fs::remove_all(fait, ec);
    }
    fs::remove_all(maison);
}
#endif

#if defined(TV_PROGRAMME) && defined(TV_MAKE_WORKGROUP)
// "--" ends the options as it does for any command: with nothing after it, the program
// starts as without it (here without a screen, on the clerk's own folder, then on the one
// --dossier names).
TEST_F(Ligne_de_commande, A_double_dash_ends_the_options) {
    const fs::path maison = dossier.string() + "_maison";
    fs::create_directories(maison);
    fs::copy(dossier, maison / "Tamervila", fs::copy_options::recursive);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{TV_PROGRAMME, "--"},
          std::vector<std::string>{TV_PROGRAMME, "--sans-ecran", "--dossier", dossier.string(), "--"}}) {
        SCOPED_TRACE(arguments.size());
        Processus p(arguments, std::vector<std::string>{"HOME=" + maison.string(), "PATH=/usr/bin:/bin"});
        p.Fermer_entree();
        const std::string sortie = p.Sortie(), erreurs = p.Erreurs();
        EXPECT_EQ(p.Attendre(), 0) << erreurs;
        EXPECT_EQ(erreurs.find("argument inattendu"), std::string::npos) << erreurs;
    }
    // Both started: each folder has its book now.
    EXPECT_TRUE(fs::exists(maison / "Tamervila" / "ZEM_BASE.MDB"));
    EXPECT_TRUE(fs::exists(dossier / "ZEM_BASE.MDB"));
    fs::remove_all(maison);
}

// The usage, the version and each tool's help whose standard output cannot be written
// (a full disk, a stream closed or opened for reading, a pipe no one reads) end on an
// error that says so, never 0.
TEST_F(Ligne_de_commande, Help_and_version_that_cannot_be_written_end_on_an_error) {
    struct Commande {
        const char* programme;
        const char* nom;
        const char* option;
    };
    std::vector<Commande> commandes{{TV_PROGRAMME, "tamervila", "--help"},
                                    {TV_PROGRAMME, "tamervila", "--version"},
                                    {TV_MAKE_WORKGROUP, "tv_make_workgroup", "--help"}};
#ifdef TV_MAKE_CFIG
    commandes.push_back({TV_MAKE_CFIG, "tv_make_cfig", "--help"});
#endif
    for (const Commande& c : commandes)
        for (const Flot_inecrivable& f : Flots_inecrivables) {
            SCOPED_TRACE(std::string(c.nom) + " " + c.option + " / " + f.raison);
            Processus p({c.programme, c.option}, std::vector<std::string>{"PATH=/usr/bin:/bin"}, {.sortie = f.flot});
            p.Fermer_entree();
            const std::string erreurs = p.Erreurs();
            EXPECT_EQ(p.Attendre(), 1);
            EXPECT_EQ(erreurs, std::string(c.nom) + " : la sortie standard ne peut pas être écrite : " + f.raison + "\n");
        }
}

// A display that does not answer (one announced, or none with --ecran): the program says
// so in its words, in French and Arabic, and ends on an error, before it touches the
// folder; nothing aborts.
TEST_F(Ligne_de_commande, Without_a_display_it_can_reach_the_program_says_so_and_ends_on_an_error) {
    // A display number nothing serves here.
    int n = 97;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    const std::string affichage = "DISPLAY=:" + std::to_string(n), wayland = "WAYLAND_DISPLAY=tv-absent-" + std::to_string(n);
    const std::string fin_francais = "Démarrez-le depuis une session du bureau, ou sans fenêtre avec --sans-ecran.\n",
                      fin_arabe = "شغّله من جلسة سطح المكتب، أو دون نوافذ باستعمال \u2066--sans-ecran\u2069.\n";
    auto injoignable = [&](const std::string& annonce) {
        return "Tamervila ne peut pas ouvrir ses fenêtres : aucun affichage n'est joignable (" + annonce + ").\n" +
               fin_francais + "لا يستطيع تامرفيلا فتح نوافذه : لا يمكن الوصول إلى أي شاشة (\u2066" + annonce +
               "\u2069).\n" + fin_arabe;
    };
    const std::string aucun = "Tamervila ne peut pas ouvrir ses fenêtres : aucun affichage n'est annoncé (ni DISPLAY ni "
                              "WAYLAND_DISPLAY).\n" +
                              fin_francais + "لا يستطيع تامرفيلا فتح نوافذه : لم يُعلَن عن أي شاشة.\n" + fin_arabe;
    struct Cas {
        std::vector<std::string> environnement, options;
        std::string dit;
    };
    const Cas cas[] = {
        {{affichage}, {}, injoignable(affichage)},
        {{affichage}, {"--ecran"}, injoignable(affichage)},
        {{wayland}, {"--ecran"}, injoignable(wayland)},
        {{}, {"--ecran"}, aucun},
    };
    const auto avant = Entrees(dossier);
    for (const Cas& c : cas) {
        std::vector<std::string> environnement = c.environnement, arguments{TV_PROGRAMME, "--dossier", dossier.string()};
        environnement.push_back("PATH=/usr/bin:/bin");
        environnement.push_back("HOME=" + dossier.string());
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.dit);
        Processus p(arguments, environnement);
        p.Fermer_entree();
        const std::string sortie = p.Sortie(), erreurs = p.Erreurs();
        EXPECT_EQ(p.Attendre(), 1) << erreurs;
        EXPECT_EQ(erreurs, c.dit);
        EXPECT_EQ(sortie, "");
        EXPECT_EQ(Entrees(dossier), avant);
    }
}

// A clerk in an ssh or console session (no display announced) who gives neither --ecran
// nor --sans-ecran: the program starts without windows and says so, why, and what it did;
// with --sans-ecran, asked for, it says nothing of it.
TEST_F(Ligne_de_commande, Without_a_display_announced_nor_a_choice_it_says_it_started_without_windows) {
    const std::string d = dossier.string();
    const std::string dit =
        "tamervila : aucun affichage n'est annoncé (ni DISPLAY ni WAYLAND_DISPLAY) : le programme démarre sans fenêtre, "
        "comme avec --sans-ecran, sur le dossier " + d +
        " ; ses messages vont sur la sortie d'erreur et il s'arrête une fois la fenêtre principale atteinte. Pour "
        "travailler dans ses fenêtres, lancez-le depuis une session du bureau.\n"
        "tamervila : démarrage sans fenêtre fini : le dossier " + d +
        " est prêt et son livre s'est ouvert jusqu'à la fenêtre principale ; le programme s'est arrêté là.\n";
    struct Cas {
        std::vector<std::string> options;
        std::string dit;
    };
    // Asked for, --sans-ecran adds nothing to the start's own messages (none here).
    for (const Cas& c : {Cas{{}, dit}, Cas{{"--"}, dit}, Cas{{"--sans-ecran"}, ""}}) {
        std::vector<std::string> arguments{TV_PROGRAMME, "--dossier", d};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(arguments.size());
        Processus p(arguments, std::vector<std::string>{"PATH=/usr/bin:/bin", "HOME=" + d});
        p.Fermer_entree();
        const std::string sortie = p.Sortie(), erreurs = p.Erreurs();
        EXPECT_EQ(p.Attendre(), 0) << erreurs;
        EXPECT_EQ(sortie, "");
        EXPECT_EQ(erreurs, c.dit);
    }
    // It did start: the book was made from the template.
    EXPECT_TRUE(fs::exists(dossier / "ZEM_BASE.MDB"));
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

#if defined(TV_MAKE_WORKGROUP) && defined(TV_MAKE_CFIG)
// Each tool's options as its help gives them are those its part of the manual page lists,
// and so are the tools' exit statuses.
TEST_F(Ligne_de_commande, The_manual_page_lists_each_tools_options_and_exit_statuses) {
    std::string manuel = Contenu(fs::path(TAMERVILA_SOURCE) / "packaging" / "tamervila.1.in");
    manuel = std::regex_replace(manuel, std::regex("\\\\-"), "-");
    static const std::regex code_aide("([0-9]) [a-z]"), code_manuel("\n\\.TP\n\\.B ([0-9]+)\n");
    auto codes = [](const std::string& texte, const std::regex& motif) {
        std::set<std::string> c;
        for (auto i = std::sregex_iterator(texte.begin(), texte.end(), motif); i != std::sregex_iterator(); ++i)
            c.insert((*i)[1]);
        return c;
    };
    const std::set<std::string> codes_manuel = codes(Partie(manuel, ".SS \"Codes de sortie des outils\"", ".S"), code_manuel);
    EXPECT_EQ(codes_manuel, (std::set<std::string>{"0", "1", "2"}));
    const struct {
        const char* programme;
        const char* nom;
        std::set<std::string> options;
    } outils[] = {{TV_MAKE_WORKGROUP, "tv_make_workgroup", {"--remplacer", "--help", "-h"}},
                  {TV_MAKE_CFIG, "tv_make_cfig", {"--help", "-h"}}};
    for (const auto& o : outils) {
        SCOPED_TRACE(o.nom);
        Processus p({o.programme, "--help"});
        p.Fermer_entree();
        const std::string aide = p.Sortie();
        EXPECT_EQ(p.Attendre(), 0);
        EXPECT_EQ(Options(aide), o.options) << aide;
        EXPECT_EQ(Options(Partie(manuel, ".SS " + std::string(o.nom), ".S")), o.options);
        const size_t ligne = aide.find("\nCodes de sortie : ");
        ASSERT_NE(ligne, std::string::npos) << aide;
        EXPECT_EQ(codes(aide.substr(ligne, aide.find('\n', ligne + 1) - ligne), code_aide), codes_manuel);
    }
}
#endif

#ifdef TV_MAKE_WORKGROUP
// A reader that stops after the first character of the code (| head -c1) cannot be seen
// by the workgroup tool: the whole code was written, the file is replaced and the tool
// ends on 0. The manual page keeps the old file only for a reader gone before the code is
// written, and sends the code to a terminal or a file.
TEST_F(Ligne_de_commande, The_manual_page_tells_what_a_pipe_keeps_of_the_old_workgroup_file) {
    const std::string avant = Contenu(dossier / "system.mdw");
    Processus p({"/bin/bash", "-c", "set -o pipefail; \"$0\" --remplacer \"$1\" | head -c1", TV_MAKE_WORKGROUP,
                 dossier.string()},
                std::vector<std::string>{"PATH=/usr/bin:/bin"});
    p.Fermer_entree();
    const std::string sortie = p.Sortie(), erreurs = p.Erreurs();
    EXPECT_EQ(p.Attendre(), 0) << erreurs;
    EXPECT_EQ(sortie, "C");
    EXPECT_NE(Contenu(dossier / "system.mdw"), avant);

    // The tool's part of the manual page, as its reader reads it.
    std::string outil =
        Partie(Contenu(fs::path(TAMERVILA_SOURCE) / "packaging" / "tamervila.1.in"), ".SS tv_make_workgroup", ".S");
    ASSERT_FALSE(outil.empty());
    outil = std::regex_replace(outil, std::regex("\\\\([- ])"), "$1");
    outil = std::regex_replace(outil, std::regex("\\s+"), " ");
    EXPECT_EQ(outil.find("que plus rien ne lit"), std::string::npos) << outil;
    for (const char* dit : {"tube dont le lecteur est parti avant que le code y soit écrit",
                            "ne peut pas être vu : le code est écrit, le fichier remplacé, et l'outil finit avec le code 0",
                            "Envoyer donc le code sur un terminal ou dans un fichier"})
        EXPECT_NE(outil.find(dit), std::string::npos) << dit << "\n" << outil;
}
#endif

}  // namespace
}  // namespace test_shell

// The companion tools as an administrator runs them: a master code made up is never lost,
// a clerk's folder keeps files its clerk can read, and the configuration tool writes a
// regular file only, telling every failure in its words with the path it was given.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "shell/acces.h"
#include "shell/config.h"
#include "tests/shell/processus.h"
#include "tests/shell/programme_test.h"

namespace test_shell {
namespace {

namespace fs = std::filesystem;

#if defined(TV_MAKE_WORKGROUP) && defined(TV_MAKE_CFIG)

class Outils : public Programme {};

struct Etat {
    uid_t proprietaire = 0;
    gid_t groupe = 0;
    unsigned mode = 0;  // type and permissions
};
Etat Etat_de(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return {};
    return {st.st_uid, st.st_gid, st.st_mode};
}

// The names under a folder, and the bytes of its workgroup file: what a tool may change
// there (a failure's diff stays readable).
std::pair<std::set<std::string>, std::string> Noms_et_groupe(const fs::path& dossier) {
    std::set<std::string> noms;
    for (const auto& e : fs::recursive_directory_iterator(dossier)) noms.insert(fs::relative(e.path(), dossier).string());
    return {noms, Contenu(dossier / "system.mdw")};
}

// A tool's run: its status, its standard output and error.
struct Sortie_outil {
    int statut = -1;
    std::string sortie, erreurs;
};
Sortie_outil Lancer(std::vector<std::string> arguments, Options_processus options = {}) {
    Processus p(std::move(arguments), std::vector<std::string>{"PATH=/usr/bin:/bin"}, options);
    p.Fermer_entree();  // no terminal: the workgroup tool makes the code up
    Sortie_outil s;
    s.sortie = p.Sortie();
    s.erreurs = p.Erreurs();
    s.statut = p.Attendre();
    return s;
}

// The master code is told on the standard output before the new file replaces the old
// one: a telling that fails keeps the old file (and code), byte for byte, leaves nothing
// behind and ends on an error; one that succeeds gives the code that opens.
TEST_F(Outils, A_master_code_that_cannot_be_told_keeps_the_old_workgroup_file) {
    const fs::path groupe = dossier / "system.mdw";
    const auto avant = Noms_et_groupe(dossier);
    for (const Flot_inecrivable& c : Flots_inecrivables) {
        SCOPED_TRACE(c.raison);
        const Sortie_outil s = Lancer({TV_MAKE_WORKGROUP, "--remplacer", dossier.string()}, {.sortie = c.flot});
        EXPECT_EQ(s.statut, 1);
        EXPECT_EQ(s.erreurs, "tv_make_workgroup : le code maître n'a pas pu être écrit sur la sortie standard (" +
                                 std::string(c.raison) + ") : " + groupe.string() +
                                 " n'a pas été changé, l'ancien code maître sert toujours\n");
        EXPECT_EQ(Noms_et_groupe(dossier), avant);
    }
    // A folder without the file: none is made.
    fs::remove(groupe);
    const Sortie_outil sans = Lancer({TV_MAKE_WORKGROUP, dossier.string()}, {.sortie = Flot::Plein});
    EXPECT_EQ(sans.statut, 1);
    EXPECT_NE(sans.erreurs.find(groupe.string() + " n'a pas été écrit\n"), std::string::npos) << sans.erreurs;
    EXPECT_FALSE(fs::exists(groupe));

    // Told: the file is made, its code the one told, its owner's alone.
    const Sortie_outil s = Lancer({TV_MAKE_WORKGROUP, dossier.string()});
    ASSERT_EQ(s.statut, 0) << s.erreurs;
    const std::string debut = "Code maître de Tamervila (à conserver, il ne sera plus affiché) : ";
    ASSERT_TRUE(s.sortie.starts_with(debut)) << s.sortie;
    const std::string code = s.sortie.substr(debut.size(), 8);
    EXPECT_EQ(s.sortie, shell::Texte_code_maitre(code) + "\n");
    const auto g = shell::Lire_groupe_travail(groupe);
    ASSERT_TRUE(g);
    EXPECT_TRUE(shell::Code_correspond(g->Empreinte, code));
    EXPECT_EQ(Etat_de(groupe).mode, unsigned(S_IFREG | 0600));
}

// The administrator resets a clerk's master code and writes a clerk's configuration as
// the manual page says: the files are the clerk's, readable by the clerk alone, and the
// clerk's next start opens with the new code. Another account (not the administrator) is
// refused the clerk's folder, which it leaves as it was.
TEST_F(Outils, The_administrator_writes_a_clerks_files_as_the_clerk) {
    if (::geteuid() != 0) GTEST_SKIP() << "another account's folder is made by the administrator only";
    const uid_t commis = 60041, autre = 60042;
    auto donner = [&](const fs::path& p, uid_t a) {
        for (const auto& e : fs::recursive_directory_iterator(p)) ASSERT_EQ(::lchown(e.path().c_str(), a, a), 0);
        ASSERT_EQ(::chown(p.c_str(), a, a), 0);
    };
    donner(dossier, commis);
    // The administrator's text, readable by the administrator alone.
    const fs::path texte = dossier.string() + "_texte.txt";
    std::ofstream(texte) << Contenu(fs::path(TAMERVILA_SOURCE) / "shell" / "sample" / "ZEM_CFIG.txt");
    fs::permissions(texte, fs::perms::owner_read | fs::perms::owner_write);

    const Sortie_outil groupe = Lancer({TV_MAKE_WORKGROUP, "--remplacer", dossier.string()});
    ASSERT_EQ(groupe.statut, 0) << groupe.erreurs;
    const Sortie_outil config = Lancer({TV_MAKE_CFIG, texte.string(), (dossier / "ZEM_CFIG.CFG").string()});
    ASSERT_EQ(config.statut, 0) << config.erreurs;
    fs::remove(texte);
    for (const char* nom : {"system.mdw", "ZEM_CFIG.CFG"}) {
        const Etat e = Etat_de(dossier / nom);
        EXPECT_EQ(e.proprietaire, commis) << nom;
        EXPECT_EQ(e.groupe, commis) << nom;
        EXPECT_EQ(e.mode, unsigned(S_IFREG | 0600)) << nom;
    }
    const std::string code = groupe.sortie.substr(groupe.sortie.find(" : ") + 3, 8);
    EXPECT_TRUE(shell::Code_correspond(shell::Lire_groupe_travail(dossier / "system.mdw")->Empreinte, code));
    const Depart d = Demarrer_en_tant_que(commis);
    EXPECT_TRUE(d.demarre) << d.statut << " " << d.dit;

    const auto avant = Noms_et_groupe(dossier);
    const Sortie_outil refus = Lancer({TV_MAKE_WORKGROUP, "--remplacer", dossier.string()}, {.compte = autre});
    EXPECT_EQ(refus.statut, 1);
    EXPECT_EQ(refus.erreurs, "tv_make_workgroup : " + dossier.string() +
                                 " : ce dossier appartient à un autre compte : rien n'a été écrit (son propriétaire, ou "
                                 "l'administrateur, peut lancer la commande)\n");
    EXPECT_EQ(refus.sortie, "");
    EXPECT_EQ(Noms_et_groupe(dossier), avant);
}

// The administrator's path to a clerk's folder passes through a folder the clerk cannot
// pass, as a link in root's own folder does: each tool follows it to the clerk's folder
// before it becomes the clerk, and writes there as the clerk; it names that folder.
TEST_F(Outils, The_administrator_reaches_a_clerks_folder_through_a_link_in_his_own_folder) {
    if (::geteuid() != 0) GTEST_SKIP() << "another account's folder is made by the administrator only";
    const uid_t commis = 60044;
    for (const auto& e : fs::recursive_directory_iterator(dossier)) ASSERT_EQ(::lchown(e.path().c_str(), commis, commis), 0);
    ASSERT_EQ(::chown(dossier.c_str(), commis, commis), 0);
    // Root's own folder: its owner's alone.
    std::string modele = (fs::temp_directory_path() / "tv_chez_root_XXXXXX").string();
    ASSERT_NE(::mkdtemp(modele.data()), nullptr);
    const fs::path chez_root = modele;
    struct Effacer {
        fs::path p;
        ~Effacer() { fs::remove_all(p); }
    } effacer{chez_root};
    ASSERT_EQ(Etat_de(chez_root).mode, unsigned(S_IFDIR | 0700));
    const fs::path lien = chez_root / "lien", texte = chez_root / "texte.txt";
    fs::create_directory_symlink(dossier, lien);
    std::ofstream(texte) << Contenu(fs::path(TAMERVILA_SOURCE) / "shell" / "sample" / "ZEM_CFIG.txt");

    const Sortie_outil groupe = Lancer({TV_MAKE_WORKGROUP, "--remplacer", lien.string()});
    EXPECT_EQ(groupe.statut, 0) << groupe.erreurs;
    EXPECT_EQ(groupe.erreurs, "");
    const Sortie_outil config = Lancer({TV_MAKE_CFIG, texte.string(), (lien / "ZEM_CFIG.CFG").string()});
    EXPECT_EQ(config.statut, 0) << config.erreurs;
    EXPECT_EQ(config.erreurs, "");
    for (const char* nom : {"system.mdw", "ZEM_CFIG.CFG"}) {
        const Etat e = Etat_de(dossier / nom);
        EXPECT_EQ(e.proprietaire, commis) << nom;
        EXPECT_EQ(e.mode, unsigned(S_IFREG | 0600)) << nom;
    }
    const std::string code = groupe.sortie.substr(groupe.sortie.find(" : ") + 3, 8);
    const auto g = shell::Lire_groupe_travail(dossier / "system.mdw");
    ASSERT_TRUE(g);
    EXPECT_TRUE(shell::Code_correspond(g->Empreinte, code));
    EXPECT_EQ(shell::Lire_configuration(dossier / "ZEM_CFIG.CFG").Identites[0],
              shell::Lire_texte_config(Contenu(texte)).Identites[0]);
    // Nothing but the link and the text in root's folder.
    EXPECT_EQ(Entrees(chez_root).size(), 2u);

    // A failure there names the clerk's folder, where the tool stands.
    const Sortie_outil deja = Lancer({TV_MAKE_WORKGROUP, lien.string()});
    EXPECT_EQ(deja.statut, 1);
    EXPECT_EQ(deja.erreurs, "tv_make_workgroup : " + (fs::canonical(dossier) / "system.mdw").string() +
                                " existe déjà (--remplacer pour le refaire)\n");
}

// What stands where the configuration is to go, other than a regular file, is refused by
// name and left as it was (a link's target too); the input and the output's place are
// told in the tool's words with the path given, never a temporary file's, never an abort.
TEST_F(Outils, The_configuration_tool_writes_a_regular_file_only_and_tells_every_failure) {
    const bool administrateur = ::geteuid() == 0;
    const fs::path racine = dossier.string() + "_cfig";
    fs::create_directories(racine);
    fs::permissions(racine, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path texte = racine / "texte.txt";
    std::ofstream(texte) << Contenu(fs::path(TAMERVILA_SOURCE) / "shell" / "sample" / "ZEM_CFIG.txt");
    fs::permissions(texte, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    std::ofstream(racine / "ancien.CFG") << "ancien";

    const std::string rien = " : rien n'a été écrit";
    auto autre_chose = [&](const fs::path& p, const std::string& nature) {
        return p.string() + " : c'est " + nature + ", pas un fichier ordinaire" + rien +
               " (seul un fichier ordinaire est écrit)";
    };
    struct Cas {
        const char* nom;
        std::function<bool()> preparer;  // false: the system does not allow it here
        fs::path entree, sortie;
        std::string dit;  // after "tv_make_cfig : "
        uid_t compte = uid_t(-1);
    };
    const fs::path tube = racine / "tube", lien = racine / "lien", orphelin = racine / "orphelin",
                   appareil = racine / "plein", sous_dossier = racine / "dossier",
                   ferme = racine / "ferme" / "ZEM_CFIG.CFG";
    const Cas cas[] = {
        {"a FIFO", [&] { return ::mkfifo(tube.c_str(), 0600) == 0; }, texte, tube, autre_chose(tube, "un tube nommé")},
        {"a link to a file",
         [&] {
             fs::create_symlink("ancien.CFG", lien);
             return true;
         },
         texte, lien, autre_chose(lien, "un lien symbolique")},
        {"a link to nothing",
         [&] {
             fs::create_symlink("absent.CFG", orphelin);
             return true;
         },
         texte, orphelin, autre_chose(orphelin, "un lien symbolique")},
        {"a device", [&] { return administrateur && ::mknod(appareil.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; },
         texte, appareil, autre_chose(appareil, "un périphérique")},
        {"a folder as the output",
         [&] {
             fs::create_directory(sous_dossier);
             return true;
         },
         texte, sous_dossier, autre_chose(sous_dossier, "un dossier")},
        {"a missing parent", [] { return true; }, texte, racine / "absent" / "ZEM_CFIG.CFG",
         (racine / "absent" / "ZEM_CFIG.CFG").string() + " : le dossier qui doit le contenir n'existe pas" + rien},
        {"a file in the output's path", [] { return true; }, texte, texte / "ZEM_CFIG.CFG",
         (texte / "ZEM_CFIG.CFG").string() + " : un élément de son chemin n'est pas un dossier" + rien},
        {"a folder this account cannot write in",
         [&] {
             fs::create_directory(ferme.parent_path());
             if (!administrateur) fs::permissions(ferme.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         },
         texte, ferme, ferme.string() + " : ce compte ne peut pas écrire dans son dossier" + rien,
         administrateur ? uid_t(60043) : uid_t(-1)},
        {"a folder as the input", [] { return true; }, racine, racine / "ZEM_CFIG.CFG",
         racine.string() + " : c'est un dossier, pas un texte"},
        {"a missing input", [] { return true; }, racine / "absent.txt", racine / "ZEM_CFIG.CFG",
         (racine / "absent.txt").string() + " : fichier introuvable"},
        {"an endless input", [] { return true; }, "/dev/zero", racine / "ZEM_CFIG.CFG",
         "/dev/zero : trop long (plus de 65536 octets)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (!c.preparer()) {
            std::cout << "[ not tried ] " << c.nom << ": the system does not allow it here\n";
            continue;
        }
        const auto avant = Entrees(racine);
        const Etat etat = Etat_de(c.sortie);
        const Sortie_outil s = Lancer({TV_MAKE_CFIG, c.entree.string(), c.sortie.string()}, {.compte = c.compte});
        EXPECT_EQ(s.statut, 1);
        EXPECT_EQ(s.erreurs, "tv_make_cfig : " + c.dit + "\n");
        EXPECT_EQ(Entrees(racine), avant);
        EXPECT_EQ(Etat_de(c.sortie).mode, etat.mode);
    }
    EXPECT_EQ(Contenu(racine / "ancien.CFG"), "ancien");

    // A regular file: written whole, its owner's alone; one there keeps its mode.
    for (const fs::path& sortie : {racine / "ZEM_CFIG.CFG", racine / "ancien.CFG"}) {
        const unsigned mode = fs::exists(sortie) ? Etat_de(sortie).mode : unsigned(S_IFREG | 0600);
        const Sortie_outil s = Lancer({TV_MAKE_CFIG, texte.string(), sortie.string()});
        EXPECT_EQ(s.statut, 0) << s.erreurs;
        EXPECT_EQ(Etat_de(sortie).mode, mode);
        EXPECT_EQ(shell::Lire_configuration(sortie).Identites[0],
                  shell::Lire_texte_config(Contenu(texte)).Identites[0]);
    }
    (void)!std::system(("chmod -R u+rwx '" + racine.string() + "'").c_str());
    fs::remove_all(racine);
}

#endif

}  // namespace
}  // namespace test_shell

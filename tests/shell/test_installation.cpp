// A program folder made from the installed files at its first start, its master
// code shown once, and its templates and pictures following the installed ones.
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

#include "platform/runtime/fichiers.h"
#include "shell/acces.h"
#include "shell/config.h"
#include "shell/dossier.h"
#include "shell/installation.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/shell/processus.h"
#include "tests/shell/programme_test.h"

namespace test_shell {
namespace {

namespace fs = std::filesystem;

unsigned Mode(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

const std::string Debut_code = "Code maître de Tamervila (à conserver, il ne sera plus affiché) : ";

class Installation : public Programme {
protected:
    void SetUp() override {
        Programme::SetUp();
        installe = dossier.string() + "_installe";
        Creer_installation(installe);
        // The clerk's folder does not exist yet.
        fs::remove_all(dossier);
    }

    // The master code the only box shown gave; "" (and a failure) otherwise.
    std::string Code_montre() {
        const std::vector<forms::Boite>& b = h.boxes();
        if (b.size() != 1u || !b[0].text.starts_with(Debut_code)) {
            ADD_FAILURE() << "no single box with the master code (" << b.size() << " boxes)";
            return "";
        }
        EXPECT_EQ(b[0].flags, forms::vbInformation);
        EXPECT_EQ(b[0].title, "Tamervila");
        // The code ends the French line, and stands whole in the Arabic one, in
        // an isolate of its own that keeps it from left to right.
        const std::string code = b[0].text.substr(Debut_code.size(), 8);
        EXPECT_EQ(b[0].text, Debut_code + code + "\nالرمز الرئيسي لتامرفيلا (احتفظ به، فلن يُعرض مرة أخرى) : \u2066" + code + "\u2069");
        return code;
    }
    std::string Empreinte_maitre() {
        const auto g = shell::Lire_groupe_travail(dossier / "system.mdw");
        return g ? g->Empreinte : std::string();
    }
};

TEST_F(Installation, A_new_folder_is_made_from_the_installed_files_and_its_master_code_shown_once) {
    ASSERT_TRUE(Demarrer()) << code_fin;

    // The code: eight characters, never written in clear, opening as the master code.
    const std::string code = Code_montre();
    EXPECT_EQ(code.size(), 8u);
    EXPECT_TRUE(shell::Code_correspond(Empreinte_maitre(), code));
    EXPECT_TRUE(shell::Code_correspond(store::etat().Code_maitre, code));
    for (const auto& [nom, octets] : Entrees(dossier)) EXPECT_EQ(octets.find(code), std::string::npos) << nom;

    // The installed files, copied; the book made; everything the owner's only.
    for (const char* nom : {"ZEM_00.MDB", "ZEM_CFIG.CFG", "A.RPT", "B.RPT", "images/recettes.png"})
        EXPECT_EQ(Contenu(dossier / nom), Contenu(installe / nom)) << nom;
    EXPECT_EQ(Valeur("SELECT exercice FROM Permn").to_long(), 2025);
    // The main window shows the folder's pictures (made after the window was).
    EXPECT_EQ(f->Image5(6).Picture(), (dossier / "images" / "recettes.png").string());
    EXPECT_EQ(Mode(dossier), 0700u);
    EXPECT_EQ(Mode(dossier / "images"), 0700u);
    for (const auto& [nom, octets] : Entrees(dossier)) {
        if (fs::is_directory(dossier / nom)) EXPECT_EQ(Mode(dossier / nom), 0700u) << nom;
        else EXPECT_EQ(Mode(dossier / nom), 0600u) << nom;
    }
    EXPECT_FALSE(fs::exists(dossier / shell::Fichier_premier_demarrage));

    // Never again: the next start shows nothing and keeps the workgroup file.
    const std::string groupe = Contenu(dossier / "system.mdw");
    ASSERT_TRUE(Redemarrer()) << code_fin;
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(Contenu(dossier / "system.mdw"), groupe);
}

TEST_F(Installation, Only_a_missing_or_empty_folder_is_filled) {
    struct Cas {
        const char* nom;
        std::function<void()> preparer;
        bool premier;             // a first start: the code shown
        const char* message;      // else the start-up's only message ("" for none)
    } cas[] = {
        {"an empty folder", [this] { fs::create_directory(dossier); }, true, ""},
        {"a folder holding the lock file of an earlier start",
         [this] {
             fs::create_directory(dossier);
             std::ofstream(dossier / shell::Fichier_verrou);
         },
         true, ""},
        {"a folder holding a file of the clerk's",
         [this] {
             fs::create_directory(dossier);
             std::ofstream(dossier / "notes.txt") << "à garder";
         },
         false, "Fichier 'ZEM_CFIG' absent"},
        {"a program folder without its workgroup file",
         [this] {
             fs::create_directory(dossier);
             fs::copy_file(Modele(), dossier / "ZEM_00.MDB");
             Ecrire_config(-1);
         },
         false, "Un fichier system est absent"},
        {"the installed folder itself, set up before the package",
         [this] {
             fs::copy(installe, dossier, fs::copy_options::recursive);
             shell::Ecrire_groupe_travail(dossier / "system.mdw", {"ADMIN", Empreinte(Code_maitre)});
             fs::remove_all(installe);
             installe = dossier;
         },
         false, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TearDown();
        SetUp();
        h.clear_boxes();
        c.preparer();
        const auto avant = Entrees(dossier);
        if (c.premier) {
            ASSERT_TRUE(Demarrer()) << code_fin;
            EXPECT_TRUE(shell::Code_correspond(Empreinte_maitre(), Code_montre()));
            EXPECT_EQ(Contenu(dossier / "A.RPT"), "A.RPT");
        } else {
            EXPECT_EQ(Demarrer(), std::string(c.message).empty());
            EXPECT_EQ(Messages(), std::string(c.message).empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.message});
            // Nothing of the installation was added.
            for (const char* nom : {"A.RPT", "images", "system.mdw", shell::Fichier_installes})
                EXPECT_EQ(fs::exists(dossier / nom), avant.count(nom) > 0) << nom;
        }
    }
}

TEST_F(Installation, A_first_start_stopped_midway_is_taken_up_again_with_a_new_code) {
    // Stopped after its workgroup file was written: the code may never have been seen.
    fs::create_directory(dossier);
    rt::Ecrire_fichier_sur(dossier / shell::Fichier_premier_demarrage, "");
    shell::Ecrire_groupe_travail(dossier / "system.mdw", {"ADMIN", Empreinte(Code_maitre)});
    Ecrire_config(1);
    rt::Ecrire_fichier_sur(dossier / "A.RPT", "A.RPT");

    ASSERT_TRUE(Demarrer()) << code_fin;
    const std::string code = Code_montre();
    EXPECT_TRUE(shell::Code_correspond(Empreinte_maitre(), code));
    EXPECT_FALSE(shell::Code_correspond(Empreinte_maitre(), Code_maitre));
    // What was there already stays; what was missing is put in place.
    EXPECT_EQ(shell::Lire_configuration(dossier / "ZEM_CFIG.CFG").Langue, 1);
    EXPECT_EQ(Contenu(dossier / "B.RPT"), "B.RPT");
    EXPECT_FALSE(fs::exists(dossier / shell::Fichier_premier_demarrage));
}

// A master code no one could read (the program without a screen, its standard error
// unwritable) never stays in force: a folder this start made goes whole; one that was
// there keeps the mark of its first start, whose next run makes and tells a new code.
TEST_F(Installation, A_master_code_no_one_could_read_leaves_no_folder_made_with_it) {
    h.echo_boxes([](const std::string&) { return false; });
    EXPECT_FALSE(Demarrer());
    EXPECT_EQ(code_fin, store::Code_fin_erreur);
    EXPECT_FALSE(fs::exists(dossier));

    fs::create_directory(dossier);
    EXPECT_FALSE(Redemarrer());
    EXPECT_EQ(code_fin, store::Code_fin_erreur);
    EXPECT_TRUE(fs::exists(dossier / shell::Fichier_premier_demarrage));
    const std::string groupe = Contenu(dossier / "system.mdw");

    h.echo_boxes({});
    ASSERT_TRUE(Redemarrer()) << code_fin;
    const std::string code = Code_montre();
    EXPECT_NE(Contenu(dossier / "system.mdw"), groupe);
    EXPECT_TRUE(shell::Code_correspond(Empreinte_maitre(), code));
    EXPECT_FALSE(fs::exists(dossier / shell::Fichier_premier_demarrage));
}

#ifdef TV_PROGRAMME
// The same, the program itself started without a screen on a new folder: its standard
// error full, closed (where a file the program opens could take its number and the code
// be written into it) or a pipe no one reads. The program ends on an error and leaves no
// folder; told, the code is the one that opens the folder made.
TEST_F(Installation, A_first_start_without_a_screen_whose_code_cannot_be_told_leaves_no_folder) {
    // The program among the installed files, as the package has it.
    const fs::path programme = installe / "tamervila";
    std::error_code ec;
    fs::create_hard_link(TV_PROGRAMME, programme, ec);
    if (ec) fs::copy_file(TV_PROGRAMME, programme);
    auto demarrer = [&](Flot erreurs) {
        Processus p({programme.string(), "--sans-ecran", "--dossier", dossier.string()},
                    std::vector<std::string>{"PATH=/usr/bin:/bin", "HOME=" + installe.string()}, {.erreurs = erreurs});
        p.Fermer_entree();
        const std::string dit = p.Erreurs();
        return std::make_pair(p.Attendre(), dit);
    };
    for (const Flot f : {Flot::Plein, Flot::Fermee, Flot::Tube_sans_lecteur}) {
        SCOPED_TRACE(int(f));
        EXPECT_EQ(demarrer(f).first, store::Code_fin_erreur);
        EXPECT_FALSE(fs::exists(dossier));
    }
    const auto [statut, dit] = demarrer(Flot::Tube);
    EXPECT_EQ(statut, 0) << dit;
    const size_t debut = dit.find(Debut_code);
    ASSERT_NE(debut, std::string::npos) << dit;
    EXPECT_TRUE(shell::Code_correspond(Empreinte_maitre(), dit.substr(debut + Debut_code.size(), 8)));
}
#endif

TEST_F(Installation, Templates_and_pictures_the_clerk_did_not_change_follow_a_new_installation) {
    ASSERT_TRUE(Demarrer()) << code_fin;
    const std::string groupe = Contenu(dossier / "system.mdw");
    const std::string config = Contenu(dossier / "ZEM_CFIG.CFG");
    Executer_sql("INSERT INTO Chapitres (num, code, libelle) VALUES (1, '01', 'Aides')");
    const std::string livre = Contenu(dossier / "ZEM_BASE.MDB");

    // The clerk changes B and deletes the picture; a new version changes A, B
    // and the picture and brings C.
    rt::Ecrire_fichier_sur(dossier / "B.RPT", "B du commis");
    fs::remove(dossier / "images" / "recettes.png");
    for (const char* nom : {"A.RPT", "B.RPT", "C.RPT", "images/recettes.png"})
        rt::Ecrire_fichier_sur(installe / nom, std::string(nom) + " v2");

    ASSERT_TRUE(Redemarrer()) << code_fin;
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(Contenu(dossier / "A.RPT"), "A.RPT v2");
    EXPECT_EQ(Contenu(dossier / "B.RPT"), "B du commis");
    EXPECT_EQ(Contenu(dossier / "C.RPT"), "C.RPT v2");
    EXPECT_EQ(Contenu(dossier / "images" / "recettes.png"), "images/recettes.png v2");
    // The book, the configuration and the codes are the clerk's.
    EXPECT_EQ(Contenu(dossier / "ZEM_BASE.MDB"), livre);
    EXPECT_EQ(Contenu(dossier / "ZEM_CFIG.CFG"), config);
    EXPECT_EQ(Contenu(dossier / "system.mdw"), groupe);

    // The clerk takes the new B by removing theirs.
    fs::remove(dossier / "B.RPT");
    ASSERT_TRUE(Redemarrer()) << code_fin;
    EXPECT_EQ(Contenu(dossier / "B.RPT"), "B.RPT v2");
}

// In a child process, before the start: the folder seen read-only, as on a medium
// mounted so (a mount of the child's own, in a namespace of its own; an account that is
// not the administrator makes itself one where the system lets it). False when the system
// does not allow it.
bool Monter_en_lecture_seule(const fs::path& dossier) {
    const uid_t compte = ::geteuid();
    const gid_t groupe = ::getegid();
    if (compte == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        auto ecrire = [](const char* fichier, const std::string& texte) {
            std::ofstream f(fichier);
            return static_cast<bool>(f << texte << std::flush);
        };
        if (!ecrire("/proc/self/setgroups", "deny") ||
            !ecrire("/proc/self/uid_map", std::to_string(compte) + " " + std::to_string(compte) + " 1") ||
            !ecrire("/proc/self/gid_map", std::to_string(groupe) + " " + std::to_string(groupe) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(dossier.c_str(), dossier.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, dossier.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// A folder the start cannot make, open or write in is refused before anything is made
// there, with the path, what could not be done and the system's reason, in French and
// Arabic, and the status of a folder this account cannot use.
TEST_F(Installation, A_folder_that_cannot_be_made_opened_or_written_in_is_told_with_its_path_and_why) {
    const bool administrateur = ::geteuid() == 0;
    // The administrator may write anywhere: where rights are tried, the start runs as
    // another account, the folder's owner.
    const uid_t autre = 65534;
    const fs::path racine = dossier.string() + "_cas";
    fs::create_directories(racine);
    std::ofstream(racine / "fichier") << "un fichier";
    // A program folder ready to start on, in `ou`.
    auto programme_dans = [&](const fs::path& ou) {
        fs::create_directories(ou);
        fs::copy_file(installe / "ZEM_00.MDB", ou / "ZEM_00.MDB");
        fs::copy_file(installe / "ZEM_CFIG.CFG", ou / "ZEM_CFIG.CFG");
        shell::Ecrire_groupe_travail(ou / "system.mdw", {"ADMIN", Empreinte(Code_maitre)});
        return ou;
    };
    auto donner = [&](const fs::path& p) {
        for (const auto& e : fs::recursive_directory_iterator(p)) (void)!::lchown(e.path().c_str(), autre, autre);
        (void)!::chown(p.c_str(), autre, autre);
    };
    const std::function<bool()> en_autre = [&] {
        return !administrateur || (::setgroups(0, nullptr) == 0 && ::setgid(autre) == 0 && ::setuid(autre) == 0);
    };

    struct Texte {
        std::string francais, arabe;
    };
    const Texte creer{"Le dossier du programme ne peut pas être créé", "لا يمكن إنشاء مجلد البرنامج"},
        ouvrir{"Le dossier du programme ne peut pas être ouvert", "لا يمكن فتح مجلد البرنامج"},
        ecrire{"Ce compte ne peut pas écrire dans le dossier du programme", "لا يمكن لهذا الحساب الكتابة في مجلد البرنامج"},
        lecture_seule{"Le support est en lecture seule.", "الوسيط للقراءة فقط."};
    struct Cas {
        const char* nom;
        std::function<fs::path()> preparer;  // here: the folder the start is given
        std::function<bool()> avant;         // in the child, before the start
        Texte quoi, pourquoi;
    };
    const Cas cas[] = {
        {"a file in its place", [&] { return racine / "fichier"; }, {}, ouvrir,
         {"Ce n'est pas un dossier.", "إنه ليس مجلدا."}},
        {"its parent folder missing", [&] { return racine / "absent" / "Tamervila"; }, {}, creer,
         {"Le dossier qui doit le contenir n'existe pas.", "المجلد الذي يجب أن يحتويه غير موجود."}},
        {"a file in its path", [&] { return racine / "fichier" / "Tamervila"; }, {}, creer,
         {"Un élément de son chemin n'est pas un dossier.", "أحد عناصر مساره ليس مجلدا."}},
        {"missing, with nothing installed to make it from",
         [&] {
             installe.clear();
             return racine / "Tamervila";
         },
         {}, ouvrir, {"Il n'existe pas.", "إنه غير موجود."}},
        {"its parent folder closed to this account",
         [&] {
             fs::create_directory(racine / "ferme");
             if (!administrateur) fs::permissions(racine / "ferme", fs::perms::owner_read | fs::perms::owner_exec);
             return racine / "ferme" / "Tamervila";
         },
         en_autre, creer,
         {"Ce compte ne peut pas écrire dans le dossier qui doit le contenir.",
          "لا يمكن لهذا الحساب الكتابة في المجلد الذي يجب أن يحتويه."}},
        {"its own folder closed to writing",
         [&] {
             const fs::path p = programme_dans(racine / "clos");
             if (administrateur) donner(p);
             fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec);
             return p;
         },
         en_autre, ecrire, {"Les droits du dossier ne le permettent pas.", "صلاحيات المجلد لا تسمح بذلك."}},
        {"on a read-only medium, to be made",
         [&] {
             fs::create_directory(racine / "support");
             return racine / "support" / "Tamervila";
         },
         [&] { return Monter_en_lecture_seule(racine / "support"); }, creer, lecture_seule},
        {"on a read-only medium, a program folder", [&] { return programme_dans(racine / "support2" / "Tamervila"); },
         [&] { return Monter_en_lecture_seule(racine / "support2"); }, ecrire, lecture_seule},
    };
    const fs::path installe_avant = installe;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        dossier = c.preparer();
        store::etat().Dossier_programme = dossier;
        const auto avant = Entrees(racine);
        const Depart d = Demarrer_a_part(c.avant);
        installe = installe_avant;
        if (d.statut == 100) {
            std::cout << "[ not tried ] " << c.nom << ": the system does not allow it here\n";
            continue;
        }
        EXPECT_EQ(d.statut, shell::Code_fin_dossier_interdit) << d.dit;
        EXPECT_EQ(d.dit, c.quoi.francais + " :\n" + dossier.string() + "\n" + c.pourquoi.francais + "\n" + c.quoi.arabe +
                             " : " + c.pourquoi.arabe + "\n");
        EXPECT_EQ(Entrees(racine), avant);
    }
    (void)!std::system(("chmod -R u+rwx '" + racine.string() + "'").c_str());
    fs::remove_all(racine);
}

TEST_F(Installation, A_folder_that_cannot_be_brought_up_to_date_is_told) {
    ASSERT_TRUE(Demarrer()) << code_fin;
    // A picture that cannot be put in place (a file stands where its folder goes) is
    // told; the program starts, with what could be brought up to date.
    fs::remove_all(dossier / "images");
    std::ofstream(dossier / "images") << "pas un dossier";
    rt::Ecrire_fichier_sur(installe / "A.RPT", "A.RPT v2");
    ASSERT_TRUE(Redemarrer()) << code_fin;
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m[0].starts_with("Erreur N° ")) << m[0];
    EXPECT_TRUE(m[0].ends_with("\nLes modèles d'état et les images du dossier n'ont pas tous été mis à jour.")) << m[0];
    EXPECT_EQ(Contenu(dossier / "A.RPT"), "A.RPT v2");
    // What was done is recorded: A is not taken for the clerk's own next time.
    rt::Ecrire_fichier_sur(installe / "A.RPT", "A.RPT v3");
    fs::remove(dossier / "images");
    ASSERT_TRUE(Redemarrer()) << code_fin;
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Contenu(dossier / "A.RPT"), "A.RPT v3");
}

// ---- The followed files, one by one -------------------------------------------------

class Suivi_des_fichiers : public ::testing::Test {
protected:
    void SetUp() override {
        jetable.emplace("suivi_");
        racine = jetable->chemin();
        installe = racine / "installe";
        dossier = racine / "dossier";
        fs::create_directories(installe / "images");
        fs::create_directories(dossier);
    }
    void TearDown() override { jetable.reset(); }
    std::optional<test_commun::Dossier_jetable> jetable;
    fs::path racine, installe, dossier;
};

TEST_F(Suivi_des_fichiers, Each_copy_is_replaced_kept_or_put_in_place_by_what_the_record_says) {
    const auto v1 = [](const std::string& n) { return n + " v1"; };
    const auto v2 = [](const std::string& n) { return n + " v2"; };
    struct Cas {
        std::string nom;                 // installed name
        std::string copie;               // the folder's name for it ("" none)
        std::string contenu;             // the folder's copy
        bool enregistre;                 // the record holds v1
        std::string attendu;             // the folder's copy afterwards
        std::vector<std::string> shell::Suivi::*liste;  // where it is told (nullptr: nowhere)
    };
    const std::vector<Cas> cas = {
        {"A.RPT", "A.RPT", "A.RPT v1", true, "A.RPT v2", &shell::Suivi::Remplaces},
        {"B.RPT", "B.RPT", "changé", true, "changé", &shell::Suivi::Gardes},
        {"C.RPT", "", "", true, "C.RPT v2", &shell::Suivi::Poses},
        {"D.RPT", "", "", false, "D.RPT v2", &shell::Suivi::Poses},
        // A folder made before the record: what differs is kept, what is equal known.
        {"E.RPT", "E.RPT", "E.RPT v1", false, "E.RPT v1", &shell::Suivi::Gardes},
        {"F.RPT", "F.RPT", "F.RPT v2", false, "F.RPT v2", nullptr},
        // Names are matched without regard to case, and the folder's is kept.
        {"G.RPT", "g.rpt", "G.RPT v1", true, "G.RPT v2", &shell::Suivi::Remplaces},
        {"images/recettes.png", "Images/RECETTES.PNG", "images/recettes.png v1", true, "images/recettes.png v2", &shell::Suivi::Remplaces},
    };
    std::string releve;
    for (const Cas& c : cas) {
        rt::Ecrire_fichier_sur(installe / c.nom, v2(c.nom));
        if (!c.copie.empty()) {
            fs::create_directories((dossier / c.copie).parent_path());
            rt::Ecrire_fichier_sur(dossier / c.copie, c.contenu);
        }
        if (c.enregistre) {
            rt::Ecrire_fichier_sur(racine / "v1", v1(c.nom));
            releve += shell::Sha256_du_fichier(racine / "v1") + "  " + c.nom + "\n";
        }
    }
    // A line that is not the record's own is passed over.
    releve += "pas une ligne du relevé\n";
    rt::Ecrire_fichier_sur(dossier / shell::Fichier_installes, releve);

    const shell::Suivi s = shell::Suivre_fichiers_installes(dossier, installe);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const fs::path copie = dossier / (c.copie.empty() ? c.nom : c.copie);
        EXPECT_EQ(Contenu(copie), c.attendu);
        for (auto liste : {&shell::Suivi::Poses, &shell::Suivi::Remplaces, &shell::Suivi::Gardes}) {
            const auto& l = s.*liste;
            EXPECT_EQ(std::count(l.begin(), l.end(), c.nom), liste == c.liste ? 1 : 0);
        }
    }
    EXPECT_FALSE(fs::exists(dossier / "G.RPT"));

    // Run again with nothing new: nothing moves, and the kept copies stay kept.
    const std::string apres = Contenu(dossier / shell::Fichier_installes);
    const shell::Suivi t = shell::Suivre_fichiers_installes(dossier, installe);
    EXPECT_TRUE(t.Poses.empty());
    EXPECT_TRUE(t.Remplaces.empty());
    EXPECT_EQ(t.Gardes, (std::vector<std::string>{"B.RPT", "E.RPT"}));
    EXPECT_EQ(Contenu(dossier / shell::Fichier_installes), apres);
}

// A file's bytes are read for its fingerprint only when it changed since the last follow
// read them: the fingerprint noted with the file's state serves while the file stands so,
// to its inode's last change, which no program puts back. A copy the clerk rewrote to the
// same size, its time of writing put back, is read again and kept as the clerk's.
TEST_F(Suivi_des_fichiers, Only_the_files_changed_since_the_last_follow_are_read_again) {
    using namespace std::chrono_literals;
    const std::vector<std::string> noms = {"A.RPT", "B.RPT", "images/recettes.png"};
    for (const std::string& nom : noms) rt::Ecrire_fichier_sur(installe / nom, nom + " v1");
    // A file changed in the last moments could change again under the same state: its
    // fingerprint is noted once it has stood still a little.
    std::this_thread::sleep_for(60ms);
    const shell::Suivi pose = shell::Suivre_fichiers_installes(dossier, installe);
    ASSERT_EQ(pose.Poses, noms);
    EXPECT_EQ(pose.Lus, (std::vector<fs::path>{installe / "A.RPT", installe / "B.RPT", installe / "images/recettes.png"}));
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(shell::Suivre_fichiers_installes(dossier, installe).Lus,
              (std::vector<fs::path>{dossier / "A.RPT", dossier / "B.RPT", dossier / "images/recettes.png"}));
    const shell::Suivi rien = shell::Suivre_fichiers_installes(dossier, installe);
    EXPECT_TRUE(rien.Lus.empty());
    EXPECT_TRUE(rien.Poses.empty() && rien.Remplaces.empty() && rien.Gardes.empty());

    // The clerk rewrites A's copy to the same size and puts its time of writing back; a
    // newer installation brings A and B.
    const fs::file_time_type ecrit = fs::last_write_time(dossier / "A.RPT");
    rt::Ecrire_fichier_sur(dossier / "A.RPT", "A.RPT v9");
    fs::last_write_time(dossier / "A.RPT", ecrit);
    for (const char* nom : {"A.RPT", "B.RPT"}) rt::Ecrire_fichier_sur(installe / nom, std::string(nom) + " v2");
    std::this_thread::sleep_for(60ms);
    const shell::Suivi s = shell::Suivre_fichiers_installes(dossier, installe);
    EXPECT_EQ(s.Lus, (std::vector<fs::path>{installe / "A.RPT", dossier / "A.RPT", installe / "B.RPT"}));
    EXPECT_EQ(s.Gardes, std::vector<std::string>{"A.RPT"});
    EXPECT_EQ(s.Remplaces, std::vector<std::string>{"B.RPT"});
    EXPECT_EQ(Contenu(dossier / "A.RPT"), "A.RPT v9");
    EXPECT_EQ(Contenu(dossier / "B.RPT"), "B.RPT v2");

    // A note of fingerprints that cannot be read is none: every file is read again.
    rt::Ecrire_fichier_sur(dossier / shell::Fichier_empreintes, "pas une note\n");
    EXPECT_EQ(shell::Suivre_fichiers_installes(dossier, installe).Lus.size(), 6u);
}

// The owner's start that finds the folder open to others drops the fingerprints with the
// note of the last quit: the follow reads every file again.
TEST_F(Suivi_des_fichiers, A_folder_found_open_to_others_loses_its_fingerprints) {
    rt::Ecrire_fichier_sur(dossier / shell::Fichier_empreintes, "");
    shell::Reprendre_dossier(dossier);
    EXPECT_TRUE(fs::exists(dossier / shell::Fichier_empreintes));
    fs::permissions(dossier / shell::Fichier_empreintes, fs::perms::group_write, fs::perm_options::add);
    shell::Reprendre_dossier(dossier);
    EXPECT_FALSE(fs::exists(dossier / shell::Fichier_empreintes));
}

TEST(Dossier_par_defaut, Is_the_clerks_own_unless_the_executables_folder_is_a_program_folder) {
    const test_commun::Dossier_jetable jetable("exe_");
    const fs::path& exe = jetable.chemin();
    EXPECT_EQ(shell::Dossier_par_defaut(exe, "/home/commis"), fs::path("/home/commis/Tamervila"));
    EXPECT_EQ(shell::Dossier_par_defaut(exe, ""), fs::path());
    std::ofstream(exe / "SYSTEM.MDW");
    EXPECT_EQ(shell::Dossier_par_defaut(exe, "/home/commis"), exe);
}

}  // namespace
}  // namespace test_shell

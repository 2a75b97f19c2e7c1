#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <vector>
#include <string>

#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "tests/commun/dossier_temporaire.h"

namespace fs = std::filesystem;

namespace {

class Dossiers : public test_commun::Dossier_temporaire {
protected:
    std::set<std::string> noms() const {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(dossier_)) n.insert(e.path().filename().string());
        return n;
    }
    void ecrire(const std::string& nom, const std::string& octets = "x") {
        std::ofstream(dossier_ / nom, std::ios::binary) << octets;
    }
};

constexpr fs::perms Proprietaire = fs::perms::owner_read | fs::perms::owner_write;

// `action` run in a child process as the account `compte` (root only); the child's id.
// `avant`, when given, runs first, as root: the child ends with 101 when it fails. The
// child dies with the test's process.
pid_t En_tant_que(uid_t compte, const std::function<int()>& action, const std::function<bool()>& avant = {}) {
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (avant && !avant()) ::_exit(101);
        if (::setgroups(0, nullptr) != 0 || ::setgid(compte) != 0 || ::setuid(compte) != 0) ::_exit(100);
        try {
            ::_exit(action());
        } catch (...) {
            ::_exit(99);
        }
    }
    return enfant;
}
// The exit status of a child, once it ends; -1 when it was killed.
int Statut(pid_t enfant) {
    int s = 0;
    ::waitpid(enfant, &s, 0);
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

// Child processes that run until they are stopped: killed and reaped when the object goes,
// however the test ends.
class Enfants {
public:
    Enfants() = default;
    Enfants(const Enfants&) = delete;
    Enfants& operator=(const Enfants&) = delete;
    ~Enfants() {
        for (const pid_t p : pids_) ::kill(p, SIGKILL);
        for (const pid_t p : pids_) ::waitpid(p, nullptr, 0);
    }
    pid_t Garder(pid_t p) {
        if (p > 0) pids_.push_back(p);
        return p;
    }
    void Arreter(pid_t p) {
        if (std::erase(pids_, p) == 0) return;
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
    }

private:
    std::vector<pid_t> pids_;
};

// A child that holds a lock of the whole file on `n` files of `dossier` ("<nom>_<i>") until
// it is killed, or (`agiter`) takes and drops them all over and over without pause. It
// holds its locks already when it is returned.
pid_t Verrous_d_un_enfant(const fs::path& dossier, const std::string& nom, int n, bool agiter) {
    int tube[2];
    if (::pipe(tube) != 0) return -1;
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::vector<int> fds;
        for (int i = 0; i < n; ++i) {
            const fs::path f = dossier / (nom + "_" + std::to_string(i));
            fds.push_back(::open(f.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
            if (fds.back() < 0 || ::flock(fds.back(), LOCK_EX) != 0) ::_exit(1);
        }
        (void)!::write(tube[1], "p", 1);
        while (agiter) {
            for (const int fd : fds) ::flock(fd, LOCK_UN);
            for (const int fd : fds) ::flock(fd, LOCK_EX);
        }
        ::pause();
        ::_exit(0);
    }
    ::close(tube[1]);
    char c = 0;
    const bool pret = enfant > 0 && ::read(tube[0], &c, 1) == 1;
    ::close(tube[0]);
    if (enfant > 0 && !pret) {
        ::kill(enfant, SIGKILL);
        ::waitpid(enfant, nullptr, 0);
        return -1;
    }
    return enfant;
}

// The length of the system's table of locks, as it is now.
std::size_t Taille_table_des_verrous() {
    std::ifstream f("/proc/locks", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {}).size();
}

// A dated name is free and sorts after every name of its time taken before it: the number
// after the highest taken, whatever the case, whether the name itself or only a journal of
// it is there; a name freed meanwhile is not taken again. Other beginnings and endings,
// and other times, take nothing from it.
TEST_F(Dossiers, A_dated_name_comes_after_every_name_of_its_time) {
    const std::time_t quand = 1700000000;
    std::tm local{};
    localtime_r(&quand, &local);
    char t[32];
    std::strftime(t, sizeof t, "%Y%m%d_%H%M%S", &local);
    const std::string h = t;
    auto nom = [&] { return rt::Nom_horodate(dossier_, "ZEM_BASE_REMPLACEE_", ".MDB", quand).filename().string(); };
    ecrire("ZEM_BASE_REMPLACEE_" + h + "_9.XYZ");
    ecrire("AUTRE_" + h + "_9.MDB");
    ecrire("ZEM_BASE_REMPLACEE_20000101_000000_9.MDB");
    EXPECT_EQ(nom(), "ZEM_BASE_REMPLACEE_" + h + ".MDB");
    ecrire("zem_base_remplacee_" + h + ".mdb-wal");
    EXPECT_EQ(nom(), "ZEM_BASE_REMPLACEE_" + h + "_2.MDB");
    ecrire("ZEM_BASE_REMPLACEE_" + h + "_2.MDB");
    ecrire("ZEM_BASE_REMPLACEE_" + h + "_3.MDB-journal");
    EXPECT_EQ(nom(), "ZEM_BASE_REMPLACEE_" + h + "_4.MDB");
    fs::remove(dossier_ / ("ZEM_BASE_REMPLACEE_" + h + "_2.MDB"));
    EXPECT_EQ(nom(), "ZEM_BASE_REMPLACEE_" + h + "_4.MDB");
    // A kept copy's form: the time first.
    ecrire(h + "_COPIE.ZEM");
    EXPECT_EQ(rt::Nom_horodate(dossier_, "", "_COPIE.ZEM", quand).filename().string(), h + "_2_COPIE.ZEM");
}

TEST_F(Dossiers, Only_the_programs_own_leftovers_are_removed_and_never_one_in_use) {
    // What interrupted operations leave: a temporary file and the engine's side files.
    ecrire(".tamervila-a1B2c3.tmp", std::string(100000, 'b'));
    ecrire(".tamervila-a1B2c3.tmp-journal");
    ecrire(".tamervila-zz9zz9.tmp-wal");  // its file is gone already
    // Names of another form, whoever made them.
    const std::set<std::string> autres = {".tamervila-abc.tmp", "tamervila-a1B2c3.tmp", ".tamervila-a1B2c3.tmp.bak",
                                          ".ZEM_BASE.MDB.import", "prov.mdb", "notes.tmp", ".tamervila.verrou",
                                          "ZEM_BASE.MDB-journal"};
    for (const std::string& n : autres) ecrire(n);
    fs::create_directory(dossier_ / ".tamervila-dddddd.tmp");

    rt::Fichier_provisoire en_cours(dossier_);
    const std::string nom_en_cours = en_cours.Chemin().filename().string();
    EXPECT_TRUE(rt::Est_provisoire(nom_en_cours)) << nom_en_cours;
    EXPECT_EQ(en_cours.Chemin().parent_path(), dossier_);
    EXPECT_EQ(fs::status(en_cours.Chemin()).permissions() & fs::perms::all, Proprietaire);

    EXPECT_EQ(rt::Supprimer_provisoires(dossier_), 3);
    std::set<std::string> attendus = autres;
    attendus.insert(".tamervila-dddddd.tmp");
    attendus.insert(nom_en_cours);
    EXPECT_EQ(noms(), attendus);
    EXPECT_EQ(rt::Supprimer_provisoires(dossier_ / "absent"), 0);
}

TEST_F(Dossiers, A_temporary_file_takes_its_targets_place_or_goes) {
    ecrire("cible", "ancien");
    {
        rt::Fichier_provisoire p(dossier_);
        ASSERT_EQ(::write(p.Descripteur(), "neuf", 4), 4);
        p.Mettre_en_place(dossier_ / "cible");
    }
    EXPECT_EQ(noms(), (std::set<std::string>{"cible"}));
    std::ifstream lu(dossier_ / "cible");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lu), {}), "neuf");

    // A folder that is not empty stands where the file should go: nothing changes.
    fs::create_directories(dossier_ / "dossier" / "dedans");
    {
        rt::Fichier_provisoire p(dossier_);
        try {
            p.Mettre_en_place(dossier_ / "dossier");
            ADD_FAILURE();
        } catch (const rt::Erreur_fichier& e) {
            EXPECT_NE(e.Number, 0);
        }
        EXPECT_TRUE(fs::exists(p.Chemin()));
    }
    EXPECT_EQ(noms(), (std::set<std::string>{"cible", "dossier"}));
    EXPECT_TRUE(fs::is_directory(dossier_ / "dossier" / "dedans"));

    try {
        rt::Fichier_provisoire p(dossier_ / "absent");
        ADD_FAILURE();
    } catch (const rt::Erreur_fichier& e) {
        EXPECT_EQ(e.Number, 76);
    }
}

// A child of the account `compte` (root only) that takes the folder locks of every file
// of `verrous` with rt::Verrouiller and holds them until it is killed; its id once it
// holds them all, else -1 (the child reaped).
pid_t Tenant_des_verrous(uid_t compte, const std::vector<fs::path>& verrous) {
    int tube[2];
    if (::pipe(tube) != 0) return -1;
    const pid_t enfant = En_tant_que(compte, [&] {
        ::close(tube[0]);
        const bool pris = std::all_of(verrous.begin(), verrous.end(),
                                      [](const fs::path& v) { return rt::Verrouiller(v) == rt::Verrou::Pris; });
        (void)!::write(tube[1], pris ? "p" : "n", 1);
        ::pause();
        return 0;
    });
    ::close(tube[1]);
    char c = 0;
    const bool pris = enfant > 0 && ::read(tube[0], &c, 1) == 1 && c == 'p';
    ::close(tube[0]);
    if (enfant > 0 && !pris) {
        ::kill(enfant, SIGKILL);
        ::waitpid(enfant, nullptr, 0);
        return -1;
    }
    return enfant;
}

TEST_F(Dossiers, A_folder_lock_is_held_by_one_process_until_it_dies) {
    const fs::path verrou = dossier_ / "verrou";
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        ::close(tube[0]);
        const bool pris = rt::Verrouiller(verrou) == rt::Verrou::Pris;
        const char c = pris ? 'p' : 'n';
        (void)!::write(tube[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(tube[1]);
    char c = 0;
    ASSERT_EQ(::read(tube[0], &c, 1), 1);
    ::close(tube[0]);
    EXPECT_EQ(c, 'p');
    EXPECT_EQ(rt::Verrouiller(verrou), rt::Verrou::Deja_pris_ailleurs);
    EXPECT_EQ(rt::Verrouiller(verrou), rt::Verrou::Deja_pris_ailleurs);

    // Killed, the holder leaves the lock free; the file is kept, never written.
    ::kill(enfant, SIGKILL);
    ::waitpid(enfant, nullptr, 0);
    EXPECT_EQ(rt::Verrouiller(verrou), rt::Verrou::Pris);
    EXPECT_EQ(rt::Verrouiller(verrou), rt::Verrou::Pris);  // held already by this process
    EXPECT_EQ(fs::file_size(verrou), 0u);
    EXPECT_EQ(fs::status(verrou).permissions() & fs::perms::all, Proprietaire);

    try {
        rt::Verrouiller(dossier_ / "absent" / "verrou");
        ADD_FAILURE();
    } catch (const rt::Erreur_fichier& e) {
        EXPECT_EQ(e.Number, 76);
    }
}

// Two accounts: in a's folder, the lock file b made (b's own, which a cannot open) keeps
// a out while b's process holds it, and no longer once nothing holds it: a's lock then
// takes its place.
TEST_F(Dossiers, A_lock_file_of_another_account_keeps_the_owner_out_only_while_it_is_held) {
    if (::geteuid() != 0) GTEST_SKIP() << "two accounts are made by the administrator only";
    const uid_t a = 60001, b = 60002;
    const fs::path dossier = dossier_ / "de_a", verrou = dossier / "verrou";
    fs::create_directory(dossier);
    ASSERT_EQ(::chown(dossier.c_str(), a, a), 0);
    fs::permissions(dossier, fs::perms::all);
    auto prendre = [&] { return rt::Verrouiller(verrou) == rt::Verrou::Pris ? 0 : 3; };
    const pid_t de_b = Tenant_des_verrous(b, {verrou});
    ASSERT_GT(de_b, 0);
    struct stat st {};
    ASSERT_EQ(::stat(verrou.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, b);
    EXPECT_EQ(Statut(En_tant_que(a, prendre)), 3);  // b's copy runs: a waits for it

    ::kill(de_b, SIGKILL);
    ::waitpid(de_b, nullptr, 0);
    EXPECT_EQ(Statut(En_tant_que(a, prendre)), 0);
    ASSERT_EQ(::stat(verrou.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, a);
}

// The same while other processes hold some pages of locks and take and drop more without
// pause, so that the system's table of locks moves under every reading of it: b's lock
// files, held, are never taken from b, however many times a tries; free, each is a's at
// once. One a may read (left readable by others) is tried directly, so even while the locks
// move; one it cannot read is told by the table, here once the table stands still (while it
// moves, that may take up to the three seconds given to it).
TEST_F(Dossiers, Another_accounts_lock_held_is_never_taken_while_other_locks_come_and_go) {
    if (::geteuid() != 0) GTEST_SKIP() << "two accounts are made by the administrator only";
    const uid_t a = 60001, b = 60002;
    constexpr int Verrous = 8, Essais = 150;
    const fs::path charge = dossier_ / "charge";
    fs::create_directory(charge);
    struct Cas {
        const char* nom;
        mode_t mode;                   // of b's lock files
        bool libres_dans_le_mouvement;  // told free while the locks still move
    };
    for (const Cas& c : {Cas{"0600: told by the table of locks", 0600, false},
                         Cas{"0644: tried directly", 0644, true}}) {
        SCOPED_TRACE(c.nom);
        const fs::path dossier = dossier_ / ("de_a_" + std::to_string(c.mode));
        fs::create_directory(dossier);
        ASSERT_EQ(::chown(dossier.c_str(), a, a), 0);
        fs::permissions(dossier, fs::perms::all);
        std::vector<fs::path> verrous;
        for (int i = 0; i < Verrous; ++i) verrous.push_back(dossier / ("verrou_" + std::to_string(i)));

        Enfants enfants;
        const pid_t de_b = enfants.Garder(Tenant_des_verrous(b, verrous));
        ASSERT_GT(de_b, 0);
        std::vector<ino_t> inodes;
        for (const fs::path& v : verrous) {
            ASSERT_EQ(::chmod(v.c_str(), c.mode), 0);
            struct stat st {};
            ASSERT_EQ(::stat(v.c_str(), &st), 0);
            ASSERT_EQ(st.st_uid, b);
            inodes.push_back(st.st_ino);
        }

        std::vector<pid_t> mouvants;
        ASSERT_GT(enfants.Garder(Verrous_d_un_enfant(charge, "fixe", 300, false)), 0);
        for (int i = 0; i < 6; ++i) {
            mouvants.push_back(enfants.Garder(Verrous_d_un_enfant(charge, "mobile" + std::to_string(i), 20, true)));
            ASSERT_GT(mouvants.back(), 0);
        }
        ASSERT_GT(Taille_table_des_verrous(), 3u * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));

        // The number of the first try that took a lock of b's (at most 250); 0 when none did.
        const int pris = Statut(En_tant_que(a, [&] {
            for (int essai = 1; essai <= Essais; ++essai)
                if (rt::Verrouiller(verrous[essai % Verrous]) == rt::Verrou::Pris) return std::min(essai, 250);
            return 0;
        }));
        EXPECT_EQ(pris, 0);
        for (int i = 0; i < Verrous; ++i) {
            struct stat st {};
            ASSERT_EQ(::stat(verrous[i].c_str(), &st), 0) << "b's lock file removed while b held it: " << i;
            EXPECT_EQ(st.st_ino, inodes[i]) << i;
            EXPECT_EQ(st.st_uid, b) << i;
        }

        enfants.Arreter(de_b);
        if (!c.libres_dans_le_mouvement)
            for (const pid_t p : mouvants) enfants.Arreter(p);
        // How many of b's lock files a's copy could not take at its first try.
        EXPECT_EQ(Statut(En_tant_que(a, [&] {
                      return static_cast<int>(std::count_if(verrous.begin(), verrous.end(), [](const fs::path& v) {
                          return rt::Verrouiller(v) != rt::Verrou::Pris;
                      }));
                  })),
                  0);
        for (const fs::path& v : verrous) {
            struct stat st {};
            ASSERT_EQ(::stat(v.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, a) << v;
        }
    }
}

// A lock file of b's that a cannot read, and that nothing holds, is a's at its first try
// however long the system's table of locks is: a's copy takes one after the other, each
// lock it takes making the table a line longer, from a few lines to some pages.
TEST_F(Dossiers, Another_accounts_free_lock_is_taken_at_once_whatever_the_length_of_the_table) {
    if (::geteuid() != 0) GTEST_SKIP() << "two accounts are made by the administrator only";
    const uid_t a = 60001, b = 60002;
    constexpr int Verrous = 350;
    const fs::path dossier = dossier_ / "de_a";
    fs::create_directory(dossier);
    ASSERT_EQ(::chown(dossier.c_str(), a, a), 0);
    fs::permissions(dossier, fs::perms::all);
    for (int i = 0; i < Verrous; ++i) {
        const fs::path v = dossier / ("verrou_" + std::to_string(i));
        std::ofstream(v).close();
        ASSERT_EQ(::chown(v.c_str(), b, b), 0);
        ASSERT_EQ(::chmod(v.c_str(), 0600), 0);
    }
    // The number of the first lock file not taken (at most 250); 0 when all were.
    const int pas_pris = Statut(En_tant_que(a, [&] {
        for (int i = 0; i < Verrous; ++i)
            if (rt::Verrouiller(dossier / ("verrou_" + std::to_string(i))) != rt::Verrou::Pris)
                return std::min(i + 1, 250);
        return 0;
    }));
    EXPECT_EQ(pas_pris, 0);
}

// A lock file of b's that a may read is told by trying its lock, never by the system's
// table of locks: where a's copy finds a table that says the opposite of the truth (its own
// view of the files, a table put in place of the system's), it keeps out of the lock b
// holds, which the table leaves out, and takes the one nothing holds, which the table names.
TEST_F(Dossiers, A_lock_file_another_account_left_readable_is_tried_not_looked_up) {
    if (::geteuid() != 0) GTEST_SKIP() << "two accounts are made by the administrator only";
    const uid_t a = 60001, b = 60002;
    const fs::path dossier = dossier_ / "de_a", tenu = dossier / "tenu", libre = dossier / "libre";
    fs::create_directory(dossier);
    ASSERT_EQ(::chown(dossier.c_str(), a, a), 0);
    fs::permissions(dossier, fs::perms::all);
    Enfants enfants;
    ASSERT_GT(enfants.Garder(Tenant_des_verrous(b, {tenu})), 0);
    std::ofstream(libre).close();
    ASSERT_EQ(::chown(libre.c_str(), b, b), 0);
    struct stat de_tenu {}, de_libre {};
    for (const auto& [v, st] : {std::pair{tenu, &de_tenu}, std::pair{libre, &de_libre}}) {
        ASSERT_EQ(::chmod(v.c_str(), 0644), 0);
        ASSERT_EQ(::stat(v.c_str(), st), 0);
    }
    const fs::path faux = dossier_ / "table";
    {
        char ligne[128];
        std::snprintf(ligne, sizeof ligne, "1: FLOCK  ADVISORY  WRITE 1 %02x:%02x:%llu 0 EOF\n", major(de_libre.st_dev),
                      minor(de_libre.st_dev), static_cast<unsigned long long>(de_libre.st_ino));
        std::ofstream(faux) << ligne;
    }
    // Bits of the exit status: 1 b's held lock taken, 2 the free one not taken.
    const int statut = Statut(En_tant_que(
        a,
        [&] {
            return (rt::Verrouiller(tenu) == rt::Verrou::Pris ? 1 : 0) |
                   (rt::Verrouiller(libre) == rt::Verrou::Pris ? 0 : 2);
        },
        [&] {
            return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount(faux.c_str(), "/proc/locks", nullptr, MS_BIND, nullptr) == 0;
        }));
    if (statut == 101) GTEST_SKIP() << "no table of locks of its own can be put in place here";
    EXPECT_EQ(statut, 0);
    struct stat st {};
    ASSERT_EQ(::stat(tenu.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, de_tenu.st_ino);
    ASSERT_EQ(::stat(libre.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, a);
}

// On a file system whose device the system numbers itself (major 0: btrfs, tmpfs), stat
// may give a device other than the one the table of locks prints (btrfs gives each
// subvolume its own): there a line of the table with the lock file's inode names it,
// whatever its device, when that device is such a one too; one of a disk's device does not.
// In a's own view of the files: a tmpfs holding a's folder, and a table of locks put in
// place of the system's.
TEST_F(Dossiers, The_table_of_locks_names_a_file_by_its_inode_where_devices_are_numbered_by_the_system) {
    if (::geteuid() != 0) GTEST_SKIP() << "two accounts are made by the administrator only";
    const uid_t a = 60001, b = 60002;
    const fs::path montage = dossier_ / "tmpfs", dossier = montage / "de_a", verrou = dossier / "verrou",
                   faux = dossier_ / "table";
    fs::create_directory(montage);
    struct Cas {
        const char* nom;
        bool disque;  // the table's line gives a disk's device (major 8) instead of another of the system's
        int attendu;  // 0: a keeps out of b's lock; 1: a takes it
    };
    for (const Cas& c : {Cas{"another device numbered by the system", false, 0}, Cas{"a disk's device", true, 1}}) {
        SCOPED_TRACE(c.nom);
        const int statut = Statut(En_tant_que(
            a,
            [&] {
                if (rt::Verrouiller(verrou) == rt::Verrou::Pris) return 1;
                struct stat st {};
                return ::stat(verrou.c_str(), &st) == 0 && st.st_uid == b ? 0 : 2;
            },
            [&] {
                if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    ::mount("tmpfs", montage.c_str(), "tmpfs", 0, "mode=0755") != 0)
                    return false;
                std::error_code ec;
                fs::create_directory(dossier, ec);
                std::ofstream(verrou).close();
                struct stat st {};
                if (ec || ::chown(dossier.c_str(), a, a) != 0 || ::chmod(dossier.c_str(), 0777) != 0 ||
                    ::chown(verrou.c_str(), b, b) != 0 || ::chmod(verrou.c_str(), 0600) != 0 ||
                    ::stat(verrou.c_str(), &st) != 0 || major(st.st_dev) != 0)
                    return false;
                char ligne[128];
                std::snprintf(ligne, sizeof ligne, "1: FLOCK  ADVISORY  WRITE 1 %02x:%02x:%llu 0 EOF\n", c.disque ? 8u : 0u,
                              c.disque ? 1u : (minor(st.st_dev) + 1) & 0xff, static_cast<unsigned long long>(st.st_ino));
                std::ofstream(faux) << ligne;
                return ::mount(faux.c_str(), "/proc/locks", nullptr, MS_BIND, nullptr) == 0;
            }));
        if (statut == 101) GTEST_SKIP() << "no view of the files of its own can be made here";
        EXPECT_EQ(statut, c.attendu);
    }
}

// Given back, a lock file this process made goes, one that was there stays; the lock
// can then be taken again.
TEST_F(Dossiers, A_lock_given_back_removes_only_the_file_it_made) {
    const fs::path neuf = dossier_ / "neuf.verrou", ancien = dossier_ / "ancien.verrou";
    std::ofstream(ancien).close();
    for (const fs::path& v : {neuf, ancien}) EXPECT_EQ(rt::Verrouiller(v), rt::Verrou::Pris);
    for (const fs::path& v : {neuf, ancien}) rt::Rendre_verrou(v);
    EXPECT_FALSE(fs::exists(neuf));
    EXPECT_TRUE(fs::exists(ancien));
    rt::Rendre_verrou(neuf);  // not held: nothing
    EXPECT_EQ(rt::Verrouiller(neuf), rt::Verrou::Pris);
    EXPECT_TRUE(fs::exists(neuf));
}

TEST_F(Dossiers, Names_are_found_without_regard_to_case_and_new_folders_are_private) {
    fs::create_directory(dossier_ / "archives");
    EXPECT_EQ(rt::Fichier_du_dossier(dossier_, "ARCHIVES"), dossier_ / "archives");
    EXPECT_FALSE(rt::Fichier_present(dossier_, "ARCHIVES"));  // a folder, not a file
    EXPECT_EQ(rt::Fichier_du_dossier(dossier_, "../x"), dossier_ / "?");

    EXPECT_TRUE(rt::Creer_dossier_prive(dossier_ / "neuf"));
    EXPECT_EQ(fs::status(dossier_ / "neuf").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(rt::Creer_dossier_prive(dossier_ / "neuf"));
}

}  // namespace

// The owner takes a folder back: every folder 0700, every file its owner's only (one
// that runs keeping its execute bit, one read-only staying so), links never followed,
// nothing touched that is already so; and it tells whether another account could have
// written there.
TEST_F(Dossiers, A_folder_is_made_its_owners_only_again) {
    const fs::path dossier = dossier_ / "programme";
    auto mode = [](const fs::path& p) -> mode_t {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    // Each entry: its bytes (none for a folder), its mode before, by case, and after.
    struct Entree {
        const char* nom;
        const char* octets;
        mode_t ouvert, umask_022, prive;  // before: chmod -R 777, made under umask 022, owner-only
        mode_t apres;
    };
    const Entree entrees[] = {
        {"", nullptr, 0777, 0755, 0700, 0700},
        {"ARCHIVES", nullptr, 0777, 0755, 0700, 0700},
        {"ARCHIVES/20250101.ZEM", "SQLite format 3", 0777, 0644, 0600, 0600},
        {"images", nullptr, 0777, 0755, 0700, 0700},
        {"images/recettes.png", "png", 0777, 0644, 0600, 0600},
        {"ZEM_BASE.MDB", "SQLite format 3", 0777, 0644, 0600, 0600},
        {"Lu_seulement.RPT", "modele", 0555, 0444, 0400, 0400},
        {"script", "#!/bin/sh\n", 0777, 0755, 0700, 0700},
        {"tamervila", "\x7f" "ELF", 0777, 0755, 0700, 0700},
    };
    // What the links point at, outside the folder, stays as it is.
    const fs::path dehors = dossier_ / "dehors";
    fs::create_directory(dehors);
    std::ofstream(dehors / "notes.txt") << "x";
    struct Cas {
        const char* nom;
        mode_t Entree::*avant;
        bool ouvert;
    };
    for (const Cas& c : {Cas{"chmod -R 777", &Entree::ouvert, true}, Cas{"umask 022", &Entree::umask_022, false},
                         Cas{"owner-only", &Entree::prive, false}}) {
        SCOPED_TRACE(c.nom);
        fs::remove_all(dossier);
        for (const Entree& e : entrees) {
            if (!e.octets)
                fs::create_directories(dossier / e.nom);
            else
                std::ofstream(dossier / e.nom, std::ios::binary) << e.octets;
        }
        for (const Entree& e : entrees) ASSERT_EQ(::chmod((dossier / e.nom).c_str(), e.*c.avant), 0) << e.nom;
        fs::create_symlink(dehors / "notes.txt", dossier / "lien");
        fs::create_directory_symlink(dehors, dossier / "ARCHIVES" / "ailleurs");
        for (const fs::path& p : {dehors, dehors / "notes.txt"}) ASSERT_EQ(::chmod(p.c_str(), 0777), 0);
        struct stat base {};
        ASSERT_EQ(::stat((dossier / "ZEM_BASE.MDB").c_str(), &base), 0);

        EXPECT_EQ(!rt::Rendre_prive(dossier).empty(), c.ouvert);
        for (const Entree& e : entrees) EXPECT_EQ(mode(dossier / e.nom), e.apres) << e.nom;
        for (const fs::path& p : {dehors, dehors / "notes.txt"}) EXPECT_EQ(mode(p), 0777u) << p;
        // A file already its owner's only is not touched (its time of change tells).
        struct stat apres {};
        ASSERT_EQ(::stat((dossier / "ZEM_BASE.MDB").c_str(), &apres), 0);
        if (c.avant == &Entree::prive) {
            EXPECT_TRUE(apres.st_ctim.tv_sec == base.st_ctim.tv_sec && apres.st_ctim.tv_nsec == base.st_ctim.tv_nsec);
        }
    }

    // One file that its group may write is enough to tell.
    ASSERT_EQ(::chmod((dossier / "ARCHIVES" / "20250101.ZEM").c_str(), 0620), 0);
    EXPECT_FALSE(rt::Rendre_prive(dossier).empty());
    EXPECT_EQ(mode(dossier / "ARCHIVES" / "20250101.ZEM"), 0600u);
    EXPECT_TRUE(rt::Rendre_prive(dossier).empty());
    EXPECT_TRUE(rt::Rendre_prive(dossier_ / "absent").empty());

    // A file of the folder that is also a file outside it (a hard link, which another may
    // have made) is left as it is there, and told, for as long as it has two names.
    const fs::path lie = dossier / "ARCHIVES" / "20250102.ZEM";
    for (const mode_t avant : {mode_t(0666), mode_t(0600)}) {
        SCOPED_TRACE(avant);
        ASSERT_EQ(::chmod((dehors / "notes.txt").c_str(), avant), 0);
        fs::create_hard_link(dehors / "notes.txt", lie);
        EXPECT_FALSE(rt::Rendre_prive(dossier).empty());
        EXPECT_EQ(mode(dehors / "notes.txt"), avant);
        EXPECT_FALSE(rt::Rendre_prive(dossier).empty());
        fs::remove(lie);
    }
    EXPECT_TRUE(rt::Rendre_prive(dossier).empty());

    // A file another account put there is left to it, and told.
    if (::geteuid() != 0) return;
    const fs::path etranger = dossier / "ARCHIVES" / "etranger.ZEM";
    std::ofstream(etranger) << "x";
    ASSERT_EQ(::chown(etranger.c_str(), 60002, 60002), 0);
    ASSERT_EQ(::chmod(etranger.c_str(), 0644), 0);
    EXPECT_FALSE(rt::Rendre_prive(dossier).empty());
    EXPECT_EQ(mode(etranger), 0644u);
}

// What the take-back finds, each entry once with why: a file open to others made private;
// a file whose names all lie in the folder (a kept copy beside the last copy) made
// private as any other, and never told for its names; one with a name outside left and
// told; another account's left and told; on a disk that keeps no modes, the folder alone,
// nothing in it changed or gone through.
TEST_F(Dossiers, The_take_back_tells_what_it_found_and_why) {
    using S = rt::Entree_ouverte::Sorte;
    const fs::path dossier = dossier_ / "programme", archives = dossier / "ARCHIVES", dehors = dossier_ / "dehors";
    auto mode = [](const fs::path& p) -> mode_t {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    auto fichier = [](const fs::path& p, mode_t m) {
        std::ofstream(p) << "x";
        ASSERT_EQ(::chmod(p.c_str(), m), 0);
    };
    fs::create_directories(archives);
    fs::create_directories(dehors);
    ASSERT_EQ(::chmod(dossier.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(archives.c_str(), 0700), 0);
    fichier(dossier / "ZEM_BASE.MDB", 0600);
    fichier(archives / "ZEM_BASE.MDB", 0666);
    fs::create_hard_link(archives / "ZEM_BASE.MDB", archives / "20250101_101010_COPIE.ZEM");
    fs::create_hard_link(archives / "ZEM_BASE.MDB", dossier / "lien_dedans");
    fichier(dehors / "modele.RPT", 0600);
    fs::create_hard_link(dehors / "modele.RPT", dossier / "A.RPT");
    fichier(dossier / "B.RPT", 0620);

    std::vector<rt::Entree_ouverte> attendu{{"B.RPT", S::Ouverte, true}};
    std::vector<rt::Entree_ouverte> trouve = rt::Rendre_prive(dossier);
    // The kept copy with its three names, all in the folder, is told once, wherever met first.
    ASSERT_EQ(std::count_if(trouve.begin(), trouve.end(), [](const auto& e) { return e.sorte == S::Ouverte; }), 2);
    std::erase_if(trouve, [&](const auto& e) {
        return e.sorte == S::Ouverte && e.ecrite_par_d_autres &&
               (e.chemin == "ARCHIVES/ZEM_BASE.MDB" || e.chemin == "ARCHIVES/20250101_101010_COPIE.ZEM" ||
                e.chemin == "lien_dedans");
    });
    attendu.push_back({"A.RPT", S::Nom_au_dehors, false});
    std::sort(trouve.begin(), trouve.end(), [](const auto& a, const auto& b) { return a.chemin < b.chemin; });
    std::sort(attendu.begin(), attendu.end(), [](const auto& a, const auto& b) { return a.chemin < b.chemin; });
    EXPECT_EQ(trouve, attendu);
    EXPECT_EQ(mode(archives / "20250101_101010_COPIE.ZEM"), 0600u);
    EXPECT_EQ(mode(dossier / "B.RPT"), 0600u);
    EXPECT_EQ(mode(dehors / "modele.RPT"), 0600u);
    // Once private, only the name outside is left to tell, at every take-back.
    EXPECT_EQ(rt::Rendre_prive(dossier), (std::vector<rt::Entree_ouverte>{{"A.RPT", S::Nom_au_dehors, false}}));
    fs::remove(dossier / "A.RPT");

    if (::geteuid() == 0) {
        const fs::path etranger = dossier / "ZEM_00.MDB";
        fichier(etranger, 0644);
        ASSERT_EQ(::chown(etranger.c_str(), 60002, 60002), 0);
        EXPECT_EQ(rt::Rendre_prive(dossier), (std::vector<rt::Entree_ouverte>{{"ZEM_00.MDB", S::Autre_compte, false}}));
        fs::remove(etranger);
    }

    // A disk that keeps no modes: every entry shows 0777 and keeps it.
    ASSERT_EQ(std::system(("chmod -R 777 '" + dossier.string() + "'").c_str()), 0);
    rt::Simuler_disque_sans_modes(true);
    trouve = rt::Rendre_prive(dossier);
    rt::Simuler_disque_sans_modes(false);
    EXPECT_EQ(trouve, (std::vector<rt::Entree_ouverte>{{"", S::Modes_du_disque, true}}));
    EXPECT_EQ(mode(dossier), 0777u);
    EXPECT_EQ(mode(archives / "ZEM_BASE.MDB"), 0777u);
    // The same folder on a disk that keeps them: every entry made private, each told.
    trouve = rt::Rendre_prive(dossier);
    EXPECT_EQ(trouve.size(), 5u);  // the folder, ARCHIVES, the book, B.RPT, the last copy with its names
    EXPECT_TRUE(std::all_of(trouve.begin(), trouve.end(), [](const auto& e) { return e.sorte == S::Ouverte; }));
    EXPECT_EQ(mode(dossier), 0700u);
    EXPECT_EQ(mode(archives / "ZEM_BASE.MDB"), 0600u);
}

/*
 * Holds the fixture's shared work: each test gets a fresh folder copied from a template built once
 * per run, with a configuration and a workgroup file, and the program's state reset to point at
 * it. The start and quit roads drive the main window in-process, or in a forked child whose
 * messages and status come back through a pipe. The SQL helpers open the book through the
 * fixture's own workspace, outside the program's session, and close it after each call.
 */
#include "tests/shell/programme_test.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "platform/forms/catalogue.h"
#include "platform/runtime/fichiers.h"
#include "shell/acces.h"
#include "shell/config.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"

namespace test_shell {

namespace fs = std::filesystem;

// Hashes are computed once per code and kept for the run; the returned reference stays valid
// because a std::map never moves its elements on later inserts.
const std::string& Empreinte(const std::string& code) {
    static std::map<std::string, std::string> empreintes;
    auto it = empreintes.find(code);
    if (it == empreintes.end()) it = empreintes.emplace(code, shell::Empreinte_code(code)).first;
    return it->second;
}

// Drops as many leading characters of the real hash as the program's settings prefix holds, and
// puts the foreign settings in their place.
std::string Empreinte_etrangere(const std::string& code) {
    std::string e = Empreinte(code);
    const std::string reglages = shell::Reglages_empreinte();
    return "$argon2id$v=19$m=1048576,t=12,p=1$" + e.substr(reglages.size());
}

std::array<std::string, 16> Identites() {
    return {"COMITE DES OEUVRES SOCIALES", "DIRECTION DE L'ÉDUCATION", "12 bis", "WILAYA DE L'EST",
            "0001234567", "1, RUE DE L'EXEMPLE", "CODE POSTAL 00000", "VILLE",
            "لجنة الخدمات الاجتماعية", "مديرية التربية", "1", "ولاية الشرق",
            "0001234567", "1، شارع المثال", "الرمز البريدي", "المدينة"};
}

// A workspace of its own reads the file. Each field is followed by "|", so a row of "a" and "b"
// gives "a|b|\n".
std::string Lignes_de_la_base(const fs::path& fichier) {
    dao::Workspace espace = dao::DBEngine::CreateWorkspace("Lecture", "ADMIN", "");
    dao::Database db = espace.OpenDatabase(fichier.string());
    std::string texte;
    for (const std::string& table : db.TableNames()) {
        texte += "[" + table + "]\n";
        dao::Recordset rs = db.OpenRecordset("SELECT * FROM [" + table + "]");
        for (; !rs.Eof(); rs.MoveNext()) {
            for (int i = 0; i < rs.FieldCount(); ++i) texte += rs(i).Text() + "|";
            texte += "\n";
        }
    }
    db.Close();
    return texte;
}

std::string Contenu(const fs::path& fichier) {
    std::ifstream f(fichier, std::ios::binary);
    // A file that cannot be opened gives an empty range, hence "".
    return {std::istreambuf_iterator<char>(f), {}};
}

std::map<std::string, std::string> Fichiers(const fs::path& dossier) {
    std::map<std::string, std::string> f;
    // Keys are paths relative to the folder, so two folders compare by their contents whatever
    // their location.
    for (const auto& e : fs::recursive_directory_iterator(dossier))
        if (e.is_regular_file()) f[fs::relative(e.path(), dossier).string()] = Contenu(e.path());
    return f;
}

std::map<std::string, std::string> Entrees(const fs::path& dossier) {
    std::map<std::string, std::string> e;
    for (const auto& x : fs::recursive_directory_iterator(dossier))
        e[fs::relative(x.path(), dossier).string()] = x.is_regular_file() ? Contenu(x.path()) : "";
    return e;
}

const fs::path& Modele() {
    // The folder and the template inside it live until the run ends; the lambda builds the
    // template on the first call only.
    static const test_commun::Dossier_jetable d("shell_modele_");
    static const fs::path chemin = [] {
        store::Creer_modele(d / "ZEM_00.MDB");
        return d / "ZEM_00.MDB";
    }();
    return chemin;
}

void Creer_installation(const fs::path& installe) {
    fs::create_directories(installe / "images");
    fs::copy_file(Modele(), installe / "ZEM_00.MDB");
    shell::Ecrire_configuration(installe / "ZEM_CFIG.CFG", -1, Identites());
    // Each file holds its own name as text, so a test can tell which one was copied where.
    for (const char* nom : {"A.RPT", "B.RPT", "images/recettes.png"}) rt::Ecrire_fichier_sur(installe / nom, nom);
}

void Programme::SetUp() {
    // Keeps the folder it made, so TearDown removes it even if a test points `dossier` elsewhere.
    fait_.emplace("shell_");
    dossier = fait_->chemin();
    fs::copy_file(Modele(), dossier / "ZEM_00.MDB");
    Ecrire_config(-1);
    shell::Ecrire_groupe_travail(dossier / "system.mdw", {"ADMIN", Empreinte(Code_maitre)});
    store::Reinitialiser_etat();
    store::etat().Dossier_programme = dossier;
    forms::Vider_catalogue();
    espace_ = dao::DBEngine::CreateWorkspace("Controle", "ADMIN", "");
}

void Programme::TearDown() {
    f.reset();
    store::Fermer_base();
    store::Reinitialiser_etat();
    forms::Vider_catalogue();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dossier, ec);
    if (!installe.empty()) fs::remove_all(installe, ec);
    installe.clear();
    fait_.reset();
}

void Programme::Ecrire_config(int langue) { shell::Ecrire_configuration(dossier / "ZEM_CFIG.CFG", langue, Identites()); }

void Programme::Installer_base() {
    // Copies only when absent, so rows already seeded survive and repeated calls do nothing.
    if (!fs::exists(dossier / "ZEM_BASE.MDB")) fs::copy_file(Modele(), dossier / "ZEM_BASE.MDB");
}

void Programme::Definir_codes(const std::string& niveau1, const std::string& niveau2) {
    Installer_base();
    // An empty code clears its level: Definir_codes("un1", "") sets C1 true with the hash of "un1"
    // in C3, and c11 false with "" in c13.
    Executer_sql("UPDATE MDPS SET C1 = ?, C2 = 0, C3 = ?, c11 = ?, c12 = 0, c13 = ?",
                 {dao::Variant(!niveau1.empty()), dao::Variant(niveau1.empty() ? "" : Empreinte(niveau1)),
                  dao::Variant(!niveau2.empty()), dao::Variant(niveau2.empty() ? "" : Empreinte(niveau2))});
}

void Programme::Executer_sql(const std::string& sql, std::vector<dao::Variant> valeurs) {
    Installer_base();
    dao::Database db = espace_.OpenDatabase((dossier / "ZEM_BASE.MDB").string());
    db.Execute(sql, dao::dbFailOnError, std::move(valeurs));
    db.Close();
}

dao::Variant Programme::Valeur(const std::string& sql) {
    dao::Database db = espace_.OpenDatabase((dossier / "ZEM_BASE.MDB").string());
    dao::Recordset rs = db.OpenRecordset(sql);
    // An empty result gives a default Variant rather than reading past the end.
    dao::Variant v = rs.Eof() ? dao::Variant() : rs(0).Value();
    db.Close();
    return v;
}

Depart Programme::Demarrer_a_part(const std::function<bool()>& avant) {
    int tube[2];
    // On a failed pipe or fork, the default Depart reports not started, with status -1.
    if (::pipe(tube) != 0) return {};
    const pid_t enfant = ::fork();
    if (enfant < 0) return {};
    if (enfant == 0) {
        ::close(tube[0]);
        // Status 100 means `avant` refused, 101 means started, and any other status is the end the
        // start road chose.
        if (avant && !avant()) ::_exit(100);
        std::string dit;
        const bool demarre = Demarrer();
        for (const std::string& m : Messages()) dit += m + "\n";
        (void)!::write(tube[1], dit.data(), dit.size());
        ::_exit(demarre ? 101 : code_fin);
    }
    ::close(tube[1]);
    Depart d;
    char tampon[512];
    // The parent closed its write end first, so this read sees end of file once the child exits.
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;) d.dit.append(tampon, std::size_t(n));
    ::close(tube[0]);
    int statut = 0;
    ::waitpid(enfant, &statut, 0);
    // A child killed by a signal keeps status -1 and counts as not started.
    if (WIFEXITED(statut)) d.statut = WEXITSTATUS(statut);
    d.demarre = d.statut == 101;
    return d;
}

Depart Programme::Demarrer_en_tant_que(uid_t compte) {
    return Demarrer_a_part([compte] {
        // Groups go first and the user last, since after setuid the process can no longer change
        // its groups; the group id reuses the account number.
        return compte == uid_t(-1) || (::setgroups(0, nullptr) == 0 && ::setgid(compte) == 0 && ::setuid(compte) == 0);
    });
}

bool Programme::Demarrer() {
    f = std::make_unique<shell::Form1>(installe);
    try {
        f->Show();
    } catch (const forms::Fin_programme& e) {
        code_fin = e.code;
        return false;
    }
    return true;
}

bool Programme::Redemarrer() {
    // The same teardown as TearDown, except that the folder is kept; clearing the boxes makes
    // Messages report only this start.
    f.reset();
    store::Fermer_base();
    store::Reinitialiser_etat();
    store::etat().Dossier_programme = dossier;
    h.clear_boxes();
    return Demarrer();
}

bool Programme::Quitter(bool oui) {
    // The answer is queued before the click, so the confirmation box takes it; answering no leaves
    // the program running and returns false.
    h.answer(oui ? forms::vbYes : forms::vbNo);
    try {
        f->mnu_5.User_click();
    } catch (const forms::Fin_programme& e) {
        code_fin = e.code;
        return true;
    }
    return false;
}

void Programme::Fenetre_factice(const std::string& nom, std::function<void()> action) {
    forms::Enregistrer_fenetre(nom, [this, nom, action] {
        ouvertes.push_back(nom);
        if (action) action();
    });
    // The actions are refreshed only once a main window exists.
    if (f) f->Actualiser_actions();
}

void Programme::Choisir(const std::string& menu) {
    // The first menu bar holding the name wins.
    for (forms::Menu* barre : f->Menus())
        if (forms::Menu* m = barre->trouver(menu)) {
            m->User_click();
            return;
        }
    // Records a non-fatal failure, and the test carries on.
    ADD_FAILURE() << "pas de menu " << menu;
}

std::vector<std::string> Programme::Messages() {
    std::vector<std::string> v;
    for (const forms::Boite& b : h.boxes()) v.push_back(b.text);
    h.clear_boxes();
    return v;
}

}  // namespace test_shell

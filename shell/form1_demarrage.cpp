// Start-up (the main window's load event) and shut-down (its query-unload).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/progression.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/nombres.h"
#include "platform/system/services.h"
#include "shell/acces.h"
#include "shell/commun.h"
#include "shell/config.h"
#include "shell/copies_gardees.h"
#include "shell/dossier.h"
#include "shell/form1.h"
#include "shell/form_v2.h"
#include "shell/installation.h"
#include "shell/maintenance.h"
#include "shell/note_de_sortie.h"
#include "shell/ouverture.h"
#include "store/base.h"
#include "store/confiance.h"
#include "store/cumuls.h"
#include "store/etat.h"
#include "store/outils.h"
#include "store/suivi.h"

namespace shell {

namespace {

constexpr int Exercice_par_defaut = 2025;

const std::filesystem::path& Dossier() { return store::etat().Dossier_programme; }

// A text told in French, then in Arabic.
struct Texte {
    std::string francais, arabe;
};

// The system's own words for an error number, where the start has none of its own.
Texte Reponse_du_systeme(int erreur) {
    const std::string systeme = std::generic_category().message(erreur);
    return {"Le système répond : " + systeme + ".", "رد النظام : " + rt::De_gauche_a_droite(systeme) + "."};
}

// What a start could not do with a folder or file, its path and why: in French, then in
// Arabic (the folder's language is not known yet).
std::string Texte_refus(const Texte& quoi, const std::filesystem::path& chemin, const Texte& pourquoi) {
    return quoi.francais + " :\n" + chemin.string() + "\n" + pourquoi.francais + "\n" + quoi.arabe + " : " +
           pourquoi.arabe;
}

// A step of the quit that failed, called within its handler: the error told, and the
// program will end on an error (`code`); the next steps still run.
void Signaler_echec_de_sortie(int& code) {
    code = store::Code_fin_erreur;
    const Erreur_decrite d = Erreur_courante();
    forms::MsgBox(Texte_erreur(d.Numero, d.Description, "   "), forms::vbExclamation, Titre_programme);
}

}  // namespace

void Form1::Terminer(const std::string& message, int code) {
    forms::MsgBox(message, forms::vbOKOnly, Titre_programme);
    forms::End(code);
}

// ---- Start-up ------------------------------------------------------------------

void Form1::Form_Load() {
    try {
        Verrouiller_dossier();
        Preparer_dossier();
        systeme::Fixer_format_date();
        Verifier_fichiers();
        reprise_ = Reprendre_dossier(Dossier());
        // A program folder: what interrupted operations left there goes now; a journal that
        // could not come back beside its file is told once the session's language is known.
        const std::vector<std::string> journaux_non_remis = Supprimer_restes(Dossier());
        Suivre_installation();
        Ouvrir_espace_travail();
        store::Remplir_noms_mois();
        Lire_config();
        if (!journaux_non_remis.empty())
            forms::MsgBox(Texte_journaux_non_remis(journaux_non_remis, store::etat().Langue == 1),
                          forms::vbExclamation, Titre_programme);
        Dire_ouvertures();
        Creer_base();
        store::etat().Chemin_base = Fichier_du_dossier(Dossier(), "ZEM_BASE.MDB").string();
        // A book that cannot be opened, or that fails the whole check, gets its last copy
        // offered, else the repair window, then the program ends.
        Lire_note_de_fin();
        const Cumuls_verifies cumuls = Ouvrir_livre_au_depart();
        Demander_code();
        Controler_cumuls(cumuls);

        // Screen, contact lines, fiscal year, captions, help.
        store::Etat& e = store::etat();
        e.Largeur_ecran_depart = std::lround(double(forms::Screen.Width()) / forms::Screen.TwipsPerPixelX());
        e.Hauteur_ecran_depart = std::lround(double(forms::Screen.Height()) / forms::Screen.TwipsPerPixelY());
        e.Resolution_changee = 0;
        R0.Checked(true);
        R1.Checked(false);
        R2.Checked(false);
        e.Choix_R0 = 1;
        e.Choix_R1 = 0;
        e.Choix_R2 = 0;
        Lire_resolution();
        Lire_identifs_exercice();
        Libeller_menus();
        fichier_aide_ = Fichier_du_dossier(Dossier(), "ZEM_HLP.CHM");
        Actualiser_actions();
    } catch (const forms::Fin_programme&) {
        // A start that ends leaves nothing of its own in the folder: the lock file it
        // made goes with it.
        Rendre_dossier(Dossier());
        throw;
    } catch (...) {
        // No step has a handler of its own beyond those above: the error ends
        // the program, after saying what it was.
        const Erreur_decrite d = Erreur_courante();
        store::Fermer_base();
        forms::MsgBox(Texte_erreur(d.Numero, d.Description, "\n"), forms::vbExclamation,
                      Titre_programme);
        Rendre_dossier(Dossier());
        forms::End(store::Code_fin_erreur);
    }
}

// The note of the last quit (shell/note_de_sortie.h): the book it names was proved a book
// of the program by that session, its balances known right and the whole check passed, so
// the open, the whole check and the check of the balances find all of it when it is still
// exactly so (store/confiance.h). The same note tells whether the book is the last copy's
// continuation, for the quit.
void Form1::Lire_note_de_fin() {
    Note_de_sortie note = Note_de_sortie::Lire(Dossier());
    // A second name given to the book or its last copy since the last quit (a snapshot of
    // the folder by links) changes nothing of them: once the book's bytes are proved the
    // copy's, the note follows them. The book is still checked whole.
    if (livre_fait_ == Rupture::Aucune && !reprise_.note_retiree) {
        const std::filesystem::path& base = store::etat().Chemin_base;
        const std::filesystem::path copie =
            Fichier_du_dossier(Fichier_du_dossier(Dossier(), "ARCHIVES"), "ZEM_BASE.MDB");
        if (note.Suivre_les_noms(base, copie, [&] {
                forms::Progression p(store::etat().Langue == 1 ? "فحص قاعدة الـمـعـطـيات" : "Vérification de la base");
                store::Suivi suivi(p);
                return dao::DBEngine::Memes_octets(base.string(), copie.string(), suivi.Avancement());
            }))
            note.Ecrire(Dossier());
    }
    Rupture pourquoi = livre_fait_;
    if (pourquoi == Rupture::Aucune) {
        if (reprise_.note_retiree) pourquoi = Rupture::Dossier_ouvert;
        else if (note.suite.vide() && note.copie_de.vide()) pourquoi = Rupture::Non_notee;
        else if (!note.Livre_suite_de_la_copie(store::etat().Chemin_base)) pourquoi = Rupture::Changee;
    }
    Commencer_suite_du_livre(pourquoi);
    store::confiance().Depart(store::etat().Chemin_base, note.livre);
}

// What escapes the clerk's account in the program folder, told once, in the session's
// language (Reprendre_dossier), then noted as told: a start that ended before it (a file
// of the folder it could not read, told as such) notes nothing.
void Form1::Dire_ouvertures() {
    if (!reprise_.a_dire.empty())
        forms::MsgBox(Texte_ouvertures(reprise_.a_dire, Dossier(), store::etat().Langue == 1), forms::vbExclamation,
                      Titre_programme);
    Noter_ouvertures_dites(Dossier(), reprise_);
}

// The running balances against the rows. A book that this program left as it finds it
// now (the note of its last quit) holds the balances it left right: the start does not
// read it, nor one whose balances this start has just made from its rows (an older
// release's book brought up to date) or found equal to them in its whole check, still as
// it wrote or read them (trusted, store/confiance.h). Any other has its balances compared
// with the rows (each table's rows and centimes by kind), showing its progress, and made
// again when they differ, the clerk told in the session's language; those the whole
// check found different are made again at once. A book that cannot be read for it is
// left to the windows; one whose balances cannot be made again (taken by another
// program, a full disk) is left as it is, and the clerk told that its balances are wrong
// and what to do. The quit does the same before it copies the book (`a_la_sortie`), the
// balances of a book another wrote during the session among them; there, balances that
// cannot be made again are told by the copy, which is then not made.
void Form1::Controler_cumuls(Cumuls_verifies verifies, bool a_la_sortie) {
    store::Etat& e = store::etat();
    if (!e.Base_donnees.IsOpen() || store::confiance().Tient(e.Base_donnees, store::Confiance::Cumuls)) return;
    if (a_la_sortie) {
        // Bytes another wrote into the file may lie past the pages the connection holds:
        // the book is read afresh.
        try {
            store::Fermer_base();
            store::Ouvrir_base();
        } catch (...) {
            return;
        }
    }
    const bool arabe = e.Langue == 1;
    forms::Progression p(arabe ? "تراكمات القاعدة" : "Cumuls de la base");
    store::Suivi suivi(p);
    if (verifies != Cumuls_verifies::Differents) {
        try {
            if (store::Totaux_des_cumuls_conformes(e.Base_donnees, suivi.Avancement())) {
                store::confiance().Etablir(e.Base_donnees, store::Confiance::Cumuls);
                return;
            }
        } catch (const dao::Erreur&) {
            return;
        }
    }
    try {
        store::Reconstruire_cumuls(e.Espace_travail, e.Base_donnees, suivi.Avancement());
    } catch (const dao::Erreur& err) {
        if (a_la_sortie) return;
        forms::MsgBox(Texte_erreur(err.Number, err.Description, "\n") + "\n" +
                          (arabe ? "تراكمات القاعدة لم تعد توافق أسطرها ولم يمكن إعادة حسابها : الأرصدة والترحيلات "
                                   "والكشوف الناتجة عنها خاطئة.\nغادر تامرفيلا، وأغلق كل برنامج آخر يستعمل القاعدة، وحرر "
                                   "مكانا على القرص، ثم أعد تشغيل تامرفيلا : سيعيد حسابها. إذا عادت هذه الرسالة، اختر "
                                   "مـلـفـات، تـصـلـيح الـقاعـدة."
                                 : "Les cumuls de la base ne correspondent plus à ses lignes et n'ont pas pu être refaits : "
                                   "les soldes, les reports et les états qui en viennent sont faux.\n"
                                   "Quittez Tamervila, fermez tout autre programme qui utilise la base et libérez de la "
                                   "place sur le disque, puis relancez Tamervila : il les refera. Si ce message revient, "
                                   "choisissez Fichier, Réparer la base de données."),
                      forms::vbExclamation, Titre_programme);
        return;
    }
    forms::MsgBox(arabe ? "تراكمات القاعدة لم تعد توافق أسطرها : أُعيد حسابها انطلاقا من الأسطر."
                        : "Les cumuls de la base ne correspondaient plus à ses lignes : ils ont été refaits à partir des "
                          "lignes.",
                  forms::vbInformation, Titre_programme);
}

// One running copy per program folder, before anything of the folder is read. A
// second copy ends here, having touched nothing, saying so in both languages (the
// folder's is not known yet); so does an account that does not own the folder, before
// it makes anything there (a program folder serves the account that made it), and a
// start on a folder that cannot be made, opened or written in, which says why.
void Form1::Verrouiller_dossier() {
    const std::filesystem::path& dossier = Dossier();
    std::error_code ec;
    // A program folder that does not exist yet is made, owner only, when the
    // installed files can fill it (only its last level: a mistyped path is
    // refused).
    if (Installation_complete(dossier_installe_) &&
        std::filesystem::status(dossier, ec).type() == std::filesystem::file_type::not_found) {
        dossier_cree_ = rt::Creer_dossier_prive(dossier, ec);
        std::error_code fait_ailleurs;  // by another copy meanwhile
        if (!dossier_cree_ && !std::filesystem::is_directory(dossier, fait_ailleurs))
            Refuser_dossier(Geste_dossier::Creer, ec.value());
    }
    const std::filesystem::file_status etat = std::filesystem::status(dossier, ec);
    if (ec) Refuser_dossier(Geste_dossier::Ouvrir, ec.value());
    if (!std::filesystem::is_directory(etat)) Refuser_dossier(Geste_dossier::Ouvrir, ENOTDIR);
    if (!Dossier_du_compte(dossier))
        Terminer("Ce dossier du programme appartient à un autre compte :\n" + dossier.string() +
                     "\nهذا المجلد يخص حسابا آخر.\nUn dossier du programme ne sert qu'au compte qui l'a créé.\n"
                     "لا يخدم مجلد البرنامج إلا الحساب الذي أنشأه.",
                 Code_fin_dossier_interdit);
    rt::Verrou v;
    try {
        v = shell::Verrouiller_dossier(dossier);
    } catch (const rt::Erreur_fichier& e) {
        if (e.Systeme == 0)
            Terminer(Texte_erreur(e.Number, e.Description, "\n") + "\nLe dossier du programme ne peut pas être verrouillé.");
        Refuser_dossier(Geste_dossier::Ecrire, e.Systeme);
    }
    if (v == rt::Verrou::Deja_pris_ailleurs)
        Terminer("Tamervila est déjà en cours d'utilisation sur ce dossier.\nتامرفيلا قيد الاستعمال على هذا المجلد.",
                 Code_fin_dossier_occupe);
}

// What stands in the way, as the clerk reads it: what could not be done with the
// folder, its path, and the system's reason (its error number), in French, then in
// Arabic.
void Form1::Refuser_dossier(Geste_dossier geste, int erreur) {
    const bool creer = geste == Geste_dossier::Creer, ouvrir = geste == Geste_dossier::Ouvrir;
    const Texte quoi =
        creer    ? Texte{"Le dossier du programme ne peut pas être créé", "لا يمكن إنشاء مجلد البرنامج"}
        : ouvrir ? Texte{"Le dossier du programme ne peut pas être ouvert", "لا يمكن فتح مجلد البرنامج"}
        : erreur == EACCES || erreur == EPERM || erreur == EROFS
            ? Texte{"Ce compte ne peut pas écrire dans le dossier du programme", "لا يمكن لهذا الحساب الكتابة في مجلد البرنامج"}
            : Texte{"Le dossier du programme ne peut pas être verrouillé", "لا يمكن قفل مجلد البرنامج"};
    const Texte pourquoi = [&]() -> Texte {
        switch (erreur) {
        case ENOENT:
            if (creer) return {"Le dossier qui doit le contenir n'existe pas.", "المجلد الذي يجب أن يحتويه غير موجود."};
            return {"Il n'existe pas.", "إنه غير موجود."};
        case ENOTDIR:
            if (ouvrir && std::filesystem::exists(Dossier())) return {"Ce n'est pas un dossier.", "إنه ليس مجلدا."};
            return {"Un élément de son chemin n'est pas un dossier.", "أحد عناصر مساره ليس مجلدا."};
        case EACCES:
        case EPERM:
            if (creer)
                return {"Ce compte ne peut pas écrire dans le dossier qui doit le contenir.",
                        "لا يمكن لهذا الحساب الكتابة في المجلد الذي يجب أن يحتويه."};
            if (ouvrir)
                return {"Ce compte ne peut pas ouvrir un dossier de son chemin.", "لا يمكن لهذا الحساب فتح أحد مجلدات مساره."};
            return {"Les droits du dossier ne le permettent pas.", "صلاحيات المجلد لا تسمح بذلك."};
        case EROFS: return {"Le support est en lecture seule.", "الوسيط للقراءة فقط."};
        case ENOSPC:
        case EDQUOT: return {"Le disque est plein.", "القرص ممتلئ."};
        case ENAMETOOLONG: return {"Son chemin est trop long.", "مساره طويل جدا."};
        default: return Reponse_du_systeme(erreur);
        }
    }();
    Terminer(Texte_refus(quoi, Dossier(), pourquoi), Code_fin_dossier_interdit);
}

void Form1::Refuser_fichier_illisible(const std::filesystem::path& fichier, const rt::Erreur_fichier& e) {
    const Texte pourquoi = [&]() -> Texte {
        switch (e.Systeme) {
        case 0: return {e.Description + ".", rt::De_gauche_a_droite(e.Description) + "."};
        case EACCES:
        case EPERM: {
            struct stat st {};
            if (::stat(fichier.c_str(), &st) == 0 && st.st_uid != ::geteuid())
                return {"Il appartient à un autre compte, qui ne permet pas à ce compte de le lire.",
                        "إنه يخص حسابا آخر لا يسمح لهذا الحساب بقراءته."};
            return {"Ses droits ne permettent pas à ce compte de le lire.", "صلاحياته لا تسمح لهذا الحساب بقراءته."};
        }
        case EIO: return {"Le disque ne peut pas être lu à cet endroit.", "تعذرت قراءة القرص في هذا الموضع."};
        default: return Reponse_du_systeme(e.Systeme);
        }
    }();
    Terminer(Texte_refus({"Un fichier du dossier du programme ne peut pas être lu", "لا يمكن قراءة ملف من مجلد البرنامج"},
                         fichier, pourquoi));
}

// The installed files a program folder is made from and follows: none without
// an installation, or when the program folder is the installed folder itself.
bool Form1::Installation_a_suivre() const {
    std::error_code ec;
    return Installation_complete(dossier_installe_) && !std::filesystem::equivalent(dossier_installe_, Dossier(), ec);
}

// A new program folder is made from the installed files, its master code shown
// once (shell/installation.h).
void Form1::Preparer_dossier() {
    if (!Installation_a_suivre() || !Premier_demarrage_a_faire(Dossier())) return;
    std::string code;
    try {
        Commencer_premier_demarrage(Dossier());
        Suivre_fichiers_installes(Dossier(), dossier_installe_);
        Copier_fichiers_de_depart(Dossier(), dossier_installe_);
        code = Creer_groupe_travail(Dossier());
    } catch (...) {
        // The mark stays: the next start takes the first start up again.
        const Erreur_decrite d = Erreur_courante();
        Terminer(Texte_erreur(d.Numero, d.Description, "\n") + "\nLe dossier du programme n'a pas pu être préparé.");
    }
    if (!forms::MsgBox_transmise(Texte_code_maitre(code), forms::vbInformation, Titre_programme)) {
        // No one read the code (the program without a screen, its standard error
        // unwritable): the folder is not left with it. One this start made goes whole;
        // any other keeps its mark, and its next start makes it with a new code.
        std::error_code ec;
        if (dossier_cree_) std::filesystem::remove_all(Dossier(), ec);
        Terminer(Texte_refus({"Le code maître n'a pas pu être dit : le dossier du programme n'a pas été préparé",
                              "تعذر إبلاغ الرمز الرئيسي : لم يُهيَّأ مجلد البرنامج"},
                             Dossier(), {"Relancez Tamervila là où ses messages peuvent être lus.",
                                         "أعد تشغيل تامرفيلا حيث يمكن قراءة رسائله."}));
    }
    Finir_premier_demarrage(Dossier());
    Poser_images();  // the folder has its pictures now
}

// The templates and pictures of a program folder (found whole by
// Verifier_fichiers) follow the installed ones (shell/installation.h).
void Form1::Suivre_installation() {
    if (!Installation_a_suivre()) return;
    try {
        Suivre_fichiers_installes(Dossier(), dossier_installe_);
    } catch (...) {
        // The copies not brought up to date stay as they were: usable.
        const Erreur_decrite d = Erreur_courante();
        forms::MsgBox(Texte_erreur(d.Numero, d.Description, "\n") +
                          "\nLes modèles d'état et les images du dossier n'ont pas tous été mis à jour.",
                      forms::vbExclamation, Titre_programme);
    }
}

// A folder without the program's files is refused as it was found: the lock file
// this start made there goes with it (Form_Load).
void Form1::Verifier_fichiers() {
    if (!Fichier_present(Dossier(), "ZEM_CFIG.CFG")) Terminer("Fichier 'ZEM_CFIG' absent");
    if (!Fichier_present(Dossier(), "system.mdw")) Terminer("Un fichier system est absent");
    if (!Fichier_present(Dossier(), "ZEM_00.MDB")) Terminer("Fichier ZEM_00 absent");
}

void Form1::Ouvrir_espace_travail() {
    store::Etat& e = store::etat();
    const std::filesystem::path groupe = Fichier_du_dossier(Dossier(), "system.mdw");
    std::optional<Groupe_travail> g;
    try {
        g = Lire_groupe_travail(groupe);
    } catch (const rt::Erreur_fichier& e) {
        Refuser_fichier_illisible(groupe, e);
    }
    if (!g) Terminer("Un fichier system est endommagé");
    // The workgroup's password is the master access code: only its hash is kept.
    e.Code_maitre = g->Empreinte;
    e.Mot_de_passe_base.clear();
    dao::DBEngine::IniPath = (Dossier() / "VUKA.INI").string();
    dao::DBEngine::DefaultUser = g->Utilisateur;
    dao::DBEngine::DefaultPassword.clear();
    dao::DBEngine::SystemDB = groupe.string();
    e.Espace_travail = dao::DBEngine::CreateWorkspace("Special", g->Utilisateur, "");
    if (!Fichier_present(Dossier(), "Guide_Tamervila.PDF")) SSCommand1.Visible(false);
}

void Form1::Lire_config() {
    store::Etat& e = store::etat();
    fichier_config_ = Fichier_du_dossier(Dossier(), "ZEM_CFIG.CFG");
    e.Chemin_fichier = fichier_config_.string();
    Configuration c;
    try {
        c = Lire_configuration(fichier_config_);
    } catch (const Erreur_config&) {
        Terminer("Fichier 'ZEM_CFIG' endommagé");
    } catch (const rt::Erreur_fichier& e) {
        Refuser_fichier_illisible(fichier_config_, e);
    }
    for (int n = 1; n <= 4; ++n)
        std::copy(c.Fiches[n - 1].begin(), c.Fiches[n - 1].end(), e.Fiche_config[n].begin());

    // Each string goes through its slot (40 characters), then to its variable.
    for (int k = 1; k <= Nombre_identites; ++k) e.Params_dialogue[k] = c.Identites[k - 1];
    e.Identite_latine_1 = e.Params_dialogue[1].Brut();
    e.Identite_latine_2 = e.Params_dialogue[2].Brut();
    e.Identite_latine_3 = e.Params_dialogue[3].Brut();
    e.Identite_latine_4 = e.Params_dialogue[4].Brut();
    e.Identite_latine_5 = e.Params_dialogue[5].Brut();
    e.Identite_latine_6 = e.Params_dialogue[6].Brut();
    e.Identite_latine_7 = e.Params_dialogue[7].Brut();
    e.Identite_latine_8 = e.Params_dialogue[8].Brut();
    e.Identite_arabe_1 = e.Params_dialogue[9].Brut();
    e.Identite_arabe_2 = e.Params_dialogue[10].Brut();
    e.Identite_arabe_3 = e.Params_dialogue[11].Brut();
    e.Identite_arabe_4 = e.Params_dialogue[12].Brut();
    e.Identite_arabe_5 = e.Params_dialogue[13].Brut();
    e.Identite_arabe_6 = e.Params_dialogue[14].Brut();
    e.Identite_arabe_7 = e.Params_dialogue[15].Brut();
    e.Identite_arabe_8 = e.Params_dialogue[16].Brut();

    e.Langue = c.Langue == 1 || c.Langue == -1 ? c.Langue : 1;
    forms::Langue_des_dialogues(e.Langue);
}

// The database is made from the template when the folder has none, unless the clerk is
// given back the last copy, or wants no empty book beside what the folder keeps
// (Creer_le_livre_absent).
void Form1::Creer_base() {
    if (Fichier_present(Dossier(), "ZEM_BASE.MDB")) return;
    if (!Creer_le_livre_absent()) {
        livre_fait_ = Rupture::Remise;
        return;
    }
    const bool arabe = store::etat().Langue == 1;
    dao::Mise_en_place fait;
    try {
        fait = dao::DBEngine::CompactDatabase(Fichier_du_dossier(Dossier(), "ZEM_00.MDB").string(),
                                              (Dossier() / "ZEM_BASE.MDB").string());
    } catch (const dao::Erreur& err) {
        forms::MsgBox(Texte_erreur_de_fichier({err.Number, err.Description}, arabe) +
                          (arabe ? "\nلم تُنشأ أي قاعدة." : "\nAucune base n'a été créée."),
                      forms::vbExclamation, Titre_programme);
        forms::End(store::Code_fin_erreur);
    }
    livre_fait_ = Rupture::Creee;
    // Journal files another program left beside the book's name are none of the new book's.
    Noter_ecartes(Dossier(), fait.ecartes);
    if (!fait.ecartes.empty()) {
        const std::string noms = Noms_ecartes({fait.ecartes.begin(), fait.ecartes.end()}, arabe);
        forms::MsgBox(arabe ? "أُنشئت قاعدة فارغة. وُضعت جانبا ملفات يومية تُركت بجانب اسم القاعدة وليست لها : " + noms + "."
                            : "Une base vide a été créée. Les journaux laissés à côté du nom de la base, qui ne sont pas "
                              "les siens, ont été mis de côté : " + noms + ".",
                      forms::vbInformation, Titre_programme);
    }
}

void Form1::Demander_code() {
    store::Etat& e = store::etat();
    bool c1 = false, c11 = false;
    dao::Recordset& t = e.Table_mdps;
    if (t.RecordCount() > 0) {
        t.MoveFirst();
        c1 = t("C1").Bool();
        c11 = t("c11").Bool();
        e.Code_niveau1 = c1 ? Empreinte_lue(t("C3").Text()) : std::string();
        e.Code_niveau2 = c11 ? Empreinte_lue(t("c13").Text()) : std::string();
    } else {
        e.Code_niveau1.clear();
        e.Code_niveau2.clear();
    }
    e.Acces_restreint = 0;
    if (!c1 && !c11) return;

    e.Retour_dialogue = 0;
    {
        Form_v2 f;
        f.Show(forms::vbModal);
    }
    switch (e.Retour_dialogue) {
        case 1:
            if (!e.Code_niveau2.empty()) Appliquer_acces_restreint();
            break;
        case 2:
            break;
        default:
            store::Fermer_base();
            forms::End(Code_fin_acces_refuse);
    }
}

void Form1::Appliquer_acces_restreint() {
    store::Etat& e = store::etat();
    e.Acces_restreint = 1;
    mnu_6.Enabled(false);
    mnu_0.Enabled(false);
    tnor.Visible(false);
    mnu_Dispo.Visible(false);
    BCCP_mnu.Visible(false);
    for (int i : {1, 2, 3, 6}) {
        Image5(i).Visible(false);
        Image6(i).Visible(false);
        Label4(i).Visible(false);
    }
}

void Form1::Lire_resolution() {
    const std::filesystem::path f = Fichier_du_dossier(Dossier(), "R_Ecran.TXT");
    if (!Fichier_present(Dossier(), "R_Ecran.TXT")) return;
    std::vector<std::string> valeurs;
    try {
        valeurs = rt::Lire_valeurs(f);
    } catch (...) {
        return;
    }
    // The first value (the start size chosen) asks for nothing.
    if (valeurs.size() > 1 && rt::Val(valeurs[1]) == 1) R1_Click();
    if (valeurs.size() > 2 && rt::Val(valeurs[2]) == 1) R2_Click();
}

// Every error here is ignored: what could not be read keeps its default.
void Form1::Lire_identifs_exercice() {
    store::Etat& e = store::etat();
    e.Adresse_organisme.clear();
    e.Telephone_organisme.clear();
    e.Courriel_organisme.clear();
    e.Site_organisme.clear();
    e.Exercice_courant = Exercice_par_defaut;
    try {
        if (Fichier_present(Dossier(), "Identifs.TXT")) {
            const std::vector<std::string> v = rt::Lire_valeurs(Fichier_du_dossier(Dossier(), "Identifs.TXT"));
            std::string* lignes[4] = {&e.Adresse_organisme, &e.Telephone_organisme, &e.Courriel_organisme,
                                      &e.Site_organisme};
            for (std::size_t i = 0; i < 4 && i < v.size(); ++i) *lignes[i] = v[i];
        }
    } catch (...) {
    }
    dao::Recordset& t = e.Table_permn;
    try {
        if (t.RecordCount() == 0) {
            t.AddNew();
            t("exercice") = dao::Variant(e.Exercice_courant);
            t.Update();
        } else {
            t.MoveFirst();
            e.Exercice_courant = static_cast<int>(t("exercice").Long());
        }
    } catch (...) {
        try {
            if (t.EditMode() != 0) t.CancelUpdate();
        } catch (...) {
        }
    }
}

// ---- Shut-down -----------------------------------------------------------------


// What the quit says when its copy of the book was not made, in the session's language:
// why, which copy is kept, and what comes next; the error's own words, when there is one,
// on a line of their own after it.
std::string Form1::Texte_copie_non_faite(Copie_non_faite pourquoi, const Erreur_decrite* erreur) const {
    const std::filesystem::path copie =
        Fichier_du_dossier(Fichier_du_dossier(Dossier(), "ARCHIVES"), "ZEM_BASE.MDB");
    std::error_code ec;
    const std::string date = std::filesystem::is_regular_file(copie, ec) ? Ecrit_le(copie) : std::string();
    const bool arabe = store::etat().Langue == 1;
    std::string texte;
    switch (pourquoi) {
    case Copie_non_faite::Base_endommagee:
        texte = arabe ? "قاعدة الـمـعـطـيات تالفة : لم تُحفظ نسختها الاحتياطية."
                      : "La base de données est endommagée : sa copie de sauvegarde n'a pas été faite.";
        break;
    case Copie_non_faite::Cumuls_faux:
        texte = arabe ? "تراكمات القاعدة لا توافق أسطرها : لم تُحفظ نسختها الاحتياطية."
                      : "Les cumuls de la base ne correspondent pas à ses lignes : sa copie de sauvegarde n'a pas été "
                        "faite.";
        break;
    case Copie_non_faite::Disque_plein:
        texte = arabe ? "القرص ممتلئ : لم تُحفظ النسخة الاحتياطية للقاعدة."
                      : "Le disque est plein : la copie de sauvegarde de la base n'a pas été faite.";
        break;
    case Copie_non_faite::Echec:
        texte = arabe ? "لم تُحفظ النسخة الاحتياطية للقاعدة." : "La copie de sauvegarde de la base n'a pas été faite.";
        break;
    case Copie_non_faite::Annulee:
        texte = arabe ? "لم تُحفظ النسخة الاحتياطية للقاعدة : أوقفتَ نسخها."
                      : "La copie de sauvegarde de la base n'a pas été faite : vous l'avez arrêtée.";
        break;
    }
    texte += "\n";
    if (arabe)
        texte += date.empty() ? std::string("لا توجد أي نسخة احتياطية سابقة.")
                              : "النسخة الاحتياطية المؤرخة في " + date + " محفوظة كما هي.";
    else
        texte += date.empty() ? std::string("Aucune copie de sauvegarde plus ancienne n'existe.")
                              : "La copie de sauvegarde du " + date + " est gardée telle quelle.";
    texte += "\n";
    switch (pourquoi) {
    case Copie_non_faite::Base_endommagee:
        if (arabe)
            texte += date.empty() ? std::string("عند التشغيل القادم، سيفحص تامرفيلا القاعدة ويقترح تصليحها.")
                                  : "عند التشغيل القادم، سيفحص تامرفيلا القاعدة ويقترح وضع هذه النسخة مكانها (دون العمل "
                                    "المنجز بعدها) أو تصليحها.";
        else
            texte += date.empty() ? std::string("Au prochain démarrage, Tamervila vérifiera la base et proposera de la "
                                                "réparer.")
                                  : "Au prochain démarrage, Tamervila vérifiera la base et proposera de remettre cette "
                                    "copie à sa place (le travail fait depuis n'y sera pas) ou de la réparer.";
        break;
    case Copie_non_faite::Cumuls_faux:
        texte += arabe ? "عند التشغيل القادم، سيعيد تامرفيلا حساب التراكمات انطلاقا من الأسطر."
                       : "Au prochain démarrage, Tamervila refera les cumuls à partir des lignes.";
        break;
    case Copie_non_faite::Disque_plein:
        texte += arabe ? "حرر مكانا على القرص : ستُحفظ النسخة عند المغادرة القادمة."
                       : "Libérez de la place sur le disque : la prochaine sortie fera la copie.";
        break;
    case Copie_non_faite::Echec:
    case Copie_non_faite::Annulee:
        texte += arabe ? "ستُحفظ النسخة عند المغادرة القادمة." : "La prochaine sortie fera la copie.";
        break;
    }
    if (erreur) {
        const std::string mots = Texte_erreur(erreur->Numero, erreur->Description, "   ");
        texte += "\n" + (arabe ? rt::De_gauche_a_droite(mots) : mots);
    }
    return texte;
}

// What the quit says when it kept the last copy before the copy of a book that is not its
// continuation took its place: where it is, and how it comes back.
std::string Form1::Texte_copie_gardee(const std::filesystem::path& gardee, Rupture pourquoi) const {
    const std::string date = Ecrit_le(gardee);
    const bool arabe = store::etat().Langue == 1;
    struct Raison {
        Rupture rupture;
        const char *francais, *arabe;
    };
    static constexpr Raison Raisons[] = {
        {Rupture::Non_notee, "aucune sortie de Tamervila ne l'a notée comme sa suite",
         "لم تسجلها أي مغادرة لتامرفيلا استمرارا لها"},
        {Rupture::Dossier_ouvert, "le dossier du programme était ouvert à d'autres comptes, qui pouvaient la changer",
         "كان مجلد البرنامج مفتوحا لحسابات أخرى كان بإمكانها تغييرها"},
        {Rupture::Changee, "elle n'est plus telle que la dernière sortie de Tamervila l'a laissée",
         "لم تعد كما تركتها آخر مغادرة لتامرفيلا"},
        {Rupture::Creee, "base créée à partir du modèle", "قاعدة منشأة من النموذج"},
        {Rupture::Remise, "base remise en place", "قاعدة موضوعة مكانها"},
        {Rupture::Importee, "base importée d'une archive", "قاعدة مسترجعة من أرشيف"},
        {Rupture::Reparee, "base réparée", "قاعدة مصلحة"},
        {Rupture::Ecrite_ailleurs, "base écrite par un autre programme pendant la session",
         "كتبها برنامج آخر أثناء الحصة"},
    };
    std::string raison;
    for (const Raison& r : Raisons)
        if (r.rupture == pourquoi) raison = arabe ? r.arabe : r.francais;
    // A book that is the last copy's continuation: the copy is not the one the note says checked.
    if (arabe)
        return (raison.empty() ? "آخر نسخة احتياطية ليست تلك التي سجلت آخر مغادرة أنها فُحصت"
                               : "القاعدة ليست استمرارا لآخر نسخة احتياطية (" + raison + ")") +
               std::string(" : حُفظت تلك النسخة، المؤرخة في ") + date + "، باسم\n" +
               rt::De_gauche_a_droite(gardee.string()) +
               "\nقبل أن تأخذ النسخة الجديدة مكانها. تُسترجع كأرشيف (مـلـفـات، اسـتـرجـاع الـقاعـدة).";
    return (raison.empty() ? std::string("La dernière copie de sauvegarde n'est pas celle que la dernière sortie a "
                                         "notée vérifiée")
                           : "La base n'est pas la suite de la dernière copie de sauvegarde (" + raison + ")") +
           " : cette copie, du " + date + ", est gardée sous le nom\n" + gardee.string() +
           "\navant que la nouvelle copie ne prenne sa place. Elle se restaure comme une archive (Fichier, Importer la "
           "base de données).";
}

// What the quit says when its copy took the last one's place but the disk did not confirm
// it (the sync of the folder after the rename failed), in the session's language: the
// copy named, what became of the one before it (kept under `gardee`, or gone), what to do;
// the error's own words, with the system's reason, on a line of their own after it.
std::string Form1::Texte_copie_non_confirmee(const dao::Erreur_apres_mise_en_place& erreur,
                                             const std::filesystem::path& gardee) const {
    const bool arabe = store::etat().Langue == 1;
    const std::string copie = arabe ? rt::De_gauche_a_droite(erreur.Fichier) : erreur.Fichier;
    std::string texte;
    if (arabe)
        texte = (erreur.Remplace ? "أخذت النسخة الاحتياطية الجديدة للقاعدة مكان السابقة، لكن القرص لم يؤكد كتابتها :\n"
                                 : "وُضعت النسخة الاحتياطية للقاعدة في مكانها، لكن القرص لم يؤكد كتابتها :\n") +
                copie + "\n";
    else
        texte = std::string(erreur.Remplace ? "La nouvelle copie de sauvegarde de la base a pris la place de la "
                                              "précédente, mais le disque n'a pas confirmé son écriture :\n"
                                            : "La copie de sauvegarde de la base a été mise à sa place, mais le disque "
                                              "n'a pas confirmé son écriture :\n") +
                copie + "\n";
    if (!gardee.empty()) {
        const std::string date = Ecrit_le(gardee);
        texte += arabe ? "النسخة السابقة، المؤرخة في " + date + "، محفوظة باسم\n" + rt::De_gauche_a_droite(gardee.string()) +
                             "\n"
                       : "La copie précédente, du " + date + ", est gardée sous le nom\n" + gardee.string() + "\n";
    } else if (erreur.Remplace) {
        texte += arabe ? "النسخة السابقة لم تعد موجودة.\n" : "La copie précédente n'existe plus.\n";
    }
    texte += arabe ? "افحص القرص : ستُحفظ النسخة من جديد عند المغادرة القادمة."
                   : "Vérifiez le disque : la prochaine sortie refera la copie.";
    const std::string mots = Texte_erreur(erreur.Number, erreur.Description, "   ");
    return texte + "\n" + (arabe ? rt::De_gauche_a_droite(mots) : mots);
}

namespace {

// What the quit says of the journal files another program left beside the last copy, set
// aside when its copy took that one's place: where they are.
std::string Texte_ecartes_de_la_copie(const std::vector<std::filesystem::path>& ecartes) {
    const bool arabe = store::etat().Langue == 1;
    const std::string noms = Noms_ecartes(ecartes, arabe);
    return arabe ? "أخذت النسخة الاحتياطية الجديدة للقاعدة مكان السابقة. وُضعت جانبا ملفات يومية تُركت بجانب آخر نسخة "
                   "احتياطية وليست للنسخة الجديدة : " + noms + "."
                 : "La nouvelle copie de sauvegarde de la base a pris la place de la précédente. Les journaux laissés à "
                   "côté de la dernière copie de sauvegarde, qui ne sont pas ceux de la nouvelle copie, ont été mis de "
                   "côté : " + noms + ".";
}

}  // namespace

// The quit's copy of the book (Sauvegarder_a_la_sortie) and the note of the quit, written
// whatever the copy's outcome: the book as left when the program still vouches for it all
// (`sur`), unless its copy found it damaged or its balances not its rows'; the last copy as
// it stands; the book as the last copy's continuation when it is (`suite`). A copy that was not made
// is told, in the session's language, with the copy that is kept; one that took the last
// copy's place without the disk confirming it is told as such (Texte_copie_non_confirmee).
// A failure, other than the clerk's Cancel, ends the program on an error, as any step of
// the quit.
void Form1::Sauvegarder_en_partant(const rt::Etat_fichier& livre, const rt::Etat_fichier& sur, Rupture pourquoi,
                                   int& code) {
    store::Etat& e = store::etat();
    Note_de_sortie note = Note_de_sortie::Lire(Dossier());
    note.livre = sur;
    auto non_faite = [&](Copie_non_faite pourquoi, const Erreur_decrite* erreur) {
        forms::MsgBox(Texte_copie_non_faite(pourquoi, erreur), forms::vbExclamation, Titre_programme);
    };
    std::filesystem::path gardee;
    try {
        const Copie_de_sortie fait =
            Sauvegarder_a_la_sortie(Dossier(), e.Chemin_base, livre, note, pourquoi == Rupture::Aucune);
        gardee = fait.gardee;
        if (!fait.gardee.empty())
            forms::MsgBox(Texte_copie_gardee(fait.gardee, pourquoi), forms::vbInformation, Titre_programme);
        if (!fait.ecartes.empty())
            forms::MsgBox(Texte_ecartes_de_la_copie(fait.ecartes), forms::vbInformation, Titre_programme);
        if (fait.non_confirmee) {
            // The copy is in place, the disk did not confirm it: a failure of the quit.
            code = store::Code_fin_erreur;
            forms::MsgBox(Texte_copie_non_confirmee(*fait.non_confirmee, fait.gardee), forms::vbExclamation,
                          Titre_programme);
        }
    } catch (const forms::Annulation&) {
        // The clerk chose to quit without waiting for the copy: the one of the last quit
        // stays as it was.
        non_faite(Copie_non_faite::Annulee, nullptr);
    } catch (const Cumuls_de_la_copie_faux&) {
        // The next start compares them with the rows and makes them again.
        note.livre = {};
        non_faite(Copie_non_faite::Cumuls_faux, nullptr);
    } catch (...) {
        code = store::Code_fin_erreur;
        const Erreur_decrite d = Erreur_courante();
        bool refuse = false;
        try {
            throw;
        } catch (const dao::Erreur& err) {
            refuse = Livre_refuse(err.Number);
        } catch (...) {
        }
        if (refuse) {
            // A damaged book: the clerk is told what to do next rather than the engine's
            // words, and the next start checks it whole.
            note.livre = {};
            non_faite(Copie_non_faite::Base_endommagee, nullptr);
        } else {
            non_faite(d.Numero == dao::errDiskFull || d.Numero == Erreur_disque_plein ? Copie_non_faite::Disque_plein
                                                                                      : Copie_non_faite::Echec,
                      &d);
        }
    }
    note.Ecrire(Dossier());
    // Kept copies beyond their bound go once newer ones vouch for them; never the one this
    // quit just named to the clerk. Each is read again before it goes: a large one shows
    // its progress.
    std::optional<forms::Progression> lecture;
    Elaguer_copies_gardees(Dossier(), gardee, [&](int64_t lu, int64_t total) {
        if (!lecture) lecture.emplace("Copies gardées");
        lecture->Rapporter("Lecture d'une copie gardée avant de la retirer", lu, total);
    });
}

void Form1::Form_QueryUnload(int& Cancel, int UnloadMode) {
    store::Etat& e = store::etat();
    const std::string question = e.Langue != 1 ? "Veuiller Confirmer Fin de Travail !!" : "تأكـيد  انـتهاء  الـحـصـة";
    if (!forms::Question_oui_non(question, forms::Par_defaut::Oui, Titre_programme)) {
        Cancel = 1;
        return;
    }

    // Each step that fails is told, and the next ones still run; the program then
    // ends on an error.
    int code = 0;

    // The screen choice.
    try {
        rt::Ecrire_valeurs(Fichier_du_dossier(Dossier(), "R_Ecran.TXT"),
                           {rt::Variant(e.Choix_R0), rt::Variant(e.Choix_R1), rt::Variant(e.Choix_R2)});
    } catch (...) {
        Signaler_echec_de_sortie(code);
    }
    if (e.Resolution_changee != 0) systeme::Changer_resolution(e.Largeur_ecran_depart, e.Hauteur_ecran_depart);

    // A book written by another since the program knew it may be another book copied in
    // its place: not the last copy's continuation; nor one the program no longer holds open.
    Rupture pourquoi = Rupture_du_livre();
    if (pourquoi == Rupture::Aucune && !e.Base_donnees.IsOpen()) pourquoi = Rupture::Non_notee;
    else if (pourquoi == Rupture::Aucune && store::confiance().Etat(e.Base_donnees).vide())
        pourquoi = Rupture::Ecrite_ailleurs;
    // Balances that are no longer the rows' are made again before the book is copied; what
    // keeps them from being compared is left to the copy's check.
    try {
        Controler_cumuls(Cumuls_verifies::Non_compares, true);
    } catch (...) {
    }

    // The book as this process last committed it, and as it vouches for it all (proved,
    // its balances its rows', whole): what the copy and the note of the quit need, read
    // while the program still has the book open.
    const rt::Etat_fichier livre = store::confiance().Etat(e.Base_donnees);
    const rt::Etat_fichier sur = store::confiance().Note_de_fin(e.Base_donnees);
    store::Fermer_base();
    try {
        if (e.Espace_travail.IsSet()) e.Espace_travail.Close();
    } catch (...) {
    }

    // The backup copy of the database, unless it is already the book's.
    Sauvegarder_en_partant(livre, sur, pourquoi, code);

    // The interface language, when it changed.
    try {
        if (e.Langue != 1 && e.Langue != -1) e.Langue = 1;
        const std::string fiche4(e.Fiche_config[4].begin(), e.Fiche_config[4].end());
        if (e.Langue != Langue_de_fiche(fiche4)) {
            const std::string nouvelle = Fiche_avec_langue(fiche4, e.Langue);
            Ecrire_fiche_langue(fichier_config_.empty() ? Fichier_du_dossier(Dossier(), "ZEM_CFIG.CFG")
                                                               : fichier_config_,
                                       nouvelle);
            std::copy(nouvelle.begin(), nouvelle.end(), e.Fiche_config[4].begin());
        }
    } catch (...) {
        Signaler_echec_de_sortie(code);
    }
    forms::End(code);
}

}  // namespace shell

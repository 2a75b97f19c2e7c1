#include "store/base.h"

#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/evenement.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/nombres.h"
#include "store/confiance.h"
#include "store/cumuls.h"
#include "store/etat.h"
#include "store/format.h"
#include "store/outils.h"
#include "store/schema.h"
#include "store/suivi.h"

namespace store {

namespace {

constexpr const char* Titre = "Tamervila";

using rt::Erreur_decrite;
using rt::Texte_erreur;

void Fermer_sans_erreur(dao::Database& base) {
    try {
        base.Close();
    } catch (...) {
    }
}

// A first open that failed: nothing of it may keep the file (the shell's repair works on
// it), and the error goes to the shell with where it was met.
[[noreturn]] void Echouer_ouverture(const Erreur_decrite& e, Echec_ouverture::Ou endroit) {
    Fermer_sans_erreur(etat().Base_donnees);
    throw Echec_ouverture(e, endroit);
}

// The windows' own recordsets, in the order their windows made them.
std::vector<Recordsets_propres*>& Registre_propres() {
    static std::vector<Recordsets_propres*> r;
    return r;
}

void Reprendre_base();

// A reopen left undone: the clerk's next event does it.
void Reprendre_au_prochain_evenement() {
    etat().Base_a_rouvrir = true;
    forms::Avant_chaque_evenement(&Reprendre_base);
}

// What the clerk's next event does after a failed reopen: the database opened
// again, then the own recordsets of the window whose reopen failed, before the
// event's handler runs. A lock is not waited for; a failure leaves it all for the
// next event to try again, and says nothing (the handler meets the closed
// database if it needs it).
void Reprendre_base() {
    Etat& s = etat();
    if (!s.Base_a_rouvrir) {
        forms::Avant_chaque_evenement(nullptr);
        return;
    }
    const int attente = dao::DBEngine::LockTimeout;
    dao::DBEngine::LockTimeout = 0;
    try {
        if (!s.Base_donnees.IsOpen()) Ouvrir_base();
        for (Recordsets_propres* p : Registre_propres()) p->Ouvrir_si_en_attente();
        s.Base_a_rouvrir = false;
    } catch (...) {
        s.Base_a_rouvrir = true;
    }
    dao::DBEngine::LockTimeout = attente;
}

// A failed open once the start-up is past: a window's reopen before its save.
// Nothing of the open stays; the error goes on to the window's handler, which
// tells it and keeps the window as the clerk left it; the clerk's next event
// opens the database again. Called inside the catch of the failure.
[[noreturn]] void Echec_reouverture() {
    Fermer_sans_erreur(etat().Base_donnees);
    Reprendre_au_prochain_evenement();
    throw;
}

// Opening or closing the database inside a transaction would lose the work of the
// transaction: it is a fault of the caller, reported to it, never done.
void Refuser_dans_une_transaction(const char* operation) {
    const Etat& s = etat();
    if (s.Espace_travail.IsSet() && s.Espace_travail.InTransaction())
        throw dao::Erreur(dao::errInTransaction, std::string("Opération non supportée dans les transactions : ") +
                                                     operation + " pendant une transaction.");
}

// The table check, on the open database: the schema is already read by the open, so a
// check costs no access to the file.

// The shared recordsets and their tables, in the order they are opened.
struct Recordset_partage {
    const char* table;
    dao::Recordset Etat::*membre;
};
constexpr Recordset_partage Recordsets_partages[] = {
    {"Fournisseurs", &Etat::Table_fournisseurs}, {"Produits", &Etat::Table_produits},
    {"AGENTS", &Etat::Table_agents},             {"Chapitres", &Etat::Table_chapitres},
    {"BANQUES", &Etat::Table_banques},           {"Recettes", &Etat::Table_recettes},
    {"Depenses", &Etat::Table_depenses},         {"Remb", &Etat::Table_remb},
    {"Articles", &Etat::Table_articles},         {"Tampon", &Etat::Table_tampon},
    {"textes", &Etat::Table_textes},             {"Transf", &Etat::Table_transf},
    {"FONCTIONS", &Etat::Table_fonctions},       {"MDPS", &Etat::Table_mdps},
    {"Permn", &Etat::Table_permn},
};

// The ARCHIVES folder of the program folder, whatever the case of its name; made
// (owner only) when missing.
void Assurer_dossier_archives(const std::filesystem::path& dossier) {
    const std::filesystem::path archives = rt::Fichier_du_dossier(dossier, "ARCHIVES");
    if (Fichier_existe(archives, Attribut_dossier)) return;
    if (!rt::Creer_dossier_prive(archives) && !std::filesystem::is_directory(archives))
        std::filesystem::create_directory(archives);  // says why it cannot be made
}

void Creer_table(const char* nom) {
    dao::Database& b = etat().Base_donnees;
    try {
        b.TableDefs(nom);
        return;
    } catch (const dao::Erreur& e) {
        if (e.Number != dao::errItemNotFound) {
            forms::MsgBox(Texte_erreur({e.Number, e.Description}), forms::vbExclamation, Titre);
            return;
        }
    }
    // The table is missing: an error from here on is Ouvrir_base's.
    b.TableDefs_Append(Table_du_schema(nom).Definition);
}

// What an open adds to a book once its tables are there: the fields, look-up
// indexes and running balances of this release. Ouvrir_base and Completer_base
// both end with it, so that the check of an archive wants what an open makes.
// An older book is brought up to date in one transaction, which ends by writing
// this release's format into it (unless an index could not be made: the next open
// tries again).
void Completer_apres_tables(dao::Workspace& espace, dao::Database& b, int64_t format,
                            const dao::Avancement& avancement) {
    if (format >= Format_courant) {
        Completer_champs(espace, b);
        Completer_index(b);
        Completer_cumuls(espace, b);
        return;
    }
    // Its indexes sorted on disk by the machine's cores, the connection's own settings
    // back once the transaction has ended.
    dao::Reglages_travail_long reglages(b);
    dao::Transaction t(espace);
    if (avancement) avancement("Champs de la base", 0, 0);
    Completer_champs(espace, b);
    const bool index = Completer_index_maintenant(b, avancement);
    const bool cumuls = Completer_cumuls(espace, b, avancement);
    if (index) Ecrire_format_courant(b);
    // The commit waits on the disk for every page the update wrote: a step of its own.
    if (avancement) avancement("Enregistrement de la mise à jour", 0, 0);
    t.Valider();
    // Made from the rows within the update: the checks that follow (the trial open of an
    // archive, the start's) have nothing to compare while the book stays so.
    if (cumuls) confiance().Etablir(b, Confiance::Cumuls);
}

// A file with a journal or a write-ahead log beside it is proved a book of the program on
// a copy of the three, where the engine plays them back, before the file itself is
// opened: the engine would play them back into it at its first read, and the file may be
// another program's. The copy is a temporary file of the program beside the book, gone
// once proved. Throws what the proof of the copy throws, naming the file; a disk too full
// for the copy as a full disk (dao::errDiskFull), the file and its journal as they were.
void Prouver_avant_d_ecrire(const std::string& chemin) {
    namespace fs = std::filesystem;
    if (!dao::DBEngine::HasJournal(chemin)) return;
    rt::Fichier_provisoire copie(fs::path(chemin).parent_path());
    const std::string nom = copie.Chemin().string();
    struct Menage {
        const std::string& nom;
        ~Menage() {
            std::error_code ec;
            for (const std::string_view cote : rt::Journaux) fs::remove(nom + std::string(cote), ec);
        }
    } menage{nom};
    dao::DBEngine::Copier_avec_journaux(chemin, copie);
    dao::Workspace espace = dao::DBEngine::CreateWorkspace("Preuve", "ADMIN", "");
    try {
        dao::Database b = espace.OpenDatabase(nom);
        try {
            Prouver_livre(b);
        } catch (...) {
            b.Close();
            throw;
        }
        b.Close();
    } catch (dao::Erreur& e) {
        espace.Close();
        for (std::size_t i = 0; (i = e.Description.find(nom, i)) != std::string::npos; i += chemin.size())
            e.Description.replace(i, nom.size(), chemin);
        throw;
    }
    espace.Close();
}

}  // namespace

Echec_ouverture::Echec_ouverture(const rt::Erreur_decrite& erreur, Ou endroit, const std::source_location& lieu)
    : rt::Erreur_numerotee(erreur.Numero, erreur.Description), rt::Origine(typeid(std::runtime_error), lieu),
      Endroit(endroit) {}

void Creer_table_Benefs() { Creer_table("Benefs"); }
void Creer_table_Passif() { Creer_table("Passif"); }
void Creer_table_Prelevmt() { Creer_table("Prelevmt"); }

void Ouvrir_base() {
    Refuser_dans_une_transaction("ouverture de la base");
    Etat& s = etat();
    try {
        Assurer_dossier_archives(s.Dossier_programme);

        // Nothing is written to a file not yet proved the program's book: a journal beside
        // it is played back once it is proved. At the start, the journal a program stopped
        // midway left beside the book is played back, or removed when it holds nothing.
        Prouver_avant_d_ecrire(s.Chemin_base);
        if (!s.Base_ouverte_une_fois) dao::DBEngine::Regler_journal(s.Chemin_base);

        // One open of the file; its failure is the file's, before any table check.
        try {
            s.Base_donnees = s.Espace_travail.OpenDatabase(s.Chemin_base);
        } catch (const forms::Fin_programme&) {
            throw;
        } catch (...) {
            if (s.Base_ouverte_une_fois) Echec_reouverture();
            const Erreur_decrite e = rt::Erreur_courante();
            // A file that is no book at all (a text, another program's database) is not a
            // damaged one: refused as such below, with what to do, and left as it is.
            if (e.Numero == dao::errCannotOpen) Prouver_fichier_illisible(s.Chemin_base);
            Echouer_ouverture(e, Echec_ouverture::Ou::Fichier);
        }

        // The file is proved a book of the program before anything is written to it: a
        // file of another program, or an empty one, is left as it is; a newer release's
        // book is refused by name.
        // A book as this process last committed it (store/confiance.h: closed here, or
        // left so by the last quit, and written by no other program since) was proved
        // already.
        if (!confiance().Tient(s.Base_donnees, Confiance::Prouve)) {
            Prouver_livre(s.Base_donnees);
            confiance().Etablir(s.Base_donnees, Confiance::Prouve);
        }
        const int64_t format = Lire_format(s.Base_donnees);
        Creer_table_Benefs();
        Creer_table_Passif();
        Creer_table_Prelevmt();
        if (format < Format_courant) {
            // A book of an earlier release is brought up to date in place: long on a
            // large book, and never stopped halfway.
            forms::Progression p("Mise à jour de la base");
            Suivi suivi(p);
            Completer_apres_tables(s.Espace_travail, s.Base_donnees, format, suivi.Avancement());
        } else
            Completer_apres_tables(s.Espace_travail, s.Base_donnees, format, {});

        for (const Recordset_partage& r : Recordsets_partages) s.*r.membre = s.Base_donnees.OpenRecordset(r.table);
    } catch (const forms::Fin_programme&) {
        throw;
    } catch (const Echec_ouverture&) {
        throw;
    } catch (...) {
        if (s.Base_ouverte_une_fois) Echec_reouverture();
        Echouer_ouverture(rt::Erreur_courante(), Echec_ouverture::Ou::Livre);
    }
    s.Base_ouverte_une_fois = true;
    s.Base_a_rouvrir = false;
}

Recordsets_propres::Recordsets_propres(std::function<void()> ouvrir) : ouvrir_(std::move(ouvrir)) {
    Registre_propres().push_back(this);
}

Recordsets_propres::~Recordsets_propres() { std::erase(Registre_propres(), this); }

void Recordsets_propres::Rouvrir() {
    en_attente_ = true;
    Fermer_base();
    try {
        Ouvrir_base();
        ouvrir_();
    } catch (...) {
        if (etat().Base_ouverte_une_fois) Reprendre_au_prochain_evenement();
        throw;
    }
    en_attente_ = false;
}

void Recordsets_propres::Ouvrir_si_en_attente() {
    if (!en_attente_) return;
    ouvrir_();
    en_attente_ = false;
}

void Fermer_base() {
    Refuser_dans_une_transaction("fermeture de la base");
    // The book as this program leaves it, for its next open: what was established of it
    // holds while no other program writes it.
    confiance().Fermeture(etat().Base_donnees);
    Fermer_sans_erreur(etat().Base_donnees);
}

void Completer_base(dao::Workspace& espace, dao::Database& b, const dao::Avancement& avancement) {
    const int64_t format = Lire_format(b);
    for (const Table_schema& t : Schema()) {
        if (!t.Ajoutee_a_l_ouverture) continue;
        if (!Definition_lue(b, t.Definition.Name)) b.TableDefs_Append(t.Definition);
    }
    Completer_apres_tables(espace, b, format, avancement);
}

void Essayer_ouverture(const std::string& chemin, const dao::Avancement& avancement) {
    dao::Workspace espace = dao::DBEngine::CreateWorkspace("Essai", "ADMIN", "");
    dao::Database b = espace.OpenDatabase(chemin);
    try {
        Completer_base(espace, b, avancement);
        // An archive brings its running balances: made again from its rows unless
        // they are exactly what its rows add up to (trusted once compared, while the file
        // stays as its check read it).
        Refaire_cumuls_s_ils_different(espace, b, avancement);
        for (const Recordset_partage& r : Recordsets_partages) b.OpenRecordset(r.table).Close();
    } catch (...) {
        b.Close();
        throw;
    }
    Fermer_en_confiance(b);
}

}  // namespace store

namespace store {

void Signaler_echec(const dao::Erreur& e, const std::string& suite) {
    forms::MsgBox(Texte_erreur({e.Number, e.Description}) + "\n" + suite, forms::vbCritical, Titre);
}

}  // namespace store

#include "store/base.h"

#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/dao/dao.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/outils.h"
#include "store/schema.h"

namespace store {

namespace {

constexpr const char* Titre = "Tamervila";

// Error numbers given to failures that do not come from the database engine.
constexpr long Erreur_acces_chemin = 75;
constexpr long Erreur_appel = 5;

struct Erreur_decrite {
    long Numero;
    std::string Description;
};

// The number and description of the exception being handled.
Erreur_decrite Decrire_erreur_courante() {
    try {
        throw;
    } catch (const dao::Erreur& e) {
        return {e.Number, e.Description};
    } catch (const std::filesystem::filesystem_error&) {
        return {Erreur_acces_chemin, "Erreur d'accès au chemin ou au fichier"};
    } catch (const std::exception& e) {
        return {Erreur_appel, e.what()};
    } catch (...) {
        return {Erreur_appel, "Erreur inconnue"};
    }
}

std::string Texte_erreur(const Erreur_decrite& e) {
    return "Erreur N° " + rt::Str(static_cast<int64_t>(e.Numero)) + "\n" + e.Description;
}

void Fermer_sans_erreur(dao::Database& base) {
    try {
        base.Close();
    } catch (...) {
    }
}

// A file that another program holds: busy, not damaged.
bool Occupee(const Erreur_decrite& e) { return e.Numero == dao::errLocked || e.Numero == dao::errInUse; }

// The end of a failed open: the message, the repair window, the end of the program.
// A file that another program holds is busy, not damaged: the repair is not offered.
[[noreturn]] void Echec_ouverture(const Erreur_decrite& e) {
    Etat& s = etat();
    // The repair works on the file: nothing of this open may keep it.
    Fermer_sans_erreur(s.Base_donnees);
    if (Occupee(e)) {
        forms::MsgBox(Texte_erreur(e), forms::vbExclamation, Titre);
        forms::End(Code_fin_erreur);
    }
    forms::MsgBox(Texte_erreur(e) + "Chargeent du module de réparation", forms::vbExclamation, Titre);
    if (s.Ouvrir_reparation) s.Ouvrir_reparation();
    forms::End(Code_fin_erreur);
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

}  // namespace

void Creer_table_Benefs() { Creer_table("Benefs"); }
void Creer_table_Passif() { Creer_table("Passif"); }
void Creer_table_Prelevmt() { Creer_table("Prelevmt"); }

void Ouvrir_base() {
    Refuser_dans_une_transaction("ouverture de la base");
    Etat& s = etat();
    try {
        Assurer_dossier_archives(s.Dossier_programme);

        // One open of the file. When it fails, each of the three table checks, which
        // come first, meets that same failure and says so; then the open-failure path.
        // A file busy elsewhere is told once: it is not damaged, only taken.
        try {
            s.Base_donnees = s.Espace_travail.OpenDatabase(s.Chemin_base);
        } catch (const forms::Fin_programme&) {
            throw;
        } catch (...) {
            const Erreur_decrite e = Decrire_erreur_courante();
            if (!Occupee(e))
                for (int controle = 0; controle < 3; ++controle)
                    forms::MsgBox(Texte_erreur(e), forms::vbExclamation, Titre);
            Echec_ouverture(e);
        }

        Creer_table_Benefs();
        Creer_table_Passif();
        Creer_table_Prelevmt();
        Completer_champs(s.Espace_travail, s.Base_donnees);
        Completer_index(s.Base_donnees);

        for (const Recordset_partage& r : Recordsets_partages) s.*r.membre = s.Base_donnees.OpenRecordset(r.table);
    } catch (const forms::Fin_programme&) {
        throw;
    } catch (...) {
        Echec_ouverture(Decrire_erreur_courante());
    }
}

void Fermer_base() {
    Refuser_dans_une_transaction("fermeture de la base");
    Fermer_sans_erreur(etat().Base_donnees);
}

void Completer_base(dao::Workspace& espace, dao::Database& b) {
    for (const Table_schema& t : Schema()) {
        if (!t.Ajoutee_a_l_ouverture) continue;
        try {
            b.TableDefs(t.Definition.Name);
        } catch (const dao::Erreur& e) {
            if (e.Number != dao::errItemNotFound) throw;
            b.TableDefs_Append(t.Definition);
        }
    }
    Completer_champs(espace, b);
    Completer_index(b);
}

void Essayer_ouverture(const std::string& chemin) {
    dao::Workspace espace = dao::DBEngine::CreateWorkspace("Essai", "ADMIN", "");
    dao::Database b = espace.OpenDatabase(chemin);
    try {
        Completer_base(espace, b);
        for (const Recordset_partage& r : Recordsets_partages) b.OpenRecordset(r.table).Close();
    } catch (...) {
        b.Close();
        throw;
    }
    b.Close();
}

}  // namespace store

namespace store {

void Signaler_echec(const dao::Erreur& e, const std::string& suite) {
    forms::MsgBox("Erreur N° " + rt::Str(e.Number) + "\n" + e.Description + "\n" + suite, forms::vbCritical,
                  "Tamervila");
}

}  // namespace store

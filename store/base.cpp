#include "store/base.h"

#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/dao/dao.h"
#include "platform/forms/msgbox.h"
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

// The end of a failed open: the message, the repair window, the end of the program.
[[noreturn]] void Echec_ouverture(const Erreur_decrite& e) {
    forms::MsgBox(Texte_erreur(e) + "Chargeent du module de réparation", forms::vbExclamation, Titre);
    Etat& s = etat();
    // The repair works on the file: nothing of this open may keep it.
    Fermer_sans_erreur(s.Base_ajout);
    if (s.Ouvrir_reparation) s.Ouvrir_reparation();
    forms::End();
}

void Creer_table(const char* nom) {
    Etat& s = etat();
    try {
        s.Base_ajout = s.Espace_travail.OpenDatabase(s.Chemin_base);
        s.Base_ajout.TableDefs(nom);
        s.Base_ajout.Close();
        return;
    } catch (const forms::Fin_programme&) {
        throw;
    } catch (...) {
        Erreur_decrite e = Decrire_erreur_courante();
        if (e.Numero != dao::errItemNotFound) {
            Fermer_sans_erreur(s.Base_ajout);
            forms::MsgBox(Texte_erreur(e), forms::vbExclamation, Titre);
            return;
        }
    }
    // The table is missing: an error from here on is Ouvrir_base's.
    s.Base_ajout.TableDefs_Append(Table_du_schema(nom).Definition);
    s.Base_ajout.Close();
}

}  // namespace

void Creer_table_Benefs() { Creer_table("Benefs"); }
void Creer_table_Passif() { Creer_table("Passif"); }
void Creer_table_Prelevmt() { Creer_table("Prelevmt"); }

void Ouvrir_base() {
    Etat& s = etat();
    try {
        const std::filesystem::path archives = s.Dossier_programme / "ARCHIVES";
        if (!Fichier_existe(archives, Attribut_dossier)) std::filesystem::create_directory(archives);

        Creer_table_Benefs();
        Creer_table_Passif();
        Creer_table_Prelevmt();

        s.Base_donnees = s.Espace_travail.OpenDatabase(s.Chemin_base);
        dao::Database& b = s.Base_donnees;
        s.Table_fournisseurs = b.OpenRecordset("Fournisseurs");
        s.Table_produits = b.OpenRecordset("Produits");
        s.Table_agents = b.OpenRecordset("AGENTS");
        s.Table_chapitres = b.OpenRecordset("Chapitres");
        s.Table_banques = b.OpenRecordset("BANQUES");
        s.Table_recettes = b.OpenRecordset("Recettes");
        s.Table_depenses = b.OpenRecordset("Depenses");
        s.Table_remb = b.OpenRecordset("Remb");
        s.Table_articles = b.OpenRecordset("Articles");
        s.Table_tampon = b.OpenRecordset("Tampon");
        s.Table_textes = b.OpenRecordset("textes");
        s.Table_transf = b.OpenRecordset("Transf");
        s.Table_fonctions = b.OpenRecordset("FONCTIONS");
        s.Table_mdps = b.OpenRecordset("MDPS");
        s.Table_permn = b.OpenRecordset("Permn");
    } catch (const forms::Fin_programme&) {
        throw;
    } catch (...) {
        Echec_ouverture(Decrire_erreur_courante());
    }
}

void Fermer_base() { Fermer_sans_erreur(etat().Base_donnees); }

}  // namespace store

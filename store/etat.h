// The program's state: every public variable the windows share, in one object.
//
// Windows meet in the database and in these variables, never by calling each
// other. A caller sets what a modal window reads before showing it and reads the
// window's answer after it closed (Retour_dialogue, the slots of Params_dialogue,
// Agent_courant, ...). Members keep the names the windows use.
//
//     store::etat().Params_dialogue[3] = "Mois de Mars 2025";
//     std::string titre = store::etat().Params_dialogue[3].Lire();   // trimmed
//     std::string nom = store::etat().Params_dialogue[6].Lire_entier();  // whole
//
// Index conventions: every array keeps the bounds of its old declaration and
// checks them (store::Tableau): Params_dialogue 0 to 25, Chiffres_ligne 0 to 24,
// Lignes_texte 1 to 5, the month names 1 to 12, Fiche_config 1 to 4. An index out
// of bounds throws std::out_of_range.
//
// Whole numbers that hold keys, account numbers or counts are 64-bit; the small
// codes (language, result codes, months, years) are int.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/erreurs.h"

namespace store {

// A fixed-length string of N characters (characters, not bytes): a longer value
// is cut to N characters, a shorter one padded with blanks on the right; readers
// take it trimmed.
template <int N>
class Texte_fixe : public rt::TexteFixe<static_cast<std::size_t>(N)> {
    using Base = rt::TexteFixe<static_cast<std::size_t>(N)>;

public:
    static constexpr int Largeur = N;

    Texte_fixe() = default;
    Texte_fixe(std::string_view texte) : Base(texte) {}
    Texte_fixe(const char* texte) : Base(std::string_view(texte)) {}
    Texte_fixe(const std::string& texte) : Base(std::string_view(texte)) {}

    Texte_fixe& operator=(std::string_view texte) {
        Base::operator=(texte);
        return *this;
    }
    Texte_fixe& operator=(const char* texte) { return *this = std::string_view(texte); }
    Texte_fixe& operator=(const std::string& texte) { return *this = std::string_view(texte); }

    // The value as readers use it: without leading and trailing blanks.
    std::string Lire() const { return this->texte(); }
    // The value exactly as held: N characters.
    const std::string& Brut() const { return this->brut(); }
};

// A slot of Params_dialogue: a text of 40 characters, as readers have always
// taken it (Lire, Brut: padded with blanks, cut at 40), that also keeps the
// value written whole. A value that fits reads the same either way; the
// readers of a field that may be longer (a product's designation, a name, a
// letter line, an object) take it whole with Lire_entier.
//
//     p[6] = designation;                      // 50 characters
//     p[6].Lire();          // its first 40, trimmed
//     p[6].Lire_entier();   // all 50, trimmed
class Case_dialogue : public Texte_fixe<40> {
public:
    Case_dialogue() = default;
    Case_dialogue(std::string_view texte) : Texte_fixe<40>(texte), entier_(texte) {}
    Case_dialogue(const char* texte) : Case_dialogue(std::string_view(texte)) {}
    Case_dialogue(const std::string& texte) : Case_dialogue(std::string_view(texte)) {}

    Case_dialogue& operator=(std::string_view texte) {
        Texte_fixe<40>::operator=(texte);
        entier_ = texte;
        return *this;
    }
    Case_dialogue& operator=(const char* texte) { return *this = std::string_view(texte); }
    Case_dialogue& operator=(const std::string& texte) { return *this = std::string_view(texte); }

    // The value as written, however long, without leading and trailing blanks.
    std::string Lire_entier() const { return rt::Trim(entier_); }

private:
    std::string entier_;
};

// An array indexed from Premier to Dernier, as the old declarations were; every
// access is checked.
template <typename T, int Premier, int Dernier>
class Tableau {
    static_assert(Dernier >= Premier);

public:
    static constexpr int Borne_inf = Premier;
    static constexpr int Borne_sup = Dernier;

    T& operator[](int i) { return elements_[position(i)]; }
    const T& operator[](int i) const { return elements_[position(i)]; }
    T& at(int i) { return (*this)[i]; }
    const T& at(int i) const { return (*this)[i]; }

    static constexpr std::size_t size() { return Dernier - Premier + 1; }
    auto begin() { return elements_.begin(); }
    auto end() { return elements_.end(); }
    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }
    void fill(const T& v) { elements_.fill(v); }

private:
    static std::size_t position(int i) {
        if (i < Premier || i > Dernier)
            throw rt::Erreur_hors_limites("indice " + std::to_string(i) + " hors de " + std::to_string(Premier) +
                                    " .. " + std::to_string(Dernier));
        return static_cast<std::size_t>(i - Premier);
    }
    std::array<T, Dernier - Premier + 1> elements_{};
};

// One 84-byte record of the configuration file, as read at start-up.
using Fiche = std::array<uint8_t, 84>;

// A search of beneficiaries by name, handed to the beneficiary picker Form24B:
// the names that begin with what was typed (surname, first name or both; a
// blank criterion keeps every name), Latin names or their Arabic twins, among
// the active beneficiaries or all of them. What was typed is matched as typed,
// never read as a query or a pattern.
struct Recherche_agents {
    std::string Nom;
    std::string Prenom;
    bool Arabe = false;
    bool Actifs_seulement = true;
};

struct Etat {
    Etat() = default;
    Etat(const Etat&) = delete;
    Etat& operator=(const Etat&) = delete;

    // ---- Program-wide state -------------------------------------------------
    // The folder holding the program's files (ZEM_BASE.MDB, ARCHIVES, the
    // report templates, the configuration files). Set once at start-up.
    std::filesystem::path Dossier_programme;

    int Langue = 0;            // interface language: 1 Arabic, -1 French
    int Langue_etat = 0;       // language of the report heading: 1 Arabic, else Latin
    int Exercice_courant = 0;  // current fiscal year (4 digits)
    std::string Chemin_base;     // full path of ZEM_BASE.MDB; also the data file of every report
    std::string Chemin_fichier;  // path of the data file being read (configuration, debit file)
    int Acces_restreint = 0;     // 1: opened with the level-1 code while a level-2 code exists

    // Access codes: never held in clear. Code_niveau1 and Code_niveau2 hold the
    // salted hashes kept in MDPS ("" when the level has no code), Code_maitre the
    // hash kept in the workgroup file; a typed code is checked against them.
    // Mot_de_passe_base stays empty: the workgroup file holds only a hash.
    std::string Code_niveau1;
    std::string Code_niveau2;
    std::string Code_maitre;
    std::string Mot_de_passe_base;

    // Organisation identity (configuration file); widths 30 30 20 20 30 38 38 38.
    Texte_fixe<30> Identite_latine_1;
    Texte_fixe<30> Identite_latine_2;
    Texte_fixe<20> Identite_latine_3;
    Texte_fixe<20> Identite_latine_4;
    Texte_fixe<30> Identite_latine_5;
    Texte_fixe<38> Identite_latine_6;
    Texte_fixe<38> Identite_latine_7;
    Texte_fixe<38> Identite_latine_8;
    Texte_fixe<30> Identite_arabe_1;
    Texte_fixe<30> Identite_arabe_2;
    Texte_fixe<20> Identite_arabe_3;
    Texte_fixe<20> Identite_arabe_4;
    Texte_fixe<30> Identite_arabe_5;
    Texte_fixe<38> Identite_arabe_6;
    Texte_fixe<38> Identite_arabe_7;
    Texte_fixe<38> Identite_arabe_8;

    // Contact lines (Identifs.TXT).
    std::string Adresse_organisme;
    std::string Telephone_organisme;
    std::string Courriel_organisme;
    std::string Site_organisme;

    // Month names, index = month number (Remplir_noms_mois).
    Tableau<Texte_fixe<20>, 1, 12> Noms_mois_latins;
    Tableau<Texte_fixe<20>, 1, 12> Noms_mois_arabes;

    // Records 1 to 4 of the configuration file as read at start-up.
    Tableau<Fiche, 1, 4> Fiche_config;

    // Screen size found at start-up and the resolution chosen.
    int64_t Largeur_ecran_depart = 0;
    int64_t Hauteur_ecran_depart = 0;
    int Resolution_changee = 0;  // True = -1
    int Choix_R0 = 0;
    int Choix_R1 = 0;
    int Choix_R2 = 0;

    // ---- Values handed to and from modal windows ------------------------------
    int Retour_dialogue = 0;
    Tableau<Case_dialogue, 0, 25> Params_dialogue;

    int64_t Agent_courant = 0;    // AGENTS.num in hand; 0 = none
    int64_t Agent_zoom = 0;       // the beneficiary the read-only card opens on; <= 0: the first
    int64_t Article_courant = 0;  // Articles.num in hand; -1 = none chosen
    std::string Code_article_choisi;
    std::string Libelle_article_choisi;
    int64_t Chapitre_choisi = 0;
    int Nature_depense = 0;          // 1 aid, 2 loan
    double Reste_a_rembourser = 0;   // upper bound of the repayment dialog
    int64_t Pret_a_rembourser = 0;   // Depenses.num of the loan a typed repayment repays
    double Credit_article = 0;       // available credit left by the last Credit_disponible
    int Correction_faite = 0;
    int64_t Bordereau_affiche = 0;
    std::string Texte_auxiliaire;
    std::string Nom_etat;            // report template to print
    Recherche_agents Recherche_agent;  // the search the beneficiary picker lists
    int Mois_choisi = 0;
    int Trimestre_choisi = 0;
    int Annee_choisie = 0;
    int Mode_cout = 0;
    int64_t Nombre_agents = 0;
    Tableau<double, 0, 24> Chiffres_ligne;

    // The amount in words (Montant_en_lettres): lines 1 to Nombre_lignes_texte are
    // filled, the others are "".
    Tableau<std::string, 1, 5> Lignes_texte;
    int Nombre_lignes_texte = 0;

    // ---- Database objects (Ouvrir_base / Fermer_base) --------------------------
    dao::Workspace Espace_travail;
    dao::Database Base_donnees;

    dao::Recordset Table_fournisseurs;
    dao::Recordset Table_produits;
    dao::Recordset Table_agents;
    dao::Recordset Table_chapitres;
    dao::Recordset Table_banques;
    dao::Recordset Table_recettes;
    dao::Recordset Table_depenses;
    dao::Recordset Table_remb;
    dao::Recordset Table_articles;
    dao::Recordset Table_tampon;
    dao::Recordset Table_textes;
    dao::Recordset Table_transf;
    dao::Recordset Table_fonctions;
    dao::Recordset Table_mdps;
    dao::Recordset Table_permn;

    dao::Recordset Recordset_travail;  // a query result a menu check hands to the window it opens
    dao::Recordset Recordset_liste;    // scratch query of the list windows

    // Ouvrir_base opened the database once: the start-up is past, and a later
    // failure to open is a reopen's, which goes back to the window that asked.
    bool Base_ouverte_une_fois = false;
    // A reopen failed and nothing opened the database since: the clerk's next
    // event opens it first (store/base.h).
    bool Base_a_rouvrir = false;

    // ---- Scratch: set by each window before it reads them ---------------------
    std::string Requete;
    std::string Texte_travail;
    int64_t Indice = 0;
    int64_t Compteur = 0;
    int64_t Indice_liste = 0;
    int64_t Compteur_secondaire = 0;
    int64_t Numero_travail = 0;
    double Montant_travail = 0;
};

// The one program state.
Etat& etat();

// Puts every variable back to its value at program start (tests), and the trust of
// the book (store/confiance.h) with them. References to etat() stay valid.
void Reinitialiser_etat();

}  // namespace store

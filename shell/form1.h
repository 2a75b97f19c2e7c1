// The main window: loaded first, open from start to quit. Its load event is the
// start-up of the program, its query-unload the shut-down; its menu bar and
// toolbar open every other window, modally.
//
// Every action of the window (menu entry, toolbar picture, caption label, hover
// picture, identity lines, fiscal-year label...) goes through one dispatcher,
// Executer, which first checks that the action is permitted (restricted mode)
// and that the windows it opens exist (platform/forms/catalogue.h); an entry whose
// windows are not registered stays disabled. The checks of the required rows
// run before any window opens.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/fichiers.h"
#include "shell/dossier.h"
#include "shell/maintenance.h"
#include "store/base.h"

namespace shell {

class Form1 : public forms::Form {
public:
    // ---- Controls (created back to front) -------------------------------------
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // Image1(1): the background
    forms::Shape Shape_barre{*this, "Shape_barre"};        // the band behind the toolbar
    forms::Shape Shape_cadre{*this, "Shape_cadre"};        // the panel behind the identity lines
    forms::Image Image7{*this, "Image7"};                  // frame of the identity lines
    forms::Shape Shape1{*this, "Shape1"};                  // hover of the fiscal-year label
    forms::Shape Shape3{*this, "Shape3"};                  // hover of Label2
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // 0-2 identity lines, 7 fiscal year
    forms::Label Label2{*this, "Label2"};                  // "Nos autres logiciels"
    forms::Image Image4{*this, "Image4"};                  // the about picture
    forms::CommandButton SSCommand1{*this, "SSCommand1"};  // the user guide
    forms::Tableau<forms::Image> Image5{*this, "Image5"};  // toolbar pictures 0-8
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // their captions
    forms::Tableau<forms::Image> Image6{*this, "Image6"};  // their large hover pictures
    forms::Tableau<forms::ListBox> List1{*this, "List1"};  // work lists of the CCP check

    // ---- Menu bar ------------------------------------------------------------
    forms::Menu mnu_0{*this, "mnu_0", "&Fichiers"};
    forms::Menu mnu_id{mnu_0, "mnu_id", "Identification"};
    forms::Menu mnu_param{mnu_0, "mnu_param", "&Paramétrages"};
    forms::Menu mnu_Daira{mnu_param, "mnu_Daira", "Dairate"};
    forms::Menu mnu_Communes{mnu_param, "mnu_Communes", "Etablissements"};
    forms::Menu mnu_Fonctions{mnu_param, "mnu_Fonctions", "&Fonctions"};
    forms::Menu mnu_ty{mnu_param, "mnu_ty", "-"};
    forms::Menu mnu_2{mnu_param, "mnu_2", "&Chapitres"};
    forms::Menu mnu_art{mnu_param, "mnu_art", "&Articles"};
    forms::Menu mnu_exerc{mnu_0, "mnu_exerc", "Exercice"};
    forms::Menu mnu_rien0{mnu_0, "mnu_rien0", "-"};
    forms::Menu mnu_verr{mnu_0, "mnu_verr", "&Verrouillage"};
    forms::Menu mnu_4{mnu_0, "mnu_4", "&Archiver la base"};
    forms::Menu mnu_Imp{mnu_0, "mnu_Imp", "Importer une base"};
    forms::Menu mnu_mecano{mnu_0, "mnu_mecano", "&Réparer la base"};
    forms::Menu ctrl_ccp{mnu_0, "ctrl_ccp", "Contrôle Doublons CCP"};
    forms::Menu t2{mnu_0, "t2", "-"};
    forms::Menu mnu_5{mnu_0, "mnu_5", "&Quitter"};

    forms::Menu mnu_6{*this, "mnu_6", "&Mouvements"};
    forms::Menu mnu_1{mnu_6, "mnu_1", "&Bénéficiaies"};
    forms::Menu mnu_Nouv{mnu_1, "mnu_Nouv", "Nouveaux"};
    forms::Menu mnu_maj{mnu_1, "mnu_maj", "&Mise à jour"};
    forms::Menu mnu_rad{mnu_1, "mnu_rad", "&Radiations"};
    forms::Menu mnu_Reint{mnu_1, "mnu_Reint", "Réintégration"};
    forms::Menu Rech_R{mnu_6, "Rech_R", "Recherche Rapide"};
    forms::Menu mnu_7{mnu_6, "mnu_7", "&Recettes"};
    forms::Menu mnu_8{mnu_6, "mnu_8", "&Dépenses de Fonct."};
    forms::Menu mnu_inst{mnu_6, "mnu_inst", "Doosiers en instance"};
    forms::Menu mnu_Coor{mnu_6, "mnu_Coor", "Corrections"};
    forms::Menu mnu_Supp_Rec{mnu_Coor, "mnu_Supp_Rec", "Supprimer Recette"};
    forms::Menu mnu_16{mnu_Coor, "mnu_16", "Suppr. Dépense"};
    forms::Menu mnu_transf{mnu_Coor, "mnu_transf", "Transferts de crédits"};
    forms::Menu tct{mnu_Coor, "tct", "-"};
    forms::Menu mnu_tci{mnu_Coor, "mnu_tci", "Correction des imputations"};
    forms::Menu mnu_Cor_Ex{mnu_Coor, "mnu_Cor_Ex", "Correction Exercice"};
    forms::Menu tpr{mnu_6, "tpr", "-"};
    forms::Menu Mnu_Prel{mnu_6, "Mnu_Prel", "PRELEVEMENT Alger CCP"};
    forms::Menu Prelev_2{mnu_6, "Prelev_2", "PRELEVEMENTS (D.E.)"};
    forms::Menu CTRL_PR{mnu_6, "CTRL_PR", "Contrôle des prélèvements"};
    forms::Menu PreDble{CTRL_PR, "PreDble", "Prélèvements en double"};
    forms::Menu RARNEG{CTRL_PR, "RARNEG", "Soldes créditeurs"};

    forms::Menu mnu_cp{*this, "mnu_cp", "Coopérative"};
    forms::Menu mnu_pr{mnu_cp, "mnu_pr", "Produits"};
    forms::Menu mnu_F{mnu_cp, "mnu_F", "Fournisseurs"};
    forms::Menu mnu_ach{mnu_cp, "mnu_ach", "Achats"};
    forms::Menu mnu_Srock{mnu_cp, "mnu_Srock", "Stock"};

    forms::Menu mnu_13{*this, "mnu_13", "&Editions"};
    forms::Menu mnu_passif{mnu_13, "mnu_passif", "Prêts antérieurs"};
    forms::Menu mnu_etat_p{mnu_13, "mnu_etat_p", "Journal d'activité"};
    forms::Menu mnu_15{mnu_13, "mnu_15", "&Situation mensuelle"};
    forms::Menu mnu_s_t{mnu_13, "mnu_s_t", "Situation &Trimestrielle"};
    forms::Menu mnu_Dispo{mnu_13, "mnu_Dispo", "Crédits disponibles"};
    forms::Menu tnor{mnu_13, "tnor", "-"};
    forms::Menu BCCP_mnu{mnu_13, "BCCP_mnu", "Borderaux CCP"};
    forms::Menu mnu_bord{BCCP_mnu, "mnu_bord", "Dépenses ordinires"};
    forms::Menu mnu_ccp_df{BCCP_mnu, "mnu_ccp_df", "Dépenses de Fonctionnement"};
    forms::Menu t2t{mnu_13, "t2t", "-"};
    forms::Menu mnu_ld{mnu_13, "mnu_ld", "Listes détaillées"};
    forms::Menu mnu_laid{mnu_ld, "mnu_laid", "Aides"};
    forms::Menu mnu_ppr{mnu_ld, "mnu_ppr", "Prêts"};
    forms::Menu L_Coop{mnu_ld, "L_Coop", "Coopérative"};
    forms::Menu mnu_lremb{mnu_ld, "mnu_lremb", "Remboursements"};
    forms::Menu LB{mnu_13, "LB", "Liste récapitulative"};

    forms::Menu mnu_re{*this, "mnu_re", "Résolution d'écran"};
    forms::Menu R0{mnu_re, "R0", "Résolution d'origine"};
    forms::Menu R1{mnu_re, "R1", "Petite Résolution "};
    forms::Menu R2{mnu_re, "R2", "Grande Résolution "};

    forms::Menu mnu_aprpos{*this, "mnu_aprpos", "&A propos ..."};
    forms::Menu mnu_hlp{mnu_aprpos, "mnu_hlp", "Aide"};
    forms::Menu mnu_aut{mnu_aprpos, "mnu_aut", "Auteur"};

    // `dossier_installe`: the folder of the installed, read-only files (the
    // executable's folder) from which start-up makes a new program folder and
    // brings its templates and pictures up to date (shell/installation.h); none
    // when empty: the program folder is then used as it is.
    explicit Form1(std::filesystem::path dossier_installe = {});
    ~Form1() override;

    // The main window while it exists (the other-software panel places itself
    // from it), else null.
    static Form1* Instance();

    // Captions the window in the interface language: menus, toolbar captions,
    // identity lines and the fiscal-year label.
    void Libeller_menus();
    // Reports neighbours in CCP order whose typed account is the same.
    void Controle_doublons_CCP();
    // Days of month Mois_choisi of year Annee_choisie (every fourth year leap;
    // 30 for a month out of range).
    int Jours_du_mois() const;

    // Runs an action by its name: a menu entry ("mnu_7"), a toolbar button
    // ("Image5(3)"), or "Image7" (identification), "Label1(7)" (fiscal year),
    // "Label2", "Image4", "SSCommand1". Nothing happens when the action is not
    // permitted or its windows are not registered.
    void Executer(const std::string& action);
    // Restricted mode allows neither the "Fichier" and "Mouvements" menus nor
    // the credit recap and payment slips, toolbar buttons 1, 2, 3, 6 or the
    // identification.
    bool Action_permise(const std::string& action) const;
    // Are the windows the action opens registered?
    bool Action_disponible(const std::string& action) const;
    // Enables each menu entry and toolbar button by Action_disponible.
    void Actualiser_actions();

    // Screen-resolution choices (menu entries R0, R1, R2).
    void R0_Click();
    void R1_Click();
    void R2_Click();

    // Start-up steps (called by Form_Load, in this order).
    void Verrouiller_dossier();
    void Preparer_dossier();
    void Verifier_fichiers();
    void Suivre_installation();
    void Ouvrir_espace_travail();
    void Lire_config();
    void Creer_base();
    void Demander_code();
    void Lire_note_de_fin();
    void Dire_ouvertures();
    void Controler_cumuls(Cumuls_verifies verifies, bool a_la_sortie = false);
    void Lire_resolution();
    void Lire_identifs_exercice();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Resize() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

private:
    struct Action {
        std::vector<std::string> fenetres;            // windows it opens
        std::vector<std::string> fenetres_restreint;  // in restricted mode, when they differ
        std::function<void()> faire;
    };

    void Construire_barre();
    void Poser_images();
    void Construire_actions();
    void Ajouter(const std::string& nom, std::vector<std::string> fenetres, std::function<void()> faire);
    void Disposer();
    void Appliquer_acces_restreint();
    bool Installation_a_suivre() const;
    void Basculer_langue();
    void Libeller_exercice();
    void Regler_survols();
    void Aide();

    // Required rows: true when the query returns a row, else the message.
    bool Exiger(const std::string& requete, const std::string& message, int icone,
                const std::string& titre = "Tamervila");
    bool Exiger_table(dao::Recordset& table, const std::string& message, int icone);
    // The same, the result left open in Recordset_travail for the window.
    bool Exiger_travail(const std::string& requete, const std::string& message, int icone);
    bool Lignes_presentes(const std::string& requete);

    // Period slots of the journal.
    void Periode_jour();
    void Periode_mois();
    void Periode_trimestre();

    [[noreturn]] void Terminer(const std::string& message, int code = store::Code_fin_erreur);
    // A program folder this start cannot use, told with the system's error number
    // (errno) met; the program ends with Code_fin_dossier_interdit.
    enum class Geste_dossier { Creer, Ouvrir, Ecrire };
    [[noreturn]] void Refuser_dossier(Geste_dossier geste, int erreur);
    // A file of the folder the start cannot read (its rights, another account's, the
    // disk), told with its path and why; never said damaged. The program ends on an error.
    [[noreturn]] void Refuser_fichier_illisible(const std::filesystem::path& fichier, const rt::Erreur_fichier& e);
    // Why the quit's copy was not made.
    enum class Copie_non_faite { Base_endommagee, Cumuls_faux, Disque_plein, Echec, Annulee };
    std::string Texte_copie_non_faite(Copie_non_faite pourquoi, const rt::Erreur_decrite* erreur) const;
    std::string Texte_copie_gardee(const std::filesystem::path& gardee, Rupture pourquoi) const;
    std::string Texte_copie_non_confirmee(const dao::Erreur_apres_mise_en_place& erreur,
                                          const std::filesystem::path& gardee) const;
    void Sauvegarder_en_partant(const rt::Etat_fichier& livre, const rt::Etat_fichier& sur, Rupture pourquoi,
                                int& code);

    std::map<std::string, Action> actions_;
    std::filesystem::path dossier_installe_;
    std::filesystem::path fichier_aide_;
    std::filesystem::path fichier_config_;
    // This start made the program folder (it did not exist): a first start that cannot
    // finish removes it whole.
    bool dossier_cree_ = false;
    // What the start found of its program folder (Reprendre_dossier).
    Reprise_du_dossier reprise_;
    // The book the start put in place (Creee, Remise); Aucune when it found one.
    Rupture livre_fait_ = Rupture::Aucune;
};

}  // namespace shell

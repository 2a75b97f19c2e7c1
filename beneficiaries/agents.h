// Agents: the beneficiary card. It shows one active beneficiary at a time, in
// the order of their names, and lets the clerk page through them, correct the
// identity (saved automatically before every move, search and quit), find a
// beneficiary by CCP account or by name, and reach the operations of each tab.
//
//     beneficiaries::Agents f;      // the main window's "Mise à jour"
//     f.Show(forms::vbModal);
//
// The identity display, the tabs and the balances are those of the read-only
// card (beneficiaries/fiche/fiche.h). The card keeps no recordset between two
// actions: each move reads the list of active beneficiaries again, each save
// finds the beneficiary again by key.
//
// The buttons of operations that other windows carry (the aid and loan dialog
// F_Pret, the repayment dialog Remb, the product-line dialog MVM_PR2, the
// article picker Q_Art, the letters) open them by name and stay disabled until
// they are registered in the catalogue. The card writes no row itself: the
// deletions, the cooperative sales and repayments and the pending files go
// through the services of loans/operations and coop/ventes. After any change
// the card runs Rafraichir_onglets: every tab and balance is read again by key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "beneficiaries/fiche/cadre_recherche.h"
#include "beneficiaries/fiche/fiche.h"
#include "platform/forms/forms.h"

namespace beneficiaries {

class Agents : public fiche::Fiche_agent {
public:
    // ---- Toolbar: Début, Précédent, Suivant, Dernier, Imprimer, Recherche, Quitter.
    forms::Tableau<forms::Image> Image3{*this, "Image3"};
    forms::Tableau<forms::Label> Label6{*this, "Label6"};

    // ---- Pictures of the tabs: 0 phone, 1 search (also 8, 9, 11 on the other
    // tabs), 5 calculator, 10 pending files; 2 to 4 and 6, 7 in the panels.
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Label Label5{SSTab1.Page(0), "Label5"};   // "Dossiers en attente", beside Image1(10)
    forms::Tableau<forms::Image> Image4{*this, "Image4"};  // new aid, loan, repayment
    forms::Tableau<forms::Image> Image2{*this, "Image2"};  // delete the selected aid, loan, repayment
    forms::Tableau<forms::Image> Coop{*this, "Coop"};      // cooperative: new sale, delete, repay, delete
    forms::Tableau<forms::Image> Image5{*this, "Image5"};  // pending files: new, modify, delete

    // ---- The search frame over the card.
    forms::Frame SSFrame1{*this, "SSFrame1"};
    forms::TabControl SSTab2{SSFrame1, "SSTab2", 3};
    forms::TextBox Text3{SSTab2.Page(0), "Text3"};
    forms::Tableau<forms::TextBox> Text4{*this, "Text4"};
    forms::Tableau<forms::TextBox> Text5{*this, "Text5"};
    forms::Tableau<forms::Image> Image8{*this, "Image8"};

    // ---- The percentage calculator.
    forms::Panel SSPanel5{*this, "SSPanel5"};
    forms::Label Titre5{SSPanel5, "Titre5"};  // "Pourcentage", at the panel's top
    forms::Tableau<forms::TextBox> Text16{*this, "Text16"};

    // ---- The cooperative repayment panel (over the card).
    forms::Frame SSPanel7{*this, "SSPanel7"};
    forms::Tableau<forms::Label> Label15{*this, "Label15"};
    forms::Tableau<forms::TextBox> Text7{*this, "Text7"};
    forms::Tableau<forms::OptionButton> Option4{*this, "Option4"};
    forms::Tableau<forms::Image> Image10{*this, "Image10"};

    // ---- The pending-file editor (over the card).
    forms::Frame SSPanel2{*this, "SSPanel2"};
    forms::Tableau<forms::Label> Label16{*this, "Label16"};  // its captions
    forms::Label Nom{SSPanel2, "Nom"};
    forms::Label Prenom{SSPanel2, "Prenom"};
    forms::Tableau<forms::TextBox> Text11{*this, "Text11"};
    forms::Tableau<forms::OptionButton> Option3{*this, "Option3"};
    forms::Tableau<forms::Image> Image6{*this, "Image6"};
    int Mode_dossier = -1;         // -1 a new file, 0 an existing one
    int64_t Article_dossier = -1;  // the article of the nature, -1 none
    int64_t Dossier_ouvert = 0;    // the file being modified

    Agents();

    // The outcome of the automatic save.
    enum class Sauvegarde {
        Ecrite,   // written, or nothing was typed: Retour_dialogue 0
        Refusee,  // refused with its message: Retour_dialogue -2, the typing stays
        Fermee,   // the beneficiary is no longer active: "Agent introuvable", the card closed
    };
    // Writes the identity of the beneficiary on display when the clerk changed
    // it, after its checks.
    Sauvegarde Enregistrer_fiche();
    // True when a box, an option or a list differs from what was displayed.
    bool Identite_modifiee() const;

    // The toolbar's actions by index (0 to 6).
    void Barre(int index);
    // Displays the beneficiary of that key, at his place in the active list.
    void Afficher_fiche(int64_t num);

    // Opens a dialog of another window by name and, when it reports a save,
    // reads every tab and balance again.
    bool Ouvrir_dialogue(const std::string& nom);

    // ---- Searches (the frame SSFrame1).
    void Ouvrir_recherche();
    void Fermer_recherche();
    void Chercher_ccp();
    void Aller_au_ccp();
    void Chercher_noms(bool arabe);

    // ---- Calculator and phone.
    void Calculer_pourcentage();
    void Appeler();

    // ---- Operations of the tabs, each through its service (loans/operations,
    // coop/ventes), then the tabs and balances read again.
    void Supprimer_depense(int nature);
    void Supprimer_remboursement();
    void Nouvel_achat();
    void Supprimer_achat();
    void Ouvrir_remb_coop();
    bool Enregistrer_remb_coop();
    void Fermer_remb_coop();
    void Supprimer_remb_coop();
    void Nouveau_dossier();
    void Ouvrir_dossier();
    void Choisir_nature();
    bool Enregistrer_instance();
    void Fermer_dossier();
    void Supprimer_instance();

protected:
    void Form_Load() override;
    void Apres_remplissage(forms::Grid& g, int nombre) override;

private:
    // What the clerk saw at display: the save compares with it.
    struct Affichage {
        std::vector<std::string> Text1, Text2;
        bool Masculin = true;
        int Fonction = 0, Commune = 0, Banque = 0;
    };
    Affichage affichage_;
    int64_t position_ = 0;  // 1-based place in the list at the last display

    void Disposer_barre();
    void Disposer_boutons();
    void Disposer_recherche();
    fiche::Cadre_recherche Cadre() { return {SSFrame1, SSTab2, Text3, Text4, Text5, Label1, Image1, Image8}; }
    void Disposer_calculatrice();
    void Disposer_remb_coop();
    void Disposer_dossier();
    void Relier_saisie();
    void Retenir_affichage();
    void Ecrire_identite();
    // A refused save asked about on quit, on going to a search's find and on
    // "Recherche": true when the clerk leaves the typing.
    bool Abandonner();
    void Deplacer(int index);
    void Recherche_etat();
    // A grid row clicked: the row selected, its action buttons shown when it
    // holds a record.
    void Ligne_cliquee(forms::Grid& g);
    void Activer_operations();
    void Nouvelle_depense(int nature);
    void Nouveau_remboursement();
};

}  // namespace beneficiaries

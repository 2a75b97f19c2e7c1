#include "loans/remb.h"

#include "loans/operations/operations.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace loans {

namespace {

constexpr const char* Titre = "Tamervila";

// The amount typed, as it would be stored.
double Montant_saisi(const forms::TextBox& t) { return rt::Montant_au_centime(forms::Montant_lu(t.Text())); }

// Above the bound, compared in whole centimes.
bool Depasse(double montant, double borne) { return rt::Centimes(montant) > rt::Centimes(borne); }

}  // namespace

Remb::Remb() : Form("Remb") {
    using namespace forms;
    Caption("Remboursements");
    Cadre_fixe(*this, vbFixedDialog);
    // The identity lines hold the longest name (a surname and a first name of
    // twenty letters each) and establishment (forty letters).
    constexpr int plus = Largeur_boite_champ(40) - 2820;
    Move(0, 0, 4428 + plus + 90, 5244 + 420);

    const char* identite[] = {"Nom", "Prénom", "Fonction", " Lieu d'exercice"};
    for (int i = 0; i < 4; ++i) {
        Label1.Load(10 + i).Move(120, 180 + i * 360, 1260, 255);
        Label1(10 + i).Caption(identite[i]);
        Label1.Load(i).Move(1440, 150 + i * 360, 2820 + plus, 300);
        Label1(i).BorderStyle(1);
    }
    Label1.Load(14).Move(120, 1740, 1260, 255);
    Label1(14).Caption("Reste à remb.");
    Label1(14).FontBold(true);
    Label1.Load(4).Move(1440, 1710, 1800, 300);
    Label1(4).BorderStyle(1);
    Label1(4).Alignment(vbRightJustify);
    Label1(4).FontBold(true);

    Shape1.Move(120, 2220, 4200 + plus, 2040);
    Shape1.Kind(forms::vbShapeRoundedRectangle);
    const char* saisie[] = {"Date", "Montant", "Mode"};
    for (int i = 0; i < 3; ++i) {
        Label1.Load(15 + i).Move(300, 2430 + i * 420, 1000, 255);
        Label1(15 + i).Caption(saisie[i]);
    }
    Text1.Load(0).Move(1440, 2400, 1500, 315);
    Text1.Load(1).Move(1440, 2820, 1500, 315);
    Text1(1).Alignment(vbRightJustify);
    Option1.Load(0).Move(1440, 3240, 1200, 255);
    Option1(0).Caption("Virement ");
    Option1.Load(1).Move(2700, 3240, 1200, 255);
    Option1(1).Caption("Espèces");
    // The mode box holds its thirty characters (a reference in capitals).
    Text1.Load(2).Move(1440, 3600, 2700 + plus, 315);
    Text1(2).MaxLength(30);

    Rangee_boutons(Image1, *this, 1140 + plus / 2, 4500, 1380,
                   {{"enregistrer", "Enregistrer", [this] { Enregistrer_remboursement(); }},
                    {"annuler", "Annuler", [this] { Annuler(); }}});

    Regle_date(Text1(0), Message_si_invalide::Aucun);
    Regle_montant(Text1(1), "Montant");
    // Enter goes from the date to the amount and saves from there, as the save
    // picture does; Tab goes on to the mode under it, where Enter saves too.
    Touche_action(Text1(1), vbKeyReturn, [this] { Enregistrer_remboursement(); });
    Ordre_saisie(*this, {&Text1(0), &Text1(1), &Option1(0), &Option1(1), &Text1(2)}, [this] { Enregistrer_remboursement(); });
    Text1(1).LostFocus = [this] { Controler_montant(); };
    Option1.Click = [this](int i) { Text1(2).Text(Option1(i).Caption()); };
}

void Remb::Form_Load() {
    store::Etat& e = store::etat();
    Caption("Remboursements");
    forms::Centrer_form(*this);
    Text1(0).Text(rt::Date::today().dmy());
    for (int i = 0; i < 4; ++i) Label1(i).Caption(e.Params_dialogue[i + 1].Lire_entier());
    Label1(4).Caption(rt::Format(e.Reste_a_rembourser, "# ### ##0.00 "));
    Option1(0).Value(true);
    Text1(2).Text("Virement");
}

void Remb::Form_QueryUnload(int& Cancel, int) {
    (void)Cancel;
    if (!fini_) store::etat().Retour_dialogue = 8;
}

void Remb::Controler_montant() {
    // A text that is no amount is told at the save, not read here as the number it starts with.
    if (!rt::Montant_du_texte(Text1(1).Text())) return;
    if (Depasse(Montant_saisi(Text1(1)), store::etat().Reste_a_rembourser)) {
        forms::Refuser(Text1(1), "Dépassement du montant à recouvrer", forms::vbExclamation, Titre);
    }
}

bool Remb::Enregistrer_remboursement() {
    store::Etat& e = store::etat();
    const std::string date = rt::Trim(Text1(0).Text());
    if (rt::Len(date) != 10 || !forms::Date_acceptee(date)) {
        forms::Refuser(Text1(0), "Date incorrecte", forms::vbCritical, Titre);
        return false;
    }
    if (!forms::Montant_accepte(Text1(1), "Montant")) return false;
    const double montant = Montant_saisi(Text1(1));
    // An amount of 0 or below is refused as a missing one.
    if (rt::Trim(Text1(1).Text()).empty() || !rt::Montant_stocke(montant)) {
        forms::Refuser(Text1(1), "Saisie incomplète", forms::vbCritical, Titre);
        return false;
    }
    if (forms::Refuser_si_vide({&Text1(2)}, "Saisie incomplète", forms::vbCritical, Titre)) return false;
    if (Depasse(montant, e.Reste_a_rembourser)) {
        forms::Refuser(Text1(1), "Montant supérieur au reste à rembourser", forms::vbCritical, Titre);
        return false;
    }
    Remboursement r;
    r.Agent = e.Agent_courant;
    r.Date = *forms::Date_saisie(date);
    r.Montant = montant;
    r.Pret = e.Pret_a_rembourser;
    r.Article = e.Article_courant;
    r.Mode = rt::Trim(Text1(2).Text());
    r.Exercice = e.Exercice_courant;
    const Resultat res = loans::Enregistrer_remboursement(r);
    if (!res) {
        forms::MsgBox(Texte_refus(res.Motif), forms::vbCritical, Titre);
        return false;
    }
    e.Retour_dialogue = 1;
    fini_ = true;
    Unload();
    return true;
}

void Remb::Annuler() {
    store::etat().Retour_dialogue = 8;
    fini_ = true;
    Unload();
}

}  // namespace loans

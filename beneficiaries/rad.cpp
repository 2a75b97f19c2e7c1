/*
 * Strikes off beneficiaries (mode 1), or reinstates or deletes them for good (mode 2), from rows
 * the caller left in the shared Recordset_travail. The constructor lays the controls out once
 * through Disposer. Form_Load reads the mode from Retour_dialogue, sets the defaults, shows that
 * mode's buttons and fills the grid. Candidats keeps each grid row with its beneficiary key, and
 * Selectionner keeps List1's index and the name in Label1(2) in step with the highlighted row.
 * Each action reads the selected key, calls the matching beneficiaries routine and, on success,
 * removes the row through Retirer_ligne. The filter panel rebuilds the query and replaces
 * Recordset_travail.
 */
#include "beneficiaries/rad.h"

#include <cmath>

#include "beneficiaries/fiche/registre.h"
#include "beneficiaries/inscription.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/outils.h"

namespace beneficiaries {

namespace {

using forms::vbInformation;

// Caption of every message box this window shows.
constexpr const char* Titre = "Tamervila";

// What each button says in the floating label, in French and Arabic.
struct Survol_bouton {
    const char* image;
    const char* francais;
    const char* arabe;
};
// Indexed like Image1 and the Click switch: entry i is the picture and the hover words of
// Image1(i).
const Survol_bouton Boutons_rad[] = {{"supprimer", "Radier", " فـصـل "},
                                     {"quitter", "Quitter", " مغادرة "},
                                     {"valider", "Réintégrer", " استرجاع "},
                                     {"rechercher", "Filtrer", " إنتقاء "},
                                     {"supprimer", "Supprimer", " حــذف "}};

}  // namespace

namespace {
// What the accounts' and the names' columns take beyond their former 1040 and 2150 twips.
constexpr int Elargissement =
    forms::Largeur_colonne_ccp - 1040 + 2 * (RAD::Largeur_nom - 2150) + forms::Largeur_colonne_somme - 1180;
}  // namespace

// The width grows by Elargissement past the base 9600, so the wider columns and the buttons
// shifted by the same amount still fit.
RAD::RAD() : Form("RAD") {
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    // Wide enough for the accounts' column, which shows the longest account whole.
    Move(0, 0, 9600 + Elargissement, 7800);
    Disposer();
}

void RAD::Disposer() {
    SSPanel3.Move(120, 120, 5200, 420);
    SSPanel3.FontBold(true);
    SSPanel3.FontSize(11);
    Label1.Load(2).Move(120, 660, 5200, 300);
    Label1(2).BorderStyle(1);
    Label1(2).BackColor(forms::vbWhite);
    Label1(2).FontBold(true);
    forms::Libelle(forms::Legende(Label1.Load(0), 120, 1110, 620), "Date", "تاريخ");
    Text1.Move(840, 1080, 1300, 315);
    Text1.MaxLength(10);
    forms::Libelle(forms::Legende(Label1.Load(1), 2300, 1110, 600), "Motif", "السبب");
    Text2.Move(3000, 1080, forms::Largeur_boite_champ(30), 315);
    Text2.MaxLength(30);

    // Mode 1 shows Radier, Filtrer, Quitter; mode 2 Réintégrer, Supprimer, Filtrer, Quitter.
    const int x[] = {6600 + Elargissement, 8700 + Elargissement, 6600 + Elargissement, 8000 + Elargissement,
                     7300 + Elargissement};
    // Only Quitter (1) and Filtrer (3) start visible; Form_Load adds Radier (0), or Réintégrer (2)
    // and Supprimer (4). Radier and Réintégrer share x 6600 because only one of them is ever
    // shown. Supprimer sits at 7300, Filtrer at 8000 and Quitter at 8700, each plus Elargissement.
    for (int i = 0; i < 5; ++i) {
        forms::Image& im = Image1.Load(i);
        im.Move(x[i], 300, 480, 480);
        im.Picture(Boutons_rad[i].image);
        im.Visible(i == 1 || i == 3);
        forms::Bouton(im);
    }
    Label3.Move(6600 + Elargissement, 840, 1200, 255);
    Label3.Visible(false);
    Label3.BackColor(forms::Jaune_survol);
    Label3.BorderStyle(1);
    Label3.Alignment(forms::vbCenter);
    // Hovering a button shows its word in Arabic when Langue is 1 and in French otherwise, with
    // the label 150 left of the button; leaving hides the label.
    for (int i = 0; i < 5; ++i) {
        forms::Survol_de(*this).Ajouter(
            {&Image1(i)},
            [this, i] {
                const Survol_bouton& b = Boutons_rad[i];
                Label3.Caption(store::etat().Langue == 1 ? b.arabe : b.francais);
                Label3.Left(Image1(i).Left() - 150);
                Label3.Visible(true);
            },
            [this] { Label3.Visible(false); }, {&Label3});
    }

    // Column titles go at y 1560, just above the grid at 1820. Label4(5) heads the row number and
    // Label4(6) the amount still due.
    Candidats.Poser_titres({{Label4.Load(5), "N°", "رقم"},
                            {Label4.Load(0), "N° CCP", "حساب"},
                            {Label4.Load(1), "NOM", "اللـقـب"},
                            {Label4.Load(2), "Prénom", "الاســـم"},
                            {Label4.Load(3), "Né(e) le", "ت. الميلاد"},
                            {Label4.Load(4), "Sexe", "الجنس"},
                            {Label4.Load(6), "Reste Dù", "الديون"}},
                           120, 1560);
    Grid1.Move(120, 1820, 8570 + Elargissement + 300, 5500);
    Grid1.BackColor(forms::vbWhite);

    // The filter panel, over the grid.
    // Its title at its top: a panel's own caption would stand in its middle,
    // behind the frames.
    SSPanel2.Move(1800, 2100, 5600, 3600);
    forms::Libelle(Titre2, "Classement ", "الـتـرتـيـب");
    forms::Titre_panneau(Titre2, SSPanel2.Width()).BackStyle(0);
    SSPanel2.Visible(false);
    Frame1.Move(240, 420, 2400, 1500);
    forms::Libelle(Frame1, "(Sexe)", "الـجنس");
    // Option1 indexes mean 0 men, 1 women and 2 both. Filtrer_radiation turns 0 into Sexe = 1 and
    // 1 into Sexe = 2, and adds no clause for 2.
    const char* sexes[][2] = {{"Hommes", "ذكور"}, {"Femmes", "إناث"}, {"Ensemble", "مجموع"}};
    for (int i = 0; i < 3; ++i) {
        Option1.Load(i, Frame1).Move(240, 300 + i * 360, 1900, 300);
        forms::Libelle(Option1(i), sexes[i][0], sexes[i][1]);
    }
    Frame2.Move(2880, 420, 2400, 1140);
    const char* ordres[][2] = {{"sur CCP", "حساب جاري"}, {"Alphabétique", "أبجدي"}};
    for (int i = 0; i < 2; ++i) {
        Option2.Load(i, Frame2).Move(240, 300 + i * 360, 1900, 300);
        forms::Libelle(Option2(i), ordres[i][0], ordres[i][1]);
    }
    SSCheck1.Move(240, 2100, 1900, 300);
    forms::Libelle(SSCheck1, "Etablissement", "الـمـؤسسة");
    Combo1.Move(2160, 2070, 3200, 315);
    // A drop-down list, hidden until SSCheck1 is checked.
    Combo1.Style(2);
    Combo1.Visible(false);
    // Appliquer runs the filter; Fermer only hides the panel, leaving the list as it was.
    forms::Rangee_boutons(Image2, SSPanel2, 1800, 2760, 1200,
                          {{"valider", "Appliquer", [this] { Filtrer_radiation(); }},
                           {"annuler", "Fermer", [this] { SSPanel2.Visible(false); }}},
                          480);

    Image1.Click = [this](int i) {
        switch (i) {
            case 0: Radier_agent(); break;
            case 1: Unload(); break;
            case 2: Reintegrer_agent(); break;
            case 3: SSPanel2.Visible(true); break;
            case 4: Supprimer_fiche_radiee(); break;
        }
    };
    // Clicking a row selects it, which also moves List1 and the name banner.
    Grid1.Click = [this] { Selectionner(Grid1.Row()); };
    SSCheck1.Click = [this] { Combo1.Visible(SSCheck1.Value() == forms::vbChecked); };

    // The date box shows no message on invalid input and refuses an empty date; Radier_agent
    // checks both cases again before striking off.
    forms::Regle_date(Text1, forms::Message_si_invalide::Aucun, forms::Date_vide::Refusee);
    // Enter from the date to the reason as Tab reads them; from the last, the strike-off.
    forms::Ordre_saisie(*this, {&Text1, &Text2}, [this] { Image1(0).Click(); });
}

// Any Retour_dialogue other than 2 gives mode 1.
void RAD::Form_Load() {
    store::Etat& e = store::etat();
    mode_ = e.Retour_dialogue == 2 ? 2 : 1;
    forms::Centrer_form(*this);
    Remplir_etablissements();
    Text1.Text(rt::Date::today().dmy());
    Text2.Text("");
    Option1(2).Value(true);
    Option2(0).Value(true);
    if (mode_ == 1) {
        Caption(e.Langue == 1 ? "فـصـل" : "Radiations");
        forms::Libelle(SSPanel3, "Agent à Radier ...", "الـمـسـتـفـيـد المجذوف");
        Image1(0).Visible(true);
    } else {
        // Reinstatement takes neither a date nor a reason, so mode 2 hides their labels and boxes.
        for (forms::Control* c : {static_cast<forms::Control*>(&Label1(0)), static_cast<forms::Control*>(&Label1(1)),
                                  static_cast<forms::Control*>(&Text1), static_cast<forms::Control*>(&Text2)})
            c->Visible(false);
        Caption(e.Langue == 1 ? "اسـتـرجـاع" : "Réintégrations");
        forms::Libelle(SSPanel3, "Agent à Réintégrer ...", "الـمـستفيد الـمسترجع");
        Image1(2).Visible(true);
        Image1(4).Visible(true);
    }
    Remplir_grille_radiation();
    forms::Libeller(*this, e.Langue);
    // In Arabic, each option reads from the right, its circle after its caption.
    if (e.Langue == 1)
        for (forms::Tableau<forms::OptionButton>* t : {&Option1, &Option2})
            for (auto& [i, o] : *t) o->Alignment(forms::vbRightJustify);
}

// Index 0 is "all", with key -1; Filtrer_radiation adds no establishment criterion for it. The
// communes follow, ordered by name and then by number, labelled in the current language.
void RAD::Remplir_etablissements() {
    store::Etat& e = store::etat();
    Etablissements.Vider();
    Etablissements.Ajouter(e.Langue == 1 ? "الـجميع" : "Ensemble", -1);
    dao::Recordset rs = e.Base_donnees.OpenRecordset("select num, denom, a_denom from Communes order by denom, num");
    for (; !rs.Eof(); rs.MoveNext())
        Etablissements.Ajouter(rt::Trim(rs(e.Langue == 1 ? "a_denom" : "denom").Text()), rs("num").Long());
    rs.Close();
    Combo1.ListIndex(0);
}

// Rewinds the shared recordset unless it is empty (both Bof and Eof) and adds one row per record,
// numbered from 1 and keyed by num.
void RAD::Remplir_grille_radiation() {
    store::Etat& e = store::etat();
    const bool arabe = e.Langue == 1;
    Candidats.Vider();
    dao::Recordset& rs = e.Recordset_travail;
    if (rs.IsSet() && rs.IsOpen()) {
        if (!rs.Bof() || !rs.Eof()) rs.MoveFirst();
        for (int k = 0; !rs.Eof(); rs.MoveNext(), ++k) {
            // What remains due, cut to the cent: empty when 0.
            const double reste = store::Tronquer_2_decimales(rs("debit").Double() - rs("Credit").Double());
            const std::optional<rt::Date> naiss = rs("naiss").Value().to_date();
            const bool homme = rs("sexe").Long() == 1;
            // A null N_CCP shows as an empty cell; otherwise it is rounded to a whole number. Sexe
            // 1 reads M (ذ), and any other value F (أ).
            Candidats.Ajouter({rt::Nombre_texte(k + 1),
                               rs("N_CCP").IsNull() ? "" : rt::Nombre_texte(std::llround(rs("N_CCP").Double())) + " ",
                               " " + rs(arabe ? "a_nom" : "Nom").Text(), " " + rs(arabe ? "a_prenom" : "Prenom").Text(),
                               naiss ? naiss->dmy() : "", arabe ? (homme ? "ذ" : "أ") : (homme ? "M" : "F"),
                               reste == 0 ? "" : rt::Format(reste, "# ### ##0.00 ")},
                              rs("num").Long());
        }
    }
    // On an empty list, the range check in Selectionner makes this do nothing.
    Selectionner(0);
}

// Row indexes outside 0 to Nombre()-1 are ignored. The name is read again from AGENTS by the row's
// key, so the banner shows the stored surname and first name.
void RAD::Selectionner(int ligne) {
    if (ligne < 0 || ligne >= Candidats.Nombre()) return;
    Candidats.Surligner(ligne);
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select Nom, Prenom from AGENTS where num = ?",
                                                                 {dao::Variant(Candidats.Cle(ligne))});
    if (rs.Eof()) return;
    Label1(2).Caption(rt::Trim(rs("Nom").Text()) + "    " + rt::Trim(rs("Prenom").Text()));
    rs.Close();
    // List1's index is what Ligne_choisie and Agent_choisi read, so every action works on this
    // row.
    List1.ListIndex(ligne);
}

// The key of the row selected in List1.
int64_t RAD::Agent_choisi() const { return Candidats.Cle(List1.ListIndex()); }

void RAD::Radier_agent() {
    const int ligne = Ligne_choisie();
    const int64_t num = Agent_choisi();
    // Checks run in order: debt, then an empty date, then an invalid date, then confirmation. Each
    // refusal returns before anything is written.
    if (ligne < 0 || num == 0) return;
    // Whatever he owes, either way: the loans' remainder of the grid, then the cooperative's.
    if (!rt::Trim(Grid1.TextMatrix(ligne, 6)).empty() || Du_cooperative(num).positive()) {
        forms::MsgBox("Radiation refusée", vbInformation, Titre);
        return;
    }
    if (rt::Trim(Text1.Text()).empty()) {
        forms::Refuser(Text1, "Date omise", vbInformation, Titre);
        return;
    }
    if (!forms::Date_acceptee(Text1.Text())) {
        Text1.Text("");
        Text1.SetFocus();
        return;
    }
    // An empty reason is stored as "#".
    if (rt::Trim(Text2.Text()).empty()) Text2.Text("#");
    if (!forms::Confirmer_suppression("Confirmer Radiation de " + Nom_choisi(), Titre))
        return;
    try {
        // A false return leaves the row listed, with no message; a database error is reported and
        // also stops here.
        if (!beneficiaries::Radier_agent(num, *forms::Date_saisie(Text1.Text()), Text2.Text())) return;
    } catch (const dao::Erreur& err) {
        store::Signaler_echec(err, "Radiation avortée");
        return;
    }
    // The date and the reason stay shown for the next one, saved: no work left to abandon.
    Saisie_enregistree();
    forms::MsgBox("Agent " + Nom_choisi() + " radié", vbInformation, Titre);
    Retirer_ligne();
}

void RAD::Reintegrer_agent() {
    const int64_t num = Agent_choisi();
    if (num == 0) return;
    store::Etat& e = store::etat();
    // The account number as stored: an active beneficiary who holds it refuses.
    dao::Recordset rs = e.Base_donnees.OpenRecordset("select N_CCP from AGENTS where num = ?", {dao::Variant(num)});
    // With no AGENTS row, or a null account number, the duplicate check is skipped.
    const bool sans_numero = rs.Eof() || rs("N_CCP").IsNull();
    const int64_t numero = sans_numero ? 0 : std::llround(rs("N_CCP").Double());
    rs.Close();
    if (!sans_numero) {
        // If an active beneficiary already holds the same number, reinstatement is refused and his
        // name is shown.
        if (const std::optional<fiche::Agent_trouve> a = fiche::Chercher_par_ccp(numero)) {
            forms::MsgBox("Le N° de CCP --> " + rt::Nombre_texte(numero) + " existe déjà" + "\n" + "et appartient à " +
                              rt::Trim(a->Nom) + "  " + rt::Trim(a->Prenom),
                          forms::vbCritical, "ATENTION");
            return;
        }
    }
    // Yes clears the date and the reason of the striking off.
    if (!forms::Question_oui_non("Confirmer réintégration de " + Nom_choisi(), forms::Par_defaut::Non, Titre)) return;
    try {
        if (!beneficiaries::Reintegrer_agent(num)) return;
    } catch (const dao::Erreur& err) {
        store::Signaler_echec(err, "Réintégration avortée");
        return;
    }
    forms::MsgBox("Agent " + Nom_choisi() + " Réintégré", vbInformation, Titre);
    Retirer_ligne();
}

void RAD::Supprimer_fiche_radiee() {
    const int64_t num = Agent_choisi();
    if (num == 0) return;
    if (!forms::Confirmer_suppression("Suppression de la fiche de " + Nom_choisi()))
        return;
    try {
        // A false return means the beneficiary is still named by other records, so the row stays
        // listed.
        if (!Supprimer_definitivement(num)) {
            forms::MsgBox("Suppression refusée : des dépenses, des remboursements ou des prêts antérieurs sont "
                          "enregistrés au nom de " +
                              Nom_choisi(),
                          vbInformation, Titre);
            return;
        }
    } catch (const dao::Erreur& err) {
        store::Signaler_echec(err, "Suppression avortée");
        return;
    }
    forms::MsgBox("Fiche de l'agent " + Nom_choisi() + " supprimée définitivement", vbInformation, Titre);
    Retirer_ligne();
}

// Reads the selected row before clearing List1's selection, removes that row and closes the window
// once none is left.
void RAD::Retirer_ligne() {
    const int ligne = Ligne_choisie();
    List1.ListIndex(-1);
    Candidats.Retirer(ligne);
    if (Candidats.Nombre() == 0) {
        forms::MsgBox("Fichier vide", vbInformation, Titre);
        Unload();
        return;
    }
    // Renumbers the first column: removing row 2 of 4 leaves rows numbered 1, 2 and 3.
    for (int r = 0; r < Candidats.Nombre(); ++r) Grid1.TextMatrix(r, 0, rt::Nombre_texte(r + 1));
    Selectionner(0);
}

// Mode 1 lists beneficiaries with suppr False and mode 2 those with suppr True, matching the rows
// each mode acts on.
void RAD::Filtrer_radiation() {
    store::Etat& e = store::etat();
    std::string sql = std::string("select * from Agents where suppr = ") + (mode_ == 1 ? "False" : "True");
    std::vector<dao::Variant> valeurs;
    if (Option1(0).Value()) sql += " and Sexe = 1";
    if (Option1(1).Value()) sql += " and Sexe = 2";
    // The establishment key is bound as a parameter only when the box is checked and a real
    // establishment (index above 0) is chosen.
    if (SSCheck1.Value() == forms::vbChecked && Combo1.ListIndex() > 0) {
        sql += " And Num_Commune = ?";
        valeurs.emplace_back(Etablissements.Cle_choisie());
    }
    // Alphabetical order sorts by surname, first name and key; the default sorts by CCP number and
    // key.
    sql += Option2(1).Value() ? " order by Nom, Prenom, num" : " order by N_CCP, num";
    dao::Recordset rs = e.Base_donnees.OpenRecordset(sql, std::move(valeurs));
    SSPanel2.Visible(false);
    // The panel is already hidden. An empty result keeps the previous recordset and grid and only
    // warns.
    if (rs.Eof()) {
        rs.Close();
        forms::MsgBox("Aucun bénéficiaire selon ces critères", forms::vbCritical, Titre);
        return;
    }
    // Replaces the shared working recordset, which Remplir_grille_radiation then reads from its
    // first row.
    e.Recordset_travail = rs;
    Remplir_grille_radiation();
}

}  // namespace beneficiaries

/*
 * Edits the organisation's four contact lines. Form_Load fills four boxes from the shared state.
 * Saving trims the boxes, writes the lines to Identifs.TXT in the program folder, and only then
 * copies them into the state, so a failed write leaves the state as it was. The window's width is
 * derived from the width of a sixty-letter box, and the pictures and Arabic titles are shifted by
 * that growth. The save picture and the end of the entry order both save. The quit picture unloads
 * without saving.
 */
#include "shell/identif.h"

#include <string>
#include <vector>

#include "platform/runtime/chaines.h"
#include "platform/runtime/fichiers.h"
#include "shell/commun.h"
#include "shell/dossier.h"
#include "store/etat.h"

namespace shell {

namespace {
// The boxes show their longest line whole (sixty letters of the address) in
// their font of 10 points: the window is wider by what they take beyond 6180 twips.
constexpr int Largeur_boites = forms::Largeur_boite_champ(60, 10);
// For example, if the boxes came out 6480 twips wide, the growth would be 300: the window would be
// 9600 wide and the Arabic titles would sit 300 further right.
constexpr int Elargissement = Largeur_boites - 6180;
}  // namespace

Identif::Identif() : Form("Identif") {
    Caption("");
    BorderStyle(forms::vbFixedSingle);
    MaxButton(false);
    MinButton(false);
    Move(0, 0, 9300 + Elargissement, 3480);

    SSPanel1.Move(0, 0, 9210 + Elargissement, 3060);
    SSPanel1.BackColor(forms::RGB(255, 224, 192));

    // Each picture moves by half the growth, which keeps the pair centred over the wider window.
    Image1.Load(0).Move(3720 + Elargissement / 2, 120, 480, 480);
    Image1(0).Picture(Image_programme("valider"));
    Image1(0).ToolTipText("Enregistrer");
    Image1.Load(1).Move(4920 + Elargissement / 2, 120, 480, 480);
    Image1(1).Picture(Image_programme("quitter"));
    Image1(1).ToolTipText("Quitter");

    static const char* const francais[4] = {"Adresse", "Téléphone", "Mail", "Site WEB"};
    static const char* const arabe[4] = {"الـعـنـوان", "الـهـاتــف", "الـمـايـل", "الـمـوقـع"};
    static const int longueurs[4] = {60, 25, 40, 40};
    for (int i = 0; i < 4; ++i) {
        // The rows start at 840, 1380, 1920 and 2460. Labels sit 30 twips lower so that they line
        // up with the taller boxes.
        const int haut = 840 + i * 540;
        Label1.Load(i).Move(120, haut + 30, 1320, 300);
        Label1(i).Caption(francais[i]);
        Label1(i).BackStyle(0);
        Text1.Load(i).Move(1500, haut, Largeur_boites, 360);
        Text1(i).MaxLength(longueurs[i]);
        Text1(i).FontName("Arabic Transparent");
        Text1(i).FontSize(10);
        Label2.Load(i).Move(7800 + Elargissement, haut + 30, 1290, 300);
        Label2(i).Caption(arabe[i]);
        Label2(i).Alignment(forms::vbRightJustify);
        Label2(i).RightToLeft(true);
        Label2(i).BackStyle(0);
    }
    Text1(0).Alignment(forms::vbRightJustify);

    // From the last line, Enter saves.
    forms::Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2), &Text1(3)}, [this] { Enregistrer_identifs(); });
    Image1.Click = [this](int Index) {
        if (Index == 0) Enregistrer_identifs();
        else Unload();
    };
    forms::Boutons(Image1);
}

void Identif::Form_Load() {
    Caption("");
    Icon("");
    forms::Centrer_form(*this);
    const store::Etat& e = store::etat();
    Text1(0).Text(e.Adresse_organisme);
    Text1(1).Text(e.Telephone_organisme);
    Text1(2).Text(e.Courriel_organisme);
    Text1(3).Text(e.Site_organisme);
}

void Identif::Enregistrer_identifs() {
    store::Etat& e = store::etat();
    std::vector<rt::Variant> lignes;
    // Trimmed values are both written and stored, so leading and trailing spaces never reach the
    // file or the state.
    for (int i = 0; i < 4; ++i) lignes.emplace_back(rt::Trim(Text1(i).Text()));
    try {
        rt::Ecrire_valeurs(Fichier_du_dossier(e.Dossier_programme, "Identifs.TXT"), lignes);
    } catch (...) {
        const Erreur_decrite d = Erreur_courante();
        forms::MsgBox(Texte_erreur(d.Numero, d.Description, "\n"), forms::vbExclamation,
                      Titre_programme);
        return;
    }
    // The state changes only after the write has succeeded. On failure the message is shown and
    // the window stays open so the clerk can try again.
    e.Adresse_organisme = lignes[0].to_text();
    e.Telephone_organisme = lignes[1].to_text();
    e.Courriel_organisme = lignes[2].to_text();
    e.Site_organisme = lignes[3].to_text();
    forms::MsgBox("Sauvegarde effectuée avec succès", forms::vbInformation, Titre_programme);
    Unload();
}

}  // namespace shell

#include "budget/translst.h"

#include "budget/commun.h"
#include "budget/transf_2.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace budget {

namespace {

constexpr const char* Modele_liste = "A_ListeB.RPT";
constexpr const char* Requete_transferts = "select * from Transf order by date, num";
constexpr long Jaune = forms::RGB(255, 255, 128);
constexpr long Sombre = forms::RGB(64, 64, 64);
constexpr long Bleu_fonce = forms::RGB(0, 0, 128);

const int Largeurs[] = {500, 1180, 830, 3560, 1420, 830, 3560};
const char* const Titres[] = {"N°", "Date", "Art.", "Libellé", "Montant     ----->", "Art.", "Libellé"};
const char* const Boutons[] = {"Nouveau", "Imprimer", "Supprimer", "Quitter"};
const char* const Images_boutons[] = {"nouveau", "imprimer", "supprimer", "quitter"};

// Code and label of an article found by key in the shared Articles table.
bool Article_trouve(int64_t num, std::string& code, std::string& libelle) {
    dao::Recordset& t = store::etat().Table_articles;
    t.Index("i_num");
    t.Seek("=", dao::Variant(num));
    if (t.NoMatch()) return false;
    code = t("code").Text();
    libelle = t("libelle").Text();
    return true;
}

}  // namespace

Translst::Translst() : Form("Translst") {
    using namespace forms;
    Caption("Liste des transfets");
    BorderStyle(vbFixedDialog);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    Move(0, 0, 12540, 7560);

    // The title over its dark shadow, which keeps the list's date.
    Label1.Load(6).Move(210, 210, 6600, 420);
    Label1(6).BackColor(Sombre);
    Label1(6).ForeColor(Sombre);
    Label1.Load(0).Move(150, 150, 6600, 420);
    Label1(0).Caption("Liste récapitulative des transferts de crédits");
    Label1(0).FontSize(12);
    Label1(0).FontBold(true);
    Label1(0).ForeColor(Bleu_fonce);
    Label1(0).Alignment(vbCenter);
    Label1(0).BorderStyle(1);

    // The four buttons, each picture with its caption label beside it.
    for (int i = 0; i < 4; ++i) {
        Image& im = Image1.Load(i);
        im.Move(7200 + i * 1290, 150, 480, 480);
        im.Picture(Images_boutons[i]);
        im.Stretch(true);
        Label& l = Label3.Load(i);
        l.Move(7200 + i * 1290 + 510, 270, 780, 255);
        l.Caption(Boutons[i]);
        l.BackColor(Jaune);
        l.BackStyle(0);
    }
    Image1.Click = [this](int i) {
        Effacer(Image1(i), &Label3(i));
        switch (i) {
            case 0: Nouveau(); break;
            case 1: Imprimer_transferts(); break;
            case 2: Supprimer_transfert(); break;
            default: Unload(); break;
        }
    };
    Label3.Click = [this](int i) { Image1(i).Click(); };
    Image1.MouseMove = [this](int i, int, int, float, float) { Marquer(Image1(i), &Label3(i)); };
    Label3.MouseMove = [this](int i, int, int, float, float) { Marquer(Image1(i), &Label3(i)); };

    // Column titles; the article columns stand under "Origine" and "Destination".
    const int y_groupe = 900, y_titres = 1155, h = 255;
    int x = 150;
    for (int c = 0; c < 7; ++c) {
        const bool groupe = c == 2 || c == 3 || c == 5 || c == 6;
        Titre_colonne(Label2.Load(c), x, groupe ? y_titres : y_groupe, Largeurs[c], Titres[c], groupe ? h : 2 * h);
        x += Largeurs[c];
    }
    const int x_origine = 150 + Largeurs[0] + Largeurs[1];
    Titre_colonne(Label2.Load(7), x_origine, y_groupe, Largeurs[2] + Largeurs[3], "Origine", h);
    Titre_colonne(Label2.Load(8), x_origine + Largeurs[2] + Largeurs[3] + Largeurs[4], y_groupe,
                  Largeurs[5] + Largeurs[6], "Destination", h);

    Grid1.Move(150, y_groupe + 2 * h, 12180, 5760);
    Grid1.Cols(7);
    Grid1.Rows(1);
    Grid1.Click = [this] { Choisir_ligne(Grid1.Row()); };
    List1.Visible(false);
    Source.Visible(false);
}

void Translst::Form_Load() {
    Caption(" ");
    Icon("");
    Placer_sous_principale(*this, 350);
    Label1(6).Caption(rt::Date::today().dmy());
    Preparer_grille();
    Lister_transferts();
}

void Translst::Form_MouseMove(int, int, float, float) {
    for (int i = 0; i < 4; ++i) Effacer(Image1(i), &Label3(i));
}

void Translst::Preparer_grille() {
    const int alignements[] = {forms::vbCenter, forms::vbCenter,        forms::vbCenter,     forms::vbLeftJustify,
                               forms::vbRightJustify, forms::vbCenter, forms::vbLeftJustify};
    for (int c = 0; c < 7; ++c) {
        Grid1.ColWidth(c, Largeurs[c]);
        Grid1.ColAlignment(c, alignements[c]);
    }
}

void Translst::Choisir_ligne(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    ligne_ = ligne;
    Surligner_ligne(Grid1, ligne);
}

void Translst::Lister_transferts() {
    Vider_grille(Grid1);
    List1.Clear();
    Source.Clear();
    ligne_ = 0;

    if (transferts_.IsSet() && transferts_.IsOpen()) transferts_.Close();
    transferts_ = store::etat().Base_donnees.OpenRecordset(Requete_transferts);
    const bool vide = transferts_.Eof();
    for (int i : {1, 2}) {
        Image1(i).Visible(!vide);
        Label3(i).Visible(!vide);
    }
    if (vide) return;

    int r = 0;
    while (!transferts_.Eof()) {
        if (r > 0) Grid1.AddItem("");
        Grid1.TextMatrix(r, 0, rt::Str(r + 1));
        const dao::Variant date = transferts_("Date").Value();
        Grid1.TextMatrix(r, 1, date.is_null() ? "" : date.to_date()->dmy());
        const int64_t source = transferts_("art_source").Long();
        Source.AddItem(rt::Nombre_texte(source));
        std::string code, libelle;
        if (Article_trouve(source, code, libelle)) {
            Grid1.TextMatrix(r, 2, " " + code);
            Grid1.TextMatrix(r, 3, " " + libelle);
        }
        Grid1.TextMatrix(r, 4, rt::Format(transferts_("montant").Double(), Masque_total) + " ");
        if (Article_trouve(transferts_("art_Dest").Long(), code, libelle)) {
            Grid1.TextMatrix(r, 5, " " + code);
            Grid1.TextMatrix(r, 6, " " + libelle);
        }
        List1.AddItem(rt::Nombre_texte(transferts_("num").Long()));
        ++r;
        transferts_.MoveNext();
    }
    Choisir_ligne(0);
}

void Translst::Supprimer_transfert() {
    if (List1.ListCount() == 0) return;
    const int ligne = ligne_;
    if (forms::MsgBox("Confirmer supression du transfert N° " + rt::Str(ligne + 1),
                      forms::vbYesNo | forms::vbQuestion, "Confirmation") != forms::vbYes)
        return;
    const int64_t num = Cle_lue(List1.List(ligne));
    // The database may have been reopened since the listing (a new transfer saved).
    if (!transferts_.IsSet() || !transferts_.IsOpen())
        transferts_ = store::etat().Base_donnees.OpenRecordset(Requete_transferts);
    transferts_.MoveFirst();
    transferts_.FindFirst("num = ?", {dao::Variant(num)});
    if (!transferts_.NoMatch()) transferts_.Delete();
    Lister_transferts();
}

void Translst::Nouveau() {
    Transf_2 f;
    f.Show(forms::vbModal);
    if (store::etat().Retour_dialogue == 22) Lister_transferts();
}

void Translst::Imprimer_transferts() {
    store::Etat& e = store::etat();
    if (!store::Modele_present(Modele_liste)) return;
    {
        struct Sablier {
            Sablier() { forms::Screen.MousePointer(forms::vbHourglass); }
            ~Sablier() { forms::Screen.MousePointer(forms::vbDefault); }
        } sablier;
        store::Ecrire_entete();
        e.Table_textes.MoveFirst();
        e.Table_textes.Edit();
        e.Table_textes("ch4") = dao::Variant(rt::Trim(Label1(6).Caption()));
        e.Table_textes.Update();
        store::Vider_tampon();
        dao::Recordset& t = e.Table_tampon;
        for (int r = 0; r < List1.ListCount(); ++r) {
            std::string code = rt::Trim(Grid1.TextMatrix(r, 5));
            if (rt::Len(code) < 10) code += std::string(10 - rt::Len(code), ' ');
            t.AddNew();
            t("num_chap") = dao::Variant(Cle_lue(List1.List(r)));
            t("num_art") = dao::Variant(Cle_lue(Source.List(r)));
            t("objet") = dao::Variant(code + rt::Trim(Grid1.TextMatrix(r, 6)));
            t.Update();
        }
    }
    store::Imprimer_etat(Report1, Modele_liste, "");
}

}  // namespace budget

// The main window: its controls, captions, layout and hover effects.
#include "shell/form1.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "platform/system/services.h"
#include "shell/commun.h"
#include "store/etat.h"

namespace shell {

namespace {

// Set by the constructor. The destructor clears it only while it still points to that object.
Form1* instance_ = nullptr;

// Toolbar: French and Arabic captions by index, and the order of the top row.
const char* const Boutons_francais[9] = {"Bénéficiaires", "Instances", "Dépenses", "Journal", "Nouveaux",
                                         "Quitter",       "Recettes",  "Arabe/Latin", "Agents"};
const char* const Boutons_arabes[9] = {"مـستفـيدون'", "للـدراسـة", "نـفـقـات", "حـوصـلـة", "جـديد",
                                       "مـغادرة",     "إيرادات",   "عربية/فرنسية", "الـمـوظـفـون"};
const char* const Boutons_images[9] = {"beneficiaires", "instances", "depenses", "journal", "nouveau",
                                       "quitter", "recettes",  "langue",   "agents"};
// The eight top-row places, left to right, hold buttons 7, 4, 0, 1, 6, 2, 3 and 5. Button 8 is
// missing because Disposer sets it alone in the middle.
const int Rangee_haute[8] = {7, 4, 0, 1, 6, 2, 3, 5};

// Geometry of the toolbar, twips.
constexpr int Cellule = 1380, Marge_gauche = 300, Haut_barre = 150;
// Petite is the side of a top-row picture and Grande the side of its larger hover picture, drawn
// over the same centre.
constexpr int Petite = 540, Grande = 780;

constexpr long Fond = forms::RGB(255, 224, 192);
constexpr long Jaune_clair = forms::RGB(255, 255, 128);

}  // namespace

Form1* Form1::Instance() { return instance_; }

// instance_ is set before anything else, so Instance() already returns this window while the
// toolbar and actions are being built.
Form1::Form1(std::filesystem::path dossier_installe) : Form("Form1"), dossier_installe_(std::move(dossier_installe)) {
    instance_ = this;
    forms::Definir_fenetre_principale(this);
    Caption(std::string(Titre_programme) + " " + Version_programme() + " - " + Date_version());
    BackColor(Fond);
    WindowState(forms::vbMaximized);
    KeyPreview(true);
    // The window is moved to the full screen size as well as being maximized.
    Move(0, 0, forms::Screen.Width(), forms::Screen.Height());

    // The toolbar is built before the menu captions and before Construire_actions, so its controls
    // exist when the actions are bound to them.
    Construire_barre();

    // Menu captions: the design caption until the window is captioned at start-up.
    forms::Libelle(mnu_0, "Fichier", "مـلـفـات");
    forms::Libelle(mnu_id, "Identification", "تـعـريـف");
    forms::Libelle(mnu_param, "Paramétrages", "خـيارات");
    forms::Libelle(mnu_Daira, "Daïrates", "الـدوائر");
    forms::Libelle(mnu_Communes, "Etablissements", "المـؤسسات");
    forms::Libelle(mnu_Fonctions, "Fonctions", "الـوظـائف");
    forms::Libelle(mnu_2, "Chapitres", "الأبــواب");
    forms::Libelle(mnu_art, "Articles", "الـمــواد");
    forms::Libelle(mnu_exerc, "Exercice", "الـسـنـة");
    forms::Libelle(mnu_verr, "Verrouillage", "كلمة الـسـر");
    forms::Libelle(mnu_4, "Archiver la base de donées", "حـفـظ الـقاعـدة");
    forms::Libelle(mnu_Imp, "Importer la base de données", "اسـتـرجـاع الـقاعـدة");
    forms::Libelle(mnu_mecano, "Réparer la base de données", "تـصـلـيح الـقاعـدة");
    forms::Libelle(ctrl_ccp, "Contrôle Doublons CCP", "مراقبة أرقام الحسابات الجارية");
    forms::Libelle(mnu_5, "Quitter", "مـغـادرة");
    forms::Libelle(mnu_6, "Mouvements", "عـمـلـيات");
    forms::Libelle(mnu_1, "Bénéficiaires", "الـمـستفـدون");
    forms::Libelle(mnu_Nouv, "Nouveaux", "تـسـجـيل");
    forms::Libelle(mnu_maj, "Mise à jour", "ملـلـفات");
    forms::Libelle(mnu_rad, "Radiations", "فـصـل");
    forms::Libelle(mnu_Reint, "Réintégrations", "إسـتـرجـاع");
    forms::Libelle(Rech_R, "Recherche rapide", "بـحـث سـريـع");
    forms::Libelle(mnu_7, "Recettes", "إيـرادات");
    forms::Libelle(mnu_8, "Dépenses de fonctionnement", "نـفـقـات");
    forms::Libelle(mnu_inst, "Dossiers en instance", "ملفات للدراسة");
    forms::Libelle(mnu_Coor, "Corrections", "تـصـحيحات");
    forms::Libelle(mnu_Supp_Rec, "Suppr. Recettes", "حذف إيرادات");
    forms::Libelle(mnu_16, "Suppr. dépenses", "حذف نفاقات");
    forms::Libelle(mnu_transf, "Tranfert de crédit", "تغيير أبواب الإيرادات");
    forms::Libelle(mnu_tci, "Correction des Imputations", "تصحيح الفصـول");
    forms::Libelle(mnu_Cor_Ex, "Correction de l'exercice", "تصحيح السنة المالية");
    forms::Libelle(Mnu_Prel, "PRELEVEMENTS CCP", "إقـتـطـاعـات CCP");
    forms::Libelle(Prelev_2, "PRELEVEMENTS DE", "إقـتـطـاعـات DE");
    forms::Libelle(CTRL_PR, "Contrôle des prélèvements", "مراجعة الإقتطاعات");
    forms::Libelle(PreDble, "Prélèvements en double", "إقتطاعات مكررة");
    forms::Libelle(RARNEG, "Soldes créditeurs", "الباقي للدفع سلبي");
    forms::Libelle(mnu_cp, "Coopétative", "الـتـعاونـيـة");
    forms::Libelle(mnu_pr, "Produits", "الـمـواد");
    forms::Libelle(mnu_F, "Fournisseurs", "الـمـمـونـون");
    forms::Libelle(mnu_ach, "Achats", "الـتـمـويـن");
    forms::Libelle(mnu_Srock, "Stock", "الـمـخـزون");
    forms::Libelle(mnu_13, "Editions", "إستـطـلاع");
    forms::Libelle(mnu_passif, "Passif (Prêts antérieurs)", "سـلـفـات سـابـقـة");
    forms::Libelle(mnu_etat_p, "Journal d'activité", "حوصلة مالية");
    forms::Libelle(mnu_15, "Sit. Mensuelle", "الوضعية الشهرية");
    forms::Libelle(mnu_s_t, "Sit. Trimestrielle", "الوضعية الثلاتية");
    forms::Libelle(BCCP_mnu, "Bordereaux descriptifs CCP", "الجدول الوصفي للنفقات");
    forms::Libelle(mnu_bord, "Dépenses ordinaires", "نـفـقـات عـادية");
    forms::Libelle(mnu_ccp_df, "Dépenses de Fonctionnement", "نـفـقـات الـتسـيير");
    forms::Libelle(mnu_ld, "Listes détaillées", "قـوائم مفصلة");
    forms::Libelle(mnu_laid, "Aides", "مساعدات");
    forms::Libelle(mnu_ppr, "Prêts", "سـلـفات");
    forms::Libelle(mnu_lremb, "Remboursements", "تـسديـد");
    forms::Libelle(LB, "Liste récapitulative", "حوصلة الإستفادات");
    forms::Libelle(mnu_re, "Résolution d'écran", "حـجـم الـشاشـة");
    forms::Libelle(R0, "Résolution  d'origine", "حـجـم اصـلي");
    forms::Libelle(R1, "Petite Résolution ", "حـجـم صـغـيـر");
    forms::Libelle(R2, "Grande Résolution ", "حـجـم كـبـيـر");
    forms::Libelle(mnu_aprpos, "A Propos", "حول ");
    forms::Libelle(mnu_hlp, "Aide", "مـسـاعـدة");
    forms::Libelle(mnu_aut, "Auteur", "الـمـنـجـز");

    Construire_actions();
    // The window opens on the beneficiaries' button in the middle, whose Enter
    // opens a window and changes nothing lasting: never on the language switch,
    // read first from the left.
    Image5(8).SetFocus();
}

Form1::~Form1() {
    if (instance_ == this) instance_ = nullptr;
}

// The pictures of the program folder's images/ (else those the desktop face draws).
void Form1::Poser_images() {
    // Each button shows the same picture small (Image5) and large (Image6), both from the
    // Boutons_images entry of its index.
    Image4.Picture(Image_programme("info"));
    for (int i = 0; i <= 8; ++i) {
        Image5(i).Picture(Image_programme(Boutons_images[i]));
        Image6(i).Picture(Image_programme(Boutons_images[i]));
    }
}

void Form1::Construire_barre() {
    // The background first: every other control stands in front of it.
    forms::Image& fond = Image1.Load(1);
    fond.BorderStyle(1);
    fond.ZOrder(1);

    Shape_barre.Kind(forms::vbShapeRectangle);
    Shape_barre.FillStyle(0);
    Shape_barre.FillColor(forms::RGB(255, 238, 218));
    Shape_barre.BorderColor(forms::RGB(214, 170, 128));
    Shape_cadre.Kind(forms::vbShapeRoundedRectangle);
    Shape_cadre.FillStyle(0);
    Shape_cadre.FillColor(forms::RGB(255, 238, 218));
    Shape_cadre.BorderColor(forms::RGB(214, 170, 128));
    Shape_cadre.BorderWidth(2);
    Shape1.Kind(forms::vbShapeRoundedRectangle);
    Shape1.BorderColor(forms::vbRed);
    Shape1.BorderWidth(3);
    Shape1.FillColor(Jaune_clair);
    Shape1.FillStyle(0);
    Shape1.Visible(false);
    Shape3.Kind(forms::vbShapeRoundedRectangle);
    Shape3.BorderColor(forms::vbRed);
    Shape3.BorderWidth(3);
    Shape3.FillColor(Jaune_clair);
    Shape3.FillStyle(0);
    Shape3.Visible(false);

    // Label1(0) to Label1(2) are the identity lines. The first is set at 12 points, the other two
    // at 10.
    for (int i : {0, 1, 2}) {
        forms::Label& l = Label1.Load(i);
        l.BackStyle(0);
        l.FontSize(i == 0 ? 12 : 10);
        l.FontBold(true);
        l.ForeColor(forms::RGB(90, 40, 10));
    }
    // Label1(7) is the fiscal-year label, captioned by Libeller_exercice.
    forms::Label& exercice = Label1.Load(7);
    exercice.BackStyle(0);
    exercice.FontSize(13);
    exercice.FontBold(true);
    exercice.Alignment(forms::vbCenter);
    exercice.ForeColor(forms::RGB(128, 0, 0));

    Label2.Caption("Nos autres logiciels");
    Label2.BackStyle(0);
    Label2.Alignment(forms::vbCenter);
    Label2.FontUnderline(true);
    Label2.ForeColor(forms::RGB(0, 0, 160));
    Image4.Stretch(true);
    Image4.ToolTipText("A propos de Tamervila");
    SSCommand1.Caption("Guide d'utilisation");
    SSCommand1.TabStop(false);

    for (int i = 0; i <= 8; ++i) {
        Image5.Load(i).Stretch(true);
    }
    for (int i = 0; i <= 8; ++i) {
        forms::Label& l = Label4.Load(i);
        // "Nouveau" is the design caption of the new beneficiary's, "Nouveaux" once captioned.
        forms::Libelle(l, Boutons_francais[i], Boutons_arabes[i], i == 4 ? "Nouveau" : "");
        l.Alignment(forms::vbCenter);
        l.BackStyle(0);
        l.BackColor(Jaune_clair);
        l.FontBold(true);
        l.ForeColor(forms::RGB(60, 30, 0));
    }
    // The large pictures start hidden and are shown only by the hover handlers of Regler_survols.
    for (int i = 0; i <= 8; ++i) {
        forms::Image& g = Image6.Load(i);
        g.Stretch(true);
        g.Visible(false);
    }
    // Button 8's caption is larger because it stands alone in the middle under a larger picture.
    Label4(8).FontSize(11);
    Poser_images();
    // The toolbar, the about picture, the identity frame, the exercise and the
    // link to the other programs are within reach of the keys too (Tab, then
    // Space or Enter).
    for (int i = 0; i <= 8; ++i) Image5(i).Bouton_clavier(&Label4(i));
    Image4.Bouton_clavier();
    Image7.Bouton_clavier();
    Label1(7).Bouton_clavier();
    Label2.Bouton_clavier();

    // Both lists are loaded hidden here.
    List1.Load(0).Visible(false);
    List1.Load(1).Visible(false);

    Regler_survols();

    // Clicks: every one goes through Executer.
    auto bouton = [](int i) { return "Image5(" + std::to_string(i) + ")"; };
    Image5.Click = [this, bouton](int i) {
        Image5(i).BorderStyle(0);
        Executer(bouton(i));
    };
    Image6.Click = [this, bouton](int i) { Executer(bouton(i)); };
    Label4.Click = [this, bouton](int i) { Executer(bouton(i)); };
    Image7.Click = [this] { Executer("Image7"); };
    // A click on any identity line runs "Image7", the frame's action. Only index 7 runs the
    // fiscal-year action.
    Label1.Click = [this](int i) { Executer(i == 7 ? "Label1(7)" : "Image7"); };
    Label2.Click = [this] { Executer("Label2"); };
    Image4.Click = [this] { Executer("Image4"); };
    SSCommand1.Click = [this] { Executer("SSCommand1"); };

    // Layout comes last, after every control it moves has been loaded.
    Disposer();
}

// Places the controls for the window's inside size.
void Form1::Disposer() {
    // The layout never uses less than 9600 by 6600 twips. A smaller window keeps that layout, and
    // its controls can lie past the edges.
    const int w = std::max(ScaleWidth(), 9600), h = std::max(ScaleHeight(), 6600);
    Image1(1).Move(0, 0, w, h);
    Shape_barre.Move(-30, 0, w + 60, Haut_barre + Petite + 570);

    // The top row narrows on a small window to leave room for the about picture.
    const int cellule = std::clamp((w - Marge_gauche - 1380) / 8, 1080, Cellule);
    for (int k = 0; k < 8; ++k) {
        const int i = Rangee_haute[k];
        const int x = Marge_gauche + k * cellule;
        // Both pictures share a centre. The small one spans 210 to 750, centre 480. The large one
        // spans 90 to 870, centre 480.
        Image5(i).Move(x + (cellule - Petite) / 2, Haut_barre + 60, Petite, Petite);
        Image6(i).Move(x + (cellule - Grande) / 2, Haut_barre - 60, Grande, Grande);
        // Captions start at 150 + 540 + 150 = 840, inside the band, which is 150 + 540 + 570 =
        // 1260 twips high.
        Label4(i).Move(x + 15, Haut_barre + Petite + 150, cellule - 30, 300);
    }
    // Button 8 stands alone in the middle.
    const int cx = w / 2, cy = h / 2 - 600;
    const int grand8 = 1080, tres_grand8 = 1320;
    Image5(8).Move(cx - grand8 / 2, cy - grand8 / 2, grand8, grand8);
    Image6(8).Move(cx - tres_grand8 / 2, cy - tres_grand8 / 2, tres_grand8, tres_grand8);
    Label4(8).Move(cx - 1200, cy + tres_grand8 / 2 + 60, 2400, 360);

    // Identity lines, bottom left, in their frame.
    const int cadre_haut = h - 1740;
    Image7.Move(240, cadre_haut, 6900, 1500);
    Shape_cadre.Move(240, cadre_haut, 6900, 1500);
    for (int i = 0; i <= 2; ++i) Label1(i).Move(540, cadre_haut + 210 + i * 390, 6360, 360);

    // The fiscal year and the other software, bottom right.
    const int droite = w - 3600;
    Label2.Move(droite, h - 1500, 3240, 330);
    // Each hover shape surrounds its label: Shape3 reaches 90 twips above and below Label2, Shape1
    // 120 above and below Label1(7), and both reach 120 on each side.
    Shape3.Move(droite - 120, h - 1590, 3480, 510);
    Label1(7).Move(droite, h - 840, 3240, 420);
    Shape1.Move(droite - 120, h - 960, 3480, 660);

    // The about picture is at the top right, and the user-guide button is to its left.
    Image4.Move(w - 1140, 150, 840, 840);
    SSCommand1.Move(w - 3540, 330, 2160, 480);
}

// Every resize lays everything out again from the new inside size.
void Form1::Form_Resize() { Disposer(); }

// ---- Captions ------------------------------------------------------------------

void Form1::Libeller_menus() {
    const store::Etat& e = store::etat();
    // Langue 1 is Arabic. The identity lines then come from the Arabic fields 1, 2 and 4, and
    // otherwise from the Latin fields with the same numbers.
    forms::Relibeller(*this, e.Langue);
    RightToLeft(e.Langue == 1);  // the menu bar and its drop-down menus read from the right in Arabic
    if (e.Langue == 1) {
        Label1(0).Caption(e.Identite_arabe_1.Lire());
        Label1(1).Caption(e.Identite_arabe_2.Lire());
        Label1(2).Caption(e.Identite_arabe_4.Lire());
    } else {
        Label1(0).Caption(e.Identite_latine_1.Lire());
        Label1(1).Caption(e.Identite_latine_2.Lire());
        Label1(2).Caption(e.Identite_latine_4.Lire());
    }
    // The fiscal-year caption is redone too, as it holds French text with the year number.
    Libeller_exercice();
}

void Form1::Libeller_exercice() {
    // The caption is "Exercice : " followed by the whole number of Exercice_courant.
    Label1(7).Caption("Exercice : " + rt::Str(static_cast<int64_t>(store::etat().Exercice_courant)));
}

void Form1::Basculer_langue() {
    store::Etat& e = store::etat();
    // Only 1 becomes -1. Any other value, including 0, becomes 1.
    e.Langue = e.Langue == 1 ? -1 : 1;
    // The dialogues' language is set before the window is captioned again.
    forms::Langue_des_dialogues(e.Langue);
    Libeller_menus();
}

// ---- Hover effects -------------------------------------------------------------
//
// The marks stay while the pointer goes from one to another; only the
// background picture clears them all. A toolbar button clears the other
// buttons' marks; the window itself, where the background does not reach,
// clears the toolbar's but for button 8's caption.

void Form1::Regler_survols() {
    // One group per toolbar button covers its small picture, large picture and caption. Each
    // group's enter handler runs when any of those is pointed at, and the Persistante number ties
    // it to its neighbours.
    forms::Survol& s = forms::Survol_de(*this);
    enum { Barre = 1, Apropos, Identite, Exercice, Logiciels };
    for (int i = 0; i <= 8; ++i) {
        s.Ajouter(
             {&Image5(i), &Image6(i), &Label4(i)},
             [this, i] {
                 // The large picture appears only when the small one is visible. The caption gets
                 // a frame and its light-yellow background.
                 Image6(i).Visible(Image5(i).Visible());
                 Label4(i).BorderStyle(1);
                 Label4(i).BackStyle(1);
             },
             [this, i] {
                 Image6(i).Visible(false);
                 Label4(i).BorderStyle(0);
                 Label4(i).BackStyle(0);
             })
            .Persistante(Barre);
    }
    s.Ajouter({&Image4}, [this] { Image4.BorderStyle(1); }, [this] { Image4.BorderStyle(0); }).Persistante(Apropos);
    s.Ajouter({&Image7, &Label1(0), &Label1(1), &Label1(2)}, [this] { Image7.BorderStyle(1); },
              [this] { Image7.BorderStyle(0); })
        .Persistante(Identite);
    // The fiscal-year and other-software hovers show a surrounding shape. The shape is passed as a
    // fourth argument.
    s.Ajouter({&Label1(7)}, [this] { Shape1.Visible(true); }, [this] { Shape1.Visible(false); }, {&Shape1})
        .Persistante(Exercice);
    s.Ajouter({&Label2}, [this] { Shape3.Visible(true); }, [this] { Shape3.Visible(false); }, {&Shape3})
        .Persistante(Logiciels);
    s.Zone(&Image1(1), [&s] { s.Effacer_tout(); });
    // A null zone stands for the window itself. Image6(8) is hidden here too, but Label4(8) keeps
    // its mark.
    s.Zone(nullptr, [this] {
        for (int i = 0; i <= 8; ++i) Image6(i).Visible(false);
        for (int i = 0; i <= 7; ++i) {
            Label4(i).BorderStyle(0);
            Label4(i).BackStyle(0);
        }
    });
}

void Form1::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode == forms::vbKeyF1) {
        // KeyCode is set to 0 so the F1 key goes no further once the help document is opened.
        KeyCode = 0;
        systeme::Ouvrir_document(fichier_aide_);
    }
}

}  // namespace shell

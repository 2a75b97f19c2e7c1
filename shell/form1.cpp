// The main window: its controls, captions, layout and hover effects.
#include "shell/form1.h"

#include <algorithm>
#include <string>

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "platform/system/services.h"
#include "shell/commun.h"
#include "store/etat.h"

namespace shell {

namespace {

Form1* instance_ = nullptr;

// Toolbar: French and Arabic captions by index, and the order of the top row.
const char* const Boutons_francais[9] = {"Bénéficiaires", "Instances", "Dépenses", "Journal", "Nouveaux",
                                         "Quitter",       "Recettes",  "Arabe/Latin", "Agents"};
const char* const Boutons_arabes[9] = {"مـستفـيدون'", "للـدراسـة", "نـفـقـات", "حـوصـلـة", "جـديد",
                                       "مـغادرة",     "إيرادات",   "عربية/فرنسية", "الـمـوظـفـون"};
const char* const Boutons_images[9] = {"beneficiaires", "instances", "depenses", "journal", "nouveau",
                                       "quitter", "recettes",  "langue",   "agents"};
const int Rangee_haute[8] = {7, 4, 0, 1, 6, 2, 3, 5};

// Geometry of the toolbar, twips.
constexpr int Cellule = 1380, Marge_gauche = 300, Haut_barre = 150;
constexpr int Petite = 540, Grande = 780;

constexpr long Fond = forms::RGB(255, 224, 192);
constexpr long Jaune_clair = forms::RGB(255, 255, 128);

}  // namespace

Form1* Form1::Instance() { return instance_; }

Form1::Form1() : Form("Form1") {
    instance_ = this;
    forms::Definir_fenetre_principale(this);
    Caption(std::string(Titre_programme) + " " + Version_programme() + " - " + Date_version());
    BackColor(Fond);
    WindowState(forms::vbMaximized);
    KeyPreview(true);
    Move(0, 0, forms::Screen.Width(), forms::Screen.Height());

    Construire_barre();

    libelles_ = {
        {&mnu_0, "Fichier", "مـلـفـات"},
        {&mnu_id, "Identification", "تـعـريـف"},
        {&mnu_param, "Paramétrages", "خـيارات"},
        {&mnu_Daira, "Daïrates", "الـدوائر"},
        {&mnu_Communes, "Etablissements", "المـؤسسات"},
        {&mnu_Fonctions, "Fonctions", "الـوظـائف"},
        {&mnu_2, "Chapitres", "الأبــواب"},
        {&mnu_art, "Articles", "الـمــواد"},
        {&mnu_exerc, "Exercice", "الـسـنـة"},
        {&mnu_verr, "Verrouillage", "كلمة الـسـر"},
        {&mnu_4, "Archiver la base de donées", "حـفـظ الـقاعـدة"},
        {&mnu_Imp, "Importer la base de données", "اسـتـرجـاع الـقاعـدة"},
        {&mnu_mecano, "Réparer la base de données", "تـصـلـيح الـقاعـدة"},
        {&ctrl_ccp, "Contrôle Doublons CCP", "مراقبة أرقام الحسابات الجارية"},
        {&mnu_5, "Quitter", "مـغـادرة"},
        {&mnu_6, "Mouvements", "عـمـلـيات"},
        {&mnu_1, "Bénéficiaires", "الـمـستفـدون"},
        {&mnu_Nouv, "Nouveaux", "تـسـجـيل"},
        {&mnu_maj, "Mise à jour", "ملـلـفات"},
        {&mnu_rad, "Radiations", "فـصـل"},
        {&mnu_Reint, "Réintégrations", "إسـتـرجـاع"},
        {&Rech_R, "Recherche rapide", "بـحـث سـريـع"},
        {&mnu_7, "Recettes", "إيـرادات"},
        {&mnu_8, "Dépenses de fonctionnement", "نـفـقـات"},
        {&mnu_inst, "Dossiers en instance", "ملفات للدراسة"},
        {&mnu_Coor, "Corrections", "تـصـحيحات"},
        {&mnu_Supp_Rec, "Suppr. Recettes", "حذف إيرادات"},
        {&mnu_16, "Suppr. dépenses", "حذف نفاقات"},
        {&mnu_transf, "Tranfert de crédit", "تغيير أبواب الإيرادات"},
        {&mnu_tci, "Correction des Imputations", "تصحيح الفصـول"},
        {&mnu_Cor_Ex, "Correction de l'exercice", "تصحيح السنة المالية"},
        {&Mnu_Prel, "PRELEVEMENTS CCP", "إقـتـطـاعـات CCP"},
        {&Prelev_2, "PRELEVEMENTS DE", "إقـتـطـاعـات DE"},
        {&CTRL_PR, "Contrôle des prélèvements", "مراجعة الإقتطاعات"},
        {&PreDble, "Prélèvements en double", "إقتطاعات مكررة"},
        {&RARNEG, "Soldes créditeurs", "الباقي للدفع سلبي"},
        {&mnu_cp, "Coopétative", "الـتـعاونـيـة"},
        {&mnu_pr, "Produits", "الـمـواد"},
        {&mnu_F, "Fournisseurs", "الـمـمـونـون"},
        {&mnu_ach, "Achats", "الـتـمـويـن"},
        {&mnu_Srock, "Stock", "الـمـخـزون"},
        {&mnu_13, "Editions", "إستـطـلاع"},
        {&mnu_passif, "Passif (Prêts antérieurs)", "سـلـفـات سـابـقـة"},
        {&mnu_etat_p, "Journal d'activité", "حوصلة مالية"},
        {&mnu_15, "Sit. Mensuelle", "الوضعية الشهرية"},
        {&mnu_s_t, "Sit. Trimestrielle", "الوضعية الثلاتية"},
        {&BCCP_mnu, "Bordereaux descriptifs CCP", "الجدول الوصفي للنفقات"},
        {&mnu_bord, "Dépenses ordinaires", "نـفـقـات عـادية"},
        {&mnu_ccp_df, "Dépenses de Fonctionnement", "نـفـقـات الـتسـيير"},
        {&mnu_ld, "Listes détaillées", "قـوائم مفصلة"},
        {&mnu_laid, "Aides", "مساعدات"},
        {&mnu_ppr, "Prêts", "سـلـفات"},
        {&mnu_lremb, "Remboursements", "تـسديـد"},
        {&LB, "Liste récapitulative", "حوصلة الإستفادات"},
        {&mnu_re, "Résolution d'écran", "حـجـم الـشاشـة"},
        {&R0, "Résolution  d'origine", "حـجـم اصـلي"},
        {&R1, "Petite Résolution ", "حـجـم صـغـيـر"},
        {&R2, "Grande Résolution ", "حـجـم كـبـيـر"},
        {&mnu_aprpos, "A Propos", "حول "},
        {&mnu_hlp, "Aide", "مـسـاعـدة"},
        {&mnu_aut, "Auteur", "الـمـنـجـز"},
    };

    Construire_actions();
}

Form1::~Form1() {
    if (instance_ == this) instance_ = nullptr;
}

void Form1::Construire_barre() {
    // The background first: every other control stands in front of it.
    forms::Image& fond = Image1.Load(1);
    fond.BorderStyle(1);
    fond.ZOrder(1);
    fond.MouseMove = [this](int, int, float, float) { Effacer_survols(true); };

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

    for (int i : {0, 1, 2}) {
        forms::Label& l = Label1.Load(i);
        l.BackStyle(0);
        l.FontSize(i == 0 ? 12 : 10);
        l.FontBold(true);
        l.ForeColor(forms::RGB(90, 40, 10));
    }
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
    Image4.Picture(Image_programme("info"));
    Image4.Stretch(true);
    Image4.ToolTipText("A propos de Tamervila");
    SSCommand1.Caption("Guide d'utilisation");
    SSCommand1.TabStop(false);

    for (int i = 0; i <= 8; ++i) {
        forms::Image& p = Image5.Load(i);
        p.Picture(Image_programme(Boutons_images[i]));
        p.Stretch(true);
    }
    for (int i = 0; i <= 8; ++i) {
        forms::Label& l = Label4.Load(i);
        l.Caption(Boutons_francais[i]);
        l.Alignment(forms::vbCenter);
        l.BackStyle(0);
        l.BackColor(Jaune_clair);
        l.FontBold(true);
        l.ForeColor(forms::RGB(60, 30, 0));
    }
    Label4(4).Caption("Nouveau");
    for (int i = 0; i <= 8; ++i) {
        forms::Image& g = Image6.Load(i);
        g.Picture(Image_programme(Boutons_images[i]));
        g.Stretch(true);
        g.Visible(false);
    }
    Label4(8).FontSize(11);

    List1.Load(0).Visible(false);
    List1.Load(1).Visible(false);

    // Hover effects.
    Image5.MouseMove = [this](int i, int, int, float, float) { Survol_bouton(i); };
    Image6.MouseMove = [this](int i, int, int, float, float) { Survol_bouton(i); };
    Label4.MouseMove = [this](int i, int, int, float, float) { Survol_bouton(i); };
    Image4.MouseMove = [this](int, int, float, float) { Image4.BorderStyle(1); };
    Image7.MouseMove = [this](int, int, float, float) { Image7.BorderStyle(1); };
    Label1.MouseMove = [this](int i, int, int, float, float) {
        if (i == 7) Shape1.Visible(true);
        else Image7.BorderStyle(1);
    };
    Label2.MouseMove = [this](int, int, float, float) { Shape3.Visible(true); };

    // Clicks: every one goes through Executer.
    auto bouton = [](int i) { return "Image5(" + std::to_string(i) + ")"; };
    Image5.Click = [this, bouton](int i) {
        Image5(i).BorderStyle(0);
        Executer(bouton(i));
    };
    Image6.Click = [this, bouton](int i) { Executer(bouton(i)); };
    Label4.Click = [this, bouton](int i) { Executer(bouton(i)); };
    Image7.Click = [this] { Executer("Image7"); };
    Label1.Click = [this](int i) { Executer(i == 7 ? "Label1(7)" : "Image7"); };
    Label2.Click = [this] { Executer("Label2"); };
    Image4.Click = [this] { Executer("Image4"); };
    SSCommand1.Click = [this] { Executer("SSCommand1"); };

    Disposer();
}

// Places the controls for the window's inside size.
void Form1::Disposer() {
    const int w = std::max(ScaleWidth(), 9600), h = std::max(ScaleHeight(), 6600);
    Image1(1).Move(0, 0, w, h);
    Shape_barre.Move(-30, 0, w + 60, Haut_barre + Petite + 570);

    // The top row narrows on a small window to leave room for the about picture.
    const int cellule = std::clamp((w - Marge_gauche - 1380) / 8, 1080, Cellule);
    for (int k = 0; k < 8; ++k) {
        const int i = Rangee_haute[k];
        const int x = Marge_gauche + k * cellule;
        Image5(i).Move(x + (cellule - Petite) / 2, Haut_barre + 60, Petite, Petite);
        Image6(i).Move(x + (cellule - Grande) / 2, Haut_barre - 60, Grande, Grande);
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
    Shape3.Move(droite - 120, h - 1590, 3480, 510);
    Label1(7).Move(droite, h - 840, 3240, 420);
    Shape1.Move(droite - 120, h - 960, 3480, 660);

    Image4.Move(w - 1140, 150, 840, 840);
    SSCommand1.Move(w - 3540, 330, 2160, 480);
}

void Form1::Form_Resize() { Disposer(); }

// ---- Captions ------------------------------------------------------------------

void Form1::Libeller_menus() {
    const store::Etat& e = store::etat();
    const bool arabe = e.Langue == 1;
    for (const Libelle& l : libelles_) l.menu->Caption(arabe ? l.arabe : l.francais);
    for (int i = 0; i <= 8; ++i) Label4(i).Caption(arabe ? Boutons_arabes[i] : Boutons_francais[i]);
    if (arabe) {
        Label1(0).Caption(e.Identite_arabe_1.Lire());
        Label1(1).Caption(e.Identite_arabe_2.Lire());
        Label1(2).Caption(e.Identite_arabe_4.Lire());
    } else {
        Label1(0).Caption(e.Identite_latine_1.Lire());
        Label1(1).Caption(e.Identite_latine_2.Lire());
        Label1(2).Caption(e.Identite_latine_4.Lire());
    }
    Libeller_exercice();
}

void Form1::Libeller_exercice() {
    Label1(7).Caption("Exercice : " + rt::Str(static_cast<int64_t>(store::etat().Exercice_courant)));
}

void Form1::Basculer_langue() {
    store::Etat& e = store::etat();
    e.Langue = e.Langue == 1 ? -1 : 1;
    Libeller_menus();
}

// ---- Hover effects -------------------------------------------------------------

void Form1::Survol_bouton(int i) {
    for (int j = 0; j <= 8; ++j) {
        if (j == i) continue;
        Image6(j).Visible(false);
        Label4(j).BorderStyle(0);
        Label4(j).BackStyle(0);
    }
    Image6(i).Visible(Image5(i).Visible());
    Label4(i).BorderStyle(1);
    Label4(i).BackStyle(1);
}

// The background clears everything; the window itself leaves button 8's caption.
void Form1::Effacer_survols(bool tout) {
    for (int i = 0; i <= 8; ++i) Image6(i).Visible(false);
    for (int i = 0; i <= (tout ? 8 : 7); ++i) {
        Label4(i).BorderStyle(0);
        Label4(i).BackStyle(0);
    }
    if (!tout) return;
    Shape1.Visible(false);
    Shape3.Visible(false);
    Image4.BorderStyle(0);
    Image7.BorderStyle(0);
}

void Form1::Form_MouseMove(int, int, float, float) { Effacer_survols(false); }

void Form1::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        systeme::Ouvrir_document(fichier_aide_);
    }
}

}  // namespace shell

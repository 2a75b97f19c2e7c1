// The day's gestures done with keys alone on the real Qt face, in French and in
// Arabic: each window reached and worked with Tab, Enter, Space, the arrows,
// typed digits and Escape (real key events), and what was typed is in the book
// or on the disk.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QString>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/reports/apercu.h"
#include "platform/system/poste.h"
#include "shell/form1.h"
#include "store/etat.h"
#include "tests/commun/modeles.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/livre_exemple.h"

// What the keyboard does before a key reaches its widget: the shortcuts.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace test_ecrans {
namespace {

// A key on a dialog Qt draws itself (the preview, the file chooser), sent to
// the widget that has its focus as the keyboard sends it: shortcuts first.
void Touche_dialogue(QWidget& d, int cle, Qt::KeyboardModifiers m = {}, const QString& texte = {}) {
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != d.window()) w = &d;
    if (qt_sendShortcutOverrideEvent(w, 0, cle, m, texte, false, 1)) return;
    QKeyEvent appui(QEvent::KeyPress, cle, m, texte);
    QCoreApplication::sendEvent(w, &appui);
    QWidget* w2 = QApplication::focusWidget();
    QKeyEvent relache(QEvent::KeyRelease, cle, m, texte);
    QCoreApplication::sendEvent(w2 && w2->window() == d.window() ? w2 : &d, &relache);
}

// Runs `geste` on the dialog of type T once it shows as the modal window (the
// event loop that shows it runs meanwhile); `vu` tells that it did.
template <class T>
void Quand_il_s_ouvre(std::function<void(T&)> geste, std::shared_ptr<bool> vu, int essais = 200) {
    QTimer::singleShot(25, qApp, [geste, vu, essais] {
        auto* d = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) {
            if (essais > 0) Quand_il_s_ouvre<T>(geste, vu, essais - 1);
            return;
        }
        d->activateWindow();
        QApplication::processEvents();
        *vu = true;
        geste(*d);
    });
}

forms::Image* Image_de(forms::Form& f, const std::string& image) {
    for (forms::Control* c : f.Controls())
        if (auto* im = dynamic_cast<forms::Image*>(c); im && im->Picture() == image && im->visible_effectif()) return im;
    return nullptr;
}

int64_t Compter(const std::string& requete, std::vector<dao::Variant> valeurs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(requete, std::move(valeurs));
    return rs.Eof() ? 0 : rs.Fields(0).Value().to_long();
}

void Faire_les_gestes(int langue) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    systeme::Poste_sans_ecran poste;
    Livre_exemple livre(langue);
    Enregistrer_tout();
    Clavier k{qt};
    std::map<std::string, std::function<void(forms::Form&)>> scripts;
    std::vector<std::string> vues;
    qt.regarder = [&](forms::Form& f) {
        vues.push_back(f.Name());
        auto it = scripts.find(f.Name());
        if (it == scripts.end()) return;
        auto script = it->second;
        script(f);
        EXPECT_FALSE(f.Visible()) << f.Name() << " est restée ouverte après le geste";
    };
    auto principale = std::make_unique<shell::Form1>();
    principale->Show();
    ASSERT_EQ(store::etat().Langue, langue);
    shell::Form1& f1 = *principale;
    const double montant_recette = 1234.5, montant_remb = 100, montant_aide = 2500, montant_pret = 30000;

    // A receipt: the toolbar's "Recettes", an article picked in the grid with
    // the arrows, the date and the amount typed, Enter saves, Escape quits.
    scripts["New_Rect"] = [&](forms::Form& f) {
        forms::Grid* grille = nullptr;
        for (forms::Control* c : f.Controls())
            if (c->Name() == "Grid1") grille = dynamic_cast<forms::Grid*>(c);
        ASSERT_TRUE(grille);
        ASSERT_TRUE(k.Aller(f, *grille, true));
        k.Bas(f);
        k.Haut(f);
        forms::Control* date = nullptr;
        for (forms::Control* c : f.Controls())
            if (c->Name() == "Text1" && c->Index() == 0) date = c;
        ASSERT_TRUE(k.Aller(f, *date));
        k.Taper(f, "15012025");
        k.Entree(f);
        k.Taper(f, "1234.50");
        k.Entree(f);
        k.Echap(f);
    };
    ASSERT_TRUE(k.Aller(f1, f1.Image5(6)));
    k.Entree(f1);
    EXPECT_EQ(Compter("select count(*) from Recettes where montant = ?", {dao::Variant(montant_recette)}), 1)
        << "la recette tapée n'est pas enregistrée";

    // A registration: the toolbar's "Nouveaux", the CCP account and the names
    // typed with Enter from box to box, the Arabic names copied by their
    // picture, the save picture reached by Tab; Escape quits.
    scripts["Form29"] = [&](forms::Form& f) {
        std::map<int, forms::Control*> boites;
        forms::Image *copier = nullptr, *enregistrer = nullptr;
        for (forms::Control* c : f.Controls()) {
            if (c->Name() == "Text1") boites[c->Index()] = c;
            if (auto* im = dynamic_cast<forms::Image*>(c)) {
                if (im->Picture() == "suivant") copier = im;
                if (im->Picture() == "enregistrer") enregistrer = im;
            }
        }
        ASSERT_TRUE(copier && enregistrer);
        // The first box in reading order: the CCP account, at the top; Enter
        // goes on as Tab reads, through the sex (in French) and the twin
        // Arabic name (in Arabic, where it is read first), to the name.
        EXPECT_EQ(f.ActiveControl(), boites[8]) << "le premier focus n'est pas dans le compte CCP";
        k.Taper(f, "7654321");
        auto entree_jusqu_a = [&](forms::Control* boite) {
            for (int i = 0; i < 3 && f.Visible() && f.ActiveControl() != boite; ++i) k.Entree(f);
            EXPECT_EQ(f.ActiveControl(), boite) << "Entrée n'amène pas à " << Nom_controle(*boite);
        };
        k.Entree(f);
        entree_jusqu_a(boites[0]);
        k.Taper(f, "KLAVIER");
        k.Entree(f);
        entree_jusqu_a(boites[1]);
        k.Taper(f, "AMINE");
        ASSERT_TRUE(k.Aller(f, *copier));
        k.Entree(f);
        ASSERT_TRUE(k.Aller(f, *enregistrer));
        k.Entree(f);
        k.Echap(f);
    };
    ASSERT_TRUE(k.Aller(f1, f1.Image5(4)));
    k.Entree(f1);
    EXPECT_EQ(Compter("select count(*) from Agents where Nom = ?", {dao::Variant(std::string("KLAVIER"))}), 1)
        << "l'inscription tapée n'est pas enregistrée";

    const int64_t nouvel_agent = Compter("select num from Agents where Nom = ?", {dao::Variant(std::string("KLAVIER"))});
    ASSERT_GT(nouvel_agent, 0);
    store::Etat& e = store::etat();
    auto preparer = [&](const std::string& nom) {
        Preparer(nom, livre);
        e.Agent_courant = nouvel_agent;
        e.Agent_zoom = nouvel_agent;
    };

    // An aid, then a loan, to the beneficiary just registered: the chapter
    // chosen in its list and opened with Enter (the first time) or with its
    // picture, an article picked with the arrows, date, amount and object
    // typed with Tab from box to box, one more Tab on the save picture, Enter.
    auto octroi = [&](int nature, double montant) {
        preparer("F_Pret");
        e.Nature_depense = nature;
        e.Params_dialogue[6] = std::to_string(nature);
        scripts["F_Pret"] = [&, nature, montant](forms::Form& f) {
            forms::Image* ouvrir = nullptr;
            forms::Image* enregistrer = nullptr;
            forms::Grid* articles = nullptr;
            forms::Control* chapitres = Controle(f, "List3");
            std::map<int, forms::Control*> boites;
            for (forms::Control* c : f.Controls()) {
                if (auto* im = dynamic_cast<forms::Image*>(c)) {
                    if (im->Picture() == "ouvrir") ouvrir = im;
                    if (im->Picture() == "enregistrer") enregistrer = im;
                }
                if (c->Name() == "Grid1") articles = dynamic_cast<forms::Grid*>(c);
                if (c->Name() == "Text1") boites[c->Index()] = c;
            }
            ASSERT_TRUE(ouvrir && enregistrer && articles && chapitres);
            EXPECT_EQ(f.ActiveControl(), chapitres) << "le premier focus n'est pas dans la liste des chapitres";
            if (nature == 1) {
                ASSERT_TRUE(k.Aller(f, *chapitres));
                k.Entree(f);  // the list's double click: the chapter opens
            } else {
                ASSERT_TRUE(k.Aller(f, *ouvrir));
                k.Entree(f);
            }
            EXPECT_EQ(f.ActiveControl(), boites[0]) << "le chapitre ouvert ne donne pas le focus à la date";
            ASSERT_TRUE(k.Aller(f, *articles, true));
            k.Bas(f);
            k.Haut(f);
            k.Tab(f);
            EXPECT_EQ(f.ActiveControl(), boites[0]) << "Tab ne va pas de la liste des articles à la date";
            k.Taper(f, "21012025");
            k.Tab(f);
            EXPECT_EQ(f.ActiveControl(), boites[1]);
            k.Taper(f, std::to_string(static_cast<int>(montant)));
            k.Tab(f);
            EXPECT_EQ(f.ActiveControl(), boites[2]);
            k.Taper(f, "CLAVIER");
            k.Tab(f);
            EXPECT_EQ(f.ActiveControl(), enregistrer) << "Tab après l'objet n'atteint pas l'enregistrement";
            k.Entree(f);
        };
        forms::Afficher_fenetre("F_Pret");
        EXPECT_EQ(Compter("select count(*) from Depenses where num_agent = ? and montant = ? and Type_Dep = ?",
                          {dao::Variant(nouvel_agent), dao::Variant(montant), dao::Variant(static_cast<int64_t>(nature))}),
                  1)
            << (nature == 1 ? "l'aide" : "le prêt") << " tapé n'est pas enregistré";
    };
    // Escape in the chapter list at the opening: the dialog is cancelled, and
    // no empty entry panel stands behind it.
    preparer("F_Pret");
    e.Nature_depense = 1;
    e.Params_dialogue[6] = "1";
    e.Retour_dialogue = 0;
    scripts["F_Pret"] = [&](forms::Form& f) {
        k.Echap(f);
        EXPECT_FALSE(f.Visible()) << "Échap dans la liste des chapitres laisse la fenêtre ouverte";
    };
    forms::Afficher_fenetre("F_Pret");
    EXPECT_EQ(e.Retour_dialogue, 8) << "Échap dans la liste des chapitres n'annule pas l'octroi";

    octroi(1, montant_aide);
    octroi(2, montant_pret);

    // A typed repayment of that loan: date, Enter, amount, Enter, which saves
    // it, as the save picture does.
    preparer("Remb");
    e.Pret_a_rembourser = Compter("select num from Depenses where num_agent = ? and Type_Dep = 2",
                                  {dao::Variant(nouvel_agent)});
    e.Reste_a_rembourser = montant_pret;
    scripts["Remb"] = [&](forms::Form& f) {
        k.Taper(f, "20012025");
        k.Entree(f);
        k.Taper(f, "100");
        k.Entree(f);
        EXPECT_FALSE(f.Visible()) << "Entrée dans le montant n'enregistre pas";
    };
    forms::Afficher_fenetre("Remb");
    EXPECT_EQ(e.Retour_dialogue, 1);
    EXPECT_EQ(Compter("select count(*) from Remb where num_agent = ? and montant = ?",
                      {dao::Variant(nouvel_agent), dao::Variant(montant_remb)}),
              1)
        << "le remboursement tapé n'est pas enregistré";

    // A slip's composition: the aid's line reached with the arrows and ticked
    // with Enter, the slip validated by its picture, then saved from the
    // confirmation panel.
    const int64_t aide = Compter("select num from Depenses where num_agent = ? and Type_Dep = 1", {dao::Variant(nouvel_agent)});
    const int64_t bordereaux = Compter("select count(*) from Bordereaux", {});
    scripts["BDetail"] = [&](forms::Form& f) {
        forms::Grid* grille = nullptr;
        forms::Image* valider = nullptr;
        forms::ListBox* cles = nullptr;
        for (forms::Control* c : f.Controls()) {
            if (c->Name() == "List1") cles = dynamic_cast<forms::ListBox*>(c);
            if (c->Name() == "Grid1") grille = dynamic_cast<forms::Grid*>(c);
            if (auto* im = dynamic_cast<forms::Image*>(c); im && im->Picture() == "enregistrer" && c->Name() == "Image1")
                valider = im;
        }
        ASSERT_TRUE(grille && valider && cles);
        int ligne = -1;
        for (int i = 0; i < cles->ListCount(); ++i)
            if (cles->List(i) == std::to_string(aide)) ligne = i;
        ASSERT_GE(ligne, 0) << "l'aide n'est pas dans la file des dépenses à mandater";
        ASSERT_TRUE(k.Aller(f, *grille));
        while (grille->Row() > ligne) k.Haut(f);
        while (grille->Row() < ligne) k.Bas(f);
        k.Entree(f);
        ASSERT_TRUE(k.Aller(f, *valider));
        k.Entree(f);
        k.Entree(f);  // the confirmation panel's save picture has the focus
    };
    forms::Afficher_fenetre("BDetail");
    EXPECT_EQ(Compter("select count(*) from Bordereaux", {}), bordereaux + 1) << "le bordereau composé n'est pas enregistré";

    // The journal's period: the toolbar's "Journal", its filter picture, the
    // period's start and end typed, Enter applies; Escape quits.
    std::string titre;
    scripts["Jrnal"] = [&](forms::Form& f) {
        forms::Image* filtre = nullptr;
        forms::Control *debut = nullptr, *fin = nullptr;
        for (forms::Control* c : f.Controls()) {
            if (auto* im = dynamic_cast<forms::Image*>(c); im && im->Picture() == "rechercher" && im->visible_effectif())
                filtre = im;
            if (c->Name() == "Text1" && c->Index() == 1) debut = c;
            if (c->Name() == "Text1" && c->Index() == 2) fin = c;
        }
        ASSERT_TRUE(filtre && debut && fin);
        ASSERT_TRUE(k.Aller(f, *filtre));
        k.Entree(f);
        ASSERT_TRUE(k.Aller(f, *debut));
        k.Taper(f, "01012025");
        k.Entree(f);
        EXPECT_EQ(f.ActiveControl(), fin);
        k.Taper(f, "31122025");
        k.Entree(f);
        for (forms::Control* c : f.Controls())
            if (c->Name() == "SSPanel1" && c->Index() == 1) titre = dynamic_cast<forms::Panel*>(c)->Caption();
        k.Echap(f);
    };
    ASSERT_TRUE(k.Aller(f1, f1.Image5(3)));
    k.Entree(f1);
    EXPECT_NE(titre.find(langue == 1 ? "2025/12/31" : "31/12/2025"), std::string::npos) << titre;

    // The reference windows: "Nouveau" reached by Tab and pressed with Enter,
    // the first box in reading order takes the focus (the leftmost, in
    // either language), a value typed into each box with Tab from one to the next, one
    // more Tab on the validate picture, Enter saves; Escape quits.
    struct Reference {
        const char* fenetre;
        const char* requete;  // the rows whose first box holds the value
        int boites;
    };
    const Reference references[] = {{"Form2", "select count(*) from Chapitres where code = ?", 3},
                                     {"Articles", "select count(*) from Articles where code = ?", 4},
                                     {"Fonction", "select count(*) from FONCTIONS where denom = ?", 2}};
    const std::string marque = langue == 1 ? "AR" : "FR";
    for (const Reference& r : references) {
        SCOPED_TRACE(r.fenetre);
        std::map<int, std::string> tapes;
        scripts[r.fenetre] = [&](forms::Form& f) {
            forms::Control* nouveau = Controle(f, "Crecettes", 0);
            forms::Control* valider = Controle(f, "Image1", 0);
            ASSERT_TRUE(nouveau && valider);
            ASSERT_TRUE(k.Aller(f, *nouveau));
            k.Entree(f);
            // The first box of the panel in reading order.
            forms::Control* premiere = nullptr;
            for (forms::Control* c : f.Controls())
                if (c->Name() == "Text1" && c->visible_effectif() && (!premiere || c->Left() < premiere->Left()))
                    premiere = c;
            EXPECT_EQ(f.ActiveControl(), premiere) << "le premier focus n'est pas dans la première case lue";
            for (auto* t = dynamic_cast<forms::TextBox*>(f.ActiveControl()); t && t->Name() == "Text1" && !tapes.count(t->Index());
                 t = dynamic_cast<forms::TextBox*>(f.ActiveControl())) {
                tapes[t->Index()] = "K" + marque + std::to_string(t->Index());
                k.Taper(f, tapes[t->Index()]);
                k.Tab(f);
            }
            EXPECT_EQ(static_cast<int>(tapes.size()), r.boites) << "Tab ne passe pas par chaque case avant de la quitter";
            EXPECT_EQ(f.ActiveControl(), valider) << "Tab après la dernière case n'atteint pas la validation";
            k.Entree(f);
            k.Echap(f);
        };
        preparer(r.fenetre);
        forms::Afficher_fenetre(r.fenetre);
        EXPECT_EQ(Compter(r.requete, {dao::Variant(tapes[0])}), 1) << "la saisie tapée n'est pas enregistrée";
    }

    // A debit import whose file lies in a subfolder of the program folder: the
    // folder list worked with the arrows, Right and Enter to open, Left and
    // Backspace to go up; Enter on the file loads it; the save picture.
    namespace fs = std::filesystem;
    const fs::path recus = e.Dossier_programme / "RECUS";
    fs::create_directories(recus);
    {
        std::ofstream o(recus / "MARS.TXT", std::ios::binary);
        auto cadre = [](std::string t, size_t n) {
            t.resize(n, ' ');
            return t;
        };
        o << cadre("0007654321", 10) << cadre("KLAVIER AMINE", 27) << cadre("00000000075.00", 14) << "05/03/2025"
          << std::string(13, ' ') << cadre("PRET CLAVIER", 20) << "\r\n";
    }
    if (!fs::exists(e.Dossier_programme / "F_CCP.RPT")) test_commun::Installer_modeles(e.Dossier_programme, "ccp");
    const fs::path pdf = e.Dossier_programme / ("releve_" + marque + ".pdf");
    bool apercu_vu = false, pdf_demande = false;
    std::set<std::string> commandes;
    scripts["Prelevmt"] = [&](forms::Form& f) {
        auto* dossiers = dynamic_cast<forms::DirListBox*>(Controle(f, "Dir1"));
        auto* fichiers = dynamic_cast<forms::FileListBox*>(Controle(f, "File1"));
        ASSERT_TRUE(dossiers && fichiers);
        ASSERT_TRUE(k.Aller(f, *dossiers));
        const fs::path depart = dossiers->Path();
        auto choisir = [&] {
            k.Debut(f);
            for (int i = 0; i < dossiers->ListCount() && fs::path(dossiers->List(dossiers->ListIndex())).filename() != "RECUS"; ++i)
                k.Bas(f);
        };
        choisir();
        k.Droite(f);
        EXPECT_EQ(fs::path(dossiers->Path()), recus) << "Droite n'ouvre pas le dossier choisi";
        k.Gauche(f);
        EXPECT_EQ(fs::path(dossiers->Path()), depart) << "Gauche ne remonte pas au dossier parent";
        choisir();
        k.Entree(f);
        EXPECT_EQ(fs::path(dossiers->Path()), recus) << "Entrée n'ouvre pas le dossier choisi";
        k.Retour_arriere(f);
        EXPECT_EQ(fs::path(dossiers->Path()), depart) << "Retour arrière ne remonte pas au dossier parent";
        choisir();
        k.Entree(f);
        ASSERT_EQ(fs::path(dossiers->Path()), recus);
        ASSERT_TRUE(k.Aller(f, *fichiers));
        k.Debut(f);
        EXPECT_EQ(fichiers->FileName(), "MARS.TXT");
        k.Entree(f);  // the file's double click: it loads
        forms::Image* sauver = Image_de(f, "enregistrer");
        ASSERT_TRUE(sauver && sauver->actif_effectif()) << "le fichier n'est pas chargé";
        ASSERT_TRUE(k.Aller(f, *sauver));
        k.Entree(f);

        // The lines printed: the print panel, "all lines" chosen with Space,
        // its print picture; the preview saves a PDF from the keys alone.
        forms::Image* imprimer = Image_de(f, "imprimer");
        ASSERT_TRUE(imprimer && k.Aller(f, *imprimer));
        k.Entree(f);
        forms::Control* toutes = Controle(f, "Option1", 0);
        ASSERT_TRUE(toutes && k.Aller(f, *toutes));
        k.Espace(f);
        forms::Control* lancer = Controle(f, "Image3", 0);
        ASSERT_TRUE(lancer && k.Aller(f, *lancer));
        auto vu = std::make_shared<bool>(false);
        auto vu_fichier = std::make_shared<bool>(false);
        Quand_il_s_ouvre<reports::Apercu>(
            [&, vu_fichier](reports::Apercu& a) {
                // Print, save as PDF and close are in the Tab order, each
                // showing its key.
                for (int i = 0; i < 30; ++i) {
                    Touche_dialogue(a, Qt::Key_Tab);
                    if (auto* b = dynamic_cast<QAbstractButton*>(QApplication::focusWidget()))
                        commandes.insert(b->text().toStdString());
                }
                // Ctrl+S: the file chooser, answered from the keys: the name
                // typed over the one offered, Enter.
                Quand_il_s_ouvre<QFileDialog>(
                    [&](QFileDialog& d) {
                        Touche_dialogue(d, Qt::Key_A, Qt::ControlModifier);
                        for (QChar c : QString::fromStdString(pdf.string())) Touche_dialogue(d, 0, {}, QString(c));
                        Touche_dialogue(d, Qt::Key_Return, {}, QStringLiteral("\r"));
                    },
                    vu_fichier);
                Touche_dialogue(a, Qt::Key_S, Qt::ControlModifier);
                pdf_demande = *vu_fichier;
                Touche_dialogue(a, Qt::Key_Escape);
            },
            vu);
        k.Entree(f);
        apercu_vu = *vu;
        k.Echap(f);  // the print panel
        k.Echap(f);  // the window
    };
    preparer("Prelevmt");
    forms::Afficher_fenetre("Prelevmt");
    EXPECT_EQ(Compter("select count(*) from Remb where num_agent = ? and montant = 75 and Num_Depense = -1",
                      {dao::Variant(nouvel_agent)}),
              1)
        << "le prélèvement du fichier du sous-dossier n'est pas enregistré";
    EXPECT_TRUE(apercu_vu) << "l'aperçu ne s'est pas ouvert";
    EXPECT_TRUE(pdf_demande) << "Ctrl+S n'ouvre pas le choix du fichier PDF";
    auto montre = [&](const std::string& mot, const std::string& touche) {
        for (const std::string& c : commandes)
            if (c.find(mot) != std::string::npos && c.find(touche) != std::string::npos) return true;
        return false;
    };
    // The preview's commands in the program's language.
    const bool arabe = langue == 1;
    EXPECT_TRUE(montre(arabe ? "طباعة" : "Imprimer", "Ctrl+P"))
        << "Tab n'atteint pas l'impression, ou elle ne montre pas sa touche";
    EXPECT_TRUE(montre(arabe ? "حفظ بصيغة PDF" : "Enregistrer en PDF", "Ctrl+S"))
        << "Tab n'atteint pas l'enregistrement en PDF, ou il ne montre pas sa touche";
    EXPECT_TRUE(montre(arabe ? "إغلاق" : "Fermer", "("))
        << "Tab n'atteint pas la fermeture, ou elle ne montre pas sa touche";
    {
        std::ifstream i(pdf, std::ios::binary);
        std::string debut(4, '\0');
        i.read(debut.data(), 4);
        EXPECT_EQ(debut, "%PDF") << pdf << " n'est pas écrit";
    }

    qt.regarder = nullptr;
    principale->Hide();
    principale.reset();
    forms::Vider_catalogue();
    forms::Desktop::set_current(nullptr);
    (void)vues;
}

TEST(Gestes, Le_travail_du_jour_au_clavier_en_francais) { Faire_les_gestes(-1); }

TEST(Gestes, Le_travail_du_jour_au_clavier_en_arabe) { Faire_les_gestes(1); }

}  // namespace
}  // namespace test_ecrans

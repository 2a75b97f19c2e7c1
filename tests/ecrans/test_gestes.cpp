// The day's gestures done with keys alone on the real Qt face, in French and in
// Arabic: each window reached and worked with Tab, Enter, Space, the arrows,
// typed digits and Escape (real key events), and what was typed is in the book.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/system/poste.h"
#include "shell/form1.h"
#include "store/etat.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/livre_exemple.h"

namespace test_ecrans {
namespace {

// The keys of a clerk, sent to the window that has them.
struct Clavier {
    Face_controle& qt;

    void Entree(forms::Form& f) { Touche(qt, f, Qt::Key_Return, 0, QStringLiteral("\r")); }
    void Echap(forms::Form& f) { Touche(qt, f, Qt::Key_Escape, 0, QString(QChar(27))); }
    void Espace(forms::Form& f) { Touche(qt, f, Qt::Key_Space, 0, QStringLiteral(" ")); }
    void Bas(forms::Form& f) { Touche(qt, f, Qt::Key_Down); }
    void Haut(forms::Form& f) { Touche(qt, f, Qt::Key_Up); }
    void Taper(forms::Form& f, const std::string& texte) {
        for (char c : texte) {
            int cle = 0;
            if (c >= '0' && c <= '9') cle = Qt::Key_0 + (c - '0');
            else if (c >= 'A' && c <= 'Z') cle = Qt::Key_A + (c - 'A');
            else if (c >= 'a' && c <= 'z') cle = Qt::Key_A + (c - 'a');
            else if (c == '.') cle = Qt::Key_Period;
            else if (c == ' ') cle = Qt::Key_Space;
            Touche(qt, f, cle, 0, QString(QChar(c)));
            if (!f.Visible()) return;
        }
    }
    // Tab (or Shift+Tab) until the control has the focus; false when the round
    // of the window never reaches it.
    bool Aller(forms::Form& f, const forms::Control& c, bool arriere = false) {
        for (int i = 0; i < 120 && f.Visible(); ++i) {
            if (f.ActiveControl() == &c) return true;
            if (arriere)
                Touche(qt, f, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                Touche(qt, f, Qt::Key_Tab);
        }
        return f.ActiveControl() == &c;
    }
};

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
        // The first field in reading order: the CCP account, at the top; Enter
        // goes on to the name.
        EXPECT_EQ(f.ActiveControl(), boites[8]) << "le premier focus n'est pas dans le compte CCP";
        k.Taper(f, "7654321");
        k.Entree(f);
        EXPECT_EQ(f.ActiveControl(), boites[0]);
        k.Taper(f, "KLAVIER");
        k.Entree(f);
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
    // opened from its list with its picture, an article picked with the
    // arrows, date, amount and object typed, the save picture reached by Tab
    // and clicked with Enter.
    auto octroi = [&](int nature, double montant) {
        preparer("F_Pret");
        e.Nature_depense = nature;
        e.Params_dialogue[6] = std::to_string(nature);
        scripts["F_Pret"] = [&, montant](forms::Form& f) {
            forms::Image* ouvrir = nullptr;
            forms::Image* enregistrer = nullptr;
            forms::Grid* articles = nullptr;
            std::map<int, forms::Control*> boites;
            for (forms::Control* c : f.Controls()) {
                if (auto* im = dynamic_cast<forms::Image*>(c)) {
                    if (im->Picture() == "ouvrir") ouvrir = im;
                    if (im->Picture() == "enregistrer") enregistrer = im;
                }
                if (c->Name() == "Grid1") articles = dynamic_cast<forms::Grid*>(c);
                if (c->Name() == "Text1") boites[c->Index()] = c;
            }
            ASSERT_TRUE(ouvrir && enregistrer && articles);
            ASSERT_TRUE(k.Aller(f, *ouvrir));
            k.Entree(f);
            ASSERT_TRUE(k.Aller(f, *articles));
            k.Bas(f);
            k.Haut(f);
            ASSERT_TRUE(k.Aller(f, *boites[0]));
            k.Taper(f, "21012025");
            k.Entree(f);
            k.Taper(f, std::to_string(static_cast<int>(montant)));
            k.Entree(f);
            k.Taper(f, "CLAVIER");
            ASSERT_TRUE(k.Aller(f, *enregistrer));
            k.Entree(f);
        };
        forms::Afficher_fenetre("F_Pret");
        EXPECT_EQ(Compter("select count(*) from Depenses where num_agent = ? and montant = ? and Type_Dep = ?",
                          {dao::Variant(nouvel_agent), dao::Variant(montant), dao::Variant(static_cast<int64_t>(nature))}),
                  1)
            << (nature == 1 ? "l'aide" : "le prêt") << " tapé n'est pas enregistré";
    };
    octroi(1, montant_aide);
    octroi(2, montant_pret);

    // A typed repayment of that loan: date, Enter, amount, Enter saves.
    preparer("Remb");
    e.Pret_a_rembourser = Compter("select num from Depenses where num_agent = ? and Type_Dep = 2",
                                  {dao::Variant(nouvel_agent)});
    e.Reste_a_rembourser = montant_pret;
    scripts["Remb"] = [&](forms::Form& f) {
        k.Taper(f, "20012025");
        k.Entree(f);
        k.Taper(f, "100");
        k.Entree(f);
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

// The windows whose keys lost typed work, reached a deletion two keys from
// the tabs, or met a quit before the save: each walked with real keys on the Qt
// face, in French and in Arabic. Tab goes through the fields in the window's
// reading order, the same in both languages, the save after the last one and
// before any cancel or quit;
// an entry opens on its first field read; Escape goes back one level where the
// window has levels.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "beneficiaries/agents.h"
#include "loans/f_pret.h"
#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/controls.h"
#include "platform/forms/tab.h"
#include "platform/runtime/chaines.h"
#include "platform/system/poste.h"
#include "shell/form1.h"
#include "store/etat.h"
#include "tests/commun/livre_test.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/livre_exemple.h"
#include "tests/ecrans/seance.h"

namespace test_ecrans {
namespace {

using Noms = std::vector<std::string>;

int64_t Compter(const std::string& requete, std::vector<dao::Variant> valeurs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(requete, std::move(valeurs));
    return rs.Eof() ? 0 : rs.Fields(0).Value().to_long();
}

std::string Focus(forms::Form& f) { return f.ActiveControl() ? Nom_controle(*f.ActiveControl()) : "(aucun)"; }

// `suite` stands in `tour` as it is, one control after the other.
bool Contient(const Noms& tour, const Noms& suite) {
    return std::search(tour.begin(), tour.end(), suite.begin(), suite.end()) != tour.end();
}

std::string Texte(const Noms& v) {
    std::string s;
    for (const std::string& n : v) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// The lists one after the other.
Noms Suite(std::initializer_list<const Noms*> listes) {
    Noms v;
    for (const Noms* l : listes) v.insert(v.end(), l->begin(), l->end());
    return v;
}

// The suppliers' "Nouveau": the first box read takes the focus; Tab goes down
// the Latin column, then the Arabic boxes and the archive flag, in either
// language, reaches the save after the last field, the cancel after it, the
// window's quit last; Enter on the save saves.
void Fournisseurs(int langue) {
    Seance s(langue);
    const Noms latines = {"Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Text1(4)",  "Text1(5)",
                          "Text1(6)", "Text1(7)", "Text1(8)", "Text1(9)", "Text1(10)", "Text1(11)"};
    const Noms arabes = {"Text2(0)", "Text2(1)", "Text2(2)"};
    const Noms archive = {"SSOption3(0)", "SSOption3(1)"};
    const Noms fin = {"SSCommand1(2)", "Image1(0)", "SSCommand1(3)", "Image1(1)", "Crecettes(4)"};
    const Noms attendu = Suite({&latines, &arabes, &archive, &fin});
    const std::string code = s.arabe ? "KCLAVAR" : "KCLAVFR";
    ASSERT_TRUE(s.Ouvrir("j_FOURN", [&](forms::Form& f) {
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Crecettes", 0)));
        s.k.Entree(f);
        EXPECT_EQ(Focus(f), attendu.front()) << "« Nouveau » ne donne pas le focus à la première case lue";
        s.Capturer(f, "nouveau");
        EXPECT_EQ(s.k.Tour(f), attendu);
        // A supplier typed box after box, Tab from the last field, Enter.
        const std::pair<int, const char*> cases[] = {{0, ""}, {1, "KLAVIER"}, {2, "Amine"}, {11, "123456"}};
        for (const auto& [i, texte] : cases) {
            ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Text1", i)));
            s.k.Taper(f, i == 0 ? code : texte);
        }
        const std::string dernier = *(std::find(attendu.begin(), attendu.end(), "SSCommand1(2)") - 1);
        EXPECT_EQ(dernier, "SSOption3(1)");
        while (f.Visible() && Focus(f) != dernier) s.k.Tab(f);
        s.k.Tab(f);
        EXPECT_EQ(Focus(f), "SSCommand1(2)") << "Tab après le dernier champ n'atteint pas l'enregistrement";
        s.k.Entree(f);
        EXPECT_TRUE(f.Visible());
    }));
    EXPECT_EQ(Compter("select count(*) from Fournisseurs where code = ? and Obs = '123456'", {dao::Variant(code)}), 1)
        << "le fournisseur tapé n'est pas enregistré";
}

TEST(Touches, Les_fournisseurs_se_lisent_colonne_par_colonne_jusqu_a_l_enregistrement_en_francais) { Fournisseurs(-1); }
TEST(Touches, Les_fournisseurs_se_lisent_colonne_par_colonne_jusqu_a_l_enregistrement_en_arabe) { Fournisseurs(1); }

// The Daïras and the establishments: an entry opens on the Arabic name, where
// its keys begin, the French name right of it, in either language; the
// establishment's level, its last field, is followed by the validate
// picture. The credit transfer reads its destination before its validate and
// quit pictures; the registration its file's nature picture before the save,
// and its Daïra, establishment and function as one column beside the address.
// The product's French column is read whole before the Arabic boxes beside it;
// its save, on the line of the purchase price, comes after both prices, the
// Arabic boxes and the archive flag.
struct Ordre {
    const char* fenetre;
    bool nouveau;  // "Nouveau" pressed first
    const char* premier;  // the first focus
    Noms tour;  // a part of the round
};

const Ordre ordres[] = {
    {"Dairate", true, "Text1(0)", {"Text1(0)", "Text1(1)", "Image1(0)", "Image1(1)"}},
    {"Commne",
     true,
     "Text1(0)",
     {"Text1(0)", "Text1(1)", "Option1(0)", "Option1(1)", "Option1(2)", "Option1(3)", "Option1(4)", "Image1(0)",
      "Image1(1)", "Combo1"}},
    {"Transf_2", false, "Grid1", {"Grid1", "Combo1", "Text2", "Text1", "Grid2", "Image1(1)", "Image1(2)"}},
    {"Form29",
     false,
     "Text1(8)",
     {"Text1(2)", "Text1(3)", "Text1(4)", "Text1(5)", "Combo1", "Combo2", "Combo3", "Text1(6)", "Text1(7)", "Text3",
      "Image1(0)", "Image1(1)", "Image1(2)"}},
    {"J_PROD",
     true,
     "Text1(0)",
     {"Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Text1(4)", "Text3(1)", "Text3(0)", "SSOption3(0)", "SSOption3(1)",
      "SSCommand1(2)"}},
};

void Ordres(int langue) {
    Seance s(langue);
    for (const Ordre& o : ordres) {
        SCOPED_TRACE(o.fenetre);
        EXPECT_TRUE(s.Ouvrir(o.fenetre, [&](forms::Form& f) {
            if (o.nouveau) {
                ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Crecettes", 0)));
                s.k.Entree(f);
            }
            EXPECT_EQ(Focus(f), o.premier) << "la saisie ne s'ouvre pas sur son premier champ";
            s.Capturer(f, "saisie");
            const Noms tour = s.k.Tour(f);
            EXPECT_TRUE(Contient(tour, o.tour)) << Texte(tour);
        })) << o.fenetre << " ne s'est pas affichée";
    }
}

TEST(Touches, Chaque_saisie_se_lit_dans_l_ordre_de_la_langue_en_francais) { Ordres(-1); }
TEST(Touches, Chaque_saisie_se_lit_dans_l_ordre_de_la_langue_en_arabe) { Ordres(1); }

// The two-language entries typed with Enter after each field: Enter goes to the
// next field, the same in both languages, never saving half an entry
// ("Saisie incomplète"), and saves from the last: the Daïras and the
// establishments from their Arabic name to their French name, which saves, and
// stay open on the Arabic name for the next one; the chapters, articles and
// functions in the window's reading order.
using Champs = std::vector<std::pair<std::string, std::string>>;  // a field and what is typed there ("": a list)

struct Noms_entree {
    const char* fenetre;
    const char* requete;  // counts the row typed
    Champs champs;  // the fields Enter goes through, in order, in either language
    bool reste_ouverte;
};

const Noms_entree noms_entrees[] = {
    {"Dairate",
     "select count(*) from Dairate where denom = 'CLAVIERFR' and a_denom = 'CLAVIERAR'",
     {{"Text1(0)", "CLAVIERAR"}, {"Text1(1)", "CLAVIERFR"}},
     true},
    // The Daïra chosen at the opening, the level as it stands.
    {"Commne",
     "select count(*) from Communes where denom = 'CLAVIERFR' and a_denom = 'CLAVIERAR'",
     {{"Text1(0)", "CLAVIERAR"}, {"Text1(1)", "CLAVIERFR"}},
     true},
    {"Form2",
     "select count(*) from Chapitres where code = '77' and libelle = 'CLAVIERFR' and a_Libelle = 'CLAVIERAR'",
     {{"Text1(0)", "77"}, {"Text1(1)", "CLAVIERFR"}, {"Text1(2)", "CLAVIERAR"}},
     false},
    {"Articles",
     "select count(*) from Articles where code = '7701' and libelle = 'CLAVIERFR' and a_Libelle = 'CLAVIERAR'",
     {{"Text1(0)", "7701"}, {"Text1(1)", "77"}, {"Text1(2)", "CLAVIERFR"}, {"Text1(3)", "CLAVIERAR"}},
     false},
    {"Fonction",
     "select count(*) from FONCTIONS where denom = 'CLAVIERFR' and a_denom = 'CLAVIERAR'",
     {{"Text1(0)", "CLAVIERFR"}, {"Text1(1)", "CLAVIERAR"}},
     false},
};

void Entrees_noms(int langue) {
    Seance s(langue);
    for (const Noms_entree& o : noms_entrees) {
        SCOPED_TRACE(o.fenetre);
        const Champs& champs = o.champs;
        EXPECT_TRUE(s.Ouvrir(o.fenetre, [&](forms::Form& f) {
            ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Crecettes", 0)));
            s.k.Entree(f);
            s.qt.boites.clear();
            for (std::size_t i = 0; i < champs.size(); ++i) {
                ASSERT_EQ(Focus(f), champs[i].first) << "Entrée n'amène pas au champ suivant à remplir";
                if (!champs[i].second.empty()) s.k.Taper(f, champs[i].second);
                if (i + 1 < champs.size()) {
                    EXPECT_EQ(Compter(o.requete, {}), 0) << "enregistré avant le dernier champ";
                }
                s.k.Entree(f);
            }
            for (const std::string& b : s.qt.boites) EXPECT_EQ(b.find("Saisie incomplète"), std::string::npos) << b;
            EXPECT_TRUE(f.Visible());
            if (o.reste_ouverte) {
                EXPECT_EQ(Focus(f), champs.front().first) << "la saisie suivante ne reprend pas au premier champ";
            }
        })) << o.fenetre << " ne s'est pas affichée";
        EXPECT_EQ(Compter(o.requete, {}), 1) << "Entrée après le dernier champ n'enregistre pas";
    }
}

TEST(Touches, Entree_va_au_champ_suivant_a_remplir_et_enregistre_au_dernier_en_francais) { Entrees_noms(-1); }
TEST(Touches, Entree_va_au_champ_suivant_a_remplir_et_enregistre_au_dernier_en_arabe) { Entrees_noms(1); }

// The establishment's level, its last field: Enter on it saves the entry.
void Niveau(int langue) {
    Seance s(langue);
    const char* requete = "select count(*) from Communes where denom = 'NIVEAUFR' and a_denom = 'NIVEAUAR' and niveau = 0";
    EXPECT_TRUE(s.Ouvrir("Commne", [&](forms::Form& f) {
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Crecettes", 0)));
        s.k.Entree(f);
        for (const auto& [i, texte] : {std::pair{1, "NIVEAUFR"}, std::pair{0, "NIVEAUAR"}}) {
            ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Text1", i)));
            s.k.Taper(f, texte);
        }
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Option1", 0)));
        s.qt.boites.clear();
        s.k.Entree(f);
        EXPECT_EQ(Compter(requete, {}), 1) << "Entrée sur le niveau n'enregistre pas";
        EXPECT_TRUE(f.Visible());
    }));
}

TEST(Touches, Entree_sur_le_niveau_enregistre_l_etablissement_en_francais) { Niveau(-1); }
TEST(Touches, Entree_sur_le_niveau_enregistre_l_etablissement_en_arabe) { Niveau(1); }

// The card's aids: two Tabs from the row of tabs never reach the delete
// picture; it comes after the grid whose row it deletes, in either language.
// The pending files' modify and delete pictures the same.
void Fiche(int langue) {
    Seance s(langue);
    EXPECT_TRUE(s.Ouvrir("Agents", [&](forms::Form& f) {
        auto* onglets = dynamic_cast<forms::TabControl*>(Controle(f, "SSTab1"));
        ASSERT_TRUE(onglets);
        for (const auto& [onglet, attendu] :
             {std::pair{1, Noms{"SSTab1", "Grid1", "Image4(1)", "Image2(1)", "Image1(9)"}},
              std::pair{4, Noms{"SSTab1", "Grid4", "Image5(0)"}}}) {
            s.qt.executer([&, onglet] {
                onglets->User_click(onglet);
                onglets->SetFocus();
            });
            ASSERT_EQ(Focus(f), "SSTab1");
            const Noms tour = s.k.Tour(f);
            EXPECT_TRUE(Contient(tour, attendu)) << "onglet " << onglet << " : " << Texte(tour);
        }
        // The aids' delete picture is shown (the card has aids) and stands
        // after the grid.
        s.qt.executer([&] {
            onglets->User_click(1);
            onglets->SetFocus();
        });
        ASSERT_TRUE(Controle(f, "Image2", 1)->visible_effectif());
        s.k.Tab(f);
        s.k.Tab(f);
        s.Capturer(f, "aides");
        EXPECT_NE(Focus(f), "Image2(1)") << "la deuxième Tab après les onglets atteint la suppression de l'aide";
        // The pending-file editor: its save after its last field, before its cancel.
        s.qt.executer([&] {
            onglets->User_click(4);
            Controle(f, "Image5", 0)->User_click();
        });
        ASSERT_TRUE(Controle(f, "SSPanel2")->Visible());
        const Noms tour = s.k.Tour(f);
        const Noms attendu = {"Option3(0)", "Image6(0)", "Image6(1)", "Image6(2)"};
        EXPECT_TRUE(Contient(tour, attendu)) << "dossier : " << Texte(tour);
    }));
}

TEST(Touches, La_suppression_d_une_aide_vient_apres_sa_grille_en_francais) { Fiche(-1); }
TEST(Touches, La_suppression_d_une_aide_vient_apres_sa_grille_en_arabe) { Fiche(1); }

// The card's function and establishment stand in their entries, their lists
// hidden: Tab reaches each entry, the one after the other (a column of their
// own, never read line by line with the address), Enter brings its list back
// with the focus in it, and a choice made there with the arrows comes back to
// the entry, which shows it and keeps the focus.
void Liste_de_la_fiche(int langue) {
    Seance s(langue);
    EXPECT_TRUE(s.Ouvrir("Agents", [&](forms::Form& f) {
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Label1", 25)));
        s.k.Tab(f);
        EXPECT_EQ(Focus(f), "Label1(7)") << "Tab ne va pas de la fonction à l'établissement";
        for (const auto& [entree, liste] : {std::pair{7, "Combo5"}, {25, "Combo2"}}) {
            auto* l = dynamic_cast<forms::Label*>(Controle(f, "Label1", entree));
            auto* c = dynamic_cast<forms::ComboBox*>(Controle(f, liste));
            ASSERT_TRUE(l && c);
            ASSERT_TRUE(l->Visible() && !c->Visible()) << liste;
            ASSERT_TRUE(s.k.Aller(f, *l)) << "Tab n'atteint pas " << Nom_controle(*l);
            s.Capturer(f, Nom_controle(*l));
            s.k.Entree(f);
            ASSERT_TRUE(c->Visible()) << "Entrée sur " << Nom_controle(*l) << " ne montre pas " << liste;
            EXPECT_EQ(f.ActiveControl(), c);
            const int avant = c->ListIndex();
            if (avant + 1 < c->ListCount())
                s.k.Bas(f);
            else
                s.k.Haut(f);
            ASSERT_NE(c->ListIndex(), avant);
            EXPECT_FALSE(c->Visible());
            EXPECT_TRUE(l->Visible());
            EXPECT_EQ(l->Caption(), c->Text());
            EXPECT_EQ(f.ActiveControl(), l) << "le choix fait au clavier ne rend pas le focus à " << Nom_controle(*l);
        }
    }));
}

TEST(Touches, La_fonction_et_l_etablissement_de_la_fiche_se_changent_au_clavier_en_francais) { Liste_de_la_fiche(-1); }
TEST(Touches, La_fonction_et_l_etablissement_de_la_fiche_se_changent_au_clavier_en_arabe) { Liste_de_la_fiche(1); }

// F_Pret: Escape goes back from the grant's boxes to the article list, from
// there to the chapter choice, and only there cancels the dialog: asking
// first, No by default, when a grant was typed; at once when nothing was.
// F2 opens another chapter, here and in the operating expenses.
void Octroi(int langue) {
    Seance s(langue);
    store::Etat& e = store::etat();
    auto ouvrir = [&](const std::function<void(loans::F_Pret&)>& script) {
        Preparer("F_Pret", s.livre);
        e.Nature_depense = 1;
        e.Params_dialogue[6] = "1";
        return s.Ouvrir("F_Pret", [&](forms::Form& f) { script(static_cast<loans::F_Pret&>(f)); });
    };
    auto ouvrir_chapitre = [&](loans::F_Pret& f) {
        ASSERT_EQ(f.ActiveControl(), &f.List3);
        s.k.Entree(f);
        ASSERT_TRUE(f.SSPanel2.Visible());
        ASSERT_EQ(f.ActiveControl(), &f.Text1(0));
    };
    EXPECT_TRUE(ouvrir([&](loans::F_Pret& f) {
        ouvrir_chapitre(f);
        s.k.Taper(f, "21012025");
        s.k.Tab(f);
        s.k.Taper(f, "150");
        s.k.Tab(f);
        s.k.Taper(f, "CLAVIER");
        s.Capturer(f, "octroi");
        s.k.Echap(f);
        ASSERT_TRUE(f.Visible()) << "Échap dans l'objet ferme l'octroi tapé";
        EXPECT_EQ(f.ActiveControl(), &f.Grid1) << "Échap dans l'octroi ne revient pas à la liste des articles";
        s.k.Echap(f);
        ASSERT_TRUE(f.Visible()) << "Échap dans la liste des articles ferme l'octroi tapé";
        EXPECT_TRUE(f.SSPanel1.Visible()) << "Échap dans la liste des articles ne revient pas au choix du chapitre";
        EXPECT_EQ(f.ActiveControl(), &f.List3);
        s.qt.boites.clear();
        s.k.Echap(f);
        ASSERT_TRUE(f.Visible()) << "Échap au choix du chapitre ferme l'octroi tapé sans rien demander";
        // The question every window asks before typed work goes, in the window's
        // reading.
        EXPECT_EQ(s.qt.boites, Noms{std::string("ATTENTION : ") + (f.En_arabe() ? "التخلي عن التعديلات ؟"
                                                                                               : "Abandonner les modifications ?")});
        // Back to the grant as it was typed, by the chapter panel's return
        // picture; F2 shows the chapters again.
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Image2", 1)));
        s.k.Entree(f);
        ASSERT_TRUE(f.SSPanel2.Visible());
        EXPECT_EQ(f.Text1(1).Text(), "150");
        EXPECT_EQ(f.Text1(2).Text(), "CLAVIER");
        EXPECT_NE(f.Label3.ToolTipText().find("F2"), std::string::npos);
        Touche(s.qt, f, Qt::Key_F2);
        EXPECT_TRUE(f.SSPanel1.Visible()) << "F2 n'ouvre pas le choix du chapitre";
        s.Capturer(f, "chapitres");
        EXPECT_EQ(f.ActiveControl(), &f.List3);
    }));
    // Nothing typed: three Escapes cancel the dialog without a question.
    EXPECT_TRUE(ouvrir([&](loans::F_Pret& f) {
        ouvrir_chapitre(f);
        s.qt.boites.clear();
        for (int i = 0; i < 3 && f.Visible(); ++i) s.k.Echap(f);
        EXPECT_FALSE(f.Visible()) << "Échap au choix du chapitre ne ferme pas l'octroi sans saisie";
        EXPECT_TRUE(s.qt.boites.empty());
    }));
    EXPECT_EQ(e.Retour_dialogue, 8);
    // The operating expenses share the chapter panel and its link's key; its
    // return picture goes back to the expense typed, asking nothing.
    EXPECT_TRUE(s.Ouvrir("D_Fonct", [&](forms::Form& f) {
        auto* chapitres = Controle(f, "SSPanel1");
        ASSERT_EQ(Focus(f), "List3");
        s.k.Entree(f);
        ASSERT_FALSE(chapitres->Visible()) << "Entrée dans la liste des chapitres n'ouvre pas le chapitre";
        ASSERT_EQ(Focus(f), "Text1(0)");
        s.k.Taper(f, "21012025");
        Touche(s.qt, f, Qt::Key_F2);
        EXPECT_TRUE(chapitres->Visible()) << "F2 n'ouvre pas le choix du chapitre";
        EXPECT_EQ(Focus(f), "List3");
        s.qt.boites.clear();
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Image2", 1)));
        s.k.Entree(f);
        EXPECT_FALSE(chapitres->Visible()) << "« Retour » ne revient pas à la dépense tapée";
        EXPECT_TRUE(s.qt.boites.empty());
        EXPECT_EQ(dynamic_cast<forms::TextBox*>(Controle(f, "Text1", 0))->Text(), "21/01/2025");
    }));
}

TEST(Touches, Echap_remonte_l_octroi_d_un_niveau_en_francais) { Octroi(-1); }
TEST(Touches, Echap_remonte_l_octroi_d_un_niveau_en_arabe) { Octroi(1); }

// The grant typed is never replaced without a word. The chapter listed taken
// again (Enter on its line, or its open picture) lists nothing again: the
// article chosen and the object typed stay. Another article, or another
// chapter, would put its label in the object: asked first, No keeps both.
// Saved from the keys, the aid goes to the article chosen with the object typed.
void Octroi_garde(int langue) {
    Seance s(langue);
    store::Etat& e = store::etat();
    // A second chapter in credit, listed after the book's.
    const int64_t chapitre = test_commun::Inserer("Chapitres", {{"code", "ZZ"}, {"libelle", "AUTRE"}, {"a_Libelle", "AUTRE"}});
    const int64_t article = test_commun::Inserer(
        "Articles", {{"code", "ZZ01"}, {"Rubrique", "ZZ"}, {"libelle", "AUTRE"}, {"a_Libelle", "AUTRE"}, {"Num_Chapitre", chapitre}});
    test_commun::Inserer("Recettes", {{"Date", test_commun::Jour_de("05/01/2025")}, {"MM", 1}, {"AA", 2025},
                                      {"Num_Chapitre", chapitre}, {"Num_Article", article}, {"montant", 1000.0},
                                      {"exercice", 2025}});
    Preparer("F_Pret", s.livre);
    e.Nature_depense = 1;
    e.Params_dialogue[6] = "1";
    const Noms question = {"ATTENTION : Abandonner les modifications ?"};
    int64_t deuxieme = 0;
    EXPECT_TRUE(s.Ouvrir("F_Pret", [&](forms::Form& g) {
        auto& f = static_cast<loans::F_Pret&>(g);
        ASSERT_EQ(f.ActiveControl(), &f.List3);
        s.k.Entree(f);
        ASSERT_GE(f.Articles.Nombre(), 2);
        deuxieme = f.Articles.Cle(1);
        // The second article, then the date, the amount and the object.
        ASSERT_TRUE(s.k.Aller(f, f.Grid1, true));
        s.k.Bas(f);
        ASSERT_EQ(f.Article_choisi(), deuxieme);
        s.k.Tab(f);
        ASSERT_EQ(f.ActiveControl(), &f.Text1(0));
        s.k.Taper(f, "21012025");
        s.k.Tab(f);
        s.k.Taper(f, "150");
        s.k.Tab(f);
        s.k.Taper(f, "CLAVIER");
        auto garde = [&](const std::string& geste) {
            EXPECT_TRUE(f.SSPanel2.Visible()) << geste;
            EXPECT_EQ(f.Article_choisi(), deuxieme) << geste << " change l'article choisi";
            EXPECT_EQ(f.Grid1.Row(), 1) << geste;
            EXPECT_EQ(f.Text1(1).Text(), "150") << geste;
            EXPECT_EQ(f.Text1(2).Text(), "CLAVIER") << geste << " remplace l'objet tapé";
        };
        // Escape twice: the chapters; Enter on the chapter listed, then its open
        // picture: the grant as typed, nothing asked.
        s.k.Echap(f);
        s.k.Echap(f);
        ASSERT_TRUE(f.SSPanel1.Visible());
        s.qt.boites.clear();
        s.k.Entree(f);
        garde("Entrée sur le chapitre choisi");
        Touche(s.qt, f, Qt::Key_F2);
        ASSERT_TRUE(s.k.Aller(f, f.Image2(0)));
        s.k.Entree(f);
        garde("« Ouvrir ce chapitre » sur le chapitre choisi");
        EXPECT_TRUE(s.qt.boites.empty());
        // The first article: asked, No keeps the second.
        ASSERT_TRUE(s.k.Aller(f, f.Grid1, true));
        s.k.Haut(f);
        EXPECT_EQ(s.qt.boites, question);
        garde("Non à l'autre article");
        // The article chosen clicked again: nothing asked, nothing changed.
        s.qt.boites.clear();
        s.qt.executer([&] { f.Grid1.User_click(1, 2); });
        EXPECT_TRUE(s.qt.boites.empty()) << "l'article choisi repris pose une question";
        garde("L'article choisi repris");
        // Another chapter: asked, No keeps the chapters shown and the grant.
        Touche(s.qt, f, Qt::Key_F2);
        ASSERT_EQ(f.ActiveControl(), &f.List3);
        s.k.Bas(f);
        s.qt.boites.clear();
        s.k.Entree(f);
        EXPECT_EQ(s.qt.boites, question);
        EXPECT_TRUE(f.SSPanel1.Visible());
        s.k.Haut(f);
        s.k.Entree(f);
        garde("Non à l'autre chapitre");
        // Saved from the keys.
        ASSERT_TRUE(s.k.Aller(f, f.Image1(0)));
        s.k.Entree(f);
    }));
    EXPECT_EQ(Compter("select count(*) from Depenses where Num_Article = ? and objet = 'CLAVIER' and montant = 150",
                      {dao::Variant(deuxieme)}),
              1)
        << "l'aide n'est pas enregistrée sur l'article choisi avec l'objet tapé";
}

TEST(Touches, L_octroi_tape_n_est_jamais_remplace_sans_question_en_francais) { Octroi_garde(-1); }
TEST(Touches, L_octroi_tape_n_est_jamais_remplace_sans_question_en_arabe) { Octroi_garde(1); }

// Enter goes on wherever Tab goes on, and from the last field of an entry it
// saves; the focus never stands where the clerk cannot see it.

// An active beneficiary whose account a clerk types (twelve digits at most).
struct Titulaire {
    int64_t num = 0;
    std::string ccp;
};
Titulaire Titulaire_ordinaire() {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select num, ccp from AGENTS where suppr = False and N_CCP > 0 and N_CCP < 1000000000000 order by num");
    return rs.Eof() ? Titulaire{} : Titulaire{rs("num").Long(), rt::Trim(rs("ccp").Text())};
}

// The article picker answered from the keys: Enter from its chapter, chosen at
// its opening, to the first article, and Enter on it.
void Article_au_clavier(Seance& s) {
    s.Ensuite("Q_Art", [&s](forms::Form& q) {
        s.k.Entree(q);
        s.k.Entree(q);
    });
}

// The grant: "Autre Chapitre" is reached by Tab and opens the chapters on
// Enter; the object, the last box, saves on Enter.
void Octroi_au_clavier(int langue) {
    Seance s(langue);
    store::Etat& e = store::etat();
    Preparer("F_Pret", s.livre);
    e.Nature_depense = 1;
    e.Params_dialogue[6] = "1";
    EXPECT_TRUE(s.Ouvrir("F_Pret", [&](forms::Form& g) {
        auto& f = static_cast<loans::F_Pret&>(g);
        s.k.Entree(f);
        ASSERT_TRUE(f.SSPanel2.Visible());
        ASSERT_TRUE(s.k.Aller(f, f.Label3)) << "Tab n'atteint pas « Autre Chapitre »";
        s.Capturer(f, "autre_chapitre");
        s.k.Entree(f);
        EXPECT_TRUE(f.SSPanel1.Visible()) << "Entrée sur « Autre Chapitre » n'ouvre pas les chapitres";
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text1(0)");
        s.k.Taper(f, "21012025");
        s.k.Entree(f);
        s.k.Taper(f, "150");
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text1(2)");
        s.k.Taper(f, "CLAVIER");
        s.qt.boites.clear();
        s.k.Entree(f);
        EXPECT_FALSE(f.Visible()) << "Entrée dans l'objet n'enregistre pas l'octroi";
        EXPECT_EQ(s.qt.boites, Noms{"Tamervila : Dépense enregistrée avec succès"});
    }));
    EXPECT_EQ(Compter("select count(*) from Depenses where objet = 'CLAVIER' and montant = 150", {}), 1);
    EXPECT_EQ(e.Retour_dialogue, 1);
}

TEST(Touches, L_octroi_s_enregistre_par_entree_et_son_lien_se_tabule_en_francais) { Octroi_au_clavier(-1); }
TEST(Touches, L_octroi_s_enregistre_par_entree_et_son_lien_se_tabule_en_arabe) { Octroi_au_clavier(1); }

// The earlier loans: the account of an active beneficiary typed, Enter shows
// his names and goes on to the date, never to the grid behind the entry; the
// repaid amount, the last box, saves on Enter.
void Passif_au_clavier(int langue) {
    Seance s(langue);
    const Titulaire t = Titulaire_ordinaire();
    const std::string& ccp = t.ccp;
    ASSERT_FALSE(ccp.empty());
    EXPECT_TRUE(s.Ouvrir("F_Passif", [&](forms::Form& f) {
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Crecettes", 0)));
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text3(0)") << "« Nouveau » n'ouvre pas la saisie sur le compte";
        s.qt.boites.clear();
        s.k.Taper(f, ccp);
        s.k.Entree(f);
        EXPECT_TRUE(Controle(f, "Nom")->Visible()) << "le titulaire du compte " << ccp << " n'est pas trouvé : "
                                                   << Texte(s.qt.boites) << " " << dynamic_cast<forms::TextBox*>(Controle(f, "Text3", 0))->Text();
        ASSERT_EQ(Focus(f), "Text1(0)") << "Entrée après le compte ne mène pas à la date";
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text1(1)");
        Article_au_clavier(s);
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Image1", 2)));
        s.k.Entree(f);
        ASSERT_FALSE(dynamic_cast<forms::TextBox*>(Controle(f, "Text1", 1))->Text().empty()) << "aucune nature choisie";
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Text1", 2)));
        s.k.Taper(f, "300");
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text1(3)");
        s.k.Taper(f, "100");
        s.qt.boites.clear();
        s.k.Entree(f);
        EXPECT_EQ(s.qt.boites, Noms{"Tamervila : Sauvegarde effectuée avec succès"}) << "Entrée dans « Remb. » n'enregistre pas";
        EXPECT_FALSE(Controle(f, "SSPanel1")->Visible());
        EXPECT_TRUE(f.Visible());
    }));
    EXPECT_EQ(Compter("select count(*) from Passif where Num_Agent = ? and Montant = 300 and Remb = 100",
                      {dao::Variant(t.num)}),
              1);
}

TEST(Touches, Le_passif_tape_a_l_entree_trouve_son_titulaire_et_s_enregistre_en_francais) { Passif_au_clavier(-1); }
TEST(Touches, Le_passif_tape_a_l_entree_trouve_son_titulaire_et_s_enregistre_en_arabe) { Passif_au_clavier(1); }

// The pending files: an entry opened by Enter on the grid starts in its first
// field; the search of the beneficiary, left by Escape or by a beneficiary
// chosen, gives the focus back to the entry; an empty "Traité le" is left by
// Enter for the agreement, whose Enter saves.
void Instance_au_clavier(int langue) {
    Seance s(langue);
    const Titulaire t = Titulaire_ordinaire();
    const std::string& ccp = t.ccp;
    ASSERT_FALSE(ccp.empty());
    const std::vector<std::string> accord = {"Option3(0)", "Option3(1)"};
    EXPECT_TRUE(s.Ouvrir("F_Inst", [&](forms::Form& f) {
        auto* saisie = Controle(f, "SSPanel1");
        // A file changed: Enter on its row.
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Grid1")));
        s.k.Entree(f);
        ASSERT_TRUE(saisie->Visible()) << "Entrée sur la grille n'ouvre pas le dossier";
        EXPECT_EQ(Focus(f), "Text1(0)") << "le dossier ouvert par Entrée laisse le focus hors de la saisie";
        s.k.Echap(f);
        ASSERT_FALSE(saisie->Visible());
        // A new file: the search left by Escape, then by the beneficiary found.
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Crecettes", 0)));
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text1(0)");
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Image1", 2)));
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text3") << "la recherche ne s'ouvre pas sur le compte";
        s.k.Echap(f);
        EXPECT_EQ(Focus(f), "Image1(2)") << "Échap dans la recherche laisse le focus hors de la saisie";
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text3");
        s.k.Taper(f, ccp);
        s.k.Entree(f);
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Image11", 3)));
        s.k.Entree(f);
        ASSERT_FALSE(Controle(f, "SSFrame1")->Visible()) << "le bénéficiaire trouvé n'est pas pris";
        EXPECT_EQ(Focus(f), "Image1(2)") << "le bénéficiaire choisi laisse le focus hors de la saisie";
        Article_au_clavier(s);
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Image1", 3)));
        s.k.Entree(f);
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Text1", 2)));
        s.k.Taper(f, "7");
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text1(3)");
        s.k.Entree(f);
        ASSERT_NE(std::find(accord.begin(), accord.end(), Focus(f)), accord.end())
            << "Entrée dans « Traité le » vide ne mène pas à l'accord";
        s.qt.boites.clear();
        s.k.Entree(f);
        EXPECT_EQ(s.qt.boites, Noms{"Tamervila : Sauvegarde effectuée avec succès"}) << "Entrée sur l'accord n'enregistre pas";
        EXPECT_FALSE(saisie->Visible());
    }));
    EXPECT_EQ(Compter("select count(*) from Instces where num_agent = ? and NB_P = 7 and date_tr is null and suppr = 0",
                      {dao::Variant(t.num)}),
              1);
}

TEST(Touches, Le_dossier_en_instance_garde_le_focus_et_s_enregistre_par_entree_en_francais) { Instance_au_clavier(-1); }
TEST(Touches, Le_dossier_en_instance_garde_le_focus_et_s_enregistre_par_entree_en_arabe) { Instance_au_clavier(1); }

// The products: Enter on the archive flag, the last field, saves the product,
// and the next one starts in its first box.
void Produit_au_clavier(int langue) {
    Seance s(langue);
    EXPECT_TRUE(s.Ouvrir("J_PROD", [&](forms::Form& f) {
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Crecettes", 0)));
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text1(0)");
        for (const auto& [i, texte] : {std::pair{0, "KLAV"}, std::pair{1, "CLAVIER"}, std::pair{3, "40"}}) {
            ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Text1", i)));
            s.k.Taper(f, texte);
        }
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "SSOption3", 0)));
        s.qt.boites.clear();
        s.k.Entree(f);
        EXPECT_EQ(s.qt.boites, Noms{"Mobrin : Nouveau produit enregistré"}) << "Entrée sur « Archiver » n'enregistre pas";
        EXPECT_EQ(Focus(f), "Text1(0)") << "le produit suivant ne reprend pas à la première case";
    }));
    EXPECT_EQ(Compter("select count(*) from Produits where code = 'KLAV' and cout = 40", {}), 1);
}

TEST(Touches, Entree_sur_l_archivage_enregistre_le_produit_en_francais) { Produit_au_clavier(-1); }
TEST(Touches, Entree_sur_l_archivage_enregistre_le_produit_en_arabe) { Produit_au_clavier(1); }

// The main window opens on a button whose Enter changes nothing lasting (the
// beneficiaries', which opens their card), never on the language switch.
void Premier_focus_principal(int langue) {
    Seance s(langue);
    shell::Form1& f = s.Principale();
    ASSERT_TRUE(f.ActiveControl());
    EXPECT_NE(f.ActiveControl(), &f.Image5(7)) << "la fenêtre principale s'ouvre sur « Arabe/Latin »";
    EXPECT_EQ(f.ActiveControl(), &f.Image5(8));
    // Enter there: a window opened and closed, the session's language as it was.
    s.qt.sans_regard = true;
    s.qt.montrees.clear();
    s.k.Entree(f);
    s.qt.sans_regard = false;
    EXPECT_EQ(store::etat().Langue, langue) << "Entrée au premier focus change la langue";
    EXPECT_FALSE(s.qt.montrees.empty()) << "Entrée au premier focus n'ouvre rien";
}

TEST(Touches, La_fenetre_principale_s_ouvre_sur_un_bouton_sans_effet_durable_en_francais) { Premier_focus_principal(-1); }
TEST(Touches, La_fenetre_principale_s_ouvre_sur_un_bouton_sans_effet_durable_en_arabe) { Premier_focus_principal(1); }

// The fields of the one row a query finds, as their texts (a date
// "dd/mm/yyyy", Null ""); empty when it finds none.
std::map<std::string, std::string> Ligne(const std::string& requete, std::vector<dao::Variant> valeurs,
                                         std::initializer_list<const char*> champs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(requete, std::move(valeurs));
    std::map<std::string, std::string> r;
    if (rs.Eof()) return r;
    for (const char* c : champs) r[c] = rs(c).Value().to_text();
    return r;
}

// The keys go through an entry in an Arabic session as in a French one: the
// windows stand the same in both languages. A purchase line of the supplier
// account: the clerk clicks into the date of the line the dialog opens with,
// types it and goes on to the price, then to the quantity, by Enter or by the
// Right arrow, and Enter there validates; the line is stored with the date,
// the price and the quantity typed, the stock of the product the dialog chose
// raised by it, and the dialog opens again for the next line, which the clerk
// leaves by Escape.
void Achat_au_clavier(int langue, bool fleches) {
    Seance s(langue);
    // The product the dialog opens with: the first active one by its designation.
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select num, Stock_actuel from Produits where flag_hist = 0 order by denom");
    ASSERT_FALSE(rs.Eof());
    const int64_t produit = rs("num").Value().to_long();
    const double stock = rs("Stock_actuel").Value().to_double();
    rs.Close();
    const int64_t avant = Compter("select count(*) from MVM_STOCK", {});
    int64_t fournisseur = -1;
    int dialogues = 0;
    s.Ensuite("MVM_PR2", [&](forms::Form& d) {
        ++dialogues;
        s.Ensuite("MVM_PR2", [&](forms::Form& suivant) {
            ++dialogues;
            s.k.Echap(suivant);
        });
        forms::Control* date = Controle(d, "Text1", 1);
        ASSERT_TRUE(date);
        Clic(s.qt, *date);
        ASSERT_EQ(d.ActiveControl(), date);
        auto suivante = [&] { fleches ? s.k.Droite(d) : s.k.Entree(d); };
        s.k.Taper(d, "26052025");
        suivante();
        ASSERT_TRUE(d.Visible()) << "Entrée dans la date valide la ligne";
        ASSERT_EQ(Focus(d), "Text1(3)") << "la date ne mène pas au prix";
        s.k.Taper(d, "95");
        suivante();
        ASSERT_TRUE(d.Visible()) << "Entrée après le prix valide la ligne";
        ASSERT_EQ(Focus(d), "Text1(2)") << "le prix ne mène pas à la quantité";
        s.k.Taper(d, "4");
        s.Capturer(d, "ligne");
        s.k.Entree(d);
        EXPECT_FALSE(d.Visible()) << "Entrée dans la quantité ne valide pas la ligne";
    });
    ASSERT_TRUE(s.Ouvrir("M_FOURN", [&](forms::Form& f) {
        fournisseur = store::etat().Numero_travail;
        forms::Control* nouveau = Controle(f, "Image2", 0);
        ASSERT_TRUE(nouveau);
        Clic(s.qt, *nouveau);
    }));
    EXPECT_EQ(dialogues, 2) << "le dialogue ne s'ouvre pas pour la ligne suivante";
    ASSERT_EQ(Compter("select count(*) from MVM_STOCK", {}), avant + 1);
    const auto ligne = Ligne("select * from MVM_STOCK order by num desc", {}, {"Date", "entree", "PU", "num_produit", "Num_Fourniss"});
    EXPECT_EQ(ligne.at("Date"), "26/05/2025");
    EXPECT_EQ(ligne.at("PU"), "95");
    EXPECT_EQ(ligne.at("entree"), "4");
    EXPECT_EQ(ligne.at("num_produit"), std::to_string(produit));
    EXPECT_EQ(ligne.at("Num_Fourniss"), std::to_string(fournisseur));
    dao::Recordset p = store::etat().Base_donnees.OpenRecordset("select Stock_actuel from Produits where num = ?",
                                                                {dao::Variant(produit)});
    EXPECT_EQ(std::llround(p("Stock_actuel").Value().to_double() * 100), std::llround((stock + 4) * 100));
}

TEST(Touches, La_ligne_d_achat_va_par_Entree_de_la_date_au_prix_puis_a_la_quantite_en_francais) {
    Achat_au_clavier(-1, false);
}
TEST(Touches, La_ligne_d_achat_va_par_Entree_de_la_date_au_prix_puis_a_la_quantite_en_arabe) { Achat_au_clavier(1, false); }
TEST(Touches, La_ligne_d_achat_va_par_la_fleche_droite_de_la_date_au_prix_puis_a_la_quantite_en_francais) {
    Achat_au_clavier(-1, true);
}
TEST(Touches, La_ligne_d_achat_va_par_la_fleche_droite_de_la_date_au_prix_puis_a_la_quantite_en_arabe) {
    Achat_au_clavier(1, true);
}

// The roads a clerk types along each window's own chain of keys, a value,
// the key, the next value, in French and in Arabic alike: every value lands in
// its own field, and the book keeps it there.

// A new beneficiary: the account, Enter, the surname, Enter, the first name,
// Enter, the birth date, Enter, the place; the Arabic names pasted where the
// clerk clicks; the save picture. The next one is typed from the surname.
void Inscription_par_la_chaine(int langue) {
    Seance s(langue);
    const std::string ccp = "1234567";
    ASSERT_TRUE(s.Ouvrir("Form29", [&](forms::Form& f) {
        ASSERT_EQ(Focus(f), "Text1(8)") << "l'inscription ne s'ouvre pas sur le compte";
        for (const char* valeur : {"1234567", "BENALI", "Omar", "05081980"}) {
            s.k.Taper(f, valeur);
            s.k.Entree(f);
        }
        s.k.Taper(f, "Oran");
        for (const auto& [i, nom] : {std::pair{0, "بن علي"}, std::pair{1, "عمر"}}) {
            Clic(s.qt, *Controle(f, "Text2", i));
            s.k.Coller(f, nom);
        }
        s.Capturer(f, "inscription");
        s.qt.boites.clear();
        Clic(s.qt, *Controle(f, "Image1", 1));
        EXPECT_TRUE(s.qt.boites.empty()) << s.qt.boites.front();
        // The next one, from the surname, where the focus waits.
        s.k.Taper(f, "KADDOUR");
        EXPECT_EQ(Texte_de(Controle(f, "Text1", 0)), "KADDOUR") << "le suivant ne se tape pas depuis le nom";
        EXPECT_EQ(Texte_de(Controle(f, "Text1", 8)), "");
    }));
    const auto agent = Ligne("select * from AGENTS where ccp = ?", {dao::Variant(ccp)},
                             {"Nom", "Prenom", "a_nom", "a_prenom", "naiss", "lieu"});
    ASSERT_FALSE(agent.empty()) << "le bénéficiaire n'est pas inscrit";
    EXPECT_EQ(agent, (std::map<std::string, std::string>{{"Nom", "BENALI"},
                                                         {"Prenom", "Omar"},
                                                         {"a_nom", "بن علي"},
                                                         {"a_prenom", "عمر"},
                                                         {"naiss", "05/08/1980"},
                                                         {"lieu", "Oran"}}));
}

TEST(Touches, Le_beneficiaire_inscrit_par_sa_chaine_garde_chaque_valeur_a_sa_place_en_francais) {
    Inscription_par_la_chaine(-1);
}
TEST(Touches, Le_beneficiaire_inscrit_par_sa_chaine_garde_chaque_valeur_a_sa_place_en_arabe) {
    Inscription_par_la_chaine(1);
}

// Two Daïras, or two establishments, typed one after the other in the entry
// "nouveau" opens: the Arabic name pasted, Enter, the French name, Enter, which
// saves; the entry stays open on the Arabic name for the next one.
void Noms_par_la_chaine(int langue, const std::string& fenetre, const std::string& table) {
    Seance s(langue);
    const std::pair<std::string, std::string> noms[] = {{"وهران", "Oran"}, {"تلمسان", "Tlemcen"}};
    ASSERT_TRUE(s.Ouvrir(fenetre, [&](forms::Form& f) {
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Crecettes", 0)));
        s.k.Entree(f);
        for (const auto& [arabe, francais] : noms) {
            ASSERT_EQ(Focus(f), "Text1(0)") << "la saisie ne s'ouvre pas sur le nom arabe";
            s.k.Coller(f, arabe);
            s.k.Entree(f);
            s.k.Taper(f, francais);
            s.qt.boites.clear();
            s.k.Entree(f);
            for (const std::string& b : s.qt.boites) EXPECT_EQ(b.find("Saisie incomplète"), std::string::npos) << b;
            ASSERT_TRUE(f.Visible());
        }
        s.Capturer(f, "deux_noms");
    }));
    for (const auto& [arabe, francais] : noms)
        EXPECT_EQ(Compter("select count(*) from " + table + " where denom = ? and a_denom = ?",
                          {dao::Variant(francais), dao::Variant(arabe)}),
                  1)
            << francais << " n'est pas enregistré avec son nom arabe";
}

TEST(Touches, Les_dairas_tapees_par_leur_chaine_gardent_leurs_noms_en_francais) { Noms_par_la_chaine(-1, "Dairate", "Dairate"); }
TEST(Touches, Les_dairas_tapees_par_leur_chaine_gardent_leurs_noms_en_arabe) { Noms_par_la_chaine(1, "Dairate", "Dairate"); }
TEST(Touches, Les_etablissements_tapes_l_un_apres_l_autre_gardent_leurs_noms_en_francais) {
    Noms_par_la_chaine(-1, "Commne", "Communes");
}
TEST(Touches, Les_etablissements_tapes_l_un_apres_l_autre_gardent_leurs_noms_en_arabe) {
    Noms_par_la_chaine(1, "Commne", "Communes");
}

// A product: the reference, Enter, the designation, Enter, the unit, Enter, the
// purchase price, Enter, the sale price, then the save picture.
void Produit_par_la_chaine(int langue) {
    Seance s(langue);
    ASSERT_TRUE(s.Ouvrir("J_PROD", [&](forms::Form& f) {
        ASSERT_TRUE(s.k.Aller(f, *Controle(f, "Crecettes", 0)));
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text1(0)");
        for (const char* valeur : {"P01", "Sucre", "KG", "80"}) {
            s.k.Taper(f, valeur);
            s.k.Entree(f);
        }
        s.k.Taper(f, "100");
        s.Capturer(f, "produit");
        s.qt.boites.clear();
        Clic(s.qt, *Controle(f, "SSCommand1", 2));
        EXPECT_EQ(s.qt.boites, Noms{"Mobrin : Nouveau produit enregistré"});
    }));
    // Nothing typed in the Arabic designation (the Arabic unit keeps what the window put).
    const auto produit = Ligne("select * from Produits where code = 'P01'", {}, {"denom", "unite", "a_denom"});
    EXPECT_EQ(produit, (std::map<std::string, std::string>{{"denom", "Sucre"}, {"unite", "KG"}, {"a_denom", ""}}));
    EXPECT_EQ(Compter("select count(*) from Produits where code = 'P01' and cout = 80 and PV = 100", {}), 1)
        << "les prix ne sont pas dans leurs cases";
}

TEST(Touches, Le_produit_tape_par_sa_chaine_garde_chaque_valeur_a_sa_place_en_francais) { Produit_par_la_chaine(-1); }
TEST(Touches, Le_produit_tape_par_sa_chaine_garde_chaque_valeur_a_sa_place_en_arabe) { Produit_par_la_chaine(1); }

// A repayment to the shop on the card: the date, Enter, the amount, Down, the
// reference, Up back to the amount and Down again, then Enter, which validates.
void Remboursement_coop_par_la_chaine(int langue) {
    Seance s(langue);
    // Something owed to the shop by every beneficiary, the one the card opens on among them.
    const rt::Date jour = test_commun::Jour_de("04/03/2025");
    std::vector<int64_t> agents;
    for (dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select num from AGENTS where suppr = False");
         !rs.Eof(); rs.MoveNext())
        agents.push_back(rs("num").Long());
    for (int64_t a : agents)
        test_commun::Inserer("Depenses", {{"Date", jour}, {"MM", jour.m}, {"AA", jour.y}, {"num_agent", a}, {"montant", 500},
                                          {"Type_Dep", 21}, {"objet", "RIZ"}, {"exercice", 2025}, {"num_produit", 0},
                                          {"sortie", 1}});
    const int64_t avant = Compter("select count(*) from Remb", {});
    int64_t agent = 0;
    ASSERT_TRUE(s.Ouvrir("Agents", [&](forms::Form& f) {
        agent = static_cast<beneficiaries::Agents&>(f).Agent_affiche;
        auto* onglets = dynamic_cast<forms::TabControl*>(Controle(f, "SSTab1"));
        ASSERT_TRUE(onglets);
        s.qt.executer([onglets] { onglets->User_click(3); });
        Clic(s.qt, *Controle(f, "Coop", 3));
        ASSERT_TRUE(Controle(f, "SSPanel7")->Visible()) << "le remboursement ne s'ouvre pas";
        Clic(s.qt, *Controle(f, "Text7", 0));
        s.k.Taper(f, "05032025");
        s.k.Entree(f);
        ASSERT_EQ(Focus(f), "Text7(1)") << "Entrée dans la date ne mène pas au montant";
        s.k.Taper(f, "200");
        s.k.Bas(f);
        ASSERT_EQ(Focus(f), "Text7(2)") << "la flèche du bas ne mène pas du montant à la référence";
        s.k.Haut(f);
        ASSERT_EQ(Focus(f), "Text7(1)") << "la flèche du haut ne ramène pas de la référence au montant";
        s.k.Bas(f);
        s.k.Taper(f, "CHQ 12");
        s.Capturer(f, "remboursement_coop");
        s.k.Entree(f);
        EXPECT_FALSE(Controle(f, "SSPanel7")->Visible()) << "Entrée dans la référence ne valide pas";
    }));
    ASSERT_EQ(Compter("select count(*) from Remb", {}), avant + 1);
    const auto remb = Ligne("select * from Remb where num_agent = ? order by num desc", {dao::Variant(agent)},
                            {"Date", "montant", "Num_Depense", "Num_cheque"});
    EXPECT_EQ(remb, (std::map<std::string, std::string>{
                        {"Date", "05/03/2025"}, {"montant", "200"}, {"Num_Depense", "21"}, {"Num_cheque", "CHQ 12"}}));
}

TEST(Touches, Le_remboursement_a_la_cooperative_va_par_la_chaine_de_ses_touches_en_francais) {
    Remboursement_coop_par_la_chaine(-1);
}
TEST(Touches, Le_remboursement_a_la_cooperative_va_par_la_chaine_de_ses_touches_en_arabe) {
    Remboursement_coop_par_la_chaine(1);
}

// Striking off: the window opens with the focus in the date; the clerk clicks
// into it, types the date, goes on by Tab to the reason, types it, and Enter
// there strikes off the beneficiary chosen, with that date and that reason.
void Radiation_par_tab(int langue) {
    Seance s(langue);
    // A beneficiary who owes nothing and was owed nothing, the first by account.
    const int64_t agent = test_commun::Inserer("AGENTS", {{"Nom", "KLAVIER"},
                                                          {"Prenom", "Amine"},
                                                          {"a_nom", "كلافيي"},
                                                          {"a_prenom", "أمين"},
                                                          {"ccp", "1234"},
                                                          {"N_CCP", 1234},
                                                          {"clef", "12"},
                                                          {"sexe", 1},
                                                          {"Credit", 0},
                                                          {"debit", 0}});
    s.qt.repondre = [](const Face_controle::Boite_vue& b) {
        return (b.flags & 7) == forms::vbYesNo ? int(forms::vbYes) : int(forms::vbOK);
    };
    ASSERT_TRUE(s.Ouvrir("RAD", [&](forms::Form& f) {
        forms::Control* date = Controle(f, "Text1");
        ASSERT_TRUE(date);
        EXPECT_EQ(f.ActiveControl(), date) << "la radiation ne s'ouvre pas sur sa date";
        Clic(s.qt, *date);
        s.k.Taper(f, "15032026");
        s.k.Tab(f);
        s.k.Taper(f, "RETRAITE");
        s.Capturer(f, "radiation");
        s.k.Entree(f);
    }));
    s.qt.repondre = nullptr;
    const auto ligne = Ligne("select * from AGENTS where num = ?", {dao::Variant(agent)}, {"suppr", "sortie", "motif_sortie"});
    EXPECT_EQ(ligne, (std::map<std::string, std::string>{{"suppr", "True"}, {"sortie", "15/03/2026"}, {"motif_sortie", "RETRAITE"}}));
}

TEST(Touches, La_radiation_garde_le_motif_tape_apres_Tab_en_francais) { Radiation_par_tab(-1); }
TEST(Touches, La_radiation_garde_le_motif_tape_apres_Tab_en_arabe) { Radiation_par_tab(1); }

}  // namespace
}  // namespace test_ecrans

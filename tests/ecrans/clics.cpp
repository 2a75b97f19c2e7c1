#include "tests/ecrans/clics.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "budget/chapitres/panneau_chapitres.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/controls.h"
#include "platform/forms/survol.h"
#include "platform/forms/tab.h"
#include "tests/ecrans/clavier.h"

namespace test_ecrans {

namespace {

using forms::Control;

std::string nom(const Control* c) { return c ? Nom_controle(*c) : "(aucun)"; }

// What the clerk may click: shown, enabled, with a size, not under a panel.
bool cliquable(const forms::Form& f, const Control& c) {
    return c.visible_effectif() && c.actif_effectif() && c.Width() > 0 && c.Height() > 0 && !f.couvert(c);
}

// The controls a click reaches and the keys may not: out of the Tab round, and
// neither a field taking the focus (the check of the keys follows those) nor the
// caption of a picture button the round reaches (its click is the picture's).
std::vector<Control*> hors_du_tour(forms::Form& f) {
    const std::vector<Control*> arrets = f.arrets_tabulation();
    const std::set<const Control*> tour(arrets.begin(), arrets.end());
    std::set<const Control*> legendes;
    for (const forms::Bouton_image* b : forms::Survol_de(f).Boutons())
        if (b->etiquette() && tour.count(&b->image())) legendes.insert(b->etiquette());
    for (const Control* c : arrets)
        if (auto* im = dynamic_cast<const forms::Image*>(c); im && im->Legende()) legendes.insert(im->Legende());
    std::vector<Control*> r;
    for (Control* c : f.Controls()) {
        if (!cliquable(f, *c) || tour.count(c) || c->champ() || legendes.count(c)) continue;
        if (dynamic_cast<const forms::Shape*>(c)) continue;  // a shape takes no click
        r.push_back(c);
    }
    return r;
}

// The controls whose double click may do what no key does: a box, a caption, a
// picture, a panel or a frame (in a list or a grid, Enter is the double click;
// a button of the keyboard acts on a click).
std::vector<Control*> double_cliquables(forms::Form& f) {
    std::vector<Control*> r;
    for (Control* c : f.Controls()) {
        if (!cliquable(f, *c)) continue;
        if (auto* b = dynamic_cast<const forms::Cliquable*>(c); b && b->Au_clavier()) continue;
        if (dynamic_cast<const forms::TextBox*>(c) || dynamic_cast<const forms::Label*>(c) || dynamic_cast<const forms::Image*>(c) ||
            dynamic_cast<const forms::Panel*>(c) || dynamic_cast<const forms::Frame*>(c))
            r.push_back(c);
    }
    return r;
}

std::string texte_de(const Control& c) {
    if (auto* l = dynamic_cast<const forms::Label*>(&c)) return l->Caption();
    if (auto* p = dynamic_cast<const forms::Panel*>(&c)) return p->Caption();
    if (auto* k = dynamic_cast<const forms::Frame*>(&c)) return k->Caption();
    return c.ToolTipText();
}

// What `geste` did to the window, in words (every control it changed named);
// empty when nothing.
std::string effet(Face_controle& face, forms::Form& f, const std::function<void()>& geste, bool* change) {
    // What the window still had to do (its layout once shown) is not the gesture's.
    QCoreApplication::processEvents();
    std::map<const Control*, std::uint64_t> avant;
    for (const Control* k : f.Controls()) avant.emplace(k, k->version());
    const std::uint64_t version_fenetre = f.version();
    const std::vector<Control*> arrets = f.arrets_tabulation();
    const Control* focus = f.ActiveControl();
    std::vector<Face_controle::Boite_vue> boites;
    std::vector<std::string> fenetres;
    {
        Reponses r(face, true);
        face.montrees.clear();
        geste();
        QCoreApplication::processEvents();
        boites = face.vues;
        fenetres = face.montrees;
    }
    if (change) *change = true;
    if (!f.Loaded() || !f.Visible()) return "ferme la fenêtre";
    if (!fenetres.empty()) return "ouvre la fenêtre " + fenetres.front();
    if (!boites.empty()) return "affiche « " + boites.front().texte + " »";
    const Control* apres = f.ActiveControl();
    // A focus moved to a control of the round: the keys reach it as well, and
    // what it and the control it left show of their focus is the focus's.
    const bool focus_du_tour = apres != focus && std::find(arrets.begin(), arrets.end(), apres) != arrets.end();
    std::string changes;
    bool ajouts = f.Controls().size() != avant.size();
    for (const Control* k : f.Controls()) {
        auto it = avant.find(k);
        if (it == avant.end()) {
            ajouts = true;
            continue;
        }
        if (it->second == k->version() || (focus_du_tour && (k == focus || k == apres))) continue;
        changes += (changes.empty() ? "" : ", ") + nom(k);
    }
    // The window counts its focus among its changes.
    if (f.version() != version_fenetre && apres == focus) changes += (changes.empty() ? "" : ", ") + std::string("la fenêtre");
    if (!changes.empty()) return "change " + changes;
    if (ajouts) return "ajoute ou retire des contrôles";
    if (apres != focus && !focus_du_tour) return "donne le focus à " + nom(apres) + ", que Tab n'atteint pas";
    if (change) *change = apres != focus;
    return "";
}

// An effect as a fault tells it: its first three controls.
std::string abrege(const std::string& e) {
    std::size_t p = 0;
    for (int i = 0; i < 3 && p != std::string::npos; ++i) p = e.find(", ", p + 1);
    return p == std::string::npos ? e : e.substr(0, p) + "…";
}

// The key a control's tooltip names ("Autre Chapitre (F2)", "(Ctrl+A)"), as
// Qt's key code and modifiers; no key when it names none.
struct Touche_vue {
    int cle = 0;
    int modificateurs = 0;
    std::string nom;
};

Touche_vue touche_de(const Control& c) {
    const std::string& t = c.ToolTipText();
    for (std::size_t p = t.find('('); p != std::string::npos; p = t.find('(', p + 1)) {
        const std::size_t q = t.find(')', p);
        if (q == std::string::npos) break;
        std::string k = t.substr(p + 1, q - p - 1);
        Touche_vue v;
        v.nom = k;
        for (const auto& [prefixe, m] : {std::pair<std::string, int>{"Ctrl+", Qt::ControlModifier}, {"Alt+", Qt::AltModifier},
                                         {"Maj+", Qt::ShiftModifier}})
            if (k.rfind(prefixe, 0) == 0) {
                v.modificateurs |= m;
                k = k.substr(prefixe.size());
            }
        const auto chiffre = [](char x) { return x >= '0' && x <= '9'; };
        if (k.size() >= 2 && k.size() <= 3 && k[0] == 'F' && std::all_of(k.begin() + 1, k.end(), chiffre)) {
            const int n = std::stoi(k.substr(1));
            if (n >= 1 && n <= 12) v.cle = Qt::Key_F1 + n - 1;
        } else if (k.size() == 1 && std::isalnum(static_cast<unsigned char>(k[0])) && v.modificateurs) {
            v.cle = chiffre(k[0]) ? Qt::Key_0 + (k[0] - '0') : Qt::Key_A + (std::toupper(k[0]) - 'A');
        }
        if (v.cle) return v;
    }
    return {};
}

}  // namespace

std::string Effet_du_clic(Face_controle& face, forms::Form& f, forms::Control& c, bool* change) {
    const auto vivant = [&f, &c] {
        const auto& v = f.Controls();
        return std::find(v.begin(), v.end(), &c) != v.end();
    };
    // As the face sends them: the press, then the release and the click.
    return effet(
        face, f,
        [&] {
            face.executer([&c] { c.User_mouse_down(); });
            if (!f.Visible() || !vivant()) return;
            face.executer([&c] { c.User_mouse_up(); });
            if (!f.Visible() || !vivant()) return;
            face.executer([&c] { c.User_click(); });
        },
        change);
}

void Regarder_la_premiere(Face_controle& face, const std::function<void(forms::Form&)>& sur,
                          const std::function<void()>& montrer, const std::string& nom) {
    bool vue = false;
    const auto avant = face.regarder;
    face.regarder = [&](forms::Form& f) {
        if (vue || (!nom.empty() && f.Name() != nom)) return;
        vue = true;
        sur(f);
    };
    face.boites.clear();
    montrer();
    face.regarder = avant;
    face.boites.clear();
}

Ouvrir_fenetre Ouvrir_du_catalogue(Face_controle& face, const std::string& nom, const Livre_exemple& livre) {
    return [&face, nom, &livre](const std::function<void(forms::Form&)>& sur) {
        Regarder_la_premiere(face, sur, [&] {
            Preparer(nom, livre);
            try {
                forms::Afficher_fenetre(nom);
            } catch (const forms::Fin_programme&) {
                ADD_FAILURE() << nom << " : le programme s'est arrêté";
            } catch (const std::exception& x) {
                ADD_FAILURE() << nom << " : " << x.what();
            }
        });
    };
}

namespace {

// The state of an entry opened by its "nouveau" or "modifier" picture `image`,
// after `avant` (a tab clicked) when given.
Etat_de_travail Entree_par_image(Face_controle& face, const std::string& dans, const Control& image,
                                 std::function<bool(forms::Form&)> avant = {}) {
    const std::string n = Nom_image(dynamic_cast<const forms::Image&>(image).Picture());
    return {dans + "après « " + n + " »",
            [&face, avant = std::move(avant), nom = image.Name(), k = image.Index()](forms::Form& g) {
                if (avant && !avant(g)) return false;
                Control* u = Controle(g, nom, k);
                if (!u || !cliquable(g, *u)) return false;
                Reponses r(face, false);
                face.executer([u] { u->User_click(); });
                return g.Visible();
            }};
}

bool Ouvre_une_saisie(const Control* c) {
    auto* im = dynamic_cast<const forms::Image*>(c);
    if (!im) return false;
    const std::string n = Nom_image(im->Picture());
    return n == "nouveau" || n == "modifier" || n == "rechercher";
}

}  // namespace

std::vector<Etat_de_travail> Etats_de_travail(Face_controle& face, forms::Form& f, Onglets onglets) {
    std::vector<Etat_de_travail> etats;
    for (budget::Panneau_chapitres* p : budget::Panneau_chapitres::De(f))
        if (p->Ouvert() && p->Liste().ListIndex() >= 0) {
            etats.push_back({"un chapitre choisi", [&face](forms::Form& g) {
                                 for (budget::Panneau_chapitres* q : budget::Panneau_chapitres::De(g))
                                     if (q->Ouvert() && q->Liste().ListIndex() >= 0)
                                         face.executer([q] { q->Liste().User_dblclick(q->Liste().ListIndex()); });
                                 return g.Visible();
                             }});
            break;
        }
    // An entry opened by its picture.
    const std::vector<Control*> arrets = f.arrets_tabulation();
    for (Control* c : arrets)
        if (Ouvre_une_saisie(c)) etats.push_back(Entree_par_image(face, "", *c));
    if (onglets == Onglets::Aucun) return etats;
    std::vector<Etat_de_travail> des_onglets, saisies;
    for (Control* c : f.Controls()) {
        auto* t = dynamic_cast<forms::TabControl*>(c);
        if (!t || !t->visible_effectif() || !t->actif_effectif()) continue;
        const int premier = t->Tab();
        for (int i = 0; i < t->Tabs(); ++i) {
            if (i == premier || !t->TabVisible(i) || !t->TabEnabled(i)) continue;
            const std::string dans = "onglet " + std::to_string(i) + " de " + nom(t);
            auto cliquer = [&face, n = t->Name(), k = t->Index(), i](forms::Form& g) {
                auto* u = dynamic_cast<forms::TabControl*>(Controle(g, n, k));
                if (!u || !u->visible_effectif()) return false;
                face.executer([u, i] { u->User_click(i); });
                return g.Visible() && u->Tab() == i;
            };
            if (onglets == Onglets::Tous) des_onglets.push_back({dans, cliquer});
            // The entries the tab's own pictures open, looked for on the tab shown.
            face.executer([t, i] { t->User_click(i); });
            if (!f.Visible()) return etats;
            for (Control* x : f.arrets_tabulation())
                if (Ouvre_une_saisie(x) && std::find(arrets.begin(), arrets.end(), x) == arrets.end())
                    saisies.push_back(Entree_par_image(face, dans + ", ", *x, cliquer));
            face.executer([t, premier] { t->User_click(premier); });
            if (!f.Visible()) return etats;
        }
    }
    etats.insert(etats.end(), des_onglets.begin(), des_onglets.end());
    etats.insert(etats.end(), saisies.begin(), saisies.end());
    return etats;
}

namespace {

// The frames and panels the window shows.
std::set<const Control*> panneaux_montres(forms::Form& f) {
    std::set<const Control*> r;
    for (const Control* c : f.Controls())
        if ((dynamic_cast<const forms::Frame*>(c) || dynamic_cast<const forms::Panel*>(c)) && c->visible_effectif() &&
            c->Width() > 0 && c->Height() > 0)
            r.insert(c);
    return r;
}

// What the clerk clicks to make a window do something: a picture, a button,
// a caption, an option or a check box.
bool se_clique(const Control* c) {
    return dynamic_cast<const forms::Image*>(c) || dynamic_cast<const forms::CommandButton*>(c) ||
           dynamic_cast<const forms::Label*>(c) || dynamic_cast<const forms::OptionButton*>(c) ||
           dynamic_cast<const forms::CheckBox*>(c);
}

}  // namespace

std::vector<Etat_de_travail> Etats_et_panneaux(Face_controle& face, const Ouvrir_fenetre& ouvrir) {
    std::vector<Etat_de_travail> etats = {{"", nullptr}};
    ouvrir([&](forms::Form& f) {
        for (Etat_de_travail& e : Etats_de_travail(face, f, Onglets::Tous)) etats.push_back(std::move(e));
    });
    std::set<std::pair<std::string, int>> panneaux;
    const std::size_t travail = etats.size();
    for (std::size_t i = 0; i < travail; ++i)
        for (Etat_de_travail& p : Panneaux_par_clic(face, ouvrir, etats[i].mettre ? &etats[i] : nullptr, panneaux))
            etats.push_back(std::move(p));
    return etats;
}

std::vector<Etat_de_travail> Panneaux_par_clic(Face_controle& face, const Ouvrir_fenetre& ouvrir, const Etat_de_travail* base,
                                               std::set<std::pair<std::string, int>>& vus) {
    std::vector<Etat_de_travail> r;
    const std::function<bool(forms::Form&)> mettre = base ? base->mettre : nullptr;
    const std::string dans = base && !base->nom.empty() ? base->nom + ", " : "";
    std::vector<std::pair<std::string, int>> candidats;
    bool connus = false;
    std::size_t suivant = 0;
    // A window opened afresh each time a click changed it, up to a bound.
    for (int n = 0; n < 400; ++n) {
        bool reste = false;
        ouvrir([&](forms::Form& f) {
            if (mettre && !mettre(f)) return;
            if (!f.Visible()) return;
            if (!connus) {
                connus = true;
                // An entry's picture, and its caption, open a state of their own.
                std::set<const Control*> entrees;
                for (const forms::Bouton_image* b : forms::Survol_de(f).Boutons())
                    if (Ouvre_une_saisie(&b->image()) && b->etiquette()) entrees.insert(b->etiquette());
                for (Control* c : f.Controls())
                    if (Ouvre_une_saisie(c)) {
                        entrees.insert(c);
                        if (const Control* l = dynamic_cast<const forms::Image&>(*c).Legende()) entrees.insert(l);
                    }
                for (Control* c : f.Controls())
                    if (se_clique(c) && cliquable(f, *c) && !entrees.count(c)) candidats.push_back({c->Name(), c->Index()});
            }
            while (suivant < candidats.size() && f.Visible()) {
                const auto [nom_clic, index_clic] = candidats[suivant++];
                Control* c = Controle(f, nom_clic, index_clic);
                if (!c || !cliquable(f, *c)) continue;
                const std::set<const Control*> avant = panneaux_montres(f);
                bool change = false;
                const std::string quoi = Effet_du_clic(face, f, *c, &change);
                if (f.Visible() && quoi.rfind("change ", 0) == 0) {
                    // Named by the outermost ones: those the click shows within
                    // another it shows come with it.
                    std::set<const Control*> montres;
                    for (const Control* p : panneaux_montres(f))
                        if (!avant.count(p)) montres.insert(p);
                    std::string nouveaux;
                    for (const Control* p : montres) {
                        const bool dedans = montres.count(dynamic_cast<const Control*>(&p->Container()));
                        if (vus.insert({p->Name(), p->Index()}).second && !dedans)
                            nouveaux += (nouveaux.empty() ? "" : ", ") + nom(p);
                    }
                    if (!nouveaux.empty())
                        r.push_back({dans + nouveaux + " montré par un clic sur " + nom(c),
                                     [&face, mettre, nom_clic, index_clic](forms::Form& g) {
                                         if (mettre && !mettre(g)) return false;
                                         Control* u = Controle(g, nom_clic, index_clic);
                                         if (!u || !cliquable(g, *u)) return false;
                                         Effet_du_clic(face, g, *u);
                                         return g.Visible();
                                     }});
                }
                if (change) {
                    reste = suivant < candidats.size();
                    return;
                }
            }
        });
        if (!reste) break;
    }
    return r;
}

std::vector<Defaut> Controler_clics(Face_controle& face, const Ouvrir_fenetre& ouvrir) {
    std::vector<Defaut> defauts;
    // The states the clerk works the window to, each reached on a window opened
    // afresh: as it opens; a chapter chosen when it opens on its chapters; the
    // entry its "nouveau" or "modifier" picture opens; each of its tabs. False
    // when the state cannot be reached.
    std::vector<Etat_de_travail> etats;
    bool ouverte = false;
    ouvrir([&](forms::Form& f) {
        ouverte = true;
        etats.push_back({"", nullptr});
        for (Etat_de_travail& e : Etats_de_travail(face, f, Onglets::Tous)) etats.push_back(std::move(e));
    });
    if (!ouverte) return defauts;

    // The controls clicked, and double-clicked, in an earlier state.
    std::set<std::pair<std::string, int>> cliques, double_cliques;
    for (const Etat_de_travail& e : etats) {
        // A gesture of the clerk on the window as the state leaves it.
        struct Geste {
            enum Genre { Clic, Double_clic, Touche_bulle, Echap, Entree } genre;
            std::string nom;  // the control clicked, whose key is pressed, or Enter goes to
            int index = -1;
            Touche_vue touche;
        };
        std::vector<Geste> gestes;
        std::vector<std::string> effets;  // of each gesture done, in order
        // The clicks that act: each must do what a key does.
        struct Action {
            std::size_t clic;
            std::string texte;
        };
        std::vector<Action> a_relier;
        std::vector<Geste> du_clavier;  // Escape, Enter on each button of the round
        bool connus = false, clavier_ajoute = false;
        // The gesture i acts: the keys of the window are tried after it, once.
        const auto relier = [&](std::size_t i, const Control& c) {
            a_relier.push_back({i, texte_de(c)});
            if (!clavier_ajoute) {
                clavier_ajoute = true;
                gestes.insert(gestes.end(), du_clavier.begin(), du_clavier.end());
            }
        };
        std::size_t suivant = 0;
        const std::string dans = e.nom.empty() ? "" : " (" + e.nom + ")";
        // A window opened afresh each time a gesture changed it, up to a bound.
        for (int n = 0; n < 400; ++n) {
            bool reste = false;
            ouvrir([&](forms::Form& f) {
                if (e.mettre && !e.mettre(f)) return;
                if (!f.Visible()) return;
                if (!connus) {
                    connus = true;
                    for (Control* c : hors_du_tour(f))
                        if (cliques.insert({c->Name(), c->Index()}).second) gestes.push_back({Geste::Clic, c->Name(), c->Index(), {}});
                    for (Control* c : double_cliquables(f))
                        if (double_cliques.insert({c->Name(), c->Index()}).second)
                            gestes.push_back({Geste::Double_clic, c->Name(), c->Index(), {}});
                    du_clavier.push_back({Geste::Echap, "", -1, {}});
                    for (Control* c : f.arrets_tabulation())
                        if (dynamic_cast<forms::Image*>(c) || dynamic_cast<forms::CommandButton*>(c) ||
                            dynamic_cast<forms::Label*>(c))
                            du_clavier.push_back({Geste::Entree, c->Name(), c->Index(), {}});
                }
                while (suivant < gestes.size() && f.Visible()) {
                    const std::size_t i = suivant++;
                    const Geste g = gestes[i];
                    effets.resize(gestes.size());
                    Control* c = g.genre == Geste::Echap ? nullptr : Controle(f, g.nom, g.index);
                    if (g.genre != Geste::Echap && (!c || !cliquable(f, *c))) continue;
                    bool change = false;
                    std::string quoi;
                    switch (g.genre) {
                        case Geste::Clic: {
                            quoi = Effet_du_clic(face, f, *c, &change);
                            if (quoi.empty()) break;
                            // A key shown must do what the click does, and Tab must reach
                            // the control all the same: a caption or a picture that acts is
                            // a button of the keyboard. Else a key of the window may do it
                            // (Escape, Enter on a button of the round).
                            if (const Touche_vue t = touche_de(*c); t.cle) {
                                gestes.push_back({Geste::Touche_bulle, g.nom, g.index, t});
                                defauts.push_back({nom(c), texte_de(*c),
                                                   "un clic " + abrege(quoi) + " et Tab ne l'atteint pas (seule la touche " +
                                                       t.nom + " de sa bulle y mène)" + dans});
                                break;
                            }
                            relier(i, *c);
                            break;
                        }
                        case Geste::Double_clic:
                            quoi = effet(face, f, [&] { face.executer([c] { c->User_dblclick(); }); }, &change);
                            if (!quoi.empty()) relier(i, *c);
                            break;
                        case Geste::Touche_bulle:
                            quoi = effet(face, f, [&] { Touche(face, f, g.touche.cle, g.touche.modificateurs); }, &change);
                            if (quoi.empty())
                                defauts.push_back({nom(c), texte_de(*c), "la touche " + g.touche.nom + " que montre sa bulle ne fait rien" + dans});
                            break;
                        case Geste::Echap:
                            quoi = effet(face, f, [&] { Touche(face, f, Qt::Key_Escape, 0, QString(QChar(27))); }, &change);
                            break;
                        case Geste::Entree:
                            face.executer([c] { c->SetFocus(); });
                            if (f.ActiveControl() != c) break;
                            quoi = effet(face, f, [&] { Touche(face, f, Qt::Key_Return, 0, QStringLiteral("\r")); }, &change);
                            change = true;
                            break;
                    }
                    effets.resize(gestes.size());
                    effets[i] = quoi;
                    if (std::getenv("TV_SONDES"))
                        fprintf(stderr, "SONDE %s %d %s%s [%s] -> %s%s\n", f.Name().c_str(), int(g.genre), c ? nom(c).c_str() : "",
                                dans.c_str(), c ? texte_de(*c).c_str() : "", quoi.c_str(), change ? " *" : "");
                    if (change) {
                        reste = suivant < gestes.size();
                        return;
                    }
                }
            });
            if (!reste) break;
        }
        // A click that does what a key of the window does has its way from the keys.
        effets.resize(gestes.size());
        for (const Action& a : a_relier) {
            const std::string& quoi = effets[a.clic];
            bool relie = false;
            for (std::size_t j = 0; j < gestes.size() && !relie; ++j)
                relie = (gestes[j].genre == Geste::Echap || gestes[j].genre == Geste::Entree) && effets[j] == quoi;
            if (!relie) {
                const Geste& g = gestes[a.clic];
                defauts.push_back({g.index >= 0 ? g.nom + "(" + std::to_string(g.index) + ")" : g.nom, a.texte,
                                   std::string(g.genre == Geste::Double_clic ? "un double clic " : "un clic ") + abrege(quoi) +
                                       " et aucune touche n'y mène" + dans});
            }
        }
    }
    return defauts;
}

}  // namespace test_ecrans

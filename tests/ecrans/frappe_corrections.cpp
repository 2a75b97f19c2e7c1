// A date, a month or a year the clerk has typed, corrected where the clerk clicks,
// followed to the book (frappe.h, Controler_corrections).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/chaines.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/frappe_commun.h"

#include <QClipboard>
#include <QGuiApplication>

namespace test_ecrans {

namespace frappe {

namespace {

// How the value is typed: by the keys, or pasted (Ctrl+V) over what the way in chose.
enum class Frappe_de { Touches, Collage };

// How the clerk corrects a part: a click at its end and Backspace, a click at its
// start and Delete, a double click on it, a drag over it; then the part typed.
enum class Reprise { Clic_retour, Clic_suppr, Double_clic, Glisse };

std::string nom_reprise(Reprise r, const std::string& partie) {
    switch (r) {
        case Reprise::Clic_retour: return "un clic après « " + partie + " » puis Retour arrière";
        case Reprise::Clic_suppr: return "un clic avant « " + partie + " » puis Suppr";
        case Reprise::Double_clic: return "un double clic sur « " + partie + " »";
        case Reprise::Glisse: return "un glissé sur « " + partie + " »";
    }
    return "";
}

// How the focus leaves the box once the value is typed, before the clerk looks back
// and corrects it (none: the correction at once): Tab, Enter, a click into the next
// box of the entry, a click on its save that the window refuses. The box the focus
// goes to is typed in, as the clerk goes on.
enum class Depart { Aucun, Tab, Entree, Clic_suivante, Sauvegarde_refusee };
// How the focus comes back: by the correction's own click from the other box, or by
// Shift+Tab.
enum class Retour { Clic, Maj_tab };

std::string nom_depart(Depart d) {
    switch (d) {
        case Depart::Aucun: return "";
        case Depart::Tab: return "quittée par Tab";
        case Depart::Entree: return "quittée par Entrée";
        case Depart::Clic_suivante: return "quittée par un clic dans la case suivante";
        case Depart::Sauvegarde_refusee: return "quittée par un enregistrement refusé";
    }
    return "";
}

std::string nom_retour(Retour r) { return r == Retour::Clic ? "reprise par le clic de la correction" : "reprise par Maj+Tab"; }

// The series of the corrections' entries, apart from those of the first gestures
// (Controler_ouverture): a number the book looks up (an account) typed for one is
// never the one typed for another.
constexpr int Serie_propre = 1000;

// One case: the way the focus comes, how the value is typed, the part wrong, the
// correction; where the focus goes between the value and its correction.
struct Cas {
    Arrivee arrivee;
    Frappe_de frappe;
    int partie;
    Reprise reprise;
    Depart depart = Depart::Aucun;
    Retour retour = Retour::Clic;
};

std::vector<Cas> Les_cas(int parties) {
    const Arrivee arrivees[] = {Arrivee::Tab,    Arrivee::Maj_tab, Arrivee::Entree,
                                Arrivee::Refus, Arrivee::Code,    Arrivee::Autre_case};
    constexpr Reprise reprises[] = {Reprise::Clic_retour, Reprise::Clic_suppr, Reprise::Double_clic, Reprise::Glisse};
    std::vector<Cas> v;
    for (Arrivee a : arrivees)
        for (Frappe_de t : {Frappe_de::Touches, Frappe_de::Collage})
            for (int p = 0; p < parties; ++p)
                for (Reprise r : reprises) v.push_back({a, t, p, r});
    // The value typed, the focus gone on and come back before the correction; the
    // way in, one after the other from one case to the next.
    std::size_t n = 0;
    for (Frappe_de t : {Frappe_de::Touches, Frappe_de::Collage})
        for (Depart d : {Depart::Tab, Depart::Entree, Depart::Clic_suivante, Depart::Sauvegarde_refusee})
            for (Retour retour : {Retour::Clic, Retour::Maj_tab})
                for (int p = 0; p < parties; ++p)
                    for (Reprise r : reprises) v.push_back({arrivees[n++ % std::size(arrivees)], t, p, r, d, retour});
    return v;
}

// The value the clerk means in a box of `forme` for the `serie`-th case, one of its
// own from one case to the next (a year the book holds already would be no change):
// a day of March 2025, March, a year of the 2020s; each part's last digit above 0,
// so that one less is still a value of its kind.
std::string Voulue(Forme forme, int serie) {
    switch (forme) {
        case Forme::Date: return std::to_string(11 + serie % 9) + "/03/2025";
        case Forme::Mois: return "0" + std::to_string(3 + serie % 6);
        case Forme::Annee: return std::to_string(2021 + serie % 9);
        case Forme::Libre: break;
    }
    return {};
}

// The box of the window named `boite`, among those the clerk types in.
TextBox* Case_nommee(forms::Form& f, const std::string& boite) {
    for (TextBox* b : Cases_de(f))
        if (nom(b) == boite) return b;
    return nullptr;
}

// The corrections of one box, played on the window opened for them.
class Corrections {
public:
    Corrections(Face_controle& face, const std::string& boite, Forme forme, Marche_de_fenetre& marche,
                std::vector<Defaut>& defauts)
        : face_(face), boite_(boite), forme_(forme), marche_(marche), defauts_(defauts),
          cas_(Les_cas(static_cast<int>(Mots(decoder(Voulue(forme, 0))).size()))) {}

    ~Corrections() {
        if (std::getenv("TV_SONDES"))
            std::fprintf(stderr,
                         "CORRECTIONS %s %s : %d cas joués, %d enregistrés, dont %d et %d la case quittée et reprise ; %d "
                         "retours sur le texte de la fenêtre\n",
                         fenetre_.c_str(), boite_.c_str(), joues_, enregistres_, joues_repris_, enregistres_repris_,
                         retours_joues_);
    }

    bool Fini() const { return suivant_ >= cas_.size(); }

    // The cases from the next one, on the window `f`, for as long as its entry shows;
    // leaving the window after the last save. False when no case could be played.
    bool Jouer(forms::Form& f) {
        const std::size_t premier = suivant_;
        fenetre_ = f.Name();
        bool sauvee = false;
        Reponses r(face_, false);
        // Where the window's text is to be judged left and come back to: as it opens,
        // unless that took the entry the last time (Enter or the save acted), then
        // after each save.
        std::string retour = std::exchange(sans_retour_a_l_ouverture_, false) ? "" : "la fenêtre ouverte";
        while (!Fini() && f.Visible()) {
            TextBox* b = Case_nommee(f, boite_);
            const forms::Conteneur* k = b ? Entree_de(f, *b) : nullptr;
            if (!b || !k || !Montree(f, *k)) break;
            if (!retour.empty()) {
                Juger_le_retour(f, *b, *k, retour);
                retour.clear();
                // The way acted and the entry went: the cases go on in the window opened afresh.
                if (!f.Visible() || !Vivant(f, b) || !Montree(f, *k)) {
                    sans_retour_a_l_ouverture_ = suivant_ == premier;
                    return true;
                }
            }
            const Cas& c = cas_[suivant_];
            const std::optional<bool> s = Un_cas(f, *b, *k, c, static_cast<int>(suivant_));
            ++suivant_;
            if (s) sauvee = *s;
            if (s && *s) {
                ++enregistres_;
                if (c.depart != Depart::Aucun) ++enregistres_repris_;
                retour = "après l'enregistrement";
            }
            if (!Vivant(f, b) || !Montree(f, *k)) break;
        }
        if (sauvee && f.Visible())
            Juger_le_depart(face_, f, "(" + boite_ + " corrigée) après l'enregistrement", defauts_);
        return suivant_ > premier;
    }

private:
    void Noter(const std::string& ou, const std::string& raison) { defauts_.push_back({boite_, "", "(" + ou + ") " + raison}); }

    // The box entered by the keys, or by the first click into a text of the window's,
    // chooses its whole value: `voie` names the way when it does not.
    bool Toute_la_valeur(const TextBox& b, const std::string& ou, const std::string& voie) {
        if (b.SelStart() == 0 && b.SelLength() == static_cast<int>(decoder(b.Text()).size())) return true;
        Noter(ou, voie + " met " + Choix(decoder(b.Text()), b.SelStart(), b.SelLength()) + " au lieu de toute la valeur, « " +
                      b.Text() + " »");
        return false;
    }

    // The focus, in b, taken out of it by `depart`. False when the way could not be
    // played here: no next box or no save, a save not refused in words.
    bool Quitter(forms::Form& f, TextBox& b, const forms::Conteneur& k, Depart depart) {
        switch (depart) {
            case Depart::Aucun: return false;
            case Depart::Tab: Presser(face_, f, Voie::Tab); return true;
            case Depart::Entree: Presser(face_, f, Voie::Entree); return true;
            case Depart::Clic_suivante: {
                // The next box of the entry, as Tab reads them, clicked into in its middle.
                const std::vector<TextBox*> boites = Cases_de(f, &k);
                auto it = std::find(boites.begin(), boites.end(), &b);
                TextBox* suivante = nullptr;
                for (auto x = it == boites.end() ? it : it + 1; x != boites.end() && !suivante; ++x)
                    if (Tapable(*x)) suivante = *x;
                return suivante && Clic_a_la_place(face_, *suivante, static_cast<int>(decoder(suivante->Text()).size()) / 2);
            }
            case Depart::Sauvegarde_refusee: {
                // A click on the entry's save, the rest of it not typed: the window says
                // what is missing and gives the focus to another box.
                Control* s = Sauvegarde_de(f, k);
                if (!s) return false;
                face_.vues.clear();
                Clic(face_, *s);
                return !face_.vues.empty();
            }
        }
        return false;
    }

    // The text the window put in b (as the window opens, after a save): the focus
    // brought in by Tab where it is elsewhere, taken out by one of the ways, then
    // brought back by a first click or double click of the clerk's from the other
    // box, each in turn from one time to the next: the whole text must be chosen, as
    // before the focus left. `quand` names the moment.
    void Juger_le_retour(forms::Form& f, TextBox& b, const forms::Conteneur& k, const std::string& quand) {
        auto ici = [&f, &b] { return f.Visible() && Vivant(f, &b) && Tapable(&b); };
        constexpr Depart departs[] = {Depart::Tab, Depart::Entree, Depart::Clic_suivante, Depart::Sauvegarde_refusee};
        const std::vector<Acces> gestes = Premiers_gestes(Arrivee::Autre_case, false);
        const Depart depart = departs[retours_ % std::size(departs)];
        const Acces geste = gestes[(retours_ / std::size(departs)) % gestes.size()];
        ++retours_;
        if (rt::Trim(b.Text()).empty()) return;  // nothing to choose
        if (f.ActiveControl() != &b && !Amener_le_focus(face_, f, b, Arrivee::Tab)) return;
        if (!ici() || f.ActiveControl() != &b) return;
        const std::string texte = b.Text();
        if (!Quitter(f, b, k, depart) || !ici() || !Montree(f, k) || f.ActiveControl() == &b || b.Text() != texte) return;
        std::string partie;
        const Texte32 t = decoder(texte);
        const std::optional<Etat_case> choisi = Faire_le_geste(face_, f, b, geste, t, partie, true);
        if (!choisi || !ici() || f.ActiveControl() != &b) return;
        ++retours_joues_;
        if (b.SelStart() != choisi->debut || b.SelLength() != choisi->longueur)
            Noter(quand + ", « " + texte + " » de la fenêtre, " + nom_depart(depart) + ", " + nom_acces(geste, partie),
                  "le geste met " + Choix(decoder(b.Text()), b.SelStart(), b.SelLength()) + " au lieu de " +
                      Choix(t, choisi->debut, choisi->longueur));
    }

    // The value typed in b (the focus there): the focus taken out of it by the
    // case's way, the box it went to typed in (one of the entry's, `tapees` then),
    // then, by Shift+Tab, brought back into b, which must choose its whole text as
    // the keys do (by a click, the correction's own click brings it). False when
    // the case goes no further: a fault noted, or the way could not be played here
    // (the focus stayed in b, a refusal naming it; Enter or the save saved the
    // entry as it stood; the window no longer shows b).
    bool Partir_et_revenir(forms::Form& f, TextBox& b, const forms::Conteneur& k, const Cas& c, const std::string& voulue,
                           int serie, const std::string& ou, std::vector<const TextBox*>& tapees) {
        auto ici = [&f, &b] { return f.Visible() && Vivant(f, &b) && Tapable(&b); };
        if (c.depart == Depart::Aucun) return true;
        const std::string fausse = b.Text();
        if (!Quitter(f, b, k, c.depart)) return false;
        if (!ici() || !Montree(f, k) || f.ActiveControl() == &b) return false;
        // Only a save (Enter in the last field, the save itself) may take the value.
        const bool sans_sauvegarde = c.depart == Depart::Tab || c.depart == Depart::Clic_suivante;
        if (b.Text() != fausse) {
            if (sans_sauvegarde) Noter(ou, "la case quittée se lit « " + b.Text() + " » au lieu de « " + fausse + " »");
            return false;
        }
        // The clerk goes on in the box the focus went to.
        if (auto* x = dynamic_cast<TextBox*>(f.ActiveControl()); x && Tapable(x) && Entree_de(f, *x) == &k) {
            const std::vector<TextBox*> cases = Cases_de(f);
            tapees.push_back(x);
            Clavier{face_}.Taper(f, marche_.formes.De(*x) == forme_ ? voulue
                                                                     : Valeur_de_serie(*x, Rang_de(cases, x), Serie_propre + serie));
        }
        if (!ici()) return false;
        if (b.Text() != fausse) {
            Noter(ou, "la case quittée se lit « " + b.Text() + " » au lieu de « " + fausse + " » une fois la suivante tapée");
            return false;
        }
        if (c.retour == Retour::Clic) return true;
        return Amener_le_focus(face_, f, b, Arrivee::Maj_tab) && ici() && Toute_la_valeur(b, ou, "Maj+Tab");
    }

    // One case: whether its save wrote rows; nullopt when it could not be played
    // or stopped before the save.
    std::optional<bool> Un_cas(forms::Form& f, TextBox& b, const forms::Conteneur& k, const Cas& c, int serie) {
        auto ici = [&f, &b] { return f.Visible() && Vivant(f, &b) && Tapable(&b); };
        const std::string voulue = Voulue(forme_, serie);
        const std::vector<std::pair<int, int>> parties = Mots(decoder(voulue));
        const auto [d, e] = parties[static_cast<std::size_t>(c.partie)];
        std::string fausse = voulue;
        --fausse[static_cast<std::size_t>(e - 1)];
        const std::string partie = voulue.substr(static_cast<std::size_t>(d), static_cast<std::size_t>(e - d));
        const std::string ou = std::string(nom_arrivee(c.arrivee)) + ", « " + fausse + " » " +
                               (c.frappe == Frappe_de::Touches ? "tapé" : "collé") + ", " +
                               (c.depart == Depart::Aucun ? "" : nom_depart(c.depart) + ", " + nom_retour(c.retour) + ", ") +
                               nom_reprise(c.reprise, fausse.substr(static_cast<std::size_t>(d), static_cast<std::size_t>(e - d))) +
                               " et « " + partie + " » tapé";
        // The focus first out of the box, which the way then brings in. What the box
        // holds (what the case before left in it) is put there by the window's code:
        // a text of the window's, which the first click takes whole, as a box met
        // afresh holds; what the clerk typed and left is the new cases' concern.
        Control* avant = Voisin_au_tour(f, b);
        if (!avant || avant == &b) return std::nullopt;
        Sortir_vers(face_, f, b, *avant, "");
        if (!ici() || f.ActiveControl() == &b) return std::nullopt;
        face_.executer([&b] { b.Text(b.Text()); });
        if (!ici() || f.ActiveControl() == &b) return std::nullopt;
        if (!Amener_le_focus(face_, f, b, c.arrivee)) return std::nullopt;
        // From another box, the click that brings the focus, anywhere in the box.
        if (c.arrivee == Arrivee::Autre_case &&
            (!Clic_a_la_place(face_, b, static_cast<int>(decoder(b.Text()).size()) / 2) || !ici() || f.ActiveControl() != &b))
            return std::nullopt;
        ++joues_;
        if (c.depart != Depart::Aucun) ++joues_repris_;
        if (!Toute_la_valeur(b, ou, "l'entrée")) return std::nullopt;
        // The value typed, a part wrong.
        if (c.frappe == Frappe_de::Touches) {
            Clavier{face_}.Taper(f, fausse);
        } else {
            QGuiApplication::clipboard()->setText(QString::fromStdString(fausse));
            Touche(face_, f, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
        }
        if (!ici()) return std::nullopt;
        if (b.Text() != fausse) {
            Noter(ou, "« " + fausse + " » se lit « " + b.Text() + " »");
            return std::nullopt;
        }
        // The focus gone on, the box it went to typed in, and come back.
        std::vector<const TextBox*> tapees{&b};
        if (!Partir_et_revenir(f, b, k, c, voulue, serie, ou, tapees)) return std::nullopt;
        // The part corrected where the clerk clicks.
        const Texte32 t = decoder(fausse);
        Etat_case choisi{t, d, e - d};
        bool fait = false;
        switch (c.reprise) {
            case Reprise::Clic_retour:
                choisi = {t, e, 0};
                fait = Clic_a_la_place(face_, b, e);
                break;
            case Reprise::Clic_suppr:
                choisi = {t, d, 0};
                fait = Clic_a_la_place(face_, b, d);
                break;
            case Reprise::Double_clic: fait = Double_clic_a_la_place(face_, b, (d + e) / 2); break;
            case Reprise::Glisse: fait = Glisser(face_, b, d, e); break;
        }
        if (!fait || !ici() || f.ActiveControl() != &b) return std::nullopt;
        if (b.SelStart() != choisi.debut || b.SelLength() != choisi.longueur) {
            Noter(ou, "le geste met " + Choix(decoder(b.Text()), b.SelStart(), b.SelLength()) + " au lieu de " +
                          Choix(t, choisi.debut, choisi.longueur));
            return std::nullopt;
        }
        for (int i = 0; i < e - d && ici(); ++i) {
            if (c.reprise == Reprise::Clic_retour) Touche(face_, f, Qt::Key_Backspace, 0, QStringLiteral("\b"));
            if (c.reprise == Reprise::Clic_suppr) Touche(face_, f, Qt::Key_Delete);
        }
        if (ici()) Clavier{face_}.Taper(f, partie);
        if (!ici()) return std::nullopt;
        if (b.Text() != voulue) {
            Noter(ou, "la case se lit « " + b.Text() + " » au lieu de « " + voulue + " »");
            return std::nullopt;
        }
        // The rest of the entry, then its save as the clerk saves it: the box left keeps
        // the value meant, and so does the book. Another box of the same form takes the
        // same value, as the entries of a series are typed (a pending file's date, kept
        // only with its article, and a birth date); a box the entry shows once another
        // is typed (the names, for an account no card holds) is typed too.
        const std::vector<TextBox*> cases = Cases_de(f);
        for (bool encore = true; encore && f.Visible();) {
            encore = false;
            for (TextBox* x : Cases_de(f, &k)) {
                if (std::find(tapees.begin(), tapees.end(), x) != tapees.end() || !Vivant(f, x) || !Tapable(x)) continue;
                tapees.push_back(x);
                encore = true;
                if (!Amener_le_focus(face_, f, *x, Arrivee::Tab)) break;
                Clavier{face_}.Taper(f, marche_.formes.De(*x) == forme_ ? voulue
                                                                        : Valeur_de_serie(*x, Rang_de(cases, x), Serie_propre + serie));
                break;
            }
        }
        if (!ici()) return std::nullopt;
        if (b.Text() != voulue) {
            Noter(ou, "la case quittée se lit « " + b.Text() + " » au lieu de « " + voulue + " »");
            return std::nullopt;
        }
        if (!Montree(f, k)) return std::nullopt;
        Ecrit ecrit;
        const std::optional<std::string> par = Enregistrer(face_, f, k, cases, &b, defauts_, true, &marche_, &ecrit);
        if (!par) return false;
        std::string champ;
        const Forme gardee = Forme_ecrite(voulue, ecrit, champ);
        // A date the book does not keep as one (its rule, the box's own, judged it as a
        // text), a year the save writes as another.
        if (forme_ == Forme::Date && b.genre() != TextBox::Genre::Date) {
            if (const std::string ecart = Ecart_du_livre(TextBox::Genre::Date, voulue, ecrit); !ecart.empty())
                Noter(ou, "enregistrée par Entrée sur " + *par + ", " + ecart);
        } else if (forme_ != Forme::Date && gardee == Forme::Libre) {
            const bool annees = std::any_of(ecrit.valeurs.begin(), ecrit.valeurs.end(), [](const Valeur_ecrite& v) {
                const Forme champ = Forme_du_champ(v);
                return champ == Forme::Annee || champ == Forme::Mois;
            });
            if (annees) Noter(ou, "enregistrée par Entrée sur " + *par + ", le livre ne garde « " + voulue + " » nulle part");
        }
        return true;
    }

    Face_controle& face_;
    std::string boite_;
    Forme forme_;
    Marche_de_fenetre& marche_;
    std::vector<Defaut>& defauts_;
    std::vector<Cas> cas_;
    std::size_t suivant_ = 0;
    int joues_ = 0, enregistres_ = 0, joues_repris_ = 0, enregistres_repris_ = 0;
    // The checks of the window's text left and come back to: tried, played.
    std::size_t retours_ = 0;
    int retours_joues_ = 0;
    bool sans_retour_a_l_ouverture_ = false;
    std::string fenetre_;
};

}  // namespace

}  // namespace frappe

using namespace frappe;

std::vector<Defaut> Controler_corrections(Face_controle& face, const Ouvrir_fenetre& ouvrir,
                                          const std::function<bool(forms::Form&)>& mettre, Marche_de_fenetre& marche) {
    std::vector<Defaut> defauts;
    // The boxes the clerk knows as a date, a month or a year in this state.
    std::vector<std::pair<std::string, Forme>> boites;
    ouvrir([&](forms::Form& f) {
        if (!Rendre_active(face, f) || (mettre && !mettre(f))) return;
        for (TextBox* b : Cases_de(f))
            if (marche.formes.Fixe(*b) && !b->MultiLine() && Entree_de(f, *b) && marche.corrigees.insert(nom(b)).second)
                boites.emplace_back(nom(b), marche.formes.De(*b));
    });
    for (const auto& [boite, forme] : boites) {
        Corrections corrections(face, boite, forme, marche, defauts);
        while (!corrections.Fini()) {
            bool joue = false;
            ouvrir([&](forms::Form& f) {
                if (!Rendre_active(face, f) || (mettre && !mettre(f))) return;
                joue = corrections.Jouer(f);
            });
            // The box no longer met in this state: its corrections end there.
            if (!joue) break;
        }
    }
    return defauts;
}

}  // namespace test_ecrans

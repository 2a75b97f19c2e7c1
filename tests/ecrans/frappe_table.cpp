// The table of a box: each way in × each state it is met in × each edit, and the
// clerk's first gesture however the focus came, against the one rule of its kind
// (frappe_regle.h), on the Qt face with real key and mouse events.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/ecrans/clavier.h"
#include "tests/ecrans/frappe_commun.h"

#include <QClipboard>
#include <QGuiApplication>

namespace test_ecrans::frappe {

namespace {

// The states a box is met in.
enum class Etat_de_depart { Vide, De_la_fenetre, Tapee, Pleine };

// The edits of the clerk.
enum class Edition { Valeur, Caractere, Collage, Couper_taper, Effacer, Annuler };

const char* nom_edition(Edition e) {
    switch (e) {
        case Edition::Valeur: return "une valeur tapée";
        case Edition::Caractere: return "un caractère tapé";
        case Edition::Collage: return "un collage (Ctrl+V)";
        case Edition::Couper_taper: return "Ctrl+X puis une frappe";
        case Edition::Effacer: return "Retour arrière puis Suppr";
        case Edition::Annuler: return "une valeur tapée, Ctrl+Z puis Ctrl+Y";
    }
    return "";
}



// What the clerk types and pastes in a box of its kind, the `rang`-th of its window.
struct Valeurs_de_case {
    std::string valeur, caractere, collage, morceau, avant, pleine;
};

Valeurs_de_case Valeurs_de(const TextBox& b, int rang) {
    const int n = b.MaxLength();
    auto couper = [n](std::string s) { return n > 0 && static_cast<int>(s.size()) > n ? s.substr(0, n) : s; };
    switch (b.genre()) {
        // A date pasted as another program writes it: what goes in is what its keys typed give.
        // What is typed after a cut holds a key the rule refuses, which must beep.
        case TextBox::Genre::Date: return {"20032025", "1", "2025-03-20", "0x4", "15062024", "28/08/2008"};
        case TextBox::Genre::Montant:
            return {couper("1500,5"), "7", couper("1500,5"), "1,2,3", couper("250,75"), couper("999999999.99")};
        case TextBox::Genre::Nombre:
            return {couper("12,345"), "7", couper("12,345"), "1,2,3", couper("2,5"), couper("999999999.99")};
        case TextBox::Genre::Annee:
            return {couper("2022"), "7", couper("2022"), "2X0", couper("2021"), std::string(n > 0 ? n : 4, '9')};
        case TextBox::Genre::Chiffres:
            return {couper("43"), "7", couper("43"), "1A2", couper("65"), std::string(n > 0 ? n : 40, '9')};
        case TextBox::Genre::Texte: break;
    }
    return {couper("MOT" + Marque(rang)), "K", couper("COL" + Marque(rang)), "AB", couper("PRE" + Marque(rang)),
            std::string(n > 0 ? n : 40, 'Z')};
}

// The keys of a value, as Clavier::Taper sends them.
void Taper_touches(Face_controle& face, forms::Form& f, const std::string& t) { Clavier{face}.Taper(f, t); }

// One line of the table: a state, a way in, an edit.
struct Ligne_de_table {
    Etat_de_depart etat;
    Acces acces;
    Edition edition;
};

// A fault of the table, before the ways that meet it are gathered.
struct Ecart_de_table {
    std::string debut;  // the state and the edit
    std::string fin;    // what the box shows against what it should
    std::string acces;
};

class Table_de_frappe {
public:
    Table_de_frappe(Face_controle& face, forms::Form& f, TextBox& b, int rang, std::string fenetre, bool fixe)
        : face_(face), f_(f), b_(b), regle_(b), valeurs_(Valeurs_de(b, rang)), fenetre_(std::move(fenetre)), fixe_(fixe) {
        depart_ = Voisin_au_tour(f, b);
    }

    std::vector<Defaut> Juger() {
        std::vector<Ecart_de_table> ecarts;
        if (!depart_ || depart_ == &b_) return {};
        struct Sonde {
            const Table_de_frappe& t;
            ~Sonde() {
                if (std::getenv("TV_SONDES"))
                    std::fprintf(stderr, "TABLE %s %s : %d cas joués\n", t.f_.Name().c_str(), nom(&t.b_).c_str(), t.joues_);
            }
        } sonde{*this};
        const Acces acces_de_la_table[] = {
            {Arrivee::Tab},
            {Arrivee::Maj_tab},
            {Arrivee::Entree},
            {Arrivee::Autre_case, Geste::Clic, Lieu::Debut},
            {Arrivee::Autre_case, Geste::Clic, Lieu::Milieu},
            {Arrivee::Autre_case, Geste::Clic, Lieu::Fin},
            {Arrivee::Autre_case, Geste::Second_clic, Lieu::Milieu},
            {Arrivee::Autre_case, Geste::Double_clic, Lieu::Milieu},
            {Arrivee::Autre_case, Geste::Triple_clic},
            {Arrivee::Autre_case, Geste::Glisse},
        };
        for (Etat_de_depart etat : {Etat_de_depart::Vide, Etat_de_depart::De_la_fenetre, Etat_de_depart::Tapee, Etat_de_depart::Pleine}) {
            if (etat == Etat_de_depart::De_la_fenetre && fenetre_.empty()) continue;  // the empty box already
            for (const Acces& acces : acces_de_la_table)
                for (Edition edition : {Edition::Valeur, Edition::Caractere, Edition::Collage, Edition::Couper_taper,
                                        Edition::Effacer, Edition::Annuler}) {
                    if (!Vivante()) return Rassembler(ecarts);
                    Jouer({etat, acces, edition}, ecarts);
                }
        }
        // The clerk's first gesture however the focus came, in the box as the window
        // fills it (else holding a value typed earlier), a whole value typed: each way
        // the focus comes × a click at the start, the middle, the end, a double click
        // on each part, a drag; from another box, a double click on each part, and a
        // click then a double click on each part.
        const Etat_de_depart etat = fenetre_.empty() ? Etat_de_depart::Tapee : Etat_de_depart::De_la_fenetre;
        std::vector<Acces> premiers;
        for (Arrivee arrivee : {Arrivee::Tab, Arrivee::Maj_tab, Arrivee::Entree, Arrivee::Refus, Arrivee::Code})
            for (const Acces& a : Premiers_gestes(arrivee)) premiers.push_back(a);
        for (int partie = 0; partie < 3; ++partie) {
            premiers.push_back({Arrivee::Autre_case, Geste::Double_clic, Lieu::Partie, partie});
            premiers.push_back({Arrivee::Autre_case, Geste::Double_apres_clic, Lieu::Partie, partie});
        }
        for (const Acces& acces : premiers) {
            if (!Vivante()) return Rassembler(ecarts);
            Jouer({etat, acces, Edition::Valeur}, ecarts);
        }
        // The box left as the walk goes on from it; a table of which no case could
        // be played is a check that did not run.
        if (Vivante()) Focus_dehors();
        std::vector<Defaut> r = Rassembler(ecarts);
        if (joues_ == 0 && Vivante())
            r.push_back({nom(&b_), "", "la table de la frappe n'a pu y jouer aucun cas : la case n'est pas atteinte depuis " +
                                           nom(depart_)});
        return r;
    }

private:
    bool Vivante() const { return f_.Visible() && Vivant(f_, &b_) && Tapable(&b_); }

    std::string Nom_etat(Etat_de_depart e, const std::string& texte) const {
        switch (e) {
            case Etat_de_depart::Vide: return "vide";
            case Etat_de_depart::De_la_fenetre: return "telle que la fenêtre la remplit, " + Abrege(texte);
            case Etat_de_depart::Tapee: return "tapée avant, " + Abrege(texte);
            case Etat_de_depart::Pleine: return "pleine, " + Abrege(texte);
        }
        return "";
    }

    // The focus on the control before the box, the box left holding what it may be
    // left with (should the window keep the focus there: a date that is one, or
    // nothing in another box).
    bool Focus_dehors() { return Sortir_vers(face_, f_, b_, *depart_, b_.genre() == TextBox::Genre::Date ? "28/08/2008" : ""); }

    // The box in its state, the focus before it; the text it holds then.
    std::optional<std::string> Mettre(Etat_de_depart etat) {
        if (!Focus_dehors()) return std::nullopt;
        switch (etat) {
            case Etat_de_depart::Vide: face_.executer([this] { b_.Text(""); }); break;
            case Etat_de_depart::De_la_fenetre: face_.executer([this] { b_.Text(fenetre_); }); break;
            case Etat_de_depart::Pleine: face_.executer([this] { b_.Text(valeurs_.pleine); }); break;
            case Etat_de_depart::Tapee: {
                face_.executer([this] { b_.Text(""); });
                Touche(face_, f_, Qt::Key_Tab);
                if (!Vivante() || f_.ActiveControl() != &b_) return std::nullopt;
                Taper_touches(face_, f_, valeurs_.avant);
                if (!Vivante() || !Focus_dehors()) return std::nullopt;
                break;
            }
        }
        if (!Vivante() || f_.ActiveControl() != depart_) return std::nullopt;
        return b_.Text();
    }

    // The box entered by `acces`; its text and the selection the clerk expects the
    // way to make, or nullopt when the way does not bring the focus into it here.
    // The text is the one the box holds as it is entered (the window may change it
    // as the focus goes to where the clerk leaves from: a criterion cleared by the
    // other). A value the clerk typed earlier is the clerk's, left and come back to:
    // the first click falls where the clerk corrects, even in a date or a year.
    std::optional<Etat_case> Entrer_par(Etat_de_depart etat, const Acces& acces, const std::string& texte, std::string& partie) {
        if (Par_la_souris(acces) && !Place_du_geste(acces, decoder(texte))) return std::nullopt;
        if (!Amener_le_focus(face_, f_, b_, acces.arrivee)) return std::nullopt;
        return Faire_le_geste(face_, f_, b_, acces, decoder(b_.Text()), partie, fixe_ && etat != Etat_de_depart::Tapee);
    }

    void Touche_ctrl(int cle, int caractere, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        Touche(face_, f_, cle, m, QString(QChar(caractere)));
    }

    void Jouer(const Ligne_de_table& l, std::vector<Ecart_de_table>& ecarts) {
        std::optional<std::string> texte = Mettre(l.etat);
        if (!texte) return;
        std::string partie;
        std::optional<Etat_case> entree = Entrer_par(l.etat, l.acces, *texte, partie);
        if (!entree || !Vivante()) return;
        ++joues_;
        const std::string acces = nom_acces(l.acces, partie);
        texte = encoder_texte(entree->texte);
        const std::string debut = Nom_etat(l.etat, *texte) + ", " + nom_edition(l.edition);
        // The selection the way in makes, once for the state.
        if (l.edition == Edition::Valeur &&
            (b_.SelStart() != entree->debut || b_.SelLength() != entree->longueur)) {
            const Texte32 t = decoder(b_.Text());
            ecarts.push_back({Nom_etat(l.etat, *texte) + ", l'entrée", "met " + Choix(t, b_.SelStart(), b_.SelLength()) +
                                                                            " au lieu de " + Choix(t, entree->debut, entree->longueur),
                              acces});
        }
        face_.bips = 0;
        face_.vues.clear();
        Attendu attendu{*entree};
        switch (l.edition) {
            case Edition::Valeur:
                Taper_touches(face_, f_, valeurs_.valeur);
                attendu = regle_.Taper(*entree, valeurs_.valeur);
                break;
            case Edition::Caractere:
                Taper_touches(face_, f_, valeurs_.caractere);
                attendu = regle_.Taper(*entree, valeurs_.caractere);
                break;
            case Edition::Collage:
                QGuiApplication::clipboard()->setText(QString::fromUtf8(valeurs_.collage));
                Touche(face_, f_, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
                attendu = regle_.Coller(*entree, valeurs_.collage);
                break;
            case Edition::Couper_taper: {
                Touche_ctrl(Qt::Key_X, 24);
                if (Vivante()) Taper_touches(face_, f_, valeurs_.morceau);
                const Attendu coupe = regle_.Couper(*entree);
                attendu = regle_.Taper(coupe.etat, valeurs_.morceau);
                break;
            }
            case Edition::Effacer: {
                Touche(face_, f_, Qt::Key_Backspace, 0, QStringLiteral("\b"));
                if (Vivante()) Touche(face_, f_, Qt::Key_Delete);
                attendu = regle_.Supprimer(regle_.Retour_arriere(*entree).etat);
                break;
            }
            case Edition::Annuler: {
                Taper_touches(face_, f_, valeurs_.valeur);
                attendu = regle_.Taper(*entree, valeurs_.valeur);
                if (!Vivante() || encoder_texte(attendu.etat.texte) == *texte || b_.Text() != encoder_texte(attendu.etat.texte)) break;
                Touche_ctrl(Qt::Key_Z, 26);
                // The text as the box was entered; in a password box, what was typed, kept.
                const std::string defait = regle_.Mot_de_passe() ? encoder_texte(attendu.etat.texte) : *texte;
                if (Vivante() && b_.Text() != defait)
                    ecarts.push_back({debut, "Ctrl+Z se lit « " + b_.Text() + " » au lieu de « " + defait + " »", acces});
                if (Vivante()) Touche_ctrl(Qt::Key_Y, 25);
                break;
            }
        }
        if (!Vivante()) return;
        const std::string attendue = encoder_texte(attendu.etat.texte), lue = b_.Text();
        std::string fin;
        if (lue != attendue) fin = "se lit « " + lue + " » au lieu de « " + attendue + " »";
        else if (attendu.bip && face_.bips == 0 && !attendu.message) fin = "une touche refusée sans un bip";
        else if (!attendu.bip && !attendu.message && face_.bips > 0) fin = "un bip sans touche refusée";
        else if (attendu.message && face_.vues.empty()) fin = "un collage refusé sans un mot";
        if (!fin.empty()) ecarts.push_back({debut, fin, acces});
    }

    // The faults, each with the ways in that meet it.
    std::vector<Defaut> Rassembler(const std::vector<Ecart_de_table>& ecarts) const {
        std::vector<Defaut> r;
        std::vector<std::pair<std::string, std::string>> cles;
        std::map<std::pair<std::string, std::string>, std::vector<std::string>> acces;
        for (const Ecart_de_table& e : ecarts) {
            const auto cle = std::make_pair(e.debut, e.fin);
            auto& v = acces[cle];
            if (v.empty()) cles.push_back(cle);
            if (std::find(v.begin(), v.end(), e.acces) == v.end()) v.push_back(e.acces);
        }
        for (const auto& cle : cles) {
            std::string par;
            for (const std::string& a : acces[cle]) par += (par.empty() ? "" : ", ") + a;
            r.push_back({nom(&b_), "", "(" + cle.first + ") entrée par " + par + " : " + cle.second});
        }
        return r;
    }

    Face_controle& face_;
    forms::Form& f_;
    TextBox& b_;
    Regle_de_la_case regle_;
    Valeurs_de_case valeurs_;
    Control* depart_ = nullptr;
    std::string fenetre_;
    bool fixe_;
    int joues_ = 0;
};


}  // namespace

std::vector<Defaut> Juger_la_table(Face_controle& face, forms::Form& f, TextBox& b, int rang, const std::string& fenetre,
                                   bool fixe) {
    return Table_de_frappe(face, f, b, rang, fenetre, fixe).Juger();
}

}  // namespace test_ecrans::frappe

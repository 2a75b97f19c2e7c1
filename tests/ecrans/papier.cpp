#include "tests/ecrans/papier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "platform/reports/rendu.h"
#include "platform/reports/texte_papier.h"
#include "platform/runtime/chaines.h"
#include "tests/ecrans/livre_exemple.h"

namespace test_ecrans {

std::array<std::string, 16> Identites_de_41_lettres() {
    std::array<std::string, 16> r = Identites_longues();
    for (size_t i = 0; i < 8; ++i)
        if (i != 4) {
            r[i] = Large(41);
            r[i + 8] = Large_arabe(41);
        }
    return r;
}

std::string En_arabe(const std::string& texte) {
    std::string r;
    for (char c : texte)
        if (c == 'W') r += "ش";
        else r += c;
    return r;
}

std::string Code_voisin(const std::string& code) {
    if (code.empty()) return code;
    std::string r = code;
    r.back() = r.back() == 'M' ? 'W' : 'M';
    return r;
}

namespace {

// A measure told to a tenth (millimetres or points).
std::string Au_dixieme(double x) {
    std::ostringstream o;
    o.precision(1);
    o << std::fixed << x;
    return o.str();
}

using reports::Alignement;
using reports::Texte_place;
using reports::Trace;
namespace tp = reports::texte_papier;

// What the gap may be short of and still be the gap (the measures' play).
constexpr double Jeu = 0.05;

std::string Alignement_de(Alignement a) {
    return a == Alignement::Gauche ? "à gauche" : a == Alignement::Droite ? "à droite" : "au centre";
}


// A rule of the page: a line, a vertical line, or a side of a frame; from (x0, y0)
// to (x1, y1), one of the two pairs equal, `e` its pen.
struct Regle {
    double x0, y0, x1, y1, e;
};

std::vector<Regle> Regles(const reports::Page& page) {
    std::vector<Regle> r;
    for (const Trace& t : page.traces) {
        if (t.genre == Trace::Genre::Trait) {
            r.push_back({t.x, t.y, t.x + t.largeur, t.y + t.hauteur, t.epaisseur});
        } else if (t.genre == Trace::Genre::Cadre && t.epaisseur > 0) {
            const double x1 = t.x + t.largeur, y1 = t.y + t.hauteur;
            r.push_back({t.x, t.y, x1, t.y, t.epaisseur});
            r.push_back({t.x, y1, x1, y1, t.epaisseur});
            r.push_back({t.x, t.y, t.x, y1, t.epaisseur});
            r.push_back({x1, t.y, x1, y1, t.epaisseur});
        }
    }
    return r;
}

// How far the ink of a text stands from a rule (negative: the rule runs through it);
// none when the rule runs beside it, neither over nor under it.
std::optional<double> Distance(const Texte_place& p, const Regle& r) {
    if (r.y0 == r.y1) {
        if (std::min(p.x1, r.x1) - std::max(p.x0, r.x0) <= 0) return std::nullopt;
        return std::max(r.y0 - r.e / 2 - p.y1, p.y0 - (r.y0 + r.e / 2));
    }
    if (std::min(p.y1, r.y1) - std::max(p.y0, r.y0) <= 0) return std::nullopt;
    return std::max(r.x0 - r.e / 2 - p.x1, p.x0 - (r.x0 + r.e / 2));
}

// Where a text stands on its alignment: its ink's left edge, middle or right edge.
double Bord(const Texte_place& p, Alignement a) {
    return a == Alignement::Gauche ? p.x0 : a == Alignement::Droite ? p.x1 : (p.x0 + p.x1) / 2;
}

// The value most of a list hold (to a tenth), the largest of those held as often.
double Majorite(const std::vector<double>& valeurs) {
    std::map<long, int> votes;
    for (double v : valeurs) ++votes[std::lround(v * 10)];
    long meilleure = 0;
    int n = -1;
    for (const auto& [v, k] : votes)
        if (k >= n) meilleure = v, n = k;
    return double(meilleure) / 10;
}

// The line a one-line text takes: a template's line of its own font, centred in its
// box as the engine centres it (mm, from its top to its foot).
std::pair<double, double> Ligne_du_texte(const reports::Document& doc, const Trace& t) {
    const double c = t.y + t.hauteur / 2, l = tp::hauteur_ligne(doc.polices[t.police_du_modele()].taille);
    return {c - l / 2, c + l / 2};
}

// ---- Finding what stands near a thing of the page -------------------------------
//
// A step of the check compares a text with those near it (on its line, under it, in
// its column), never with every text of the page: the things of a page are kept in
// the squares of a grid, and a search reads only the squares it covers.

// A rectangle of the page (mm), its sides included.
struct Rectangle {
    double x0, y0, x1, y1;
};

bool Ordinaire(const Rectangle& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1) && r.x0 <= r.x1 &&
           r.y0 <= r.y1;
}

// The things of a page by where they stand: each in the squares its rectangle
// covers, about one square a thing. A thing whose rectangle is no ordinary one (a
// side not finite, or before the other) is found by every search, and so is every
// thing by a search over a rectangle whose sides are not in order (a search may
// reach past the page). `un_a_un`: every search finds every thing, the check then
// comparing each text with every other.
class Grille {
public:
    Grille(const std::vector<Rectangle>& choses, bool un_a_un) : n_(choses.size()), un_a_un_(un_a_un) {
        if (un_a_un_) return;
        bool une = false;
        for (const Rectangle& r : choses)
            if (Ordinaire(r)) {
                if (!une) x0_ = r.x0, y0_ = r.y0, x1_ = r.x1, y1_ = r.y1, une = true;
                x0_ = std::min(x0_, r.x0), y0_ = std::min(y0_, r.y0);
                x1_ = std::max(x1_, r.x1), y1_ = std::max(y1_, r.y1);
            }
        const double l = x1_ - x0_, h = y1_ - y0_, carres = double(std::max<size_t>(n_, 1));
        double nx = 1, ny = 1;
        if (l > 0 && h > 0) nx = std::sqrt(carres * l / h), ny = carres / nx;
        else if (l > 0) nx = carres;
        else if (h > 0) ny = carres;
        nx_ = size_t(std::clamp(nx, 1.0, 1024.0)), ny_ = size_t(std::clamp(ny, 1.0, 1024.0));
        pas_x_ = l > 0 ? l / double(nx_) : 1, pas_y_ = h > 0 ? h / double(ny_) : 1;
        // Each square's things side by side, the squares one after the other.
        debut_.assign(nx_ * ny_ + 1, 0);
        auto carres_de = [&](const Rectangle& r, auto&& faire) {
            const size_t c0 = colonne(r.x0), c1 = colonne(r.x1), l0 = rang(r.y0), l1 = rang(r.y1);
            for (size_t y = l0; y <= l1; ++y)
                for (size_t x = c0; x <= c1; ++x) faire(y * nx_ + x);
        };
        for (size_t i = 0; i < n_; ++i)
            if (Ordinaire(choses[i])) carres_de(choses[i], [&](size_t c) { ++debut_[c + 1]; });
            else partout_.push_back(i);
        for (size_t c = 1; c < debut_.size(); ++c) debut_[c] += debut_[c - 1];
        contenu_.resize(debut_.back());
        std::vector<size_t> place(debut_.begin(), debut_.end() - 1);
        for (size_t i = 0; i < n_; ++i)
            if (Ordinaire(choses[i])) carres_de(choses[i], [&](size_t c) { contenu_[place[c]++] = i; });
        vu_.assign(n_, 0);
    }

    // The things whose rectangle meets `r` (give or take a hundredth of a millimetre),
    // in their order; good until the next search.
    const std::vector<size_t>& dans(const Rectangle& r) const {
        trouves_.clear();
        if (un_a_un_ || !(r.x0 <= r.x1 && r.y0 <= r.y1)) {
            for (size_t i = 0; i < n_; ++i) trouves_.push_back(i);
            return trouves_;
        }
        if (++tour_ == 0) std::fill(vu_.begin(), vu_.end(), 0), tour_ = 1;
        const size_t c0 = colonne(r.x0 - Jeu_de_recherche), c1 = colonne(r.x1 + Jeu_de_recherche);
        const size_t l0 = rang(r.y0 - Jeu_de_recherche), l1 = rang(r.y1 + Jeu_de_recherche);
        for (size_t y = l0; y <= l1 && !debut_.empty(); ++y)
            for (size_t x = c0; x <= c1; ++x)
                for (size_t k = debut_[y * nx_ + x]; k < debut_[y * nx_ + x + 1]; ++k)
                    if (const size_t i = contenu_[k]; vu_[i] != tour_) vu_[i] = tour_, trouves_.push_back(i);
        trouves_.insert(trouves_.end(), partout_.begin(), partout_.end());
        std::sort(trouves_.begin(), trouves_.end());
        return trouves_;
    }

    // How far down the things stand: a search that reaches it has found every one.
    double bas() const { return un_a_un_ ? -std::numeric_limits<double>::infinity() : y1_; }

private:
    static constexpr double Jeu_de_recherche = 0.01;
    size_t colonne(double x) const { return Carre(x, x0_, pas_x_, nx_); }
    size_t rang(double y) const { return Carre(y, y0_, pas_y_, ny_); }
    static size_t Carre(double v, double depuis, double pas, size_t n) {
        const double f = (v - depuis) / pas;
        return f <= 0 ? 0 : f >= double(n - 1) ? n - 1 : size_t(f);
    }

    size_t n_;
    bool un_a_un_;
    double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0, pas_x_ = 1, pas_y_ = 1;
    size_t nx_ = 1, ny_ = 1;
    std::vector<size_t> debut_, contenu_, partout_;
    mutable std::vector<unsigned> vu_;
    mutable unsigned tour_ = 0;
    mutable std::vector<size_t> trouves_;
};

// ---- What the check reads of the pages ---------------------------------------------

// The document as the check reads it: its texts where the engine places them, and
// what the pages share.
struct Document_lu {
    const reports::Document& doc;
    const Attendu& attendu;
    bool un_a_un;
    std::vector<Texte_place> places;
    // The figures of each column of the detail, wherever their pages: where each
    // stands on its alignment, for the totals that add them up.
    std::map<uint16_t, std::vector<const Texte_place*>> figures;
    // Each column's alignment and its figures' edge on it, found once.
    std::map<uint16_t, std::pair<Alignement, double>> bords_des_colonnes;
    // The lines of wrapped texts, laid out once each.
    std::map<std::tuple<uint16_t, std::string, double, double>, std::vector<std::string>> lignes_lues;
    double gauche, droite, largeur_utile;

    Document_lu(const reports::Document& d, const Attendu& a, bool u)
        : doc(d), attendu(a), un_a_un(u), places(reports::places_des_textes(d)), gauche(d.marge_gauche - 0.1),
          droite(d.largeur - d.marge_droite + 0.1), largeur_utile(d.largeur - d.marge_gauche - d.marge_droite) {
        for (const Texte_place& p : places) {
            const Trace& t = trace(p);
            if (t.colonne && !t.total && t.sorte == reports::Sorte_bande::Detail && !p.coupe && !t.retour_ligne)
                figures[t.colonne].push_back(&p);
        }
    }
    const Trace& trace(const Texte_place& p) const { return doc.pages[p.page].traces[p.trace]; }
};

// The alignment most of a list of texts have (the first of the enum among equals).
template <class Textes, class Alignement_de_texte>
Alignement Alignement_le_plus_suivi(const Textes& textes, Alignement_de_texte alignement) {
    std::map<Alignement, size_t> votes;
    for (const auto& p : textes) ++votes[alignement(p)];
    return std::max_element(votes.begin(), votes.end(), [](const auto& x, const auto& y) { return x.second < y.second; })->first;
}

// One page as the check reads it: its texts (`textes[k]` the k-th of the page), its
// rules, and where each stands.
struct Page_lue {
    Document_lu& d;
    size_t n;  // its number
    const reports::Page& page;
    std::vector<const Texte_place*> textes;
    std::vector<Regle> regles;
    std::vector<Defaut_papier>& defauts;
    // The texts by their ink, and by their box.
    Grille encres, boites;

    Page_lue(Document_lu& lu, size_t debut, size_t fin, std::vector<Defaut_papier>& r)
        : d(lu), n(lu.places[debut].page), page(lu.doc.pages[n]), textes(Textes(lu, debut, fin)), regles(Regles(page)),
          defauts(r), encres(Rectangles(textes, [](const Texte_place& p) { return Rectangle{p.x0, p.y0, p.x1, p.y1}; }), lu.un_a_un),
          boites(Rectangles(textes, [&](const Texte_place& p) { return Boite(trace(p)); }), lu.un_a_un) {}

    const Trace& trace(const Texte_place& p) const { return page.traces[p.trace]; }
    const Trace& trace(size_t k) const { return trace(*textes[k]); }
    const std::string& texte(const Texte_place& p) const { return trace(p).texte; }
    void signaler(const std::string& texte, std::string raison) { defauts.push_back({n, texte, std::move(raison)}); }

    static Rectangle Boite(const Trace& t) { return {t.x, t.y, t.x + t.largeur, t.y + t.hauteur}; }
    template <class F>
    static std::vector<Rectangle> Rectangles(const std::vector<const Texte_place*>& textes, F rectangle) {
        std::vector<Rectangle> r;
        r.reserve(textes.size());
        for (const Texte_place* p : textes) r.push_back(rectangle(*p));
        return r;
    }
    static std::vector<const Texte_place*> Textes(const Document_lu& lu, size_t debut, size_t fin) {
        std::vector<const Texte_place*> r;
        for (size_t i = debut; i < fin; ++i) r.push_back(&lu.places[i]);
        return r;
    }
};

// ---- The steps of the check, each on one page ---------------------------------------

// A text the engine could not hold even at its smallest size.
bool Coupe(Page_lue& l, const Texte_place& p) {
    if (!p.coupe) return false;
    l.signaler(l.texte(p), (p.retour_ligne ? "coupé : haut de " : "coupé : large de ") + Au_dixieme(p.besoin) + " mm pour " +
                               Au_dixieme(p.place) + " même à la plus petite taille");
    return true;
}

// A code holds on one line.
void Code_sur_une_ligne(Page_lue& l, const Texte_place& p) {
    if (p.retour_ligne && l.d.attendu.sur_une_ligne.count(rt::Trim(l.texte(p))))
        l.signaler(l.texte(p), "coupé en lignes : un code tient sur une ligne");
}

// Its ink within the page's margins.
void Dans_les_marges(Page_lue& l, const Texte_place& p) {
    if (p.x0 < l.d.gauche || p.x1 > l.d.droite)
        l.signaler(l.texte(p), "hors des marges de la page (de " + Au_dixieme(p.x0) + " à " + Au_dixieme(p.x1) + " mm)");
}

// The frames drawn on a page, each where it holds a text's box (its edges and a
// tenth of a millimetre).
struct Cadres {
    std::vector<const Trace*> cadres;
    Grille grille;
    Cadres(const Page_lue& l) : cadres(Des_cadres(l.page)), grille(Rectangles(cadres), l.d.un_a_un) {}
    static std::vector<const Trace*> Des_cadres(const reports::Page& page) {
        std::vector<const Trace*> r;
        for (const Trace& c : page.traces)
            if (c.genre == Trace::Genre::Cadre && !(c.epaisseur <= 0)) r.push_back(&c);
        return r;
    }
    static std::vector<Rectangle> Rectangles(const std::vector<const Trace*>& cadres) {
        std::vector<Rectangle> r;
        for (const Trace* c : cadres) r.push_back({c->x - 0.1, c->y - 0.1, c->x + c->largeur + 0.1, c->y + c->hauteur + 0.1});
        return r;
    }
};

// A frame drawn around the text's box holds its ink.
void Dans_son_cadre(Page_lue& l, const Cadres& cadres, const Texte_place& p) {
    const Trace& t = l.trace(p);
    for (size_t k : cadres.grille.dans(Page_lue::Boite(t))) {
        const Trace& c = *cadres.cadres[k];
        const bool autour = t.x >= c.x - 0.1 && t.x + t.largeur <= c.x + c.largeur + 0.1 && t.y >= c.y - 0.1 &&
                            t.y + t.hauteur <= c.y + c.hauteur + 0.1;
        if (autour && (p.x0 < c.x - 0.1 || p.x1 > c.x + c.largeur + 0.1))
            l.signaler(t.texte, "hors de son cadre (de " + Au_dixieme(p.x0) + " à " + Au_dixieme(p.x1) + " mm, le cadre de " +
                                    Au_dixieme(c.x) + " à " + Au_dixieme(c.x + c.largeur) + ")");
    }
}

// What the gap to a rule may be short of and still be no fault.
constexpr double Pres_du_trait = tp::Ecart_au_trait - Jeu;

// The rules of a page, each where a text comes closer to it than the gap (its
// thickness, and the gap, around it).
Grille Traits_proches(const Page_lue& l) {
    std::vector<Rectangle> r;
    for (const Regle& g : l.regles) {
        const double autour = g.e / 2 + Pres_du_trait;
        r.push_back({std::min(g.x0, g.x1) - autour, std::min(g.y0, g.y1) - autour, std::max(g.x0, g.x1) + autour,
                     std::max(g.y0, g.y1) + autour});
    }
    return Grille(r, l.d.un_a_un);
}

// Its ink clear of every rule by the gap: the nearest rule, if nearer.
void Loin_des_traits(Page_lue& l, const Grille& traits, const Texte_place& p) {
    double plus_pres = 1e9;
    const Regle* regle = nullptr;
    for (size_t k : traits.dans({p.x0, p.y0, p.x1, p.y1}))
        if (const auto d = Distance(p, l.regles[k]); d && *d < plus_pres) plus_pres = *d, regle = &l.regles[k];
    if (regle && plus_pres < Pres_du_trait)
        l.signaler(l.texte(p), (plus_pres < 0 ? "traversé par un trait" : "à " + Au_dixieme(plus_pres) + " mm d'un trait") + " (de " +
                                   Au_dixieme(regle->x0) + "," + Au_dixieme(regle->y0) + " à " + Au_dixieme(regle->x1) + "," +
                                   Au_dixieme(regle->y1) + " mm, son encre de " + Au_dixieme(p.x0) + "," + Au_dixieme(p.y0) + " à " +
                                   Au_dixieme(p.x1) + "," + Au_dixieme(p.y1) + " ; écart voulu " + Au_dixieme(tp::Ecart_au_trait) +
                                   " mm)");
}

// Each text in its place: whole, on one line if a code, within the margins and its
// frame, clear of the rules.
void Chaque_texte_a_sa_place(Page_lue& l) {
    const Cadres cadres(l);
    const Grille traits = Traits_proches(l);
    for (const Texte_place* p : l.textes) {
        if (Coupe(l, *p)) continue;
        Code_sur_une_ligne(l, *p);
        Dans_les_marges(l, *p);
        Dans_son_cadre(l, cadres, *p);
        Loin_des_traits(l, traits, *p);
    }
}

// Two rules `g` and `h` read as one double line: parallel, side by side along 1 mm
// at least, closer than Double_trait, no text between them there.
void Double_trait_de(Page_lue& l, const Regle& g, const Regle& h) {
    const bool horizontales = g.y0 == g.y1 && h.y0 == h.y1, verticales = g.x0 == g.x1 && h.x0 == h.x1;
    if (!horizontales && !verticales) return;
    // Along the rules, where they run side by side; across, where each stands.
    const double depuis = horizontales ? std::max(g.x0, h.x0) : std::max(g.y0, h.y0);
    const double jusqu = horizontales ? std::min(g.x1, h.x1) : std::min(g.y1, h.y1);
    const double u = horizontales ? g.y0 : g.x0, v = horizontales ? h.y0 : h.x0;
    const double entre = std::abs(u - v) - (g.e + h.e) / 2;
    if (jusqu - depuis < 1 || std::abs(u - v) < 0.3 || entre >= Double_trait) return;
    const double bas = std::min(u, v), haut = std::max(u, v);
    const Rectangle milieu = horizontales ? Rectangle{depuis, bas, jusqu, haut} : Rectangle{bas, depuis, haut, jusqu};
    for (size_t k : l.encres.dans(milieu)) {
        const Texte_place& p = *l.textes[k];
        const double a0 = horizontales ? p.y0 : p.x0, a1 = horizontales ? p.y1 : p.x1;
        const double l0 = horizontales ? p.x0 : p.y0, l1 = horizontales ? p.x1 : p.y1;
        if (a1 > bas && a0 < haut && std::min(l1, jusqu) - std::max(l0, depuis) > 0) return;
    }
    l.signaler("", "double trait : deux traits à " + Au_dixieme(std::max(0.0, entre)) + " mm l'un de l'autre (" +
                       (horizontales ? "à " + Au_dixieme(u) + " et " + Au_dixieme(v) + " mm du haut de la page"
                                     : "à " + Au_dixieme(u) + " et " + Au_dixieme(v) + " mm du bord") +
                       ", de " + Au_dixieme(depuis) + " à " + Au_dixieme(jusqu) + " mm ; écart voulu " + Au_dixieme(Double_trait) +
                       " mm)");
}

// No two parallel rules read as a double line.
void Pas_de_double_trait(Page_lue& l) {
    // Each rule where another, parallel and nearer than Double_trait, may stand.
    std::vector<Rectangle> autour;
    for (const Regle& g : l.regles) {
        const double e = Double_trait / 2 + g.e / 2;
        autour.push_back({std::min(g.x0, g.x1) - e, std::min(g.y0, g.y1) - e, std::max(g.x0, g.x1) + e, std::max(g.y0, g.y1) + e});
    }
    const Grille traits(autour, l.d.un_a_un);
    for (size_t a = 0; a < l.regles.size(); ++a) {
        const std::vector<size_t> proches = traits.dans(autour[a]);
        for (size_t b : proches)
            if (b > a) Double_trait_de(l, l.regles[a], l.regles[b]);
    }
}

// The texts of the page that are not cut, from the top down (`ordre`), and the rank
// of each in that order (`rang`, none for a cut one).
struct De_haut_en_bas {
    std::vector<size_t> ordre;
    std::vector<size_t> rang;
    static constexpr size_t Aucun = size_t(-1);
    explicit De_haut_en_bas(const Page_lue& l) : rang(l.textes.size(), Aucun) {
        for (size_t k = 0; k < l.textes.size(); ++k)
            if (!l.textes[k]->coupe) ordre.push_back(k);
        std::sort(ordre.begin(), ordre.end(), [&](size_t a, size_t b) { return l.textes[a]->y0 < l.textes[b]->y0; });
        for (size_t a = 0; a < ordre.size(); ++a) rang[ordre[a]] = a;
    }
    // Of the texts found, those after the rank `a` (in their rank's order).
    std::vector<size_t> Apres(const std::vector<size_t>& trouves, size_t a) const {
        std::vector<size_t> r;
        for (size_t k : trouves)
            if (rang[k] != Aucun && rang[k] > a) r.push_back(rang[k]);
        std::sort(r.begin(), r.end());
        return r;
    }
};

// No text's ink runs over another's, and two texts of one line keep the gap: each
// text against those after it from the top down that start above its bottom.
void Textes_a_l_ecart(Page_lue& l, const De_haut_en_bas& h) {
    constexpr double ecart = tp::Ecart - Jeu;
    for (size_t a = 0; a < h.ordre.size(); ++a) {
        const Texte_place& p = *l.textes[h.ordre[a]];
        for (size_t b : h.Apres(l.encres.dans({p.x0 - ecart, p.y0, p.x1 + ecart, p.y1}), a)) {
            const Texte_place& q = *l.textes[h.ordre[b]];
            if (!(q.y0 < p.y1 - 0.1)) continue;
            const double dx = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
            const double dy = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
            if (dy <= 0.1) continue;
            if (dx > 0.2)
                l.signaler(l.texte(p), "sur « " + l.texte(q) + " » (" + Au_dixieme(dx) + " mm)");
            else if (-dx < ecart)
                l.signaler(l.texte(p), "à " + Au_dixieme(std::max(0.0, -dx)) + " mm de « " + l.texte(q) + " » sur sa ligne (de " +
                                           Au_dixieme(std::min(p.x1, q.x1)) + " à " + Au_dixieme(std::max(p.x0, q.x0)) +
                                           " mm ; écart voulu " + Au_dixieme(tp::Ecart) + " mm)");
        }
    }
}

// Two texts one above the other stand a line apart: each takes a template's line
// of its font, and their lines do not overlap (their inks crossing).
void Lignes_a_une_ligne_l_une_de_l_autre(Page_lue& l, const De_haut_en_bas& h) {
    for (size_t a = 0; a < h.ordre.size(); ++a) {
        const Texte_place& p = *l.textes[h.ordre[a]];
        const Trace& t = l.trace(p);
        if (t.retour_ligne) continue;
        const auto [haut_p, bas_p] = Ligne_du_texte(l.d.doc, t);
        if (p.y1 - 0.1 >= bas_p + 2) continue;  // its line ends above its ink's foot
        // (The texts under it, as far as its line could reach theirs.)
        for (size_t b : h.Apres(l.encres.dans({p.x0, p.y1 - 0.1, p.x1, bas_p + 2}), a)) {
            const Texte_place& q = *l.textes[h.ordre[b]];
            const Trace& u = l.trace(q);
            if (!(q.y0 < bas_p + 2) || u.retour_ligne || q.y0 < p.y1 - 0.1) continue;  // q stands under p
            if (std::min(p.x1, q.x1) - std::max(p.x0, q.x0) <= 0) continue;
            const auto [haut_q, bas_q] = Ligne_du_texte(l.d.doc, u);
            const double chevauchement = bas_p - haut_q;
            if (haut_q < bas_p && chevauchement > Chevauchement_des_lignes)
                l.signaler(t.texte, "à moins d'une ligne de « " + u.texte + " » sous lui (leurs lignes se chevauchent de " +
                                        Au_dixieme(chevauchement) + " mm, leurs encres à " + Au_dixieme(q.y0 - p.y1) + " mm)");
        }
    }
}

// A column's alignment and where its figures stand on it.
const std::pair<Alignement, double>& Bord_de_la_colonne(Document_lu& d, uint16_t colonne) {
    auto [it, nouveau] = d.bords_des_colonnes.try_emplace(colonne);
    if (nouveau) {
        const std::vector<const Texte_place*>& chiffres = d.figures.at(colonne);
        const Alignement a = Alignement_le_plus_suivi(chiffres, [&](const Texte_place* c) { return d.trace(*c).alignement; });
        std::vector<double> bords;
        for (const Texte_place* c : chiffres) bords.push_back(Bord(*c, a));
        it->second = {a, Majorite(bords)};
    }
    return it->second;
}

// A total stands on its column: its edge (its figures' alignment) where its figures
// stand.
void Totaux_sur_leur_colonne(Page_lue& l) {
    for (const Texte_place* p : l.textes) {
        const Trace& t = l.trace(*p);
        if (!t.total || t.sorte == reports::Sorte_bande::Detail || p->coupe || t.retour_ligne || !l.d.figures.count(t.colonne))
            continue;
        const auto [a, colonne] = Bord_de_la_colonne(l.d, t.colonne);
        const double ecart = Bord(*p, a) - colonne;
        if (std::abs(ecart) > Jeu_colonne)
            l.signaler(t.texte, "total à " + Au_dixieme(std::abs(ecart)) + " mm " + (ecart > 0 ? "à droite" : "à gauche") +
                                    " de sa colonne (son bord " + Alignement_de(a) + " à " + Au_dixieme(Bord(*p, a)) +
                                    " mm, celui de ses chiffres à " + Au_dixieme(colonne) + ")");
    }
}

// The values of one line at its size and on its baseline: the values at the size
// most of them have, and every text of the line (a caption before its value too)
// on the baseline of those.
void Ligne_a_sa_taille(Page_lue& l, const std::vector<const Texte_place*>& ligne) {
    auto taille = [&](const Texte_place* p) { return l.d.doc.polices[l.trace(*p).police_du_modele()].taille; };
    auto valeur = [&](const Texte_place* p) { return l.trace(*p).colonne != 0; };
    std::vector<double> tailles;
    for (const Texte_place* p : ligne)
        if (valeur(p)) tailles.push_back(taille(p));
    if (tailles.empty()) return;
    const double reference = Majorite(tailles);
    std::vector<double> bases;
    for (const Texte_place* p : ligne)
        if (valeur(p) && std::abs(taille(p) - reference) < 0.05) bases.push_back(p->base);
    const double base = Majorite(bases);
    for (const Texte_place* p : ligne) {
        if (valeur(p) && std::abs(taille(p) - reference) >= 0.05)
            l.signaler(l.texte(*p), "à " + Au_dixieme(taille(p)) + " points sur une ligne de " + Au_dixieme(reference));
        else if (std::abs(p->base - base) > 0.15)
            l.signaler(l.texte(*p), "hors de sa ligne : sa ligne de base " + Au_dixieme(std::abs(p->base - base)) + " mm " +
                                        (p->base < base ? "au-dessus" : "au-dessous") + " de celle de sa ligne");
    }
}

// A value at its line's size and on its baseline: the texts of one line of a band
// (their boxes over each other by half the smaller one) that shows values (the
// texts of a field of the rows, or of their total).
void Valeurs_a_la_taille_de_leur_ligne(Page_lue& l) {
    // The texts of each band on one line, not cut: each line begun by the first of
    // them not yet on a line, and made of those after it whose boxes stand over its own.
    auto sur_une_ligne = [&](size_t k) { return !l.trace(k).retour_ligne && !l.textes[k]->coupe; };
    std::map<uint32_t, std::vector<size_t>> rangs;
    for (size_t k = 0; k < l.textes.size(); ++k)
        if (sur_une_ligne(k)) rangs[l.trace(k).bande].push_back(k);
    std::vector<bool> vu(l.textes.size(), false);
    constexpr double partout = std::numeric_limits<double>::infinity();
    for (const auto& [bande, textes] : rangs)
        for (size_t a : textes) {
            if (vu[a]) continue;
            const Trace& t = l.trace(a);
            std::vector<const Texte_place*> ligne;
            for (size_t b : l.boites.dans({-partout, t.y, partout, t.y + t.hauteur})) {
                if (b < a || vu[b] || !sur_une_ligne(b) || l.trace(b).bande != bande) continue;
                const Trace& u = l.trace(b);
                const double commun = std::min(t.y + t.hauteur, u.y + u.hauteur) - std::max(t.y, u.y);
                if (commun < std::min(t.hauteur, u.hauteur) / 2) continue;
                vu[b] = true;
                ligne.push_back(l.textes[b]);
            }
            if (ligne.size() >= 2) Ligne_a_sa_taille(l, ligne);
        }
}

// A wrapped text leaves no line to a mark alone, nor to one short word.
void Pas_de_signe_seul(Page_lue& l) {
    for (const Texte_place* p : l.textes) {
        if (!p->retour_ligne || p->coupe || p->lignes < 2) continue;
        const Trace& t = l.trace(*p);
        auto [lignes, nouveau] = l.d.lignes_lues.try_emplace({t.police, t.texte, t.largeur, p->largeur});
        if (nouveau) lignes->second = reports::lignes_du_texte(l.d.doc, *p);
        // (A piece of a word broken at the smallest size is no word left alone.)
        std::set<std::string> mots;
        for (std::istringstream in(t.texte); in;)
            if (std::string mot; in >> mot) mots.insert(mot);
        for (const std::string& ligne : lignes->second)
            if (const tp::Seul seul = tp::seul_sur_sa_ligne(ligne);
                seul == tp::Seul::Marque || (seul == tp::Seul::Mot_court && mots.count(rt::Trim(ligne))))
                l.signaler(t.texte, std::string(seul == tp::Seul::Marque ? "un signe seul" : "un mot court seul") +
                                        " sur sa ligne : « " + ligne + " »");
    }
}

bool En_tete(const Trace& h) {
    return (h.sorte == reports::Sorte_bande::Entete_page || h.sorte == reports::Sorte_bande::Entete_groupe) && !h.retour_ligne;
}

// A column's heading has its figures' alignment: each column of the detail (its
// texts in one box) under the nearest heading above it that spans it.
void En_tetes_sur_leurs_chiffres(Page_lue& l) {
    std::map<std::pair<long, long>, std::vector<size_t>> colonnes;
    for (size_t k = 0; k < l.textes.size(); ++k) {
        const Trace& t = l.trace(k);
        if (t.sorte == reports::Sorte_bande::Detail && !t.retour_ligne)
            colonnes[{std::lround(t.x * 10), std::lround(t.largeur * 10)}].push_back(k);
    }
    if (colonnes.empty()) return;
    // The headings, each where its top stands across its box.
    std::vector<size_t> en_tetes;
    std::vector<Rectangle> ou;
    for (size_t k = 0; k < l.textes.size(); ++k)
        if (const Trace& h = l.trace(k); En_tete(h)) en_tetes.push_back(k), ou.push_back({h.x, h.y, h.x + h.largeur, h.y});
    const Grille grille(ou, l.d.un_a_un);
    for (const auto& [cle, chiffres] : colonnes) {
        const Trace& c = l.trace(chiffres.front());
        const Alignement a = Alignement_le_plus_suivi(chiffres, [&](size_t k) { return l.trace(k).alignement; });
        double haut = 1e9;
        for (size_t k : chiffres) haut = std::min(haut, l.trace(k).y);
        const Trace* titre = nullptr;
        for (size_t e : grille.dans({c.x, -std::numeric_limits<double>::infinity(), c.x + c.largeur, haut})) {
            const Trace& h = l.trace(en_tetes[e]);
            if (h.y >= haut) continue;
            const double commun = std::min(h.x + h.largeur, c.x + c.largeur) - std::max(h.x, c.x);
            if (commun < 0.5 * std::min(h.largeur, c.largeur) || h.largeur > 1.5 * c.largeur + 2) continue;
            if (!titre || h.y > titre->y) titre = &h;
        }
        if (titre && titre->alignement != a)
            l.signaler(titre->texte, "en-tête aligné " + Alignement_de(titre->alignement) + " au-dessus de « " + rt::Trim(c.texte) +
                                         " » et sa colonne alignés " + Alignement_de(a));
    }
}

// A title stays the largest text of its band: no text is stepped below a smaller
// text under it in its band, nor one of the window's titles below any text under it.
void Titres_les_plus_grands_de_leur_bande(Page_lue& l) {
    std::map<uint32_t, std::vector<size_t>> bandes;
    for (size_t k = 0; k < l.textes.size(); ++k) bandes[l.trace(k).bande].push_back(k);
    auto taille_propre = [&](const Trace& t) { return l.d.doc.polices[t.police_du_modele()].taille; };
    // Whether each text is one of the titles, read once (-1: not yet).
    std::vector<signed char> titre(l.textes.size(), -1);
    auto est_titre = [&](size_t k) {
        if (titre[k] < 0) titre[k] = l.d.attendu.titres.count(rt::Trim(l.trace(k).texte)) ? 1 : 0;
        return titre[k] == 1;
    };
    for (const auto& [numero, textes] : bandes) {
        double bas_de_bande = -std::numeric_limits<double>::infinity();
        for (size_t k : textes) bas_de_bande = std::max(bas_de_bande, l.trace(k).y);
        for (size_t a : textes) {
            const Texte_place& p = *l.textes[a];
            const Trace& t = l.trace(p);
            if (t.y + t.hauteur - 1e-6 > bas_de_bande) continue;  // no text of its band under it
            for (size_t b : l.boites.dans({t.x, t.y + t.hauteur - 1e-6, t.x + t.largeur, bas_de_bande})) {
                const Texte_place& q = *l.textes[b];
                const Trace& u = l.trace(q);
                if (a == b || u.bande != numero || u.y < t.y + t.hauteur - 1e-6) continue;
                if (std::min(t.x + t.largeur, u.x + u.largeur) - std::max(t.x, u.x) <= 0) continue;
                if (!(p.points < q.points - 1e-6)) continue;
                if (est_titre(a))
                    l.signaler(t.texte, "titre à " + Au_dixieme(p.points) + " points sous « " + u.texte + " » à " +
                                            Au_dixieme(q.points) + " en dessous de lui dans sa bande");
                else if (taille_propre(t) > taille_propre(u))
                    l.signaler(t.texte, "à " + Au_dixieme(p.points) + " points (" + Au_dixieme(taille_propre(t)) + " les siens) sous « " +
                                            u.texte + " » à " + Au_dixieme(q.points) + " en dessous de lui dans sa bande");
            }
        }
    }
}

// The text right under a wrapped one: of the texts whose ink meets its column, the
// one whose baseline stands next below `derniere` (its last line's), the first of
// the page among equals; looked for in a stretch of the page twice as long each time.
const Texte_place* Suivant(const Page_lue& l, const Grille& bases, const Trace& t, double derniere) {
    const double depuis = derniere + 0.1;
    for (double longueur = 8;; longueur *= 2) {
        const double jusqu = depuis + longueur;
        const bool tout_lu = !(jusqu < bases.bas());
        const Texte_place* suivant = nullptr;
        for (size_t k : bases.dans({t.x, depuis, t.x + t.largeur, jusqu})) {
            const Texte_place& q = *l.textes[k];
            if (q.base <= depuis || std::min(q.x1, t.x + t.largeur) - std::max(q.x0, t.x) <= 0) continue;
            if (!tout_lu && !(q.base <= jusqu)) continue;
            if (!suivant || q.base < suivant->base) suivant = &q;
        }
        if (suivant || tout_lu) return suivant;
    }
}

// A wrapped text's lines stand closer to each other than to the next row: the gap
// between their inks against the gap from the last one's ink to the ink of the next
// text under it.
void Lignes_d_un_texte_plus_proches_que_le_rang_suivant(Page_lue& l) {
    std::vector<Rectangle> r;
    for (const Texte_place* q : l.textes) r.push_back({q->x0, q->base, q->x1, q->base});
    const Grille bases(r, l.d.un_a_un);
    auto haut_de_l_encre = [](const Texte_place& q) { return q.retour_ligne ? q.base - q.encre_haut : q.y0; };
    for (const Texte_place* p : l.textes) {
        if (!p->retour_ligne || p->lignes < 2 || p->coupe) continue;
        const Trace& t = l.trace(*p);
        const double derniere = p->base + (p->lignes - 1) * p->interligne;
        const Texte_place* suivant = Suivant(l, bases, t, derniere);
        if (!suivant) continue;
        const double entre = p->interligne - p->encre_haut - p->encre_bas;
        const double apres = haut_de_l_encre(*suivant) - (derniere + p->encre_bas);
        if (apres < Ecart_des_rangs * entre)
            l.signaler(t.texte, "ses lignes à " + Au_dixieme(entre) + " mm l'une de l'autre, « " + l.texte(*suivant) + " » à " +
                                    Au_dixieme(apres) + " mm de la dernière");
    }
}

// Ordinary values at their own size where the page has room: the texts of their
// line side by side at their own size, the gap between them, hold within the margins.
void Ordinaires_a_leur_taille(Page_lue& l) {
    constexpr double partout = std::numeric_limits<double>::infinity();
    for (const Texte_place* p : l.textes) {
        const Trace& t = l.trace(*p);
        if (p->coupe || (t.retour_ligne && !t.mis_a_la_ligne)) continue;
        if (p->largeur >= 1 - 1e-6 && p->taille >= 1 - 1e-6 && !t.mis_a_la_ligne) continue;
        double ligne = 0;
        size_t textes = 0;
        for (size_t k : l.encres.dans({-partout, p->y0, partout, p->y1})) {
            const Texte_place& q = *l.textes[k];
            if (std::min(p->y1, q.y1) - std::max(p->y0, q.y0) <= 0.1) continue;
            ligne += q.avance;
            ++textes;
        }
        ligne += tp::Ecart * double(textes - 1);
        if (ligne <= l.d.largeur_utile)
            l.signaler(t.texte, std::string(t.mis_a_la_ligne ? "mis à la ligne" : "réduit") + " à " + Au_dixieme(p->largeur * 100) +
                                    " % de sa largeur et " + Au_dixieme(p->points) + " points quand la page a la place : sa ligne prend " +
                                    Au_dixieme(ligne) + " mm de " + Au_dixieme(l.d.largeur_utile));
    }
}

std::vector<Defaut_papier> Verifier(const reports::Document& doc, const Attendu& attendu, bool un_a_un) {
    std::vector<Defaut_papier> r;
    Document_lu d(doc, attendu, un_a_un);
    for (size_t debut = 0, fin = 0; debut < d.places.size(); debut = fin) {
        while (fin < d.places.size() && d.places[fin].page == d.places[debut].page) ++fin;
        Page_lue l(d, debut, fin, r);
        Chaque_texte_a_sa_place(l);
        Pas_de_double_trait(l);
        const De_haut_en_bas h(l);
        Textes_a_l_ecart(l, h);
        Lignes_a_une_ligne_l_une_de_l_autre(l, h);
        Totaux_sur_leur_colonne(l);
        Valeurs_a_la_taille_de_leur_ligne(l);
        Pas_de_signe_seul(l);
        En_tetes_sur_leurs_chiffres(l);
        Titres_les_plus_grands_de_leur_bande(l);
        Lignes_d_un_texte_plus_proches_que_le_rang_suivant(l);
        if (attendu.ordinaires) Ordinaires_a_leur_taille(l);
    }
    return r;
}

}  // namespace

std::vector<Defaut_papier> Defauts_du_papier(const reports::Document& doc, const Attendu& attendu) {
    return Verifier(doc, attendu, false);
}

std::vector<Defaut_papier> Defauts_du_papier_un_a_un(const reports::Document& doc, const Attendu& attendu) {
    return Verifier(doc, attendu, true);
}

}  // namespace test_ecrans

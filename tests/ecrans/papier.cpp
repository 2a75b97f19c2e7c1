#include "tests/ecrans/papier.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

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

}  // namespace

std::vector<Defaut_papier> Defauts_du_papier(const reports::Document& doc, const std::set<std::string>& sur_une_ligne,
                                             bool ordinaires) {
    std::vector<Defaut_papier> r;
    const std::vector<Texte_place> places = reports::places_des_textes(doc);
    const double gauche = doc.marge_gauche - 0.1, droite = doc.largeur - doc.marge_droite + 0.1;
    const double largeur_utile = doc.largeur - doc.marge_gauche - doc.marge_droite;
    size_t debut = 0;
    while (debut < places.size()) {
        const size_t n = places[debut].page;
        size_t fin = debut;
        while (fin < places.size() && places[fin].page == n) ++fin;
        const reports::Page& page = doc.pages[n];
        auto texte = [&](const Texte_place& p) -> const std::string& { return page.traces[p.trace].texte; };
        const std::vector<Regle> regles = Regles(page);
        for (size_t i = debut; i < fin; ++i) {
            const Texte_place& p = places[i];
            const Trace& t = page.traces[p.trace];
            if (p.coupe) {
                r.push_back({n, t.texte, (p.retour_ligne ? "coupé : haut de " : "coupé : large de ") + Au_dixieme(p.besoin) +
                                             " mm pour " + Au_dixieme(p.place) + " même à la plus petite taille"});
                continue;
            }
            if (p.retour_ligne && sur_une_ligne.count(rt::Trim(t.texte)))
                r.push_back({n, t.texte, "coupé en lignes : un code tient sur une ligne"});
            if (p.x0 < gauche || p.x1 > droite)
                r.push_back({n, t.texte, "hors des marges de la page (de " + Au_dixieme(p.x0) + " à " + Au_dixieme(p.x1) + " mm)"});
            // A frame drawn around the text's box holds its ink.
            for (const Trace& c : page.traces) {
                if (c.genre != Trace::Genre::Cadre || c.epaisseur <= 0) continue;
                const bool autour = t.x >= c.x - 0.1 && t.x + t.largeur <= c.x + c.largeur + 0.1 && t.y >= c.y - 0.1 &&
                                    t.y + t.hauteur <= c.y + c.hauteur + 0.1;
                if (autour && (p.x0 < c.x - 0.1 || p.x1 > c.x + c.largeur + 0.1))
                    r.push_back({n, t.texte, "hors de son cadre (de " + Au_dixieme(p.x0) + " à " + Au_dixieme(p.x1) + " mm, le cadre de " +
                                                 Au_dixieme(c.x) + " à " + Au_dixieme(c.x + c.largeur) + ")"});
            }
            // Its ink clear of every rule by the gap.
            double plus_pres = 1e9;
            const Regle* regle = nullptr;
            for (const Regle& g : regles)
                if (const auto d = Distance(p, g); d && *d < plus_pres) plus_pres = *d, regle = &g;
            if (regle && plus_pres < tp::Ecart_au_trait - Jeu)
                r.push_back({n, t.texte, (plus_pres < 0 ? "traversé par un trait" : "à " + Au_dixieme(plus_pres) + " mm d'un trait") +
                                             " (de " + Au_dixieme(regle->x0) + "," + Au_dixieme(regle->y0) + " à " + Au_dixieme(regle->x1) + "," +
                                             Au_dixieme(regle->y1) + " mm, son encre de " + Au_dixieme(p.x0) + "," + Au_dixieme(p.y0) + " à " + Au_dixieme(p.x1) +
                                             "," + Au_dixieme(p.y1) + " ; écart voulu " + Au_dixieme(tp::Ecart_au_trait) + " mm)"});
        }
        // No text's ink runs over another's, and two texts of one line keep the gap:
        // the texts of the page from the top down, each against those that start
        // above its bottom.
        std::vector<size_t> ordre;
        for (size_t i = debut; i < fin; ++i)
            if (!places[i].coupe) ordre.push_back(i);
        std::sort(ordre.begin(), ordre.end(), [&](size_t a, size_t b) { return places[a].y0 < places[b].y0; });
        for (size_t a = 0; a < ordre.size(); ++a) {
            const Texte_place& p = places[ordre[a]];
            for (size_t b = a + 1; b < ordre.size() && places[ordre[b]].y0 < p.y1 - 0.1; ++b) {
                const Texte_place& q = places[ordre[b]];
                const double dx = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
                const double dy = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
                if (dy <= 0.1) continue;
                if (dx > 0.2)
                    r.push_back({n, texte(p), "sur « " + texte(q) + " » (" + Au_dixieme(dx) + " mm)"});
                else if (-dx < tp::Ecart - Jeu)
                    r.push_back({n, texte(p), "à " + Au_dixieme(std::max(0.0, -dx)) + " mm de « " + texte(q) + " » sur sa ligne (de " +
                                                  Au_dixieme(std::min(p.x1, q.x1)) + " à " + Au_dixieme(std::max(p.x0, q.x0)) +
                                                  " mm ; écart voulu " + Au_dixieme(tp::Ecart) + " mm)"});
            }
        }
        // A column's heading has its figures' alignment: each column of the detail
        // (its texts in one box) under the nearest heading above it that spans it.
        std::map<std::pair<long, long>, std::vector<const Texte_place*>> colonnes;
        for (size_t i = debut; i < fin; ++i) {
            const Trace& t = page.traces[places[i].trace];
            if (t.sorte == reports::Sorte_bande::Detail && !t.retour_ligne)
                colonnes[{std::lround(t.x * 10), std::lround(t.largeur * 10)}].push_back(&places[i]);
        }
        for (const auto& [cle, chiffres] : colonnes) {
            const Trace& c = page.traces[chiffres.front()->trace];
            std::map<Alignement, size_t> votes;
            double haut = 1e9;
            for (const Texte_place* f : chiffres) {
                ++votes[page.traces[f->trace].alignement];
                haut = std::min(haut, page.traces[f->trace].y);
            }
            const Alignement a =
                std::max_element(votes.begin(), votes.end(), [](const auto& x, const auto& y) { return x.second < y.second; })->first;
            const Trace* titre = nullptr;
            for (size_t i = debut; i < fin; ++i) {
                const Trace& h = page.traces[places[i].trace];
                if ((h.sorte != reports::Sorte_bande::Entete_page && h.sorte != reports::Sorte_bande::Entete_groupe) ||
                    h.retour_ligne || h.y >= haut)
                    continue;
                const double commun = std::min(h.x + h.largeur, c.x + c.largeur) - std::max(h.x, c.x);
                if (commun < 0.5 * std::min(h.largeur, c.largeur) || h.largeur > 1.5 * c.largeur + 2) continue;
                if (!titre || h.y > titre->y) titre = &h;
            }
            if (titre && titre->alignement != a)
                r.push_back({n, titre->texte, "en-tête aligné " + Alignement_de(titre->alignement) + " au-dessus de « " +
                                                  rt::Trim(c.texte) + " » et sa colonne alignés " + Alignement_de(a)});
        }
        // A title stays the largest text of its band: no text is stepped below a
        // smaller text under it in its band.
        std::map<uint32_t, std::vector<const Texte_place*>> bandes;
        for (size_t i = debut; i < fin; ++i) bandes[page.traces[places[i].trace].bande].push_back(&places[i]);
        auto taille_propre = [&](const Trace& t) { return doc.polices[t.police_du_modele()].taille; };
        for (const auto& [numero, textes] : bandes)
            for (const Texte_place* p : textes)
                for (const Texte_place* q : textes) {
                    const Trace& t = page.traces[p->trace];
                    const Trace& u = page.traces[q->trace];
                    if (p == q || u.y < t.y + t.hauteur - 1e-6) continue;
                    if (std::min(t.x + t.largeur, u.x + u.largeur) - std::max(t.x, u.x) <= 0) continue;
                    if (taille_propre(t) > taille_propre(u) && p->points < q->points - 1e-6)
                        r.push_back({n, t.texte, "à " + Au_dixieme(p->points) + " points (" + Au_dixieme(taille_propre(t)) +
                                                     " les siens) sous « " + u.texte + " » à " + Au_dixieme(q->points) +
                                                     " en dessous de lui dans sa bande"});
                }
        // A wrapped text's lines stand closer to each other than to the next row: the
        // gap between their inks against the gap from the last one's ink to the ink
        // of the next text under it.
        auto haut_de_l_encre = [](const Texte_place& q) { return q.retour_ligne ? q.base - q.encre_haut : q.y0; };
        for (size_t i = debut; i < fin; ++i) {
            const Texte_place& p = places[i];
            if (!p.retour_ligne || p.lignes < 2 || p.coupe) continue;
            const Trace& t = page.traces[p.trace];
            const double derniere = p.base + (p.lignes - 1) * p.interligne;
            const Texte_place* suivant = nullptr;
            for (size_t j = debut; j < fin; ++j) {
                const Texte_place& q = places[j];
                if (q.base <= derniere + 0.1 || std::min(q.x1, t.x + t.largeur) - std::max(q.x0, t.x) <= 0) continue;
                if (!suivant || q.base < suivant->base) suivant = &q;
            }
            if (!suivant) continue;
            const double entre = p.interligne - p.encre_haut - p.encre_bas;
            const double apres = haut_de_l_encre(*suivant) - (derniere + p.encre_bas);
            if (apres < Ecart_des_rangs * entre)
                r.push_back({n, t.texte, "ses lignes à " + Au_dixieme(entre) + " mm l'une de l'autre, « " + texte(*suivant) + " » à " +
                                             Au_dixieme(apres) + " mm de la dernière"});
        }
        // Ordinary values at their own size where the page has room: the texts of
        // their line side by side at their own size, the gap between them, hold within
        // the margins.
        if (ordinaires)
            for (size_t i = debut; i < fin; ++i) {
                const Texte_place& p = places[i];
                const Trace& t = page.traces[p.trace];
                if (p.coupe || (t.retour_ligne && !t.mis_a_la_ligne)) continue;
                if (p.largeur >= 1 - 1e-6 && p.taille >= 1 - 1e-6 && !t.mis_a_la_ligne) continue;
                double ligne = 0;
                size_t textes = 0;
                for (size_t j = debut; j < fin; ++j) {
                    const Texte_place& q = places[j];
                    if (std::min(p.y1, q.y1) - std::max(p.y0, q.y0) <= 0.1) continue;
                    ligne += q.avance;
                    ++textes;
                }
                ligne += tp::Ecart * double(textes - 1);
                if (ligne <= largeur_utile)
                    r.push_back({n, t.texte, std::string(t.mis_a_la_ligne ? "mis à la ligne" : "réduit") + " à " +
                                                 Au_dixieme(p.largeur * 100) + " % de sa largeur et " + Au_dixieme(p.points) +
                                                 " points quand la page a la place : sa ligne prend " + Au_dixieme(ligne) + " mm de " +
                                                 Au_dixieme(largeur_utile)});
            }
        debut = fin;
    }
    return r;
}

}  // namespace test_ecrans

#include "tests/ecrans/papier.h"

#include <algorithm>
#include <cmath>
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

}  // namespace

std::vector<Defaut_papier> Defauts_du_papier(const reports::Document& doc, const Attendu& attendu) {
    const std::set<std::string>& sur_une_ligne = attendu.sur_une_ligne;
    const bool ordinaires = attendu.ordinaires;
    std::vector<Defaut_papier> r;
    const std::vector<Texte_place> places = reports::places_des_textes(doc);
    // The figures of each column of the detail, wherever their pages: where each
    // stands on its alignment, for the totals that add them up.
    std::map<uint16_t, std::vector<const Texte_place*>> figures;
    for (const Texte_place& p : places) {
        const Trace& t = doc.pages[p.page].traces[p.trace];
        if (t.colonne && !t.total && t.sorte == reports::Sorte_bande::Detail && !p.coupe && !t.retour_ligne)
            figures[t.colonne].push_back(&p);
    }
    // The lines of wrapped texts, laid out once each.
    std::map<std::tuple<uint16_t, std::string, double, double>, std::vector<std::string>> lignes_lues;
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
        // No two parallel rules read as a double line: closer than Double_trait, no
        // text between them where they run side by side.
        for (size_t a = 0; a < regles.size(); ++a)
            for (size_t b = a + 1; b < regles.size(); ++b) {
                const Regle& g = regles[a];
                const Regle& h = regles[b];
                const bool horizontales = g.y0 == g.y1 && h.y0 == h.y1, verticales = g.x0 == g.x1 && h.x0 == h.x1;
                if (!horizontales && !verticales) continue;
                // Along the rules, where they run side by side; across, where each stands.
                const double depuis = horizontales ? std::max(g.x0, h.x0) : std::max(g.y0, h.y0);
                const double jusqu = horizontales ? std::min(g.x1, h.x1) : std::min(g.y1, h.y1);
                const double u = horizontales ? g.y0 : g.x0, v = horizontales ? h.y0 : h.x0;
                const double entre = std::abs(u - v) - (g.e + h.e) / 2;
                if (jusqu - depuis < 1 || std::abs(u - v) < 0.3 || entre >= Double_trait) continue;
                const double bas = std::min(u, v), haut = std::max(u, v);
                bool texte_entre = false;
                for (size_t i = debut; i < fin && !texte_entre; ++i) {
                    const Texte_place& p = places[i];
                    const double a0 = horizontales ? p.y0 : p.x0, a1 = horizontales ? p.y1 : p.x1;
                    const double l0 = horizontales ? p.x0 : p.y0, l1 = horizontales ? p.x1 : p.y1;
                    texte_entre = a1 > bas && a0 < haut && std::min(l1, jusqu) - std::max(l0, depuis) > 0;
                }
                if (!texte_entre)
                    r.push_back({n, "", "double trait : deux traits à " + Au_dixieme(std::max(0.0, entre)) + " mm l'un de l'autre (" +
                                            (horizontales ? "à " + Au_dixieme(u) + " et " + Au_dixieme(v) + " mm du haut de la page"
                                                          : "à " + Au_dixieme(u) + " et " + Au_dixieme(v) + " mm du bord") +
                                            ", de " + Au_dixieme(depuis) + " à " + Au_dixieme(jusqu) + " mm ; écart voulu " +
                                            Au_dixieme(Double_trait) + " mm)"});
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
        // Two texts one above the other stand a line apart: each takes a template's
        // line of its font, and their lines do not overlap (their inks crossing).
        for (size_t a = 0; a < ordre.size(); ++a) {
            const Texte_place& p = places[ordre[a]];
            const Trace& t = page.traces[p.trace];
            if (t.retour_ligne) continue;
            const auto [haut_p, bas_p] = Ligne_du_texte(doc, t);
            // (The texts under it from the top down, as far as its line could reach theirs.)
            for (size_t b = a + 1; b < ordre.size() && places[ordre[b]].y0 < bas_p + 2; ++b) {
                const Texte_place& q = places[ordre[b]];
                const Trace& u = page.traces[q.trace];
                if (u.retour_ligne || q.y0 < p.y1 - 0.1) continue;  // q stands under p
                if (std::min(p.x1, q.x1) - std::max(p.x0, q.x0) <= 0) continue;
                const auto [haut_q, bas_q] = Ligne_du_texte(doc, u);
                const double chevauchement = bas_p - haut_q;
                if (haut_q < bas_p && chevauchement > Chevauchement_des_lignes)
                    r.push_back({n, t.texte, "à moins d'une ligne de « " + u.texte + " » sous lui (leurs lignes se chevauchent de " +
                                                 Au_dixieme(chevauchement) + " mm, leurs encres à " + Au_dixieme(q.y0 - p.y1) + " mm)"});
            }
        }
        // A total stands on its column: its edge (its figures' alignment) where its
        // figures stand.
        for (size_t i = debut; i < fin; ++i) {
            const Texte_place& p = places[i];
            const Trace& t = page.traces[p.trace];
            if (!t.total || t.sorte == reports::Sorte_bande::Detail || p.coupe || t.retour_ligne) continue;
            const auto f = figures.find(t.colonne);
            if (f == figures.end()) continue;
            std::vector<Alignement> alignements;
            for (const Texte_place* c : f->second) alignements.push_back(doc.pages[c->page].traces[c->trace].alignement);
            std::map<Alignement, size_t> votes;
            for (Alignement a : alignements) ++votes[a];
            const Alignement a =
                std::max_element(votes.begin(), votes.end(), [](const auto& x, const auto& y) { return x.second < y.second; })->first;
            std::vector<double> bords;
            for (const Texte_place* c : f->second) bords.push_back(Bord(*c, a));
            const double colonne = Majorite(bords), ecart = Bord(p, a) - colonne;
            if (std::abs(ecart) > Jeu_colonne)
                r.push_back({n, t.texte, "total à " + Au_dixieme(std::abs(ecart)) + " mm " + (ecart > 0 ? "à droite" : "à gauche") +
                                             " de sa colonne (son bord " + Alignement_de(a) + " à " + Au_dixieme(Bord(p, a)) +
                                             " mm, celui de ses chiffres à " + Au_dixieme(colonne) + ")"});
        }
        // A value at its line's size and on its baseline: the texts of one line of a
        // band (their boxes over each other by half the smaller one) that shows
        // values (the texts of a field of the rows, or of their total); the values at
        // the size most of them have, and every text of the line (a caption before
        // its value too) on the baseline of those.
        {
            std::map<uint32_t, std::vector<const Texte_place*>> rangs;
            for (size_t i = debut; i < fin; ++i) {
                const Trace& t = page.traces[places[i].trace];
                if (!t.retour_ligne && !places[i].coupe) rangs[t.bande].push_back(&places[i]);
            }
            auto taille = [&](const Texte_place* p) { return doc.polices[page.traces[p->trace].police_du_modele()].taille; };
            for (const auto& [bande, textes] : rangs) {
                std::vector<bool> vu(textes.size(), false);
                for (size_t a = 0; a < textes.size(); ++a) {
                    if (vu[a]) continue;
                    std::vector<const Texte_place*> ligne;
                    const Trace& t = page.traces[textes[a]->trace];
                    for (size_t b = a; b < textes.size(); ++b) {
                        const Trace& u = page.traces[textes[b]->trace];
                        const double commun = std::min(t.y + t.hauteur, u.y + u.hauteur) - std::max(t.y, u.y);
                        if (vu[b] || commun < std::min(t.hauteur, u.hauteur) / 2) continue;
                        vu[b] = true;
                        ligne.push_back(textes[b]);
                    }
                    if (ligne.size() < 2) continue;
                    auto valeur = [&](const Texte_place* p) { return page.traces[p->trace].colonne != 0; };
                    std::vector<double> tailles;
                    for (const Texte_place* p : ligne)
                        if (valeur(p)) tailles.push_back(taille(p));
                    if (tailles.empty()) continue;
                    const double reference = Majorite(tailles);
                    std::vector<double> bases;
                    for (const Texte_place* p : ligne)
                        if (valeur(p) && std::abs(taille(p) - reference) < 0.05) bases.push_back(p->base);
                    const double base = Majorite(bases);
                    for (const Texte_place* p : ligne) {
                        const std::string& texte = page.traces[p->trace].texte;
                        if (valeur(p) && std::abs(taille(p) - reference) >= 0.05)
                            r.push_back({n, texte, "à " + Au_dixieme(taille(p)) + " points sur une ligne de " + Au_dixieme(reference)});
                        else if (std::abs(p->base - base) > 0.15)
                            r.push_back({n, texte, "hors de sa ligne : sa ligne de base " + Au_dixieme(std::abs(p->base - base)) + " mm " +
                                                       (p->base < base ? "au-dessus" : "au-dessous") + " de celle de sa ligne"});
                    }
                }
            }
        }
        // A wrapped text leaves no line to a mark alone, nor to one short word.
        for (size_t i = debut; i < fin; ++i) {
            const Texte_place& p = places[i];
            if (!p.retour_ligne || p.coupe || p.lignes < 2) continue;
            const Trace& t = page.traces[p.trace];
            auto [l, nouveau] = lignes_lues.try_emplace({t.police, t.texte, t.largeur, p.largeur});
            if (nouveau) l->second = reports::lignes_du_texte(doc, p);
            // (A piece of a word broken at the smallest size is no word left alone.)
            std::set<std::string> mots;
            for (std::istringstream in(t.texte); in;)
                if (std::string mot; in >> mot) mots.insert(mot);
            for (const std::string& ligne : l->second)
                if (const tp::Seul seul = tp::seul_sur_sa_ligne(ligne);
                    seul == tp::Seul::Marque || (seul == tp::Seul::Mot_court && mots.count(rt::Trim(ligne))))
                    r.push_back({n, t.texte, std::string(seul == tp::Seul::Marque ? "un signe seul" : "un mot court seul") +
                                                 " sur sa ligne : « " + ligne + " »"});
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
                    if (attendu.titres.count(rt::Trim(t.texte)) && p->points < q->points - 1e-6)
                        r.push_back({n, t.texte, "titre à " + Au_dixieme(p->points) + " points sous « " + u.texte + " » à " +
                                                     Au_dixieme(q->points) + " en dessous de lui dans sa bande"});
                    else if (taille_propre(t) > taille_propre(u) && p->points < q->points - 1e-6)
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

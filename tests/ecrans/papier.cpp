#include "tests/ecrans/papier.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/reports/rendu.h"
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

std::string Mm(double x) {
    std::ostringstream o;
    o.precision(1);
    o << std::fixed << x;
    return o.str();
}

}  // namespace

std::vector<Defaut_papier> Defauts_du_papier(const reports::Document& doc, const std::set<std::string>& sur_une_ligne) {
    std::vector<Defaut_papier> r;
    const std::vector<reports::Texte_place> places = reports::places_des_textes(doc);
    const double gauche = doc.marge_gauche - 0.1, droite = doc.largeur - doc.marge_droite + 0.1;
    size_t debut = 0;
    while (debut < places.size()) {
        const size_t n = places[debut].page;
        size_t fin = debut;
        while (fin < places.size() && places[fin].page == n) ++fin;
        const reports::Page& page = doc.pages[n];
        for (size_t i = debut; i < fin; ++i) {
            const reports::Texte_place& p = places[i];
            const reports::Trace& t = page.traces[p.trace];
            if (p.coupe) {
                r.push_back({n, t.texte, (p.retour_ligne ? "coupé : haut de " : "coupé : large de ") + Mm(p.besoin) +
                                             " mm pour " + Mm(p.place) + " même à la plus petite taille"});
                continue;
            }
            if (p.retour_ligne && sur_une_ligne.count(rt::Trim(t.texte)))
                r.push_back({n, t.texte, "coupé en lignes : un code tient sur une ligne"});
            if (p.x0 < gauche || p.x1 > droite)
                r.push_back({n, t.texte, "hors des marges de la page (de " + Mm(p.x0) + " à " + Mm(p.x1) + " mm)"});
            // A frame drawn around the text's box holds its ink.
            for (const reports::Trace& c : page.traces) {
                if (c.genre != reports::Trace::Genre::Cadre || c.epaisseur <= 0) continue;
                const bool autour = t.x >= c.x - 0.1 && t.x + t.largeur <= c.x + c.largeur + 0.1 && t.y >= c.y - 0.1 &&
                                    t.y + t.hauteur <= c.y + c.hauteur + 0.1;
                if (autour && (p.x0 < c.x - 0.1 || p.x1 > c.x + c.largeur + 0.1))
                    r.push_back({n, t.texte, "hors de son cadre (de " + Mm(p.x0) + " à " + Mm(p.x1) + " mm, le cadre de " +
                                                 Mm(c.x) + " à " + Mm(c.x + c.largeur) + ")"});
            }
        }
        // No text's ink runs over another's: the texts of the page from the top down,
        // each against those that start above its bottom.
        std::vector<size_t> ordre;
        for (size_t i = debut; i < fin; ++i) ordre.push_back(i);
        std::sort(ordre.begin(), ordre.end(), [&](size_t a, size_t b) { return places[a].y0 < places[b].y0; });
        for (size_t a = 0; a < ordre.size(); ++a) {
            const reports::Texte_place& p = places[ordre[a]];
            for (size_t b = a + 1; b < ordre.size() && places[ordre[b]].y0 < p.y1 - 0.1; ++b) {
                const reports::Texte_place& q = places[ordre[b]];
                const double dx = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
                const double dy = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
                if (dx > 0.2 && dy > 0.1)
                    r.push_back({n, page.traces[p.trace].texte,
                                 "sur « " + page.traces[q.trace].texte + " » (" + Mm(dx) + " mm)"});
            }
        }
        debut = fin;
    }
    return r;
}

}  // namespace test_ecrans

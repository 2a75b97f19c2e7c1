#include "platform/reports/mise_en_page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "platform/forms/progression.h"
#include "platform/reports/rendu.h"
#include "platform/reports/texte_papier.h"

#include "platform/runtime/dates.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/nombres.h"

namespace reports {

namespace {

bool meme_nom(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool meme_champ(const Ref_champ& a, const Ref_champ& b) {
    return meme_nom(a.table, b.table) && meme_nom(a.champ, b.champ);
}

constexpr char marque_pages = '\x01';

// A text segment with its field resolved.
struct Segment_compile {
    Segment::Genre genre;
    const std::string* texte = nullptr;
    int colonne = -1;                    // Champ: column, or -1 for a constant
    const rt::Variant* constante = nullptr;
    int agregat = -1;                    // Somme, Compte
    const std::string* masque = nullptr;
    const std::vector<std::pair<std::string, std::string>>* libelles = nullptr;
};

// The label of a value: the first whose value matches the value's text (a number
// also by its value: "0" labels 0.00), else "*"; none when nothing matches.
const std::string* libelle_choisi(const rt::Variant& v, const std::vector<std::pair<std::string, std::string>>& libelles) {
    const std::string texte = v.to_text();
    const std::string* autre = nullptr;
    for (const auto& [valeur, l] : libelles) {
        if (valeur == texte) return &l;
        if (v.is_number() && !valeur.empty() && valeur != "*") {
            char* fin = nullptr;
            const double x = std::strtod(valeur.c_str(), &fin);
            if (fin && *fin == '\0' && x == v.to_double()) return &l;
        }
        if (valeur == "*" && !autre) autre = &l;
    }
    return autre;
}

// The label of a value (libelle_choisi), else the value itself, laid out with its
// mask when it has one ("{Remb.montant:# ### ##0.00 |0=}" leaves a nil amount
// blank and writes any other).
std::string libelle(const rt::Variant& v, const std::vector<std::pair<std::string, std::string>>& libelles,
                    const std::string* masque) {
    if (const std::string* l = libelle_choisi(v, libelles)) return *l;
    return masque ? formater(v, masque) : v.to_text();
}

struct Element_compile {
    const Element* e;
    std::vector<Segment_compile> segments;
    uint16_t police = 0;
    bool pages = false;  // holds {#pages}
    uint16_t colonne = 0;  // Trace::colonne, Trace::total
    bool total = false;
    // A one-line text that may grow: its floor (texte_papier::plancher), the widest
    // advance it may have and still hold on its line (avance_tenable), the bytes
    // under which it surely holds whatever its letters (octets_surs), and its font's
    // Latin advances, fetched for the first text they have to measure.
    double plancher = texte_papier::Taille_minimale;
    double tenable = 0;
    size_t octets_surs = 0;
    mutable const Avances_latines* avances = nullptr;
    // How each text it showed goes to the line (a list repeats its texts row after row).
    mutable std::unordered_map<std::string, texte_papier::A_la_ligne> a_la_ligne;
};

// Whether a one-line text may not hold on its line, so that it has to be measured:
// not when it surely holds by its bytes, then by its letters, nor when its Latin
// letters' advances side by side hold on the line with room to spare. Most texts of a
// list are told by their length alone or by one pass over their letters.
bool a_mesurer(const Element_compile& ec, const std::string& texte) {
    if (texte.size() <= ec.octets_surs) return false;
    const Element& e = *ec.e;
    if (!ec.avances) ec.avances = &avances_latines(e.police);
    // Its letters without the blanks around it, in what its column leaves beside the
    // room those blanks may keep (texte_papier::garde, at most all of them).
    const size_t debut = texte.find_first_not_of(' ');
    if (debut == std::string::npos) return false;
    const size_t fin = texte.find_last_not_of(' ') + 1;
    const double blancs = double(debut + texte.size() - fin) * ec.avances->mm[' '];
    const double tenable = blancs > 0 ? ec.tenable * std::max(0.0, 1 - blancs / e.largeur) : ec.tenable;
    if (texte_papier::tient_a_l_avance(largeur_latine(*ec.avances, std::string_view(texte).substr(debut, fin - debut)), tenable))
        return false;
    size_t lettres = 0;
    for (unsigned char c : texte) lettres += (c & 0xC0) != 0x80;
    return !texte_papier::tient_surement(lettres, e.police.taille, e.largeur);
}

struct Bande_compilee {
    const Bande* b = nullptr;
    Sorte_bande sorte = Sorte_bande::Detail;
    std::vector<Element_compile> elements;
    bool utile() const { return b && b->presente && (b->hauteur > 0 || !elements.empty()); }
};

// A sum with a number mask adds each row's amount to the centime as a cell prints it:
// rounded half away from zero on its decimal figure, in whole centimes (1.005 counts
// 1.01, never the binary product's 1.00), or to the mask's own decimals when it has
// more than two; so the total is the sum of the cells shown, and the sum a window
// takes with centimes(). A sum without a mask, or past what whole units hold (a row
// out of the money helpers' reach), adds the values as they are.
struct Agregat {
    bool compte;
    int colonne;
    int decimales = -1;  // a sum with a number mask: its decimals; -1 otherwise
};

struct Cumul {
    double somme = 0;
    int64_t unites = 0;
    bool exact = true;
};
using Totaux = std::vector<Cumul>;

// The decimals a sum with this mask counts in: those of a number mask, two at least
// ("# ### ##0.00" and "### ### ###" 2, "0.000" 3); -1 for no mask or a date mask.
int decimales_du_masque(const std::string* masque) {
    if (!masque) return -1;
    const size_t first = masque->find_first_of("#0");
    if (first == std::string::npos) return -1;
    const size_t last = masque->find_last_of("#0");
    const size_t point = masque->find('.', first);
    int d = 0;
    if (point != std::string::npos && point < last)
        for (size_t i = point + 1; i <= last; ++i)
            if ((*masque)[i] == '#' || (*masque)[i] == '0') ++d;
    return std::max(d, 2);
}

class Mise_en_page {
public:
    Mise_en_page(const Modele& m, const Donnees& d, const rt::Date& aujourdhui, forms::Progression* progression)
        : m_(m), d_(d), aujourdhui_(aujourdhui), progression_(progression) {
        doc_.titre = m.nom;
        doc_.largeur = m.largeur_page;
        doc_.hauteur = m.hauteur_page;
        doc_.marge_gauche = m.marge_gauche;
        doc_.marge_droite = m.marge_droite;
        doc_.droite_gauche = m.droite_gauche;
        entete_etat_ = compiler(m.entete_etat, Sorte_bande::Entete_etat);
        entete_page_ = compiler(m.entete_page, Sorte_bande::Entete_page);
        detail_ = compiler(m.detail, Sorte_bande::Detail);
        pied_etat_ = compiler(m.pied_etat, Sorte_bande::Pied_etat);
        pied_page_ = compiler(m.pied_page, Sorte_bande::Pied_page);
        for (auto& g : m.groupes) {
            Niveau n;
            n.colonne = colonne_obligatoire(g.champ);
            n.entete = compiler(g.entete, Sorte_bande::Entete_groupe);
            n.pied = compiler(g.pied, Sorte_bande::Pied_groupe);
            niveaux_.push_back(std::move(n));
        }
    }

    Document faire() {
        const auto& lignes = d_.lignes;
        const size_t n = lignes.size();
        const size_t G = niveaux_.size();
        const size_t A = agregats_.size();

        // Level of the first group that changes at each row (G: none).
        std::vector<size_t> rupture(n, G);
        for (size_t i = 0; i < n; ++i) {
            if (i == 0) {
                rupture[i] = 0;
                continue;
            }
            for (size_t k = 0; k < G; ++k)
                if (!(valeur(lignes[i], niveaux_[k].colonne) == valeur(lignes[i - 1], niveaux_[k].colonne))) {
                    rupture[i] = k;
                    break;
                }
        }
        // Totals of the whole report and of every group (kept at the group's first row).
        totaux_etat_.assign(A, Cumul{});
        for (size_t i = 0; i < n; ++i) cumuler(totaux_etat_, lignes[i]);
        for (size_t k = 0; k < G; ++k) {
            auto& t = niveaux_[k].totaux;
            Totaux acc(A);
            size_t debut = 0;
            for (size_t i = 0; i < n; ++i) {
                if (i > 0 && rupture[i] <= k) {
                    t.emplace_back(debut, acc);
                    acc.assign(A, Cumul{});
                    debut = i;
                }
                cumuler(acc, lignes[i]);
            }
            if (n) t.emplace_back(debut, acc);
        }

        courant_.assign(A, Cumul{});
        if (progression_) progression_->Etape("Mise en page", int64_t(n));
        const std::vector<rt::Variant>* premiere = n ? &lignes[0] : nullptr;
        nouvelle_page(premiere, true);
        std::vector<size_t> debut_groupe(G, 0);
        const std::vector<rt::Variant>* precedente = nullptr;
        for (size_t i = 0; i < n; ++i) {
            if (progression_) progression_->Avancer(int64_t(i));
            const auto& ligne = lignes[i];
            size_t k = rupture[i];
            if (i > 0)
                for (size_t l = G; l-- > k;) placer(niveaux_[l].pied, precedente, totaux_groupe(l, debut_groupe[l]), i);
            for (size_t l = k; l < G; ++l) {
                debut_groupe[l] = i;
                if (i > 0 && niveaux_[l].entete.b->nouvelle_page && !page_vide_) {
                    fermer_page(precedente);
                    nouvelle_page(&ligne, false);
                }
                placer(niveaux_[l].entete, &ligne, totaux_groupe(l, i), i + 1);
            }
            if (i > 0 && m_.detail.nouvelle_page && !page_vide_) {
                fermer_page(precedente);
                nouvelle_page(&ligne, false);
            }
            placer(detail_, &ligne, &courant_, i + 1, &ligne);
            precedente = &ligne;
            precedente_ = precedente;
        }
        if (n)
            for (size_t l = G; l-- > 0;) placer(niveaux_[l].pied, precedente, totaux_groupe(l, debut_groupe[l]), n);
        placer(pied_etat_, precedente, &totaux_etat_, n);
        fermer_page(precedente);

        // Number of pages, now known.
        std::string total = std::to_string(doc_.pages.size());
        for (auto [p, t] : a_numeroter_) {
            std::string& s = doc_.pages[p].traces[t].texte;
            for (size_t pos; (pos = s.find(marque_pages)) != std::string::npos;) s.replace(pos, 1, total);
        }
        return std::move(doc_);
    }

private:
    struct Niveau {
        int colonne;
        Bande_compilee entete, pied;
        std::vector<std::pair<size_t, Totaux>> totaux;  // by first row
    };

    [[noreturn]] void inconnu(const Ref_champ& c) const {
        throw Erreur_etat(errNomInconnu, "Modèle " + m_.nom + " : champ inconnu " + c.texte());
    }

    int colonne_obligatoire(const Ref_champ& c) const {
        int i = d_.colonne(c);
        if (i < 0) inconnu(c);
        return i;
    }

    Bande_compilee compiler(const Bande& b, Sorte_bande sorte) {
        Bande_compilee bc;
        bc.b = &b;
        bc.sorte = sorte;
        for (const Element& e : b.elements) {
            Element_compile ec;
            ec.e = &e;
            ec.police = doc_.police(e.police);
            if (e.genre == Element::Genre::Texte && !e.retour_ligne) {
                ec.plancher = texte_papier::plancher(b, e);
                ec.tenable = texte_papier::avance_tenable(e.police.taille, e.largeur, ec.plancher);
                ec.octets_surs = texte_papier::octets_surs(e.police.taille, e.largeur);
            }
            for (const Segment& s : e.contenu) {
                Segment_compile sc;
                sc.genre = s.genre;
                sc.texte = &s.texte;
                sc.masque = s.masque ? &*s.masque : nullptr;
                if (!s.libelles.empty()) sc.libelles = &s.libelles;
                if (s.genre == Segment::Genre::Champ) {
                    sc.colonne = d_.colonne(s.champ);
                    if (sc.colonne < 0) {
                        auto it = std::find_if(d_.constantes.begin(), d_.constantes.end(),
                                               [&](const auto& p) { return meme_champ(p.first, s.champ); });
                        if (it == d_.constantes.end()) inconnu(s.champ);
                        sc.constante = &it->second;
                    }
                } else if (s.genre == Segment::Genre::Somme || s.genre == Segment::Genre::Compte) {
                    Agregat a{s.genre == Segment::Genre::Compte,
                              s.genre == Segment::Genre::Compte ? -1 : colonne_obligatoire(s.champ),
                              s.genre == Segment::Genre::Compte ? -1 : decimales_du_masque(sc.masque)};
                    auto it = std::find_if(agregats_.begin(), agregats_.end(), [&](const Agregat& x) {
                        return x.compte == a.compte && x.colonne == a.colonne && x.decimales == a.decimales;
                    });
                    sc.agregat = int(it - agregats_.begin());
                    if (it == agregats_.end()) agregats_.push_back(a);
                } else if (s.genre == Segment::Genre::Pages) {
                    ec.pages = true;
                }
                ec.segments.push_back(sc);
            }
            // The column the text adds up (its first total), else the first it shows.
            for (const Segment_compile& sc : ec.segments)
                if (sc.genre == Segment::Genre::Somme) {
                    ec.colonne = uint16_t(agregats_[size_t(sc.agregat)].colonne + 1);
                    ec.total = true;
                    break;
                }
            for (const Segment_compile& sc : ec.segments)
                if (!ec.total && sc.genre == Segment::Genre::Champ && sc.colonne >= 0) {
                    ec.colonne = uint16_t(sc.colonne + 1);
                    break;
                }
            bc.elements.push_back(std::move(ec));
        }
        return bc;
    }

    static const rt::Variant& valeur(const std::vector<rt::Variant>& ligne, int colonne) {
        static const rt::Variant nul;
        return colonne >= 0 && size_t(colonne) < ligne.size() ? ligne[size_t(colonne)] : nul;
    }

    void cumuler(Totaux& acc, const std::vector<rt::Variant>& ligne) const {
        for (size_t a = 0; a < agregats_.size(); ++a) {
            Cumul& c = acc[a];
            if (agregats_[a].compte) {
                c.somme += 1;
                continue;
            }
            const rt::Variant& v = valeur(ligne, agregats_[a].colonne);
            if (v.is_null()) continue;
            const double x = v.to_double();
            c.somme += x;
            if (agregats_[a].decimales < 0 || !c.exact) continue;
            const std::optional<int64_t> u = rt::Unites(x, agregats_[a].decimales);
            if (!u || __builtin_add_overflow(c.unites, *u, &c.unites)) c.exact = false;
        }
    }

    std::string total(const Segment_compile& s, const Totaux* totaux) const {
        const Cumul c = totaux ? (*totaux)[size_t(s.agregat)] : Cumul{};
        const int d = agregats_[size_t(s.agregat)].decimales;
        // A total with labels ("{sum(Passif.Remb):### ### ##0.00|0=}": a nil total
        // blank), matched by its value as the cells print it.
        if (s.libelles) {
            const double valeur = d >= 0 && c.exact ? double(c.unites) / std::pow(10.0, d) : c.somme;
            if (const std::string* l = libelle_choisi(rt::Variant(valeur), *s.libelles)) return *l;
        }
        if (d >= 0 && c.exact) return rt::Format_unites(c.unites, d, *s.masque);
        // Without a mask, to fifteen significant digits: the noise of a double
        // sum (0.1 + 0.2) is not printed.
        return s.masque ? formater(rt::Variant(c.somme), s.masque) : rt::Format(c.somme, "");
    }

    const Totaux* totaux_groupe(size_t niveau, size_t debut) const {
        const auto& t = niveaux_[niveau].totaux;
        auto it = std::lower_bound(t.begin(), t.end(), debut, [](const auto& p, size_t d) { return p.first < d; });
        return it != t.end() && it->first == debut ? &it->second : nullptr;
    }

    std::string texte(const Element_compile& ec, const std::vector<rt::Variant>* ligne,
                      const Totaux* totaux, size_t numero_ligne) const {
        std::string r;
        for (const Segment_compile& s : ec.segments) {
            switch (s.genre) {
            case Segment::Genre::Texte:
                r += *s.texte;
                break;
            case Segment::Genre::Champ: {
                const rt::Variant* v = s.constante ? s.constante : ligne ? &valeur(*ligne, s.colonne) : nullptr;
                if (!v) break;
                r += s.libelles ? libelle(*v, *s.libelles, s.masque) : formater(*v, s.masque);
                break;
            }
            case Segment::Genre::Somme:
            case Segment::Genre::Compte:
                r += total(s, totaux);
                break;
            case Segment::Genre::Numero_ligne:
                if (numero_ligne) r += std::to_string(numero_ligne);
                break;
            case Segment::Genre::Page:
                r += std::to_string(doc_.pages.size());
                break;
            case Segment::Genre::Pages:
                r += marque_pages;
                break;
            case Segment::Genre::Date_jour: {
                static const std::string jma = "dd/mm/yyyy";
                r += formater(rt::Variant(aujourdhui_), s.masque ? s.masque : &jma);
                break;
            }
            }
        }
        return r;
    }

    // The traces of a band, from its top: a one-line text that its column does not
    // hold even narrowed and stepped down to its floor is wrapped into lines within its
    // column (texte_papier::a_la_ligne), its first line where it would have stood,
    // and the band grows by its other lines (`plus`, mm): what stands under the text
    // moves down, and the rules and frames that reach the band's foot reach it
    // still. A page footer does not grow (its place is kept at the foot of the page).
    // The traces go into traces_ (made anew at each band, its room kept).
    void tracer(const Bande_compilee& bc, const std::vector<rt::Variant>* ligne, const Totaux* totaux,
                size_t numero_ligne, double& plus, std::vector<size_t>& a_numeroter) {
        std::vector<Trace>& traces = traces_;
        traces.clear();
        a_numeroter.clear();
        plus = 0;
        const bool rtl = m_.droite_gauche;
        const bool peut_grandir = bc.b != &m_.pied_page;
        std::vector<std::pair<double, double>>& agrandis = agrandis_;  // the middle of each grown text's box, and by how much
        std::vector<const Element*>& elements = elements_;
        agrandis.clear();
        elements.clear();
        ++bandes_;
        for (const Element_compile& ec : bc.elements) {
            const Element& e = *ec.e;
            Trace t;
            t.bande = bandes_;
            t.sorte = bc.sorte;
            t.y = e.y;
            t.largeur = e.largeur;
            t.hauteur = e.hauteur;
            t.x = rtl ? m_.largeur_page - m_.marge_droite - e.x - e.largeur : m_.marge_gauche + e.x;
            t.epaisseur = e.epaisseur;
            t.couleur = e.couleur;
            switch (e.genre) {
            case Element::Genre::Texte: {
                t.genre = Trace::Genre::Texte;
                t.texte = texte(ec, ligne, totaux, numero_ligne);
                if (t.texte.empty()) continue;
                t.police = ec.police;
                t.colonne = ec.colonne;
                t.total = ec.total;
                t.droite_gauche = e.droite_gauche ? *e.droite_gauche : rt::Ecriture_droite_gauche(t.texte);
                t.alignement = texte_papier::sur_papier(e.alignement, rtl, t.droite_gauche);
                t.retour_ligne = e.retour_ligne;
                if (peut_grandir && !t.retour_ligne && !ec.pages) {
                    texte_papier::A_la_ligne l;
                    if (a_mesurer(ec, t.texte)) {
                        auto [it, nouveau] = ec.a_la_ligne.try_emplace(t.texte);
                        if (nouveau)
                            it->second = texte_papier::a_la_ligne(e.police, t.texte, t.droite_gauche, t.alignement,
                                                                  t.largeur, t.hauteur, ec.plancher);
                        l = it->second;
                    }
                    if (l.hauteur > 0) {
                        Police p = e.police;
                        p.taille = l.taille;
                        t.police_propre = t.police;
                        t.police = doc_.police(p);
                        t.retour_ligne = true;
                        t.mis_a_la_ligne = true;
                        // Its first line where it would have stood on its line; its
                        // other lines push down what stands under it.
                        if (l.de_plus() > 0) agrandis.emplace_back(e.y + t.hauteur / 2, l.de_plus());
                        t.y = e.y + l.decalage;
                        t.hauteur = l.hauteur;
                    }
                }
                if (ec.pages) a_numeroter.push_back(traces.size());
                break;
            }
            case Element::Genre::Trait:
                t.genre = Trace::Genre::Trait;
                t.hauteur = 0;
                break;
            case Element::Genre::Trait_vertical:
                t.genre = Trace::Genre::Trait;
                t.largeur = 0;
                break;
            case Element::Genre::Cadre:
                t.genre = Trace::Genre::Cadre;
                t.fond = e.fond;
                break;
            }
            traces.push_back(std::move(t));
            elements.push_back(&e);
        }
        if (agrandis.empty()) return;
        // What stands under a grown text (its top at or below the middle of the text's
        // box, as texte_papier::sous has it) moves down by its growth, added up over the
        // rows of grown texts above it (the largest growth of each row).
        std::map<long, double> rangs;
        for (const auto& [pied, de] : agrandis) {
            double& r = rangs[std::lround(pied * 100)];
            r = std::max(r, de);
        }
        auto descente = [&](double y) {
            double d = 0;
            for (const auto& [pied, de] : rangs)
                if (y * 100 >= double(pied) - 1e-3) d += de;
            return d;
        };
        plus = descente(bc.b->hauteur);
        for (size_t i = 0; i < traces.size(); ++i)
            if (traces[i].retour_ligne)
                plus = std::max(plus, traces[i].y + descente(elements[i]->y) + traces[i].hauteur - bc.b->hauteur);
        for (size_t i = 0; i < traces.size(); ++i) {
            Trace& t = traces[i];
            const Element& e = *elements[i];
            const double d = descente(e.y);
            t.y += d;
            // A rule or frame that reaches the band's foot reaches it still.
            if ((t.genre == Trace::Genre::Cadre || (t.genre == Trace::Genre::Trait && t.largeur == 0)) &&
                e.y + t.hauteur >= bc.b->hauteur - 1e-6)
                t.hauteur += plus - d;
            // A frame around grown texts holds them.
            else if (t.genre == Trace::Genre::Cadre)
                t.hauteur += descente(e.y + t.hauteur) - d;
        }
    }

    // Puts the traces of a band (traces_) on the last page, its top at y_.
    void poser(const std::vector<size_t>& a_numeroter) {
        Page& page = doc_.pages.back();
        for (size_t i : a_numeroter) a_numeroter_.emplace_back(doc_.pages.size() - 1, page.traces.size() + i);
        for (Trace& t : traces_) {
            t.y += y_;
            page.traces.push_back(std::move(t));
        }
    }

    // Draws a band with its top at y_; gives its height, grown or not.
    double dessiner(const Bande_compilee& bc, const std::vector<rt::Variant>* ligne, const Totaux* totaux,
                    size_t numero_ligne) {
        double plus = 0;
        std::vector<size_t> a_numeroter;
        tracer(bc, ligne, totaux, numero_ligne, plus, a_numeroter);
        poser(a_numeroter);
        return bc.b->hauteur + plus;
    }

    double bas_du_corps() const { return m_.hauteur_page - m_.marge_bas - m_.pied_page.hauteur; }

    void nouvelle_page(const std::vector<rt::Variant>* ligne, bool premiere) {
        // Its traces are about as many as the page before it has.
        const size_t avant = doc_.pages.empty() ? 0 : doc_.pages.back().traces.size();
        doc_.pages.emplace_back().traces.reserve(avant);
        y_ = m_.marge_haut;
        if (premiere && entete_etat_.utile()) y_ += dessiner(entete_etat_, ligne, &totaux_etat_, 0);
        if (entete_page_.utile()) y_ += dessiner(entete_page_, ligne, &courant_, 0);
        page_vide_ = true;
    }

    void fermer_page(const std::vector<rt::Variant>* ligne) {
        if (!pied_page_.utile()) return;
        double y = y_;
        y_ = bas_du_corps();
        dessiner(pied_page_, ligne, &courant_, 0);
        y_ = y;
    }

    // Places a band at the cursor, on a new page when it does not fit. A detail row
    // (`a_cumuler`) counts in the running totals once its page is chosen, so that the
    // page footer before it and the page header after it leave it out.
    void placer(const Bande_compilee& bc, const std::vector<rt::Variant>* ligne, const Totaux* totaux,
                size_t numero_ligne, const std::vector<rt::Variant>* a_cumuler = nullptr) {
        if (!bc.utile()) {
            if (a_cumuler) cumuler(courant_, *a_cumuler);
            return;
        }
        // A detail row counts in its own running totals: traced with them, counted
        // once its page is chosen.
        if (a_cumuler) {
            apres_ = courant_;
            cumuler(apres_, *a_cumuler);
            if (totaux == &courant_) totaux = &apres_;
        }
        double plus = 0;
        std::vector<size_t> a_numeroter;
        tracer(bc, ligne, totaux, numero_ligne, plus, a_numeroter);
        if (y_ + bc.b->hauteur + plus > bas_du_corps() + 1e-6 && !page_vide_) {
            fermer_page(precedente_);
            nouvelle_page(ligne, false);
            // Traced again on its new page (its page number).
            tracer(bc, ligne, totaux, numero_ligne, plus, a_numeroter);
        }
        if (a_cumuler) courant_.swap(apres_);
        poser(a_numeroter);
        y_ += bc.b->hauteur + plus;
        page_vide_ = false;
    }

    const Modele& m_;
    const Donnees& d_;
    rt::Date aujourdhui_;
    forms::Progression* progression_;
    Document doc_;
    std::vector<Agregat> agregats_;
    Bande_compilee entete_etat_, entete_page_, detail_, pied_etat_, pied_page_;
    std::vector<Niveau> niveaux_;
    Totaux totaux_etat_, courant_;
    Totaux apres_;                                  // a detail row's running totals, its own counted
    std::vector<Trace> traces_;                     // the band being traced
    std::vector<const Element*> elements_;          // the element of each of its traces
    std::vector<std::pair<double, double>> agrandis_;
    std::vector<std::pair<size_t, size_t>> a_numeroter_;
    const std::vector<rt::Variant>* precedente_ = nullptr;  // last row placed, for page footers
    double y_ = 0;
    bool page_vide_ = true;
    uint32_t bandes_ = 0;  // the bands traced so far
};

void ajouter(std::vector<Ref_champ>& r, const Ref_champ& c) {
    if (std::none_of(r.begin(), r.end(), [&](const Ref_champ& x) { return meme_champ(x, c); })) r.push_back(c);
}

void champs_de_bande(const Bande& b, std::vector<Ref_champ>& r) {
    for (const Element& e : b.elements)
        for (const Segment& s : e.contenu)
            if (s.genre == Segment::Genre::Champ || s.genre == Segment::Genre::Somme) ajouter(r, s.champ);
}

}  // namespace

int Donnees::colonne(const Ref_champ& c) const {
    for (size_t i = 0; i < colonnes.size(); ++i)
        if (meme_champ(colonnes[i], c)) return int(i);
    return -1;
}

std::vector<Ref_champ> champs_du_modele(const Modele& m) {
    std::vector<Ref_champ> r;
    for (const Bande* b : {&m.entete_etat, &m.entete_page, &m.detail, &m.pied_etat, &m.pied_page})
        champs_de_bande(*b, r);
    for (const Groupe& g : m.groupes) {
        ajouter(r, g.champ);
        champs_de_bande(g.entete, r);
        champs_de_bande(g.pied, r);
    }
    for (const Tri& t : m.tri) ajouter(r, t.champ);
    return r;
}

std::string formater(const rt::Variant& v, const std::string* masque) {
    if (v.is_null()) return {};
    if (!masque) return v.to_text();
    bool masque_date = masque->find_first_of("#0") == std::string::npos;
    if (masque_date) {
        if (v.type() == rt::Variant::Type::Date || v.type() == rt::Variant::Type::Text) {
            if (auto d = v.to_date()) return rt::Format(*d, *masque);
        }
        return v.to_text();
    }
    if (v.is_number()) return rt::Format(v.to_double(), *masque);
    return v.to_text();
}

Document mettre_en_page(const Modele& m, const Donnees& d, const rt::Date& aujourdhui,
                        forms::Progression* progression) {
    return Mise_en_page(m, d, aujourdhui, progression).faire();
}

}  // namespace reports

/*
 * Turns the text of a report template into a Modele: page size, margins, font, source, joins,
 * order and filter from the [report] section, then bands of text, line, vline and box elements
 * whose text content becomes literal and field segments. lire_modele first keeps the trimmed,
 * non-comment lines with their numbers. It then reads the [report] keys in a first pass, so that
 * the font and units are known before any element is read, and reads the band sections in a second
 * pass. A Lecteur carries the current line number into every errModeleIncorrect message.
 * finir_bande then converts element positions to mm and works out band heights, and charger_modele
 * reads a whole file and hands it to lire_modele.
 */
#include "platform/reports/modele.h"
#include "platform/reports/texte_papier.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace reports {

namespace {

// Used with the report font size to derive the width of one character when units = chars.
constexpr double mm_par_point = texte_papier::Mm_par_point;

// Lowercases ASCII letters only; other bytes, such as UTF-8 accented letters, pass unchanged, so
// keys and section names match case-insensitively only in ASCII.
std::string minuscules(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

// Strips spaces, tabs and CR at both ends; CR matters because lines are split on '\n' alone, so
// CRLF files leave a CR at each line end.
std::string_view rogner(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// ASCII letters, digits and underscore only, and not empty; a leading digit is accepted, so "2021"
// passes.
bool est_identifiant(std::string_view s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Reading of one template: keeps the file name and the line for messages.
class Lecteur {
public:
    Lecteur(std::string nom) : nom_(std::move(nom)) {}

    // Every parse error goes through here, so messages name the template and the line last set
    // with ligne(n).
    [[noreturn]] void faute(const std::string& quoi) const {
        throw Erreur_etat(errModeleIncorrect,
                          "Modèle " + nom_ + ", ligne " + std::to_string(ligne_) + " : " + quoi);
    }

    // Set before each line is handled, so a fault raised deep in parsing still reports the right
    // file line.
    void ligne(int n) { ligne_ = n; }
    int ligne() const { return ligne_; }

    // Uses std::from_chars, so the decimal point is always '.', whatever the locale, and a leading
    // '+' is rejected; the whole trimmed text must be consumed, so "5mm" fails at 'm'.
    double nombre(std::string_view s) const {
        s = rogner(s);
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size() || s.empty())
            faute("nombre attendu au lieu de « " + std::string(s) + " »");
        return v;
    }

    // Splits at the first '.', and both sides must be identifiers: "Clients.nom" gives {Clients,
    // nom}, while "a.b.c" fails because "b.c" is not an identifier.
    Ref_champ champ(std::string_view s) const {
        s = rogner(s);
        auto point = s.find('.');
        if (point == std::string_view::npos || !est_identifiant(s.substr(0, point)) ||
            !est_identifiant(s.substr(point + 1)))
            faute("champ attendu sous la forme Table.champ au lieu de « " + std::string(s) + " »");
        return {std::string(s.substr(0, point)), std::string(s.substr(point + 1))};
    }

    // Returns 0xRRGGBB. The short form is widened by doubling each digit, so "#1a3" is read as
    // "#11aa33", and all six hex digits must parse.
    unsigned couleur(std::string_view s) const {
        s = rogner(s);
        if (s.size() == 4 && s[0] == '#') {
            std::string long_{'#', s[1], s[1], s[2], s[2], s[3], s[3]};
            return couleur(long_);
        }
        unsigned v = 0;
        if (s.size() != 7 || s[0] != '#' ||
            std::from_chars(s.data() + 1, s.data() + 7, v, 16).ptr != s.data() + 7)
            faute("couleur attendue sous la forme #rrggbb au lieu de « " + std::string(s) + " »");
        return v;
    }

    // Splits a line into words; a quoted text (with "" for a quote) is one word, or the
    // value part of a word such as font="Noto Sans Arabic". A ";" that starts a word
    // begins a comment. `cite` tells, for each word, whether it was a whole quoted text.
    std::vector<std::string> mots(std::string_view l, std::vector<bool>* cite = nullptr) const {
        // Example: text "Total" bold font="Noto Sans" gives the words Total, bold and font=Noto
        // Sans, with cite true only for the first.
        std::vector<std::string> r;
        size_t i = 0;
        while (i < l.size()) {
            while (i < l.size() && (l[i] == ' ' || l[i] == '\t' || l[i] == '\r')) ++i;
            // A ';' begins a comment only at the start of a word; in x=5;y it stays part of the
            // word.
            if (i >= l.size() || l[i] == ';') break;
            std::string mot;
            // True only while every character so far came from quotes; an unquoted character in
            // the same word clears it, so "a"b counts as not quoted.
            bool entier_cite = l[i] == '"';
            while (i < l.size() && l[i] != ' ' && l[i] != '\t' && l[i] != '\r') {
                if (l[i] == '"') {
                    ++i;
                    for (;;) {
                        // An unclosed quote is an error, not the end of the word.
                        if (i >= l.size()) faute("guillemet fermant absent");
                        if (l[i] == '"') {
                            // A doubled quote inside quotes yields one literal quote: "a""b" gives
                            // a"b.
                            if (i + 1 < l.size() && l[i + 1] == '"') {
                                mot += '"';
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        mot += l[i++];
                    }
                } else {
                    entier_cite = false;
                    mot += l[i++];
                }
            }
            r.push_back(std::move(mot));
            if (cite) cite->push_back(entier_cite);
        }
        return r;
    }

    // Splits text content into literal and field segments, in order: "Total :
    // {sum(Ventes.montant)}" gives the literal "Total : " and then a Somme segment. "{{" and "}}"
    // stand for literal braces.
    std::vector<Segment> contenu(std::string_view s) const {
        std::vector<Segment> r;
        std::string texte;
        auto pousser_texte = [&] {
            if (!texte.empty()) {
                Segment seg;
                seg.texte = std::move(texte);
                r.push_back(std::move(seg));
                texte.clear();
            }
        };
        for (size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c == '{' && i + 1 < s.size() && s[i + 1] == '{') {
                texte += '{';
                ++i;
            } else if (c == '}' && i + 1 < s.size() && s[i + 1] == '}') {
                texte += '}';
                ++i;
            } else if (c == '{') {
                // The first '}' after the '{' closes the field, so a mask or a label cannot
                // contain '}'.
                auto fin = s.find('}', i);
                if (fin == std::string_view::npos) faute("accolade fermante absente");
                // Pending literal text is flushed first, so segments keep their order in the line.
                pousser_texte();
                r.push_back(champ_de_contenu(s.substr(i + 1, fin - i - 1)));
                i = fin;
            } else if (c == '}') {
                faute("accolade fermante sans accolade ouvrante");
            } else {
                texte += c;
            }
        }
        pousser_texte();
        return r;
    }

private:
    // Reads expr[:mask][|value=text|...]. Labels are cut off first, so a ':' inside a label never
    // starts a mask; each label value is trimmed, but its text is kept as written.
    Segment champ_de_contenu(std::string_view dedans) const {
        Segment seg;
        auto barre = dedans.find('|');
        if (barre != std::string_view::npos) {
            std::string_view reste = dedans.substr(barre + 1);
            dedans = dedans.substr(0, barre);
            for (;;) {
                auto fin = reste.find('|');
                std::string_view choix = reste.substr(0, fin);
                auto egal = choix.find('=');
                // Every choice after a '|' needs '=', so "{T.c|}" is an error because its empty
                // choice has none.
                if (egal == std::string_view::npos) faute("libellé attendu sous la forme valeur=texte dans « " + std::string(choix) + " »");
                seg.libelles.emplace_back(std::string(rogner(choix.substr(0, egal))), std::string(choix.substr(egal + 1)));
                if (fin == std::string_view::npos) break;
                reste = reste.substr(fin + 1);
            }
        }
        auto deux_points = dedans.find(':');
        std::string_view expr = rogner(dedans.substr(0, deux_points));
        // The mask is everything after the first ':', untrimmed, so spaces in it are kept.
        if (deux_points != std::string_view::npos) seg.masque = std::string(dedans.substr(deux_points + 1));
        // Special names are matched case-insensitively: #PAGE and #page are the same.
        std::string e = minuscules(expr);
        if (e == "#page") seg.genre = Segment::Genre::Page;
        else if (e == "#pages") seg.genre = Segment::Genre::Pages;
        else if (e == "#line") seg.genre = Segment::Genre::Numero_ligne;
        else if (e == "#today") seg.genre = Segment::Genre::Date_jour;
        else if (e == "count" || e == "count()") seg.genre = Segment::Genre::Compte;
        else if (e.rfind("sum(", 0) == 0 && e.back() == ')') {
            seg.genre = Segment::Genre::Somme;
            // The field is taken from the trimmed original text, not the lowercased one, so
            // "SUM(Ventes.Montant)" keeps "Ventes.Montant".
            seg.champ = champ(expr.substr(4, expr.size() - 5));
        } else if (!e.empty() && e[0] == '#') {
            faute("champ spécial inconnu « " + std::string(expr) + " »");
        } else {
            seg.genre = Segment::Genre::Champ;
            seg.champ = champ(expr);
        }
        // Labels map values to texts, so they are allowed only on a plain field or a total.
        if (!seg.libelles.empty() && seg.genre != Segment::Genre::Champ && seg.genre != Segment::Genre::Somme)
            faute("libellés réservés aux champs et aux totaux");
        return seg;
    }

    std::string nom_;
    int ligne_ = 0;
};

// The value of a key without its trailing comment (a ";" after a blank, outside quotes).
std::string sans_commentaire(std::string_view v) {
    // Holds the quote character that opened the current quoted run, or 0 outside quotes; both "
    // and ' are tracked.
    char guillemet = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (guillemet) {
            if (c == guillemet) guillemet = 0;
        } else if (c == '"' || c == '\'') {
            guillemet = c;
        } else if (c == ';' && (i == 0 || v[i - 1] == ' ' || v[i - 1] == '\t')) {
            v = v.substr(0, i);
            break;
        }
    }
    return std::string(rogner(v));
}

// Scale factors for element positions and sizes: with chars, x values count character widths and y
// values count lines; otherwise values are already mm.
struct Unites {
    bool caracteres = false;
    // Placeholders; lire_modele sets both after the first pass, once the report font size is
    // final.
    double mm_caractere = 1, mm_ligne = 1;
    double x(double v) const { return caracteres ? v * mm_caractere : v; }
    double y(double v) const { return caracteres ? v * mm_ligne : v; }
};

// Handles one key of the [report] section; cle arrives trimmed and lowercased, while valeur is
// still raw.
void lire_cle_etat(Lecteur& lec, Modele& m, Unites& u, const std::string& cle, std::string_view valeur) {
    if (cle == "filter") {
        // The filter is kept as raw text less its trailing comment, not split into words, so its
        // quotes survive.
        m.filtre = sans_commentaire(valeur);
        return;
    }
    auto mots = lec.mots(valeur);
    auto un_mot = [&]() -> std::string {
        if (mots.size() != 1) lec.faute("une seule valeur attendue pour « " + cle + " »");
        return mots[0];
    };
    if (cle == "page") {
        // One or two words: a format and an optional orientation, which defaults to portrait.
        if (mots.empty() || mots.size() > 2) lec.faute("page attendue : A4 portrait, A4 landscape...");
        std::string format = minuscules(mots[0]);
        double l, h;
        if (format == "a4") l = 210, h = 297;
        else if (format == "a3") l = 297, h = 420;
        else if (format == "a5") l = 148, h = 210;
        else if (format == "letter") l = 215.9, h = 279.4;
        else lec.faute("format de page inconnu « " + mots[0] + " »");
        std::string sens = mots.size() == 2 ? minuscules(mots[1]) : "portrait";
        // Landscape swaps the sizes: A4 landscape becomes 297 wide and 210 high.
        if (sens == "landscape") std::swap(l, h);
        else if (sens != "portrait") lec.faute("orientation inconnue « " + mots[1] + " »");
        m.largeur_page = l;
        m.hauteur_page = h;
    } else if (cle == "margins") {
        std::vector<double> v;
        for (auto& s : mots) v.push_back(lec.nombre(s));
        // One value sets all four margins; two give top/bottom and right/left, so "10 15" becomes
        // 10, 15, 10, 15 in top, right, bottom, left order. Margins are stored as read and never
        // go through Unites.
        if (v.size() == 1) v = {v[0], v[0], v[0], v[0]};
        else if (v.size() == 2) v = {v[0], v[1], v[0], v[1]};
        else if (v.size() != 4) lec.faute("marges : 1, 2 ou 4 valeurs attendues");
        m.marge_haut = v[0], m.marge_droite = v[1], m.marge_bas = v[2], m.marge_gauche = v[3];
    } else if (cle == "font") {
        if (mots.empty() || mots.size() > 2) lec.faute("police attendue : \"Famille\" taille");
        // Quotes are already stripped by mots, so a family name with spaces arrives whole.
        m.police.famille = mots[0];
        if (mots.size() == 2) m.police.taille = lec.nombre(mots[1]);
        // Checked even when no size was given, so an earlier size of zero or less is caught as
        // well.
        if (m.police.taille <= 0) lec.faute("taille de police incorrecte");
    } else if (cle == "units") {
        std::string v = minuscules(un_mot());
        if (v == "chars") u.caracteres = true;
        else if (v == "mm") u.caracteres = false;
        else lec.faute("unité inconnue « " + v + " » (mm ou chars)");
    } else if (cle == "direction") {
        std::string v = minuscules(un_mot());
        if (v == "rtl") m.droite_gauche = true;
        else if (v == "ltr") m.droite_gauche = false;
        else lec.faute("sens inconnu « " + v + " » (ltr ou rtl)");
    } else if (cle == "source") {
        m.source = un_mot();
        if (!est_identifiant(m.source)) lec.faute("nom de table incorrect « " + m.source + " »");
    } else if (cle == "join") {
        // Table [as Name] on A.x = B.y [when formula]
        Jointure j;
        const std::string texte = sans_commentaire(valeur);
        const std::string bas = minuscules(texte);
        // Looks for "when" as a separate word, case-insensitively; "whenever" is skipped.
        // Positions in bas match texte because minuscules keeps every byte in place.
        for (size_t p = bas.find("when"); p != std::string::npos; p = bas.find("when", p + 1)) {
            const bool seul = (p == 0 || bas[p - 1] == ' ' || bas[p - 1] == '\t') &&
                              (p + 4 == bas.size() || bas[p + 4] == ' ' || bas[p + 4] == '\t');
            if (!seul) continue;
            // The condition is taken from the original text, so its case is kept.
            j.condition = std::string(rogner(std::string_view(texte).substr(p + 4)));
            if (j.condition.empty()) lec.faute("condition attendue après « when »");
            // The words are split again from the part before "when", so the condition is not read
            // as part of the join.
            mots = lec.mots(std::string_view(texte).substr(0, p));
            break;
        }
        size_t i = 0;
        // Example: "Clients as C on Ventes.client = C.id when C.actif" gives table Clients, alias
        // C and condition "C.actif".
        if (mots.empty() || !est_identifiant(mots[0])) lec.faute("jointure attendue : Table on A.x = B.y");
        j.table = mots[i++];
        j.alias = j.table;
        if (i + 1 < mots.size() && minuscules(mots[i]) == "as") {
            j.alias = mots[i + 1];
            if (!est_identifiant(j.alias)) lec.faute("nom incorrect « " + j.alias + " »");
            i += 2;
        }
        if (i >= mots.size() || minuscules(mots[i]) != "on") lec.faute("« on » attendu dans la jointure");
        ++i;
        std::string reste;
        // The words after "on" are joined without spaces, so "A.x = B.y" and "A.x=B.y" both become
        // "A.x=B.y" before the split at '='.
        for (; i < mots.size(); ++i) reste += mots[i];
        auto egal = reste.find('=');
        if (egal == std::string::npos) lec.faute("« = » attendu dans la jointure");
        j.gauche = lec.champ(std::string_view(reste).substr(0, egal));
        j.droite = lec.champ(std::string_view(reste).substr(egal + 1));
        m.jointures.push_back(std::move(j));
    } else if (cle == "order") {
        std::string tout(valeur);
        std::stringstream ss(tout);
        std::string partie;
        // One sort key per comma-separated part, in order: "Clients.nom, Ventes.date desc" gives
        // two keys, the second descending.
        while (std::getline(ss, partie, ',')) {
            auto mp = lec.mots(partie);
            if (mp.empty() || mp.size() > 2) lec.faute("tri attendu : Table.champ [desc], ...");
            Tri t{lec.champ(mp[0]), false};
            if (mp.size() == 2) {
                std::string s = minuscules(mp[1]);
                if (s == "desc") t.descendant = true;
                else if (s != "asc") lec.faute("« desc » attendu au lieu de « " + mp[1] + " »");
            }
            m.tri.push_back(t);
        }
    } else {
        lec.faute("clé inconnue « " + cle + " »");
    }
}

// Reads one element line into band b; the caller skips lines with no words, so mots[0] exists.
void lire_element(Lecteur& lec, const Modele& m, Bande& b, std::string_view ligne) {
    std::vector<bool> cite;
    auto mots = lec.mots(ligne, &cite);
    Element e;
    e.ligne = lec.ligne();
    // Each element starts from the report font, and the options below change only that element's
    // copy.
    e.police = m.police;
    std::string genre = minuscules(mots[0]);
    if (genre == "text") e.genre = Element::Genre::Texte;
    else if (genre == "line") e.genre = Element::Genre::Trait;
    else if (genre == "vline") e.genre = Element::Genre::Trait_vertical;
    else if (genre == "box") e.genre = Element::Genre::Cadre;
    else lec.faute("élément inconnu « " + mots[0] + " »");
    bool contenu_vu = false;
    for (size_t i = 1; i < mots.size(); ++i) {
        const std::string& mot = mots[i];
        // A word that was wholly quoted is the element's content; a quoted value after '='
        // (font="...") is an option instead.
        if (cite[i]) {
            if (e.genre != Element::Genre::Texte) lec.faute("seul un « text » a un contenu");
            if (contenu_vu) lec.faute("un seul contenu par élément");
            e.contenu = lec.contenu(mot);
            contenu_vu = true;
            continue;
        }
        auto egal = mot.find('=');
        std::string cle = minuscules(mot.substr(0, egal));
        std::string val = egal == std::string::npos ? std::string() : mot.substr(egal + 1);
        // Words without '=' are flags; when several alignment flags are given, the last one wins.
        if (egal == std::string::npos) {
            if (cle == "left") e.alignement = Alignement::Gauche;
            else if (cle == "right") e.alignement = Alignement::Droite;
            else if (cle == "center") e.alignement = Alignement::Centre;
            else if (cle == "start") e.alignement = Alignement::Debut;
            else if (cle == "bold") e.police.gras = true;
            else if (cle == "italic") e.police.italique = true;
            else if (cle == "underline") e.police.souligne = true;
            else if (cle == "wrap") e.retour_ligne = true;
            else lec.faute("option inconnue « " + mot + " »");
        } else if (cle == "x") e.x = lec.nombre(val);
        else if (cle == "y") e.y = lec.nombre(val);
        else if (cle == "w") e.largeur = lec.nombre(val);
        else if (cle == "h") e.hauteur = lec.nombre(val);
        else if (cle == "size") e.police.taille = lec.nombre(val);
        else if (cle == "font") e.police.famille = val;
        else if (cle == "pen") e.epaisseur = lec.nombre(val);
        else if (cle == "color") e.couleur = lec.couleur(val);
        else if (cle == "fill") e.fond = lec.couleur(val);
        else if (cle == "dir") {
            std::string v = minuscules(val);
            if (v == "rtl") e.droite_gauche = true;
            else if (v == "ltr") e.droite_gauche = false;
            else if (v == "auto") e.droite_gauche.reset();
            else lec.faute("dir : rtl, ltr ou auto");
        }
        else lec.faute("option inconnue « " + cle + " »");
    }
    if (e.genre == Element::Genre::Texte && !contenu_vu) lec.faute("contenu entre guillemets attendu");
    if (e.police.taille <= 0) lec.faute("taille de police incorrecte");
    // Values down to -1 pass because finir_bande treats a negative width or height as not given
    // and works it out.
    if (e.largeur < -1 || e.hauteur < -1 || e.epaisseur < 0) lec.faute("dimension négative");
    b.elements.push_back(std::move(e));
}

// Converts the units of a band to mm and works out its height.
void finir_bande(const Modele& m, const Unites& u, Bande& b) {
    double bas = 0;
    for (auto& e : b.elements) {
        // x is converted before the width is derived, so the remaining width below is computed in
        // mm.
        e.x = u.x(e.x);
        e.y = u.y(e.y);
        if (e.largeur >= 0) e.largeur = u.x(e.largeur);
        else e.largeur = std::max(0.0, m.largeur_utile() - e.x);
        if (e.hauteur >= 0) e.hauteur = u.y(e.hauteur);
        else if (e.genre == Element::Genre::Texte) e.hauteur = texte_papier::hauteur_ligne(e.police.taille);
        if (e.genre == Element::Genre::Trait) e.hauteur = 0;
        if (e.genre == Element::Genre::Trait_vertical) e.largeur = 0;
        // The band bottom is the lowest element bottom, and a horizontal line adds its pen width:
        // a line at y=10 with pen=0.5 reaches 10.5.
        bas = std::max(bas, e.y + std::max(0.0, e.hauteur) + (e.genre == Element::Genre::Trait ? e.epaisseur : 0));
    }
    // A given height, like element y values, is in band units and is converted here; otherwise the
    // band is as tall as its lowest element.
    if (b.hauteur_donnee) b.hauteur = u.y(b.hauteur);
    else b.hauteur = bas;
    // Elements that take the band's height.
    for (auto& e : b.elements)
        if (e.hauteur < 0) e.hauteur = std::max(0.0, b.hauteur - e.y);
}

}  // namespace

Modele lire_modele(std::string_view texte, const std::string& nom) {
    Modele m;
    m.nom = nom;
    Lecteur lec(nom);
    Unites u;

    // Sections are read in two steps: the [report] keys first (units and the font
    // decide how elements read), then the bands.
    struct Ligne {
        int numero;
        std::string_view texte;
    };
    std::vector<Ligne> lignes;
    {
        int n = 0;
        size_t debut = 0;
        // A UTF-8 byte-order mark at the start is skipped, so it does not end up in the first
        // line.
        if (texte.substr(0, 3) == "\xEF\xBB\xBF") debut = 3;  // byte-order mark
        // "<=" also reads a last line with no newline; a text ending in '\n' yields an empty final
        // line, which is skipped.
        while (debut <= texte.size()) {
            auto fin = texte.find('\n', debut);
            if (fin == std::string_view::npos) fin = texte.size();
            ++n;
            auto l = rogner(texte.substr(debut, fin - debut));
            // Lines starting with ';' or '#' are comments; n still counts them, so messages give
            // the line as it is in the file.
            if (!l.empty() && l[0] != ';' && l[0] != '#') lignes.push_back({n, l});
            debut = fin + 1;
        }
    }

    enum class Section { Aucune, Etat, Bande };
    Section section = Section::Aucune;
    // Points into m at the current band; it is set again at each section header, just after
    // bande_de, which may grow m.groupes.
    Bande* bande = nullptr;
    bool groupe_entete = false;

    // Maps a section name to its band, case-insensitively. "group header F" and "group footer F"
    // share one Groupe, matched by field name in any case and created on first sight, so groups
    // keep their order of first appearance.
    auto bande_de = [&](std::string_view nom_section) -> Bande* {
        std::string s = minuscules(nom_section);
        if (s == "report header") return &m.entete_etat;
        if (s == "page header") return &m.entete_page;
        if (s == "detail") return &m.detail;
        if (s == "report footer") return &m.pied_etat;
        if (s == "page footer") return &m.pied_page;
        for (const char* prefixe : {"group header ", "group footer "}) {
            std::string p = prefixe;
            if (s.rfind(p, 0) == 0) {
                Ref_champ c = lec.champ(nom_section.substr(p.size()));
                auto it = std::find_if(m.groupes.begin(), m.groupes.end(), [&](const Groupe& g) {
                    return minuscules(g.champ.texte()) == minuscules(c.texte());
                });
                if (it == m.groupes.end()) {
                    m.groupes.push_back(Groupe{c, {}, {}});
                    it = m.groupes.end() - 1;
                }
                groupe_entete = p == "group header ";
                return groupe_entete ? &it->entete : &it->pied;
            }
        }
        return nullptr;
    };

    // First step: section names and the [report] keys.
    for (auto& l : lignes) {
        lec.ligne(l.numero);
        // The first pass checks every section header, so the second pass can take the ']' position
        // as found.
        if (l.texte[0] == '[') {
            auto fin = l.texte.find(']');
            if (fin == std::string_view::npos || !rogner(l.texte.substr(fin + 1)).empty())
                lec.faute("section attendue sous la forme [nom]");
            std::string nom_section(rogner(l.texte.substr(1, fin - 1)));
            // Here every name other than "report" counts as a band; unknown names are reported in
            // the second pass.
            section = minuscules(nom_section) == "report" ? Section::Etat : Section::Bande;
            continue;
        }
        // Lines of bands, and lines before any section, are skipped in this pass; the second pass
        // rejects the latter.
        if (section == Section::Etat) {
            auto egal = l.texte.find('=');
            if (egal == std::string_view::npos) lec.faute("clé = valeur attendu");
            lire_cle_etat(lec, m, u, minuscules(rogner(l.texte.substr(0, egal))), l.texte.substr(egal + 1));
        }
    }
    // The character width and line height both derive from the report font size, which is final by
    // now, so "units = chars" follows the report font wherever the font key stood, not each
    // element's own size.
    u.mm_caractere = m.police.taille * mm_par_point * 0.55;
    u.mm_ligne = texte_papier::hauteur_ligne(m.police.taille);

    // Second step: the bands.
    section = Section::Aucune;
    for (auto& l : lignes) {
        lec.ligne(l.numero);
        if (l.texte[0] == '[') {
            auto fin = l.texte.find(']');
            std::string_view nom_section = rogner(l.texte.substr(1, fin - 1));
            if (minuscules(nom_section) == "report") {
                section = Section::Etat;
                continue;
            }
            bande = bande_de(nom_section);
            if (!bande) lec.faute("section inconnue [" + std::string(nom_section) + "]");
            // A band section may appear only once; presente stays set for the rest of the read.
            if (bande->presente) lec.faute("section [" + std::string(nom_section) + "] en double");
            bande->presente = true;
            section = Section::Bande;
            continue;
        }
        // [report] lines were already read in the first pass.
        if (section == Section::Etat) continue;
        if (section == Section::Aucune) lec.faute("section attendue avant cette ligne");
        // A band key (height = 5) or an element.
        auto mots = lec.mots(l.texte);
        if (mots.empty()) continue;
        std::string premier = minuscules(mots[0]);
        // The key is the text before the first '=' on the whole line: "height = 5" gives "height",
        // while "text x=5 ..." gives "text x" and is read as an element.
        auto egal = l.texte.find('=');
        std::string cle = egal == std::string_view::npos ? "" : minuscules(rogner(l.texte.substr(0, egal)));
        if (cle == "height") {
            // The height is in band units; finir_bande converts it.
            bande->hauteur = lec.nombre(l.texte.substr(egal + 1));
            if (bande->hauteur < 0) lec.faute("hauteur négative");
            bande->hauteur_donnee = true;
        } else if (cle == "newpage") {
            std::string v = minuscules(rogner(l.texte.substr(egal + 1)));
            if (v != "yes" && v != "no") lec.faute("newpage : yes ou no");
            bande->nouvelle_page = v == "yes";
        } else {
            lire_element(lec, m, *bande, l.texte);
        }
    }

    // All five fixed bands are finished, even absent ones; with no elements and no given height,
    // their height becomes 0.
    for (Bande* b : {&m.entete_etat, &m.entete_page, &m.detail, &m.pied_etat, &m.pied_page}) finir_bande(m, u, *b);
    for (auto& g : m.groupes) {
        finir_bande(m, u, g.entete);
        finir_bande(m, u, g.pied);
    }

    // The body is what the usable height leaves after the page header and footer; a template whose
    // margins or page bands leave no width or body is rejected.
    double corps = m.hauteur_utile() - m.entete_page.hauteur - m.pied_page.hauteur;
    if (m.largeur_utile() <= 0 || corps <= 0) {
        lec.ligne(0);
        throw Erreur_etat(errModeleIncorrect, "Modèle " + nom + " : marges ou bandes de page plus grandes que la page");
    }
    return m;
}

// Reads the whole file and parses it; messages show only the file name, not the full path.
Modele charger_modele(const std::string& chemin) {
    std::filesystem::path p(chemin);
    std::string nom = p.filename().string();
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing a filesystem error;
    // it maps to errModeleAbsent instead.
    if (!std::filesystem::is_regular_file(p, ec)) throw Erreur_etat(errModeleAbsent, "Fichier '" + nom + "' absent");
    // Opened in binary, so CR bytes stay in the text; rogner removes them from each line.
    std::ifstream f(p, std::ios::binary);
    if (!f) throw Erreur_etat(errModeleAbsent, "Fichier '" + nom + "' absent");
    std::stringstream ss;
    ss << f.rdbuf();
    return lire_modele(ss.str(), nom);
}

}  // namespace reports

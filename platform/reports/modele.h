// A report template read from its text file (see templates/FORMAT.md).
//
// Every position is converted to millimetres when the file is read, whatever units
// the template was written in; alignments are those of the template (before the
// mirroring of right-to-left pages, which the layout does).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace reports {

// Error numbers of the engine (Report::Numero_erreur).
inline constexpr int errModeleAbsent = 1;      // template file missing
inline constexpr int errModeleIncorrect = 2;   // template that cannot be read
inline constexpr int errFormule = 3;           // selection formula that does not parse
inline constexpr int errNomInconnu = 4;        // table or field the database does not have
inline constexpr int errBase = 5;              // database missing or unreadable
inline constexpr int errSortie = 6;            // PDF file or printer that cannot be written
inline constexpr int errAnnulee = 7;           // the clerk cancelled it: nothing printed, nothing told

struct Erreur_etat : std::runtime_error {
    int Numero;
    Erreur_etat(int numero, const std::string& texte) : std::runtime_error(texte), Numero(numero) {}
};

// A field as a template or a formula names it: table (or join alias) and field.
struct Ref_champ {
    std::string table;
    std::string champ;
    std::string texte() const { return table + "." + champ; }
};

// Debut (a template's `start`) is the start of the text's own reading: the left
// for a text laid out left to right, the right for one laid out right to left,
// whatever the page's direction. The layout resolves it to Gauche or Droite.
enum class Alignement { Gauche, Centre, Droite, Debut };

struct Police {
    std::string famille;
    double taille = 9;  // points
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    friend bool operator==(const Police&, const Police&) = default;
};

// One piece of a text's content.
struct Segment {
    enum class Genre { Texte, Champ, Somme, Compte, Numero_ligne, Page, Pages, Date_jour };
    Genre genre = Genre::Texte;
    std::string texte;                   // Texte: the literal text
    Ref_champ champ;                     // Champ, Somme
    std::optional<std::string> masque;   // as written after ":" (blanks kept)
    // Champ: labels by value ({Tampon.nature|1=Aides|2=Prêts|*=Autres}); "*" for any other.
    std::vector<std::pair<std::string, std::string>> libelles;
};

struct Element {
    enum class Genre { Texte, Trait, Trait_vertical, Cadre };
    Genre genre = Genre::Texte;
    double x = 0, y = 0;
    double largeur = -1;  // -1: up to the right margin
    double hauteur = -1;  // -1: one line of the font (text), the band's height (vline, box)
    Alignement alignement = Alignement::Gauche;
    Police police;
    bool retour_ligne = false;
    std::optional<bool> droite_gauche;  // dir=rtl / dir=ltr; none: from the text's letters
    double epaisseur = 0.25;    // mm
    unsigned couleur = 0;       // 0xRRGGBB
    std::optional<unsigned> fond;
    std::vector<Segment> contenu;
    int ligne = 0;  // line of the template file, for messages
};

struct Bande {
    std::vector<Element> elements;
    double hauteur = 0;          // mm (computed from the elements unless given)
    bool hauteur_donnee = false;
    bool nouvelle_page = false;  // group header: new page for every group but the first
    bool presente = false;       // the section is in the file
};

struct Groupe {
    Ref_champ champ;
    Bande entete, pied;
};

struct Jointure {
    std::string table;
    std::string alias;  // the name fields use; the table name when no "as"
    Ref_champ gauche, droite;
    std::string condition;  // formula text after "when": the row is joined only when it holds
};

struct Tri {
    Ref_champ champ;
    bool descendant = false;
};

struct Modele {
    std::string nom;  // file name, for messages

    double largeur_page = 210, hauteur_page = 297;  // mm
    double marge_haut = 10, marge_droite = 10, marge_bas = 10, marge_gauche = 10;
    Police police{"DejaVu Sans", 9};
    bool droite_gauche = false;

    std::string source;  // empty: no detail rows
    std::vector<Jointure> jointures;
    std::string filtre;  // formula text
    std::vector<Tri> tri;

    Bande entete_etat, entete_page, detail, pied_etat, pied_page;
    std::vector<Groupe> groupes;  // outermost first

    double largeur_utile() const { return largeur_page - marge_gauche - marge_droite; }
    double hauteur_utile() const { return hauteur_page - marge_haut - marge_bas; }
};

// Reads a template from its text; `nom` names it in messages. Throws Erreur_etat
// (errModeleIncorrect) with the line at fault.
Modele lire_modele(std::string_view texte, const std::string& nom);

// Reads a template file; a missing file throws Erreur_etat(errModeleAbsent,
// "Fichier '<name>' absent").
Modele charger_modele(const std::string& chemin);

}  // namespace reports

// Painting the laid-out pages with Qt: on a PDF file, a printer or an image.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/reports/document.h"

class QPainter;
class QPrinter;
class QImage;
class QString;

namespace forms {
class Progression;
}

namespace reports {

// Paints page `n` (0-based); the painter's device coordinates start at the paper's
// top-left corner and its logical resolution gives the scale.
void peindre_page(QPainter& p, const Document& doc, size_t n);

// A text as it is painted: laid out right to left, its numbers in left-to-right
// isolates, so that each reads as one number from left to right ("-3",
// "1 234.56") amid the Arabic words.
QString texte_peint(const Trace& t);

// The page as an image at `dpi` dots per inch, on white paper.
QImage image_de_page(const Document& doc, size_t n, double dpi);

// Writes the document to a PDF file. The file is written under a temporary name and
// renamed when complete, so a failure, or the Cancel of `progression` (step "Écriture du
// fichier", the pages written), leaves no file. Throws Erreur_etat(errSortie), or
// forms::Annulation.
void ecrire_pdf(const Document& doc, const std::string& chemin, forms::Progression* progression = nullptr);

// Prints every page on a printer already chosen; returns false when the printer
// cannot be opened. The pages printed are told to `progression` (step "Impression des
// pages"), which offers no Cancel there: the print system takes a job that was begun
// whole, and a Cancel would leave part of it on the printer.
bool imprimer(const Document& doc, QPrinter& imprimante, forms::Progression* progression = nullptr);

// How each text of the laid-out pages is painted in its box, by the rule for a text
// on paper (texte_papier.h): a one-line text wider than its column drawn narrower,
// then with its font stepped down as well; a wrapped text taller than its box with
// its font stepped down alike; only a text that would need a smaller font than the
// smallest cut at its box. Widths in mm; blanks around the text do not count.
struct Texte_place {
    size_t page = 0;   // 0-based
    size_t trace = 0;  // its index in the page's traces
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // where its ink runs on the paper (a cut text: its box)
    double largeur = 1;  // the share of its width it is drawn at
    double taille = 1;   // the share of its own size (its template's) it is drawn at
    double points = 0;   // the size it is drawn at
    bool coupe = false;
    bool retour_ligne = false;
    int lignes = 1;          // a wrapped text: its lines,
    double interligne = 0;   // and the distance (mm) between their baselines
    double base = 0;         // the baseline of its (first) line,
    double encre_haut = 0, encre_bas = 0;  // and its ink above and below that baseline
    double place = 0;   // the column's width, or the box's height for a wrapped text
    double besoin = 0;  // what the text takes at the size of its font
    double avance = 0;  // its width on one line at its own size
};
std::vector<Texte_place> places_des_textes(const Document& doc);

// The lines of a wrapped text of laid-out pages as they are painted, each without
// the blanks around it and the marks of its numbers' direction (none for a text on
// one line, or cut).
std::vector<std::string> lignes_du_texte(const Document& doc, const Texte_place& p);

// A quick measure of a Latin text, for the layout to pass over the texts that
// surely hold on their line without shaping them: the advance (mm) of each
// character below U+0250 in a font, made once per font.
struct Avances_latines {
    double mm[0x250] = {};
};
const Avances_latines& avances_latines(const Police& police);
// The width of a text from these advances, its letters side by side (-1 when it
// holds another character).
double largeur_latine(const Avances_latines& a, std::string_view texte);

// A text of the laid-out pages that does not hold in its place even so: a one-line
// text cut at its column's edge, a wrapped text cut at its box.
struct Texte_coupe {
    size_t page = 0;  // 0-based
    std::string texte;
    double place = 0;   // the column's width, or the box's height for a wrapped text
    double besoin = 0;  // what the text takes
    bool retour_ligne = false;
};
// Every such text of the document, measured with the fonts the pages are painted with.
std::vector<Texte_coupe> textes_coupes(const Document& doc);

// Makes sure a Qt GUI application exists (fonts and painting need one); when none was
// made by the program, one is made for offscreen use. Returns false when painting is
// impossible (a non-GUI Qt application already runs).
bool assurer_application_qt();

}  // namespace reports

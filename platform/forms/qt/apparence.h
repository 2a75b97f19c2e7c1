// Look of the Qt face: colours, fonts, pictures. Internal to platform/forms/qt.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <cmath>
#include <string>

#include "platform/forms/control.h"

namespace forms::qt {

inline int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }
inline int twips(int pixels) { return pixels * 15; }

inline QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string ss(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// A colour of the model (&H00BBGGRR, or a system colour) on the screen.
QColor couleur(long v);
// A font of the model: the family mapped to the fonts of this system (with
// Arabic glyphs), the size in points turned into pixels at 96 dpi.
QFont police(const Police& p);
// A text as the face hands it to Qt: written right to left (or laid out so,
// `droite_gauche`), its numbers in left-to-right isolates, so that each reads
// as one number from left to right ("-3", "1 234.56") amid the Arabic words.
QString affiche(const std::string& texte, bool droite_gauche = false);
// A caption (a label's, a title's, a button's, a tab's, a menu entry's, a
// message's) as the face hands it to Qt: as `affiche` gives it, and each of its
// Arabic lines kept in Arabic order whatever the direction of the widget that
// draws it (rt::Isoler_legende).
QString legende(const std::string& texte, bool droite_gauche = false);
// A caption without its access-key marks ("&Fichier" -> "Fichier", "&&" -> "&").
QString sans_marque(const std::string& caption);
// A picture by name: a file path, or one of the glyphs drawn here
// ("valider", "annuler", "quitter", "nouveau", "modifier", "supprimer",
// "imprimer", "rechercher", "debut", "precedent", "suivant", "dernier",
// "cocher", "decocher", "cocher_tout", "decocher_tout", ...).
// An unknown name gives a rounded square with its first letter.
QPixmap image(const std::string& nom, int cote);
// True when the name is a file that exists.
bool image_fichier(const std::string& nom);

// Sets the reading of the installed font families going on a thread of its own, before
// the application is made: the thread reads the system's font configuration at once, the
// families once appliquer_theme has set the application's theme.
void commencer_familles();
// The application could not be made: the thread begun for it ends without the families
// (a later theme sets the reading going again).
void abandonner_familles();
// The light theme of the application (style, palette, default font). Lets the reading of
// the installed font families begun before go on, else sets it going on a thread of its
// own.
void appliquer_theme();
// Waits until that thread has read the system's font configuration, where one reads it:
// before the face's first text measured on the screen (a window, a message box, a
// progress window shown), which would else read the configuration, and every font file
// where their cache is empty, a second time beside the thread.
void attendre_configuration_des_polices();
// Waits for that reading: before the application goes.
void attendre_familles();
// True while that reading runs.
bool familles_en_lecture();

}  // namespace forms::qt

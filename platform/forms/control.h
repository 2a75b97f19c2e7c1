// The base of every control, the containers, and the constants windows use.
//
// A control is a plain object that holds its properties; reading a property
// reads the object, setting one changes the object (and runs the event the old
// controls ran, e.g. Change when code sets a text box's Text). The desktop face
// draws the control from these properties; it never keeps a state of its own.
//
// Properties are read with X() and set with X(value):
//     Label1(7).Caption("Exercice : " + rt::Str(annee));
//     if (Text1(0).Text().empty()) ...
//
// Geometry is in twips (1 px = 15 twips at 96 dpi), relative to the container.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/evenement.h"
#include "platform/runtime/erreurs.h"

namespace forms {

class Control;
class Form;
class OptionButton;

// A run-time error of the window layer, with the number the old controls gave
// (340 no such element of a control array, 381 index out of range, 400 form
// already shown, 30009 invalid row, 30015 last row cannot be removed...).
struct Erreur : rt::Erreur_numerotee {
    using rt::Erreur_numerotee::Erreur_numerotee;
};

// ---- Constants ---------------------------------------------------------------

// Colours are &H00BBGGRR values; system colours have the high bit set.
constexpr long RGB(int r, int g, int b) { return long(r & 255) | (long(g & 255) << 8) | (long(b & 255) << 16); }
inline constexpr long vbBlack = 0x000000, vbWhite = 0xFFFFFF, vbRed = 0x0000FF, vbGreen = 0x00FF00,
                      vbBlue = 0xFF0000, vbYellow = 0x00FFFF, vbMagenta = 0xFF00FF, vbCyan = 0xFFFF00;
inline constexpr long vbWindowBackground = 0x80000005, vbWindowText = 0x80000008,
                      vbButtonFace = 0x8000000F, vbButtonText = 0x80000012, vbHighlight = 0x8000000D,
                      vbHighlightText = 0x8000000E, vbInfoBackground = 0x80000018;

// Key codes (KeyDown) and characters (KeyPress).
enum : int {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyEscape = 27, vbKeySpace = 32,
    vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36,
    vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40, vbKeyInsert = 45, vbKeyDelete = 46,
    vbKeyY = 89, vbKeyZ = 90,
    vbKeyF1 = 112, vbKeyF2, vbKeyF3, vbKeyF4, vbKeyF5, vbKeyF6, vbKeyF7, vbKeyF8, vbKeyF9, vbKeyF10,
    vbKeyF11, vbKeyF12,
};
// The kind of an edit of the clerk's in a box: a run of typed characters, or of
// Backspace and Delete, is one step of the box's history; any other edit (a paste,
// a cut, an undo, a key that types nothing) is a step of its own.
enum class Edition { Autre, Frappe, Effacement };

// Shift argument of KeyDown / MouseMove.
enum : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
// Button argument of the mouse events.
enum : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
// Mouse pointers.
enum : int { vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbHourglass = 11 };
// Alignment of labels and text boxes (grids: 0 left, 1 right, 2 centre too).
enum : int { vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2 };

struct Police {
    std::string Name;  // empty: the face's default font
    double Size = 8.25;  // points
    bool Bold = false, Italic = false, Underline = false;
    friend bool operator==(const Police&, const Police&) = default;
};

// What a face attaches to a control or a form; told when the object dies.
class Homologue {
public:
    virtual ~Homologue() = default;
    virtual void objet_detruit() = 0;
};

// ---- Containers --------------------------------------------------------------

// Something controls are placed in: a form, a frame, a panel, a page of a tab.
// Hiding or disabling a container hides or disables what it holds.
class Conteneur {
public:
    virtual ~Conteneur() = default;
    virtual Form& form() = 0;
    virtual bool visible_effectif() const = 0;
    virtual bool actif_effectif() const = 0;
    // The control that is this container (frame, panel, tab), null for a form.
    virtual Control* controle() { return nullptr; }
    // The page of the tab control when this container is one, else -1.
    virtual int page() const { return -1; }
};

// ---- Control -----------------------------------------------------------------

class Control {
public:
    Control(Conteneur& conteneur, std::string name);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // A control made on its own (an element of a control array) takes its memory
    // from those of the controls undone before it: a window opened makes and
    // undoes its controls by the hundred, each past the allocator's quick sizes.
    static void* operator new(std::size_t taille);
    static void operator delete(void* p, std::size_t taille) noexcept;

    const std::string& Name() const { return name_; }
    // Index in its control array, -1 for a single control.
    int Index() const { return index_; }
    Form& Parent() const { return *form_; }
    Conteneur& Container() const { return *conteneur_; }
    void Container(Conteneur& c);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Left(int v);
    void Top(int v);
    void Width(int v);
    void Height(int v);
    void Move(int left, int top, int width = -1, int height = -1);

    bool Visible() const { return visible_; }
    void Visible(bool v);
    bool Enabled() const { return enabled_; }
    void Enabled(bool v);
    // Visible and enabled with every container up to the form.
    bool visible_effectif() const;
    bool actif_effectif() const;

    // Focus order: setting a TabIndex moves the control to that place and
    // renumbers the others, as before. New controls come last.
    int TabIndex() const { return tab_index_; }
    void TabIndex(int v);
    bool TabStop() const { return tab_stop_; }
    void TabStop(bool v);
    // Read after the rest of its container, by rank (0: read in its place):
    // right after its last box, or after all of it (a_la_fin); set by
    // Lire_apres_les_champs.
    int Rang_lecture() const { return rang_lecture_; }
    bool Lu_a_la_fin() const { return lu_a_la_fin_; }
    void Rang_lecture(int v, bool a_la_fin = false);
    // The block it is read in with others of its container, as a frame's
    // controls are (0: none); set by Lire_en_bloc.
    int Bloc_lecture() const { return bloc_lecture_; }
    void Bloc_lecture(int v) { bloc_lecture_ = v; }

    const std::string& Tag() const { return tag_; }
    void Tag(std::string v) { tag_ = std::move(v); }
    const std::string& ToolTipText() const { return tooltip_; }
    void ToolTipText(std::string v);

    long BackColor() const { return back_color_; }
    void BackColor(long v);
    long ForeColor() const { return fore_color_; }
    void ForeColor(long v);
    const Police& Font() const { return police_; }
    void Font(const Police& p);
    void FontName(std::string v);
    void FontSize(double v);
    void FontBold(bool v);
    void FontItalic(bool v);
    void FontUnderline(bool v);
    bool RightToLeft() const { return rtl_; }
    void RightToLeft(bool v);
    int MousePointer() const { return pointer_; }
    void MousePointer(int v);

    // Gives the focus to this control: LostFocus of the control that had it,
    // then GotFocus of this one. Ignored for a control that cannot take the
    // focus or is hidden or disabled. Before the form shows, it only chooses
    // the control that will have the focus when it shows.
    void SetFocus();
    bool a_le_focus() const;
    // Brings the control in front of its siblings (0) or behind them (1).
    void ZOrder(int position = 0);
    // The face redraws from the properties by itself; kept for the old calls.
    void Refresh() {}

    // Events. A handler of a single control takes the event's arguments; the
    // handler of a control array takes the Index first (tableau.h).
    Evenement<> Click, DblClick, Change, GotFocus, LostFocus;
    Evenement<int&> KeyPress;                       // KeyAscii: change it, or 0 to drop the key
    Evenement<int&, int> KeyDown, KeyUp;            // KeyCode (0 drops it), Shift
    Evenement<int, int, float, float> MouseMove, MouseDown, MouseUp;  // Button, Shift, X, Y (twips)

    // ---- What the user does: used by the faces and by tests. Every one of
    // them does nothing on a hidden or disabled control.
    // A click: the focus first when the control takes it (and stops there if
    // the focus was refused, e.g. sent back by a LostFocus), then the click.
    virtual void User_click();
    virtual void User_dblclick();
    void User_mouse_move(float x = 0, float y = 0, int button = 0, int shift = 0);
    void User_mouse_down(float x = 0, float y = 0, int button = vbLeftButton, int shift = 0);
    void User_mouse_up(float x = 0, float y = 0, int button = vbLeftButton, int shift = 0);
    // Keys reach the control that has the focus: these give it the focus first
    // (if the focus is refused, e.g. sent back by a LostFocus, the keys go
    // where the focus stayed, as they would for the user).
    // Type sends each character through the KeyPress path; "\r", "\b" and
    // "\x1b" are Enter, Backspace and Escape (KeyDown, then KeyPress), "\t"
    // is the Tab key (focus to the next control, no KeyPress).
    void Type(std::string_view text);
    void Press(int KeyAscii);
    void Key_down(int KeyCode, int Shift = 0);
    void Key_up(int KeyCode, int Shift = 0);

    // ---- For the faces.
    // Can this kind of control take the focus (text box, list, button...)?
    virtual bool prend_focus() const { return false; }
    // Does a click with the mouse give it the focus? A picture button takes the
    // focus from the keys only: a click leaves the focus where it was.
    virtual bool focus_au_clic() const { return prend_focus(); }
    // A field: a control that takes what the clerk types or chooses (a box, a
    // list, an option, a check box, a grid), where a window's first focus goes.
    virtual bool champ() const { return false; }
    // The control as an option button (none for the others): an option finds the
    // options of its group among its window's controls without asking each its type.
    virtual OptionButton* comme_option() { return nullptr; }
    // A number that changes each time a property shown by the face changes.
    std::uint64_t version() const { return version_; }
    int ordre_creation() const { return ordre_; }
    // Stacking among siblings: higher is in front (creation order, then ZOrder).
    long ordre_z() const { return z_; }
    Homologue* homologue() const { return homologue_; }
    void homologue(Homologue* h) { homologue_ = h; }

    // What of its window names the control beyond its list of controls: a
    // picture button's caption (legende), the hover marks (survol). When the
    // control goes, the window tells only these (Form::oublier).
    enum : unsigned { Nomme_legende = 1, Nomme_survol = 2 };
    void nomme_par(unsigned m) { nomme_par_ |= m; }
    bool nomme_par_aucun(unsigned m) const { return (nomme_par_ & m) == 0; }
    // The control `c`, a caption this one may name, goes (Image).
    virtual void legende_partie(const Control* c) {}

    // A button that leaves the entry (a cancel, close, back or quit picture, a
    // Cancel or "Annuler"/"Quitter" command button): the clerk's click on it, or
    // a key that clicks it, drops typed work only with a yes (Form::Abandon_accepte).
    virtual bool quitte_la_saisie() const { return false; }
    // A box whose text is no work of the clerk's (a date or a period to list or
    // print, a calculator's figures): what is typed there asks nothing before it
    // goes (Form::Saisie_en_cours).
    void Sans_travail(bool v = true) { sans_travail_ = v; }
    bool Sans_travail() const { return sans_travail_; }
    // A panel hidden a while by another shown in its place (an entry under the
    // chapters it was typed for), to come back as it was: what its boxes hold
    // stays typed work while it is hidden (Form::Saisie_en_cours).
    void Garde_la_saisie(bool v = true) { garde_saisie_ = v; }
    bool Garde_la_saisie() const { return garde_saisie_; }

    // What the control itself does with a key once the handlers let it through.
    virtual void touche_caractere(int KeyAscii) {}
    virtual void touche_bas(int KeyCode, int Shift) {}
    // What the control does as the focus comes to it, however it came (Tab,
    // Shift+Tab, Enter, a click, the window's code), before its GotFocus runs:
    // a text box selects its whole text (TextBox).
    virtual void focus_recu() {}
    // The click a key or a caption gives the button it stands for (Enter or
    // Space on it, a click on its caption): a button that leaves the entry asks
    // first, as a click of the mouse on it does.
    void clic_confirme();

protected:
    void modifie();
    // The click once the focus rules passed: by default, the Click event.
    virtual void clic() { Click(); }
    bool accepte_utilisateur() const { return visible_effectif() && actif_effectif(); }
    // The focus part of a user action; false when the control did not get it.
    // A click gives the focus only to a control that takes it on a click.
    bool focus_utilisateur(bool clic = false);

private:
    template <class T>
    friend class Tableau;
    friend class Form;
    friend class Libelles;

    Form* form_;
    Conteneur* conteneur_;
    std::string name_;
    int index_ = -1;
    int ordre_ = 0;
    long z_ = 0;
    int left_ = 0, top_ = 0, width_ = 1215, height_ = 375;
    bool visible_ = true, enabled_ = true, tab_stop_ = true, rtl_ = false, lu_a_la_fin_ = false, sans_travail_ = false,
         garde_saisie_ = false;
    int tab_index_ = 0, rang_lecture_ = 0, bloc_lecture_ = 0;
    std::string tag_, tooltip_;
    long back_color_ = vbButtonFace, fore_color_ = vbButtonText;
    Police police_;
    int pointer_ = vbDefault;
    std::uint64_t version_ = 1;
    Homologue* homologue_ = nullptr;
    unsigned nomme_par_ = 0;
    // The last of its captions in its window's (Libelles), -1 for none.
    int libelle_ = -1;
};

}  // namespace forms

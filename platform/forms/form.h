// A window: the base class every window class derives from.
//
//   class F_Pret : public forms::Form {
//   public:
//       forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
//       forms::Tableau<forms::Image> Image1{*this, "Image1"};
//       F_Pret() : Form("F_Pret") { ...place the controls, wire the handlers... }
//   protected:
//       void Form_Load() override { forms::Centrer_form(*this); ... }
//   };
//
//   F_Pret f;               // one object per opening
//   f.Show(forms::vbModal); // Form_Load, shown, returns once the window is unloaded
//
// The form's own events are virtual functions to override. Everything a form
// shows is in its properties and those of its controls; the desktop face in use
// (desktop.h) draws it and sends the user's actions back here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

class Menu;
class Survol;
class Libelles;

enum : int { vbModeless = 0, vbModal = 1 };
// UnloadMode of Form_QueryUnload.
enum : int { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3 };
// WindowState.
enum : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };
// Form BorderStyle.
enum : int { vbBSNone = 0, vbFixedSingle = 1, vbSizable = 2, vbFixedDialog = 3, vbFixedToolWindow = 4 };

class Form : public Conteneur {
public:
    explicit Form(std::string name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }

    const std::string& Caption() const { return caption_; }
    void Caption(std::string v);
    // Outer size and place, twips, title bar and borders included.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Left(int v);
    void Top(int v);
    void Width(int v);
    void Height(int v);
    void Move(int left, int top, int width = -1, int height = -1);
    // The inside, where the controls are placed: the outer size less the
    // borders, the title bar (unless BorderStyle is 0) and the menu bar.
    int ScaleWidth() const;
    int ScaleHeight() const;

    int BorderStyle() const { return border_style_; }
    void BorderStyle(int v);
    bool ControlBox() const { return control_box_; }
    void ControlBox(bool v);
    bool MaxButton() const { return max_button_; }
    void MaxButton(bool v);
    bool MinButton() const { return min_button_; }
    void MinButton(bool v);
    int WindowState() const { return window_state_; }
    void WindowState(int v);
    int MousePointer() const { return pointer_; }
    void MousePointer(int v);
    long BackColor() const { return back_color_; }
    void BackColor(long v);
    const std::string& Icon() const { return icon_; }
    void Icon(std::string v);
    bool KeyPreview() const { return key_preview_; }
    void KeyPreview(bool v) { key_preview_ = v; }
    bool RightToLeft() const { return rtl_; }
    void RightToLeft(bool v);
    // The window speaks Arabic (Libeller gave it its Arabic captions): the
    // questions the kit adds to it are asked in Arabic. Its keys go through it
    // as in French: its layout is the same in both languages.
    bool En_arabe() const { return en_arabe_; }
    void En_arabe(bool v) { en_arabe_ = v; }
    const Police& Font() const { return police_; }
    void Font(const Police& p);
    const std::string& Tag() const { return tag_; }
    void Tag(std::string v) { tag_ = std::move(v); }

    // Loaded: Form_Load has run and the form was not unloaded since.
    bool Loaded() const { return loaded_; }
    // Shown on the screen (loaded and not hidden).
    bool Visible() const { return visible_; }
    bool Modal() const { return modal_; }

    // Loads the form (Form_Load) without showing it.
    void Load();
    // Loads the form if needed and shows it. Modal: returns once the form is
    // hidden or unloaded. A form unloaded by its own Form_Load never shows.
    void Show(int modal = vbModeless);
    void Hide();
    // Unloads the form from code: Form_QueryUnload (vbFormCode) and
    // Form_Unload, either of which may cancel; then the window closes.
    void Unload();

    // The face redraws from the properties by itself; kept for the old calls.
    void Refresh() {}

    // The control that has the focus, or null.
    Control* ActiveControl() const { return actif_; }
    // Shows a menu at the mouse and returns after the choice; the chosen
    // item's Click has run by then. Any menu may be popped up, also one of a
    // form that is loaded but never shown.
    void PopupMenu(Menu& menu);

    // ---- What the user does (faces and tests).
    // The close box of the title bar: Form_QueryUnload (vbFormControlMenu),
    // then the unload.
    void User_close();
    void User_click();
    void User_dblclick();
    void User_mouse_move(float x = 0, float y = 0, int button = 0, int shift = 0);
    // The pointer leaves the window: its hover marks go, the persistent ones too.
    // Showing a modal window does the same for the window the pointer was over.
    void User_mouse_leave();
    // Keys typed while this form is active go to its active control (or to the
    // form itself when no control has the focus). See Control::Type.
    void Type(std::string_view text);
    void Press(int KeyAscii);
    void Key_down(int KeyCode, int Shift = 0);
    void Key_up(int KeyCode, int Shift = 0);

    // ---- For the faces and the controls.
    const std::vector<Control*>& Controls() const { return controles_; }
    // Menus of the menu bar, in order.
    const std::vector<Menu*>& Menus() const { return menus_; }
    // Controls that can take the focus, in the reading order of the window:
    // the lines from top to bottom, each from left to right, in either
    // language (the layout is the same in both); what a frame, a panel or a
    // tab holds is read in its place, as one block.
    std::vector<Control*> ordre_focus() const;
    // Moves the focus to the next (or previous) control in reading order,
    // skipping what is hidden, disabled or has no size; it never leaves the window.
    void focus_suivant(int sens = 1);
    // A character on its way to control c as a typed key: the form's KeyPress
    // first with KeyPreview, then c's, each of which may change it or drop it.
    // Returns the key that reaches c, 0 when dropped.
    int filtrer_touche(Control& c, int KeyAscii);
    // The controls Tab stops at now (shown, enabled, with a size, not covered),
    // in order.
    std::vector<Control*> arrets_tabulation() const;
    // A panel, a frame or a tab control drawn over half of c or more hides it
    // (a panel opened over the window's buttons): the focus never goes there.
    bool couvert(const Control& c) const;
    // Alt with a letter: the picture button (or command button) whose caption
    // marks that letter ("&Valider") is clicked. False when none does.
    bool Touche_acces(int KeyCode);
    // Escape in a modal window: its Cancel command button, else its cancel or
    // quit picture button nearest the focus, else its close box. False when it
    // has none of them.
    bool Annuler_par_echap();
    // ---- Typed work: what the clerk typed in the window's boxes since it was
    // loaded or its entry saved. A key or a click that would drop it (Escape,
    // the close box, a cancel or quit button however reached) asks first.
    // A box typed in counts while it is shown (or its panel set aside,
    // Control::Garde_la_saisie), enabled, not empty, and holding another text
    // than the one it had before the clerk's first key (a name typed over with
    // itself, a letter typed and rubbed out, are no change). A text the window
    // itself puts in a box (a record shown for a change, a box emptied, a look-up's
    // names) takes the box's mark off: it holds the window's text, not the clerk's,
    // until the clerk types in it again.
    bool Saisie_en_cours() const;
    // The entry was saved (or put back as stored): what is shown is no longer
    // typed work, and the history of each box starts again from it (Ctrl+Z
    // brings back nothing typed for the entry saved). A window that keeps its
    // boxes shown after a save calls it.
    void Saisie_enregistree();
    // True when nothing typed would be lost, or when the clerk, asked, agrees to
    // abandon it (the marks then go); false keeps the work, the default answer.
    // Demande::Toujours, where the window knows of work its boxes' marks do not
    // show (a change its save refused, a box emptied): it asks whatever they say.
    enum class Demande { Si_saisie, Toujours };
    bool Abandon_accepte(Demande demande = Demande::Si_saisie);
    // A choice about to replace what the boxes given show (an article's label
    // put in the object box): true when none of them holds typed work, else the
    // same question, whose yes takes the marks off those boxes alone. The
    // window replaces nothing on false: No keeps the typed work.
    bool Remplacement_accepte(std::initializer_list<Control*> boites);
    // By the boxes: the clerk changed the text of c, which held `avant` before.
    void saisie_tapee(Control* c, const std::string& avant);
    // By the boxes: the text of c was set by the window's code. Unless it is a
    // rule of the box answering the clerk's own key there (the date's slashes),
    // the box's mark goes.
    void texte_du_programme(Control* c);
    // The box a key or a paste of the clerk's is being typed into now, else none.
    Control* touche_de() const { return touche_de_; }
    void touche_de(Control* c) { touche_de_ = c; }
    // The control a click of the mouse is bringing the focus into now, else none:
    // a box entered so keeps the caret where the click puts it (TextBox::focus_recu).
    Control* focus_par_clic() const { return focus_par_clic_; }
    void focus_par_clic(Control* c) { focus_par_clic_ = c; }
    // The control the focus is leaving while its LostFocus runs, else none: a text
    // the window puts in a box then, reshaping what the clerk typed there, is
    // still the clerk's (TextBox::texte_de_la_fenetre).
    Control* en_depart() const { return en_depart_; }
    // Changes of the form itself (caption, size...), and of anything on it.
    std::uint64_t version() const { return version_; }
    std::uint64_t version_contenu() const { return version_contenu_; }
    Homologue* homologue() const { return homologue_; }
    void homologue(Homologue* h) { homologue_ = h; }
    bool a_une_barre_de_menus() const;
    // The window's hover marks (survol.h) and bilingual captions (libelles.h),
    // made on first use.
    Survol& survol();
    Libelles& libelles();

    // Conteneur
    Form& form() override { return *this; }
    bool visible_effectif() const override { return true; }
    bool actif_effectif() const override { return true; }

    // Used by Control and Menu.
    void enregistrer(Control* c);
    void oublier(Control* c);
    // The control c, the `ordre`-th made on the window (Control::ordre_creation),
    // is still on it: read from what the window holds, never from c, which a
    // handler may have unloaded (an element of an array).
    bool encore_la(const Control* c, int ordre) const;
    void enregistrer(Menu* m);
    void oublier(Menu* m);
    void deplacer_focus(Control* cible);
    // The pointer moved over c: the hover marks hear of it first.
    void survol_deplacement(Control* c);
    // c was shown or hidden: a picture button's caption and marks follow its picture.
    void visibilite_changee(Control* c);
    void renumeroter(Control* c, int tab_index);
    // Called by the face once the form shows: Form_Activate, then the GotFocus
    // of the control that gets the focus first.
    void activer();
    // Called by the face when the form is hidden or shown without Show/Hide.
    void visible_par_face(bool v) { visible_ = v; }
    void contenu_modifie() { ++version_contenu_; }

protected:
    // The form's events.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_QueryUnload(int& Cancel, int UnloadMode) {}
    virtual void Form_Unload(int& Cancel) {}
    virtual void Form_Resize() {}
    virtual void Form_Click() {}
    virtual void Form_DblClick() {}
    virtual void Form_MouseMove(int Button, int Shift, float X, float Y) {}
    virtual void Form_KeyPress(int& KeyAscii) {}
    virtual void Form_KeyDown(int& KeyCode, int Shift) {}
    virtual void Form_KeyUp(int& KeyCode, int Shift) {}

private:
    friend class Desktop;
    void modifie();
    void redimensionne();
    bool decharger(int mode);
    void premier_focus();

    std::string name_, caption_, icon_, tag_;
    int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    int border_style_ = vbSizable, window_state_ = vbNormal, pointer_ = vbDefault;
    bool control_box_ = true, max_button_ = true, min_button_ = true;
    bool key_preview_ = false, rtl_ = false, en_arabe_ = false;
    long back_color_ = vbButtonFace;
    Police police_;

    bool loaded_ = false, visible_ = false, modal_ = false, en_chargement_ = false;
    std::vector<Control*> controles_;
    std::vector<Menu*> menus_;
    int prochain_ordre_ = 0;
    Control* actif_ = nullptr;
    // Focus change under way: the target may be changed by SetFocus in LostFocus.
    bool focus_en_cours_ = false, focus_en_attente_ = false;
    Control* cible_focus_ = nullptr;
    std::uint64_t version_ = 1, version_contenu_ = 1;
    Homologue* homologue_ = nullptr;
    std::unique_ptr<Survol> survol_;
    std::unique_ptr<Libelles> libelles_;
    // Each box typed in, with the text it held before the clerk's first key.
    struct Tapee {
        Control* c;
        std::string avant;
    };
    std::vector<Tapee> tapees_;
    Control* touche_de_ = nullptr;
    Control* focus_par_clic_ = nullptr;
    Control* en_depart_ = nullptr;
};

// What a picture does by its name: 2 cancels or closes ("annuler", "fermer",
// "retour"), 1 quits the window ("quitter"), 0 anything else.
int Role_sortie(const std::string& image);

// A caption as it reads, without its access marks ("&Quitter" reads "Quitter";
// "&&" is one "&").
std::string Sans_marque(const std::string& caption);

// The question before typed work is dropped ("Abandonner les modifications ?",
// in Arabic in a window that speaks Arabic), No its default answer:
// true when the clerk answers Yes.
bool Confirmer_abandon(const Form& f);

// The confirmation of a deletion or a cancellation: Yes/No, question icon, No
// the default button (Enter keeps the data). `question` names what goes.
bool Confirmer_suppression(const std::string& question, const std::string& titre = "Confirmation");

// The window shown last that is still shown (other than `sauf`), or null: the
// owner of a dialog being loaded, the window a message box stands over.
Form* Fenetre_au_premier_plan(const Form* sauf = nullptr);

// Centres the window over the window it is opened from (its owner, as
// Fenetre_au_premier_plan gives it), or on the screen when there is none or the
// owner is maximised; kept within the screen.
void Centrer_form(Form& f);

// A window that is neither resized, minimised nor closed from its title bar:
// border `bordure` (vbFixedDialog, vbFixedSingle...), no control box, no
// minimise or maximise button.
void Cadre_fixe(Form& f, int bordure);

// The main window: the large list and entry windows open at a fixed offset
// from its top-left corner. The main window registers itself; without one the
// offsets count from the screen's corner.
void Definir_fenetre_principale(const Form* principale);
const Form* Fenetre_principale();
// Places the window `decalage` twips below and right of the main window's corner.
void Placer_sous_principale(Form& f, int decalage);
// The same with an offset of its own across (`gauche`) and down (`haut`).
void Placer_sous_principale(Form& f, int gauche, int haut);

// Load statement: loads a form without showing it.
inline void Load(Form& f) { f.Load(); }
inline void Unload(Form& f) { f.Unload(); }

// A control a step of the window's goes on with after running handlers, which may
// unload it (an element of an array): the control while it is still on its
// window, else null.
class Suivi_controle {
public:
    Suivi_controle(const Form& f, Control* c);
    Control* get() const;

private:
    const Form* f_;
    Control* c_;
    int ordre_;
};

// An edit of the clerk's in the control c (a key, a paste, a cut, an undo), for
// as long as it lives: a rule of the box that sets its text meanwhile answers the
// clerk (Form::touche_de), a text box's history records the edit (of the kind
// given), and once it is over, the box holds typed work when its text changed
// (a control unloaded meanwhile is left alone). A control that holds no text of
// the clerk's is followed by none of it.
class Edition_du_clerc {
public:
    Edition_du_clerc(Form& f, Control* c, Edition genre);
    ~Edition_du_clerc();
    Edition_du_clerc(const Edition_du_clerc&) = delete;
    Edition_du_clerc& operator=(const Edition_du_clerc&) = delete;

private:
    Form& f_;
    Suivi_controle c_;
    Suivi_controle avant_lui_;
    std::string avant_;
};

// The screen: its size in twips, as the desktop face gives it, and the
// pointer shown over every window (Screen.MousePointer = vbHourglass).
struct Ecran {
    int Width() const;
    int Height() const;
    int TwipsPerPixelX() const { return 15; }
    int TwipsPerPixelY() const { return 15; }
    int MousePointer() const;
    void MousePointer(int v) const;
};
inline constexpr Ecran Screen{};

// The hourglass over every window while a long task runs; the normal pointer
// back when it ends, also by an error.
struct Sablier {
    Sablier() { Screen.MousePointer(vbHourglass); }
    ~Sablier() { Screen.MousePointer(vbDefault); }
    Sablier(const Sablier&) = delete;
    Sablier& operator=(const Sablier&) = delete;
};

// The window's own order, where its layout would read a control before the
// boxes it closes (a save picture on the line of the boxes' captions, or left
// of their column): the controls given, of one container, are read right after
// its last text box or combo box (after the rest of it when it has none), in
// the order given. Save before cancel: Tab
// from the last box reaches the save, never the cancel first. Where the
// clerk's last field is not a box (a list to choose from, an option group
// read last), Apres::Tout reads them after the rest of the container.
enum class Apres { Boites, Tout };
void Lire_apres_les_champs(std::initializer_list<Control*> v, Apres ou = Apres::Boites);

// The controls given, of one container, are read as one block where they stand
// together, as a frame's are, without a frame drawn: a column of boxes beside
// another is read whole before it, never line by line with it.
void Lire_en_bloc(std::initializer_list<Control*> v);

// Gives the focus to the first field of `k` in the window's reading order. False when
// `k` holds no control Tab stops at.
bool Focus_premier_champ(Conteneur& k);

}  // namespace forms

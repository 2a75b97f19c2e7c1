// The controls of the windows: labels, text boxes, pictures, shapes, frames
// and panels, buttons, options, check boxes, lists, combo boxes, folder and
// file lists. The grid is in grid.h, the tab control in tab.h.
//
// Texts are UTF-8; positions and lengths in a text (SelStart, MaxLength...)
// count characters, not bytes.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

// ---- A caption or a picture the clerk clicks ----------------------------------

// What a caption and a picture have once made a button of the keyboard
// (Bouton_clavier): Tab reaches it, Space and Enter click it (clic_confirme),
// and the face frames it while it has the focus. A click with the mouse never
// moves the focus: it leaves the focus where it was.
class Cliquable : public Control {
public:
    bool Au_clavier() const { return clavier_; }
    bool prend_focus() const override { return clavier_; }
    bool focus_au_clic() const override { return false; }
    void touche_caractere(int KeyAscii) override;

protected:
    using Control::Control;
    void au_clavier();

private:
    bool clavier_ = false;
};

// ---- Label -------------------------------------------------------------------

class Label : public Cliquable {
public:
    Label(Conteneur& c, std::string name);

    const std::string& Caption() const { return caption_; }
    void Caption(std::string v);
    int Alignment() const { return alignment_; }
    void Alignment(int v);
    // 0 no border, 1 a single line.
    int BorderStyle() const { return border_style_; }
    void BorderStyle(int v);
    // 0 transparent (the background colour is not drawn), 1 opaque.
    int BackStyle() const { return back_style_; }
    void BackStyle(int v);
    bool AutoSize() const { return auto_size_; }
    void AutoSize(bool v);
    bool WordWrap() const { return word_wrap_; }
    void WordWrap(bool v);
    // Where a left- or right-justified caption starts: by default from the side
    // its script reads from (an Arabic caption of a left-justified label stands at
    // the right, next to the box it names on its right); with a fixed side, on the
    // side the alignment says whatever the script (a picture button's caption
    // beside its picture), mirrored only by RightToLeft.
    bool Cote_fixe() const { return cote_fixe_; }
    void Cote_fixe(bool v);

    // A caption the clerk clicks to act ("Sélection Globale", the entry that
    // stands for its list) made a button of the keyboard, as a picture button is.
    void Bouton_clavier();

private:
    std::string caption_;
    int alignment_ = vbLeftJustify, border_style_ = 0, back_style_ = 1;
    bool auto_size_ = false, word_wrap_ = false, cote_fixe_ = false;
};

// ---- TextBox -----------------------------------------------------------------

// A typed key goes: KeyPress handlers (the form's first with KeyPreview; any of
// them may change the key or drop it with 0), then the box inserts the
// character in place of the selection (not beyond MaxLength, not when Locked)
// and Change runs. Backspace and Delete remove the selection or one character.
class TextBox : public Control {
public:
    TextBox(Conteneur& c, std::string name);

    const std::string& Text() const { return text_; }
    // Setting the text puts the caret at 0 and runs Change when the text differs.
    void Text(std::string v);
    int SelStart() const { return sel_start_; }
    void SelStart(int v);
    int SelLength() const { return sel_length_; }
    void SelLength(int v);
    std::string SelText() const;
    // Replaces the selection (runs Change).
    void SelText(std::string_view v);
    // A rule of the box puts in its form, from its Change handler, the text the
    // clerk's key or paste just made (a date's slashes back in their places), the
    // caret at `caret`: no Change of its own, the Change under way goes on with it.
    void Mettre_en_forme(std::string texte, int caret);
    // 0: no limit. Only limits typing, as before: code may set a longer text.
    int MaxLength() const { return max_length_; }
    void MaxLength(int v);
    const std::string& PasswordChar() const { return password_char_; }
    void PasswordChar(std::string v);
    bool Locked() const { return locked_; }
    void Locked(bool v);
    int Alignment() const { return alignment_; }
    void Alignment(int v);
    bool MultiLine() const { return multi_line_; }
    void MultiLine(bool v);
    int BorderStyle() const { return border_style_; }
    void BorderStyle(int v);
    // What the box takes, as its typing rule says (saisie.h): any text, digits,
    // an amount (two decimals at most), a number that is no amount (a rate, a
    // quantity), a date or a year. The check of the screens fills it so to its
    // length, and types in it what the clerk would.
    enum class Genre { Texte, Chiffres, Montant, Nombre, Date, Annee };
    Genre genre() const { return genre_; }
    void genre(Genre g) { genre_ = g; }
    // A box that holds one whole value of a fixed form (a date, a month, a year):
    // while it holds the text the window last put in it (its opening, New, a
    // lookup, a save that empties or keeps the entry, a refusal that empties the
    // box), untouched by the clerk since, the first click and the first double
    // click after the focus came, however it came (a click from another box, the
    // keys, a refusal, the window's code or its opening), choose its whole text,
    // so that what the clerk types replaces it; a press that becomes a drag
    // chooses what it covers. Once the clerk has clicked into it, a click puts
    // the caret where it falls. What the clerk typed, pasted, cut or undone in it
    // stays the clerk's until the window puts a text there: the focus leaving and
    // coming back by any road changes nothing, and a click puts the caret where
    // it falls, a double click chooses the part under the pointer and a drag what
    // it covers, so that the clerk corrects what was typed where the mouse shows.
    // A text the window puts as the box is left, reshaping the clerk's value (not
    // emptying it), is still the clerk's. The date and year rules set it; a year
    // box of digits too, and a box the window fills with a date.
    bool Forme_fixe() const { return forme_fixe_; }
    void Forme_fixe(bool v) { forme_fixe_ = v; }

    // Text pasted by the user, as if typed: each character through the key
    // filters (KeyPress, the form's first with KeyPreview), what they keep in
    // place of the selection up to MaxLength; then Change, once. A single-line
    // box takes the text up to its first line break.
    void Paste(std::string_view text);
    // Asked before a paste with the text it brings (its first line in a single-line
    // box, before any key filter): false refuses the whole paste, and the box keeps
    // its text. Unset, every paste goes in. A rule sets it (forms::Regle_montant).
    std::function<bool(std::string_view colle)> Collage_permis;
    // The clerk's cut (Ctrl+X, Shift+Delete on the Qt face, which puts the text in
    // the clipboard): the selection taken out as Delete takes it, an edit of the
    // clerk's own (typed work, the box's rules answering it: a date keeps its
    // slashes in their places, the caret where the cut was). Returns what was
    // cut; nothing in a locked box or without a selection.
    std::string Couper();
    // The clerk's edits of the box (each typed run of characters, a paste, a cut,
    // Backspace or Delete) undone one by one, back to the text the window put
    // last (Ctrl+Z), and done again (Ctrl+Y, Ctrl+Shift+Z): the text and the
    // selection it had, brought back as an edit of the clerk's, the box's rules
    // holding on it. False when there is nothing to undo or redo. A password box
    // keeps no history of what is typed in it.
    bool Annuler();
    bool Retablir();
    // Whenever the window's code puts a text in the box (Text, SelText; the text
    // it already holds too, and while it answers the clerk's key or click there:
    // a save from Enter that empties the box), the history starts again from
    // that text, so that Ctrl+Z never brings back what was typed before it. Only
    // a rule of the box reshaping what the clerk just typed stays inside the
    // clerk's edit: Mettre_en_forme from its Change, or Texte_de_la_regle from
    // its key handler (a date that Backspace empties).
    void Texte_de_la_regle(std::string v);
    // The text the box holds is the window's from now on (an entry saved and left
    // shown: Form::Saisie_enregistree): the history starts again from it, and the
    // clerk's first click into a box of a fixed form takes it whole again.
    void Historique_recommence();
    // The text the clerk's edit under way started from (or that the window put
    // since it began): what the box held before the clerk's work.
    const std::string& Texte_avant_edition() const { return avant_edition_.texte; }
    // The caret and selection chosen with the mouse in the face.
    void User_select(int start, int length);
    // The mouse in the box, at a place of its text (0 before its first character,
    // its length after the last), as the face finds it under the pointer. The
    // press of the left button gives the box the focus, its text kept, and puts
    // the caret there (with Shift, the selection runs from where the caret was);
    // false when the focus was refused (sent back by a LostFocus). A drag, the
    // button held, selects from the press to where the pointer is. Another button
    // gives the focus and leaves the caret (User_press with -1).
    bool User_press(int position, int shift = 0);
    void User_drag(int position);
    // A click at a place: the press there, the release and Click.
    void User_click(int position);
    using Control::User_click;
    // A double click at a place selects the word there (the run of letters and
    // digits, or of the other characters, it stands in), then DblClick.
    void User_dblclick(int position);
    using Control::User_dblclick;
    // The third press of a triple click (a press soon after a double click, near
    // it): as on any desktop, it chooses the whole text (in a multi-line box, the
    // line under the pointer). False when the focus was refused. A triple click
    // at a place: that press, the release and Click.
    bool User_triple_press(int position);
    void User_tripleclick(int position);
    // The presses of the left button since the box got the focus or the window put
    // its text: the face takes a press as the third of a triple click only while
    // nothing came between it and the double click.
    int Pressions() const { return pressions_; }

    // An edit of the clerk's (Edition_du_clerc: a key, a paste, a cut) begins and
    // ends, of the kind given: its history (Annuler) records it.
    void edition_commence(Edition genre);
    void edition_finie();

    bool prend_focus() const override { return true; }
    bool champ() const override { return true; }
    void touche_caractere(int KeyAscii) override;
    void touche_bas(int KeyCode, int Shift) override;
    // Entering a single-line box from the keys (Tab, Shift+Tab, Enter, the
    // arrows) or by the window's code selects its whole text, whatever its
    // length, so that what the clerk types next replaces all of it; a multi-line
    // box (a letter's body) keeps its caret where it was. A click brings the
    // focus in without selecting: the caret goes where the click falls.
    void focus_recu() override;

private:
    // The text and selection of the box, as its history keeps them.
    struct Etat_saisie {
        std::string texte;
        int debut = 0, longueur = 0, ancre = 0;
    };
    Etat_saisie etat() const { return {text_, sel_start_, sel_length_, ancre_}; }
    // Puts back a state of the history: its text (Change, a rule answering it), then its selection.
    void remettre(Etat_saisie e);
    // The last state of `de` put back, the one it replaces kept in `vers` (an undo, a redo).
    bool reprendre(std::vector<Etat_saisie>& de, std::vector<Etat_saisie>& vers);
    // The text set, the caret at 0, Change run when it differs.
    void poser_texte(std::string v);
    // Text the window's code puts (`mettre`), as its own and not the clerk's: the
    // clerk's first click is to come again, and the history starts from it.
    void texte_de_la_fenetre(const std::function<void()>& mettre);
    // The text the window puts now reshapes the clerk's value as the box is left (a
    // text, not emptied, in the box whose LostFocus runs, where the clerk worked):
    // it stays the clerk's.
    bool remise_en_forme() const;
    // The clerk's first click into the box is still to come (the focus come, or a
    // text the window put).
    void premier_clic_a_venir();
    // The whole text chosen, the anchor at its start.
    void choisir_tout();
    void oublier_historique();
    // `faire` run as an edit of the clerk's (Edition_du_clerc).
    void en_edition(const std::function<void()>& faire);
    void remplacer_selection(std::string_view par);
    // The clerk's own edit puts something in the box: no longer as it was entered.
    void travail_du_clerc();
    // One character of a paste in place of the selection, Change left for its
    // end; the cursor keeps where it went in, so that a long paste stays quick.
    struct Curseur_collage {
        std::size_t taille = std::string::npos, octet = 0;
        int caractere = -1, longueur = 0;
    };
    void coller(char32_t c, Curseur_collage& k);
    void inserer(std::string_view s);
    int longueur() const;

    std::string text_;
    int sel_start_ = 0, sel_length_ = 0, ancre_ = 0;
    int max_length_ = 0, alignment_ = vbLeftJustify, border_style_ = 1;
    Genre genre_ = Genre::Texte;
    std::string password_char_;
    bool locked_ = false, multi_line_ = false, forme_fixe_ = false;
    // Where the press that chose the whole of a box of a fixed form fell: a drag
    // from it chooses from there (-1: none).
    int ancre_pression_ = -1;
    // The presses of the left button since the box got the focus or the window put
    // its text, and whether the first of them chose the whole text (a double click
    // begun by it chooses it too).
    int pressions_ = 0;
    bool entiere_au_premier_clic_ = false;
    // The box holds the text the window last put in it, untouched by the clerk's
    // keys, pastes, cuts and undos since (the focus may have left and come back).
    bool intacte_ = true;
    // The history: the states before each edit of the clerk's, and those undone.
    std::vector<Etat_saisie> annuler_, refaire_;
    // The edit under way (how deep, the state before it, its kind, whether it was
    // an undo or a redo, which records nothing).
    int editions_ = 0;
    Etat_saisie avant_edition_;
    Edition edition_ = Edition::Autre;
    bool historique_pris_ = false;
    // What the last typed or erased character left (its kind, the text, the caret):
    // one of the same kind there continues the same step of the history (-1: none).
    Edition derniere_ = Edition::Autre;
    std::string apres_frappe_;
    int caret_apres_frappe_ = -1;
};

// ---- Image (picture buttons and pictures) -------------------------------------

// A picture takes no focus, unless it is a picture button (Bouton_clavier): the
// face then frames it with its caption while it has the focus.
class Image : public Cliquable {
public:
    Image(Conteneur& c, std::string name);

    // Makes the picture a button of the keyboard, with its caption label (or
    // none). The caption's marked letter ("&Valider") clicks it with Alt.
    void Bouton_clavier(Label* legende = nullptr);
    Label* Legende() const { return legende_; }
    // The caption label goes first (Form::oublier).
    void legende_partie(const Control* c) override {
        if (c == legende_) legende_ = nullptr;
    }

    // A quit picture whose window saves what is typed as it leaves (and asks
    // itself when the save is refused): it leaves nothing to abandon.
    void Enregistre_en_quittant(bool v = true) { enregistre_ = v; }
    // A return picture that goes back to the entry, kept as it was typed (the
    // chapters' "Retour" over the entry typed for them): it drops nothing either.
    void Revient_a_la_saisie() { enregistre_ = true; }
    bool quitte_la_saisie() const override;

    // The picture: a file path, or a name the face knows ("valider",
    // "annuler", "quitter", "imprimer"...). "" shows nothing.
    const std::string& Picture() const { return picture_; }
    void Picture(std::string v);
    // 0 none, 1 a single line (the hover border).
    int BorderStyle() const { return border_style_; }
    void BorderStyle(int v);
    bool Stretch() const { return stretch_; }
    void Stretch(bool v);

private:
    std::string picture_;
    int border_style_ = 0;
    bool stretch_ = false, enregistre_ = false;
    Label* legende_ = nullptr;
};

// ---- Shape -------------------------------------------------------------------

enum : int {
    vbShapeRectangle = 0, vbShapeSquare = 1, vbShapeOval = 2, vbShapeCircle = 3,
    vbShapeRoundedRectangle = 4, vbShapeRoundedSquare = 5,
};

class Shape : public Control {
public:
    Shape(Conteneur& c, std::string name);

    int Kind() const { return shape_; }
    void Kind(int v);
    long BorderColor() const { return border_color_; }
    void BorderColor(long v);
    int BorderWidth() const { return border_width_; }
    void BorderWidth(int v);
    // 0 transparent, 1 solid.
    int BorderStyle() const { return border_style_; }
    void BorderStyle(int v);
    long FillColor() const { return fill_color_; }
    void FillColor(long v);
    // 0 solid, 1 transparent.
    int FillStyle() const { return fill_style_; }
    void FillStyle(int v);
    // 0 transparent, 1 opaque (BackColor).
    int BackStyle() const { return back_style_; }
    void BackStyle(int v);

    void User_click() override {}
    void User_dblclick() override {}

private:
    int shape_ = vbShapeRectangle, border_width_ = 1, border_style_ = 1, fill_style_ = 1, back_style_ = 0;
    long border_color_ = vbBlack, fill_color_ = vbBlack;
};

// ---- Frame and Panel (containers) ---------------------------------------------

class Frame : public Control, public Conteneur {
public:
    Frame(Conteneur& c, std::string name);

    const std::string& Caption() const { return caption_; }
    void Caption(std::string v);
    int BorderStyle() const { return border_style_; }
    void BorderStyle(int v);

    Form& form() override { return Parent(); }
    bool visible_effectif() const override { return Control::visible_effectif(); }
    bool actif_effectif() const override { return Control::actif_effectif(); }
    Control* controle() override { return this; }

private:
    std::string caption_;
    int border_style_ = 1;
};

// A raised or sunk panel with an optional caption (also used for headings and
// for the edit panels laid over grids).
class Panel : public Control, public Conteneur {
public:
    Panel(Conteneur& c, std::string name);

    const std::string& Caption() const { return caption_; }
    void Caption(std::string v);
    int Alignment() const { return alignment_; }
    void Alignment(int v);
    // Bevels: 0 none, 1 sunk, 2 raised.
    int BevelOuter() const { return bevel_outer_; }
    void BevelOuter(int v);
    int BevelInner() const { return bevel_inner_; }
    void BevelInner(int v);
    int BevelWidth() const { return bevel_width_; }
    void BevelWidth(int v);

    Form& form() override { return Parent(); }
    bool visible_effectif() const override { return Control::visible_effectif(); }
    bool actif_effectif() const override { return Control::actif_effectif(); }
    Control* controle() override { return this; }

private:
    std::string caption_;
    int alignment_ = vbCenter, bevel_outer_ = 2, bevel_inner_ = 0, bevel_width_ = 1;
};

// ---- CommandButton -----------------------------------------------------------

class CommandButton : public Control {
public:
    CommandButton(Conteneur& c, std::string name);

    const std::string& Caption() const { return caption_; }
    void Caption(std::string v);
    const std::string& Picture() const { return picture_; }
    void Picture(std::string v);
    // Enter anywhere in the form clicks the Default button, Escape the Cancel one.
    bool Default() const { return default_; }
    void Default(bool v);
    bool Cancel() const { return cancel_; }
    void Cancel(bool v);

    bool prend_focus() const override { return true; }
    bool quitte_la_saisie() const override;
    void touche_caractere(int KeyAscii) override;

private:
    std::string caption_, picture_;
    bool default_ = false, cancel_ = false;
};

// ---- OptionButton and CheckBox -----------------------------------------------

// Options in the same container are exclusive: setting one clears the others
// (the pages of one tab control count as one container, as before).
class OptionButton : public Control {
public:
    OptionButton(Conteneur& c, std::string name);

    const std::string& Caption() const { return caption_; }
    void Caption(std::string v);
    bool Value() const { return value_; }
    // True clears the other options of the container and runs Click.
    void Value(bool v);
    int Alignment() const { return alignment_; }
    void Alignment(int v);

    OptionButton* comme_option() override { return this; }
    bool prend_focus() const override { return true; }
    bool champ() const override { return true; }
    // Space chooses the option; the arrows move to the next or the previous
    // option of its group and choose it, round the group (Down and Up in
    // reading order, Right and Left as the group is laid out, in either
    // language).
    void touche_caractere(int KeyAscii) override;
    void touche_bas(int KeyCode, int Shift) override;

protected:
    void clic() override;

private:
    std::string caption_;
    bool value_ = false;
    int alignment_ = vbLeftJustify;
};

enum : int { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

class CheckBox : public Control {
public:
    CheckBox(Conteneur& c, std::string name);

    const std::string& Caption() const { return caption_; }
    void Caption(std::string v);
    int Value() const { return value_; }
    // Runs Click when the value changes.
    void Value(int v);
    int Alignment() const { return alignment_; }
    void Alignment(int v);

    bool prend_focus() const override { return true; }
    bool champ() const override { return true; }
    void touche_caractere(int KeyAscii) override;

protected:
    void clic() override;

private:
    std::string caption_;
    int value_ = vbUnchecked, alignment_ = vbLeftJustify;
};

// ---- ListBox and ComboBox ----------------------------------------------------

// A list of texts, each with a number (ItemData). Also used hidden, as the
// key list beside a grid, and as the lists that follow its rows (a beneficiary's
// number, an article's label).
//
// An unsorted list keeps its items compact while it can: a whole number (added
// as one, or as the text that writes it: "12", "-1") as the number, any other
// text once in a small table of the list's distinct texts, each item referring
// to it; an item's text is made when it is read. A long listing's hidden lists
// then cost no text of their own per row, the label of an article repeated on
// thousands of rows being kept once. The list turns its items into texts of
// their own, where they stood, when it is sorted, when an item's text is set,
// or when it holds more distinct texts than the table keeps.
class ListBox : public Control {
public:
    ListBox(Conteneur& c, std::string name);

    // Adds at the end (or at index; a sorted list finds the place itself).
    // Room for `n` entries in all (a listing that knows how many it brings).
    void Reserver(int n) { reserve_ = n > 0 ? static_cast<std::size_t>(n) : 0; }
    void AddItem(std::string text, int index = -1);
    // Adds a copy of a text, as AddItem does: a text the list already holds in
    // its table is not copied again.
    void Ajouter_texte(std::string_view text, int index = -1);
    // Adds a whole number, as AddItem does its text: read, it is the text that
    // writes it.
    void Ajouter_nombre(int64_t n, int index = -1);
    void RemoveItem(int index);
    void Clear();
    // The text of item i; "" past the end.
    std::string List(int i) const;
    // Item i read as a record key (Cle_lue): the number itself when it was added
    // as one; 0 past the end.
    int64_t Cle_lue(int i) const;
    void List(int i, std::string text);
    int ListCount() const { return static_cast<int>(items_.size() + compacts_.size()); }
    // The selected item, -1 for none. Setting it runs Click, also when the
    // item was already selected (windows rely on it to show the item).
    int ListIndex() const { return list_index_; }
    void ListIndex(int i);
    long ItemData(int i) const;
    void ItemData(int i, long v);
    // Index of the item last added.
    int NewIndex() const { return new_index_; }
    bool Sorted() const { return sorted_; }
    void Sorted(bool v) { sorted_ = v; }
    int TopIndex() const { return top_index_; }
    void TopIndex(int v);
    // The selected item's text ("" when none).
    std::string Text() const { return List(list_index_); }

    // The user clicks item i (focus first, then the selection and Click).
    void User_click(int i);
    void User_dblclick(int i);
    using Control::User_click;
    using Control::User_dblclick;

    bool prend_focus() const override { return true; }
    bool champ() const override { return true; }
    void touche_bas(int KeyCode, int Shift) override;
    // Enter on a chosen item is its double click.
    void touche_caractere(int KeyAscii) override;

protected:
    // The chosen item changed (by code, by the user, or by a removal).
    virtual void choix_change() {}
    struct Element {
        std::string texte;
        long donnee = 0;
    };
    // The items as texts: the compact items turned into their texts first.
    std::vector<Element>& elements() {
        if (!compacts_.empty()) en_textes();
        return items_;
    }
    int list_index_ = -1, new_index_ = -1, top_index_ = 0;
    bool sorted_ = false;
    void verifier(int i, const char* quoi) const;

private:
    // An item kept compact is a whole number or, from Marque_texte up to
    // Fin_des_textes, Marque_texte plus the place of its text in the table of
    // distinct texts (the few numbers that low are kept as texts).
    static constexpr int64_t Marque_texte = INT64_MIN;
    // The distinct texts of the compact items (a deque: each stays where it is,
    // the index looks them up by their characters).
    struct Textes_communs {
        std::deque<std::string> textes;
        std::unordered_map<std::string_view, int64_t> places;
    };
    // The most distinct texts the table keeps: a list of that many different
    // texts repeats none of them much.
    static constexpr std::size_t Textes_communs_max = 1024;
    // The first compact value that is a number.
    static constexpr int64_t Fin_des_textes = Marque_texte + static_cast<int64_t>(Textes_communs_max);
    // The items: as texts of their own, or compact (one of the two is empty).
    std::vector<Element> items_;
    std::vector<int64_t> compacts_;
    // The compact items' ItemData, empty while each is 0.
    std::vector<long> donnees_;
    // Made with the first text kept compact.
    std::unique_ptr<Textes_communs> communs_;
    // The room asked for by Reserver, made when the first item comes in.
    std::size_t reserve_ = 0;
    // The index an item goes to (AddItem's rules), Erreur 5 out of the list.
    int place(int index, const char* quoi) const {
        const int n = ListCount();
        if (index > n || index < -1) hors_liste(index, quoi);
        return index == -1 ? n : index;
    }
    [[noreturn]] void hors_liste(int index, const char* quoi) const;
    // Adds `texte` as a compact item (`a_prendre`, when given, holds it and may be
    // moved into the table); false when the list keeps texts of its own, or
    // has just turned to them (the table full), the item not added.
    bool ajouter_compact(std::string_view texte, std::string* a_prendre, int index);
    // Adds a compact item at the place asked for.
    void inserer_compact(int64_t valeur, int index);
    std::string texte_compact(int64_t valeur) const;
    void en_textes();
    // An item inserted at p: the chosen item and the last added follow.
    void insere(int p);
};

enum : int { vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2 };

class ComboBox : public ListBox {
public:
    ComboBox(Conteneur& c, std::string name);

    // 0 the text can be typed, 2 only chosen from the list.
    int Style() const { return style_; }
    void Style(int v);
    // The text shown: the chosen item, or what was typed (style 0).
    const std::string& Text() const { return text_; }
    // Style 0: sets the text (Change). Style 2: chooses the item with that
    // text (Erreur 383 when there is none).
    void Text(std::string v);

    void touche_caractere(int KeyAscii) override;
    void touche_bas(int KeyCode, int Shift) override;

protected:
    void choix_change() override;

private:
    int style_ = vbComboDropdown;
    std::string text_;
};

// ---- Folder and file lists ---------------------------------------------------

// The folders under Path: List(-1) is Path itself, List(0..ListCount-1) its
// subfolders (full paths) in name order.
class DirListBox : public ListBox {
public:
    DirListBox(Conteneur& c, std::string name);

    const std::string& Path() const { return path_; }
    // Reads the folder again; runs Change when the path differs.
    void Path(std::string v);
    std::string List(int i) const { return i == -1 ? path_ : ListBox::List(i); }
    void Refresh();

private:
    std::string path_;
};

// The files of Path whose names match Pattern ("*.ZEM", "*.mdb;*.ZEM"),
// compared without regard to case, in name order.
class FileListBox : public ListBox {
public:
    FileListBox(Conteneur& c, std::string name);

    const std::string& Path() const { return path_; }
    void Path(std::string v);
    const std::string& Pattern() const { return pattern_; }
    void Pattern(std::string v);
    // The selected file's name ("" when none).
    std::string FileName() const { return Text(); }
    void Refresh();

    Evenement<> PathChange, PatternChange;

private:
    std::string path_, pattern_ = "*.*";
};

// Does a file name match a pattern list ("*.ZEM;*.mdb"), without regard to case?
bool Nom_correspond(std::string_view nom, std::string_view motifs);

}  // namespace forms

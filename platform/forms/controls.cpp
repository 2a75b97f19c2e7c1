#include "platform/forms/controls.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/forms/evenement.h"
#include "platform/forms/form.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/saisie.h"
#include "platform/forms/utf8.h"
#include "platform/runtime/nombres.h"

namespace forms {

namespace {

// Folds a character for comparisons without regard to case (ASCII and Latin-1).
char32_t plier(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

std::u32string caracteres(std::string_view s) {
    std::u32string r;
    std::size_t b = 0;
    while (b < s.size()) r += plier(utf8::lire(s, b));
    return r;
}

// Names compared as the old sorted lists did: without regard to case.
bool avant(const std::string& a, const std::string& b) { return caracteres(a) < caracteres(b); }

bool glob(const std::u32string& nom, const std::u32string& motif) {
    std::size_t n = 0, m = 0, etoile = std::u32string::npos, reprise = 0;
    while (n < nom.size()) {
        if (m < motif.size() && (motif[m] == U'?' || motif[m] == nom[n])) {
            ++n;
            ++m;
        } else if (m < motif.size() && motif[m] == U'*') {
            etoile = m++;
            reprise = n;
        } else if (etoile != std::u32string::npos) {
            m = etoile + 1;
            n = ++reprise;
        } else {
            return false;
        }
    }
    while (m < motif.size() && motif[m] == U'*') ++m;
    return m == motif.size();
}

}  // namespace

bool Nom_correspond(std::string_view nom, std::string_view motifs) {
    std::u32string n = caracteres(nom);
    std::size_t debut = 0;
    while (debut <= motifs.size()) {
        std::size_t fin = motifs.find(';', debut);
        if (fin == std::string_view::npos) fin = motifs.size();
        std::string_view m = utf8::sans_blancs(motifs.substr(debut, fin - debut));
        if (!m.empty()) {
            // "*.*" takes names without an extension as well.
            if (m == "*.*" || m == "*") return true;
            if (glob(n, caracteres(m))) return true;
        }
        debut = fin + 1;
    }
    return false;
}

// ---- Cliquable -----------------------------------------------------------------

void Cliquable::au_clavier() {
    clavier_ = true;
    modifie();
}

void Cliquable::touche_caractere(int k) {
    if (clavier_ && (k == 13 || k == 32)) clic_confirme();
}

// ---- Label -------------------------------------------------------------------

Label::Label(Conteneur& c, std::string name) : Cliquable(c, std::move(name)) {}

void Label::Caption(std::string v) { if (v != caption_) { caption_ = std::move(v); modifie(); } }
void Label::Alignment(int v) { if (v != alignment_) { alignment_ = v; modifie(); } }
void Label::BorderStyle(int v) { if (v != border_style_) { border_style_ = v; modifie(); } }
void Label::BackStyle(int v) { if (v != back_style_) { back_style_ = v; modifie(); } }
void Label::AutoSize(bool v) { if (v != auto_size_) { auto_size_ = v; modifie(); } }
void Label::WordWrap(bool v) { if (v != word_wrap_) { word_wrap_ = v; modifie(); } }
void Label::Cote_fixe(bool v) { if (v != cote_fixe_) { cote_fixe_ = v; modifie(); } }

void Label::Bouton_clavier() { au_clavier(); }

// ---- TextBox -----------------------------------------------------------------

namespace {

// The caret of a box put at `position` (already within its text), or, with
// `etendre`, the selection stretched from its anchor to there.
void Placer_caret(int& debut, int& longueur, int& ancre, int position, bool etendre) {
    if (etendre) {
        debut = std::min(ancre, position);
        longueur = std::abs(position - ancre);
    } else {
        debut = ancre = position;
        longueur = 0;
    }
}

}  // namespace

TextBox::TextBox(Conteneur& c, std::string name) : Control(c, std::move(name)) {
    BackColor(vbWindowBackground);
    ForeColor(vbWindowText);
}

int TextBox::longueur() const { return utf8::longueur(text_); }

void TextBox::poser_texte(std::string v) {
    if (v == text_) return;
    text_ = std::move(v);
    sel_start_ = sel_length_ = ancre_ = 0;
    // The clerk's value reshaped as the box is left stays the clerk's typed work.
    if (!remise_en_forme()) Parent().texte_du_programme(this);
    modifie();
    Change();
}

void TextBox::Text(std::string v) {
    texte_de_la_fenetre([this, &v] { poser_texte(std::move(v)); });
}

void TextBox::Texte_de_la_regle(std::string v) {
    // Answering the clerk's key there: inside the clerk's edit; else the window's text.
    if (editions_ > 0)
        poser_texte(std::move(v));
    else
        Text(std::move(v));
}

void TextBox::texte_de_la_fenetre(const std::function<void()>& mettre) {
    // While the window answers the clerk's key or paste in this box (Enter that
    // saves and empties it), what it puts is its own: the rules of the box and the
    // marks of typed work see the window's text, not the clerk's.
    // The Change the text runs may unload the box (an element of an array): it is
    // touched after only while it is still there, and so is the box the keys went to.
    Form& f = Parent();
    const Suivi_controle touche(f, f.touche_de()), moi(f, this);
    struct Fin {
        Form& f;
        const Suivi_controle& t;
        ~Fin() { f.touche_de(t.get()); }
    } fin{f, touche};
    if (touche.get() == this) f.touche_de(nullptr);
    mettre();
    // The history starts again from the window's text, the first click to come;
    // the clerk's value reshaped stays the clerk's, its history going on.
    if (moi.get() && !remise_en_forme()) Historique_recommence();
}

bool TextBox::remise_en_forme() const {
    // A text in the box the focus is leaving, where the clerk worked, reshapes the
    // clerk's value; emptied, it is the window's (a refusal).
    return Parent().en_depart() == this && !intacte_ && !text_.empty();
}

void TextBox::SelStart(int v) {
    sel_start_ = std::clamp(v, 0, longueur());
    sel_length_ = 0;
    ancre_ = sel_start_;
    modifie();
}

void TextBox::SelLength(int v) {
    sel_length_ = std::clamp(v, 0, longueur() - sel_start_);
    ancre_ = sel_start_;
    modifie();
}

std::string TextBox::SelText() const { return std::string(utf8::sous_texte(text_, sel_start_, sel_length_)); }

void TextBox::SelText(std::string_view v) {
    texte_de_la_fenetre([this, v] { remplacer_selection(v); });
}

// ---- The clerk's edits and their history -------------------------------------------

namespace {

// The most steps the history of a box keeps.
constexpr std::size_t Pas_gardes = 100;

}  // namespace

void TextBox::oublier_historique() {
    annuler_.clear();
    refaire_.clear();
    caret_apres_frappe_ = -1;
}

void TextBox::premier_clic_a_venir() {
    pressions_ = 0;
    entiere_au_premier_clic_ = false;
    ancre_pression_ = -1;
}

void TextBox::choisir_tout() {
    sel_start_ = ancre_ = 0;
    sel_length_ = longueur();
    modifie();
}

void TextBox::Historique_recommence() {
    oublier_historique();
    // What it holds is the window's now: the clerk's first click takes it whole again.
    intacte_ = true;
    premier_clic_a_venir();
    // An edit of the clerk's under way (the key the window answered) starts
    // from the window's text: it records nothing before it.
    if (editions_ > 0) {
        avant_edition_ = etat();
        historique_pris_ = false;
    }
}

void TextBox::edition_commence(Edition genre) {
    if (editions_++ > 0) return;
    avant_edition_ = etat();
    edition_ = genre;
    historique_pris_ = false;
}

void TextBox::edition_finie() {
    if (editions_ == 0 || --editions_ > 0) return;
    // The clerk's work in the box (a text changed, an undo or a redo that brought
    // one back): the next click corrects it where it falls.
    if (historique_pris_ || text_ != avant_edition_.texte) intacte_ = false;
    // What is typed in a password box is kept nowhere but in the box.
    if (!password_char_.empty()) {
        oublier_historique();
        return;
    }
    if (historique_pris_) return;
    if (text_ == avant_edition_.texte) {
        // The caret moved (an arrow, Home): what is typed next is a step of its own.
        if (sel_start_ != avant_edition_.debut || sel_length_ != avant_edition_.longueur) caret_apres_frappe_ = -1;
        return;
    }
    // A character typed (or erased) where the last one left the caret continues its step.
    const bool suite = edition_ != Edition::Autre && edition_ == derniere_ && caret_apres_frappe_ >= 0 &&
                       !annuler_.empty() && avant_edition_.longueur == 0 && avant_edition_.debut == caret_apres_frappe_ &&
                       avant_edition_.texte == apres_frappe_;
    if (!suite) {
        annuler_.push_back(std::move(avant_edition_));
        if (annuler_.size() > Pas_gardes) annuler_.erase(annuler_.begin());
    }
    refaire_.clear();
    derniere_ = edition_;
    if (edition_ != Edition::Autre && sel_length_ == 0) {
        apres_frappe_ = text_;
        caret_apres_frappe_ = sel_start_;
    } else {
        caret_apres_frappe_ = -1;
    }
}

void TextBox::en_edition(const std::function<void()>& faire) {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur()) return;
        Edition_du_clerc edition(Parent(), this, Edition::Autre);
        faire();
    });
}

void TextBox::remettre(Etat_saisie e) {
    historique_pris_ = true;
    caret_apres_frappe_ = -1;
    const bool autre = e.texte != text_;
    text_ = e.texte;
    sel_start_ = sel_length_ = ancre_ = 0;
    modifie();
    if (autre) {
        // Its Change may unload the box (an element of an array): nothing more then.
        const Suivi_controle moi(Parent(), this);
        Change();
        if (!moi.get()) return;
    }
    // The selection it had, where the box holds the text brought back (a rule may
    // have put it in its form, the caret where the rule puts it).
    if (text_ == e.texte) {
        const int n = longueur();
        sel_start_ = std::clamp(e.debut, 0, n);
        sel_length_ = std::clamp(e.longueur, 0, n - sel_start_);
        ancre_ = std::clamp(e.ancre, 0, n);
        modifie();
    }
}

bool TextBox::reprendre(std::vector<Etat_saisie>& de, std::vector<Etat_saisie>& vers) {
    bool fait = false;
    en_edition([&] {
        if (locked_ || de.empty()) return;
        Etat_saisie e = std::move(de.back());
        de.pop_back();
        vers.push_back(etat());
        remettre(std::move(e));
        fait = true;
    });
    return fait;
}

bool TextBox::Annuler() { return reprendre(annuler_, refaire_); }

bool TextBox::Retablir() { return reprendre(refaire_, annuler_); }

std::string TextBox::Couper() {
    std::string coupe;
    en_edition([&] {
        // A password is never cut, as it is never copied.
        if (locked_ || sel_length_ == 0 || !password_char_.empty()) return;
        coupe = SelText();
        remplacer_selection("");
    });
    return coupe;
}

void TextBox::Mettre_en_forme(std::string texte, int caret) {
    text_ = std::move(texte);
    sel_start_ = ancre_ = std::clamp(caret, 0, longueur());
    sel_length_ = 0;
    modifie();
}

void TextBox::travail_du_clerc() {
    // What the clerk's key, paste or cut puts in, whatever text it leaves (a paste
    // of the text the box holds included); not what the window puts while it
    // answers the clerk's key there.
    if (editions_ > 0 && Parent().touche_de() == this) intacte_ = false;
}

void TextBox::remplacer_selection(std::string_view par) {
    travail_du_clerc();
    std::size_t a = utf8::octet(text_, sel_start_), b = utf8::octet(text_, sel_start_ + sel_length_);
    std::string nouveau = text_.substr(0, a);
    nouveau += par;
    nouveau += text_.substr(b);
    sel_start_ += utf8::longueur(par);
    sel_length_ = 0;
    ancre_ = sel_start_;
    modifie();
    if (nouveau != text_) {
        text_ = std::move(nouveau);
        Change();
    }
}

void TextBox::MaxLength(int v) { max_length_ = std::max(0, v); }
void TextBox::PasswordChar(std::string v) { if (v != password_char_) { password_char_ = std::move(v); modifie(); } }
void TextBox::Locked(bool v) { if (v != locked_) { locked_ = v; modifie(); } }
void TextBox::Alignment(int v) { if (v != alignment_) { alignment_ = v; modifie(); } }
void TextBox::MultiLine(bool v) { if (v != multi_line_) { multi_line_ = v; modifie(); } }
void TextBox::BorderStyle(int v) { if (v != border_style_) { border_style_ = v; modifie(); } }

void TextBox::inserer(std::string_view s) {
    // A key the box has no room for is told by the beep.
    if (max_length_ > 0 && longueur() - sel_length_ + utf8::longueur(s) > max_length_) {
        Beep();
        return;
    }
    remplacer_selection(s);
}

void TextBox::Paste(std::string_view text) {
    Executer_gestionnaire([&] {
        if (locked_ || !accepte_utilisateur()) return;
        std::string_view t = text;
        if (!multi_line_) t = t.substr(0, std::min(t.find('\r'), t.find('\n')));
        if (Collage_permis && !Collage_permis(t)) return;
        // Each character goes through the key filters as a typed key does (the
        // form's first with KeyPreview, then the box's), each judged against the
        // text as the paste has left it so far: a filter that drops a typed key
        // drops the character, one that changes it (a comma into a point, a
        // capital) changes it. What passes goes in at the caret, in place of the
        // selection, as long as MaxLength leaves room. A line break of a
        // multi-line box goes in as the box's own ("\r\n"); other control
        // characters, which put nothing in a box when typed, are left out. The paste is one change of
        // the text: Change runs once, at its end.
        const std::string avant = text_;
        // The paste is the clerk's edit (a rule of the box that sets its text as the
        // paste goes answers the clerk), one step of the box's history, and what the
        // box refuses of it is told by one beep.
        Form& f = Parent();
        Edition_du_clerc edition(f, this, Edition::Autre);
        Un_seul_bip un_bip;
        // A key filter may unload the box (an element of an array): the paste stops there.
        const Suivi_controle moi(f, this);
        const bool filtres = KeyPress || f.KeyPreview();
        Curseur_collage curseur;
        std::size_t b = 0;
        try {
            while (b < t.size()) {
                const char32_t u = utf8::lire(t, b);
                if (u == U'\r' || u == U'\n') {
                    if (u == U'\r' && b < t.size() && t[b] == '\n') ++b;
                    coller(U'\r', curseur);
                    coller(U'\n', curseur);
                    continue;
                }
                if (u < 32 || u == 127) continue;
                const int k = filtres ? f.filtrer_touche(*this, static_cast<int>(u)) : static_cast<int>(u);
                if (!moi.get()) return;
                if (k >= 32 && k != 127) coller(static_cast<char32_t>(k), curseur);
            }
        } catch (...) {
            if (moi.get() && text_ != avant) Change();
            throw;
        }
        if (text_ != avant) Change();
    });
}

void TextBox::coller(char32_t c, Curseur_collage& k) {
    // Where the last character went in, unless a filter changed the box since.
    if (!(k.taille == text_.size() && k.caractere == sel_start_ && sel_length_ == 0)) {
        k.longueur = longueur();
        k.octet = utf8::octet(text_, sel_start_);
    }
    // A character the box has no room for changes nothing, as a refused key.
    if (max_length_ > 0 && k.longueur - sel_length_ + 1 > max_length_) {
        Beep();
        return;
    }
    travail_du_clerc();
    const std::size_t fin = sel_length_ ? utf8::octet(text_, sel_start_ + sel_length_) : k.octet;
    const std::string s = utf8::encoder(c);
    text_.replace(k.octet, fin - k.octet, s);
    k.longueur += 1 - sel_length_;
    k.octet += s.size();
    sel_start_ += 1;
    sel_length_ = 0;
    ancre_ = sel_start_;
    k.taille = text_.size();
    k.caractere = sel_start_;
    modifie();
}

void TextBox::User_select(int start, int length) {
    int n = longueur();
    start = std::clamp(start, 0, n);
    length = std::clamp(length, -start, n - start);
    if (length < 0) {
        start += length;
        length = -length;
    }
    sel_start_ = start;
    sel_length_ = length;
    ancre_ = start;
    modifie();
}

bool TextBox::User_press(int position, int shift) {
    bool focus = false;
    Executer_gestionnaire([&] {
        ancre_pression_ = -1;
        caret_apres_frappe_ = -1;
        if (!accepte_utilisateur() || !focus_utilisateur(true)) return;
        focus = true;
        if (position < 0) return;
        // The clerk's first click into a box of a fixed form since it got the focus
        // (focus_recu counts them from there) chooses its whole text, however the
        // focus came, while the box holds what the window put in it last; a drag
        // from the press chooses from where it fell. Once the clerk has worked in
        // it (before the focus left and came back too), the click falls where the
        // clerk corrects.
        if (++pressions_ == 1 && intacte_ && forme_fixe_ && !multi_line_ && !(shift & vbShiftMask)) {
            entiere_au_premier_clic_ = true;
            ancre_pression_ = std::clamp(position, 0, longueur());
            choisir_tout();
            return;
        }
        // With Shift, the anchor stays and the selection runs from it to the click.
        Placer_caret(sel_start_, sel_length_, ancre_, std::clamp(position, 0, longueur()), (shift & vbShiftMask) != 0);
        modifie();
    });
    return focus;
}

void TextBox::User_drag(int position) {
    if (!a_le_focus() || !accepte_utilisateur()) return;
    position = std::clamp(position, 0, longueur());
    if (ancre_pression_ >= 0) {
        // The pointer still where the press fell: the whole text stays chosen.
        if (position == ancre_pression_) return;
        ancre_ = ancre_pression_;
        ancre_pression_ = -1;
    }
    Placer_caret(sel_start_, sel_length_, ancre_, position, true);
    modifie();
}

void TextBox::User_click(int position) {
    Executer_gestionnaire([&] {
        if (!User_press(position)) return;
        User_mouse_up();
        User_click();
    });
}

namespace {

// A character of a word, for the double click: a letter or a digit of any script.
bool de_mot(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return c != 0xA0 && !(c >= 0x2000 && c <= 0x206F) && c != 0x060C && c != 0x061B && c != 0x061F;
}

}  // namespace

void TextBox::User_dblclick(int position) {
    Executer_gestionnaire([&] {
        if (!User_press(position)) return;
        // The first double click into a box of a fixed form (its first press the
        // first click, which chose the whole text, or this one) keeps it whole.
        const bool entiere = forme_fixe_ && !multi_line_ && entiere_au_premier_clic_ && pressions_ <= 2;
        ancre_pression_ = -1;
        const std::u32string t = utf8::decoder(text_);
        const int n = static_cast<int>(t.size());
        if (entiere) {
            choisir_tout();
        } else if (n > 0) {
            // The character at the place: the one after it, or the one before
            // when only that one is of a word (a click past a word's end).
            int i = std::min(std::clamp(position, 0, n), n - 1);
            if (i > 0 && !de_mot(t[i]) && de_mot(t[i - 1])) --i;
            const bool mot = de_mot(t[i]);
            int debut = i, fin = i + 1;
            while (debut > 0 && de_mot(t[debut - 1]) == mot && (mot || t[debut - 1] == t[i])) --debut;
            while (fin < n && de_mot(t[fin]) == mot && (mot || t[fin] == t[i])) ++fin;
            sel_start_ = ancre_ = debut;
            sel_length_ = fin - debut;
            modifie();
        }
        User_mouse_up();
        User_dblclick();
    });
}

bool TextBox::User_triple_press(int position) {
    bool focus = false;
    Executer_gestionnaire([&] {
        if (!User_press(position)) return;
        focus = true;
        ancre_pression_ = -1;
        int debut = 0, fin = longueur();
        if (multi_line_) {
            // The line under the pointer, between its breaks.
            const std::u32string t = utf8::decoder(text_);
            const int n = static_cast<int>(t.size());
            auto coupure = [&t](int i) { return t[static_cast<std::size_t>(i)] == U'\r' || t[static_cast<std::size_t>(i)] == U'\n'; };
            debut = fin = std::clamp(sel_start_, 0, n);
            while (debut > 0 && !coupure(debut - 1)) --debut;
            while (fin < n && !coupure(fin)) ++fin;
        }
        sel_start_ = ancre_ = debut;
        sel_length_ = fin - debut;
        modifie();
    });
    return focus;
}

void TextBox::User_tripleclick(int position) {
    Executer_gestionnaire([&] {
        if (!User_triple_press(position)) return;
        User_mouse_up();
        User_click();
    });
}

void TextBox::focus_recu() {
    // The box entered again: what is typed next is a step of its own, and the
    // clerk's first click is to come. What it holds stays whose it was: the
    // clerk's work, left and come back to, is corrected where the clerk clicks.
    caret_apres_frappe_ = -1;
    premier_clic_a_venir();
    if (multi_line_) return;
    // A click puts the caret where it falls (the face says where, User_press),
    // but in a box of a fixed form, which it enters whole.
    if (Parent().focus_par_clic() == this && !forme_fixe_) return;
    choisir_tout();
}

void TextBox::touche_caractere(int k) {
    if (locked_) return;
    if (k == 8) {
        if (sel_length_ == 0) {
            if (sel_start_ == 0) return;
            --sel_start_;
            sel_length_ = 1;
        }
        remplacer_selection("");
        return;
    }
    if (k == 13) {
        if (multi_line_) inserer("\r\n");
        return;
    }
    if (k < 32 || k == 127) return;
    inserer(utf8::encoder(static_cast<char32_t>(k)));
}

void TextBox::touche_bas(int code, int shift) {
    int n = longueur();
    int fin = sel_start_ + sel_length_;
    // The caret is the end of the selection away from the anchor.
    int caret = ancre_ == sel_start_ ? fin : sel_start_;
    int nouveau;
    switch (code) {
        case vbKeyLeft: nouveau = (sel_length_ && !(shift & vbShiftMask)) ? sel_start_ : caret - 1; break;
        case vbKeyRight: nouveau = (sel_length_ && !(shift & vbShiftMask)) ? fin : caret + 1; break;
        case vbKeyHome: nouveau = 0; break;
        case vbKeyEnd: nouveau = n; break;
        // Ctrl+Z undoes the clerk's last edit; Ctrl+Y and Ctrl+Shift+Z redo it.
        case vbKeyZ:
        case vbKeyY:
            if ((shift & (vbCtrlMask | vbAltMask)) != vbCtrlMask) return;
            if (code == vbKeyZ && !(shift & vbShiftMask))
                Annuler();
            else
                Retablir();
            return;
        case vbKeyDelete:
            if (locked_) return;
            if (sel_length_ == 0) {
                if (sel_start_ >= n) return;
                sel_length_ = 1;
            }
            remplacer_selection("");
            return;
        default: return;
    }
    Placer_caret(sel_start_, sel_length_, ancre_, std::clamp(nouveau, 0, n), (shift & vbShiftMask) != 0);
    modifie();
}

// ---- Image -------------------------------------------------------------------

Image::Image(Conteneur& c, std::string name) : Cliquable(c, std::move(name)) {}

void Image::Picture(std::string v) { if (v != picture_) { picture_ = std::move(v); modifie(); } }
void Image::BorderStyle(int v) { if (v != border_style_) { border_style_ = v; modifie(); } }
void Image::Stretch(bool v) { if (v != stretch_) { stretch_ = v; modifie(); } }

void Image::Bouton_clavier(Label* legende) {
    legende_ = legende;
    if (legende) legende->nomme_par(Nomme_legende);
    au_clavier();
}

bool Image::quitte_la_saisie() const { return !enregistre_ && Role_sortie(picture_) != 0; }

// ---- Shape -------------------------------------------------------------------

Shape::Shape(Conteneur& c, std::string name) : Control(c, std::move(name)) {}

void Shape::Kind(int v) { if (v != shape_) { shape_ = v; modifie(); } }
void Shape::BorderColor(long v) { if (v != border_color_) { border_color_ = v; modifie(); } }
void Shape::BorderWidth(int v) { if (v != border_width_) { border_width_ = v; modifie(); } }
void Shape::BorderStyle(int v) { if (v != border_style_) { border_style_ = v; modifie(); } }
void Shape::FillColor(long v) { if (v != fill_color_) { fill_color_ = v; modifie(); } }
void Shape::FillStyle(int v) { if (v != fill_style_) { fill_style_ = v; modifie(); } }
void Shape::BackStyle(int v) { if (v != back_style_) { back_style_ = v; modifie(); } }

// ---- Frame and Panel ---------------------------------------------------------

Frame::Frame(Conteneur& c, std::string name) : Control(c, std::move(name)) {}
void Frame::Caption(std::string v) { if (v != caption_) { caption_ = std::move(v); modifie(); } }
void Frame::BorderStyle(int v) { if (v != border_style_) { border_style_ = v; modifie(); } }

Panel::Panel(Conteneur& c, std::string name) : Control(c, std::move(name)) {}
void Panel::Caption(std::string v) { if (v != caption_) { caption_ = std::move(v); modifie(); } }
void Panel::Alignment(int v) { if (v != alignment_) { alignment_ = v; modifie(); } }
void Panel::BevelOuter(int v) { if (v != bevel_outer_) { bevel_outer_ = v; modifie(); } }
void Panel::BevelInner(int v) { if (v != bevel_inner_) { bevel_inner_ = v; modifie(); } }
void Panel::BevelWidth(int v) { if (v != bevel_width_) { bevel_width_ = v; modifie(); } }

// ---- CommandButton -----------------------------------------------------------

CommandButton::CommandButton(Conteneur& c, std::string name) : Control(c, std::move(name)) {}
void CommandButton::Caption(std::string v) { if (v != caption_) { caption_ = std::move(v); modifie(); } }
void CommandButton::Picture(std::string v) { if (v != picture_) { picture_ = std::move(v); modifie(); } }
void CommandButton::Default(bool v) { default_ = v; }
void CommandButton::Cancel(bool v) { cancel_ = v; }

bool CommandButton::quitte_la_saisie() const {
    return cancel_ || Role_sortie(Sans_marque(caption_)) != 0 || Role_sortie(picture_) != 0;
}

void CommandButton::touche_caractere(int k) {
    if (k == 13 || k == 32) clic_confirme();
}

// ---- OptionButton and CheckBox -----------------------------------------------

OptionButton::OptionButton(Conteneur& c, std::string name) : Control(c, std::move(name)) {}
void OptionButton::Caption(std::string v) { if (v != caption_) { caption_ = std::move(v); modifie(); } }
void OptionButton::Alignment(int v) { if (v != alignment_) { alignment_ = v; modifie(); } }

namespace {

// The group of an option is its container; the pages of one tab control are one group.
const void* groupe(Control& c) {
    Conteneur& k = c.Container();
    return k.controle() ? static_cast<const void*>(k.controle()) : static_cast<const void*>(&k);
}

}  // namespace

void OptionButton::Value(bool v) {
    if (!v) {
        if (value_) {
            value_ = false;
            modifie();
        }
        return;
    }
    for (Control* c : Parent().Controls()) {
        OptionButton* o = c->comme_option();
        if (o && o != this && groupe(*o) == groupe(*this) && o->value_) {
            o->value_ = false;
            o->modifie();
        }
    }
    value_ = true;
    modifie();
    Click();
}

void OptionButton::clic() { Value(true); }

void OptionButton::touche_caractere(int k) {
    if (k == 32) clic();
}

void OptionButton::touche_bas(int code, int) {
    if (code != vbKeyUp && code != vbKeyDown && code != vbKeyLeft && code != vbKeyRight) return;
    // The options of the group the keys reach, in the window's reading order.
    std::vector<OptionButton*> options;
    for (Control* c : Parent().ordre_focus())
        if (OptionButton* o = c->comme_option();
            o && groupe(*o) == groupe(*this) && o->visible_effectif() && o->actif_effectif() && !Parent().couvert(*o))
            options.push_back(o);
    const auto ici = std::find(options.begin(), options.end(), this);
    if (ici == options.end() || options.size() < 2) return;
    // Down and Up go to the next and the previous read; Right and Left as the
    // group is laid out, in either language.
    const bool suivante = code == vbKeyDown || code == vbKeyRight;
    const std::size_t n = options.size(), i = static_cast<std::size_t>(ici - options.begin());
    OptionButton* o = options[suivante ? (i + 1) % n : (i + n - 1) % n];
    o->SetFocus();
    if (o->a_le_focus()) o->Value(true);
}

CheckBox::CheckBox(Conteneur& c, std::string name) : Control(c, std::move(name)) {}
void CheckBox::Caption(std::string v) { if (v != caption_) { caption_ = std::move(v); modifie(); } }
void CheckBox::Alignment(int v) { if (v != alignment_) { alignment_ = v; modifie(); } }

void CheckBox::Value(int v) {
    if (v == value_) return;
    value_ = v;
    modifie();
    Click();
}

void CheckBox::clic() { Value(value_ == vbChecked ? vbUnchecked : vbChecked); }

void CheckBox::touche_caractere(int k) {
    if (k == 32) clic();
}

// ---- ListBox -----------------------------------------------------------------

ListBox::ListBox(Conteneur& c, std::string name) : Control(c, std::move(name)) {
    BackColor(vbWindowBackground);
    ForeColor(vbWindowText);
}

void ListBox::verifier(int i, const char* quoi) const {
    if (i < 0 || i >= ListCount())
        throw Erreur(381, std::string(quoi) + " : indice " + std::to_string(i) + " hors de la liste " + Name());
}

void ListBox::hors_liste(int index, const char* quoi) const {
    throw Erreur(5, std::string(quoi) + " : indice " + std::to_string(index) + " hors de la liste " + Name());
}

void ListBox::insere(int p) {
    new_index_ = p;
    if (list_index_ >= p) ++list_index_;
    modifie();
}

namespace {

// The number a text writes as a whole number is written ("12", "-1", "0": no
// blank, no sign +, no leading zero), so that the number's text is the text
// itself; none for any other text.
std::optional<int64_t> nombre_ecrit(std::string_view t) {
    const bool moins = !t.empty() && t[0] == '-';
    const std::string_view chiffres = t.substr(moins ? 1 : 0);
    // Eighteen digits at most: no whole number of them overflows.
    if (chiffres.empty() || chiffres.size() > 18) return std::nullopt;
    if (chiffres[0] == '0' && (chiffres.size() > 1 || moins)) return std::nullopt;
    int64_t n = 0;
    for (const char c : chiffres) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return moins ? -n : n;
}

}  // namespace

std::string ListBox::texte_compact(int64_t valeur) const {
    if (valeur < Fin_des_textes) return communs_->textes[static_cast<std::size_t>(valeur - Marque_texte)];
    return rt::Nombre_texte(valeur);
}

void ListBox::en_textes() {
    std::vector<Element> textes;
    textes.reserve(std::max(compacts_.size(), reserve_));
    for (std::size_t i = 0; i < compacts_.size(); ++i)
        textes.push_back(Element{texte_compact(compacts_[i]), donnees_.empty() ? 0 : donnees_[i]});
    items_ = std::move(textes);
    std::vector<int64_t>().swap(compacts_);
    std::vector<long>().swap(donnees_);
    communs_.reset();
}

void ListBox::inserer_compact(int64_t valeur, int index) {
    const int p = place(index, "AddItem");
    if (compacts_.empty() && reserve_ > compacts_.capacity()) compacts_.reserve(reserve_);
    compacts_.insert(compacts_.begin() + p, valeur);
    if (!donnees_.empty()) donnees_.insert(donnees_.begin() + p, 0);
    insere(p);
}

bool ListBox::ajouter_compact(std::string_view texte, std::string* a_prendre, int index) {
    if (sorted_ || !items_.empty()) return false;
    place(index, "AddItem");
    const std::optional<int64_t> n = nombre_ecrit(texte);
    if (n) {
        inserer_compact(*n, index);
        return true;
    }
    if (!communs_) communs_ = std::make_unique<Textes_communs>();
    auto it = communs_->places.find(texte);
    if (it == communs_->places.end()) {
        if (communs_->textes.size() >= Textes_communs_max) {
            en_textes();
            return false;
        }
        communs_->textes.push_back(a_prendre ? std::move(*a_prendre) : std::string(texte));
        it = communs_->places.emplace(communs_->textes.back(), static_cast<int64_t>(communs_->textes.size() - 1)).first;
    }
    inserer_compact(Marque_texte + it->second, index);
    return true;
}

void ListBox::AddItem(std::string text, int index) {
    if (ajouter_compact(text, &text, index)) return;
    int p = place(index, "AddItem");
    std::vector<Element>& items = elements();
    if (items.empty() && reserve_ > items.capacity()) items.reserve(reserve_);
    if (index == -1 && sorted_) {
        auto it = std::upper_bound(items.begin(), items.end(), text,
                                   [](const std::string& t, const Element& e) { return avant(t, e.texte); });
        p = static_cast<int>(it - items.begin());
    }
    items.insert(items.begin() + p, Element{std::move(text), 0});
    insere(p);
}

void ListBox::Ajouter_texte(std::string_view text, int index) {
    if (ajouter_compact(text, nullptr, index)) return;
    AddItem(std::string(text), index);
}

void ListBox::Ajouter_nombre(int64_t n, int index) {
    // A number as low as the texts' places is kept as its text.
    if (sorted_ || !items_.empty() || n < Fin_des_textes) {
        AddItem(rt::Nombre_texte(n), index);
        return;
    }
    inserer_compact(n, index);
}

void ListBox::RemoveItem(int index) {
    verifier(index, "RemoveItem");
    if (compacts_.empty())
        items_.erase(items_.begin() + index);
    else
        compacts_.erase(compacts_.begin() + index);
    if (!donnees_.empty()) donnees_.erase(donnees_.begin() + index);
    if (list_index_ == index) {
        list_index_ = -1;
        choix_change();
    } else if (list_index_ > index) {
        --list_index_;
    }
    modifie();
}

void ListBox::Clear() {
    items_.clear();
    compacts_.clear();
    donnees_.clear();
    communs_.reset();
    list_index_ = -1;
    new_index_ = -1;
    top_index_ = 0;
    choix_change();
    modifie();
}

std::string ListBox::List(int i) const {
    if (i < 0 || i >= ListCount()) return {};
    return compacts_.empty() ? items_[i].texte : texte_compact(compacts_[i]);
}

int64_t ListBox::Cle_lue(int i) const {
    if (i < 0 || i >= ListCount()) return 0;
    if (compacts_.empty()) return forms::Cle_lue(items_[i].texte);
    const int64_t v = compacts_[i];
    return v < Fin_des_textes ? forms::Cle_lue(texte_compact(v)) : v;
}

void ListBox::List(int i, std::string text) {
    verifier(i, "List");
    elements()[i].texte = std::move(text);
    if (i == list_index_) choix_change();
    modifie();
}

void ListBox::ListIndex(int i) {
    if (i < -1 || i >= ListCount()) throw Erreur(380, "ListIndex : valeur " + std::to_string(i) + " non valide pour " + Name());
    list_index_ = i;
    choix_change();
    modifie();
    Click();
}

long ListBox::ItemData(int i) const {
    verifier(i, "ItemData");
    if (compacts_.empty()) return items_[i].donnee;
    return donnees_.empty() ? 0 : donnees_[i];
}

void ListBox::ItemData(int i, long v) {
    verifier(i, "ItemData");
    if (compacts_.empty()) {
        items_[i].donnee = v;
        return;
    }
    if (donnees_.empty()) {
        if (v == 0) return;
        donnees_.resize(compacts_.size());
    }
    donnees_[i] = v;
}

void ListBox::TopIndex(int v) {
    top_index_ = std::clamp(v, 0, std::max(0, ListCount() - 1));
    modifie();
}

void ListBox::User_click(int i) {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur() || !focus_utilisateur()) return;
        if (i >= 0 && i < ListCount()) ListIndex(i);
    });
}

void ListBox::User_dblclick(int i) {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur() || !focus_utilisateur()) return;
        if (i < 0 || i >= ListCount()) return;
        ListIndex(i);
        DblClick();
    });
}

void ListBox::touche_bas(int code, int shift) {
    int n = ListCount();
    if (n == 0) return;
    int i = list_index_;
    switch (code) {
        case vbKeyUp: i = std::max(0, i - 1); break;
        case vbKeyDown: i = std::min(n - 1, i + 1); break;
        case vbKeyHome: i = 0; break;
        case vbKeyEnd: i = n - 1; break;
        default: return;
    }
    if (i != list_index_) ListIndex(i);
}

void ListBox::touche_caractere(int k) {
    if (k == 13 && list_index_ >= 0 && list_index_ < ListCount()) DblClick();
}

// ---- ComboBox ----------------------------------------------------------------

ComboBox::ComboBox(Conteneur& c, std::string name) : ListBox(c, std::move(name)) {}

void ComboBox::Style(int v) { if (v != style_) { style_ = v; modifie(); } }

void ComboBox::choix_change() {
    std::string t = list_index_ >= 0 ? List(list_index_) : (style_ == vbComboDropdownList ? "" : text_);
    if (t != text_) {
        text_ = std::move(t);
        modifie();
    }
}

void ComboBox::Text(std::string v) {
    if (style_ == vbComboDropdownList) {
        for (int i = 0; i < ListCount(); ++i)
            if (List(i) == v) {
                ListIndex(i);
                return;
            }
        throw Erreur(383, "La propriété Text de " + Name() + " est en lecture seule");
    }
    if (v == text_) return;
    text_ = std::move(v);
    Parent().texte_du_programme(this);
    modifie();
    Change();
}

void ComboBox::touche_caractere(int k) {
    if (style_ == vbComboDropdownList) {
        // Typing chooses the next item that starts with the key.
        if (k < 32) return;
        char32_t cle = plier(static_cast<char32_t>(k));
        int n = ListCount();
        for (int d = 1; d <= n; ++d) {
            int i = (list_index_ + d + n) % n;
            std::u32string t = caracteres(List(i));
            if (!t.empty() && t[0] == cle) {
                ListIndex(i);
                return;
            }
        }
        return;
    }
    std::string t = text_;
    if (k == 8) {
        if (t.empty()) return;
        t.erase(utf8::octet(t, utf8::longueur(t) - 1));
    } else if (k >= 32 && k != 127) {
        t += utf8::encoder(static_cast<char32_t>(k));
    } else {
        return;
    }
    text_ = std::move(t);
    modifie();
    Change();
}

void ComboBox::touche_bas(int code, int shift) { ListBox::touche_bas(code, shift); }

// ---- Folder and file lists ---------------------------------------------------

namespace {

std::vector<std::string> lire_dossier(const std::string& path, bool dossiers, const std::string& motif) {
    namespace fs = std::filesystem;
    std::vector<std::string> r;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) throw Erreur(76, "Chemin introuvable : " + path);
    for (fs::directory_iterator it(path, ec), fin; !ec && it != fin; it.increment(ec)) {
        std::string nom = it->path().filename().string();
        if (nom.empty() || nom[0] == '.') continue;  // hidden
        std::error_code e2;
        bool d = it->is_directory(e2);
        if (dossiers) {
            if (d) r.push_back(it->path().string());
        } else if (!d && it->is_regular_file(e2) && Nom_correspond(nom, motif)) {
            r.push_back(nom);
        }
    }
    std::sort(r.begin(), r.end(), avant);
    return r;
}

}  // namespace

DirListBox::DirListBox(Conteneur& c, std::string name) : ListBox(c, std::move(name)) {}

void DirListBox::Path(std::string v) {
    auto liste = lire_dossier(v, true, "");
    std::vector<Element>& items = elements();
    items.clear();
    for (auto& p : liste) items.push_back(Element{std::move(p), 0});
    list_index_ = -1;
    bool change = v != path_;
    path_ = std::move(v);
    modifie();
    if (change) Change();
}

void DirListBox::Refresh() {
    if (!path_.empty()) Path(path_);
}

FileListBox::FileListBox(Conteneur& c, std::string name) : ListBox(c, std::move(name)) {}

void FileListBox::Refresh() {
    if (path_.empty()) return;
    auto liste = lire_dossier(path_, false, pattern_);
    std::vector<Element>& items = elements();
    items.clear();
    for (auto& p : liste) items.push_back(Element{std::move(p), 0});
    list_index_ = -1;
    modifie();
}

void FileListBox::Path(std::string v) {
    std::string ancien = path_;
    path_ = std::move(v);
    try {
        Refresh();
    } catch (...) {
        path_ = ancien;
        throw;
    }
    if (path_ != ancien) PathChange();
}

void FileListBox::Pattern(std::string v) {
    bool change = v != pattern_;
    pattern_ = std::move(v);
    Refresh();
    if (change) PatternChange();
}

}  // namespace forms

#include "platform/forms/form.h"

#include <algorithm>

#include "platform/forms/controls.h"
#include "platform/forms/desktop.h"
#include "platform/forms/libelles.h"
#include "platform/forms/menu.h"
#include "platform/forms/survol.h"
#include "platform/forms/utf8.h"

namespace forms {

namespace {

// Frame sizes, twips: the borders of each side, the title bar, the menu bar.
int bord(int style) {
    switch (style) {
        case vbBSNone: return 0;
        case vbSizable: return 60;
        default: return 45;
    }
}
int titre(int style) {
    switch (style) {
        case vbBSNone: return 0;
        case vbFixedToolWindow: return 240;
        default: return 285;
    }
}
constexpr int barre_de_menus = 285;

// The window the pointer moved over last.
Form* survole = nullptr;

// Restores a flag when a handler throws.
struct Drapeau {
    bool& d;
    explicit Drapeau(bool& x) : d(x) { d = true; }
    ~Drapeau() { d = false; }
};

}  // namespace

Form::Form(std::string name) : name_(std::move(name)), caption_(name_) {}

Form::~Form() {
    if (survole == this) survole = nullptr;
    if (homologue_) homologue_->objet_detruit();
    if (Fenetre_principale() == this) Definir_fenetre_principale(nullptr);
}

Survol& Form::survol() {
    if (!survol_) survol_ = std::make_unique<Survol>(*this);
    return *survol_;
}

Libelles& Form::libelles() {
    if (!libelles_) libelles_ = std::make_unique<Libelles>();
    return *libelles_;
}

void Form::modifie() {
    ++version_;
    ++version_contenu_;
}

void Form::Caption(std::string v) { if (v != caption_) { caption_ = std::move(v); modifie(); } }
void Form::Left(int v) { if (v != left_) { left_ = v; modifie(); } }
void Form::Top(int v) { if (v != top_) { top_ = v; modifie(); } }
void Form::Width(int v) { if (v != width_) { width_ = v; modifie(); if (loaded_) redimensionne(); } }
void Form::Height(int v) { if (v != height_) { height_ = v; modifie(); if (loaded_) redimensionne(); } }

void Form::redimensionne() { Executer_gestionnaire([this] { Form_Resize(); }); }

void Form::Move(int left, int top, int width, int height) {
    bool taille = (width >= 0 && width != width_) || (height >= 0 && height != height_);
    left_ = left;
    top_ = top;
    if (width >= 0) width_ = width;
    if (height >= 0) height_ = height;
    modifie();
    if (taille && loaded_) redimensionne();
}

bool Form::a_une_barre_de_menus() const {
    for (Menu* m : menus_)
        if (m->Visible()) return true;
    return false;
}

int Form::ScaleWidth() const { return std::max(0, width_ - 2 * bord(border_style_)); }
int Form::ScaleHeight() const {
    return std::max(0, height_ - 2 * bord(border_style_) - titre(border_style_) -
                           (a_une_barre_de_menus() ? barre_de_menus : 0));
}

void Form::BorderStyle(int v) { if (v != border_style_) { border_style_ = v; modifie(); } }
void Form::ControlBox(bool v) { if (v != control_box_) { control_box_ = v; modifie(); } }
void Form::MaxButton(bool v) { if (v != max_button_) { max_button_ = v; modifie(); } }
void Form::MinButton(bool v) { if (v != min_button_) { min_button_ = v; modifie(); } }
void Form::WindowState(int v) { if (v != window_state_) { window_state_ = v; modifie(); } }
void Form::MousePointer(int v) { if (v != pointer_) { pointer_ = v; modifie(); } }
void Form::BackColor(long v) { if (v != back_color_) { back_color_ = v; modifie(); } }
void Form::Icon(std::string v) { if (v != icon_) { icon_ = std::move(v); modifie(); } }
void Form::RightToLeft(bool v) { if (v != rtl_) { rtl_ = v; modifie(); } }
void Form::Font(const Police& p) { if (!(p == police_)) { police_ = p; modifie(); } }

// ---- Life --------------------------------------------------------------------

void Form::Load() {
    if (loaded_ || en_chargement_) return;
    loaded_ = true;
    Drapeau d(en_chargement_);
    // A load is started by code (Show, Load), never by the clerk: its error goes
    // on to the handler that opened the window, and the window stays unloaded.
    detail::Gestionnaire_en_cours g;
    try {
        Form_Load();
    } catch (...) {
        loaded_ = false;
        visible_ = false;
        actif_ = nullptr;
        focus_en_attente_ = false;
        throw;
    }
}

void Form::Show(int modal) {
    if (modal == vbModal && visible_)
        throw Erreur(400, "La fenêtre " + name_ + " est déjà affichée : elle ne peut pas l'être en mode modal");
    Load();
    if (!loaded_) return;  // unloaded by its own Form_Load
    if (visible_) return;  // already shown
    visible_ = true;
    modal_ = modal == vbModal;
    // The pointer is on the new window now: the one below keeps no hover border
    // (a button that opened it, a frame round a link).
    if (modal_ && survole && survole != this) survole->User_mouse_leave();
    modifie();
    {
        // What the clerk does in the window shown is the system's event, whatever
        // handler showed it: an error there is told and the window stays.
        Niveau_evenements niveau;
        Desktop::current().show(*this, modal_);
    }
    if (modal_) modal_ = false;
}

void Form::activer() {
    if (!loaded_ || !visible_) return;
    Executer_gestionnaire([this] { Form_Activate(); });
    premier_focus();
}

void Form::premier_focus() {
    if (!loaded_ || !visible_) return;
    if (actif_ && !focus_en_attente_) return;
    Control* c = nullptr;
    if (focus_en_attente_ && actif_ && actif_->visible_effectif() && actif_->actif_effectif()) {
        c = actif_;
    } else {
        for (Control* x : ordre_focus())
            if (x->TabStop() && x->visible_effectif() && x->actif_effectif()) {
                c = x;
                break;
            }
    }
    focus_en_attente_ = false;
    actif_ = c;
    modifie();
    if (c) c->GotFocus();
}

void Form::Hide() {
    if (!visible_) return;
    visible_ = false;
    modifie();
    Desktop::current().hide(*this);
}

void Form::Unload() { decharger(vbFormCode); }
void Form::User_close() { decharger(vbFormControlMenu); }

bool Form::decharger(int mode) {
    if (!loaded_) return true;
    // A handler that fails keeps the window open.
    int cancel = 0;
    if (!Executer_gestionnaire([&] { Form_QueryUnload(cancel, mode); }) || cancel) return false;
    if (!Executer_gestionnaire([&] { Form_Unload(cancel); }) || cancel) return false;
    loaded_ = false;
    visible_ = false;
    actif_ = nullptr;
    focus_en_attente_ = false;
    modifie();
    Desktop::current().unloaded(*this);
    return true;
}

// ---- Controls and focus ------------------------------------------------------

void Form::enregistrer(Control* c) {
    c->ordre_ = prochain_ordre_++;
    c->z_ = c->ordre_;
    c->tab_index_ = static_cast<int>(controles_.size());
    controles_.push_back(c);
    contenu_modifie();
}

void Form::oublier(Control* c) {
    auto it = std::find(controles_.begin(), controles_.end(), c);
    if (it == controles_.end()) return;
    controles_.erase(it);
    if (survol_) survol_->Oublier(c);
    if (libelles_) libelles_->Oublier(c);
    if (actif_ == c) actif_ = nullptr;
    if (cible_focus_ == c) cible_focus_ = nullptr;
    contenu_modifie();
}

void Form::survol_deplacement(Control* c) {
    survole = this;
    if (survol_) survol_->Deplacement(c);
}

void Form::visibilite_changee(Control* c) {
    if (survol_) survol_->Visibilite(c);
}

void Form::enregistrer(Menu* m) {
    menus_.push_back(m);
    modifie();
}

void Form::oublier(Menu* m) {
    menus_.erase(std::remove(menus_.begin(), menus_.end(), m), menus_.end());
    if (libelles_) libelles_->Oublier(m);
}

void Form::renumeroter(Control* c, int tab_index) {
    std::vector<Control*> v = controles_;
    std::stable_sort(v.begin(), v.end(), [](Control* a, Control* b) { return a->tab_index_ < b->tab_index_; });
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
    int p = std::clamp(tab_index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + p, c);
    for (std::size_t i = 0; i < v.size(); ++i) v[i]->tab_index_ = static_cast<int>(i);
}

std::vector<Control*> Form::ordre_focus() const {
    std::vector<Control*> v;
    for (Control* c : controles_)
        if (c->prend_focus()) v.push_back(c);
    std::stable_sort(v.begin(), v.end(), [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
    return v;
}

void Form::deplacer_focus(Control* cible) {
    if (!visible_) {
        // Not shown yet: only remember which control starts with the focus.
        actif_ = cible;
        focus_en_attente_ = true;
        return;
    }
    if (focus_en_cours_) {
        // SetFocus inside a LostFocus: the focus goes there instead.
        cible_focus_ = cible;
        return;
    }
    Control* ancien = actif_;
    if (ancien == cible) return;
    cible_focus_ = cible;
    if (ancien) {
        Drapeau d(focus_en_cours_);
        ancien->LostFocus();
    }
    Control* final = cible_focus_;
    cible_focus_ = nullptr;
    actif_ = final;
    modifie();
    if (final) final->GotFocus();
}

void Form::focus_suivant(int sens) {
    std::vector<Control*> v;
    for (Control* c : ordre_focus())
        if (c->TabStop() && c->visible_effectif() && c->actif_effectif()) v.push_back(c);
    if (v.empty()) return;
    auto it = std::find(v.begin(), v.end(), actif_);
    int n = static_cast<int>(v.size());
    int i = it == v.end() ? (sens > 0 ? 0 : n - 1) : (static_cast<int>(it - v.begin()) + (sens > 0 ? 1 : n - 1)) % n;
    deplacer_focus(v[i]);
}

// ---- Keys and mouse ----------------------------------------------------------

void Form::Type(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size()) {
        char32_t ch = utf8::lire(text, b);
        switch (ch) {
            case U'\r':
            case U'\n':
                Key_down(vbKeyReturn);
                Press(13);
                break;
            case U'\b':
                Key_down(vbKeyBack);
                Press(8);
                break;
            case U'\x1b':
                Key_down(vbKeyEscape);
                Press(27);
                break;
            case U'\t':
                Key_down(vbKeyTab);
                break;
            default:
                Press(static_cast<int>(ch));
        }
    }
}

// The control that receives the keys: the active one, unless it was hidden or
// disabled since (the keys then go to the form).
static Control* destinataire(Control* c) {
    return c && c->visible_effectif() && c->actif_effectif() ? c : nullptr;
}

void Form::Press(int k) {
    Executer_gestionnaire([&] {
        Control* c = destinataire(actif_);
        // Enter and Escape go to the Default and Cancel buttons when the form has them.
        if ((k == 13 || k == 27) && !dynamic_cast<CommandButton*>(c)) {
            for (Control* x : controles_) {
                auto* b = dynamic_cast<CommandButton*>(x);
                if (b && (k == 13 ? b->Default() : b->Cancel()) && b->visible_effectif() && b->actif_effectif()) {
                    b->User_click();
                    return;
                }
            }
        }
        if (!c) {
            Form_KeyPress(k);
            return;
        }
        k = filtrer_touche(*c, k);
        if (k != 0) c->touche_caractere(k);
    });
}

int Form::filtrer_touche(Control& c, int k) {
    if (key_preview_) {
        Form_KeyPress(k);
        if (k == 0) return 0;
    }
    c.KeyPress.appeler_tant_que([&k] { return k != 0; }, k);
    return k;
}

void Form::Key_down(int code, int shift) {
    Executer_gestionnaire([&] {
        if (code == vbKeyTab && !(shift & (vbCtrlMask | vbAltMask))) {
            focus_suivant((shift & vbShiftMask) ? -1 : 1);
            return;
        }
        Control* c = destinataire(actif_);
        if (key_preview_ || !c) {
            Form_KeyDown(code, shift);
            if (code == 0 || !c) return;
        }
        c->KeyDown.appeler_tant_que([&code] { return code != 0; }, code, shift);
        if (code != 0) c->touche_bas(code, shift);
    });
}

void Form::Key_up(int code, int shift) {
    Executer_gestionnaire([&] {
        Control* c = destinataire(actif_);
        if (key_preview_ || !c) {
            Form_KeyUp(code, shift);
            if (code == 0 || !c) return;
        }
        c->KeyUp.appeler_tant_que([&code] { return code != 0; }, code, shift);
    });
}

void Form::User_click() { Executer_gestionnaire([this] { Form_Click(); }); }
void Form::User_dblclick() { Executer_gestionnaire([this] { Form_DblClick(); }); }
void Form::User_mouse_move(float x, float y, int button, int shift) {
    Executer_gestionnaire([&] {
        survole = this;
        if (survol_) survol_->Deplacement(nullptr);
        Form_MouseMove(button, shift, x, y);
    });
}

void Form::User_mouse_leave() {
    Executer_gestionnaire([&] {
        if (survole == this) survole = nullptr;
        if (survol_) survol_->Sortie();
    });
}

void Form::PopupMenu(Menu& menu) {
    Menu* choix = Desktop::current().popup(*this, menu);
    if (choix && choix->Enabled() && choix->Visible() && !choix->separateur() && choix->items().empty())
        choix->Click();
}

// ---- Helpers -----------------------------------------------------------------

void Centrer_form(Form& f) {
    f.Move((Screen.Width() - f.Width()) / 2, (Screen.Height() - f.Height()) / 2);
}

void Cadre_fixe(Form& f, int bordure) {
    f.BorderStyle(bordure);
    f.ControlBox(false);
    f.MinButton(false);
    f.MaxButton(false);
}

namespace {
const Form* principale_ = nullptr;
}

void Definir_fenetre_principale(const Form* principale) { principale_ = principale; }
const Form* Fenetre_principale() { return principale_; }

void Placer_sous_principale(Form& f, int decalage) { Placer_sous_principale(f, decalage, decalage); }

void Placer_sous_principale(Form& f, int gauche, int haut) {
    f.Move((principale_ ? principale_->Left() : 0) + gauche, (principale_ ? principale_->Top() : 0) + haut);
}

int Ecran::Width() const { return Desktop::current().screen_width(); }
int Ecran::Height() const { return Desktop::current().screen_height(); }
int Ecran::MousePointer() const { return Desktop::current().mouse_pointer(); }
void Ecran::MousePointer(int v) const { Desktop::current().mouse_pointer(v); }

}  // namespace forms

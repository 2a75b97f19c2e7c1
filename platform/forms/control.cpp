#include "platform/forms/control.h"

#include <algorithm>
#include <new>

#include "platform/forms/form.h"
#include "platform/forms/utf8.h"
#include "platform/runtime/memoire.h"

namespace forms {

namespace {

// The memory of the controls undone, kept by size (64 bytes a step from 1 KiB to
// 2 KiB, where every control lies) for the next ones made on the same thread: a
// list through the blocks themselves, a few hundred blocks a size at most. None is
// kept when the build turns it off (TV_RESERVE_CONTROLES) or is watched by
// AddressSanitizer: a control read after it was undone must be seen there.
#ifndef TV_RESERVE_CONTROLES
#define TV_RESERVE_CONTROLES 1
#endif
constexpr bool Reserve_active = TV_RESERVE_CONTROLES && !rt::Sous_asan;
struct Bloc_libre {
    Bloc_libre* suivant;
};
constexpr std::size_t Premiere_taille = 1024, Pas_de_taille = 64, Tailles = 16, Garde_par_taille = 512;
thread_local Bloc_libre* libres[Tailles] = {};
thread_local std::size_t gardes[Tailles] = {};

// The size step of a control of `taille` bytes; Tailles when none is kept for it.
std::size_t pas_de(std::size_t taille) {
    if (!Reserve_active) return Tailles;
    return taille <= Premiere_taille ? Tailles : std::min((taille - Premiere_taille - 1) / Pas_de_taille, Tailles);
}

}  // namespace

void* Control::operator new(std::size_t taille) {
    const std::size_t k = pas_de(taille);
    if (k == Tailles) return ::operator new(taille);
    if (Bloc_libre* b = libres[k]) {
        libres[k] = b->suivant;
        --gardes[k];
        return b;
    }
    return ::operator new(Premiere_taille + (k + 1) * Pas_de_taille);
}

void Control::operator delete(void* p, std::size_t taille) noexcept {
    const std::size_t k = pas_de(taille);
    if (k == Tailles || gardes[k] >= Garde_par_taille) {
        ::operator delete(p);
        return;
    }
    libres[k] = new (p) Bloc_libre{libres[k]};
    ++gardes[k];
}

Control::Control(Conteneur& conteneur, std::string name)
    : form_(&conteneur.form()), conteneur_(&conteneur), name_(std::move(name)) {
    form_->enregistrer(this);
}

Control::~Control() {
    if (homologue_) homologue_->objet_detruit();
    form_->oublier(this);
}

void Control::modifie() {
    ++version_;
    form_->contenu_modifie();
}

void Control::Container(Conteneur& c) {
    if (&c.form() != form_) throw Erreur(5, "Le conteneur de " + name_ + " doit être sur la même fenêtre");
    conteneur_ = &c;
    modifie();
}

void Control::Left(int v) { if (v != left_) { left_ = v; modifie(); } }
void Control::Top(int v) { if (v != top_) { top_ = v; modifie(); } }
void Control::Width(int v) { if (v != width_) { width_ = v; modifie(); } }
void Control::Height(int v) { if (v != height_) { height_ = v; modifie(); } }

void Control::Move(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    if (width >= 0) width_ = width;
    if (height >= 0) height_ = height;
    modifie();
}

void Control::Visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    modifie();
    form_->visibilite_changee(this);
}
void Control::Enabled(bool v) { if (v != enabled_) { enabled_ = v; modifie(); } }

bool Control::visible_effectif() const { return visible_ && conteneur_->visible_effectif(); }
bool Control::actif_effectif() const { return enabled_ && conteneur_->actif_effectif(); }

void Control::TabIndex(int v) { form_->renumeroter(this, v); }
void Control::TabStop(bool v) { tab_stop_ = v; }
void Control::Rang_lecture(int v, bool a_la_fin) {
    rang_lecture_ = v;
    lu_a_la_fin_ = a_la_fin;
}
void Control::ToolTipText(std::string v) { if (v != tooltip_) { tooltip_ = std::move(v); modifie(); } }
void Control::BackColor(long v) { if (v != back_color_) { back_color_ = v; modifie(); } }
void Control::ForeColor(long v) { if (v != fore_color_) { fore_color_ = v; modifie(); } }
void Control::Font(const Police& p) { if (!(p == police_)) { police_ = p; modifie(); } }
void Control::FontName(std::string v) { police_.Name = std::move(v); modifie(); }
void Control::FontSize(double v) { police_.Size = v; modifie(); }
void Control::FontBold(bool v) { police_.Bold = v; modifie(); }
void Control::FontItalic(bool v) { police_.Italic = v; modifie(); }
void Control::FontUnderline(bool v) { police_.Underline = v; modifie(); }
void Control::RightToLeft(bool v) { if (v != rtl_) { rtl_ = v; modifie(); } }
void Control::MousePointer(int v) { if (v != pointer_) { pointer_ = v; modifie(); } }

void Control::SetFocus() {
    if (!prend_focus() || !visible_effectif() || !actif_effectif()) return;
    form_->deplacer_focus(this);
}

bool Control::a_le_focus() const { return form_->ActiveControl() == this; }

void Control::ZOrder(int position) {
    static long devant = 1'000'000, derriere = -1'000'000;
    z_ = position == 0 ? ++devant : --derriere;
    modifie();
}

bool Control::focus_utilisateur(bool clic) {
    if (clic ? !focus_au_clic() : !prend_focus()) return true;
    if (!a_le_focus()) {
        // The control knows, as the focus comes, that a click brings it.
        Control* const avant = form_->focus_par_clic();
        form_->focus_par_clic(clic ? this : nullptr);
        struct Fin {
            Form& f;
            Control* c;
            ~Fin() { f.focus_par_clic(c); }
        } fin{*form_, avant};
        SetFocus();
    }
    return a_le_focus();
}

void Control::User_click() {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur()) return;
        // Asked before the focus moves: No leaves the window as it was.
        if (quitte_la_saisie() && !form_->Abandon_accepte()) return;
        if (!focus_utilisateur(true)) return;
        clic();
    });
}

void Control::User_dblclick() {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur()) return;
        if (!focus_utilisateur(true)) return;
        DblClick();
    });
}

void Control::User_mouse_move(float x, float y, int button, int shift) {
    Executer_gestionnaire([&] {
        // The hover marks hear of every move, over a disabled control too: the
        // pointer has left whatever it was over before.
        form_->survol_deplacement(this);
        if (!accepte_utilisateur()) return;
        MouseMove(button, shift, x, y);
    });
}

void Control::User_mouse_down(float x, float y, int button, int shift) {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur()) return;
        MouseDown(button, shift, x, y);
    });
}

void Control::User_mouse_up(float x, float y, int button, int shift) {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur()) return;
        MouseUp(button, shift, x, y);
    });
}

void Control::clic_confirme() {
    if (quitte_la_saisie() && !form_->Abandon_accepte()) return;
    clic();
}

void Control::Type(std::string_view text) {
    if (!accepte_utilisateur()) return;
    focus_utilisateur();
    form_->Type(text);
}

void Control::Press(int KeyAscii) {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur()) return;
        focus_utilisateur();
        form_->Press(KeyAscii);
    });
}

void Control::Key_down(int KeyCode, int Shift) {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur()) return;
        focus_utilisateur();
        form_->Key_down(KeyCode, Shift);
    });
}

void Control::Key_up(int KeyCode, int Shift) {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur()) return;
        focus_utilisateur();
        form_->Key_up(KeyCode, Shift);
    });
}

}  // namespace forms

#include "platform/forms/form.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

#include "platform/forms/controls.h"
#include "platform/forms/desktop.h"
#include "platform/forms/libelles.h"
#include "platform/forms/menu.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/survol.h"
#include "platform/forms/tab.h"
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

Control* premier_champ(const std::vector<Control*>& v);
Control* suivant_joignable(const Form& f, const Control* c);

// The window whose Escape key cancelled it, whose Escape character is dropped.
const Form* echap_pris = nullptr;

// A Cancel command button, which takes Escape's character (as before).
bool a_un_bouton_annuler(const Form& f) {
    for (Control* x : f.Controls())
        if (auto* b = dynamic_cast<CommandButton*>(x); b && b->Cancel() && b->visible_effectif() && b->actif_effectif())
            return true;
    return false;
}

// The windows shown, in the order they were shown.
std::vector<Form*>& montrees() {
    static std::vector<Form*> v;
    return v;
}
void retirer_montree(const Form* f) { std::erase(montrees(), f); }

// Restores a flag when a handler throws.
struct Drapeau {
    bool& d;
    explicit Drapeau(bool& x) : d(x) { d = true; }
    ~Drapeau() { d = false; }
};

}  // namespace

Form::Form(std::string name) : name_(std::move(name)), caption_(name_) {}

Form::~Form() {
    retirer_montree(this);
    if (echap_pris == this) echap_pris = nullptr;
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
    tapees_.clear();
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
    retirer_montree(this);
    montrees().push_back(this);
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
        // The first field in reading order, else the first control Tab stops at.
        c = premier_champ(arrets_tabulation());
    }
    focus_en_attente_ = false;
    actif_ = c;
    modifie();
    if (c) {
        c->focus_recu();
        c->GotFocus();
    }
}

void Form::Hide() {
    if (!visible_) return;
    visible_ = false;
    retirer_montree(this);
    modifie();
    Desktop::current().hide(*this);
}

void Form::Unload() { decharger(vbFormCode); }
void Form::User_close() {
    // The close box drops typed work only with the clerk's yes.
    bool accepte = true;
    if (loaded_) Executer_gestionnaire([&] { accepte = Abandon_accepte(); });
    if (accepte) decharger(vbFormControlMenu);
}

bool Form::decharger(int mode) {
    if (!loaded_) return true;
    // A handler that fails keeps the window open.
    int cancel = 0;
    if (!Executer_gestionnaire([&] { Form_QueryUnload(cancel, mode); }) || cancel) return false;
    if (!Executer_gestionnaire([&] { Form_Unload(cancel); }) || cancel) return false;
    loaded_ = false;
    visible_ = false;
    retirer_montree(this);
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
    // The controls stay in the order they came (their ordre_ rising): the one
    // that goes is found by halves.
    auto it = std::lower_bound(controles_.begin(), controles_.end(), c->ordre_,
                               [](const Control* x, int ordre) { return x->ordre_ < ordre; });
    if (it == controles_.end() || *it != c) return;
    controles_.erase(it);
    if (!c->nomme_par_aucun(Control::Nomme_legende))
        for (Control* x : controles_) x->legende_partie(c);
    if (survol_ && !c->nomme_par_aucun(Control::Nomme_survol)) survol_->Oublier(c);
    if (libelles_ && c->libelle_ >= 0) libelles_->Oublier(*c);
    if (actif_ == c) actif_ = nullptr;
    if (cible_focus_ == c) cible_focus_ = nullptr;
    std::erase_if(tapees_, [c](const Tapee& t) { return t.c == c; });
    if (touche_de_ == c) touche_de_ = nullptr;
    if (focus_par_clic_ == c) focus_par_clic_ = nullptr;
    if (en_depart_ == c) en_depart_ = nullptr;
    contenu_modifie();
}

bool Form::encore_la(const Control* c, int ordre) const {
    auto it = std::lower_bound(controles_.begin(), controles_.end(), ordre,
                               [](const Control* x, int o) { return x->ordre_ < o; });
    return it != controles_.end() && *it == c && (*it)->ordre_ == ordre;
}

Suivi_controle::Suivi_controle(const Form& f, Control* c) : f_(&f), c_(c), ordre_(c ? c->ordre_creation() : -1) {}

Control* Suivi_controle::get() const { return c_ && f_->encore_la(c_, ordre_) ? c_ : nullptr; }

void Form::survol_deplacement(Control* c) {
    survole = this;
    if (survol_) survol_->Deplacement(c);
}

namespace {

bool joignable(const Control* c) { return c && c->visible_effectif() && c->actif_effectif(); }

// The first field among `v` where one types or picks from a list, else the
// first option or check box, else the first of them.
Control* premier_champ(const std::vector<Control*>& v) {
    for (Control* x : v)
        if (x->champ() && !dynamic_cast<OptionButton*>(x) && !dynamic_cast<CheckBox*>(x)) return x;
    for (Control* x : v)
        if (x->champ()) return x;
    return v.empty() ? nullptr : v.front();
}

// The control read after c (as Tab goes from it) that the keys reach now; the
// first field of the window when c is not read.
Control* suivant_joignable(const Form& f, const Control* c) {
    const std::vector<Control*> arrets = f.arrets_tabulation();
    const std::vector<Control*> ordre = f.ordre_focus();
    const auto ici = std::find(ordre.begin(), ordre.end(), c);
    if (ici == ordre.end()) return premier_champ(arrets);
    for (std::size_t i = 1; i < ordre.size(); ++i) {
        Control* x = ordre[(static_cast<std::size_t>(ici - ordre.begin()) + i) % ordre.size()];
        if (std::find(arrets.begin(), arrets.end(), x) != arrets.end()) return x;
    }
    return premier_champ(arrets);
}

// The control that had the focus went (hidden, disabled with its panel): the
// focus goes to the first field of the window, so that the keys still land.
void reprendre_focus(Form& f) {
    if (!f.Loaded() || !f.Visible() || joignable(f.ActiveControl())) return;
    if (Control* c = premier_champ(f.arrets_tabulation())) f.deplacer_focus(c);
}

}  // namespace

void Form::visibilite_changee(Control* c) {
    if (survol_ && !c->nomme_par_aucun(Control::Nomme_survol)) survol_->Visibilite(c);
    // A panel opened over the window while the focus can stay nowhere (its
    // control was disabled or hidden for it): the focus goes into the panel.
    auto* k = dynamic_cast<Conteneur*>(c);
    if (!k || !c->Visible() || !visible_ || !loaded_ || joignable(actif_)) return;
    std::vector<Control*> dedans;
    for (Control* x : arrets_tabulation())
        for (Conteneur* p = &x->Container(); p; p = p->controle() ? &p->controle()->Container() : nullptr)
            if (p == k) {
                dedans.push_back(x);
                break;
            } else if (!p->controle()) {
                break;
            }
    if (Control* x = premier_champ(dedans)) deplacer_focus(x);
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

namespace {

// A control or a block (a frame, a panel, a tab control) among its siblings.
struct Element_lecture {
    Control* c;  // null for a block of Lire_en_bloc
    int gauche, haut, droite, bas;
    int bloc = 0;
};

int recouvrement(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

// Sorts siblings in reading order: lines from top to bottom, a line taking what
// stands beside its first element for half its height or more; in a line, the
// columns (what stands over one another) from left to right, each read the
// same way, from its top. A window reads so in either language: its layout is
// the same in both, and so are its keys.
void trier_lecture(std::vector<Element_lecture>& v) {
    if (v.size() < 2) return;
    std::stable_sort(v.begin(), v.end(), [](const Element_lecture& a, const Element_lecture& b) { return a.haut < b.haut; });
    std::vector<Element_lecture> r;
    std::vector<bool> pris(v.size(), false);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (pris[i]) continue;
        std::vector<Element_lecture> ligne{v[i]};
        pris[i] = true;
        int haut = v[i].haut, bas = std::max(v[i].bas, v[i].haut + 1);
        for (std::size_t j = i + 1; j < v.size() && v[j].haut < bas; ++j) {
            if (pris[j]) continue;
            const int h = std::max(1, v[j].bas - v[j].haut);
            const int commun = recouvrement(haut, bas, v[j].haut, std::max(v[j].bas, v[j].haut + 1));
            if (2 * commun < std::min(h, bas - haut)) continue;
            ligne.push_back(v[j]);
            pris[j] = true;
            bas = std::max(bas, v[j].bas);
        }
        // The columns of the line: what overlaps across for half the narrower width.
        std::vector<std::vector<Element_lecture>> colonnes;
        std::vector<std::pair<int, int>> bornes;
        std::stable_sort(ligne.begin(), ligne.end(), [](const Element_lecture& a, const Element_lecture& b) { return a.gauche < b.gauche; });
        for (const Element_lecture& e : ligne) {
            const int l = std::max(1, e.droite - e.gauche);
            std::size_t k = 0;
            for (; k < colonnes.size(); ++k) {
                const int commun = recouvrement(bornes[k].first, bornes[k].second, e.gauche, e.droite);
                if (2 * commun >= std::min(l, std::max(1, bornes[k].second - bornes[k].first))) break;
            }
            if (k == colonnes.size()) {
                colonnes.emplace_back();
                bornes.emplace_back(e.gauche, e.droite);
            }
            colonnes[k].push_back(e);
            bornes[k] = {std::min(bornes[k].first, e.gauche), std::max(bornes[k].second, e.droite)};
        }
        std::vector<std::size_t> ordre(colonnes.size());
        for (std::size_t k = 0; k < ordre.size(); ++k) ordre[k] = k;
        std::stable_sort(ordre.begin(), ordre.end(),
                         [&](std::size_t a, std::size_t b) { return bornes[a].first < bornes[b].first; });
        for (std::size_t k : ordre) {
            std::vector<Element_lecture>& c = colonnes[k];
            if (colonnes.size() > 1) {
                trier_lecture(c);
            } else {
                std::stable_sort(c.begin(), c.end(), [](const Element_lecture& a, const Element_lecture& b) {
                    if (a.haut != b.haut) return a.haut < b.haut;
                    return a.gauche < b.gauche;
                });
            }
            r.insert(r.end(), c.begin(), c.end());
        }
    }
    v = std::move(r);
}

}  // namespace

std::vector<Control*> Form::ordre_focus() const {
    std::map<const Conteneur*, std::vector<Control*>> enfants;
    for (Control* c : controles_) enfants[&c->Container()].push_back(c);
    // The containers of a control: a frame or a panel holds its own; a tab
    // control its pages, the current one first.
    auto pages = [](Control* c) {
        std::vector<const Conteneur*> v;
        if (auto* t = dynamic_cast<TabControl*>(c)) {
            v.push_back(&t->Page(t->Tab()));
            for (int i = 0; i < t->Tabs(); ++i)
                if (i != t->Tab()) v.push_back(&t->Page(i));
        } else if (auto* k = dynamic_cast<const Conteneur*>(c)) {
            v.push_back(k);
        }
        return v;
    };
    std::map<const Conteneur*, bool> memo;
    std::function<bool(const Conteneur*)> a_du_focus = [&](const Conteneur* k) {
        if (auto it = memo.find(k); it != memo.end()) return it->second;
        bool r = false;
        for (Control* c : enfants[k]) {
            if (c->prend_focus()) r = true;
            for (const Conteneur* p : pages(c)) r = r || a_du_focus(p);
            if (r) break;
        }
        memo[k] = r;
        return r;
    };
    std::vector<Control*> ordre;
    std::function<void(const Conteneur*)> lire = [&](const Conteneur* k) {
        std::vector<Element_lecture> v;
        std::map<int, std::vector<Element_lecture>> blocs;
        for (Control* c : enfants[k]) {
            bool garde = c->prend_focus();
            for (const Conteneur* p : pages(c)) garde = garde || a_du_focus(p);
            if (!garde) continue;
            const Element_lecture e{c, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
            if (c->Bloc_lecture() != 0)
                blocs[c->Bloc_lecture()].push_back(e);
            else
                v.push_back(e);
        }
        // A block stands where its controls stand together, and is read in its place.
        for (const auto& [b, membres] : blocs) {
            Element_lecture e{nullptr, membres[0].gauche, membres[0].haut, membres[0].droite, membres[0].bas, b};
            for (const Element_lecture& m : membres) {
                e.gauche = std::min(e.gauche, m.gauche);
                e.haut = std::min(e.haut, m.haut);
                e.droite = std::max(e.droite, m.droite);
                e.bas = std::max(e.bas, m.bas);
            }
            v.push_back(e);
        }
        trier_lecture(v);
        if (!blocs.empty()) {
            std::vector<Element_lecture> lu;
            for (const Element_lecture& e : v) {
                if (e.c) {
                    lu.push_back(e);
                    continue;
                }
                std::vector<Element_lecture>& membres = blocs[e.bloc];
                trier_lecture(membres);
                lu.insert(lu.end(), membres.begin(), membres.end());
            }
            v = std::move(lu);
        }
        // What the window reads after the boxes of its container, in its order:
        // right after the last box (or at the end, where there is none, or
        // where the window says so).
        auto apres = std::stable_partition(v.begin(), v.end(), [](const Element_lecture& e) { return e.c->Rang_lecture() == 0; });
        if (apres != v.end()) {
            std::vector<Element_lecture> fin(apres, v.end());
            v.erase(apres, v.end());
            std::stable_sort(fin.begin(), fin.end(), [](const Element_lecture& a, const Element_lecture& b) {
                return a.c->Rang_lecture() < b.c->Rang_lecture();
            });
            auto tout = std::stable_partition(fin.begin(), fin.end(), [](const Element_lecture& e) { return !e.c->Lu_a_la_fin(); });
            auto boite = std::find_if(v.rbegin(), v.rend(), [](const Element_lecture& e) {
                return dynamic_cast<TextBox*>(e.c) || dynamic_cast<ComboBox*>(e.c);
            });
            v.insert(boite.base(), fin.begin(), tout);
            v.insert(v.end(), tout, fin.end());
        }
        for (const Element_lecture& e : v) {
            if (e.c->prend_focus()) ordre.push_back(e.c);
            for (const Conteneur* p : pages(e.c)) lire(p);
        }
    };
    lire(this);
    return ordre;
}

namespace {

struct Place {
    int g, h, d, b;
};

// Where a control stands in the window, in twips.
Place place_dans_form(const Control& c) {
    int x = c.Left(), y = c.Top();
    for (Conteneur* k = &c.Container(); k->controle(); k = &k->controle()->Container()) {
        x += k->controle()->Left();
        y += k->controle()->Top();
    }
    return {x, y, x + c.Width(), y + c.Height()};
}

// The controls a control stands in, itself first, up to the window.
std::vector<const Control*> lignee(const Control& c) {
    std::vector<const Control*> v{&c};
    for (Conteneur* k = &c.Container(); k->controle(); k = &k->controle()->Container()) v.push_back(k->controle());
    return v;
}

// Labels, pictures and shapes are drawn below the other controls of their container.
bool graphique(const Control& c) {
    return dynamic_cast<const Label*>(&c) || dynamic_cast<const Image*>(&c) || dynamic_cast<const Shape*>(&c);
}

// True when `dessus` is drawn over `c`: of the two, what stands in their
// nearest common container.
bool dessine_au_dessus(const Control& dessus, const Control& c) {
    const std::vector<const Control*> a = lignee(c), b = lignee(dessus);
    for (const Control* x : a)
        for (const Control* y : b) {
            if (x == y) return false;  // one holds the other
            if (&x->Container() != &y->Container()) continue;
            if (graphique(*x) != graphique(*y)) return graphique(*x);
            return y->ordre_z() > x->ordre_z();
        }
    return false;
}

}  // namespace

bool Form::couvert(const Control& c) const {
    const Place p = place_dans_form(c);
    const long aire = long(p.d - p.g) * long(p.b - p.h);
    if (aire <= 0) return false;
    for (Control* k : controles_) {
        if (k == &c || !dynamic_cast<Conteneur*>(k) || !k->visible_effectif() || k->Width() <= 0 || k->Height() <= 0)
            continue;
        const Place q = place_dans_form(*k);
        const long l = std::max(0, std::min(p.d, q.d) - std::max(p.g, q.g));
        const long h = std::max(0, std::min(p.b, q.b) - std::max(p.h, q.h));
        if (2 * l * h >= aire && dessine_au_dessus(*k, c)) return true;
    }
    return false;
}

std::vector<Control*> Form::arrets_tabulation() const {
    std::vector<Control*> v;
    for (Control* c : ordre_focus())
        if (c->TabStop() && c->visible_effectif() && c->actif_effectif() && c->Width() > 0 && c->Height() > 0 &&
            !couvert(*c))
            v.push_back(c);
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
    auto en_vue = [this](const Control* c) { return c->visible_effectif() && c->actif_effectif() && !couvert(*c); };
    const bool cible_en_vue = cible && en_vue(cible);
    if (ancien) {
        Drapeau d(focus_en_cours_);
        // (A focus moved meanwhile only changes the target: no LostFocus runs inside this one.)
        en_depart_ = ancien;
        struct Fin {
            Control*& c;
            ~Fin() { c = nullptr; }
        } fin{en_depart_};
        ancien->LostFocus();
    }
    Control* final = cible_focus_;
    cible_focus_ = nullptr;
    // The LostFocus of the control left hid, disabled or covered the one the focus
    // went to (the boxes of the names a look-up just found): the focus goes on to
    // the control read next, as Tab would from there, never out of sight.
    if (final && final == cible && cible_en_vue && !en_vue(final)) final = suivant_joignable(*this, final);
    actif_ = final;
    modifie();
    if (final) {
        final->focus_recu();
        final->GotFocus();
    }
}

void Lire_apres_les_champs(std::initializer_list<Control*> v, Apres ou) {
    int rang = 0;
    for (Control* c : v) c->Rang_lecture(++rang, ou == Apres::Tout);
}

void Lire_en_bloc(std::initializer_list<Control*> v) {
    static int blocs = 0;
    ++blocs;
    for (Control* c : v) c->Bloc_lecture(blocs);
}

bool Focus_premier_champ(Conteneur& k) {
    Form& f = k.form();
    std::vector<Control*> dedans;
    for (Control* x : f.arrets_tabulation())
        for (Conteneur* p = &x->Container(); p; p = p->controle() ? &p->controle()->Container() : nullptr)
            if (p == &k) {
                dedans.push_back(x);
                break;
            }
    Control* c = premier_champ(dedans);
    if (!c) return false;
    c->SetFocus();
    return true;
}

void Form::focus_suivant(int sens) {
    std::vector<Control*> v = arrets_tabulation();
    if (v.empty()) return;
    auto it = std::find(v.begin(), v.end(), actif_);
    int n = static_cast<int>(v.size());
    int i = it == v.end() ? (sens > 0 ? 0 : n - 1) : (static_cast<int>(it - v.begin()) + (sens > 0 ? 1 : n - 1)) % n;
    deplacer_focus(v[i]);
}

namespace {

// The caption of a button, when it marks `lettre` as its access key ("&Valider").
bool marque_la_lettre(const std::string& caption, int lettre) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(caption[i + 1]);
        return c < 128 && std::toupper(c) == std::toupper(lettre);
    }
    return false;
}

}  // namespace

std::string Sans_marque(const std::string& caption) {
    std::string r;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                r += '&';
                ++i;
            }
            continue;
        }
        r += caption[i];
    }
    return r;
}

int Role_sortie(const std::string& image) {
    std::string nom = image;
    if (auto p = nom.find_last_of("/\\"); p != std::string::npos) nom = nom.substr(p + 1);
    if (auto p = nom.rfind('.'); p != std::string::npos) nom = nom.substr(0, p);
    for (char& ch : nom) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (nom == "annuler" || nom == "fermer" || nom == "retour") return 2;
    if (nom == "quitter") return 1;
    return 0;
}

namespace {

// How many containers of `c` hold `autre` too: the nearer a control stands to
// the focus, the higher.
int proximite(const Control& c, const Control* autre) {
    if (!autre) return 0;
    std::vector<const Conteneur*> chaine;
    for (const Conteneur* k = &autre->Container(); k;) {
        chaine.push_back(k);
        const Control* kc = const_cast<Conteneur*>(k)->controle();
        k = kc ? &kc->Container() : nullptr;
    }
    int n = 0;
    for (const Conteneur* k = &c.Container(); k;) {
        if (std::find(chaine.begin(), chaine.end(), k) != chaine.end()) ++n;
        const Control* kc = const_cast<Conteneur*>(k)->controle();
        k = kc ? &kc->Container() : nullptr;
    }
    return n;
}

}  // namespace

bool Form::Touche_acces(int code) {
    if (code < '0' || code > 'Z') return false;
    for (Control* c : controles_) {
        if (!c->visible_effectif() || !c->actif_effectif()) continue;
        if (auto* im = dynamic_cast<Image*>(c); im && im->Au_clavier() && im->Legende() &&
                                                 marque_la_lettre(im->Legende()->Caption(), code)) {
            im->User_click();
            return true;
        }
        if (auto* b = dynamic_cast<CommandButton*>(c); b && marque_la_lettre(b->Caption(), code)) {
            b->User_click();
            return true;
        }
    }
    return false;
}

bool Form::Annuler_par_echap() {
    if (!loaded_ || !visible_ || !modal_) return false;
    for (Control* x : controles_)
        if (auto* b = dynamic_cast<CommandButton*>(x); b && b->Cancel() && b->visible_effectif() && b->actif_effectif()) {
            b->User_click();  // which asks before typed work goes
            return true;
        }
    Image* choix = nullptr;
    std::pair<int, int> meilleur{-1, -1};
    for (Control* x : controles_) {
        auto* im = dynamic_cast<Image*>(x);
        if (!im || !im->Au_clavier() || !im->visible_effectif() || !im->actif_effectif()) continue;
        const int role = Role_sortie(im->Picture());
        if (role == 0) continue;
        const std::pair<int, int> rang{proximite(*im, actif_), role};
        if (rang > meilleur) {
            meilleur = rang;
            choix = im;
        }
    }
    if (!choix && !control_box_) return false;
    // The picture asks as a click on it does; the close box, as it does.
    if (choix)
        choix->User_click();
    else
        User_close();
    return true;
}

namespace {

// A box shown, or hidden only by panels set aside while another one stands in
// their place, each tab page on the way the one its tab shows.
bool presente(const Control& c) {
    if (c.visible_effectif()) return true;
    if (!c.Visible()) return false;
    for (Conteneur* k = &c.Container();;) {
        const Control* kc = k->controle();
        if (!kc) return true;  // the form
        if (k->page() >= 0) {
            auto* t = dynamic_cast<const TabControl*>(kc);
            if (!t || t->Tab() != k->page()) return false;
        } else if (!kc->Visible() && !kc->Garde_la_saisie()) {
            return false;
        }
        if (kc->visible_effectif()) return true;
        k = &kc->Container();
    }
}

// The box holds work of the clerk's: typed in, present, enabled, not empty,
// other than it was before the clerk's first key.
bool travail(const Control* c, const std::string& avant) {
    if (!presente(*c) || !c->actif_effectif() || c->Sans_travail()) return false;
    if (auto* t = dynamic_cast<const TextBox*>(c); t && !t->Locked() && !t->Text().empty()) return t->Text() != avant;
    if (auto* b = dynamic_cast<const ComboBox*>(c); b && !b->Text().empty()) return b->Text() != avant;
    return false;
}

}  // namespace

bool Form::Saisie_en_cours() const {
    return std::any_of(tapees_.begin(), tapees_.end(), [](const Tapee& t) { return travail(t.c, t.avant); });
}

void Form::Saisie_enregistree() {
    tapees_.clear();
    for (Control* c : controles_)
        if (auto* t = dynamic_cast<TextBox*>(c)) t->Historique_recommence();
}

void Form::saisie_tapee(Control* c, const std::string& avant) {
    if (std::none_of(tapees_.begin(), tapees_.end(), [c](const Tapee& t) { return t.c == c; }))
        tapees_.push_back({c, avant});
}

void Form::texte_du_programme(Control* c) {
    if (c != touche_de_) std::erase_if(tapees_, [c](const Tapee& t) { return t.c == c; });
}

bool Form::Abandon_accepte(Demande demande) {
    if (demande == Demande::Si_saisie && !Saisie_en_cours()) return true;
    if (!Confirmer_abandon(*this)) return false;
    tapees_.clear();
    return true;
}

bool Form::Remplacement_accepte(std::initializer_list<Control*> boites) {
    auto remplacee = [&boites](const Tapee& t) { return std::find(boites.begin(), boites.end(), t.c) != boites.end(); };
    if (std::none_of(tapees_.begin(), tapees_.end(), [&](const Tapee& t) { return remplacee(t) && travail(t.c, t.avant); }))
        return true;
    if (!Confirmer_abandon(*this)) return false;
    std::erase_if(tapees_, remplacee);
    return true;
}

bool Confirmer_abandon(const Form& f) {
    // The window's language, its buttons too: a window that keeps its French
    // captions asks in French in an Arabic session.
    const std::string question = f.En_arabe() ? "التخلي عن التعديلات ؟" : "Abandonner les modifications ?";
    return Question_oui_non(question, Par_defaut::Non, "ATTENTION", vbQuestion | vbBoutons_du_texte);
}

bool Confirmer_suppression(const std::string& question, const std::string& titre) {
    return Question_oui_non(question, Par_defaut::Non, titre);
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

namespace {

// The text of a box the clerk types in, before a key and after it.
const std::string* texte_saisi(const Control* c) {
    if (auto* t = dynamic_cast<const TextBox*>(c)) return &t->Text();
    if (auto* b = dynamic_cast<const ComboBox*>(c)) return &b->Text();
    return nullptr;
}

}  // namespace

Edition_du_clerc::Edition_du_clerc(Form& f, Control* c, Edition genre)
    : f_(f), c_(f, texte_saisi(c) ? c : nullptr), avant_lui_(f, f.touche_de()) {
    Control* const boite = c_.get();
    if (boite) avant_ = *texte_saisi(boite);
    f_.touche_de(boite);
    if (auto* t = dynamic_cast<TextBox*>(boite)) t->edition_commence(genre);
}

Edition_du_clerc::~Edition_du_clerc() {
    // A control unloaded meanwhile is left alone, and so is the one the keys
    // went to before.
    f_.touche_de(avant_lui_.get());
    Control* const c = c_.get();
    if (!c) return;
    if (auto* t = dynamic_cast<TextBox*>(c)) {
        // The text the window put meanwhile (a save from Enter emptying the box) is
        // the one the clerk's work is told from.
        avant_ = t->Texte_avant_edition();
        t->edition_finie();
    }
    if (f_.Loaded() && *texte_saisi(c) != avant_) f_.saisie_tapee(c, avant_);
}

// The control that receives the keys: the active one, unless it was hidden or
// disabled since (the keys then go to the form).
static Control* destinataire(Control* c) {
    return c && c->visible_effectif() && c->actif_effectif() ? c : nullptr;
}

void Form::Press(int k) {
    // The character of an Escape that already cancelled the window goes no further.
    if (k == 27 && echap_pris == this) {
        echap_pris = nullptr;
        return;
    }
    // A key that comes while the focus is moving (a LostFocus showing a message
    // runs the events below it) goes nowhere: it would reach the box being left.
    if (focus_en_cours_) return;
    Executer_gestionnaire([&] {
        reprendre_focus(*this);
        Control* c = destinataire(actif_);
        // A key that changes the text of a box is typed work, whoever put the
        // character in (the box, or a rule of its own that sets the text).
        Edition_du_clerc suivi(*this, c,
                               k == 8                 ? Edition::Effacement
                               : k >= 32 && k != 127 ? Edition::Frappe
                                                     : Edition::Autre);
        // Enter and Escape go to the Default and Cancel buttons when the form has
        // them, unless a button has the focus: Enter clicks that one.
        const bool bouton = dynamic_cast<CommandButton*>(c) || (dynamic_cast<Cliquable*>(c) && c->prend_focus());
        if ((k == 13 && !bouton) || (k == 27 && !dynamic_cast<CommandButton*>(c))) {
            for (Control* x : controles_) {
                auto* b = dynamic_cast<CommandButton*>(x);
                if (b && (k == 13 ? b->Default() : b->Cancel()) && b->visible_effectif() && b->actif_effectif()) {
                    b->User_click();
                    return;
                }
            }
        }
        // A handler may unload the box the key is for (an element of an array),
        // without dropping the key: the key then goes no further.
        const Suivi_controle boite(*this, c);
        if (key_preview_ || !c) {
            Form_KeyPress(k);
            if (k == 0) return;
        }
        if (boite.get()) {
            c->KeyPress.appeler_tant_que([&k] { return k != 0; }, k);
            if (k != 0 && boite.get()) c->touche_caractere(k);
        }
        // Escape that nothing took: the window's cancel.
        if (k == 27) Annuler_par_echap();
        reprendre_focus(*this);
    });
}

int Form::filtrer_touche(Control& c, int k) {
    if (key_preview_) {
        const Suivi_controle boite(*this, &c);
        Form_KeyPress(k);
        if (k == 0 || !boite.get()) return k;
    }
    c.KeyPress.appeler_tant_que([&k] { return k != 0; }, k);
    return k;
}

void Form::Key_down(int code, int shift) {
    echap_pris = nullptr;
    if (focus_en_cours_) return;
    Executer_gestionnaire([&] {
        if (code == vbKeyTab && !(shift & (vbCtrlMask | vbAltMask))) {
            focus_suivant((shift & vbShiftMask) ? -1 : 1);
            return;
        }
        if ((shift & vbAltMask) && Touche_acces(code)) return;
        reprendre_focus(*this);
        Control* c = destinataire(actif_);
        Edition_du_clerc suivi(*this, c, code == vbKeyDelete ? Edition::Effacement : Edition::Autre);
        const Suivi_controle boite(*this, c);
        if (key_preview_ || !c) Form_KeyDown(code, shift);
        if (code != 0 && boite.get()) {
            c->KeyDown.appeler_tant_que([&code] { return code != 0; }, code, shift);
            if (code != 0 && boite.get()) c->touche_bas(code, shift);
        }
        // Escape that no handler took cancels the window here, before any key
        // filter of a box (a date box's) can drop its character.
        if (code == vbKeyEscape && !dynamic_cast<CommandButton*>(destinataire(actif_)) && !a_un_bouton_annuler(*this) &&
            Annuler_par_echap())
            echap_pris = this;
        reprendre_focus(*this);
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

Form* Fenetre_au_premier_plan(const Form* sauf) {
    const std::vector<Form*>& v = montrees();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (*it != sauf && (*it)->Visible()) return *it;
    return nullptr;
}

void Centrer_form(Form& f) {
    const Form* p = Fenetre_au_premier_plan(&f);
    if (!p || p->WindowState() != vbNormal) {
        f.Move((Screen.Width() - f.Width()) / 2, (Screen.Height() - f.Height()) / 2);
        return;
    }
    const int x = p->Left() + (p->Width() - f.Width()) / 2, y = p->Top() + (p->Height() - f.Height()) / 2;
    f.Move(std::clamp(x, 0, std::max(0, Screen.Width() - f.Width())),
           std::clamp(y, 0, std::max(0, Screen.Height() - f.Height())));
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

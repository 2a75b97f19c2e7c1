/*
 * Keeps the process-wide current desktop face and implements the headless face. The headless face
 * answers message boxes, popup menus and progress-window Cancel presses from queues filled in
 * advance, and records everything it was asked to show. A Headless built to be in place saves the
 * previous face, makes itself current, and puts the saved face back when destroyed while still
 * current. Show activates the form, runs the first matching script and, when modal, closes the
 * form through the close box. Each progress window is tied to its record through the Progression's
 * address in the list of open windows.
 */
#include "platform/forms/desktop.h"

#include <algorithm>

namespace forms {

namespace {

// Null means the lazily built default headless face is used.
Desktop* courant = nullptr;

Headless& par_defaut() {
    // Built with false, so it never takes the current slot and keeps no progress records.
    static Headless h(false);
    return h;
}

// The answer of a box that nobody answered: its default button.
int bouton_par_defaut(int flags) {
    bool second = (flags & vbDefaultButton2) != 0;
    // The low three bits pick the button set: vbYesNo with vbDefaultButton2 gives vbNo, and
    // without that flag it gives vbYes.
    switch (flags & 7) {
        case vbOKCancel: return second ? vbCancel : vbOK;
        case vbAbortRetryIgnore: return second ? vbRetry : vbAbort;
        case vbYesNoCancel: return second ? vbNo : vbYes;
        case vbYesNo: return second ? vbNo : vbYes;
        case vbRetryCancel: return second ? vbCancel : vbRetry;
        default: return vbOK;
    }
}

}  // namespace

Desktop& Desktop::current() { return courant ? *courant : par_defaut(); }

void Desktop::set_current(Desktop* d) { courant = d; }

// ---- Headless ----------------------------------------------------------------

Headless::Headless() : Headless(true) {}

Headless::Headless(bool mettre_en_place) : en_place_(mettre_en_place) {
    if (en_place_) {
        // The saved face may be null, which stands for the default face.
        precedent_ = courant;
        courant = this;
    }
}

Headless::~Headless() {
    // The slot is put back only while this face is still current, so a face destroyed after
    // another took its place leaves the slot alone.
    if (en_place_ && courant == this) courant = precedent_;
}

void Headless::answer(int reponse) { reponses_.push_back(reponse); }

void Headless::ajouter_script(std::function<bool(Form&)> pour, std::function<void(Form&)> action, bool une_fois) {
    scripts_.push_back(Script{std::move(pour), std::move(action), une_fois});
}

void Headless::on_show(const std::string& form_name, std::function<void(Form&)> script) {
    ajouter_script([form_name](Form& f) { return f.Name() == form_name; }, std::move(script), true);
}

void Headless::on_every_show(const std::string& form_name, std::function<void(Form&)> script) {
    ajouter_script([form_name](Form& f) { return f.Name() == form_name; }, std::move(script), false);
}

void Headless::clear_scripts() {
    // Only scripts for a single showing are dropped; on_every_show scripts stay.
    std::erase_if(scripts_, [](const Script& s) { return s.une_fois; });
}

void Headless::choose(const std::string& menu_item_name) { choix_menu_.push_back(menu_item_name); }

void Headless::screen(int width_twips, int height_twips) {
    largeur_ = width_twips;
    hauteur_ = height_twips;
}

int Headless::message_box(const std::string& prompt, int flags, const std::string& title) {
    int r = bouton_par_defaut(flags);
    // A box with the single OK button has nothing to choose: it takes no answer.
    if ((flags & 7) != vbOKOnly && !reponses_.empty()) {
        r = reponses_.front();
        reponses_.pop_front();
    }
    boites_.push_back(Boite{prompt, flags, title, r});
    // Without an echo the box counts as delivered; the result is kept for message_box_transmis.
    echo_transmis_ = !echo_ || echo_(title + " : " + prompt + "\n");
    return r;
}

bool Headless::message_box_transmis(const std::string& prompt, int flags, const std::string& title) {
    message_box(prompt, flags, title);
    return echo_transmis_;
}

void Desktop::fermer(Form& f) { f.decharger(vbFormControlMenu); }

void Headless::show(Form& f, bool modal) {
    montrees_.push_back(f.Name());
    f.activer();
    // The first script for this form, taken off the list when it is for once.
    std::function<void(Form&)> action;
    // The first matching script wins; the loop breaks right after erase, so the invalidated
    // iterator is never used.
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
        if (it->pour(f)) {
            action = it->action;
            if (it->une_fois) scripts_.erase(it);
            break;
        }
    }
    // The script is skipped when Form_Load or Form_Activate has already hidden or unloaded the
    // form.
    if (action && f.Visible()) action(f);
    if (!modal || !f.Visible()) return;
    // If Form_QueryUnload cancels this close, the form stays visible and the test fails.
    fermer(f);
    if (f.Visible())
        throw Erreur_script("forms::Headless : la fenêtre " + f.Name() +
                               " refuse de se fermer après son script (Form_QueryUnload)");
}

Menu* Headless::popup(Form& f, Menu& menu) {
    popups_.push_back(menu.Name());
    // No queued choice, or an empty name, closes the menu with nothing chosen; either way the
    // choice is used up.
    if (choix_menu_.empty()) return nullptr;
    std::string nom = choix_menu_.front();
    choix_menu_.pop_front();
    if (nom.empty()) return nullptr;
    for (Menu* m : menu.items())
        if (Menu* r = m->trouver(nom)) return r;
    throw Erreur_script("forms::Headless : le menu " + menu.Name() + " n'a pas d'élément " + nom);
}

// ---- Progress windows (headless) ----------------------------------------------

std::vector<std::string> Progression_vue::noms_etapes() const {
    std::vector<std::string> noms;
    for (const Etape_vue& e : etapes) noms.push_back(e.nom);
    return noms;
}

void Headless::cancel_at(const std::string& step, int64_t done) { annulations_.push_back({step, done}); }

Progression_vue* Headless::vue(Progression& p) {
    for (auto& [q, i] : ouvertes_)
        if (q == &p && i < progressions_.size()) return &progressions_[i];
    return nullptr;
}

void Headless::annuler_si_demande(Progression& p) {
    // Only the front request is looked at, so requests are met in the order given:
    // cancel_at("Copie", 50) fires at the first report of step Copie with Fait() at 50 or more.
    if (annulations_.empty() || p.Annulee()) return;
    const Annulation_demandee& a = annulations_.front();
    if (a.etape != p.Nom_etape() || p.Fait() < a.fait) return;
    annulations_.pop_front();
    p.Annuler();
    // Records whether the Progression actually took the press; a window without Cancel stays not
    // cancelled.
    if (Progression_vue* v = vue(p)) v->annulee = p.Annulee();
}

void Headless::progression_ouverte(Progression& p) {
    // The face in use when none was chosen (a program without windows) keeps no record.
    if (!en_place_) return;
    progressions_.push_back(Progression_vue{p.Titre(), p.Annulable(), {}, false, false});
    ouvertes_.emplace_back(&p, progressions_.size() - 1);
}

void Headless::progression_etape(Progression& p) {
    if (Progression_vue* v = vue(p)) v->etapes.push_back(Etape_vue{p.Nom_etape(), p.Total(), 0, p.Annulable()});
    annuler_si_demande(p);
}

void Headless::progression_signe(Progression& p) {
    // A sign that comes before any step has no step record to update.
    if (Progression_vue* v = vue(p); v && !v->etapes.empty()) v->etapes.back().fait = p.Fait();
    annuler_si_demande(p);
}

void Headless::progression_fermee(Progression& p) {
    if (Progression_vue* v = vue(p)) v->fermee = true;
    // The record stays in progressions_; only the address link goes, so a later Progression at the
    // same address is not matched to this record.
    std::erase_if(ouvertes_, [&p](const auto& o) { return o.first == &p; });
}

}  // namespace forms

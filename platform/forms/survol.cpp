#include "platform/forms/survol.h"

#include <algorithm>

namespace forms {

namespace {
bool contient(const std::vector<Control*>& v, const Control* c) { return std::find(v.begin(), v.end(), c) != v.end(); }
}  // namespace

Survol::Marque& Survol::Marque::Persistante(int groupe) {
    persistante_ = true;
    groupe_ = groupe;
    return *this;
}

Survol::Survol(Form& f) : form_(f) {}
Survol::~Survol() = default;

Survol::Marque& Survol::Ajouter(std::vector<Control*> sur, std::function<void()> marquer,
                                std::function<void()> effacer, std::vector<Control*> aussi) {
    Solder();
    auto m = std::make_unique<Marque>();
    for (const auto* v : {&sur, &aussi})
        for (Control* c : *v)
            if (c) c->nomme_par(Control::Nomme_survol);
    m->sur_ = std::move(sur);
    m->aussi_ = std::move(aussi);
    m->marquer_ = std::move(marquer);
    m->effacer_ = std::move(effacer);
    marques_.push_back(std::move(m));
    return *marques_.back();
}

void Survol::Zone(Control* zone, std::function<void()> effacer) {
    Solder();
    if (zone) zone->nomme_par(Control::Nomme_survol);
    zones_.push_back({zone, std::move(effacer)});
}

void Survol::Effacer_tout() {
    Solder();
    for (auto& m : marques_) m->effacer_();
}

void Survol::Sortie() {
    Solder();
    for (auto& m : marques_) m->effacer_();
}

void Survol::Deplacement(Control* sous) {
    Solder();
    // The marks the control under the pointer draws (none when it is hidden or
    // disabled: it does not take the pointer).
    std::vector<Marque*> marquees;
    if (sous && sous->visible_effectif() && sous->actif_effectif())
        for (auto& m : marques_)
            if (contient(m->sur_, sous)) marquees.push_back(m.get());
    auto groupe_touche = [&](int groupe) {
        return std::any_of(marquees.begin(), marquees.end(),
                           [groupe](const Marque* m) { return m->persistante_ && m->groupe_ == groupe; });
    };
    // Clear first: a control shared by several marks (a floating label) ends
    // up drawn by the mark under the pointer.
    for (auto& m : marques_) {
        if (std::find(marquees.begin(), marquees.end(), m.get()) != marquees.end()) continue;
        if (!m->persistante_ || groupe_touche(m->groupe_)) m->effacer_();
    }
    if (marquees.empty())
        for (const Zone_effacement& z : zones_)
            if (z.zone == sous) z.effacer();
    for (Marque* m : marquees) m->marquer_();
}

void Survol::Oublier(Control* c) {
    partis_.push_back(c);
    // A window that makes and undoes marked controls without the pointer moving
    // keeps no long list of them.
    if (partis_.size() >= 1024) Solder();
}

void Survol::Solder() {
    if (partis_.empty()) [[likely]]
        return;
    std::vector<const Control*> partis;
    partis.swap(partis_);
    std::sort(partis.begin(), partis.end());
    auto parti = [&partis](const Control* c) { return std::binary_search(partis.begin(), partis.end(), c); };
    marques_.erase(std::remove_if(marques_.begin(), marques_.end(),
                                  [&](const std::unique_ptr<Marque>& m) {
                                      return std::any_of(m->sur_.begin(), m->sur_.end(), parti) ||
                                             std::any_of(m->aussi_.begin(), m->aussi_.end(), parti);
                                  }),
                   marques_.end());
    zones_.erase(std::remove_if(zones_.begin(), zones_.end(), [&](const Zone_effacement& z) { return parti(z.zone); }),
                 zones_.end());
    std::vector<const Bouton_image*> retires;
    for (const auto& b : boutons_)
        if (parti(&b->image()) || (b->etiquette() && parti(b->etiquette()))) retires.push_back(b.get());
    for (const Bouton_image* b : retires) Retirer_bouton(b);
}

void Survol::Visibilite(Control* c) {
    Solder();
    for (const auto& b : boutons_) {
        if (&b->image() != c) continue;
        if (!c->Visible()) b->Effacer();
        if (b->etiquette()) b->etiquette()->Visible(c->Visible());
    }
}

void Survol::Retirer_bouton(const Bouton_image* b) {
    marques_.erase(std::remove_if(marques_.begin(), marques_.end(),
                                  [b](const std::unique_ptr<Marque>& m) { return m->bouton_ == b; }),
                   marques_.end());
    boutons_.erase(std::remove_if(boutons_.begin(), boutons_.end(),
                                  [b](const std::unique_ptr<Bouton_image>& x) { return x.get() == b; }),
                   boutons_.end());
}

Bouton_image& Survol::Nouveau_bouton(Image& image, Label* etiquette) {
    Solder();
    std::vector<const Bouton_image*> anciens;
    for (const auto& b : boutons_)
        if (&b->image() == &image) anciens.push_back(b.get());
    for (const Bouton_image* b : anciens) Retirer_bouton(b);
    image.nomme_par(Control::Nomme_survol);
    if (etiquette) etiquette->nomme_par(Control::Nomme_survol);
    boutons_.push_back(std::make_unique<Bouton_image>(*this, image, etiquette));
    return *boutons_.back();
}

std::vector<const Bouton_image*> Survol::Boutons() {
    Solder();
    std::vector<const Bouton_image*> v;
    for (const auto& b : boutons_) v.push_back(b.get());
    return v;
}

Survol& Survol_de(Form& f) { return f.survol(); }

// ---- Picture buttons ----------------------------------------------------------

Bouton_image::Bouton_image(Survol& s, Image& image, Label* etiquette)
    : survol_(s), image_(image), etiquette_(etiquette) {
    // A button is within reach of the keys: Tab reaches it, Space and Enter click it.
    image_.Bouton_clavier(etiquette_);
    if (!etiquette_) {
        survol_.Ajouter({&image_}, [this] { Marquer(); }, [this] { Effacer(); }).bouton_ = this;
        return;
    }
    // The picture marks both; the label marks both, or itself alone.
    survol_.Ajouter({&image_}, [this] { Marquer(); }, [this] { Effacer(); }, {etiquette_}).bouton_ = this;
    survol_.Ajouter(
        {etiquette_},
        [this] {
            if (etiquette_seule_) {
                etiquette_->BorderStyle(1);
                etiquette_->BackStyle(1);
            } else {
                Marquer();
            }
        },
        [this] { Effacer(); }, {&image_})
        .bouton_ = this;
    etiquette_->BackColor(Jaune_survol);
    etiquette_->BackStyle(0);
    Aligner_vers_l_image();
    // One piece: the caption shows only with its picture, and acts only while the
    // picture itself is shown, enabled and not under a panel (the two share their
    // container): a caption left in sight beside a covered picture does nothing,
    // as the keys cannot reach the picture either.
    if (!image_.Visible()) etiquette_->Visible(false);
    Image* im = &image_;
    // A click on the caption of a cancel or quit picture asks as the picture does.
    etiquette_->Click = [im] {
        if (im->Visible() && im->Enabled() && !im->Parent().couvert(*im)) im->clic_confirme();
    };
}

void Bouton_image::Aligner_vers_l_image() {
    // A caption beside its picture starts from the picture's side, whatever the
    // script of its text (an Arabic caption, which would otherwise start at the
    // label's right end, next to the following picture); a caption under or over
    // its picture keeps its own alignment.
    const Label& l = *etiquette_;
    if (&l.Container() != &image_.Container()) return;
    const bool chevauche = l.Top() < image_.Top() + image_.Height() && image_.Top() < l.Top() + l.Height();
    if (!chevauche) return;
    int cote;
    if (l.Left() >= image_.Left() + image_.Width() / 2 && l.Left() + l.Width() > image_.Left() + image_.Width())
        cote = vbLeftJustify;   // on the picture's right
    else if (l.Left() + l.Width() <= image_.Left() + image_.Width() / 2 && l.Left() < image_.Left())
        cote = vbRightJustify;  // on its left
    else
        return;
    // A label read from the right is mirrored by the face.
    if (l.RightToLeft()) cote = cote == vbLeftJustify ? vbRightJustify : vbLeftJustify;
    etiquette_->Alignment(cote);
    etiquette_->Cote_fixe(true);
}

Bouton_image& Bouton_image::Etiquette_seule() {
    etiquette_seule_ = true;
    return *this;
}

Bouton_image& Bouton_image::Efface_au_clic() {
    // The rule outlives the button object when the picture is made a button
    // again: it holds the controls, not the button.
    Image* im = &image_;
    Label* l = etiquette_;
    image_.Click += [im, l] {
        im->BorderStyle(0);
        if (l) {
            l->BorderStyle(0);
            l->BackStyle(0);
        }
    };
    return *this;
}

void Bouton_image::Marquer() {
    image_.BorderStyle(1);
    if (etiquette_) {
        etiquette_->BorderStyle(1);
        etiquette_->BackStyle(1);
    }
}

void Bouton_image::Effacer() {
    image_.BorderStyle(0);
    if (etiquette_) {
        etiquette_->BorderStyle(0);
        etiquette_->BackStyle(0);
    }
}

Bouton_image& Bouton(Image& image, Label& etiquette) {
    return Survol_de(image.Parent()).Nouveau_bouton(image, &etiquette);
}

Bouton_image& Bouton(Image& image) { return Survol_de(image.Parent()).Nouveau_bouton(image, nullptr); }

void Boutons(Tableau<Image>& images, Tableau<Label>& etiquettes) {
    for (auto& [i, image] : images) {
        if (etiquettes.existe(i))
            Bouton(*image, etiquettes(i));
        else
            Bouton(*image);
    }
}

void Boutons(Tableau<Image>& images) {
    for (auto& [i, image] : images) Bouton(*image);
}

void Rangee_boutons(Tableau<Image>& images, Conteneur& panneau, int x, int y, int pas,
                    std::vector<Bouton_action> boutons, int cote) {
    std::vector<std::function<void()>> actions;
    for (size_t i = 0; i < boutons.size(); ++i) {
        Image& image = images.Load(int(i), panneau);
        image.Move(x + int(i) * pas, y, cote, cote);
        image.Picture(boutons[i].image);
        image.ToolTipText(boutons[i].bulle);
        Bouton(image).Efface_au_clic();
        actions.push_back(std::move(boutons[i].action));
    }
    images.Click = [actions = std::move(actions)](int i) {
        if (i >= 0 && size_t(i) < actions.size() && actions[size_t(i)]) actions[size_t(i)]();
    };
}

}  // namespace forms

#include "platform/forms/saisie.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/forms/msgbox.h"
#include "platform/forms/utf8.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"

namespace forms {

int Date_invalide(const std::string& texte) {
    const std::string jour_t = rt::Left(texte, 2);
    const std::string mois_t = rt::Mid(texte, 4, 2);
    const double jour = rt::Val(jour_t);
    const double mois = rt::Val(mois_t);
    int resultat = 0;
    auto echec = [&resultat] {
        Beep();
        resultat = 1;
    };
    if (jour > 31) echec();
    if (jour < 1) echec();
    if (mois > 12) echec();
    if (mois < 1) echec();
    if (mois_t == "01" || mois_t == "03" || mois_t == "05" || mois_t == "07" || mois_t == "08" || mois_t == "10" ||
        mois_t == "12") {
        if (jour > 31) echec();
    } else if (mois_t == "04" || mois_t == "06" || mois_t == "09" || mois_t == "11") {
        if (jour > 30) echec();
    } else if (mois_t == "02") {
        // The day is compared as text, and only divisibility by 4 counts.
        const int64_t annee = rt::CLng(rt::Val(rt::Right(texte, 4)));
        if (annee % 4 != 0) {
            if (jour_t > "28") echec();
        } else if (jour_t > "29") {
            echec();
        }
    }
    if (rt::Len(texte) < 10) echec();
    return resultat;
}

std::optional<rt::Date> Date_saisie(const std::string& texte) {
    const std::string t = rt::Trim(texte);
    if (rt::Len(t) != 10) return std::nullopt;
    return rt::Date::from_dmy(t);
}

int Mois_de(const std::string& texte) { return static_cast<int>(rt::Val(rt::Mid(rt::Trim(texte), 4, 2))); }
int Annee_de(const std::string& texte) { return static_cast<int>(rt::Val(rt::Right(rt::Trim(texte), 4))); }

bool Date_acceptee(const std::string& texte) {
    const std::string t = rt::Trim(texte);
    if (rt::Len(t) != 10) return false;
    if (Date_invalide(t) == 1) return false;
    return Date_saisie(t).has_value();
}

std::optional<int> Annee_saisie(const std::string& texte) {
    const std::string t = rt::Trim(texte);
    if (t.size() != 4) return std::nullopt;
    int annee = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        annee = annee * 10 + (c - '0');
    }
    return annee;
}

double Montant_lu(const std::string& texte) { return rt::Val(texte); }

std::string Texte_pas_un_montant(const std::string& nom, std::string_view texte) {
    // A long text is shown by its start: the message stays a message.
    const std::string montre = rt::Len(texte) > 40 ? rt::Left(texte, 40) + "..." : std::string(texte);
    return "La case « " + nom + " » n'accepte qu'un montant : « " + montre + " » est refusé.";
}

std::string Texte_pas_un_nombre(const std::string& nom, std::string_view texte) {
    const std::string montre = rt::Len(texte) > 40 ? rt::Left(texte, 40) + "..." : std::string(texte);
    return "La case « " + nom + " » n'accepte qu'un nombre : « " + montre + " » est refusé.";
}

std::string Texte_montant_trop_grand(const std::string& nom) {
    return "La case « " + nom + " » n'accepte pas de montant au-delà de " +
           rt::Format(rt::Montant_maximum, "### ### ##0.00") + ".";
}

std::string Texte_trop_de_decimales(const std::string& nom, std::string_view texte) {
    const std::string montre = rt::Len(texte) > 40 ? rt::Left(texte, 40) + "..." : std::string(texte);
    return "La case « " + nom + " » n'accepte que deux décimales : « " + montre + " » est refusé.";
}

int Decimales(std::string_view texte) {
    const std::size_t point = texte.find('.');
    if (point == std::string_view::npos) return 0;
    int n = 0;
    for (std::size_t i = point + 1; i < texte.size(); ++i)
        if (texte[i] >= '0' && texte[i] <= '9') ++n;
    return n;
}

bool Montant_accepte(TextBox& box, const std::string& nom) {
    const std::string texte = rt::Trim(box.Text());
    if (texte.empty()) return true;
    const std::optional<double> montant = rt::Montant_du_texte(texte);
    std::string refus;
    if (!montant)
        refus = Texte_pas_un_montant(nom, texte);
    else if (Decimales(texte) > 2)
        refus = Texte_trop_de_decimales(nom, texte);
    else if (!rt::Centimes(*montant) || std::abs(*rt::Centimes(*montant)) > rt::Centimes_maximum)
        refus = Texte_montant_trop_grand(nom);
    if (refus.empty()) return true;
    Refuser(box, refus, vbCritical, "Tamervila");
    return false;
}

bool Nombre_accepte(TextBox& box, const std::string& nom) {
    const std::string texte = rt::Trim(box.Text());
    if (texte.empty() || rt::Montant_du_texte(texte)) return true;
    Refuser(box, Texte_pas_un_nombre(nom, texte), vbCritical, "Tamervila");
    return false;
}

void Refuser(Control& champ, const std::string& texte, int flags, const std::string& titre) {
    MsgBox(texte, flags, titre);
    Reprendre(champ);
}

void Reprendre(Control& champ) {
    // Entered again even where it stayed (Enter in it refused): what is typed
    // next replaces the whole refused text.
    if (champ.a_le_focus())
        champ.focus_recu();
    else
        champ.SetFocus();
}

bool Refuser_si_vide(std::initializer_list<TextBox*> champs, const std::string& texte, int flags,
                     const std::string& titre) {
    for (TextBox* champ : champs)
        if (rt::Trim(champ->Text()).empty()) {
            Refuser(*champ, texte, flags, titre);
            return true;
        }
    return false;
}

int64_t Cle_lue(const std::string& texte) {
    const std::string t = rt::Trim(texte);
    int64_t cle = 0;
    const char* fin = t.data() + t.size();
    const auto [p, ec] = std::from_chars(t.data(), fin, cle);
    if (ec == std::errc() && p == fin) return cle;
    return rt::CLng(rt::Val(t));
}

std::string Date_barre_auto(std::string& texte) {
    const std::size_t n = rt::Len(rt::Trim(texte));
    if (n == 2 || n == 5) texte += "/";
    return texte;
}

int Filtre_date(const std::string& texte, int& KeyAscii) {
    // Backspace and Enter pass at any length: Enter leaves the box as Tab does,
    // the date checked as the box is left.
    if (KeyAscii == 8 || KeyAscii == 13) return KeyAscii;
    int bas, haut;
    switch (rt::Len(texte)) {
        case 0: bas = '0', haut = '3'; break;
        case 1:
        case 4:
        // The year's four digits, as the day's and the month's.
        case 6:
        case 7:
        case 8:
        case 9: bas = '0', haut = '9'; break;
        case 3: bas = '0', haut = '1'; break;
        default: return KeyAscii;
    }
    if (KeyAscii < bas || KeyAscii > haut) {
        Beep();
        KeyAscii = 0;
    }
    return KeyAscii;
}

int Filtre_chiffres(const TextBox&, int& KeyAscii) {
    if (KeyAscii >= 32 && !(KeyAscii >= '0' && KeyAscii <= '9')) {
        Beep();
        KeyAscii = 0;
    }
    return KeyAscii;
}

int Filtre_decimal(const TextBox& box, int& KeyAscii) {
    if (KeyAscii <= 32) return KeyAscii;
    // A point already there, outside what the key replaces: a selection typed
    // over takes its point with it.
    const std::string& t = box.Text();
    const std::size_t premier = t.find('.');
    bool point = premier != std::string::npos;
    if (point && box.SelLength() > 0)
        point = premier < utf8::octet(t, box.SelStart()) ||
                t.find('.', utf8::octet(t, box.SelStart() + box.SelLength())) != std::string::npos;
    const bool permise = (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '.' || KeyAscii == '-' || KeyAscii == ',';
    if (!permise || ((KeyAscii == '.' || KeyAscii == ',') && point)) {
        Beep();
        KeyAscii = 0;
        return KeyAscii;
    }
    if (KeyAscii == ',') KeyAscii = '.';
    return KeyAscii;
}

namespace {

// A date box's text read as the clerk types it: its characters without the
// slashes, the day's, the month's and the year's one after the other
// ("20/03/2025": "20032025").
std::string Chiffres_de_date(const std::string& texte) {
    std::string r;
    for (char c : texte)
        if (c != '/') r += c;
    return r;
}

// How many of those characters stand before the place `caractere` of the text.
int Chiffres_avant(const std::string& texte, int caractere) {
    return static_cast<int>(rt::Len(Chiffres_de_date(rt::Left(texte, caractere))));
}

// The place in the date shown of the character that follows `n` of them: the
// slashes after the day and the month stand before it.
int Place_dans_la_date(int n) { return n + (n >= 2 ? 1 : 0) + (n >= 4 ? 1 : 0); }

// The characters of a date put back in their places, the slashes after the
// day and after the month, each shown as soon as what it follows is typed.
std::string Date_remise_en_forme(const std::string& chiffres) {
    const int n = static_cast<int>(rt::Len(chiffres));
    std::string r;
    for (int i = 1; i <= n; ++i) {
        r += rt::Mid(chiffres, i, 1);
        if (i == 2 || i == 4) r += '/';
    }
    return r;
}

// The most characters a date holds without its slashes.
constexpr int Chiffres_max = 8;

}  // namespace

int Filtre_date_tapee(const TextBox& box, int& KeyAscii) {
    // Backspace, Enter and the other control characters (Ctrl with a letter) put no character in.
    if (KeyAscii < 32) return KeyAscii;
    const std::string& texte = box.Text();
    // What stays of the date once the key replaces the selection, and where the key
    // goes in it: the key is judged at the place it takes in the date as typed from
    // its start, wherever the caret stands (a fed date selected as the box is
    // entered goes whole; a month selected and typed over is a month typed).
    const int avant = Chiffres_avant(texte, box.SelStart());
    const int choisis = Chiffres_avant(texte, box.SelStart() + box.SelLength()) - avant;
    const int restent = static_cast<int>(rt::Len(Chiffres_de_date(texte))) - choisis;
    // The clerk's own slash where the box puts one (after the day, after the
    // month): the date typed with its separators is the date typed without them.
    if (KeyAscii == '/' && box.SelLength() == 0 && (avant == 2 || avant == 4)) {
        KeyAscii = 0;
        return KeyAscii;
    }
    // A slash anywhere else, which would move the date's own, is refused as a wrong key is.
    if (KeyAscii == '/') {
        Beep();
        KeyAscii = 0;
        return KeyAscii;
    }
    // A full date takes no more (as the box's length would not), with the beep.
    if (restent >= Chiffres_max) {
        Beep();
        KeyAscii = 0;
        return KeyAscii;
    }
    return Filtre_date(std::string(static_cast<std::size_t>(Place_dans_la_date(avant)), ' '), KeyAscii);
}

void Regle_date(TextBox& box, Message_si_invalide message, Date_vide vide, std::function<bool()> verifier_si) {
    box.MaxLength(10);
    box.genre(TextBox::Genre::Date);
    box.Forme_fixe(true);
    box.Change += [&box] {
        std::string t = box.Text();
        if (box.Parent().touche_de() != &box) {
            // A text the window puts: its slash added, the caret after it.
            box.Text(Date_barre_auto(t));
            box.SelStart(static_cast<int>(rt::Len(rt::Trim(box.Text()))));
            return;
        }
        // What the clerk typed, pasted or took out: the characters kept in their
        // order, the slashes back in their places, the caret after what was typed.
        const std::string chiffres = Chiffres_de_date(t);
        const int n = static_cast<int>(rt::Len(chiffres));
        if (n > Chiffres_max) return;
        const int avant = Chiffres_avant(t, box.SelStart());
        // At the end, or just after a slash (a part cut or deleted after it), after
        // the slash shown there; inside, next to what was typed.
        const bool apres_barre = box.SelStart() > 0 && rt::Mid(t, box.SelStart(), 1) == "/";
        box.Mettre_en_forme(Date_remise_en_forme(chiffres), avant < n && !apres_barre
                                                                ? avant + (avant > 2 ? 1 : 0) + (avant > 4 ? 1 : 0)
                                                                : Place_dans_la_date(avant));
    };
    box.KeyPress += [&box, vide, verifier_si](int& k) {
        if (k == 8) {
            if (rt::Len(rt::Trim(box.Text())) < 7) {
                // The clerk's Backspace emptying the date: an edit Ctrl+Z takes back.
                box.Texte_de_la_regle("");
                box.SelStart(0);
                k = 0;
                return;
            }
            // Backspace after a slash steps over it: the character before it goes.
            if (box.SelLength() == 0 && box.SelStart() >= 2 && rt::Mid(box.Text(), box.SelStart(), 1) == "/") {
                box.SelStart(box.SelStart() - 2);
                box.SelLength(1);
            }
            return;
        }
        // Enter on an empty date that may not stay empty says why the focus stays,
        // where leaving the box would bring it back without a word.
        if (k == 13 && vide == Date_vide::Refusee && rt::Trim(box.Text()).empty() && (!verifier_si || verifier_si())) {
            MsgBox("Date omise", vbCritical, "ATTENTION");
            k = 0;
            return;
        }
        Filtre_date_tapee(box, k);
    };
    // Delete before a slash steps over it: the character after it goes.
    box.KeyDown += [&box](int& code, int) {
        if (code == vbKeyDelete && box.SelLength() == 0 && rt::Mid(box.Text(), box.SelStart() + 1, 1) == "/") {
            box.SelStart(box.SelStart() + 1);
            box.SelLength(1);
        }
    };
    box.LostFocus += [&box, message, vide, verifier_si = std::move(verifier_si)] {
        if (verifier_si && !verifier_si()) return;
        if (vide == Date_vide::Acceptee && rt::Trim(box.Text()).empty()) return;
        if (Date_invalide(box.Text()) != 1) return;
        if (message == Message_si_invalide::DateIncorrecte) {
            MsgBox("Date incorrecte", vbCritical, "ATTENTION");
            box.Text("");
        } else {
            box.Text("");
            box.SetFocus();
        }
    };
}

void Regle_chiffres(TextBox& box) {
    box.genre(TextBox::Genre::Chiffres);
    box.KeyPress += [&box](int& k) { Filtre_chiffres(box, k); };
}

void Regle_decimal(TextBox& box) {
    box.genre(TextBox::Genre::Montant);
    box.KeyPress += [&box](int& k) { Filtre_decimal(box, k); };
}

namespace {

// The text the box would hold with `vient` in place of the selection, a comma as the point.
std::string Texte_a_la_place(const TextBox& box, std::string_view vient) {
    std::string apres = box.Text();
    const std::size_t debut = rt::Left(apres, box.SelStart()).size();
    const std::size_t fin = rt::Left(apres, box.SelStart() + box.SelLength()).size();
    std::string v(vient);
    for (char& c : v)
        if (c == ',') c = '.';
    apres.replace(debut, fin - debut, v);
    return apres;
}

// Keys through Filtre_decimal; a paste that would leave a text `refuse` refuses
// (telling why, true) is refused whole, the box keeping its text.
void Regle_collage(TextBox& box, std::function<bool(const std::string& apres, std::string_view colle)> refuse) {
    Regle_decimal(box);
    box.Collage_permis = [&box, refuse = std::move(refuse)](std::string_view colle) {
        const std::string apres = Texte_a_la_place(box, colle);
        return rt::Trim(apres).empty() || !refuse(apres, colle);
    };
}

bool Un_nombre(const std::string& texte) { return rt::Montant_du_texte(texte).has_value(); }

}  // namespace

void Regle_montant(TextBox& box, std::string nom) {
    Regle_collage(box, [nom](const std::string& apres, std::string_view colle) {
        if (!Un_nombre(apres))
            MsgBox(Texte_pas_un_montant(nom, colle), vbCritical, "Tamervila");
        else if (Decimales(apres) > 2)
            MsgBox(Texte_trop_de_decimales(nom, colle), vbCritical, "Tamervila");
        else
            return false;
        return true;
    });
    // At most two decimals, to the centime: a key that would make a third beeps
    // and goes nowhere, wherever the caret stands.
    box.KeyPress += [&box](int& k) {
        if (!(k >= '0' && k <= '9') && k != '.') return;
        if (Decimales(Texte_a_la_place(box, std::string(1, static_cast<char>(k)))) <= 2) return;
        Beep();
        k = 0;
    };
}

void Regle_nombre(TextBox& box, std::string nom) {
    Regle_collage(box, [nom = std::move(nom)](const std::string& apres, std::string_view colle) {
        if (Un_nombre(apres)) return false;
        MsgBox(Texte_pas_un_nombre(nom, colle), vbCritical, "Tamervila");
        return true;
    });
    box.genre(TextBox::Genre::Nombre);
}

void Regle_annee(TextBox& box) {
    Regle_collage(box, [](const std::string& apres, std::string_view) {
        for (char c : apres)
            if (!(c >= '0' && c <= '9') && c != ' ') {
                MsgBox("Année sur 4 chiffres", vbCritical, "ATTENTION");
                return true;
            }
        return false;
    });
    box.genre(TextBox::Genre::Annee);
    box.Forme_fixe(true);
}

int Majuscule_saisie(int k) { return k > 0 ? static_cast<int>(rt::Majuscule(static_cast<char32_t>(k))) : k; }

void Regle_majuscules(TextBox& box) {
    box.KeyPress += [](int& k) { k = Majuscule_saisie(k); };
}

void Regle_initiale(TextBox& box) {
    box.KeyPress += [&box](int& k) {
        if (rt::Trim(box.Text()).empty()) k = Majuscule_saisie(k);
    };
}

void Regle_case(CheckBox& c, std::initializer_list<Control*> montres) {
    auto liste = std::make_shared<std::vector<Control*>>(montres);
    auto suivre = [&c, liste] {
        for (Control* m : *liste) m->Visible(c.Value() == vbChecked);
    };
    c.Click += suivre;
    suivre();
}

namespace {

// The boxes of a chain the keys reach now (shown, enabled, not under a panel),
// in the window's reading order: the order Tab follows, the same in either
// language.
std::vector<Control*> Chaine_lue(Form& f, const std::vector<Control*>& chaine) {
    std::vector<Control*> v;
    for (Control* c : f.ordre_focus())
        if (std::find(chaine.begin(), chaine.end(), c) != chaine.end() && c->visible_effectif() && c->actif_effectif() &&
            !f.couvert(*c))
            v.push_back(c);
    return v;
}

// The fields of a chain, in reading order: a box, a list, or an option group
// (the options of one container read one after the other) as one field.
using Champ = std::vector<Control*>;
std::vector<Champ> Champs_lus(Form& f, const std::vector<Control*>& chaine) {
    std::vector<Champ> v;
    for (Control* c : Chaine_lue(f, chaine)) {
        if (dynamic_cast<OptionButton*>(c) && !v.empty() && dynamic_cast<OptionButton*>(v.back().front()) &&
            &v.back().front()->Container() == &c->Container())
            v.back().push_back(c);
        else
            v.push_back({c});
    }
    return v;
}

// Where a field takes the focus: an option group on its chosen option, else
// on its first one read.
Control* Entree_du_champ(const Champ& champ) {
    for (Control* c : champ)
        if (auto* o = dynamic_cast<OptionButton*>(c); o && o->Value()) return c;
    return champ.front();
}

// A field of a chain whose every field is required holds nothing yet: a blank
// box, a list with no choice.
bool A_remplir(const Champ& champ) {
    const Control& c = *champ.front();
    if (auto* b = dynamic_cast<const ComboBox*>(&c)) return b->ListIndex() < 0 && rt::Trim(b->Text()).empty();
    if (auto* l = dynamic_cast<const ListBox*>(&c)) return l->ListIndex() < 0;
    if (auto* t = dynamic_cast<const TextBox*>(&c)) return rt::Trim(t->Text()).empty();
    return false;
}

// The field after `c` among the fields read now, entered as Enter enters it;
// null when none follows.
Control* Champ_apres(Form& f, const std::vector<Control*>& chaine, const Control* c) {
    const std::vector<Champ> champs = Champs_lus(f, chaine);
    auto ici = std::find_if(champs.begin(), champs.end(),
                            [c](const Champ& ch) { return std::find(ch.begin(), ch.end(), c) != ch.end(); });
    return ici != champs.end() && ici + 1 != champs.end() ? Entree_du_champ(*(ici + 1)) : nullptr;
}

// The box after (`bas`) or before `c` among the boxes read now, as Down and Up
// go; null when none.
Control* Boite_voisine(Form& f, const std::vector<Control*>& chaine, const Control* c, bool bas) {
    std::vector<Control*> boites = Chaine_lue(f, chaine);
    std::erase_if(boites, [](Control* x) { return !dynamic_cast<TextBox*>(x); });
    const auto i = std::find(boites.begin(), boites.end(), c) - boites.begin();
    const auto j = i + (bas ? 1 : -1);
    const auto n = static_cast<std::ptrdiff_t>(boites.size());
    return i < n && j >= 0 && j < n ? boites[static_cast<std::size_t>(j)] : nullptr;
}

// The focus to the field `voisin` finds from the box the keys leave. Leaving the
// box may show or hide fields (a look-up of the account that shows the names to
// type, or hides them behind the names found): the focus then goes on to the
// one `voisin` finds once the box is left.
void Aller_au_voisin(Form& f, const std::function<Control*()>& voisin) {
    Control* cible = voisin();
    if (!cible) return;
    cible->SetFocus();
    if (f.ActiveControl() != cible) return;  // the box kept the focus (its own refusal), or sent it elsewhere
    if (Control* apres = voisin(); apres && apres != cible) apres->SetFocus();
}

}  // namespace

void Ordre_saisie(Form& form, std::initializer_list<Control*> boxes, std::function<void()> valider, Entree entree) {
    Ordre_saisie(form, std::vector<Control*>(boxes), std::move(valider), entree);
}

void Ordre_saisie(Form& form, std::vector<Control*> boxes, std::function<void()> valider, Entree entree) {
    auto liste = std::make_shared<std::vector<Control*>>(std::move(boxes));
    auto action = std::make_shared<std::function<void()>>(std::move(valider));
    Form* f = &form;
    for (Control* c : *liste) {
        c->KeyPress += [liste, action, f, c, entree](int& k) {
            if (k != 13) return;
            k = 0;
            const std::vector<Champ> champs = Champs_lus(*f, *liste);
            auto ici = std::find_if(champs.begin(), champs.end(),
                                    [c](const Champ& ch) { return std::find(ch.begin(), ch.end(), c) != ch.end(); });
            // The next field read, lists and option groups included, filled or not.
            if (ici != champs.end() && ici + 1 != champs.end()) {
                Aller_au_voisin(*f, [f, liste, c] { return Champ_apres(*f, *liste, c); });
                return;
            }
            if (ici == champs.end()) return;  // a field the keys do not reach now
            // From the last: where every field is required, the first one still
            // empty; none left (or none required), the entry is validated.
            if (entree == Entree::En_boucle) {
                Entree_du_champ(champs.front())->SetFocus();
                return;
            }
            if (entree == Entree::A_remplir) {
                auto vide = std::find_if(champs.begin(), champs.end(), A_remplir);
                if (vide != champs.end() && vide != ici) {
                    Entree_du_champ(*vide)->SetFocus();
                    return;
                }
            }
            // Nothing to validate: Enter goes on as Tab does.
            if (*action)
                (*action)();
            else
                f->focus_suivant();
        };
        // Up and Down go from box to box; in a list or an option group they choose.
        if (!dynamic_cast<TextBox*>(c)) continue;
        c->KeyDown += [liste, f, c](int& code, int) {
            if (code != vbKeyDown && code != vbKeyUp) return;
            Aller_au_voisin(*f, [f, liste, c, bas = code == vbKeyDown] { return Boite_voisine(*f, *liste, c, bas); });
        };
    }
}

namespace {

// The key of a window's own in `depuis`: Enter as the character it types, an
// arrow as the key it is.
void Sur_touche(Control& depuis, int touche, std::function<void()> faire) {
    auto f = std::make_shared<std::function<void()>>(std::move(faire));
    if (touche == vbKeyReturn) {
        depuis.KeyPress += [f](int& k) {
            if (k != 13) return;
            k = 0;
            (*f)();
        };
        return;
    }
    depuis.KeyDown += [f, touche](int& code, int shift) {
        if (code != touche || shift != 0) return;
        code = 0;
        (*f)();
    };
}

}  // namespace

void Touche_vers(Control& depuis, int touche, Control& vers) {
    Sur_touche(depuis, touche, [&vers] { vers.SetFocus(); });
}

void Touche_action(Control& depuis, int touche, std::function<void()> action) {
    Sur_touche(depuis, touche, std::move(action));
}

}  // namespace forms

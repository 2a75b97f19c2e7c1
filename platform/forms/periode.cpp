/*
 * Checks the day or period typed in date boxes and builds the period panel's two tabs: captions,
 * the three date boxes, and the validate and close pictures with their handlers. Jour_valide and
 * Periode_valide refuse a short or unaccepted date, clearing the box only when the date is
 * unaccepted; a period is also refused when its end comes before its start. On success they give
 * the dates with French and Arabic titles. A picture click runs the caller's avant check first,
 * then validates the tab's dates and hands the result to appliquer. Enter in a box moves on or
 * clicks the matching validate picture.
 */
#include "platform/forms/periode.h"

#include "platform/forms/libelles.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/saisie.h"
#include "platform/forms/survol.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"

namespace forms {

std::optional<Periode_saisie> Jour_valide(TextBox& jour) {
    const std::string j = rt::Trim(jour.Text());
    // Fewer than 10 characters is refused with the box kept as typed; only a full text that is not
    // accepted is cleared.
    if (rt::Len(j) < 10) {
        Refuser(jour, "Date incorrecte", vbCritical, "ATTENTION");
        return std::nullopt;
    }
    if (!Date_acceptee(j)) {
        jour.Text("");
        Refuser(jour, "Date incorrecte", vbCritical, "ATTENTION");
        return std::nullopt;
    }
    const rt::Date d = *Date_saisie(j);
    return Periode_saisie{d, d, "Journée du " + j, " يـوم " + rt::Date_inversee(j)};
}

std::optional<Periode_saisie> Periode_valide(TextBox& debut, TextBox& fin, const char* incomplete) {
    const std::string d = rt::Trim(debut.Text()), f = rt::Trim(fin.Text());
    if (rt::Len(d) < 10 || rt::Len(f) < 10) {
        // When both are short, the start box gets the message and the focus.
        Refuser(rt::Len(d) < 10 ? debut : fin, incomplete, vbCritical, "ATTENTION");
        return std::nullopt;
    }
    for (TextBox* b : {&debut, &fin}) {
        if (!Date_acceptee(b->Text())) {
            b->Text("");
            Refuser(*b, "Date incorrecte", vbCritical, "ATTENTION");
            return std::nullopt;
        }
    }
    const rt::Date dd = *Date_saisie(d), df = *Date_saisie(f);
    // Equal dates pass: a period of one day is allowed.
    if (df.days() < dd.days()) {
        Refuser(fin, "Dates inversées", vbCritical, "ATTENTION");
        return std::nullopt;
    }
    return Periode_saisie{dd, df, "Période du " + d + " au " + f,
                          " يـوم " + rt::Date_inversee(d) + " إلـى " + rt::Date_inversee(f)};
}

void Poser_onglets_periode(const Onglets_periode& o, Actions_periode a) {
    TabControl& t = o.onglets;
    Libelle(t, 0, o.titre_jour, " يــوم ");
    Libelle(t, 1, "Une Période", " مــدة ");
    // Each caption ends a few pixels before its box: the hook of the J of
    // "Journée" stays within its place.
    o.jour.Move(240, 795, 1260, 255);
    Libelle(o.jour, "Journée du :", "يـوم");
    o.debut.Move(240, 795, 1260, 255);
    Libelle(o.debut, "Période du :", "مـن");
    o.fin.Move(240, 1275, 1260, 255);
    Libelle(o.fin, " Au :", "إلـى");
    for (Label* l : {&o.jour, &o.debut, &o.fin}) {
        l->BackStyle(0);
        l->Alignment(vbRightJustify);
        l->Cote_fixe(true);
    }
    // Box 0 sits on the day's page; boxes 1 and 2 (start, end) sit on the period's page.
    o.dates.Load(0, t.Page(0)).Move(1620, 750, 1320, 315);
    o.dates.Load(1, t.Page(1)).Move(1620, 750, 1320, 315);
    o.dates.Load(2, t.Page(1)).Move(1620, 1230, 1320, 315);
    // The day or the period to list: no work to keep when the panel closes.
    for (int i = 0; i < 3; ++i) {
        Regle_date(o.dates(i), Message_si_invalide::DateIncorrecte);
        o.dates(i).Sans_travail();
    }
    o.images.Load(0, t.Page(1)).Move(3600, 900, 480, 480);
    o.images.Load(1, t.Page(1)).Move(4500, 900, 480, 480);
    o.images.Load(2, t.Page(0)).Move(3600, 660, 480, 480);
    o.images.Load(3, t.Page(0)).Move(4500, 660, 480, 480);
    // Pictures 0 and 2 validate (period, day); 1 and 3 close.
    for (int i : {0, 2}) {
        o.images(i).Picture("valider");
        o.images(i).ToolTipText("Valider");
        o.images(i + 1).Picture("annuler");
        o.images(i + 1).ToolTipText("Fermer");
    }
    for (int i = 0; i < 4; ++i) Bouton(o.images(i)).Efface_au_clic();
    // The pictures stand beside the boxes, between their lines: Tab goes from
    // the start to the end of the period, then validates, then closes; the
    // day's tab the same.
    Lire_apres_les_champs({&o.images(0), &o.images(1)});
    Lire_apres_les_champs({&o.images(2), &o.images(3)});

    Tableau<TextBox>& dates = o.dates;
    // The handler holds references to the panel's arrays and a copy of the actions, so those
    // arrays must outlive it.
    o.images.Click = [&dates, a](int i) {
        if (a.avant && !a.avant()) return;
        std::optional<Periode_saisie> p;
        if (i == 2) {
            p = Jour_valide(dates(0));
            // A valid day is also copied into the period's start and end boxes, so the other tab
            // shows the same date.
            if (p) {
                const std::string jour = rt::Trim(dates(0).Text());
                dates(1).Text(jour);
                dates(2).Text(jour);
            }
        } else if (i == 0) {
            p = Periode_valide(dates(1), dates(2));
        } else {
            a.fermer();
            return;
        }
        if (p) a.appliquer(*p);
    };
    Tableau<Image>& images = o.images;
    // Enter is swallowed (k set to 0). In the day box it validates the day, in the start box it
    // moves to the end box, and in the end box it validates the period.
    o.dates.KeyPress = [&dates, &images](int i, int& k) {
        if (k != vbKeyReturn) return;
        k = 0;
        if (i == 0)
            images(2).Click();
        else if (i == 1)
            dates(2).SetFocus();
        else
            images(0).Click();
    };
}

}  // namespace forms

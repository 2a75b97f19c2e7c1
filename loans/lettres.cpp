/*
 * The three letter layouts built on the editor: each constructor gives the editor its name, size,
 * frame and lines (slot, label, optional heading), and each Champs fills the print's text fields,
 * starting from the common heading fields of Entete_textes(true) and adding the trimmed line of
 * each slot. The editor's print reads these fields and the template named by Modele.
 */
#include "loans/lettres.h"

#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "store/etat.h"

namespace loans {

namespace {

const std::string Destinataire = "  الـمرسل إلـيه";
const std::string Date_envoi = "تـاريـخ  الإرسـال";
// What a missing contact line prints: room to write it by hand.
const std::string Pointilles(32, '.');

// An empty contact line prints as 32 dots; any other text prints as given.
std::string Ou_pointilles(const std::string& texte) { return texte.empty() ? Pointilles : texte; }

}  // namespace

retenue::retenue()
    : Lettre("retenue", 6000, 6612, forms::vbFixedDialog,
             {{1, Destinataire},
              {2, ""},
              {3, "رقـم  الإرسـال"},
              {4, "تـاريـخ  الإؤسـال"},
              {5, "الـمـوضـوع"},
              {6, "الـمـرجـع"},
              {7, "بـتـاريـخ"},
              {8, "نـوع  الـسـلـفـة"},
              {9, "الـمـسـتفـيذ/ة"},
              {10, "الـمـبـلـغ"},
              {11, "الإقـتـطاع  الـشـهري"},
              {12, "إبـتـداء  مـن  شـهر"}}) {}

store::Champs_textes retenue::Champs() {
    const store::Etat& e = store::etat();
    store::Champs_textes c = store::Entete_textes(true);
    // Slot k goes to field k + 3, so slot 1 fills c[4] and slot 12 fills c[15]; c[16] to c[19]
    // then take four Latin identity lines of the state.
    for (int k = 1; k <= 12; ++k) c[k + 3] = Ligne(k);
    c[16] = e.Identite_latine_5.Lire();
    c[17] = e.Identite_latine_6.Lire();
    c[18] = e.Identite_latine_7.Lire();
    c[19] = e.Identite_latine_8.Lire();
    return c;
}

// Convoc alone starts at slot 0, and two of its lines carry a heading above them.
Convoc::Convoc()
    : Lettre("Convoc", 6000, 7788, forms::vbSizable,
             {{0, Destinataire},
              {1, ""},
              {2, ""},
              {3, ""},
              {4, Date_envoi},
              {5, "الــيـوم", "تـاريـخ  الإسـتقـبال"},
              {6, "الــساعـة"},
              {7, "1", "الـوثائـق  الـمطـلـوبـة"},
              {8, "2"},
              {9, "3"},
              {10, "4"},
              {11, "5"}}) {}

store::Champs_textes Convoc::Champs() {
    const store::Etat& e = store::etat();
    store::Champs_textes c = store::Entete_textes(true);
    // Slots 0 to 3 fill c[4] to c[7], slot 4 fills c[8] and slots 5 to 11 fill c[9] to c[15], so
    // every slot keeps the offset 4.
    for (int k = 0; k <= 3; ++k) c[k + 4] = Ligne(k);
    // The date of sending reads year first in the right-to-left line.
    c[8] = rt::Date_inversee(Ligne(4));
    for (int k = 5; k <= 11; ++k) c[k + 4] = Ligne(k);
    c[16] = rt::Trim(e.Courriel_organisme);
    c[17] = rt::Trim(e.Adresse_organisme);
    // Only the telephone and the site fall back to dots when empty; the email and the address
    // print empty.
    c[18] = Ou_pointilles(rt::Trim(e.Telephone_organisme));
    c[19] = Ou_pointilles(rt::Trim(e.Site_organisme));
    return c;
}

L_Rappel::L_Rappel()
    : Lettre("L_Rappel", 6024, 7176, forms::vbSizable,
             {{1, Destinataire},
              {2, ""},
              {3, ""},
              {4, Date_envoi},
              {5, "مـبـلـغ  الـسـلـفـة", "الـوضـعـية  الـمـالـية"},
              {6, "الـمـبالـغ  الـمـسـددة"},
              {7, "الـسـلـفات"},
              {8, "الـتـعـاونـية"},
              {9, "", "مـلاحـظـات  اضــافـية"},
              {10, ""},
              {11, ""}}) {}

store::Champs_textes L_Rappel::Champs() {
    store::Champs_textes c = store::Entete_textes(true);
    // Slots 1 to 11 fill c[4] to c[14]; fields from c[15] on keep what Entete_textes(true) gave.
    for (int k = 1; k <= 11; ++k) c[k + 3] = Ligne(k);
    return c;
}

}  // namespace loans

// The system services: dialling, documents, the size the program is shown at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/forms/forms.h"
#include "platform/system/poste.h"
#include "platform/system/poste_bureau.h"
#include "platform/system/services.h"
#include "tests/commun/dossiers_essai.h"

namespace {

namespace fs = std::filesystem;

// After trimming, the first character is kept whatever it is. The cases show that blanks, dashes,
// parentheses and the Arabic-Indic digit are dropped after it, while "1-2" passes unchanged, and a
// blank entry gives an empty number.
TEST(Telephone, The_number_dialled_keeps_its_first_character_and_the_digits) {
    struct Cas {
        const char* tape;
        const char* compose;
    };
    for (const Cas& c : {Cas{"+213 (21) 55-12", "+213215512"}, Cas{"  0550 12 34 56 ", "0550123456"},
                         Cas{"1-2", "1-2"}, Cas{" 1-2 ", "1-2"}, Cas{"(021) 6٣", "(0216"}, Cas{"   ", ""}})
        EXPECT_EQ(systeme::Numero_a_composer(c.tape), c.compose) << c.tape;
}

// Headless records each message box and Poste_sans_ecran records each call placed. An empty number
// is refused with a box and no call is recorded. A call the post refuses is still recorded in
// appels() beside the accepted one, and it raises a box under a title of its own.
TEST(Telephone, The_call_goes_to_the_desktop_and_a_refusal_is_told) {
    forms::Headless h;
    systeme::Poste_sans_ecran poste;
    systeme::Appeler_numero("");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Numéro omis");
    EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
    EXPECT_EQ(h.boxes()[0].title, "ATTENTION ");
    EXPECT_TRUE(poste.appels().empty());
    h.clear_boxes();

    systeme::Appeler_numero("021 55 12 12");
    EXPECT_TRUE(h.boxes().empty());
    poste.reponse_appel(false);
    systeme::Appeler_numero("+33 1");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "Erreur dans l'appel");
    EXPECT_EQ(h.boxes()[0].flags, forms::vbCritical);
    EXPECT_EQ(h.boxes()[0].title, "Tamervila");
    EXPECT_EQ(poste.appels(), (std::vector<std::string>{"021551212", "+331"}));
}

// A file absent from disk is reported without reaching the post, so documents() holds only the two
// Guide.PDF attempts. The messages name the file alone, not its folder.
TEST(Documents, A_missing_file_or_a_viewer_that_does_not_start_is_told) {
    forms::Headless h;
    systeme::Poste_sans_ecran poste;
    const test_commun::Dossier_jetable jetable("system_");
    const fs::path& d = jetable.chemin();
    std::ofstream(d / "Guide.PDF") << "%PDF";

    EXPECT_FALSE(systeme::Ouvrir_document(d / "ZEM_HLP.CHM"));
    EXPECT_TRUE(systeme::Ouvrir_document(d / "Guide.PDF"));
    poste.reponse_document(false);
    EXPECT_FALSE(systeme::Ouvrir_document(d / "Guide.PDF"));
    ASSERT_EQ(h.boxes().size(), 2u);
    EXPECT_EQ(h.boxes()[0].text, "Fichier 'ZEM_HLP.CHM' absent");
    EXPECT_EQ(h.boxes()[1].text, "Ouverture impossible du fichier 'Guide.PDF'");
    EXPECT_EQ(h.boxes()[1].flags, forms::vbExclamation);
    EXPECT_EQ(poste.documents(), (std::vector<fs::path>{d / "Guide.PDF", d / "Guide.PDF"}));
}

// The screen is given in twips at 15 per pixel. Asking for 800x600 on a 1280-wide screen takes the
// main window out of the maximized state, sizes it to 12000 x 9000 and centres it at (1280 - 800)
// x 15 / 2 = 3600. Asking for the screen's own size maximizes it again.
TEST(Resolution, The_desktop_resizes_the_main_window_only) {
    forms::Headless h;
    h.screen(1280 * 15, 1024 * 15);
    forms::Form principale("Form1");
    principale.WindowState(forms::vbMaximized);
    systeme::Poste_bureau bureau(&principale);
    systeme::Poste::installer(&bureau);

    systeme::Changer_resolution(800, 600);
    EXPECT_EQ(principale.WindowState(), forms::vbNormal);
    EXPECT_EQ(principale.Width(), 800 * 15);
    EXPECT_EQ(principale.Height(), 600 * 15);
    EXPECT_EQ(principale.Left(), (1280 - 800) * 15 / 2);
    systeme::Changer_resolution(1280, 1024);
    EXPECT_EQ(principale.WindowState(), forms::vbMaximized);
    // The desktop post is removed, so the next request goes to the headless post made below.
    systeme::Poste::installer(nullptr);

    // Headless, the request is only recorded.
    systeme::Poste_sans_ecran poste;
    systeme::Changer_resolution(1024, 768);
    EXPECT_EQ(poste.resolutions(), (std::vector<std::pair<int64_t, int64_t>>{{1024, 768}}));
}

}  // namespace

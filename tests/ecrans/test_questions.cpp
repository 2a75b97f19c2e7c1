// Every Yes/No question the sources of the program ask: each through the forms layer,
// its default stated, No wherever Yes overwrites, replaces, deletes or cancels data.
// The screens' walk checks the questions it meets the same way (test_fenetres.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tests/ecrans/questions.h"

namespace test_ecrans {
namespace {

TEST(Questions, Yes_is_the_default_only_where_it_keeps_the_data) {
    // Reads every question in the sources under TAMERVILA_SOURCE, together with the faults found
    // in them.
    const Questions_lues l = Lire_questions_du_programme(TAMERVILA_SOURCE);
    std::string defauts;
    // Joins the faults one per line, so a failure lists each of them.
    for (const std::string& d : l.defauts) defauts += "\n  " + d;
    EXPECT_TRUE(l.defauts.empty()) << l.defauts.size() << " défauts :" << defauts;
    // The questions whose Yes replaces the book or an archive, among the others.
    auto demandee = [&](const std::string& debut, bool oui) {
        return std::any_of(l.questions.begin(), l.questions.end(), [&](const Question_source& q) {
            return q.oui_par_defaut == oui && !q.textes.empty() && q.textes[0].starts_with(debut);
        });
    };
    // These four must be asked with No as the default.
    for (const char* q : {"Confirmer importation archivage du ", "Les données à importer vont écraser",
                          "Un archivage à la date du ", "Confirmer réintégration de "})
        EXPECT_TRUE(demandee(q, false)) << q;
    // The archive at a date is asked with Yes as the default.
    EXPECT_TRUE(demandee("Confirmer archivage à la date du ", true));
    // More than 30 questions must be read, so a reader that finds almost none fails here.
    EXPECT_GT(l.questions.size(), 30u);
    // Setting TV_SONDES prints every question with its place, its default and its first text.
    if (std::getenv("TV_SONDES"))
        for (const Question_source& q : l.questions)
            std::cerr << q.lieu << (q.oui_par_defaut ? "  Oui  " : "  Non  ") << (q.textes.empty() ? "" : q.textes[0])
                      << "\n";
}

// The check itself, on sources made of its faults.
TEST(Questions, The_check_finds_every_question_whose_default_is_not_said_or_destroys) {
    const std::string source = R"(
        // forms::MsgBox("commentaire", vbYesNo);
        void F::Supprimer() {
            if (forms::MsgBox("Supprimer ?", forms::vbQuestion + forms::vbYesNo, "Tamervila") != forms::vbYes) return;
            if (MsgBox("Écraser ?", 36) == 6) return;
            MsgBox("Rien", vbInformation);
            const std::string question = langue ? "Remplacer le fichier ?" : "x";
            if (!forms::Question_oui_non(question, forms::Par_defaut::Oui, "Tamervila")) return;
            if (!forms::Question_oui_non("Vider la liste ?", defaut)) return;
            if (!forms::Question_oui_non("Confirmer archivage à la date du " + date, forms::Par_defaut::Oui)) return;
            if (!forms::Question_oui_non("Importer ?", forms::Par_defaut::Non, "Tamervila", forms::vbCritical)) return;
            if (!forms::Confirmer_suppression("Confirmer suppression de la ligne N° " + n)) return;
        }
    )";
    // The name given here prefixes each place, as path:line.
    const Questions_lues l = Lire_questions("budget/fautive.cpp", source);
    EXPECT_EQ(l.defauts, (std::vector<std::string>{
                             "budget/fautive.cpp:4 : boutons Oui/Non hors de forms::Question_oui_non",
                             "budget/fautive.cpp:4 : question Oui/Non posée par MsgBox",
                             "budget/fautive.cpp:5 : question Oui/Non posée par MsgBox",
                             "budget/fautive.cpp:8 : Oui par défaut, hors de la table des questions dont Oui garde les "
                             "données (« Remplacer le fichier ? »)",
                             "budget/fautive.cpp:9 : le bouton par défaut n'est pas dit en clair (« defaut »)",
                         }));
    std::vector<std::string> lues;
    for (const Question_source& q : l.questions)
        lues.push_back(q.lieu + (q.oui_par_defaut ? " Oui " : " Non ") + (q.textes.empty() ? "" : q.textes[0]));
    EXPECT_EQ(lues, (std::vector<std::string>{"budget/fautive.cpp:12 Non Confirmer suppression de la ligne N° ",
                                              "budget/fautive.cpp:8 Oui Remplacer le fichier ?",
                                              "budget/fautive.cpp:10 Oui Confirmer archivage à la date du ",
                                              "budget/fautive.cpp:11 Non Importer ?"}));
}

}  // namespace
}  // namespace test_ecrans

// The Yes/No questions of the program and the button Enter gives in each. A question
// whose Yes overwrites, replaces, deletes or cancels data defaults to No, whatever its
// wording; the few left with Yes as their default are the table below, each a question
// whose Yes keeps the data. Every question is asked through the forms layer
// (forms::Question_oui_non, or its Confirmer_suppression and Confirmer_abandon), its default
// stated by the caller: the sources are read for every question asked, and the
// screens' walk notes every question it meets (Face_controle::questions).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_ecrans {

// A question left with Yes as its default button.
struct Oui_par_defaut {
    std::vector<std::string> debuts;  // how it begins, in each language it is asked in
    const char* pourquoi;             // why its Yes keeps the data
};
const std::vector<Oui_par_defaut>& Questions_oui_par_defaut();

// The table's question that `texte` is (it begins as one of its beginnings), or null.
const Oui_par_defaut* Question_oui_par_defaut(std::string_view texte);

// A Yes/No question the sources ask.
struct Question_source {
    std::string lieu;                 // "shell/f_arch2.cpp:264"
    std::vector<std::string> textes;  // the text literals the question is made of
    bool oui_par_defaut = false;
};

// What a source file asks, and its faults: a Yes/No box shown otherwise than through
// the forms layer's questions, a question whose default the call does not state
// plainly, one with Yes as its default that the table does not hold. `fichier`: the
// file's path from the source tree's root.
struct Questions_lues {
    std::vector<Question_source> questions;
    std::vector<std::string> defauts;
};
Questions_lues Lire_questions(const std::string& fichier, const std::string& texte);

// The same over every source file of the program under `racine` (not the tests nor
// the benchmarks); a question of the table that no source asks any more is a fault.
Questions_lues Lire_questions_du_programme(const std::string& racine);

}  // namespace test_ecrans

#include "tests/ecrans/touches_des_fenetres.h"

#include <sstream>

namespace test_ecrans {

namespace {

// One line of the table: a key along a chain of fields, "A > B > C" for A to B
// and B to C; "=Image1(0)" for the picture the key acts as from the field
// before it; for the first focus, the field alone.
struct Ligne {
    std::string fenetre, etat, touche, chaine, ailleurs = {};
};
using Table = std::vector<Ligne>;

// The boxes Text1(de) to Text1(a), in the order given: "Text1(0) > Text1(1) > ...".
std::string Boites(int de, int a) {
    std::string c;
    for (int i = de;; i += de <= a ? 1 : -1) {
        c += (c.empty() ? "" : " > ") + std::string("Text1(") + std::to_string(i) + ")";
        if (i == a) return c;
    }
}

// The identity of a beneficiary's card, the same on the card, its read-only
// copy and the control sheet: Enter and Down go down the Latin boxes, Enter
// from the last Latin name box to the Arabic names, which Enter takes in turn;
// Up goes back; Right takes a Latin name to its Arabic twin, Left back.
void Identite(Table& t, const std::string& f) {
    t.push_back({f, "", "Entrée", Boites(0, 11) + " > Text2(0) > Text2(1) > Text2(0)"});
    t.push_back({f, "", "Bas", Boites(0, 11)});
    t.push_back({f, "", "Bas", "Text2(0) > Text2(1)"});
    t.push_back({f, "", "Haut", Boites(12, 0)});
    t.push_back({f, "", "Haut", "Text2(1) > Text2(0)"});
    for (const char* i : {"0", "1"}) {
        t.push_back({f, "", "Droite", std::string("Text1(") + i + ") > Text2(" + i + ")"});
        t.push_back({f, "", "Gauche", std::string("Text2(") + i + ") > Text1(" + i + ")"});
    }
}

// The search frame of the card and of the register of pending files: Enter in
// the account searches; Enter goes from a surname to its first
// name, and from the first name searches its tab.
void Recherche(Table& t, const std::string& f, const std::string& ccp) {
    t.push_back({f, "", "Entrée", "Text3 > =" + ccp});
    for (const char* b : {"Text4", "Text5"}) {
        const std::string nom = std::string(b) + "(0)", prenom = std::string(b) + "(1)";
        t.push_back({f, "", "Entrée", nom + " > " + prenom + (b == std::string("Text4") ? " > =Image8(0)" : " > =Image8(3)")});
        t.push_back({f, "", "Bas", nom + " > " + prenom});
        t.push_back({f, "", "Haut", prenom + " > " + nom});
    }
}

// A letter's lines, slots `de` to `a`: Enter and Down go to the next line,
// Enter from the last back to the line of slot 1; Up to the line before;
// "nouveau" starts again from slot 1.
void Lettre(Table& t, const std::string& f, int de, int a) {
    t.push_back({f, "", "Entrée", Boites(de, a) + " > Text1(1)"});
    t.push_back({f, "", "Bas", Boites(de, a)});
    t.push_back({f, "", "Haut", Boites(a, de)});
    t.push_back({f, "après « nouveau »", "premier focus", "Text1(1)"});
}

Table Lignes() {
    Table t;

    // The program.
    t.push_back({"Form_v2", "", "Entrée", "Text1 > =Image1(0)"});
    t.push_back({"F_mps", "", "Entrée", "Text1(1) > Text1(2) > Text1(3) > Text1(1)"});
    t.push_back({"F_mps", "", "Entrée", "Text1(4) > Text1(5) > Text1(6) > Text1(4)"});
    t.push_back({"Identif", "", "Entrée", Boites(0, 3)});
    t.push_back({"Identif", "", "Bas", Boites(0, 3)});
    t.push_back({"Identif", "", "Haut", Boites(3, 0)});

    // The budget.
    for (const char* e : {"après « nouveau »", "après « modifier »"}) t.push_back({"Dairate", e, "premier focus", "Text1(0)"});
    t.push_back({"Dairate", "", "Entrée", "Text1(0) > Text1(1) > =Image1(0)"});
    t.push_back({"Dairate", "", "Bas", "Text1(0) > Text1(1)"});
    t.push_back({"Dairate", "", "Haut", "Text1(1) > Text1(0)"});
    for (const char* e : {"après « nouveau »", "après « modifier »"}) t.push_back({"Commne", e, "premier focus", "Text1(0)"});
    t.push_back({"Commne", "", "Entrée", "Text1(0) > Text1(1) > =Image1(0)"});
    t.push_back({"Commne", "", "Bas", "Text1(0) > Text1(1)"});
    t.push_back({"Commne", "", "Haut", "Text1(1) > Text1(0)"});
    t.push_back({"New_Rect", "", "Entrée", "Text1(0) > Text1(1) > =Image1(0)"});
    t.push_back({"New_Rect", "", "Bas", "Text1(0) > Text1(1)"});
    t.push_back({"New_Rect", "", "Haut", "Text1(1) > Text1(0)"});
    t.push_back({"D_Fonct", "", "Entrée", "Text1(0) > Text1(1) > Text1(2) > =Image1(0)"});
    t.push_back({"D_Fonct", "", "Bas", "Text1(0) > Text1(1) > Text1(2)"});
    t.push_back({"D_Fonct", "", "Haut", "Text1(2) > Text1(1) > Text1(0)"});
    t.push_back({"Transf_2", "", "Entrée", "Text2 > Text1 > =Image1(1)"});
    t.push_back({"Transf_2", "", "Bas", "Text2 > Text1"});
    t.push_back({"Transf_2", "", "Haut", "Text1 > Text2"});
    t.push_back({"F23EXERC", "", "Entrée", "Text1(0) > =Image2(2)"});
    t.push_back({"F23EXERC", "", "Entrée", "Text1(1) > Text1(2) > =Image2(0)"});
    t.push_back({"F23G", "", "Entrée", "Text1(0) > Text1(1)"});
    t.push_back({"F23G", "", "Bas", "Text1(0) > Text1(1)"});
    t.push_back({"F23G", "", "Haut", "Text1(1) > Text1(0)"});
    t.push_back({"Disponib", "", "Entrée", "Text1 > =Image2(0)"});

    // The beneficiaries.
    Identite(t, "Agents");
    // The repayment to the shop: the date, the amount, the reference.
    const std::string remboursement =
        "the repayment to the shop opens on a beneficiary who owes it, and the card of the walk owes nothing: "
        "Touches.Le_remboursement_a_la_cooperative_va_par_la_chaine_de_ses_touches_*";
    t.push_back({"Agents", "", "Entrée", "Text7(0) > Text7(1) > =Image10(0)", remboursement});
    t.push_back({"Agents", "", "Entrée", "Text7(2) > =Image10(0)", remboursement});
    t.push_back({"Agents", "", "Bas", "Text7(0) > Text7(1) > Text7(2)", remboursement});
    t.push_back({"Agents", "", "Haut", "Text7(2) > Text7(1) > Text7(0)", remboursement});
    t.push_back({"Agents", "", "Entrée", "Text11(0) > Text11(1) > Text11(2) > Text11(3)"});
    t.push_back({"Agents", "", "Bas", "Text11(0) > Text11(1) > Text11(2) > Text11(3)"});
    t.push_back({"Agents", "", "Haut", "Text11(3) > Text11(2) > Text11(1) > Text11(0)"});
    Recherche(t, "Agents", "Image1(2)");
    t.push_back({"Agents", "", "Entrée", "Text16(0) > Text16(1) > =Image1(7)"});
    t.push_back({"Agents", "", "Bas", "Text16(0) > Text16(1)"});
    t.push_back({"Agents", "", "Haut", "Text16(1) > Text16(0)"});
    // A registration: the cycle of the account and the identity, the Arabic
    // names on their own, the first file's date back to the Arabic surname.
    t.push_back({"Form29", "", "Entrée", "Text1(8) > " + Boites(0, 7) + " > Text1(8)"});
    t.push_back({"Form29", "", "Bas", "Text1(8) > " + Boites(0, 7) + " > Text1(8)"});
    t.push_back({"Form29", "", "Haut", "Text1(0) > Text1(8) > " + Boites(7, 0)});
    t.push_back({"Form29", "", "Droite", "Text1(0) > Text2(0)"});
    t.push_back({"Form29", "", "Droite", "Text1(1) > Text2(1)"});
    t.push_back({"Form29", "", "Entrée", "Text2(0) > Text2(1) > Text2(0)"});
    t.push_back({"Form29", "", "Bas", "Text2(0) > Text2(1)"});
    t.push_back({"Form29", "", "Haut", "Text2(1) > Text2(0)"});
    t.push_back({"Form29", "", "Gauche", "Text2(0) > Text1(0)"});
    t.push_back({"Form29", "", "Gauche", "Text2(1) > Text1(1)"});
    t.push_back({"Form29", "", "Entrée", "Text3 > Text2(0)"});
    t.push_back({"Form29", "", "après l'enregistrement", "Text1(0)",
                 "the walk of the keys saves nothing; the walk of the typing looks where each save leaves the focus"});
    t.push_back({"RAD", "", "Entrée", "Text1 > Text2 > =Image1(0)"});
    t.push_back({"Q_Agent", "", "Entrée", "Text3 > =Image1(6)"});

    // Aids, loans and repayments.
    t.push_back({"F_Pret", "", "Entrée", "Text1(0) > Text1(1) > Text1(2)"});
    t.push_back({"F_Pret", "", "Bas", "Text1(0) > Text1(1) > Text1(2)"});
    t.push_back({"F_Pret", "", "Haut", "Text1(2) > Text1(1) > Text1(0)"});
    t.push_back({"F_Pret", "", "Entrée", "Text2(0) > Text2(1) > =Image3(0)"});
    t.push_back({"F_Pret", "", "Bas", "Text2(0) > Text2(1)"});
    t.push_back({"F_Pret", "", "Haut", "Text2(1) > Text2(0)"});
    t.push_back({"Remb", "", "Entrée", "Text1(0) > Text1(1) > =Image1(0)"});
    Identite(t, "Corrector");
    t.push_back({"F_Passif", "", "Entrée", "Text3(0) > Text3(1) > Text3(2) > Text1(0) > Text1(1) > Text1(2) > Text1(3)"});
    t.push_back({"F_Passif", "", "Bas", "Text3(0) > Text3(1) > Text3(2) > Text1(0) > Text1(1) > Text1(2) > Text1(3)"});
    t.push_back({"F_Passif", "", "Haut", "Text1(3) > Text1(2) > Text1(1) > Text1(0) > Text3(2) > Text3(1) > Text3(0)"});
    t.push_back({"F_Passif", "", "Entrée", "Text2(0) > =Image2(2)"});
    t.push_back({"F_Passif", "", "Entrée", "Text2(1) > Text2(2) > =Image2(0)"});
    t.push_back({"F_Inst", "", "Entrée", Boites(0, 3)});
    t.push_back({"F_Inst", "", "Bas", Boites(0, 3)});
    t.push_back({"F_Inst", "", "Haut", Boites(3, 0)});
    t.push_back({"F_Inst", "", "Entrée", "Text2(0) > =Image2(2)"});
    t.push_back({"F_Inst", "", "Entrée", "Text2(1) > Text2(2) > =Image2(0)"});
    Recherche(t, "F_Inst", "Image11(2)");
    Lettre(t, "Convoc", 0, 11);
    Lettre(t, "retenue", 1, 12);
    Lettre(t, "L_Rappel", 1, 11);
    // The payment slips.
    t.push_back({"BDetail2", "", "Entrée", "Text2(0) > Text2(1) > Text2(2) > =Image3(0)"});
    t.push_back({"BDetail2", "", "Bas", "Text2(0) > Text2(1) > Text2(2)"});
    t.push_back({"BDetail2", "", "Haut", "Text2(2) > Text2(1) > Text2(0)"});

    // The lists and the journal.
    Identite(t, "Ag_Bis");
    t.push_back({"Jrnal", "", "Entrée", "Text1(0) > =Image2(2)"});
    t.push_back({"Jrnal", "", "Entrée", "Text1(1) > Text1(2) > =Image2(0)"});

    // The cooperative.
    t.push_back({"J_PROD", "", "Entrée", Boites(0, 4)});
    t.push_back({"J_PROD", "", "Bas", Boites(0, 4)});
    t.push_back({"J_PROD", "", "Haut", Boites(4, 0)});
    t.push_back({"MVM_PR2", "", "Entrée", "Text4 > =Image2(2)"});
    t.push_back({"MVM_PR2", "", "Entrée", "Text2 > =Image2(0)"});
    t.push_back({"MVM_PR2", "", "Entrée", "Text1(1) > Text1(3) > Text1(2) > =SSCommand1(2)"});
    t.push_back({"MVM_PR2", "", "Droite", "Text1(1) > Text1(3) > Text1(2)"});
    t.push_back({"MVM_PR2", "", "Gauche", "Text1(2) > Text1(3) > Text1(1)"});
    t.push_back({"j_FOURN", "", "Entrée", Boites(0, 11)});
    t.push_back({"j_FOURN", "", "Entrée", "Text2(0) > Text2(1) > Text2(2)"});
    t.push_back({"M_FOURN", "", "Entrée", "Text1(0) > Text1(1) > =Image3(0)"});
    t.push_back({"M_FOURN", "", "Bas", "Text1(0) > Text1(1)"});
    t.push_back({"M_FOURN", "", "Haut", "Text1(1) > Text1(0)"});
    t.push_back({"Q_MVM", "", "Entrée", "Text1(1) > Text1(2) > =Image2(4)"});
    t.push_back({"Q_MVM", "", "Bas", "Text1(1) > Text1(2)"});
    t.push_back({"Q_MVM", "", "Haut", "Text1(2) > Text1(1)"});
    t.push_back({"Recap_Coop", "", "Entrée", "Text1(1) > Text1(2) > =Image2(0)"});

    return t;
}

std::string Sans_blancs(const std::string& s) {
    const auto d = s.find_first_not_of(' '), f = s.find_last_not_of(' ');
    return d == std::string::npos ? "" : s.substr(d, f - d + 1);
}

std::vector<Mouvement> Deplier() {
    std::vector<Mouvement> v;
    for (const Ligne& l : Lignes()) {
        std::vector<std::string> pas;
        std::istringstream in(l.chaine);
        for (std::string p; std::getline(in, p, '>');) pas.push_back(Sans_blancs(p));
        if (l.touche == "premier focus" || l.touche == "après l'enregistrement") {
            v.push_back({l.fenetre, l.etat, l.touche, "", pas.front(), false, l.ailleurs});
            continue;
        }
        for (std::size_t i = 0; i + 1 < pas.size(); ++i) {
            const bool image = pas[i + 1].front() == '=';
            v.push_back({l.fenetre, l.etat, l.touche, pas[i], image ? pas[i + 1].substr(1) : pas[i + 1], image, l.ailleurs});
        }
    }
    return v;
}

}  // namespace

const std::vector<Mouvement>& Mouvements() {
    static const std::vector<Mouvement> v = Deplier();
    return v;
}

std::vector<const Mouvement*> Mouvements_de(const std::string& fenetre, const std::string& etat) {
    std::vector<const Mouvement*> v;
    for (const Mouvement& m : Mouvements())
        if (m.fenetre == fenetre && (m.depuis.empty() ? etat == m.etat : etat.find(m.etat) != std::string::npos))
            v.push_back(&m);
    return v;
}

const Mouvement* Mouvement_de(const std::string& fenetre, const std::string& touche, const std::string& depuis) {
    for (const Mouvement& m : Mouvements())
        if (m.fenetre == fenetre && m.touche == touche && m.depuis == depuis) return &m;
    return nullptr;
}

}  // namespace test_ecrans

#include "budget/commun.h"

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"

namespace budget {

namespace {
const forms::Form* principale_ = nullptr;
}

void Definir_fenetre_principale(const forms::Form* principale) { principale_ = principale; }
const forms::Form* Fenetre_principale() { return principale_; }

void Placer_sous_principale(forms::Form& f, int decalage) {
    const int gauche = principale_ ? principale_->Left() : 0;
    const int haut = principale_ ? principale_->Top() : 0;
    f.Move(gauche + decalage, haut + decalage);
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
    if (forms::Date_invalide(t) == 1) return false;
    // Date_invalide lets through what no calendar holds (29/02/2100); such a
    // date could not be stored either.
    return Date_saisie(t).has_value();
}

double Montant_lu(const std::string& texte) { return rt::Val(texte); }

int64_t Cle_lue(const std::string& texte) { return rt::CLng(rt::Val(rt::Trim(texte))); }

void Marquer(forms::Image& image, forms::Label* etiquette) {
    image.BorderStyle(1);
    if (etiquette) {
        etiquette->BorderStyle(1);
        etiquette->BackStyle(1);
    }
}

void Effacer(forms::Image& image, forms::Label* etiquette) {
    image.BorderStyle(0);
    if (etiquette) {
        etiquette->BorderStyle(0);
        etiquette->BackStyle(0);
    }
}

void Titre_colonne(forms::Label& l, int x, int y, int largeur, const char* texte, int hauteur) {
    l.Move(x, y, largeur, hauteur);
    l.Caption(texte);
    l.Alignment(forms::vbCenter);
    l.BorderStyle(1);
}

void Disposer_colonnes(forms::Grid& g, const int largeurs[], std::initializer_list<int> alignements) {
    int c = 0;
    for (int alignement : alignements) {
        g.ColWidth(c, largeurs[c]);
        g.ColAlignment(c, alignement);
        ++c;
    }
}

void Libeller_saisie_en_arabe(forms::Tableau<forms::Label>& Label1, forms::Tableau<forms::Label>& Label2) {
    Label2(2).Caption("رقم");
    Label2(4).Caption("رقم");
    Label2(7).Caption("المادة");
    Label1(24).Caption("المادة");
    Label2(8).Caption("التسمية");
    Label2(1).Caption("المبالغ");
    Label1(1).Caption("الباب");
    Label1(21).Caption("التاريخ");
    Label1(0).Caption("التاريخ");
    Label1(22).Caption("المبلغ");
    Label1(2).Caption("المبلغ");
}

void Vider_grille(forms::Grid& g) {
    g.Rows(1);
    for (int c = 0; c < g.Cols(); ++c) g.TextMatrix(0, c, "");
}

void Surligner_ligne(forms::Grid& g, int ligne) {
    g.Row(ligne);
    g.SelStartRow(ligne);
    g.SelEndRow(ligne);
    g.SelStartCol(0);
    g.SelEndCol(g.Cols() - 1);
}

}  // namespace budget

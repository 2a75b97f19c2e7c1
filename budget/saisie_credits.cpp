#include "budget/saisie_credits.h"

#include "platform/runtime/nombres.h"

namespace budget {

void Poser_titres_articles(forms::Grille_liste& articles, forms::Tableau<forms::Label>& Label2, forms::Conteneur& c,
                           int x, int y) {
    articles.Poser_titres({{Label2.Load(2, c), "N°", "رقم"},
                           {Label2.Load(7, c), "Article", "المادة"},
                           {Label2.Load(8, c), "Libellé", "التسمية"},
                           {Label2.Load(1, c), "Crédits", "المبالغ"}},
                          x, y);
}

void Poser_etiquettes_saisie(forms::Tableau<forms::Label>& Label1, forms::Conteneur& c, int x, int y) {
    struct Etiquette {
        int indice;
        const char *fr, *ar;
    };
    const Etiquette etiquettes[] = {
        {1, "Chapitre", "الباب"}, {24, "Article", "المادة"}, {21, "Date", "التاريخ"}, {22, "Montant", "المبلغ"}};
    for (const Etiquette& e : etiquettes) {
        forms::Label& l = Label1.Load(e.indice, c);
        l.Move(x, y + 30, 1000, 255);
        forms::Libelle(l, e.fr, e.ar);
        y += 375;
    }
}

Saisies_faites::Saisies_faites(forms::Grid& grille, int alignement_dernier)
    : lignes_(grille, {{450, forms::vbCenter},
                       {1220, forms::vbCenter},
                       {1270, forms::vbRightJustify, forms::Masque_cumul + " "},
                       {2400, alignement_dernier}}) {}

void Saisies_faites::Poser_titres(forms::Tableau<forms::Label>& Label2, forms::Tableau<forms::Label>& Label1,
                                  forms::Conteneur& c, int x, int y, const std::string& dernier_fr,
                                  const std::string& dernier_ar) {
    lignes_.Poser_titres({{Label2.Load(4, c), "N°", "رقم"},
                          {Label1.Load(0, c), "Date", "التاريخ"},
                          {Label1.Load(2, c), "Montant", "المبلغ"},
                          {Label1.Load(3, c), dernier_fr, dernier_ar}},
                         x, y);
}

void Saisies_faites::Noter(const std::string& date, double montant, const std::string& dernier) {
    lignes_.Ajouter({rt::Nombre_texte(Nombre() + 1), date, lignes_.Montant(2, montant), dernier});
    cumul_ += montant;
    if (total_) total_->Caption(rt::Format(cumul_, forms::Masque_cumul) + " ");
}

}  // namespace budget

/*
 * Places the labels, buttons and running list shared by the entry windows, and checks and writes
 * an entry's date, chapter, article and amount. Saisies_faites keeps its grid rows and a centime
 * sum in step: each Noter adds a row and the amount, and it refreshes the total label only once
 * Poser_total has given it one.
 */
#include "budget/saisie_credits.h"

#include "budget/commun.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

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
        // Each caption is 255 high beside a 315-high box at the same y, so it sits 30 lower to be
        // centred: (315 − 255) / 2 = 30.
        l.Move(x, y + 30, 1000, 255);
        forms::Libelle(l, e.fr, e.ar);
        y += 375;
    }
}

void Poser_boutons_saisie(forms::Tableau<forms::Image>& Image1, forms::Conteneur& c, int x, int y,
                          std::function<void()> enregistrer, std::function<void()> quitter) {
    Poser_deux_images(Image1, c, x, y, 540, 900, {"valider", "Enregistrer"}, {"quitter", "Quitter"},
                      std::move(enregistrer), std::move(quitter));
}

void Saisies_faites::Poser_total(forms::Tableau<forms::Label>& Label1, forms::Conteneur& c, int x, int y,
                                 int largeur) {
    forms::Label& total = Label1.Load(4, c);
    total.Move(x, y, largeur, 285);
    total.Alignment(forms::vbRightJustify);
    total.FontBold(true);
    // Kept so that Noter can refresh it; it stays null until this is called.
    total_ = &total;
}

// The first three widths, 450, 1220 and 1270, must stay equal to the ones Largeur_entiere adds up.
Saisies_faites::Saisies_faites(forms::Grid& grille, int alignement_dernier, int lettres_dernier)
    : lignes_(grille, {{450, forms::vbCenter},
                       {1220, forms::vbCenter},
                       {1270, forms::vbRightJustify, forms::Masque_cumul + " "},
                       forms::Colonne_abregee(2400, lettres_dernier, alignement_dernier)}) {}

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
    // The number is taken before the row is added, so the first entry is numbered 1.
    lignes_.Ajouter({rt::Nombre_texte(Nombre() + 1), date, lignes_.Montant(2, montant), dernier});
    cumul_.Ajouter(montant);
    if (total_) total_->Caption(rt::Format_somme(cumul_.centimes(), forms::Masque_cumul) + " ");
}

bool Date_entree_valide(forms::TextBox& boite) {
    const std::string date = rt::Trim(boite.Text());
    // The text must be exactly ten characters long as well as an accepted day, so a shorter form
    // is refused here.
    if (rt::Len(date) == 10 && forms::Date_acceptee(date)) return true;
    forms::Refuser(boite, "Date incorrecte", forms::vbCritical, Titre);
    return false;
}

void Ecrire_jour(dao::Recordset& t, const std::string& date) {
    // Dereferences the parsed date, so the text must already have passed Date_entree_valide.
    t("Date") = dao::Variant(*forms::Date_saisie(date));
    t("MM") = dao::Variant(forms::Mois_de(date));
    t("AA") = dao::Variant(forms::Annee_de(date));
}

void Ecrire_imputation(dao::Recordset& t, const std::string& date, int64_t chapitre, int64_t article, double montant) {
    Ecrire_jour(t, date);
    t("Num_Chapitre") = dao::Variant(chapitre);
    t("Num_Article") = dao::Variant(article);
    t("montant") = dao::Variant(montant);
    // The fiscal year comes from the shared state, not from the date typed.
    t("exercice") = dao::Variant(store::etat().Exercice_courant);
}

}  // namespace budget

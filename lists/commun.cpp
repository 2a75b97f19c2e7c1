#include "lists/commun.h"

#include "platform/dao/dao.h"
#include "store/etat.h"
#include "store/impression.h"

namespace lists {

void Poser_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& libelles, int x, int y,
                   int pas, std::initializer_list<Bouton_liste> boutons) {
    int i = 0;
    for (const Bouton_liste& b : boutons) {
        forms::Image& im = images.Load(i);
        im.Move(x + i * pas, y, 480, 480);
        im.Picture(b.image);
        im.Stretch(true);
        forms::Label& l = libelles.Load(i);
        l.Move(x + i * pas + 540, y + 120, pas - 660, 255);
        forms::Libelle(l, b.libelle);
        ++i;
    }
    forms::Boutons(images, libelles);
}

void Montrer_selection(forms::Panel& panneau, bool montrer, std::initializer_list<forms::Image*> caches) {
    for (forms::Image* im : caches) im->Visible(!montrer);
    panneau.Visible(montrer);
}

void Zoomer(int64_t agent) {
    if (agent < 0) return;
    store::etat().Agent_zoom = agent;
    forms::Afficher_fenetre("Ag_Bis");
}

bool Imprimer_cles(reports::Report& Report1, const std::string& modele, const std::function<void()>& lignes,
                    const std::vector<std::pair<std::string, std::string>>& champs) {
    store::Etat& e = store::etat();
    e.Nom_etat = modele;
    if (!store::Modele_present(modele, Titre)) return false;
    {
        forms::Sablier sablier;
        dao::Transaction t(e.Espace_travail);
        store::Vider_tampon();
        lignes();
        // The heading is the Latin one whatever the language.
        const int langue_etat = e.Langue_etat;
        e.Langue_etat = 0;
        try {
            store::Ecrire_entete();
        } catch (...) {
            e.Langue_etat = langue_etat;
            throw;
        }
        e.Langue_etat = langue_etat;
        dao::Recordset& textes = e.Table_textes;
        textes.MoveFirst();
        textes.Edit();
        for (const auto& [champ, valeur] : champs) textes(champ) = valeur;
        textes.Update();
        t.Valider();
    }
    return store::Imprimer_etat(Report1, modele, "", Titre);
}

}  // namespace lists

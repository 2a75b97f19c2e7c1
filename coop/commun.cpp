#include "coop/commun.h"

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"

namespace coop {

std::string Texte_ou(const std::string& arabe, const std::string& latin) {
    const std::string a = rt::Trim(arabe);
    return a.empty() ? latin : a;
}

void Ecrire_entete_coop(const std::vector<std::string>& suite) {
    store::Etat& e = store::etat();
    dao::Recordset& t = e.Table_textes;
    try {
        if (t.RecordCount() == 0) {
            t.AddNew();
        } else {
            t.MoveFirst();
            t.Edit();
        }
        t("ch1") = e.Identite_latine_1.Lire();
        t("ch2") = e.Identite_latine_2.Lire();
        t("ch3") = e.Identite_latine_4.Lire();
        for (std::size_t i = 0; i < suite.size(); ++i) t("ch" + std::to_string(i + 4)) = suite[i];
        t.Update();
    } catch (...) {
        if (t.EditMode() != 0) t.CancelUpdate();
        throw;
    }
}

void Selection_entiere(forms::TextBox& boite) {
    boite.GotFocus = [&boite] {
        boite.SelStart(0);
        boite.SelLength(static_cast<int>(rt::Len(boite.Text())));
    };
}

void Montrer_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& etiquettes,
                     const std::function<bool(int)>& visible) {
    for (auto& [i, image] : images) {
        image->Visible(visible(i));
        if (etiquettes.existe(i)) etiquettes(i).Visible(visible(i));
    }
}

}  // namespace coop

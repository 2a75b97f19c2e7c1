#include "budget/translst.h"

#include <cmath>

#include "budget/commun.h"
#include "store/credit.h"
#include "budget/transf_2.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace budget {

namespace {

constexpr const char* Modele_liste = "A_ListeB.RPT";
// Each transfer with the code and label of its two articles, read in one go.
constexpr const char* Requete_transferts =
    "select Transf.num as num, Transf.Date as Date, Transf.montant as montant, Transf.art_source as art_source,"
    " Transf.art_Dest as art_Dest, S.code as S_code, S.libelle as S_libelle, D.code as D_code,"
    " D.libelle as D_libelle"
    " from Transf left join Articles as S on S.num = Transf.art_source"
    " left join Articles as D on D.num = Transf.art_Dest"
    " order by Transf.Date, Transf.num";
constexpr long Bleu_fonce = forms::RGB(0, 0, 128);

const char* const Titres[] = {"N°", "Date", "Art.", "Libellé", "Montant     ----->", "Art.", "Libellé"};
const char* const Boutons[] = {"Nouveau", "Imprimer", "Supprimer", "Quitter"};
const char* const Images_boutons[] = {"nouveau", "imprimer", "supprimer", "quitter"};

}  // namespace

Translst::Translst() : Form("Translst") {
    using namespace forms;
    Caption("Liste des transfets");
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    Move(0, 0, 12540 + Elargissement, 7560);

    // The title over its dark shadow, which keeps the list's date.
    Label1.Load(6);
    Poser_sur_ombre(Label1.Load(0), Label1(6), 150, 150, 6600, 420);
    Label1(0).Caption("Liste récapitulative des transferts de crédits");
    Label1(0).FontSize(12);
    Label1(0).FontBold(true);
    Label1(0).ForeColor(Bleu_fonce);
    Label1(0).Alignment(vbCenter);
    Label1(0).BorderStyle(1);

    // The four buttons, each picture with its caption label beside it, with
    // room for the caption before the next picture.
    for (int i = 0; i < 4; ++i) {
        Image& im = Image1.Load(i);
        im.Move(6960 + i * 1350, 150, 480, 480);
        im.Picture(Images_boutons[i]);
        im.Stretch(true);
        Label3.Load(i).Move(6960 + i * 1350 + 510, 270, 840, 255);
        Label3(i).Caption(Boutons[i]);
        Bouton(im, Label3(i)).Efface_au_clic();
    }
    Image1.Click = [this](int i) {
        switch (i) {
            case 0: Nouveau(); break;
            case 1: Imprimer_transferts(); break;
            case 2: Supprimer_transfert(); break;
            default: Unload(); break;
        }
    };

    // Column titles; the article columns stand under "Origine" and "Destination".
    const int y_titres = 900, h = 510;
    std::vector<Intitule> titres;
    for (int c = 0; c < 7; ++c) titres.push_back({Label2.Load(c), Titres[c]});
    Transferts.Poser_titres(std::move(titres), 150, y_titres, h);
    Transferts.Poser_groupe({Label2.Load(7), "Origine"}, 2, 3);
    Transferts.Poser_groupe({Label2.Load(8), "Destination"}, 5, 6);

    Grid1.Move(150, y_titres + h, 12180 + Elargissement, 5760);
    Grid1.Rows(1);
    Grid1.Click = [this] { Choisir_ligne(Grid1.Row()); };
}

void Translst::Form_Load() {
    Caption(" ");
    Icon("");
    forms::Placer_sous_principale(*this, 350);
    Label1(6).Caption(rt::Date::today().dmy());
    Preparer_grille();
    Lister_transferts();
}

void Translst::Preparer_grille() { Transferts.Disposer(); }

void Translst::Choisir_ligne(int ligne) {
    if (ligne < 0 || ligne >= Grid1.Rows()) return;
    ligne_ = ligne;
    Transferts.Surligner(ligne);
}

void Translst::Lister_transferts() {
    Transferts.Vider();
    ligne_ = 0;

    // Read once into the grid, then closed: the window keeps no result open behind it.
    dao::Recordset transferts = store::etat().Base_donnees.OpenRecordset(Requete_transferts);
    const bool vide = transferts.Eof();
    for (int i : {1, 2}) {
        Image1(i).Visible(!vide);
        Label3(i).Visible(!vide);
    }
    if (vide) return;

    // The fields found once, read at every row.
    const dao::Field num = transferts("num"), date = transferts("Date"), montant = transferts("montant"),
                     art_source = transferts("art_source"), s_code = transferts("S_code"),
                     s_libelle = transferts("S_libelle"), d_code = transferts("D_code"), d_libelle = transferts("D_libelle");
    for (; !transferts.Eof(); transferts.MoveNext()) {
        std::vector<std::string> cellules(7);
        cellules[0] = rt::Str(Transferts.Nombre() + 1);
        const dao::Variant jour = date.Value();
        cellules[1] = jour.is_null() ? "" : jour.to_date()->dmy();
        // An article that no longer exists leaves its two cells empty.
        if (!s_code.IsNull()) {
            cellules[2] = " " + s_code.Text();
            cellules[3] = " " + s_libelle.Text();
        }
        cellules[4] = Transferts.Montant(4, montant.Double());
        if (!d_code.IsNull()) {
            cellules[5] = " " + d_code.Text();
            cellules[6] = " " + d_libelle.Text();
        }
        Transferts.Ajouter(std::move(cellules), num.Long(), {rt::Nombre_texte(art_source.Long())});
    }
    transferts.Close();
    Choisir_ligne(0);
}

void Translst::Supprimer_transfert() {
    if (Transferts.Nombre() == 0) return;
    const int ligne = ligne_;
    const int64_t num = Transferts.Cle(ligne);
    if (!Suppression_autorisee(num)) return;  // refused before any question
    if (!forms::Confirmer_suppression("Confirmer supression du transfert N° " + rt::Str(ligne + 1)))
        return;
    store::etat().Base_donnees.Execute("delete * from Transf where num = ?", dao::dbFailOnError, {dao::Variant(num)});
    Lister_transferts();
}

bool Translst::Suppression_autorisee(int64_t num) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select montant, art_source, art_Dest from Transf where num = ?", {dao::Variant(num)});
    if (rs.Eof()) return true;
    const double montant = rs("montant").Double();
    // The article that gives the money back: the destination of a transfer (the
    // source of a negative one, which moved money the other way).
    const int64_t perdant = montant >= 0 ? rs("art_Dest").Long() : rs("art_source").Long();
    rs.Close();
    if (montant == 0 || rt::Montant_couvert(std::abs(montant), store::Credit_article_num(perdant))) return true;
    forms::MsgBox("Suppression non autorisée\nCrédit transféré déjà consommé", forms::vbCritical, "ATTENTION");
    return false;
}

void Translst::Nouveau() {
    Transf_2 f;
    f.Show(forms::vbModal);
    if (store::etat().Retour_dialogue == 22) Lister_transferts();
}

void Translst::Imprimer_transferts() {
    store::Etat& e = store::etat();
    if (!store::Modele_present(Modele_liste)) return;
    {
        forms::Sablier sablier;
        store::Ecrire_entete();
        e.Table_textes.MoveFirst();
        e.Table_textes.Edit();
        e.Table_textes("ch4") = dao::Variant(rt::Trim(Label1(6).Caption()));
        e.Table_textes.Update();
        store::Vider_tampon();
        dao::Recordset& t = e.Table_tampon;
        for (int r = 0; r < Transferts.Nombre(); ++r) {
            // The code padded to 10 characters, and a blank at least before its label
            // whatever its length (a code may have 12).
            std::string code = rt::Trim(Grid1.TextMatrix(r, 5));
            code += std::string(rt::Len(code) < 10 ? 10 - rt::Len(code) : 1, ' ');
            t.AddNew();
            t("num_chap") = dao::Variant(Transferts.Cle(r));
            t("num_art") = dao::Variant(forms::Cle_lue(Transferts.Jointe(0, r)));
            t("objet") = dao::Variant(code + rt::Trim(Grid1.TextMatrix(r, 6)));
            t.Update();
        }
    }
    store::Imprimer_etat(Report1, Modele_liste, "");
}

}  // namespace budget

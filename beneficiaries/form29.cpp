#include "beneficiaries/form29.h"

#include <iterator>

#include "beneficiaries/fiche/registre.h"
#include "beneficiaries/inscription.h"
#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/outils.h"

namespace beneficiaries {

namespace {

using forms::vbCritical;
using forms::vbExclamation;

constexpr long Fond = forms::RGB(255, 224, 192);

forms::Label& Cadre(forms::Label& l, int x, int y, int largeur) {
    l.Move(x, y, largeur, 315);
    l.BorderStyle(1);
    l.BackColor(forms::vbWhite);
    return l;
}

}  // namespace

namespace {
// The Daïra, establishment and function lists: wide enough for the longest
// establishment (forty letters). The name boxes hold twenty letters, the
// addresses thirty, the place and the town fifteen: the right column stands
// further right by what the two name boxes take beyond their former 2700 twips.
constexpr int Largeur_listes = forms::Largeur_boite_champ(40) + 300;
constexpr int Boite_nom = forms::Largeur_boite_champ(20), Boite_adresse = forms::Largeur_boite_champ(30),
              Boite_lieu = forms::Largeur_boite_champ(15);
constexpr int Decalage = 2 * (Boite_nom - 2700);
constexpr int Elargissement = Largeur_listes - 2500 + Decalage;
}  // namespace

Form29::Form29() : Form("Form29") {
    forms::Cadre_fixe(*this, forms::vbFixedDialog);
    BackColor(Fond);
    Move(0, 0, 10140 + Elargissement, 8220);
    Disposer();
    Relier_saisie();
}

void Form29::Disposer() {
    SSFrame1.Move(120, 60, 9840 + Elargissement, 4860);
    SSFrame1.BackColor(Fond);
    forms::Conteneur& f = SSFrame1;

    forms::Libelle(forms::Legende(Label1.Load(0, f), 240, 330, 1200), "N° CCP");
    Text1.Load(8, f).Move(1500, 300, 2400, 315);
    forms::Legende(Label1.Load(21, f), 3960, 330, 700).FontBold(true);
    forms::Libelle(forms::Legende(Label1.Load(15, f), 5400, 330, 700), "Sexe", "الجنس");
    SSOption1.Load(0, f).Move(6240, 300, 1100, 315);
    forms::Libelle(SSOption1(0), "Masc.", "ذكر");
    SSOption1.Load(1, f).Move(7400, 300, 1100, 315);
    forms::Libelle(SSOption1(1), "Fém.", "أنثى");

    forms::Libelle(forms::Legende(Label1.Load(1, f), 240, 750, 1200), "Nom");
    Text1.Load(0, f).Move(1500, 720, Boite_nom, 315);
    forms::Libelle(forms::Legende(Label1.Load(4, f), 240, 1140, 1200), "Prénom");
    Text1.Load(1, f).Move(1500, 1110, Boite_nom, 315);
    for (int i : {0, 1}) {
        Text2.Load(i, f).Move(5700 + Decalage / 2, 720 + i * 390, Boite_nom, 315);
        Text2(i).Alignment(forms::vbRightJustify);
        Text2(i).RightToLeft(true);
    }
    forms::Libelle(forms::Legende(Label1.Load(2, f), 8500 + Decalage, 750, 1200), "اللـقـب");
    forms::Libelle(forms::Legende(Label1.Load(5, f), 8500 + Decalage, 1140, 1200), "الاســم");

    forms::Libelle(forms::Legende(Label1.Load(6, f), 240, 1560, 1200), "Né(e) le", "ت الميلاد");
    Text1.Load(2, f).Move(1500, 1530, 1300, 315);
    forms::Libelle(forms::Legende(Label1.Load(14, f), 3000, 1560, 400), "A", "المكان");
    Text1.Load(3, f).Move(3500, 1530, Boite_lieu, 315);
    forms::Libelle(forms::Legende(Label1.Load(18, f), 240, 1950, 1200), "Adresse", "العنوان");
    Text1.Load(4, f).Move(1500, 1920, Boite_adresse, 315);
    Text1.Load(5, f).Move(1500, 2310, Boite_adresse, 315);
    forms::Libelle(forms::Legende(Label1.Load(20, f), 240, 2730, 1200), "Localité", "المدينة");
    Text1.Load(6, f).Move(1500, 2700, Boite_lieu, 315);
    forms::Libelle(forms::Legende(Label1.Load(3, f), 3900 + Decalage / 2, 2730, 980), "Téléphone", "الـهاتف");
    Text1.Load(7, f).Move(5000 + Decalage / 2, 2700, 1800, 315);

    forms::Libelle(forms::Legende(Label1.Load(16, f), 5900 + Decalage, 1560, 1250), "Daïra", "الـدائـرة");
    Combo1.Move(7200 + Decalage, 1530, Largeur_listes, 315);
    forms::Libelle(forms::Legende(Label1.Load(13, f), 5900 + Decalage, 1950, 1250), "Etablissement", "الـمؤسسة");
    Combo2.Move(7200 + Decalage, 1920, Largeur_listes, 315);
    forms::Libelle(forms::Legende(Label1.Load(17, f), 5900 + Decalage, 2340, 1250), "Fonction", "الـوظـيفة");
    Combo3.Move(7200 + Decalage, 2310, Largeur_listes, 315);
    // The Daïra, the establishment and the function are one column, read after
    // the birth and the two address lines, never line by line with them.
    forms::Lire_en_bloc({&Combo1, &Combo2, &Combo3});
    for (forms::ComboBox* c : {&Combo1, &Combo2, &Combo3}) c->Style(2);

    forms::Libelle(forms::Legende(Label1.Load(19, f), 240, 3240, 3000), "Nature du (1 er) dossier");
    Label1(19).FontBold(true);
    forms::Libelle(forms::Legende(Label1.Load(22, f), 240, 3630, 1200), "Date");
    Text3.Move(1500, 3600, 1300, 315);
    Cadre(LART.Load(0, f), 3000, 3600, 900);
    Cadre(LART.Load(1, f), 4000, 3600, 4300);
    LART(1).Tag("-1");

    struct Image_posee {
        int index, x, y;
        const char* image;
        const char* bulle;
    };
    for (const Image_posee& p : {Image_posee{0, 8500, 3510, "rechercher", "Nature du dossier"},
                                 Image_posee{4, 4380 + Decalage / 2, 810, "suivant", "Copier en arabe"},
                                 Image_posee{5, 4980 + Decalage / 2, 810, "precedent", "Copier en latin"},
                                 Image_posee{1, 6600 + Elargissement, 4200, "enregistrer", "Enregistrer"},
                                 Image_posee{3, 7500 + Elargissement, 4200, "supprimer", "Supprimer le dernier"},
                                 Image_posee{2, 8700 + Elargissement, 4200, "quitter", "Quitter"}}) {
        forms::Image& im = Image1.Load(p.index, f);
        im.Move(p.x, p.y, 480, 480);
        im.Picture(p.image);
        im.ToolTipText(p.bulle);
    }
    forms::Boutons(Image1);
    Image1(3).Visible(false);
    // After the date of the file, its nature's picture, then save, delete and
    // quit, whichever way the window reads; then the copies of the names from
    // one language to the other, which stand between the two columns of
    // names: Tab goes from the last Latin name to the first Arabic one (from
    // the last Arabic name to the first Latin one in a window that reads from
    // the right), as Enter does.
    forms::Lire_apres_les_champs({&Image1(0), &Image1(1), &Image1(3), &Image1(2), &Image1(4), &Image1(5)});

    Inscrits.Poser_titres({{Label2.Load(0), "N°"},
                           {Label2.Load(1), "Nom"},
                           {Label2.Load(2), "Prénom"},
                           {Label2.Load(3), "الإســم", {}, forms::vbRightJustify},
                           {Label2.Load(4), "الـلـقـب", {}, forms::vbRightJustify}},
                          120, 5040);
    // As wide as the frame above it: room for the names whole.
    Grid1.Move(120, 5300, 9840 + Elargissement, 2400);
    Grid1.BackColor(forms::vbWhite);
    Inscrits.Disposer();

    Image1.Click = [this](int i) {
        switch (i) {
            case 0: Choisir_article(); break;
            case 1: Enregistrer_beneficiaire(); break;
            case 2: Unload(); break;
            case 3: Supprimer_dernier(); break;
            case 4: Copier_noms(true); break;
            case 5: Copier_noms(false); break;
        }
    };
    LART.Click = [this](int) { Image1(0).Click(); };
    Combo1.Click = [this] { Choisir_daira(); };
    Grid1.Click = [this] { Selectionner_dernier(); };
}

void Form29::Relier_saisie() {
    const int longueurs[] = {20, 20, 10, 15, 30, 30, 15, 15, 20};
    for (int i = 0; i <= 8; ++i) Text1(i).MaxLength(longueurs[i]);
    for (int i : {0, 1}) Text2(i).MaxLength(20);
    forms::Regle_majuscules(Text1(0));
    for (int i : {1, 3, 4, 5, 6}) forms::Regle_initiale(Text1(i));
    forms::Regle_date(Text1(2), forms::Message_si_invalide::Aucun);
    forms::Regle_date(Text3, forms::Message_si_invalide::Aucun, forms::Date_vide::Refusee);
    for (int i : {7, 8}) forms::Regle_chiffres(Text1(i));

    Text1(8).Change += [this] { Label1(21).Caption(store::Cle_CCP(Text1(8).Text())); };
    Text1(8).LostFocus = [this] { Controler_ccp_saisi(); };

    // The keys go as the clerk types an identity. Enter and Down go round the
    // boxes of the account and the identity: the account, the surname, the
    // first name, the birth, the place, the two address lines, the town, the
    // telephone, and the account again; Up goes the other way. Right takes a
    // Latin name to its Arabic twin, Left back; Enter goes from one Arabic name
    // to the other, and from the first file's date to the Arabic surname. Enter
    // never saves. The sex and the three lists, which the cycle passes over, go
    // by the window's reading order.
    const int cycle[] = {8, 0, 1, 2, 3, 4, 5, 6, 7};
    const int n = static_cast<int>(std::size(cycle));
    for (int k = 0; k < n; ++k) {
        forms::TextBox& ici = Text1(cycle[k]);
        forms::Touche_vers(ici, forms::vbKeyReturn, Text1(cycle[(k + 1) % n]));
        forms::Touche_vers(ici, forms::vbKeyDown, Text1(cycle[(k + 1) % n]));
        forms::Touche_vers(ici, forms::vbKeyUp, Text1(cycle[(k + n - 1) % n]));
    }
    for (int i : {0, 1}) {
        forms::Touche_vers(Text1(i), forms::vbKeyRight, Text2(i));
        forms::Touche_vers(Text2(i), forms::vbKeyLeft, Text1(i));
        forms::Touche_vers(Text2(i), forms::vbKeyReturn, Text2(1 - i));
    }
    forms::Touche_vers(Text2(0), forms::vbKeyDown, Text2(1));
    forms::Touche_vers(Text2(1), forms::vbKeyUp, Text2(0));
    forms::Touche_vers(Text3, forms::vbKeyReturn, Text2(0));
    std::vector<forms::Control*> champs{&Text1(8), &SSOption1(0), &SSOption1(1), &Text2(0), &Text2(1),
                                        &Combo1,   &Combo2,       &Combo3,       &Text3};
    for (int i = 0; i <= 7; ++i) champs.push_back(&Text1(i));
    forms::Ordre_saisie(*this, std::move(champs), {}, forms::Entree::En_boucle);
}

void Form29::Form_Load() {
    store::Etat& e = store::etat();
    Text3.Text(rt::Date::today().dmy());
    forms::Placer_sous_principale(*this, 440);
    LART(0).Caption("");
    LART(1).Caption("");
    LART(1).Tag("-1");
    Remplir_listes_saisie();
    dao::Recordset rs = e.Base_donnees.OpenRecordset("select count(*) as N from Agents where suppr = False");
    e.Nombre_agents = rs("N").Long();
    rs.Close();
    Numeroter(e.Langue == 1 ? "( المستفيد رقم " : "(Bénéficiaire N° : ");
    Vider_saisie();
    e.Article_courant = -1;
    e.Compteur_secondaire = 0;
    inscrits_.clear();
    forms::Libeller(*this, e.Langue);
}

void Form29::Numeroter(const std::string& debut) {
    Caption(debut + rt::Str(store::etat().Nombre_agents + 1) + " )");
}

void Form29::Remplir_listes_saisie() {
    store::Etat& e = store::etat();
    const bool arabe = e.Langue == 1;
    // The Daïras that hold an establishment, in the order of their French names.
    Dairas.Vider();
    dao::Recordset d = e.Base_donnees.OpenRecordset(
        "select num, denom, a_denom from Dairate where exists (select 1 from Communes where Communes.num_Daira = "
        "Dairate.num) order by denom, num");
    for (; !d.Eof(); d.MoveNext()) Dairas.Ajouter(rt::Trim(d(arabe ? "a_denom" : "denom").Text()), d("num").Long());
    d.Close();
    if (Combo1.ListCount() > 0)
        Combo1.ListIndex(0);
    else
        Choisir_daira();
    Fonctions.Vider();
    dao::Recordset f = e.Base_donnees.OpenRecordset("select num, denom, a_denom from Fonctions order by denom, num");
    for (; !f.Eof(); f.MoveNext()) Fonctions.Ajouter(rt::Trim(f(arabe ? "a_denom" : "denom").Text()), f("num").Long());
    f.Close();
    if (Combo3.ListCount() > 0) Combo3.ListIndex(0);
}

void Form29::Choisir_daira() {
    Etablissements.Vider();
    if (Combo1.ListIndex() < 0) return;
    store::Etat& e = store::etat();
    dao::Recordset rs = e.Base_donnees.OpenRecordset(
        "select num, denom, a_denom from Communes where num_Daira = ? order by denom, num",
        {dao::Variant(Dairas.Cle_choisie())});
    for (; !rs.Eof(); rs.MoveNext())
        Etablissements.Ajouter(rt::Trim(rs(e.Langue == 1 ? "a_denom" : "denom").Text()), rs("num").Long());
    rs.Close();
    if (Combo2.ListCount() > 0) Combo2.ListIndex(0);
}

void Form29::Vider_saisie() {
    for (int i = 0; i <= 8; ++i) Text1(i).Text("");
    for (int i : {0, 1}) Text2(i).Text("");
    Label1(21).Caption("");
    SSOption1(0).Value(true);
}

void Form29::Choisir_article() {
    store::Etat& e = store::etat();
    e.Article_courant = -1;
    forms::Afficher_fenetre("Q_Art");
    if (e.Article_courant == -1) {
        LART(0).Caption("");
        LART(1).Caption("");
        LART(1).Tag("-1");
    } else {
        LART(0).Caption(e.Code_article_choisi);
        LART(1).Caption(e.Libelle_article_choisi);
        LART(1).Tag(rt::Nombre_texte(e.Article_courant));
    }
}

void Form29::Copier_noms(bool vers_arabe) {
    for (int i : {0, 1}) {
        forms::TextBox& vers = vers_arabe ? Text2(i) : Text1(i);
        const forms::TextBox& de = vers_arabe ? Text1(i) : Text2(i);
        if (rt::Trim(vers.Text()).empty() && !rt::Trim(de.Text()).empty()) vers.Text(de.Text());
    }
}

bool Form29::Controle_ccp_existant(int64_t numero) {
    const std::optional<fiche::Agent_trouve> a = fiche::Titulaire_ccp(numero);
    if (!a) return false;
    forms::MsgBox("Ce numéro appartient à l'agent ---> " + rt::Trim(a->Nom) + "  " + rt::Trim(a->Prenom), vbCritical,
                  "Tamervila");
    return true;
}

void Form29::Controler_ccp_saisi() {
    const std::string compte = rt::Trim(Text1(8).Text());
    if (!compte.empty()) {
        const std::optional<int64_t> numero = fiche::Numero_CCP_tape(compte);
        if (!numero || Controle_ccp_existant(*numero)) Text1(8).Text("");
    }
    Label1(21).Caption(store::Cle_CCP(Text1(8).Text()));
}

void Form29::Enregistrer_beneficiaire() {
    store::Etat& e = store::etat();
    // A name or the account left blank: the focus on the blank box, never on a
    // name already typed, whose text the next keys would replace.
    if (forms::Refuser_si_vide({&Text1(0), &Text1(1), &Text1(8), &Text2(0), &Text2(1)}, "Saisie incomplète",
                               vbExclamation, "Tamervila"))
        return;
    // The dates, checked with the calendar: a save does not wait for the box to be left.
    if (!forms::Date_acceptee(Text3.Text())) {
        forms::Refuser(Text3, "Date Incorrecte", vbExclamation, "Tamervila");
        return;
    }
    std::optional<rt::Date> naiss;
    if (!rt::Trim(Text1(2).Text()).empty()) {
        if (!forms::Date_acceptee(Text1(2).Text())) {
            Text1(2).Text("");
            Text1(2).SetFocus();
            return;
        }
        naiss = forms::Date_saisie(Text1(2).Text());
    }
    const std::optional<int64_t> numero = fiche::Numero_CCP_tape(Text1(8).Text());
    if (!numero || Controle_ccp_existant(*numero)) return forms::Reprendre(Text1(8));

    Nouvel_agent a;
    a.Nom = Text1(0).Text();
    a.Prenom = Text1(1).Text();
    a.naiss = naiss;
    a.lieu = Text1(3).Text();
    a.Adr1 = Text1(4).Text();
    a.adr2 = Text1(5).Text();
    a.localite = Text1(6).Text();
    a.tel = Text1(7).Text();
    a.ccp = Text1(8).Text();
    a.N_CCP = *numero;
    a.clef = store::Cle_CCP(Text1(8).Text());
    a.sexe = SSOption1(0).Value() ? 1 : 2;
    a.a_nom = Text2(0).Text();
    a.a_prenom = Text2(1).Text();
    // An empty list gives "none" (-1), as the card's placeholders store it.
    a.Fonction = Combo3.ListIndex() >= 0 ? Fonctions.Cle_choisie() : -1;
    a.num_commune = Combo2.ListIndex() >= 0 ? Etablissements.Cle_choisie() : -1;
    a.num_Daira = Combo1.ListIndex() >= 0 ? Dairas.Cle_choisie() : -1;
    std::optional<loans::Dossier> dossier;
    const int64_t article = forms::Cle_lue(LART(1).Tag());
    if (!rt::Trim(LART(1).Caption()).empty() && article > -1)
        dossier = loans::Dossier{0, 0, *forms::Date_saisie(Text3.Text()), LART(1).Caption(), article, 1, std::nullopt,
                                 false, e.Exercice_courant};

    store::Fermer_base();
    store::Ouvrir_base();
    int64_t num = 0;
    try {
        num = Inscrire_agent(a, dossier);
        if (num == 0) {
            forms::MsgBox(loans::Texte_refus(loans::Refus::Article), vbExclamation, "Tamervila");
            return;
        }
    } catch (const dao::Erreur& err) {
        store::Signaler_echec(err, "Sauvegarde avortée");
        return;
    }
    inscrits_.push_back(num);
    ++e.Nombre_agents;
    ++e.Compteur_secondaire;
    Inscrits.Ajouter({" " + rt::Nombre_texte(e.Nombre_agents), " " + rt::Trim(a.Nom), " " + rt::Trim(a.Prenom),
                      rt::Trim(a.a_prenom) + " ", rt::Trim(a.a_nom) + " "});
    Vider_saisie();
    Saisie_enregistree();  // the pending file's date stays for the next one, saved
    Selectionner_dernier();
    Numeroter("(Agent N° : ");
    Text1(0).SetFocus();  // the next one is typed from the surname, its account after the telephone
}

void Form29::Selectionner_dernier() {
    const int n = static_cast<int>(store::etat().Compteur_secondaire);
    if (n <= 0) return;
    Inscrits.Surligner(n - 1);
    Image1(3).Visible(true);
}

void Form29::Supprimer_dernier() {
    store::Etat& e = store::etat();
    if (e.Compteur_secondaire < 1 || inscrits_.empty()) return;
    if (!forms::Confirmer_suppression(e.Langue == 1 ? "إلـغاء  آخـر  تـسـجـيـل" : "Suppression du dernier enregistrement"))
        return;
    try {
        Annuler_inscription(inscrits_.back());
    } catch (const dao::Erreur& err) {
        store::Signaler_echec(err, "Suppression avortée");
        return;
    }
    inscrits_.pop_back();
    --e.Nombre_agents;
    --e.Compteur_secondaire;
    Numeroter("(Agent N° : ");
    Inscrits.Retirer(static_cast<int>(e.Compteur_secondaire));
    if (e.Compteur_secondaire == 0)
        Image1(3).Visible(false);
    else
        Selectionner_dernier();
}

}  // namespace beneficiaries

/*
 * Keeps the register of pending files: rows of Instces with suppr = 0, joined to their
 * beneficiary's names. Charger drops any filter and lists every row. Filtrer builds a period,
 * nature and treatment condition, checks that it finds a row, then keeps condition_, valeurs_ and
 * par_bareme_ so that Lister_instances reads again with them. The entry panel fills from the
 * stored row and the grid row, and saves through loans::Enregistrer_dossier. The beneficiary comes
 * only from the search frame, which sets agent_ and the name labels; after a save or a delete the
 * grid is changed in place, not read again.
 */
#include "loans/f_inst.h"

#include "beneficiaries/fiche/registre.h"
#include "loans/operations/operations.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/impression.h"

namespace loans {

namespace {

// The report template Imprimer prints; its table is filled with the keys listed, not with a
// selection formula.
constexpr const char* Modele = "P_Instce.RPT";

// One width and alignment per grid column, in order: row number, date, name, first name, nature,
// "Barême", treatment date, agreement.
const std::vector<forms::Colonne> Colonnes = {{600, forms::vbCenter},       {1190, forms::vbCenter},
                                              {Largeur_nom_dossier, forms::vbLeftJustify}, {Largeur_nom_dossier, forms::vbLeftJustify},
                                              {Largeur_nature, forms::vbLeftJustify}, {580, forms::vbCenter},
                                              {1190, forms::vbCenter},      {700, forms::vbCenter}};

// Lister_instances reads by place: 0 key, 1 date, 2 nature, 3 NB_P, 4 treatment date, 5 suite, 6
// and 7 the names. The left join keeps a file whose beneficiary row is gone, with empty names.
// Filtrer's condition goes after "suppr = 0", so it must begin with " and".
const std::string Requete =
    "select I.num, I.Date, I.objet, I.NB_P, I.date_tr, I.suite, A.Nom, A.Prenom from Instces as I"
    " left join AGENTS as A on A.num = I.num_agent where I.suppr = 0";

}  // namespace

F_Inst::F_Inst() : Registre_dossiers("F_Inst", "Dossiers en instance", "ملفات للدراسة", Colonnes) {
    // The last two numbers are passed to Poser_titres with the eight titles; "Accord" has a French
    // caption only.
    Liste.Poser_titres({{Label6.Load(0), "N", "رقم"},
                        {Label6.Load(1), "Date", "التاريخ"},
                        {Label6.Load(2), "Nom", "اللـقب"},
                        {Label6.Load(3), "Prénom", "الإسم"},
                        {Label6.Load(4), "Nature", "الموضوع"},
                        {Label6.Load(5), "Bar.", "وثائق"},
                        {Label6.Load(6), "Traité le", "التبليغ"},
                        {Label6.Load(7), "Accord"}},
                       120, 1600);
    Disposer_saisie();
    Disposer_filtre();
    // The three callbacks, in order: search by name (Arabic or French boxes), close the frame,
    // search by CCP.
    fiche::Poser_cadre_recherche(Cadre(), 5880, 2400,
                                 {[this](bool arabe) { Chercher_noms(arabe); }, [this] { Fermer_recherche(); },
                                  [this] { fiche::Chercher_ccp_du_cadre(Cadre()); }});
    // Image11(2) searches the CCP, Image11(3) accepts the beneficiary found, Image11(4) closes;
    // any other index does nothing.
    Image11.Click = [this](int i) {
        if (i == 2) fiche::Chercher_ccp_du_cadre(Cadre());
        if (i == 3) Accepter_ccp();
        if (i == 4) Fermer_recherche();
    };
}

void F_Inst::Disposer_saisie() {
    forms::Conteneur& p = SSPanel1;
    Poser_titre_saisie();
    struct Ligne {
        int index;
        const char* francais;
        const char* arabe;
    };
    // Each caption goes to its own index in Label1; only these seven are loaded, one row apart, in
    // the order the boxes stand.
    const Ligne lignes[] = {{3, "Date", "التاريخ"},  {11, "Nom", "اللـقب"},          {12, "Prénom", "الإســم"},
                            {14, "Nature", "الموضوع"}, {15, "Barême", "ع. الوثائق"}, {16, "Traité le", "التبليغ"},
                            {18, "Accord", ""}};
    // An Arabic caption, on the right of its place, ends a few pixels before its box.
    for (int i = 0; i < 7; ++i) {
        // Row i of the panel stands at 630 + i * 390, so row 2 is at 1410 and row 6 at 2970.
        forms::Label& l = Label1.Load(lignes[i].index, p);
        l.Move(240, 630 + i * 390, 1240, 255);
        l.BackStyle(0);
        forms::Libelle(l, lignes[i].francais, lignes[i].arabe);
    }
    // The name rows hold labels, not boxes: the beneficiary is never typed here, only chosen
    // through the search the labels open on a click.
    Text1.Load(0, p).Move(1600, 600, 1300, 315);
    for (int i : {1, 2}) {
        forms::Label& l = i == 1 ? Nom : Prenom;
        l.Move(1600, 600 + i * 390, 3600, 315);
        l.BorderStyle(1);
        l.BackColor(forms::vbWhite);
        l.Click = [this] { Ouvrir_recherche(); };
    }
    // Nature at 1770 (600 + 3 * 390), then the scale at 2160 and the treatment date at 2550, one
    // row each. The nature box is locked: only the nature picker fills it, together with article_.
    Text1.Load(1, p).Move(1600, 1770, forms::Largeur_boite_champ(35), 315);
    Text1.Load(2, p).Move(1600, 2160, 900, 315);
    Text1.Load(3, p).Move(1600, 2550, 1300, 315);
    // Lengths: date 10, nature 35, scale 5, treatment date 10.
    for (int i = 0; i < 4; ++i) Text1(i).MaxLength(i == 1 ? 35 : i == 2 ? 5 : 10);
    Text1(1).Locked(true);
    Option3.Load(0, p).Move(1600, 2910, 900, 300);
    Option3.Load(1, p).Move(2600, 2910, 900, 300);
    forms::Libelle(Option3(0), "NON");
    forms::Libelle(Option3(1), "OUI");
    // Four pictures in one row; the two searches are then moved beside the fields they serve.
    forms::Rangee_boutons(Image1, p, 1600, 4200, 1200,
                          {{"enregistrer", "Sauvegarder", [this] { Enregistrer_instance(); }},
                           {"annuler", "Fermer", [this] { Fermer_saisie(); }},
                           {"rechercher", "Bénéficiaire", [this] { Ouvrir_recherche(); }},
                           {"rechercher", "Nature", [this] { Choisir_nature_saisie(Text1(1), article_); }}},
                          480);
    Image1(2).Move(5280, 990, 480, 480);
    Image1(3).Move(5280 + Elargissement_saisie, 1680, 480, 480);
    // Save, then close, right after the last field, the agreement under the
    // boxes; then the searches of the beneficiary and of the nature, which
    // stand right of the names and of the nature, between the date and the
    // nature and between the nature and the scale: Tab goes from box to box as
    // Enter does.
    forms::Lire_apres_les_champs({&Image1(0), &Image1(1), &Image1(2), &Image1(3)}, forms::Apres::Tout);

    // Leaving a date box gives no message; Enregistrer_instance checks both dates again and clears
    // the wrong one.
    forms::Regle_date(Text1(0), forms::Message_si_invalide::Aucun);
    forms::Regle_date(Text1(3), forms::Message_si_invalide::Aucun);
    forms::Regle_chiffres(Text1(2));
    Text1(1).DblClick = [this] { Choisir_nature_saisie(Text1(1), article_); };
    // Enter through the boxes and the agreement as Tab reads them; from the
    // agreement, it saves.
    forms::Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2), &Text1(3), &Option3(0), &Option3(1)},
                        [this] { Enregistrer_instance(); });
}

// The filter panel: three treatment options and two orders, which Filtrer reads.
void F_Inst::Disposer_filtre() {
    SSPanel2.Height(5760);
    Frame3.Move(240, 3360, 2500, 1440);
    forms::Libelle(Frame3, "Traitement");
    const char* traitements[] = {"Ensemble", "OUI", "NON"};
    for (int i = 0; i < 3; ++i) {
        SSOption1.Load(i, Frame3).Move(240, 300 + i * 330, 1900, 300);
        forms::Libelle(SSOption1(i), traitements[i]);
    }
    Frame4.Move(2880, 3360, 2520, 1110);
    forms::Libelle(Frame4, "Classement sur ...");
    const char* ordres[] = {"La Date", "Le Barême"};
    for (int i = 0; i < 2; ++i) {
        SSOption2.Load(i, Frame4).Move(240, 300 + i * 330, 1900, 300);
        forms::Libelle(SSOption2(i), ordres[i]);
    }
    // Defaults: every file, ordered by date.
    SSOption1(0).Value(true);
    SSOption2(0).Value(true);
}

void F_Inst::Charger() {
    // The kept filter is dropped, so the list and the period boxes cover every file not deleted.
    condition_.clear();
    valeurs_.clear();
    par_bareme_ = false;
    Periode_du_registre("select min(Date) as D1, max(Date) as D2 from Instces where suppr = 0");
    Lister_instances();
}

void F_Inst::Lister_instances() {
    Commencer_liste();
    // Read once forward, each value by its column's place in Requete; each text moved into
    // its cell.
    dao::Lecture l(store::etat().Base_donnees,
                   Requete + condition_ + (par_bareme_ ? " order by I.NB_P desc, I.Date, I.num" : " order by I.Date, I.num"),
                   valeurs_);
    // Both buffers are filled again on each row and moved into its cells.
    std::string jour, jour_tr;
    for (int i = 0; l.Suivante(); ++i) {
        l.Jour(1, jour);
        l.Jour(4, jour_tr);
        // The first cell is the row's place, not its key; the key l.Long(0) goes with the row and
        // comes back through Liste.Cle. Names and nature get a leading space; suite 1 shows "OUI",
        // any other value an empty cell.
        Liste.Ajouter(forms::Ligne(rt::Str(i + 1), std::move(jour), " " + rt::Trim(l.Texte_champ(6)),
                                   " " + rt::Trim(l.Texte_champ(7)), " " + rt::Trim(l.Texte_champ(2)), rt::Str(l.Double(3)),
                                   std::move(jour_tr), l.Long(5) == 1 ? "OUI" : ""),
                      l.Long(0));
    }
    l.Fermer();
    Finir_liste();
}

bool F_Inst::Filtrer(const forms::Periode_saisie& p) {
    // With "OUI" chosen, condition reads " and " + the period sql + " and I.date_tr is not null";
    // with "Ensemble" no treatment test is added.
    const Condition c = Condition_filtre(p, "I");
    std::string condition = " and " + c.sql;
    if (SSOption1(1).Value()) condition += " and I.date_tr is not null";
    if (SSOption1(2).Value()) condition += " and I.date_tr is null";
    // When nothing matches, Filtre_trouve returns false and the kept condition, values, order and
    // list stay as they were.
    if (!Filtre_trouve("select I.num from Instces as I where I.suppr = 0" + condition, c.valeurs,
                       "Aucune instance durant ette période"))
        return false;
    condition_ = condition;
    valeurs_ = c.valeurs;
    par_bareme_ = SSOption2(1).Value();
    Lister_instances();
    return true;
}

// ---- The entry panel -------------------------------------------------------------------

void F_Inst::Vider_saisie() {
    Nom.Caption("");
    Prenom.Caption("");
    // agent_ 0: no beneficiary chosen; article_ -1: no nature chosen. The date starts at today and
    // the agreement at NON.
    agent_ = 0;
    Text1(0).Text(rt::Date::today().dmy());
    for (int i = 1; i < 4; ++i) Text1(i).Text("");
    article_ = -1;
    Option3(0).Value(true);
}

void F_Inst::Nouveau() {
    nouveau_ = true;
    Vider_saisie();
    Ouvrir_saisie(true);
}

void F_Inst::Modifier() {
    // An empty list leaves the panel closed.
    if (Liste.Nombre() == 0) return;
    nouveau_ = false;
    Vider_saisie();
    if (!Afficher_instance()) return;
    Ouvrir_saisie(false);
}

bool F_Inst::Afficher_instance() {
    // Beneficiary, article and agreement come from the stored row; the date, nature, scale and
    // treatment date come back from the grid row's cells.
    const int64_t num = Liste.Cle(Ligne_choisie);
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select num_agent, N_Article, suite from Instces where num = ? and suppr = 0", {dao::Variant(num)});
    // Key 0 or no live row with that key: the panel does not open.
    if (num == 0 || rs.Eof()) {
        rs.Close();
        Refuser("Enregistrement introuvable");
        return false;
    }
    agent_ = rs("num_agent").Long();
    // agent_avant_ keeps the beneficiary the file had, which Enregistrer_instance passes as
    // Agent_avant while agent_ may change through the search.
    agent_avant_ = agent_;
    store::etat().Agent_courant = agent_;
    article_ = rs("N_Article").Long();
    Option3(rs("suite").Long() == 0 ? 0 : 1).Value(true);
    rs.Close();
    // The names keep the grid's leading space; the four boxes are trimmed.
    Nom.Caption(Grid1.TextMatrix(Ligne_choisie, 2));
    Prenom.Caption(Grid1.TextMatrix(Ligne_choisie, 3));
    Text1(0).Text(rt::Trim(Grid1.TextMatrix(Ligne_choisie, 1)));
    Text1(1).Text(rt::Trim(Grid1.TextMatrix(Ligne_choisie, 4)));
    Text1(2).Text(rt::Trim(Grid1.TextMatrix(Ligne_choisie, 5)));
    Text1(3).Text(rt::Trim(Grid1.TextMatrix(Ligne_choisie, 6)));
    return true;
}

void F_Inst::Enregistrer_instance() {
    // The labels are filled only by Choisir_agent, so an empty one means no beneficiary was
    // chosen.
    if (rt::Trim(Nom.Caption()).empty() || rt::Trim(Prenom.Caption()).empty()) return Refuser("Nom et prénom omis");
    if (Refuser_si_vide({&Text1(0), &Text1(1), &Text1(2)})) return;
    // Both dates checked with the calendar: a save does not wait for a box to be left.
    for (int i : {0, 3}) {
        // The treatment date may stay empty; the file date may not.
        if (i == 3 && rt::Trim(Text1(3).Text()).empty()) continue;
        if (!forms::Date_acceptee(Text1(i).Text())) {
            Text1(i).Text("");
            Text1(i).SetFocus();
            return;
        }
    }
    loans::Dossier d;
    // Num 0 and Agent_avant 0 mark a new file.
    d.Num = nouveau_ ? 0 : Liste.Cle(Ligne_choisie);
    d.Agent = agent_;
    d.Agent_avant = nouveau_ ? 0 : agent_avant_;
    d.Date = *forms::Date_saisie(Text1(0).Text());
    d.Objet = Text1(1).Text();
    d.Bareme = rt::Val(Text1(2).Text());
    // A blank treatment date leaves Traite_le unset.
    if (!rt::Trim(Text1(3).Text()).empty()) d.Traite_le = forms::Date_saisie(Text1(3).Text());
    d.Article = article_;
    d.Accord = Option3(1).Value();
    d.Exercice = store::etat().Exercice_courant;
    int ligne = Ligne_choisie;
    try {
        if (nouveau_) {
            // Only for a new file, the database is closed and opened again before the write.
            store::Fermer_base();
            store::Ouvrir_base();
        }
        const loans::Resultat r = loans::Enregistrer_dossier(d);
        // A nature with no article (a file of an earlier book) is chosen again.
        if (r.Motif == loans::Refus::Article) return Refuser("Saisie incomplète");
        if (!r) return Refuser("Enregistrement introuvable");
        // After a save the chosen beneficiary becomes the one the file has, for a next save of the
        // same file.
        agent_avant_ = agent_;
        if (nouveau_) {
            // From now on the register is the whole of it; the new file goes at the end.
            condition_.clear();
            valeurs_.clear();
            par_bareme_ = false;
            // ligne is the count before the add, so the index of the new row: with 12 rows listed
            // it is 12 and its number "13". Its other cells are written below with those of a
            // changed file.
            ligne = Liste.Nombre();
            Liste.Ajouter({rt::Str(ligne + 1)}, r.Num);
        }
    } catch (const dao::Erreur& err) {
        store::Signaler_echec(err, "Sauvegarde avortée");
        return;
    }
    // Cell 0, the row number, is kept; the others are written from the boxes, names and nature
    // with their leading space.
    Liste.Ecrire(ligne, {Grid1.TextMatrix(ligne, 0), rt::Trim(Text1(0).Text()), " " + rt::Trim(Nom.Caption()),
                         " " + rt::Trim(Prenom.Caption()), " " + rt::Trim(Text1(1).Text()), rt::Trim(Text1(2).Text()),
                         rt::Trim(Text1(3).Text()), Option3(1).Value() ? "OUI" : ""});
    forms::MsgBox("Sauvegarde effectuée avec succès", forms::vbInformation, "Tamervila");
    Fermer_saisie();
}

// ---- The search frame ------------------------------------------------------------------

void F_Inst::Ouvrir_recherche() {
    // The entry panel stays disabled while the frame is open; Fermer_recherche enables it again.
    SSPanel1.Enabled(false);
    fiche::Ouvrir_cadre_recherche(Cadre());
}

void F_Inst::Fermer_recherche() {
    SSFrame1.Visible(false);
    SSPanel1.Enabled(true);
    // Back in the entry, on the picture that opened the search.
    Image1(2).SetFocus();
}

bool F_Inst::Choisir_agent(int64_t num) {
    dao::Recordset rs =
        store::etat().Base_donnees.OpenRecordset("select Nom, Prenom from AGENTS where num = ?", {dao::Variant(num)});
    // The frame closes only on a beneficiary found; otherwise it stays open for another search.
    const bool trouve = !rs.Eof();
    if (trouve) {
        agent_ = num;
        Nom.Caption(" " + rt::Trim(rs("Nom").Text()));
        Prenom.Caption(" " + rt::Trim(rs("Prenom").Text()));
        Fermer_recherche();
    }
    rs.Close();
    return trouve;
}

void F_Inst::Accepter_ccp() {
    store::Etat& e = store::etat();
    e.Agent_courant = fiche::Trouve_du_cadre(Cadre());
    // A result of zero or below means the frame found no beneficiary, and nothing is said.
    if (e.Agent_courant <= 0) return;
    if (!Choisir_agent(e.Agent_courant)) forms::MsgBox("Enregistrement introuvable", forms::vbOKOnly, "Tamervila");
}

void F_Inst::Chercher_noms(bool arabe) {
    store::Etat& e = store::etat();
    const std::optional<store::Recherche_agents> r =
        arabe ? fiche::Recherche_saisie(Text5(0), Text5(1), true, "Sekection omise")
              : fiche::Recherche_saisie(Text4(0), Text4(1), false, "Selection omise");
    if (!r || !fiche::Recherche_fructueuse(*r)) return;
    e.Recherche_agent = *r;
    // Agent_courant is cleared before the picker opens, so a value under 1 after it means nothing
    // was picked.
    e.Agent_courant = 0;
    forms::Afficher_fenetre("Form24B");
    if (e.Agent_courant < 1) return;
    Choisir_agent(e.Agent_courant);
}

// ---- Deleting and printing ---------------------------------------------------------------

void F_Inst::Supprimer() {
    if (Liste.Nombre() == 0) return;
    if (!Confirmer_suppression()) return;
    // The beneficiary is read before the delete, since Supprimer_dossier takes it with the key.
    const int64_t num = Liste.Cle(Ligne_choisie);
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select num_agent from Instces where num = ?",
                                                                 {dao::Variant(num)});
    const bool la = num != 0 && !rs.Eof();
    const int64_t agent = la ? rs("num_agent").Long() : 0;
    rs.Close();
    // The row leaves the grid only when the delete succeeds.
    if (!la || !loans::Supprimer_dossier(num, agent)) return Refuser("Enregistrement introuvable");
    Retirer_ligne_choisie();
}

void F_Inst::Imprimer() {
    if (Liste.Nombre() == 0) return;
    // One row per file listed (its key), in the list's order.
    store::Imprimer_etat_complet(Report1, Modele, "", Textes("Demandes en instance"), [this](dao::Recordset& t) {
        // The report's table gets one num_art per row listed, so the print follows the filter and
        // order on screen.
        for (int i = 0; i < Liste.Nombre(); ++i) {
            t.AddNew();
            t("num_art") = Liste.Cle(i);
            t.Update();
        }
    });
}

}  // namespace loans

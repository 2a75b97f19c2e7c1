/*
 * Fixture methods for the print tests. SetUp builds on the shared book setup, installs the card
 * and letter templates, fills the fund's identity in the store state, registers the windows anew
 * and keeps the screenless output; TearDown undoes these in reverse. Beneficiaire inserts the
 * reference rows and the agent, then the movements through Depense and Remb, which tie each row to
 * the current `agent`, so `agent` must be set before they are called. Carte opens the card on that
 * agent, while Textes and Tampon read back the two tables a print writes.
 */
#include "tests/impressions/fixture.h"

#include "beneficiaries/fenetres.h"
#include "lists/fenetres.h"
#include "loans/fenetres.h"
#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "shell/fenetres.h"
#include "store/etat.h"
#include "tests/commun/modeles.h"

namespace test_impressions {

namespace fs = std::filesystem;

void Impressions::SetUp() {
    // The shared setup runs first; the templates are then copied into its folder `dossier`.
    test_commun::Livre_test::SetUp();
    test_commun::Installer_modeles(dossier, "beneficiaries");
    test_commun::Installer_modeles(dossier, "loans");
    store::Etat& e = store::etat();
    e.Identite_latine_1 = "CAISSE DES OEUVRES SOCIALES";
    e.Identite_latine_2 = "DIRECTION DE L'EDUCATION";
    e.Identite_latine_3 = "70123 TIPAZA";
    e.Identite_latine_4 = "TIPAZA";
    e.Identite_latine_5 = "0012345678";
    e.Identite_latine_6 = "12 RUE DES FRERES BOUADOU";
    e.Identite_latine_7 = "42000 TIPAZA";
    e.Identite_latine_8 = "TEL 024 00 00 00";
    e.Identite_arabe_1 = "صندوق الخدمات الاجتماعية";
    e.Identite_arabe_2 = "مديرية التربية";
    e.Identite_arabe_4 = "تيبازة";
    e.Adresse_organisme = "12 شارع الإخوة بوعدو - تيبازة";
    e.Telephone_organisme = "024 00 00 00";
    e.Courriel_organisme = "fonds@exemple.dz";
    e.Site_organisme = "";
    // The catalogue is emptied before registering, so only the windows of these four modules are
    // found by name, among them "Ag_Bis" for Carte.
    forms::Vider_catalogue();
    shell::Enregistrer_fenetres_shell();
    beneficiaries::Enregistrer_fenetres_beneficiaries();
    lists::Enregistrer_fenetres_lists();
    loans::Enregistrer_fenetres_loans();
    sortie = test_commun::Sortie_gardee("impressions_test");
}

void Impressions::TearDown() {
    // The output is released before the catalogue and the shared state are torn down, the reverse
    // of SetUp.
    sortie.reset();
    forms::Vider_catalogue();
    test_commun::Livre_test::TearDown();
}

// Every expense is in exercice 2025 and belongs to the current `agent`; the date goes through
// Jour_de. Returns the new row's key.
int64_t Impressions::Depense(int type, double montant, const std::string& date, const std::string& objet) {
    return Inserer("Depenses", {{"Type_Dep", type},
                                {"Date", test_commun::Jour_de(date)},
                                {"montant", montant},
                                {"exercice", 2025},
                                {"num_agent", rt::Variant(agent)},
                                {"objet", objet}});
}

// The repayment stores num_depense as given, and is also booked to exercice 2025 and the current
// `agent`.
int64_t Impressions::Remb(double montant, int64_t num_depense, const std::string& date, const std::string& reference) {
    return Inserer("Remb", {{"Date", test_commun::Jour_de(date)},
                            {"montant", montant},
                            {"exercice", 2025},
                            {"Num_Depense", rt::Variant(num_depense)},
                            {"num_agent", rt::Variant(agent)},
                            {"Num_cheque", reference}});
}

int64_t Impressions::Beneficiaire() {
    const int64_t fonction = Inserer("FONCTIONS", {{"denom", "Enseignant"}, {"a_denom", "أستاذ"}});
    const int64_t daira = Inserer("Dairate", {{"denom", "Tipaza"}, {"a_denom", "تيبازة"}});
    const int64_t commune = Inserer("Communes", {{"denom", "Lycée Emir Abdelkader"},
                                                 {"a_denom", "ثانوية الأمير عبد القادر"},
                                                 {"num_Daira", rt::Variant(daira)}});
    // `agent` is assigned before any Depense or Remb call, because those read it.
    agent = Inserer("AGENTS", {{"Nom", "BENALI"},
                               {"Prenom", "Karim"},
                               {"a_nom", "بن علي"},
                               {"a_prenom", "كريم"},
                               {"naiss", test_commun::Jour_de("05/07/1980")},
                               {"lieu", "Cherchell"},
                               {"Adr1", "Cité des 200 logements"},
                               {"adr2", "Bt C n° 12"},
                               {"localite", "Tipaza"},
                               {"tel", "0550 00 00 00"},
                               {"ccp", "1234567"},
                               {"N_CCP", 1234567.0},
                               {"RIB", "00799999001234567890"},
                               {"code_paiement", 0},
                               {"Fonction", rt::Variant(fonction)},
                               {"num_commune", rt::Variant(commune)},
                               {"num_Daira", rt::Variant(daira)},
                               {"sexe", 1},
                               {"suppr", false}});
    Depense(1, 1500.25, "10/01/2025", "Aide mariage");
    Depense(1, 2000.10, "12/02/2025", "Secours");
    // The loan's key is kept so that the repayment below points at this row.
    const int64_t pret = Depense(2, 30000.50, "15/01/2025", "Prêt social");
    Depense(2, 10000.05, "20/03/2025", "Prêt véhicule");
    Remb(5000.20, pret, "28/02/2025", "Virement 02/2025");
    Remb(1000.01, -1, "31/03/2025", "03/2025 DE");
    Depense(21, 450.75, "01/04/2025", "Sucre");
    Remb(100.30, 21, "03/04/2025", "Espèces");
    return agent;
}

void Impressions::Carte(const std::function<void(lists::Ag_Bis&)>& script) {
    // Agent_zoom selects the agent the card opens on.
    store::etat().Agent_zoom = agent;
    // The handler is registered before the window is shown. It runs the script, then unloads the
    // window so that Afficher_fenetre returns.
    h.on_show<lists::Ag_Bis>([&](lists::Ag_Bis& w) {
        script(w);
        w.Unload();
    });
    ASSERT_TRUE(forms::Afficher_fenetre("Ag_Bis"));
}

std::map<int, std::string> Impressions::Textes() {
    std::map<int, std::string> t;
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from textes");
    // The values are read from the current row, ch1 to ch19, as text.
    for (int i = 1; i <= 19; ++i) t[i] = rs("ch" + std::to_string(i)).Text();
    rs.Close();
    return t;
}

std::vector<std::string> Impressions::Tampon() {
    std::vector<std::string> lignes;
    // Rows are ordered by nature and then numero, so that two reads can be compared as vectors.
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Tampon order by nature, numero");
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::optional<rt::Date> d = rs("Date").Value().to_date();
        // A row without a date gives an empty field. For example, the leftover row reads
        // "9|1||RESTE|1".
        lignes.push_back(rs("nature").Text() + "|" + rs("numero").Text() + "|" + (d ? d->dmy() : "") + "|" +
                         rs("objet").Text() + "|" + rt::Nombre_texte(rs("montant").Double()));
    }
    rs.Close();
    return lignes;
}

void Impressions::Restes_d_impression() {
    dao::Database& db = store::etat().Base_donnees;
    std::string sql = "update textes set ch1 = 'RESTE'";
    // Builds a single update that sets ch1 to ch19 to 'RESTE'.
    for (int i = 2; i <= 19; ++i) sql += ", ch" + std::to_string(i) + " = 'RESTE'";
    db.Execute(sql, dao::dbFailOnError);
    // The leftover row has no date, and its nature 9 keeps it apart from the blocks 1 to 5.
    db.Execute("insert into Tampon (nature, numero, objet, montant) values (9, 1, 'RESTE', 1)", dao::dbFailOnError);
}

}  // namespace test_impressions

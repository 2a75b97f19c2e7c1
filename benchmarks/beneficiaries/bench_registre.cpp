// The register of beneficiaries on the working book (10 000 beneficiaries, a million
// expenses and 200 000 repayments over five years, 10 000 pending files, 5 000
// earlier loans): opening the card, moving to the next beneficiary (his row, his
// balances and his seven tabs), and the summary statement ("Recherche", Form24A:
// every active beneficiary with his totals over his whole history). Each beside its
// floor: the same statements on a raw connection of the program's settings, each
// reading the columns the window shows, and every text the window shows made from
// the engine's values (the card's boxes, labels and seven grids; the statement's
// lists, grid and totals), checked against the window's before the measure; the two
// measured in turns (benchmarks/livre/mesure.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "beneficiaries/agents.h"
#include "beneficiaries/form24a.h"
#include "benchmarks/livre/cellules.h"
#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "platform/forms/forms.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/outils.h"

namespace {

const bench::Grand_livre& Le_livre() { return bench::Livre_de_travail(); }

// The text of column c of the current row, "" for Null.
std::string Texte(sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
             : std::string();
}

// A field as its text shows it: a real number written as the program writes numbers.
std::string Texte_valeur(sqlite3_stmt* st, int c) {
    return sqlite3_column_type(st, c) == SQLITE_FLOAT ? rt::Nombre_texte(sqlite3_column_double(st, c)) : Texte(st, c);
}

// The same, trimmed of its blanks.
std::string Texte_net(sqlite3_stmt* st, int c) {
    return std::string(bench::Sans_blancs(sqlite3_column_text(st, c), sqlite3_column_bytes(st, c)));
}

// A stored date as the card writes it ("" for Null).
std::string Date_ecran(sqlite3_stmt* st, int c) {
    return bench::Date_grille(sqlite3_column_text(st, c), sqlite3_column_bytes(st, c));
}

// An amount as the statement and the card show it: blank when nothing.
std::string Texte_somme(const rt::Somme_centimes& s, const std::string& masque, const std::string& suite = "") {
    return s.nulle() ? std::string() : rt::Format_somme(s.centimes(), masque) + suite;
}

// What the card shows of one beneficiary, each text as its box, label or grid holds it.
struct Textes_carte {
    // The window's caption, the boxes Text1(0 to 12) and Text2(0, 1), the name line
    // of the tabs, then the labels of the identity tab: the CCP key, the function, the
    // establishment, its Daïra, the bank.
    std::string titre;
    std::vector<std::string> text1, text2;
    std::string noms, cle_ccp, fonction, etablissement, daira, banque;
    // The balances and the totals under the grids: the loans balance (Label1(9)),
    // Label2(12) to (15), L2(1), L3(1), L4(1), Label1(21), Label1(41).
    std::vector<std::string> soldes;
    // Aids, loans, repayments, pending files, earlier loans, cooperative purchases and
    // their repayments.
    bench::Cellules grilles[7];
};

// The card's floor for one move to the next beneficiary: the statements the card
// runs (the one shown still active, his place, the next one by key in the list's
// order, the count of the list and the place of the next one, his row, the Daïra of
// his establishment, his running balances, his seven tabs), each reading the columns
// the card shows, on a raw connection of the program's settings; and every text the
// card shows made from the engine's values. The lookup lists the card fills once at
// its opening (functions, banks, establishments) are read once here too.
class Carte_plancher {
public:
    // Ready to move from the beneficiary `depuis` (the lookup lists read as the card
    // reads them at its opening), or to open the card (0).
    explicit Carte_plancher(int64_t depuis = 0) : c_(Le_livre().base(), true), courant_(depuis) {
        actif_ = c_.Preparer("select num from AGENTS where num = ? and suppr = 0");
        place_ = c_.Preparer("select Nom, Prenom from AGENTS where num = ? and suppr = 0");
        voisin_ = c_.Preparer("select num from AGENTS where suppr = 0 and (Nom, Prenom, num) > (?, ?, ?) "
                              "order by Nom, Prenom, num limit 1");
        nombre_ = c_.Preparer("select (select count(*) from AGENTS) - "
                              "(select count(*) from AGENTS where suppr is null or suppr < 0 or suppr > 0)");
        rang_ = c_.Preparer("select (select count(*) from AGENTS where suppr = 0 and (Nom, Prenom, num) < (?1, ?2, ?3)) + "
                            "(select count(*) from AGENTS where suppr = 0 and Nom is null) + "
                            "(select count(*) from AGENTS where suppr = 0 and Nom = ?1 and Prenom is null)");
        agent_ = c_.Preparer("select Nom, Prenom, naiss, lieu, Adr1, adr2, localite, tel, ccp, code_paiement, intit1, "
                             "intit2, intit3, a_nom, a_prenom, sexe, Fonction, num_commune, RIB from AGENTS where num = ?");
        daira_ = c_.Preparer("select denom from Dairate where num = ?");
        cumuls_ = c_.Preparer("select Bloc, Centimes from Cumuls_agents where num_agent = ?");
        onglets_[0] = c_.Preparer("select Date, objet, montant, Page, exercice from Depenses where num_agent = ? and "
                                  "Type_Dep = 1 order by Date, num");
        onglets_[1] = c_.Preparer("select Date, objet, montant, Page, exercice from Depenses where num_agent = ? and "
                                  "Type_Dep = 2 order by Date, num");
        onglets_[2] = c_.Preparer("select Date, Num_cheque, montant, exercice from Remb where num_agent = ? and "
                                  "Num_Depense <> 21 order by Date, num");
        onglets_[3] = c_.Preparer("select objet, NB_P, Date, date_tr, suite from Instces where num_agent = ? "
                                  "order by Date, num");
        onglets_[4] = c_.Preparer("select Date, Objet, Montant, Remb, Solde from Passif where Num_Agent = ? order by Date");
        // Through the beneficiary's index, as the card's own statement goes: for these three
        // columns the engine would rather walk every purchase of the book in the index of
        // the kind and dates, which holds them all.
        onglets_[5] = c_.Preparer("select Date, objet, montant from Depenses indexed by Depenses__ix_num_agent "
                                  "where num_agent = ? and Type_Dep = 21 order by Date, num");
        onglets_[6] = c_.Preparer("select Date, Num_cheque, montant from Remb where num_agent = ? and Num_Depense = 21 "
                                  "order by Date, num");
        premier_ = c_.Preparer("select num from AGENTS where suppr = 0 order by Nom, Prenom, num limit 1");
        fonctions_st_ = c_.Preparer("select num, denom from Fonctions");
        banques_st_ = c_.Preparer("select num, denom from BANQUES");
        communes_st_ = c_.Preparer("select num, denom, num_Daira from Communes order by ordre");
    }
    ~Carte_plancher() {
        for (sqlite3_stmt* st : {actif_, place_, voisin_, nombre_, rang_, agent_, daira_, cumuls_, premier_, fonctions_st_,
                                 banques_st_, communes_st_})
            sqlite3_finalize(st);
        for (sqlite3_stmt* st : onglets_) sqlite3_finalize(st);
    }
    Carte_plancher(const Carte_plancher&) = delete;
    Carte_plancher& operator=(const Carte_plancher&) = delete;

    // The lookup lists: each key's entry (the placeholder for none).
    void Lire_listes() {
        fonctions_.clear();
        banques_.clear();
        communes_.clear();
        while (sqlite3_step(fonctions_st_) == SQLITE_ROW)
            fonctions_.emplace(sqlite3_column_int64(fonctions_st_, 0), Texte(fonctions_st_, 1));
        sqlite3_reset(fonctions_st_);
        while (sqlite3_step(banques_st_) == SQLITE_ROW) banques_.emplace(sqlite3_column_int64(banques_st_, 0), Texte(banques_st_, 1));
        sqlite3_reset(banques_st_);
        sqlite3_stmt* st = communes_st_;
        while (sqlite3_step(st) == SQLITE_ROW)
            communes_.emplace(sqlite3_column_int64(st, 0),
                              std::pair{Texte(st, 1), sqlite3_column_type(st, 2) == SQLITE_NULL ? int64_t{-1}
                                                                                               : sqlite3_column_int64(st, 2)});
        sqlite3_reset(st);
    }

    // The card opened: the lookup lists, the count of the active list, the first of
    // them shown at his place.
    void Ouvrir() {
        Lire_listes();
        if (sqlite3_step(nombre_) != SQLITE_ROW) throw std::runtime_error("no count");
        sqlite3_reset(nombre_);
        const bool trouve = sqlite3_step(premier_) == SQLITE_ROW;
        if (trouve) courant_ = sqlite3_column_int64(premier_, 0);
        sqlite3_reset(premier_);
        if (trouve) Montrer();
    }

    // "Suivant": the next beneficiary and every text of his card.
    void operator()() {
        sqlite3_bind_int64(actif_, 1, courant_);
        const bool actif = sqlite3_step(actif_) == SQLITE_ROW;
        sqlite3_reset(actif_);
        if (!actif) return;
        if (Lier_place(voisin_, courant_) && sqlite3_step(voisin_) == SQLITE_ROW) courant_ = sqlite3_column_int64(voisin_, 0);
        sqlite3_reset(voisin_);
        sqlite3_clear_bindings(voisin_);
        Montrer();
    }

    Textes_carte textes;

private:
    // The beneficiary `courant_` at his place in the list.
    void Montrer() {
        int64_t nombre = 0, rang = 0;
        if (sqlite3_step(nombre_) == SQLITE_ROW) nombre = sqlite3_column_int64(nombre_, 0);
        sqlite3_reset(nombre_);
        if (Lier_place(rang_, courant_) && sqlite3_step(rang_) == SQLITE_ROW) rang = sqlite3_column_int64(rang_, 0) + 1;
        sqlite3_reset(rang_);
        sqlite3_clear_bindings(rang_);
        Afficher(rang, nombre);
    }

    // Binds the names and the key of an active beneficiary (false when he is not).
    bool Lier_place(sqlite3_stmt* st, int64_t num) {
        sqlite3_bind_int64(place_, 1, num);
        bool trouve = sqlite3_step(place_) == SQLITE_ROW;
        if (trouve) {
            sqlite3_bind_value(st, 1, sqlite3_column_value(place_, 0));
            sqlite3_bind_value(st, 2, sqlite3_column_value(place_, 1));
            sqlite3_bind_int64(st, 3, num);
        }
        sqlite3_reset(place_);
        return trouve;
    }

    void Afficher(int64_t rang, int64_t nombre) {
        Textes_carte& t = textes;
        t.titre = "  Fiche  N°  " + bench::Nombre(rang) + " / " + bench::Nombre(nombre);
        sqlite3_bind_int64(agent_, 1, courant_);
        if (sqlite3_step(agent_) == SQLITE_ROW) {
            sqlite3_stmt* a = agent_;
            t.text1.assign(13, std::string());
            t.text2.assign(2, std::string());
            t.text1[0] = Texte_net(a, 0);
            t.text1[1] = Texte_net(a, 1);
            t.noms = t.text1[0] + "  " + t.text1[1];
            t.text1[2] = Date_ecran(a, 2);
            for (int i = 3; i <= 8; ++i) t.text1[static_cast<std::size_t>(i)] = Texte_net(a, i);
            const int64_t banque = sqlite3_column_int64(a, 9);
            t.cle_ccp = banque == 0 ? store::Cle_CCP(t.text1[8]) : std::string();
            for (int i = 9; i <= 11; ++i) t.text1[static_cast<std::size_t>(i)] = Texte_net(a, i + 1);
            t.text2[0] = Texte_net(a, 13);
            t.text2[1] = Texte_net(a, 14);
            t.text1[12] = Texte_net(a, 18);
            auto entree = [a](int c, const auto& liste, const std::string& vide) -> const std::string& {
                if (sqlite3_column_type(a, c) == SQLITE_NULL) return vide;
                const auto it = liste.find(sqlite3_column_int64(a, c));
                return it == liste.end() ? vide : it->second;
            };
            t.fonction = entree(16, fonctions_, fiche::Vide_fonction);
            const auto b = banques_.find(banque);
            t.banque = std::string(b == banques_.end() ? fiche::Vide_banque : b->second);
            t.banque = std::string(bench::Sans_blancs(reinterpret_cast<const unsigned char*>(t.banque.data()),
                                                      static_cast<int>(t.banque.size())));
            int64_t daira = -1;
            bool commune = false;
            t.etablissement = fiche::Vide_etablissement;
            if (sqlite3_column_type(a, 17) != SQLITE_NULL)
                if (const auto e = communes_.find(sqlite3_column_int64(a, 17)); e != communes_.end()) {
                    t.etablissement = e->second.first;
                    daira = e->second.second;
                    commune = true;
                }
            // No establishment: no Daïra to look for.
            t.daira.clear();
            if (commune) {
                sqlite3_bind_int64(daira_, 1, daira);
                if (sqlite3_step(daira_) == SQLITE_ROW) t.daira = Texte(daira_, 0);
                sqlite3_reset(daira_);
            }
        }
        sqlite3_reset(agent_);

        // The running balances: aids, loans, repayments, purchases, their repayments.
        std::array<rt::Somme_centimes, 6> blocs{};
        sqlite3_bind_int64(cumuls_, 1, courant_);
        while (sqlite3_step(cumuls_) == SQLITE_ROW) {
            const int64_t b = sqlite3_column_int64(cumuls_, 0);
            if (b >= 1 && b <= 5) blocs[static_cast<std::size_t>(b)] = bench::Somme_brute(cumuls_, 1);
        }
        sqlite3_reset(cumuls_);
        const rt::Somme_centimes solde_prets = blocs[2] - blocs[3];

        // The tabs, each with the total of its rows.
        const std::string cellule = forms::Masque_montant + "  ";
        rt::Somme_centimes totaux[7];
        for (int o = 0; o < 7; ++o) {
            sqlite3_stmt* st = onglets_[o];
            bench::Cellules& g = t.grilles[o];
            static const int Colonnes[7] = {6, 7, 4, 6, 6, 4, 4};
            g.Vider(Colonnes[o]);
            sqlite3_bind_int64(st, 1, courant_);
            int n = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++n;
                switch (o) {
                case 0:
                case 1: {
                    const double montant = sqlite3_column_double(st, 2);
                    g.Ajouter(std::to_string(n));
                    g.Ajouter(Date_ecran(st, 0));
                    g.Ajouter(Texte(st, 1));
                    g.Ajouter(rt::Format(montant, cellule));
                    if (o == 1) g.Ajouter(std::string());
                    g.Ajouter(sqlite3_column_int64(st, 3) > 0 ? Texte_valeur(st, 3) : std::string());
                    g.Ajouter(Texte_valeur(st, 4));
                    totaux[o].Ajouter(montant);
                    break;
                }
                case 2: {
                    const double montant = sqlite3_column_double(st, 2);
                    g.Ajouter(Date_ecran(st, 0));
                    g.Ajouter(Texte_net(st, 1));
                    g.Ajouter(rt::Format(montant, cellule));
                    g.Ajouter(Texte_valeur(st, 3));
                    totaux[o].Ajouter(montant);
                    break;
                }
                case 3:
                    g.Ajouter(std::to_string(n));
                    g.Ajouter(sqlite3_column_type(st, 0) == SQLITE_NULL ? std::string() : " " + Texte_net(st, 0));
                    g.Ajouter(Texte_valeur(st, 1));
                    g.Ajouter(Date_ecran(st, 2));
                    g.Ajouter(Date_ecran(st, 3));
                    g.Ajouter(sqlite3_column_int64(st, 4) == 1 ? "OUI" : "");
                    break;
                case 4: {
                    const double remb = sqlite3_column_double(st, 3), solde = sqlite3_column_double(st, 4);
                    g.Ajouter(std::to_string(n));
                    g.Ajouter(Date_ecran(st, 0));
                    g.Ajouter(Texte(st, 1));
                    g.Ajouter(rt::Format(sqlite3_column_double(st, 2), cellule));
                    g.Ajouter(remb > 0 ? rt::Format(remb, cellule) : std::string());
                    g.Ajouter(solde > 0 ? rt::Format(solde, cellule) : std::string());
                    break;
                }
                default: {
                    const double montant = sqlite3_column_double(st, 2);
                    g.Ajouter(std::to_string(n));
                    g.Ajouter(Date_ecran(st, 0));
                    g.Ajouter(Texte(st, 1));
                    g.Ajouter(rt::Format(montant, cellule));
                    totaux[o].Ajouter(montant);
                    break;
                }
                }
            }
            sqlite3_reset(st);
            // A history grid shows its fourteen rows, blank below the rows listed.
            if (o != 4)
                while (g.lignes() < fiche::Lignes_historique)
                    for (int k = 0; k < g.colonnes; ++k) g.Ajouter(std::string());
        }
        const rt::Somme_centimes reste_prets = totaux[1] - totaux[2], du = totaux[5] - totaux[6];
        const std::string& m = forms::Masque_montant;
        t.soldes = {Texte_somme(solde_prets, m, " DA"), Texte_somme(totaux[0], m), Texte_somme(totaux[1], m),
                    Texte_somme(totaux[2], m),          Texte_somme(reste_prets, m), Texte_somme(totaux[5], m),
                    Texte_somme(totaux[6], m),          Texte_somme(du, m),          Texte_somme(du, m, " DA"),
                    Texte_somme(solde_prets + du, m, " DA")};
    }

    bench::Connexion_brute c_;
    int64_t courant_;
    sqlite3_stmt *actif_ = nullptr, *place_ = nullptr, *voisin_ = nullptr, *nombre_ = nullptr, *rang_ = nullptr,
                 *agent_ = nullptr, *daira_ = nullptr, *cumuls_ = nullptr, *premier_ = nullptr, *fonctions_st_ = nullptr,
                 *banques_st_ = nullptr, *communes_st_ = nullptr;
    sqlite3_stmt* onglets_[7] = {};
    std::unordered_map<int64_t, std::string> fonctions_, banques_;
    std::unordered_map<int64_t, std::pair<std::string, int64_t>> communes_;
};

// "" when the card shows exactly the floor's texts; else the first that differs.
std::string Ecart_carte(beneficiaries::Agents& f, const Textes_carte& t) {
    auto ecart = [](const std::string& nom, const std::string& montre, const std::string& attendu) {
        return montre == attendu ? std::string()
                                 : nom + ": the window shows '" + montre + "', the baseline '" + attendu + "'";
    };
    std::vector<std::string> e = {ecart("Caption", f.Caption(), t.titre)};
    for (int i = 0; i <= 12; ++i)
        e.push_back(ecart("Text1(" + std::to_string(i) + ")", f.Text1(i).Text(), t.text1[static_cast<std::size_t>(i)]));
    for (int i = 0; i <= 1; ++i)
        e.push_back(ecart("Text2(" + std::to_string(i) + ")", f.Text2(i).Text(), t.text2[static_cast<std::size_t>(i)]));
    for (auto& [i, l] : f.Label4) e.push_back(ecart("Label4(" + std::to_string(i) + ")", l->Caption(), t.noms));
    e.push_back(ecart("Label1(19)", f.Label1(19).Caption(), t.cle_ccp));
    e.push_back(ecart("Label1(25)", f.Label1(25).Caption(), t.fonction));
    e.push_back(ecart("Label1(7)", f.Label1(7).Caption(), t.etablissement));
    e.push_back(ecart("Label1(18)", f.Label1(18).Caption(), t.daira));
    e.push_back(ecart("Label1(6)", f.Label1(6).Caption(), t.banque));
    const std::string soldes[10] = {f.Label1(9).Caption(),  f.Label2(12).Caption(), f.Label2(13).Caption(),
                                    f.Label2(14).Caption(), f.Label2(15).Caption(), f.L2(1).Caption(),
                                    f.L3(1).Caption(),      f.L4(1).Caption(),      f.Label1(21).Caption(),
                                    f.Label1(41).Caption()};
    const char* noms[10] = {"Label1(9)", "Label2(12)", "Label2(13)", "Label2(14)", "Label2(15)",
                            "L2(1)",     "L3(1)",      "L4(1)",      "Label1(21)", "Label1(41)"};
    for (int i = 0; i < 10; ++i) e.push_back(ecart(noms[i], soldes[i], t.soldes[static_cast<std::size_t>(i)]));
    for (const std::string& x : e)
        if (!x.empty()) return x;
    return {};
}

// "Suivant": the save finds nothing typed, the next beneficiary is shown with every
// tab and balance. Beside its floor, which moves from the same beneficiary and whose
// texts are checked against the card's after one move, before the measure.
void BM_Carte_suivant(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    beneficiaries::Agents f;
    f.Load();
    const int64_t premier = f.Agent_affiche;
    {
        Carte_plancher plancher(premier);
        plancher.Lire_listes();
        plancher();
        f.Barre(2);
        const Textes_carte& t = plancher.textes;
        std::string e = Ecart_carte(f, t);
        if (!e.empty()) {
            state.SkipWithError(("the baseline's texts differ from the card's: " + e).c_str());
            f.Unload();
            return;
        }
        const forms::Grid* grilles[7] = {&f.Grid1, &f.Grid2, &f.Grid3, &f.Grid4, &f.Grid5, &f.Grid22, &f.Grid32};
        const bool memes = bench::Memes_cellules(state, {grilles, grilles + 7},
                                                 {&t.grilles[0], &t.grilles[1], &t.grilles[2], &t.grilles[3],
                                                  &t.grilles[4], &t.grilles[5], &t.grilles[6]});
        if (!memes) {
            f.Unload();
            return;
        }
        const double cellules = state.counters["cellules"];
        state.counters.erase("cellules");
        state.counters["cellules_premiere_fiche"] = cellules;
    }
    int64_t lignes = 0, deplacements = 0;
    const int64_t depart = f.Agent_affiche;
    bench::Comparer(
        state,
        [&] {
            f.Barre(2);
            lignes += f.Nombre_aides + f.Nombre_prets + f.Nombre_remb + f.Nombre_instances +
                      f.Achats_coop.Nombre() + f.Remb_coop.Nombre();
            ++deplacements;
        },
        [depart] {
            auto p = std::make_shared<Carte_plancher>(depart);
            p->Lire_listes();
            return std::function<void()>([p] { (*p)(); });
        });
    f.Unload();
    state.counters["lignes_par_fiche"] = deplacements ? double(lignes) / double(deplacements) : 0;
}
BENCHMARK(BM_Carte_suivant)->Apply(bench::Comparaison);

// The card opened: the lists, the active list, the first beneficiary shown; beside
// the floor's opening, whose texts are checked against the card's first.
void BM_Carte_ouverture(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    {
        beneficiaries::Agents f;
        f.Load();
        Carte_plancher plancher;
        plancher.Ouvrir();
        const Textes_carte& t = plancher.textes;
        const std::string e = Ecart_carte(f, t);
        if (!e.empty()) {
            state.SkipWithError(("the baseline's texts differ from the card's: " + e).c_str());
            f.Unload();
            return;
        }
        const bool memes = bench::Memes_cellules(state, {&f.Grid1, &f.Grid2, &f.Grid3, &f.Grid4, &f.Grid5, &f.Grid22, &f.Grid32},
                                                 {&t.grilles[0], &t.grilles[1], &t.grilles[2], &t.grilles[3],
                                                  &t.grilles[4], &t.grilles[5], &t.grilles[6]});
        f.Unload();
        if (!memes) return;
    }
    bench::Comparer(
        state,
        [] {
            beneficiaries::Agents f;
            f.Load();
            if (f.Agent_affiche == 0) throw std::runtime_error("no beneficiary shown");
            f.Unload();
        },
        [] {
            auto p = std::make_shared<Carte_plancher>();
            return std::function<void()>([p] { p->Ouvrir(); });
        });
}
BENCHMARK(BM_Carte_ouverture)->Apply(bench::Comparaison);

// Form24A's floor: its statements on a raw connection of the program's settings (the
// Daïras that hold an establishment, the job functions, the active beneficiaries in
// name order, every beneficiary's five running balances read once into a table), and
// every text it shows made from the engine's values: the two lists of the filter, the
// grid's ten columns and the six column totals under it.
class Form24A_plancher {
public:
    Form24A_plancher() : c_(Le_livre().base(), true) {
        communes_ = c_.Preparer("select num_Daira from Communes order by num");
        dairas_ = c_.Preparer("select num, denom from Dairate order by denom");
        fonctions_ = c_.Preparer("select denom from Fonctions order by denom");
        agents_ = c_.Preparer("select num, Nom, Prenom, sexe from AGENTS where suppr = 0 order by Nom, Prenom, num");
        cumuls_ = c_.Preparer("select num_agent, Bloc, Centimes from Cumuls_agents where num_agent is not null");
    }
    ~Form24A_plancher() {
        for (sqlite3_stmt* st : {communes_, dairas_, fonctions_, agents_, cumuls_}) sqlite3_finalize(st);
    }
    Form24A_plancher(const Form24A_plancher&) = delete;
    Form24A_plancher& operator=(const Form24A_plancher&) = delete;

    void operator()() {
        std::unordered_set<int64_t> avec_etablissement;
        while (sqlite3_step(communes_) == SQLITE_ROW) avec_etablissement.insert(sqlite3_column_int64(communes_, 0));
        sqlite3_reset(communes_);
        std::vector<std::string>().swap(dairas);
        while (sqlite3_step(dairas_) == SQLITE_ROW)
            if (avec_etablissement.count(sqlite3_column_int64(dairas_, 0))) dairas.push_back(Texte(dairas_, 1));
        sqlite3_reset(dairas_);
        std::vector<std::string>().swap(fonctions);
        while (sqlite3_step(fonctions_) == SQLITE_ROW) fonctions.push_back(Texte(fonctions_, 0));
        sqlite3_reset(fonctions_);

        // Aids, loans, repayments, purchases, their repayments.
        std::unordered_map<int64_t, std::array<rt::Somme_centimes, 5>> blocs;
        while (sqlite3_step(cumuls_) == SQLITE_ROW) {
            const int64_t b = sqlite3_column_int64(cumuls_, 1);
            if (b >= 1 && b <= 5)
                blocs[sqlite3_column_int64(cumuls_, 0)][static_cast<std::size_t>(b - 1)] = bench::Somme_brute(cumuls_, 2);
        }
        sqlite3_reset(cumuls_);

        grille.Vider(10);
        std::array<rt::Somme_centimes, 6> colonnes{};
        static const bench::Montant_rapide masque(forms::Masque_recap + " "), masque_total(forms::Masque_recap);
        int n = 0;
        while (sqlite3_step(agents_) == SQLITE_ROW) {
            ++n;
            grille.Ajouter(std::to_string(n));
            grille.Ajouter(" " + Texte(agents_, 1));
            grille.Ajouter(" " + Texte(agents_, 2));
            grille.Ajouter(sqlite3_column_type(agents_, 3) != SQLITE_NULL && sqlite3_column_int64(agents_, 3) == 1 ? "M"
                                                                                                                  : "F");
            std::array<rt::Somme_centimes, 6> m{};
            if (const auto it = blocs.find(sqlite3_column_int64(agents_, 0)); it != blocs.end()) {
                for (std::size_t k = 0; k < 5; ++k) m[k] = it->second[k];
                m[5] = (m[1] - m[2]) + (m[3] - m[4]);
            }
            for (std::size_t k = 0; k < 6; ++k) {
                grille.Ajouter(masque.Somme(m[k]));
                colonnes[k].Ajouter(m[k]);
            }
        }
        sqlite3_reset(agents_);
        totaux.clear();
        for (const rt::Somme_centimes& s : colonnes) totaux.push_back(masque_total.Somme(s));
    }

    std::vector<std::string> dairas, fonctions, totaux;
    bench::Cellules grille;

private:
    bench::Connexion_brute c_;
    sqlite3_stmt *communes_ = nullptr, *dairas_ = nullptr, *fonctions_ = nullptr, *agents_ = nullptr,
                 *cumuls_ = nullptr;
};

// The summary statement: every active beneficiary (10 000) with his five totals
// (the book's running balances) and what he still has to repay, the column totals
// under the grid; beside its floor, whose texts are checked against the window's
// before the measure.
void BM_Form24A(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    {
        beneficiaries::Form24A f;
        f.Load();
        Form24A_plancher plancher;
        plancher();
        std::string e = bench::Ecart_liste("Combo1", f.Combo1, plancher.dairas);
        if (e.empty()) e = bench::Ecart_liste("Combo3", f.Combo3, plancher.fonctions);
        for (int c = 4; c <= 9 && e.empty(); ++c)
            if (f.Label5(c).Caption() != plancher.totaux[static_cast<std::size_t>(c - 4)])
                e = "Label5(" + std::to_string(c) + "): the window shows '" + f.Label5(c).Caption() + "', the baseline '" +
                    plancher.totaux[static_cast<std::size_t>(c - 4)] + "'";
        if (!e.empty()) {
            state.SkipWithError(("the baseline's texts differ from the window's: " + e).c_str());
            f.Unload();
            return;
        }
        const bool memes = bench::Memes_cellules(state, {&f.Grid1}, {&plancher.grille});
        f.Unload();
        if (!memes) return;
    }
    bench::Comparer(
        state,
        [] {
            beneficiaries::Form24A f;
            f.Load();
            if (f.Liste.Nombre() < 10'000) throw std::runtime_error("statement incomplete");
            f.Unload();
        },
        [] {
            auto plancher = std::make_shared<Form24A_plancher>();
            return std::function<void()>([plancher] { (*plancher)(); });
        });
}
BENCHMARK(BM_Form24A)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();

// The main window's actions: the dispatcher with its permission check, the
// table of actions with the rows each one requires, the period slots, the CCP
// duplicate check and the screen-resolution choices.
#include <string>
#include <utility>

#include "platform/forms/catalogue.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "platform/system/services.h"
#include "shell/a_s.h"
#include "shell/auteur.h"
#include "shell/autres_logiciels.h"
#include "shell/commun.h"
#include "shell/dossier.h"
#include "shell/f_mps.h"
#include "shell/form1.h"
#include "shell/identif.h"
#include "store/etat.h"

namespace shell {

namespace {

using forms::vbCritical;
using forms::vbExclamation;
using forms::vbInformation;

// Builds a toolbar control's name from its index, e.g. 3 gives "Image5(3)". That name is both the
// key of the button's entry in actions_ and the name Action_permise matches against.
std::string Bouton(int i) { return "Image5(" + std::to_string(i) + ")"; }

// The menu action behind each toolbar button (7 switches the language).
const char* const Action_du_bouton[9] = {"mnu_maj", "mnu_inst", "mnu_8",   "mnu_etat_p", "mnu_Nouv",
                                         "mnu_5",   "mnu_7",    "langue", "Rech_R"};

// Every window the actions open goes through this one call, by the window's name.
void Afficher(const std::string& nom) { forms::Afficher_fenetre(nom); }

}  // namespace

// ---- Dispatcher ----------------------------------------------------------------

bool Form1::Action_permise(const std::string& action) const {
    // Without restricted access every action is permitted; the checks below apply only when
    // Acces_restreint is non-zero.
    if (store::etat().Acces_restreint == 0) return true;
    // Under restriction, Image7 and toolbar buttons 1, 2, 3 and 6 are refused by name. By
    // Action_du_bouton these are mnu_inst, mnu_8, mnu_etat_p and mnu_7. They are the same four
    // indexes Appliquer_acces_restreint hides.
    if (action == "Image7" || action == Bouton(1) || action == Bouton(2) || action == Bouton(3) ||
        action == Bouton(6))
        return false;
    // Menu entries: none of "Fichier" and "Mouvements", nor the credit recap
    // and the payment slips.
    for (forms::Menu* barre : Menus()) {
        // The first menu bar that holds an entry of this name decides the answer. Names found in
        // no bar fall through to the final true.
        forms::Menu* m = barre->trouver(action);
        if (m == nullptr) continue;
        // Walks from the entry up through its parents, so an entry anywhere under a forbidden
        // submenu is refused as well as the submenu itself.
        for (; m != nullptr; m = m->parent()) {
            const std::string& n = m->Name();
            if (n == "mnu_0" || n == "mnu_6" || n == "mnu_Dispo" || n == "BCCP_mnu" || n == "tnor") return false;
        }
        return true;
    }
    return true;
}

// An action is available only if it has an entry in actions_ and every window it lists can be
// shown. An empty list counts as available.
bool Form1::Action_disponible(const std::string& action) const {
    auto it = actions_.find(action);
    if (it == actions_.end()) return false;
    const Action& a = it->second;
    // Under restriction, a non-empty fenetres_restreint replaces the normal list. Only mnu_maj
    // sets one, to match the Ag_Bis window it opens in that mode.
    const auto& fenetres =
        store::etat().Acces_restreint != 0 && !a.fenetres_restreint.empty() ? a.fenetres_restreint : a.fenetres;
    for (const std::string& f : fenetres)
        if (!forms::Fenetre_disponible(f)) return false;
    return true;
}

void Form1::Executer(const std::string& action) {
    // Permission is checked before availability. A refused or unavailable action returns silently,
    // with no message.
    if (!Action_permise(action) || !Action_disponible(action)) return;
    // The callable is copied out of actions_ before it runs, so it stays alive even if the map
    // entry is replaced or erased while it executes.
    std::function<void()> faire = actions_.at(action).faire;
    try {
        faire();
    } catch (const forms::Fin_programme&) {
        // Fin_programme is let through so that ending the program from inside an action still ends
        // it.
        throw;
    } catch (...) {
        // Any other error first resets the pointer, since some actions (mnu_mecano) set the
        // hourglass and would leave it on when they throw. The error is then shown and the main
        // window keeps running.
        forms::Screen.MousePointer(forms::vbDefault);
        const Erreur_decrite d = Erreur_courante();
        forms::MsgBox(Texte_erreur(d.Numero, d.Description, "\n"), forms::vbExclamation,
                      Titre_programme);
    }
}

// Re-evaluates availability for every registered action and greys its menu entry, then does the
// same for the nine toolbar buttons.
void Form1::Actualiser_actions() {
    for (const auto& [nom, a] : actions_) {
        for (forms::Menu* barre : Menus())
            if (forms::Menu* m = barre->trouver(nom)) {
                m->Enabled(Action_disponible(nom));
                break;
            }
    }
    for (int i = 0; i <= 8; ++i) {
        // A button, its second image and its label share one state. The label also changes colour:
        // dark brown when usable, pale brown when not.
        const bool d = Action_disponible(Bouton(i));
        Image5(i).Enabled(d);
        Image6(i).Enabled(d);
        Label4(i).Enabled(d);
        Label4(i).ForeColor(d ? forms::RGB(60, 30, 0) : forms::RGB(160, 140, 125));
    }
}

// Registering a name again overwrites the earlier entry and clears any fenetres_restreint set for
// it. That is why mnu_maj's restricted list is assigned after its Ajouter.
void Form1::Ajouter(const std::string& nom, std::vector<std::string> fenetres, std::function<void()> faire) {
    actions_[nom] = Action{std::move(fenetres), {}, std::move(faire)};
    for (forms::Menu* barre : Menus())
        if (forms::Menu* m = barre->trouver(nom)) {
            // The click handler captures the name, not the Action, so it always runs whatever
            // entry actions_ holds for that name at click time.
            m->Click = [this, nom] { Executer(nom); };
            break;
        }
}

// ---- Required rows -------------------------------------------------------------

bool Form1::Lignes_presentes(const std::string& requete) {
    // True when the query returns at least one row. The recordset is closed before returning, so
    // nothing is kept open.
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(requete);
    const bool presentes = !rs.Eof();
    rs.Close();
    return presentes;
}

// A guard for an action: true lets the action go on; otherwise the clerk sees the message with the
// given icon and title, and the caller stops.
bool Form1::Exiger(const std::string& requete, const std::string& message, int icone, const std::string& titre) {
    if (Lignes_presentes(requete)) return true;
    forms::MsgBox(message, icone, titre);
    return false;
}

// Like Exiger, but counts an already open table instead of running a query.
bool Form1::Exiger_table(dao::Recordset& table, const std::string& message, int icone) {
    if (table.RecordCount() > 0) return true;
    forms::MsgBox(message, icone, Titre_programme);
    return false;
}

// The recordset is left in Recordset_travail even when empty, so the window opened next (RAD)
// works on exactly these rows.
bool Form1::Exiger_travail(const std::string& requete, const std::string& message, int icone) {
    store::Etat& e = store::etat();
    e.Recordset_travail = e.Base_donnees.OpenRecordset(requete);
    if (!e.Recordset_travail.Eof()) return true;
    forms::MsgBox(message, icone, Titre_programme);
    return false;
}

// ---- The table of actions ------------------------------------------------------

void Form1::Construire_actions() {
    store::Etat& e = store::etat();
    // These two messages are captured by value in the lambdas below, since the locals end when
    // Construire_actions returns.
    const std::string etablissements_prealables = "Initialisation des Daïra et des établissements préalable";
    const std::string articles_prealables = "Initialisation des Articles préalable";

    // Fichier
    Ajouter("mnu_id", {}, [this, &e] {
        // Under restriction, identification does nothing even when reached through this menu
        // entry.
        if (e.Acces_restreint != 0) return;
        Identif f;
        f.Show(forms::vbModal);
        Libeller_menus();
    });
    Ajouter("mnu_Daira", {"Dairate"}, [] { Afficher("Dairate"); });
    Ajouter("mnu_Communes", {"Commne"}, [this] {
        if (Exiger("select * from Dairate", "Enregistrement des Daïrate préalable", vbCritical)) Afficher("Commne");
    });
    Ajouter("mnu_Fonctions", {"Fonction"}, [] { Afficher("Fonction"); });
    Ajouter("mnu_2", {"Form2"}, [] { Afficher("Form2"); });
    Ajouter("mnu_art", {"Articles"}, [this, &e] {
        if (Exiger_table(e.Table_chapitres, "Aucun chapitre enregistré", vbExclamation)) Afficher("Articles");
    });
    Ajouter("mnu_exerc", {}, [this, &e] {
        // Retour_dialogue is zeroed first, so only a dialog that sets it to 1 triggers the caption
        // refresh.
        e.Retour_dialogue = 0;
        A_S f;
        f.Show(forms::vbModal);
        if (e.Retour_dialogue == 1) Libeller_exercice();
    });
    Ajouter("mnu_verr", {}, [] {
        F_mps f;
        f.Show(forms::vbModal);
    });
    Ajouter("mnu_4", {"F_Arch2"}, [&e] {
        e.Retour_dialogue = 0;
        Afficher("F_Arch2");
    });
    Ajouter("mnu_Imp", {"F_ecrase", "F_Arch2"}, [&e] {
        e.Retour_dialogue = 0;
        Afficher("F_ecrase");
        // The import opens F_Arch2 only when F_ecrase returns 1. F_Arch2 then sees Retour_dialogue
        // 1 here, against 0 when opened through mnu_4.
        if (e.Retour_dialogue != 1) return;
        e.Retour_dialogue = 1;
        Afficher("F_Arch2");
    });
    Ajouter("mnu_mecano", {"Mecano"}, [this] {
        forms::Screen.MousePointer(forms::vbHourglass);
        // The duplicate check runs first and shows its own messages before Mecano opens. If it
        // throws, Executer resets the hourglass.
        Controle_doublons_CCP();
        Afficher("Mecano");
        forms::Screen.MousePointer(forms::vbDefault);
    });
    Ajouter("ctrl_ccp", {}, [this] { Controle_doublons_CCP(); });
    Ajouter("mnu_5", {}, [this] {
        int annuler = 0;
        // Runs the quit with its confirmation question. The cancel flag it sets is dropped, so
        // answering No simply leaves the program running.
        Form_QueryUnload(annuler, -1);
    });

    // Mouvements
    Ajouter("mnu_Nouv", {"Form29"}, [this] {
        if (Exiger("select * from Communes", "Enregistrement des Etablissements préalable", vbCritical))
            Afficher("Form29");
    });
    Ajouter("mnu_maj", {"Agents"}, [this, &e, etablissements_prealables] {
        if (!Exiger("select * from Communes", etablissements_prealables, vbInformation)) return;
        if (Lignes_presentes("select * from Agents where suppr = False")) {
            e.Agent_zoom = 0;
            // Under restriction, Ag_Bis is shown instead of Agents, and availability follows the
            // same choice through fenetres_restreint.
            Afficher(e.Acces_restreint != 0 ? "Ag_Bis" : "Agents");
        } else {
            forms::MsgBox("Inscription préalable", vbInformation, Titre_programme);
            Afficher("Form29");
        }
    });
    actions_["mnu_maj"].fenetres_restreint = {"Ag_Bis"};
    Ajouter("mnu_rad", {"RAD"}, [this, &e] {
        if (!Exiger_travail("select * from Agents where suppr = False order by N_CCP", "Aucun agent radié",
                            vbInformation))
            return;
        // Retour_dialogue tells RAD which list it was opened for: 1 for active agents (suppr =
        // False), 2 for those with suppr = True.
        e.Retour_dialogue = 1;
        Afficher("RAD");
    });
    Ajouter("mnu_Reint", {"RAD"}, [this, &e] {
        if (!Exiger_travail("select * from Agents where suppr = True order by N_CCP", "Aucun agent radié",
                            vbInformation))
            return;
        e.Retour_dialogue = 2;
        Afficher("RAD");
    });
    Ajouter("Rech_R", {"Q_Agent"}, [this, &e] {
        if (!Exiger("select * from Agents", "Aucun enregistrement ! ! !", vbInformation, "ATTENTION")) return;
        Afficher("Q_Agent");
        // Ag_Bis follows only when Texte_auxiliaire reads "OK" once Q_Agent has closed.
        if (e.Texte_auxiliaire == "OK") Afficher("Ag_Bis");
    });
    Ajouter("mnu_7", {"New_Rect"}, [this, &e, articles_prealables] {
        if (Exiger_table(e.Table_articles, articles_prealables, vbCritical)) Afficher("New_Rect");
    });
    Ajouter("mnu_8", {"D_Fonct"}, [this, &e, articles_prealables] {
        if (Exiger_table(e.Table_articles, articles_prealables, vbCritical)) Afficher("D_Fonct");
    });
    Ajouter("mnu_inst", {"F_Inst"}, [this, etablissements_prealables] {
        if (!Exiger("select * from Communes", etablissements_prealables, vbInformation)) return;
        if (Lignes_presentes("select * from Agents where suppr = False")) {
            Afficher("F_Inst");
        } else {
            forms::MsgBox("Inscription préalable", vbInformation, Titre_programme);
            Afficher("Form29");
        }
    });
    Ajouter("mnu_Supp_Rec", {"Suppr_1"}, [this, &e, articles_prealables] {
        if (Exiger_table(e.Table_articles, articles_prealables, vbCritical)) Afficher("Suppr_1");
    });
    Ajouter("mnu_16", {"Suppr_2"}, [this, &e, articles_prealables] {
        if (Exiger_table(e.Table_articles, articles_prealables, vbCritical)) Afficher("Suppr_2");
    });
    Ajouter("mnu_transf", {"Translst"}, [this, &e, articles_prealables] {
        if (!Exiger_table(e.Table_articles, articles_prealables, vbCritical)) return;
        if (Exiger_table(e.Table_recettes, "Aucune recette enregistrée", vbCritical)) Afficher("Translst");
    });
    Ajouter("mnu_tci", {"F23G"}, [this] {
        if (Exiger("select * from Depenses", "Liste vide", vbExclamation)) Afficher("F23G");
    });
    Ajouter("mnu_Cor_Ex", {"F23EXERC"}, [this] {
        // Fills the period slots with today's date before F23EXERC opens.
        Periode_jour();
        Afficher("F23EXERC");
    });
    Ajouter("Mnu_Prel", {"Prelevmt"}, [] { Afficher("Prelevmt"); });
    Ajouter("Prelev_2", {"Prelv_DE"}, [] { Afficher("Prelv_DE"); });
    Ajouter("PreDble", {"Dble_Pr"}, [] { Afficher("Dble_Pr"); });
    Ajouter("RARNEG", {"RAR_NEG"}, [this] {
        if (Exiger("select * from Agents where Credit > Debit", "Aucun solde créditeur ! ! !", vbCritical))
            Afficher("RAR_NEG");
    });

    // Coopérative
    Ajouter("mnu_pr", {"J_PROD"}, [&e] {
        e.Retour_dialogue = 0;
        Afficher("J_PROD");
    });
    Ajouter("mnu_F", {"j_FOURN"}, [] { Afficher("j_FOURN"); });
    Ajouter("mnu_ach", {"M_FOURN"}, [this] {
        if (!Exiger("select * from PRODUITS", "Initialisation des produits inexistante", vbCritical, "ATTENTION"))
            return;
        if (!Exiger("select * from FOURNISSEURS", "Initialisation des Fournisseurs inexistante", vbCritical,
                    "ATTENTION"))
            return;
        Afficher("M_FOURN");
    });
    Ajouter("mnu_Srock", {"Q_MVM", "j_STOCK"}, [this, &e] {
        if (!Exiger("select * from MVM_STOCK", "Aucun mouvement de stock enregistré", vbCritical, "ATTENTION"))
            return;
        Afficher("Q_MVM");
        // When Q_MVM leaves "-1" in slot 1, j_STOCK is not opened.
        if (e.Params_dialogue[1].Lire() != "-1") Afficher("j_STOCK");
    });

    // Editions
    Ajouter("mnu_passif", {"F_Passif"}, [] { Afficher("F_Passif"); });
    Ajouter("mnu_etat_p", {"Jrnal"}, [this] {
        Periode_jour();
        Afficher("Jrnal");
    });
    Ajouter("mnu_15", {"Form8", "Jrnal"}, [this, &e] {
        e.Retour_dialogue = 0;
        Afficher("Form8");
        // The monthly journal needs Form8 to return 1. The slots are then filled from Mois_choisi
        // before Jrnal opens; mnu_s_t does the same with Trimest and Trimestre_choisi.
        if (e.Retour_dialogue != 1) return;
        Periode_mois();
        Afficher("Jrnal");
    });
    Ajouter("mnu_s_t", {"Trimest", "Jrnal"}, [this, &e] {
        e.Retour_dialogue = 0;
        Afficher("Trimest");
        if (e.Retour_dialogue != 1) return;
        Periode_trimestre();
        Afficher("Jrnal");
    });
    Ajouter("mnu_Dispo", {"Disponib"}, [this, &e, articles_prealables] {
        if (Exiger_table(e.Table_articles, articles_prealables, vbCritical)) Afficher("Disponib");
    });
    Ajouter("mnu_bord", {"F_Bord"}, [this] {
        if (Exiger("select * from Depenses where Type_Dep < 3", "Aucune dépense à mandater", vbExclamation))
            Afficher("F_Bord");
    });
    Ajouter("mnu_ccp_df", {"F_Bord2"}, [this] {
        if (Exiger("select * from Depenses where Type_Dep = 3", "Aucune dépense à mandater", vbExclamation))
            Afficher("F_Bord2");
    });
    Ajouter("mnu_laid", {"F23A"}, [this] {
        if (Exiger("select * from Depenses where Type_Dep = 1", "Liste vide", vbExclamation)) Afficher("F23A");
    });
    Ajouter("mnu_ppr", {"F23B"}, [this] {
        if (Exiger("select * from Depenses where Type_Dep = 2", "Liste vide", vbExclamation)) Afficher("F23B");
    });
    Ajouter("L_Coop", {"Recap_Coop"}, [] { Afficher("Recap_Coop"); });
    Ajouter("mnu_lremb", {"F23C"}, [this] {
        if (Exiger("select * from Remb", "Liste vide", vbExclamation)) Afficher("F23C");
    });
    Ajouter("LB", {"F24B"}, [this] {
        if (Exiger("select * from Agents where debit > 0 and  suppr = False", "Aucun emprunt rencontré",
                   vbInformation))
            Afficher("F24B");
    });

    // Résolution d'écran, A propos
    Ajouter("R0", {}, [this] { R0_Click(); });
    Ajouter("R1", {}, [this] { R1_Click(); });
    Ajouter("R2", {}, [this] { R2_Click(); });
    Ajouter("mnu_hlp", {}, [this] { Aide(); });
    Ajouter("mnu_aut", {}, [] {
        Auteur f;
        f.Show(forms::vbModal);
    });

    // The other clickable controls.
    actions_["Image7"] = actions_["mnu_id"];
    actions_["Label1(7)"] = actions_["mnu_exerc"];
    actions_["Image4"] = actions_["mnu_aut"];
    actions_["Label2"] = Action{{}, {}, [] {
                                    Autres_logiciels f;
                                    f.Show(forms::vbModal);
                                }};
    actions_["SSCommand1"] = Action{{}, {}, [&e] {
                                        systeme::Ouvrir_document(
                                            Fichier_du_dossier(e.Dossier_programme, "Guide_Tamervila.PDF"));
                                    }};
    // A temporary "langue" entry lets toolbar button 7 copy the language switch through the same
    // loop as the other buttons.
    actions_["langue"] = Action{{}, {}, [this] { Basculer_langue(); }};
    // at() throws if any name in Action_du_bouton has no entry, so this loop must come after all
    // of them are registered.
    for (int i = 0; i <= 8; ++i) actions_[Bouton(i)] = actions_.at(Action_du_bouton[i]);
    // Once copied to button 7, the temporary entry is erased, so only the button carries the
    // language switch.
    actions_.erase("langue");
}

void Form1::Aide() {
    const std::filesystem::path& dossier = store::etat().Dossier_programme;
    // The PDF guide is preferred. Otherwise fichier_aide_ is used, which Form_Load sets to
    // ZEM_HLP.CHM before the first Actualiser_actions.
    if (Fichier_present(dossier, "Guide_Tamervila.PDF"))
        systeme::Ouvrir_document(Fichier_du_dossier(dossier, "Guide_Tamervila.PDF"));
    else
        systeme::Ouvrir_document(fichier_aide_);
}

// ---- Period slots --------------------------------------------------------------

void Form1::Periode_jour() {
    store::Etat& e = store::etat();
    const std::string jour = rt::Date::today().dmy();
    // Slots 1 and 2 are the period's first and last day; for a single day both are today. Slots 3
    // and 4 are the French and Arabic captions.
    e.Params_dialogue[1] = jour;
    e.Params_dialogue[2] = jour;
    e.Params_dialogue[3] = "Journée du " + jour;
    e.Params_dialogue[4] = " يـوم " + rt::Date_inversee(jour);
}

int Form1::Jours_du_mois() const {
    const store::Etat& e = store::etat();
    switch (e.Mois_choisi) {
        // A year divisible by 4 gives 29 days for February: 2024 gives 29, 2025 gives 28.
        case 2: return (e.Annee_choisie & 3) != 0 ? 28 : 29;
        case 4:
        case 6:
        case 9:
        case 11: return 30;
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12: return 31;
        // A month outside 1 to 12 falls back to 30 days.
        default: return 30;
    }
}

void Form1::Periode_mois() {
    store::Etat& e = store::etat();
    const int m = e.Mois_choisi;
    // Pads one-digit months: 3 gives "03", 11 stays "11". For month 2 of 2025 the slots become
    // 01/02/2025 and 28/02/2025.
    const std::string mm = (m >= 0 && m < 10 ? "0" : "") + std::to_string(m);
    const std::string annee = std::to_string(e.Annee_choisie);
    const std::string annee_blanc = rt::Str(static_cast<int64_t>(e.Annee_choisie));
    // For a month outside 1 to 12 the caption keeps its prefix and year but has no month name, and
    // the name arrays are not indexed.
    const bool connu = m >= 1 && m <= 12;
    e.Params_dialogue[1] = "01/" + mm + "/" + annee;
    e.Params_dialogue[2] = std::to_string(Jours_du_mois()) + "/" + mm + "/" + annee;
    e.Params_dialogue[3] = "Mois de " + (connu ? e.Noms_mois_latins[m].Lire() : std::string()) + annee_blanc;
    e.Params_dialogue[4] = " شـهـر " + (connu ? e.Noms_mois_arabes[m].Lire() : std::string()) + annee_blanc;
}

void Form1::Periode_trimestre() {
    struct Trimestre {
        const char *debut, *fin, *francais, *arabe;
    };
    static const Trimestre trimestres[4] = {
        {"01/01/", "31/03/", "1 er Trimestre ", " الـثلاثي الأول "},
        {"01/04/", "30/06/", "2 ème Trimestre ", " الـثلاثي الثاني "},
        {"01/07/", "30/09/", "3 ème Trimestre ", " الـثلاثي الثالث "},
        {"01/10/", "31/12/", "4 ème Trimestre ", " الـثلاثي الرابع "},
    };
    store::Etat& e = store::etat();
    // A quarter outside 1 to 4 is treated as the first. Quarter 3 of 2025 gives 01/07/2025 to
    // 30/09/2025.
    const int q = e.Trimestre_choisi >= 1 && e.Trimestre_choisi <= 4 ? e.Trimestre_choisi : 1;
    const Trimestre& t = trimestres[q - 1];
    const std::string annee = std::to_string(e.Annee_choisie);
    const std::string annee_blanc = rt::Str(static_cast<int64_t>(e.Annee_choisie));
    e.Params_dialogue[1] = t.debut + annee;
    e.Params_dialogue[2] = t.fin + annee;
    e.Params_dialogue[3] = t.francais + annee_blanc;
    e.Params_dialogue[4] = t.arabe + annee_blanc;
}

// ---- CCP duplicate check -------------------------------------------------------

void Form1::Controle_doublons_CCP() {
    store::Etat& e = store::etat();
    dao::Recordset rs = e.Base_donnees.OpenRecordset("select * from Agents where suppr = False order by N_CCP");
    // With no active agent, the check returns without any message and leaves both lists as they
    // were.
    if (rs.Eof()) {
        rs.Close();
        return;
    }
    // The two list boxes hold accounts and names at matching indexes, so a match at index i names
    // the agents i and i+1.
    forms::ListBox& comptes = List1(0);
    forms::ListBox& noms = List1(1);
    comptes.Clear();
    noms.Clear();
    for (; !rs.Eof(); rs.MoveNext()) {
        comptes.AddItem(rs("ccp").Text());
        noms.AddItem(rt::Trim(rs("Nom").Text()) + "  " + rt::Trim(rs("Prenom").Text()));
    }
    rs.Close();

    bool doublon = false;
    // Only neighbours are compared, which finds repeats because the rows come sorted. Three equal
    // accounts give two messages, and a list of 0 or 1 item skips the loop.
    for (int i = 0; i + 1 < comptes.ListCount(); ++i) {
        // Two accounts left blank are no number, let alone a repeated one.
        const std::string compte = rt::Trim(comptes.List(i));
        if (compte.empty() || compte != rt::Trim(comptes.List(i + 1))) continue;
        doublon = true;
        forms::MsgBox("N° répété --> " + noms.List(i) + "\n\n" + "      et -------> " + noms.List(i + 1), vbCritical,
                      "ATTENTION");
    }
    // The all-clear message appears only when no pair matched.
    if (!doublon) forms::MsgBox("Aucun doublon rencontré", vbInformation, Titre_programme);
}

// ---- Screen resolution ---------------------------------------------------------

void Form1::R0_Click() {
    store::Etat& e = store::etat();
    // Choosing the size already in force does nothing, so the resolution is not set twice.
    if (e.Choix_R0 == 1) return;
    systeme::Changer_resolution(e.Largeur_ecran_depart, e.Hauteur_ecran_depart);
    // R0 restores the start size, so the quit has nothing to restore. R1 and R2 set -1, which
    // makes Form_QueryUnload restore the start size.
    e.Resolution_changee = 0;
    // Exactly one of the three flags is 1. The quit writes them to R_Ecran.TXT, and
    // Lire_resolution replays R1 or R2 at the next start.
    e.Choix_R0 = 1;
    e.Choix_R1 = 0;
    e.Choix_R2 = 0;
    R0.Checked(true);
    R1.Checked(false);
    R2.Checked(false);
}

void Form1::R1_Click() {
    store::Etat& e = store::etat();
    if (e.Choix_R1 == 1) return;
    systeme::Changer_resolution(1024, 768);
    e.Resolution_changee = -1;
    e.Choix_R0 = 0;
    e.Choix_R1 = 1;
    e.Choix_R2 = 0;
    R0.Checked(false);
    R1.Checked(true);
    R2.Checked(false);
}

void Form1::R2_Click() {
    store::Etat& e = store::etat();
    if (e.Choix_R2 == 1) return;
    systeme::Changer_resolution(800, 600);
    e.Resolution_changee = -1;
    e.Choix_R0 = 0;
    e.Choix_R1 = 0;
    e.Choix_R2 = 1;
    R0.Checked(false);
    R1.Checked(false);
    R2.Checked(true);
}

}  // namespace shell

// The ways back a clerk is offered or advised, driven as a clerk drives them, each of
// which must leave the last good copy of the quit within reach: the refusal's advice
// followed to the letter, the repair after the offer declined, a start that finds no book,
// a book that is not the last copy's continuation for any other reason. The quit keeps
// that copy under a dated name before the copy of such a book takes its place, and says
// where it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/dao/panne_fichier.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/fichiers.h"
#include "shell/copies_gardees.h"
#include "shell/dossier.h"
#include "shell/maintenance.h"
#include "shell/mecano.h"
#include "shell/note_de_sortie.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/commun/base_abimee.h"
#include "tests/shell/maintenance_test.h"

namespace test_shell {
namespace {

using shell::Mecano;

// What the quit says of the last copy it kept, and the refusal's advice, in each language.
struct Textes {
    int langue;
    std::string gardee, conseil, absente, creer;
};
const Textes Francais{-1, "La base n'est pas la suite de la dernière copie de sauvegarde",
                      "mettez ce fichier hors du dossier du programme, puis démarrez le programme : il propose de "
                      "remettre la dernière copie de sauvegarde, sinon de créer une base vide",
                      "Le dossier du programme ne contient pas de base de données (ZEM_BASE.MDB).",
                      "Créer une base vide à partir du modèle ZEM_00.MDB ?"};
const Textes Arabe{1, "القاعدة ليست استمرارا لآخر نسخة احتياطية",
                   "ضع هذا الملف خارج مجلد البرنامج ثم شغّل البرنامج : يقترح إعادة آخر نسخة احتياطية، وإلا إنشاء "
                   "قاعدة فارغة",
                   "لا يحتوي مجلد البرنامج على قاعدة الـمـعـطـيات",
                   "هل تريد إنشاء قاعدة فارغة انطلاقا من النموذج ZEM_00.MDB ؟"};

class Retours : public Maintenance {
protected:
    fs::path Copie() const { return Archives() / "ZEM_BASE.MDB"; }

    // The copies the quits kept in ARCHIVES, in name order.
    std::vector<fs::path> Copies_gardees() const {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(Archives()))
            if (e.path().filename().string().ends_with("_COPIE.ZEM")) v.push_back(e.path());
        std::sort(v.begin(), v.end());
        return v;
    }

    // A session on the book as the last quit left it (its copy made), ready for the next day.
    void Journee_ordinaire() {
        ASSERT_TRUE(Quitter());
        Messages();
        ASSERT_TRUE(Redemarrer());
        Messages();
    }

    // 1500 receipts, a day's session, then the quit and a leaf of the receipts damaged
    // before the next start: what the last copy holds, every row.
    std::string Recettes_abimees_apres_la_copie() {
        {
            dao::Transaction tr(store::etat().Espace_travail);
            for (int k = 1; k <= 1500; ++k)
                store::etat().Base_donnees.Execute(
                    "INSERT INTO Recettes (Date, Num_Article, montant, exercice) VALUES (?, 7, ?, 2025)",
                    dao::dbFailOnError, {dao::Variant(rt::Date{2025, 1 + k % 12, 1 + k % 28}), dao::Variant(k + 0.5)});
            tr.Valider();
        }
        Journee_ordinaire();
        const std::string derniere = Contenu(Copie());
        EXPECT_TRUE(Quitter());
        Messages();
        test_commun::Abimer_page(Base().string(), "Recettes", 3);
        return derniere;
    }

    // The quit; its messages after the confirmation.
    std::vector<std::string> Quitter_et_lire() {
        EXPECT_TRUE(Quitter());
        std::vector<std::string> m = Messages();
        if (!m.empty()) m.erase(m.begin());
        return m;
    }

    // The one copy the quit kept beside those `avant` names: its content is `derniere`, and
    // the quit named it in the session's language.
    void Copie_gardee_et_dite(const std::vector<std::string>& dit, const std::vector<fs::path>& avant,
                              const std::string& derniere, const Textes& t) {
        std::vector<fs::path> nouvelles;
        for (const fs::path& p : Copies_gardees())
            if (std::find(avant.begin(), avant.end(), p) == avant.end()) nouvelles.push_back(p);
        ASSERT_EQ(nouvelles.size(), 1u);
        EXPECT_TRUE(Contenu(nouvelles[0]) == derniere);
        ASSERT_EQ(dit.size(), 1u);
        EXPECT_EQ(dit[0].rfind(t.gardee, 0), 0u) << dit[0];
        EXPECT_NE(dit[0].find(nouvelles[0].string()), std::string::npos) << dit[0];
    }
};

// The book's header damaged between two sessions. The start offers the last copy, the
// clerk keeps to No (the default), and the refusal says to put the file out of the program
// folder and start again. Done to the letter: the start that finds no book offers the last
// copy again (No), then asks before it makes an empty book (Yes); an archive is restored
// into it; the quit keeps the last copy under a dated name, says where, and that copy comes
// back through the import as any archive, with the work the archive lacked.
TEST_F(Retours, le_conseil_du_refus_suivi_a_la_lettre_garde_la_derniere_copie) {
    for (const Textes* t : {&Francais, &Arabe}) {
        SCOPED_TRACE(t->langue);
        if (t->langue == Arabe.langue) {
            TearDown();
            SetUp();
        }
        // An archive of the day, then work it lacks, then a quit whose copy holds it all.
        Archiver({forms::vbYes});
        Messages();
        store::etat().Base_donnees.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (2, '02', 'Secours')",
                                           dao::dbFailOnError);
        if (t->langue == Arabe.langue) f->Image5(7).Click();
        Journee_ordinaire();
        const std::string derniere = Contenu(Copie());
        const std::string date = shell::Ecrit_le(Copie());

        // The header damaged between two sessions: the offer, then the refusal with its advice.
        ASSERT_TRUE(Quitter());
        Messages();
        test_commun::Ecrire_dans_le_fichier(Base().string(), 0, "pas un livre....");
        EXPECT_FALSE(Redemarrer());
        std::vector<forms::Boite> b = h.boxes();
        ASSERT_EQ(b.size(), 2u);
        EXPECT_NE(b[0].flags & forms::vbDefaultButton2, 0);
        for (const forms::Boite& x : b) EXPECT_NE(x.text.find(t->conseil), std::string::npos) << x.text;
        h.clear_boxes();

        // The file put out of the program folder, the program started: No to the copy, Yes
        // to the empty book.
        const fs::path dehors = dossier.string() + "_dehors.MDB";
        fs::rename(Base(), dehors);
        h.answer(forms::vbNo);
        h.answer(forms::vbYes);
        ASSERT_TRUE(Redemarrer());
        b = h.boxes();
        ASSERT_EQ(b.size(), 2u);
        for (const forms::Boite& x : b) {
            EXPECT_EQ(x.flags, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2);
            EXPECT_EQ(x.text.rfind(t->absente, 0), 0u) << x.text;
        }
        EXPECT_NE(b[0].text.find(date), std::string::npos) << b[0].text;
        EXPECT_NE(b[1].text.find(t->creer), std::string::npos) << b[1].text;
        EXPECT_NE(b[1].text.find("ARCHIVES/ZEM_BASE.MDB"), std::string::npos) << b[1].text;
        EXPECT_NE(b[1].text.find("ARCHIVES/" + Nom_archive()), std::string::npos) << b[1].text;
        EXPECT_TRUE(Contenu(Copie()) == derniere);
        h.clear_boxes();

        // The archive restored into the empty book, then the quit.
        Importer();
        Messages();
        EXPECT_EQ(Chapitres(), 1);
        Copie_gardee_et_dite(Quitter_et_lire(), {}, derniere, *t);
        EXPECT_TRUE(Contenu(Copie()) == Contenu(Base()));

        // The kept copy, the last in the import's list, brings the work back.
        ASSERT_TRUE(Redemarrer());
        Messages();
        Importer([](shell::F_Arch2& w) { ASSERT_EQ(w.List1.ListCount(), 2); });
        Messages();
        EXPECT_EQ(Valeur("SELECT libelle FROM Chapitres WHERE num = 2").to_text(), "Secours");
        fs::remove(dehors);
    }
}

// A leaf of the receipts damaged between two sessions: the clerk declines the offer of the
// last copy (the default), and the repair runs and loses the rows of that page. The next
// session's quit keeps the last copy, which still holds every row, rather than replace it
// by the repaired book without a word.
TEST_F(Retours, la_reparation_apres_le_refus_de_la_copie_garde_la_derniere_copie) {
    const std::string derniere = Recettes_abimees_apres_la_copie();

    h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
    EXPECT_FALSE(Redemarrer());
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_NE(m[0].find("La dernière copie de sauvegarde de la base"), std::string::npos) << m[0];
    EXPECT_NE(m[1].find("Chargeent du module de réparation"), std::string::npos) << m[1];
    EXPECT_EQ(m[2].rfind("Base de données réparée, mais des lignes n'ont pas pu être récupérées", 0), 0u) << m[2];
    const int64_t reparees = Valeur("SELECT count(*) FROM Recettes").to_long();
    EXPECT_LT(reparees, 1500);

    ASSERT_TRUE(Redemarrer());
    Messages();
    Copie_gardee_et_dite(Quitter_et_lire(), {}, derniere, Francais);
    EXPECT_TRUE(Contenu(Copie()) == Contenu(Base()));
    EXPECT_EQ(Valeur("SELECT count(*) FROM Recettes").to_long(), reparees);
}

// Damage met during a session: the quit keeps the last copy whole and the next start
// offers it; Yes puts it back. The book put back is not that copy's continuation, even
// where the damaged book was, and its session's quit keeps the copy before its own takes
// the place.
TEST_F(Retours, la_copie_remise_au_depart_est_gardee_par_la_sortie_suivante) {
    Ajouter_chapitres(400);
    Journee_ordinaire();
    const std::string derniere = Contenu(Copie());
    test_commun::Ecrire_dans_une_feuille(Base().string(), "Chapitres", 1);
    std::vector<std::string> m = Quitter_et_lire();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].rfind("La base de données est endommagée : sa copie de sauvegarde n'a pas été faite.", 0), 0u) << m[0];
    EXPECT_TRUE(Contenu(Copie()) == derniere);
    // The damage as a fault of the disk under the program's own writes would leave it: the
    // note names the damaged book as the last copy's continuation.
    shell::Note_de_sortie note = shell::Note_de_sortie::Lire(dossier);
    note.suite = rt::Etat_du_fichier(Base());
    note.Ecrire(dossier);

    h.answer(forms::vbYes);
    ASSERT_TRUE(Redemarrer());
    m = Messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[1].find("a été remise à la place de la base"), std::string::npos) << m[1];
    EXPECT_EQ(Chapitres(), 400);
    Copie_gardee_et_dite(Quitter_et_lire(), {}, derniere, Francais);
}

// A start that finds no book where the folder keeps a last copy, or a book set aside,
// never makes an empty book without asking. Both questions answered by their default, No:
// the program ends with nothing made. The last copy put back: its session's quit keeps it
// (a book put back is not its continuation). Only a book set aside: one question, naming it.
TEST_F(Retours, un_demarrage_sans_livre_ne_fait_rien_sans_demander) {
    store::etat().Base_donnees.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (2, '02', 'Secours')",
                                       dao::dbFailOnError);
    Journee_ordinaire();
    const std::string derniere = Contenu(Copie());
    ASSERT_TRUE(Quitter());
    Messages();
    const fs::path dehors = dossier.string() + "_dehors.MDB";
    fs::rename(Base(), dehors);

    EXPECT_FALSE(Redemarrer());
    EXPECT_EQ(code_fin, store::Code_fin_erreur);
    std::vector<forms::Boite> b = h.boxes();
    ASSERT_EQ(b.size(), 2u);
    for (const forms::Boite& x : b) EXPECT_EQ(x.flags, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2);
    EXPECT_NE(b[1].text.find("Non : Tamervila s'arrête sans rien créer."), std::string::npos) << b[1].text;
    EXPECT_FALSE(fs::exists(Base()));
    EXPECT_TRUE(Contenu(Copie()) == derniere);

    // Yes to the last copy: the session goes on from it, and its quit keeps it.
    h.answer(forms::vbYes);
    ASSERT_TRUE(Redemarrer());
    std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].rfind("La copie du " + shell::Ecrit_le(Copie()) + " a été remise à la place de la base.", 0), 0u)
        << m[1];
    EXPECT_EQ(Valeur("SELECT libelle FROM Chapitres WHERE num = 2").to_text(), "Secours");
    Copie_gardee_et_dite(Quitter_et_lire(), {}, derniere, Francais);

    // Only a book set aside beside the book, no copy: asked once, naming it.
    fs::remove_all(Archives());
    fs::rename(Base(), dossier / "ZEM_BASE_REMPLACEE_20250101_101010.MDB");
    EXPECT_FALSE(Redemarrer());
    b = h.boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].text.find("ZEM_BASE_REMPLACEE_20250101_101010.MDB"), std::string::npos) << b[0].text;
    EXPECT_FALSE(fs::exists(Base()));
    h.answer(forms::vbYes);
    ASSERT_TRUE(Redemarrer());
    EXPECT_EQ(Chapitres(), 0);
    fs::remove(dehors);
}

// The quit keeps the last copy exactly when the book is not its continuation: a book
// copied into the folder by hand (written in place, or renamed there), written by another
// program during the session, an archive imported, a repair; never after the program's own
// work on the book it found as the last quit left it, nor when it copies nothing.
TEST_F(Retours, la_sortie_garde_la_derniere_copie_d_un_livre_qui_n_en_est_pas_la_suite) {
    Archiver({forms::vbYes});
    Messages();
    Journee_ordinaire();
    const fs::path archive = Archives() / Nom_archive();
    const char* Changee = "elle n'est plus telle que la dernière sortie de Tamervila l'a laissée";
    const struct {
        const char* nom;
        std::function<void()> entre_deux;  // before the start
        std::function<void()> pendant;     // during the session
        const char* raison;                // the one the quit gives for the copy it keeps; none when it keeps none
    } cas[] = {
        {"an entry saved", {},
         [] {
             store::etat().Base_donnees.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (3, '03', 'Trois')",
                                                dao::dbFailOnError);
         },
         nullptr},
        {"nothing changed", {}, {}, nullptr},
        {"a book written over the book by hand", [&] { Ecrire(Base(), Contenu(archive)); }, {}, Changee},
        {"a book renamed over the book by hand",
         [&] {
             fs::copy_file(archive, dossier / "autre.MDB");
             fs::rename(dossier / "autre.MDB", Base());
         },
         {}, Changee},
        {"an entry saved after that", {},
         [] {
             store::etat().Base_donnees.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (4, '04', 'Quatre')",
                                                dao::dbFailOnError);
         },
         nullptr},
        {"the book written by another program during the session", {},
         [&] { test_commun::Autre_programme(Base().string()).Executer("UPDATE Chapitres SET libelle = 'X' WHERE num = 4"); },
         "base écrite par un autre programme pendant la session"},
        {"the folder opened to all between two sessions",
         [&] { ASSERT_EQ(std::system(("chmod -R 777 '" + dossier.string() + "'").c_str()), 0); }, {},
         "le dossier du programme était ouvert à d'autres comptes, qui pouvaient la changer"},
        {"an archive imported", {}, [&] { Importer(); }, "base importée d'une archive"},
        {"the book repaired from the menu", {},
         [&] {
             h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
             Choisir("mnu_mecano");
         },
         "base réparée"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(Quitter());
        Messages();
        if (c.entre_deux) c.entre_deux();
        ASSERT_TRUE(Redemarrer());
        Messages();
        if (c.pendant) c.pendant();
        Messages();
        const std::string derniere = Contenu(Copie());
        const std::vector<fs::path> avant = Copies_gardees();
        const std::vector<std::string> dit = Quitter_et_lire();
        if (c.raison) {
            Copie_gardee_et_dite(dit, avant, derniere, Francais);
            ASSERT_EQ(dit.size(), 1u);
            EXPECT_EQ(dit[0].rfind(Francais.gardee + " (" + c.raison + ") : ", 0), 0u) << dit[0];
        } else {
            EXPECT_TRUE(dit.empty()) << dit[0];
            EXPECT_EQ(Copies_gardees(), avant);
        }
        EXPECT_TRUE(Contenu(Copie()) == Contenu(Base()));
        ASSERT_TRUE(Redemarrer());
    }
}

// A kept copy whose replacement then fails (its rename) goes again: the last copy stays in
// its place under its one name, still the one the note names, and the next quit keeps it.
// A name left by a quit stopped in between serves again.
TEST_F(Retours, une_copie_gardee_dont_le_remplacement_echoue_reste_seule_a_sa_place) {
    Journee_ordinaire();
    ASSERT_TRUE(Quitter());
    Messages();
    Ecrire(Base(), Contenu(Base()));  // the book written in place by hand: not the copy's continuation
    ASSERT_TRUE(Redemarrer());
    Messages();
    const std::string derniere = Contenu(Copie());
    shell::Etape_maintenance = [](std::string_view etape) {
        if (etape == "renommage") throw dao::Erreur(dao::errDiskIO, "Erreur de disque ou de réseau.");
    };
    const std::vector<std::string> dit = Quitter_et_lire();
    shell::Etape_maintenance = nullptr;
    ASSERT_EQ(dit.size(), 1u);
    EXPECT_EQ(dit[0].rfind("La copie de sauvegarde de la base n'a pas été faite.\nLa copie de sauvegarde du ", 0), 0u)
        << dit[0];
    EXPECT_TRUE(Copies_gardees().empty());
    EXPECT_TRUE(Contenu(Copie()) == derniere);
    EXPECT_TRUE(shell::Note_de_sortie::Lire(dossier).Copie_prouvee(Copie()));
    EXPECT_TRUE(shell::Note_de_sortie::Lire(dossier).suite.vide());

    // A quit stopped between keeping the copy and replacing it leaves the copy a second
    // name: the next quit keeps it under that one, and no other.
    const fs::path laissee = Archives() / "20250101_000000_COPIE.ZEM";
    fs::create_hard_link(Copie(), laissee);
    ASSERT_TRUE(Redemarrer());
    Messages();
    Copie_gardee_et_dite(Quitter_et_lire(), {}, derniere, Francais);
    EXPECT_EQ(Copies_gardees(), std::vector<fs::path>{laissee});
}


// The quit's copy takes the last one's place, then the sync of the ARCHIVES folder fails:
// the disk did not confirm the copy. The clerk reads that, in the session's language, with
// the copy, the previous one (gone, or kept under the name the quit gave it) and what to
// do, never that the copy was not made nor that the previous one is kept as it was; the
// quit ends on an error. The note vouches for no last copy: the next quit copies the book
// again, keeping the copy the disk did not confirm, and its note vouches for the new one.
TEST_F(Retours, une_copie_que_le_disque_ne_confirme_pas_se_dit_telle_et_la_sortie_suivante_la_refait) {
    struct Dit {
        const Textes& t;
        std::string place, disparue, gardee, faire, non_faite, telle_quelle;
    };
    const Dit langues[] = {
        {Francais, "La nouvelle copie de sauvegarde de la base a pris la place de la précédente, mais le disque n'a "
                   "pas confirmé son écriture :\n",
         "La copie précédente n'existe plus.", "La copie précédente, du ",
         "Vérifiez le disque : la prochaine sortie refera la copie.", "n'a pas été faite", "gardée telle quelle"},
        {Arabe, "أخذت النسخة الاحتياطية الجديدة للقاعدة مكان السابقة، لكن القرص لم يؤكد كتابتها :\n",
         "النسخة السابقة لم تعد موجودة.", "النسخة السابقة، المؤرخة في ",
         "افحص القرص : ستُحفظ النسخة من جديد عند المغادرة القادمة.", "لم تُحفظ", "محفوظة كما هي"},
    };
    for (const Dit& l : langues)
        for (const bool suite : {true, false}) {
            SCOPED_TRACE(std::string(l.t.langue == 1 ? "ar" : "fr") + (suite ? " suite" : " pas la suite"));
            Ecrire_config(l.t.langue);
            ASSERT_TRUE(Redemarrer());
            Messages();
            Journee_ordinaire();
            if (!suite) {
                ASSERT_TRUE(Quitter());
                Messages();
                Ecrire(Base(), Contenu(Base()));  // written in place by hand: not the copy's continuation
                ASSERT_TRUE(Redemarrer());
                Messages();
            }
            store::etat().Base_donnees.Execute("UPDATE Chapitres SET libelle = libelle || '+' WHERE num = 1",
                                               dao::dbFailOnError);
            const std::string precedente = Contenu(Copie());
            const std::vector<fs::path> avant = Copies_gardees();
            // The placement syncs the folder before its rename and after it: the second fails.
            std::optional<dao::Panne_fichier_injectee> panne;
            shell::Etape_maintenance = [&](std::string_view e) {
                if (e == "renommage" && !panne)
                    panne.emplace(2, dao::Operation_fichier::Synchronisation_dossier, dao::Panne::Entree_sortie);
            };
            const std::vector<std::string> dit = Quitter_et_lire();
            shell::Etape_maintenance = nullptr;
            ASSERT_TRUE(panne.has_value());
            EXPECT_FALSE(dao::Panne_fichier_en_attente());
            panne.reset();
            EXPECT_EQ(code_fin, store::Code_fin_erreur);
            const std::string non_confirmee = Contenu(Copie());
            EXPECT_FALSE(non_confirmee == precedente);
            EXPECT_EQ(Lignes_de_la_base(Copie()), Lignes_de_la_base(Base()));
            // Kept first when the book was not its continuation, told so, and named again.
            std::vector<fs::path> gardees;
            for (const fs::path& p : Copies_gardees())
                if (std::find(avant.begin(), avant.end(), p) == avant.end()) gardees.push_back(p);
            ASSERT_EQ(gardees.size(), suite ? 0u : 1u);
            ASSERT_EQ(dit.size(), suite ? 1u : 2u);
            const std::string& m = dit.back();
            EXPECT_EQ(m.rfind(l.place, 0), 0u) << m;
            EXPECT_NE(m.find(Copie().string()), std::string::npos) << m;
            if (suite) {
                EXPECT_NE(m.find(l.disparue), std::string::npos) << m;
            } else {
                EXPECT_TRUE(Contenu(gardees[0]) == precedente);
                EXPECT_EQ(dit[0].rfind(l.t.gardee, 0), 0u) << dit[0];
                EXPECT_NE(m.find(l.gardee), std::string::npos) << m;
                EXPECT_NE(m.find(gardees[0].string()), std::string::npos) << m;
                EXPECT_EQ(m.find(l.disparue), std::string::npos) << m;
            }
            EXPECT_NE(m.find(l.faire), std::string::npos) << m;
            // The system's reason, with the folder that was not synced.
            EXPECT_NE(m.find("n'a pas pu être synchronisé"), std::string::npos) << m;
            EXPECT_NE(m.find(Archives().string()), std::string::npos) << m;
            for (const std::string& faux : {l.non_faite, l.telle_quelle}) EXPECT_EQ(m.find(faux), std::string::npos) << m;

            // The note vouches for no last copy, nor for the book as one's continuation.
            const shell::Note_de_sortie note = shell::Note_de_sortie::Lire(dossier);
            EXPECT_FALSE(note.Copie_prouvee(Copie()));
            EXPECT_TRUE(note.copie.vide());
            EXPECT_TRUE(note.suite.vide());
            EXPECT_TRUE(note.copie_de.vide());

            // The next session: the quit copies the unchanged book again, the copy the disk
            // did not confirm kept first, and the new one vouched for.
            ASSERT_TRUE(Redemarrer());
            Messages();
            const std::vector<fs::path> avant_suivante = Copies_gardees();
            Copie_gardee_et_dite(Quitter_et_lire(), avant_suivante, non_confirmee, l.t);
            EXPECT_NE(code_fin, store::Code_fin_erreur);
            EXPECT_TRUE(shell::Note_de_sortie::Lire(dossier).Copie_prouvee(Copie()));
            EXPECT_EQ(Lignes_de_la_base(Copie()), Lignes_de_la_base(Base()));
        }
}

// What escapes the clerk's account without a way to change the book: a file of another
// account (an administrator's copy of a template), a file with a name outside the folder
// (a snapshot of its templates by links) beside files whose names all lie in it, a disk
// that shows every file open to all and keeps no mode (vfat, exFAT). Three sessions of an
// unchanged book: the first start tells it once, in the session's language; no start
// after it does; no quit copies the book again, keeps another copy or gives a reason.
TEST_F(Retours, trois_sorties_d_un_livre_inchange_ne_gardent_rien_et_ce_qui_echappe_au_compte_se_dit_une_fois) {
    const fs::path instantane = dossier.string() + "_instantane";
    const struct {
        const char* nom;
        int langue;
        std::function<void()> faire;
        std::function<std::string()> dit;  // the line of what the start tells
    } cas[] = {
        {"a file of another account", -1,
         [&] {
             Ecrire(dossier / "ZEM_00_admin.MDB", Contenu(dossier / "ZEM_00.MDB"));
             ASSERT_EQ(::chown((dossier / "ZEM_00_admin.MDB").c_str(), 60002, 60002), 0);
         },
         [] { return std::string("\n  ZEM_00_admin.MDB : il appartient à un autre compte, qui peut le changer.\n"); }},
        {"a second name outside the folder, and names within it", 1,
         [&] {
             fs::create_directories(instantane);
             fs::create_hard_link(dossier / "ZEM_00.MDB", instantane / "ZEM_00.MDB");
             fs::create_hard_link(dossier / "ZEM_CFIG.CFG", dossier / "ZEM_CFIG.CFG.bak");
         },
         [] {
             return "\n  " + std::string(rt::Marque_droite_gauche) + rt::De_gauche_a_droite("ZEM_00.MDB") +
                    " : له اسم آخر خارج المجلد (رابط)، يمكن تغييره من خلاله.\n";
         }},
        {"a disk that keeps no modes", -1,
         [&] {
             for (const fs::path& p : {dossier, dossier / "ZEM_00.MDB"}) ASSERT_EQ(::chmod(p.c_str(), 0777), 0);
             rt::Simuler_disque_sans_modes(true);
         },
         [&] {
             return "\n  " + dossier.string() +
                    " : son disque ne garde pas les droits des fichiers (vfat, exFAT) : tout compte de cette machine "
                    "peut y écrire.\n";
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        if (&c != &cas[0]) {
            TearDown();
            SetUp();
        } else if (::geteuid() != 0) {
            continue;  // another account's file is made by the administrator only
        }
        Ecrire_config(c.langue);
        Journee_ordinaire();
        ASSERT_TRUE(Quitter());
        Messages();
        c.faire();
        const rt::Etat_fichier copie = rt::Etat_du_fichier(Copie());
        for (int session = 0; session < 3; ++session) {
            SCOPED_TRACE(session);
            h.clear_progressions();
            ASSERT_TRUE(Redemarrer());
            const std::vector<std::string> m = Messages();
            if (session == 0) {
                ASSERT_EQ(m.size(), 1u);
                EXPECT_NE(m[0].find(c.dit()), std::string::npos) << m[0];
            } else {
                EXPECT_TRUE(m.empty()) << m[0];
            }
            // The book as the last quit left it: not read again.
            EXPECT_TRUE(h.progressions().empty());
            const std::vector<std::string> dit = Quitter_et_lire();
            EXPECT_TRUE(dit.empty()) << dit[0];
            EXPECT_TRUE(Copies_gardees().empty());
            EXPECT_TRUE(rt::Etat_du_fichier(Copie()) == copie);
        }
        rt::Simuler_disque_sans_modes(false);
        fs::remove_all(instantane);
    }
}

// A snapshot of the whole program folder by links (cp -al) gives the book and its last copy
// a second name each, which changes their inodes and nothing of their bytes. Three sessions
// of the unchanged book after it, in each language: no quit keeps a copy or gives a
// reason, and the last copy stays the one made before the snapshot. A book written after
// such a snapshot by another program, its size and times put back as they were (touch -d),
// is still caught: its quit keeps the last copy and gives the true reason.
TEST_F(Retours, un_instantane_du_dossier_par_liens_ne_fait_garder_aucune_copie_d_un_livre_inchange) {
    const fs::path instantane = dossier.string() + "_instantane";
    auto prendre_instantane = [&] {
        fs::remove_all(instantane);
        ASSERT_EQ(std::system(("cp -al '" + dossier.string() + "' '" + instantane.string() + "'").c_str()), 0);
        ASSERT_GE(fs::hard_link_count(Base()), 2u);
        ASSERT_GE(fs::hard_link_count(Copie()), 2u);
    };
    for (const int langue : {-1, 1}) {
        SCOPED_TRACE(langue);
        if (langue == 1) {
            TearDown();
            SetUp();
        }
        Ecrire_config(langue);
        Journee_ordinaire();
        ASSERT_TRUE(Quitter());
        Messages();
        prendre_instantane();
        const std::string derniere = Contenu(Copie());
        for (int session = 0; session < 3; ++session) {
            SCOPED_TRACE(session);
            ASSERT_TRUE(Redemarrer());
            // What escapes the account through the snapshot's names, told once: the files of
            // the folder, never the program's own notes.
            const std::vector<std::string> m = Messages();
            if (session == 0) {
                ASSERT_EQ(m.size(), 1u);
                EXPECT_NE(m[0].find("ZEM_"), std::string::npos) << m[0];
                EXPECT_EQ(m[0].find(".tamervila."), std::string::npos) << m[0];
                const std::string dites = Contenu(dossier / shell::Fichier_ouvertures_dites);
                EXPECT_NE(dites.find(" ZEM_BASE.MDB\n"), std::string::npos) << dites;
                EXPECT_EQ(dites.find(".tamervila."), std::string::npos) << dites;
            } else {
                EXPECT_TRUE(m.empty()) << m[0];
            }
            const std::vector<std::string> dit = Quitter_et_lire();
            EXPECT_TRUE(dit.empty()) << dit[0];
            EXPECT_TRUE(Copies_gardees().empty());
            EXPECT_TRUE(Contenu(Copie()) == derniere);
        }
    }
    fs::remove_all(instantane);

    // Another program's write: a chapter's caption of the same length, the book's size,
    // last write and mode as the last quit left them, after a new snapshot.
    Ecrire_config(-1);
    ASSERT_TRUE(Redemarrer());
    Messages();
    ASSERT_TRUE(Quitter());
    Messages();
    prendre_instantane();
    const std::string derniere = Contenu(Copie());
    struct stat avant {};
    ASSERT_EQ(::stat(Base().c_str(), &avant), 0);
    Executer_sql("UPDATE Chapitres SET libelle = 'Aidez' WHERE num = 1");
    const timespec temps[2] = {avant.st_atim, avant.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, Base().c_str(), temps, 0), 0);
    struct stat apres {};
    ASSERT_EQ(::stat(Base().c_str(), &apres), 0);
    ASSERT_EQ(apres.st_size, avant.st_size);
    ASSERT_EQ(apres.st_ino, avant.st_ino);
    ASSERT_FALSE(Contenu(Base()) == derniere);
    ASSERT_TRUE(Redemarrer());
    Messages();
    EXPECT_EQ(Valeur("SELECT libelle FROM Chapitres WHERE num = 1").to_text(), "Aidez");
    const std::vector<std::string> dit = Quitter_et_lire();
    ASSERT_EQ(dit.size(), 1u);
    EXPECT_EQ(dit[0].rfind(Francais.gardee + " (elle n'est plus telle que la dernière sortie de Tamervila l'a laissée)", 0),
              0u)
        << dit[0];
    const std::vector<fs::path> gardees = Copies_gardees();
    ASSERT_EQ(gardees.size(), 1u);
    EXPECT_TRUE(Contenu(gardees[0]) == derniere);
    fs::remove_all(instantane);
}

// A repair that lost rows names, in its report, the archive holding the last copy. A quit
// whose replacement of the last copy then fails leaves that archive where the report said,
// and so does every later quit, through the bound of the kept copies too.
TEST_F(Retours, une_sortie_qui_echoue_apres_une_reparation_garde_l_archive_que_le_rapport_nomme) {
    const std::string derniere = Recettes_abimees_apres_la_copie();
    h.answer(forms::vbNo);
    h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
    EXPECT_FALSE(Redemarrer());
    const std::vector<std::string> m = Messages();
    ASSERT_FALSE(m.empty());
    const std::vector<fs::path> nommees = Copies_gardees();
    ASSERT_EQ(nommees.size(), 1u);
    const fs::path nommee = nommees[0];
    ASSERT_NE(m.back().find("ARCHIVES/" + nommee.filename().string()), std::string::npos) << m.back();
    EXPECT_NE(m.back().find("importez cette archive"), std::string::npos) << m.back();

    // The quit after the repair: its copy's rename fails.
    ASSERT_TRUE(Redemarrer());
    Messages();
    shell::Etape_maintenance = [](std::string_view etape) {
        if (etape == "renommage") throw dao::Erreur(dao::errDiskIO, "Erreur de disque ou de réseau.");
    };
    const std::vector<std::string> dit = Quitter_et_lire();
    shell::Etape_maintenance = nullptr;
    ASSERT_EQ(dit.size(), 1u);
    EXPECT_EQ(dit[0].rfind("La copie de sauvegarde de la base n'a pas été faite.", 0), 0u) << dit[0];
    EXPECT_EQ(Copies_gardees(), nommees);
    EXPECT_TRUE(Contenu(nommee) == derniere);

    // Quits that keep copy after copy: the named one stays beside the newest ones.
    for (int i = 0; i < shell::Copies_gardees_par_sorte + 2; ++i) {
        ASSERT_TRUE(Redemarrer());
        Messages();
        EXPECT_EQ(Quitter_et_lire().size(), 1u);
        Ecrire(Base(), Contenu(Base()));  // not the last copy's continuation
    }
    const std::vector<fs::path> restent = Copies_gardees();
    EXPECT_EQ(restent.size(), size_t(shell::Copies_gardees_par_sorte) + 1);
    EXPECT_TRUE(std::find(restent.begin(), restent.end(), nommee) != restent.end());
    EXPECT_TRUE(Contenu(nommee) == derniere);
}

// The quit removes the oldest kept copies once three newer ones passed the whole check:
// those kept while the note of the quit vouched for the last copy; not those kept when it
// could not (the note gone), which never stand for an older one. A file of a kept copy's
// name that the program did not keep stays.
TEST_F(Retours, au_dela_de_leur_nombre_les_plus_anciennes_copies_gardees_s_en_vont) {
    const fs::path du_commis = Archives() / "20200101_000000_COPIE.ZEM";
    Journee_ordinaire();
    fs::copy_file(Copie(), du_commis);
    std::vector<fs::path> faites;  // the copies kept, in order
    // A session on a book that is not the last copy's continuation; `sans_note`: the note
    // of the last quit gone before it.
    auto session = [&](bool sans_note) {
        ASSERT_TRUE(Quitter());
        Messages();
        Ecrire(Base(), Contenu(Base()));
        if (sans_note) fs::remove(dossier / shell::Fichier_note_de_sortie);
        ASSERT_TRUE(Redemarrer());
        Messages();
        const std::vector<fs::path> avant = Copies_gardees();
        const std::vector<std::string> dit = Quitter_et_lire();
        ASSERT_EQ(dit.size(), 1u);
        for (const fs::path& p : Copies_gardees())
            if (std::find(avant.begin(), avant.end(), p) == avant.end()) faites.push_back(p);
        ASSERT_TRUE(Redemarrer());
        Messages();
    };
    auto restent = [&](std::vector<size_t> rangs) {
        std::vector<fs::path> v{du_commis};
        for (size_t r : rangs) v.push_back(faites.at(r));
        std::sort(v.begin(), v.end());
        return v;
    };
    for (int i = 0; i < 4; ++i) session(false);
    ASSERT_EQ(faites.size(), 4u);
    EXPECT_EQ(Copies_gardees(), restent({1, 2, 3}));
    // Two kept while nothing vouched for the last copy: they stand for none older.
    session(true);
    session(true);
    EXPECT_EQ(Copies_gardees(), restent({1, 2, 3, 4, 5}));
    session(false);
    EXPECT_EQ(Copies_gardees(), restent({2, 3, 4, 5, 6}));
    EXPECT_TRUE(fs::exists(du_commis));
}
}  // namespace
}  // namespace test_shell

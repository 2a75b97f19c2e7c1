#include "shell/maintenance.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>

#include "platform/dao/controle.h"
#include "platform/dao/dao.h"
#include "platform/forms/progression.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/nombres.h"
#include "shell/acces.h"
#include "shell/commun.h"
#include "shell/dossier.h"
#include "shell/copie.h"
#include "shell/copies_gardees.h"
#include "store/base.h"
#include "store/confiance.h"
#include "store/cumuls.h"
#include "store/format.h"
#include "store/schema.h"
#include "store/suivi.h"

namespace shell {

namespace fs = std::filesystem;

std::function<void(std::string_view)> Etape_maintenance;

void Etape_de_maintenance(std::string_view etape) {
    if (Etape_maintenance) Etape_maintenance(etape);
}

dao::Avancement Avancement_de_maintenance() {
    return [derniere = std::string()](std::string_view etape, int64_t, int64_t) mutable {
        if (etape == derniere) return;
        derniere = etape;
        Etape_de_maintenance(etape);
    };
}

std::vector<std::string> Supprimer_restes(const fs::path& dossier) {
    rt::Supprimer_provisoires(dossier);
    const fs::path archives = rt::Fichier_du_dossier(dossier, "ARCHIVES");
    std::error_code ec;
    if (fs::is_directory(archives, ec)) rt::Supprimer_provisoires(archives);
    // The work file and the journal the engine kept beside it while the repair
    // wrote: a repair stopped midway leaves both, or the journal alone.
    auto supprimer = [&](const std::string& nom) {
        if (rt::Fichier_present(dossier, nom)) Supprimer_si_present(rt::Fichier_du_dossier(dossier, nom));
    };
    supprimer(Fichier_reparation);
    for (const std::string_view journal : rt::Journaux) supprimer(Fichier_reparation + std::string(journal));
    // A put-back or a repair stopped between its two steps: the book, still in its place,
    // had just been given the name it was to be kept under.
    std::vector<std::string> restes =
        dao::DBEngine::Reprendre_mise_en_place(rt::Fichier_du_dossier(dossier, "ZEM_BASE.MDB").string()).restes;
    // The same of the quit's copy stopped while it set aside the journals beside the last copy.
    if (fs::is_directory(archives, ec))
        for (std::string& r :
             dao::DBEngine::Reprendre_mise_en_place(rt::Fichier_du_dossier(archives, "ZEM_BASE.MDB").string()).restes)
            restes.push_back(std::move(r));
    return restes;
}

std::string Texte_journaux_non_remis(const std::vector<std::string>& restes, bool arabe) {
    std::string noms;
    for (const std::string& r : restes) noms += (noms.empty() ? "'" : ", '") + r + "'";
    return arabe ? "تعذر إرجاع ملف السجل " + noms +
                       " إلى جانب ملفه بعد عملية توقفت في منتصفها. ستُعاد المحاولة في التشغيل القادم؛ لا تحذفه."
                 : "Le journal " + noms +
                       " n'a pas pu être remis à côté de son fichier après une opération arrêtée en cours de route. "
                       "Il le sera au prochain démarrage ; ne le supprimez pas.";
}

void Sauvegarder_base(const fs::path& base, const fs::path& cible, const std::string& titre) {
    rt::Supprimer_provisoires(rt::Dossier_de(cible));
    forms::Progression progression(titre, true);
    Etape_de_maintenance("copie");
    dao::DBEngine::BackupDatabase(base.string(), cible.string(), Etape_maintenance, progression.Rapport());
}

fs::path Fichier_horodate(const fs::path& dossier, std::string_view debut, std::string_view fin, std::time_t quand) {
    return rt::Nom_horodate(dossier, debut, fin, quand);
}

namespace {

// When a file was last written, in the form `format` (strftime's); "" when it cannot be told.
std::string Ecriture_du_fichier(const fs::path& fichier, const char* format) {
    const rt::Etat_fichier etat = rt::Etat_du_fichier(fichier);
    if (etat.vide()) return {};
    const std::time_t t = static_cast<std::time_t>(etat.ecriture_s);
    std::tm local{};
    localtime_r(&t, &local);
    char texte[32];
    std::strftime(texte, sizeof texte, format, &local);
    return texte;
}

}  // namespace

std::string Ecrit_le(const fs::path& fichier) { return Ecriture_du_fichier(fichier, "%d/%m/%Y %H:%M"); }

bool Livre_refuse(long numero) {
    return numero == dao::errCannotOpen || numero == store::errFormat || numero == dao::errItemNotFound ||
           numero == dao::errTypeMismatch;
}

namespace {

// The end of a kept copy's name.
constexpr std::string_view Fin_copie_gardee = "_COPIE.ZEM";

// A name of the folder of `copie`, of a kept copy's form, that holds that very file.
fs::path Nom_garde_de(const fs::path& copie) {
    for (const fs::path& nom : rt::Autres_noms(copie))
        if (nom.filename().string().ends_with(Fin_copie_gardee)) return nom;
    return {};
}

}  // namespace

fs::path Garder_derniere_copie(const fs::path& copie) {
    std::error_code ec;
    if (!fs::is_regular_file(copie, ec) || fs::file_size(copie, ec) == 0 ||
        dao::DBEngine::Nature_fichier(copie.string()) != dao::DBEngine::Nature::Base)
        return {};
    if (fs::path deja = Nom_garde_de(copie); !deja.empty()) return deja;
    const rt::Etat_fichier etat = rt::Etat_du_fichier(copie);
    const fs::path dossier = rt::Dossier_de(copie);
    const fs::path nom = Fichier_horodate(dossier, "", Fin_copie_gardee, static_cast<std::time_t>(etat.ecriture_s));
    // A second name of the same file, or on a disk whose files have one name only its
    // bytes, proved, with the journal files another program left beside it: none of them
    // stays beside the copy that takes its place.
    dao::DBEngine::Garder_sous(copie.string(), nom.string());
    return nom;
}

Copie_de_sortie Sauvegarder_a_la_sortie(const fs::path& dossier, const fs::path& base, const rt::Etat_fichier& livre,
                                        Note_de_sortie& note, bool suite) {
    const fs::path archives = rt::Fichier_du_dossier(dossier, "ARCHIVES");
    const fs::path cible = rt::Fichier_du_dossier(archives, "ZEM_BASE.MDB");
    const bool prouvee = note.Copie_prouvee(cible);
    // Until a copy of it takes the last one's place, the book is that copy's continuation
    // only when the session's was and the copy is still the one noted.
    note.suite = suite && prouvee ? rt::Etat_du_fichier(base) : rt::Etat_fichier();
    Copie_de_sortie fait;
    // A book the session replaced is never taken for the one the copy took, even where the
    // disk, renumbering its files, shows the same size, header and second of last write.
    if (!livre.vide() && suite && livre == note.copie_de && prouvee) {
        note.suite = rt::Etat_du_fichier(base);
        return fait;
    }
    rt::Supprimer_provisoires(archives);
    forms::Progression progression("Sauvegarde de la base", true);
    store::Suivi suivi(progression);
    Etape_de_maintenance("copie");
    Cumuls_verifies cumuls = Cumuls_verifies::Non_compares;
    rt::Etat_fichier copie_de, gardee_avant;
    std::vector<std::string> ecartes;
    // The names the last copy had before this quit (a repair's kept archive, a quit stopped
    // midway): whatever befalls the copy, they stay.
    const std::vector<fs::path> noms_avant = rt::Autres_noms(cible);
    try {
        // The copy takes the last one's place only once it has passed the whole check an
        // archive passes at its import, its balances its rows'; the last copy of a book that
        // is not its continuation is kept first.
        copie_de = dao::DBEngine::Copier_base(
            base.string(), cible.string(), Etape_maintenance, suivi.Avancement(), [&](const std::string& copie) {
                dao::Workspace espace = dao::DBEngine::CreateWorkspace("Verification", "ADMIN", "");
                dao::Database db = espace.OpenDatabase(copie);
                try {
                    cumuls = Verifier_livre(db, copie, "la copie", suivi.Avancement());
                } catch (...) {
                    db.Close();
                    throw;
                }
                db.Close();
                if (cumuls == Cumuls_verifies::Differents)
                    throw Cumuls_de_la_copie_faux("Les cumuls de la copie ne correspondent pas à ses lignes.");
                if (suite && prouvee) return;
                fait.gardee = Garder_derniere_copie(cible);
                gardee_avant = rt::Etat_du_fichier(cible);
                // The digest of its bytes read as part of the quit's work, its progress shown.
                Noter_copie_gardee(dossier, fait.gardee, prouvee, false, [&](int64_t lu, int64_t total) {
                    progression.Rapporter("Lecture de la copie gardée", lu, total);
                });
            },
            &ecartes);
    } catch (const dao::Erreur_apres_mise_en_place& e) {
        // The copy holds the last one's name, the disk did not confirm it: the note names
        // neither that copy nor the one it replaced, nor the book as either's continuation.
        fait.faite = true;
        fait.non_confirmee = e;
        note.copie = {};
        note.copie_de = {};
        note.suite = {};
        return fait;
    } catch (...) {
        // Not replaced: the last copy is still in its place, and the name it was kept under
        // goes. Only a second name changed its state, which the note follows.
        const bool deja = std::find(noms_avant.begin(), noms_avant.end(), fait.gardee) != noms_avant.end();
        // The journals moved beside the kept name go back with it.
        if (!fait.gardee.empty() && !deja && !Copie_nommee(dossier, fait.gardee) &&
            rt::Etat_du_fichier(cible) == gardee_avant &&
            dao::DBEngine::Reprendre_garde(cible.string(), fait.gardee.string()).empty() && prouvee)
            note.copie = rt::Etat_du_fichier(cible);
        try {
            throw;
        } catch (const dao::Erreur& e) {
            if (e.Number == dao::errAnnule && suivi.Annulee()) throw forms::Annulation();
            throw;
        }
    }
    fait.faite = true;
    // Journal files another program left beside a last copy that was not kept.
    Noter_ecartes(dossier, ecartes);
    fait.ecartes.assign(ecartes.begin(), ecartes.end());
    note.copie_de = copie_de;
    note.copie = rt::Etat_du_fichier(cible);
    note.suite = rt::Etat_du_fichier(base);
    // The book as the copy took it passed the whole check: the next start trusts it while
    // it finds it so, unless its balances were not compared (that start compares them).
    note.livre = cumuls == Cumuls_verifies::Conformes ? copie_de : rt::Etat_fichier();
    return fait;
}

bool Panne_de_disque(long numero) {
    return numero == dao::errDiskIO || numero == dao::errDiskFull || numero == Erreur_disque_plein ||
           numero == Erreur_entree_sortie;
}

Derniere_copie::Derniere_copie(const fs::path& dossier, const fs::path& base, const dao::Avancement& avancement)
    : base_(base),
      copie_(rt::Fichier_du_dossier(rt::Fichier_du_dossier(dossier, "ARCHIVES"), "ZEM_BASE.MDB")),
      garde_(Fichier_horodate(rt::Dossier_de(base), "ZEM_BASE_REMPLACEE_")) {
    std::error_code ec;
    if (!fs::is_regular_file(copie_, ec)) return;
    faite_le_ = Ecrit_le(copie_);
    // A journal beside the copy holds what the file alone is not (another program wrote to
    // it and did not finish): the copy is never put back as it lies.
    journal_ = dao::DBEngine::Journal_a_jouer(copie_.string());
    if (!journal_.empty()) return;
    try {
        rt::Supprimer_provisoires(rt::Dossier_de(base));
        provisoire_ = std::make_unique<rt::Fichier_provisoire>(rt::Dossier_de(base));
        Copier_dans(copie_, *provisoire_, [&](int64_t fait, int64_t total) {
            if (avancement) avancement("Copie de la dernière copie", fait, total);
        });
        Verifier_base_programme(provisoire_->Chemin(), avancement);
    } catch (const rt::Erreur_numerotee& e) {
        // A copy that cannot be read or fails the check is no way back; a disk that fails or
        // is full under the work says nothing of the copy, and is told as what it is.
        if (Panne_de_disque(e.Number)) panne_ = rt::Erreur_decrite{e.Number, e.Description};
        provisoire_.reset();
    }
}

Derniere_copie::~Derniere_copie() = default;

int64_t Derniere_copie::Lignes(const std::string& table) const {
    // A name of the program's schema: letters, digits and underscores only.
    if (!provisoire_ || table.empty() ||
        table.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        return -1;
    try {
        dao::Workspace espace = dao::DBEngine::CreateWorkspace("Lignes", "ADMIN", "");
        dao::Database db = espace.OpenDatabase(provisoire_->Chemin().string());
        int64_t n = -1;
        try {
            n = db.OpenRecordset("SELECT count(*) FROM [" + table + "]")(0).Long();
        } catch (const dao::Erreur&) {
        }
        db.Close();
        return n;
    } catch (const dao::Erreur&) {
        return -1;
    }
}

fs::path Derniere_copie::Garder_en_archive() {
    // The last copy's own file under a kept copy's name: the name the next quit finds it
    // under, and keeps, before a copy of the repaired book takes its place.
    fs::path archive = Garder_derniere_copie(copie_);
    if (archive.empty()) rt::Erreur_systeme(ENOENT, copie_.string());
    // Checked just now, and named by the report of the repair: never removed by the program.
    Noter_copie_gardee(rt::Dossier_de(base_), archive, true, true);
    provisoire_.reset();
    return archive;
}

fs::path Derniere_copie::Mettre_en_place() {
    // The name told the clerk, unless it was taken meanwhile.
    fs::path gardee = garde_;
    for (int essai = 0;; ++essai) {
        try {
            const dao::Mise_en_place fait =
                dao::DBEngine::Remplacer_en_gardant(*provisoire_, base_.string(), gardee.string(), Etape_maintenance);
            if (fait.gardee.empty()) gardee.clear();
            ecartes_.assign(fait.ecartes.begin(), fait.ecartes.end());
            Noter_ecartes(rt::Dossier_de(base_), fait.ecartes);
            break;
        } catch (const dao::Erreur& e) {
            if (e.Number != dao::errDatabaseExists || essai == 3) throw;
            gardee = Fichier_horodate(rt::Dossier_de(base_), "ZEM_BASE_REMPLACEE_");
        }
    }
    provisoire_.reset();
    // Set aside once the last copy that took its place passed the whole check.
    if (!gardee.empty()) Noter_copie_gardee(rt::Dossier_de(base_), gardee, true, false);
    return gardee;
}

namespace {

// A refusal of the archive names the file the clerk chose, never the program's
// copy of it beside the database.
std::string Au_nom_de(std::string description, const fs::path& copie, const fs::path& source) {
    const std::string provisoire = copie.string(), choisi = source.string();
    for (size_t p = description.find(provisoire); p != std::string::npos;
         p = description.find(provisoire, p + choisi.size()))
        description.replace(p, provisoire.size(), choisi);
    if (description.find(choisi) == std::string::npos) description = "Archive '" + choisi + "' : " + description;
    return description;
}

// What an import that failed says beside its error: the book was not touched.
constexpr const char* Base_intacte = "\nLa base de données est restée telle qu'elle était.";

// A fault of the disk (an input or output error, a full disk) met while the working
// copy is checked is a fault of the program folder's disk, where that copy is: told
// with the file it was met on, never as the archive's.

std::string Sur_la_copie(const std::string& description, const fs::path& copie) {
    return description + " : '" + copie.string() + "' (la copie de travail de l'archive, dans le dossier du programme)";
}

}  // namespace

std::vector<fs::path> Importer_fichier(const fs::path& source, const fs::path& base, const dao::Avancement& avancement) {
    // A journal beside the archive holds part of its content, or a transaction
    // under way: the file alone is not the archive.
    if (dao::DBEngine::HasJournal(source.string()))
        throw dao::Erreur(dao::errInUse, "Impossible d'utiliser '" + source.string() +
                                             "' : un journal de transaction se trouve à côté du fichier.");
    // Every failure below leaves the book as it was, and says so; a file's error names
    // the file it was met on (the archive read, the working copy written, the book
    // replaced).
    try {
        rt::Supprimer_provisoires(rt::Dossier_de(base));
        rt::Fichier_provisoire copie(rt::Dossier_de(base));
        Etape_de_maintenance("copie");
        Copier_dans(source, copie, [&](int64_t fait, int64_t total) {
            if (avancement) avancement("Copie de l'archive", fait, total);
        });
        Etape_de_maintenance("verification");
        try {
            Verifier_base_programme(copie.Chemin(), avancement);
        } catch (const dao::Erreur& e) {
            if (e.Number == dao::errAnnule) throw;
            throw dao::Erreur(e.Number, Panne_de_disque(e.Number) ? Sur_la_copie(e.Description, copie.Chemin())
                                                                  : Au_nom_de(e.Description, copie.Chemin(), source));
        } catch (const rt::Erreur_fichier& e) {
            throw rt::Erreur_fichier(e.Number, Sur_la_copie(e.Description, copie.Chemin()));
        }
        // Put in the book's place as every file that takes its name: the journal files
        // another program left beside the book are set aside, never played into it.
        const dao::Mise_en_place fait = dao::DBEngine::Remplacer_en_gardant(copie, base.string(), {}, Etape_maintenance);
        Noter_ecartes(rt::Dossier_de(base), fait.ecartes);
        return {fait.ecartes.begin(), fait.ecartes.end()};
    } catch (const dao::Erreur_apres_mise_en_place& e) {
        // The archive's copy took the book's place; the disk did not confirm its folder.
        throw dao::Erreur(e.Number, e.Description + "\nL'archive a pris la place de la base, mais le disque n'a pas "
                                                    "confirmé l'écriture de son dossier : vérifiez le disque avant de "
                                                    "continuer.");
    } catch (const dao::Erreur& e) {
        if (e.Number == dao::errAnnule) throw;
        throw dao::Erreur(e.Number, e.Description + Base_intacte);
    } catch (const rt::Erreur_fichier& e) {
        // Its text carries the file's path beside its description.
        throw rt::Erreur_fichier(e.Number, e.what() + std::string(Base_intacte));
    }
}

Cumuls_verifies Verifier_livre(dao::Database& db, const fs::path& fichier, std::string_view quoi,
                               const dao::Avancement& avancement, const std::function<void()>& apres_preuve) {
    const std::string chemin = fichier.string();
    auto etape = [&](const std::string& nom) {
        if (avancement) avancement(nom, 0, 0);
    };
    // Nothing of the file runs before it is proved the program's own: its format, then its
    // schema as the file holds it, which must be a release's.
    etape("Schéma de " + std::string(quoi));
    const int64_t format = store::Prouver_archive(db);
    if (apres_preuve) apres_preuve();
    // Its values are checked in the same reading of its rows as its indexes; a fault of
    // the file comes first, then its counters, then the first value refused.
    etape("Contrôle du fichier");
    // The running balances of a book of this release are compared with its rows beside
    // the check's readers, within its hold on the file, and trusted while the file stays
    // so when they are its rows'. A failure of that reading is left to a comparison made
    // again later, after the check has told the file's faults; the clerk's Cancel stops
    // it all.
    Cumuls_verifies cumuls = Cumuls_verifies::Non_compares;
    const bool courante = format >= store::Format_courant;
    const std::optional<dao::ValeurRefusee> refusee =
        dao::Verifier_fichier_avec(chemin, store::Regles_contenu(db), [&] {
            if (!courante) return;
            try {
                cumuls = store::Relever_cumuls(db) ? Cumuls_verifies::Conformes : Cumuls_verifies::Differents;
            } catch (const dao::Erreur& e) {
                if (e.Number == dao::errAnnule) throw;
            }
        });
    etape("Contenu de " + std::string(quoi));
    store::Verifier_compteurs(db);
    if (refusee) store::Refuser_valeur(db, *refusee);
    store::confiance().Etablir(db, store::Confiance::Prouve | store::Confiance::Entier);
    return cumuls;
}

void Verifier_base_programme(const fs::path& fichier, const dao::Avancement& avancement) {
    const std::string chemin = fichier.string();
    dao::Workspace espace = dao::DBEngine::CreateWorkspace("Verification", "ADMIN", "");
    dao::Database db = espace.OpenDatabase(chemin);
    try {
        // The optimizer's statistics it carries are not the book's: the plans of the
        // book's queries stay those its indexes give.
        Verifier_livre(db, fichier, "l'archive", avancement, [&] { db.Statistiques_Supprimer(); });
        // Codes made otherwise than by this program could make each check of the code
        // prompt as slow and as large as they please.
        dao::Recordset mdps = db.OpenRecordset("MDPS");
        if (!mdps.Eof()) {
            for (const auto& [drapeau, empreinte] : {std::pair{"C1", "C3"}, std::pair{"c11", "c13"}})
                if (mdps(drapeau).Bool() && !Empreinte_valide(mdps(empreinte).Text()))
                    throw dao::Erreur(dao::errCannotOpen,
                                      "Les codes d'accès de la base '" + chemin + "' ne sont pas reconnus.");
        }
        mdps.Close();
        // A book of an earlier release is brought up to date; then it holds this
        // release's schema.
        store::Completer_base(espace, db, avancement);
        store::Verifier_schema(db);
    } catch (...) {
        db.Close();
        throw;
    }
    store::Fermer_en_confiance(db);
    // Its running balances, compared beside the check, are made again unless they were
    // its rows' and the file is still as the check read it.
    store::Essayer_ouverture(chemin, avancement);
}

void Supprimer_si_present(const fs::path& fichier) {
    std::error_code ec;
    fs::remove(fichier, ec);
}

std::string Message_erreur_courante(std::string_view debut, std::string_view separateur) {
    return rt::Texte_erreur(Erreur_courante(), separateur, debut);
}

}  // namespace shell

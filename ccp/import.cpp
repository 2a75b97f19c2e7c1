/*
 * Turns a debit file into repayments. The load reads the file through the reader of its origin and
 * flags each clean line whose account no beneficiary holds. The save reads the accounts again
 * inside one transaction, records one repayment per held line and one history row in Prelevmt, and
 * changes the lines' flags and `imp.enregistre` only after the commit. The history rows also feed
 * the duplicate test, and the print fills Tampon and textes from the same lines. Every step takes
 * its database, workspace, current exercise and print tables from store::etat().
 */
#include "ccp/import.h"

#include <cmath>
#include <utility>

#include "ccp/erreur.h"
#include "loans/operations/operations.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/encodages.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/impression.h"

namespace ccp {

namespace {

constexpr size_t Longueur_fichier = 80;  // Prelevmt.Fichier

// Singular only for 0 and 1: Lignes(1) gives "1 ligne", Lignes(3) gives "3 lignes".
std::string Lignes(long n) { return rt::Nombre_texte(n) + (n > 1 ? " lignes" : " ligne"); }

// One imported repayment, inside the caller's transaction, through the batch of the
// repayment operation every window uses (the save's one transaction holds every line,
// no savepoint per line, its statements prepared once): the Remb row (no loan, no
// article, the line's object as reference) and the beneficiary's Credit and Date_der.
// A refusal throws, so the whole save goes back.
void Enregistrer_remboursement_importe(loans::Lot_remboursements& lot, int64_t agent, const rt::Date& date,
                                       int64_t centimes, const std::string& objet) {
    loans::Remboursement r;
    r.Agent = agent;
    r.Date = date;
    // The line holds centimes and the repayment holds dinars: 150050 centimes become 1500.5.
    r.Montant = double(centimes) / 100;
    r.Mode = objet;
    r.Exercice = store::etat().Exercice_courant;
    // The dao::Erreur thrown on a refusal is caught by Enregistrer_prelevements, which reports
    // Echec without committing.
    const loans::Refus refus = lot.Enregistrer(r);
    if (refus != loans::Refus::Aucun)
        throw dao::Erreur(dao::errNoCurrentRecord,
                          "Bénéficiaire N° " + rt::Nombre_texte(agent) + " : " + loans::Texte_refus(refus));
}

}  // namespace

Comptes_agents Comptes_agents::Lire() {
    Comptes_agents c;
    dao::Lecture l(store::etat().Base_donnees, "select num, N_CCP from AGENTS where N_CCP > 0 order by num");
    while (l.Suivante()) {
        // N_CCP may come back as text or as a number, and both are turned into a double before the
        // checks below.
        const double v = l.Genre(1) == dao::Genre_valeur::Texte ? dao::Variant(std::string(l.Texte(1))).to_double()
                                                                : l.Reel(1);
        // Only a whole account names someone: 123.5 matches no line of a file.
        if (!(v >= 1 && v < 9e15) || v != std::floor(v)) continue;
        // Rows arrive in ascending num, and emplace leaves an existing key untouched, so a later
        // holder of the same account is ignored.
        c.agents_.emplace(int64_t(v), l.Entier(0));  // the first (lowest num) stays
    }
    return c;
}

int64_t Comptes_agents::Agent(int64_t compte) const {
    const auto it = agents_.find(compte);
    return it == agents_.end() ? 0 : it->second;
}

long Import_prelevements::A_enregistrer() const {
    long n = 0;
    // The `i < agents.size()` test keeps the count within `agents` if it is shorter than the
    // lines.
    for (size_t i = 0; i < lecture.lignes.size(); ++i)
        if (lecture.lignes[i].Saine() && i < agents.size() && agents[i] > 0) ++n;
    return n;
}

long Import_prelevements::Signalees() const {
    long n = 0;
    for (const Ligne_prelevement& l : lecture.lignes)
        if (l.drapeau == Drapeau::Inc || l.drapeau == Drapeau::Mont || l.drapeau == Drapeau::Intr) ++n;
    return n;
}

std::string Nom_archive(const std::filesystem::path& chemin) {
    std::string nom = rt::Trim(chemin.filename().string());
    // At most 80 characters, never a character cut in two.
    size_t n = 0, i = 0;
    while (i < nom.size() && n < Longueur_fichier) {
        const unsigned char c = static_cast<unsigned char>(nom[i]);
        // Steps by the UTF-8 lead byte, so `n` counts characters and not bytes: "é" (lead 0xC3)
        // advances `i` by 2 and `n` by 1.
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++n;
    }
    // `i` always ends on a character boundary, so the cut never splits a multi-byte character.
    return nom.substr(0, i);
}

Import_prelevements Charger_prelevements(Origine origine, const std::filesystem::path& chemin,
                                         Lecture_prelevements lecture, const Comptes_agents& comptes,
                                         const dao::Avancement& avancement) {
    Import_prelevements imp;
    imp.origine = origine;
    imp.chemin = chemin;
    imp.fichier = Nom_archive(chemin);
    imp.lecture = std::move(lecture);
    // Every line starts with no beneficiary. A flagged line keeps 0, since it is skipped below.
    imp.agents.assign(imp.lecture.lignes.size(), 0);
    const int64_t total = int64_t(imp.lecture.lignes.size());
    for (size_t i = 0; i < imp.lecture.lignes.size(); ++i) {
        // Progress is reported before each line, so the last report shows total - 1 lines done.
        if (avancement) avancement("Contrôle des bénéficiaires", int64_t(i), total);
        Ligne_prelevement& l = imp.lecture.lignes[i];
        if (!l.Saine()) continue;  // flagged lines are not looked up
        imp.agents[i] = comptes.Agent(*l.compte);
        // Only clean lines can get "Intr"; a line already flagged "Inc" or "Mont" keeps its flag.
        if (imp.agents[i] == 0) l.drapeau = Drapeau::Intr;
    }
    return imp;
}

Import_prelevements Charger_prelevements(Origine origine, const std::filesystem::path& chemin,
                                         const dao::Avancement& avancement) {
    if (avancement) avancement("Lecture du fichier", 0, 0);
    Lecture_prelevements lecture = origine == Origine::DE ? Lire_fichier_prelevements_DE(chemin)
                                                                : Lire_fichier_prelevements_CCP(chemin);
    // A failed read returns before the accounts are queried, with an empty `fichier` and no
    // `agents`.
    if (!lecture.ok()) {
        Import_prelevements imp;
        imp.origine = origine;
        imp.chemin = chemin;
        imp.lecture = std::move(lecture);
        return imp;
    }
    // The second report carries the number of lines read, with 0 as total.
    if (avancement) avancement("Lecture du fichier", int64_t(lecture.lignes.size()), 0);
    return Charger_prelevements(origine, chemin, std::move(lecture), Comptes_agents::Lire(), avancement);
}

std::vector<Fichier_archive> Fichiers_archives() {
    std::vector<Fichier_archive> v;
    // Every history row is read on each call, so Deja_sauvegarde scans the whole table.
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from Prelevmt order by Num");
    for (; !rs.Eof(); rs.MoveNext()) {
        Fichier_archive a;
        a.num = rs("Num").Long();
        a.fichier = rs("Fichier").Text();
        a.nombre = rs("Nombre").Long();
        a.total = rs("Total").Double();
        a.n_ccp = rs("N_CCP").Long();
        a.date = rs("Date").Value().to_date();
        v.push_back(std::move(a));
    }
    rs.Close();
    return v;
}

bool Deja_sauvegarde(const Import_prelevements& imp) {
    const Empreinte_prelevements e = imp.lecture.Empreinte();
    for (const Fichier_archive& a : Fichiers_archives()) {
        // Count and total must both match first; the archived total is taken to centimes, and one
        // that does not convert gets -1.
        if (a.nombre != e.nombre || rt::Centimes(a.total).value_or(-1) != e.total_centimes) continue;
        if (rt::Trim(a.fichier) == imp.fichier) return true;
        // A renamed copy still matches when its count, total, first account and first date are
        // equal.
        if (a.n_ccp == e.compte_premiere && a.date == e.date_premiere) return true;
    }
    return false;
}

std::string Import_enregistre::Message() const {
    switch (etat) {
    case Etat::Enregistre:
        // With 3 saved and 1 left aside this reads "3 lignes enregistrées, 1 ligne écartée".
        return "prélevements enregistrés avec succès\n" + Lignes(enregistrees) + " enregistrée" +
               (enregistrees > 1 ? "s" : "") + ", " + Lignes(ecartees) + " écartée" + (ecartees > 1 ? "s" : "");
    case Etat::Deja_sauvegarde: return "Fichier déjà sauvegardé";
    case Etat::Ecart_entete: return description;
    case Etat::Echec: break;
    }
    // Echec, and any value outside the listed cases, ends here with the database error's number
    // and text.
    return Texte_erreur(erreur, description);
}

Import_enregistre Enregistrer_prelevements(Import_prelevements& imp, const dao::Avancement& avancement) {
    Import_enregistre r;
    // Checked before any database access, so a second click on the same load writes nothing.
    if (imp.enregistre) {
        r.etat = Import_enregistre::Etat::Deja_sauvegarde;
        return r;
    }
    // Concorde is true when there is no header, so only a D.E. file can be refused here.
    if (!imp.lecture.Concorde()) {
        r.etat = Import_enregistre::Etat::Ecart_entete;
        r.description = imp.lecture.Message_ecart() + "\nSauvegarde refusée";
        return r;
    }
    store::Etat& e = store::etat();
    std::vector<size_t> enregistrees, introuvables;
    try {
        dao::Transaction t(e.Espace_travail);
        // The duplicate test runs inside the transaction, so it sees the same history the new row
        // joins. Returning here skips Valider, so nothing is committed.
        if (Deja_sauvegarde(imp)) {
            r.etat = Import_enregistre::Etat::Deja_sauvegarde;
            return r;
        }
        // The accounts as the book holds them now, inside the transaction.
        const Comptes_agents comptes = Comptes_agents::Lire();
        const std::vector<Ligne_prelevement>& lignes = imp.lecture.lignes;
        loans::Lot_remboursements lot;
        for (size_t i = 0; i < lignes.size(); ++i) {
            if (avancement) avancement("Enregistrement des remboursements", int64_t(i), int64_t(lignes.size()));
            const Ligne_prelevement& l = lignes[i];
            // Flagged lines are passed over without being counted in either list; they make up
            // part of `ecartees` below.
            if (!l.Saine()) continue;
            const int64_t agent = comptes.Agent(*l.compte);
            // An account that lost its holder since the load is set aside and not treated as an
            // error.
            if (agent == 0) {
                introuvables.push_back(i);
                continue;
            }
            Enregistrer_remboursement_importe(lot, agent, *l.date, l.centimes, rt::Trim(l.objet));
            enregistrees.push_back(i);
        }

        // The history row.
        const Empreinte_prelevements em = imp.lecture.Empreinte();
        int64_t num = 1;
        {
            dao::Recordset n = e.Base_donnees.OpenRecordset("select count(*) as n from Prelevmt");
            // Num is the row count plus one: with 4 rows the new one gets Num 5.
            num = n("n").Long() + 1;
            n.Close();
        }
        dao::Recordset h = e.Base_donnees.OpenRecordset("select * from Prelevmt order by Num");
        h.AddNew();
        h("Num") = dao::Variant(num);
        h("Fichier") = dao::Variant(imp.fichier);
        h("Nombre") = dao::Variant(int64_t(em.nombre));
        // Total goes in as dinars, like the amount of each repayment.
        h("Total") = dao::Variant(double(em.total_centimes) / 100);
        h("N_CCP") = dao::Variant(em.compte_premiere);
        // The Date is left null when the first line has no date.
        h("Date") = em.date_premiere ? dao::Variant(*em.date_premiere) : dao::Variant();
        h.Update();
        h.Close();

        // Nothing is committed unless every repayment and the history row were written.
        t.Valider();
    } catch (const dao::Erreur& x) {
        r.etat = Import_enregistre::Etat::Echec;
        r.erreur = x.Number;
        r.description = x.Description;
        return r;
    }
    // The flags change only after Valider succeeded, so a rolled-back save leaves the lines as
    // they were.
    for (size_t i : enregistrees) imp.lecture.lignes[i].drapeau = Drapeau::Oui;
    for (size_t i : introuvables) {
        imp.lecture.lignes[i].drapeau = Drapeau::Intr;
        imp.agents[i] = 0;
    }
    imp.enregistre = true;
    r.etat = Import_enregistre::Etat::Enregistre;
    r.enregistrees = long(enregistrees.size());
    // Every line not saved counts as left aside: flagged at load, or whose account is now without
    // a holder.
    r.ecartees = long(imp.lecture.lignes.size()) - r.enregistrees;
    return r;
}

std::string Titre_impression(Origine origine, bool signalees_seules) {
    if (origine == Origine::DE) return signalees_seules ? "(DE)  Enregistrements incorrects" : "(DE)";
    return signalees_seules ? "(Alger CCP) Enregistrements incorrects" : "(Alger CCP)";
}

void Preparer_impression_prelevements(const Import_prelevements& imp, bool signalees_seules) {
    store::Etat& e = store::etat();
    dao::Transaction t(e.Espace_travail);
    // Tampon is emptied inside the transaction, so a failure before Valider leaves it uncommitted.
    store::Vider_tampon();
    dao::Recordset& tampon = e.Table_tampon;
    for (const Ligne_prelevement& l : imp.lecture.lignes) {
        // The same three flags that Signalees counts, so the flagged-lines print holds Signalees()
        // rows.
        const bool signalee = l.drapeau == Drapeau::Inc || l.drapeau == Drapeau::Mont || l.drapeau == Drapeau::Intr;
        if (signalees_seules && !signalee) continue;
        tampon.AddNew();
        tampon("numero") = dao::Variant(int64_t(l.numero));
        tampon("ccp") = dao::Variant(l.compte_texte);
        tampon("objet") = dao::Variant(rt::Trim(l.nom));
        tampon("montant") = dao::Variant(l.montant());
        tampon("Date") = l.date ? dao::Variant(*l.date) : dao::Variant();
        tampon("Obs") = dao::Variant(rt::Trim(l.objet));
        tampon("Report") = dao::Variant(std::string(Texte_drapeau(l.drapeau)));
        tampon.Update();
    }
    dao::Recordset& textes = e.Table_textes;
    // Only the first row of textes is edited: ch1 and ch2 are read from it.
    textes.MoveFirst();
    textes.Edit();
    textes("ch1") = dao::Variant(rt::Trim(imp.chemin.string()));
    textes("ch2") = dao::Variant(Titre_impression(imp.origine, signalees_seules));
    textes.Update();
    // Throws before this point leave the print rows uncommitted.
    t.Valider();
}

}  // namespace ccp

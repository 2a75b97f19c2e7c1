#include "platform/reports/report.h"

#include <QApplication>
#include <QCursor>
#include <QPrinter>
#include <QPrinterInfo>
#include <fstream>
#include <optional>

#include "platform/dao/dao.h"
#include "platform/forms/desktop.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/progression.h"
#include "platform/reports/apercu.h"
#include "platform/reports/donnees.h"
#include "platform/reports/formule.h"
#include "platform/reports/mise_en_page.h"
#include "platform/reports/modele.h"
#include "platform/reports/rendu.h"
#include "platform/runtime/erreurs.h"

namespace reports {

namespace {

Sortie_sans_ecran* g_active = nullptr;

// Where prints go when there is neither a screen nor a Sortie_sans_ecran in use.
Sortie_sans_ecran& sortie_par_defaut() {
    static Sortie_sans_ecran* s = [] {
        // Made once and never put in use: the constructor's registration is undone.
        Sortie_sans_ecran* en_usage = g_active;
        auto* sortie = new Sortie_sans_ecran(std::filesystem::temp_directory_path() / "tamervila-etats");
        g_active = en_usage;
        return sortie;
    }();
    return *s;
}

dao::Database ouvrir_base(const std::string& chemin) {
    if (chemin.empty()) throw Erreur_etat(errBase, "Aucune base de données indiquée pour l'état");
    try {
        static dao::Workspace espace =
            dao::DBEngine::CreateWorkspace("Etats", dao::DBEngine::DefaultUser, dao::DBEngine::DefaultPassword);
        return espace.OpenDatabase(chemin);
    } catch (const dao::Erreur& e) {
        throw Erreur_etat(errBase, rt::Texte_erreur({e.Number, e.Description}));
    }
}

}  // namespace

std::string& Report::DataFiles(int index) {
    if (index < 0) index = 0;
    if (size_t(index) >= fichiers_.size()) fichiers_.resize(size_t(index) + 1);
    return fichiers_[size_t(index)];
}

Document preparer_document(const std::string& base, const std::string& modele, const std::string& formule,
                           const rt::Date& aujourdhui, forms::Progression* progression) {
    // The template and the formula are read before the database is opened: a print
    // refused for them touches nothing.
    Modele m = charger_modele(modele);
    Formule f = lire_formule(formule);
    dao::Database db = ouvrir_base(base);
    Donnees d;
    try {
        d = lire_donnees(db, m, f, progression);
    } catch (const dao::Erreur& e) {
        db.Close();
        throw Erreur_etat(errBase, rt::Texte_erreur({e.Number, e.Description}));
    } catch (...) {
        db.Close();
        throw;
    }
    db.Close();
    return mettre_en_page(m, d, aujourdhui, progression);
}

int Report::PrintReport() {
    numero_erreur_ = 0;
    texte_erreur_.clear();
    try {
        // Closed before the preview shows, or once the pages are out.
        std::optional<forms::Progression> progression(std::in_place, "Impression", true);
        Document doc = preparer_document(DataFiles(0), ReportFileName, SelectionFormula, rt::Date::today(),
                                         &*progression);
        // The screen is used only by a program with windows on the Qt face; tests
        // driving windows headless never stop on a preview.
        Sortie_sans_ecran* sortie = Sortie_sans_ecran::active();
        bool ecran = qobject_cast<QApplication*>(QCoreApplication::instance()) &&
                     !dynamic_cast<forms::Headless*>(&forms::Desktop::current());
        if (!sortie && !ecran) sortie = &sortie_par_defaut();
        if (sortie) {
            sortie->ecrire(doc, SelectionFormula, Destination, &*progression);
        } else if (Destination == 1) {
            if (QPrinterInfo::defaultPrinter().isNull())
                throw Erreur_etat(errSortie, "Aucune imprimante n'est installée");
            QPrinter imprimante(QPrinter::HighResolution);
            if (!imprimer(doc, imprimante, &*progression)) throw Erreur_etat(errSortie, "Impression impossible");
        } else {
            progression.reset();
            // The window that prints has set the hourglass; the clerk reads the
            // preview with the normal pointer, and the hourglass comes back after.
            const bool sablier = QApplication::overrideCursor() != nullptr;
            if (sablier) QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
            Apercu apercu(doc, QApplication::activeWindow());
            apercu.exec();
            if (sablier) QApplication::restoreOverrideCursor();
        }
    } catch (const forms::Annulation&) {
        // The clerk stopped it: nothing was shown, printed or written.
        numero_erreur_ = errAnnulee;
        return numero_erreur_;
    } catch (const Erreur_etat& e) {
        numero_erreur_ = e.Numero;
        texte_erreur_ = e.what();
    } catch (const dao::Erreur& e) {
        numero_erreur_ = errBase;
        texte_erreur_ = rt::Texte_erreur({e.Number, e.Description});
    } catch (const std::exception& e) {
        numero_erreur_ = errSortie;
        texte_erreur_ = e.what();
    }
    if (numero_erreur_) forms::MsgBox(texte_erreur_, forms::vbCritical, "Tamervila");
    return numero_erreur_;
}

Sortie_sans_ecran::Sortie_sans_ecran(std::filesystem::path dossier) : dossier_(std::move(dossier)) {
    precedente_ = g_active;
    g_active = this;
}

Sortie_sans_ecran::~Sortie_sans_ecran() {
    if (g_active == this) g_active = precedente_;
}

Sortie_sans_ecran* Sortie_sans_ecran::active() { return g_active; }

const Impression& Sortie_sans_ecran::ecrire(const Document& doc, const std::string& formule, int destination,
                                             forms::Progression* progression) {
    std::error_code ec;
    std::filesystem::create_directories(dossier_, ec);
    if (ec) throw Erreur_etat(errSortie, "Impossible de créer le dossier " + dossier_.string());
    Impression imp;
    imp.modele = doc.titre;
    imp.formule = formule;
    imp.destination = destination;
    imp.texte = doc.en_texte();
    imp.pages = doc.pages.size();
    std::string racine = std::filesystem::path(doc.titre).stem().string();
    char numero[16];
    // Numbers continue after the files already in the folder of an earlier run.
    for (;;) {
        std::snprintf(numero, sizeof numero, "%03d_", ++compteur_);
        if (!std::filesystem::exists(dossier_ / (numero + racine + ".pdf"))) break;
    }
    imp.pdf = dossier_ / (numero + racine + ".pdf");
    imp.fichier_texte = dossier_ / (numero + racine + ".txt");
    ecrire_pdf(doc, imp.pdf.string(), progression);
    {
        std::ofstream f(imp.fichier_texte, std::ios::binary);
        f << imp.texte;
        if (!f) throw Erreur_etat(errSortie, "Impossible d'écrire le fichier " + imp.fichier_texte.string());
    }
    impressions_.push_back(std::move(imp));
    return impressions_.back();
}

}  // namespace reports

// The report control a printing window holds:
//
//     reports::Report Report1;
//     Report1.DataFiles(0) = etat().Chemin_base;
//     Report1.ReportFileName = dossier_programme + "/" + Nom_etat;
//     Report1.SelectionFormula = "{Depenses.date} >= date(2024,03,01)";  // or "" for every row
//     Report1.Destination = 0;                                           // 0 preview, 1 printer
//     Report1.Action = 1;                                                // prints
//
// The print reads the template, the database and the formula, lays the pages out and
// shows them in the modal preview window (or sends them to the default printer). A
// failure (template missing or unreadable, formula refused, database error) shows a
// message (critical icon, title "Tamervila"), prints nothing and leaves its number in
// Numero_erreur(). A long print shows its progress ("Impression": the rows read, laid
// out, then the pages printed or written); the clerk's Cancel, offered until the pages
// go to a printer, prints nothing and tells nothing (errAnnulee).
//
// Without a screen (no QApplication, or the headless window face) every print is written to a
// folder instead, as a PDF file and a plain-text file: the folder of the Sortie_sans_ecran
// in use, or else "tamervila-etats" in the system's temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/reports/document.h"
#include "platform/runtime/variant.h"

namespace forms {
class Progression;
}

namespace reports {

class Report {
public:
    Report() : Action(*this) {}
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Data files; entry 0 is the database the report reads.
    std::string& DataFiles(int index);
    std::string ReportFileName;    // full path of the template
    std::string SelectionFormula;  // kept from one print to the next, as windows expect
    int Destination = 0;           // 0: preview window; 1: printer

    // Report1.Action = 1 starts the print (any other value does nothing).
    class Declencheur {
    public:
        explicit Declencheur(Report& r) : r_(r) {}
        Declencheur& operator=(int v) {
            if (v == 1) r_.PrintReport();
            return *this;
        }
    private:
        Report& r_;
    } Action;

    // Prints; 0 when the report was shown, printed or written, else the error number
    // (errModeleAbsent... in modele.h).
    int PrintReport();

    int Numero_erreur() const { return numero_erreur_; }
    const std::string& Texte_erreur() const { return texte_erreur_; }

private:
    std::vector<std::string> fichiers_{1};
    int numero_erreur_ = 0;
    std::string texte_erreur_;
};

// Lays out a report without showing it, telling `progression` the rows read and laid
// out. Throws Erreur_etat, or forms::Annulation when the clerk cancelled.
Document preparer_document(const std::string& base, const std::string& modele, const std::string& formule,
                           const rt::Date& aujourdhui = rt::Date::today(), forms::Progression* progression = nullptr);

// One print written without a screen.
struct Impression {
    std::string modele;     // template file name ("List23A.RPT")
    std::string formule;    // selection formula used
    int destination = 0;
    std::filesystem::path pdf;
    std::filesystem::path fichier_texte;
    std::string texte;      // the pages as plain text (Document::en_texte)
    size_t pages = 0;
};

// While an object of this class lives, every print goes to `dossier` (made when
// missing) as "<n>_<template>.pdf" and "<n>_<template>.txt", and is recorded here.
// Objects nest: the latest one made is the one in use.
class Sortie_sans_ecran {
public:
    explicit Sortie_sans_ecran(std::filesystem::path dossier);
    ~Sortie_sans_ecran();
    Sortie_sans_ecran(const Sortie_sans_ecran&) = delete;
    Sortie_sans_ecran& operator=(const Sortie_sans_ecran&) = delete;

    const std::filesystem::path& dossier() const { return dossier_; }
    const std::vector<Impression>& impressions() const { return impressions_; }
    void vider() { impressions_.clear(); }

    // The object in use, or null.
    static Sortie_sans_ecran* active();

    // Writes one document (used by Report), telling `progression` the pages written.
    const Impression& ecrire(const Document& doc, const std::string& formule, int destination,
                             forms::Progression* progression = nullptr);

private:
    std::filesystem::path dossier_;
    std::vector<Impression> impressions_;
    Sortie_sans_ecran* precedente_ = nullptr;
    int compteur_ = 0;
};

}  // namespace reports

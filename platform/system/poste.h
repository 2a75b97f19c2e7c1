// The services of the machine the program asks for: opening a document with the
// desktop's viewer, handing a phone number to the desktop's telephone handler,
// and changing the size the program is shown at.
//
// The program never touches machine settings: the "display change" resizes the
// main window only, and dates and numbers are written by platform/runtime
// whatever the user's locale.
//
// Two implementations: Poste_bureau (poste_bureau.h: the desktop, through Qt)
// and Poste_sans_ecran below, which records every request and answers from a
// script; tests put one in place, and it is the one in use until main()
// installs the desktop one.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace systeme {

class Poste {
public:
    virtual ~Poste() = default;

    // The one in use: the one given to installer, else a Poste_sans_ecran.
    static Poste& courant();
    // nullptr puts back the default one.
    static void installer(Poste* p);

    // Opens the file with the viewer the desktop chooses for it; false when no
    // viewer could be started.
    virtual bool ouvrir_document(const std::filesystem::path& fichier) = 0;
    // Hands the number to the desktop's "tel:" handler; false when none takes it.
    virtual bool appeler(const std::string& numero) = 0;
    // Shows the program at width x height pixels; the size found at start
    // puts it back as it was.
    virtual void changer_resolution(int64_t largeur, int64_t hauteur) = 0;
};

// Records the requests; the answers of ouvrir_document and appeler are taken
// from the script, in order (true when none is left).
class Poste_sans_ecran : public Poste {
public:
    // Puts itself in place until it is destroyed (the previous one comes back).
    Poste_sans_ecran();
    explicit Poste_sans_ecran(bool mettre_en_place);
    ~Poste_sans_ecran() override;
    Poste_sans_ecran(const Poste_sans_ecran&) = delete;
    Poste_sans_ecran& operator=(const Poste_sans_ecran&) = delete;

    void reponse_document(bool ok) { reponses_document_.push_back(ok); }
    void reponse_appel(bool ok) { reponses_appel_.push_back(ok); }

    const std::vector<std::filesystem::path>& documents() const { return documents_; }
    const std::vector<std::string>& appels() const { return appels_; }
    const std::vector<std::pair<int64_t, int64_t>>& resolutions() const { return resolutions_; }
    void effacer();

    bool ouvrir_document(const std::filesystem::path& fichier) override;
    bool appeler(const std::string& numero) override;
    void changer_resolution(int64_t largeur, int64_t hauteur) override;

private:
    bool en_place_ = false;
    Poste* precedent_ = nullptr;
    std::deque<bool> reponses_document_, reponses_appel_;
    std::vector<std::filesystem::path> documents_;
    std::vector<std::string> appels_;
    std::vector<std::pair<int64_t, int64_t>> resolutions_;
};

}  // namespace systeme

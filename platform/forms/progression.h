// The progress window of long work.
//
//   forms::Progression p("Exportation", true);        // true: Cancel is offered
//   p.Etape("Lecture des opérations", n);
//   for (int64_t i = 0; i < n; ++i) { ...; p.Avancer(i + 1); }   // throws Annulation on Cancel
//   p.Etape("Écriture du fichier");                   // 0: the amount of work is unknown
//
// The window (modal over the active window, in the system's style: the title, the step's
// name, a bar, Cancel when offered) shows once the work has lasted half a second, so short
// work shows only the hourglass; while it shows, the event loop keeps running (the windows
// are redrawn, the desktop sees the program answer), and nothing but the window's Cancel
// takes the clerk's input. Destroying the object closes it.
//
// Offer Cancel only where stopping leaves nothing half-done: a check, a preview, a print,
// a file still written under its temporary name. Inside a transaction's writes, make the
// window without Cancel, or start a new one without it for that part. Avancer throws
// Annulation out of the work once the clerk cancelled: the work's guards (its transaction,
// its temporary file) take back what it did, and the caller catches it where it tells the
// clerk nothing more; an Annulation that leaves an event handler is told to nobody.
//
// The headless face records every progress window and its steps (Headless::progressions)
// and plays a scripted Cancel (Headless::cancel_at).
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace forms {

class Desktop;

// How long work runs before its progress window shows.
inline constexpr std::chrono::milliseconds Delai_progression{500};

// Thrown by Progression::Avancer once the clerk chose Cancel (only in a cancellable one).
struct Annulation : std::exception {
    const char* what() const noexcept override;
};

// Long work of the active window (see above).
class Progression {
public:
    explicit Progression(const std::string& titre, bool annulable = false);
    ~Progression();
    Progression(const Progression&) = delete;
    Progression& operator=(const Progression&) = delete;

    // A new step: the name shown (French, the system's style), the units it counts (0: unknown).
    void Etape(const std::string& nom, int64_t total = 0);
    // Units of this step done so far. Cheap enough to call per row (it looks at the clock
    // only every so often). Throws Annulation when the clerk cancelled.
    void Avancer(int64_t fait);
    bool Annulee() const { return annulee_; }

    // The same work told by a layer below the window kit, which names its steps itself
    // (dao::Avancement): a name other than the step's starts a new step, then its units.
    void Rapporter(std::string_view etape, int64_t fait, int64_t total);
    // That procedure as a callback:   dao::DBEngine::BackupDatabase(a, b, {}, p.Rapport());
    std::function<void(std::string_view, int64_t, int64_t)> Rapport();

    // What the faces read and do.
    const std::string& Titre() const { return titre_; }
    bool Annulable() const { return annulable_; }
    // Offers Cancel from the next step on, or withdraws it: work whose first steps leave
    // nothing behind (reading, checking, laying out) and whose last ones do not (pages
    // sent to a printer, the writes of a transaction) shows one window throughout.
    void Annulable(bool oui);
    const std::string& Nom_etape() const { return etape_; }
    int64_t Total() const { return total_; }
    int64_t Fait() const { return fait_; }
    // How long the work has run.
    std::chrono::steady_clock::duration Duree() const { return std::chrono::steady_clock::now() - debut_; }
    // The clerk's Cancel: Avancer throws from now on. Nothing in a window without Cancel.
    void Annuler();
    // The face's own state of this window (the Qt face's dialog).
    void* donnees_face = nullptr;

private:
    void regarder();

    Desktop& face_;
    std::string titre_;
    bool annulable_;
    bool annulee_ = false;
    bool a_chaque_pas_;
    std::string etape_;
    int64_t total_ = 0;
    int64_t fait_ = 0;
    // The clock is looked at once every pas_ calls of Avancer; pas_ grows while the calls
    // come quickly and shrinks when they are slow, so that the looks stay a few
    // milliseconds apart.
    int64_t pas_ = 1;
    int64_t reste_ = 1;
    std::chrono::steady_clock::time_point debut_, dernier_regard_, dernier_signe_;
};

}  // namespace forms

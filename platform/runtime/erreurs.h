// Errors as the clerk is told of them: "Erreur N° " and a number, then a description.
//
// The errors of the database engine (dao::Erreur), of files (rt::Erreur_fichier) and of
// the window layer (forms::Erreur) carry the number the old runtime and engine gave them;
// they all derive from Erreur_numerotee. Any other exception has no number of its own
// and is told with the fixed number Erreur_interne (51, "internal error" in the old
// runtime's numbering; no engine, file or window error uses it), except a lack of memory
// (7) and the standard library's file-system errors, numbered as the file errors are.
//
//     try { ... } catch (...) {
//         const rt::Erreur_decrite d = rt::Erreur_courante();
//         forms::MsgBox(rt::Texte_erreur(d, "\n"), forms::vbCritical, "Tamervila");
//     }
#pragma once

#include <array>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

namespace rt {

// An error with its number in the old numbering and its description.
struct Erreur_numerotee : std::runtime_error {
    long Number;
    std::string Description;
    Erreur_numerotee(long number, std::string description)
        : std::runtime_error(description), Number(number), Description(std::move(description)) {}
    // `message` is what() gives (the description with details, such as a file's path).
    Erreur_numerotee(long number, std::string description, const std::string& message)
        : std::runtime_error(message), Number(number), Description(std::move(description)) {}
};

// Where an error of the program was thrown: the line of its throw, and the calls that
// led there (noted by the constructor, a few microseconds), for the log of the
// unexpected (platform/runtime/imprevus.h). Only the program's own faults carry it;
// an exception of a library (the standard one's, Qt's) is logged without it.
class Origine {
public:
    static constexpr int Appels_gardes = 40;

    Origine(const std::type_info& genre, const std::source_location& lieu);
    // The standard type the error is told as ("std::logic_error").
    const std::type_info& Genre() const { return *genre_; }
    const std::source_location& Lieu() const { return lieu_; }
    // The calls noted at the construction, the constructor's own first.
    int Nombre_appels() const { return n_; }
    void* Appel(int i) const { return appels_[static_cast<std::size_t>(i)]; }

protected:
    ~Origine() = default;

private:
    const std::type_info* genre_;
    std::source_location lieu_;
    std::array<void*, Appels_gardes> appels_{};
    int n_ = 0;
};

// A fault of the program (a logic error, a value out of its range, a resource the
// system refuses): a standard exception, caught as such, that also says where it was
// thrown. Told to the clerk as 51 like any exception without a number.
//
//     if (!pret) throw rt::Erreur_execution("libsodium ne peut pas être initialisée");
template <class Base>
struct Erreur_situee : Base, Origine {
    explicit Erreur_situee(const std::string& message, const std::source_location& lieu = std::source_location::current())
        : Base(message), Origine(typeid(Base), lieu) {}
};
using Erreur_logique = Erreur_situee<std::logic_error>;
using Erreur_execution = Erreur_situee<std::runtime_error>;
using Erreur_hors_limites = Erreur_situee<std::out_of_range>;
using Erreur_argument = Erreur_situee<std::invalid_argument>;

// The number of an exception that has none of its own.
inline constexpr long Erreur_interne = 51;
// Not enough memory.
inline constexpr long Erreur_memoire = 7;

struct Erreur_decrite {
    long Numero = 0;
    std::string Description;
};

// The number and description of the exception being handled: call it inside a catch.
Erreur_decrite Erreur_courante();

// "Erreur N° " with the number written with its sign position (" 3260"), then
// `separateur` and the description. `debut` takes the place of "Erreur N° " where a
// window says it otherwise (the archive windows: "Erreur n° ").
std::string Texte_erreur(const Erreur_decrite& e, std::string_view separateur = "\n",
                         std::string_view debut = "Erreur N° ");

}  // namespace rt

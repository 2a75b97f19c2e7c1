#include "platform/runtime/imprevus.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#ifdef TV_AVEC_LIBBACKTRACE
#include <backtrace.h>
#endif

#include "platform/runtime/dossiers.h"
#include "platform/runtime/erreurs.h"

namespace rt {

namespace {

// The unwinder the calls are read with is loaded on first use: done once at start,
// so that an error made for want of memory never has to load it.
[[maybe_unused]] const int prechargement = [] {
    void* p[1];
    return backtrace(p, 1);
}();

// The last exception written to the log, held so that no other takes its place in
// memory: the same exception described again (a handler that rethrows it to an outer
// one) is written once.
thread_local std::exception_ptr dernier_note;

}  // namespace

// The calls are noted here, out of line: the first one noted is this constructor's.
[[gnu::noinline]] Origine::Origine(const std::type_info& genre, const std::source_location& lieu)
    : genre_(&genre), lieu_(lieu) {
    n_ = backtrace(appels_.data(), Appels_gardes);
}

}  // namespace rt

namespace rt {

namespace {

std::filesystem::path& dossier_journal() {
    static std::filesystem::path d;
    return d;
}

std::string Nom_lisible(const char* nom) {
    if (!nom) return "?";
    int etat = 0;
    char* d = abi::__cxa_demangle(nom, nullptr, nullptr, &etat);
    std::string r = etat == 0 && d ? d : nom;
    std::free(d);
    return r;
}

// The source files as the tree names them, without the folder it was built in.
std::string_view Source_relative(std::string_view fichier) {
    static const std::string_view racine = [] {
        std::string_view ici = __FILE__;
        constexpr std::string_view moi = "platform/runtime/imprevus.cpp";
        return ici.size() >= moi.size() && ici.substr(ici.size() - moi.size()) == moi
                   ? ici.substr(0, ici.size() - moi.size())
                   : std::string_view();
    }();
    if (!racine.empty() && fichier.substr(0, racine.size()) == racine) fichier.remove_prefix(racine.size());
    return fichier;
}

#ifdef TV_AVEC_LIBBACKTRACE
backtrace_state* Etat_symboles() {
    static backtrace_state* s = backtrace_create_state(nullptr, 0, [](void*, const char*, int) {}, nullptr);
    return s;
}

struct Lieux {
    std::string texte;
    bool trouve = false;
};
#endif

// One call: "function  file:line" (several lines for calls made inline), else the
// symbol, else the module and the offset in it.
std::string Lieu(void* adresse) {
    const uintptr_t pc = reinterpret_cast<uintptr_t>(adresse) - 1;  // inside the call, not after it
#ifdef TV_AVEC_LIBBACKTRACE
    if (backtrace_state* s = Etat_symboles()) {
        Lieux l;
        backtrace_pcinfo(
            s, pc,
            [](void* d, uintptr_t, const char* fichier, int ligne, const char* fonction) {
                auto& l = *static_cast<Lieux*>(d);
                if (!fonction && !fichier) return 0;
                l.texte += "  " + Nom_lisible(fonction);
                if (fichier) l.texte += "  " + std::string(Source_relative(fichier)) + ":" + std::to_string(ligne);
                l.texte += "\n";
                l.trouve = true;
                return 0;
            },
            [](void*, const char*, int) {}, &l);
        if (l.trouve) return l.texte;
        backtrace_syminfo(
            s, pc,
            [](void* d, uintptr_t, const char* symbole, uintptr_t, uintptr_t) {
                auto& l = *static_cast<Lieux*>(d);
                if (!symbole) return;
                l.texte = "  " + Nom_lisible(symbole) + "\n";
                l.trouve = true;
            },
            [](void*, const char*, int) {}, &l);
        if (l.trouve) return l.texte;
    }
#endif
    Dl_info info{};
    if (dladdr(adresse, &info) && info.dli_fname) {
        char decalage[32];
        std::snprintf(decalage, sizeof decalage, "+0x%lx",
                      static_cast<unsigned long>(pc - reinterpret_cast<uintptr_t>(info.dli_fbase)));
        std::string t = "  ";
        if (info.dli_sname) t += Nom_lisible(info.dli_sname) + "  ";
        return t + info.dli_fname + decalage + "\n";
    }
    char brut[32];
    std::snprintf(brut, sizeof brut, "  0x%lx\n", static_cast<unsigned long>(pc));
    return brut;
}

// The log opened for adding, its owner's only, never through a link; -1 when it
// cannot be. Only a regular file with one name is written: a pipe standing as the log
// never holds the process (the open does not wait for a reader), and a second name of
// a file kept elsewhere is neither added to nor given a new mode. At its size limit it
// gives way to a new one.
int Ouvrir_journal(const std::filesystem::path& dossier) {
    const std::filesystem::path journal = Fichier_du_dossier(dossier, Nom_journal_imprevus);
    const auto ouvrir = [](const std::filesystem::path& chemin, struct stat& st) {
        const int drapeaux = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
        const int fd = ::open(chemin.c_str(), drapeaux, 0600);
        if (fd < 0) return -1;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    struct stat st {};
    int fd = ouvrir(journal, st);
    if (fd < 0) return -1;
    if (static_cast<std::uintmax_t>(st.st_size) >= Taille_journal_imprevus) {
        ::close(fd);
        const std::filesystem::path un = Fichier_du_dossier(dossier, Nom_journal_imprevus_1);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(un, ec)))
            std::filesystem::rename(un, Fichier_du_dossier(dossier, Nom_journal_imprevus_2), ec);
        std::filesystem::rename(journal, dossier / Nom_journal_imprevus_1, ec);
        fd = ouvrir(dossier / Nom_journal_imprevus, st);
        if (fd < 0) return -1;
    }
    ::fchmod(fd, 0600);
    return fd;
}

std::string Horodatage() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char h[32];
    std::strftime(h, sizeof h, "%d/%m/%Y %H:%M:%S", &tm);
    return h;
}

// A text kept to a sensible length for the log.
std::string Tronque(std::string t, std::size_t n = 4000) {
    if (t.size() > n) t = t.substr(0, n) + " [...]";
    return t;
}

}  // namespace

void Dossier_journal_imprevus(const std::filesystem::path& dossier) { dossier_journal() = dossier; }
const std::filesystem::path& Dossier_journal_imprevus() { return dossier_journal(); }

void Noter_imprevu() {
    try {
        const std::filesystem::path& dossier = dossier_journal();
        if (dossier.empty()) return;
        const std::exception_ptr courante = std::current_exception();
        if (courante && courante == dernier_note) return;
        std::string type, texte;
        const Origine* origine = nullptr;
        try {
            throw;
        } catch (const std::exception& e) {
            origine = dynamic_cast<const Origine*>(&e);
            type = Nom_lisible(origine ? origine->Genre().name() : typeid(e).name());
            texte = e.what();
        } catch (...) {
            const std::type_info* t = abi::__cxa_current_exception_type();
            type = Nom_lisible(t ? t->name() : nullptr);
        }
        dernier_note = courante;

        std::string entree = "---- " + Horodatage() + "  Erreur N° " + std::to_string(Erreur_interne) + "\n";
        entree += Tronque(type + " : " + texte) + "\n";
        if (origine) {
            entree += "Lancée :\n";
            const std::source_location& l = origine->Lieu();
            entree += "  " + std::string(l.function_name()) + "  " + std::string(Source_relative(l.file_name())) + ":" +
                      std::to_string(l.line()) + "\n";
            // The calls that led there, from the thrower's: the first ones noted are
            // the error's constructors.
            bool dans_les_constructeurs = true;
            for (int i = 1; i < origine->Nombre_appels(); ++i) {
                const std::string appel = Lieu(origine->Appel(i));
                for (std::size_t debut = 0; debut < appel.size();) {
                    const std::size_t fin = std::min(appel.find('\n', debut), appel.size() - 1) + 1;
                    const std::string_view ligne = std::string_view(appel).substr(debut, fin - debut);
                    debut = fin;
                    if (dans_les_constructeurs && ligne.find("rt::Erreur_situee<") != std::string_view::npos) continue;
                    dans_les_constructeurs = false;
                    entree += ligne;
                }
            }
        } else {
            entree += "Lieu du lancement inconnu\n";
        }
        const int fd = Ouvrir_journal(dossier);
        if (fd < 0) return;
        std::string_view reste = entree;
        while (!reste.empty()) {
            const ssize_t n = ::write(fd, reste.data(), reste.size());
            if (n <= 0) break;
            reste.remove_prefix(std::size_t(n));
        }
        ::close(fd);
    } catch (...) {
    }
}

}  // namespace rt

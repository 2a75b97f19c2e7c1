/*
 * Converts text between UTF-8 and the CP1252 and CP1256 single-byte code pages through iconv. Each
 * public conversion function keeps its own thread_local Convertisseur, so each direction has one
 * descriptor per thread, opened on that thread's first call. depuis and vers repeat the
 * converter's loop. Whenever it stops on a byte it cannot take, they write one character in its
 * place and go on from the next input, so one bad byte does not end the conversion. Utf8_valide
 * stands apart and walks the bytes with Longueur_caractere.
 */
#include "platform/runtime/encodages.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "platform/runtime/chaines.h"
#include "platform/runtime/erreurs.h"

namespace rt {
namespace {

// One conversion descriptor per direction and thread, opened on first use.
class Convertisseur {
public:
    // iconv_open returns (iconv_t)-1 for a pair it does not support; throwing here means a
    // constructed Convertisseur always holds an open descriptor.
    Convertisseur(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw rt::Erreur_execution(std::string("conversion ") + from + " -> " + to + " indisponible");
    }
    ~Convertisseur() { iconv_close(cd_); }
    // Copies are deleted so that two objects never close the same descriptor in their destructors.
    Convertisseur(const Convertisseur&) = delete;
    Convertisseur& operator=(const Convertisseur&) = delete;

    // Converts as much as it can; returns the errno that stopped it (0 at the end)
    // and leaves `in` at the first byte not converted.
    int convertir(std::string_view& in, std::string& out) {
        // Resets the shift state, so a previous call that stopped on an error leaves nothing
        // pending in the descriptor.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[1024];
        for (;;) {
            char* src = const_cast<char*>(in.data());
            size_t left = in.size();
            char* dst = buf;
            size_t room = sizeof buf;
            // iconv advances src and dst and lowers left and room. E2BIG only means the 1024-byte
            // buffer is full: it is drained into `out` and the call repeats. EILSEQ or EINVAL ends
            // the loop with `in` at the byte that stopped it.
            size_t r = iconv(cd_, &src, &left, &dst, &room);
            int err = r == size_t(-1) ? errno : 0;
            out.append(buf, size_t(dst - buf));
            in.remove_prefix(in.size() - left);
            if (err == E2BIG) continue;
            if (err == 0) {
                char* flush = buf;
                size_t flush_room = sizeof buf;
                // The flush call emits any closing sequence the target encoding needs, and it runs
                // only when the whole input was taken.
                iconv(cd_, nullptr, nullptr, &flush, &flush_room);
                out.append(buf, size_t(flush - buf));
            }
            return err;
        }
    }

private:
    iconv_t cd_;
};

bool cp1252_hole(unsigned v) { return v == 0x81 || v == 0x8D || v == 0x8F || v == 0x90 || v == 0x9D; }

std::string depuis(Convertisseur& c, std::string_view in) {
    std::string out;
    out.reserve(in.size() + in.size() / 2);
    // Each error that remains skips exactly one input byte, so the loop always progresses and
    // stops once convertir returns 0 or the input is used up.
    while (c.convertir(in, out) != 0 && !in.empty()) {
        // A byte the code page leaves undefined: the character of the same number.
        unsigned char b = static_cast<unsigned char>(in.front());
        // A byte b becomes U+00b in two UTF-8 bytes: 0x81 gives 0xC2 0x81, and 0xE9 gives 0xC3
        // 0xA9.
        out += char(0xC0 | (b >> 6));
        out += char(0x80 | (b & 0x3F));
        in.remove_prefix(1);
    }
    return out;
}

Texte_converti vers(Convertisseur& c, std::string_view in, bool holes_1252) {
    Texte_converti r;
    r.octets.reserve(in.size());
    while (c.convertir(in, r.octets) != 0 && !in.empty()) {
        size_t len = Longueur_caractere(in, 0);
        unsigned char b0 = static_cast<unsigned char>(in[0]);
        unsigned char b1 = in.size() > 1 ? static_cast<unsigned char>(in[1]) : 0;
        // For a two-byte sequence, this rebuilds its code point: C2 8D gives (0x02 << 6) | 0x0D =
        // 0x8D. When that is a CP1252 hole, the raw byte goes back out, the inverse of depuis.
        // Anything else becomes '?' with `remplace` set.
        unsigned v = (unsigned(b0 & 0x1F) << 6) | (b1 & 0x3F);
        if (holes_1252 && len == 2 && b0 == 0xC2 && cp1252_hole(v)) {
            r.octets += char(v);
        } else {
            r.octets += '?';
            r.remplace = true;
        }
        // The min keeps a length reported past the end of the input from over-running
        // remove_prefix.
        in.remove_prefix(std::min(len, in.size()));
    }
    return r;
}

}  // namespace

std::string Depuis_cp1252(std::string_view octets) {
    // thread_local gives each thread its own descriptor, because an iconv descriptor carries
    // conversion state between calls. Each one is closed when its thread ends.
    thread_local Convertisseur c("UTF-8", "CP1252");
    return depuis(c, octets);
}

std::string Depuis_cp1256(std::string_view octets) {
    thread_local Convertisseur c("UTF-8", "CP1256");
    return depuis(c, octets);
}

Texte_converti Vers_cp1252(std::string_view utf8) {
    thread_local Convertisseur c("CP1252", "UTF-8");
    return vers(c, utf8, true);
}

Texte_converti Vers_cp1256(std::string_view utf8) {
    thread_local Convertisseur c("CP1256", "UTF-8");
    return vers(c, utf8, false);
}

bool Utf8_valide(std::string_view octets) {
    for (size_t pos = 0; pos < octets.size();) {
        unsigned char c = static_cast<unsigned char>(octets[pos]);
        size_t len = Longueur_caractere(octets, pos);
        // A byte of 0x80 or above that is counted as a one-byte character cannot be valid UTF-8,
        // since valid UTF-8 writes every such byte inside a longer sequence.
        if (c >= 0x80 && len == 1) return false;
        pos += len;
    }
    return true;
}

}  // namespace rt

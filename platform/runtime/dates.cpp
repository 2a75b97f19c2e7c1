/*
 * Implements the date helpers: leap-year and month-length rules, mask formatting, the query
 * literal, the end of a day, and the reversed date text. two and four zero-pad numbers for
 * fixed-width fields. Format scans the mask left to right and reads each run of one field letter
 * as one field. It remembers whether the previous field was hours, so that a following "m" run
 * means minutes.
 */
#include "platform/runtime/dates.h"

#include "platform/runtime/chaines.h"

namespace rt {
namespace {

std::string two(int v) {
    std::string s = std::to_string(v);
    // Pads to two digits only; a wider value is kept whole, so 123 gives "123".
    return s.size() < 2 ? "0" + s : s;
}

std::string four(int v) {
    std::string s = std::to_string(v);
    return s.size() < 4 ? std::string(4 - s.size(), '0') + s : s;
}

}  // namespace

bool Annee_bissextile(int year) {
    // 1900 is not a leap year; 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Jours_du_mois(int month, int year) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && Annee_bissextile(year) ? 29 : lengths[month - 1];
}

std::string Format(const Date& date, std::string_view mask) {
    std::string s;
    bool after_hours = false;
    size_t i = 0;
    // Counts the run of c from i; for 'm' it also counts 'M', so "mM" is one field.
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < mask.size() && (mask[i + n] == c || (c == 'm' && mask[i + n] == 'M'))) ++n;
        return n;
    };
    while (i < mask.size()) {
        char c = mask[i];
        char lower = c == 'M' ? 'm' : c;
        size_t n = (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 'n' || lower == 's')
                       ? run(lower)
                       : 0;
        // Any character that is not a field letter is copied as it is.
        if (n == 0) {
            s += c;
            ++i;
            continue;
        }
        int value = 0;
        switch (lower) {
        case 'd': value = date.d; break;
        // A literal between fields skips the update at the loop's end, so in "hh:mm" the "mm"
        // still gives minutes.
        case 'm': value = after_hours ? date.mi : date.m; break;
        case 'h': value = date.hh; break;
        case 'n': value = date.mi; break;
        case 's': value = date.ss; break;
        case 'y': value = date.y; break;
        }
        if (lower == 'y') {
            // "yyy" or more gives four digits; "yy" keeps the last two, so 2024 gives "24".
            s += n >= 3 ? four(value) : two(value % 100);
        } else {
            // A single letter is unpadded (day 5 gives "5"); two or more pad to two ("ddd" gives
            // "05").
            s += n >= 2 ? two(value) : std::to_string(value);
        }
        after_hours = lower == 'h';
        i += n;
    }
    return s;
}

std::string Litteral_date(const Date& date) {
    return "#" + two(date.m) + "/" + two(date.d) + "/" + four(date.y) + "#";
}

Date Fin_du_jour(const Date& jour) { return Date{jour.y, jour.m, jour.d, 23, 59, 59}; }

std::string Date_inversee(std::string_view text) {
    std::string t = Trim(text);
    if (t.empty()) return "..../.../...";
    std::string groups[3];
    int counter = 0;
    for (size_t i = 0; i < t.size();) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c >= '0' && c <= '9') {
            if (counter < 3) groups[counter] += char(c);
            ++i;
        } else {
            // Each non-digit, taken as a whole character, moves to the next group. "5.7.24" gives
            // groups "5", "7", "24" and the result "24/7/5".
            ++counter;
            i += Longueur_caractere(t, i);
        }
    }
    return groups[2] + "/" + groups[1] + "/" + groups[0];
}

}  // namespace rt

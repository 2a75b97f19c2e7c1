// A value as the windows handle it: what a field, a cell or a variable can hold.
//
// Null is distinct from 0 and from "" (a database field that was never written).
// Conversions follow the rules of the language the windows were written in:
// a date reads and writes as "dd/mm/yyyy", a number as text carries no leading
// blank (see rt::Str for the form with the sign position), booleans are True = -1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rt {

// A calendar date with an optional time of day. No time zone.
struct Date {
    int y = 0, m = 0, d = 0;
    int hh = 0, mi = 0, ss = 0;

    // "dd/mm/yyyy" (also "d/m/yyyy"), optionally followed by " hh:mm" or " hh:mm:ss";
    // surrounding blanks are ignored; nullopt when not a real calendar date.
    static std::optional<Date> from_dmy(std::string_view text);
    // "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" (the stored form); nullopt otherwise.
    static std::optional<Date> from_iso(std::string_view text);
    static Date today();

    std::string dmy() const;  // "dd/mm/yyyy"
    std::string iso() const;  // "yyyy-mm-dd", with " hh:mm:ss" when a time is set
    bool valid() const;       // a real calendar date (proleptic Gregorian)
    int64_t days() const;     // days since 1899-12-30 (the serial of the old engine)
    static Date from_days(int64_t serial);
    // The old engine's serial with the time of day as a fraction; a negative serial
    // counts its days back and its time forward (-1.5 is 1899-12-29 12:00).
    double serial() const;
    static Date from_serial(double serial);
    bool has_time() const { return hh != 0 || mi != 0 || ss != 0; }

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

class Variant {
public:
    enum class Type { Null, Bool, Long, Double, Text, Date };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool b) : v_(b) {}
    Variant(int i) : v_(int64_t{i}) {}
    Variant(long i) : v_(int64_t{i}) {}
    Variant(long long i) : v_(int64_t(i)) {}
    Variant(unsigned i) : v_(int64_t{i}) {}
    Variant(double d) : v_(d) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(std::string_view s) : v_(std::string(s)) {}
    Variant(Date d) : v_(d) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_null() const { return type() == Type::Null; }
    bool is_number() const { return type() == Type::Long || type() == Type::Double || type() == Type::Bool; }

    // Numeric value: a number as is, True -1, a text read with rt::Val, a date as its serial,
    // Null 0.
    double to_double() const;
    // Whole value, rounded half to even as the old CLng did (2.5 -> 2, 3.5 -> 4).
    int64_t to_long() const;
    // Text value: numbers in their shortest exact form without leading blank ("12.5", "-3"),
    // True "True", a date "dd/mm/yyyy" (with " hh:mm:ss" when it has a time), Null "".
    std::string to_text() const;
    // Null, 0, "" and "False" are false; everything else true.
    bool to_bool() const;
    // A date value; a text in "dd/mm/yyyy" or the stored form is read as a date.
    std::optional<Date> to_date() const;

    const std::string* text_ptr() const { return std::get_if<std::string>(&v_); }

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Date> v_;
};

}  // namespace rt

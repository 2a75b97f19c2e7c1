// What the layer adds to every SQLite connection: the JETCI collation, a LIKE with
// the old wildcards, and the old functions the queries use.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/variant.h"

struct sqlite3;
struct sqlite3_value;

namespace dao::detail {

// Registers the collation, like() and the functions on a connection.
void register_functions(sqlite3* db);

// Text order of the layer: letters without regard to case (É = é), accented letters next to
// their base letter (e < é < f); two texts are equal only when they differ by case alone.
int jetci_compare(std::string_view a, std::string_view b);

// The old LIKE: * any run, ? one character, # one digit, [abc] [a-z] [!abc] character
// lists ([*] a literal *); case-insensitive, accented letters included.
bool jet_like(std::string_view pattern, std::string_view text);

// Upper case of a text, accented Latin letters included.
std::string upper_text(std::string_view s);

// A stored value read back as the layer gives it for a column of no declared type:
// integers, doubles, texts, and texts of the form yyyy-mm-dd[ hh:mm:ss] as dates.
rt::Variant untyped_value(sqlite3_value* v);

}  // namespace dao::detail

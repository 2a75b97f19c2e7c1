// The amount formatting as the program made it before it was made at the speed of
// std::to_chars: the reference the new routine must match text for text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ancien {

std::string Format(double x, std::string_view mask);
std::string Format_unites(int64_t unites, int decimales, std::string_view mask);

}  // namespace ancien

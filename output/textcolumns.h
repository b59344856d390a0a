#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sarkelo::output {

enum class Align {
    Left,
    Right
};

// `text` padded with spaces to `width` characters, for a column of the plain-text output. Names
// and notes are UTF-8, so a column is counted in characters, not bytes: a name with accents keeps
// the columns after it in line. A text as wide as the column or wider is kept whole.
std::string padded(std::string_view text, std::size_t width, Align align = Align::Left);

} // namespace sarkelo::output

#pragma once

// Properties of the number text rules, shared by the seeded property tests and the fuzz targets.
// Each check returns an empty text when the property holds, otherwise what went wrong.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sarkelo::proof {

// An independent reading of the number grammar: a regular expression decides what is a number,
// strtod under the C locale gives its value. Overflow fails; underflow gives strtod's value.
std::optional<double> referenceTextToNumber(std::string_view text);

// Formatting a finite double: the text reads back to a double that formats to the same text,
// has at most 15 significant digits, is the value rounded to 15 significant digits, and is in
// plain notation exactly for magnitudes from 0.0001 up to but excluding 1E15.
std::string checkNumberToText(double value);

// Reading a text agrees with the reference reading, succeeding and failing alike.
std::string checkTextToNumber(std::string_view text);

// Reading a whole number: the reading rounded halfway to even, failing outside 32 bits.
std::string checkTextToWhole(std::string_view text);

// All of the above on one text, and on its bytes read as a double when there are enough.
std::string checkNumberTextInput(std::string_view bytes);

} // namespace sarkelo::proof

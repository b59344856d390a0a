#pragma once

// The number text rules: every value of an assessment is held as text, with "." as the
// decimal point both ways, and results show up to 15 significant digits, unrounded otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sarkelo {

// Blanks around are ignored; an optional sign, digits with at most one ".", an optional
// exponent. Fails on the empty text, a lone ".", anything else, and values too large for a double.
std::optional<double> textToNumber(std::string_view text);

// At most 15 significant digits, plain notation from 0.0001 up to but excluding 1E15,
// otherwise "1E-05", "1.5E-07", "1E+15". Negative zero is "0". The value must be finite.
std::string numberToText(double value);

std::string wholeToText(std::int64_t value);

// The shortest text that reads back as the same double ("0.5", "1e+25"), as the job file and the
// draft's cells write a number.
std::string shortestText(double value);

// The text read as a number and rounded to the nearest whole number, halfway to even;
// fails when it is not a number or lies outside the signed 32-bit range.
std::optional<std::int32_t> textToWhole(std::string_view text);

} // namespace sarkelo

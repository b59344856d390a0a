#pragma once

// Figures as people are shown them. A practitioner acts on a shown figure, so it is rounded
// toward safety: a weight limit never shows more than it is, an index never less. One rule for
// every output that shows a figure as text; JSON numbers and CSV number cells keep full doubles.

#include <optional>
#include <string>

namespace sarkelo::figures {

enum class Kind : unsigned char {
    Limit,      // RWL, FIRWL, STRWL: two decimals, rounded down
    Index,      // LI, FILI, STLI, CLI and its lower bound: two decimals, rounded up
    Multiplier, // HM, VM, DM, AM, FM, CM: three decimals, to the nearest
};

inline constexpr int kDecimals[] = {2, 2, 3};

// The shown figure as a number: a whole count of its last decimal.
double shownValue(double value, Kind kind);

// The shown figure as text with all its decimals ("1.10", "12.34", "0.850"). The value must be
// finite.
std::string shownText(double value, Kind kind);
// "not computable" for an index that has none.
std::string shownText(const std::optional<double> &value, Kind kind);
// An index as shown (LI, FILI, STLI, CLI), or "not computable".
inline std::string indexText(const std::optional<double> &value)
{
    return shownText(value, Kind::Index);
}

// Whether `value` counts as at most `limit`: the same allowance for a double's own error that
// rounding makes, so that a band and the figure shown beside it agree.
bool atMost(double value, double limit);

} // namespace sarkelo::figures

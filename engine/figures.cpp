#include "figures.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sarkelo::figures {

namespace {

// A computed figure carries the error of the few operations that made it: a quotient of products
// of multipliers, or the CLI's sum of differences of reciprocals, each operation off by at most
// half a unit in the last place. 64 units in the last place (about 1.4e-14 of the value) is well
// beyond that and far below any difference a measurement can make. A value within it of a shown
// step is that step: 1.1 computed as 1.1000000000000001 shows "1.10", not "1.11".
constexpr double kAllowance = 64 * std::numeric_limits<double>::epsilon();

// Beyond this the scaled value has no fraction left to round, and the whole count would not fit.
constexpr double kLargest = 1e15;

constexpr std::array<double, 4> kScale = {1.0, 10.0, 100.0, 1000.0};

double allowance(double value)
{
    return kAllowance * std::fabs(value);
}

// The whole count of the last decimal that the shown figure is.
double shownSteps(double value, Kind kind)
{
    const int decimals = kDecimals[static_cast<int>(kind)];
    const double scale = kScale[static_cast<std::size_t>(decimals)];
    const double scaled = value * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= kLargest) {
        return scaled;
    }
    const double nearest = std::nearbyint(scaled);
    if (kind == Kind::Multiplier) {
        // A multiplier is not acted on but read against NIOSH's tables, which print it to the
        // nearest; the limit and index it leads to are computed from the full value. Ties are
        // within the allowance of a half and go up, as the tables' rounding does.
        const double below = std::floor(scaled);
        return scaled - below >= 0.5 - allowance(scaled) ? below + 1 : below;
    }
    if (std::fabs(scaled - nearest) <= allowance(scaled) + allowance(1.0)) {
        return nearest;
    }
    return kind == Kind::Limit ? std::floor(scaled) : std::ceil(scaled);
}

} // namespace

double shownValue(double value, Kind kind)
{
    const double scale = kScale[static_cast<std::size_t>(kDecimals[static_cast<int>(kind)])];
    return (shownSteps(value, kind) / scale) + 0.0; // + 0.0: no -0
}

std::string shownText(double value, Kind kind)
{
    const int decimals = kDecimals[static_cast<int>(kind)];
    const double steps = shownSteps(value, kind);
    if (std::fabs(steps) >= kLargest) {
        // Too large to have decimals worth rounding: the value in full, with its decimals.
        std::array<char, 400> buffer{};
        const auto result = std::to_chars(buffer.data(),
                                          buffer.data() + buffer.size(),
                                          value,
                                          std::chars_format::fixed,
                                          decimals);
        return {buffer.data(), result.ptr};
    }
    // Written from the whole count, so that no binary fraction comes back into the text.
    const auto whole = static_cast<std::int64_t>(std::fabs(steps));
    std::string digits = std::to_string(whole);
    if (digits.size() <= static_cast<std::size_t>(decimals)) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    return whole != 0 && steps < 0 ? "-" + digits : digits;
}

std::string shownText(const std::optional<double> &value, Kind kind)
{
    return value ? shownText(*value, kind) : std::string("not computable");
}

bool atMost(double value, double limit)
{
    return value <= limit + allowance(limit);
}

} // namespace sarkelo::figures

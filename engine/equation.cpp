#include "equation.h"

#include <cmath>

namespace sarkelo::equation {
namespace {

// The rows' frequencies in millionths of a lift per minute; the last row, ">15", has none.
constexpr std::array<Frequency, kFrequencyRows - 1> kRowFrequency = {200'000,
                                                                     500'000,
                                                                     1'000'000,
                                                                     2'000'000,
                                                                     3'000'000,
                                                                     4'000'000,
                                                                     5'000'000,
                                                                     6'000'000,
                                                                     7'000'000,
                                                                     8'000'000,
                                                                     9'000'000,
                                                                     10'000'000,
                                                                     11'000'000,
                                                                     12'000'000,
                                                                     13'000'000,
                                                                     14'000'000,
                                                                     15'000'000};

} // namespace

Frequency frequencyOfRow(int row)
{
    return kRowFrequency[static_cast<std::size_t>(row)];
}

FrequencyLookup fm(Frequency frequency, Duration duration, bool lowLift, FrequencyRule rule)
{
    FrequencyLookup lookup;
    if (frequency < kRowFrequency.front()) {
        lookup.floored = true;
        lookup.fm = frequencyTableValue(0, duration, lowLift);
        return lookup;
    }
    if (frequency > kRowFrequency.back()) {
        lookup.row = kFrequencyRows - 1;
        lookup.beyondTable = true;
        return lookup;
    }
    int row = 0;
    while (kRowFrequency[static_cast<std::size_t>(row)] < frequency) {
        ++row;
    }
    lookup.row = row;
    const double upper = frequencyTableValue(row, duration, lowLift);
    const Frequency upperFrequency = kRowFrequency[static_cast<std::size_t>(row)];
    // Interpolating towards a zero row would invent values the table does not hold.
    if (rule == FrequencyRule::Interpolate && frequency < upperFrequency && upper != 0.0) {
        const double lower = frequencyTableValue(row - 1, duration, lowLift);
        const Frequency lowerFrequency = kRowFrequency[static_cast<std::size_t>(row - 1)];
        const double fraction = static_cast<double>(frequency - lowerFrequency)
                                / static_cast<double>(upperFrequency - lowerFrequency);
        lookup.fm = lower + ((upper - lower) * fraction);
        lookup.interpolated = true;
        return lookup;
    }
    lookup.fm = upper;
    lookup.beyondTable = upper == 0.0;
    return lookup;
}

} // namespace sarkelo::equation

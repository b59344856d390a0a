#include "equation.h"

#include <cmath>

namespace sarkelo::equation {
namespace {

constexpr UnitSystem kMetric{
    23.0, 25.0, 63.0, 25.0, 75.0, 0.003, 175.0, 25.0, 175.0, 4.5, 135.0, 75.0};
constexpr UnitSystem kUs{51.0, 10.0, 25.0, 10.0, 30.0, 0.0075, 70.0, 10.0, 70.0, 1.8, 135.0, 30.0};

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

// Columns: short, moderate, long, each with V below the threshold first.
constexpr double kFrequencyTable[kFrequencyRows][6] = {
    {1, 1, 0.95, 0.95, 0.85, 0.85},
    {0.97, 0.97, 0.92, 0.92, 0.81, 0.81},
    {0.94, 0.94, 0.88, 0.88, 0.75, 0.75},
    {0.91, 0.91, 0.84, 0.84, 0.65, 0.65},
    {0.88, 0.88, 0.79, 0.79, 0.55, 0.55},
    {0.84, 0.84, 0.72, 0.72, 0.45, 0.45},
    {0.8, 0.8, 0.6, 0.6, 0.35, 0.35},
    {0.75, 0.75, 0.5, 0.5, 0.27, 0.27},
    {0.7, 0.7, 0.42, 0.42, 0.22, 0.22},
    {0.6, 0.6, 0.35, 0.35, 0.18, 0.18},
    {0.52, 0.52, 0.3, 0.3, 0, 0.15},
    {0.45, 0.45, 0.26, 0.26, 0, 0.13},
    {0.41, 0.41, 0, 0.23, 0, 0},
    {0.37, 0.37, 0, 0.21, 0, 0},
    {0, 0.34, 0, 0, 0, 0},
    {0, 0.31, 0, 0, 0, 0},
    {0, 0.28, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
};

// Rows good, fair, poor; columns V below the threshold, then not.
constexpr double kCouplingTable[3][2] = {{1, 1}, {0.95, 1}, {0.9, 0.9}};

} // namespace

const UnitSystem &unitSystem(Units units)
{
    return units == Units::Us ? kUs : kMetric;
}

double horizontalFormula(Units units, double h)
{
    return unitSystem(units).horizontalNumerator / h;
}

double verticalFormula(Units units, double v)
{
    const UnitSystem &system = unitSystem(units);
    return 1.0 - (std::fabs(v - system.verticalOptimum) * system.verticalCoefficient);
}

double distanceFormula(Units units, double d)
{
    return (unitSystem(units).distanceNumerator / d) + 0.82;
}

double asymmetricFormula(double a)
{
    return 1.0 - (a * 0.0032);
}

double hm(Units units, double h)
{
    const UnitSystem &system = unitSystem(units);
    if (h < system.horizontalMin) {
        return 1.0;
    }
    return h > system.horizontalMax ? 0.0 : horizontalFormula(units, h);
}

double vm(Units units, double v)
{
    return v > unitSystem(units).verticalMax ? 0.0 : verticalFormula(units, v);
}

double dm(Units units, double d)
{
    const UnitSystem &system = unitSystem(units);
    if (d < system.distanceMin) {
        return 1.0;
    }
    return d > system.distanceMax ? 0.0 : distanceFormula(units, d);
}

double am(double a)
{
    return a > kMetric.asymmetricMax ? 0.0 : asymmetricFormula(a);
}

bool isLowLift(Units units, double v)
{
    return v < unitSystem(units).stoopingBelow;
}

Frequency frequencyOfRow(int row)
{
    return kRowFrequency[static_cast<std::size_t>(row)];
}

double frequencyTableValue(int row, Duration duration, bool lowLift)
{
    return kFrequencyTable[row][static_cast<int>(duration) * 2 + (lowLift ? 0 : 1)];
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

double cm(Coupling coupling, bool lowLift)
{
    return kCouplingTable[static_cast<int>(coupling)][lowLift ? 0 : 1];
}

double rwl(Units units, const Multipliers &multipliers)
{
    double product = 1.0;
    for (const double multiplier : multipliers) {
        product *= multiplier;
    }
    return product * unitSystem(units).loadConstant;
}

} // namespace sarkelo::equation

#pragma once

// The revised lifting equation as pure functions: numbers in, numbers out, for both unit
// systems. This is the one table of formulas, limits, frequency and coupling values: the
// calculator's model applies its own clamp-and-warn rules around the raw formulas, and the job
// evaluation applies the equation's own rule that a value beyond a limit gives a multiplier of 0.

#include <array>
#include <cmath>
#include <cstdint>

namespace sarkelo::equation {

enum class Units : std::uint8_t {
    Metric,
    Us
};
enum class Duration : std::uint8_t {
    Short,
    Moderate,
    Long
};
enum class Coupling : std::uint8_t {
    Good,
    Fair,
    Poor
};
// Between two rows of the frequency table: the next higher row (conservative) or linear
// interpolation between the two neighbouring rows of the same column.
enum class FrequencyRule : std::uint8_t {
    NextRow,
    Interpolate
};

// The six multipliers, in the order used wherever they are listed or tied.
enum class Factor : std::uint8_t {
    HM,
    VM,
    DM,
    AM,
    FM,
    CM
};
inline constexpr int kFactorCount = 6;

// The constants and limits of one unit system. Lengths are cm or in, weights kg or lb.
struct UnitSystem
{
    double loadConstant;        // LC: 23 kg, 51 lb
    double horizontalMin;       // HM is 1 below it: 25 cm, 10 in
    double horizontalMax;       // HM is 0 above it: 63 cm, 25 in
    double horizontalNumerator; // HM = numerator / H: 25, 10
    double verticalOptimum;     // VM = 1 - coefficient |V - optimum|: 75 cm, 30 in
    double verticalCoefficient; // 0.003, 0.0075
    double verticalMax;         // VM is 0 above it: 175 cm, 70 in
    double distanceMin;         // DM is 1 below it: 25 cm, 10 in
    double distanceMax;         // DM is 0 above it: 175 cm, 70 in
    double distanceNumerator;   // DM = 0.82 + numerator / D: 4.5, 1.8
    double asymmetricMax;       // AM is 0 above it: 135 degrees in both
    double stoopingBelow;       // the frequency and coupling tables' V column: 75 cm, 30 in
};

inline constexpr UnitSystem kMetric{
    23.0, 25.0, 63.0, 25.0, 75.0, 0.003, 175.0, 25.0, 175.0, 4.5, 135.0, 75.0};
inline constexpr UnitSystem kUs{
    51.0, 10.0, 25.0, 10.0, 30.0, 0.0075, 70.0, 10.0, 70.0, 1.8, 135.0, 30.0};

// The small functions are defined here, inline: a batch evaluates them millions of times.
inline const UnitSystem &unitSystem(Units units)
{
    return units == Units::Us ? kUs : kMetric;
}

// The formulas alone, without any limit: the calculator clamps before it calls them. Each is
// computed exactly as written (25.0 / h; 1.0 - |v - 75| * 0.003; 4.5 / d + 0.82;
// 1.0 - a * 0.0032) so that both programs produce the same doubles.
inline double horizontalFormula(Units units, double h)
{
    return unitSystem(units).horizontalNumerator / h;
}

inline double verticalFormula(Units units, double v)
{
    const UnitSystem &system = unitSystem(units);
    return 1.0 - (std::fabs(v - system.verticalOptimum) * system.verticalCoefficient);
}

inline double distanceFormula(Units units, double d)
{
    return (unitSystem(units).distanceNumerator / d) + 0.82;
}

inline double asymmetricFormula(double a)
{
    return 1.0 - (a * 0.0032);
}

// The equation's multipliers: 1 below the lower limit, the formula within, 0 beyond the upper
// limit. Callers reject negative measurements before calling.
inline double hm(Units units, double h)
{
    const UnitSystem &system = unitSystem(units);
    if (h < system.horizontalMin) {
        return 1.0;
    }
    return h > system.horizontalMax ? 0.0 : horizontalFormula(units, h);
}

inline double vm(Units units, double v)
{
    return v > unitSystem(units).verticalMax ? 0.0 : verticalFormula(units, v);
}

inline double dm(Units units, double d)
{
    const UnitSystem &system = unitSystem(units);
    if (d < system.distanceMin) {
        return 1.0;
    }
    return d > system.distanceMax ? 0.0 : distanceFormula(units, d);
}

inline double am(double a)
{
    return a > kMetric.asymmetricMax ? 0.0 : asymmetricFormula(a);
}

// V lies below the tables' threshold (75 cm, 30 in): the frequency and coupling tables' first
// column.
inline bool isLowLift(Units units, double v)
{
    return v < unitSystem(units).stoopingBelow;
}

// Frequencies are whole millionths of a lift per minute, so that sums of sub-tasks land
// exactly on table rows.
using Frequency = std::int64_t;
inline constexpr Frequency kLiftPerMinute = 1'000'000;

// The frequency table: rows 0.2, 0.5, 1, 2, ..., 15 lifts/min and a last row ">15" of zeros.
inline constexpr int kFrequencyRows = 18;
// The frequency of rows 0..16 (row 17, ">15", has none).
Frequency frequencyOfRow(int row);
// The table's value at a row (0..17) in a duration's column, low lift or not. Columns: short,
// moderate, long, each with V below the threshold first.
inline constexpr double kFrequencyTable[kFrequencyRows][6] = {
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
inline double frequencyTableValue(int row, Duration duration, bool lowLift)
{
    return kFrequencyTable[row][(static_cast<int>(duration) * 2) + (lowLift ? 0 : 1)];
}

// FM at any frequency, with how it was found. Below 0.2 the 0.2 row is used; above 15 FM is
// 0; between two rows the rule decides. Interpolation never runs towards a zero row: above the
// column's last non-zero row FM is 0.
struct FrequencyLookup
{
    double fm = 0;
    int row = 0;               // the row used (next-row), or the upper row interpolated towards
    bool floored = false;      // below 0.2: the 0.2 row
    bool interpolated = false; // between two rows, by the interpolate rule
    bool beyondTable = false;  // above 15, or beyond the column's last non-zero row
};
FrequencyLookup fm(Frequency frequency, Duration duration, bool lowLift, FrequencyRule rule);

// CM by the coupling class and the end's V column: rows good, fair, poor; columns V below the
// threshold, then not.
inline constexpr double kCouplingTable[3][2] = {{1, 1}, {0.95, 1}, {0.9, 0.9}};
inline double cm(Coupling coupling, bool lowLift)
{
    return kCouplingTable[static_cast<int>(coupling)][lowLift ? 0 : 1];
}

using Multipliers = std::array<double, kFactorCount>; // indexed by Factor

// RWL = HM x VM x DM x AM x FM x CM x LC, multiplied left to right in exactly this order (the
// calculator's order), so that equal multipliers give bit-for-bit equal RWLs.
inline double rwl(Units units, const Multipliers &multipliers)
{
    double product = 1.0;
    for (const double multiplier : multipliers) {
        product *= multiplier;
    }
    return product * unitSystem(units).loadConstant;
}

} // namespace sarkelo::equation

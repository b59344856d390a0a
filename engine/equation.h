#pragma once

// The revised lifting equation as pure functions: numbers in, numbers out, for both unit
// systems. This is the one table of formulas, limits, frequency and coupling values: the
// calculator's model applies its own clamp-and-warn rules around the raw formulas, and the job
// evaluation applies the equation's own rule that a value beyond a limit gives a multiplier of 0.

#include <array>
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

const UnitSystem &unitSystem(Units units);

// The formulas alone, without any limit: the calculator clamps before it calls them. Each is
// computed exactly as written (25.0 / h; 1.0 - |v - 75| * 0.003; 4.5 / d + 0.82;
// 1.0 - a * 0.0032) so that both programs produce the same doubles.
double horizontalFormula(Units units, double h);
double verticalFormula(Units units, double v);
double distanceFormula(Units units, double d);
double asymmetricFormula(double a);

// The equation's multipliers: 1 below the lower limit, the formula within, 0 beyond the upper
// limit. Callers reject negative measurements before calling.
double hm(Units units, double h);
double vm(Units units, double v);
double dm(Units units, double d);
double am(double a);

// V lies below the tables' threshold (75 cm, 30 in): the frequency and coupling tables' first
// column.
bool isLowLift(Units units, double v);

// Frequencies are whole millionths of a lift per minute, so that sums of sub-tasks land
// exactly on table rows.
using Frequency = std::int64_t;
inline constexpr Frequency kLiftPerMinute = 1'000'000;

// The frequency table: rows 0.2, 0.5, 1, 2, ..., 15 lifts/min and a last row ">15" of zeros.
inline constexpr int kFrequencyRows = 18;
// The frequency of rows 0..16 (row 17, ">15", has none).
Frequency frequencyOfRow(int row);
// The table's value at a row (0..17) in a duration's column, low lift or not.
double frequencyTableValue(int row, Duration duration, bool lowLift);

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

// CM by the coupling class and the end's V column.
double cm(Coupling coupling, bool lowLift);

using Multipliers = std::array<double, kFactorCount>; // indexed by Factor

// RWL = HM x VM x DM x AM x FM x CM x LC, multiplied left to right in exactly this order (the
// calculator's order), so that equal multipliers give bit-for-bit equal RWLs.
double rwl(Units units, const Multipliers &multipliers);

} // namespace sarkelo::equation

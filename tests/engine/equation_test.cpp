#include "equation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sarkelo::equation {
namespace {

Frequency perMinute(double lifts)
{
    return std::llround(lifts * 1'000'000.0);
}

struct MultiplierCase
{
    const char *what;
    double (*multiplier)(Units, double);
    Units units;
    double value;
    double expected;
};

double hmOf(Units u, double x)
{
    return hm(u, x);
}
double vmOf(Units u, double x)
{
    return vm(u, x);
}
double dmOf(Units u, double x)
{
    return dm(u, x);
}
double amOf(Units, double x)
{
    return am(x);
}

// Every limit of both unit systems: below the lower one, on it, within, on the upper one and
// just beyond it, where the multiplier is 0.
TEST(Multipliers, FollowTheFormulasUpToEachLimitAndAreZeroBeyond)
{
    const std::vector<MultiplierCase> cases = {
        {"HM metric below 25", hmOf, Units::Metric, 20, 1.0},
        {"HM metric at 25", hmOf, Units::Metric, 25, 1.0},
        {"HM metric 50", hmOf, Units::Metric, 50, 0.5},
        {"HM metric at 63", hmOf, Units::Metric, 63, 25.0 / 63.0},
        {"HM metric beyond 63", hmOf, Units::Metric, 63.01, 0.0},
        {"HM us below 10", hmOf, Units::Us, 6, 1.0},
        {"HM us 20", hmOf, Units::Us, 20, 0.5},
        {"HM us at 25", hmOf, Units::Us, 25, 0.4},
        {"HM us beyond 25", hmOf, Units::Us, 25.01, 0.0},
        {"VM metric floor", vmOf, Units::Metric, 0, 0.775},
        {"VM metric optimum", vmOf, Units::Metric, 75, 1.0},
        {"VM metric at 175", vmOf, Units::Metric, 175, 0.7},
        {"VM metric beyond 175", vmOf, Units::Metric, 175.01, 0.0},
        {"VM us floor", vmOf, Units::Us, 0, 0.775},
        {"VM us optimum", vmOf, Units::Us, 30, 1.0},
        {"VM us at 70", vmOf, Units::Us, 70, 0.7},
        {"VM us beyond 70", vmOf, Units::Us, 70.01, 0.0},
        {"DM metric below 25", dmOf, Units::Metric, 10, 1.0},
        {"DM metric at 25", dmOf, Units::Metric, 25, 1.0},
        {"DM metric 45", dmOf, Units::Metric, 45, 0.92},
        {"DM metric at 175", dmOf, Units::Metric, 175, 0.82 + (4.5 / 175.0)},
        {"DM metric beyond 175", dmOf, Units::Metric, 175.01, 0.0},
        {"DM us below 10", dmOf, Units::Us, 4, 1.0},
        {"DM us 20", dmOf, Units::Us, 20, 0.91},
        {"DM us at 70", dmOf, Units::Us, 70, 0.82 + (1.8 / 70.0)},
        {"DM us beyond 70", dmOf, Units::Us, 70.01, 0.0},
        {"AM none", amOf, Units::Metric, 0, 1.0},
        {"AM 90", amOf, Units::Us, 90, 0.712},
        {"AM at 135", amOf, Units::Metric, 135, 0.568},
        {"AM beyond 135", amOf, Units::Metric, 135.01, 0.0},
    };
    for (const MultiplierCase &c : cases) {
        EXPECT_NEAR(c.multiplier(c.units, c.value), c.expected, 1e-12) << c.what;
    }
}

TEST(Multipliers, LowLiftThresholdIsExclusive)
{
    EXPECT_TRUE(isLowLift(Units::Metric, 74.99));
    EXPECT_FALSE(isLowLift(Units::Metric, 75));
    EXPECT_TRUE(isLowLift(Units::Us, 29.99));
    EXPECT_FALSE(isLowLift(Units::Us, 30));
}

TEST(Multipliers, CouplingTableByClassAndColumn)
{
    EXPECT_EQ(cm(Coupling::Good, true), 1.0);
    EXPECT_EQ(cm(Coupling::Good, false), 1.0);
    EXPECT_EQ(cm(Coupling::Fair, true), 0.95);
    EXPECT_EQ(cm(Coupling::Fair, false), 1.0);
    EXPECT_EQ(cm(Coupling::Poor, true), 0.9);
    EXPECT_EQ(cm(Coupling::Poor, false), 0.9);
}

TEST(Multipliers, RwlIsTheLoadConstantTimesTheProduct)
{
    EXPECT_EQ(rwl(Units::Metric, {1, 1, 1, 1, 1, 1}), 23.0);
    EXPECT_EQ(rwl(Units::Us, {1, 1, 1, 1, 1, 1}), 51.0);
    EXPECT_NEAR(rwl(Units::Metric, {0.5, 0.925, 0.92, 0.904, 0.94, 0.95}), 7.900367428, 1e-9);
    EXPECT_EQ(rwl(Units::Us, {0.5, 1, 1, 0, 1, 1}), 0.0);
}

struct FrequencyCase
{
    const char *what;
    double lifts;
    Duration duration;
    bool lowLift;
    FrequencyRule rule;
    double fm;
    bool floored;
    bool interpolated;
    bool beyond;
};

TEST(FrequencyMultiplier, RowsFloorCeilingAndBothRulesBetweenRows)
{
    using D = Duration;
    constexpr auto next = FrequencyRule::NextRow;
    constexpr auto lin = FrequencyRule::Interpolate;
    const std::vector<FrequencyCase> cases = {
        {"on the 0.2 row", 0.2, D::Short, true, next, 1.0, false, false, false},
        {"below 0.2 uses the 0.2 row", 0.05, D::Long, false, next, 0.85, true, false, false},
        {"no lifts at all uses the 0.2 row", 0, D::Moderate, true, lin, 0.95, true, false, false},
        {"on a row", 4, D::Moderate, false, next, 0.72, false, false, false},
        {"between rows: next higher", 2.5, D::Short, true, next, 0.88, false, false, false},
        {"between 0.2 and 0.5: next higher", 0.3, D::Long, true, next, 0.81, false, false, false},
        {"between rows: interpolated", 2.5, D::Short, true, lin, 0.895, false, true, false},
        {"interpolated near the floor", 0.35, D::Short, false, lin, 0.985, false, true, false},
        {"interpolated, a quarter of the way",
         6.25,
         D::Long,
         false,
         lin,
         0.2575,
         false,
         true,
         false},
        {"interpolate on a row is the row", 10, D::Long, false, lin, 0.13, false, false, false},
        {"last non-zero row of long, not low", 10, D::Long, false, next, 0.13, false, false, false},
        {"next-row past the last non-zero row",
         10.5,
         D::Long,
         false,
         next,
         0.0,
         false,
         false,
         true},
        {"never interpolated towards a zero row",
         10.5,
         D::Long,
         false,
         lin,
         0.0,
         false,
         false,
         true},
        {"low column ends earlier", 9, D::Long, true, next, 0.0, false, false, true},
        {"short, not low, reaches 15", 15, D::Short, false, lin, 0.28, false, false, false},
        {"above 15 is 0", 15.000001, D::Short, false, lin, 0.0, false, false, true},
        {"far above 15 is 0", 400, D::Short, false, next, 0.0, false, false, true},
    };
    for (const FrequencyCase &c : cases) {
        const FrequencyLookup lookup = fm(perMinute(c.lifts), c.duration, c.lowLift, c.rule);
        EXPECT_NEAR(lookup.fm, c.fm, 1e-12) << c.what;
        EXPECT_EQ(lookup.floored, c.floored) << c.what;
        EXPECT_EQ(lookup.interpolated, c.interpolated) << c.what;
        EXPECT_EQ(lookup.beyondTable, c.beyond) << c.what;
    }
}

TEST(FrequencyMultiplier, NeverRisesWithFrequencyAndIsNeverHigherForLowLifts)
{
    for (const FrequencyRule rule : {FrequencyRule::NextRow, FrequencyRule::Interpolate}) {
        for (const Duration duration : {Duration::Short, Duration::Moderate, Duration::Long}) {
            double previousLow = 1.0;
            double previousHigh = 1.0;
            for (Frequency f = 0; f <= perMinute(16); f += 50'000) {
                const double low = fm(f, duration, true, rule).fm;
                const double high = fm(f, duration, false, rule).fm;
                ASSERT_LE(low, previousLow) << f;
                ASSERT_LE(high, previousHigh) << f;
                ASSERT_LE(low, high) << f;
                previousLow = low;
                previousHigh = high;
            }
        }
    }
}

} // namespace
} // namespace sarkelo::equation

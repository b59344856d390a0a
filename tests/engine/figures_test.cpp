#include "figures.h"

#include "job.h"

#include <gtest/gtest.h>

#include <random>

namespace sarkelo::figures {
namespace {

TEST(Figures, RoundTowardSafetyBeyondTheDoublesOwnError)
{
    struct Case
    {
        double value;
        Kind kind;
        const char *shown;
    };
    const Case cases[] = {
        {1.004, Kind::Index, "1.01"},
        {1.0001, Kind::Index, "1.01"},
        {1.0, Kind::Index, "1.00"},
        {1.1000000000000001, Kind::Index, "1.10"}, // 1.1's own neighbour, not above it
        {1.0999999999999999, Kind::Index, "1.10"},
        {0.1 + 0.2, Kind::Index, "0.30"},
        {1.015, Kind::Index, "1.02"},
        {2.999999, Kind::Index, "3.00"},
        {3.000001, Kind::Index, "3.01"},
        {0.0, Kind::Index, "0.00"},
        {0.001, Kind::Index, "0.01"},
        {12345.6781, Kind::Index, "12345.68"},
        {12.349, Kind::Limit, "12.34"},
        {12.35, Kind::Limit, "12.35"},
        {12.349999999999998, Kind::Limit, "12.35"}, // 12.35 a unit in the last place below
        {23.0, Kind::Limit, "23.00"},
        {0.009, Kind::Limit, "0.00"},
        {0.396825, Kind::Multiplier, "0.397"},
        {0.8125, Kind::Multiplier, "0.813"},
        {0.8124, Kind::Multiplier, "0.812"},
        {1.0, Kind::Multiplier, "1.000"},
        {0.0, Kind::Multiplier, "0.000"},
        {0.85, Kind::Multiplier, "0.850"},
        {-0.004, Kind::Index, "0.00"},
        {-1.234, Kind::Limit, "-1.24"},
        {1e20, Kind::Index, "100000000000000000000.00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shownText(c.value, c.kind), c.shown) << c.value;
    }
    EXPECT_EQ(shownText(std::nullopt, Kind::Index), "not computable");
    EXPECT_DOUBLE_EQ(shownValue(1.004, Kind::Index), 1.01);
    EXPECT_DOUBLE_EQ(shownValue(12.349, Kind::Limit), 12.34);
}

// Over random values and random sub-tasks made to sit just above and below each band limit: a
// shown index is never below a limit its value exceeds, never below the value itself, and a
// shown limit never above its value; the shown text reads back as the shown value.
TEST(Figures, NoShownIndexLiesBelowALimitItsValueExceeds)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> any(0.0, 40.0);
    const double limits[] = {1.0, 1.5, 2.0, 3.0};
    const double steps[] = {-1e-3, -1e-9, 0.0, 1e-13, 1e-9, 1e-6, 1e-3, 4e-3, 5e-3, 9.99e-3};
    for (int i = 0; i < 20000; ++i) {
        const double value = i % 2 == 0 ? any(random) : limits[i % 4] + steps[(i / 4) % 10];
        const double index = shownValue(value, Kind::Index);
        const double limit = shownValue(value, Kind::Limit);
        ASSERT_GE(index, value * (1 - 1e-13)) << value;
        ASSERT_LE(limit, value * (1 + 1e-13)) << value;
        ASSERT_LT(index - value, 0.01) << value;
        ASSERT_LT(value - limit, 0.01) << value;
        ASSERT_EQ(std::stod(shownText(value, Kind::Index)), index) << value;
        for (const double band : limits) {
            if (!atMost(value, band)) {
                ASSERT_GT(index, band) << value << " above " << band;
            }
        }
    }

    std::uniform_int_distribution<int> coupling(0, 2);
    for (int i = 0; i < 2000; ++i) {
        job::Job job;
        job.units = i % 2 == 0 ? job::Units::Metric : job::Units::Us;
        job.duration = static_cast<job::Duration>(i % 3);
        job::Task task;
        task.name = "t";
        task.weight = 10;
        task.frequency = static_cast<job::Frequency>(random() % 12'000'000) + 200'000;
        const double scale = job.units == job::Units::Metric ? 1.0 : 1 / 2.54;
        task.origin = {(25 + any(random)) * scale,
                       (any(random) * 4) * scale,
                       any(random) * 3,
                       static_cast<job::Coupling>(coupling(random))};
        task.destination = job::TaskEnd{(25 + any(random)) * scale,
                                        (any(random) * 4) * scale,
                                        any(random) * 3,
                                        static_cast<job::Coupling>(coupling(random))};
        task.significantControl = i % 3 != 0;
        job.tasks.push_back(task);
        const job::TaskResult first = job::evaluateTask(job, task);
        if (!first.stli) {
            continue;
        }
        // The weight that puts the STLI a step from a band limit.
        const double target = limits[i % 4] + steps[(i / 4) % 10];
        job.tasks[0].weight = task.weight * target / *first.stli;
        const job::JobResult result = job::evaluate(job);
        for (const std::optional<double> &shown :
             {result.tasks[0].stli, result.tasks[0].fili, result.cli}) {
            ASSERT_TRUE(shown);
            const job::Interpretation band = job::interpret(*shown);
            const job::Interpretation seen = job::interpret(shownValue(*shown, Kind::Index));
            ASSERT_EQ(band.fiveBands, seen.fiveBands) << *shown;
            ASSERT_EQ(band.niosh1994, seen.niosh1994) << *shown;
        }
    }
}

} // namespace
} // namespace sarkelo::figures

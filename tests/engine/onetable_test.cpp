// The calculator and the job evaluation share one table of the equation: for random measurements
// the calculator accepts, every multiplier it shows is the number text of the library's value,
// and its RWL is the library's product of the multipliers it shows; and each end of a job reads
// FM, CM and the RWL as the calculator does for that end's measurements.

#include "assessment.h"
#include "equation.h"
#include "job.h"
#include "numbertext.h"
#include "recordinghost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace sarkelo {
namespace {

namespace eq = equation;
using F = Field;
using O = Option;

// A measurement as a user types it: up to two decimals, sometimes a whole number.
std::string typed(std::mt19937 &random, double high)
{
    std::uniform_int_distribution<int> hundredths(0, static_cast<int>(high * 100));
    const int value = hundredths(random);
    return random() % 3 == 0 ? std::to_string(value / 100) : numberToText(value / 100.0);
}

TEST(OneTable, CalculatorShowsTheLibrarysValues)
{
    const eq::UnitSystem &metric = eq::unitSystem(eq::Units::Metric);
    const std::array<std::pair<O, eq::Duration>, 3> durations
        = {{{O::optFrame5Short, eq::Duration::Short},
            {O::optFrame5Medium, eq::Duration::Moderate},
            {O::optFrame5Long, eq::Duration::Long}}};
    const std::array<std::pair<O, eq::Coupling>, 3> couplings
        = {{{O::optFrame6Good, eq::Coupling::Good},
            {O::optFrame6Fair, eq::Coupling::Fair},
            {O::optFrame6Poor, eq::Coupling::Poor}}};
    RecordingHost host;
    Assessment a(host);
    a.ApplyStartupDefaults();
    std::mt19937 random(2024);
    for (int round = 0; round < 2000; ++round) {
        const std::string h = typed(random, metric.horizontalMax);
        const std::string v = typed(random, metric.verticalMax);
        const std::string d = typed(random, metric.distanceMax);
        const std::string angle = typed(random, metric.asymmetricMax);
        std::string measured = "H " + h;
        measured += " V " + v;
        measured += " D " + d;
        measured += " A " + angle;
        SCOPED_TRACE(measured);
        for (const auto &[field, text] : {std::pair{F::txtFrame1HL, h},
                                          {F::txtFrame2VL, v},
                                          {F::txtFrame3VTDV, d},
                                          {F::txtFrame4AA, angle}}) {
            a.setText(field, text);
            a.lostFocus(field);
        }
        const auto &[durationOption, duration] = durations[random() % 3];
        const auto &[couplingOption, coupling] = couplings[random() % 3];
        const bool stoopingFm = random() % 2 == 0;
        const bool stoopingCm = random() % 2 == 0;
        const int row = static_cast<int>(random() % eq::kFrequencyRows);
        a.click(durationOption);
        a.click(stoopingFm ? O::optFrame5Stooping : O::optFrame5NotStooping);
        a.click(couplingOption);
        a.click(stoopingCm ? O::optFrame6Stooping : O::optFrame6NotStooping);
        // The spinner walks the table's rows from the lowest, as a user would.
        a.setText(F::txtFrame5Frequency, "<=0.2");
        for (int step = 0; step < row; ++step) {
            a.updownFrame5_UpClick();
        }
        ASSERT_TRUE(host.messages.empty());

        const eq::Multipliers library = {eq::hm(eq::Units::Metric, *textToNumber(h)),
                                         eq::vm(eq::Units::Metric, *textToNumber(v)),
                                         eq::dm(eq::Units::Metric, *textToNumber(d)),
                                         eq::am(*textToNumber(angle)),
                                         eq::frequencyTableValue(row, duration, stoopingFm),
                                         eq::cm(coupling, stoopingCm)};
        const std::array<F, 6> shown = {F::lblHM, F::lblVM, F::lblDM, F::lblAM, F::lblFM, F::lblCM};
        eq::Multipliers fromTexts{};
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(a.text(shown[i]), numberToText(library[i])) << i;
            fromTexts[i] = *textToNumber(a.text(shown[i]));
        }
        EXPECT_EQ(a.text(F::lblLC), numberToText(metric.loadConstant));
        EXPECT_EQ(a.text(F::lblRWLResult), numberToText(eq::rwl(eq::Units::Metric, fromTexts)));
    }
}

// Each end of a job, fed to the calculator with its own measurements and the column its V
// chooses: the same FM and CM, and in metric units (the calculator's) the same RWL. Random jobs in
// both unit systems, both ends, with and without significant control, V on and around the tables'
// threshold and every frequency row, the columns' zero rows among them.
TEST(OneTable, EachEndOfAJobReadsAsTheCalculator)
{
    RecordingHost host;
    Assessment a(host);
    a.ApplyStartupDefaults();
    std::mt19937 random(1991);
    const std::array<O, 3> durationOptions
        = {O::optFrame5Short, O::optFrame5Medium, O::optFrame5Long};
    const std::array<O, 3> couplingOptions = {O::optFrame6Good, O::optFrame6Fair, O::optFrame6Poor};
    for (int round = 0; round < 1500; ++round) {
        const auto units = random() % 2 == 0 ? eq::Units::Us : eq::Units::Metric;
        const eq::UnitSystem &system = eq::unitSystem(units);
        // Half of the heights on or next to the threshold.
        const auto height = [&] {
            if (random() % 2 == 0) {
                return typed(random, system.verticalMax);
            }
            static constexpr std::array<double, 5> kAround = {-0.01, 0, 0.01, -1, 1};
            return numberToText(system.stoopingBelow + kAround[random() % kAround.size()]);
        };
        const auto end = [&] {
            return job::TaskEnd{*textToNumber(typed(random, system.horizontalMax)),
                                *textToNumber(height()),
                                *textToNumber(typed(random, system.asymmetricMax)),
                                static_cast<eq::Coupling>(random() % 3)};
        };
        job::Job job;
        job.units = units;
        job.duration = static_cast<eq::Duration>(random() % 3);
        job::Task task;
        task.name = "t";
        task.weight = 10;
        const int row = static_cast<int>(random() % eq::kFrequencyRows);
        task.frequency
            = row + 1 < eq::kFrequencyRows ? eq::frequencyOfRow(row) : 16 * eq::kLiftPerMinute;
        task.origin = end();
        task.destination = end();
        task.significantControl = random() % 2 == 0;
        if (random() % 2 == 0) {
            task.distance = *textToNumber(typed(random, system.distanceMax));
        } else {
            task.distance = std::fabs(task.destination->v - task.origin.v);
        }
        job.tasks = {task};
        const job::TaskResult r = job::evaluateTask(job, job.tasks[0]);

        for (const job::End which : {job::End::Origin, job::End::Destination}) {
            const job::TaskEnd &measured
                = which == job::End::Origin ? task.origin : *task.destination;
            const job::EndResult &result = which == job::End::Origin ? r.origin : *r.destination;
            const bool low = measured.v < system.stoopingBelow;
            std::string trace = std::string(job::name(which)) + " V " + numberToText(measured.v);
            trace += " row " + std::to_string(row);
            SCOPED_TRACE(trace);
            if (units == eq::Units::Metric) {
                for (const auto &[field, value] : {std::pair{F::txtFrame1HL, measured.h},
                                                   {F::txtFrame2VL, measured.v},
                                                   {F::txtFrame3VTDV, *task.distance},
                                                   {F::txtFrame4AA, measured.a}}) {
                    a.setText(field, numberToText(value));
                    a.lostFocus(field);
                }
            }
            a.click(durationOptions[static_cast<std::size_t>(job.duration)]);
            a.click(low ? O::optFrame5Stooping : O::optFrame5NotStooping);
            a.click(couplingOptions[static_cast<std::size_t>(measured.coupling)]);
            a.click(low ? O::optFrame6Stooping : O::optFrame6NotStooping);
            a.setText(F::txtFrame5Frequency, "<=0.2");
            for (int step = 0; step < row; ++step) {
                a.updownFrame5_UpClick();
            }
            ASSERT_TRUE(host.messages.empty());
            const auto multiplier = [&](eq::Factor factor) {
                return numberToText(result.multipliers[static_cast<std::size_t>(factor)]);
            };
            EXPECT_EQ(multiplier(eq::Factor::FM), a.text(F::lblFM));
            EXPECT_EQ(multiplier(eq::Factor::CM), a.text(F::lblCM));
            if (units == eq::Units::Metric) {
                // The calculator multiplies the multipliers as it shows them.
                const double shown = *textToNumber(a.text(F::lblRWLResult));
                EXPECT_NEAR(result.rwl, shown, 1e-12 * std::max(1.0, shown));
            }
        }
    }
}

} // namespace
} // namespace sarkelo

// The calculator and the job evaluation share one table of the equation: for random measurements
// the calculator accepts, every multiplier it shows is the number text of the library's value,
// and its RWL is the library's product of the multipliers it shows.

#include "assessment.h"
#include "equation.h"
#include "numbertext.h"
#include "recordinghost.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace sarkelo

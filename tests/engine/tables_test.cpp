/*
 * Tests the assessment engine's tables by driving an Assessment as a user would and reading back
 * the texts it shows. Most tests start from a StartedAssessment and use its assessment and
 * recording host. The stepper moves txtFrame5Frequency through the series, and each step or option
 * click recomputes the frequency and coupling multipliers and the recommended weight limit. The
 * host records which fields were written, so clearing it just before an action lets a test check
 * exactly what that action wrote. The start-up tests use a bare Assessment to check the state
 * before ApplyStartupDefaults, the order of writes during it, and the state after it.
 */
#include "assessment.h"
#include "recordinghost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace sarkelo {
namespace {

using F = Field;
using O = Option;

// --- frequency multiplier ---------------------------------------------------------------------

// The published frequency multiplier table, as the texts the multiplier field must show.
struct FrequencyRow
{
    // The exact text the stepper shows for this row, which also becomes the row's test name.
    const char *frequency;
    // The order of these cells must match the columns array in the test, pair by pair.
    std::array<const char *, 6> cells; // Short S, Short NS, Medium S, Medium NS, Long S, Long NS
};

// The rows are in stepper order, so a row's index equals the number of up clicks from the start.
// Range(0, 18) below must match these 18 rows.
const std::vector<FrequencyRow> kFrequencyTable = {
    {"<=0.2", {"1", "1", "0.95", "0.95", "0.85", "0.85"}},
    {"0.5", {"0.97", "0.97", "0.92", "0.92", "0.81", "0.81"}},
    {"1", {"0.94", "0.94", "0.88", "0.88", "0.75", "0.75"}},
    {"2", {"0.91", "0.91", "0.84", "0.84", "0.65", "0.65"}},
    {"3", {"0.88", "0.88", "0.79", "0.79", "0.55", "0.55"}},
    {"4", {"0.84", "0.84", "0.72", "0.72", "0.45", "0.45"}},
    {"5", {"0.8", "0.8", "0.6", "0.6", "0.35", "0.35"}},
    {"6", {"0.75", "0.75", "0.5", "0.5", "0.27", "0.27"}},
    {"7", {"0.7", "0.7", "0.42", "0.42", "0.22", "0.22"}},
    {"8", {"0.6", "0.6", "0.35", "0.35", "0.18", "0.18"}},
    {"9", {"0.52", "0.52", "0.3", "0.3", "0", "0.15"}},
    {"10", {"0.45", "0.45", "0.26", "0.26", "0", "0.13"}},
    {"11", {"0.41", "0.41", "0", "0.23", "0", "0"}},
    {"12", {"0.37", "0.37", "0", "0.21", "0", "0"}},
    {"13", {"0", "0.34", "0", "0", "0", "0"}},
    {"14", {"0", "0.31", "0", "0", "0", "0"}},
    {"15", {"0", "0.28", "0", "0", "0", "0"}},
    {">15", {"0", "0", "0", "0", "0", "0"}},
};

// The parameter is a row index into kFrequencyTable.
class FrequencyTable : public testing::TestWithParam<std::size_t>
{};

TEST_P(FrequencyTable, EveryCellReachesTheSummaryPanel)
{
    // GetParam() serves both as the row index and as the number of up clicks; for example 3 clicks
    // from "<=0.2" reach row "2".
    const FrequencyRow &row = kFrequencyTable[GetParam()];
    // Each pair is a duration option and then a location option, giving the same six columns as
    // FrequencyRow::cells.
    const std::array<std::pair<Option, Option>, 6> columns = {{
        {O::optFrame5Short, O::optFrame5Stooping},
        {O::optFrame5Short, O::optFrame5NotStooping},
        {O::optFrame5Medium, O::optFrame5Stooping},
        {O::optFrame5Medium, O::optFrame5NotStooping},
        {O::optFrame5Long, O::optFrame5Stooping},
        {O::optFrame5Long, O::optFrame5NotStooping},
    }};
    StartedAssessment started;
    Assessment &a = started.assessment;
    for (std::size_t step = 0; step < GetParam(); ++step) {
        a.updownFrame5_UpClick();
    }
    // ASSERT stops the row here, since a wrong frequency would compare every cell against the
    // wrong row.
    ASSERT_EQ(a.text(F::txtFrame5Frequency), row.frequency);
    for (std::size_t column = 0; column < columns.size(); ++column) {
        // Both choices are clicked for every column, so whatever the previous column left selected
        // does not affect this one.
        a.click(columns[column].first);
        a.click(columns[column].second);
        EXPECT_EQ(a.text(F::txtFrame5FM), row.cells[column]) << "column " << column;
        // The summary panel's copy must match the frame's own multiplier field.
        EXPECT_EQ(a.text(F::lblFM), row.cells[column]) << "column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows,
                         FrequencyTable,
                         testing::Range<std::size_t>(0, 18),
                         [](const testing::TestParamInfo<std::size_t> &info) {
                             // Each row is named after its frequency: "AtMost0_2PerMinute".
                             std::string name;
                             // gtest names may hold only letters, digits and underscores. For
                             // example "<=0.2" gives "AtMost0_2PerMinute" ('=' dropped, '.'
                             // becomes '_'), and ">15" gives "Over15PerMinute".
                             for (const char c :
                                  std::string(kFrequencyTable[info.param].frequency)) {
                                 if (c == '<') {
                                     name += "AtMost";
                                 } else if (c == '>') {
                                     name += "Over";
                                 } else if (c == '.') {
                                     name += '_';
                                 } else if (c != '=') {
                                     name += c;
                                 }
                             }
                             return name + "PerMinute";
                         });

// Each text is close to a series text but not identical to one: a non-series value, a padded or
// zero-led form, an empty text, or a spaced operator. None of them may move the multiplier.
TEST(FrequencyTable, TextsOutsideTheSeriesChangeNothing)
{
    StartedAssessment started;
    Assessment &a = started.assessment;
    a.click(O::optFrame5Long); // "0.85"
    started.host.clear();
    // All eight texts are applied in turn to the same assessment, so a text that did change the
    // multiplier would also show in every later check.
    for (const char *text : {"1.5", "16", "", " 1", "01", "1.0", "0.50", "<= 0.2"}) {
        a.setText(F::txtFrame5Frequency, text);
        EXPECT_EQ(a.text(F::txtFrame5FM), "0.85") << '"' << text << '"';
    }
    // The setText calls themselves are the only recorded writes, one per text; neither the
    // multiplier nor the result was rewritten.
    EXPECT_EQ(started.host.changes, std::vector<Field>(8, F::txtFrame5Frequency));
    // The result is still 23 × 0.85 = 19.55.
    EXPECT_EQ(a.text(F::lblRWLResult), "19.55");
}

// --- frequency stepper -------------------------------------------------------------------------

const std::vector<std::string> kSeries = {"<=0.2",
                                          "0.5",
                                          "1",
                                          "2",
                                          "3",
                                          "4",
                                          "5",
                                          "6",
                                          "7",
                                          "8",
                                          "9",
                                          "10",
                                          "11",
                                          "12",
                                          "13",
                                          "14",
                                          "15",
                                          ">15"};

// The walk starts at index 1 because the assessment already shows "<=0.2".
TEST(FrequencyStepper, WalksTheSeriesUpAndDownWithoutWrapping)
{
    StartedAssessment started;
    Assessment &a = started.assessment;
    for (std::size_t i = 1; i < kSeries.size(); ++i) {
        a.updownFrame5_UpClick();
        EXPECT_EQ(a.text(F::txtFrame5Frequency), kSeries[i]);
    }
    started.host.clear();
    a.updownFrame5_UpClick();
    EXPECT_EQ(a.text(F::txtFrame5Frequency), ">15");
    // An up click at the top leaves ">15" and writes no field at all.
    EXPECT_TRUE(started.host.changes.empty());

    // Starting from i = 17, the check 17 > 0 then decrements to 16, so the first down click
    // expects "15" and the last expects "<=0.2".
    for (std::size_t i = kSeries.size() - 1; i-- > 0;) {
        a.updownFrame5_DownClick();
        EXPECT_EQ(a.text(F::txtFrame5Frequency), kSeries[i]);
    }
    started.host.clear();
    a.updownFrame5_DownClick();
    EXPECT_EQ(a.text(F::txtFrame5Frequency), "<=0.2");
    EXPECT_TRUE(started.host.changes.empty());
    // Back at the first row with Short and Stooping, the cell is "1", so walking back also
    // restored the multiplier.
    EXPECT_EQ(a.text(F::txtFrame5FM), "1");
}

TEST(FrequencyStepper, EachStepRecomputesTheMultiplier)
{
    StartedAssessment started;
    Assessment &a = started.assessment;
    // Thirteen clicks reach "12", whose Short Stooping cell is 0.37; one more reaches "13", whose
    // Short Stooping cell is 0.
    for (int i = 0; i < 13; ++i) {
        a.updownFrame5_UpClick();
    }
    EXPECT_EQ(a.text(F::lblFM), "0.37");
    a.updownFrame5_UpClick();
    EXPECT_EQ(a.text(F::lblFM), "0");
    a.click(O::optFrame5NotStooping);
    EXPECT_EQ(a.text(F::lblFM), "0.34");
    // 23 × 0.34 = 7.82, so the location click also recomputes the limit.
    EXPECT_EQ(a.text(F::lblRWLResult), "7.82");
}

// Only the stepper writes the frequency, but a foreign text must not stall or crash it: the
// numeric tests of a step count as passed when the text is not a number.
TEST(FrequencyStepper, TextOutsideTheSeries)
{
    StartedAssessment started;
    Assessment &a = started.assessment;
    a.setText(F::txtFrame5Frequency, "abc");
    a.updownFrame5_DownClick();
    EXPECT_EQ(a.text(F::txtFrame5Frequency), "abc");
    a.updownFrame5_UpClick();
    // An up click from "abc" lands on "1". That row's Short Stooping cell is 0.94, so the step
    // also recomputed the multiplier.
    EXPECT_EQ(a.text(F::txtFrame5Frequency), "1");
    EXPECT_EQ(a.text(F::lblFM), "0.94");
}

// A number read from a foreign text steps by the same tests as the series' own texts: the two
// irregular neighbours of each direction, then whole steps from 1 on; below 1 nothing moves.
TEST(FrequencyStepper, NumbersOutsideTheSeriesStepByTheSameTests)
{
    struct StepCase
    {
        const char *text;
        const char *up;
        const char *down;
    };
    const std::vector<StepCase> cases = {
        {"0.50", "1", "<=0.2"},
        {"1.0", "2", "0.5"},
        {" 2", "3", "1"},
        {"1E1", "11", "9"},
        {"15.0", ">15", "14"},
        {"3.5", "4.5", "2.5"},
        {"20", "21", "19"},
        {"0.7", "0.7", "0.7"},
        {"0", "0", "0"},
        {"-3", "-3", "-3"},
        {"", "1", ""}, // not a number: up's first test passes, down has nothing to compute from
    };
    for (const StepCase &c : cases) {
        for (const bool up : {true, false}) {
            // A fresh assessment for each direction keeps the up result from feeding the down
            // check.
            StartedAssessment started;
            Assessment &a = started.assessment;
            a.setText(F::txtFrame5Frequency, c.text);
            up ? a.updownFrame5_UpClick() : a.updownFrame5_DownClick();
            EXPECT_EQ(a.text(F::txtFrame5Frequency), up ? c.up : c.down)
                << '"' << c.text << (up ? "\" up" : "\" down");
        }
    }
}

// --- coupling multiplier -----------------------------------------------------------------------

struct CouplingCase
{
    // Used both by PrintTo and as the test's name.
    const char *name;
    Option type;
    Option location;
    // The expected recommended weight limit is 23 × multiplier; for example 23 × 0.95 = 21.85.
    const char *multiplier;
    const char *rwl;
};

// gtest finds this overload by argument-dependent lookup and prints the case by its name instead
// of as raw bytes.
void PrintTo(const CouplingCase &c, std::ostream *out)
{
    *out << c.name;
}

class CouplingTable : public testing::TestWithParam<CouplingCase>
{};

TEST_P(CouplingTable, GivesThePublishedMultiplier)
{
    const CouplingCase &c = GetParam();
    StartedAssessment started;
    Assessment &a = started.assessment;
    // Type first, then location: both are needed before the multiplier is written.
    a.click(c.type);
    a.click(c.location);
    EXPECT_EQ(a.text(F::txtFrame6CM), c.multiplier);
    EXPECT_EQ(a.text(F::lblCM), c.multiplier);
    EXPECT_EQ(a.text(F::lblRWLResult), c.rwl);
    // The coupling page's location is its own: the frequency page keeps Stooping.
    EXPECT_TRUE(a.isSelected(O::optFrame5Stooping));
    // The frequency page's multiplier stays at its Short Stooping value of "1".
    EXPECT_EQ(a.text(F::lblFM), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Cells,
    CouplingTable,
    testing::Values(
        CouplingCase{"GoodStooping", O::optFrame6Good, O::optFrame6Stooping, "1", "23"},
        CouplingCase{"GoodNotStooping", O::optFrame6Good, O::optFrame6NotStooping, "1", "23"},
        CouplingCase{"FairStooping", O::optFrame6Fair, O::optFrame6Stooping, "0.95", "21.85"},
        CouplingCase{"FairNotStooping", O::optFrame6Fair, O::optFrame6NotStooping, "1", "23"},
        CouplingCase{"PoorStooping", O::optFrame6Poor, O::optFrame6Stooping, "0.9", "20.7"},
        CouplingCase{"PoorNotStooping", O::optFrame6Poor, O::optFrame6NotStooping, "0.9", "20.7"}),
    [](const auto &info) { return std::string(info.param.name); });

// A bare Assessment with no defaults applied, so the location option starts unselected.
TEST(CouplingTable, NothingIsWrittenWithoutBothChoices)
{
    RecordingHost host;
    Assessment a(host);
    a.select(O::optFrame6Fair);
    // With only the type chosen, this explicit calculation writes nothing.
    a.CalculateCM();
    EXPECT_EQ(a.text(F::txtFrame6CM), "");
    a.select(O::optFrame6NotStooping);
    // No further CalculateCM call is made, so selecting the location alone is enough to write "1"
    // for Fair with NotStooping.
    EXPECT_EQ(a.text(F::txtFrame6CM), "1");
}

// --- start-up ----------------------------------------------------------------------------------

TEST(StartUp, BeforeTheDefaultsOnlyTheConstantsHoldText)
{
    RecordingHost host;
    const Assessment a(host);
    // The loop covers every Field by casting each index from 0 to kFieldCount.
    for (int i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        // Only the load constant and the first frequency text hold text before the defaults run.
        const std::string expected = field == F::lblLC                ? "23"
                                     : field == F::txtFrame5Frequency ? "<=0.2"
                                                                      : "";
        EXPECT_EQ(a.text(field), expected) << fieldName(field);
    }
    for (int i = 0; i < kOptionCount; ++i) {
        EXPECT_FALSE(a.isSelected(static_cast<Option>(i)));
    }
    for (int i = 0; i < kControlCount; ++i) {
        EXPECT_TRUE(a.isEnabled(static_cast<Control>(i)));
    }
    for (int page = 1; page <= kPageCount; ++page) {
        EXPECT_FALSE(a.isPageVisible(page));
    }
    // No page is visible yet, but the selected tab is already 1.
    EXPECT_EQ(a.selectedTab(), 1);
}

TEST(StartUp, IntermediateStatesFollowTheSequence)
{
    RecordingHost host;
    Assessment a(host);
    bool stoopingWhenCouplingWritten = false;
    std::vector<std::string> whenFirstChoiceApplied;
    // The callback runs during ApplyStartupDefaults, so it takes snapshots of intermediate states
    // that the final state would not show.
    host.onFieldChanged = [&](Field field) {
        if (field == F::txtFrame6CM) {
            stoopingWhenCouplingWritten = a.isSelected(O::optFrame6Stooping);
        }
        if (field == F::txtFrame1HM && whenFirstChoiceApplied.empty()) {
            // Only the first write of txtFrame1HM is captured.
            whenFirstChoiceApplied = {a.text(F::lblFM), a.text(F::lblCM), a.text(F::lblRWLResult)};
        }
    };
    a.ApplyStartupDefaults();
    EXPECT_TRUE(stoopingWhenCouplingWritten);
    // At that point both multipliers already read "1", but the limit is still empty.
    EXPECT_EQ(whenFirstChoiceApplied, (std::vector<std::string>{"1", "1", ""}));
    // FM is written first, before any location is chosen; CM only once its location is.
    const std::vector<Field> firstWrites(host.changes.begin(), host.changes.begin() + 4);
    EXPECT_EQ(firstWrites, (std::vector{F::txtFrame5FM, F::lblFM, F::txtFrame6CM, F::lblCM}));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.focus.empty());
}

TEST(StartUp, EndsInTheFirstWorkingState)
{
    // A bare host and assessment, so the state checked below comes from ApplyStartupDefaults
    // alone.
    RecordingHost host;
    Assessment a(host);
    a.ApplyStartupDefaults();
    const std::vector<std::pair<Field, std::string>> texts
        = {{F::txtFrame1HL, "25"},   {F::txtFrame2VL, "75"},
           {F::txtFrame3VTDV, "25"}, {F::txtFrame4AA, "0"},
           {F::txtFrame1HM, "1"},    {F::txtFrame2VM, "1"},
           {F::txtFrame3DM, "1"},    {F::txtFrame4AM, "1"},
           {F::txtFrame5FM, "1"},    {F::txtFrame6CM, "1"},
           {F::lblHM, "1"},          {F::lblVM, "1"},
           {F::lblDM, "1"},          {F::lblAM, "1"},
           {F::lblFM, "1"},          {F::lblCM, "1"},
           {F::lblLC, "23"},         {F::lblRWLResult, "23"},
           {F::lblLIResult, ""},     {F::txtWeightHandled, ""},
           {F::txtTaskDetails, ""},  {F::txtFrame5Frequency, "<=0.2"}};
    for (const auto &[field, text] : texts) {
        EXPECT_EQ(a.text(field), text) << fieldName(field);
    }
    const std::vector<Option> selected = {O::optFrame1Exact,
                                          O::optFrame1Option1,
                                          O::optFrame2Exact,
                                          O::optFrame2Option1,
                                          O::optFrame3Exact,
                                          O::optFrame3Option1,
                                          O::optFrame4Exact,
                                          O::optFrame4Option1,
                                          O::optFrame5Short,
                                          O::optFrame5Stooping,
                                          O::optFrame6Good,
                                          O::optFrame6Stooping};
    for (int i = 0; i < kOptionCount; ++i) {
        const auto option = static_cast<Option>(i);
        const bool expected = std::find(selected.begin(), selected.end(), option) != selected.end();
        EXPECT_EQ(a.isSelected(option), expected) << optionName(option);
    }
    EXPECT_TRUE(a.isEnabled(Control::txtFrame1HL));
    // This option is selected (see the list above) yet disabled.
    EXPECT_FALSE(a.isEnabled(Control::optFrame1Option1));
    EXPECT_FALSE(a.isEnabled(Control::picFrame4));
    for (int page = 1; page <= kPageCount; ++page) {
        EXPECT_EQ(a.isPageVisible(page), page == 1);
    }
    for (int page = 1; page <= 4; ++page) {
        // Pages 1 to 4 each remember a measurement of 0.
        EXPECT_EQ(a.rememberedMeasurement(page), 0);
    }
    // Page 1 was the only page shown, and it was shown once.
    EXPECT_EQ(host.pages, std::vector<int>{1});
    EXPECT_TRUE(host.messages.empty());
}

} // namespace
} // namespace sarkelo

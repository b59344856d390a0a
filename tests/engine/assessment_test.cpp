#include "assessment.h"

#include "recordinghost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace sarkelo {
namespace {

using Texts = std::vector<std::pair<Field, std::string>>;

constexpr std::pair<Field, Field> kCopies[] = {{Field::txtFrame1HM, Field::lblHM},
                                               {Field::txtFrame2VM, Field::lblVM},
                                               {Field::txtFrame3DM, Field::lblDM},
                                               {Field::txtFrame4AM, Field::lblAM},
                                               {Field::txtFrame5FM, Field::lblFM},
                                               {Field::txtFrame6CM, Field::lblCM}};

const std::string kHorizontalMessage
    = "The Horizontal Location must be less than or equal to 63 cm";
const std::string kVerticalMessage = "The Vertical Location must be less than or equal to 175 cm";
const std::string kDistanceMessage
    = "The Vertical Travel Distance Variable must be less than or equal to 175 cm";
// Ends in the degree sign, in UTF-8.
const std::string kAngleMessage = "The Asymmetric Angle must be less than or equal to 135\xC2\xB0";

// A sequence of user events after start-up, then the texts, messages and focus requests the
// window must see.
struct Scenario
{
    const char *name;
    std::vector<Event> events;
    Texts expected;
    std::vector<std::string> messages = {};
    std::vector<Field> focus = {};
};

void PrintTo(const Scenario &scenario, std::ostream *out)
{
    *out << scenario.name;
}

class Scenarios : public testing::TestWithParam<Scenario>
{};

TEST_P(Scenarios, EndInTheExpectedState)
{
    const Scenario &scenario = GetParam();
    StartedAssessment started;
    started.run(scenario.events);
    const Assessment &a = started.assessment;
    for (const auto &[field, text] : scenario.expected) {
        EXPECT_EQ(a.text(field), text) << fieldName(field);
    }
    EXPECT_EQ(started.host.messages, scenario.messages);
    EXPECT_EQ(started.host.focus, scenario.focus);
    for (const auto &[multiplier, summary] : kCopies) {
        EXPECT_EQ(a.text(summary), a.text(multiplier)) << fieldName(summary);
    }
}

std::string scenarioName(const testing::TestParamInfo<Scenario> &info)
{
    return info.param.name;
}

using F = Field;
using O = Option;

// Measurements that give the summary labels "0.625", "0.925", "0.91", "0.904", "0.94", "0.95".
const std::vector<Event> kWorkedExample = {edit(F::txtFrame1HL, "40"),
                                           leave(F::txtFrame1HL),
                                           edit(F::txtFrame2VL, "100"),
                                           leave(F::txtFrame2VL),
                                           edit(F::txtFrame3VTDV, "50"),
                                           leave(F::txtFrame3VTDV),
                                           edit(F::txtFrame4AA, "30"),
                                           leave(F::txtFrame4AA),
                                           up(2),
                                           click(O::optFrame6Fair)};

std::vector<Event> operator+(std::vector<Event> events, const std::vector<Event> &more)
{
    events.insert(events.end(), more.begin(), more.end());
    return events;
}

INSTANTIATE_TEST_SUITE_P(
    ResultChain,
    Scenarios,
    testing::Values(
        Scenario{"WorkedExample",
                 kWorkedExample + std::vector{edit(F::txtWeightHandled, "12")},
                 {{F::lblHM, "0.625"},
                  {F::lblVM, "0.925"},
                  {F::lblDM, "0.91"},
                  {F::lblAM, "0.904"},
                  {F::lblFM, "0.94"},
                  {F::lblCM, "0.95"},
                  {F::lblRWLResult, "9.76811733625"},
                  {F::lblLIResult, "1.22848647154016"}}},
        // LI divides by the RWL as shown: 10 / (23 / 1.2) would end in ...783.
        Scenario{
            "LiftingIndexReadsTheShownRwl",
            {edit(F::txtFrame1HL, "30"), leave(F::txtFrame1HL), type(F::txtWeightHandled, "10")},
            {{F::lblHM, "0.833333333333333"},
             {F::lblRWLResult, "19.1666666666667"},
             {F::lblLIResult, "0.521739130434782"}}},
        Scenario{"WeightOfRwlGivesOne",
                 {type(F::txtWeightHandled, "23")},
                 {{F::lblRWLResult, "23"}, {F::lblLIResult, "1"}}},
        Scenario{"WeightZeroGivesZero", {type(F::txtWeightHandled, "0")}, {{F::lblLIResult, "0"}}},
        Scenario{"FirstKeystrokeOfTheWeightAlreadyCounts",
                 {type(F::txtWeightHandled, "1")},
                 {{F::lblLIResult, "0.0434782608695652"}}},
        Scenario{"SecondKeystrokeOfTheWeight",
                 {type(F::txtWeightHandled, "12")},
                 {{F::lblLIResult, "0.521739130434783"}}},
        Scenario{"RwlFollowsAChoiceInGeneralMode",
                 {click(O::optFrame1General), click(O::optFrame1Option2)},
                 {{F::lblHM, "0.793"}, {F::lblRWLResult, "18.239"}}},
        Scenario{"RwlFollowsTheFrequencyAndCanBeZero",
                 {type(F::txtWeightHandled, "10"), up(14)},
                 {{F::txtFrame5Frequency, "13"},
                  {F::lblFM, "0"},
                  {F::lblRWLResult, "0"},
                  {F::lblLIResult, ""}}}),
    scenarioName);

// Issue 2 mends the one fault of the chain: LI is the quotient of the current texts or empty.
INSTANTIATE_TEST_SUITE_P(
    LiftingIndexNeverStale,
    Scenarios,
    testing::Values(
        Scenario{"WeightEmptied",
                 {type(F::txtWeightHandled, "12"), type(F::txtWeightHandled, "\b\b")},
                 {{F::txtWeightHandled, ""}, {F::lblLIResult, ""}}},
        Scenario{"WeightALonePoint",
                 {type(F::txtWeightHandled, "12"), edit(F::txtWeightHandled, ".")},
                 {{F::lblLIResult, ""}}},
        Scenario{"RwlBecomesZero",
                 {type(F::txtWeightHandled, "12"), click(O::optFrame5Long), up(10)},
                 {{F::txtFrame5Frequency, "9"}, {F::lblRWLResult, "0"}, {F::lblLIResult, ""}}},
        Scenario{
            "ComesBackWithTheRwl",
            {type(F::txtWeightHandled, "23"),
             click(O::optFrame5Long),
             up(10),
             click(O::optFrame5NotStooping)},
            {{F::lblFM, "0.15"}, {F::lblRWLResult, "3.45"}, {F::lblLIResult, "6.66666666666667"}}}),
    scenarioName);

INSTANTIATE_TEST_SUITE_P(
    MeasuredFactors,
    Scenarios,
    testing::Values(
        Scenario{"EnterCalculatesAndTheFieldKeepsItsText",
                 {type(F::txtFrame1HL, "\b\b40"), enter(F::txtFrame1HL)},
                 {{F::txtFrame1HL, "40"}, {F::txtFrame1HM, "0.625"}, {F::lblRWLResult, "14.375"}}},
        Scenario{"TypingAloneDoesNotCalculate",
                 {type(F::txtFrame1HL, "\b\b40")},
                 {{F::txtFrame1HL, "40"}, {F::txtFrame1HM, "1"}}},
        Scenario{"EmptiedFieldChangesNothing",
                 {edit(F::txtFrame1HL, "40"),
                  leave(F::txtFrame1HL),
                  edit(F::txtFrame1HL, ""),
                  leave(F::txtFrame1HL),
                  enter(F::txtFrame1HL)},
                 {{F::txtFrame1HL, ""}, {F::txtFrame1HM, "0.625"}}},
        // Over the limit the multiplier keeps what it showed; leaving again computes from 63.
        Scenario{"HorizontalLimit",
                 {edit(F::txtFrame1HL, "40"),
                  leave(F::txtFrame1HL),
                  edit(F::txtFrame1HL, "63.01"),
                  leave(F::txtFrame1HL)},
                 {{F::txtFrame1HL, "63"}, {F::txtFrame1HM, "0.625"}, {F::lblHM, "0.625"}},
                 {kHorizontalMessage},
                 {F::txtFrame1HL}},
        Scenario{"HorizontalLimitThenLeftAgain",
                 {edit(F::txtFrame1HL, "63.01"), leave(F::txtFrame1HL), leave(F::txtFrame1HL)},
                 {{F::txtFrame1HL, "63"}, {F::txtFrame1HM, "0.396825396825397"}},
                 {kHorizontalMessage},
                 {F::txtFrame1HL}},
        Scenario{"VerticalLimitOnItsPage",
                 {tab(2), edit(F::txtFrame2VL, "175.5"), leave(F::txtFrame2VL)},
                 {{F::txtFrame2VL, "175"}, {F::txtFrame2VM, "1"}},
                 {kVerticalMessage},
                 {F::txtFrame2VL, F::txtFrame2VL}},
        // The warning shows the page that is selected, which need not be the warned one.
        Scenario{"DistanceLimitFromAnotherPage",
                 {tab(5), edit(F::txtFrame3VTDV, "176"), leave(F::txtFrame3VTDV)},
                 {{F::txtFrame3VTDV, "175"}, {F::txtFrame3DM, "1"}},
                 {kDistanceMessage},
                 {}},
        Scenario{"AngleLimitByEnter",
                 {tab(4), type(F::txtFrame4AA, "\b136"), enter(F::txtFrame4AA)},
                 {{F::txtFrame4AA, "135"}, {F::txtFrame4AM, "1"}},
                 {kAngleMessage},
                 {F::txtFrame4AA, F::txtFrame4AA}},
        // A text that is not a number passes the first test that reads it.
        Scenario{"LonePointHorizontal",
                 {edit(F::txtFrame1HL, "40"),
                  leave(F::txtFrame1HL),
                  edit(F::txtFrame1HL, "."),
                  leave(F::txtFrame1HL)},
                 {{F::txtFrame1HL, "."}, {F::txtFrame1HM, "1"}}},
        Scenario{"LonePointVertical",
                 {edit(F::txtFrame2VL, "."), leave(F::txtFrame2VL)},
                 {{F::txtFrame2VL, "175"}, {F::txtFrame2VM, "1"}},
                 {kVerticalMessage},
                 {F::txtFrame1HL}},
        Scenario{"LonePointDistance",
                 {edit(F::txtFrame3VTDV, "100"),
                  leave(F::txtFrame3VTDV),
                  edit(F::txtFrame3VTDV, "."),
                  leave(F::txtFrame3VTDV)},
                 {{F::txtFrame3VTDV, "."}, {F::txtFrame3DM, "1"}}},
        Scenario{"LonePointAngle",
                 {edit(F::txtFrame4AA, "."), leave(F::txtFrame4AA)},
                 {{F::txtFrame4AA, "135"}, {F::txtFrame4AM, "1"}},
                 {kAngleMessage},
                 {F::txtFrame1HL}}),
    scenarioName);

struct FormulaCase
{
    const char *name;
    Field measurement;
    const char *value;
    Field multiplier;
    const char *expected;
};

void PrintTo(const FormulaCase &c, std::ostream *out)
{
    *out << c.name;
}

class Formulas : public testing::TestWithParam<FormulaCase>
{};

// Accepted values, limits included, go through the formula without a message.
TEST_P(Formulas, GiveTheMultiplierText)
{
    const FormulaCase &c = GetParam();
    StartedAssessment started;
    started.run({edit(c.measurement, c.value), leave(c.measurement)});
    EXPECT_EQ(started.assessment.text(c.multiplier), c.expected);
    EXPECT_EQ(started.assessment.text(c.measurement), c.value);
    EXPECT_TRUE(started.host.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Exact,
    Formulas,
    testing::Values(FormulaCase{"H40", F::txtFrame1HL, "40", F::lblHM, "0.625"},
                    FormulaCase{"H30", F::txtFrame1HL, "30", F::lblHM, "0.833333333333333"},
                    FormulaCase{"H63", F::txtFrame1HL, "63", F::lblHM, "0.396825396825397"},
                    FormulaCase{"H25", F::txtFrame1HL, "25", F::lblHM, "1"},
                    FormulaCase{"HBelow25", F::txtFrame1HL, "24.9", F::lblHM, "1"},
                    FormulaCase{"HNegativeZero", F::txtFrame1HL, "-0", F::lblHM, "1"},
                    FormulaCase{"V75", F::txtFrame2VL, "75", F::lblVM, "1"},
                    FormulaCase{"V0", F::txtFrame2VL, "0", F::lblVM, "0.775"},
                    FormulaCase{"V150", F::txtFrame2VL, "150", F::lblVM, "0.775"},
                    FormulaCase{"V175", F::txtFrame2VL, "175", F::lblVM, "0.7"},
                    FormulaCase{"D10", F::txtFrame3VTDV, "10", F::lblDM, "1"},
                    FormulaCase{"D100", F::txtFrame3VTDV, "100", F::lblDM, "0.865"},
                    FormulaCase{"D175", F::txtFrame3VTDV, "175", F::lblDM, "0.845714285714286"},
                    FormulaCase{"A0", F::txtFrame4AA, "0", F::lblAM, "1"},
                    FormulaCase{"A90", F::txtFrame4AA, "90", F::lblAM, "0.712"},
                    FormulaCase{"A135", F::txtFrame4AA, "135", F::lblAM, "0.568"}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    InputModes,
    Scenarios,
    testing::Values(
        Scenario{"GeneralRemembersAndExactRestores",
                 {edit(F::txtFrame1HL, "40"), leave(F::txtFrame1HL), click(O::optFrame1General)},
                 {{F::txtFrame1HL, "25"}, {F::txtFrame1HM, "1"}}},
        Scenario{"FairInGeneral",
                 {edit(F::txtFrame1HL, "40"),
                  leave(F::txtFrame1HL),
                  click(O::optFrame1General),
                  click(O::optFrame1Option2)},
                 {{F::txtFrame1HL, "31.5"}, {F::txtFrame1HM, "0.793"}}},
        Scenario{"BackToExact",
                 {edit(F::txtFrame1HL, "40"),
                  leave(F::txtFrame1HL),
                  click(O::optFrame1General),
                  click(O::optFrame1Option2),
                  click(O::optFrame1Exact)},
                 {{F::txtFrame1HL, "40"}, {F::txtFrame1HM, "0.625"}, {F::lblRWLResult, "14.375"}}},
        Scenario{
            "FractionReturnsWholeHalfToEven",
            {edit(F::txtFrame1HL, "30.5"), click(O::optFrame1General), click(O::optFrame1Exact)},
            {{F::txtFrame1HL, "30"}, {F::txtFrame1HM, "0.833333333333333"}}},
        Scenario{
            "FractionReturnsWholeUp",
            {edit(F::txtFrame2VL, "87.5"), click(O::optFrame2General), click(O::optFrame2Exact)},
            {{F::txtFrame2VL, "88"}, {F::txtFrame2VM, "0.961"}}},
        Scenario{"ZeroIsNotRemembered",
                 {click(O::optFrame4General), click(O::optFrame4Option2), click(O::optFrame4Exact)},
                 {{F::txtFrame4AA, "67.5"}, {F::txtFrame4AM, "0.784"}}},
        Scenario{"EmptyFieldKeepsTheRepresentativeGood",
                 {edit(F::txtFrame1HL, ""), click(O::optFrame1General), click(O::optFrame1Exact)},
                 {{F::txtFrame1HL, "25"}, {F::txtFrame1HM, "1"}}},
        Scenario{"EmptyFieldKeepsTheRepresentativeFair",
                 {edit(F::txtFrame1HL, ""),
                  click(O::optFrame1General),
                  click(O::optFrame1Option2),
                  click(O::optFrame1Exact)},
                 {{F::txtFrame1HL, "31.5"}, {F::txtFrame1HM, "0.793650793650794"}}},
        Scenario{"GeneralReappliesTheLastChoice",
                 {click(O::optFrame3General),
                  click(O::optFrame3Option3),
                  click(O::optFrame3Exact),
                  edit(F::txtFrame3VTDV, "50"),
                  leave(F::txtFrame3VTDV),
                  click(O::optFrame3General)},
                 {{F::txtFrame3VTDV, "175"}, {F::txtFrame3DM, "0.845"}}},
        // Clicking General again must not overwrite the remembered 40 with the representative 25.
        Scenario{"RepeatedGeneralClickKeepsTheMeasurement",
                 {edit(F::txtFrame1HL, "40"),
                  click(O::optFrame1General),
                  click(O::optFrame1General),
                  click(O::optFrame1Exact)},
                 {{F::txtFrame1HL, "40"}, {F::txtFrame1HM, "0.625"}}},
        Scenario{"DisabledChoiceTakesNoClick",
                 {click(O::optFrame2Option3)},
                 {{F::txtFrame2VL, "75"}, {F::txtFrame2VM, "1"}}},
        Scenario{"BeyondWholeRangeIsNotRemembered",
                 {edit(F::txtFrame1HL, "40"),
                  click(O::optFrame1General),
                  click(O::optFrame1Exact),
                  edit(F::txtFrame1HL, "3e10"),
                  click(O::optFrame1General),
                  click(O::optFrame1Exact)},
                 {{F::txtFrame1HL, "25"}, {F::txtFrame1HM, "1"}}}),
    scenarioName);

INSTANTIATE_TEST_SUITE_P(
    PageSwitching,
    Scenarios,
    testing::Values(
        Scenario{"ExactPageTakesTheFocus", {tab(2)}, {}, {}, {F::txtFrame2VL}},
        Scenario{"GeneralPageLeavesTheFocus", {click(O::optFrame1General), tab(1)}, {}, {}, {}},
        Scenario{"FrequencyAndCouplingLeaveTheFocus", {tab(5), tab(6)}, {}, {}, {}}),
    scenarioName);

// A window's message box takes the focus, which a toolkit may report as the field's focus loss.
TEST(LimitWarning, FocusLossDuringTheMessageDoesNotWarnAgain)
{
    RecordingHost host;
    Assessment a(host);
    host.onMessage = [&] {
        if (host.messages.size() < 5) {
            a.lostFocus(F::txtFrame1HL);
        }
    };
    a.ApplyStartupDefaults();
    a.setText(F::txtFrame1HL, "70");
    a.lostFocus(F::txtFrame1HL);
    EXPECT_EQ(host.messages, std::vector<std::string>{kHorizontalMessage});
    EXPECT_EQ(a.text(F::txtFrame1HL), "63");
    EXPECT_EQ(a.text(F::txtFrame1HM), "1");
    a.lostFocus(F::txtFrame1HL);
    EXPECT_EQ(a.text(F::txtFrame1HM), "0.396825396825397");
}

TEST(PageSwitching, ShowsExactlyTheSelectedPage)
{
    StartedAssessment started;
    for (int tab = 1; tab <= kPageCount; ++tab) {
        started.assessment.selectTab(tab);
        EXPECT_EQ(started.assessment.selectedTab(), tab);
        for (int page = 1; page <= kPageCount; ++page) {
            EXPECT_EQ(started.assessment.isPageVisible(page), page == tab) << tab << ' ' << page;
        }
    }
    started.assessment.selectTab(7);
    EXPECT_EQ(started.assessment.selectedTab(), kPageCount);
}

struct PageControls
{
    Option exact;
    Option general;
    std::vector<Control> exactSide;
    std::vector<Control> generalSide;
};

TEST(InputModes, EnabledFlagsFollowTheMode)
{
    const std::vector<PageControls> pages = {
        {O::optFrame1Exact,
         O::optFrame1General,
         {Control::Frame1Exact, Control::txtFrame1HL, Control::lblFrame1HL, Control::lblFrame1cm},
         {Control::Frame1General,
          Control::optFrame1Option1,
          Control::optFrame1Option2,
          Control::optFrame1Option3,
          Control::picFrame1}},
        {O::optFrame2Exact,
         O::optFrame2General,
         {Control::Frame2Exact, Control::txtFrame2VL, Control::lblFrame2VL},
         {Control::Frame2General,
          Control::optFrame2Option1,
          Control::optFrame2Option2,
          Control::optFrame2Option3,
          Control::picFrame2}},
        {O::optFrame3Exact,
         O::optFrame3General,
         {Control::Frame3Exact, Control::txtFrame3VTDV, Control::lblFrame3VTDV},
         {Control::Frame3General,
          Control::optFrame3Option1,
          Control::optFrame3Option2,
          Control::optFrame3Option3,
          Control::picFrame3}},
        {O::optFrame4Exact,
         O::optFrame4General,
         {Control::Frame4Exact, Control::txtFrame4AA, Control::lblFrame4AA},
         {Control::Frame4General,
          Control::optFrame4Option1,
          Control::optFrame4Option2,
          Control::optFrame4Option3,
          Control::picFrame4}}};
    StartedAssessment started;
    Assessment &a = started.assessment;
    auto expectMode = [&](const PageControls &page, bool exact) {
        for (const Control control : page.exactSide) {
            EXPECT_EQ(a.isEnabled(control), exact) << controlName(control);
        }
        for (const Control control : page.generalSide) {
            EXPECT_EQ(a.isEnabled(control), !exact) << controlName(control);
        }
    };
    for (const PageControls &page : pages) {
        expectMode(page, true);
        a.click(page.general);
        expectMode(page, false);
        EXPECT_TRUE(a.isSelected(page.general));
        EXPECT_FALSE(a.isSelected(page.exact));
        a.click(page.exact);
        expectMode(page, true);
    }
}

TEST(Names, AreTheControlsObjectNames)
{
    EXPECT_EQ(fieldName(F::txtFrame1HL), "txtFrame1HL");
    EXPECT_EQ(fieldName(F::txtFrame5Frequency), "txtFrame5Frequency");
    EXPECT_EQ(optionName(O::optFrame1Exact), "optFrame1Exact");
    EXPECT_EQ(optionName(O::optFrame6NotStooping), "optFrame6NotStooping");
    EXPECT_EQ(controlName(Control::Frame1Exact), "Frame1Exact");
    EXPECT_EQ(controlName(Control::picFrame4), "picFrame4");
    // Every name is distinct, so a window can find each control by it.
    std::vector<std::string_view> names;
    names.reserve(kFieldCount + kOptionCount);
    for (int i = 0; i < kFieldCount; ++i) {
        names.push_back(fieldName(static_cast<Field>(i)));
    }
    for (int i = 0; i < kOptionCount; ++i) {
        names.push_back(optionName(static_cast<Option>(i)));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(groupOf(O::optFrame1Option3), OptionGroup::Frame1Choice);
    EXPECT_EQ(groupOf(O::optFrame5NotStooping), OptionGroup::Frame5Location);
    EXPECT_EQ(groupOf(O::optFrame6Poor), OptionGroup::Frame6Coupling);
}

TEST(Selection, ClearsTheRestOfTheGroupOnly)
{
    StartedAssessment started;
    Assessment &a = started.assessment;
    a.click(O::optFrame5Long);
    EXPECT_TRUE(a.isSelected(O::optFrame5Long));
    EXPECT_FALSE(a.isSelected(O::optFrame5Short));
    EXPECT_FALSE(a.isSelected(O::optFrame5Medium));
    EXPECT_TRUE(a.isSelected(O::optFrame5Stooping));
    EXPECT_TRUE(a.isSelected(O::optFrame6Stooping));
    EXPECT_EQ(started.host.selections, (std::vector{O::optFrame5Long, O::optFrame5Short}));
}

} // namespace
} // namespace sarkelo

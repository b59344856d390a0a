#include "assessment.h"

#include "equation.h"
#include "numbertext.h"

#include <cmath>
#include <optional>
#include <utility>

namespace sarkelo {
namespace {

constexpr int index(Field field)
{
    return static_cast<int>(field);
}

constexpr int index(Option option)
{
    return static_cast<int>(option);
}

constexpr int index(Control control)
{
    return static_cast<int>(control);
}

constexpr std::array<std::string_view, kFieldCount> kFieldNames
    = {"txtFrame1HL",    "txtFrame2VL",
       "txtFrame3VTDV",  "txtFrame4AA",
       "txtFrame1HM",    "txtFrame2VM",
       "txtFrame3DM",    "txtFrame4AM",
       "txtFrame5FM",    "txtFrame6CM",
       "lblHM",          "lblVM",
       "lblDM",          "lblAM",
       "lblFM",          "lblCM",
       "lblLC",          "lblRWLResult",
       "lblLIResult",    "txtWeightHandled",
       "txtTaskDetails", "txtFrame5Frequency"};

constexpr std::array<std::string_view, kOptionCount> kOptionNames
    = {"optFrame1Exact",       "optFrame1General",    "optFrame1Option1", "optFrame1Option2",
       "optFrame1Option3",     "optFrame2Exact",      "optFrame2General", "optFrame2Option1",
       "optFrame2Option2",     "optFrame2Option3",    "optFrame3Exact",   "optFrame3General",
       "optFrame3Option1",     "optFrame3Option2",    "optFrame3Option3", "optFrame4Exact",
       "optFrame4General",     "optFrame4Option1",    "optFrame4Option2", "optFrame4Option3",
       "optFrame5Short",       "optFrame5Medium",     "optFrame5Long",    "optFrame5Stooping",
       "optFrame5NotStooping", "optFrame6Good",       "optFrame6Fair",    "optFrame6Poor",
       "optFrame6Stooping",    "optFrame6NotStooping"};

constexpr std::array<std::string_view, kControlCount> kControlNames
    = {"Frame1Exact",   "txtFrame1HL",      "lblFrame1HL",      "lblFrame1cm",
       "Frame1General", "optFrame1Option1", "optFrame1Option2", "optFrame1Option3",
       "picFrame1",     "Frame2Exact",      "txtFrame2VL",      "lblFrame2VL",
       "Frame2General", "optFrame2Option1", "optFrame2Option2", "optFrame2Option3",
       "picFrame2",     "Frame3Exact",      "txtFrame3VTDV",    "lblFrame3VTDV",
       "Frame3General", "optFrame3Option1", "optFrame3Option2", "optFrame3Option3",
       "picFrame3",     "Frame4Exact",      "txtFrame4AA",      "lblFrame4AA",
       "Frame4General", "optFrame4Option1", "optFrame4Option2", "optFrame4Option3",
       "picFrame4"};

constexpr std::array<OptionGroup, kOptionCount> kGroups
    = {OptionGroup::Frame1Mode,     OptionGroup::Frame1Mode,     OptionGroup::Frame1Choice,
       OptionGroup::Frame1Choice,   OptionGroup::Frame1Choice,   OptionGroup::Frame2Mode,
       OptionGroup::Frame2Mode,     OptionGroup::Frame2Choice,   OptionGroup::Frame2Choice,
       OptionGroup::Frame2Choice,   OptionGroup::Frame3Mode,     OptionGroup::Frame3Mode,
       OptionGroup::Frame3Choice,   OptionGroup::Frame3Choice,   OptionGroup::Frame3Choice,
       OptionGroup::Frame4Mode,     OptionGroup::Frame4Mode,     OptionGroup::Frame4Choice,
       OptionGroup::Frame4Choice,   OptionGroup::Frame4Choice,   OptionGroup::Frame5Duration,
       OptionGroup::Frame5Duration, OptionGroup::Frame5Duration, OptionGroup::Frame5Location,
       OptionGroup::Frame5Location, OptionGroup::Frame6Coupling, OptionGroup::Frame6Coupling,
       OptionGroup::Frame6Coupling, OptionGroup::Frame6Location, OptionGroup::Frame6Location};

// A list one entry short would still compile, its last name empty.
static_assert(!kFieldNames.back().empty() && !kOptionNames.back().empty()
              && !kControlNames.back().empty());

// The six factors in the equation's order, each page's multiplier field and the summary label
// that copies it. RWL multiplies the labels in this order, then the load constant.
struct FactorFields
{
    Field multiplier;
    Field summary;
};

constexpr std::array<FactorFields, equation::kFactorCount> kFactorFields = {{
    {Field::txtFrame1HM, Field::lblHM},
    {Field::txtFrame2VM, Field::lblVM},
    {Field::txtFrame3DM, Field::lblDM},
    {Field::txtFrame4AM, Field::lblAM},
    {Field::txtFrame5FM, Field::lblFM},
    {Field::txtFrame6CM, Field::lblCM},
}};

struct Choice
{
    std::string_view multiplier;
    std::string_view measurement;
};

using Limit = double equation::UnitSystem::*;
using Formula = double (*)(double);

// One row per measured factor (pages 1 to 4), in centimetres and degrees: the metric limits and
// formulas of the equation. The choice texts are fixed values, not results of the formula: a
// practitioner reading "Fair" expects the published band value.
struct MeasuredFactor
{
    Field measurement;
    Option exact;
    Option general;
    Option firstChoice; // Good; Fair and Poor follow it
    Limit lowerLimit;   // below it the multiplier is "1" without the formula; none when null
    Limit upperLimit;   // beyond it a warning, and the measurement is set to the limit
    Formula formula;
    std::string_view limitMessage;
    std::array<Choice, 3> choices;
    std::array<Control, 4> exactSide; // Control::Count pads pages without a unit label
    std::array<Control, 5> generalSide;
};

constexpr std::array<MeasuredFactor, 4> kMeasured = {{
    {Field::txtFrame1HL,
     Option::optFrame1Exact,
     Option::optFrame1General,
     Option::optFrame1Option1,
     &equation::UnitSystem::horizontalMin,
     &equation::UnitSystem::horizontalMax,
     [](double h) { return equation::horizontalFormula(equation::Units::Metric, h); },
     "The Horizontal Location must be less than or equal to 63 cm",
     {{{"1", "25"}, {"0.793", "31.5"}, {"0.396", "63"}}},
     {Control::Frame1Exact, Control::txtFrame1HL, Control::lblFrame1HL, Control::lblFrame1cm},
     {Control::Frame1General,
      Control::optFrame1Option1,
      Control::optFrame1Option2,
      Control::optFrame1Option3,
      Control::picFrame1}},
    {Field::txtFrame2VL,
     Option::optFrame2Exact,
     Option::optFrame2General,
     Option::optFrame2Option1,
     nullptr,
     &equation::UnitSystem::verticalMax,
     [](double v) { return equation::verticalFormula(equation::Units::Metric, v); },
     "The Vertical Location must be less than or equal to 175 cm",
     {{{"1", "75"}, {"0.962", "87.5"}, {"0.7", "175"}}},
     {Control::Frame2Exact, Control::txtFrame2VL, Control::lblFrame2VL, Control::Count},
     {Control::Frame2General,
      Control::optFrame2Option1,
      Control::optFrame2Option2,
      Control::optFrame2Option3,
      Control::picFrame2}},
    {Field::txtFrame3VTDV,
     Option::optFrame3Exact,
     Option::optFrame3General,
     Option::optFrame3Option1,
     &equation::UnitSystem::distanceMin,
     &equation::UnitSystem::distanceMax,
     [](double d) { return equation::distanceFormula(equation::Units::Metric, d); },
     "The Vertical Travel Distance Variable must be less than or equal to 175 cm",
     {{{"1", "25"}, {"0.871", "87.5"}, {"0.845", "175"}}},
     {Control::Frame3Exact, Control::txtFrame3VTDV, Control::lblFrame3VTDV, Control::Count},
     {Control::Frame3General,
      Control::optFrame3Option1,
      Control::optFrame3Option2,
      Control::optFrame3Option3,
      Control::picFrame3}},
    {Field::txtFrame4AA,
     Option::optFrame4Exact,
     Option::optFrame4General,
     Option::optFrame4Option1,
     nullptr,
     &equation::UnitSystem::asymmetricMax,
     &equation::asymmetricFormula,
     "The Asymmetric Angle must be less than or equal to 135\xC2\xB0",
     {{{"1", "0"}, {"0.784", "67.5"}, {"0.568", "135"}}},
     {Control::Frame4Exact, Control::txtFrame4AA, Control::lblFrame4AA, Control::Count},
     {Control::Frame4General,
      Control::optFrame4Option1,
      Control::optFrame4Option2,
      Control::optFrame4Option3,
      Control::picFrame4}},
}};

const MeasuredFactor &measured(int page)
{
    return kMeasured[static_cast<std::size_t>(page - 1)];
}

Field multiplierOf(int page)
{
    return kFactorFields[static_cast<std::size_t>(page - 1)].multiplier;
}

// The page (1..4) whose measurement field this is, or 0.
int measuredPageOf(Field field)
{
    for (int page = 1; page <= 4; ++page) {
        if (measured(page).measurement == field) {
            return page;
        }
    }
    return 0;
}

struct ChoicePlace
{
    int page = 0; // 0: the option is not an approximation choice
    int choice = 0;
};

ChoicePlace choicePlaceOf(Option option)
{
    for (int page = 1; page <= 4; ++page) {
        const int choice = index(option) - index(measured(page).firstChoice);
        if (choice >= 0 && choice < 3) {
            return {page, choice};
        }
    }
    return {};
}

// The order of the selections at start-up, after the four pages have been switched to Exact
// mode directly: the first state arises from their click procedures, not from a table of values.
constexpr std::array<Option, 12> kStartupSelections = {
    Option::optFrame5Short,
    Option::optFrame5Stooping,
    Option::optFrame6Good,
    Option::optFrame6Stooping,
    Option::optFrame1Exact,
    Option::optFrame2Exact,
    Option::optFrame3Exact,
    Option::optFrame4Exact,
    Option::optFrame1Option1,
    Option::optFrame2Option1,
    Option::optFrame3Option1,
    Option::optFrame4Option1,
};

// The frequency texts of the spinner, one per row of the equation's frequency table.
constexpr std::array<std::string_view, equation::kFrequencyRows> kFrequencySeries = {"<=0.2",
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

// One step of the spinner works on the frequency text alone, by the same tests in both
// directions: the end it stops at, the fixed text at the other end, the two numbers whose
// neighbour is not one away, and then whole steps from 1 on.
struct FrequencyStepRule
{
    std::string_view stopsAt;
    std::string_view otherEnd;
    std::string_view besideOtherEnd;
    std::array<std::pair<double, std::string_view>, 2> irregular;
    double wholeStep;
    // A text that is not a number fails the first numeric test, and a failed test lets its step
    // run: up writes that step's fixed text; down's first numeric step computes from the number
    // and so writes nothing.
    bool unreadableTakesFirstStep;
};

// Indexed by FrequencyStep; the texts are the series' own, spelled out as a reader checks them.
constexpr std::array<FrequencyStepRule, 2> kFrequencySteps = {{
    {">15", "<=0.2", "0.5", {{{0.5, "1"}, {15.0, ">15"}}}, 1.0, true},
    {"<=0.2", ">15", "15", {{{1.0, "0.5"}, {0.5, "<=0.2"}}}, -1.0, false},
}};

// The options the look-ups read, in the order they are tested: the first selected one counts,
// and with none selected nothing is written.
constexpr std::array<std::pair<Option, equation::Duration>, 3> kDurations = {{
    {Option::optFrame5Short, equation::Duration::Short},
    {Option::optFrame5Medium, equation::Duration::Moderate},
    {Option::optFrame5Long, equation::Duration::Long},
}};
constexpr std::array<std::pair<Option, equation::Coupling>, 3> kCouplings = {{
    {Option::optFrame6Good, equation::Coupling::Good},
    {Option::optFrame6Fair, equation::Coupling::Fair},
    {Option::optFrame6Poor, equation::Coupling::Poor},
}};
constexpr std::array<std::pair<Option, bool>, 2> kCouplingLocations = {{
    {Option::optFrame6Stooping, true},
    {Option::optFrame6NotStooping, false},
}};

template<typename Value, std::size_t Count>
std::optional<Value> firstSelected(const Assessment &assessment,
                                   const std::array<std::pair<Option, Value>, Count> &options)
{
    for (const auto &[option, value] : options) {
        if (assessment.isSelected(option)) {
            return value;
        }
    }
    return std::nullopt;
}

constexpr std::uint16_t kBackspace = 8;
constexpr std::uint16_t kEnter = 13;
constexpr std::uint16_t kPoint = '.';

// The numeric entry rules: digits, backspace, and one decimal point in the text the rule reads;
// Enter where the field takes it. Without a text to read every key is refused.
bool numericKeyPasses(std::uint16_t code, const std::string *text, bool takesEnter)
{
    if (text == nullptr || (code == kPoint && text->find('.') != std::string::npos)) {
        return false;
    }
    return code == kPoint || (code >= '0' && code <= '9') || code == kBackspace
           || (takesEnter && code == kEnter);
}

} // namespace

std::string_view fieldName(Field field)
{
    return kFieldNames[static_cast<std::size_t>(index(field))];
}

std::string_view optionName(Option option)
{
    return kOptionNames[static_cast<std::size_t>(index(option))];
}

std::string_view controlName(Control control)
{
    return kControlNames[static_cast<std::size_t>(index(control))];
}

OptionGroup groupOf(Option option)
{
    return kGroups[static_cast<std::size_t>(index(option))];
}

bool takesTypedNumbers(Field field)
{
    return field == Field::txtWeightHandled || measuredPageOf(field) != 0;
}

Assessment::Assessment(AssessmentHost &host)
    : m_host(host)
{
    m_enabled.fill(true);
    m_texts[index(Field::lblLC)]
        = numberToText(equation::unitSystem(equation::Units::Metric).loadConstant);
    m_texts[index(Field::txtFrame5Frequency)] = kFrequencySeries.front();
}

const std::string &Assessment::text(Field field) const
{
    return m_texts[static_cast<std::size_t>(index(field))];
}

bool Assessment::isSelected(Option option) const
{
    return m_selected[static_cast<std::size_t>(index(option))];
}

bool Assessment::isEnabled(Control control) const
{
    return m_enabled[static_cast<std::size_t>(index(control))];
}

bool Assessment::isPageVisible(int page) const
{
    return page >= 1 && page <= kPageCount && m_pageVisible[static_cast<std::size_t>(page - 1)];
}

std::int32_t Assessment::rememberedMeasurement(int page) const
{
    return page >= 1 && page <= 4 ? m_remembered[static_cast<std::size_t>(page - 1)] : 0;
}

void Assessment::setEnabled(Control control, bool enabled)
{
    if (control == Control::Count) {
        return;
    }
    bool &held = m_enabled[static_cast<std::size_t>(index(control))];
    if (held != enabled) {
        held = enabled;
        m_host.enabledChanged(control);
    }
}

void Assessment::setPageVisible(int page, bool visible)
{
    bool &held = m_pageVisible[static_cast<std::size_t>(page - 1)];
    if (held != visible) {
        held = visible;
        m_host.pageVisibilityChanged(page);
    }
}

void Assessment::setSelected(Option option, bool selected)
{
    bool &held = m_selected[static_cast<std::size_t>(index(option))];
    if (held != selected) {
        held = selected;
        m_host.selectionChanged(option);
    }
}

// --- events ----------------------------------------------------------------------------------

void Assessment::setText(Field field, std::string text)
{
    std::string &held = m_texts[static_cast<std::size_t>(index(field))];
    // An identical text would recompute identical results: skip the chain and the notification.
    if (held == text) {
        return;
    }
    held = std::move(text);
    m_host.fieldChanged(field);
    runChangeProcedure(field);
}

void Assessment::select(Option option)
{
    const OptionGroup group = groupOf(option);
    setSelected(option, true);
    for (int i = 0; i < kOptionCount; ++i) {
        const auto other = static_cast<Option>(i);
        if (other != option && groupOf(other) == group) {
            setSelected(other, false);
        }
    }
    runClickProcedure(option);
}

void Assessment::click(Option option)
{
    if (isSelected(option)) {
        return;
    }
    // Only the choices of pages 1 to 4 are ever disabled; each has a Control of its own name,
    // listed after the page's General frame.
    const ChoicePlace place = choicePlaceOf(option);
    const auto flag = static_cast<std::size_t>(place.choice) + 1;
    if (place.page != 0 && !isEnabled(measured(place.page).generalSide[flag])) {
        return;
    }
    select(option);
}

bool Assessment::acceptKey(Field field, std::uint16_t code)
{
    if (field == Field::txtWeightHandled) {
        // The weight reads its own text and takes no Enter.
        return numericKeyPasses(code, &text(field), false);
    }
    const int page = measuredPageOf(field);
    if (page == 0) {
        return true;
    }
    if (!numericFilterPasses(code)) {
        return false;
    }
    if (code == kEnter) {
        calculateMeasured(page);
        // The single-line field never receives the Enter character.
        return false;
    }
    return true;
}

// The field receiving the key is read for every key; when it cannot be read the test counts as
// passed and the key is discarded.
bool Assessment::numericFilterPasses(std::uint16_t code) const
{
    const auto active = m_host.activeField();
    return numericKeyPasses(code, active ? &text(*active) : nullptr, true);
}

bool Assessment::FilterNumericKey(std::uint16_t &code)
{
    const bool passes = numericFilterPasses(code);
    if (!passes) {
        code = 0;
    }
    return passes;
}

void Assessment::lostFocus(Field field)
{
    if (field == Field::txtWeightHandled) {
        // Back to the first character: a long weight scrolls back to its start.
        m_host.setSelectionStart(field, 0);
    } else if (const int page = measuredPageOf(field)) {
        calculateMeasured(page);
    }
}

void Assessment::selectTab(int tab)
{
    if (tab < 1 || tab > kPageCount) {
        return;
    }
    m_selectedTab = tab;
    TabStrip1_Click();
}

void Assessment::TabStrip1_Click()
{
    for (int page = 1; page <= kPageCount; ++page) {
        setPageVisible(page, page == m_selectedTab);
    }
    for (int page = 1; page <= 4; ++page) {
        if (page == m_selectedTab && isSelected(measured(page).exact)) {
            m_host.setFocus(measured(page).measurement);
        }
    }
}

// The spinner's own counter is not used: a step works on the frequency text alone.
void Assessment::stepFrequency(FrequencyStep step)
{
    const FrequencyStepRule &rule = kFrequencySteps[static_cast<std::size_t>(step)];
    const std::string &frequency = text(Field::txtFrame5Frequency);
    if (frequency == rule.stopsAt) {
        return;
    }
    if (frequency == rule.otherEnd) {
        setText(Field::txtFrame5Frequency, std::string(rule.besideOtherEnd));
        return;
    }
    const auto number = textToNumber(frequency);
    if (!number) {
        if (rule.unreadableTakesFirstStep) {
            setText(Field::txtFrame5Frequency, std::string(rule.irregular.front().second));
        }
        return;
    }
    for (const auto &[from, to] : rule.irregular) {
        if (*number == from) {
            setText(Field::txtFrame5Frequency, std::string(to));
            return;
        }
    }
    if (*number >= 1.0) {
        const double next = *number + rule.wholeStep;
        if (std::isfinite(next)) {
            setText(Field::txtFrame5Frequency, numberToText(next));
        }
    }
}

// Not a table of values: the first state arises from the procedures themselves, in this order.
void Assessment::ApplyStartupDefaults()
{
    for (int page = 1; page <= 4; ++page) {
        switchToExact(page);
    }
    for (const Option option : kStartupSelections) {
        select(option);
    }
    setPageVisible(1, true);
    CalculateFM();
    CalculateCM();
}

// --- what a write and a click set off ---------------------------------------------------------

// A multiplier is copied into its summary label; every write of a summary label runs RWL and
// then LI, whether or not RWL changed; the weight runs LI alone; the frequency its look-up.
void Assessment::runChangeProcedure(Field field)
{
    if (field == Field::txtWeightHandled) {
        updateLiftingIndex();
        return;
    }
    if (field == Field::txtFrame5Frequency) {
        CalculateFM();
        return;
    }
    for (const FactorFields &factor : kFactorFields) {
        if (field == factor.multiplier) {
            setText(factor.summary, text(field));
            return;
        }
        if (field == factor.summary) {
            CalculateRWL();
            updateLiftingIndex();
            return;
        }
    }
}

void Assessment::runClickProcedure(Option option)
{
    if (const ChoicePlace place = choicePlaceOf(option); place.page != 0) {
        applyChoice(place.page, place.choice);
        return;
    }
    for (int page = 1; page <= 4; ++page) {
        if (option == measured(page).exact) {
            switchToExact(page);
            return;
        }
        if (option == measured(page).general) {
            switchToGeneral(page);
            return;
        }
    }
    const OptionGroup group = groupOf(option);
    if (group == OptionGroup::Frame5Duration || group == OptionGroup::Frame5Location) {
        CalculateFM();
    } else {
        CalculateCM();
    }
}

// --- result chain ---------------------------------------------------------------------------

void Assessment::CalculateRWL()
{
    equation::Multipliers multipliers{};
    for (std::size_t i = 0; i < multipliers.size(); ++i) {
        const std::string &summary = text(kFactorFields[i].summary);
        const auto factor = textToNumber(summary);
        // An empty label and one that is not a number both leave RWL as it is.
        if (summary.empty() || !factor) {
            return;
        }
        multipliers[i] = *factor;
    }
    // The load constant is shown as the equation's own and multiplied in as such.
    if (!textToNumber(text(Field::lblLC))) {
        return;
    }
    const double product = equation::rwl(equation::Units::Metric, multipliers);
    // An overflow stays infinite (or turns invalid) through the remaining products.
    if (!std::isfinite(product)) {
        return;
    }
    setText(Field::lblRWLResult, numberToText(product));
}

// LI is either the quotient of the weight and the RWL as shown, or empty: a figure left over
// from earlier input would be read as a result of the current one.
void Assessment::updateLiftingIndex()
{
    const auto weight = textToNumber(text(Field::txtWeightHandled));
    const auto rwl = textToNumber(text(Field::lblRWLResult));
    if (weight && rwl && *rwl != 0.0) {
        const double liftingIndex = *weight / *rwl;
        if (std::isfinite(liftingIndex)) {
            setText(Field::lblLIResult, numberToText(liftingIndex));
            return;
        }
    }
    setText(Field::lblLIResult, std::string());
}

// --- measured factors -----------------------------------------------------------------------

// A modal message box takes the focus from the field being warned about. A toolkit that reports
// that as the field's focus loss would calculate again from the same text and warn again, inside
// the first warning, without end: while a warning is open no calculation runs.
void Assessment::showWarning(std::string_view message)
{
    m_warning = true;
    m_host.showMessage(message);
    m_warning = false;
}

void Assessment::calculateMeasured(int page)
{
    if (m_warning) {
        return;
    }
    const MeasuredFactor &factor = measured(page);
    const equation::UnitSystem &metric = equation::unitSystem(equation::Units::Metric);
    const std::string &measurement = text(factor.measurement);
    if (measurement.empty()) {
        return;
    }
    // A text that is not a number fails the first test that reads it, and a failed test lets
    // the guarded steps run.
    const auto value = textToNumber(measurement);
    if (factor.lowerLimit != nullptr && (!value || *value < metric.*factor.lowerLimit)) {
        setText(multiplierOf(page), "1");
        return;
    }
    if (!value || *value > metric.*factor.upperLimit) {
        showWarning(factor.limitMessage);
        setText(factor.measurement, numberToText(metric.*factor.upperLimit));
        TabStrip1_Click();
        return;
    }
    setText(multiplierOf(page), numberToText(factor.formula(*value)));
}

void Assessment::switchToExact(int page)
{
    const MeasuredFactor &factor = measured(page);
    std::int32_t &remembered = m_remembered[static_cast<std::size_t>(page - 1)];
    if (remembered != 0) {
        setText(factor.measurement, wholeToText(remembered));
    }
    calculateMeasured(page);
    for (const Control control : factor.exactSide) {
        setEnabled(control, true);
    }
    for (const Control control : factor.generalSide) {
        setEnabled(control, false);
    }
    remembered = 0;
}

void Assessment::switchToGeneral(int page)
{
    const MeasuredFactor &factor = measured(page);
    if (!text(factor.measurement).empty()) {
        if (const auto whole = textToWhole(text(factor.measurement))) {
            m_remembered[static_cast<std::size_t>(page - 1)] = *whole;
        }
    }
    for (int choice = 0; choice < 3; ++choice) {
        if (isSelected(static_cast<Option>(index(factor.firstChoice) + choice))) {
            applyChoice(page, choice);
        }
    }
    for (const Control control : factor.exactSide) {
        setEnabled(control, false);
    }
    for (const Control control : factor.generalSide) {
        setEnabled(control, true);
    }
}

void Assessment::applyChoice(int page, int choice)
{
    const Choice &values = measured(page).choices[static_cast<std::size_t>(choice)];
    setText(multiplierOf(page), std::string(values.multiplier));
    setText(measured(page).measurement, std::string(values.measurement));
}

// --- frequency and coupling look-ups --------------------------------------------------------

void Assessment::CalculateFM()
{
    const auto duration = firstSelected(*this, kDurations);
    if (!duration) {
        return;
    }
    // Only Stooping is consulted: with no location chosen yet the Not Stooping column applies.
    const bool stooping = isSelected(Option::optFrame5Stooping);
    const std::string &frequency = text(Field::txtFrame5Frequency);
    for (int row = 0; row < equation::kFrequencyRows; ++row) {
        if (frequency == kFrequencySeries[static_cast<std::size_t>(row)]) {
            setText(Field::txtFrame5FM,
                    numberToText(equation::frequencyTableValue(row, *duration, stooping)));
            return;
        }
    }
}

void Assessment::CalculateCM()
{
    const auto coupling = firstSelected(*this, kCouplings);
    const auto stooping = firstSelected(*this, kCouplingLocations);
    if (coupling && stooping) {
        setText(Field::txtFrame6CM, numberToText(equation::cm(*coupling, *stooping)));
    }
}

} // namespace sarkelo

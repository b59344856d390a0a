#include "assessment.h"

#include "equation.h"
#include "numbertext.h"

#include <cmath>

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

struct Choice
{
    std::string_view multiplier;
    std::string_view measurement;
};

// One row per measured factor (pages 1 to 4). The choice texts are fixed values, not results of
// the formula: a practitioner reading "Fair" expects the published band value.
struct MeasuredFactor
{
    Field measurement;
    Field multiplier;
    Option exact;
    Option general;
    Option firstChoice; // Good; Fair and Poor follow it
    bool
        hasLowerBound; // below the equation's lower limit the multiplier is "1" without the formula
    std::string_view limitText;
    std::string_view limitMessage;
    equation::Factor factor;
    std::array<Choice, 3> choices;
    std::array<Control, 4> exactSide; // Control::Count pads pages without a unit label
    std::array<Control, 5> generalSide;
};

const std::array<MeasuredFactor, 4> kMeasured = {{
    {Field::txtFrame1HL,
     Field::txtFrame1HM,
     Option::optFrame1Exact,
     Option::optFrame1General,
     Option::optFrame1Option1,
     true,
     "63",
     "The Horizontal Location must be less than or equal to 63 cm",
     equation::Factor::HM,
     {{{"1", "25"}, {"0.793", "31.5"}, {"0.396", "63"}}},
     {Control::Frame1Exact, Control::txtFrame1HL, Control::lblFrame1HL, Control::lblFrame1cm},
     {Control::Frame1General,
      Control::optFrame1Option1,
      Control::optFrame1Option2,
      Control::optFrame1Option3,
      Control::picFrame1}},
    {Field::txtFrame2VL,
     Field::txtFrame2VM,
     Option::optFrame2Exact,
     Option::optFrame2General,
     Option::optFrame2Option1,
     false,
     "175",
     "The Vertical Location must be less than or equal to 175 cm",
     equation::Factor::VM,
     {{{"1", "75"}, {"0.962", "87.5"}, {"0.7", "175"}}},
     {Control::Frame2Exact, Control::txtFrame2VL, Control::lblFrame2VL, Control::Count},
     {Control::Frame2General,
      Control::optFrame2Option1,
      Control::optFrame2Option2,
      Control::optFrame2Option3,
      Control::picFrame2}},
    {Field::txtFrame3VTDV,
     Field::txtFrame3DM,
     Option::optFrame3Exact,
     Option::optFrame3General,
     Option::optFrame3Option1,
     true,
     "175",
     "The Vertical Travel Distance Variable must be less than or equal to 175 cm",
     equation::Factor::DM,
     {{{"1", "25"}, {"0.871", "87.5"}, {"0.845", "175"}}},
     {Control::Frame3Exact, Control::txtFrame3VTDV, Control::lblFrame3VTDV, Control::Count},
     {Control::Frame3General,
      Control::optFrame3Option1,
      Control::optFrame3Option2,
      Control::optFrame3Option3,
      Control::picFrame3}},
    {Field::txtFrame4AA,
     Field::txtFrame4AM,
     Option::optFrame4Exact,
     Option::optFrame4General,
     Option::optFrame4Option1,
     false,
     "135",
     "The Asymmetric Angle must be less than or equal to 135\xC2\xB0",
     equation::Factor::AM,
     {{{"1", "0"}, {"0.784", "67.5"}, {"0.568", "135"}}},
     {Control::Frame4Exact, Control::txtFrame4AA, Control::lblFrame4AA, Control::Count},
     {Control::Frame4General,
      Control::optFrame4Option1,
      Control::optFrame4Option2,
      Control::optFrame4Option3,
      Control::picFrame4}},
}};

// The calculator measures in centimetres: the metric limits and formulas of the equation.
double lowerLimit(equation::Factor factor)
{
    const equation::UnitSystem &metric = equation::unitSystem(equation::Units::Metric);
    return factor == equation::Factor::HM ? metric.horizontalMin : metric.distanceMin;
}

double upperLimit(equation::Factor factor)
{
    const equation::UnitSystem &metric = equation::unitSystem(equation::Units::Metric);
    switch (factor) {
    case equation::Factor::HM:
        return metric.horizontalMax;
    case equation::Factor::VM:
        return metric.verticalMax;
    case equation::Factor::DM:
        return metric.distanceMax;
    default:
        return metric.asymmetricMax;
    }
}

double formula(equation::Factor factor, double value)
{
    switch (factor) {
    case equation::Factor::HM:
        return equation::horizontalFormula(equation::Units::Metric, value);
    case equation::Factor::VM:
        return equation::verticalFormula(equation::Units::Metric, value);
    case equation::Factor::DM:
        return equation::distanceFormula(equation::Units::Metric, value);
    default:
        return equation::asymmetricFormula(value);
    }
}

const MeasuredFactor &measured(int page)
{
    return kMeasured[static_cast<std::size_t>(page - 1)];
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

bool isDigitCode(std::uint16_t code)
{
    return code >= '0' && code <= '9';
}

constexpr std::uint16_t kBackspace = 8;
constexpr std::uint16_t kEnter = 13;
constexpr std::uint16_t kPoint = '.';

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

Assessment::Assessment(AssessmentHost &host)
    : m_host(host)
{
    m_enabled.fill(true);
    m_texts[index(Field::lblLC)]
        = numberToText(equation::unitSystem(equation::Units::Metric).loadConstant);
    m_texts[index(Field::txtFrame5Frequency)] = "<=0.2";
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

// --- generic entry points --------------------------------------------------------------------

void Assessment::setText(Field field, std::string text)
{
    std::string &held = m_texts[static_cast<std::size_t>(index(field))];
    // An identical text would recompute identical results: skip the chain and the notification.
    if (held == text) {
        return;
    }
    held = std::move(text);
    m_host.fieldChanged(field);

    switch (field) {
    case Field::txtFrame1HM:
        txtFrame1HM_Change();
        break;
    case Field::txtFrame2VM:
        txtFrame2VM_Change();
        break;
    case Field::txtFrame3DM:
        txtFrame3DM_Change();
        break;
    case Field::txtFrame4AM:
        txtFrame4AM_Change();
        break;
    case Field::txtFrame5FM:
        txtFrame5FM_Change();
        break;
    case Field::txtFrame6CM:
        txtFrame6CM_Change();
        break;
    case Field::lblHM:
        lblHM_Change();
        break;
    case Field::lblVM:
        lblVM_Change();
        break;
    case Field::lblDM:
        lblDM_Change();
        break;
    case Field::lblAM:
        lblAM_Change();
        break;
    case Field::lblFM:
        lblFM_Change();
        break;
    case Field::lblCM:
        lblCM_Change();
        break;
    case Field::txtWeightHandled:
        txtWeightHandled_Change();
        break;
    case Field::txtFrame5Frequency:
        txtFrame5Frequency_Change();
        break;
    default:
        break;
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
    for (int page = 1; page <= 4; ++page) {
        const MeasuredFactor &factor = measured(page);
        const int choice = index(option) - index(factor.firstChoice);
        if (choice >= 0 && choice < 3 && !isEnabled(factor.generalSide[1 + choice])) {
            return;
        }
    }
    select(option);
}

void Assessment::keyPress(Field field, std::uint16_t &code)
{
    if (field == Field::txtWeightHandled) {
        txtWeightHandled_KeyPress(code);
    } else if (const int page = measuredPageOf(field)) {
        measurementKeyPress(page, code);
    }
}

void Assessment::lostFocus(Field field)
{
    if (field == Field::txtWeightHandled) {
        txtWeightHandled_LostFocus();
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

void Assessment::runClickProcedure(Option option)
{
    using Procedure = void (Assessment::*)();
    static constexpr std::array<Procedure, kOptionCount> kProcedures
        = {&Assessment::optFrame1Exact_Click,       &Assessment::optFrame1General_Click,
           &Assessment::optFrame1Option1_Click,     &Assessment::optFrame1Option2_Click,
           &Assessment::optFrame1Option3_Click,     &Assessment::optFrame2Exact_Click,
           &Assessment::optFrame2General_Click,     &Assessment::optFrame2Option1_Click,
           &Assessment::optFrame2Option2_Click,     &Assessment::optFrame2Option3_Click,
           &Assessment::optFrame3Exact_Click,       &Assessment::optFrame3General_Click,
           &Assessment::optFrame3Option1_Click,     &Assessment::optFrame3Option2_Click,
           &Assessment::optFrame3Option3_Click,     &Assessment::optFrame4Exact_Click,
           &Assessment::optFrame4General_Click,     &Assessment::optFrame4Option1_Click,
           &Assessment::optFrame4Option2_Click,     &Assessment::optFrame4Option3_Click,
           &Assessment::optFrame5Short_Click,       &Assessment::optFrame5Medium_Click,
           &Assessment::optFrame5Long_Click,        &Assessment::optFrame5Stooping_Click,
           &Assessment::optFrame5NotStooping_Click, &Assessment::optFrame6Good_Click,
           &Assessment::optFrame6Fair_Click,        &Assessment::optFrame6Poor_Click,
           &Assessment::optFrame6Stooping_Click,    &Assessment::optFrame6NotStooping_Click};
    (this->*kProcedures[static_cast<std::size_t>(index(option))])();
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

// --- start-up -------------------------------------------------------------------------------

// Not a table of values: the first state arises from the procedures themselves, in this order.
void Assessment::ApplyStartupDefaults()
{
    optFrame1Exact_Click();
    optFrame2Exact_Click();
    optFrame3Exact_Click();
    optFrame4Exact_Click();
    select(Option::optFrame5Short);
    select(Option::optFrame5Stooping);
    select(Option::optFrame6Good);
    select(Option::optFrame6Stooping);
    for (int page = 1; page <= 4; ++page) {
        select(measured(page).exact);
    }
    for (int page = 1; page <= 4; ++page) {
        select(measured(page).firstChoice);
    }
    setPageVisible(1, true);
    CalculateFM();
    CalculateCM();
}

// --- result chain ---------------------------------------------------------------------------

void Assessment::txtFrame1HM_Change()
{
    setText(Field::lblHM, text(Field::txtFrame1HM));
}

void Assessment::txtFrame2VM_Change()
{
    setText(Field::lblVM, text(Field::txtFrame2VM));
}

void Assessment::txtFrame3DM_Change()
{
    setText(Field::lblDM, text(Field::txtFrame3DM));
}

void Assessment::txtFrame4AM_Change()
{
    setText(Field::lblAM, text(Field::txtFrame4AM));
}

void Assessment::txtFrame5FM_Change()
{
    setText(Field::lblFM, text(Field::txtFrame5FM));
}

void Assessment::txtFrame6CM_Change()
{
    setText(Field::lblCM, text(Field::txtFrame6CM));
}

void Assessment::lblHM_Change()
{
    summaryLabelChanged();
}

void Assessment::lblVM_Change()
{
    summaryLabelChanged();
}

void Assessment::lblDM_Change()
{
    summaryLabelChanged();
}

void Assessment::lblAM_Change()
{
    summaryLabelChanged();
}

void Assessment::lblFM_Change()
{
    summaryLabelChanged();
}

void Assessment::lblCM_Change()
{
    summaryLabelChanged();
}

// Every write of a summary label runs both steps, whether or not RWL changed.
void Assessment::summaryLabelChanged()
{
    CalculateRWL();
    updateLiftingIndex();
}

void Assessment::CalculateRWL()
{
    static constexpr std::array<Field, 7> kFactors = {Field::lblHM,
                                                      Field::lblVM,
                                                      Field::lblDM,
                                                      Field::lblAM,
                                                      Field::lblFM,
                                                      Field::lblCM,
                                                      Field::lblLC};
    for (std::size_t i = 0; i < 6; ++i) {
        if (text(kFactors[i]).empty()) {
            return;
        }
    }
    equation::Multipliers multipliers{};
    for (std::size_t i = 0; i < multipliers.size(); ++i) {
        const auto factor = textToNumber(text(kFactors[i]));
        if (!factor) {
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

void Assessment::txtWeightHandled_Change()
{
    updateLiftingIndex();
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
    const std::string &measurement = text(factor.measurement);
    if (measurement.empty()) {
        return;
    }
    // A text that is not a number fails the first test that reads it, and a failed test lets
    // the guarded steps run.
    const auto value = textToNumber(measurement);
    if (factor.hasLowerBound && (!value || *value < lowerLimit(factor.factor))) {
        setText(factor.multiplier, "1");
        return;
    }
    if (!value || *value > upperLimit(factor.factor)) {
        showWarning(factor.limitMessage);
        setText(factor.measurement, std::string(factor.limitText));
        TabStrip1_Click();
        return;
    }
    setText(factor.multiplier, numberToText(formula(factor.factor, *value)));
}

void Assessment::CalculateHM()
{
    calculateMeasured(1);
}

void Assessment::CalculateVM()
{
    calculateMeasured(2);
}

void Assessment::CalculateDM()
{
    calculateMeasured(3);
}

void Assessment::CalculateAM()
{
    calculateMeasured(4);
}

void Assessment::txtFrame1HL_LostFocus()
{
    calculateMeasured(1);
}

void Assessment::txtFrame2VL_LostFocus()
{
    calculateMeasured(2);
}

void Assessment::txtFrame3VTDV_LostFocus()
{
    calculateMeasured(3);
}

void Assessment::txtFrame4AA_LostFocus()
{
    calculateMeasured(4);
}

// --- input modes and approximation choices --------------------------------------------------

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
    const MeasuredFactor &factor = measured(page);
    const Choice &values = factor.choices[static_cast<std::size_t>(choice)];
    setText(factor.multiplier, std::string(values.multiplier));
    setText(factor.measurement, std::string(values.measurement));
}

void Assessment::optFrame1Exact_Click()
{
    switchToExact(1);
}

void Assessment::optFrame2Exact_Click()
{
    switchToExact(2);
}

void Assessment::optFrame3Exact_Click()
{
    switchToExact(3);
}

void Assessment::optFrame4Exact_Click()
{
    switchToExact(4);
}

void Assessment::optFrame1General_Click()
{
    switchToGeneral(1);
}

void Assessment::optFrame2General_Click()
{
    switchToGeneral(2);
}

void Assessment::optFrame3General_Click()
{
    switchToGeneral(3);
}

void Assessment::optFrame4General_Click()
{
    switchToGeneral(4);
}

void Assessment::optFrame1Option1_Click()
{
    applyChoice(1, 0);
}

void Assessment::optFrame1Option2_Click()
{
    applyChoice(1, 1);
}

void Assessment::optFrame1Option3_Click()
{
    applyChoice(1, 2);
}

void Assessment::optFrame2Option1_Click()
{
    applyChoice(2, 0);
}

void Assessment::optFrame2Option2_Click()
{
    applyChoice(2, 1);
}

void Assessment::optFrame2Option3_Click()
{
    applyChoice(2, 2);
}

void Assessment::optFrame3Option1_Click()
{
    applyChoice(3, 0);
}

void Assessment::optFrame3Option2_Click()
{
    applyChoice(3, 1);
}

void Assessment::optFrame3Option3_Click()
{
    applyChoice(3, 2);
}

void Assessment::optFrame4Option1_Click()
{
    applyChoice(4, 0);
}

void Assessment::optFrame4Option2_Click()
{
    applyChoice(4, 1);
}

void Assessment::optFrame4Option3_Click()
{
    applyChoice(4, 2);
}

// --- frequency ------------------------------------------------------------------------------

void Assessment::CalculateFM()
{
    equation::Duration duration = equation::Duration::Short;
    if (isSelected(Option::optFrame5Short)) {
        duration = equation::Duration::Short;
    } else if (isSelected(Option::optFrame5Medium)) {
        duration = equation::Duration::Moderate;
    } else if (isSelected(Option::optFrame5Long)) {
        duration = equation::Duration::Long;
    } else {
        return;
    }
    // Only Stooping is consulted: with no location chosen yet the Not Stooping column applies.
    const bool stooping = isSelected(Option::optFrame5Stooping);
    const std::string &frequency = text(Field::txtFrame5Frequency);
    for (int row = 0; row < equation::kFrequencyRows; ++row) {
        if (frequency == kFrequencySeries[static_cast<std::size_t>(row)]) {
            setText(Field::txtFrame5FM,
                    numberToText(equation::frequencyTableValue(row, duration, stooping)));
            return;
        }
    }
}

void Assessment::optFrame5Short_Click()
{
    CalculateFM();
}

void Assessment::optFrame5Medium_Click()
{
    CalculateFM();
}

void Assessment::optFrame5Long_Click()
{
    CalculateFM();
}

void Assessment::optFrame5Stooping_Click()
{
    CalculateFM();
}

void Assessment::optFrame5NotStooping_Click()
{
    CalculateFM();
}

void Assessment::txtFrame5Frequency_Change()
{
    CalculateFM();
}

// The spinner's own counter is not used: a step works on the frequency text alone. A text that
// does not read as a number passes the numeric tests, as every failed test does.
void Assessment::updownFrame5_UpClick()
{
    const std::string &frequency = text(Field::txtFrame5Frequency);
    if (frequency == ">15") {
        return;
    }
    if (frequency == "<=0.2") {
        setText(Field::txtFrame5Frequency, numberToText(0.5));
        return;
    }
    const auto number = textToNumber(frequency);
    if (!number || *number == 0.5) {
        setText(Field::txtFrame5Frequency, "1");
    } else if (*number == 15.0) {
        setText(Field::txtFrame5Frequency, ">15");
    } else if (*number >= 1.0) {
        const double next = *number + 1.0;
        if (std::isfinite(next)) {
            setText(Field::txtFrame5Frequency, numberToText(next));
        }
    }
}

void Assessment::updownFrame5_DownClick()
{
    const std::string &frequency = text(Field::txtFrame5Frequency);
    if (frequency == "<=0.2") {
        return;
    }
    if (frequency == ">15") {
        setText(Field::txtFrame5Frequency, "15");
        return;
    }
    const auto number = textToNumber(frequency);
    if (!number) {
        // The test passes, but "the number minus 0.5" cannot be computed: nothing is written.
        return;
    }
    if (*number == 1.0) {
        setText(Field::txtFrame5Frequency, numberToText(*number - 0.5));
    } else if (*number == 0.5) {
        setText(Field::txtFrame5Frequency, "<=0.2");
    } else if (*number > 1.0) {
        setText(Field::txtFrame5Frequency, numberToText(*number - 1.0));
    }
}

// --- coupling -------------------------------------------------------------------------------

void Assessment::CalculateCM()
{
    equation::Coupling coupling = equation::Coupling::Good;
    if (isSelected(Option::optFrame6Good)) {
        coupling = equation::Coupling::Good;
    } else if (isSelected(Option::optFrame6Fair)) {
        coupling = equation::Coupling::Fair;
    } else if (isSelected(Option::optFrame6Poor)) {
        coupling = equation::Coupling::Poor;
    } else {
        return;
    }
    bool stooping = false;
    if (isSelected(Option::optFrame6Stooping)) {
        stooping = true;
    } else if (!isSelected(Option::optFrame6NotStooping)) {
        return;
    }
    setText(Field::txtFrame6CM, numberToText(equation::cm(coupling, stooping)));
}

void Assessment::optFrame6Good_Click()
{
    CalculateCM();
}

void Assessment::optFrame6Fair_Click()
{
    CalculateCM();
}

void Assessment::optFrame6Poor_Click()
{
    CalculateCM();
}

void Assessment::optFrame6Stooping_Click()
{
    CalculateCM();
}

void Assessment::optFrame6NotStooping_Click()
{
    CalculateCM();
}

// --- page switching -------------------------------------------------------------------------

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

// --- numeric entry --------------------------------------------------------------------------

bool Assessment::FilterNumericKey(std::uint16_t &code)
{
    // The field receiving the key is read for every key; when it cannot be read the test counts
    // as passed and the key is discarded.
    const auto active = m_host.activeField();
    if (!active || (code == kPoint && text(*active).find('.') != std::string::npos)) {
        code = 0;
        return false;
    }
    if (code == kPoint || isDigitCode(code) || code == kBackspace || code == kEnter) {
        return true;
    }
    code = 0;
    return false;
}

void Assessment::measurementKeyPress(int page, std::uint16_t &code)
{
    if (FilterNumericKey(code) && code == kEnter) {
        calculateMeasured(page);
        // The single-line field never receives the Enter character.
        code = 0;
    }
}

void Assessment::txtFrame1HL_KeyPress(std::uint16_t &code)
{
    measurementKeyPress(1, code);
}

void Assessment::txtFrame2VL_KeyPress(std::uint16_t &code)
{
    measurementKeyPress(2, code);
}

void Assessment::txtFrame3VTDV_KeyPress(std::uint16_t &code)
{
    measurementKeyPress(3, code);
}

void Assessment::txtFrame4AA_KeyPress(std::uint16_t &code)
{
    measurementKeyPress(4, code);
}

void Assessment::txtWeightHandled_KeyPress(std::uint16_t &code)
{
    // The weight reads its own text and takes no Enter.
    if (code == kPoint && text(Field::txtWeightHandled).find('.') != std::string::npos) {
        code = 0;
    } else if (!(code == kPoint || isDigitCode(code) || code == kBackspace)) {
        code = 0;
    }
}

void Assessment::txtWeightHandled_LostFocus()
{
    m_host.setSelectionStart(Field::txtWeightHandled, 0);
}

} // namespace sarkelo

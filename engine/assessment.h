#pragma once

// The assessment of one lifting task: every field of the calculator window as text, every
// option group's selection, the enabled flags of the factor pages and which page is shown.
// The window owns one Assessment, forwards each user event to one generic entry point (a text
// written, an option clicked, a key typed, a field left, a tab or spinner arrow clicked) and
// shows what the AssessmentHost notifications tell it has changed. Writing a field runs its
// change procedure at once, nested, before the writer continues, so a new multiplier ripples
// through to the summary panel, RWL and LI inside the same call.
//
// The fields, options and pages that differ only in data are rows of tables in assessment.cpp:
// each event procedure is written once and looks up its row (the copy rule of the six factors,
// the four measured factors with their limits, choices and enabled flags, the options the
// frequency and coupling look-ups read, the start-up selections, the two directions of the
// frequency step). The procedure names the calculator's behaviour is told in stay only where
// a caller names them, as one-line names over these.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sarkelo {

inline constexpr std::string_view kProgramTitle = "Sarkelo";

// The enumerators carry the objectName of the control that shows the field.
enum class Field {
    txtFrame1HL,
    txtFrame2VL,
    txtFrame3VTDV,
    txtFrame4AA,
    txtFrame1HM,
    txtFrame2VM,
    txtFrame3DM,
    txtFrame4AM,
    txtFrame5FM,
    txtFrame6CM,
    lblHM,
    lblVM,
    lblDM,
    lblAM,
    lblFM,
    lblCM,
    lblLC,
    lblRWLResult,
    lblLIResult,
    txtWeightHandled,
    txtTaskDetails,
    txtFrame5Frequency,
    Count
};

enum class Option {
    optFrame1Exact,
    optFrame1General,
    optFrame1Option1,
    optFrame1Option2,
    optFrame1Option3,
    optFrame2Exact,
    optFrame2General,
    optFrame2Option1,
    optFrame2Option2,
    optFrame2Option3,
    optFrame3Exact,
    optFrame3General,
    optFrame3Option1,
    optFrame3Option2,
    optFrame3Option3,
    optFrame4Exact,
    optFrame4General,
    optFrame4Option1,
    optFrame4Option2,
    optFrame4Option3,
    optFrame5Short,
    optFrame5Medium,
    optFrame5Long,
    optFrame5Stooping,
    optFrame5NotStooping,
    optFrame6Good,
    optFrame6Fair,
    optFrame6Poor,
    optFrame6Stooping,
    optFrame6NotStooping,
    Count
};

// Exclusive groups: selecting an option clears the others of its group.
enum class OptionGroup {
    Frame1Mode,
    Frame1Choice,
    Frame2Mode,
    Frame2Choice,
    Frame3Mode,
    Frame3Choice,
    Frame4Mode,
    Frame4Choice,
    Frame5Duration,
    Frame5Location,
    Frame6Coupling,
    Frame6Location,
    Count
};

// The controls of pages 1 to 4 whose enabled flag follows the page's input mode.
enum class Control {
    Frame1Exact,
    txtFrame1HL,
    lblFrame1HL,
    lblFrame1cm,
    Frame1General,
    optFrame1Option1,
    optFrame1Option2,
    optFrame1Option3,
    picFrame1,
    Frame2Exact,
    txtFrame2VL,
    lblFrame2VL,
    Frame2General,
    optFrame2Option1,
    optFrame2Option2,
    optFrame2Option3,
    picFrame2,
    Frame3Exact,
    txtFrame3VTDV,
    lblFrame3VTDV,
    Frame3General,
    optFrame3Option1,
    optFrame3Option2,
    optFrame3Option3,
    picFrame3,
    Frame4Exact,
    txtFrame4AA,
    lblFrame4AA,
    Frame4General,
    optFrame4Option1,
    optFrame4Option2,
    optFrame4Option3,
    picFrame4,
    Count
};

inline constexpr int kFieldCount = static_cast<int>(Field::Count);
inline constexpr int kOptionCount = static_cast<int>(Option::Count);
inline constexpr int kControlCount = static_cast<int>(Control::Count);
inline constexpr int kPageCount = 6;

std::string_view fieldName(Field field);
std::string_view optionName(Option option);
std::string_view controlName(Control control);
OptionGroup groupOf(Option option);
// The fields whose keys pass the numeric entry rules: the four measurements and the weight.
bool takesTypedNumbers(Field field);

enum class FrequencyStep {
    Up,
    Down
};

// What the engine needs from the window that shows it. Tests stand in for the window with a
// recorder. The notifications arrive after the state has changed, once per write.
class AssessmentHost
{
public:
    virtual ~AssessmentHost() = default;

    // A modal message box captioned kProgramTitle with one OK button; returns once dismissed.
    virtual void showMessage(std::string_view text) = 0;
    // Moves the keyboard focus into a measurement field.
    virtual void setFocus(Field field) = 0;
    // The field that has the keyboard focus (the one receiving a keystroke), if it is a field.
    virtual std::optional<Field> activeField() const = 0;
    // Puts the caret of a text field at a position, removing any selection.
    virtual void setSelectionStart(Field field, int position) = 0;

    virtual void fieldChanged(Field) {}
    virtual void selectionChanged(Option) {}
    virtual void enabledChanged(Control) {}
    virtual void pageVisibilityChanged(int /*page*/) {}
};

class Assessment final
{
public:
    explicit Assessment(AssessmentHost &host);
    Assessment(const Assessment &) = delete;
    Assessment &operator=(const Assessment &) = delete;

    // --- state -------------------------------------------------------------------------
    const std::string &text(Field field) const;
    bool isSelected(Option option) const;
    bool isEnabled(Control control) const;
    bool isPageVisible(int page) const; // page 1..6: Frame1..Frame6
    int selectedTab() const { return m_selectedTab; }
    std::int32_t rememberedMeasurement(int page) const; // page 1..4: SavedFrame1HL..SavedFrame4AA

    // --- events --------------------------------------------------------------------------
    // Writes a field and runs its change procedure (a user's edit, or a program's write). The
    // text already held changes nothing, runs nothing and notifies nothing: its results would
    // be the ones already shown.
    void setText(Field field, std::string text);
    // "Select": makes the option the selected one of its group and runs its click procedure,
    // even when it is disabled (start-up relies on this).
    void select(Option option);
    // A user's click: ignored when the option is disabled or already selected.
    void click(Option option);
    // A character typed into a field: whether it reaches the field. The numeric entry rules
    // refuse what a number cannot hold; Enter in a measurement field runs its calculation and
    // is consumed there. Fields without a rule take every character.
    [[nodiscard]] bool acceptKey(Field field, std::uint16_t code);
    // Focus-loss procedure of a field (measurement fields and the weight).
    void lostFocus(Field field);
    // The user picked tab 1..6 of the tab strip.
    void selectTab(int tab);
    // One click of the frequency spinner's arrow.
    void stepFrequency(FrequencyStep step);

    // The start-up defaults: the fixed sequence that brings a new assessment to its first state.
    void ApplyStartupDefaults();

    // --- the calculator's own procedure names over the events above -----------------------
    // The key procedures take the character code by reference and set it to 0 to discard it.
    void keyPress(Field field, std::uint16_t &code)
    {
        if (!acceptKey(field, code)) {
            code = 0;
        }
    }
    // The filter of the measurement fields, reading the field that has the keyboard focus.
    bool FilterNumericKey(std::uint16_t &code);
    void updownFrame5_UpClick() { stepFrequency(FrequencyStep::Up); }
    void updownFrame5_DownClick() { stepFrequency(FrequencyStep::Down); }
    // The look-ups of the frequency and coupling pages, run by their options' clicks.
    void CalculateFM();
    void CalculateCM();

private:
    bool numericFilterPasses(std::uint16_t code) const;
    void runChangeProcedure(Field field);
    void runClickProcedure(Option option);
    void CalculateRWL();
    void updateLiftingIndex();
    // The four measured factors share one calculation (CalculateHM to CalculateAM), one pair of
    // mode procedures and one choice procedure, each driven by the factor's row; page is 1..4.
    void calculateMeasured(int page);
    void switchToExact(int page);
    void switchToGeneral(int page);
    void applyChoice(int page, int choice);
    void showWarning(std::string_view message);
    // The tab strip's click procedure: shows the selected page and focuses its measurement.
    void TabStrip1_Click();
    void setEnabled(Control control, bool enabled);
    void setPageVisible(int page, bool visible);
    void setSelected(Option option, bool selected);

    AssessmentHost &m_host;
    std::array<std::string, kFieldCount> m_texts;
    std::array<bool, kOptionCount> m_selected{};
    std::array<bool, kControlCount> m_enabled;
    std::array<bool, kPageCount> m_pageVisible{};
    std::array<std::int32_t, 4> m_remembered{};
    int m_selectedTab = 1;
    bool m_warning = false; // a limit warning is open
};

} // namespace sarkelo

#pragma once

// The assessment of one lifting task: every field of the calculator window as text, every
// option group's selection, the enabled flags of the factor pages and which page is shown.
// The window owns one Assessment, forwards each user event to the entry point named after the
// control and the event, and shows what the AssessmentHost notifications tell it has changed.
// Writing a field runs its change procedure at once, nested, before the writer continues, so a
// new multiplier ripples through to the summary panel, RWL and LI inside the same call.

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

    // --- generic entry points for the window -------------------------------------------
    // Writes a field and runs its change procedure (a user's edit, or a program's write). The
    // text already held changes nothing, runs nothing and notifies nothing: its results would
    // be the ones already shown.
    void setText(Field field, std::string text);
    // "Select": makes the option the selected one of its group and runs its click procedure,
    // even when it is disabled (start-up relies on this).
    void select(Option option);
    // A user's click: ignored when the option is disabled or already selected.
    void click(Option option);
    // Key procedure of a field that takes typing; code may come back as 0 (discarded).
    void keyPress(Field field, std::uint16_t &code);
    // Focus-loss procedure of a field (measurement fields and the weight).
    void lostFocus(Field field);
    // The user picked tab 1..6 of the tab strip.
    void selectTab(int tab);

    // The start-up defaults: the fixed sequence that brings a new assessment to its first state.
    void ApplyStartupDefaults();

    // --- the procedures, named after control and event ---------------------------------
    void txtFrame1HL_LostFocus();
    void txtFrame2VL_LostFocus();
    void txtFrame3VTDV_LostFocus();
    void txtFrame4AA_LostFocus();
    void txtFrame1HL_KeyPress(std::uint16_t &code);
    void txtFrame2VL_KeyPress(std::uint16_t &code);
    void txtFrame3VTDV_KeyPress(std::uint16_t &code);
    void txtFrame4AA_KeyPress(std::uint16_t &code);
    void txtWeightHandled_KeyPress(std::uint16_t &code);
    void txtWeightHandled_LostFocus();
    void txtWeightHandled_Change();

    void txtFrame1HM_Change();
    void txtFrame2VM_Change();
    void txtFrame3DM_Change();
    void txtFrame4AM_Change();
    void txtFrame5FM_Change();
    void txtFrame6CM_Change();
    void lblHM_Change();
    void lblVM_Change();
    void lblDM_Change();
    void lblAM_Change();
    void lblFM_Change();
    void lblCM_Change();
    void txtFrame5Frequency_Change();

    void optFrame1Exact_Click();
    void optFrame2Exact_Click();
    void optFrame3Exact_Click();
    void optFrame4Exact_Click();
    void optFrame1General_Click();
    void optFrame2General_Click();
    void optFrame3General_Click();
    void optFrame4General_Click();
    void optFrame1Option1_Click();
    void optFrame1Option2_Click();
    void optFrame1Option3_Click();
    void optFrame2Option1_Click();
    void optFrame2Option2_Click();
    void optFrame2Option3_Click();
    void optFrame3Option1_Click();
    void optFrame3Option2_Click();
    void optFrame3Option3_Click();
    void optFrame4Option1_Click();
    void optFrame4Option2_Click();
    void optFrame4Option3_Click();
    void optFrame5Short_Click();
    void optFrame5Medium_Click();
    void optFrame5Long_Click();
    void optFrame5Stooping_Click();
    void optFrame5NotStooping_Click();
    void optFrame6Good_Click();
    void optFrame6Fair_Click();
    void optFrame6Poor_Click();
    void optFrame6Stooping_Click();
    void optFrame6NotStooping_Click();

    void updownFrame5_UpClick();
    void updownFrame5_DownClick();
    void TabStrip1_Click();

    void CalculateHM();
    void CalculateVM();
    void CalculateDM();
    void CalculateAM();
    void CalculateFM();
    void CalculateCM();
    void CalculateRWL();
    bool FilterNumericKey(std::uint16_t &code);

private:
    // The four measured factors share one calculation, one pair of mode procedures and one
    // choice procedure, each driven by the factor's row of a table; page is 1..4.
    void calculateMeasured(int page);
    void showWarning(std::string_view message);
    void switchToExact(int page);
    void switchToGeneral(int page);
    void applyChoice(int page, int choice);
    void measurementKeyPress(int page, std::uint16_t &code);
    void summaryLabelChanged();
    void updateLiftingIndex();
    void runClickProcedure(Option option);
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

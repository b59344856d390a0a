#include "eventsequence.h"

#include "assessment.h"
#include "numbertext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace sarkelo::proof {
namespace {

constexpr std::array kMeasurementFields
    = {Field::txtFrame1HL, Field::txtFrame2VL, Field::txtFrame3VTDV, Field::txtFrame4AA};
constexpr std::array kTypingFields = {Field::txtFrame1HL,
                                      Field::txtFrame2VL,
                                      Field::txtFrame3VTDV,
                                      Field::txtFrame4AA,
                                      Field::txtWeightHandled,
                                      Field::txtTaskDetails};
constexpr std::array kMultiplierFields = {Field::txtFrame1HM,
                                          Field::txtFrame2VM,
                                          Field::txtFrame3DM,
                                          Field::txtFrame4AM,
                                          Field::txtFrame5FM,
                                          Field::txtFrame6CM};
constexpr std::array kSummaryLabels
    = {Field::lblHM, Field::lblVM, Field::lblDM, Field::lblAM, Field::lblFM, Field::lblCM};
constexpr std::array<Option, 4> kExactOptions = {
    Option::optFrame1Exact, Option::optFrame2Exact, Option::optFrame3Exact, Option::optFrame4Exact};
constexpr std::array<const char *, 18> kFrequencySeries = {"<=0.2",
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
constexpr std::array<const char *, 4> kLimitMessages
    = {"The Horizontal Location must be less than or equal to 63 cm",
       "The Vertical Location must be less than or equal to 175 cm",
       "The Vertical Travel Distance Variable must be less than or equal to 175 cm",
       "The Asymmetric Angle must be less than or equal to 135\xc2\xb0"};

// Characters a user is likely to try, so that short inputs reach the interesting rules.
constexpr char kTypedAlphabet[] = "0123456789..0123456789\b\r -+eE,a";
constexpr char kPastedAlphabet[] = "0123456789.......-+eE \t,x\n";

// Digits with at most one point: all that typing alone can put into a numeric field.
bool isTypedNumber(const std::string &text)
{
    return std::count(text.begin(), text.end(), '.') <= 1
           && std::all_of(
               text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

int pageOf(Field field)
{
    const auto *const at = std::find(kMeasurementFields.begin(), kMeasurementFields.end(), field);
    return at == kMeasurementFields.end() ? 0
                                          : static_cast<int>(at - kMeasurementFields.begin()) + 1;
}

bool hasFocusLossProcedure(Field field)
{
    return pageOf(field) != 0 || field == Field::txtWeightHandled;
}

std::string utf8(std::uint16_t code)
{
    std::string text;
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        text.push_back(static_cast<char>(0xc0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code >= 0xd800 && code < 0xe000) {
        text = "\xef\xbf\xbd"; // a lone surrogate arrives as the replacement character
    } else {
        text.push_back(static_cast<char>(0xe0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    }
    return text;
}

std::string quoted(const std::string &text)
{
    std::ostringstream out;
    out << '"';
    const std::size_t shown = std::min<std::size_t>(text.size(), 60);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"') {
            out << c;
        } else {
            out << "\\x"
                << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
        }
    }
    out << '"';
    if (text.size() > shown) {
        out << "... (" << text.size() << " bytes)";
    }
    return out.str();
}

class ByteStream final
{
public:
    explicit ByteStream(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {}
    bool empty() const { return m_at >= m_bytes.size(); }
    std::uint8_t next() { return empty() ? 0 : m_bytes[m_at++]; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// Stands in for the calculator window: it records messages and focus moves, and runs the
// focus-loss procedure of the field that loses the focus at once, as the toolkit does.
class StandInWindow final : public AssessmentHost
{
public:
    StandInWindow() { restart(); }

    void restart()
    {
        m_activeField.reset();
        m_caret.fill(0);
        m_allSelected.fill(false);
        m_assessment = std::make_unique<Assessment>(*this);
        m_assessment->ApplyStartupDefaults();
    }

    Assessment &assessment() { return *m_assessment; }
    std::optional<Field> focused() const { return m_activeField; }
    const std::string &failure() const { return m_failure; }

    // --- what the engine asks of the window -----------------------------------------
    void showMessage(std::string_view text) override
    {
        if (std::find(kLimitMessages.begin(), kLimitMessages.end(), text) == kLimitMessages.end()) {
            fail("message box with an unexpected text " + quoted(std::string(text)));
        }
    }

    void setFocus(Field field) override
    {
        const int page = pageOf(field);
        if (page == 0) {
            fail("focus sent to " + std::string(fieldName(field)) + ", not a measurement field");
            return;
        }
        if (!m_assessment->isPageVisible(page)
            || !m_assessment->isEnabled(measurementControl(page))) {
            fail("focus sent to " + std::string(fieldName(field)) + ", which cannot take it");
            return;
        }
        moveFocus(field);
    }

    std::optional<Field> activeField() const override { return m_activeField; }

    void setSelectionStart(Field field, int position) override
    {
        if (position < 0 || position > static_cast<int>(m_assessment->text(field).size())) {
            fail("selection start " + std::to_string(position) + " outside the text");
            return;
        }
        m_caret[index(field)] = static_cast<std::size_t>(position);
        m_allSelected[index(field)] = false;
    }

    // --- what the user does --------------------------------------------------------
    // Focus to a field, a button (nothing), or the tab strip (nothing); the field losing it runs
    // its procedure, which may move the focus again.
    void moveFocus(std::optional<Field> to)
    {
        if (m_activeField == to) {
            return;
        }
        const auto from = m_activeField;
        m_activeField = to;
        if (to) {
            m_caret[index(*to)] = m_assessment->text(*to).size();
            m_allSelected[index(*to)] = false;
        }
        if (from && hasFocusLossProcedure(*from)) {
            if (++m_depth > 8) {
                fail("focus moves recurse without end");
            } else {
                m_assessment->lostFocus(*from);
            }
            --m_depth;
        }
    }

    bool isEnabled(Option option) const
    {
        for (int i = 0; i < kControlCount; ++i) {
            if (controlName(static_cast<Control>(i)) == optionName(option)) {
                return m_assessment->isEnabled(static_cast<Control>(i));
            }
        }
        return true; // the mode options and the options of pages 5 and 6 are always enabled
    }

    bool canFocus(Field field) const
    {
        const int page = pageOf(field);
        return page == 0
               || (m_assessment->isPageVisible(page)
                   && m_assessment->isEnabled(measurementControl(page)));
    }

    // A keystroke into the focused field: its key procedure may discard the character; what
    // passes is inserted at the caret, replacing a selection, and the field's change runs.
    void type(std::uint16_t code)
    {
        if (!m_activeField) {
            return;
        }
        const Field field = *m_activeField;
        const bool numeric = field != Field::txtTaskDetails;
        const bool wasNumeric = numeric && isTypedNumber(m_assessment->text(field));
        if (numeric) {
            m_assessment->keyPress(field, code);
        }
        // Whatever the filter lets through keeps a typed number a typed number.
        struct Check
        {
            StandInWindow &window;
            Field field;
            bool armed;
            ~Check()
            {
                if (armed && !isTypedNumber(window.m_assessment->text(field))) {
                    window.fail("typing made " + std::string(fieldName(field)) + " "
                                + quoted(window.m_assessment->text(field)));
                }
            }
        } check{*this, field, wasNumeric};
        if (code == 0 || m_activeField != field) {
            return;
        }
        std::size_t &caret = m_caret[index(field)];
        std::string text = textWithoutSelection(field, caret);
        if (code == 8) {
            if (caret == 0) {
                return;
            }
            // Remove one whole character, however many bytes it takes.
            std::size_t start = caret - 1;
            while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) {
                --start;
            }
            text.erase(start, caret - start);
            caret = start;
        } else {
            const std::string inserted = code == 13 ? std::string("\n") : utf8(code);
            text.insert(caret, inserted);
            caret += inserted.size();
        }
        m_assessment->setText(field, text);
    }

    void paste(const std::string &pasted)
    {
        if (!m_activeField) {
            return;
        }
        const Field field = *m_activeField;
        std::size_t &caret = m_caret[index(field)];
        std::string text = textWithoutSelection(field, caret);
        text.insert(caret, pasted);
        caret += pasted.size();
        m_assessment->setText(field, text);
    }

    // The field's text as typing or pasting meets it: a selection (always the whole text) is
    // replaced, and the caret stays within the text.
    std::string textWithoutSelection(Field field, std::size_t &caret)
    {
        std::string text = m_assessment->text(field);
        caret = std::min(caret, text.size());
        if (m_allSelected[index(field)]) {
            text.clear();
            caret = 0;
            m_allSelected[index(field)] = false;
        }
        return text;
    }

    void selectAll()
    {
        if (m_activeField) {
            m_allSelected[index(*m_activeField)] = true;
        }
    }

    void placeCaret(std::uint8_t position)
    {
        if (m_activeField) {
            const auto size = m_assessment->text(*m_activeField).size();
            m_caret[index(*m_activeField)] = size == 0 ? 0 : position % (size + 1);
            m_allSelected[index(*m_activeField)] = false;
        }
    }

    void fail(std::string what)
    {
        if (m_failure.empty()) {
            m_failure = std::move(what);
        }
    }

    static Control measurementControl(int page)
    {
        constexpr std::array kControls = {Control::txtFrame1HL,
                                          Control::txtFrame2VL,
                                          Control::txtFrame3VTDV,
                                          Control::txtFrame4AA};
        return kControls[static_cast<std::size_t>(page - 1)];
    }

private:
    static std::size_t index(Field field) { return static_cast<std::size_t>(field); }

    std::unique_ptr<Assessment> m_assessment;
    std::optional<Field> m_activeField;
    std::array<std::size_t, kFieldCount> m_caret{};
    std::array<bool, kFieldCount> m_allSelected{};
    std::string m_failure;
    int m_depth = 0;
};

} // namespace

std::string checkAssessmentInvariants(const Assessment &a)
{
    const auto text = [&a](Field field) -> const std::string & { return a.text(field); };
    const auto name = [](Field field) { return std::string(fieldName(field)); };

    for (std::size_t i = 0; i < kSummaryLabels.size(); ++i) {
        if (text(kSummaryLabels[i]) != text(kMultiplierFields[i])) {
            return name(kSummaryLabels[i]) + " holds " + quoted(text(kSummaryLabels[i])) + " but "
                   + name(kMultiplierFields[i]) + " holds " + quoted(text(kMultiplierFields[i]));
        }
    }
    if (text(Field::lblLC) != "23") {
        return "lblLC holds " + quoted(text(Field::lblLC));
    }
    for (const Field field : {Field::txtFrame1HM,
                              Field::txtFrame2VM,
                              Field::txtFrame3DM,
                              Field::txtFrame4AM,
                              Field::txtFrame5FM,
                              Field::txtFrame6CM,
                              Field::lblHM,
                              Field::lblVM,
                              Field::lblDM,
                              Field::lblAM,
                              Field::lblFM,
                              Field::lblCM,
                              Field::lblRWLResult,
                              Field::txtFrame5Frequency}) {
        if (text(field).empty()) {
            return name(field) + " is empty";
        }
    }

    // RWL follows the six summary texts, multiplied in their order and then by 23.
    double product = 1.0;
    bool allNumbers = true;
    for (const Field label : kSummaryLabels) {
        const auto value = textToNumber(text(label));
        allNumbers = allNumbers && value.has_value();
        product *= value.value_or(0.0);
    }
    product *= 23.0;
    if (allNumbers && std::isfinite(product)
        && text(Field::lblRWLResult) != numberToText(product)) {
        return "lblRWLResult holds " + quoted(text(Field::lblRWLResult)) + ", the product is "
               + quoted(numberToText(product));
    }

    // LI is weight / RWL whenever that quotient exists, and empty otherwise: a Lifting Index
    // that belongs to no current input is never left standing.
    const std::string &li = text(Field::lblLIResult);
    const auto weight = textToNumber(text(Field::txtWeightHandled));
    const auto rwl = textToNumber(text(Field::lblRWLResult));
    const bool computable = weight && rwl && *rwl != 0.0 && std::isfinite(*weight / *rwl);
    const std::string expectedLi = computable ? numberToText(*weight / *rwl) : std::string();
    if (li != expectedLi) {
        return "lblLIResult holds " + quoted(li) + ", weight / RWL is " + quoted(expectedLi);
    }

    const std::string &frequency = text(Field::txtFrame5Frequency);
    if (std::find(kFrequencySeries.begin(), kFrequencySeries.end(), frequency)
        == kFrequencySeries.end()) {
        return "txtFrame5Frequency holds " + quoted(frequency);
    }

    std::array<int, static_cast<int>(OptionGroup::Count)> selected{};
    for (int i = 0; i < kOptionCount; ++i) {
        const auto option = static_cast<Option>(i);
        selected[static_cast<std::size_t>(groupOf(option))] += a.isSelected(option) ? 1 : 0;
    }
    for (std::size_t group = 0; group < selected.size(); ++group) {
        if (selected[group] != 1) {
            return "option group " + std::to_string(group) + " has "
                   + std::to_string(selected[group]) + " selections";
        }
    }

    // Pages 1 to 4: the Exact side is enabled exactly in Exact mode, the General side otherwise.
    for (int i = 0; i < kControlCount; ++i) {
        const auto control = static_cast<Control>(i);
        const std::string_view controlText = controlName(control);
        const auto digit = controlText.find_first_of("1234");
        const int page = controlText[digit] - '0';
        const bool generalSide = controlText.find("General") != std::string_view::npos
                                 || controlText.find("Option") != std::string_view::npos
                                 || controlText.starts_with("pic");
        const bool exact = a.isSelected(kExactOptions[static_cast<std::size_t>(page - 1)]);
        if (a.isEnabled(control) != (exact != generalSide)) {
            return std::string(controlText)
                   + (a.isEnabled(control) ? " is enabled" : " is disabled") + " on page "
                   + std::to_string(page) + " in " + (exact ? "Exact" : "General") + " mode";
        }
        if (exact && a.rememberedMeasurement(page) != 0) {
            return "page " + std::to_string(page) + " remembers "
                   + std::to_string(a.rememberedMeasurement(page)) + " in Exact mode";
        }
    }

    int visible = 0;
    for (int page = 1; page <= kPageCount; ++page) {
        visible += a.isPageVisible(page) ? 1 : 0;
    }
    if (visible != 1 || !a.isPageVisible(a.selectedTab())) {
        return std::to_string(visible) + " pages visible with tab "
               + std::to_string(a.selectedTab()) + " selected";
    }
    return {};
}

namespace {

// A text to paste: short ones from likely characters, now and then a very long one.
std::string pastedText(ByteStream &bytes)
{
    const std::uint8_t kind = bytes.next();
    if (kind >= 250) {
        std::string digits(static_cast<std::size_t>(bytes.next() + 1) * 400, '9');
        if (kind % 2) {
            digits.insert(1, ".");
        }
        return digits;
    }
    std::string text;
    const int length = kind % 24;
    for (int i = 0; i < length; ++i) {
        const std::uint8_t c = bytes.next();
        if (c < 0xe0) {
            text.push_back(kPastedAlphabet[c % (sizeof kPastedAlphabet - 1)]);
        } else {
            text.push_back(static_cast<char>(bytes.next())); // any byte at all
        }
    }
    return text;
}

} // namespace

std::string runEventSequence(std::span<const std::uint8_t> input)
{
    ByteStream bytes(input);
    StandInWindow window;
    std::vector<std::string> log{"start-up"};
    const auto check = [&window] {
        return window.failure().empty() ? checkAssessmentInvariants(window.assessment())
                                        : window.failure();
    };
    std::string failure = check();

    while (failure.empty() && !bytes.empty()) {
        const std::uint8_t action = bytes.next();
        std::ostringstream step;
        switch (action % 16) {
        case 0:
        case 1:
        case 2:
        case 3: { // a keystroke, usually into a field the user first clicks into
            const Field field = kTypingFields[bytes.next() % kTypingFields.size()];
            const std::uint8_t pick = bytes.next();
            std::uint16_t code = 0;
            if (pick < 0xf0) {
                code = static_cast<unsigned char>(
                    kTypedAlphabet[pick % (sizeof kTypedAlphabet - 1)]);
            } else {
                code = static_cast<std::uint16_t>(bytes.next() << 8 | bytes.next());
            }
            if (action % 4 != 3 && window.canFocus(field)) {
                window.moveFocus(field);
            }
            step << "type " << code << " into "
                 << (window.focused() ? fieldName(*window.focused()) : "nothing");
            window.type(code);
            break;
        }
        case 4: { // a paste
            const Field field = kTypingFields[bytes.next() % kTypingFields.size()];
            if (window.canFocus(field)) {
                window.moveFocus(field);
            }
            const std::string text = pastedText(bytes);
            step << "paste " << quoted(text) << " into "
                 << (window.focused() ? fieldName(*window.focused()) : "nothing");
            window.paste(text);
            break;
        }
        case 5:
            step << "leave the field for a button";
            window.moveFocus(std::nullopt);
            break;
        case 6:
            step << "Enter";
            window.type(13);
            break;
        case 7:
        case 8: { // an option click; a disabled option takes no focus and must ignore it
            const auto option = static_cast<Option>(bytes.next() % kOptionCount);
            step << "click " << optionName(option);
            if (window.isEnabled(option)) {
                window.moveFocus(std::nullopt);
            }
            window.assessment().click(option);
            break;
        }
        case 9:
        case 10: { // spinner clicks, now and then a long run of them to reach the ends
            const bool up = action % 16 == 9;
            const int clicks = bytes.next() % 4 == 0 ? 20 : 1;
            step << "spinner " << (up ? "up" : "down") << " x" << clicks;
            for (int click = 0; click < clicks && failure.empty(); ++click) {
                if (up) {
                    window.assessment().updownFrame5_UpClick();
                } else {
                    window.assessment().updownFrame5_DownClick();
                }
                failure = check();
            }
            break;
        }
        case 11:
        case 12: { // a tab takes the focus to the tab strip, then shows its page
            const int tab = bytes.next() % kPageCount + 1;
            step << "tab " << tab;
            window.moveFocus(std::nullopt);
            window.assessment().selectTab(tab);
            break;
        }
        case 13:
            step << "select all";
            window.selectAll();
            break;
        case 14:
            step << "place the caret";
            window.placeCaret(bytes.next());
            break;
        default:
            if (action == 255) {
                step << "close and start again";
                window.restart();
            } else {
                step << "nothing";
            }
            break;
        }
        log.push_back(step.str());
        if (failure.empty()) {
            failure = check();
        }
    }
    if (failure.empty()) {
        return {};
    }
    std::ostringstream report;
    report << failure << "\nafter " << log.size() << " actions:";
    const std::size_t first = log.size() > 25 ? log.size() - 25 : 0;
    for (std::size_t i = first; i < log.size(); ++i) {
        report << "\n  " << i << ": " << log[i];
    }
    return report.str();
}

} // namespace sarkelo::proof

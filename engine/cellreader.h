#pragma once

// The readers of a cell's text: one for each kind of field, with its rules given as options, so
// that a task list row and a cell typed or pasted into the job window are accepted or refused
// alike. A reader says what is wrong as a code; cellMessage() makes the sentence only for a cell
// that fails, since a batch reads millions of cells that do not.

#include "equation.h"
#include "vocabulary.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sarkelo::job {

struct CellRules
{
    // A single ',' with no '.' is a decimal point, as spreadsheets in many locales write it.
    // A task list allows it only where ';' separates the cells.
    bool decimalComma = false;
    WordRules words{true, true}; // any letter case, and a word's first letters
};

enum class CellProblem : std::uint8_t {
    None,
    Empty,
    NotANumber,
    Negative,
    TooLarge,        // beyond the field's largest value (or any double)
    TooManyDecimals, // a frequency finer than a millionth of a lift per minute
    NotAWord         // not one of the field's words
};

// Surrounding spaces and tabs are not part of a cell's value. Inline: a batch trims every cell.
inline std::string_view trimmedCell(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// A measurement from 0 to kMaxMeasurement, as std::from_chars reads it (digits, a point, an
// exponent; no '+'), to the last bit. A minus sign is refused except on a zero, read as 0.
CellProblem readNumber(std::string_view text, const CellRules &rules, double &value);
// Lifts per minute as exact millionths (read from the digits: "0.1" is 100000, not the nearest
// double times a million), from 0 to kMaxLiftsPerMinute; the same texts as readNumber, and
// trailing zeros beyond the sixth decimal.
CellProblem readFrequency(std::string_view text,
                          const CellRules &rules,
                          equation::Frequency &value);
// yes/no, true/false, 1/0, in any letter case.
CellProblem readFlag(std::string_view text, bool &value);
// A word of the enumeration's list, by the rules' words.
CellProblem readWord(std::string_view text,
                     std::span<const std::string_view> list,
                     const CellRules &rules,
                     std::size_t &index);
template<typename Enum>
CellProblem readWord(std::string_view text, const CellRules &rules, Enum &value)
{
    std::size_t index = 0;
    const CellProblem problem = readWord(text, Words<Enum>::list, rules, index);
    if (problem == CellProblem::None) {
        value = static_cast<Enum>(index);
    }
    return problem;
}

// The sentence for a cell of this field that failed: "\"3o\" is not a number",
// "\"sticky\" is not good, fair or poor". The cell's text is shortened, so that one bad cell
// cannot flood a message.
std::string cellMessage(CellProblem problem, Field field, std::string_view text);

// The same double std::from_chars reads from the whole text, quicker where the text is a short
// plain decimal; false where from_chars would not read the whole text or the value is beyond a
// double. No trimming, no sign handling, no decimal comma: the readers above do those.
bool parseDecimal(std::string_view text, double &value);

} // namespace sarkelo::job

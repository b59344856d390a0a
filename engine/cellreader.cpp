#include "cellreader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace sarkelo::job {
namespace {

using equation::Frequency;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal point of a cell: ',' where a decimal comma is allowed and the text has no '.'.
char pointOf(std::string_view text, const CellRules &rules)
{
    return rules.decimalComma && text.find('.') == std::string_view::npos ? ',' : '.';
}

// The cells of a task list are mostly short plain decimals ("14.3", "165"). For those, when the
// digits without the point fit in 2^53 and there are at most 22 decimals, both the digits and the
// power of ten are exact doubles, and one division, rounded correctly by the hardware, gives the
// correctly rounded value: the very double std::from_chars gives, at a fraction of its cost (the
// fast path of Clinger, 1990). False for any other text, which goes to from_chars.
bool plainDecimal(std::string_view text, char point, double &value)
{
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    static constexpr std::array<double, 23> kPowers
        = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (text.empty() || text.size() > 19) {
        return false;
    }
    std::uint64_t digits = 0;
    std::size_t i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (i == 0) {
        return false;
    }
    std::size_t decimals = 0;
    if (i < text.size() && text[i] == point) {
        const std::size_t first = ++i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
        }
        decimals = i - first;
        if (decimals == 0) {
            return false;
        }
    }
    if (i != text.size() || digits > kExactLimit || decimals >= kPowers.size()) {
        return false;
    }
    value = static_cast<double>(digits) / kPowers[decimals];
    return true;
}

enum class Read : std::uint8_t {
    Number,
    NotANumber,
    Overflow, // beyond a double
    Underflow // closer to 0 than any double
};

Read fromChars(std::string_view text, double &value)
{
    const char *const last = text.data() + text.size();
    const auto result = std::from_chars(text.data(), last, value);
    if (result.ptr != last || text.empty()) {
        return Read::NotANumber;
    }
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone: strtod tells which side (the text is a valid number,
        // so strtod reads the same whole text).
        const std::string copy(text);
        const double side = std::strtod(copy.c_str(), nullptr);
        return std::fabs(side) > 1.0 ? Read::Overflow : Read::Underflow;
    }
    return result.ec == std::errc{} ? Read::Number : Read::NotANumber;
}

// The whole cell as a double, its decimal point being `point`, where plainDecimal() did not read
// it.
Read slowDecimal(std::string_view text, char point, double &value)
{
    if (point == '.') {
        return fromChars(text, value);
    }
    std::string copy(text);
    std::replace(copy.begin(), copy.end(), ',', '.');
    if (std::count(text.begin(), text.end(), ',') > 1) {
        return Read::NotANumber;
    }
    return fromChars(copy, value);
}

// The user's text inside a message, shortened so that one bad cell cannot flood a row, and never
// cut inside a character.
std::string quoted(std::string_view text)
{
    constexpr std::size_t kLongest = 40;
    std::string result = "\"";
    if (text.size() <= kLongest) {
        result.append(text);
    } else {
        std::size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
            --cut;
        }
        result.append(text.substr(0, cut));
        result.append("...");
    }
    result.push_back('"');
    return result;
}

} // namespace

bool parseDecimal(std::string_view text, double &value)
{
    return plainDecimal(text, '.', value) || slowDecimal(text, '.', value) == Read::Number;
}

CellProblem readNumber(std::string_view text, const CellRules &rules, double &value)
{
    text = trimmedCell(text);
    const char point = pointOf(text, rules);
    double parsed = 0;
    // Most cells: digits and a point, never negative nor beyond a double.
    if (plainDecimal(text, point, parsed)) {
        if (parsed > kMaxMeasurement) {
            return CellProblem::TooLarge;
        }
        value = parsed;
        return CellProblem::None;
    }
    if (text.empty()) {
        return CellProblem::Empty;
    }
    switch (slowDecimal(text, point, parsed)) {
    case Read::NotANumber:
        return CellProblem::NotANumber;
    case Read::Overflow:
        return text.front() == '-' ? CellProblem::Negative : CellProblem::TooLarge;
    case Read::Underflow:
        parsed = 0.0;
        break;
    case Read::Number:
        break;
    }
    if (!std::isfinite(parsed)) {
        return CellProblem::NotANumber; // "inf" and "nan" are words, not measurements
    }
    if (parsed < 0.0) {
        return CellProblem::Negative;
    }
    if (parsed > kMaxMeasurement) {
        return CellProblem::TooLarge;
    }
    value = parsed + 0.0; // "-0" is 0, and never shown as "-0"
    return CellProblem::None;
}

CellProblem readFrequency(std::string_view text, const CellRules &rules, Frequency &value)
{
    text = trimmedCell(text);
    if (text.empty()) {
        return CellProblem::Empty;
    }
    // The same texts as from_chars: [-] digits [point digits] [(e|E) [+|-] digits], with a digit
    // before or after the point.
    const char point = pointOf(text, rules);
    std::size_t i = 0;
    const bool negative = text[i] == '-';
    i += negative ? 1 : 0;
    const std::size_t wholeBegin = i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    const std::size_t wholeEnd = i;
    std::size_t fractionBegin = i;
    std::size_t fractionEnd = i;
    if (i < text.size() && text[i] == point) {
        fractionBegin = ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        fractionEnd = i;
    }
    const std::size_t wholeDigits = wholeEnd - wholeBegin;
    const std::size_t digitCount = wholeDigits + (fractionEnd - fractionBegin);
    if (digitCount == 0) {
        return CellProblem::NotANumber;
    }
    // The exponent, held within a bound far beyond any digit a cell can hold.
    constexpr long kExponentBound = 1L << 40;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool down = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            down = text[i] == '-';
            ++i;
        }
        const std::size_t first = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            exponent = std::min(kExponentBound, (exponent * 10) + (text[i] - '0'));
        }
        if (i == first) {
            return CellProblem::NotANumber;
        }
        exponent = down ? -exponent : exponent;
    }
    if (i != text.size()) {
        return CellProblem::NotANumber;
    }
    const auto digitAt = [&](std::size_t k) {
        return k < wholeDigits ? text[wholeBegin + k] : text[fractionBegin + k - wholeDigits];
    };
    // The digits taken as whole millionths end at `last`; any digit after it that is not 0 is a
    // part of a millionth.
    const long last = static_cast<long>(wholeDigits) + exponent + kFrequencyDecimals;
    constexpr Frequency kLimit = Frequency{kMaxLiftsPerMinute} * equation::kLiftPerMinute;
    Frequency millionths = 0;
    bool tooLarge = false;
    bool finer = false;
    for (std::size_t k = 0; k < digitCount; ++k) {
        const int digit = digitAt(k) - '0';
        if (static_cast<long>(k) >= last) {
            finer = finer || digit != 0;
        } else if (!tooLarge) {
            millionths = (millionths * 10) + digit;
            tooLarge = millionths > kLimit;
        }
    }
    for (long k = static_cast<long>(digitCount); k < last && millionths != 0 && !tooLarge; ++k) {
        millionths *= 10;
        tooLarge = millionths > kLimit;
    }
    if (negative && (millionths != 0 || finer || tooLarge)) {
        return CellProblem::Negative;
    }
    if (tooLarge) {
        return CellProblem::TooLarge;
    }
    if (finer) {
        return CellProblem::TooManyDecimals;
    }
    value = millionths;
    return CellProblem::None;
}

CellProblem readFlag(std::string_view text, bool &value)
{
    text = trimmedCell(text);
    if (text.empty()) {
        return CellProblem::Empty;
    }
    static constexpr std::array<std::string_view, 3> kNo = {"no", "false", "0"};
    static constexpr std::array<std::string_view, 3> kYes = {"yes", "true", "1"};
    const WordRules exact{true, false};
    if (findWord(kYes, text, exact)) {
        value = true;
        return CellProblem::None;
    }
    if (findWord(kNo, text, exact)) {
        value = false;
        return CellProblem::None;
    }
    return CellProblem::NotAWord;
}

CellProblem readWord(std::string_view text,
                     std::span<const std::string_view> list,
                     const CellRules &rules,
                     std::size_t &index)
{
    text = trimmedCell(text);
    if (text.empty()) {
        return CellProblem::Empty;
    }
    const auto found = findWord(list, text, rules.words);
    if (!found) {
        return CellProblem::NotAWord;
    }
    index = *found;
    return CellProblem::None;
}

std::string cellMessage(CellProblem problem, Field field, std::string_view text)
{
    text = trimmedCell(text);
    const Kind kind = info(field).kind;
    switch (problem) {
    case CellProblem::None:
        break;
    case CellProblem::Empty:
        return "required";
    case CellProblem::NotANumber:
        return quoted(text) + " is not a number";
    case CellProblem::Negative:
        return quoted(text) + " is negative: must be 0 or more";
    case CellProblem::TooLarge:
        return quoted(text) + " is too large: must be at most "
               + (kind == Kind::Frequency ? std::to_string(kMaxLiftsPerMinute) + " lifts/min"
                                          : std::to_string(static_cast<long>(kMaxMeasurement)));
    case CellProblem::TooManyDecimals:
        return quoted(text) + " has more than six decimals";
    case CellProblem::NotAWord:
        switch (field) {
        case Field::Units:
            return quoted(text) + " is not " + alternatives<Units>();
        case Field::Duration:
            return quoted(text) + " is not " + alternatives<Duration>();
        case Field::FrequencyRule:
            return quoted(text) + " is not " + alternatives<FrequencyRule>();
        case Field::SignificantControl:
            return quoted(text) + " is not " + std::string(kFlagWords[1]) + " or "
                   + std::string(kFlagWords[0]);
        default:
            return quoted(text) + " is not " + alternatives<Coupling>();
        }
    }
    return {};
}

} // namespace sarkelo::job

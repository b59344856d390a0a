/*
 * Converts between doubles and text in one grammar, with "." as the decimal point both ways.
 * textToNumber trims blanks, lets matchNumber check the grammar and estimate the decimal
 * magnitude, then parses the sign-less body with from_chars; the magnitude tells an overflow,
 * which fails, from an underflow, which becomes zero. numberToText formats with to_chars in
 * scientific notation at 15 significant digits, drops trailing zeros and chooses plain or exponent
 * notation. textToWhole rounds what textToNumber reads, and shortestText relies on to_chars'
 * shortest round-trip form.
 */
#include "numbertext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace sarkelo {
namespace {

// Only space and tab count as blanks, so a newline or carriage return around a number makes it
// fail.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A number in the grammar: [sign] digits with at most one "." (at least one digit) [exponent].
// Returns the sign-less part that from_chars reads, or nothing when the grammar does not hold.
// `negative` receives the sign, `scale` roughly the decimal magnitude (for telling an overflow
// from an underflow).
std::optional<std::string_view> matchNumber(std::string_view text, bool &negative, long &scale)
{
    // The sign is taken off here and applied after parsing, because from_chars does not accept a
    // leading '+'.
    std::size_t i = 0;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    bool sawDigit = false;
    bool sawPoint = false;
    bool sawNonZero = false;
    long integerDigits = 0; // significant digits before the point
    long leadingZeros = 0;  // zeros after the point before the first significant digit
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            sawDigit = true;
            if (c != '0') {
                sawNonZero = true;
            }
            // Leading zeros are not counted as integer digits: "0012.5" gives 2 integer digits,
            // and "0.003" gives 2 zeros after the point before its first significant digit.
            if (!sawPoint && sawNonZero) {
                ++integerDigits;
            } else if (sawPoint && !sawNonZero) {
                ++leadingZeros;
            }
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
    }
    // The empty text, a lone "." and a bare sign fail here.
    if (!sawDigit) {
        return std::nullopt;
    }
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i >= text.size() || !isDigit(text[i])) {
            return std::nullopt;
        }
        // The exponent saturates at a billion, so an exponent with very many digits cannot
        // overflow a long and still reads as huge, or as tiny when negative.
        constexpr long kSaturated = 1'000'000'000L;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            exponent = std::min(kSaturated, exponent * 10 + (text[i] - '0'));
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    // Scale example: "123.4e2" gives 3 + 2 = 5, "0.004" gives -2 + 0 = -2, and a value made only
    // of zeros gives 0 whatever its exponent.
    scale = sawNonZero ? (integerDigits > 0 ? integerDigits : -leadingZeros) + exponent : 0;
    return text.substr(start);
}

} // namespace

std::optional<double> textToNumber(std::string_view text)
{
    text = trimBlanks(text);
    bool negative = false;
    long scale = 0;
    const auto body = matchNumber(text, negative, scale);
    if (!body) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(body->data(), body->data() + body->size(), value);
    // On result_out_of_range, from_chars leaves the value unchanged, so the underflow case sets
    // the zero itself.
    if (error == std::errc::result_out_of_range) {
        // Too large fails; too small to represent is zero.
        if (scale > 0) {
            return std::nullopt;
        }
        value = 0.0;
    } else if (error != std::errc() || end != body->data() + body->size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Negative zero compares equal to 0.0, so it also gives "0".
std::string numberToText(double value)
{
    if (value == 0.0 || !std::isfinite(value)) {
        return "0";
    }
    // 15 significant digits, rounded: "d.ddddddddddddddde[+-]x".
    char buffer[64];
    // Precision 14 in scientific form means one digit before the point and 14 after, 15
    // significant digits rounded by to_chars.
    const auto result = std::to_chars(
        buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view formatted(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = formatted.find('e');
    std::string digits;
    // The mantissa's digits are kept without the point: "1.50000000000000e+00" becomes
    // "150000000000000", and then "15" once trailing zeros go.
    for (const char c : formatted.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const int exponent = std::atoi(std::string(formatted.substr(e + 1)).c_str());
    // max_exponent10 is 308. The digits are padded back to 15 and read as d.dddE+308. If that no
    // longer reads back, the 15-digit integer is lowered by one: for the largest double,
    // "179769313486232" becomes "179769313486231".
    if (exponent == std::numeric_limits<double>::max_exponent10) {
        // Next to the largest double, rounding up can give a text that no longer reads back:
        // step the last digit down instead.
        std::string candidate = digits;
        candidate.resize(15, '0');
        if (!textToNumber(candidate.substr(0, 1) + "." + candidate.substr(1) + "E+308")) {
            digits = std::to_string(std::stoll(candidate) - 1);
            while (digits.size() > 1 && digits.back() == '0') {
                digits.pop_back();
            }
        }
    }

    std::string text = value < 0 ? "-" : "";
    // Plain notation covers exponents -4 to 14. For example, 0.00015 has exponent -4 and digits
    // "15", giving "0." plus three zeros plus "15". 1500 has exponent 3 and fills "15" out to four
    // integer digits as "1500". 12.5 splits "125" after two digits.
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            text += "0.";
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                text += digits;
                text.append(integerDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, integerDigits);
                text += '.';
                text += digits.substr(integerDigits);
            }
        }
        return text;
    }
    // Exponent notation keeps at least two exponent digits: 1.5e-7 gives "1.5E-07" and 1e15 gives
    // "1E+15".
    text += digits.front();
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) {
        text += '0';
    }
    text += std::to_string(magnitude);
    return text;
}

std::string wholeToText(std::int64_t value)
{
    return std::to_string(value);
}

// Any number text the reader accepts may be rounded: "2.5" gives 2, "3.5" gives 4 and "1e3" gives
// 1000.
std::optional<std::int32_t> textToWhole(std::string_view text)
{
    const auto number = textToNumber(text);
    if (!number) {
        return std::nullopt;
    }
    // nearbyint rounds halfway cases to the even neighbour in the default rounding mode.
    const double rounded = std::nearbyint(*number);
    // The range is checked on the double before the cast, because converting an out-of-range
    // double to int32 is undefined behaviour.
    if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min())
        || rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(rounded);
}

// to_chars without a format gives the shortest text that reads back exactly, and 64 characters are
// enough for any double.
std::string shortestText(double value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

} // namespace sarkelo

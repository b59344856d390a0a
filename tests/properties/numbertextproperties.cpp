#include "numbertextproperties.h"

#include "numbertext.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h> // NOLINT(modernize-deprecated-headers): newlocale is POSIX, not <clocale>
#include <regex.h>
#include <sstream>

namespace sarkelo::proof {
namespace {

std::string quoted(std::string_view text)
{
    std::ostringstream out;
    out << '"';
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out << c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out << escaped;
        }
    }
    out << '"';
    return out.str();
}

std::string describe(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The C locale explicitly, so that a process locale with a decimal comma cannot sway the reference.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

double cStrtod(const std::string &text, char **end)
{
    return strtod_l(text.c_str(), end, cLocale());
}

// The value rounded to 15 significant digits, by printf; nothing when that rounds past DBL_MAX.
std::optional<double> roundedTo15Digits(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const double rounded = cStrtod(buffer, nullptr);
    if (!std::isfinite(rounded)) {
        return std::nullopt;
    }
    return rounded;
}

int significantDigits(std::string_view mantissa)
{
    std::string digits;
    for (const char c : mantissa) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? 1 : static_cast<int>(digits.size() - first);
}

// Half to even, written without nearbyint: the nearer whole number, and on a tie the even one.
double roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction < 0.5) {
        return lower;
    }
    if (fraction > 0.5) {
        return lower + 1;
    }
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
}

// POSIX extended expressions: glibc matches them without recursion, so long texts are safe.
class Pattern final
{
public:
    explicit Pattern(const char *expression)
    {
        regcomp(&m_regex, expression, REG_EXTENDED | REG_NOSUB);
    }
    ~Pattern() { regfree(&m_regex); }
    Pattern(const Pattern &) = delete;
    Pattern &operator=(const Pattern &) = delete;

    bool matches(const std::string &text) const
    {
        return text.find('\0') == std::string::npos
               && regexec(&m_regex, text.c_str(), 0, nullptr, 0) == 0;
    }

private:
    regex_t m_regex;
};

} // namespace

std::optional<double> referenceTextToNumber(std::string_view text)
{
    static const Pattern grammar(
        "^[ \t]*[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?[ \t]*$");
    const std::string copy(text);
    if (!grammar.matches(copy)) {
        return std::nullopt;
    }
    char *end = nullptr;
    errno = 0;
    const double value = cStrtod(copy, &end);
    if (errno == ERANGE && std::isinf(value)) {
        return std::nullopt;
    }
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    if (*end != '\0') {
        return std::nullopt;
    }
    return value;
}

std::string checkNumberToText(double value)
{
    if (!std::isfinite(value)) {
        return {};
    }
    const std::string text = numberToText(value);
    const std::string context = "numberToText(" + describe(value) + ") = " + quoted(text);

    static const Pattern plain("^-?(0|[1-9][0-9]*)([.][0-9]*[1-9])?$");
    static const Pattern exponent("^-?[1-9]([.][0-9]*[1-9])?E[+-][0-9]{2,3}$");
    const bool isPlain = plain.matches(text);
    if (!isPlain && !exponent.matches(text)) {
        return context + ": not a plain or exponent number text";
    }
    const auto back = textToNumber(text);
    if (!back) {
        return context + ": does not read back";
    }
    if (numberToText(*back) != text) {
        return context + ": reads back to " + describe(*back) + ", which formats as "
               + quoted(numberToText(*back));
    }
    const auto e = text.find('E');
    if (significantDigits(std::string_view(text).substr(0, e)) > 15) {
        return context + ": more than 15 significant digits";
    }
    const double magnitude = std::fabs(*back);
    const bool wantPlain = magnitude == 0.0 || (magnitude >= 0.0001 && magnitude < 1e15);
    if (isPlain != wantPlain) {
        return context + (wantPlain ? ": should be plain notation" : ": should use an exponent");
    }
    if ((text.front() == '-') != (*back < 0)) {
        return context + ": sign does not match";
    }
    const auto rounded = roundedTo15Digits(value);
    if (rounded && *rounded != *back) {
        return context + ": expected the value rounded to 15 digits, " + describe(*rounded);
    }
    return {};
}

std::string checkTextToNumber(std::string_view text)
{
    const auto actual = textToNumber(text);
    const auto expected = referenceTextToNumber(text);
    if (actual.has_value() != expected.has_value()) {
        return "textToNumber(" + quoted(text) + ") "
               + (actual ? "reads " + describe(*actual) + " but the text is not a number"
                         : "fails but the reference reads " + describe(*expected));
    }
    if (actual && *actual != *expected) {
        return "textToNumber(" + quoted(text) + ") = " + describe(*actual) + ", reference "
               + describe(*expected);
    }
    return {};
}

std::string checkTextToWhole(std::string_view text)
{
    const auto actual = textToWhole(text);
    std::optional<std::int32_t> expected;
    if (const auto number = referenceTextToNumber(text)) {
        const double rounded = roundHalfEven(*number);
        if (rounded >= -2147483648.0 && rounded <= 2147483647.0) {
            expected = static_cast<std::int32_t>(rounded);
        }
    }
    if (actual != expected) {
        return "textToWhole(" + quoted(text)
               + ") = " + (actual ? std::to_string(*actual) : std::string("failure"))
               + ", expected " + (expected ? std::to_string(*expected) : std::string("failure"));
    }
    return {};
}

std::string checkNumberTextInput(std::string_view bytes)
{
    if (auto failure = checkTextToNumber(bytes); !failure.empty()) {
        return failure;
    }
    if (auto failure = checkTextToWhole(bytes); !failure.empty()) {
        return failure;
    }
    if (bytes.size() >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, bytes.data(), sizeof value);
        if (auto failure = checkNumberToText(value); !failure.empty()) {
            return failure;
        }
    }
    // Whatever a text reads as must also format soundly.
    if (const auto number = textToNumber(bytes)) {
        return checkNumberToText(*number);
    }
    return {};
}

} // namespace sarkelo::proof

#include "numbertext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace sarkelo {
namespace {

struct ReadCase
{
    const char *name;
    const char *text;
    std::optional<double> expected;
};

void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << '"' << c.text << '"';
}

class TextToNumber : public testing::TestWithParam<ReadCase>
{};

TEST_P(TextToNumber, ReadsTheGrammarAndNothingElse)
{
    const auto &c = GetParam();
    const auto value = textToNumber(c.text);
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << '"' << c.text << '"';
    if (value) {
        EXPECT_DOUBLE_EQ(*value, *c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         TextToNumber,
                         testing::Values(ReadCase{"Integer", "40", 40.0},
                                         ReadCase{"Fraction", "30.5", 30.5},
                                         ReadCase{"LeadingPoint", ".5", 0.5},
                                         ReadCase{"TrailingPoint", "5.", 5.0},
                                         ReadCase{"Blanks", "  12 \t", 12.0},
                                         ReadCase{"Signs", "-3.25", -3.25},
                                         ReadCase{"PlusSign", "+7", 7.0},
                                         ReadCase{"Exponent", "1.5E-07", 1.5e-7},
                                         ReadCase{"LowerExponent", "2e3", 2000.0},
                                         ReadCase{"ExponentSign", "1E+15", 1e15},
                                         ReadCase{"Underflow", "1e-999", 0.0},
                                         ReadCase{"Empty", "", std::nullopt},
                                         ReadCase{"OnlyBlanks", "   ", std::nullopt},
                                         ReadCase{"LonePoint", ".", std::nullopt},
                                         ReadCase{"TwoPoints", "1.2.3", std::nullopt},
                                         ReadCase{"Comma", "1,5", std::nullopt},
                                         ReadCase{"InnerBlank", "1 2", std::nullopt},
                                         ReadCase{"ExponentWithoutDigits", "1e", std::nullopt},
                                         ReadCase{"LoneSign", "-", std::nullopt},
                                         ReadCase{"Overflow", "1e999", std::nullopt},
                                         ReadCase{"Hex", "0x10", std::nullopt},
                                         ReadCase{"Infinity", "inf", std::nullopt},
                                         ReadCase{"NotANumber", "nan", std::nullopt},
                                         ReadCase{"Letters", "abc", std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextToNumber, HandlesHugeDigitStrings)
{
    EXPECT_FALSE(textToNumber(std::string(100'000, '9')).has_value());
    EXPECT_EQ(textToNumber(std::string(100'000, '0') + "1"), 1.0);
    EXPECT_EQ(textToNumber("0." + std::string(100'000, '0') + "1"), 0.0);
}

struct WriteCase
{
    const char *name;
    double value;
    const char *expected;
};

void PrintTo(const WriteCase &c, std::ostream *out)
{
    *out << c.name;
}

class NumberToText : public testing::TestWithParam<WriteCase>
{};

TEST_P(NumberToText, WritesAtMostFifteenSignificantDigits)
{
    EXPECT_EQ(numberToText(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    NumberToText,
    testing::Values(
        WriteCase{"Zero", 0.0, "0"},
        WriteCase{"NegativeZero", -0.0, "0"},
        WriteCase{"Integer", 23.0, "23"},
        WriteCase{"Fraction", 0.625, "0.625"},
        WriteCase{"RepeatingFraction", 25.0 / 30.0, "0.833333333333333"},
        WriteCase{"RoundedUp", 23.0 * 25.0 / 30.0, "19.1666666666667"},
        WriteCase{"Negative", -1.5, "-1.5"},
        WriteCase{"SmallestPlain", 0.0001, "0.0001"},
        WriteCase{"BelowPlain", 0.00001, "1E-05"},
        WriteCase{"SmallExponent", 1.5e-7, "1.5E-07"},
        WriteCase{"LargestPlain", 999999999999999.0, "999999999999999"},
        WriteCase{"RoundsIntoExponent", 999999999999999.9, "1E+15"},
        WriteCase{"LargeExponent", 1e15, "1E+15"},
        WriteCase{"ThreeDigitExponent", 1.25e300, "1.25E+300"},
        WriteCase{"NegativeExponent", -2.5e-20, "-2.5E-20"},
        WriteCase{"Product", 0.625 * 0.925 * 0.91 * 0.904 * 0.94 * 0.95 * 23, "9.76811733625"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NumberToText, EveryFiniteTextReadsBack)
{
    for (const double v : {1.0 / 3.0,
                           2.0 / 3.0,
                           123456.789,
                           1e-300,
                           5e-324,
                           1.7976931348623157e308,
                           0.396825396825397,
                           1e14 + 0.5}) {
        const auto text = numberToText(v);
        const auto back = textToNumber(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(numberToText(*back), text);
    }
}

TEST(WholeNumbers, RoundHalfToEvenWithinThirtyTwoBits)
{
    EXPECT_EQ(textToWhole("30.5"), 30);
    EXPECT_EQ(textToWhole("31.5"), 32);
    EXPECT_EQ(textToWhole("87.5"), 88);
    EXPECT_EQ(textToWhole("-2.5"), -2);
    EXPECT_EQ(textToWhole("40"), 40);
    EXPECT_EQ(textToWhole("2147483647"), 2147483647);
    EXPECT_EQ(textToWhole("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(textToWhole("2147483648").has_value());
    EXPECT_FALSE(textToWhole(".").has_value());
    EXPECT_FALSE(textToWhole("").has_value());
    EXPECT_EQ(wholeToText(175), "175");
    EXPECT_EQ(wholeToText(-25), "-25");
}

} // namespace
} // namespace sarkelo

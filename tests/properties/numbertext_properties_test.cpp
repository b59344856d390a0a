#include "numbertextproperties.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace sarkelo::proof {
namespace {

constexpr int kCasesPerSeed = 5000;

// Doubles where the rules are easiest to get wrong: any bit pattern, every decimal scale, the
// edges of plain notation, halfway cases and the ends of the double range.
double interestingDouble(std::mt19937_64 &random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> scale(-330, 308);
    const double sign = random() % 2 ? -1.0 : 1.0;
    switch (random() % 6) {
    case 0:
        return std::bit_cast<double>(random());
    case 1:
        return sign * unit(random) * std::pow(10.0, scale(random));
    case 2: {
        const double edges[] = {0.0001, 1e15, 1e-5, 1.0, 0.5, 1.7976931348623157e308, 4.9e-324};
        const double edge = edges[random() % std::size(edges)];
        const int steps = static_cast<int>(random() % 9) - 4;
        double value = edge;
        for (int i = 0; i < std::abs(steps); ++i) {
            value = std::nextafter(value, steps < 0 ? 0.0 : HUGE_VAL);
        }
        return sign * value;
    }
    case 3: // 15 and 16 digit decimals, where rounding to 15 digits matters
        return sign * std::floor(unit(random) * 1e16) * std::pow(10.0, scale(random) % 20);
    case 4:
        return sign * (std::floor(unit(random) * 100000.0) + 0.5);
    default:
        return sign * std::floor(unit(random) * 5e9);
    }
}

std::string digits(std::mt19937_64 &random, int maxCount)
{
    std::string text;
    const int count = static_cast<int>(random() % static_cast<unsigned>(maxCount + 1));
    for (int i = 0; i < count; ++i) {
        text.push_back(static_cast<char>('0' + random() % 10));
    }
    return text;
}

// Mostly numbers of the grammar, then a few random edits that may break them.
std::string interestingText(std::mt19937_64 &random)
{
    std::string text;
    const char *blanks[] = {"", "", " ", "\t", "  "};
    text += blanks[random() % std::size(blanks)];
    const char *signs[] = {"", "", "-", "+"};
    text += signs[random() % std::size(signs)];
    text += digits(random, random() % 8 ? 6 : 400);
    if (random() % 2) {
        text += '.';
        text += digits(random, random() % 8 ? 6 : 400);
    }
    if (random() % 3 == 0) {
        text += random() % 2 ? 'E' : 'e';
        text += signs[random() % std::size(signs)];
        text += digits(random, 4);
    }
    text += blanks[random() % std::size(blanks)];

    static constexpr char kAlphabet[] = " \t\n+-.eE0123456789,x\xb0\0";
    static const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    const int edits = random() % 3 ? 0 : static_cast<int>(random() % 3) + 1;
    for (int i = 0; i < edits; ++i) {
        const auto at = text.empty() ? 0 : random() % (text.size() + 1);
        if (random() % 2 || text.empty()) {
            text.insert(at, 1, alphabet[random() % alphabet.size()]);
        } else {
            text.erase(std::min<std::size_t>(at, text.size() - 1), 1);
        }
    }
    return text;
}

class NumberTextProperties : public testing::TestWithParam<std::uint64_t>
{};

TEST_P(NumberTextProperties, FormattingReadsBackWithinFifteenDigits)
{
    std::mt19937_64 random(GetParam());
    for (int i = 0; i < kCasesPerSeed; ++i) {
        const double value = interestingDouble(random);
        const auto failure = checkNumberToText(value);
        ASSERT_EQ(failure, "") << "case " << i;
    }
}

TEST_P(NumberTextProperties, ReadingAgreesWithTheReference)
{
    std::mt19937_64 random(GetParam());
    for (int i = 0; i < kCasesPerSeed; ++i) {
        const auto text = interestingText(random);
        ASSERT_EQ(checkTextToNumber(text), "") << "case " << i;
        ASSERT_EQ(checkTextToWhole(text), "") << "case " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, NumberTextProperties, testing::Values(1u, 2u, 3u, 20261212u));

// The reference itself must tell numbers from non-numbers, or the agreement above proves nothing.
TEST(ReferenceReading, SeparatesNumbersFromOtherTexts)
{
    struct Case
    {
        const char *text;
        std::optional<double> value;
    } cases[] = {{" -1.5e3\t", -1500.0},
                 {".5", 0.5},
                 {"5.", 5.0},
                 {"1e-400", 0.0},
                 {"1e400", std::nullopt},
                 {".", std::nullopt},
                 {"1e", std::nullopt},
                 {"0x1p3", std::nullopt},
                 {"inf", std::nullopt},
                 {"1 2", std::nullopt},
                 {"", std::nullopt}};
    for (const auto &c : cases) {
        EXPECT_EQ(referenceTextToNumber(c.text), c.value) << c.text;
    }
}

} // namespace
} // namespace sarkelo::proof

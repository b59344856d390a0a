#include "assessment.h"
#include "numbertext.h"
#include "recordinghost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sarkelo {
namespace {

using F = Field;
using O = Option;

struct PageModes
{
    Field measurement;
    Option general;
    Option exact;
};

const PageModes kModes[] = {{F::txtFrame1HL, O::optFrame1General, O::optFrame1Exact},
                            {F::txtFrame2VL, O::optFrame2General, O::optFrame2Exact},
                            {F::txtFrame3VTDV, O::optFrame3General, O::optFrame3Exact},
                            {F::txtFrame4AA, O::optFrame4General, O::optFrame4Exact}};

const std::vector<Field> kNumericFields
    = {F::txtFrame1HL, F::txtFrame2VL, F::txtFrame3VTDV, F::txtFrame4AA, F::txtWeightHandled};

struct KeysCase
{
    const char *keys;
    const char *expected;
};

TEST(KeyFilter, LetsThroughDigitsOnePointAndBackspace)
{
    const std::vector<KeysCase> cases = {
        {"1.2.3", "1.23"},        // the second point is refused
        {".", "."},               // a leading point is accepted
        {"-1,2 e3aZ+", "123"},    // no sign, separator, blank, exponent or letter
        {"12\b3", "13"},          // backspace is always accepted
        {"\b", ""},               // even in an empty field
        {"\x01\x1b\t\n\x7f", ""}, // control characters
        {"4\r", "4"},             // Enter never reaches the field
    };
    for (const Field field : kNumericFields) {
        for (const KeysCase &c : cases) {
            StartedAssessment started;
            started.run({edit(field, ""), type(field, c.keys)});
            EXPECT_EQ(started.assessment.text(field), c.expected)
                << fieldName(field) << " keys \"" << c.keys << '"';
        }
    }
}

TEST(KeyFilter, RefusesCodesBeyondAscii)
{
    StartedAssessment started;
    for (const Field field : kNumericFields) {
        started.host.active = field;
        for (const std::uint16_t typed : {0x00B0, 0x0660, 0xFF11, 0xFFFF}) {
            std::uint16_t code = typed;
            started.assessment.keyPress(field, code);
            EXPECT_EQ(code, 0) << fieldName(field) << ' ' << typed;
        }
    }
}

TEST(KeyFilter, ReadsTheFieldThatHasTheFocus)
{
    StartedAssessment started;
    Assessment &a = started.assessment;
    a.setText(F::txtFrame1HL, "2.5");
    a.setText(F::txtFrame2VL, "75");

    started.host.active = F::txtFrame1HL;
    std::uint16_t code = '.';
    EXPECT_FALSE(a.FilterNumericKey(code));
    EXPECT_EQ(code, 0);

    started.host.active = F::txtFrame2VL;
    code = '.';
    EXPECT_TRUE(a.FilterNumericKey(code));
    EXPECT_EQ(code, '.');
    code = '\r';
    EXPECT_TRUE(a.FilterNumericKey(code));
    EXPECT_EQ(code, '\r');

    // Without a readable receiving field every key is discarded.
    started.host.active.reset();
    code = '7';
    EXPECT_FALSE(a.FilterNumericKey(code));
    EXPECT_EQ(code, 0);
}

TEST(KeyFilter, EnterInTheWeightDoesNothing)
{
    StartedAssessment started;
    started.run({type(F::txtWeightHandled, "23")});
    started.host.clear();
    std::uint16_t code = '\r';
    started.assessment.keyPress(F::txtWeightHandled, code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(started.host.changes.empty());
    EXPECT_EQ(started.assessment.text(F::lblLIResult), "1");
}

TEST(KeyFilter, OtherFieldsAreNotFiltered)
{
    StartedAssessment started;
    started.host.active = F::txtTaskDetails;
    std::uint16_t code = 'x';
    started.assessment.keyPress(F::txtTaskDetails, code);
    EXPECT_EQ(code, 'x');
}

// The window attaches the entry rules to the fields the engine names; every other field takes
// any character.
TEST(KeyFilter, AppliesToTheNumericFieldsOnly)
{
    StartedAssessment started;
    for (int i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        const bool numeric = std::find(kNumericFields.begin(), kNumericFields.end(), field)
                             != kNumericFields.end();
        started.host.active = field;
        EXPECT_EQ(takesTypedNumbers(field), numeric) << fieldName(field);
        EXPECT_EQ(started.assessment.acceptKey(field, 'x'), !numeric) << fieldName(field);
        EXPECT_EQ(started.assessment.acceptKey(field, '7'), true) << fieldName(field);
    }
}

TEST(FocusLoss, WeightReturnsToItsFirstCharacter)
{
    StartedAssessment started;
    started.run({type(F::txtWeightHandled, "123456789012345678901234567890"),
                 leave(F::txtWeightHandled),
                 leave(F::txtTaskDetails)});
    EXPECT_EQ(started.host.selectionStarts,
              (std::vector<std::pair<Field, int>>{{F::txtWeightHandled, 0}}));
    EXPECT_EQ(started.assessment.text(F::txtWeightHandled), "123456789012345678901234567890");
}

// --- hostile input ----------------------------------------------------------------------------

bool isNumberText(const std::string &text)
{
    const auto value = textToNumber(text);
    return value && numberToText(*value) == text;
}

const char *kLimitMessages[]
    = {"The Horizontal Location must be less than or equal to 63 cm",
       "The Vertical Location must be less than or equal to 175 cm",
       "The Vertical Travel Distance Variable must be less than or equal to 175 cm",
       "The Asymmetric Angle must be less than or equal to 135\xC2\xB0"};

// Whatever a field holds, the program's own fields hold texts the number rules write.
void expectSoundState(const Assessment &a)
{
    for (const Field field : {F::txtFrame1HM,
                              F::txtFrame2VM,
                              F::txtFrame3DM,
                              F::txtFrame4AM,
                              F::txtFrame5FM,
                              F::txtFrame6CM,
                              F::lblHM,
                              F::lblVM,
                              F::lblDM,
                              F::lblAM,
                              F::lblFM,
                              F::lblCM,
                              F::lblRWLResult}) {
        EXPECT_TRUE(isNumberText(a.text(field)))
            << fieldName(field) << " \"" << a.text(field) << '"';
    }
    const std::string &li = a.text(F::lblLIResult);
    EXPECT_TRUE(li.empty() || isNumberText(li)) << '"' << li << '"';
    EXPECT_EQ(a.text(F::lblLC), "23");
    EXPECT_EQ(a.text(F::txtFrame5Frequency), "<=0.2");
    EXPECT_EQ(a.text(F::lblHM), a.text(F::txtFrame1HM));
    EXPECT_EQ(a.text(F::lblAM), a.text(F::txtFrame4AM));
}

TEST(HostileInput, NeverBreaksTheResults)
{
    const std::vector<std::string> inputs = {
        std::string(100'000, '9'),
        "0." + std::string(100'000, '0') + "1",
        std::string(100'000, '.'),
        "1e999",
        "-1e999",
        "1e-999",
        "1e308",
        "-0",
        "-40",
        "",
        " ",
        ".",
        "..",
        "+",
        "e5",
        "1e",
        "nan",
        "inf",
        "-inf",
        "0x1p3",
        "1,5",
        "12abc",
        "\x01\x02\r\n\t\x7f",
        std::string("4\0"
                    "0",
                    3),
        "\xD9\xA1\xD9\xA2", // Arabic-Indic digits
        "9999999999",
        "2147483647.5",
        "-2147483648",
        "0.0000000000001",
    };
    for (const Field field : {F::txtFrame1HL,
                              F::txtFrame2VL,
                              F::txtFrame3VTDV,
                              F::txtFrame4AA,
                              F::txtWeightHandled,
                              F::txtTaskDetails}) {
        for (const std::string &input : inputs) {
            SCOPED_TRACE(std::string(fieldName(field)) + " \"" + input.substr(0, 20) + '"');
            StartedAssessment started;
            started.run({edit(field, input), leave(field), enter(field)});
            expectSoundState(started.assessment);
            ASSERT_LE(started.host.messages.size(), 1u);
            for (const std::string &message : started.host.messages) {
                EXPECT_NE(std::find(std::begin(kLimitMessages), std::end(kLimitMessages), message),
                          std::end(kLimitMessages));
            }
            const std::string &held = started.assessment.text(field);
            if (field == F::txtTaskDetails) {
                EXPECT_EQ(held, input + "\r"); // free text takes Enter as a line break
            } else {
                EXPECT_TRUE(held == input || isNumberText(held));
            }

            // The round trip through General mode rewrites the measurement with a number text.
            for (const auto &[measurement, general, exact] : kModes) {
                if (field == measurement) {
                    started.run({click(general), click(exact), leave(field)});
                    expectSoundState(started.assessment);
                    EXPECT_TRUE(isNumberText(started.assessment.text(field)));
                }
            }
        }
    }
}

// Summary labels hold what a program wrote, so only arithmetic can fail here.
TEST(HostileInput, OverflowKeepsRwlAndEmptiesTheIndex)
{
    StartedAssessment started;
    Assessment &a = started.assessment;
    a.setText(F::txtWeightHandled, "10");
    a.setText(F::lblHM, "1e300");
    EXPECT_EQ(a.text(F::lblRWLResult), "2.3E+301");
    EXPECT_EQ(a.text(F::lblLIResult), "4.34782608695652E-301");
    a.setText(F::lblVM, "1e300");
    EXPECT_EQ(a.text(F::lblRWLResult), "2.3E+301");
    a.setText(F::lblHM, "1e-300");
    a.setText(F::lblVM, "1");
    EXPECT_EQ(a.text(F::lblRWLResult), "2.3E-299");
    a.setText(F::txtWeightHandled, "1e10");
    EXPECT_EQ(a.text(F::lblLIResult), "");
    a.setText(F::lblHM, "abc");
    EXPECT_EQ(a.text(F::lblRWLResult), "2.3E-299");
}

} // namespace
} // namespace sarkelo

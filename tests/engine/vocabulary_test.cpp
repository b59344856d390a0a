/*
 * Tests the job vocabulary and the cell readers. Enum words and field names must read back as the
 * values that wrote them, and keys and column names must be unique. Words in files must match
 * exactly, while cells accept case differences and unambiguous prefixes. Each refused cell must
 * give a fixed problem and sentence, and accepted numbers must be exact, frequencies in
 * millionths. Validation errors must name the sub-task and field and build a path from them.
 */
#include "cellreader.h"
#include "job.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sarkelo::job {
namespace {

// Every word written is read back as its value, and the fields' names are each one field's.
TEST(Vocabulary, WordsAndNamesReadBackAsWhatWroteThem)
{
    // A generic lambda that walks every value from 0 up to the given last enumerator, so it relies
    // on each enum being numbered contiguously from 0.
    const auto roundTrip = [](auto last) {
        using Enum = decltype(last);
        for (int i = 0; i <= static_cast<int>(last); ++i) {
            const auto value = static_cast<Enum>(i);
            EXPECT_EQ(wordOf<Enum>(name(value)), value) << name(value);
        }
    };
    roundTrip(Coupling::Poor);
    roundTrip(Duration::Long);
    roundTrip(Units::Us);
    roundTrip(FrequencyRule::Interpolate);
    roundTrip(End::Destination);
    roundTrip(Factor::CM);

    // A key is unique within its object: the job's, or a sub-task's (measurements and record).
    std::set<std::string_view> jobKeys;
    std::set<std::string_view> taskKeys;
    std::set<std::string_view> columns;
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldInfo &field = info(static_cast<Field>(i));
        // Field indices from kTaskFieldCount up to, but not including, kJobFieldEnd belong to the
        // job; the rest go with the sub-task's keys.
        const bool ofJob = i >= kTaskFieldCount && i < kJobFieldEnd;
        // set::insert returns false in .second for a key already seen, which marks a duplicate.
        EXPECT_TRUE((ofJob ? jobKeys : taskKeys).insert(field.key).second) << field.key;
        EXPECT_FALSE(field.title.empty()) << field.key;
        // An empty column means the field has none; each non-empty column must be unique and map
        // back to its field.
        if (!field.column.empty()) {
            EXPECT_TRUE(columns.insert(field.column).second) << field.column;
            EXPECT_EQ(fieldOfColumn(field.column), field.field) << field.column;
        }
    }
    EXPECT_EQ(fieldOfColumn("DEST_H"), Field::DestinationH);
    // An unknown column yields no field.
    EXPECT_FALSE(fieldOfColumn("site"));
    EXPECT_EQ(taskFields().size(), static_cast<std::size_t>(kTaskFieldCount));
}

TEST(Vocabulary, FilesTakeWordsExactlyAndCellsAsPeopleTypeThem)
{
    // With these rules "Good" matches regardless of case and "P" or "mod" match as prefixes, while
    // the default rules accept only the exact lower-case word.
    const WordRules cells{true, true};
    EXPECT_EQ(wordOf<Coupling>("good"), Coupling::Good);
    EXPECT_FALSE(wordOf<Coupling>("Good"));
    EXPECT_FALSE(wordOf<Coupling>("g"));
    EXPECT_EQ(wordOf<Coupling>("Good", cells), Coupling::Good);
    EXPECT_EQ(wordOf<Coupling>("P", cells), Coupling::Poor);
    EXPECT_EQ(wordOf<Duration>("mod", cells), Duration::Moderate);
    // A text longer than the word does not match, even though it begins with it.
    EXPECT_FALSE(wordOf<Coupling>("goodness", cells));
    EXPECT_FALSE(wordOf<Coupling>("", cells));
    // Letters that begin two words name neither.
    static constexpr std::array<std::string_view, 2> kTwo = {"low", "long"};
    // "lo" begins both "low" and "long", so it matches neither.
    EXPECT_FALSE(findWord(kTwo, "lo", cells));
    EXPECT_EQ(findWord(kTwo, "low", cells), 0U);
    // The words are joined with commas and a final "or"; passing true quotes each word.
    EXPECT_EQ(alternatives<Coupling>(), "good, fair or poor");
    EXPECT_EQ(alternatives<Units>(true), R"("metric" or "us")");
}

// What a refused cell is told, the same sentence in the batch and the window.
TEST(CellReaders, EachProblemHasItsSentence)
{
    struct Case
    {
        std::string text;
        Field field;
        CellProblem problem;
        std::string message;
    };
    // Only the first 40 characters appear in the message, followed by "...".
    const std::string longText(100, 'x');
    const Case cases[] = {
        {"3o", Field::OriginH, CellProblem::NotANumber, R"("3o" is not a number)"},
        {"-4", Field::Weight, CellProblem::Negative, R"("-4" is negative: must be 0 or more)"},
        {"2e9",
         Field::Distance,
         CellProblem::TooLarge,
         R"("2e9" is too large: must be at most 1000000000)"},
        {"1e400",
         Field::Weight,
         CellProblem::TooLarge,
         R"("1e400" is too large: must be at most 1000000000)"},
        {"2000000",
         Field::Frequency,
         CellProblem::TooLarge,
         R"("2000000" is too large: must be at most 1000000 lifts/min)"},
        {"0.1234567",
         Field::Frequency,
         CellProblem::TooManyDecimals,
         R"("0.1234567" has more than six decimals)"},
        {"sticky",
         Field::DestinationCoupling,
         CellProblem::NotAWord,
         R"("sticky" is not good, fair or poor)"},
        {"always",
         Field::Duration,
         CellProblem::NotAWord,
         R"("always" is not short, moderate or long)"},
        {"maybe", Field::SignificantControl, CellProblem::NotAWord, R"("maybe" is not yes or no)"},
        {"  ", Field::Weight, CellProblem::Empty, "required"},
        {longText,
         Field::Weight,
         CellProblem::NotANumber,
         "\"" + std::string(40, 'x') + "...\" is not a number"},
    };
    // Default rules: numbers are capped at 1000000000 and frequencies at 1000000 lifts/min, as the
    // expected messages show.
    const CellRules rules;
    for (const Case &c : cases) {
        CellProblem problem = CellProblem::None;
        double number = 0;
        Frequency frequency = 0;
        bool flag = false;
        // The reader is chosen by the field's kind, as it would be for a real cell.
        switch (info(c.field).kind) {
        case Kind::Number:
            problem = readNumber(c.text, rules, number);
            break;
        case Kind::Frequency:
            problem = readFrequency(c.text, rules, frequency);
            break;
        case Kind::Flag:
            problem = readFlag(c.text, flag);
            break;
        case Kind::Coupling: {
            Coupling coupling{};
            problem = readWord(c.text, rules, coupling);
            break;
        }
        // In these cases only the Duration field reaches this branch.
        default: {
            Duration duration{};
            problem = readWord(c.text, rules, duration);
            break;
        }
        }
        EXPECT_EQ(problem, c.problem) << c.text;
        EXPECT_EQ(cellMessage(problem, c.field, c.text), c.message);
    }
}

TEST(CellReaders, ValuesAreExactAndZeroIsNeverNegative)
{
    const CellRules rules;
    double value = -1;
    // "-0" reads as positive zero.
    ASSERT_EQ(readNumber("-0", rules, value), CellProblem::None);
    EXPECT_FALSE(std::signbit(value));
    // A value too small for a double underflows to 0 and is not refused.
    ASSERT_EQ(readNumber("1e-400", rules, value), CellProblem::None);
    EXPECT_EQ(value, 0.0);
    // CellRules{true, {}} accepts a comma as the decimal mark; the default rules refuse it.
    ASSERT_EQ(readNumber("12,5", CellRules{true, {}}, value), CellProblem::None);
    EXPECT_EQ(value, 12.5);
    EXPECT_EQ(readNumber("12,5", rules, value), CellProblem::NotANumber);

    struct Case
    {
        const char *text;
        Frequency millionths;
    };
    // Frequencies come back in millionths, for example "2.5e-1" → 250'000. Seven decimals pass
    // when the last one is zero, and a zero mantissa stays 0 however large its exponent.
    for (const Case &c : {Case{"0.1", 100'000},
                          Case{"1e1", 10'000'000},
                          Case{"2.5e-1", 250'000},
                          Case{"0.5000000", 500'000},
                          Case{"1000000", 1'000'000'000'000},
                          Case{"-0.0", 0},
                          Case{"0e99999999999999999999", 0}}) {
        Frequency frequency = -1;
        ASSERT_EQ(readFrequency(c.text, rules, frequency), CellProblem::None) << c.text;
        EXPECT_EQ(frequency, c.millionths) << c.text;
    }
    Frequency frequency = 0;
    EXPECT_EQ(readFrequency("1e99999999999999999999", rules, frequency), CellProblem::TooLarge);
    // A huge negative exponent is refused as too many decimals rather than rounded to zero.
    EXPECT_EQ(readFrequency("1e-99999999999999999999", rules, frequency),
              CellProblem::TooManyDecimals);
}

// An engine error says which sub-task, field and end; the file's path is made from them.
TEST(InputErrors, AreDataWithThePathOnRequest)
{
    Job job;
    Task task;
    task.name = "Shelf";
    task.weight = 5;
    task.frequency = equation::kLiftPerMinute;
    task.distance = 20;
    // The two tasks are copies and share the name "Shelf".
    job.tasks = {task, task};
    // The second member of TaskEnd is the one the third error reports as the v field.
    job.tasks[1].destination = TaskEnd{30, -1, 0, Coupling::Good};
    job.date = "yesterday";
    const std::vector<InputError> errors = validate(job);
    ASSERT_EQ(errors.size(), 3U);
    // Task -1 marks an error of the job itself.
    EXPECT_EQ(errors[0].task, -1);
    EXPECT_EQ(errors[0].field, Field::Date);
    EXPECT_EQ(errors[0].path(), "date");
    // Only the second of the two tasks named "Shelf" draws a name error.
    EXPECT_EQ(errors[1].task, 1);
    EXPECT_EQ(errors[1].field, Field::Name);
    EXPECT_EQ(errors[1].path(), "tasks[1].name");
    EXPECT_EQ(errors[2].field, Field::DestinationV);
    EXPECT_EQ(errors[2].end(), End::Destination);
    EXPECT_EQ(errors[2].path(), "tasks[1].destination.v");
}

} // namespace
} // namespace sarkelo::job

/*
 * Tests the streaming CSV reader, the CSV writer and the shortest number formatting against each
 * other. Text is pushed into a CsvReader through feed in pieces of chosen sizes and closed with
 * finish, and each record comes out through the callback given at construction with its 1-based
 * row number; parse gathers these into Records. Faults arrive as CsvError, whose message names the
 * row. The writer renders rows of Cell into a memory stream through written, and its output is
 * read back with parse, so the two sides must agree. numberText and NumberTexts are checked by
 * round trips through strtod.
 */
#include "csvreader.h"
#include "table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using sarkelo::cli::CsvError;
using sarkelo::cli::CsvReader;
using sarkelo::output::Cell;
using sarkelo::output::CsvWriter;
using Records = std::vector<std::vector<std::string>>;

// Feeds the text in pieces of `piece` bytes, so that every boundary a file read can fall on is
// tried: inside the byte-order mark, inside quotes, between CR and LF.
Records parse(const std::string &text,
              std::size_t piece = 1 << 16,
              char separator = 0,
              char *detected = nullptr)
{
    Records records;
    // The sink checks that rows are numbered from 1 in arrival order, one per record, so a dropped
    // or doubled record fails here even if the final list happens to match.
    CsvReader reader(separator, [&](std::span<const std::string_view> fields, std::int64_t row) {
        EXPECT_EQ(row, static_cast<std::int64_t>(records.size()) + 1);
        // The views are copied into owned strings at once; the test keeps no view past the call.
        records.emplace_back(fields.begin(), fields.end());
    });
    // With 10 bytes of text and piece 3 the reader gets offsets 0, 3, 6 and 9, the last piece
    // being one byte; substr clips the tail so no piece runs past the end.
    for (std::size_t at = 0; at < text.size(); at += piece) {
        reader.feed(std::string_view(text).substr(at, piece));
    }
    // finish must follow the last feed: the first case below has no final line break, so its last
    // record can only be closed here.
    reader.finish();
    // The separator is read only after finish, once the reader has seen all of the input.
    if (detected != nullptr) {
        *detected = reader.separator();
    }
    return records;
}

// One table row: a label for failure messages, the input, the separator detection must arrive at,
// and the records expected.
struct ReadCase
{
    const char *what;
    std::string text;
    char separator;
    Records records;
};

TEST(CsvReader, ReadsQuotingLineEndsMarksAndSeparators)
{
    // parse is called with separator 0, so every case runs with detection; the separator column is
    // what detection must pick.
    const std::vector<ReadCase> cases = {
        {"plain, no final line break", "a,b\n1,2", ',', {{"a", "b"}, {"1", "2"}}},
        {"CRLF", "a,b\r\n1,2\r\n", ',', {{"a", "b"}, {"1", "2"}}},
        {"quoted separator, quote and line breaks",
         "name,notes\n\"Shelf, top\",\"says \"\"hi\"\"\r\nand\nmore\"\n",
         ',',
         {{"name", "notes"}, {"Shelf, top", "says \"hi\"\r\nand\nmore"}}},
        {"byte-order mark", "\xEF\xBB\xBFweight,h\n5,40\n", ',', {{"weight", "h"}, {"5", "40"}}},
        {"semicolons win over commas in the header",
         "name;weight\n\"a,b\";12,5\n",
         ';',
         {{"name", "weight"}, {"a,b", "12,5"}}},
        {"a quoted semicolon does not count",
         "\"x;y;z\",b\n1,2\n",
         ',',
         {{"x;y;z", "b"}, {"1", "2"}}},
        {"empty cells and blank lines",
         "a,b,c\n,,\n\n1,,3\n",
         ',',
         {{"a", "b", "c"}, {"", "", ""}, {"1", "", "3"}}},
        {"empty input", "", ',', {}},
        {"only a mark", "\xEF\xBB\xBF", ',', {}},
    };
    for (const ReadCase &c : cases) {
        // Pieces of 1, 2 and 3 bytes split the three-byte mark and the CRLF pair at every offset,
        // 7 falls off the line lengths, and 1 << 16 feeds each text whole.
        for (const std::size_t piece : {std::size_t{1},
                                        std::size_t{2},
                                        std::size_t{3},
                                        std::size_t{7},
                                        std::size_t{1} << 16}) {
            char detected = 0;
            EXPECT_EQ(parse(c.text, piece, 0, &detected), c.records)
                << c.what << ", pieces of " << piece;
            // For empty input, or a mark alone, no record comes out and the detected separator is
            // not checked.
            if (!c.records.empty()) {
                EXPECT_EQ(detected, c.separator) << c.what;
            }
        }
    }
}

TEST(CsvReader, GivenSeparatorOverridesDetection)
{
    // With ',' given, the ';' stays inside the first field; pieces of 4 split the line just after
    // "a;b,".
    EXPECT_EQ(parse("a;b,c\n", 4, ','), (Records{{"a;b", "c"}}));
}

TEST(CsvReader, MalformedQuotingIsAnErrorNamingTheRow)
{
    // Each text puts its fault in its third line: a quote inside an unquoted field, a quote left
    // open to the end of input, and text after a closing quote. The open quote runs to the end of
    // input, yet the message must still name row 3, where the field began.
    for (const std::string text :
         {"a,b\n1,2\n3,x\"y\n", "a,b\n1,2\n3,\"open\n4,5\n", "a,b\n1,2\n\"3\"x,4\n"}) {
        try {
            parse(text, 3);
            // Reached only if parse returned without throwing.
            ADD_FAILURE() << "accepted " << text;
        } catch (const CsvError &error) {
            EXPECT_NE(std::string(error.what()).find("row 3"), std::string::npos) << error.what();
        }
    }
}

TEST(CsvReader, RunawayFieldStopsAtTheLimit)
{
    // A header row, then a quoted field that is never closed and grows 10 bytes past kMaxField;
    // either fault must surface as a CsvError.
    std::string text = "a\n\"";
    text.append(CsvReader::kMaxField + 10, 'x');
    EXPECT_THROW(parse(text, 1 << 16), CsvError);
}

// A record of many short fields or many long ones is refused as it arrives: the reading stops
// within a piece of the limit, however long the line goes on.
TEST(CsvReader, RecordsAreBoundedInColumnsAndBytesBeforeTheyPileUp)
{
    // 1 << 20 fields of "1," make a 2 MiB line with no line break: far more than 1024 columns but
    // under 4 MiB, so only the column limit applies.
    const std::string manyColumns = [] {
        std::string line;
        for (int i = 0; i < 1 << 20; ++i) {
            line += "1,";
        }
        return line;
    }();
    // 1000 cells of 8000 bytes and a comma make 8,001,000 bytes, past 4 MiB of 4,194,304, with
    // only 1000 columns, so only the byte limit applies.
    const std::string longCells = [] {
        std::string line;
        const std::string cell(8000, 'x');
        for (int i = 0; i < 1000; ++i) {
            line += cell + ',';
        }
        return line;
    }();
    const struct
    {
        std::string record;
        std::string message;
    } cases[] = {
        {manyColumns, "row 2: more than 1024 columns"},
        {longCells, "row 2: a record longer than 4 MiB"},
    };
    for (const auto &c : cases) {
        CsvReader reader(',', [](std::span<const std::string_view>, std::int64_t) {});
        // The header is row 1, so the long line is row 2 in the expected messages.
        reader.feed("name,weight\n");
        constexpr std::size_t kPiece = 1 << 16;
        std::size_t fed = 0;
        try {
            // fed advances only after a feed returns, so on a throw it holds the start of the
            // piece that failed.
            for (; fed < c.record.size(); fed += kPiece) {
                reader.feed(std::string_view(c.record).substr(fed, kPiece));
            }
            reader.finish();
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const CsvError &error) {
            EXPECT_EQ(error.what(), c.message);
            // The bound allows the limit plus the one piece that crossed it, so reading must stop
            // near the limit rather than near the end of the line.
            EXPECT_LE(fed, CsvReader::kMaxRecord + kPiece) << "read on after the limit";
        }
    }
}

TEST(CsvReader, ExceptionFromTheSinkReachesTheCaller)
{
    CsvReader reader(',', [](std::span<const std::string_view>, std::int64_t row) {
        if (row == 2) {
            throw std::runtime_error("stop");
        }
    });
    // The sink throws on the second record, and that exception must leave feed as it is, neither
    // swallowed nor turned into a CsvError.
    EXPECT_THROW(reader.feed("a\nb\nc\n"), std::runtime_error);
}

// Renders rows through a CsvWriter into a growing memory buffer. The writer sits in its own scope
// so it is destroyed before fclose, and data and size are read only after fclose, since
// open_memstream updates them on flush or close; the buffer is freed with free.
std::string written(const std::vector<std::vector<Cell>> &rows, char separator = ',')
{
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *memory = open_memstream(&data, &size);
    {
        CsvWriter writer(memory, separator);
        for (const auto &row : rows) {
            writer.row(row);
        }
        writer.finish();
    }
    std::fclose(memory);
    std::string text(data, size);
    std::free(data);
    return text;
}

TEST(CsvWriter, QuotesOnlyWhereNeededAndReadsBack)
{
    // Each text needs a different treatment: a separator, a quote, a line feed, a carriage return,
    // outer spaces, an empty text, and a ';' that is plain while ',' separates.
    const std::vector<std::string> texts
        = {"plain", "a,b", "say \"x\"", "two\nlines", "cr\r", " padded ", "", "a;b"};
    std::vector<Cell> row;
    row.reserve(texts.size() + 2);
    for (const std::string &text : texts) {
        row.push_back(Cell::of(std::string_view(text)));
    }
    // A number and an empty Cell follow; they are written as 0.1 and as nothing between
    // separators, the same as the empty text.
    row.push_back(Cell::of(0.1));
    row.push_back(Cell{});
    const std::string csv = written({row});
    EXPECT_EQ(csv,
              "plain,\"a,b\",\"say \"\"x\"\"\",\"two\nlines\",\"cr\r\",\" padded \",,a;b,0.1,\n");

    std::vector<std::string> expected = texts;
    expected.insert(expected.end(), {"0.1", ""});
    // Reading the written line back with ',' given must restore every text, with the number and
    // the empty cell as "0.1" and "".
    EXPECT_EQ(parse(csv, 5, ','), (Records{expected}));
    // With ';' between cells, a ';' inside one is quoted instead.
    EXPECT_EQ(
        written({{Cell::of(std::string_view("a;b")), Cell::of(std::string_view("c,d"))}}, ';'),
        "\"a;b\";c,d\n");
}

TEST(CsvWriter, EscapesControlCharactersAndKeepsTabsAndLineBreaks)
{
    // Text, what the file holds. A tab or line break beside a byte that only looks like the
    // start of a control character needs no escape: it once sent the writer round in circles.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\tb\xc2\xc2", "a\tb\xc2\xc2"},
        {"x\xc2", "x\xc2"},
        {"bell\x07", "bell\\x07"},
        {"c1\xc2\x85\tend", "c1\\u0085\tend"},
        {"\x01,\"", R"("\x01,""")"},
    };
    // Each text is written as a one-cell row, so the file holds the escaped text and a line feed;
    // in the last case a field with an escaped byte, a separator and a quote is still quoted, with
    // the quote doubled.
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(written({{Cell::of(std::string_view(text))}}), expected + "\n") << text;
    }
}

TEST(NumberFormat, ShortestTextReadsBackExactly)
{
    // Exact cases first: the shortest text that reads back, with no trailing zeros and no decimal
    // point for a whole number.
    EXPECT_EQ(sarkelo::output::numberText(0.625), "0.625");
    EXPECT_EQ(sarkelo::output::numberText(23), "23");
    EXPECT_EQ(sarkelo::output::numberText(9.76811733625), "9.76811733625");
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> values(0, 100);
    for (int i = 0; i < 10000; ++i) {
        // Dividing by 1 to 7 adds values with long expansions, such as thirds and sevenths, to the
        // uniform draws; the fixed seed keeps the run repeatable, and strtod must give back the
        // very same double.
        const double value = values(random) / (1 + i % 7);
        EXPECT_EQ(std::strtod(sarkelo::output::numberText(value).c_str(), nullptr), value);
    }
    // The smallest subnormal checks the far end of the range.
    const double smallest = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(std::strtod(sarkelo::output::numberText(smallest).c_str(), nullptr), smallest);
}

// The remembered texts must be the very texts of the values asked for, also when many values
// share a slot of the memory and when values differ only in sign or payload.
TEST(NumberFormat, RememberedTextsAreTheTextsOfTheValuesAskedFor)
{
    // Signed zeros, NaN, an infinity and the extremes come first, so each special value must come
    // back as numberText gives it.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::denorm_min()};
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> recurring(0, 300);
    std::uniform_real_distribution<double> unique(0, 50);
    for (int i = 0; i < 40000; ++i) {
        // Two values in three come from 301 recurring fractions 25/(25+k), so the memory sees many
        // repeats, while every third value is a fresh draw.
        values.push_back(i % 3 == 0 ? unique(random) : 25.0 / (25 + recurring(random)));
    }
    sarkelo::output::NumberTexts texts;
    // The second pass finds the texts remembered in the first, so both storing and reuse are
    // compared against numberText.
    for (int pass = 0; pass < 2; ++pass) {
        for (const double value : values) {
            char remembered[32];
            // format fills the buffer and returns the length, and the comparison uses that length
            // rather than a terminator.
            const std::size_t length = texts.format(value, remembered);
            ASSERT_EQ(std::string(remembered, length), sarkelo::output::numberText(value)) << value;
        }
    }
}

} // namespace

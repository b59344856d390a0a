#include "batch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cellreader.h>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace sarkelo;
using sarkelo::cli::BatchError;
using sarkelo::cli::BatchOptions;
using sarkelo::cli::BatchSummary;

struct Output
{
    BatchSummary summary;
    std::string text;
    std::vector<std::map<std::string, std::string>> rows; // by column name
};

std::vector<std::vector<std::string>> records(const std::string &csv)
{
    std::vector<std::vector<std::string>> result;
    cli::CsvReader reader(',', [&](std::span<const std::string_view> fields, std::int64_t) {
        result.emplace_back(fields.begin(), fields.end());
    });
    reader.feed(csv);
    reader.finish();
    return result;
}

Output run(const std::string &input, const BatchOptions &options = {})
{
    std::FILE *in = fmemopen(const_cast<char *>(input.data()), input.size(), "rb");
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&data, &size);
    Output output;
    try {
        output::CsvWriter writer(out, ',');
        output.summary = cli::runBatch(in, options, writer);
    } catch (...) {
        std::fclose(in);
        std::fclose(out);
        output.text.assign(data, size);
        std::free(data);
        throw;
    }
    std::fclose(in);
    std::fclose(out);
    output.text.assign(data, size);
    std::free(data);
    const auto table = records(output.text);
    for (std::size_t r = 1; r < table.size(); ++r) {
        std::map<std::string, std::string> row;
        for (std::size_t c = 0; c < table[0].size(); ++c) {
            row[table[0][c]] = c < table[r].size() ? table[r][c] : "";
        }
        output.rows.push_back(row);
    }
    return output;
}

double number(const std::string &text)
{
    return std::strtod(text.c_str(), nullptr);
}

// The manual's worked example as a row: 12 kg, H 40, V 50, D 50, A 30, 1 lift/min, fair.
const std::string kHeader
    = "name,weight,frequency,duration,h,v,a,coupling,distance,dest_h,dest_v,dest_a,dest_coupling,"
      "significant_control,site\n";

TEST(Batch, EvaluatesRowsLikeTheEngineAndKeepsUnknownColumns)
{
    const Output out = run(kHeader
                           + "worked,12,1,short,40,50,30,fair,50,,,,,,\"Plant \"\"A\"\"\"\n"
                             "both ends,10,2,moderate,30,40,0,good,,50,150,45,poor,Yes,B\n");
    ASSERT_EQ(out.rows.size(), 2U);
    EXPECT_EQ(out.rows[1].at("significant_control"), "Yes"); // echoed as typed
    EXPECT_EQ(out.summary.rows, 2);
    EXPECT_EQ(out.summary.errors, 0);

    const auto &worked = out.rows[0];
    EXPECT_EQ(worked.at("site"), "Plant \"A\"");
    EXPECT_EQ(worked.at("origin_hm"), "0.625");
    EXPECT_EQ(worked.at("origin_fm"), "0.94");
    EXPECT_DOUBLE_EQ(number(worked.at("rwl")), 9.76811733625);
    EXPECT_DOUBLE_EQ(number(worked.at("li")), 12 / 9.76811733625);
    EXPECT_EQ(worked.at("dest_hm"), "");
    EXPECT_EQ(worked.at("dest_li"), "");
    EXPECT_EQ(worked.at("governing"), "origin");
    EXPECT_EQ(worked.at("limiting_factor"), "HM");
    EXPECT_EQ(worked.at("band_1994"), "increased risk");
    EXPECT_EQ(worked.at("band_5"), "low");
    EXPECT_EQ(worked.at("error"), "");

    // The same task through the engine directly: every printed number reads back as its double.
    job::Job job;
    job.duration = job::Duration::Moderate;
    job::Task task;
    task.name = "both ends";
    task.weight = 10;
    task.frequency = 2 * equation::kLiftPerMinute;
    task.origin = {30, 40, 0, job::Coupling::Good};
    task.destination = job::TaskEnd{50, 150, 45, job::Coupling::Poor};
    task.significantControl = true;
    job.tasks.push_back(task);
    const job::TaskResult expected = job::evaluateTask(job, job.tasks.front());
    const auto &both = out.rows[1];
    ASSERT_TRUE(expected.destination);
    const char *factors[] = {"hm", "vm", "dm", "am", "fm", "cm"};
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(number(both.at(std::string("origin_") + factors[f])),
                  expected.origin.multipliers[static_cast<std::size_t>(f)]);
        EXPECT_EQ(number(both.at(std::string("dest_") + factors[f])),
                  expected.destination->multipliers[static_cast<std::size_t>(f)]);
    }
    EXPECT_EQ(both.at("governing"), std::string(job::name(expected.governing)));
    EXPECT_EQ(number(both.at("li")), *expected.li);
    EXPECT_EQ(both.at("site"), "B");
}

// Until the input has shown a quote, its cells are echoed without a look for one; a quoted cell
// after many unquoted ones, beyond the first piece read, is still quoted again on the way out.
TEST(Batch, AQuotedCellLateInALongFileIsQuotedAgain)
{
    std::string input = kHeader;
    const std::string plain = "task,12,1,short,40,50,30,fair,50,,,,,,Plant A\n";
    while (input.size() < (std::size_t{1} << 19)) {
        input += plain;
    }
    input += "late,12,1,short,40,50,30,fair,50,,,,,,\"Plant B, \"\"north\"\"\"\n";
    const Output out = run(input);
    ASSERT_GT(out.rows.size(), 2U);
    EXPECT_EQ(out.summary.errors, 0);
    EXPECT_EQ(out.rows.front().at("site"), "Plant A");
    EXPECT_EQ(out.rows.back().at("name"), "late");
    EXPECT_EQ(out.rows.back().at("site"), "Plant B, \"north\"");
    EXPECT_EQ(out.rows.back().at("origin_hm"), "0.625");
}

// The quick reading of plain decimals must give std::from_chars' double to the last bit, and
// accept and refuse exactly what it does.
TEST(Batch, DecimalsReadAsFromCharsReadsThem)
{
    std::vector<std::string> texts = {"0",
                                      "165",
                                      "14.3",
                                      "0.1",
                                      "5.",
                                      ".5",
                                      "-1.5",
                                      "+2",
                                      "1e3",
                                      "1.5.2",
                                      "",
                                      ".",
                                      "inf",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "0.9007199254740993",
                                      "1.0000000000000000000001",
                                      "0.0000000000000000000001",
                                      "12345678901234567890"};
    std::mt19937_64 random(5);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 20);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int whole = length(random);
        const int decimals = length(random) % 24;
        for (int d = 0; d < whole; ++d) {
            text.push_back(static_cast<char>('0' + digit(random)));
        }
        if (decimals > 0) {
            text.push_back('.');
            for (int d = 0; d < decimals; ++d) {
                text.push_back(static_cast<char>('0' + digit(random)));
            }
        }
        texts.push_back(text);
    }
    for (const std::string &text : texts) {
        double expected = -7;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), expected);
        const bool accepted = result.ec == std::errc{} && result.ptr == text.data() + text.size();
        double value = -7;
        ASSERT_EQ(job::parseDecimal(text, value), accepted) << text;
        if (accepted) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
                << text;
        }
    }
}

// The batch writes these words without looking inside them for a reason to quote them.
TEST(Batch, TheEngineWordsInTheResultsNeedNoQuotes)
{
    std::vector<std::string_view> words
        = {job::name(job::End::Origin), job::name(job::End::Destination)};
    for (int factor = 0; factor < equation::kFactorCount; ++factor) {
        words.push_back(job::name(static_cast<equation::Factor>(factor)));
    }
    for (int band = 0; band <= static_cast<int>(job::Band1994::NotComputable); ++band) {
        words.push_back(job::name(static_cast<job::Band1994>(band)));
    }
    for (int band = 0; band <= static_cast<int>(job::Band5::NotComputable); ++band) {
        words.push_back(job::name(static_cast<job::Band5>(band)));
    }
    for (const auto units : {job::Units::Metric, job::Units::Us}) {
        words.push_back(job::name(units));
    }
    for (const auto duration :
         {job::Duration::Short, job::Duration::Moderate, job::Duration::Long}) {
        words.push_back(job::name(duration));
    }
    for (const auto rule : {job::FrequencyRule::NextRow, job::FrequencyRule::Interpolate}) {
        words.push_back(job::name(rule));
    }
    for (const std::string_view word : words) {
        EXPECT_FALSE(word.empty());
        EXPECT_EQ(word.find_first_of(",;\"\r\n"), std::string_view::npos) << word;
        EXPECT_NE(word.front(), ' ');
        EXPECT_NE(word.back(), ' ');
    }
}

TEST(Batch, BadRowsNameTheFieldAndTheRestIsEvaluated)
{
    struct Bad
    {
        std::string row;
        std::string error;
    };
    const std::vector<Bad> bad = {
        {"a,heavy,1,short,40,50,30,fair,50,,,,,,", "weight: \"heavy\" is not a number"},
        {"b,12,1,short,-4,50,30,fair,50,,,,,,", "h: \"-4\" is negative: must be 0 or more"},
        {"c,,1,short,40,50,30,fair,50,,,,,,", "weight: missing"},
        {"d,12,1,short,40,50,30,excellent,50,,,,,,",
         "coupling: \"excellent\" is not good, fair "
         "or poor"},
        {"e,12,1,always,40,50,30,fair,50,,,,,,",
         "duration: \"always\" is not short, moderate or "
         "long"},
        {"f,12,0.1234567,short,40,50,30,fair,50,,,,,,",
         "frequency: \"0.1234567\" has more than six decimals"},
        {"g,12,1,short,40,50,30,fair,,,,,,,", "distance: missing"},
        {"h,12,1,short,40,50,30,fair,,50,,30,fair,,", "dest_v: missing"},
        {"i,12,1,short,40,50,30,fair,50,,,,,yes please", "significant_control: \"yes please\""},
        {"j,12,1,short,40,50,30,fair,50,,,,,true",
         "significant_control: true needs a "
         "destination"},
        {"k,12,1,short,40,50,30,fair,50,,,,,,x,extra", "the row has 16 cells, the header 15"},
    };
    std::string input = kHeader + "good,12,1,short,40,50,30,fair,50,,,,,,\n";
    for (const Bad &b : bad) {
        input += b.row + "\n";
    }
    input += "also good,12,1,short,40,50,30,fair,50,,,,,,\n";
    const Output out = run(input);
    ASSERT_EQ(out.rows.size(), bad.size() + 2);
    EXPECT_EQ(out.summary.rows, static_cast<std::int64_t>(bad.size() + 2));
    EXPECT_EQ(out.summary.errors, static_cast<std::int64_t>(bad.size()));
    EXPECT_EQ(out.rows.front().at("error"), "");
    EXPECT_EQ(out.rows.back().at("error"), "");
    EXPECT_NE(out.rows.back().at("li"), "");
    for (std::size_t i = 0; i < bad.size(); ++i) {
        const auto &row = out.rows[i + 1];
        EXPECT_NE(row.at("error").find(bad[i].error), std::string::npos)
            << bad[i].row << " -> " << row.at("error");
        EXPECT_EQ(row.at("li"), "") << bad[i].row;
    }
    EXPECT_EQ(cli::summaryText(out.summary), "2 rows evaluated, 11 with errors");
}

// Survey exports pad the end with rows of empty cells, and files joined together repeat their
// header: neither is a task or an error.
TEST(Batch, EmptyRowsAndRepeatedHeadersAreSkippedAndCounted)
{
    const std::string good = "good,12,1,short,40,50,30,fair,50,,,,,,\n";
    const std::string header = kHeader.substr(0, kHeader.size() - 1);
    const Output out
        = run(kHeader + good + ",,,,,,,,,,,,,,\n" + " , ,,,,,,,,,,,,,\n" + kHeader + good
              + "\"name\", weight ,frequency,duration,h,v,a,coupling,distance,"
                "dest_h,dest_v,dest_a,dest_coupling,significant_control,site\n"
              + header + ",x\n" + ",,,,,,,,,,,,,,\n");
    // The header with one more cell is not a repeat: it is a row with an error.
    ASSERT_EQ(out.rows.size(), 3U) << out.text;
    EXPECT_EQ(out.rows[0].at("error"), "");
    EXPECT_EQ(out.rows[1].at("error"), "");
    EXPECT_NE(out.rows[2].at("error"), "");
    EXPECT_EQ(out.summary.rows, 3);
    EXPECT_EQ(out.summary.errors, 1);
    EXPECT_EQ(out.summary.emptyRows, 3);
    EXPECT_EQ(out.summary.headerRows, 2);
    EXPECT_EQ(out.summary.firstHeaderRow, 5);
    EXPECT_EQ(cli::summaryText(out.summary),
              "2 rows evaluated, 1 with errors, 3 empty rows skipped, 2 repeated header rows "
              "skipped (the first at row 5)");

    BatchSummary one;
    one.rows = 1;
    one.emptyRows = 1;
    one.headerRows = 1;
    one.firstHeaderRow = 1234;
    EXPECT_EQ(cli::summaryText(one),
              "1 row evaluated, 0 with errors, 1 empty row skipped, 1 repeated header row "
              "skipped (row 1,234)");
}

TEST(Batch, NotComputableIsAWarningNotAnError)
{
    // 16 lifts/min is beyond the frequency table: FM 0, RWL 0, LI undefined.
    const Output out = run(kHeader + "fast,12,16,short,40,50,30,fair,50,,,,,,\n");
    ASSERT_EQ(out.rows.size(), 1U);
    const auto &row = out.rows[0];
    EXPECT_EQ(out.summary.errors, 0);
    EXPECT_EQ(row.at("error"), "");
    EXPECT_EQ(row.at("origin_fm"), "0");
    EXPECT_EQ(row.at("rwl"), "0");
    EXPECT_EQ(row.at("li"), "");
    EXPECT_EQ(row.at("origin_li"), "");
    EXPECT_EQ(row.at("band_1994"), "not computable");
    EXPECT_FALSE(row.at("warnings").empty());
    EXPECT_EQ(out.text.find("inf"), std::string::npos);
    EXPECT_EQ(out.text.find("nan"), std::string::npos);
}

TEST(Batch, SemicolonFilesTakeDecimalCommasAndKeepTheirSeparator)
{
    BatchOptions options;
    options.duration = job::Duration::Short;
    const std::string input = "\xEF\xBB\xBFName;Weight;Frequency;H;V;A;Coupling;Distance\r\n"
                              "worked;12,0;1;40;50;30;Fair;50\r\n";
    const Output out = run(input, options);
    EXPECT_EQ(out.summary.errors, 0);
    EXPECT_EQ(out.text.substr(0, out.text.find('\n')).find(','), std::string::npos)
        << "the output keeps ';'";
    EXPECT_NE(out.text.find(";40;50;30;Fair;50;0,625;"), std::string::npos) << out.text;
}

// The batch's whole output through the writer `make` builds on the output stream.
template<typename Make>
std::string runThrough(const std::string &input, const BatchOptions &options, Make make)
{
    std::FILE *in = fmemopen(const_cast<char *>(input.data()), input.size(), "rb");
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&data, &size);
    {
        auto writer = make(out);
        cli::runBatch(in, options, writer);
    }
    std::fclose(in);
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

// A spreadsheet with German settings reads a number only in its own decimal style: every number
// cell of a semicolon file, results too, keeps the input's decimal comma unless told otherwise.
TEST(Batch, NumbersKeepTheInputsDecimalMarkOrTheOneAskedFor)
{
    BatchOptions options;
    options.duration = job::Duration::Short;
    const std::string semicolons = "name;weight;frequency;h;v;a;coupling;distance\n"
                                   "worked;12,50;0,5;40;50;30;fair;50\n";
    const auto csv = [](std::FILE *out) { return output::CsvWriter(out, ','); };
    std::string text = runThrough(semicolons, options, csv);
    EXPECT_NE(text.find("\nworked;12,50;0,5;40;50;30;fair;50;0,625;"), std::string::npos) << text;
    EXPECT_EQ(text.find('.'), std::string::npos) << text;

    options.decimalComma = false;
    text = runThrough(semicolons, options, csv);
    EXPECT_NE(text.find("\nworked;12.5;0.5;40;50;30;fair;50;0.625;"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.find('\n')).find(','), std::string::npos) << text;

    // Commas asked for where commas separate the cells: each such number is quoted.
    options.decimalComma = true;
    text = runThrough("name,weight,frequency,h,v,a,coupling,distance\n"
                      "worked,12.5,0.5,40,50,30,fair,50\n",
                      options,
                      csv);
    EXPECT_NE(text.find("\nworked,\"12,5\",\"0,5\",40,50,30,fair,50,\"0,625\","), std::string::npos)
        << text;
    EXPECT_EQ(records(text).at(1).size(), records(text).at(0).size());
}

// JSON gives the input's number cells as numbers, its flag as a flag, what is absent as null, and
// an empty warning as null rather than "".
TEST(Batch, JsonTakesInputNumbersAsNumbersAndAbsentCellsAsNull)
{
    BatchOptions options;
    options.duration = job::Duration::Short;
    const std::string text = runThrough("name;weight;frequency;h;v;a;coupling;distance;dest_h;"
                                        "significant_control\n"
                                        "worked;12,5;0,5;40;50;30;fair;50;;no\n"
                                        "bad;heavy;1;40;50;30;fair;50;;\n",
                                        options,
                                        [](std::FILE *out) { return output::JsonRowsWriter(out); });
    const auto rows = nlohmann::json::parse(text);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0]["weight"], 12.5);
    EXPECT_EQ(rows[0]["frequency"], 0.5);
    EXPECT_EQ(rows[0]["h"], 40);
    EXPECT_TRUE(rows[0]["dest_h"].is_null());
    EXPECT_EQ(rows[0]["significant_control"], false);
    EXPECT_TRUE(rows[1]["significant_control"].is_null());
    EXPECT_TRUE(rows[0]["dest_li"].is_null());
    EXPECT_TRUE(rows[0]["warnings"].is_null()) << text;
    EXPECT_TRUE(rows[0]["error"].is_null());
    // The settings the row was evaluated with: --duration for a row without its own cell.
    EXPECT_EQ(rows[0]["units_used"], "metric");
    EXPECT_EQ(rows[0]["duration_used"], "short");
    EXPECT_EQ(rows[0]["frequency_rule"], "next-row");
    // A bad row keeps what it could read as numbers, and its bad cell as it was typed.
    EXPECT_EQ(rows[1]["weight"], "heavy");
    EXPECT_EQ(rows[1]["frequency"], 1);
    EXPECT_TRUE(rows[1]["error"].is_string());
}

TEST(Batch, HeaderProblemsStopBeforeAnythingIsWritten)
{
    const std::vector<std::string> inputs = {
        "name,weight,frequency,h,v,a,coupling,distance\nx,1,1,1,1,1,good,1\n", // no duration
        "name,weight,h,v,a,coupling,duration\nx,1,1,1,1,good,short\n",         // no frequency
        "weight,Weight,frequency,h,v,a,coupling,duration\n",                   // twice
        "",                                                                    // no header
    };
    for (const std::string &input : inputs) {
        char *data = nullptr;
        std::size_t size = 0;
        std::FILE *out = open_memstream(&data, &size);
        // fmemopen takes no empty buffer: an empty input is an empty file.
        std::FILE *in = input.empty()
                            ? std::fopen("/dev/null", "rb")
                            : fmemopen(const_cast<char *>(input.data()), input.size(), "rb");
        {
            output::CsvWriter writer(out, ',');
            EXPECT_THROW(cli::runBatch(in, {}, writer), BatchError) << input;
        }
        std::fclose(in);
        std::fclose(out);
        EXPECT_EQ(size, 0U) << input;
        std::free(data);
    }
}

TEST(Batch, BooleansAndUnitsFromOptions)
{
    bool value = false;
    for (const char *yes : {"true", "yes", "1", "TRUE", " Yes "}) {
        EXPECT_TRUE(job::readFlag(yes, value) == job::CellProblem::None && value) << yes;
    }
    for (const char *no : {"false", "no", "0", "False"}) {
        EXPECT_TRUE(job::readFlag(no, value) == job::CellProblem::None && !value) << no;
    }
    EXPECT_EQ(job::readFlag("maybe", value), job::CellProblem::NotAWord);

    // US units: the load constant is 51 lb and H 10 in gives HM 1.
    BatchOptions options;
    options.units = job::Units::Us;
    const Output out = run("weight,frequency,duration,h,v,a,coupling,distance\n"
                           "51,0.2,short,10,30,0,good,10\n",
                           options);
    ASSERT_EQ(out.rows.size(), 1U);
    EXPECT_EQ(out.rows[0].at("rwl"), "51");
    EXPECT_EQ(out.rows[0].at("li"), "1");
}

} // namespace

// Runs the built program as a user would: arguments, streams, exit status and the files left
// behind.

#include "jobdraft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <conditions.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <figures.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The outcome of one shell command run by the fixture: `status` is its exit code, and `out` and
// `err` hold the whole of what it wrote to standard output and standard error.
struct Result
{
    // Stays -1 when the shell did not exit normally, for example when a signal killed it (see
    // `shell`). A real exit status is never negative.
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets a new temporary directory in `m_dir`. Every command runs with that directory as
// its working directory, so relative names in arguments, such as job.sarkelo-job or tasks.csv, are
// created and read there. `TearDown` deletes the directory with all it holds.
class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six trailing X's in place, so the pattern must be a writable
        // buffer, which `data()` of a non-const std::string gives.
        std::string pattern = (fs::temp_directory_path() / "sarkelo-cli-test.XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
    }
    // Removes everything a test created, including the stdout and stderr files that `shell` leaves
    // in the directory.
    void TearDown() override { fs::remove_all(m_dir); }

    // Reads in binary mode, so carriage returns and NUL bytes come back exactly as written. The
    // CSV and control-character checks depend on that.
    static std::string read(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Writes in binary mode, so line ends stay as the test spelled them (for example CR LF inside
    // a quoted CSV cell). Any earlier file of that name is replaced, and the full path is
    // returned.
    fs::path write(const std::string &name, const std::string &text) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
        return m_dir / name;
    }
    // The program with `arguments`, which are shell text: the tests control every word.
    Result run(const std::string &arguments) const
    {
        // Adjacent string literals join the quotes to the `SARKELO_CLI` path at compile time, so a
        // path with spaces stays one word. `arguments` is appended unquoted, so it may carry
        // redirections and `&&` chains.
        return shell("'" SARKELO_CLI "' " + arguments);
    }
    // Runs `commands` through /bin/sh in `m_dir` and captures both streams into files there, then
    // reads them back. The braces group the whole command list, so in "new > job && cat job" the
    // output of `cat` is captured too. Standard input is /dev/null, so a command that reads it
    // sees end of file at once and does not wait.
    Result shell(const std::string &commands) const
    {
        const fs::path out = m_dir / "stdout";
        const fs::path err = m_dir / "stderr";
        const std::string command = "cd '" + m_dir.string() + "' && { " + commands + "; } >'"
                                    + out.string() + "' 2>'" + err.string() + "' </dev/null";
        // On POSIX, std::system returns a wait status rather than an exit code, so it has to be
        // unpacked with the W* macros.
        const int raw = std::system(command.c_str());
        Result result;
        // A shell killed by a signal gives -1. A command killed by `timeout` still gives a normal
        // exit (124 from timeout itself), so that case is caught by the status checks instead.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // Both files are read only after the command has finished, so nothing is still being
        // written to them.
        result.out = read(out);
        result.err = read(err);
        return result;
    }
    fs::path m_dir;
};

// The cells of one CSV line as a spreadsheet reads them: a quoted cell may hold commas.
std::vector<std::string> csvCells(const std::string &line)
{
    // Starts with one empty cell, so an empty line yields one empty cell and each unquoted comma
    // adds one more. Worked example: `a,"b,""c"""` gives the two cells `a` and `b,"c"`.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside a quoted cell, a doubled quote stands for one literal quote, and both characters
        // are consumed. The `i + 1` bound keeps the look-ahead inside the line.
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            // Any other quote toggles quoting and is not kept. A quote in the middle of an
            // unquoted cell therefore starts quoting from that point.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    // The function splits a single line only. Callers read the input with getline, so a quoted
    // cell holding a line break arrives split across two calls.
    return cells;
}

// Header plus two rows. "worked" leaves every dest_ column empty, so it has only an origin (its
// dest_rwl is null, see the batch test). "shelf" gives both ends and no distance. The three line
// ends are why several tests count three lines.
const std::string kTasks
    = "name,weight,frequency,duration,h,v,a,coupling,distance,dest_h,dest_v,dest_a,dest_coupling\n"
      "worked,12,1,short,40,50,30,fair,50,,,,\n"
      "shelf,8,4,moderate,35,120,0,good,,45,60,30,fair\n";

// `new` writes an example job to standard output. Redirecting it and then catting it captures the
// file exactly as saved, so the later `assess` calls read the same job that was parsed here.
TEST_F(CliTest, NewJobAssessesInEveryFormat)
{
    Result r = run("new --units us > job.sarkelo-job && cat job.sarkelo-job");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto file = nlohmann::json::parse(r.out);
    EXPECT_EQ(file.at("units"), "us");
    EXPECT_GE(file.at("tasks").size(), 2U);
    EXPECT_NE(file.at("notes").get<std::string>().find("significant_control"), std::string::npos);

    // Not a terminal and no format: JSON, the engine's result object.
    r = run("assess job.sarkelo-job");
    // Standard output is the fixture's capture file rather than a terminal, which is the case the
    // comment above describes.
    ASSERT_EQ(r.status, 0) << r.err;
    const auto result = nlohmann::json::parse(r.out);
    EXPECT_TRUE(result.at("job").contains("cli"));
    // One result entry per sub-task of the job file.
    EXPECT_EQ(result.at("tasks").size(), file.at("tasks").size());

    r = run("assess job.sarkelo-job --format text");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *text : {"Sub-task 1",
                             "Sub-task 2",
                             "Composite lifting index",
                             "Rules that applied",
                             "limiting factor",
                             "lb"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }

    r = run("assess job.sarkelo-job --format csv");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string header;
    std::getline(lines, header);
    // `rfind(prefix, 0) == 0` is a starts-with test: the header must open with exactly these
    // columns, in this order.
    EXPECT_EQ(header.rfind("title,analyst,date,units,duration,frequency_rule,name,weight,", 0), 0U)
        << header;
    EXPECT_NE(header.find(",stli,"), std::string::npos);
    // Three line ends in all, consistent with a header line and one row for each of the job's two
    // sub-tasks.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);

    // The suffix of -o chooses; the spreadsheet is a zip with the two sheets.
    r = run("assess job.sarkelo-job -o result.xlsx");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // An .xlsx file is a zip archive, which starts with the bytes "PK". Member names such as the
    // second worksheet's path are stored uncompressed in the archive, so a plain substring search
    // finds them.
    const std::string xlsx = read(m_dir / "result.xlsx");
    EXPECT_EQ(xlsx.substr(0, 2), "PK");
    EXPECT_NE(xlsx.find("xl/worksheets/sheet2.xml"), std::string::npos);
}

// The expected strings are page sizes in PostScript points as pdfinfo prints them: A4 is 595 x 842
// and US Letter is 612 x 792.
TEST_F(CliTest, ReportIsSearchablePdfOnTheChosenPaper)
{
    ASSERT_EQ(run("new > job.sarkelo-job").status, 0);
    for (const auto &[paper, size] :
         {std::pair{"a4", "595 x 842"}, std::pair{"letter", "612 x 792"}}) {
        const Result r
            = run(std::string("assess job.sarkelo-job --format json --report report.pdf --paper ")
                  + paper);
        ASSERT_EQ(r.status, 0) << r.err;
        // The report is written alongside the JSON. `accept` checks that the JSON on standard
        // output is complete and valid without throwing.
        EXPECT_TRUE(nlohmann::json::accept(r.out));
        // pdfinfo and pdftotext run in `m_dir` like the program itself, so the relative name
        // report.pdf reaches the file just written.
        const Result info = shell("pdfinfo report.pdf");
        EXPECT_NE(info.out.find(size), std::string::npos) << info.out;
        const Result text = shell("pdftotext -layout report.pdf -");
        // These are the example job's title and one sub-task name as written by `new`, together
        // with the report's section headings.
        for (const char *expected : {"Example: cartons from the conveyor to the pallet",
                                     "Inputs",
                                     "Results",
                                     "Composite lifting index",
                                     "Redesign targets",
                                     "Rules that applied",
                                     "Conveyor to pallet, top layer"}) {
            EXPECT_NE(text.out.find(expected), std::string::npos) << expected;
        }
    }
}

// A sub-task's photos reach the report, drawn with their captions, and the JSON, listed
// without their image.
TEST_F(CliTest, PhotosAreDrawnInTheReportAndListedInTheJson)
{
    // The job file written by `new` is parsed, edited and written back, so this test starts from a
    // known valid job.
    ASSERT_EQ(run("new > job.sarkelo-job").status, 0);
    auto job = nlohmann::json::parse(read(m_dir / "job.sarkelo-job"));
    // One grey pixel as PNG.
    job["tasks"][1]["photos"]
        = nlohmann::json::array({{{"caption", "Pallet from above"},
                                  {"type", "image/png"},
                                  {"width", 1},
                                  {"height", 1},
                                  {"data",
                                   "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGNoAAA"
                                   "AggCBd81ytgAAAABJRU5ErkJggg=="}}});
    // `dump()` writes compact JSON over the file that `new` made.
    write("job.sarkelo-job", job.dump());
    const Result r = run("assess job.sarkelo-job --format json --report report.pdf");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto result = nlohmann::json::parse(r.out);
    // In the engine's JSON the photo's metadata is kept, but its `data` is replaced by a `bytes`
    // count.
    EXPECT_EQ(result["tasks"][1]["photos"],
              nlohmann::json::parse(R"([{"caption": "Pallet from above", "type": "image/png",
                  "width": 1, "height": 1, "bytes": 67}])"));
    // A sub-task without photos has no `photos` key at all, not an empty array.
    EXPECT_FALSE(result["tasks"][0].contains("photos"));
    // `pdfimages -list` prints two header lines before one line per image. `tail -n +3` drops
    // them, so `wc -l` counts images. On failure the whole list is shown.
    const Result images = shell("pdfimages -list report.pdf | tail -n +3 | wc -l");
    EXPECT_EQ(images.out, "1\n") << shell("pdfimages -list report.pdf").out;
    EXPECT_NE(shell("pdftotext report.pdf -").out.find("Photo 1: Pallet from above"),
              std::string::npos);
}

// A job of scenarios: the report is the baseline's with the scenarios compared, on either paper.
TEST_F(CliTest, ReportOfScenariosComparesThemBeforeAndAfter)
{
    // Adjacent literals wrap the example's path in single quotes for the shell.
    const std::string job
        = "'" SARKELO_SOURCE_DIR "/cli/examples/palletising-scenarios.sarkelo-job'";
    for (const char *paper : {"a4", "letter"}) {
        const Result r = run("assess " + job + " --format json --report report.pdf --paper "
                             + std::string(paper));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string text = shell("pdftotext -layout report.pdf -").out;
        // Every later search starts at this offset, so each scenario text, bar label and change
        // must appear after the "Before and after" heading.
        const std::size_t section = text.find("Before and after");
        ASSERT_NE(section, std::string::npos) << paper;
        // Each scenario's CLI and its change, as compare gives them.
        const auto json
            = nlohmann::json::parse(run("compare " + job + " --format json").out)["scenarios"];
        for (const auto &scenario : json) {
            EXPECT_NE(text.find(scenario["text"].get<std::string>(), section), std::string::npos)
                << paper << " " << scenario["text"];
            // Each bar of the chart is labelled "CLI " and the scenario's name.
            EXPECT_NE(text.find("CLI " + scenario["name"].get<std::string>(), section),
                      std::string::npos)
                << paper; // the chart's bar
        }
        // One change from the example scenarios, written with a UTF-8 arrow exactly as it appears
        // in the PDF text.
        EXPECT_NE(text.find("Destination V 15 → 62 cm", section), std::string::npos) << paper;
        // The baseline's own sections are there as for a job of one.
        EXPECT_LT(text.find("Composite lifting index"), section);
        EXPECT_NE(text.find("Rules that applied", section), std::string::npos);
    }
}

// A job file of `count` sub-tasks, each a little different, named by `name`.
std::string reportJob(bool us, int count, const std::string &name)
{
    // A US job gives lengths in inches: each metric length in cm is divided by 2.54 and rounded to
    // one decimal by `at`. For example, with i = 0, h 30 cm gives round(118.11) / 10 = 11.8 in.
    // Weights are multiplied by 2.2 for pounds.
    const double length = us ? 1 / 2.54 : 1.0;
    nlohmann::json tasks = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // Rounding to tenths keeps each input to one decimal, as a person would type it.
        const auto at = [&](double metric) { return std::round(metric * length * 10) / 10; };
        // The sub-tasks vary with `i`. Frequency cycles through 0.5 to 4.5, asymmetry through 0,
        // 15, 30 and 45, and couplings alternate. Origin v rises and destination v falls, so with
        // 12 sub-tasks the last (i = 11) lifts from 164.3 cm to 43.1 cm.
        tasks.push_back({{"name", name + " " + std::to_string(i + 1)},
                         {"weight", (us ? 2.2 : 1.0) * (7.3 + (1.37 * i))},
                         {"frequency", 0.5 + (i % 5)},
                         {"origin",
                          {{"h", at(30 + (3.1 * i))},
                           {"v", at(40 + (11.3 * i))},
                           {"a", 15 * (i % 4)},
                           {"coupling", i % 2 == 0 ? "fair" : "good"}}},
                         {"destination",
                          {{"h", at(45 - (1.3 * i))},
                           {"v", at(130 - (7.9 * i))},
                           {"a", 30},
                           {"coupling", i % 3 == 0 ? "poor" : "fair"}}},
                         {"significant_control", i % 2 == 1}});
    }
    // The job has no analyst, date or notes, so the report is laid out without those fields.
    return nlohmann::json{{"format", "sarkelo-job"},
                          {"version", 1},
                          {"units", us ? "us" : "metric"},
                          {"title", "Report of " + std::to_string(count)},
                          {"duration", "moderate"},
                          {"tasks", tasks}}
        .dump();
}

// Every shown weight limit and index of the report is one unbroken token on either paper, for
// one sub-task and many, long names and both units; by default a US job goes on Letter and a
// metric one on A4.
TEST_F(CliTest, ReportShowsEveryFigureWholeOnEitherPaper)
{
    const std::string longName = "Cartons of detergent from the lower conveyor belt to the upper "
                                 "rack in aisle seventeen, by hand";
    struct Case
    {
        bool us;
        int count;
        std::string name;
    };
    // The cases cover a single sub-task, many sub-tasks, both unit systems, a long name that must
    // wrap, and a single long word that cannot break at a space.
    const Case cases[] = {{false, 1, "Box"},
                          {true, 1, longName},
                          {false, 12, "Layer"},
                          {true, 4, longName},
                          {false, 3, "Supercalifragilisticexpialidociousnessification"}};
    for (const Case &c : cases) {
        write("job.sarkelo-job", reportJob(c.us, c.count, c.name));
        // An empty string means no --paper option, which leaves the paper to the program's default
        // for the job's units (see `expectedPaper`).
        for (const char *paper : {"", "a4", "letter"}) {
            const Result r
                = run(std::string("assess job.sarkelo-job --format json --report r.pdf")
                      + (*paper != 0 ? std::string(" --paper ") + paper : std::string()));
            ASSERT_EQ(r.status, 0) << r.err;
            const auto result = nlohmann::json::parse(r.out);
            const std::string expectedPaper = *paper != 0 ? paper : c.us ? "letter" : "a4";
            // The test expects pdfinfo's page-size line to carry the paper's name in parentheses.
            EXPECT_NE(shell("pdfinfo r.pdf").out.find(expectedPaper == "a4" ? "(A4)" : "(letter)"),
                      std::string::npos)
                << expectedPaper;
            const std::string text = shell("pdftotext -layout r.pdf -").out;
            std::istringstream words(text);
            // The text is split into tokens at whitespace, and `has` demands an exact token. A
            // figure broken across lines, hyphenated, or glued to the next word is therefore not
            // found.
            std::vector<std::string> tokens{std::istream_iterator<std::string>(words), {}};
            const auto has = [&](const std::string &token) {
                return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
            };
            // Null values, such as an end or index the engine did not compute, are skipped.
            // Everything else is formatted with `shownText` for its kind, so the expected token
            // matches what the program prints.
            const auto expectShown = [&](const nlohmann::json &value, sarkelo::figures::Kind kind) {
                if (!value.is_null()) {
                    const std::string shown
                        = sarkelo::figures::shownText(value.get<double>(), kind);
                    EXPECT_TRUE(has(shown)) << shown << " on " << expectedPaper << ":\n" << text;
                }
            };
            for (const auto &task : result.at("tasks")) {
                for (const char *end : {"origin", "destination"}) {
                    // An end can be absent or null in the JSON, and then it has no limit or index
                    // to look for.
                    if (task.contains(end) && !task.at(end).is_null()) {
                        expectShown(task.at(end).at("rwl"), sarkelo::figures::Kind::Limit);
                        expectShown(task.at(end).at("li"), sarkelo::figures::Kind::Index);
                    }
                }
                expectShown(task.at("firwl"), sarkelo::figures::Kind::Limit);
                expectShown(task.at("strwl"), sarkelo::figures::Kind::Limit);
                expectShown(task.at("fili"), sarkelo::figures::Kind::Index);
                expectShown(task.at("stli"), sarkelo::figures::Kind::Index);
            }
            expectShown(result.at("job").at("cli"), sarkelo::figures::Kind::Index);
            // Each table heading must also survive as a whole token.
            for (const char *heading : {"Limiting", "Sub-task", "Destination", "STRWL"}) {
                EXPECT_TRUE(has(heading)) << heading;
            }
            // Nothing runs off the page's right edge, where it would be cut away unseen.
            const std::string boxes = shell("pdftotext -bbox r.pdf -").out;
            // `pdftotext -bbox` writes XHTML with a `<page width="...">` element per page and one
            // `xMax` per word. The offset 13 is the length of `<page width="`, so `strtod` starts
            // at the number and stops at the closing quote.
            const std::size_t pageAt = boxes.find("<page width=\"");
            ASSERT_NE(pageAt, std::string::npos);
            const double width = std::strtod(boxes.c_str() + pageAt + 13, nullptr);
            // Only the first page's width is read, and every word on every page is held to it. The
            // offset 6 skips `xMax="`.
            for (std::size_t at = boxes.find("xMax=\""); at != std::string::npos;
                 at = boxes.find("xMax=\"", at + 1)) {
                const double right = std::strtod(boxes.c_str() + at + 6, nullptr);
                // ASSERT stops at the first word past the edge and shows about 120 characters of
                // its bounding box.
                ASSERT_LE(right, width) << boxes.substr(at, 120);
            }
            // No page ends on a heading, and the last holds more than two lines. No line is
            // written on two pages: the one where it shows and, unseen under the clip, the one
            // before, where a search or a screen reader would find it twice.
            std::istringstream pages(text);
            std::string page;
            std::string before;
            std::size_t lines = 0;
            // pdftotext ends each page with a form feed, so splitting at '\f' gives one page per
            // pass. `lines` is reset at each page, so after the loop it holds the count for the
            // last page.
            while (std::getline(pages, page, '\f')) {
                std::istringstream in(page);
                std::string first;
                std::string last;
                lines = 0;
                for (std::string line; std::getline(in, line);) {
                    // Blank lines, and lines holding that phrase, are left out of both the count
                    // and of `first` and `last`.
                    if (line.find_first_not_of(' ') != std::string::npos
                        && line.find("revised NIOSH lifting equation") == std::string::npos) {
                        // Leading spaces from -layout are trimmed, so the comparisons ignore
                        // indentation.
                        last = line.substr(line.find_first_not_of(' '));
                        if (lines == 0) {
                            first = last;
                        }
                        ++lines;
                    }
                }
                // A page's first line must differ from the previous page's last line, the
                // duplicate the comment above describes.
                EXPECT_TRUE(before.empty() || first != before) << "a line on two pages: " << first;
                before = last;
                for (const char *heading : {"Inputs",
                                            "Results at each end",
                                            "Indices of each sub-task",
                                            "Composite lifting index",
                                            "Lifting index",
                                            "Against the bands",
                                            "What to change",
                                            "Redesign targets",
                                            "Rules that applied",
                                            "Sources"}) {
                    EXPECT_NE(last, heading) << "a page ends on its heading:\n" << page;
                }
                // A line containing " (LI " is the form of a sub-task heading, which must not be
                // the last line of a page either.
                EXPECT_EQ(last.find(" (LI "), std::string::npos) << "a page ends on a heading";
            }
            EXPECT_GT(lines, 2U) << "the last page:\n" << page;
            // The search is case-sensitive, so "Composite lifting index" does not contain "Lifting
            // index". The report has a composite heading exactly when there are several sub-tasks,
            // and the single-index heading exactly when there is one.
            EXPECT_EQ(text.find("Composite lifting index") == std::string::npos, c.count == 1);
            EXPECT_EQ(text.find("Lifting index") == std::string::npos, c.count != 1);
            // No year reference of that form may appear among the sources.
            EXPECT_EQ(text.find("(2007)"), std::string::npos) << "a source no rule cites";
        }
    }
}

// A report that cannot be written whole fails, and the earlier report stays as it was.
TEST_F(CliTest, ReportOnAFullDeviceOrDiskFailsAndKeepsTheEarlierFile)
{
    ASSERT_EQ(run("new > job.sarkelo-job").status, 0);
    // Opening /dev/full succeeds, but every write fails with ENOSPC. This exercises the error path
    // after the file was opened.
    Result r = run("assess job.sarkelo-job --format json --report /dev/full");
    EXPECT_EQ(r.status, 2);
    // Even though the JSON would go to standard output, nothing is printed once the report fails.
    EXPECT_EQ(r.out, "") << "nothing printed when the report failed";
    EXPECT_EQ(r.err, "sarkelo-cli: cannot write /dev/full: No space left on device\n");
    // Every output named by -o says which file failed, whatever its format.
    for (const char *format : {"text", "json", "csv", "xlsx"}) {
        r = run(std::string("assess job.sarkelo-job -o /dev/full -f ") + format);
        EXPECT_EQ(r.status, 2) << format;
        EXPECT_EQ(r.err, "sarkelo-cli: cannot write /dev/full: No space left on device\n")
            << format;
    }

    // A file system of 64 KiB, nearly full, where mounting one is allowed (root, as CI runs).
    const fs::path small = m_dir / "small";
    fs::create_directory(small);
    // `shell` runs in `m_dir`, so "small" is the directory just created. Mounting usually needs
    // root, and GTEST_SKIP returns from the test without failing it.
    if (shell("mount -t tmpfs -o size=64k tmpfs small").status != 0) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    write("small/r.pdf", "an earlier report");
    // 40,000 bytes of zeros leave at most 65,536 − 40,000 = 25,536 bytes free, less the file
    // system's own overhead.
    shell("head -c 40000 /dev/zero > small/filler");
    r = run("assess job.sarkelo-job --format json --report small/r.pdf");
    // The file and the directory listing are read before unmounting, because afterwards `small`
    // would show the empty directory beneath the mount.
    const std::string left = read(small / "r.pdf");
    int files = 0;
    // Only the earlier r.pdf and the filler may remain, hence the expected count of 2.
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(small)) {
        ++files;
    }
    // Unmounted before the checks run, so that TearDown's `remove_all` meets a plain directory.
    shell("umount small");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "sarkelo-cli: cannot write small/r.pdf: No space left on device\n");
    EXPECT_EQ(left, "an earlier report");
    EXPECT_EQ(files, 2) << "no temporary file is left behind";
}

// A name that holds terminal codes or line breaks is shown escaped wherever a person reads it,
// so that it can neither clear the screen nor forge a line of results; the JSON keeps it exactly.
TEST_F(CliTest, ControlCharactersInNamesAreShownEscapedInEveryOutput)
{
    ASSERT_EQ(run("new > job.sarkelo-job").status, 0);
    auto job = nlohmann::json::parse(read(m_dir / "job.sarkelo-job"));
    const std::string name = "Bad\x1b[2J\x1b[31mred\r\nCLI 0.10\xc2\x9b";
    const std::string shown = R"(Bad\x1b[2J\x1b[31mred\r\nCLI 0.10\u009b)";
    job["title"] = "Title\x1b]0;owned\x07";
    // The string is split into two literals because a hex escape takes every following hex digit:
    // written as one literal, the 'A' of "Analyst" would be read as part of the second \x08
    // escape.
    job["analyst"] = "An\x08\x08"
                     "Analyst";
    job["notes"] = "First line\nsecond\x1b[1A line";
    job["tasks"][0]["name"] = name;
    write("job.sarkelo-job", job.dump());
    // Every byte below 0x20 but the output's own line ends (and form feeds between PDF pages)
    // and those of `kept`, DEL, and the C1 characters, in the UTF-8 that every output writes.
    const auto rawControls = [](const std::string &text, std::string_view kept = {}) {
        std::string found;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            // A C1 control in UTF-8 is 0xC2 followed by a byte in 0x80..0x9F. Together with the
            // test `< 0xa0`, that finds them without decoding the whole text.
            const bool c1 = byte == 0xc2 && i + 1 < text.size()
                            && static_cast<unsigned char>(text[i + 1]) < 0xa0;
            const bool allowed
                = byte == '\n' || byte == '\f' || kept.find(text[i]) != std::string_view::npos;
            if ((byte < 0x20 && !allowed) || byte == 0x7f || c1) {
                found += std::to_string(byte) + " at " + std::to_string(i) + "; ";
            }
        }
        return found;
    };

    // The text goes to standard output and the PDF report to r.pdf, both from the same run.
    Result r = run("assess job.sarkelo-job --format text --report r.pdf");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(rawControls(r.out), "");
    // The job's labels are padded to a column. Each expected line shows the escaped form where the
    // raw control bytes were.
    for (const std::string &line : {std::string("Job        Title\\x1b]0;owned\\x07\n"),
                                    std::string("Analyst    An\\x08\\x08Analyst"),
                                    "Sub-task 1: " + shown + "\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }

    // The PDF's page text and its metadata are captured in one go, so the Title entry is held to
    // the same rule.
    const std::string pdf = shell("pdftotext r.pdf - && pdfinfo r.pdf").out;
    EXPECT_EQ(rawControls(pdf), "");
    EXPECT_NE(pdf.find(shown), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("Title:           Title\\x1b]0;owned\\x07"), std::string::npos) << pdf;

    // A CSV cell keeps its line breaks inside its quotes, as RFC 4180 has them.
    r = run("assess job.sarkelo-job --format csv");
    ASSERT_EQ(r.status, 0) << r.err;
    // CR is allowed here only because a quoted CSV cell keeps its real CR LF. ESC and the C1
    // character are still escaped inside the quotes.
    EXPECT_EQ(rawControls(r.out, "\r"), "");
    EXPECT_NE(r.out.find(",\"Bad\\x1b[2J\\x1b[31mred\r\nCLI 0.10\\u009b\","), std::string::npos)
        << r.out;

    r = run("assess job.sarkelo-job --format json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(rawControls(r.out), "");
    // Parsing the JSON gives back the original bytes, so whatever escaping it uses loses nothing.
    EXPECT_EQ(nlohmann::json::parse(r.out).at("tasks").at(0).at("name"), name);

    ASSERT_EQ(run("assess job.sarkelo-job -o r.xlsx").status, 0);
    // Python opens the spreadsheet's zip and writes every member, decoded as UTF-8, one after
    // another. All sheets and shared strings are then scanned together.
    r = shell("/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile('r.xlsx'); "
              "sys.stdout.write(''.join(z.read(n).decode() for n in z.namelist()))\"");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(rawControls(r.out), "");
    // A cell keeps its own line breaks, which a spreadsheet shows as such; XML has no CR.
    EXPECT_NE(r.out.find("Bad\\x1b[2J\\x1b[31mred\\r\nCLI 0.10\\u009b"), std::string::npos);

    // A message quoting the name, and a task list's cells, quoted or not.
    job["tasks"][0]["weight"] = "heavy";
    write("bad.sarkelo-job", job.dump());
    // A non-numeric weight makes the job fail to load. The error message quotes the sub-task's
    // name, and it must be escaped on standard error as well.
    r = run("assess bad.sarkelo-job");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(rawControls(r.err), "");
    EXPECT_NE(r.err.find("tasks[0] \"" + shown + "\""), std::string::npos) << r.err;
    // A list without a quote takes the reader's fast path, which must not skip the escape.
    const std::string header = "name,weight,frequency,duration,h,v,a,coupling,distance\n";
    write("plain.csv", header + "clear\x1b[2J,10,1,short,30,70,0,good,40\n");
    write("quoted.csv", header + "\"quoted\r\nbell\x07\",10,1,short,30,70,0,good,40\n");
    // The leading "\n" anchors each expected cell to the start of a row after the header. The
    // plain cell stays unquoted and escaped, and the quoted one keeps its CR LF inside quotes with
    // only the BEL escaped.
    for (const auto &[file, cell] : {std::pair{"plain.csv", "\nclear\\x1b[2J,10,"},
                                     std::pair{"quoted.csv", "\n\"quoted\r\nbell\\x07\",10,"}}) {
        r = run(std::string("batch ") + file);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(rawControls(r.out, "\r"), "") << file;
        EXPECT_NE(r.out.find(cell), std::string::npos) << r.out;
    }
}

// The process's own standard output: a file it cannot write is exit 2, for every command.
TEST_F(CliTest, StandardOutputThatCannotBeWrittenIsAnError)
{
    ASSERT_EQ(run("new > job.sarkelo-job").status, 0);
    write("tasks.csv", kTasks);
    // Every command that writes to standard output is covered, including `check`, which needs no
    // file.
    for (const char *command : {"new", "check", "assess job.sarkelo-job", "batch tasks.csv"}) {
        const Result r = run(std::string(command) + " > /dev/full");
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_NE(r.err.find("cannot write to standard output: No space left on device"),
                  std::string::npos)
            << command << ": " << r.err;
    }
}

// The spreadsheet for stdout was once staged at a fixed name in /tmp, which another user could
// plant; a symlink planted there now stays untouched, and so does what it points to.
TEST_F(CliTest, SpreadsheetToStdoutFollowsNoPlantedName)
{
    const fs::path planted = "/tmp/sarkelo-cli.xlsx";
    std::error_code error;
    // `symlink_status` does not follow links, so even a dangling link counts as present. The
    // error_code overload keeps the call from throwing.
    if (fs::symlink_status(planted, error).type() != fs::file_type::not_found) {
        GTEST_SKIP() << planted << " exists already; this test plants its own";
    }
    ASSERT_EQ(run("new > job.sarkelo-job").status, 0);
    write("victim", "precious");
    // The link points at a file inside `m_dir` whose contents the test knows.
    fs::create_symlink(m_dir / "victim", planted);
    // TMPDIR=/tmp sends any temporary file the program makes to /tmp, where the planted link lies.
    const Result r = shell("TMPDIR=/tmp '" SARKELO_CLI "' assess job.sarkelo-job -f xlsx");
    // The link's state is recorded and the link removed before any ASSERT can return, so /tmp is
    // left clean whatever the result.
    const bool stillALink = fs::is_symlink(planted);
    fs::remove(planted);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 2), "PK");
    EXPECT_TRUE(stillALink);
    EXPECT_EQ(read(m_dir / "victim"), "precious");
}

// The spreadsheets as openpyxl reads them: numbers as numbers, columns as wide as their
// names, the sub-tasks' header frozen, one page wide.
TEST_F(CliTest, SpreadsheetsAreSetUpForReadingAndPrinting)
{
    write("tasks.csv", kTasks);
    ASSERT_EQ(run("batch tasks.csv -o batch.xlsx").status, 0);
    // xlsx_check.py takes a mode and a workbook, and exits 0 when its checks pass. Its output is
    // shown on failure.
    const std::string check = "/usr/bin/python3 '" SARKELO_SOURCE_DIR "/tests/cli/xlsx_check.py' ";
    Result r = shell(check + "batch batch.xlsx");
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    ASSERT_EQ(
        run("assess '" SARKELO_SOURCE_DIR "/cli/examples/palletising.sarkelo-job' -o job.xlsx")
            .status,
        0);
    r = shell(check + "assess job.xlsx");
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    // A CLI that cannot be computed: the job's sheet gives its least value and why instead.
    write("far.sarkelo-job",
          R"({"format": "sarkelo-job", "version": 1, "units": "metric", "duration": "long",
              "title": "Fast & far", "analyst": "Q. A.", "date": "2026-02-28",
              "notes": "Two quick lifts.\nThe second from the floor.",
              "tasks": [{"name": "fast", "weight": 8, "frequency": 10,
                         "origin": {"h": 35, "v": 120, "a": 0, "coupling": "good"},
                         "distance": 25},
                        {"name": "faster", "weight": 12, "frequency": 6,
                         "origin": {"h": 35, "v": 10, "a": 0, "coupling": "good"},
                         "distance": 25}]})");
    ASSERT_EQ(run("assess far.sarkelo-job -o far.xlsx").status, 0);
    r = shell(check + "assess far.xlsx");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(CliTest, BatchExitStatusSummaryAndOutputFile)
{
    write("tasks.csv", kTasks);
    Result r = run("batch tasks.csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
    // The summary goes to standard error, so standard output holds only the three CSV lines.
    EXPECT_NE(r.err.find("2 rows evaluated, 0 with errors"), std::string::npos) << r.err;

    // The extra row has "fifty" as its v. Exit 1 means the run finished but at least one row
    // failed, as distinct from 2 for a run that could not be done.
    write("bad.csv", kTasks + "broken,12,1,short,40,fifty,30,fair,50,,,,\n");
    r = run("batch bad.csv -o results.csv");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("2 rows evaluated, 1 with errors"), std::string::npos) << r.err;
    const std::string results = read(m_dir / "results.csv");
    // The error text sits inside a CSV cell, so its own quotes are doubled.
    EXPECT_NE(results.find("v: \"\"fifty\"\" is not a number"), std::string::npos) << results;

    // A survey export's trailing empty rows are no error: the exit status stays 0.
    write("padded.csv", kTasks + ",,,,,,,,,,,,\n,,,,,,,,,,,,\n");
    r = run("batch padded.csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
    EXPECT_NE(r.err.find("2 rows evaluated, 0 with errors, 2 empty rows skipped"),
              std::string::npos)
        << r.err;

    // A header without a required column stops the run; the earlier result stays.
    write("nocolumn.csv", "name,weight\nx,1\n");
    r = run("batch nocolumn.csv -o results.csv");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("frequency"), std::string::npos) << r.err;
    EXPECT_EQ(read(m_dir / "results.csv"), results);
    r = run("batch nocolumn.csv");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");

    int files = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(m_dir)) {
        ++files;
    }
    // Seven entries: stdout, stderr, tasks.csv, bad.csv, results.csv, padded.csv and nocolumn.csv.
    // Any extra entry would be a leftover temporary file.
    EXPECT_EQ(files, 7) << "no temporary file is left behind";

    // "-" reads the task list from standard input. The redirection inside the braces overrides the
    // fixture's /dev/null.
    r = run("batch - --format json < tasks.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = nlohmann::json::parse(r.out);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].at("name"), "worked");
    // The value is the same as the one `check` reports as published in the last test of the first
    // group.
    EXPECT_DOUBLE_EQ(rows[0].at("rwl").get<double>(), 9.76811733625);
    // The "worked" row leaves every destination column empty, so its destination limit is null
    // rather than zero.
    EXPECT_TRUE(rows[0].at("dest_rwl").is_null());

    // With -o, the .xlsx suffix alone selects the spreadsheet format.
    r = run("batch tasks.csv -o results.xlsx");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read(m_dir / "results.xlsx").substr(0, 2), "PK");
}

// The manual's worked job is the program's own: the figures it quotes are what assess prints.
// --target moves what the job's changes aim at, in the text as in the JSON; a target that is no
// number is refused.
TEST_F(CliTest, TargetChoosesWhatTheJobsChangesAimAt)
{
    const std::string job = "'" SARKELO_SOURCE_DIR "/cli/examples/palletising.sarkelo-job'";
    const Result text = run("assess " + job + " --format text --target 1.5");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("What to change (CLI at most 1.5)"), std::string::npos);
    EXPECT_NE(text.out.find("sub-task \"bottom layer\": H at most 38 cm at the destination"),
              std::string::npos)
        << text.out;
    const Result json = run("assess " + job + " --format json --target 1.5");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"target\": 1.5"), std::string::npos);
    // "none" is not a number, so the run must fail. Only a non-zero status is required.
    EXPECT_NE(run("assess " + job + " --target none").status, 0);
}

TEST_F(CliTest, ManualsWorkedJobIsTheProgramsOwn)
{
    const Result r
        = run("assess '" SARKELO_SOURCE_DIR "/cli/examples/palletising.sarkelo-job' --format csv");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string header;
    std::getline(lines, header);
    const std::string manual = read(SARKELO_SOURCE_DIR "/docs/manual.html");
    // All quotations are searched from this chapter onward, so a match earlier in the manual does
    // not count.
    const std::size_t chapter = manual.find("9.1 A worked job");
    ASSERT_NE(chapter, std::string::npos);
    const auto quoted
        = [&](const std::string &text) { return manual.find(text, chapter) != std::string::npos; };
    // As the program shows them: limits rounded down, indices up.
    const auto shown = [](const std::string &cell, sarkelo::figures::Kind kind) {
        return sarkelo::figures::shownText(std::strtod(cell.c_str(), nullptr), kind);
    };
    const auto limit
        = [&](const std::string &cell) { return shown(cell, sarkelo::figures::Kind::Limit); };
    const auto index
        = [&](const std::string &cell) { return shown(cell, sarkelo::figures::Kind::Index); };
    // name, then the columns named in the header.
    const std::vector<std::string> columns = csvCells(header);
    std::string row;
    int rows = 0;
    int bottom = 0;
    while (std::getline(lines, row)) {
        const std::vector<std::string> cells = csvCells(row);
        // Every row must have as many cells as the header, which is what the position lookup
        // relies on.
        ASSERT_EQ(cells.size(), columns.size()) << row;
        const auto cell = [&](const std::string &name) {
            return cells[static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name)
                                                  - columns.begin())];
        };
        // The row is built in the manual's own HTML table form: name, governing end, rounded
        // limit, the two indices, and the five-band result.
        const std::string line = "<tr><td>" + cell("name") + "</td><td>" + cell("governing")
                                 + "</td><td align=\"right\">" + limit(cell("strwl"))
                                 + "</td><td align=\"right\">" + index(cell("fili"))
                                 + "</td><td align=\"right\">" + index(cell("stli")) + "</td><td>"
                                 + cell("band_5") + "</td></tr>";
        EXPECT_TRUE(quoted(line)) << line;
        // The composite index is the same on every row, so it is checked once, against the first
        // row.
        if (rows == 0) {
            EXPECT_TRUE(quoted("Composite Lifting Index of " + index(cell("cli")))) << cell("cli");
        }
        // The bottom layer's targets, as the manual words them.
        if (cell("name") == "bottom layer") {
            const std::string targets = cell("redesign");
            const std::string weight = "weight at most ";
            const std::size_t h = targets.find("H at most ");
            const std::size_t w = targets.find(weight);
            ASSERT_NE(h, std::string::npos) << targets;
            ASSERT_NE(w, std::string::npos) << targets;
            // Takes the text from "H at most " up to the next ';'. If there is no ';', `find`
            // gives npos and `substr` takes the rest of the cell.
            EXPECT_TRUE(quoted(targets.substr(h, targets.find(';', h) - h))) << targets;
            // The manual words the weight target as "a load of at most" and then the same figure
            // and unit.
            EXPECT_TRUE(quoted(
                "a load of at most "
                + targets.substr(w + weight.size(), targets.find(';', w) - w - weight.size())))
                << targets;
            ++bottom;
        }
        ++rows;
    }
    // The example job has three sub-tasks, and exactly one is named "bottom layer".
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(bottom, 1);
}

// The manual's before and after is what compare prints for its example job.
TEST_F(CliTest, ManualsBeforeAndAfterIsTheProgramsOwn)
{
    const Result r = run("compare '" SARKELO_SOURCE_DIR
                         "/cli/examples/palletising-scenarios.sarkelo-job' --format json");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    const std::string manual = read(SARKELO_SOURCE_DIR "/docs/manual.html");
    const std::size_t section = manual.find("9.4 Before and after: scenarios");
    ASSERT_NE(section, std::string::npos);
    const auto quoted
        = [&](const std::string &text) { return manual.find(text, section) != std::string::npos; };
    const auto &scenarios = json["scenarios"];
    // The manual's table has three scenario rows, and the third scenario's changes are quoted
    // below.
    ASSERT_EQ(scenarios.size(), 3U);
    // The bottom layer's per-scenario results give the index shown in each row, and its position
    // in the example job is asserted here.
    const auto &bottom = json["tasks"][2];
    ASSERT_EQ(bottom["name"], "bottom layer");
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        const auto &scenario = scenarios[i];
        const std::string line
            = "<tr><td>" + scenario["name"].get<std::string>() + "</td><td>"
              + scenario["kind"].get<std::string>() + "</td><td align=\"right\">"
              + sarkelo::figures::shownText(bottom["scenarios"][i]["stli"].get<double>(),
                                            sarkelo::figures::Kind::Index)
              + "</td><td>" + scenario["text"].get<std::string>() + "</td><td>"
              + scenario["interpretation"]["five_bands"].get<std::string>() + "</td></tr>";
        EXPECT_TRUE(quoted(line)) << line;
    }
    // The manual quotes the third change of the third scenario inside curly quotes.
    EXPECT_TRUE(
        quoted("“" + bottom["scenarios"][2]["changed"][2]["text"].get<std::string>() + "”"));
    EXPECT_TRUE(quoted("give a CLI of "
                       + sarkelo::figures::shownText(scenarios[2]["cli"].get<double>(),
                                                     sarkelo::figures::Kind::Index)));
}

TEST_F(CliTest, InstallsTheCommandItsManPageAndCompletion)
{
    // Installs the build into `prefix` inside `m_dir`, then runs the installed binary. It also
    // sources the bash completion with the words "sarkelo-cli batch --dur", where COMP_CWORD=2
    // marks the third word as the one being completed. `_sarkelo_cli` fills COMPREPLY, so the
    // expected output is the version line and then the single completion.
    const Result r = shell("'" SARKELO_CMAKE_COMMAND "' --install '" SARKELO_BINARY_DIR
                           "' --prefix prefix --component Unspecified >/dev/null && "
                           "prefix/bin/sarkelo-cli --version && "
                           "bash -c 'source prefix/share/bash-completion/completions/sarkelo-cli "
                           "&& COMP_WORDS=(sarkelo-cli batch --dur) COMP_CWORD=2 && "
                           "_sarkelo_cli && echo ${COMPREPLY[@]}'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "sarkelo-cli " SARKELO_VERSION "\n--duration\n");
    // The page renders without a warning and names this version.
    const Result page = shell("gzip -dc prefix/share/man/man1/sarkelo-cli.1.gz | groff -man -Tutf8 "
                              "-ww -P-cbou");
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.err, "");
    for (const char *text : {"EXIT STATUS", "Sarkelo " SARKELO_VERSION, "significant_control"}) {
        EXPECT_NE(page.out.find(text), std::string::npos) << text;
    }
}

TEST_F(CliTest, CheckAgreesWithThePublishedNumbers)
{
    // The self-check's findings are printed on standard output, so that is what is shown on
    // failure.
    const Result r = run("check");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("every reference value agrees"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("published 9.76811733625"), std::string::npos) << r.out;
}

} // namespace

namespace {

// Hostile input and places to write: each answered at once with exit 2, a message naming the
// file and the reason, and the earlier output byte for byte. `timeout` turns a hang into a
// failure.
TEST_F(CliTest, HostileJobFilesAndOutputsAreAnsweredWithinBounds)
{
    const Result made = run("new > job.sarkelo-job");
    ASSERT_EQ(made.status, 0);
    const std::string job = read(m_dir / "job.sarkelo-job");
    write("nul.sarkelo-job", job + std::string("\0garbage", 8));
    // Opening a FIFO for reading waits for a writer, so the program has to recognise it before
    // opening it. `timeout` bounds the test if it does not.
    ASSERT_EQ(std::system(("mkfifo '" + (m_dir / "fifo.sarkelo-job").string() + "'").c_str()), 0);
    std::ofstream(m_dir / "huge.sarkelo-job").close();
    // The file is extended with zeros to (128 << 20) + 1 = 134,217,729 bytes, one byte past 128
    // MiB, which is the figure the expected message quotes.
    fs::resize_file(m_dir / "huge.sarkelo-job", (std::uintmax_t{128} << 20) + 1);
    write("earlier.txt", "earlier\n");
    // Each link names the other, so opening either one fails with ELOOP.
    fs::create_symlink("loop-b.sarkelo-job", m_dir / "loop-a.sarkelo-job");
    fs::create_symlink("loop-a.sarkelo-job", m_dir / "loop-b.sarkelo-job");
    // `timeout` kills the program after 20 s and exits 124, so a hang fails the check for exit
    // status 2.
    const std::string cli = "timeout 20 '" SARKELO_CLI "' ";
    const int lines = static_cast<int>(std::count(job.begin(), job.end(), '\n'));
    const struct
    {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"assess fifo.sarkelo-job -o earlier.txt",
         "fifo.sarkelo-job: is a FIFO (named pipe), not a job file"},
        {"assess /dev/zero -o earlier.txt", "/dev/zero: is a device, not a job file"},
        {"assess huge.sarkelo-job -o earlier.txt",
         "huge.sarkelo-job: is larger than any job file (134217729 bytes; the limit is 128 MiB)"},
        {"assess nul.sarkelo-job -o earlier.txt",
         "nul.sarkelo-job: line " + std::to_string(lines + 1)
             + ": the file is not valid JSON: a NUL byte (a job file is text)"},
        {"assess job.sarkelo-job -o /dev/full", "cannot write /dev/full: No space left on device"},
        {"assess loop-a.sarkelo-job -o earlier.txt",
         "loop-a.sarkelo-job: cannot be read: Too many levels of symbolic links"},
        {"assess missing.sarkelo-job -o earlier.txt",
         "missing.sarkelo-job: cannot be read: No such file or directory"},
    };
    for (const auto &c : cases) {
        const Result r = shell(cli + c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.err, "sarkelo-cli: " + c.message + "\n") << c.arguments;
        // Each case names earlier.txt as its output, apart from the /dev/full one. The file must
        // keep its contents through all of them.
        EXPECT_EQ(read(m_dir / "earlier.txt"), "earlier\n") << c.arguments;
    }
}

// Names and notes of any length a job file may hold: the report shows them cut, at once, and
// says how long the notes are; a spreadsheet cell holds what a cell can; the JSON keeps them.
TEST_F(CliTest, LongTextsAreShownCutAndKeptWhole)
{
    ASSERT_EQ(run("new > job.sarkelo-job").status, 0);
    auto job = nlohmann::json::parse(read(m_dir / "job.sarkelo-job"));
    // The name has 5,000,001 characters and the notes 1,000,000, both far beyond what a page or a
    // cell shows.
    const std::string name = "N" + std::string(5'000'000, 'a');
    job["tasks"][0]["name"] = name;
    job["tasks"][0]["notes"] = std::string(1'000'000, 'b');
    write("long.sarkelo-job", job.dump());
    const Result r
        = shell("timeout 120 '" SARKELO_CLI
                "' assess long.sarkelo-job -f json --report long.pdf -o long.json"
                " && timeout 120 '" SARKELO_CLI "' assess long.sarkelo-job -o long.xlsx");
    ASSERT_EQ(r.status, 0) << r.err;
    // `tr` removes line breaks, so a cut name that wraps across lines still matches as one string.
    const Result pdf = shell("pdftotext long.pdf - | tr -d '\n'");
    // The report shows the name cut to 200 characters: the 'N', 198 'a's, and an ellipsis.
    EXPECT_NE(pdf.out.find("N" + std::string(198, 'a') + "\u2026"), std::string::npos);
    EXPECT_NE(pdf.out.find("(The notes are 1000000 characters long"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(read(m_dir / "long.json"))["tasks"][0]["name"], name);
    // Python prints the length of each cell starting with "Naaa", and whether its last character
    // is an ellipsis.
    const Result cell = shell("/usr/bin/python3 -c \"import openpyxl\nfor s in "
                              "openpyxl.load_workbook('long.xlsx'):\n for r in s.iter_rows("
                              "values_only=True):\n  for v in r:\n   if isinstance(v, str) and "
                              "v.startswith('Naaa'): print(len(v), v[-1] == '\\u2026')\"");
    ASSERT_EQ(cell.status, 0) << cell.err;
    // The cell holds 32,767 characters, the most a spreadsheet cell takes, with the ellipsis as
    // the last of them.
    EXPECT_NE(cell.out.find("32767 True"), std::string::npos) << cell.out;
}

// A job saved unfinished from the window is refused with the cells to finish, and nothing is
// written.
TEST_F(CliTest, AssessRefusesADraftNamingTheCellsToFinish)
{
    // `writeDraft` saves the draft as the window would. Weight is left unset and origin v is "7O"
    // (with a letter O), which gives the two cells named in the expected message.
    sarkelo::job::JobDraft draft;
    sarkelo::job::DraftTask &shelf = draft.tasks.emplace_back();
    using sarkelo::job::Field;
    // Only the first pair names its type; the other braced pairs are converted to it, which gives
    // the list one element type.
    for (const auto &[field, text] : {std::pair<Field, const char *>{Field::Name, "Shelf"},
                                      {Field::Frequency, "2"},
                                      {Field::OriginH, "30"},
                                      {Field::OriginV, "7O"},
                                      {Field::OriginA, "0"},
                                      {Field::OriginCoupling, "good"},
                                      {Field::Distance, "40"}}) {
        shelf[field] = text;
    }
    write("draft.sarkelo-job", sarkelo::job::writeDraft(draft));
    write("earlier.txt", "earlier\n");
    // The refusal happens before any format is chosen to write, so earlier.txt is untouched for
    // every format.
    for (const char *format : {"text", "json", "csv"}) {
        const Result r
            = run(std::string("assess draft.sarkelo-job -o earlier.txt --format ") + format);
        EXPECT_EQ(r.status, 2) << format;
        EXPECT_EQ(r.err,
                  "sarkelo-cli: draft.sarkelo-job: the job is a draft, saved before it was "
                  "finished; finish these cells in sarkelo-job and save it: tasks[0] \"Shelf\": "
                  "weight: required; tasks[0] \"Shelf\": origin.v: \"7O\" is not a number\n")
            << format;
        EXPECT_EQ(read(m_dir / "earlier.txt"), "earlier\n") << format;
    }
}

// -o onto a link writes the file it points to, and a killed run's leftover beside the target
// is removed by the next run.
TEST_F(CliTest, OutputThroughALinkAndAfterAKilledRun)
{
    write("tasks.csv", kTasks);
    fs::create_directory(m_dir / "real");
    write("real/results.csv", "earlier\n");
    // The link's target is relative, so it resolves from the link's own directory to
    // real/results.csv.
    fs::create_symlink("real/results.csv", m_dir / "results.csv");
    // One leftover lies beside the link and one beside the real file. Only the one beside the file
    // actually written is required to be removed.
    write(".results.csv.sarkelo-tmp.Xk3q9Z", "half of a killed run's rows");
    write("real/.results.csv.sarkelo-tmp.Xk3q9Z", "half of a killed run's rows");
    const Result r = run("batch tasks.csv -o results.csv");
    EXPECT_EQ(r.status, 0) << r.err;
    // The link must stay a link rather than be replaced by a regular file, while its target now
    // holds the new results.
    EXPECT_TRUE(fs::is_symlink(m_dir / "results.csv"));
    EXPECT_EQ(read(m_dir / "real" / "results.csv").rfind("name,", 0), 0U);
    EXPECT_FALSE(fs::exists(m_dir / "real" / ".results.csv.sarkelo-tmp.Xk3q9Z"))
        << "the leftover beside the file written";
}

// A full disk: only root may mount a small file system to fill.
TEST_F(CliTest, AFullDiskFailsTheRunAndKeepsTheEarlierFile)
{
    // The directory is created inside the shell command, so a failed mount still leaves `disk` for
    // TearDown to remove.
    const Result mounted = shell("mkdir disk && mount -t tmpfs -o size=64k tmpfs disk");
    if (mounted.status != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root: " << mounted.err;
    }
    // The header of `kTasks` plus 5,000 rows of 37 to 41 bytes each, about 200 KB of input for a
    // 64 KiB file system.
    std::string many = kTasks.substr(0, kTasks.find('\n') + 1);
    for (int i = 0; i < 5000; ++i) {
        many += "row" + std::to_string(i) + ",12,1,short,40,50,30,fair,50,,,,\n";
    }
    write("many.csv", many);
    write("disk/results.csv", "earlier\n");
    const Result r = run("batch many.csv -o disk/results.csv");
    // The results are copied out and the directory listed before unmounting, which would hide
    // them. `ls -A` also lists dot files, so a leftover temporary file would appear.
    shell("cat disk/results.csv > kept.csv; ls -A disk > listing; umount disk");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(read(m_dir / "kept.csv"), "earlier\n");
    EXPECT_EQ(read(m_dir / "listing"), "results.csv\n") << "no temporary file left";
}

// A spreadsheet on a full disk: one sentence naming the file the user gave (or the temporary
// file's directory, for one bound for standard output) and the system's reason, and nothing of
// the spreadsheet library's own lines.
TEST_F(CliTest, SpreadsheetOnAFullDiskNamesTheFileInOneSentence)
{
    ASSERT_EQ(run("new > job.sarkelo-job").status, 0);
    std::string many = kTasks.substr(0, kTasks.find('\n') + 1);
    for (int i = 0; i < 2000; ++i) {
        many += "row" + std::to_string(i) + ",12,1,short,40,50,30,fair,50,,,,\n";
    }
    write("many.csv", many);
    // Even in spreadsheet form, a full standard output gives a single sentence and exit 2.
    const Result full = run("batch many.csv -f xlsx > /dev/full");
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "sarkelo-cli: cannot write to standard output: No space left on device\n");

    const Result mounted = shell("mkdir disk && mount -t tmpfs -o size=64k tmpfs disk");
    if (mounted.status != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root: " << mounted.err;
    }
    write("disk/r.xlsx", "earlier\n");
    // Writing 1 MiB into 64 KiB fails once the file system is full, leaving it with no free space.
    // The error is deliberately ignored.
    shell("head -c 1M /dev/zero > disk/fill");
    const std::string disk = (m_dir / "disk").string();
    const struct
    {
        std::string arguments;
        std::string where;
    } cases[] = {
        {"assess job.sarkelo-job -o disk/r.xlsx", "disk/r.xlsx"},
        {"batch many.csv -o disk/r.xlsx", "disk/r.xlsx"},
        {"assess job.sarkelo-job -f xlsx > out.xlsx", "a temporary file in " + disk},
        {"batch many.csv -f xlsx > out.xlsx", "a temporary file in " + disk},
    };
    std::vector<Result> results;
    for (const auto &c : cases) {
        // TMPDIR points at the full disk, so the temporary file behind a spreadsheet bound for
        // standard output is made there. The message then names that directory, since standard
        // output itself is the file out.xlsx in `m_dir`.
        results.push_back(shell("TMPDIR='" + disk + "' '" SARKELO_CLI "' " + c.arguments));
    }
    // Only the filler and the earlier r.xlsx may remain, and r.xlsx must still hold its earlier
    // contents.
    shell("cat disk/r.xlsx > kept; ls -A disk > listing; umount disk");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(results[i].status, 2) << cases[i].arguments;
        EXPECT_EQ(results[i].err,
                  "sarkelo-cli: cannot write " + cases[i].where + ": No space left on device\n")
            << cases[i].arguments;
    }
    EXPECT_EQ(read(m_dir / "kept"), "earlier\n");
    EXPECT_EQ(read(m_dir / "listing"), "fill\nr.xlsx\n") << "no temporary file left";
}

} // namespace

// The equation's conditions reach every output: a job of one sub-task per condition, each with
// its own condition present, and one left unchecked everywhere.
TEST_F(CliTest, EachConditionPresentMarksEveryOutput)
{
    // Each entry of the table has a key and a title. Every sub-task answers "yes" to its own
    // condition only, and the job answers "no" to every condition except the fourth, so that
    // condition (index 3) is never checked at job level.
    const auto table = sarkelo::job::conditionTable();
    nlohmann::json tasks = nlohmann::json::array();
    nlohmann::json jobAnswers = nlohmann::json::object();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string key(table[i].key);
        tasks.push_back({{"name", "Lift " + std::to_string(i + 1)},
                         {"weight", 10},
                         {"frequency", 1},
                         {"origin", {{"h", 30}, {"v", 70}, {"a", 0}, {"coupling", "good"}}},
                         {"distance", 30},
                         {"notes", "seen on line " + std::to_string(i + 1)},
                         {"conditions", {{key, "yes"}}}});
        if (i != 3) {
            jobAnswers[key] = "no";
        }
    }
    write("record.sarkelo-job",
          nlohmann::json{{"format", "sarkelo-job"},
                         {"version", 1},
                         {"duration", "short"},
                         {"conditions", jobAnswers},
                         {"tasks", tasks}}
              .dump());
    // The fourth condition's title is what the report must mark as not checked for the other
    // sub-tasks.
    const std::string unchecked(table[3].title);

    const Result text = run("assess record.sarkelo-job -f text");
    ASSERT_EQ(text.status, 0) << text.err;
    const Result json = run("assess record.sarkelo-job -f json");
    ASSERT_EQ(json.status, 0) << json.err;
    const auto result = nlohmann::json::parse(json.out);
    ASSERT_EQ(run("assess record.sarkelo-job -f csv -o record.csv").status, 0);
    ASSERT_EQ(run("assess record.sarkelo-job -o record.xlsx --report record.pdf").status, 0);
    const std::string csv = read(m_dir / "record.csv");
    const Result xlsx = shell("/usr/bin/python3 -c \"import openpyxl\nfor s in "
                              "openpyxl.load_workbook('record.xlsx'):\n for r in s.iter_rows("
                              "values_only=True): print('|'.join(str(v) for v in r))\"");
    ASSERT_EQ(xlsx.status, 0) << xlsx.err;
    // `tr -s` turns runs of spaces and line breaks into single spaces, so phrases that wrap in the
    // PDF match as one line.
    const Result pdf = shell("pdftotext record.pdf - | tr -s ' \\n' '  '");
    ASSERT_EQ(pdf.status, 0) << pdf.err;

    // Every condition is met "yes" by some sub-task, so the job's list of conditions it is outside
    // holds each of them once.
    EXPECT_EQ(result["job"]["within_conditions"], false);
    EXPECT_EQ(result["job"]["outside_conditions"].size(), table.size());
    EXPECT_EQ(result["job"]["conditions_not_checked"],
              nlohmann::json::array({std::string(table[3].key)}));
    // Not checked for the job and by each sub-task but its own: the report says so.
    EXPECT_NE(pdf.out.find(unchecked + " yes: \"Lift 4\"; not checked for \"Lift 1\""),
              std::string::npos);
    // A row of the sub-task (its name in the CSV's name column, or the first cell of the
    // spreadsheet's rows) that holds the text.
    const std::vector<std::string> csvHeader = csvCells(csv.substr(0, csv.find('\n')));
    // `find` gives `end()` when there is no "name" column, and then `nameColumn` equals the
    // header's size, which the ASSERT catches.
    const auto nameColumn = static_cast<std::size_t>(
        std::find(csvHeader.begin(), csvHeader.end(), "name") - csvHeader.begin());
    ASSERT_LT(nameColumn, csvHeader.size()) << csv;
    // Spreadsheet rows are printed joined by '|' with the name first, so they match on a prefix.
    // CSV rows match on the exact name cell. Both forms keep "Lift 1" from matching "Lift 10".
    const auto rowHolds
        = [&](const std::string &all, const std::string &name, const std::string &text) {
              std::istringstream lines(all);
              for (std::string line; std::getline(lines, line);) {
                  const std::vector<std::string> cells = csvCells(line);
                  const bool named = line.rfind(name + "|", 0) == 0
                                     || (nameColumn < cells.size() && cells[nameColumn] == name);
                  if (named && line.find(text) != std::string::npos) {
                      return true;
                  }
              }
              return false;
          };
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string name = "Lift " + std::to_string(i + 1);
        const std::string title(table[i].title);
        SCOPED_TRACE(title);
        EXPECT_EQ(result["tasks"][i]["outside_conditions"],
                  nlohmann::json::array({std::string(table[i].key)}));
        EXPECT_EQ(result["tasks"][i]["notes"], "seen on line " + std::to_string(i + 1));
        // The text names it in the sub-task's own section, before the next one begins.
        const auto section = text.out.find("Sub-task " + std::to_string(i + 1) + ": " + name);
        const auto mark = text.out.find("OUTSIDE THE EQUATION'S CONDITIONS: " + title, section);
        EXPECT_LT(mark, text.out.find("Sub-task " + std::to_string(i + 2) + ": ", section));
        EXPECT_TRUE(rowHolds(csv, name, title));
        EXPECT_TRUE(rowHolds(xlsx.out, name, title));
        // The report's table of conditions gives each its sub-task, and its sub-task's section
        // says so beside the notes.
        EXPECT_NE(pdf.out.find(title + " yes: \"" + name + "\""), std::string::npos);
        EXPECT_NE(pdf.out.find("Outside the equation's conditions: " + title), std::string::npos);
        EXPECT_NE(pdf.out.find("Notes. seen on line " + std::to_string(i + 1)), std::string::npos);
    }
    EXPECT_NE(text.out.find("Conditions not checked: " +
                            [&] {
                                // The title's first letter is lowered, since it appears in the
                                // middle of a sentence.
                                std::string lower = unchecked;
                                lower.front() = static_cast<char>(std::tolower(lower.front()));
                                return lower;
                            }()),
              std::string::npos)
        << text.out;
}

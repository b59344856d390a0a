// `sarkelo-cli duration` run in-process: the work pattern from options, a shift file or standard
// input, its text and JSON, and a message naming the option or field for every fault.

#include "commandline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The reasoning line for spells 45/30 then 45/60; the tests match it in plain output, in JSON and
// in the manual.
const std::string kExample = "45 + 45 min of lifting with 30 min of light work between: 30 < 45, "
                             "so the spells count as one of 90 min: moderate, because the 60 min "
                             "break after it is at least 0.3 × 90.";

struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

// The whole of a temporary stream, read back once the command is done with it.
std::string contents(std::FILE *stream)
{
    // rewind is needed because the command left the position at the end of what it wrote; the
    // stream is closed here, so each one is read only once.
    std::rewind(stream);
    std::string text;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
        text += static_cast<char>(c);
    }
    std::fclose(stream);
    return text;
}

class DurationCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's with a unique suffix and creates the directory, so each
        // test gets a directory of its own.
        std::string pattern = (fs::temp_directory_path() / "sarkelo-duration.XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path file(const std::string &name, const std::string &text) const
    {
        // The temporary ofstream is flushed and closed at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(m_dir / name, std::ios::binary) << text;
        return m_dir / name;
    }
    static std::string read(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs the command in-process on three temporary streams standing for standard input, output
    // and error; the input is written and rewound first so the command reads it from the start,
    // and output and error are read back after the call.
    static Outcome run(const std::vector<std::string> &arguments, const std::string &input = {})
    {
        std::FILE *in = std::tmpfile();
        std::fputs(input.c_str(), in);
        std::rewind(in);
        std::FILE *out = std::tmpfile();
        std::FILE *err = std::tmpfile();
        Outcome result;
        result.status = sarkelo::cli::runCommandLine(arguments, {in, out, err});
        std::fclose(in);
        result.out = contents(out);
        result.err = contents(err);
        return result;
    }

    fs::path m_dir;
};

TEST_F(DurationCommandTest, SpellsGiveTheCategoryAndItsReasoning)
{
    // -s is the short form of --spell; each spell is lifting and recovery in minutes, as the
    // reasoning in kExample shows.
    const Outcome r = run({"duration", "--spell", "45/30", "-s", "45/60"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // rfind from position 0 only tests for a prefix: the output must begin with the category line,
    // a blank line, the reasoning and the Rules heading.
    EXPECT_EQ(r.out.rfind("Duration: moderate\n\n" + kExample + "\n\nRules:\n", 0), 0U) << r.out;
    EXPECT_NE(r.out.find("count together as one (NIOSH Applications Manual 1994, revised 2021)"),
              std::string::npos)
        << r.out;

    // A 45/45 spell then a last 45 with no recovery: the shift ends after it, and the output
    // credits that step to a rule of the program's own.
    const Outcome ends = run({"duration", "-s", "45/45", "-s", "45"});
    ASSERT_EQ(ends.status, 0) << ends.err;
    EXPECT_EQ(ends.out.rfind("Duration: short\n", 0), 0U) << ends.out;
    EXPECT_NE(ends.out.find("the shift ends after it"), std::string::npos);
    EXPECT_NE(ends.out.find("(Sarkelo's rule)"), std::string::npos);

    // Spells of 300 and 181 minutes fall outside the equation, which is still a result with status
    // 0, not a fault.
    const Outcome outside = run({"duration", "-s", "300/90", "-s", "181"});
    ASSERT_EQ(outside.status, 0) << outside.err;
    EXPECT_EQ(outside.out.rfind("Duration: outside the equation", 0), 0U) << outside.out;
}

TEST_F(DurationCommandTest, ShiftFileAndStandardInputAsJson)
{
    const std::string shift
        = R"({"spells": [{"lifting_min": 45, "recovery_min": 30}, {"lifting_min": 45, "recovery_min": 60}]})";
    const fs::path path = file("shift.json", shift);
    // The same shift given by path and on standard input, named by "-", must give the same JSON;
    // --format and -f are both accepted.
    for (const Outcome &r : {run({"duration", path.string(), "--format", "json"}),
                             run({"duration", "-", "-f", "json"}, shift)}) {
        ASSERT_EQ(r.status, 0) << r.err;
        const auto json = nlohmann::json::parse(r.out);
        EXPECT_EQ(json["category"], "moderate");
        // The two spells join into one session, as the reasoning explains, and the first step
        // names the rule "joined".
        EXPECT_EQ(json["sessions"].size(), 1U);
        EXPECT_EQ(json["reasoning"][0], kExample);
        EXPECT_EQ(json["steps"][0]["rule"], "joined");
    }

    // With -o the file takes it, as JSON by its suffix, and standard output stays empty.
    const Outcome written = run({"duration", path.string(), "-o", (m_dir / "out.json").string()});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(nlohmann::json::parse(read(m_dir / "out.json"))["category"], "moderate");
}

TEST_F(DurationCommandTest, FaultsNameTheOptionOrFieldAndWriteNothing)
{
    // The misspelt recovery_mins is the field fault one case expects; the same path also stands as
    // an existing file where a run fails before reading it.
    const std::string bad
        = file("bad.json", R"({"spells": [{"lifting_min": 45, "recovery_mins": 30}]})");
    // An existing file given to -o, whose contents must survive a failed run.
    const std::string earlier = file("earlier.txt", "earlier\n");
    const struct
    {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"duration"}, "sarkelo-cli: give a shift file or at least one --spell LIFTING/RECOVERY\n"},
        {{"duration", bad, "-s", "45/30"},
         "sarkelo-cli: give a shift file or --spell options, not both\n"},
        {{"duration", "-s", "45/x"},
         "sarkelo-cli: --spell 45/x: the recovery after the slash must be a number of minutes\n"},
        {{"duration", "-s", "0/10"},
         "sarkelo-cli: --spell 0/10: the lifting time must be more than 0 minutes\n"},
        {{"duration", "-s", "45/-5"},
         "sarkelo-cli: --spell 45/-5: the recovery must not be negative\n"},
        {{"duration", "-s", "45", "-s", "45/30"},
         "sarkelo-cli: --spell 45: the recovery is required: only the last spell may end the shift "
         "without a break\n"},
        {{"duration", bad},
         "sarkelo-cli: " + bad
             + ": spells[0].recovery_mins: is not a field of a spell (lifting_min, "
               "recovery_min)\n"},
        {{"duration", (m_dir / "missing.json").string()},
         "sarkelo-cli: " + (m_dir / "missing.json").string() + ": cannot read the file\n"},
        {{"duration", "-s", "45/30", "-f", "csv"}, "csv"},
        {{"duration", bad, "-o", bad}, "-o and the shift file name the same file"},
        {{"duration", "-s", "45/x", "-o", earlier}, "--spell 45/x"},
    };
    // Every fault gives status 2, empty standard output and an error containing the expected text;
    // the last three cases match only part of the message.
    for (const auto &c : cases) {
        const Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // Neither the shift file also named by -o nor the earlier output file may be changed by a
    // failed run.
    EXPECT_EQ(read(earlier), "earlier\n");
    EXPECT_EQ(read(bad), R"({"spells": [{"lifting_min": 45, "recovery_mins": 30}]})");
    // Only bad.json and earlier.txt may remain, so any file written on the side and left after a
    // fault raises the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2)
        << "no temporary file is left behind";
}

// The manual's example is the program's own: the command it shows prints what it quotes.
TEST_F(DurationCommandTest, ManualQuotesWhatTheCommandPrints)
{
    // The manual's path comes from a build macro; each search below starts at the section, so a
    // match elsewhere does not count.
    const std::string manual = read(SARKELO_MANUAL_SOURCE);
    const std::size_t section = manual.find("Working out the duration from the shift");
    ASSERT_NE(section, std::string::npos);
    const std::string command = "sarkelo-cli duration --spell 45/30 --spell 45/60";
    EXPECT_NE(manual.find("<code>" + command + "</code>", section), std::string::npos);
    const Outcome r = run({"duration", "--spell", "45/30", "--spell", "45/60"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string quoted = kExample;
    // The manual is markup, so the example's '<' appears there as &lt;; kExample holds only one
    // '<', so replacing the first is enough.
    quoted.replace(quoted.find('<'), 1, "&lt;");
    EXPECT_NE(manual.find("“" + quoted + "”", section), std::string::npos);
    // The first line of the output, the category line, must also appear in the manual in curly
    // quotes.
    EXPECT_NE(manual.find("“" + r.out.substr(0, r.out.find('\n')) + "”", section),
              std::string::npos);
    EXPECT_NE(r.out.find(kExample), std::string::npos);
}

TEST_F(DurationCommandTest, FullOutputIsAFailure)
{
    // /dev/full opens but fails every write for lack of space, so the work succeeds while writing
    // its result fails, and the status must still be 2 with a message.
    std::FILE *full = std::fopen("/dev/full", "wb");
    std::FILE *err = std::tmpfile();
    const int status
        = sarkelo::cli::runCommandLine({"duration", "-s", "45/45"}, {stdin, full, err});
    std::fclose(full);
    EXPECT_EQ(status, 2);
    EXPECT_NE(contents(err).find("cannot write to standard output"), std::string::npos);
}

} // namespace

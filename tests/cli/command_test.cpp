// sarkelo-cli's commands run in-process, as main() runs them, on the test's own streams: the
// options, the messages, the exit statuses and what is left on disk.

#include "commandline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <compare.h>
#include <comparison.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <jobfile.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sarkelo::cli::runCommandLine;
using sarkelo::cli::Streams;

const std::string kTasks
    = "name,weight,frequency,duration,h,v,a,coupling\nx,10,1,short,30,70,0,good\n";

// The outcome of one in-process run: the exit status and everything written to the two output
// streams.
struct Result
{
    int status = -1;
    std::string out;
    std::string err;
};

// A stream in memory, its text read once it is closed.
class MemoryStream
{
public:
    // open_memstream allocates and grows its own buffer, updating m_data and m_size on flush and
    // close. m_data and m_size are declared before m_file, so their initializers have run by the
    // time their addresses are handed over here.
    MemoryStream()
        : m_file(::open_memstream(&m_data, &m_size))
    {}
    // The buffer only holds its final contents once the stream is closed, so close() must come
    // before free().
    ~MemoryStream()
    {
        close();
        std::free(m_data); // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
    }
    MemoryStream(const MemoryStream &) = delete;
    MemoryStream &operator=(const MemoryStream &) = delete;
    std::FILE *file() const { return m_file; }
    // Closing first makes m_data and m_size final. After this, file() returns null, so text()
    // belongs after the command has finished writing. A second call returns the same text, because
    // close() does nothing once m_file is null.
    std::string text()
    {
        close();
        return {m_data, m_size};
    }

private:
    // Guarded on null so that both text() and the destructor can call it in either order.
    void close()
    {
        if (m_file != nullptr) {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }
    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::FILE *m_file;
};

class CommandTest : public ::testing::Test
{
protected:
    // mkdtemp replaces the XXXXXX in place and creates the directory. Making it the working
    // directory lets relative names in the arguments land there, so entries() sees exactly what
    // the test and the program created.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "sarkelo-command.XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
        m_previous = fs::current_path();
        fs::current_path(m_dir);
    }
    // The working directory is moved out of m_dir before the directory is removed.
    void TearDown() override
    {
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }

    static std::string read(const fs::path &path)
    {
        // Binary mode keeps the bytes exact, so files can be compared byte for byte with what was
        // written.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const fs::path &path, const std::string &text)
    {
        // The temporary ofstream is flushed and closed at the end of this full expression, so the
        // file is complete before the next line runs.
        std::ofstream(path, std::ios::binary) << text;
    }
    static Result run(const std::vector<std::string> &arguments)
    {
        MemoryStream out;
        MemoryStream err;
        Result result;
        // Both memory streams are read only after runCommandLine returns. Input is the process's
        // own stdin.
        result.status = runCommandLine(arguments, Streams{stdin, out.file(), err.file()});
        result.out = out.text();
        result.err = err.text();
        return result;
    }
    // The command with its standard output on a device that takes nothing.
    static Result runIntoFullDevice(const std::vector<std::string> &arguments)
    {
        // Every write to /dev/full fails with ENOSPC. This is where the "No space left on device"
        // text checked later comes from. Standard output is not captured, so result.out stays
        // empty.
        std::FILE *full = std::fopen("/dev/full", "wb");
        MemoryStream err;
        Result result;
        result.status = runCommandLine(arguments, Streams{stdin, full, err.file()});
        std::fclose(full);
        result.err = err.text();
        return result;
    }
    // Counts only the top-level entries of m_dir, including symlinks and subdirectories, without
    // descending into them.
    std::size_t entries() const
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    // A starter job written by the program itself.
    void newJob(const std::string &name) const
    {
        // An ASSERT in a void helper only returns from the helper. On failure the test is marked
        // failed, but the caller goes on with no job written.
        const Result r = run({"new"});
        ASSERT_EQ(r.status, 0) << r.err;
        write(m_dir / name, r.out);
    }

    fs::path m_dir;
    fs::path m_previous;
};

TEST_F(CommandTest, OptionsAreCheckedBeforeAnythingRuns)
{
    // The job is named "job" with no extension. That lets the "--paper a3" case fail on the option
    // itself rather than on a missing file.
    newJob("job");
    const struct
    {
        std::vector<std::string> arguments;
        int status;
        std::string inOut; // expected in stdout
        std::string inErr; // expected in stderr
    } cases[] = {
        {{"--version"}, 0, "sarkelo-cli " SARKELO_VERSION "\n", ""},
        {{"assess", "--help"}, 0, "--paper", ""},
        {{"batch", "--help"}, 0, "--separator", ""},
        {{"check", "--help"}, 0, "Usage", ""},
        {{"new", "--help"}, 0, "--units", ""},
        {{}, 2, "", "A subcommand is required"},
        {{"frobnicate"}, 2, "", "subcommand"},
        {{"new", "--units", "imperial"}, 2, "", "imperial"},
        {{"assess", "missing.sarkelo-job"}, 2, "", "missing.sarkelo-job"},
        {{"assess", "job", "--paper", "a3"}, 2, "", "a3"},
        {{"batch", "tasks.csv", "--format", "ods"}, 2, "", "ods"},
        {{"batch", "tasks.csv", "--separator", "|"}, 2, "", "|"},
    };
    // Help and version end with status 0; every usage error, unknown value or missing file ends
    // with status 2.
    for (const auto &c : cases) {
        const Result r = run(c.arguments);
        // Failures are labelled by the first argument, or "(none)" when the argument list is
        // empty.
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(r.status, c.status) << what << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << what << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << what << r.err;
        // A refused command must print nothing to stdout, not even part of its usage.
        if (c.status != 0) {
            EXPECT_EQ(r.out, "") << what;
        }
    }
}

TEST_F(CommandTest, BadJobFileWritesNothing)
{
    write(m_dir / "bad.sarkelo-job", R"({ "format": "sarkelo-job", "version": 1, "tasks": [ })");
    // The job file is truncated JSON, so reading it fails; -o and --report point at an existing
    // file and a new one to show that the failure comes before either output is touched.
    write(m_dir / "earlier.json", "earlier\n");
    const Result r = run({"assess", "bad.sarkelo-job", "-o", "earlier.json", "--report", "r.pdf"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // rfind with a start position of 0 only matches at the front, so this checks that stderr
    // begins with the program name and the job file's name.
    EXPECT_EQ(r.err.rfind("sarkelo-cli: bad.sarkelo-job: ", 0), 0U) << r.err;
    // The existing -o target keeps its earlier contents, and the report is never created: the
    // parse error stops the run before any output is opened.
    EXPECT_EQ(read(m_dir / "earlier.json"), "earlier\n");
    EXPECT_FALSE(fs::exists(m_dir / "r.pdf"));
}

TEST_F(CommandTest, OutputsNeverReplaceTheirInputs)
{
    newJob("job.sarkelo-job");
    const std::string job = read(m_dir / "job.sarkelo-job");
    write(m_dir / "tasks.csv", kTasks);
    // The link resolves to the job file. The "./link.json" case therefore names the same file
    // through a different path.
    fs::create_symlink("job.sarkelo-job", m_dir / "link.json");
    write(m_dir / "earlier.pdf", "earlier report");
    const struct
    {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{"assess", "job.sarkelo-job", "-o", "job.sarkelo-job"}, "-o and the job file"},
        {{"assess", "job.sarkelo-job", "-o", "./link.json"}, "-o and the job file"},
        {{"assess", "job.sarkelo-job", "--report", "job.sarkelo-job"}, "--report and the job file"},
        {{"assess", "job.sarkelo-job", "--report", "earlier.pdf", "-o", "./earlier.pdf"},
         "--report and -o"},
        {{"assess", "job.sarkelo-job", "--report", "new.pdf", "-o", "sub/../new.pdf"},
         "--report and -o"},
        {{"batch", "tasks.csv", "-o", "tasks.csv"}, "-o and the task list"},
    };
    // The directory is made before the loop, so "sub/../new.pdf" resolves to new.pdf and is caught
    // as the same file as --report new.pdf, even though new.pdf does not exist yet.
    fs::create_directory(m_dir / "sub");
    for (const auto &c : cases) {
        const Result r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("sarkelo-cli: " + c.said + " name the same file", 0), 0U) << r.err;
    }
    EXPECT_EQ(read(m_dir / "job.sarkelo-job"), job);
    EXPECT_EQ(read(m_dir / "earlier.pdf"), "earlier report");
    EXPECT_EQ(read(m_dir / "tasks.csv"), kTasks);
    EXPECT_FALSE(fs::exists(m_dir / "new.pdf"));
    // Five entries: job.sarkelo-job, tasks.csv, link.json, earlier.pdf and sub. Any sixth entry
    // would be an output or temporary file left behind by a refused run.
    EXPECT_EQ(entries(), 5U) << "nothing new, no temporary file";
}

TEST_F(CommandTest, EveryCommandFailsWhenStandardOutputTakesNothing)
{
    newJob("job.sarkelo-job");
    write(m_dir / "tasks.csv", kTasks);
    for (const std::vector<std::string> &arguments :
         std::vector<std::vector<std::string>>{{"new"},
                                               {"check"},
                                               {"--version"},
                                               {"assess", "job.sarkelo-job"},
                                               {"assess", "job.sarkelo-job", "-f", "text"},
                                               {"assess", "job.sarkelo-job", "-f", "csv"},
                                               {"assess", "job.sarkelo-job", "-f", "xlsx"},
                                               {"batch", "tasks.csv"},
                                               {"batch", "tasks.csv", "-f", "json"},
                                               {"batch", "tasks.csv", "-f", "xlsx"}}) {
        // Every command, including new, check and --version, must notice that its output was lost
        // and exit with 2 instead of 0.
        const Result r = runIntoFullDevice(arguments);
        EXPECT_EQ(r.status, 2) << arguments.front() << " " << arguments.back();
        EXPECT_NE(r.err.find("sarkelo-cli: cannot write"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        // A run whose output failed must not go on to report a row count on stderr as though it
        // had succeeded.
        EXPECT_EQ(r.err.find("rows evaluated"), std::string::npos)
            << "no summary of a run whose output was lost: " << r.err;
    }
    // Only job.sarkelo-job and tasks.csv remain. The xlsx runs, which go through a temporary file,
    // must remove it even when the copy to stdout fails.
    EXPECT_EQ(entries(), 2U) << "no temporary file is left behind";
}

TEST_F(CommandTest, SpreadsheetToStandardOutputGoesThroughAPrivateFile)
{
    newJob("job.sarkelo-job");
    // A name planted in the temporary directory, where the program once staged its workbook.
    write(m_dir / "victim", "precious");
    // If the workbook were written through this fixed name, the link would carry the write into
    // victim. The test checks that both victim and the link are left as they were.
    fs::create_symlink(m_dir / "victim", m_dir / "sarkelo-cli.xlsx");
    ::setenv("TMPDIR", m_dir.c_str(), 1);
    const Result r = run({"assess", "job.sarkelo-job", "-f", "xlsx"});
    ::unsetenv("TMPDIR");
    ASSERT_EQ(r.status, 0) << r.err;
    // An xlsx workbook is a zip archive, and zip archives begin with the bytes "PK".
    EXPECT_EQ(r.out.substr(0, 2), "PK");
    // A second worksheet's entry in the archive shows that a whole workbook reached stdout, not
    // just a fragment.
    EXPECT_NE(r.out.find("xl/worksheets/sheet2.xml"), std::string::npos);
    EXPECT_EQ(read(m_dir / "victim"), "precious");
    EXPECT_TRUE(fs::is_symlink(m_dir / "sarkelo-cli.xlsx"));
    // Three entries: the job, victim and the planted link. The private temporary file has been
    // removed.
    EXPECT_EQ(entries(), 3U) << "the workbook's temporary file is gone";
}

TEST_F(CommandTest, NewJobReadsBackAndAssessesToJson)
{
    newJob("job.sarkelo-job");
    const Result r = run({"assess", "job.sarkelo-job"});
    ASSERT_EQ(r.status, 0) << r.err;
    // parse throws if stdout is not a single JSON document. The default format of assess is
    // therefore JSON.
    const auto result = nlohmann::json::parse(r.out);
    EXPECT_TRUE(result.at("job").contains("cli"));
    EXPECT_EQ(r.err, "");
}

// A job of scenarios: assess writes every one, or the one asked for; compare sets them side by
// side with the engine's own figures.
TEST_F(CommandTest, ScenariosAreAssessedAndComparedWithTheEnginesFigures)
{
    // The path comes from the build as a macro and names a job file holding several scenarios.
    const std::string job = SARKELO_SCENARIOS;
    auto parsed = sarkelo::job::readJobFile(read(job));
    ASSERT_TRUE(std::holds_alternative<sarkelo::job::JobFile>(parsed));
    const auto &file = std::get<sarkelo::job::JobFile>(parsed);
    std::vector<double> cli;
    for (std::size_t i = 0; i < file.scenarios.size(); ++i) {
        // The expected figures come straight from the library, one per scenario, so the command's
        // output is checked against the engine rather than against fixed numbers.
        cli.push_back(*sarkelo::job::evaluate(sarkelo::job::scenarioJob(file, i)).cli);
    }

    Result r = run({"assess", job, "-f", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto json = nlohmann::json::parse(r.out);
    // The top-level job is the first scenario, the baseline; the "scenarios" array holds all
    // three.
    EXPECT_EQ(json["job"]["cli"].get<double>(), cli[0]);
    ASSERT_EQ(json["scenarios"].size(), 3U);
    EXPECT_EQ(json["scenarios"][2]["job"]["cli"].get<double>(), cli[2]);

    // --scenario picks one scenario by its full name. The output then has that scenario as its job
    // and no "scenarios" key.
    r = run({"assess", job, "--scenario", "Lift table", "-f", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["job"]["cli"].get<double>(), cli[1]);
    EXPECT_FALSE(json.contains("scenarios"));

    // "Lift" is only the start of two names. Names must match exactly, and the refusal lists every
    // name so the user can choose.
    r = run({"assess", job, "--scenario", "Lift"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("has no scenario \"Lift\"; its scenarios are \"As found\", \"Lift "
                         "table\", \"Lift table installed\""),
              std::string::npos)
        << r.err;

    // The text format gives each scenario a numbered heading with its name, kind and date.
    r = run({"assess", job, "-f", "text"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *head : {"Scenario 1 of 3: As found (baseline, 2026-03-02)",
                             "Scenario 2 of 3: Lift table (proposal, 2026-03-09)",
                             "Scenario 3 of 3: Lift table installed (verified, 2026-04-20)"}) {
        EXPECT_NE(r.out.find(head), std::string::npos) << head;
    }

    // A leading scenario column for a job of several; a job of one keeps its columns.
    r = run({"assess", job, "-f", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("scenario,title,", 0), 0U) << r.out.substr(0, 40);
    // Ten line ends: a header plus nine rows, one row for each sub-task in each scenario.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 10);
    EXPECT_NE(r.out.find("\nLift table installed,Palletising at the end of line 2,"),
              std::string::npos);
    // With a single scenario chosen, the leading scenario column is dropped and the header starts
    // at title.
    r = run({"assess", job, "--scenario", "As found", "-f", "csv"});
    EXPECT_EQ(r.out.rfind("title,", 0), 0U) << r.out.substr(0, 40);

    r = run({"compare", job, "-f", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json["scenarios"].size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(json["scenarios"][i]["cli"].get<double>(), cli[i]);
    }
    // From the rounded figures shown, (0.89 − 2.13) / 2.13 ≈ −0.582, which is printed as −58 %.
    EXPECT_EQ(json["scenarios"][1]["text"], "CLI 2.13 → 0.89, −58 %");
    EXPECT_EQ(json["scenarios"][1]["cli_change_percent"], -58);
    // The baseline is what the others are measured against, so it has no change of its own and the
    // field is null.
    EXPECT_TRUE(json["scenarios"][0]["cli_change_percent"].is_null());
    // The third sub-task, as seen in the second scenario, is matched to its baseline counterpart
    // by name. Its third listed change is destination.v.
    const auto &bottom = json["tasks"][2]["scenarios"][1];
    EXPECT_EQ(bottom["matched_by"], "name");
    ASSERT_EQ(bottom["changed"].size(), 4U);
    EXPECT_EQ(bottom["changed"][2]["field"], "destination.v");
    EXPECT_EQ(bottom["changed"][2]["text"], "Destination V 15 → 70 cm");

    r = run({"compare", job, "-f", "text"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Worked the same way: (1.02 − 2.13) / 2.13 ≈ −0.521, printed as −52 %.
    EXPECT_NE(r.out.find("Lift table installed  CLI 2.13 → 1.02, −52 %"), std::string::npos)
        << r.out;

    // Each format to its file; CSV one row per sub-task and scenario.
    for (const char *name : {"out.csv", "out.json", "out.xlsx", "out.txt"}) {
        // No -f is given, so the format follows from the -o name's extension. Nothing goes to
        // stdout when a file is named.
        r = run({"compare", job, "-o", name});
        ASSERT_EQ(r.status, 0) << name << r.err;
        EXPECT_TRUE(r.out.empty()) << name;
        EXPECT_GT(fs::file_size(m_dir / name), 0U) << name;
    }
    const std::string csv = read(m_dir / "out.csv");
    // The CSV written to a file has the same header plus nine rows as the CSV sent to stdout.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 10);

    // A job of one scenario has nothing to compare with.
    newJob("one.sarkelo-job");
    // The "new" command's job holds only its baseline, so compare refuses it with status 2.
    r = run({"compare", "one.sarkelo-job"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("holds one scenario, \"Baseline\"; a comparison needs a baseline and "
                         "at least one more"),
              std::string::npos)
        << r.err;
}

// A practitioner's before and after from the command line: a proposal added to the job as found,
// then the job measured again, each with the engine's figures; a bad value names its place and
// leaves the file as it was.
TEST_F(CommandTest, ScenariosAreAddedFromTheCommandLine)
{
    namespace job = sarkelo::job;
    // The job is read from the build's path and written as a copy, so every change lands on the
    // copy in m_dir.
    const std::string found = read(SARKELO_PALLETISING);
    write(m_dir / "job.sarkelo-job", found);
    Result r = run({"scenario",
                    "job.sarkelo-job",
                    "Lift table",
                    "--date",
                    "2026-03-09",
                    "--set",
                    "bottom layer.destination.v=70",
                    "--set",
                    "3.destination.h=35"});
    // Sub-tasks can be named or numbered from 1. Both "bottom layer" and "3" address tasks[2], as
    // the expected edits below show.
    ASSERT_EQ(r.status, 0) << r.err;
    auto read1 = job::readJobFile(read(m_dir / "job.sarkelo-job"));
    ASSERT_TRUE(std::holds_alternative<job::JobFile>(read1));
    job::JobFile file = std::get<job::JobFile>(read1);
    ASSERT_EQ(file.scenarios.size(), 2U);
    // With no --kind given, the new scenario is a proposal.
    EXPECT_EQ(file.scenarios[1].kind, job::ScenarioKind::Proposal);
    EXPECT_EQ(file.scenarios[1].date, "2026-03-09");
    // The copy is the baseline with the two measurements changed, and nothing else.
    job::JobFile expected = file;
    expected.scenarios[1].tasks = file.scenarios[0].tasks;
    expected.scenarios[1].tasks[2].destination->v = 70;
    expected.scenarios[1].tasks[2].destination->h = 35;
    // expected starts as a copy of what was read back, so only the new scenario's tasks can
    // differ; comparing the written text checks that the command made exactly the two edits.
    EXPECT_EQ(job::writeJobFile(expected), job::writeJobFile(file));
    const job::JobResult before = job::evaluate(job::scenarioJob(file, 0));
    const job::JobResult after = job::evaluate(job::scenarioJob(file, 1));
    // The summary line ends with the library's own change text for baseline versus proposal, so
    // the figure reported is the engine's.
    EXPECT_EQ(r.out,
              "added the proposal \"Lift table\", a copy of \"Baseline\" with 2 changes: "
                  + sarkelo::output::cliChangeText(before, after, false) + "\n");

    // --from copies the named scenario instead of the baseline, and --kind overrides the default
    // of proposal.
    r = run({"scenario",
             "job.sarkelo-job",
             "Installed",
             "--kind",
             "verified",
             "--from",
             "Lift table",
             "--set",
             "bottom layer.destination.v=62"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"compare", "job.sarkelo-job", "-f", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json["scenarios"].size(), 3U);
    EXPECT_EQ(json["scenarios"][2]["kind"], "verified");

    // The manual's worked before and after, made from the job as found by the command alone:
    // every measurement that differs from the baseline given by --set.
    write(m_dir / "manual.sarkelo-job", found);
    auto example = job::readJobFile(read(SARKELO_SCENARIOS));
    ASSERT_TRUE(std::holds_alternative<job::JobFile>(example));
    const job::JobFile &worked = std::get<job::JobFile>(example);
    // Scenario 0 is the baseline already present in the copied job, so only the later scenarios
    // are rebuilt with --set.
    for (std::size_t s = 1; s < worked.scenarios.size(); ++s) {
        const job::Scenario &scenario = worked.scenarios[s];
        std::vector<std::string> command{"scenario",
                                         "manual.sarkelo-job",
                                         scenario.name,
                                         "--kind",
                                         std::string(job::name(scenario.kind)),
                                         "--date",
                                         scenario.date};
        for (std::size_t t = 0; t < scenario.tasks.size(); ++t) {
            for (const job::FieldInfo &field : job::taskFields()) {
                const std::string value = job::fieldText(scenario.tasks[t], field.field);
                // A --set is added only for a field whose text differs from the same field of the
                // baseline sub-task at the same index, addressed by that sub-task's name.
                if (value != job::fieldText(worked.scenarios[0].tasks[t], field.field)) {
                    command.insert(
                        command.end(),
                        {"--set",
                         scenario.tasks[t].name + "." + std::string(field.key) + "=" + value});
                }
            }
        }
        r = run(command);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    auto made = job::readJobFile(read(m_dir / "manual.sarkelo-job"));
    ASSERT_TRUE(std::holds_alternative<job::JobFile>(made));
    const job::JobFile &madeFile = std::get<job::JobFile>(made);
    ASSERT_EQ(madeFile.scenarios.size(), worked.scenarios.size());
    for (std::size_t s = 0; s < worked.scenarios.size(); ++s) {
        job::Job wanted = job::scenarioJob(worked, s);
        job::Job got = job::scenarioJob(madeFile, s);
        // The engine's figure must agree for each scenario before the measurements themselves are
        // compared.
        EXPECT_EQ(job::evaluate(got).cli, job::evaluate(wanted).cli) << s;
        // The record of the sub-tasks (notes, photos) may differ; the measurements may not.
        for (job::Job *each : {&wanted, &got}) {
            // Titles and notes are cleared in both jobs, so writeJob's text compares only what the
            // --set options can set.
            each->title.clear();
            each->notes.clear();
            for (job::Task &task : each->tasks) {
                task.notes.clear();
            }
        }
        EXPECT_EQ(job::writeJob(got), job::writeJob(wanted)) << s;
    }

    // Every refusal leaves the file byte for byte.
    const std::string kept = read(m_dir / "job.sarkelo-job");
    // Each refusal's message names its cause. A new scenario would be index 3, which is why the
    // value errors cite scenarios[3]; "-4" and an impossible date are refused only when the value
    // is checked.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {{"Lift table"}, "already has a scenario \"Lift table\""},
        {{"X", "--from", "Plan B"}, "has no scenario \"Plan B\" to copy"},
        {{"X", "--set", "pallet.weight=3"}, "has no sub-task \"pallet\""},
        {{"X", "--set", "3.wait=3"}, "names no field of a sub-task"},
        {{"X", "--set", "3.weight"}, "give SUB-TASK.FIELD=VALUE"},
        {{"X", "--set", "top layer.origin.h=-4"},
         R"(scenarios[3] "X": tasks[0] "top layer": origin.h: )"},
        {{"X", "--date", "2026-02-30"}, "scenarios[3] \"X\": date: must be a date"},
        {{"X", "--kind", "baseline"}, "a job has one baseline"},
    };
    for (const auto &[arguments, expectedError] : refused) {
        std::vector<std::string> command{"scenario", "job.sarkelo-job"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        // Every refusal exits with 2, and the job file must match the snapshot byte for byte.
        r = run(command);
        EXPECT_EQ(r.status, 2) << expectedError;
        EXPECT_NE(r.err.find(expectedError), std::string::npos) << r.err;
        EXPECT_EQ(read(m_dir / "job.sarkelo-job"), kept) << expectedError;
    }
}

// A damaged scenario after the baseline is named and left out; the rest is assessed and compared,
// and the exit status says that something was left out.
TEST_F(CommandTest, ADamagedScenarioIsNamedAndTheRestAssessed)
{
    auto json = nlohmann::json::parse(read(SARKELO_SCENARIOS));
    // A string where a number belongs damages the second scenario's first sub-task only.
    json["scenarios"][1]["tasks"][0]["origin"]["h"] = "far";
    write(m_dir / "damaged.sarkelo-job", json.dump());
    for (const char *command : {"assess", "compare"}) {
        const Result r = run({command, "damaged.sarkelo-job", "-f", "json"});
        // Status 1 means output was produced but something was left out; 2 is reserved for runs
        // that produce nothing.
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("damaged.sarkelo-job: scenarios[1] \"Lift table\": tasks[0] \"top "
                             "layer\": origin.h: "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("this scenario was left out"), std::string::npos) << r.err;
        const auto out = nlohmann::json::parse(r.out);
        // The damaged scenario is dropped, so index 1 now holds the third scenario.
        ASSERT_EQ(out["scenarios"].size(), 2U) << command;
        EXPECT_EQ(out["scenarios"][1]["name"], "Lift table installed");
    }
    // A damaged baseline is the job itself: nothing is assessed.
    json["scenarios"][0]["tasks"][0]["origin"]["h"] = "far";
    write(m_dir / "damaged.sarkelo-job", json.dump());
    const Result r = run({"assess", "damaged.sarkelo-job", "-f", "json"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
}

} // namespace

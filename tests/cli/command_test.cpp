// sarkelo-cli's commands run in-process, as main() runs them, on the test's own streams: the
// options, the messages, the exit statuses and what is left on disk.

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
using sarkelo::cli::runCommandLine;
using sarkelo::cli::Streams;

const std::string kTasks
    = "name,weight,frequency,duration,h,v,a,coupling\nx,10,1,short,30,70,0,good\n";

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
    MemoryStream()
        : m_file(::open_memstream(&m_data, &m_size))
    {}
    ~MemoryStream()
    {
        close();
        std::free(m_data); // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
    }
    MemoryStream(const MemoryStream &) = delete;
    MemoryStream &operator=(const MemoryStream &) = delete;
    std::FILE *file() const { return m_file; }
    std::string text()
    {
        close();
        return {m_data, m_size};
    }

private:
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
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "sarkelo-command.XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
        m_previous = fs::current_path();
        fs::current_path(m_dir);
    }
    void TearDown() override
    {
        fs::current_path(m_previous);
        fs::remove_all(m_dir);
    }

    static std::string read(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const fs::path &path, const std::string &text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static Result run(const std::vector<std::string> &arguments)
    {
        MemoryStream out;
        MemoryStream err;
        Result result;
        result.status = runCommandLine(arguments, Streams{stdin, out.file(), err.file()});
        result.out = out.text();
        result.err = err.text();
        return result;
    }
    // The command with its standard output on a device that takes nothing.
    static Result runIntoFullDevice(const std::vector<std::string> &arguments)
    {
        std::FILE *full = std::fopen("/dev/full", "wb");
        MemoryStream err;
        Result result;
        result.status = runCommandLine(arguments, Streams{stdin, full, err.file()});
        std::fclose(full);
        result.err = err.text();
        return result;
    }
    std::size_t entries() const
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    // A starter job written by the program itself.
    void newJob(const std::string &name) const
    {
        const Result r = run({"new"});
        ASSERT_EQ(r.status, 0) << r.err;
        write(m_dir / name, r.out);
    }

    fs::path m_dir;
    fs::path m_previous;
};

TEST_F(CommandTest, OptionsAreCheckedBeforeAnythingRuns)
{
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
    for (const auto &c : cases) {
        const Result r = run(c.arguments);
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(r.status, c.status) << what << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << what << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << what << r.err;
        if (c.status != 0) {
            EXPECT_EQ(r.out, "") << what;
        }
    }
}

TEST_F(CommandTest, BadJobFileWritesNothing)
{
    write(m_dir / "bad.sarkelo-job", R"({ "format": "sarkelo-job", "version": 1, "tasks": [ })");
    write(m_dir / "earlier.json", "earlier\n");
    const Result r = run({"assess", "bad.sarkelo-job", "-o", "earlier.json", "--report", "r.pdf"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("sarkelo-cli: bad.sarkelo-job: ", 0), 0U) << r.err;
    EXPECT_EQ(read(m_dir / "earlier.json"), "earlier\n");
    EXPECT_FALSE(fs::exists(m_dir / "r.pdf"));
}

TEST_F(CommandTest, OutputsNeverReplaceTheirInputs)
{
    newJob("job.sarkelo-job");
    const std::string job = read(m_dir / "job.sarkelo-job");
    write(m_dir / "tasks.csv", kTasks);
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
        const Result r = runIntoFullDevice(arguments);
        EXPECT_EQ(r.status, 2) << arguments.front() << " " << arguments.back();
        EXPECT_NE(r.err.find("sarkelo-cli: cannot write"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("rows evaluated"), std::string::npos)
            << "no summary of a run whose output was lost: " << r.err;
    }
    EXPECT_EQ(entries(), 2U) << "no temporary file is left behind";
}

TEST_F(CommandTest, SpreadsheetToStandardOutputGoesThroughAPrivateFile)
{
    newJob("job.sarkelo-job");
    // A name planted in the temporary directory, where the program once staged its workbook.
    write(m_dir / "victim", "precious");
    fs::create_symlink(m_dir / "victim", m_dir / "sarkelo-cli.xlsx");
    ::setenv("TMPDIR", m_dir.c_str(), 1);
    const Result r = run({"assess", "job.sarkelo-job", "-f", "xlsx"});
    ::unsetenv("TMPDIR");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 2), "PK");
    EXPECT_NE(r.out.find("xl/worksheets/sheet2.xml"), std::string::npos);
    EXPECT_EQ(read(m_dir / "victim"), "precious");
    EXPECT_TRUE(fs::is_symlink(m_dir / "sarkelo-cli.xlsx"));
    EXPECT_EQ(entries(), 3U) << "the workbook's temporary file is gone";
}

TEST_F(CommandTest, NewJobReadsBackAndAssessesToJson)
{
    newJob("job.sarkelo-job");
    const Result r = run({"assess", "job.sarkelo-job"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto result = nlohmann::json::parse(r.out);
    EXPECT_TRUE(result.at("job").contains("cli"));
    EXPECT_EQ(r.err, "");
}

} // namespace

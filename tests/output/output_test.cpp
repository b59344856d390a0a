// The output library's own guards: the job's CSV written once for both programs, outputs told
// apart from inputs, and the private scratch file of a spreadsheet bound for a stream.

#include "jobcsv.h"
#include "jobtable.h"
#include "samefile.h"
#include "scratchdir.h"
#include "scratchfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <figures.h>
#include <filesystem>
#include <fstream>
#include <jobfile.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace sarkelo;

using OutputTest = ScratchDirTest;

job::Job twoTasks()
{
    job::Job job;
    job.units = job::Units::Metric;
    job::Task shelf;
    shelf.name = "Shelf, \"top\"";
    shelf.weight = 8;
    shelf.frequency = 4'000'000; // millionths of a lift a minute
    shelf.origin = {35, 120, 0, job::Coupling::Good};
    job::Task floor = shelf;
    floor.name = "Floor";
    floor.weight = 12;
    floor.origin.v = 10;
    job.tasks = {shelf, floor};
    return job;
}

std::string jobCsv(const job::Job &job)
{
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *memory = ::open_memstream(&data, &size);
    EXPECT_NE(memory, nullptr);
    output::writeJobCsv(memory, job, job::evaluate(job));
    std::fclose(memory);
    std::string text(data, size);
    std::free(data); // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
    return text;
}

// Every row leads with the job's own fields, so that a row alone says which job, units, duration
// and rule it came from; then the sub-task, quoted where it needs it.
TEST_F(OutputTest, JobCsvHasAHeaderAndOneQuotedRowPerSubTask)
{
    job::Job job = twoTasks();
    job.title = "Line 2, end";
    job.date = "2026-12-13";
    std::istringstream lines(jobCsv(job));
    std::string header;
    std::string first;
    std::string second;
    std::string more;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_FALSE(std::getline(lines, more));
    EXPECT_EQ(header.rfind("title,analyst,date,units,duration,frequency_rule,name,weight,", 0), 0U)
        << header;
    EXPECT_EQ(first.rfind("\"Line 2, end\",,2026-12-13,metric,short,next-row,\"Shelf, "
                          "\"\"top\"\"\",8,",
                          0),
              0U)
        << first;
    EXPECT_NE(second.find(",next-row,Floor,12,"), std::string::npos) << second;
}

// The table has one style and one cell a column on every row, and the inputs and results
// fall where its ranges say, so that a spreadsheet's sheets cut it right.
TEST_F(OutputTest, JobTableColumnsStylesAndCellsAgree)
{
    job::Job job = twoTasks();
    job.units = job::Units::Us;
    const output::JobTable table = output::jobTable(job, job::evaluate(job));
    ASSERT_EQ(table.styles.size(), table.columns.size());
    for (const auto &row : table.rows) {
        EXPECT_EQ(row.size(), table.columns.size());
    }
    EXPECT_EQ(table.columns[table.contextColumns], "name");
    EXPECT_EQ(table.columns[table.inputColumns], "origin_hm");
    const auto style = [&](std::string_view column) {
        const auto at = std::find(table.columns.begin(), table.columns.end(), column);
        EXPECT_NE(at, table.columns.end()) << column;
        return table.styles[static_cast<std::size_t>(at - table.columns.begin())];
    };
    EXPECT_EQ(style("origin_rwl").title, "RWL at origin (lb)");
    EXPECT_EQ(style("h").title, "Origin H (in)");
    EXPECT_EQ(style("a").title, "Origin A (degrees)");
    EXPECT_EQ(style("significant_control").figure, job::Figure::Flag);
    EXPECT_EQ(style("date").figure, job::Figure::Date);
    EXPECT_EQ(style("li").figure, job::Figure::Index);
    EXPECT_EQ(style("band_5").figure, job::Figure::Band5);
}

// A CLI that cannot be computed leaves its cell empty beside its least value and the reason.
TEST_F(OutputTest, JobCsvGivesANotComputableCliItsLowerBoundAndReason)
{
    job::Job job = twoTasks();
    job.duration = job::Duration::Long;
    job.tasks[0].frequency = 10'000'000;
    job.tasks[1].frequency = 6'000'000;
    const job::JobResult result = job::evaluate(job);
    ASSERT_FALSE(result.cli);
    ASSERT_TRUE(result.cliLowerBound && result.reason);
    const std::string text = jobCsv(job);
    const std::string reason = job::describe(*result.reason, job);
    EXPECT_NE(text.find(",," + output::numberText(*result.cliLowerBound) + ","), std::string::npos)
        << text;
    std::string quoted = "\"";
    for (const char c : reason) {
        quoted += c == '"' ? std::string(2, c) : std::string(1, c);
    }
    EXPECT_NE(text.find(quoted + "\","), std::string::npos) << text;
}

// The text output shows figures as the one rule rounds them, names a one-sub-task job's index
// its lifting index, and gives a CLI that cannot be computed with its least value and why.
TEST_F(OutputTest, JobTextShowsFiguresTowardSafety)
{
    job::Job job = twoTasks();
    job::JobResult result = job::evaluate(job);
    std::string text = output::jobText(job, result);
    ASSERT_TRUE(result.cli);
    EXPECT_NE(text.find("Composite lifting index (CLI) "
                        + figures::shownText(result.cli, figures::Kind::Index) + "\n"),
              std::string::npos)
        << text;
    const job::TaskResult &floor = result.tasks[1];
    EXPECT_NE(text.find("FIRWL " + figures::shownText(floor.firwl, figures::Kind::Limit)
                        + "   STRWL " + figures::shownText(floor.strwl, figures::Kind::Limit)
                        + "   FILI " + figures::shownText(floor.fili, figures::Kind::Index)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("limiting factor  HM"), std::string::npos) << text;

    job.tasks.resize(1);
    text = output::jobText(job, job::evaluate(job));
    EXPECT_NE(text.find("Lifting index (LI) "), std::string::npos) << text;
    EXPECT_EQ(text.find("Composite"), std::string::npos) << text;

    // 15 lifts a minute over a long day: FM is 0 once the second sub-task is added.
    job = twoTasks();
    job.duration = job::Duration::Long;
    job.tasks[0].frequency = 10'000'000;
    job.tasks[1].frequency = 6'000'000;
    result = job::evaluate(job);
    ASSERT_FALSE(result.cli);
    ASSERT_TRUE(result.cliLowerBound);
    text = output::jobText(job, result);
    EXPECT_NE(text.find("Composite lifting index (CLI) not computable; at least "
                        + figures::shownText(result.cliLowerBound, figures::Kind::Index) + ": "),
              std::string::npos)
        << text;
}

// Names are UTF-8: a column after a name with accents starts where it starts after a plain one.
TEST_F(OutputTest, JobTextKeepsColumnsInLineAfterAccentedNames)
{
    // The character column of `mark` in each line that holds it and `within`.
    const auto columnsOf
        = [](const std::string &text, const std::string &mark, const std::string &within) {
              std::vector<std::size_t> columns;
              std::istringstream lines(text);
              for (std::string line; std::getline(lines, line);) {
                  const std::size_t at = line.find(mark);
                  if (at != std::string::npos && line.find(within) != std::string::npos) {
                      columns.push_back(static_cast<std::size_t>(std::count_if(
                          line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at), [](char c) {
                              return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
                          })));
                  }
              }
              return columns;
          };
    job::Job job = twoTasks();
    job.analyst = "J. Muller";
    job.date = "2026-03-02";
    const std::vector<std::size_t> plain
        = columnsOf(output::jobText(job, job::evaluate(job)), " Date ", "Analyst");
    job.analyst = "J. Müller";
    job.tasks[0].name = "Höhe über Boden";
    job.tasks[1].name = "Fußboden";
    const std::string text = output::jobText(job, job::evaluate(job));
    EXPECT_EQ(columnsOf(text, " Date ", "Analyst"), plain) << text;
    const std::vector<std::size_t> adds = columnsOf(text, " adds ", "CLI without it");
    ASSERT_EQ(adds.size(), 2U) << text;
    EXPECT_EQ(adds[0], adds[1]) << text;
}

TEST_F(OutputTest, JobCsvOnAFullDeviceThrows)
{
    std::FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    const job::Job job = twoTasks();
    // The writer's buffer goes out in finish(); a short write there is an error, not a silence.
    EXPECT_THROW(
        {
            output::writeJobCsv(full, job, job::evaluate(job));
            if (std::fflush(full) != 0) {
                throw std::system_error(errno, std::generic_category(), "flush");
            }
        },
        std::system_error);
    std::fclose(full);
}

TEST_F(OutputTest, SameFileByInodeByLinkAndByResolvedPath)
{
    const fs::path job = m_dir / "job.sarkelo-job";
    std::ofstream(job) << "{}";
    fs::create_symlink(job, m_dir / "link");
    fs::create_hard_link(job, m_dir / "hard");
    fs::create_directory(m_dir / "sub");
    const struct
    {
        std::string a;
        std::string b;
        bool same;
    } cases[] = {
        {job.string(), job.string(), true},
        {job.string(), (m_dir / "link").string(), true},
        {job.string(), (m_dir / "hard").string(), true},
        {job.string(), (m_dir / "sub" / ".." / "job.sarkelo-job").string(), true},
        {job.string(), (m_dir / "other").string(), false},
        // Neither exists yet: the same place once resolved.
        {(m_dir / "new.pdf").string(), (m_dir / "sub" / ".." / "new.pdf").string(), true},
        {(m_dir / "new.pdf").string(), (m_dir / "new.csv").string(), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(output::sameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
    }
}

TEST_F(OutputTest, ScratchFileIsPrivateUnplantableAndLeavesNothing)
{
    // A name another user could plant in the temporary directory, as a symlink to a file of
    // ours that must stay as it is.
    const fs::path victim = m_dir / "victim";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, m_dir / "sarkelo-cli.xlsx");
    ::setenv("TMPDIR", m_dir.c_str(), 1);
    {
        output::ScratchFile scratch;
        struct stat status
        {};
        ASSERT_EQ(::stat(scratch.path().c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 077, 0U) << "no one else may read it";
        std::ofstream(scratch.path(), std::ios::binary) << "workbook bytes";

        char *data = nullptr;
        std::size_t size = 0;
        std::FILE *memory = ::open_memstream(&data, &size);
        scratch.copyTo(memory, "the test's stream");
        std::fclose(memory);
        EXPECT_EQ(std::string(data, size), "workbook bytes");
        std::free(data); // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer

        std::FILE *full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        EXPECT_THROW(scratch.copyTo(full, "/dev/full"), std::system_error);
        std::fclose(full);
    }
    ::unsetenv("TMPDIR");
    EXPECT_EQ(read(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(m_dir / "sarkelo-cli.xlsx"));
    EXPECT_EQ(entries(), 2U) << "the scratch file is gone";
}

} // namespace

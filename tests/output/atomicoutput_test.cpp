#include "atomicoutput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using sarkelo::output::AtomicOutput;

class AtomicOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "sarkelo-atomic.XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::string read(const fs::path &path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::size_t entries() const
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    fs::path m_dir;
};

TEST_F(AtomicOutputTest, ReplacesOnlyWhenCommittedAndKeepsTheMode)
{
    const fs::path target = m_dir / "results.csv";
    std::ofstream(target) << "earlier good result\n";
    ::chmod(target.c_str(), 0640);
    {
        AtomicOutput output(target.string());
        std::fputs("half a resu", output.file());
        std::fflush(output.file());
        EXPECT_EQ(read(target), "earlier good result\n") << "the target is untouched meanwhile";
        // No commit: a failure or an exception on the way out.
    }
    EXPECT_EQ(read(target), "earlier good result\n");
    EXPECT_EQ(entries(), 1U) << "the temporary file is gone";

    {
        AtomicOutput output(target.string());
        std::fputs("new result\n", output.file());
        output.commit();
    }
    EXPECT_EQ(read(target), "new result\n");
    EXPECT_EQ(entries(), 1U);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AtomicOutputTest, MissingDirectoryIsAnError)
{
    EXPECT_THROW(AtomicOutput((m_dir / "no such dir" / "x.csv").string()), std::system_error);
}

} // namespace

namespace {

// A pipe (like /dev/null, which `-o /dev/null` names) is written in place: renaming a file over
// it would replace the pipe or device itself.
TEST_F(AtomicOutputTest, APipeIsWrittenInPlaceNotReplaced)
{
    const fs::path pipe = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        AtomicOutput output(pipe.string());
        EXPECT_EQ(output.temporaryPath(), pipe.string());
        std::fputs("rows", output.file());
        output.commit();
    }
    struct stat after
    {};
    ASSERT_EQ(::stat(pipe.c_str(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
    EXPECT_EQ(entries(), 1U) << "no temporary file beside it";
    char text[8] = {};
    EXPECT_EQ(::read(reader, text, sizeof text), 4);
    EXPECT_STREQ(text, "rows");
    ::close(reader);
}

} // namespace

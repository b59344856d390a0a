#include "atomicoutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using sarkelo::cli::AtomicOutput;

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

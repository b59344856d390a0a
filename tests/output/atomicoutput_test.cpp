#include "atomicoutput.h"

#include "scratchdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using sarkelo::output::AtomicOutput;
using sarkelo::output::Pipes;

class AtomicOutputTest : public ScratchDirTest
{
protected:
    // A planted FIFO or a lock must never hang a run: fail the test instead of waiting.
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        ::alarm(30);
    }
    void TearDown() override
    {
        ::alarm(0);
        ScratchDirTest::TearDown();
    }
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

// The window's writes refuse a FIFO, with a reader or without one, and never wait on it; a
// device is still written in place.
TEST_F(AtomicOutputTest, RefusingPipesRefusesAFifoAndWritesADevice)
{
    const fs::path pipe = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto refusal = [&] {
        try {
            AtomicOutput output(pipe.string(), Pipes::Refuse);
        } catch (const std::system_error &error) {
            return error.code();
        }
        return std::error_code();
    };
    EXPECT_EQ(refusal(), AtomicOutput::pipeRefused()) << "no reader";
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(refusal(), AtomicOutput::pipeRefused()) << "a reader";
    char text[8] = {};
    EXPECT_LE(::read(reader, text, sizeof text), 0) << "nothing written";
    ::close(reader);
    EXPECT_EQ(entries(), 1U) << "no temporary file beside it";

    AtomicOutput null("/dev/null", Pipes::Refuse);
    null.write("rows");
    EXPECT_NO_THROW(null.commit());
}

} // namespace

namespace {

std::string errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::system_error &error) {
        return error.what();
    }
    return "no error";
}

void writeAndCommit(const std::string &target, const std::string &text)
{
    AtomicOutput output(target);
    std::fwrite(text.data(), 1, text.size(), output.file());
    output.commit();
}

// A device that refuses every write: the failure is reported with the system's reason.
TEST_F(AtomicOutputTest, AFailedWriteToADeviceIsReportedWithItsReason)
{
    EXPECT_EQ(errorOf([] { writeAndCommit("/dev/full", "a result"); }),
              "cannot write /dev/full: No space left on device");
}

// A full disk: the earlier file stays byte for byte and nothing is left beside it. Needs a
// file system of our own to fill, which only root may mount.
TEST_F(AtomicOutputTest, AFullDiskKeepsTheEarlierFile)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a small tmpfs to fill needs root";
    }
    const fs::path disk = m_dir / "disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    const fs::path target = disk / "results.csv";
    const std::string earlier(10000, 'e');
    std::ofstream(target) << earlier;
    const std::string larger(100000, 'n');
    EXPECT_EQ(errorOf([&] { writeAndCommit(target.string(), larger); }),
              "cannot write " + target.string() + ": No space left on device");
    EXPECT_EQ(read(target), earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 1);
    ::umount(disk.c_str());
}

// The link stays a link; the file it points to is replaced and keeps its mode.
TEST_F(AtomicOutputTest, ALinkedTargetReplacesTheFileItPointsTo)
{
    fs::create_directory(m_dir / "real");
    const fs::path real = m_dir / "real" / "results.csv";
    std::ofstream(real) << "earlier\n";
    ::chmod(real.c_str(), 0604);
    const fs::path link = m_dir / "link.csv";
    fs::create_symlink("real/results.csv", link);
    writeAndCommit(link.string(), "new\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(real), "new\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "real"), fs::directory_iterator()), 1);

    // A dangling link names the file to create; a loop is an error that says so.
    const fs::path dangling = m_dir / "dangling.csv";
    fs::create_symlink("real/new.csv", dangling);
    writeAndCommit(dangling.string(), "made\n");
    EXPECT_EQ(read(m_dir / "real" / "new.csv"), "made\n");
    fs::create_symlink("loop-b", m_dir / "loop-a");
    fs::create_symlink("loop-a", m_dir / "loop-b");
    const std::string loop = (m_dir / "loop-a").string();
    EXPECT_EQ(errorOf([&] { writeAndCommit(loop, "x"); }),
              "cannot write " + loop + ": Too many levels of symbolic links");
}

// In a sticky folder anyone may write, another user's link is not followed (as the kernel
// refuses to for an open): a planted /tmp name cannot send the output elsewhere.
TEST_F(AtomicOutputTest, AnotherUsersLinkInAStickyFolderIsRefused)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "planting a link as another user needs root";
    }
    const fs::path shared = m_dir / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const fs::path victim = m_dir / "victim";
    std::ofstream(victim) << "precious\n";
    const fs::path planted = shared / "out.xlsx";
    fs::create_symlink(victim, planted);
    ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
    EXPECT_EQ(errorOf([&] { writeAndCommit(planted.string(), "workbook"); }),
              "cannot write " + planted.string() + ": Permission denied");
    EXPECT_EQ(read(victim), "precious\n");
    EXPECT_TRUE(fs::is_symlink(planted));
}

TEST_F(AtomicOutputTest, AReplacedFileKeepsItsOwner)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    const fs::path target = m_dir / "theirs.csv";
    std::ofstream(target) << "earlier\n";
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    writeAndCommit(target.string(), "new\n");
    struct stat after
    {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 65534U);
    EXPECT_EQ(after.st_gid, 65534U);
}

// Names of our pattern planted by someone else: never followed, never waited on, never
// removed unless they are our own unlocked leftovers.
TEST_F(AtomicOutputTest, PlantedNamesAreNeitherFollowedNorRemoved)
{
    const fs::path victim = m_dir / "victim";
    std::ofstream(victim) << "precious\n";
    fs::create_symlink(victim, m_dir / ".results.csv.sarkelo-tmp.AAAAAA");
    ASSERT_EQ(::mkfifo((m_dir / ".results.csv.sarkelo-tmp.BBBBBB").c_str(), 0600), 0);
    fs::create_directory(m_dir / ".results.csv.sarkelo-tmp.CCCCCC");
    std::ofstream(m_dir / ".results.csv.DDDDDD") << "not our naming\n";

    writeAndCommit((m_dir / "results.csv").string(), "rows\n");
    EXPECT_EQ(read(m_dir / "results.csv"), "rows\n");
    EXPECT_EQ(read(victim), "precious\n");
    EXPECT_TRUE(fs::is_symlink(m_dir / ".results.csv.sarkelo-tmp.AAAAAA"));
    EXPECT_TRUE(fs::is_fifo(m_dir / ".results.csv.sarkelo-tmp.BBBBBB"));
    EXPECT_TRUE(fs::is_directory(m_dir / ".results.csv.sarkelo-tmp.CCCCCC"));
    EXPECT_TRUE(fs::exists(m_dir / ".results.csv.DDDDDD"));
}

// A run killed by SIGKILL leaves its temporary file; the next run into the directory removes it,
// but not the file of a run still writing (it holds the lock).
TEST_F(AtomicOutputTest, TheNextRunRemovesAKilledRunsLeftoverButNotALiveOne)
{
    const fs::path target = m_dir / "results.csv";
    std::ofstream(target) << "earlier\n";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicOutput output(target.string());
        std::fputs("half", output.file());
        std::fflush(output.file());
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(entries(), 2U) << "the killed run's temporary file";

    const fs::path live = m_dir / ".other.csv.sarkelo-tmp.LIVE00";
    std::ofstream(live) << "being written\n";
    const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    writeAndCommit((m_dir / "other.csv").string(), "done\n");
    EXPECT_EQ(read(target), "earlier\n");
    EXPECT_TRUE(fs::exists(live)) << "a live writer's file stays";
    EXPECT_EQ(entries(), 3U) << "target, other.csv and the live file";
    ::close(held);
    AtomicOutput::removeLeftovers(m_dir.string());
    EXPECT_FALSE(fs::exists(live)) << "once unlocked it is a leftover";
}

} // namespace

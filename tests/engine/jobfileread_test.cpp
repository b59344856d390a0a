#include "jobfileread.h"

#include "jobfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sarkelo::job {
namespace {

namespace fs = std::filesystem;

const std::string kGood = R"({"format": "sarkelo-job", "version": 1, "duration": "short",
    "tasks": [{"name": "Box", "weight": 5, "frequency": 1, "distance": 20,
               "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}}]})";

// Nothing may follow the job: the parser would stop at a NUL byte and take the rest unread.
TEST(JobFile, NothingMayFollowTheJob)
{
    using namespace std::string_literals;
    const std::string nulRefused = "the file is not valid JSON: a NUL byte (a job file is text)";
    const struct
    {
        std::string text;
        std::string expected; // FileError::text(), or empty for a job
    } cases[] = {
        {kGood + "\n", ""},
        {kGood + "garbage",
         "line 3: the file is not valid JSON: syntax error while parsing value - invalid literal; "
         "last read: '\"good\"}}]}g'; expected end of input"},
        {kGood + "\0garbage"s, "line 3: " + nulRefused},
        {kGood + "\n\0"s, "line 4: " + nulRefused},
        {"\0"s + kGood, "line 1: " + nulRefused},
        {R"({"format": "sarkelo-job", "version": 1, "title": "a)" + "\0"s + R"(b"})",
         "line 1: " + nulRefused},
        // What the parser builds is bounded before it is built.
        {std::string(1 << 20, '['), "the file nests deeper than any job (64 levels)"},
        {"[" +
             [] {
                 std::string many;
                 for (int i = 0; i < 200'000; ++i) {
                     many += "1,";
                 }
                 return many;
             }()
             + "1]",
         "the file holds more values than any job (100000)"},
    };
    for (const auto &c : cases) {
        const auto result = readJob(c.text);
        const auto *error = std::get_if<FileError>(&result);
        EXPECT_EQ(error == nullptr ? "" : error->text(), c.expected);
    }
}

class JobFileReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "sarkelo-read.XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
        // A FIFO must be refused, not waited on: a hang fails the test.
        ::alarm(30);
    }
    void TearDown() override
    {
        ::alarm(0);
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
};

// Only a regular file is read; every other kind is refused by name, at once.
TEST_F(JobFileReadTest, ReadsOnlyRegularFilesWithinTheLimit)
{
    const fs::path job = m_dir / "job.sarkelo-job";
    std::ofstream(job) << kGood;
    const fs::path fifo = m_dir / "fifo.sarkelo-job";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = m_dir / "socket.sarkelo-job";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    const fs::path huge = m_dir / "huge.sarkelo-job";
    std::ofstream(huge).close();
    fs::resize_file(huge, kMaxFileBytes + 1); // sparse: costs no disk
    fs::create_symlink("loop-b", m_dir / "loop-a");
    fs::create_symlink("loop-a", m_dir / "loop-b");

    const struct
    {
        fs::path path;
        std::size_t limit;
        std::string expected; // empty when read
    } cases[] = {
        {job, kMaxFileBytes, ""},
        {job, kGood.size(), ""},
        {job,
         kGood.size() - 1,
         "is larger than any job file (" + std::to_string(kGood.size()) + " bytes; the limit is "
             + std::to_string(kGood.size() - 1) + " bytes)"},
        {huge,
         kMaxFileBytes,
         "is larger than any job file (134217729 bytes; the limit is 128 MiB)"},
        {fifo, kMaxFileBytes, "is a FIFO (named pipe), not a job file"},
        {socketPath, kMaxFileBytes, "is a socket, not a job file"},
        {"/dev/zero", kMaxFileBytes, "is a device, not a job file"},
        {"/dev/urandom", kMaxFileBytes, "is a device, not a job file"},
        {m_dir, kMaxFileBytes, "is a folder, not a job file"},
        {m_dir / "missing", kMaxFileBytes, "cannot be read: No such file or directory"},
        {m_dir / "loop-a", kMaxFileBytes, "cannot be read: Too many levels of symbolic links"},
        // A regular file whose size says 0 yet holds more: the limit is kept while reading.
        {"/proc/self/maps", 64, "grew past the limit of 64 bytes while it was read"},
    };
    for (const auto &c : cases) {
        std::string bytes = "earlier";
        const auto refused = readJobFileBytes(c.path.string(), bytes, c.limit);
        EXPECT_EQ(refused.value_or(""), c.expected) << c.path;
        if (!refused) {
            EXPECT_EQ(bytes, kGood);
        }
    }
    ::close(listening);
}

} // namespace
} // namespace sarkelo::job

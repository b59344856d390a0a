/*
 * Creates a private temporary file for a writer that opens files only by path, then copies what it
 * wrote to a stream. The constructor tries an unnamed O_TMPFILE file reached through
 * /proc/self/fd, falling back to mkostemp; the destructor unlinks only that named fallback, then
 * closes the descriptor. copyTo reads through the descriptor from offset zero, so the file's own
 * position does not matter.
 */
#include "scratchfile.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sarkelo::output {

namespace {

std::string temporaryDirectory()
{
    const char *tmpdir = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is taken; unset, empty or relative means /tmp.
    return tmpdir != nullptr && tmpdir[0] == '/' ? std::string(tmpdir) : std::string("/tmp");
}

} // namespace

ScratchFile::ScratchFile()
{
    m_directory = temporaryDirectory();
    const std::string &directory = m_directory;
    // An unnamed file has nothing to plant or to leave behind; the writer reopens it through
    // /proc, which names this process's descriptor and nothing else.
    m_fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd >= 0) {
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
        // Without /proc the path cannot be reopened by the writer, so the unnamed file is useless.
        if (::access(m_path.c_str(), W_OK) == 0) {
            return;
        }
        ::close(m_fd); // no /proc: fall back to a named file
    }
    m_path = directory + "/sarkelo-cli-XXXXXX";
    // mkostemp fills the XXXXXX of m_path in place, so m_path then names the file it made.
    m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
    if (m_fd < 0) {
        throw std::system_error(
            errno, std::generic_category(), "cannot create a temporary file in " + directory);
    }
    m_named = true;
}

ScratchFile::~ScratchFile()
{
    if (m_named) {
        ::unlink(m_path.c_str());
    }
    ::close(m_fd);
}

void ScratchFile::copyTo(std::FILE *out, const std::string &where) const
{
    const auto fail
        = [&] { throw std::system_error(errno, std::generic_category(), "cannot write " + where); };
    std::array<char, 65536> buffer{};
    for (off_t at = 0;;) {
        // pread takes an explicit offset and leaves the descriptor's position unchanged.
        const ssize_t got = ::pread(m_fd, buffer.data(), buffer.size(), at);
        if (got < 0) {
            if (errno == EINTR) {
                // An interrupted read is retried at the same offset.
                continue;
            }
            throw std::system_error(
                errno, std::generic_category(), "cannot read the temporary file");
        }
        if (got == 0) {
            break;
        }
        const auto size = static_cast<std::size_t>(got);
        if (std::fwrite(buffer.data(), 1, size, out) != size) {
            fail();
        }
        at += got;
    }
    if (std::fflush(out) != 0) {
        fail();
    }
}

} // namespace sarkelo::output

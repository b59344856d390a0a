/*
 * Reads a job file into memory within a byte limit. readJobFileBytes stats the path and refuses
 * anything that is not a regular file, naming its kind; it then opens the file without blocking
 * and hands the descriptor to readAll. readAll checks the kind and size again on the open
 * descriptor and reads into a buffer that grows but never past one byte over the limit. Descriptor
 * closes the file on every return, and running out of memory comes back as a message rather than
 * an exception.
 */
#include "jobfileread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace sarkelo::job {
namespace {

// Whole mebibytes print as such: 134217728 gives "128 MiB", while 1000 gives "1000 bytes".
std::string limitText(std::size_t limit)
{
    return limit % (std::size_t{1} << 20) == 0 ? std::to_string(limit >> 20) + " MiB"
                                               : std::to_string(limit) + " bytes";
}

// Returns words that follow the file's name, or nothing for a regular file; each kind of special
// file is named before the general refusal.
std::optional<std::string> notAFile(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "is a folder, not a job file";
    }
    if (S_ISFIFO(mode)) {
        return "is a FIFO (named pipe), not a job file";
    }
    if (S_ISSOCK(mode)) {
        return "is a socket, not a job file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "is a device, not a job file";
    }
    if (!S_ISREG(mode)) {
        return "is not a regular file";
    }
    return std::nullopt;
}

// Owns one descriptor and closes it when it leaves scope; copying is deleted so no descriptor is
// closed twice, and a negative one from a failed open is never closed.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::optional<std::string> readAll(int fd, std::string &bytes, std::size_t limit)
{
    struct stat status
    {};
    if (::fstat(fd, &status) != 0) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    if (auto refused = notAFile(status.st_mode)) {
        return refused;
    }
    const auto tooLarge = [&](std::size_t size) {
        return "is larger than any job file (" + std::to_string(size) + " bytes; the limit is "
               + limitText(limit) + ")";
    };
    // A size of zero or less skips this test; the read loop below still bounds what is read.
    if (status.st_size > 0 && static_cast<std::size_t>(status.st_size) > limit) {
        return tooLarge(static_cast<std::size_t>(status.st_size));
    }
    bytes.clear();
    // One byte more than the limit: reading it proves the file grew past the limit.
    bytes.resize(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1);
    std::size_t used = 0;
    // A file reported as 10 bytes starts with an 11-byte buffer; when it is full, the buffer
    // doubles to 22, capped at limit + 1, and a full buffer past the limit is refused.
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() > limit) {
                return "grew past the limit of " + limitText(limit) + " while it was read";
            }
            bytes.resize(std::min(limit + 1, bytes.size() * 2));
        }
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        // A read cut short by a signal is simply retried.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::string("cannot be read: ") + std::strerror(errno);
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    if (used > limit) {
        return tooLarge(used);
    }
    bytes.resize(used);
    return std::nullopt;
}

} // namespace

std::optional<std::string> readJobFileBytes(const std::string &path,
                                            std::string &bytes,
                                            std::size_t limit)
{
    // The kind is told before opening: opening a socket fails with a less helpful reason.
    struct stat named
    {};
    if (::stat(path.c_str(), &named) != 0) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    if (auto refused = notAFile(named.st_mode)) {
        return refused;
    }
    // O_NONBLOCK: a FIFO put in the file's place meanwhile opens at once and is refused by
    // fstat, instead of waiting for a writer.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    // The allocation itself may fail for a large file; shrinking releases what was taken before
    // reporting.
    try {
        return readAll(file.get(), bytes, limit);
    } catch (const std::bad_alloc &) {
        bytes.clear();
        bytes.shrink_to_fit();
        return "is too large to read into memory";
    } catch (const std::length_error &) {
        bytes.clear();
        return "is too large to read into memory";
    }
}

} // namespace sarkelo::job

#include "atomicoutput.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sarkelo::output {

// stdio reports a failed write only as a flag; this sink keeps the first failure's reason, so
// that commit() can say why (glibc's fopencookie: no library wraps a descriptor this way).
struct AtomicOutput::Sink
{
    int fd = -1;
    int error = 0;
};

namespace {

// The signal handler may only read fixed storage: the paths of the open temporary files.
constexpr int kSlots = 4;
constexpr std::size_t kPathMax = 4096;
// Links followed before giving up, as the kernel does (ELOOP).
constexpr int kMaxLinks = 40;
// Room kept in a name for the dot, the mark and mkstemp's six characters.
constexpr std::size_t kMaxBase = 200;
constexpr int kCreateAttempts = 8;
std::array<std::array<char, kPathMax>, kSlots> g_paths{};
std::array<std::atomic<bool>, kSlots> g_used{};

int claimSlot(const std::string &path)
{
    if (path.size() >= kPathMax) {
        return -1;
    }
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        auto &used = g_used[static_cast<std::size_t>(i)];
        if (used.load() || !used.compare_exchange_strong(expected, true)) {
            continue;
        }
        auto &slot = g_paths[static_cast<std::size_t>(i)];
        std::memcpy(slot.data(), path.c_str(), path.size() + 1);
        return i;
    }
    return -1;
}

void releaseSlot(int slot)
{
    if (slot >= 0) {
        g_used[static_cast<std::size_t>(slot)].store(false);
    }
}

extern "C" void removeAndDie(int signal)
{
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[static_cast<std::size_t>(i)].load()) {
            ::unlink(g_paths[static_cast<std::size_t>(i)].data());
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

ssize_t sinkWrite(void *cookie, const char *data, std::size_t size)
{
    auto *sink = static_cast<AtomicOutput::Sink *>(cookie);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(sink->fd, data + done, size - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (sink->error == 0) {
                sink->error = written < 0 ? errno : ENOSPC;
            }
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<std::size_t>(written);
    }
    return static_cast<ssize_t>(done);
}

int sinkClose(void *cookie)
{
    auto *sink = static_cast<AtomicOutput::Sink *>(cookie);
    const int closed = ::close(sink->fd);
    if (closed != 0 && sink->error == 0) {
        sink->error = errno;
    }
    sink->fd = -1;
    return closed;
}

std::string directoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path names after following its symbolic links; a dangling link names the file it
// would create. Throws std::system_error(ELOOP) for a loop.
std::string resolveLinks(std::string path, const std::string &target)
{
    for (int hops = 0;; ++hops) {
        struct stat status
        {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        if (hops == kMaxLinks) {
            throw std::system_error(ELOOP, std::generic_category(), "cannot write " + target);
        }
        // As the kernel's protected_symlinks does for an open: in a sticky folder that anyone
        // may write (/tmp), a link planted by another user is not followed.
        struct stat folder
        {};
        const std::string parent = directoryOf(path);
        if (::stat(parent.empty() ? "." : parent.c_str(), &folder) == 0
            && (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH)
            && status.st_uid != ::geteuid() && status.st_uid != folder.st_uid) {
            throw std::system_error(EACCES, std::generic_category(), "cannot write " + target);
        }
        std::array<char, kPathMax> link{};
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size() - 1);
        if (length < 0) {
            return path;
        }
        const std::string to(link.data(), static_cast<std::size_t>(length));
        path = to.starts_with('/') ? to : directoryOf(path) + to;
    }
}

bool isOurTemporaryName(std::string_view name)
{
    constexpr std::size_t kRandom = 6;
    const std::size_t mark = name.rfind(AtomicOutput::kMark);
    return name.starts_with('.') && mark != std::string_view::npos && mark > 0
           && name.size() == mark + AtomicOutput::kMark.size() + kRandom;
}

} // namespace

AtomicOutput::AtomicOutput(std::string target, Pipes pipes)
    : m_target(std::move(target))
{
    m_path = resolveLinks(m_target, m_target);
    // A device or a pipe is written in place: a file renamed over it would replace the device.
    struct stat existing
    {};
    const bool exists = ::stat(m_path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        const bool refuse = pipes == Pipes::Refuse;
        const int fd
            = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (refuse ? O_NONBLOCK : 0));
        if (fd < 0) {
            // Without a reader, a FIFO opened without waiting fails with ENXIO.
            if (refuse && errno == ENXIO) {
                throw std::system_error(pipeRefused(), "cannot write " + m_target);
            }
            fail(errno, "cannot write " + m_target);
        }
        if (refuse) {
            struct stat opened
            {};
            if (::fstat(fd, &opened) != 0 || S_ISFIFO(opened.st_mode)) {
                ::close(fd);
                throw std::system_error(pipeRefused(), "cannot write " + m_target);
            }
            // A device is then written as usual, waiting where it makes the writer wait.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
        m_sink = new Sink{fd, 0};
        m_inPlace = true;
    } else {
        const std::string directory = directoryOf(m_path);
        removeLeftovers(directory);
        createTemporary(directory, m_path.substr(directory.size()));
        // mkstemp makes the file private; give it the owner and mode the target has, or the
        // mode a new file would get.
        mode_t mode = 0;
        if (exists) {
            mode = existing.st_mode & 07777;
            if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
                // Only root may give a file away; a member of the group may still keep it.
                if (::fchown(m_sink->fd, existing.st_uid, existing.st_gid) != 0) {
                    (void)::fchown(m_sink->fd, static_cast<uid_t>(-1), existing.st_gid);
                }
            }
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(m_sink->fd, mode);
    }
    m_file = ::fopencookie(
        m_sink, "wb", cookie_io_functions_t{nullptr, sinkWrite, nullptr, sinkClose});
    if (m_file == nullptr) {
        const int error = errno;
        ::close(m_sink->fd);
        delete m_sink;
        m_sink = nullptr;
        if (!m_temporary.empty()) {
            ::unlink(m_temporary.c_str());
            releaseSlot(m_slot);
        }
        fail(error, "cannot write " + m_target);
    }
}

void AtomicOutput::createTemporary(const std::string &directory, const std::string &base)
{
    const std::string pattern
        = directory + "." + base.substr(0, kMaxBase) + std::string(kMark) + "XXXXXX";
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string name = pattern;
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            fail(errno, "cannot write " + m_target);
        }
        // Locked before anything is written; another run's clean-up may have taken the name
        // between its creation and the lock, so the name must still be this file.
        struct stat opened
        {};
        struct stat named
        {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0
            && ::lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino) {
            m_temporary = std::move(name);
            m_slot = claimSlot(m_temporary);
            m_sink = new Sink{fd, 0};
            return;
        }
        ::close(fd);
    }
    fail(EAGAIN, "cannot write " + m_target);
}

AtomicOutput::~AtomicOutput()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
    delete m_sink;
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        releaseSlot(m_slot);
    }
}

std::error_code AtomicOutput::pipeRefused()
{
    // Its own category, as no errno says "this would wait for a reader".
    class Category final : public std::error_category
    {
    public:
        const char *name() const noexcept override { return "sarkelo output"; }
        std::string message(int) const override
        {
            return "It is a FIFO (named pipe), not a file: writing to it would wait until "
                   "something reads it.";
        }
    };
    static const Category category;
    return {1, category};
}

void AtomicOutput::fail(int error, const std::string &what) const
{
    throw std::system_error(error, std::generic_category(), what);
}

void AtomicOutput::write(std::string_view text)
{
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), m_file) != text.size()) {
        fail(m_sink->error != 0 ? m_sink->error : EIO, "cannot write " + m_target);
    }
}

void AtomicOutput::commit()
{
    const std::string what = "cannot write " + m_target;
    // Writers that write by name share the inode, so syncing this descriptor syncs them too.
    // A device or pipe has nothing to sync and nothing to rename.
    const bool flushed = std::fflush(m_file) == 0 && std::ferror(m_file) == 0;
    if (!flushed || m_sink->error != 0) {
        fail(m_sink->error != 0 ? m_sink->error : EIO, what);
    }
    if (!m_inPlace && ::fsync(m_sink->fd) != 0) {
        fail(errno, what);
    }
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (closed != 0 || m_sink->error != 0) {
        fail(m_sink->error != 0 ? m_sink->error : EIO, what);
    }
    if (m_inPlace) {
        return;
    }
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        fail(errno, "cannot replace " + m_target);
    }
    releaseSlot(m_slot);
    m_temporary.clear();
    // The rename itself lasts only once the directory is on disk too.
    const std::string directory = directoryOf(m_path);
    const int dirFd
        = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void AtomicOutput::removeLeftovers(const std::string &directory)
{
    const std::string prefix
        = directory.empty() || directory.ends_with('/') ? directory : directory + "/";
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(
        ::opendir(prefix.empty() ? "." : prefix.c_str()), ::closedir);
    if (!listing) {
        return;
    }
    while (const dirent *entry = ::readdir(listing.get())) {
        if (!isOurTemporaryName(entry->d_name)) {
            continue;
        }
        const std::string path = prefix + entry->d_name;
        // Never through a link, never blocking on a planted FIFO.
        const int fd
            = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            continue;
        }
        struct stat opened
        {};
        struct stat named
        {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
}

void AtomicOutput::removeOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, removeAndDie);
    }
}

} // namespace sarkelo::output

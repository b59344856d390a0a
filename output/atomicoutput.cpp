#include "atomicoutput.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sarkelo::output {

namespace {

// The signal handler may only read fixed storage: the paths of the open temporary files.
constexpr int kSlots = 4;
constexpr std::size_t kPathMax = 4096;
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

[[noreturn]] void fail(const std::string &what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

AtomicOutput::AtomicOutput(std::string target)
    : m_target(std::move(target))
{
    // A device or a pipe (-o /dev/null, a FIFO) is written in place: a file renamed over it
    // would replace the device itself.
    struct stat existing
    {};
    if (::stat(m_target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        m_file = std::fopen(m_target.c_str(), "wb");
        if (m_file == nullptr) {
            fail("cannot open " + m_target);
        }
        m_inPlace = true;
        return;
    }
    const std::size_t slash = m_target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : m_target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    m_temporary = directory + "." + base + ".XXXXXX";
    const int fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        fail("cannot create a file in the directory of " + m_target);
    }
    m_slot = claimSlot(m_temporary);

    // mkstemp makes the file private; give it the mode the target has, or a new file would get.
    mode_t mode = 0;
    if (::stat(m_target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    m_file = ::fdopen(fd, "wb");
    if (m_file == nullptr) {
        ::close(fd);
        ::unlink(m_temporary.c_str());
        releaseSlot(m_slot);
        fail("cannot open " + m_temporary);
    }
}

AtomicOutput::~AtomicOutput()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        releaseSlot(m_slot);
    }
}

void AtomicOutput::commit()
{
    // Writers that write by name share the inode, so syncing this descriptor syncs them too.
    // A device or pipe has nothing to sync and nothing to rename.
    if (std::fflush(m_file) != 0 || (!m_inPlace && ::fsync(::fileno(m_file)) != 0)) {
        fail("cannot write " + m_target);
    }
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (closed != 0) {
        fail("cannot write " + m_target);
    }
    if (m_inPlace) {
        return;
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        fail("cannot replace " + m_target);
    }
    releaseSlot(m_slot);
    m_temporary.clear();
}

void AtomicOutput::removeOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, removeAndDie);
    }
}

} // namespace sarkelo::output

#pragma once

// Output to a named file goes to a temporary file beside it, renamed over the target only when
// every write, the flush and the sync have succeeded: an interrupted or failed run leaves an
// earlier result as it was, and no temporary file behind.
//
// - The temporary file has a unique name (mkstemp) in the target's directory, hidden and marked
//   as ours: ".NAME.sarkelo-tmp.XXXXXX". It is locked (flock) for as long as it is written, so
//   that a later run can tell the leftovers of a killed run (unlocked) from a live writer's.
// - A target that is a symbolic link stays a link: the file it points to is replaced.
// - A replaced file keeps its mode, and its owner and group where the system permits.
// - A device or a pipe (-o /dev/null, a FIFO) is written in place, never replaced; or, with
//   Pipes::Refuse (the window, which must never hang on a write), a FIFO is refused: it is opened
//   without waiting and judged by the file opened, so that one put in place after a check cannot
//   block the writer either. The refusal's code is pipeRefused().
// - Every failure throws std::system_error whose text names the file and the system's reason:
//   "cannot write r.pdf: No space left on device".

#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

namespace sarkelo::output {

// What a FIFO as the target gets: written as a shell's `>` would, waiting for a reader, or refused.
enum class Pipes : unsigned char {
    Write,
    Refuse
};

class AtomicOutput final
{
public:
    // Creates the temporary file in the target's directory, after removing the leftovers of
    // killed runs there; throws std::system_error.
    explicit AtomicOutput(std::string target, Pipes pipes = Pipes::Write);
    ~AtomicOutput(); // removes the temporary file unless committed
    AtomicOutput(const AtomicOutput &) = delete;
    AtomicOutput &operator=(const AtomicOutput &) = delete;

    // Every write through it is checked: the first failure is kept and reported by commit().
    std::FILE *file() { return m_file; }
    // Writes the whole text; a failure throws std::system_error naming the target.
    void write(std::string_view text);
    // For writers that open the file themselves by name (the spreadsheet and the PDF).
    const std::string &temporaryPath() const { return m_inPlace ? m_path : m_temporary; }
    // The file that commit() replaces: the target, or the file a symbolic link points to.
    const std::string &resolvedPath() const { return m_path; }
    // Checks every write, flushes, syncs and renames into place; throws std::system_error.
    void commit();

    // On SIGINT, SIGTERM or SIGHUP, remove the temporary files still open, then die of the
    // signal as usual. SIGKILL cannot be caught: the next run into the directory cleans up.
    static void removeOnSignals();

    // Removes our temporary files that a killed run left in `directory` ("" for the current
    // one): only regular files of this user with our naming whose lock no live process holds.
    static void removeLeftovers(const std::string &directory);

    // The code of a FIFO refused under Pipes::Refuse; its message says why.
    static std::error_code pipeRefused();

    // The mark in our temporary files' names.
    static constexpr std::string_view kMark = ".sarkelo-tmp.";

    struct Sink; // the checked writes under file()

private:
    void createTemporary(const std::string &directory, const std::string &base);
    [[noreturn]] void fail(int error, const std::string &what) const;

    std::string m_target; // as given, for messages
    std::string m_path;   // the file replaced in the end
    std::string m_temporary;
    std::FILE *m_file = nullptr;
    Sink *m_sink = nullptr;
    int m_slot = -1;
    bool m_inPlace = false; // a device or pipe, written directly
};

} // namespace sarkelo::output

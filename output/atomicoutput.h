#pragma once

// Output to a named file goes to a temporary file beside it, renamed over the target only when
// it is complete: an interrupted or failed run leaves an earlier result as it was.

#include <cstdio>
#include <string>

namespace sarkelo::output {

class AtomicOutput final
{
public:
    // Creates the temporary file in the target's directory; throws std::system_error.
    explicit AtomicOutput(std::string target);
    ~AtomicOutput(); // removes the temporary file unless committed
    AtomicOutput(const AtomicOutput &) = delete;
    AtomicOutput &operator=(const AtomicOutput &) = delete;

    std::FILE *file() { return m_file; }
    // For writers that open the file themselves by name (the spreadsheet and the PDF).
    const std::string &temporaryPath() const { return m_inPlace ? m_target : m_temporary; }
    // Flushes, syncs and renames into place; throws std::system_error.
    void commit();

    // On SIGINT, SIGTERM or SIGHUP, remove the temporary files still open, then die of the
    // signal as usual.
    static void removeOnSignals();

private:
    std::string m_target;
    std::string m_temporary;
    std::FILE *m_file = nullptr;
    int m_slot = -1;
    bool m_inPlace = false; // a device or pipe, written directly
};

} // namespace sarkelo::output

#pragma once

// A private temporary file for a writer that writes only by name (the spreadsheet library) when
// the result goes to a stream: the spreadsheet bound for standard output is made here, then
// copied. Its name is never one another user could have made or could guess: an unnamed file
// in $TMPDIR (or /tmp) reached through this process's own descriptor, or where the file system
// has no unnamed files, one made by mkstemp, with mode 0600 and removed when done.

#include <cstdio>
#include <string>

namespace sarkelo::output {

class ScratchFile final
{
public:
    ScratchFile(); // throws std::system_error
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    // The name to hand the writer; it opens the file this object made, and no other.
    const std::string &path() const { return m_path; }
    // The file as a message names it: "a temporary file in /tmp".
    std::string description() const { return "a temporary file in " + m_directory; }
    // Copies what the writer left in the file to `out`, named `where` in an error; throws
    // std::system_error when `out` does not take it all.
    void copyTo(std::FILE *out, const std::string &where) const;

private:
    int m_fd = -1;
    std::string m_path;
    std::string m_directory;
    bool m_named = false; // made by mkstemp: removed by name when done
};

} // namespace sarkelo::output

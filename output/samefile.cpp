/*
 * Decides whether two paths name one file: by device and inode when both exist, false when exactly
 * one does, else by their absolute, weakly canonical forms.
 */
#include "samefile.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace sarkelo::output {

bool sameFile(const std::string &a, const std::string &b)
{
    struct stat first
    {};
    struct stat second
    {};
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    if (firstExists != secondExists) {
        return false;
    }
    std::error_code error;
    const auto resolved = [&](const std::string &path) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    };
    const auto resolvedA = resolved(a);
    const auto resolvedB = resolved(b);
    // Both resolutions share one error code, so a failure in either falls back to comparing the
    // strings as given.
    return error ? a == b : resolvedA == resolvedB;
}

} // namespace sarkelo::output

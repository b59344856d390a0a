#pragma once

// Whether an output would land on one of the program's own inputs: a job file replaced by its
// own text report, or a report by the table written after it.

#include <string>

namespace sarkelo::output {

// True when `a` and `b` name one file: the same device and inode where both exist (links and
// symlinks included), else the same path once resolved, for a file yet to be made.
bool sameFile(const std::string &a, const std::string &b);

} // namespace sarkelo::output

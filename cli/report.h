#pragma once

// The PDF report of one job, drawn with Qt into a QPdfWriter: vector pages with searchable
// text, no display needed.

#include <job.h>
#include <string>

namespace sarkelo::cli {

enum class Paper : unsigned char {
    A4,
    Letter
};

// Writes the report to `path`; throws std::runtime_error when the file cannot be made.
void writeReport(const std::string &path,
                 const job::Job &job,
                 const job::JobResult &result,
                 Paper paper);

} // namespace sarkelo::cli

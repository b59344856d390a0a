#pragma once

// The PDF report of one job, drawn with Qt into a QPdfWriter: vector pages with searchable
// text, no display needed.

#include <job.h>
#include <string>

class QPagedPaintDevice;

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

// Draws the same report on any paged device in its own page layout: a printer the user chose,
// or its preview. False when the device cannot be painted on.
bool paintReport(QPagedPaintDevice &device, const job::Job &job, const job::JobResult &result);

} // namespace sarkelo::cli

#pragma once

// The PDF report of one job, drawn with Qt into a QPdfWriter: vector pages with searchable
// text, no display needed. `sarkelo-cli assess --report` and the job window's Export and Print
// draw it. It needs a QGuiApplication, which the program makes (the command line's offscreen).

#include <compare.h>
#include <job.h>
#include <string>

class QPagedPaintDevice;

namespace sarkelo::output {

enum class Paper : unsigned char {
    A4,
    Letter
};

// Letter for a job in US units, A4 for a metric one, as their readers expect.
Paper defaultPaper(job::Units units);

// The report as the bytes of a PDF file, drawn in memory so that the file it goes to is written
// by the checked output like every other; throws std::runtime_error when it cannot be drawn.
// `cliTarget`: the CLI that the "What to change" section aims at.
std::string reportPdf(const job::Job &job,
                      const job::JobResult &result,
                      Paper paper,
                      double cliTarget = 1.0);

// Writes the report to `path`, renamed into place when whole; throws std::runtime_error (or
// std::system_error) and leaves an earlier file as it was when the file cannot be written.
void writeReport(const std::string &path,
                 const job::Job &job,
                 const job::JobResult &result,
                 Paper paper,
                 double cliTarget = 1.0);

// Draws the same report on any paged device in its own page layout: a printer the user chose,
// or its preview. False when the device cannot be painted on.
bool paintReport(QPagedPaintDevice &device,
                 const job::Job &job,
                 const job::JobResult &result,
                 double cliTarget = 1.0);

// A job of several scenarios: the baseline's report with a "Before and after" section, the
// scenarios compared (engine/compare.h) in a table and a chart of the CLI of each against the
// bands' limits.
std::string reportPdf(const job::JobFile &file,
                      const job::Comparison &comparison,
                      Paper paper,
                      double cliTarget = 1.0);
bool paintReport(QPagedPaintDevice &device,
                 const job::JobFile &file,
                 const job::Comparison &comparison,
                 double cliTarget = 1.0);

} // namespace sarkelo::output

#pragma once

// The job's results as files, made by the output library that `sarkelo-cli assess` writes with,
// so that the window's PDF report, CSV and spreadsheet are the command's. Each file is written
// beside its target, every write checked, and renamed into place only when complete.

#include "job.h"
#include "scenario.h"

#include <QString>

class QPagedPaintDevice;

namespace sarkelo::jobwin {

enum class ExportFormat : unsigned char {
    Pdf,
    Csv,
    Xlsx
};

// Returns an empty text on success, else what went wrong. `cliTarget`: the CLI that the job's
// changes aim at. A FIFO (named pipe) as `path` is refused, never waited on.
QString exportJob(ExportFormat format,
                  const QString &path,
                  const job::Job &job,
                  const job::JobResult &result,
                  double cliTarget);

// A job of several scenarios, as `sarkelo-cli assess` writes it: the baseline's report with the
// scenarios compared before and after, and every scenario's rows in the CSV and the spreadsheet.
QString exportJob(ExportFormat format,
                  const QString &path,
                  const job::JobFile &file,
                  double cliTarget);
bool printJob(QPagedPaintDevice &device, const job::JobFile &file, double cliTarget);

// The report drawn on a printer the user chose (or any paged device), pages as the PDF's.
bool printJob(QPagedPaintDevice &device,
              const job::Job &job,
              const job::JobResult &result,
              double cliTarget);

} // namespace sarkelo::jobwin

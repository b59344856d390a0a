#pragma once

// One job's rows as CSV: the header, then one line per sub-task with its inputs and results.
// `sarkelo-cli assess --format csv` prints it and the job window's CSV export writes it, so that
// the two files are the same.

#include "table.h"

#include <cstdio>
#include <job.h>
#include <string_view>
#include <vector>

namespace sarkelo::output {

// With `decimalComma` the cells are separated by ';' and numbers have decimal commas, as
// spreadsheets under German, French and most European settings read them. `cliTarget`: the CLI
// that the job's changes aim at. Throws std::system_error when `out` does not take it; the
// caller flushes and checks `out`.
void writeJobCsv(std::FILE *out,
                 const job::Job &job,
                 const job::JobResult &result,
                 bool decimalComma = false,
                 double cliTarget = 1.0);

// A whole table of a job's rows as CSV, as writeJobCsv() writes its own.
void writeTableCsv(std::FILE *out,
                   const std::vector<std::string_view> &columns,
                   const std::vector<std::vector<Cell>> &rows,
                   bool decimalComma);

} // namespace sarkelo::output

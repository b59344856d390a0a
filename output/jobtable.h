#pragma once

// One job's results as a readable text, as a table of one row per sub-task (for CSV and the
// spreadsheet), and the rules that applied: what `assess` prints in each format.

#include "table.h"

#include <deque>
#include <job.h>
#include <redesign.h>
#include <string>
#include <string_view>
#include <vector>

namespace sarkelo::output {

// Every row stands alone: the job's own fields lead it, so that a row sorted, filtered or pasted
// elsewhere still says which units, duration and rule it was evaluated with and which job it
// came from. (A comment line above the header would not do: LibreOffice and Excel read it as the
// first row, so that the header is no longer the first row a spreadsheet filters and sorts by.)
struct JobTable
{
    std::vector<std::string_view> columns;
    std::vector<ColumnStyle> styles; // one per column
    std::size_t contextColumns = 0;  // [0, contextColumns): the job's own fields
    std::size_t inputColumns = 0;    // [contextColumns, inputColumns): the sub-task's inputs
    std::vector<std::vector<Cell>> rows;
    std::deque<std::string> texts; // what the text cells point into
};

// `cliTarget`: the CLI that the job's changes aim at (the cli_changes column).
JobTable jobTable(const job::Job &job, const job::JobResult &result, double cliTarget = 1.0);

// Every rule that applied anywhere in the job, each once, in the rules' own order.
std::vector<job::Rule> appliedRules(const job::JobResult &result);

// The readable table of `assess --format text`.
std::string jobText(const job::Job &job, const job::JobResult &result, double cliTarget = 1.0);

// The job's "What to change" as lines of text: each sub-task's part of the CLI, and every single
// change that brings the CLI to at most `cliTarget`, each with its value.
std::vector<std::string> whatToChange(const job::Job &job,
                                      const job::JobResult &result,
                                      double cliTarget = 1.0);
// The same of a redesign already worked out (job::redesignJob of the job, its result and the
// target), for a window that also acts on its changes.
std::vector<std::string> whatToChange(const job::Job &job,
                                      const job::JobResult &result,
                                      const job::JobRedesign &redesign);

// A measurement as the text table and the report show it: three decimals at most, trailing
// zeros dropped ("9.768", "0.625", "23"). Results are shown by figures::shownText, toward
// safety. Full precision is in the JSON, CSV and spreadsheet.
std::string roundedText(double value);
std::string roundedText(const std::optional<double> &value); // "not computable" when empty

// A factor as every output writes it: "HM" ... "CM".
std::string factorText(equation::Factor factor);

// "Lifting index (LI)" for a job of one sub-task, whose index is its sub-task's; otherwise
// "Composite lifting index (CLI)".
std::string indexName(const job::Job &job);

} // namespace sarkelo::output

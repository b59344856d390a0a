/*
 * Writes a job's table, or any prepared table of cells, as CSV through one writer: the header,
 * then each row, then finish.
 */
#include "jobcsv.h"

#include "jobtable.h"
#include "table.h"

namespace sarkelo::output {

void writeJobCsv(std::FILE *out,
                 const job::Job &job,
                 const job::JobResult &result,
                 bool decimalComma,
                 double cliTarget)
{
    const JobTable table = jobTable(job, result, cliTarget);
    writeTableCsv(out, table.columns, table.rows, decimalComma);
}

void writeTableCsv(std::FILE *out,
                   const std::vector<std::string_view> &columns,
                   const std::vector<std::vector<Cell>> &rows,
                   bool decimalComma)
{
    // With decimal commas the separator becomes ';', so that a comma inside a number never splits
    // a cell.
    CsvWriter writer(out, decimalComma ? ';' : ',');
    writer.setDecimalComma(decimalComma);
    writer.header(columns);
    for (const auto &row : rows) {
        writer.row(row);
    }
    writer.finish();
}

} // namespace sarkelo::output

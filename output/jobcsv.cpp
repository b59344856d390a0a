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
    CsvWriter writer(out, decimalComma ? ';' : ',');
    writer.setDecimalComma(decimalComma);
    writer.header(table.columns);
    for (const auto &row : table.rows) {
        writer.row(row);
    }
    writer.finish();
}

} // namespace sarkelo::output

#include "jobexport.h"

#include "atomicoutput.h"
#include "jobtable.h"
#include "report.h"
#include "table.h"
#include "xlsxoutput.h"

#include <QPageSize>
#include <QPagedPaintDevice>

#include <cstdio>
#include <exception>

namespace sarkelo::jobwin {

QString exportJob(ExportFormat format,
                  const QString &path,
                  const job::Job &job,
                  const job::JobResult &result)
{
    try {
        cli::AtomicOutput output(path.toStdString());
        switch (format) {
        case ExportFormat::Pdf: {
            // US jobs go on Letter paper, metric ones on A4, as their readers expect.
            const auto paper = job.units == job::Units::Us ? cli::Paper::Letter : cli::Paper::A4;
            cli::writeReport(output.temporaryPath(), job, result, paper);
            break;
        }
        case ExportFormat::Xlsx:
            cli::writeJobWorkbook(output.temporaryPath(), job, result);
            break;
        case ExportFormat::Csv: {
            const cli::JobTable table = cli::jobTable(job, result);
            cli::CsvWriter writer(output.file(), ',');
            writer.header(table.columns);
            for (const auto &row : table.rows) {
                writer.row(row);
            }
            writer.finish();
            break;
        }
        }
        output.commit();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
    return {};
}

bool printJob(QPagedPaintDevice &device, const job::Job &job, const job::JobResult &result)
{
    return cli::paintReport(device, job, result);
}

} // namespace sarkelo::jobwin

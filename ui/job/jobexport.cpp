#include "jobexport.h"

#include "atomicoutput.h"
#include "jobcsv.h"
#include "jobreport.h"
#include "table.h"
#include "xlsxoutput.h"

#include <QPageSize>
#include <QPagedPaintDevice>

#include <exception>

namespace sarkelo::jobwin {

QString exportJob(ExportFormat format,
                  const QString &path,
                  const job::Job &job,
                  const job::JobResult &result,
                  double cliTarget)
{
    try {
        output::AtomicOutput file(path.toStdString());
        switch (format) {
        case ExportFormat::Pdf: {
            file.write(output::reportPdf(job, result, output::defaultPaper(job.units), cliTarget));
            break;
        }
        case ExportFormat::Xlsx:
            output::writeJobWorkbook(
                file.temporaryPath(), job, result, cliTarget, path.toLocal8Bit().toStdString());
            break;
        case ExportFormat::Csv:
            output::writeJobCsv(file.file(), job, result, false, cliTarget);
            break;
        }
        file.commit();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
    return {};
}

bool printJob(QPagedPaintDevice &device,
              const job::Job &job,
              const job::JobResult &result,
              double cliTarget)
{
    return output::paintReport(device, job, result, cliTarget);
}

} // namespace sarkelo::jobwin

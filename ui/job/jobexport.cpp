/*
 * Turns a computed job into a PDF, CSV or XLSX file, or paints its report on a paged device. Each
 * exportJob opens one AtomicOutput on the target and hands it to the format's writer. The PDF goes
 * in as bytes through write(), the CSV through the output's FILE*, and the workbook writer is
 * given the temporary file's path to write by name. The JobFile overloads cover several scenarios.
 * Any std::exception thrown on the way becomes the returned text, and an empty text means the
 * output was committed.
 */
#include "jobexport.h"

#include "atomicoutput.h"
#include "comparison.h"
#include "jobcsv.h"
#include "jobreport.h"
#include "table.h"
#include "xlsxoutput.h"

#include <QFile>
#include <QPageSize>
#include <QPagedPaintDevice>

#include <compare.h>
#include <exception>
#include <vector>

namespace sarkelo::jobwin {

QString exportJob(ExportFormat format,
                  const QString &path,
                  const job::Job &job,
                  const job::JobResult &result,
                  double cliTarget)
{
    try {
        // Pipes::Refuse makes a named pipe at `path` an error, thrown and so returned as text,
        // rather than a write that would wait on a reader.
        output::AtomicOutput file(QFile::encodeName(path).toStdString(), output::Pipes::Refuse);
        switch (format) {
        case ExportFormat::Pdf: {
            file.write(output::reportPdf(job, result, output::defaultPaper(job.units), cliTarget));
            break;
        }
        case ExportFormat::Xlsx:
            // The workbook writer opens the temporary file itself, by name, rather than writing
            // through the output's stream.
            output::writeJobWorkbook(
                file.temporaryPath(), job, result, cliTarget, path.toLocal8Bit().toStdString());
            break;
        case ExportFormat::Csv:
            output::writeJobCsv(file.file(), job, result, false, cliTarget);
            break;
        }
        // Reached only when the chosen writer returned without throwing, so a writer's failure
        // never commits a partial file.
        file.commit();
    } catch (const std::exception &error) {
        // what() is taken as local 8-bit text, matching how the path was passed down.
        return QString::fromLocal8Bit(error.what());
    }
    return {};
}

QString exportJob(ExportFormat format,
                  const QString &path,
                  const job::JobFile &file,
                  double cliTarget)
{
    try {
        output::AtomicOutput out(QFile::encodeName(path).toStdString(), output::Pipes::Refuse);
        // The PDF needs no per-scenario results: job::compare(file) supplies the baseline report's
        // before-and-after comparison.
        if (format == ExportFormat::Pdf) {
            out.write(output::reportPdf(
                file, job::compare(file), output::defaultPaper(file.job.units), cliTarget));
        } else {
            std::vector<job::JobResult> results;
            results.reserve(file.scenarios.size());
            // Each scenario is evaluated in file order, so results[i] belongs to file.scenarios[i]
            // for the writers below.
            for (std::size_t i = 0; i < file.scenarios.size(); ++i) {
                results.push_back(job::evaluate(job::scenarioJob(file, i)));
            }
            if (format == ExportFormat::Xlsx) {
                output::writeScenariosWorkbook(out.temporaryPath(),
                                               file,
                                               results,
                                               cliTarget,
                                               path.toLocal8Bit().toStdString());
            } else {
                output::writeScenariosCsv(out.file(), file, results, false, cliTarget);
            }
        }
        out.commit();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
    return {};
}

bool printJob(QPagedPaintDevice &device, const job::JobFile &file, double cliTarget)
{
    return output::paintReport(device, file, job::compare(file), cliTarget);
}

bool printJob(QPagedPaintDevice &device,
              const job::Job &job,
              const job::JobResult &result,
              double cliTarget)
{
    return output::paintReport(device, job, result, cliTarget);
}

} // namespace sarkelo::jobwin

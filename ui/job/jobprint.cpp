/*
 * Backs the window's export, print and preview commands. Each first calls evaluated(), which shows
 * an error and stops when the job has no results or its scenarios cannot all be compiled. Each
 * then calls several() to choose the output. If the compiled file has more than one scenario, the
 * whole JobFile goes out, so that the scenarios are compared. Otherwise the single compiled job
 * goes out with its result. Failures are shown through prompts(), and nothing is written or
 * printed after a failed check or a cancelled dialog.
 */
#include "jobprint.h"

#include "jobdocument.h"
#include "prompts.h"
#include "resultstext.h"

#include <QDir>
#include <QPrinter>

namespace sarkelo::jobwin {
namespace {

// The job as it stands when it can be evaluated; else says which cells keep it from that.
bool evaluated(QWidget *parent, const JobDocument &document, const QString &what)
{
    const Evaluation &evaluation = document.evaluation();
    // A multi-scenario draft whose current job evaluates but whose whole file did not compile is
    // refused, and the scenarios' problems are listed.
    if (evaluation.job && document.draft().scenarios.size() > 1 && !evaluation.compiled.file) {
        // A report of some scenarios would read as a comparison of all of them.
        prompts().showError(parent,
                            what,
                            QStringLiteral("Every scenario of the job goes into its results. "
                                           "Finish these first:\n\n")
                                + evaluation.compiled.scenarioProblems.join(u'\n'));
        return false;
    }
    if (evaluation.job) {
        return true;
    }
    // Lists the draft's compile issues as lines, so the user sees which cells to correct.
    prompts().showError(
        parent,
        what,
        QStringLiteral("Only a job that can be evaluated has results to show. Correct "
                       "these first:\n\n")
            + issueLines(document.draft(), evaluation.compiled.issues).join(u'\n'));
    return false;
}

// The whole job when it has several scenarios: then every output compares them.
const job::JobFile *several(const Evaluation &evaluation)
{
    const auto &file = evaluation.compiled.file;
    // A file with exactly one scenario yields null as well, so that case takes the single-job path
    // with no comparison.
    return file && file->scenarios.size() > 1 ? &*file : nullptr;
}

} // namespace

QString exportResults(QWidget *parent, const JobDocument &document, ExportFormat format)
{
    const QString suffix = format == ExportFormat::Pdf   ? QStringLiteral(".pdf")
                           : format == ExportFormat::Csv ? QStringLiteral(".csv")
                                                         : QStringLiteral(".xlsx");
    if (!evaluated(parent, document, QStringLiteral("Cannot export"))) {
        return {};
    }
    // An empty name means the user cancelled the dialog, which needs no message.
    QString path = prompts().saveFileName(
        parent, document.suggestedPath(suffix), QStringLiteral("*%1").arg(suffix));
    if (path.isEmpty()) {
        return {};
    }
    // Adds the suffix only when it is missing. "report" becomes "report.pdf", while "REPORT.PDF"
    // is left as it is.
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) {
        path += suffix;
    }
    const Evaluation &evaluation = document.evaluation();
    const job::JobFile *whole = several(evaluation);
    const QString error
        = whole ? exportJob(format, path, *whole, document.cliTarget())
                : exportJob(
                    format, path, *evaluation.compiled.job, *evaluation.job, document.cliTarget());
    if (!error.isEmpty()) {
        prompts().showError(parent,
                            QStringLiteral("Cannot export"),
                            QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(path), error));
        return {};
    }
    // The written path on success, or empty on cancel and on failure alike.
    return path;
}

bool printResults(QWidget *parent, const JobDocument &document)
{
    if (!evaluated(parent, document, QStringLiteral("Cannot print"))) {
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The job's title names the print job, for example in the printer queue.
    printer.setDocName(document.draft().fields.title);
    if (!prompts().choosePrinter(parent, printer)) {
        return false;
    }
    const Evaluation &evaluation = document.evaluation();
    const job::JobFile *whole = several(evaluation);
    const bool printed
        = whole
              ? printJob(printer, *whole, document.cliTarget())
              : printJob(printer, *evaluation.compiled.job, *evaluation.job, document.cliTarget());
    // A false return from the painter is reported as this printer being unusable.
    if (!printed) {
        prompts().showError(
            parent,
            QStringLiteral("Cannot print"),
            QStringLiteral("The printer \"%1\" could not be used.").arg(printer.printerName()));
        return false;
    }
    return true;
}

void previewResults(QWidget *parent, const JobDocument &document)
{
    if (!evaluated(parent, document, QStringLiteral("Cannot preview"))) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.draft().fields.title);
    // The preview draws the job as it is now, as a copy: the window stays usable behind it.
    const job::Job job = *document.evaluation().compiled.job;
    const job::JobResult result = *document.evaluation().job;
    const double cliTarget = document.cliTarget();
    const job::JobFile *whole = several(document.evaluation());
    // The whole file is copied only when it has several scenarios. Otherwise the copied job and
    // result are enough.
    const std::optional<job::JobFile> file
        = whole ? std::optional<job::JobFile>(*whole) : std::nullopt;
    // The callback holds only its own copies, captured by value, so it never reads the document
    // again. The return value of printJob is not checked here.
    prompts().previewPrint(parent, printer, [job, result, file, cliTarget](QPrinter *target) {
        if (file) {
            printJob(*target, *file, cliTarget);
        } else {
            printJob(*target, job, result, cliTarget);
        }
    });
}

} // namespace sarkelo::jobwin

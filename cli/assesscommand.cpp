// `sarkelo-cli assess JOB`: one job file evaluated, its results as text, JSON, CSV or a
// spreadsheet, and a PDF report beside them.

#include "atomicoutput.h"
#include "command.h"
#include "jobcsv.h"
#include "jobreport.h"
#include "jobtable.h"
#include "scratchfile.h"
#include "table.h"
#include "xlsxoutput.h"

#include <QGuiApplication>

#include <cstdlib>
#include <fstream>
#include <jobfile.h>
#include <jobfileread.h>
#include <sstream>
#include <unistd.h>

namespace sarkelo::cli {

namespace {

// Qt's own notes (a missing runtime directory and the like) are no concern of a command-line
// user; only its errors are passed on.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "sarkelo-cli: %s\n", qPrintable(text));
    }
}

// The report draws into a PDF only: it needs fonts, never a screen. Made only for a command
// that draws one, and only where the program has no application yet (a test may).
std::unique_ptr<QGuiApplication> applicationIfNone()
{
    if (QCoreApplication::instance() != nullptr) {
        return nullptr;
    }
    qInstallMessageHandler(quietMessages);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    static int argc = 1;
    static char name[] = "sarkelo-cli";
    static char *argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// A job's results in memory, as text.
std::string printedAs(const std::string &format,
                      const job::Job &job,
                      const job::JobResult &result,
                      bool decimalComma,
                      double cliTarget)
{
    if (format == "json") {
        return job::resultJson(job, result, cliTarget);
    }
    if (format == "csv") {
        std::FILE *memory = nullptr;
        char *data = nullptr;
        std::size_t size = 0;
        memory = ::open_memstream(&data, &size);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        output::writeJobCsv(memory, job, result, decimalComma, cliTarget);
        std::fclose(memory);
        std::string text(data, size);
        std::free(data); // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
        return text;
    }
    return output::jobText(job, result, cliTarget);
}

class AssessCommand final : public Command
{
public:
    explicit AssessCommand(CLI::App &app)
    {
        m_app = app.add_subcommand(
            "assess",
            "Evaluate one job file: every sub-task, the CLI, interpretation and redesign.");
        // The reader names what is wrong with the file (missing, a loop of links, a device);
        // CLI11's check would call each of them "File does not exist".
        m_app->add_option("job", m_job, "The job file (.sarkelo-job)")->required();
        m_app
            ->add_option("-f,--format",
                         m_format,
                         "text (default on a terminal, or with -o), json (default otherwise), "
                         "csv, xlsx; with -o the suffix chooses")
            ->check(CLI::IsMember({"text", "json", "csv", "xlsx"}));
        m_app->add_option(
            "-o,--output", m_output, "Write to this file (renamed into place when complete)");
        m_app
            ->add_option("--decimal",
                         m_decimal,
                         "CSV's decimal mark: point (default, cells separated by ',') or comma "
                         "(cells separated by ';', as spreadsheets with European settings read)")
            ->check(CLI::IsMember({"comma", "point"}));
        m_app->add_option("--report", m_report, "Also write a PDF report here");
        m_app
            ->add_option("--paper",
                         m_paper,
                         "Report paper: a4 or letter (default: letter for a job in US units, a4 "
                         "for a metric one)")
            ->check(CLI::IsMember({"a4", "letter"}));
        m_app
            ->add_option("--target",
                         m_target,
                         "The CLI that \"what to change\" aims at: the single changes that bring "
                         "the job's CLI to at most this (default 1.0)")
            ->check(CLI::PositiveNumber & CLI::Range(0.01, 100.0));
    }

    bool chosen() const override { return m_app->parsed(); }
    int run(const Streams &streams) override;

private:
    CLI::App *m_app = nullptr;
    std::string m_job;
    std::string m_format;
    std::string m_output;
    std::string m_decimal;
    std::string m_report;
    std::string m_paper; // empty: by the job's units
    double m_target = 1.0;
};

int AssessCommand::run(const Streams &streams)
{
    // Outputs never replace the job they are made from, nor each other.
    refuseSameFile(m_output, m_job, "-o and the job file");
    refuseSameFile(m_report, m_job, "--report and the job file");
    refuseSameFile(m_report, m_output, "--report and -o");

    std::string text;
    if (const auto refused = job::readJobFileBytes(m_job, text)) {
        message(streams, m_job + ": " + *refused);
        return kExitBadInput;
    }
    auto read = job::readJob(text);
    if (const auto *error = std::get_if<job::FileError>(&read)) {
        message(streams, m_job + ": " + error->text());
        return kExitBadInput;
    }
    const job::Job &job = std::get<job::Job>(read);
    const job::JobResult result = job::evaluate(job);

    std::string format = m_format;
    if (format.empty()) {
        const std::string suffix = suffixOf(m_output);
        if (suffix == "json" || suffix == "csv" || suffix == "xlsx") {
            format = suffix;
        } else if (!m_output.empty() || ::isatty(::fileno(streams.out)) != 0) {
            format = "text";
        } else {
            format = "json";
        }
    }

    // Everything is made before anything is renamed into place or printed, so that a failure
    // anywhere leaves every earlier file and stdout as they were.
    std::unique_ptr<output::AtomicOutput> report;
    if (!m_report.empty()) {
        const auto application = applicationIfNone();
        const output::Paper paper = m_paper.empty()       ? output::defaultPaper(job.units)
                                    : m_paper == "letter" ? output::Paper::Letter
                                                          : output::Paper::A4;
        const std::string pdf = output::reportPdf(job, result, paper, m_target);
        report = std::make_unique<output::AtomicOutput>(m_report);
        report->write(pdf);
    }

    std::unique_ptr<output::AtomicOutput> file;
    std::unique_ptr<output::ScratchFile> scratch; // xlsx bound for stdout
    std::string printed;
    if (format == "xlsx") {
        if (m_output.empty()) {
            refuseBinaryOnTerminal(streams, "xlsx");
            scratch = std::make_unique<output::ScratchFile>();
            output::writeJobWorkbook(
                scratch->path(), job, result, m_target, scratch->description());
        } else {
            file = std::make_unique<output::AtomicOutput>(m_output);
            output::writeJobWorkbook(file->temporaryPath(), job, result, m_target, m_output);
        }
    } else {
        printed = printedAs(format, job, result, m_decimal == "comma", m_target);
        if (!m_output.empty()) {
            file = std::make_unique<output::AtomicOutput>(m_output);
            file->write(printed);
            printed.clear();
        }
    }

    if (report) {
        report->commit();
    }
    if (file) {
        file->commit();
    }
    if (scratch) {
        scratch->copyTo(streams.out, "to standard output");
    }
    print(streams, printed);
    return kExitOk;
}

} // namespace

std::unique_ptr<Command> addAssessCommand(CLI::App &app)
{
    return std::make_unique<AssessCommand>(app);
}

} // namespace sarkelo::cli

// `sarkelo-cli assess JOB`: one job file evaluated, its results as text, JSON, CSV or a
// spreadsheet, and a PDF report beside them.

#include "atomicoutput.h"
#include "command.h"
#include "comparison.h"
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
        return inMemory([&](std::FILE *memory) {
            output::writeJobCsv(memory, job, result, decimalComma, cliTarget);
        });
    }
    return output::jobText(job, result, cliTarget);
}

// Every scenario of a job's results in memory, as text.
std::string scenariosPrintedAs(const std::string &format,
                               const job::JobFile &file,
                               const std::vector<job::JobResult> &results,
                               bool decimalComma,
                               double cliTarget)
{
    if (format == "json") {
        return job::resultJson(file, results, cliTarget);
    }
    if (format == "csv") {
        return inMemory([&](std::FILE *memory) {
            output::writeScenariosCsv(memory, file, results, decimalComma, cliTarget);
        });
    }
    return output::scenariosText(file, results, cliTarget);
}

class AssessCommand final : public Command
{
public:
    explicit AssessCommand(CLI::App &app)
    {
        m_app = app.add_subcommand(
            "assess",
            "Evaluate one job file: every sub-task, the CLI, interpretation and redesign.");
        addJobOutputOptions(*m_app, m_job, m_format, m_output, m_decimal);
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
        m_app->add_option("--scenario",
                          m_scenario,
                          "Only this scenario of a job of several (by its name); without it "
                          "every scenario is assessed");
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
    std::string m_scenario;
};

int AssessCommand::run(const Streams &streams)
{
    // Outputs never replace the job they are made from, nor each other.
    refuseSameFile(m_output, m_job, "-o and the job file");
    refuseSameFile(m_report, m_job, "--report and the job file");
    refuseSameFile(m_report, m_output, "--report and -o");

    bool partial = false;
    auto read = readJobArgument(streams, m_job, partial);
    if (!read) {
        return kExitBadInput;
    }
    job::JobFile &whole = *read;
    if (!m_scenario.empty()) {
        const int index = job::findScenario(whole, m_scenario);
        if (index < 0) {
            message(streams,
                    m_job + ": has no scenario \"" + m_scenario + "\"; its scenarios are "
                        + scenarioNames(whole));
            return kExitBadInput;
        }
        // The one scenario alone, assessed as a job of one.
        job::Scenario picked = std::move(whole.scenarios[static_cast<std::size_t>(index)]);
        whole.scenarios = {std::move(picked)};
    }
    // A job of one scenario is written as it always was; one of several adds each scenario.
    const bool several = whole.scenarios.size() > 1;
    std::vector<job::JobResult> results;
    for (std::size_t i = 0; i < whole.scenarios.size(); ++i) {
        results.push_back(job::evaluate(job::scenarioJob(whole, i)));
    }
    const job::Job job = job::scenarioJob(whole, 0);
    const job::JobResult &result = results.front();

    const std::string format = outputFormat(streams, m_format, m_output);

    // Everything is made before anything is renamed into place or printed, so that a failure
    // anywhere leaves every earlier file and stdout as they were.
    std::unique_ptr<output::AtomicOutput> report;
    if (!m_report.empty()) {
        const auto application = applicationIfNone();
        const output::Paper paper = m_paper.empty()       ? output::defaultPaper(job.units)
                                    : m_paper == "letter" ? output::Paper::Letter
                                                          : output::Paper::A4;
        // A job of several scenarios: the baseline's report, and the scenarios compared.
        const std::string pdf = several
                                    ? output::reportPdf(whole, job::compare(whole), paper, m_target)
                                    : output::reportPdf(job, result, paper, m_target);
        report = std::make_unique<output::AtomicOutput>(m_report);
        report->write(pdf);
    }

    ResultOutput out(streams, m_output);
    if (format == "xlsx") {
        out.makeWorkbook([&](const std::string &path, const std::string &shownName) {
            if (several) {
                output::writeScenariosWorkbook(path, whole, results, m_target, shownName);
            } else {
                output::writeJobWorkbook(path, job, result, m_target, shownName);
            }
        });
    } else {
        out.makeText(
            several ? scenariosPrintedAs(format, whole, results, m_decimal == "comma", m_target)
                    : printedAs(format, job, result, m_decimal == "comma", m_target));
    }

    if (report) {
        report->commit();
    }
    out.commit();
    return partial ? kExitRowErrors : kExitOk;
}

} // namespace

std::unique_ptr<Command> addAssessCommand(CLI::App &app)
{
    return std::make_unique<AssessCommand>(app);
}

} // namespace sarkelo::cli

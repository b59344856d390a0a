// `sarkelo-cli compare JOB`: the scenarios of one job side by side, each sub-task's indices and
// the measurements that differ from the baseline, and the change of the CLI, as text, JSON, CSV
// or a spreadsheet.

#include "command.h"
#include "comparison.h"
#include "table.h"

#include <jobfile.h>
#include <jobfileread.h>

namespace sarkelo::cli {

namespace {

class CompareCommand final : public Command
{
public:
    explicit CompareCommand(CLI::App &app)
    {
        m_app = app.add_subcommand(
            "compare",
            "Compare the scenarios of one job file with its baseline: each sub-task's FILI, "
            "STLI, band and changed measurements, and the change of the CLI.");
        addJobOutputOptions(*m_app, m_job, m_format, m_output, m_decimal);
    }

    bool chosen() const override { return m_app->parsed(); }
    int run(const Streams &streams) override;

private:
    CLI::App *m_app = nullptr;
    std::string m_job;
    std::string m_format;
    std::string m_output;
    std::string m_decimal;
};

int CompareCommand::run(const Streams &streams)
{
    refuseSameFile(m_output, m_job, "-o and the job file");
    bool partial = false;
    const auto read = readJobArgument(streams, m_job, partial);
    if (!read) {
        return kExitBadInput;
    }
    const job::JobFile &file = *read;
    // A job of one scenario compares with nothing: said, not printed as an empty table.
    if (file.scenarios.size() < 2) {
        message(streams,
                m_job + ": holds one scenario, " + scenarioNames(file)
                    + "; a comparison needs a baseline and at least one more");
        return kExitBadInput;
    }
    const job::Comparison comparison = job::compare(file);
    const std::string format = outputFormat(streams, m_format, m_output);

    ResultOutput out(streams, m_output);
    if (format == "xlsx") {
        out.makeWorkbook([&](const std::string &path, const std::string &shownName) {
            output::writeComparisonWorkbook(path, file, comparison, shownName);
        });
    } else if (format == "json") {
        out.makeText(output::comparisonJson(file, comparison));
    } else if (format == "csv") {
        out.makeText(inMemory([&](std::FILE *memory) {
            output::writeComparisonCsv(memory, file, comparison, m_decimal == "comma");
        }));
    } else {
        out.makeText(output::comparisonText(file, comparison));
    }
    out.commit();
    return partial ? kExitRowErrors : kExitOk;
}

} // namespace

std::unique_ptr<Command> addCompareCommand(CLI::App &app)
{
    return std::make_unique<CompareCommand>(app);
}

} // namespace sarkelo::cli

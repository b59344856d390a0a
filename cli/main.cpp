// sarkelo-cli: whole jobs and task lists from files. The commands parse their arguments here and
// hand the work to the library beside this file; results go to stdout or to a file renamed into
// place, messages and progress to stderr.

#include "atomicoutput.h"
#include "batch.h"
#include "jobtable.h"
#include "progress.h"
#include "referencecases.h"
#include "report.h"
#include "starterjob.h"
#include "xlsxoutput.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <jobfile.h>
#include <jobfileread.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using namespace sarkelo;
using namespace sarkelo::cli;

constexpr int kExitRowErrors = 1;
constexpr int kExitBadInput = 2;

void message(const std::string &text)
{
    std::cerr << "sarkelo-cli: " << text << '\n';
}

std::string suffixOf(const std::string &path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string suffix = path.substr(dot + 1);
    for (char &c : suffix) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return suffix;
}

// Binary output on a terminal is only noise; a pipe or a file takes it.
void refuseBinaryOnTerminal(const std::string &format)
{
    if (::isatty(STDOUT_FILENO) != 0) {
        throw std::runtime_error(format + " is a binary format: give -o FILE or redirect stdout");
    }
}

// Copies a finished file to stdout: the spreadsheet library writes only to a named file.
void copyToStdout(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::cout << in.rdbuf();
    std::cout.flush();
    if (!std::cout) {
        throw std::runtime_error("cannot write to stdout");
    }
}

struct AssessOptions
{
    std::string job;
    std::string format;
    std::string output;
    std::string report;
    std::string paper = "a4";
};

int assess(const AssessOptions &options)
{
    std::string text;
    if (const auto refused = job::readJobFileBytes(options.job, text)) {
        message(options.job + ": " + *refused);
        return kExitBadInput;
    }
    auto read = job::readJob(text);
    if (const auto *error = std::get_if<job::FileError>(&read)) {
        message(options.job + ": " + error->text());
        return kExitBadInput;
    }
    const job::Job &job = std::get<job::Job>(read);
    const job::JobResult result = job::evaluate(job);

    std::string format = options.format;
    if (format.empty()) {
        const std::string suffix = suffixOf(options.output);
        if (suffix == "json" || suffix == "csv" || suffix == "xlsx") {
            format = suffix;
        } else if (!options.output.empty() || ::isatty(STDOUT_FILENO) != 0) {
            format = "text";
        } else {
            format = "json";
        }
    }

    // Everything is made before anything is renamed into place or printed, so that a failure
    // anywhere leaves every earlier file and stdout as they were.
    std::unique_ptr<AtomicOutput> report;
    if (!options.report.empty()) {
        report = std::make_unique<AtomicOutput>(options.report);
        writeReport(report->temporaryPath(),
                    job,
                    result,
                    options.paper == "letter" ? Paper::Letter : Paper::A4);
    }

    std::unique_ptr<AtomicOutput> output;
    std::unique_ptr<AtomicOutput> scratch; // xlsx bound for stdout
    std::string printed;
    if (format == "xlsx") {
        if (options.output.empty()) {
            refuseBinaryOnTerminal("xlsx");
            scratch = std::make_unique<AtomicOutput>("/tmp/sarkelo-cli.xlsx");
            writeJobWorkbook(scratch->temporaryPath(), job, result);
        } else {
            output = std::make_unique<AtomicOutput>(options.output);
            writeJobWorkbook(output->temporaryPath(), job, result);
        }
    } else {
        if (format == "json") {
            printed = job::resultJson(job, result);
        } else if (format == "csv") {
            const JobTable table = jobTable(job, result);
            std::FILE *memory = nullptr;
            char *data = nullptr;
            std::size_t size = 0;
            memory = ::open_memstream(&data, &size);
            {
                CsvWriter writer(memory, ',');
                writer.header(table.columns);
                for (const auto &row : table.rows) {
                    writer.row(row);
                }
                writer.finish();
            }
            std::fclose(memory);
            printed.assign(data, size);
            std::free(data); // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
        } else {
            printed = jobText(job, result);
        }
        if (!options.output.empty()) {
            output = std::make_unique<AtomicOutput>(options.output);
            writeAll(output->file(), printed);
            printed.clear();
        }
    }

    if (report) {
        report->commit();
    }
    if (output) {
        output->commit();
    }
    if (scratch) {
        copyToStdout(scratch->temporaryPath());
    }
    std::cout << printed << std::flush;
    return 0;
}

struct BatchArguments
{
    std::string input;
    std::string output;
    std::string format;
    std::string units = "metric";
    std::string duration;
    std::string separator;
    std::string frequencyRule = "next-row";
};

int batch(const BatchArguments &arguments)
{
    BatchOptions options;
    options.units = arguments.units == "us" ? job::Units::Us : job::Units::Metric;
    if (!arguments.duration.empty()) {
        options.duration = parseDuration(arguments.duration);
    }
    options.frequencyRule = arguments.frequencyRule == "interpolate"
                                ? job::FrequencyRule::Interpolate
                                : job::FrequencyRule::NextRow;
    if (arguments.separator == "," || arguments.separator == "comma") {
        options.separator = ',';
    } else if (arguments.separator == ";" || arguments.separator == "semicolon") {
        options.separator = ';';
    }

    std::string format = arguments.format;
    if (format.empty()) {
        const std::string suffix = suffixOf(arguments.output);
        format = suffix == "json" || suffix == "xlsx" ? suffix : "csv";
    }

    std::FILE *in = stdin;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(nullptr, std::fclose);
    std::uint64_t inputSize = 0;
    if (arguments.input != "-") {
        file.reset(std::fopen(arguments.input.c_str(), "rb"));
        if (!file) {
            message(arguments.input + ": cannot read the file: " + std::strerror(errno));
            return kExitBadInput;
        }
        in = file.get();
        if (std::fseek(in, 0, SEEK_END) == 0) {
            const long size = std::ftell(in);
            inputSize = size > 0 ? static_cast<std::uint64_t>(size) : 0;
            std::rewind(in);
        }
    }

    std::unique_ptr<AtomicOutput> output;
    if (format == "xlsx") {
        if (arguments.output.empty()) {
            refuseBinaryOnTerminal("xlsx");
        }
        output = std::make_unique<AtomicOutput>(arguments.output.empty() ? "/tmp/sarkelo-cli.xlsx"
                                                                         : arguments.output);
    } else if (!arguments.output.empty()) {
        output = std::make_unique<AtomicOutput>(arguments.output);
    }

    ProgressLine progress(inputSize);
    Progress report;
    if (progress.enabled()) {
        report = [&](std::int64_t rows, std::uint64_t bytes) { progress.update(rows, bytes); };
    }

    BatchSummary summary;
    const std::string source = arguments.input == "-" ? "stdin" : arguments.input;
    try {
        if (format == "xlsx") {
            XlsxWorkbook workbook(output->temporaryPath());
            XlsxSheetWriter writer(workbook, "results");
            summary = runBatch(in, options, writer, report);
            workbook.close();
        } else {
            std::FILE *out = output ? output->file() : stdout;
            std::unique_ptr<TableWriter> writer;
            if (format == "json") {
                writer = std::make_unique<JsonRowsWriter>(out);
            } else {
                writer = std::make_unique<CsvWriter>(out, ',');
            }
            summary = runBatch(in, options, *writer, report);
        }
    } catch (const CsvError &error) {
        progress.clear();
        message(source + ": " + error.what());
        return kExitBadInput;
    } catch (const BatchError &error) {
        progress.clear();
        message(source + ": " + error.what());
        return kExitBadInput;
    }
    progress.clear();

    if (output && !arguments.output.empty()) {
        output->commit();
    } else if (output) {
        copyToStdout(output->temporaryPath());
    }
    message(summaryText(summary));
    return summary.errors > 0 ? kExitRowErrors : 0;
}

int check()
{
    int differences = 0;
    for (const ReferenceCase &reference : evaluateReferenceCases()) {
        std::cout << reference.title << "\n  source: " << reference.source << '\n';
        for (const ReferenceValue &value : reference.values) {
            const bool ok = agrees(value);
            differences += ok ? 0 : 1;
            std::cout << "  " << (ok ? "ok       " : "DIFFERS  ") << value.what << ": published "
                      << numberText(value.published) << ", computed " << numberText(value.computed)
                      << '\n';
        }
    }
    std::cout << (differences == 0 ? "every reference value agrees within its published rounding"
                                   : std::to_string(differences) + " values differ")
              << '\n';
    return differences == 0 ? 0 : 1;
}

int run(int argc, char **argv)
{
    CLI::App app{"Assesses lifting jobs and task lists with the revised NIOSH lifting equation: "
                 "the multipliers, RWL and LI at origin and destination, the composite lifting "
                 "index, interpretation and redesign targets.",
                 "sarkelo-cli"};
    app.set_version_flag("--version", std::string("sarkelo-cli ") + SARKELO_VERSION);
    app.require_subcommand(1);
    app.footer("Exit status: 0 on success; 1 when a batch had rows with errors or check found a "
               "difference; 2 for bad arguments, an unreadable or invalid file. See "
               "sarkelo-cli(1).");

    AssessOptions assessOptions;
    CLI::App *assessCommand = app.add_subcommand(
        "assess", "Evaluate one job file: every sub-task, the CLI, interpretation and redesign.");
    assessCommand->add_option("job", assessOptions.job, "The job file (.sarkelo-job)")
        ->required()
        ->check(CLI::ExistingFile);
    assessCommand
        ->add_option("-f,--format",
                     assessOptions.format,
                     "text (default on a terminal, or with -o), json (default otherwise), csv, "
                     "xlsx; with -o the suffix chooses")
        ->check(CLI::IsMember({"text", "json", "csv", "xlsx"}));
    assessCommand->add_option("-o,--output",
                              assessOptions.output,
                              "Write to this file (renamed into place when complete)");
    assessCommand->add_option("--report", assessOptions.report, "Also write a PDF report here");
    assessCommand->add_option("--paper", assessOptions.paper, "Report paper: a4 or letter")
        ->check(CLI::IsMember({"a4", "letter"}));

    BatchArguments batchArguments;
    CLI::App *batchCommand = app.add_subcommand(
        "batch", "Evaluate many independent single tasks, one per CSV row, in constant memory.");
    batchCommand->add_option("tasks", batchArguments.input, "The task list (CSV; - for stdin)")
        ->required();
    batchCommand->add_option("-o,--output",
                             batchArguments.output,
                             "Write to this file (renamed into place when complete)");
    batchCommand
        ->add_option("-f,--format",
                     batchArguments.format,
                     "csv (default), json or xlsx; with -o the suffix chooses")
        ->check(CLI::IsMember({"csv", "json", "xlsx"}));
    batchCommand->add_option("--units", batchArguments.units, "metric (kg, cm) or us (lb, in)")
        ->check(CLI::IsMember({"metric", "us"}));
    batchCommand
        ->add_option("--duration",
                     batchArguments.duration,
                     "For rows without a duration cell: short, moderate or long")
        ->check(CLI::IsMember({"short", "moderate", "long"}));
    batchCommand
        ->add_option("--frequency-rule",
                     batchArguments.frequencyRule,
                     "Between two rows of the frequency table: next-row (default) or interpolate")
        ->check(CLI::IsMember({"next-row", "interpolate"}));
    batchCommand
        ->add_option("--separator",
                     batchArguments.separator,
                     "The cells' separator, ',' or ';' (detected from the header by default)")
        ->check(CLI::IsMember({",", ";", "comma", "semicolon"}));

    CLI::App *checkCommand = app.add_subcommand(
        "check",
        "Evaluate the shipped reference cases and compare them with the published "
        "numbers.");

    std::string newUnits = "metric";
    CLI::App *newCommand
        = app.add_subcommand("new", "Print an example job to start from, each field explained.");
    newCommand->add_option("--units", newUnits, "metric (kg, cm) or us (lb, in)")
        ->check(CLI::IsMember({"metric", "us"}));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : kExitBadInput;
    }

    try {
        if (assessCommand->parsed()) {
            return assess(assessOptions);
        }
        if (batchCommand->parsed()) {
            return batch(batchArguments);
        }
        if (checkCommand->parsed()) {
            return check();
        }
        if (newCommand->parsed()) {
            std::cout << job::writeJob(
                starterJob(newUnits == "us" ? job::Units::Us : job::Units::Metric));
            return 0;
        }
    } catch (const std::exception &error) {
        message(error.what());
        return kExitBadInput;
    }
    return kExitBadInput;
}

} // namespace

int main(int argc, char **argv)
{
    AtomicOutput::removeOnSignals();
    // Setting up the options allocates and may throw too; it ends in a message, not an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception &error) {
        message(error.what());
        return kExitBadInput;
    }
}

// `sarkelo-cli batch TASKS`: a task list of any length, one task a row, evaluated row by row
// into CSV, JSON or a spreadsheet.

#include "atomicoutput.h"
#include "batch.h"
#include "command.h"
#include "progress.h"
#include "scratchfile.h"
#include "table.h"
#include "xlsxoutput.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace sarkelo::cli {

namespace {

// The batch subcommand: the constructor binds its options to the members, options() turns the
// parsed strings into BatchOptions, and run() opens the task list, picks the output, streams the
// rows through runBatch and reports the summary.
class BatchCommand final : public Command
{
public:
    explicit BatchCommand(CLI::App &app)
    {
        m_app = app.add_subcommand(
            "batch",
            "Evaluate many independent single tasks, one per CSV row, in constant memory.");
        // "-" stands for the input stream in Streams; any other value is opened as a file in
        // run().
        m_app->add_option("tasks", m_input, "The task list (CSV; - for stdin)")->required();
        m_app->add_option(
            "-o,--output", m_output, "Write to this file (renamed into place when complete)");
        // Left empty when not given; run() then takes the format from the -o suffix, falling back
        // to csv.
        m_app
            ->add_option(
                "-f,--format", m_format, "csv (default), json or xlsx; with -o the suffix chooses")
            ->check(CLI::IsMember({"csv", "json", "xlsx"}));
        addWordOption(*m_app, "--units", m_units, "metric (kg, cm) or us (lb, in)");
        // The option is kept so that options() can tell whether --duration was given: only then is
        // m_duration passed on, so its initial Short never overrides BatchOptions unasked.
        m_durationOption
            = addWordOption(*m_app,
                            "--duration",
                            m_duration,
                            "For rows without a duration cell: short, moderate or long");
        addWordOption(*m_app,
                      "--frequency-rule",
                      m_frequencyRule,
                      "Between two rows of the frequency table: next-row (default) or interpolate");
        // Both the sign and its word are accepted; options() maps either to the character, and an
        // empty value leaves the separator as BatchOptions has it.
        m_app
            ->add_option("--separator",
                         m_separator,
                         "The cells' separator, ',' or ';' (detected from the header by default)")
            ->check(CLI::IsMember({",", ";", "comma", "semicolon"}));
        m_app
            ->add_option("--decimal",
                         m_decimal,
                         "The CSV output's decimal mark, comma or point (by default the input's: "
                         "commas where semicolons separate the cells)")
            ->check(CLI::IsMember({"comma", "point"}));
    }

    bool chosen() const override { return m_app->parsed(); }
    int run(const Streams &streams) override;

private:
    BatchOptions options() const;

    CLI::App *m_app = nullptr;
    std::string m_input;
    std::string m_output;
    std::string m_format;
    job::Units m_units = job::Units::Metric;
    job::Duration m_duration = job::Duration::Short;
    CLI::Option *m_durationOption = nullptr;
    std::string m_separator;
    std::string m_decimal;
    job::FrequencyRule m_frequencyRule = job::FrequencyRule::NextRow;
};

// Only what was given is set. For example, "--separator semicolon --decimal point" gives separator
// ';' and decimalComma false, and with neither option both fields stay at BatchOptions' own
// values.
BatchOptions BatchCommand::options() const
{
    BatchOptions options;
    options.units = m_units;
    if (m_durationOption->count() > 0) {
        options.duration = m_duration;
    }
    options.frequencyRule = m_frequencyRule;
    if (m_separator == "," || m_separator == "comma") {
        options.separator = ',';
    } else if (m_separator == ";" || m_separator == "semicolon") {
        options.separator = ';';
    }
    if (!m_decimal.empty()) {
        options.decimalComma = m_decimal == "comma";
    }
    return options;
}

// Errors in the input return kExitBadInput with a message; write failures are thrown as
// CommandError. The exit status otherwise tells whether any row failed.
int BatchCommand::run(const Streams &streams)
{
    // Standard input has no path to compare, so only a named task list is checked against -o; a
    // match throws before anything is opened.
    if (m_input != "-") {
        refuseSameFile(m_output, m_input, "-o and the task list");
    }
    // Without -f, "-o Out.XLSX" gives xlsx and "-o r.json" gives json; "-o r.txt" or no -o at all
    // gives csv.
    std::string format = m_format;
    if (format.empty()) {
        const std::string suffix = suffixOf(m_output);
        format = suffix == "json" || suffix == "xlsx" ? suffix : "csv";
    }

    std::FILE *in = streams.in;
    // fclose is the deleter, so the file is closed on every return; it stays null for standard
    // input, which is never closed here.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(nullptr, std::fclose);
    std::uint64_t inputSize = 0;
    if (m_input != "-") {
        file.reset(std::fopen(m_input.c_str(), "rb"));
        if (!file) {
            message(streams, m_input + ": cannot read the file: " + std::strerror(errno));
            return kExitBadInput;
        }
        in = file.get();
        // The size only feeds the progress line: when seeking fails or ftell returns -1 it stays
        // 0, and rewind puts the reading back at the first byte.
        if (std::fseek(in, 0, SEEK_END) == 0) {
            const long size = std::ftell(in);
            inputSize = size > 0 ? static_cast<std::uint64_t>(size) : 0;
            std::rewind(in);
        }
    }

    // Three cases: xlsx for standard output goes through a scratch file copied out at the end; -o
    // goes to a temporary file renamed by commit(); otherwise rows go straight to streams.out.
    std::unique_ptr<output::AtomicOutput> target;
    std::unique_ptr<output::ScratchFile> scratch; // xlsx bound for stdout
    if (format == "xlsx" && m_output.empty()) {
        refuseBinaryOnTerminal(streams, "xlsx");
        scratch = std::make_unique<output::ScratchFile>();
    } else if (!m_output.empty()) {
        target = std::make_unique<output::AtomicOutput>(m_output);
    }

    // report stays default-constructed unless the progress line is enabled; the lambda holds
    // progress by reference, which lives until run() returns.
    ProgressLine progress(inputSize);
    Progress report;
    if (progress.enabled()) {
        report = [&](std::int64_t rows, std::uint64_t bytes) { progress.update(rows, bytes); };
    }

    BatchSummary summary;
    const std::string source = m_input == "-" ? "stdin" : m_input;
    try {
        if (format == "xlsx") {
            // Exactly one of scratch and target is set on this path, since xlsx without -o made
            // the scratch file; the third argument is the name shown in errors.
            output::XlsxWorkbook workbook(scratch ? scratch->path() : target->temporaryPath(),
                                          output::XlsxWorkbook::Memory::Constant,
                                          scratch ? scratch->description() : m_output);
            output::XlsxSheetWriter writer(workbook, "results");
            summary = runBatch(in, options(), writer, report);
            // The workbook must be closed and complete before commit() renames it or copyTo sends
            // it out.
            workbook.close();
        } else {
            std::FILE *out = target ? target->file() : streams.out;
            std::unique_ptr<TableWriter> writer;
            if (format == "json") {
                writer = std::make_unique<output::JsonRowsWriter>(out);
            } else {
                // CSV output always separates cells with ','; the decimal mark reaches the rows
                // through options().
                writer = std::make_unique<output::CsvWriter>(out, ',');
            }
            summary = runBatch(in, options(), *writer, report);
        }
    } catch (const CsvError &error) {
        progress.clear();
        message(streams, source + ": " + error.what());
        return kExitBadInput;
    } catch (const BatchError &error) {
        progress.clear();
        message(streams, source + ": " + error.what());
        return kExitBadInput;
    } catch (const std::system_error &error) {
        // The table writers know their stream, not its name.
        progress.clear();
        // A spreadsheet for standard output fails here only in its temporary file.
        const std::string where = target    ? m_output
                                  : scratch ? scratch->description()
                                            : std::string("to standard output");
        // Nothing has been committed at this point, so an existing -o file keeps its contents;
        // runCommandLine turns the CommandError into a message and status 2.
        throw CommandError("cannot write " + where + ": " + error.code().message());
    }
    progress.clear();

    // Reached only when every row was written, so a failed run never renames the temporary file
    // into place.
    if (target) {
        target->commit();
    } else if (scratch) {
        scratch->copyTo(streams.out, "to standard output");
    }
    // A failed final write throws here, before the summary can suggest success.
    flushOutput(streams);
    message(streams, summaryText(summary));
    // Rows with errors still give a complete output, but exit status 1.
    return summary.errors > 0 ? kExitRowErrors : kExitOk;
}

} // namespace

std::unique_ptr<Command> addBatchCommand(CLI::App &app)
{
    return std::make_unique<BatchCommand>(app);
}

} // namespace sarkelo::cli

/*
 * Builds the CLI11 parser with all seven subcommands, parses the arguments and runs the chosen
 * command on the given streams. Parse errors, --help and --version become output and exit statuses
 * here, and any exception from the setup or from a command ends in a message and status 2.
 * closeStandardOutput turns a failure of the final close of stdout into status 2.
 */
#include "commandline.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace sarkelo::cli {

namespace {

// The write's result is not checked: it carries CLI11's error text, and the status is already 2.
void writeText(std::FILE *stream, const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

int parseAndRun(const std::vector<std::string> &arguments, const Streams &streams)
{
    CLI::App app{"Assesses lifting jobs and task lists with the revised NIOSH lifting equation: "
                 "the multipliers, RWL and LI at origin and destination, the composite lifting "
                 "index, interpretation and redesign targets.",
                 "sarkelo-cli"};
    app.set_version_flag("--version", std::string("sarkelo-cli ") + SARKELO_VERSION);
    app.require_subcommand(1);
    app.footer("Exit status: 0 on success; 1 when a batch had rows with errors or check found a "
               "difference; 2 for bad arguments, an unreadable or invalid file, or an output "
               "that cannot be written. See sarkelo-cli(1).");

    // The commands must live until the chosen one has run, since their members hold the parsed
    // values.
    const std::array<std::unique_ptr<Command>, 7> commands{addAssessCommand(app),
                                                           addBatchCommand(app),
                                                           addCheckCommand(app),
                                                           addCompareCommand(app),
                                                           addDurationCommand(app),
                                                           addNewCommand(app),
                                                           addScenarioCommand(app)};

    try {
        // CLI11's parse of a vector takes the arguments in reverse order.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError &error) {
        std::ostringstream out;
        std::ostringstream err;
        // app.exit writes the texts and returns 0 for --help and --version, whose output goes
        // through print so that a failed write is still caught.
        const int code = app.exit(error, out, err);
        writeText(streams.err, err.str());
        if (code == 0) {
            print(streams, out.str()); // --help and --version are output like any other
            return kExitOk;
        }
        writeText(streams.out, out.str());
        return kExitBadInput;
    }

    for (const auto &command : commands) {
        if (command->chosen()) {
            return command->run(streams);
        }
    }
    return kExitBadInput;
}

} // namespace

int runCommandLine(const std::vector<std::string> &arguments, const Streams &streams)
{
    // Setting up the options allocates and may throw too; every failure ends in a message.
    int status = kExitBadInput;
    try {
        status = parseAndRun(arguments, streams);
        // Flushing after the run turns a failed last write into a message and status 2 through the
        // handler below.
        flushOutput(streams);
    } catch (const std::exception &error) {
        message(streams, error.what());
        return kExitBadInput;
    }
    return status;
}

int closeStandardOutput(int status)
{
    // A closed stdout (`>&-`) that was never written to is no failure.
    errno = 0;
    // EBADF means stdout was closed before it was ever written; when the status is already 2, it
    // is kept without a further message.
    if (std::fclose(stdout) != 0 && errno != EBADF && status != kExitBadInput) {
        std::fprintf(
            stderr, "sarkelo-cli: cannot write to standard output: %s\n", std::strerror(errno));
        return kExitBadInput;
    }
    return status;
}

} // namespace sarkelo::cli

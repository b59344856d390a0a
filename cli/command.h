#pragma once

// What the commands of sarkelo-cli share: the streams they run on, the exit statuses, and the
// shape of a command, its options bound on the parser and a run once they are parsed. Each
// command is a file of its own that hands the work to a library; commandline.cpp dispatches.

#include "atomicoutput.h"
#include "scratchfile.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <scenario.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vocabulary.h>

namespace sarkelo::cli {

constexpr int kExitOk = 0;
constexpr int kExitRowErrors = 1; // a batch had rows with errors, or check found a difference
constexpr int kExitBadInput = 2;  // bad arguments, an unreadable or invalid file, a failed write

// The process's standard streams, or a test's.
struct Streams
{
    std::FILE *in = stdin;
    std::FILE *out = stdout;
    std::FILE *err = stderr;
};

// Ends a command with exit status 2 and the one sentence it carries.
class CommandError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Command
{
public:
    virtual ~Command() = default;
    Command() = default;
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;
    Command(Command &&) = delete;
    Command &operator=(Command &&) = delete;

    // True when the command line chose this command.
    virtual bool chosen() const = 0;
    // Runs with the options parsed; returns the exit status, throws on a failure.
    virtual int run(const Streams &streams) = 0;
};

std::unique_ptr<Command> addAssessCommand(CLI::App &app);
std::unique_ptr<Command> addBatchCommand(CLI::App &app);
std::unique_ptr<Command> addCheckCommand(CLI::App &app);
std::unique_ptr<Command> addCompareCommand(CLI::App &app);
std::unique_ptr<Command> addDurationCommand(CLI::App &app);
std::unique_ptr<Command> addNewCommand(CLI::App &app);
std::unique_ptr<Command> addScenarioCommand(CLI::App &app);

// The job file and where and how its results go, as assess and compare take them. The job file is
// not checked by CLI11: the reader names what is wrong with it (missing, a loop of links, a
// device), where CLI11 would call each of them "File does not exist".
void addJobOutputOptions(CLI::App &app,
                         std::string &job,
                         std::string &format,
                         std::string &output,
                         std::string &decimal);

// An option whose value is one of the engine's words for `Enum` ("metric", "us"; "short",
// "moderate", "long"...), read into the enum: the words are the ones the job file and the batch's
// cells use, from the one table, never spelled again here.
template<typename Enum>
CLI::Option *addWordOption(CLI::App &app,
                           const std::string &name,
                           Enum &value,
                           const std::string &description)
{
    const CLI::Validator word(
        [](std::string &text) -> std::string {
            const auto read = job::wordOf<Enum>(text, job::WordRules{true, false});
            if (!read) {
                return "\"" + text + "\" is not " + job::alternatives<Enum>();
            }
            // The option's enum is read from its number.
            text = std::to_string(static_cast<int>(*read));
            return {};
        },
        "");
    std::string words;
    for (const std::string_view each : job::Words<Enum>::list) {
        words += (words.empty() ? "" : "|") + std::string(each);
    }
    return app.add_option(name, value, description)->transform(word)->type_name(words);
}

// "sarkelo-cli: TEXT" on the error stream.
void message(const Streams &streams, const std::string &text);
// Writes `text` to the output stream and flushes it; throws CommandError when it does not take
// it (a full disk, /dev/full, a closed pipe), so that a result never goes missing with exit 0.
void print(const Streams &streams, std::string_view text);
// Flushes the output stream; throws CommandError naming the system's reason when it fails.
void flushOutput(const Streams &streams);

// The suffix of a file name, in lower case, without its dot: "xlsx" for "Out.XLSX".
std::string suffixOf(const std::string &path);
// Binary output on a terminal is only noise: a pipe or a file takes it.
void refuseBinaryOnTerminal(const Streams &streams, const std::string &format);
// What `write` writes to a stream, as text in memory.
std::string inMemory(const std::function<void(std::FILE *)> &write);
// A job's scenarios by name, for a message: "\"As found\", \"Lift table\"".
std::string scenarioNames(const job::JobFile &file);
// The job file named on the command line. Nothing, after saying why, when it cannot be read.
// What the reader left out (a damaged scenario after the baseline, or a photo) is said line by
// line and sets `partial`: the command then ends with kExitRowErrors, as a batch with bad rows.
std::optional<job::JobFile> readJobArgument(const Streams &streams,
                                            const std::string &path,
                                            bool &partial);
// The format of a job's output: the one asked for, else the output file's suffix, else text on
// a terminal or with -o and JSON for a pipe.
std::string outputFormat(const Streams &streams,
                         const std::string &format,
                         const std::string &output);
// A command's result, made whole before anything is renamed into place or printed, so that a
// failure anywhere leaves every earlier file and stdout as they were: to the file of -o, renamed
// into place by commit(), or to standard output (a spreadsheet through a private file).
class ResultOutput
{
public:
    ResultOutput(const Streams &streams, std::string output);
    // A spreadsheet written by `workbook` to a path, named in errors as its second argument.
    void makeWorkbook(
        const std::function<void(const std::string &, const std::string &)> &workbook);
    void makeText(std::string text);
    // Renames the file into place, or writes standard output.
    void commit();

private:
    Streams m_streams;
    std::string m_output;
    std::unique_ptr<output::AtomicOutput> m_file;
    std::unique_ptr<output::ScratchFile> m_scratch;
    std::string m_printed;
};

// Refuses an output that would replace an input: `what` names the two in the message.
void refuseSameFile(const std::string &target, const std::string &input, const std::string &what);

} // namespace sarkelo::cli

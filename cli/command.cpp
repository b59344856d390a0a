/*
 * Shared helpers for the commands: the options that job commands bind, error messages, and output
 * writes that fail loudly. Also the choice of format from a file's suffix, the refusal of binary
 * output on a terminal or of an output that names an input, and the reading of the job file
 * argument. ResultOutput holds a command's finished result until commit() renames a file into
 * place, copies a scratch spreadsheet to standard output or prints the text. Writes to standard
 * output go through print and flushOutput, which turn a failed write into a CommandError, so a
 * lost result never ends with status 0.
 */
#include "command.h"

#include "samefile.h"
#include "table.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <jobfile.h>
#include <jobfileread.h>
#include <new>
#include <printable.h>
#include <unistd.h>

namespace sarkelo::cli {

// The job file is a plain string here, left for readJobArgument to check and explain.
void addJobOutputOptions(
    CLI::App &app, std::string &job, std::string &format, std::string &output, std::string &decimal)
{
    app.add_option("job", job, "The job file (.sarkelo-job)")->required();
    app.add_option("-f,--format",
                   format,
                   "text (default on a terminal, or with -o), json (default otherwise), csv, "
                   "xlsx; with -o the suffix chooses")
        ->check(CLI::IsMember({"text", "json", "csv", "xlsx"}));
    app.add_option("-o,--output", output, "Write to this file (renamed into place when complete)");
    app.add_option("--decimal",
                   decimal,
                   "CSV's decimal mark: point (default, cells separated by ',') or comma (cells "
                   "separated by ';', as spreadsheets with European settings read)")
        ->check(CLI::IsMember({"comma", "point"}));
}

void message(const Streams &streams, const std::string &text)
{
    // A message may quote a path, a cell or a name from the input: shown, never obeyed.
    const std::string shown = job::printable(text, job::LineBreaks::Kept);
    std::fprintf(streams.err, "sarkelo-cli: %s\n", shown.c_str());
    std::fflush(streams.err);
}

void print(const Streams &streams, std::string_view text)
{
    // errno is cleared so that a stale value is not reported as the reason. Empty text skips
    // fwrite but is still flushed.
    errno = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), streams.out) != text.size()) {
        throw CommandError(std::string("cannot write to standard output: ") + std::strerror(errno));
    }
    flushOutput(streams);
}

void flushOutput(const Streams &streams)
{
    errno = 0;
    // ferror catches an earlier write that failed even when this fflush succeeds; with errno unset
    // the reason given is "write error".
    if (std::fflush(streams.out) != 0 || std::ferror(streams.out) != 0) {
        throw CommandError(std::string("cannot write to standard output: ")
                           + (errno != 0 ? std::strerror(errno) : "write error"));
    }
}

std::string suffixOf(const std::string &path)
{
    // "Out.XLSX" gives "xlsx", while "dir.v2/out" gives nothing, since its last dot comes before
    // its last slash; "name." gives an empty suffix.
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

void refuseBinaryOnTerminal(const Streams &streams, const std::string &format)
{
    if (::isatty(::fileno(streams.out)) != 0) {
        throw CommandError(format + " is a binary format: give -o FILE or redirect stdout");
    }
}

void refuseSameFile(const std::string &target, const std::string &input, const std::string &what)
{
    // An empty target or input is never refused, so standard input and standard output always
    // pass.
    if (!target.empty() && !input.empty() && output::sameFile(target, input)) {
        throw CommandError(what + " name the same file, " + target
                           + ": an output never replaces an input or another output");
    }
}

ResultOutput::ResultOutput(const Streams &streams, std::string output)
    : m_streams(streams)
    , m_output(std::move(output))
{}

// Without -o the workbook goes to a scratch file, refused first on a terminal; with -o it goes to
// the temporary file of an AtomicOutput. Either way nothing is visible before commit().
void ResultOutput::makeWorkbook(
    const std::function<void(const std::string &, const std::string &)> &workbook)
{
    if (m_output.empty()) {
        refuseBinaryOnTerminal(m_streams, "xlsx");
        m_scratch = std::make_unique<output::ScratchFile>();
        workbook(m_scratch->path(), m_scratch->description());
    } else {
        m_file = std::make_unique<output::AtomicOutput>(m_output);
        workbook(m_file->temporaryPath(), m_output);
    }
}

// Without -o the text is held until commit(); with -o it is written at once, but only to the
// temporary file.
void ResultOutput::makeText(std::string text)
{
    if (m_output.empty()) {
        m_printed = std::move(text);
        return;
    }
    m_file = std::make_unique<output::AtomicOutput>(m_output);
    m_file->write(text);
}

// A file is renamed into place, a scratch spreadsheet is copied out, and held text is printed;
// empty held text only flushes standard output.
void ResultOutput::commit()
{
    if (m_file) {
        m_file->commit();
    }
    if (m_scratch) {
        m_scratch->copyTo(m_streams.out, "to standard output");
    }
    print(m_streams, m_printed);
}

// The memory stream's buffer and size are only final after fclose, so they are read only then;
// when write throws, the stream is closed and its buffer freed before the exception goes on.
std::string inMemory(const std::function<void(std::FILE *)> &write)
{
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *memory = ::open_memstream(&data, &size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    try {
        write(memory);
    } catch (...) {
        std::fclose(memory);
        std::free(data); // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
        throw;
    }
    std::fclose(memory);
    std::string text(data, size);
    std::free(data); // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
    return text;
}

std::string scenarioNames(const job::JobFile &file)
{
    std::string names;
    for (const job::Scenario &scenario : file.scenarios) {
        names += (names.empty() ? "\"" : ", \"") + scenario.name + "\"";
    }
    return names;
}

// The bytes are read first, then parsed, and each stage's refusal is said with the path before
// returning nothing; partial is set only when a file is returned.
std::optional<job::JobFile> readJobArgument(const Streams &streams,
                                            const std::string &path,
                                            bool &partial)
{
    std::string text;
    if (const auto refused = job::readJobFileBytes(path, text)) {
        message(streams, path + ": " + *refused);
        return std::nullopt;
    }
    auto read = job::readJobFile(text);
    if (const auto *error = std::get_if<job::FileError>(&read)) {
        message(streams, path + ": " + error->text());
        return std::nullopt;
    }
    auto &file = std::get<job::JobFile>(read);
    for (const std::string &skipped : file.skipped) {
        message(streams, path + ": " + skipped);
    }
    partial = !file.skipped.empty();
    return std::move(file);
}

// Without -f, "-o r.CSV" gives csv and "-o r.txt" gives text; with no -o, a terminal gets text and
// a pipe gets json.
std::string outputFormat(const Streams &streams,
                         const std::string &format,
                         const std::string &output)
{
    if (!format.empty()) {
        return format;
    }
    std::string suffix = suffixOf(output);
    if (suffix == "json" || suffix == "csv" || suffix == "xlsx") {
        return suffix;
    }
    return !output.empty() || ::isatty(::fileno(streams.out)) != 0 ? "text" : "json";
}

} // namespace sarkelo::cli

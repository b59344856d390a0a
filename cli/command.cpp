#include "command.h"

#include "samefile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <printable.h>
#include <unistd.h>

namespace sarkelo::cli {

void message(const Streams &streams, const std::string &text)
{
    // A message may quote a path, a cell or a name from the input: shown, never obeyed.
    const std::string shown = job::printable(text, job::LineBreaks::Kept);
    std::fprintf(streams.err, "sarkelo-cli: %s\n", shown.c_str());
    std::fflush(streams.err);
}

void print(const Streams &streams, std::string_view text)
{
    errno = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), streams.out) != text.size()) {
        throw CommandError(std::string("cannot write to standard output: ") + std::strerror(errno));
    }
    flushOutput(streams);
}

void flushOutput(const Streams &streams)
{
    errno = 0;
    if (std::fflush(streams.out) != 0 || std::ferror(streams.out) != 0) {
        throw CommandError(std::string("cannot write to standard output: ")
                           + (errno != 0 ? std::strerror(errno) : "write error"));
    }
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

void refuseBinaryOnTerminal(const Streams &streams, const std::string &format)
{
    if (::isatty(::fileno(streams.out)) != 0) {
        throw CommandError(format + " is a binary format: give -o FILE or redirect stdout");
    }
}

void refuseSameFile(const std::string &target, const std::string &input, const std::string &what)
{
    if (!target.empty() && !input.empty() && output::sameFile(target, input)) {
        throw CommandError(what + " name the same file, " + target
                           + ": an output never replaces an input or another output");
    }
}

} // namespace sarkelo::cli

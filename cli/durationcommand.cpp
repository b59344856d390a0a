// `sarkelo-cli duration`: the duration category worked out from a shift's work pattern, read from
// a shift file or typed as --spell options, with its reasoning and the source of each rule.

#include "atomicoutput.h"
#include "command.h"
#include "table.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <job.h>
#include <sstream>
#include <workpattern.h>

namespace sarkelo::cli {

namespace {

namespace wp = workpattern;

std::string findingText(const wp::Finding &finding)
{
    std::string text = "Duration: ";
    text += finding.category ? std::string(job::name(*finding.category))
                             : "outside the equation (more than 8 hours of lifting)";
    text += "\n\n";
    for (const std::string &sentence : wp::reasoning(finding)) {
        text += sentence + '\n';
    }
    text += "\nRules:\n";
    for (const wp::Rule rule : wp::rulesUsed(finding)) {
        text += "  " + wp::describe(rule) + '\n';
    }
    return text;
}

std::string readAll(std::FILE *in)
{
    std::string text;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
        text.append(buffer.data(), got);
    }
    if (std::ferror(in) != 0) {
        throw CommandError(std::string("cannot read standard input: ") + std::strerror(errno));
    }
    return text;
}

class DurationCommand final : public Command
{
public:
    explicit DurationCommand(CLI::App &app)
        : m_app(app.add_subcommand(
            "duration",
            "Work out the duration category from a shift's spells of lifting and recovery, with "
            "the reasoning."))
    {
        m_app
            ->add_option("shift",
                         m_shift,
                         R"(A shift file, JSON: {"spells": [{"lifting_min": 45, "recovery_min": )"
                         R"(30}, ...]}; - reads standard input)")
            ->type_name("FILE");
        m_app
            ->add_option("-s,--spell",
                         m_spells,
                         "A spell as LIFTING/RECOVERY in minutes (45/30), in shift order; the "
                         "last may be LIFTING alone when the shift ends with it")
            ->type_name("LIFTING/RECOVERY")
            ->allow_extra_args(false);
        m_app->add_option("-f,--format", m_format, "text (default) or json; with -o .json chooses")
            ->check(CLI::IsMember({"text", "json"}));
        m_app->add_option(
            "-o,--output", m_output, "Write to this file (renamed into place when complete)");
    }

    bool chosen() const override { return m_app->parsed(); }
    int run(const Streams &streams) override;

private:
    std::vector<wp::Spell> readSpells(const Streams &streams) const;
    std::vector<wp::Spell> typedSpells() const;

    CLI::App *m_app;
    std::string m_shift;
    std::vector<std::string> m_spells;
    std::string m_format;
    std::string m_output;
};

std::vector<wp::Spell> DurationCommand::readSpells(const Streams &streams) const
{
    std::string text;
    if (m_shift == "-") {
        text = readAll(streams.in);
    } else {
        std::ifstream in(m_shift, std::ios::binary);
        if (!in) {
            throw CommandError(m_shift + ": cannot read the file");
        }
        std::ostringstream read;
        read << in.rdbuf();
        text = read.str();
    }
    auto spells = wp::readShift(text);
    if (const auto *error = std::get_if<wp::PatternError>(&spells)) {
        throw CommandError((m_shift == "-" ? "stdin" : m_shift) + ": " + error->text());
    }
    return std::get<std::vector<wp::Spell>>(spells);
}

std::vector<wp::Spell> DurationCommand::typedSpells() const
{
    std::vector<wp::Spell> spells;
    for (const std::string &typed : m_spells) {
        auto spell = wp::parseSpell(typed, "--spell " + typed);
        if (const auto *error = std::get_if<wp::PatternError>(&spell)) {
            throw CommandError(error->text());
        }
        spells.push_back(std::get<wp::Spell>(spell));
    }
    // The option names its own fault: the spell as typed, and the part of it that is wrong.
    if (const auto error = wp::check(spells); error && error->spell) {
        const std::string part = error->key == "lifting_min" ? "the lifting time" : "the recovery";
        throw CommandError("--spell " + m_spells[*error->spell] + ": " + part + " "
                           + error->message);
    }
    return spells;
}

int DurationCommand::run(const Streams &streams)
{
    if (!m_shift.empty() && !m_spells.empty()) {
        throw CommandError("give a shift file or --spell options, not both");
    }
    if (m_shift.empty() && m_spells.empty()) {
        throw CommandError("give a shift file or at least one --spell LIFTING/RECOVERY");
    }
    refuseSameFile(m_output, m_shift == "-" ? "" : m_shift, "-o and the shift file");
    const std::vector<wp::Spell> spells = m_shift.empty() ? typedSpells() : readSpells(streams);
    const wp::Finding finding = wp::categorize(spells);

    const std::string format = !m_format.empty()              ? m_format
                               : suffixOf(m_output) == "json" ? "json"
                                                              : "text";
    const std::string text = format == "json" ? wp::findingJson(finding) : findingText(finding);
    if (m_output.empty()) {
        print(streams, text);
    } else {
        output::AtomicOutput file(m_output);
        file.write(text);
        file.commit();
    }
    return kExitOk;
}

} // namespace

std::unique_ptr<Command> addDurationCommand(CLI::App &app)
{
    return std::make_unique<DurationCommand>(app);
}

} // namespace sarkelo::cli

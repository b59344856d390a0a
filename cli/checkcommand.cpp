// `sarkelo-cli check`: the shipped reference cases evaluated and compared with the published
// numbers.

#include "command.h"
#include "referencecases.h"
#include "table.h"

namespace sarkelo::cli {

namespace {

// A subcommand without options: run() evaluates every shipped reference case and prints each value
// beside its published number.
class CheckCommand final : public Command
{
public:
    explicit CheckCommand(CLI::App &app)
        : m_app(app.add_subcommand("check",
                                   "Evaluate the shipped reference cases and compare them with "
                                   "the published numbers."))
    {}

    bool chosen() const override { return m_app->parsed(); }

    // The whole report is built in memory and printed once, so a failed write throws through
    // print; any differing value gives exit status 1.
    int run(const Streams &streams) override
    {
        int differences = 0;
        std::string text;
        for (const ReferenceCase &reference : evaluateReferenceCases()) {
            text += reference.title + "\n  source: " + reference.source + '\n';
            for (const ReferenceValue &value : reference.values) {
                const bool ok = agrees(value);
                // Each value that agrees() rejects is counted once and marked DIFFERS in its line.
                differences += ok ? 0 : 1;
                text += std::string("  ") + (ok ? "ok       " : "DIFFERS  ") + value.what
                        + ": published " + output::numberText(value.published) + ", computed "
                        + output::numberText(value.computed) + '\n';
            }
        }
        // With two rejected values the last line reads "2 values differ".
        text += differences == 0 ? "every reference value agrees within its published rounding"
                                 : std::to_string(differences) + " values differ";
        text += '\n';
        print(streams, text);
        return differences == 0 ? kExitOk : kExitRowErrors;
    }

private:
    CLI::App *m_app;
};

} // namespace

std::unique_ptr<Command> addCheckCommand(CLI::App &app)
{
    return std::make_unique<CheckCommand>(app);
}

} // namespace sarkelo::cli

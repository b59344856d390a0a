// `sarkelo-cli new`: an example job to start from, every field explained in its notes.

#include "command.h"
#include "starterjob.h"

#include <jobfile.h>

namespace sarkelo::cli {

namespace {

class NewCommand final : public Command
{
public:
    explicit NewCommand(CLI::App &app)
        : m_app(
            app.add_subcommand("new", "Print an example job to start from, each field explained."))
    {
        addWordOption(*m_app, "--units", m_units, "metric (kg, cm) or us (lb, in)");
    }

    bool chosen() const override { return m_app->parsed(); }

    int run(const Streams &streams) override
    {
        print(streams, job::writeJob(starterJob(m_units)));
        return kExitOk;
    }

private:
    CLI::App *m_app;
    job::Units m_units = job::Units::Metric;
};

} // namespace

std::unique_ptr<Command> addNewCommand(CLI::App &app)
{
    return std::make_unique<NewCommand>(app);
}

} // namespace sarkelo::cli

// `sarkelo-cli scenario JOB NAME`: a scenario added to a job file, a copy of one it holds with
// the measurements the user changes: a proposal, or the job measured again once the change was
// made. The job file is written again whole, renamed into place, or to -o.

#include "atomicoutput.h"
#include "command.h"
#include "comparison.h"

#include <charconv>
#include <jobdraft.h>
#include <jobfile.h>
#include <printable.h>

namespace sarkelo::cli {

namespace {

// "bottom layer.destination.v=70": the sub-task (by its name, or its number from 1), one of its
// fields by the job file's key, and the value as a cell of the job window takes it.
struct Setting
{
    std::string task;
    job::Field field = job::Field::Name;
    std::string value;
};

Setting parseSetting(const std::string &text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw CommandError("--set \"" + job::printable(text)
                           + "\": give SUB-TASK.FIELD=VALUE, for example "
                             "\"bottom layer.destination.v=70\"");
    }
    const std::string_view left(text.data(), equals);
    // The longest key that ends the text after a dot: a sub-task's name may hold dots itself.
    const job::FieldInfo *found = nullptr;
    for (const job::FieldInfo &field : job::taskFields()) {
        const std::string suffix = "." + std::string(field.key);
        if (left.size() > suffix.size() && left.ends_with(suffix)
            && (found == nullptr || field.key.size() > found->key.size())) {
            found = &field;
        }
    }
    if (found == nullptr) {
        std::string keys;
        for (const job::FieldInfo &field : job::taskFields()) {
            keys += (keys.empty() ? "" : ", ") + std::string(field.key);
        }
        throw CommandError("--set \"" + job::printable(text)
                           + "\": names no field of a sub-task after its name; the fields are "
                           + keys);
    }
    return {std::string(left.substr(0, left.size() - found->key.size() - 1)),
            found->field,
            text.substr(equals + 1)};
}

// The sub-task a setting names, among the cells of a scenario.
std::size_t taskIndex(const std::vector<job::DraftTask> &tasks, const std::string &name)
{
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i][job::Field::Name] == name) {
            return i;
        }
    }
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error == std::errc() && end == name.data() + name.size() && number >= 1
        && number <= tasks.size()) {
        return number - 1;
    }
    std::string names;
    for (const job::DraftTask &task : tasks) {
        names += (names.empty() ? "\"" : ", \"") + task[job::Field::Name] + "\"";
    }
    throw CommandError("--set: the scenario copied has no sub-task \"" + job::printable(name)
                       + "\"; its sub-tasks are " + job::printable(names)
                       + " (or give the number, from 1)");
}

class ScenarioCommand final : public Command
{
public:
    explicit ScenarioCommand(CLI::App &app)
    {
        m_app = app.add_subcommand(
            "scenario",
            "Add a scenario to a job file: a copy of the baseline (or of --from) with the "
            "measurements given by --set, as a proposal or as the job measured again.");
        m_app->add_option("job", m_job, "The job file (.sarkelo-job), written again in place")
            ->required();
        m_app->add_option("name", m_name, "The new scenario's name, unique in the job")->required();
        addWordOption(*m_app, "--kind", m_kind, "proposal (the default) or verified");
        m_app->add_option("--from",
                          m_from,
                          "The scenario to copy (by its name); the baseline "
                          "by default");
        m_app->add_option("--date", m_date, "The scenario's date, YYYY-MM-DD");
        m_app->add_option("--notes", m_notes, "The scenario's notes");
        m_app->add_option("--set",
                          m_settings,
                          "SUB-TASK.FIELD=VALUE: a measurement of the copy, the sub-task by its "
                          "name or number and the field as the job file names it "
                          "(\"bottom layer.destination.v=70\"); as often as needed");
        m_app->add_option("-o,--output", m_output, "Write the job here instead of in place");
    }

    bool chosen() const override { return m_app->parsed(); }
    int run(const Streams &streams) override;

private:
    CLI::App *m_app = nullptr;
    std::string m_job;
    std::string m_name;
    job::ScenarioKind m_kind = job::ScenarioKind::Proposal;
    std::string m_from;
    std::string m_date;
    std::string m_notes;
    std::vector<std::string> m_settings;
    std::string m_output;
};

int ScenarioCommand::run(const Streams &streams)
{
    bool partial = false;
    const auto read = readJobArgument(streams, m_job, partial);
    if (!read) {
        return kExitBadInput;
    }
    // Written again, the file would lose what was left out of it.
    if (partial) {
        message(streams,
                m_job + ": not written: what was left out above would be lost; mend it first");
        return kExitBadInput;
    }
    const job::JobFile &file = *read;
    if (m_kind == job::ScenarioKind::Baseline) {
        throw CommandError("--kind: a job has one baseline, its first scenario; give proposal or "
                           "verified");
    }
    if (job::findScenario(file, m_name) >= 0) {
        throw CommandError(m_job + ": already has a scenario \"" + job::printable(m_name)
                           + "\"; each scenario's name is its own");
    }
    const int from = m_from.empty() ? 0 : job::findScenario(file, m_from);
    if (from < 0) {
        throw CommandError(m_job + ": has no scenario \"" + job::printable(m_from)
                           + "\" to copy; its scenarios are " + scenarioNames(file));
    }

    // Through the draft, so that each value is read and checked as a cell of the job window is,
    // and every error names its scenario, sub-task and field.
    job::JobDraft draft = job::draftOf(file, 0);
    if (draft.scenarios.empty()) {
        const job::Scenario &baseline = file.scenarios[0];
        draft.scenarios.push_back(
            job::DraftScenario{baseline.name, baseline.kind, baseline.date, baseline.notes, {}});
    }
    job::DraftScenario added{
        m_name, m_kind, m_date, m_notes, job::draftOf(file, static_cast<std::size_t>(from)).tasks};
    for (const std::string &text : m_settings) {
        const Setting setting = parseSetting(text);
        added.tasks[taskIndex(added.tasks, setting.task)][setting.field] = setting.value;
    }
    draft.scenarios.push_back(std::move(added));
    const job::DraftCheck check = job::checkDraft(draft);
    if (!check.file) {
        for (const job::ScenarioError &problem : check.scenarioProblems) {
            message(streams, m_job + ": " + job::scenarioProblemError(draft, problem).text());
        }
        message(streams, m_job + ": not written");
        return kExitBadInput;
    }

    output::AtomicOutput out(m_output.empty() ? m_job : m_output);
    out.write(job::writeJobFile(*check.file));
    out.commit();

    const job::JobFile &written = *check.file;
    const job::JobResult baseline = job::evaluate(job::scenarioJob(written, 0));
    const job::JobResult result
        = job::evaluate(job::scenarioJob(written, written.scenarios.size() - 1));
    print(streams,
          "added the " + std::string(job::name(m_kind)) + " \"" + job::printable(m_name)
              + "\", a copy of \""
              + job::printable(file.scenarios[static_cast<std::size_t>(from)].name) + "\" with "
              + std::to_string(m_settings.size())
              + (m_settings.size() == 1 ? " change" : " changes") + ": "
              + output::cliChangeText(baseline, result, false) + "\n");
    return kExitOk;
}

} // namespace

std::unique_ptr<Command> addScenarioCommand(CLI::App &app)
{
    return std::make_unique<ScenarioCommand>(app);
}

} // namespace sarkelo::cli

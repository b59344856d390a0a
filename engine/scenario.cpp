/*
 * Builds and checks job files that hold scenarios. scenarioJob puts one scenario's sub-tasks under
 * the shared job fields, so the validator of job.h judges each scenario as a whole job. validate
 * first bounds the number of scenarios. It then checks each scenario's own name, kind and date,
 * and folds that validator's errors into ScenarioErrors, whose path() puts the scenario's prefix
 * before the field. singleScenario and isSingleBaseline go in the two directions between a plain
 * job and a file of exactly one baseline scenario.
 */
#include "scenario.h"

#include <algorithm>
#include <unordered_map>

namespace sarkelo::job {

namespace {

// The date rule of the job's own date, so that both dates are read alike.
bool validDate(const std::string &date)
{
    // The probe is a default Job with only the date set. Only errors on Field::Date are read, so a
    // scenario's date is accepted exactly when the job's own date rule would accept it, whatever
    // the probe's other fields yield.
    Job probe;
    probe.date = date;
    return std::ranges::none_of(validate(probe),
                                [](const InputError &error) { return error.field == Field::Date; });
}

// The InputError is left empty because path() uses the scenario field's key whenever `field` is
// set.
ScenarioError ownError(std::size_t scenario, ScenarioField field, std::string message)
{
    return ScenarioError{static_cast<int>(scenario), field, {}, std::move(message)};
}

} // namespace

Job scenarioJob(const JobFile &file, std::size_t scenario)
{
    Job job = file.job;
    // at() throws std::out_of_range for a position past the last scenario. Whatever tasks file.job
    // held are replaced here.
    job.tasks = file.scenarios.at(scenario).tasks;
    return job;
}

JobFile singleScenario(Job job)
{
    JobFile file;
    Scenario &baseline = file.scenarios.emplace_back();
    baseline.name = std::string(kBaselineName);
    baseline.tasks = std::move(job.tasks);
    // A moved-from vector is only valid, not guaranteed empty. Clearing it keeps the rule that
    // file.job.tasks is never read.
    job.tasks.clear();
    file.job = std::move(job);
    return file;
}

bool isSingleBaseline(const JobFile &file)
{
    if (file.scenarios.size() != 1) {
        return false;
    }
    const Scenario &only = file.scenarios.front();
    // The sub-tasks are not compared, so a baseline with any list of sub-tasks still counts as
    // single.
    return only.name == kBaselineName && only.kind == ScenarioKind::Baseline && only.date.empty()
           && only.notes.empty();
}

std::string_view key(ScenarioField field)
{
    static constexpr std::string_view kKeys[] = {"name", "kind", "date", "notes", "tasks"};
    // The array follows the enumerators' order: Name (0) gives "name" and Tasks (4) gives "tasks".
    return kKeys[static_cast<std::size_t>(field)];
}

std::string ScenarioError::path() const
{
    // -1 marks the job's own fields, e.g. "date". Otherwise the prefix comes first, e.g.
    // "scenarios[1].name" or "scenarios[1].tasks[2].origin.h".
    if (scenario < 0) {
        return input.path();
    }
    const std::string prefix = "scenarios[" + std::to_string(scenario) + "]";
    return prefix + "." + (field ? std::string(key(*field)) : input.path());
}

std::vector<ScenarioError> validate(const JobFile &file)
{
    std::vector<ScenarioError> errors;
    const std::size_t count = file.scenarios.size();
    // A count of 0 or above kMaxScenarios gives a single file-level error and returns at once,
    // with no scenario checked. For 21 scenarios the message reads "must hold from 1 to 20
    // scenarios, not 21".
    if (count == 0 || count > static_cast<std::size_t>(kMaxScenarios)) {
        errors.push_back(ScenarioError{-1,
                                       std::nullopt,
                                       InputError{-1, Field::Tasks, {}},
                                       "must hold from 1 to " + std::to_string(kMaxScenarios)
                                           + " scenarios, not " + std::to_string(count)});
        return errors;
    }
    // The views point into the scenarios' names, which outlive the map during this call. The first
    // scenario with a name keeps its position, so a later duplicate names both, e.g. scenarios[0]
    // and scenarios[3].
    std::unordered_map<std::string_view, std::size_t> names;
    for (std::size_t i = 0; i < count; ++i) {
        const Scenario &scenario = file.scenarios[i];
        if (scenario.name.empty()) {
            errors.push_back(ownError(i, ScenarioField::Name, "must not be empty"));
        } else if (const auto [it, added] = names.emplace(scenario.name, i); !added) {
            errors.push_back(ownError(i,
                                      ScenarioField::Name,
                                      "must be unique: scenarios[" + std::to_string(it->second)
                                          + "] and scenarios[" + std::to_string(i)
                                          + "] are both named \"" + scenario.name + "\""));
        }
        // A kind beyond the last enumerator is reported as not a kind at all, and the
        // baseline-position checks run only on kinds in range.
        if (static_cast<int>(scenario.kind) > static_cast<int>(ScenarioKind::Verified)) {
            errors.push_back(
                ownError(i, ScenarioField::Kind, "must be " + alternatives<ScenarioKind>(true)));
        } else if (i == 0 && scenario.kind != ScenarioKind::Baseline) {
            errors.push_back(ownError(i,
                                      ScenarioField::Kind,
                                      "must be \"baseline\": the first scenario is the baseline"));
        } else if (i > 0 && scenario.kind == ScenarioKind::Baseline) {
            errors.push_back(ownError(i,
                                      ScenarioField::Kind,
                                      "must be \"proposal\" or \"verified\": only the first "
                                      "scenario is the baseline"));
        }
        // An empty date is allowed.
        if (!scenario.date.empty() && !validDate(scenario.date)) {
            errors.push_back(ownError(i, ScenarioField::Date, "must be a date written YYYY-MM-DD"));
        }
        for (InputError &error : validate(scenarioJob(file, i))) {
            // Errors on the job's own fields recur identically for every scenario, so only
            // scenario 0's are kept, under -1. Errors inside sub-tasks, or on the list itself,
            // keep the scenario's position.
            const bool ofTheJob = error.task < 0 && error.field != Field::Tasks;
            if (ofTheJob && i > 0) {
                continue; // the job's own fields are the same in every scenario: said once
            }
            // The message is copied before `error` is moved into the ScenarioError, because the
            // move leaves error.message unspecified.
            std::string message = error.message;
            errors.push_back(ScenarioError{ofTheJob ? -1 : static_cast<int>(i),
                                           std::nullopt,
                                           std::move(error),
                                           std::move(message)});
        }
    }
    return errors;
}

int findScenario(const JobFile &file, std::string_view name, int except)
{
    // A linear scan that returns the first match. Passing `except` skips the scenario being
    // renamed, and the default -1 skips none.
    for (std::size_t i = 0; i < file.scenarios.size(); ++i) {
        if (static_cast<int>(i) != except && file.scenarios[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace sarkelo::job

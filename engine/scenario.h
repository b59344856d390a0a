#pragma once

// Scenarios: one job recorded as it is (the baseline), as a change would make it (a proposal) and
// as it was measured again after the change was made (verified). Each scenario is a complete
// list of sub-tasks under the job's own fields (units, duration, rule, conditions), so that each
// evaluates as a job of its own through job.h and every text, table and redesign of a job serves
// a scenario unchanged. The first scenario is the baseline every other is compared with.

#include "job.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sarkelo::job {

// Enough for a baseline, its proposals and their verifications; bounds what one file can hold.
inline constexpr int kMaxScenarios = 20;
// The one scenario of a job that was never given any: a version 1 file reads as it.
inline constexpr std::string_view kBaselineName = "Baseline";

struct Scenario
{
    std::string name;
    ScenarioKind kind = ScenarioKind::Baseline;
    std::string date; // YYYY-MM-DD, or empty
    std::string notes;
    std::vector<Task> tasks;
};

// A job as its file holds it: the job's own fields and every scenario in file order. The
// `tasks` of `job` are not read: each scenario's are its own.
struct JobFile
{
    Job job;
    std::vector<Scenario> scenarios;
    // What the reader could not read and left out, each as a sentence naming it: a scenario after
    // the baseline, or a photo. Empty for a file read whole; never written.
    std::vector<std::string> skipped;
};

// The job of one scenario: the job's fields with the scenario's sub-tasks.
Job scenarioJob(const JobFile &file, std::size_t scenario);
// A job as the one baseline scenario of a file.
JobFile singleScenario(Job job);
// Whether the file says no more than a job of one list of sub-tasks: one scenario, named
// "Baseline", of kind baseline, with no date or notes. Such a job is written as version 1, as
// it was before scenarios were, so that its file and every reader of it stay as they were.
bool isSingleBaseline(const JobFile &file);

// A scenario's own fields, as the job file names them.
enum class ScenarioField : unsigned char {
    Name,
    Kind,
    Date,
    Notes,
    Tasks
};
inline constexpr std::array<ScenarioField, 5> kScenarioFields = {ScenarioField::Name,
                                                                 ScenarioField::Kind,
                                                                 ScenarioField::Date,
                                                                 ScenarioField::Notes,
                                                                 ScenarioField::Tasks};
std::string_view key(ScenarioField field);

// A fault of a job with scenarios: of the job's own fields (`scenario` -1), of a scenario's own
// field, or of a field inside a scenario's sub-tasks.
struct ScenarioError
{
    int scenario = -1;
    std::optional<ScenarioField> field; // the scenario's own field; otherwise `input` says
    InputError input;                   // the field of the job or of a sub-task
    std::string message;
    // As the job file spells it: "scenarios[1].tasks[2].origin.h", "scenarios[1].name", "date".
    std::string path() const;
};

// Checks each scenario's job (validate() of job.h) and what only scenarios can be wrong in: their
// count, names empty or shared, a date that is no date, and kinds: the first is the baseline and
// no other is. Empty when every scenario can be evaluated.
std::vector<ScenarioError> validate(const JobFile &file);

// Where a scenario's name must be unique: the position of another scenario with `name`, other
// than `except`, or -1.
int findScenario(const JobFile &file, std::string_view name, int except = -1);

} // namespace sarkelo::job

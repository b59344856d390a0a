#pragma once

// What to change: the redesign targets of a sub-task and the single changes that bring a job's
// CLI to a target. Every candidate is proved by evaluating the sub-task again through the whole
// equation (and the job's CLI again, in the order it then has), never by holding multipliers: a
// new V moves VM, CM, the FM column and a D taken from the two heights together. Shown values are
// rounded toward safety and evaluated again, so that a target put back into the job still meets
// its limit.

#include "job.h"

#include <optional>
#include <string>
#include <vector>

namespace sarkelo::job {

// The targets of one evaluated sub-task (its lean result, without targets): each factor alone, the
// values with which its LI is at most 1.0 at every assessed end. H, V, A and coupling are given for
// each assessed end above 1.0 (the governing end when none is); where both are, each end's target
// holds its own end and says that the other needs its own. Called by evaluateTask.
std::vector<RedesignTarget> subTaskTargets(const Job &job,
                                           const Task &task,
                                           const TaskResult &result);

// A sub-task's part of the CLI, in CLI order.
struct Contribution
{
    int task = 0;                     // index into Job::tasks
    std::optional<double> increment;  // the first: its STLI; none after the CLI stopped
    std::optional<double> cliWithout; // the job's CLI without this sub-task; none for one sub-task
};

struct JobRedesign
{
    double target = 1.0;
    std::vector<Contribution> contributions; // in CLI order
    // Only for a CLI above the target (or not computable): every single change, one factor of one
    // sub-task at one end, that brings the CLI to at most the target; reachable changes only, in
    // input order of the sub-tasks and Target order.
    std::vector<RedesignTarget> changes;
};

// The targets a window offers for the job's CLI.
inline constexpr double kCliTargets[] = {1.0, 1.5, 2.0, 3.0};

// The job must be valid and `result` its evaluation. `target` must be positive and finite.
JobRedesign redesignJob(const Job &job, const JobResult &result, double target = 1.0);

// The sub-task with a target put in, at the value it is shown with, which was evaluated again
// when the target was found: H, D, A and the weight (and maximum weight) at the shown limit, V at
// the point of the shown windows nearest its height now, the frequency at its table row, the
// coupling at the least class that meets the target. Unreachable, the sub-task is as it was.
Task withChange(const Task &task, const RedesignTarget &change);
// The job with each change of the job (JobRedesign::changes) put into its sub-task. Each alone
// was proved; together they are a new job, to be evaluated as such.
Job withChanges(const Job &job, const std::vector<RedesignTarget> &changes);

// The target as a sentence with its shown values: "H at most 32.5 cm at the origin",
// "V from 52 to 74.9 cm or from 75 to 98 cm at the destination", "frequency at most 2 lifts/min",
// "coupling fair or better at the origin", "weight and maximum weight at most 12.34 kg",
// "not reachable by H at the origin alone". A target that needs the other end's says so.
std::string describe(const RedesignTarget &target, Units units);
// The same, for a change of the job, headed by its sub-task: "sub-task \"Lift\": H at most ...".
std::string describe(const RedesignTarget &target, const Job &job);
// The factor's key as the result JSON writes it: "h", "v", "d", "a", "frequency", ...
std::string_view key(Target target);
// A CLI target as text, with at least one decimal: "1.0", "1.5".
std::string cliTargetText(double target);
// The rule of the job's changes, with its source.
std::string jobChangesRule(double target);

} // namespace sarkelo::job

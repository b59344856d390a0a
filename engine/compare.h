#pragma once

// The scenarios of a job side by side: each evaluated as a job of its own, each sub-task matched
// with the baseline's, the measurements that differ from it, and the change of the CLI. What
// sarkelo-cli compare prints and the report's "Before and after" draws; the texts are made by
// output/comparison.h.

#include "scenario.h"

#include <optional>
#include <string>
#include <vector>

namespace sarkelo::job {

// How a scenario's sub-task finds its baseline sub-task (Sarkelo's rule): by the same name; one
// whose name the baseline does not hold, by its position, when the baseline's sub-task there has
// no namesake in the scenario (it was renamed); otherwise it is new, a row of its own.
enum class Match : unsigned char {
    Name,
    Position,
    None // new in this scenario, or (for the baseline's own sub-task) absent from it
};

struct ComparedTask
{
    int task = -1; // index into the scenario's tasks, -1 when it has none here
    Match match = Match::None;
    // The sub-task's measurements that differ from the baseline's, in the fields' order.
    std::vector<Field> changed;
};

// One row: a sub-task of the baseline, or one that a later scenario adds.
struct ComparedRow
{
    std::string name;                    // the baseline's name, or the first scenario's that has it
    std::vector<ComparedTask> scenarios; // one per scenario, in file order
};

struct Comparison
{
    std::vector<JobResult> results; // one per scenario, as evaluate() gives it
    std::vector<ComparedRow> rows;
    bool anyByPosition = false; // some sub-task was matched by its position
};

// Without the redesign search by default: a comparison shows indices, not targets.
Comparison compare(const JobFile &file, Detail detail = Detail::WithoutRedesign);

// A sub-task's field as a text of its value: the shortest text that reads back as the same
// number, a word as the file writes it, empty where the sub-task has no value (no destination).
std::string fieldText(const Task &task, Field field);

// The change of the CLI from the baseline's, in percent, rounded toward safety: an improvement
// never shows larger than it is, a worsening never smaller (toward +∞: −54.7 shows −54, +12.1
// shows +13). Empty when either CLI cannot be computed or the baseline's is 0.
std::optional<int> cliChangePercent(const JobResult &baseline, const JobResult &scenario);

} // namespace sarkelo::job

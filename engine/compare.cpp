/*
 * Lines up the tasks of a job file's scenarios against the first scenario and lists, for each
 * pairing, the fields whose shown text differs. compare() evaluates every scenario, makes one row
 * per baseline task, then places each later scenario's task in a row by name, by position, or in a
 * row of its own. fieldText() gives the text that both the change lists and a field's display rely
 * on, so two values count as changed only when they would show differently. cliChangePercent()
 * turns two results into a whole-percent change.
 */
#include "compare.h"

#include "numbertext.h"

#include <array>
#include <charconv>
#include <cmath>

namespace sarkelo::job {

namespace {

// The index of the first task with exactly this name, or -1 when none has it.
int findName(const std::vector<Task> &tasks, const std::string &name)
{
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Every field but the name whose text differs between the two tasks, in taskFields() order.
std::vector<Field> changedFields(const Task &baseline, const Task &task)
{
    std::vector<Field> changed;
    for (const FieldInfo &field : taskFields()) {
        if (field.field != Field::Name
            && fieldText(baseline, field.field) != fieldText(task, field.field)) {
            changed.push_back(field.field);
        }
    }
    return changed;
}

} // namespace

std::string fieldText(const Task &task, Field field)
{
    const auto end = [&](End which) -> const TaskEnd * {
        return which == End::Origin ? &task.origin
                                    : (task.destination ? &*task.destination : nullptr);
    };
    switch (field) {
    case Field::Name:
        return task.name;
    case Field::Weight:
        return shortestText(task.weight);
    case Field::MaxWeight:
        // An absent maximum weight is shown as the weight itself, so leaving it unset and setting
        // it to the weight compare as equal.
        return shortestText(task.maxWeight.value_or(task.weight));
    case Field::Frequency:
        return frequencyText(task.frequency);
    case Field::Distance:
        return task.distance ? shortestText(*task.distance) : std::string();
    case Field::SignificantControl:
        return std::string(kFlagWords[task.significantControl ? 1 : 0]);
    default:
        break;
    }
    const FieldInfo &about = info(field);
    // A field of an end that the task lacks, such as a destination field of a task with no
    // destination, is empty text.
    const TaskEnd *at = about.end ? end(*about.end) : nullptr;
    if (at == nullptr) {
        return {};
    }
    switch (field) {
    case Field::OriginH:
    case Field::DestinationH:
        return shortestText(at->h);
    case Field::OriginV:
    case Field::DestinationV:
        return shortestText(at->v);
    case Field::OriginA:
    case Field::DestinationA:
        return shortestText(at->a);
    default:
        return std::string(name(at->coupling));
    }
}

// Each row's scenarios vector has one slot per scenario; slots with no task keep a default
// ComparedTask.
Comparison compare(const JobFile &file, Detail detail)
{
    Comparison comparison;
    const std::size_t count = file.scenarios.size();
    for (std::size_t s = 0; s < count; ++s) {
        comparison.results.push_back(evaluate(scenarioJob(file, s), detail));
    }
    // The first scenario is the baseline, so the file must hold at least one scenario.
    const std::vector<Task> &baseline = file.scenarios.front().tasks;
    for (std::size_t i = 0; i < baseline.size(); ++i) {
        ComparedRow &row = comparison.rows.emplace_back();
        row.name = baseline[i].name;
        row.scenarios.resize(count);
        row.scenarios[0] = ComparedTask{static_cast<int>(i), Match::Name, {}};
    }
    for (std::size_t s = 1; s < count; ++s) {
        const std::vector<Task> &tasks = file.scenarios[s].tasks;
        for (std::size_t j = 0; j < tasks.size(); ++j) {
            int base = findName(baseline, tasks[j].name);
            Match match = Match::Name;
            // Pairing by position needs both names to be missing from the other list. Baseline
            // [A,B] against [A,C] pairs C with B; against [A,B,C], C has no baseline slot and gets
            // its own row.
            if (base < 0 && j < baseline.size() && findName(tasks, baseline[j].name) < 0) {
                base = static_cast<int>(j);
                match = Match::Position;
                comparison.anyByPosition = true;
            }
            if (base < 0) {
                // New here: a row of its own, found again by name in the scenarios after it.
                int row = -1;
                // Only rows added after the baseline rows are searched, so a new task of the same
                // name in a later scenario joins the same row.
                for (std::size_t r = baseline.size(); r < comparison.rows.size(); ++r) {
                    if (comparison.rows[r].name == tasks[j].name) {
                        row = static_cast<int>(r);
                    }
                }
                if (row < 0) {
                    ComparedRow &added = comparison.rows.emplace_back();
                    added.name = tasks[j].name;
                    added.scenarios.resize(count);
                    row = static_cast<int>(comparison.rows.size()) - 1;
                }
                comparison.rows[static_cast<std::size_t>(row)].scenarios[s]
                    = ComparedTask{static_cast<int>(j), Match::None, {}};
                continue;
            }
            comparison.rows[static_cast<std::size_t>(base)].scenarios[s]
                = ComparedTask{static_cast<int>(j),
                               match,
                               changedFields(baseline[static_cast<std::size_t>(base)], tasks[j])};
        }
    }
    return comparison;
}

std::optional<int> cliChangePercent(const JobResult &baseline, const JobResult &scenario)
{
    // No percentage without both indices, or with a baseline of 0 or less to divide by.
    if (!baseline.cli || !scenario.cli || *baseline.cli <= 0.0) {
        return std::nullopt;
    }
    const double percent = (*scenario.cli - *baseline.cli) / *baseline.cli * 100.0;
    // Within a double's own error of a whole percent is that percent, as shown figures are.
    const double nearest = std::round(percent);
    // Other fractions round up: 3 to 4 is 33.3 percent, shown as 34; 3 to 2 is -33.3 percent,
    // shown as -33.
    return static_cast<int>(std::fabs(percent - nearest) < 1e-9 ? nearest : std::ceil(percent));
}

} // namespace sarkelo::job

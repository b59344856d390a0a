#include "redesignproperties.h"

#include "redesign.h"

#include <cmath>
#include <sstream>

namespace sarkelo::proof {
namespace {

using namespace sarkelo::job;
namespace eq = sarkelo::equation;

TaskEnd &endOf(Task &task, End end)
{
    return end == End::Origin ? task.origin : *task.destination;
}

// The points of a shown target a practitioner may pick, each as the sub-task with it put in.
std::vector<Task> putBack(const Task &task, const RedesignTarget &t, Units units)
{
    std::vector<Task> tasks;
    const auto with = [&](auto change) {
        Task changed = task;
        change(changed);
        tasks.push_back(std::move(changed));
    };
    switch (t.target) {
    case Target::H:
        with([&](Task &c) { endOf(c, *t.end).h = t.shown; });
        break;
    case Target::A:
        with([&](Task &c) { endOf(c, *t.end).a = t.shown; });
        break;
    case Target::D:
        with([&](Task &c) { c.distance = t.shown; });
        break;
    case Target::Weight:
        with([&](Task &c) {
            c.weight = t.shown;
            c.maxWeight = t.shown;
        });
        break;
    case Target::Frequency:
        for (int row = 0; row < eq::kFrequencyRows - 1 && eq::frequencyOfRow(row) <= t.frequency;
             ++row) {
            with([&](Task &c) { c.frequency = eq::frequencyOfRow(row); });
        }
        break;
    case Target::Coupling:
        for (const Coupling coupling : t.classes) {
            with([&](Task &c) { endOf(c, *t.end).coupling = coupling; });
        }
        break;
    case Target::V: {
        const double step = units == Units::Metric ? 0.1 : 0.01;
        for (const Window &w : t.shownWindows) {
            // Every shown step of a narrow window, a spread of them in a wide one.
            const int steps = static_cast<int>(std::lround((w.high - w.low) / step));
            const int stride = std::max(1, steps / 40);
            for (int k = 0; k <= steps; k += stride) {
                with([&](Task &c) { endOf(c, *t.end).v = std::min(w.low + (k * step), w.high); });
            }
            with([&](Task &c) { endOf(c, *t.end).v = w.high; });
        }
        break;
    }
    }
    return tasks;
}

const std::optional<double> &liAt(const TaskResult &r, End end)
{
    return end == End::Origin ? r.origin.li : r.destination->li;
}

std::string where(const Job &job, const RedesignTarget &t, const Task &changed)
{
    std::ostringstream out;
    out << describe(t, job) << " (put back: h " << changed.origin.h << " v " << changed.origin.v
        << " a " << changed.origin.a;
    if (changed.destination) {
        out << "; destination h " << changed.destination->h << " v " << changed.destination->v
            << " a " << changed.destination->a;
    }
    out << "; weight " << changed.weight << ", frequency " << changed.frequency << ")";
    return out.str();
}

} // namespace

std::string checkRedesign(const Job &job, double cliTarget)
{
    const JobResult result = evaluate(job);
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const Task &task = job.tasks[i];
        for (const RedesignTarget &t : result.tasks[i].redesign) {
            if (!t.reachable) {
                continue;
            }
            for (const Task &changed : putBack(task, t, job.units)) {
                const TaskResult r = evaluateTask(job, changed, Detail::WithoutRedesign);
                std::vector<End> ends = {End::Origin};
                if (task.significantControl) {
                    ends.push_back(End::Destination);
                }
                if (t.withOtherEnd) {
                    ends = {*t.end};
                }
                for (const End end : ends) {
                    const auto &li = liAt(r, end);
                    if (!li || *li > 1.0) {
                        return "sub-task " + std::to_string(i) + ": " + where(job, t, changed)
                               + " gives LI " + (li ? std::to_string(*li) : "none") + " at the "
                               + std::string(name(end));
                    }
                }
            }
        }
    }

    const JobRedesign redesign = redesignJob(job, result, cliTarget);
    if (result.cli) {
        double sum = 0.0;
        for (const Contribution &c : redesign.contributions) {
            sum += c.increment.value_or(NAN);
        }
        if (!(std::fabs(sum - *result.cli) <= 1e-9 * *result.cli)) {
            return "the contributions add up to " + std::to_string(sum) + ", not the CLI "
                   + std::to_string(*result.cli);
        }
    }
    if (result.cli && *result.cli <= cliTarget && !redesign.changes.empty()) {
        return "changes for a CLI already at most the target";
    }
    for (const RedesignTarget &change : redesign.changes) {
        const auto index = static_cast<std::size_t>(change.task);
        for (const Task &changed : putBack(job.tasks[index], change, job.units)) {
            Job after = job;
            after.tasks[index] = changed;
            const JobResult r = evaluate(after, Detail::WithoutRedesign);
            if (!r.cli || *r.cli > cliTarget) {
                return where(job, change, changed) + " gives CLI "
                       + (r.cli ? std::to_string(*r.cli) : "none") + ", above "
                       + std::to_string(cliTarget);
            }
        }
    }
    return {};
}

std::string checkRedesignOf(std::string_view bytes)
{
    std::size_t at = 0;
    const auto next = [&]() -> unsigned {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : 0U;
    };
    const auto scaled = [&](double high) { return high * next() / 255.0; };
    Job job;
    job.units = next() % 2 ? Units::Us : Units::Metric;
    job.duration = static_cast<Duration>(next() % 3);
    job.frequencyRule = next() % 4 == 0 ? FrequencyRule::Interpolate : FrequencyRule::NextRow;
    const eq::UnitSystem &system = eq::unitSystem(job.units);
    const int count = 1 + static_cast<int>(next() % 5);
    for (int i = 0; i < count; ++i) {
        Task task;
        task.name = "t" + std::to_string(i);
        task.weight = 0.2 * system.loadConstant + scaled(system.loadConstant * 0.8);
        if (next() % 2) {
            task.maxWeight = task.weight * (1 + scaled(0.5));
        }
        // Rows near the columns' last non-zero rows, and between rows.
        const int row = 6 + static_cast<int>(next() % 11);
        task.frequency = next() % 3 == 0 ? eq::frequencyOfRow(row) + 250'000
                                         : eq::frequencyOfRow(static_cast<int>(next() % 17));
        const auto end = [&] {
            // V near the tables' switch half of the time.
            const double v = next() % 2 ? system.stoopingBelow + scaled(system.stoopingBelow * 0.4)
                                              - system.stoopingBelow * 0.2
                                        : scaled(system.verticalMax);
            return TaskEnd{system.horizontalMin * 0.8 + scaled(system.horizontalMax * 0.6),
                           v,
                           scaled(90),
                           static_cast<Coupling>(next() % 3)};
        };
        task.origin = end();
        if (next() % 3 != 0) {
            task.destination = end();
            task.significantControl = next() % 2 == 0;
            if (next() % 4 == 0) {
                task.distance = scaled(system.distanceMax);
            }
        } else {
            task.distance = scaled(system.distanceMax);
        }
        job.tasks.push_back(std::move(task));
    }
    if (const auto errors = validate(job); !errors.empty()) {
        return "a generated job is invalid: " + errors.front().path();
    }
    return checkRedesign(job, kCliTargets[next() % 4]);
}

} // namespace sarkelo::proof

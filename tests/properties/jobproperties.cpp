#include "jobproperties.h"

#include "figures.h"
#include "jobfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <numeric>

namespace sarkelo::proof {
namespace {

using namespace sarkelo::job;
namespace eq = sarkelo::equation;

// Reads the fuzzer's bytes one at a time, zeros once they run out.
class Bytes
{
public:
    explicit Bytes(std::string_view bytes)
        : m_bytes(bytes)
    {}
    unsigned next()
    {
        return m_at < m_bytes.size() ? static_cast<unsigned char>(m_bytes[m_at++]) : 0U;
    }
    // A value from 0 to high in 255 steps.
    double scaled(double high) { return high * next() / 255.0; }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

bool finite(const std::optional<double> &value)
{
    return !value || std::isfinite(*value);
}

std::string checkEnd(const EndResult &end)
{
    for (const double m : end.multipliers) {
        if (!std::isfinite(m) || m < 0.0 || m > 1.0) {
            return "a multiplier outside 0..1";
        }
    }
    if (!std::isfinite(end.rwl) || !std::isfinite(end.firwl) || !finite(end.li)) {
        return "an end's figure is not finite";
    }
    if (end.li.has_value() != (end.rwl > 0.0)) {
        return "an end's LI is given exactly when its RWL is not 0, and here it is not";
    }
    return {};
}

// An assessed end below the tables' threshold: the origin, or the destination under significant
// control. The cumulative FM is read in the low column once any sub-task so far has one.
bool lowLift(const Job &job, const Task &task)
{
    return eq::isLowLift(job.units, task.origin.v)
           || (task.significantControl && eq::isLowLift(job.units, task.destination->v));
}

// The CLI along an order, as the definition reads.
double sumAlong(const Job &job, const JobResult &result, const std::vector<int> &order)
{
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    double cli = *result.tasks[at(order[0])].stli;
    Frequency total = job.tasks[at(order[0])].frequency;
    bool low = lowLift(job, job.tasks[at(order[0])]);
    for (std::size_t k = 1; k < order.size(); ++k) {
        const Task &task = job.tasks[at(order[k])];
        low = low || lowLift(job, task);
        const double before = eq::fm(total, job.duration, low, job.frequencyRule).fm;
        total += task.frequency;
        const double after = eq::fm(total, job.duration, low, job.frequencyRule).fm;
        cli += *result.tasks[at(order[k])].fili * ((1.0 / after) - (1.0 / before));
    }
    return cli;
}

// A shown index sits in the band its value is in, and a shown weight limit is never more than
// the limit.
std::string checkShown(const std::optional<double> &index, const EndResult *end = nullptr)
{
    if (index) {
        const double shown = figures::shownValue(*index, figures::Kind::Index);
        const Interpretation band = interpret(*index);
        if (interpret(shown).fiveBands != band.fiveBands
            || interpret(shown).niosh1994 != band.niosh1994) {
            return "the index " + std::to_string(*index) + " is shown as "
                   + figures::shownText(*index, figures::Kind::Index) + ", in another band";
        }
    }
    if (end && figures::shownValue(end->rwl, figures::Kind::Limit) > end->rwl * (1 + 1e-12)) {
        return "an RWL is shown above its value";
    }
    return {};
}

} // namespace

std::string checkJobResult(const Job &job)
{
    const JobResult result = evaluate(job);
    const std::size_t n = job.tasks.size();
    if (result.tasks.size() != n || result.order.size() != n) {
        return "a sub-task was dropped";
    }
    for (const TaskResult &task : result.tasks) {
        if (auto fault = checkEnd(task.origin); !fault.empty()) {
            return fault;
        }
        if (task.destination) {
            if (auto fault = checkEnd(*task.destination); !fault.empty()) {
                return fault;
            }
        }
        for (const std::string &fault :
             {checkShown(task.origin.li, &task.origin),
              task.destination ? checkShown(task.destination->li, &*task.destination)
                               : std::string(),
              checkShown(task.fili),
              checkShown(task.stli)}) {
            if (!fault.empty()) {
                return fault;
            }
        }
        if (!std::isfinite(task.firwl) || !std::isfinite(task.strwl) || !finite(task.fili)
            || !finite(task.stli) || task.li != task.stli) {
            return "a sub-task's figure is not finite";
        }
        for (const RedesignTarget &target : task.redesign) {
            if (!std::isfinite(target.value) || !std::isfinite(target.shown)) {
                return "a redesign target is not finite";
            }
        }
    }
    std::vector<int> sorted = result.order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(n);
    std::iota(all.begin(), all.end(), 0);
    if (sorted != all) {
        return "the order is not a permutation of the sub-tasks";
    }
    const auto stli = [&](int i) { return result.tasks[static_cast<std::size_t>(i)].stli; };
    for (std::size_t k = 1; k < n; ++k) {
        const auto before = stli(result.order[k - 1]);
        const auto after = stli(result.order[k]);
        if (!before && after) {
            return "a computable sub-task comes after one that is not";
        }
        if (!before && !after && result.order[k - 1] > result.order[k]) {
            return "sub-tasks that are not computable are out of input order";
        }
        if (before && after && *after > *before * (1 + 1e-9)) {
            return "the order is not by STLI, highest first";
        }
    }
    const double highest = stli(result.order[0]).value_or(0.0);
    if (auto fault = checkShown(result.cli); !fault.empty()) {
        return "CLI: " + fault;
    }
    if (result.cli) {
        if (!std::isfinite(*result.cli) || result.reason || result.cliLowerBound) {
            return "a computable CLI with a reason or a lower bound";
        }
        if (n == 1 && *result.cli != *stli(0)) {
            return "one sub-task's CLI is not its STLI";
        }
        if (*result.cli < highest * (1 - 1e-12)) {
            return "the CLI is below the highest STLI";
        }
        const double along = sumAlong(job, result, result.order);
        if (std::fabs(along - *result.cli) > 1e-9 * *result.cli) {
            return "the CLI is not the sum along its own order";
        }
    } else {
        if (!result.reason) {
            return "an undefined CLI without its reason";
        }
        const bool firstFails = !stli(result.order[0]);
        if (result.cliLowerBound.has_value() == firstFails) {
            return "a lower bound must be given exactly when a step came before the failing one";
        }
        if (result.cliLowerBound
            && (!std::isfinite(*result.cliLowerBound)
                || *result.cliLowerBound < highest * (1 - 1e-12))) {
            return "the lower bound is below the first STLI";
        }
    }
    try {
        const auto json = nlohmann::json::parse(resultJson(job, result));
        if (json["tasks"].size() != n) {
            return "the result JSON lost a sub-task";
        }
    } catch (const nlohmann::json::exception &error) {
        return std::string("the result JSON does not read: ") + error.what();
    }
    return {};
}

std::string checkJobEvaluation(std::string_view bytes)
{
    Bytes in(bytes);
    Job job;
    job.units = in.next() % 2 ? Units::Us : Units::Metric;
    job.duration = static_cast<Duration>(in.next() % 3);
    job.frequencyRule = in.next() % 2 ? FrequencyRule::Interpolate : FrequencyRule::NextRow;
    const eq::UnitSystem &system = eq::unitSystem(job.units);
    const unsigned kind = in.next() % 3; // 0 random, 1 identical, 2 tied
    const int count = 1 + static_cast<int>(in.next() % 10);

    const auto randomTask = [&](int i) {
        Task task;
        task.name = "t" + std::to_string(i);
        task.weight = in.scaled(system.loadConstant * 2);
        if (in.next() % 2) {
            task.maxWeight = task.weight * (1 + in.scaled(1));
        }
        // Every row, between rows, below 0.2 and beyond 15.
        task.frequency = static_cast<Frequency>(in.next()) * 70'000
                         + static_cast<Frequency>(in.next() % 7) * 1'111;
        const auto end = [&] {
            return TaskEnd{in.scaled(system.horizontalMax * 1.2),
                           in.scaled(system.verticalMax * 1.1),
                           in.scaled(150),
                           static_cast<Coupling>(in.next() % 3)};
        };
        task.origin = end();
        if (in.next() % 2) {
            task.destination = end();
            task.significantControl = in.next() % 2 == 0;
            if (in.next() % 4 == 0) {
                task.distance = in.scaled(system.distanceMax * 1.1);
            }
        } else {
            task.distance = in.scaled(system.distanceMax * 1.1);
        }
        return task;
    };

    if (kind == 1) {
        Task task = randomTask(0);
        task.maxWeight.reset();
        for (int i = 0; i < count; ++i) {
            job.tasks.push_back(task);
            job.tasks.back().name = "t" + std::to_string(i);
        }
    } else {
        const double target = 0.2 + in.scaled(3);
        for (int i = 0; i < count; ++i) {
            job.tasks.push_back(randomTask(i));
            if (kind == 2) {
                // The weight that gives this sub-task the shared STLI, when it has one.
                Job alone = job;
                alone.tasks = {job.tasks.back()};
                const double strwl = evaluateTask(alone, alone.tasks[0]).strwl;
                if (strwl > 0.0) {
                    Task &task = job.tasks.back();
                    const double ratio
                        = task.maxWeight.value_or(task.weight) / std::max(task.weight, 1e-9);
                    task.weight = target * strwl;
                    task.maxWeight = task.weight * std::clamp(ratio, 1.0, 2.0);
                }
            }
        }
    }
    if (const auto errors = validate(job); !errors.empty()) {
        return "a generated job is invalid: " + errors.front().path() + " "
               + errors.front().message;
    }
    if (auto fault = checkJobResult(job); !fault.empty()) {
        return fault;
    }
    if (kind == 1) {
        const JobResult result = evaluate(job);
        bool low = false;
        Frequency total = 0;
        for (const Task &task : job.tasks) {
            low = low || lowLift(job, task);
            total += task.frequency;
        }
        const double fm = eq::fm(total, job.duration, low, job.frequencyRule).fm;
        const auto &first = result.tasks[0];
        if (result.cli && fm > 0.0) {
            const double expected = *first.fili / fm;
            if (std::fabs(*result.cli - expected) > 1e-9 * expected) {
                return "identical sub-tasks: the CLI is not FILI / FM(total frequency)";
            }
        } else if (result.cli.has_value() != (first.stli.has_value() && fm > 0.0)) {
            return "identical sub-tasks: the CLI is computable exactly when FM(total) is not 0";
        }
    }
    return {};
}

namespace {

// The file as read with its damaged parts left out: what is read is whole and valid, writes and
// reads back the same, and names what it left out; a file that reads whole as one job loses
// nothing here either.
std::string checkJobFileWithScenarios(std::string_view bytes, bool readWholeAsOneJob)
{
    const auto read = readJobFile(bytes);
    if (const auto *error = std::get_if<FileError>(&read)) {
        if (readWholeAsOneJob) {
            return "a job read whole as one is refused as a file: " + error->text();
        }
        return error->text().empty() ? "an error without a text" : std::string();
    }
    const auto &file = std::get<JobFile>(read);
    if (readWholeAsOneJob && !file.skipped.empty()) {
        return "a job read whole as one has parts left out as a file: " + file.skipped.front();
    }
    for (const std::string &skipped : file.skipped) {
        if (skipped.empty()) {
            return "a part left out without a text";
        }
    }
    if (!validate(file).empty()) {
        return "a file that was read does not validate";
    }
    const std::string written = writeJobFile(file);
    const auto again = readJobFile(written);
    if (const auto *error = std::get_if<FileError>(&again)) {
        return "a written file does not read back: " + error->text();
    }
    if (!std::get<JobFile>(again).skipped.empty()
        || writeJobFile(std::get<JobFile>(again)) != written) {
        return "a written file reads back to another file";
    }
    return {};
}

} // namespace

std::string checkJobFileInput(std::string_view bytes)
{
    const auto read = readJob(bytes);
    if (std::string failure = checkJobFileWithScenarios(bytes, std::holds_alternative<Job>(read));
        !failure.empty()) {
        return failure;
    }
    if (const auto *error = std::get_if<FileError>(&read)) {
        return error->text().empty() ? "an error without a text" : std::string();
    }
    const Job &job = std::get<Job>(read);
    if (!validate(job).empty()) {
        return "a job that was read does not validate";
    }
    const std::string written = writeJob(job);
    const auto again = readJob(written);
    if (const auto *error = std::get_if<FileError>(&again)) {
        return "a written job does not read back: " + error->text();
    }
    if (writeJob(std::get<Job>(again)) != written) {
        return "a written job reads back to another file";
    }
    return checkJobResult(job);
}

} // namespace sarkelo::proof

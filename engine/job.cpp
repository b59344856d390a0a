// A job's evaluation: the checks of its input, each end of a sub-task through the equation and
// the composite index. The search over tied orders is in tiesearch.cpp, the redesign targets in
// redesign.cpp, the texts in jobtext.cpp.

#include "job.h"

#include "figures.h"
#include "redesign.h"
#include "tiesearch.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace sarkelo::job {
namespace eq = sarkelo::equation;

namespace {

// The largest task frequency accepted, in the Frequency type's own unit of millionths of a lift
// per minute.
constexpr Frequency kMaxFrequency = Frequency{kMaxLiftsPerMinute} * eq::kLiftPerMinute;

// STLIs this close, relative to the first of their group, are the same figure measured twice.
constexpr double kTieTolerance = 1e-9;
using detail::Composite;
using detail::Cumulative;
using detail::kTieStateBudget;
using detail::Step;

// Index of a factor in a Multipliers array, so each multiplier is read and written by its Factor.
constexpr std::size_t at(Factor factor)
{
    return static_cast<std::size_t>(factor);
}

// The weight FILI is computed with: the sub-task's maxWeight when given, otherwise its ordinary
// weight.
double maxWeightOf(const Task &task)
{
    return task.maxWeight.value_or(task.weight);
}

// NaN and both infinities fail isfinite, negatives fail the sign test, and anything above
// kMaxMeasurement is refused, so every error message for a measurement can be the one shared range
// text.
bool isMeasurement(double value)
{
    return std::isfinite(value) && value >= 0.0 && value <= kMaxMeasurement;
}

// Accepts only a ten-character YYYY-MM-DD string with a real calendar day, leap years included.
bool isDate(const std::string &date)
{
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') {
        return false;
    }
    // Every position except the two dashes must be an ASCII digit, so the stoi calls below always
    // parse and never throw.
    for (const std::size_t i : {0U, 1U, 2U, 3U, 5U, 6U, 8U, 9U}) {
        if (date[i] < '0' || date[i] > '9') {
            return false;
        }
    }
    const int year = std::stoi(date.substr(0, 4));
    const int month = std::stoi(date.substr(5, 2));
    const int day = std::stoi(date.substr(8, 2));
    // Month 00 or 13 and day 00 are rejected here; the upper bound on the day depends on the month
    // and is checked below.
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    // February is listed with 29 days and cut back to 28 below when the year is not a leap year; a
    // year divisible by 100 is a leap year only if it is also divisible by 400.
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = month == 2 && !leap ? 28 : kDays[static_cast<std::size_t>(month - 1)];
    return day <= days;
}

const std::string kMeasurementMessage = "must be a number from 0 to 1000000000";

// The error of one sub-task's field.
InputError taskError(std::size_t task, Field field, std::string message)
{
    // Errors of a sub-task carry its index as an int; errors of the job itself use -1 instead, as
    // jobError does.
    return {static_cast<int>(task), field, std::move(message)};
}

InputError jobError(Field field, std::string message)
{
    return {-1, field, std::move(message)};
}

// Appends one error per bad field of the end rather than stopping at the first, choosing the
// origin or destination Field by `which`, so one call can add up to four errors.
void checkEnd(std::vector<InputError> &errors, std::size_t task, End which, const TaskEnd &end)
{
    const bool origin = which == End::Origin;
    if (!isMeasurement(end.h)) {
        errors.push_back(
            taskError(task, origin ? Field::OriginH : Field::DestinationH, kMeasurementMessage));
    }
    if (!isMeasurement(end.v)) {
        errors.push_back(
            taskError(task, origin ? Field::OriginV : Field::DestinationV, kMeasurementMessage));
    }
    if (!isMeasurement(end.a)) {
        errors.push_back(
            taskError(task, origin ? Field::OriginA : Field::DestinationA, kMeasurementMessage));
    }
    // Any coupling whose underlying number is above Coupling::Poor's, as a cast from unchecked
    // input could produce, is rejected with the list of allowed words.
    if (static_cast<int>(end.coupling) > static_cast<int>(Coupling::Poor)) {
        errors.push_back(taskError(task,
                                   origin ? Field::OriginCoupling : Field::DestinationCoupling,
                                   "must be " + alternatives<Coupling>()));
    }
}

// --- one end ----------------------------------------------------------------------------------

EndResult evaluateEnd(Units units,
                      const TaskEnd &end,
                      double distance,
                      const eq::FrequencyLookup &frequency,
                      double weight)
{
    // Builds all six multipliers for this end and derives two limits from them: RWL with every
    // multiplier, and FIRWL from a copy whose FM is replaced by 1.
    EndResult result;
    result.frequency = frequency;
    Multipliers &m = result.multipliers;
    m[at(Factor::HM)] = eq::hm(units, end.h);
    m[at(Factor::VM)] = eq::vm(units, end.v);
    m[at(Factor::DM)] = eq::dm(units, distance);
    m[at(Factor::AM)] = eq::am(end.a);
    m[at(Factor::FM)] = frequency.fm;
    // CM depends on both the coupling class and whether this end's own V is a low lift.
    m[at(Factor::CM)] = eq::cm(end.coupling, eq::isLowLift(units, end.v));
    result.rwl = eq::rwl(units, m);
    Multipliers independent = m;
    independent[at(Factor::FM)] = 1.0;
    result.firwl = eq::rwl(units, independent);
    // LI stays empty when RWL is 0 (some multiplier was 0); evaluateTask then warns
    // LiftingIndexNotComputable for this end.
    if (result.rwl > 0.0) {
        result.li = weight / result.rwl;
    }
    return result;
}

// Adds exactly one rule per H, V and A for this end, and a BeyondLimit warning tagged with the end
// for each measurement above its maximum. H below its minimum gets a rule but no warning. Rules
// are bits, so both ends adding the same rule leaves one.
void addEndRules(TaskResult &result, Units units, const TaskEnd &end, End which)
{
    const eq::UnitSystem &system = eq::unitSystem(units);
    if (end.h < system.horizontalMin) {
        result.rules.add(Rule::HorizontalBelowMin);
    } else if (end.h > system.horizontalMax) {
        result.rules.add(Rule::HorizontalBeyond);
        result.warnings.push_back({Warning::BeyondLimit, which, Factor::HM});
    } else {
        result.rules.add(Rule::HorizontalFormula);
    }
    if (end.v > system.verticalMax) {
        result.rules.add(Rule::VerticalBeyond);
        result.warnings.push_back({Warning::BeyondLimit, which, Factor::VM});
    } else {
        result.rules.add(Rule::VerticalFormula);
    }
    if (end.a > system.asymmetricMax) {
        result.rules.add(Rule::AsymmetricBeyond);
        result.warnings.push_back({Warning::BeyondLimit, which, Factor::AM});
    } else {
        result.rules.add(Rule::AsymmetricFormula);
    }
    result.rules.add(Rule::CouplingTable);
}

// The factor with the smallest multiplier. The strict comparison keeps the first of equal values,
// so with two multipliers both at 0.5 the earlier one in array order is reported.
Factor lowestMultiplier(const Multipliers &multipliers)
{
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < multipliers.size(); ++i) {
        if (multipliers[i] < multipliers[lowest]) {
            lowest = i;
        }
    }
    return static_cast<Factor>(lowest);
}

} // namespace

// --- validation -------------------------------------------------------------------------------

std::vector<InputError> validate(const Job &job)
{
    // Collects every error of the job and its sub-tasks in one pass; callers treat an empty result
    // as valid.
    std::vector<InputError> errors;
    if (static_cast<int>(job.units) > static_cast<int>(Units::Us)) {
        errors.push_back(jobError(Field::Units, "must be " + alternatives<Units>()));
    }
    if (static_cast<int>(job.duration) > static_cast<int>(Duration::Long)) {
        errors.push_back(jobError(Field::Duration, "must be " + alternatives<Duration>()));
    }
    if (static_cast<int>(job.frequencyRule) > static_cast<int>(FrequencyRule::Interpolate)) {
        errors.push_back(
            jobError(Field::FrequencyRule, "must be " + alternatives<FrequencyRule>()));
    }
    // An empty date means no date was given and is accepted.
    if (!job.date.empty() && !isDate(job.date)) {
        errors.push_back(jobError(Field::Date, "must be a date written YYYY-MM-DD"));
    }
    if (job.tasks.empty() || job.tasks.size() > static_cast<std::size_t>(kMaxTasks)) {
        errors.push_back(jobError(Field::Tasks, "must hold from 1 to 100 tasks"));
    }
    // Keyed by views into the job's own names, so the map must not outlive `job`. emplace never
    // overwrites, so every later duplicate cites the first index: with three tasks named "pack" at
    // 0, 2 and 5, both 2 and 5 report tasks[0].
    std::unordered_map<std::string_view, std::size_t> names;
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const Task &task = job.tasks[i];
        // Empty names never enter the map, so two empty names give two "must not be empty" errors
        // and no uniqueness error.
        if (task.name.empty()) {
            errors.push_back(taskError(i, Field::Name, "must not be empty"));
        } else if (job.tasks.size() == 1) {
            // One task has no other to share its name; a batch validates millions of these.
        } else if (const auto [it, added] = names.emplace(task.name, i); !added) {
            errors.push_back(taskError(i,
                                       Field::Name,
                                       "must be unique: tasks[" + std::to_string(it->second)
                                           + "] has the same name"));
        }
        if (!isMeasurement(task.weight)) {
            errors.push_back(taskError(i, Field::Weight, kMeasurementMessage));
        }
        if (task.maxWeight && !isMeasurement(*task.maxWeight)) {
            errors.push_back(taskError(i, Field::MaxWeight, kMeasurementMessage));
        }
        if (task.frequency < 0 || task.frequency > kMaxFrequency) {
            errors.push_back(
                taskError(i,
                          Field::Frequency,
                          "must be from 0 to 1000000 lifts/min, with at most six decimals"));
        }
        checkEnd(errors, i, End::Origin, task.origin);
        if (task.destination) {
            checkEnd(errors, i, End::Destination, *task.destination);
        }
        if (task.distance && !isMeasurement(*task.distance)) {
            errors.push_back(taskError(i, Field::Distance, kMeasurementMessage));
        }
        // D must come from somewhere: given directly, or computed from the two verticals.
        if (!task.distance && !task.destination) {
            errors.push_back(
                taskError(i, Field::Distance, "is required when there is no destination"));
        }
        if (task.significantControl && !task.destination) {
            errors.push_back(taskError(i, Field::SignificantControl, "needs a destination"));
        }
    }
    return errors;
}

// --- evaluation -------------------------------------------------------------------------------

Interpretation interpret(std::optional<double> liftingIndex)
{
    // A missing index leaves both bands at their NotComputable defaults.
    Interpretation result;
    if (!liftingIndex) {
        return result;
    }
    // Within a double's own error of a limit is at the limit, as the figure shown beside the
    // band is.
    const auto upTo = [li = *liftingIndex](double limit) { return figures::atMost(li, limit); };
    // Each band is the first limit the LI is at most. LI 1.2 gives Increased and Low; exactly 1.0,
    // or within a double's error above it, gives Nominal and VeryLow.
    result.niosh1994 = upTo(1.0)   ? Band1994::Nominal
                       : upTo(3.0) ? Band1994::Increased
                                   : Band1994::High;
    result.fiveBands = upTo(1.0)   ? Band5::VeryLow
                       : upTo(1.5) ? Band5::Low
                       : upTo(2.0) ? Band5::Moderate
                       : upTo(3.0) ? Band5::High
                                   : Band5::VeryHigh;
    return result;
}

bool assessedLowLift(const Job &job, const Task &task)
{
    // The destination's V counts only under significant control, the only case where that end is
    // assessed.
    return eq::isLowLift(job.units, task.origin.v)
           || (task.significantControl && task.destination
               && eq::isLowLift(job.units, task.destination->v));
}

// Steps run in dependency order: D first, because DM at both ends needs it; then FM and each end;
// then FIRWL, STRWL and the indices; the limiting factor and bands; and the redesign search last,
// because it reads the finished result.
TaskResult evaluateTask(const Job &job, const Task &task, Detail detail)
{
    const Units units = job.units;
    const eq::UnitSystem &system = eq::unitSystem(units);
    TaskResult result;

    // A given D takes precedence over the verticals. The warning fires on any exact difference
    // from |V destination - V origin|, however small.
    if (task.distance) {
        result.distance = *task.distance;
        result.rules.add(Rule::DistanceGiven);
        if (task.destination && *task.distance != std::fabs(task.destination->v - task.origin.v)) {
            result.warnings.push_back({Warning::DistanceGiven, End::Origin, Factor::DM});
        }
    } else if (task.destination) {
        result.distance = std::fabs(task.destination->v - task.origin.v);
        result.rules.add(Rule::DistanceFromVerticals);
    }
    // If neither D nor a destination is present, which validate rejects, D stays 0 and falls into
    // the below-minimum branch.
    if (result.distance < system.distanceMin) {
        result.rules.add(Rule::DistanceBelowMin);
    } else if (result.distance > system.distanceMax) {
        result.rules.add(Rule::DistanceBeyond);
        result.warnings.push_back({Warning::BeyondLimit, End::Origin, Factor::DM});
    } else {
        result.rules.add(Rule::DistanceFormula);
    }

    // FM is read at each end in the column of that end's own V, as the calculator reads it for
    // the same measurements.
    const auto lookUp = [&](const TaskEnd &end) {
        return eq::fm(task.frequency, job.duration, eq::isLowLift(units, end.v), job.frequencyRule);
    };
    const auto addFrequencyRules = [&](const eq::FrequencyLookup &frequency, End which) {
        if (frequency.beyondTable) {
            result.rules.add(Rule::FrequencyBeyondTable);
            result.warnings.push_back({Warning::FrequencyBeyondTable, which, Factor::FM});
        } else if (frequency.interpolated) {
            result.rules.add(Rule::FrequencyInterpolated);
        } else {
            result.rules.add(Rule::FrequencyNextRow);
        }
    };
    const eq::FrequencyLookup originFrequency = lookUp(task.origin);
    // FrequencyFloor and its warning are added from the origin's look-up only; the destination's
    // look-up feeds only addFrequencyRules.
    if (originFrequency.floored) {
        result.rules.add(Rule::FrequencyFloor);
        result.warnings.push_back({Warning::FrequencyBelowTable, End::Origin, Factor::FM});
    }
    result.rules.add(Rule::FrequencyTable);
    result.rules.add(Rule::FrequencyEachEnd);
    addFrequencyRules(originFrequency, End::Origin);

    result.origin = evaluateEnd(units, task.origin, result.distance, originFrequency, task.weight);
    addEndRules(result, units, task.origin, End::Origin);
    // The task limits start from the origin; under significant control each becomes the lower of
    // the two ends, and the two minima may come from different ends.
    result.firwl = result.origin.firwl;
    result.strwl = result.origin.rwl;
    if (task.destination) {
        const eq::FrequencyLookup destinationFrequency = lookUp(*task.destination);
        addFrequencyRules(destinationFrequency, End::Destination);
        result.destination = evaluateEnd(
            units, *task.destination, result.distance, destinationFrequency, task.weight);
        addEndRules(result, units, *task.destination, End::Destination);
        result.rules.add(Rule::DestinationCoupling);
        const EndResult &destination = *result.destination;
        if (task.significantControl) {
            // The lower RWL governs; on equal RWLs the lower FIRWL, then the origin.
            const bool destinationLower = destination.rwl < result.origin.rwl
                                          || (destination.rwl == result.origin.rwl
                                              && destination.firwl < result.origin.firwl);
            if (destinationLower) {
                result.governing = End::Destination;
                result.rules.add(Rule::DestinationGoverns);
            } else {
                result.rules.add(Rule::OriginGoverns);
            }
            result.rules.add(Rule::BothEnds);
            result.firwl = std::min(result.firwl, destination.firwl);
            result.strwl = std::min(result.strwl, destination.rwl);
        } else {
            result.rules.add(Rule::OriginOnly);
            result.rules.add(Rule::DestinationInformative);
            // Without significant control a more limiting destination changes no figure; it only
            // adds a warning.
            if (destination.rwl < result.origin.rwl) {
                result.warnings.push_back(
                    {Warning::DestinationMoreLimiting, End::Destination, Factor::HM});
            }
        }
    } else {
        result.rules.add(Rule::OriginOnly);
    }
    for (const End end : {End::Origin, End::Destination}) {
        // The destination pointer is null when there is none, so the loop warns only for ends that
        // exist.
        const EndResult *shown = end == End::Origin   ? &result.origin
                                 : result.destination ? &*result.destination
                                                      : nullptr;
        if (shown && !shown->li) {
            result.warnings.push_back({Warning::LiftingIndexNotComputable, end, Factor::HM});
        }
    }

    result.rules.add(Rule::FrequencyIndependent);
    result.rules.add(Rule::SingleTaskIndex);
    // FILI uses maxWeight against FIRWL while STLI uses the weight against STRWL; either stays
    // empty when its limit is 0, and only an empty STLI adds the NotComputable rule.
    if (result.firwl > 0.0) {
        result.fili = maxWeightOf(task) / result.firwl;
    }
    if (result.strwl > 0.0) {
        result.stli = task.weight / result.strwl;
    } else {
        result.rules.add(Rule::NotComputable);
    }
    result.li = result.stli;

    // The limiting factor comes from the governing end's multipliers, which is the origin unless
    // significant control chose the destination.
    const bool destinationGoverns = result.governing == End::Destination;
    const EndResult &governing = destinationGoverns ? *result.destination : result.origin;
    result.limitingFactor = lowestMultiplier(governing.multipliers);
    result.rules.add(Rule::LimitingFactor);
    result.interpretation = interpret(result.li);
    result.rules.add(Rule::Interpretation1994);
    result.rules.add(Rule::InterpretationFiveBands);
    if (detail == Detail::Full) {
        result.redesign = subTaskTargets(job, task, result);
        result.rules.add(Rule::Redesign);
    }
    return result;
}

// Evaluates each sub-task in input order, so the vector lines up index by index with job.tasks,
// then combines them.
JobResult evaluate(const Job &job, Detail detail)
{
    std::vector<TaskResult> tasks;
    tasks.reserve(job.tasks.size());
    for (const Task &task : job.tasks) {
        tasks.push_back(evaluateTask(job, task, detail));
    }
    return evaluate(job, std::move(tasks));
}

// `tasks` must be index-aligned with job.tasks; the steps below read both by the same index.
JobResult evaluate(const Job &job, std::vector<TaskResult> tasks)
{
    JobResult result;
    const std::size_t count = job.tasks.size();
    result.tasks = std::move(tasks);
    if (count == 1) {
        result.rules.add(Rule::SingleTaskIndex);
    } else {
        result.rules.add(Rule::CompositeIndex);
        result.rules.add(Rule::CompositeColumn);
    }
    result.rules.add(Rule::ShownFigures);

    // Computable sub-tasks by STLI, highest first; the others after them, in input order.
    std::vector<Step> steps;
    steps.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TaskResult &t = result.tasks[i];
        // A missing STLI or FILI becomes 0.0 here only to fill the Step; the sort and the CLI loop
        // test computability from the TaskResult itself.
        steps.push_back({static_cast<int>(i),
                         t.stli.value_or(0.0),
                         t.fili.value_or(0.0),
                         job.tasks[i].frequency,
                         assessedLowLift(job, job.tasks[i])});
    }
    const auto computable = [&](const Step &s) {
        return result.tasks[static_cast<std::size_t>(s.task)].stli.has_value();
    };
    // Computable steps come first, highest STLI first; stable_sort keeps input order among equal
    // STLIs and among all non-computable steps. STLIs of 1.2, none and 2.0 give the order 2, 0, 1.
    std::stable_sort(steps.begin(), steps.end(), [&](const Step &a, const Step &b) {
        const bool ca = computable(a);
        const bool cb = computable(b);
        return ca != cb ? ca : (ca && a.stli > b.stli);
    });

    // Tied groups, each taken in input order until a search says otherwise.
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    // Groups grow only over computable steps, each member compared with the group's first rather
    // than its neighbour, so a chain of small differences cannot stretch a group beyond
    // kTieTolerance of its first STLI.
    for (std::size_t first = 0; first < steps.size() && computable(steps[first]);) {
        std::size_t end = first + 1;
        while (end < steps.size() && computable(steps[end])
               && std::fabs(steps[end].stli - steps[first].stli)
                      <= kTieTolerance * steps[first].stli) {
            ++end;
        }
        if (end - first > 1) {
            // The earlier sort may have split near-equal STLIs by their tiny differences;
            // re-sorting by task index puts each group back in input order before any search.
            std::sort(steps.begin() + static_cast<std::ptrdiff_t>(first),
                      steps.begin() + static_cast<std::ptrdiff_t>(end),
                      [](const Step &a, const Step &b) { return a.task < b.task; });
            groups.emplace_back(first, end);
        }
        first = end;
    }

    const Composite composite{job};
    Frequency total = 0;
    bool anyLow = false;
    bool allComputable = true;
    for (const Step &s : steps) {
        total += s.frequency;
        anyLow = anyLow || s.lowLift;
        allComputable = allComputable && computable(s);
    }
    // FM falls as the cumulative frequency grows and is lower in the low-lift column, so when the
    // whole job's FM is not 0, no cumulative FM of any order is.
    if (allComputable && !groups.empty() && composite.fm(total, anyLow) > 0.0) {
        result.tied = true;
        result.rules.add(Rule::CompositeTie);
        std::size_t budget = kTieStateBudget;
        for (const auto &[first, end] : groups) {
            // The state the group starts from: the summed frequency and low-lift flag of every
            // step before it, and its position in the order.
            Cumulative start;
            for (std::size_t i = 0; i < first; ++i) {
                start.frequency += steps[i].frequency;
                start.lowLift = start.lowLift || steps[i].lowLift;
            }
            start.position = static_cast<int>(first);
            std::vector<Step> group(steps.begin() + static_cast<std::ptrdiff_t>(first),
                                    steps.begin() + static_cast<std::ptrdiff_t>(end));
            // When the exact search gives up, the group is improved by exchanges instead, and the
            // result and its rules record that the search was incomplete.
            if (!composite.bestOrder(group, start, budget)) {
                composite.improvedOrder(group, start);
                result.tieSearchComplete = false;
                result.rules.add(Rule::CompositeTieSearched);
            }
            // The chosen order is written back in place, so later groups and the CLI loop read it.
            std::copy(
                group.begin(), group.end(), steps.begin() + static_cast<std::ptrdiff_t>(first));
        }
    }

    result.order.reserve(count);
    for (const Step &s : steps) {
        result.order.push_back(s.task);
    }

    Cumulative state;
    double partial = 0.0;
    for (const Step &s : steps) {
        const TaskResult &t = result.tasks[static_cast<std::size_t>(s.task)];
        // The first step needs only its STLI; every later step also needs its FILI. A missing one
        // stops the CLI at that sub-task, with its limiting factor as the reason.
        if (!t.stli || (state.position > 0 && !t.fili)) {
            result.reason = NotComputable{s.task, t.limitingFactor, std::nullopt};
            break;
        }
        // A later step whose cumulative frequency has an FM of 0 also stops the CLI; the reason
        // then records that cumulative frequency instead of a factor.
        if (state.position > 0
            && composite.fm(state.frequency + s.frequency, state.lowLift || s.lowLift) == 0.0) {
            result.reason = NotComputable{s.task, std::nullopt, state.frequency + s.frequency};
            break;
        }
        partial += composite.term(s, state);
    }
    // A lower bound is kept only if some step was added before the stop; when the very first step
    // fails there is none.
    if (result.reason) {
        result.rules.add(Rule::NotComputable);
        result.rules.add(Rule::LowerBound);
        if (state.position > 0) {
            result.cliLowerBound = partial;
        }
    } else {
        result.cli = partial;
    }
    // Bands come from the CLI alone, so a job that is not computable gets NotComputable bands even
    // when it has a lower bound.
    result.interpretation = interpret(result.cli);
    result.rules.add(Rule::Interpretation1994);
    result.rules.add(Rule::InterpretationFiveBands);
    return result;
}

} // namespace sarkelo::job

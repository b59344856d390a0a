#include "job.h"

#include "figures.h"
#include "numbertext.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace sarkelo::job {
namespace eq = sarkelo::equation;

namespace {

// Beyond every limit of the equation by far, and small enough that no weight divided by the
// smallest RWL the tables allow, nor a CLI summed over every sub-task, can overflow.
constexpr double kMaxMeasurement = 1e9;
constexpr Frequency kMaxFrequency = 1'000'000 * eq::kLiftPerMinute;

// STLIs this close, relative to the first of their group, are the same figure measured twice.
constexpr double kTieTolerance = 1e-9;
// Two orders whose CLIs differ by no more than rounding give the same CLI.
constexpr double kSameCli = 1e-12;
// The exact search over the orders of tied groups visits at most this many states.
constexpr std::size_t kTieStateBudget = std::size_t{1} << 18;

constexpr std::size_t at(Factor factor)
{
    return static_cast<std::size_t>(factor);
}

double maxWeightOf(const Task &task)
{
    return task.maxWeight.value_or(task.weight);
}

bool isMeasurement(double value)
{
    return std::isfinite(value) && value >= 0.0 && value <= kMaxMeasurement;
}

bool isDate(const std::string &date)
{
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') {
        return false;
    }
    for (const std::size_t i : {0U, 1U, 2U, 3U, 5U, 6U, 8U, 9U}) {
        if (date[i] < '0' || date[i] > '9') {
            return false;
        }
    }
    const int year = std::stoi(date.substr(0, 4));
    const int month = std::stoi(date.substr(5, 2));
    const int day = std::stoi(date.substr(8, 2));
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = month == 2 && !leap ? 28 : kDays[static_cast<std::size_t>(month - 1)];
    return day <= days;
}

std::string taskField(std::size_t task, std::string_view rest)
{
    std::string field = "tasks[" + std::to_string(task) + "]";
    if (!rest.empty()) {
        field += '.';
        field += rest;
    }
    return field;
}

const std::string kMeasurementMessage = "must be a number from 0 to 1000000000";

void checkEnd(std::vector<InputError> &errors,
              std::size_t task,
              std::string_view endName,
              const TaskEnd &end)
{
    // The field's name is made only for an error: a batch checks millions of ends.
    const auto field = [&](std::string_view name) {
        return taskField(task, std::string(endName) + "." + std::string(name));
    };
    if (!isMeasurement(end.h)) {
        errors.push_back({field("h"), kMeasurementMessage});
    }
    if (!isMeasurement(end.v)) {
        errors.push_back({field("v"), kMeasurementMessage});
    }
    if (!isMeasurement(end.a)) {
        errors.push_back({field("a"), kMeasurementMessage});
    }
    if (static_cast<int>(end.coupling) > static_cast<int>(Coupling::Poor)) {
        errors.push_back({field("coupling"), "must be good, fair or poor"});
    }
}

// --- one end ----------------------------------------------------------------------------------

EndResult evaluateEnd(Units units,
                      const TaskEnd &end,
                      double distance,
                      const eq::FrequencyLookup &frequency,
                      double weight)
{
    EndResult result;
    result.frequency = frequency;
    Multipliers &m = result.multipliers;
    m[at(Factor::HM)] = eq::hm(units, end.h);
    m[at(Factor::VM)] = eq::vm(units, end.v);
    m[at(Factor::DM)] = eq::dm(units, distance);
    m[at(Factor::AM)] = eq::am(end.a);
    m[at(Factor::FM)] = frequency.fm;
    m[at(Factor::CM)] = eq::cm(end.coupling, eq::isLowLift(units, end.v));
    result.rwl = eq::rwl(units, m);
    Multipliers independent = m;
    independent[at(Factor::FM)] = 1.0;
    result.firwl = eq::rwl(units, independent);
    if (result.rwl > 0.0) {
        result.li = weight / result.rwl;
    }
    return result;
}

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

// --- redesign targets -------------------------------------------------------------------------

// Works on one end's multipliers with the others held: whether a new value of one multiplier
// brings the LI to at most 1.0, checked with the very product the evaluation uses.
struct Redesigner
{
    Units units;
    Multipliers held;
    double weight;

    bool fits(Factor factor, double multiplier) const
    {
        Multipliers changed = held;
        changed[at(factor)] = multiplier;
        const double product = eq::rwl(units, changed);
        return product > 0.0 && weight <= product;
    }

    // The largest x in [low, high] whose multiplier fits, for a multiplier that falls as x
    // grows. guess is the closed-form answer (at or beyond high when high fits), checked and
    // corrected here for rounding; one product in the usual case, as a batch needs.
    template<typename Multiplier>
    std::optional<double> largest(
        Factor factor, Multiplier multiplier, double low, double high, double guess) const
    {
        double x = guess < high ? std::max(guess, low) : high;
        for (int step = 0; step < 4; ++step) {
            if (fits(factor, multiplier(x))) {
                return x;
            }
            if (x <= low) {
                return std::nullopt;
            }
            x = std::nextafter(x, low);
        }
        // Off by more than rounding: halve the interval instead.
        if (!fits(factor, multiplier(low))) {
            return std::nullopt;
        }
        double good = low;
        double bad = x;
        while (std::nextafter(good, bad) < bad) {
            const double middle = good + ((bad - good) / 2);
            (fits(factor, multiplier(middle)) ? good : bad) = middle;
        }
        return good;
    }
};

// Written in place: the targets are a good part of a task's result, and a batch evaluates
// millions of tasks.
void redesign(std::array<RedesignTarget, kTargetCount> &targets,
              const Job &job,
              const Task &task,
              const TaskEnd &end,
              const EndResult &governing)
{
    const Units units = job.units;
    const eq::UnitSystem &system = eq::unitSystem(units);
    const Redesigner r{units, governing.multipliers, task.weight};
    for (int i = 0; i < kTargetCount; ++i) {
        targets[static_cast<std::size_t>(i)].target = static_cast<Target>(i);
    }
    // The multiplier each factor alone would need: the weight over the product of the others.
    const auto needed = [&](Factor factor) {
        Multipliers others = governing.multipliers;
        others[at(factor)] = 1.0;
        const double product = eq::rwl(units, others);
        return product > 0.0 ? task.weight / product : HUGE_VAL;
    };
    const auto set = [&](Target target, std::optional<double> value) {
        RedesignTarget &t = targets[static_cast<std::size_t>(target)];
        t.reachable = value.has_value();
        t.limit = value.value_or(0.0);
    };

    const double hmNeeded = needed(Factor::HM);
    set(Target::H,
        r.largest(
            Factor::HM,
            [&](double h) { return eq::hm(units, h); },
            system.horizontalMin,
            system.horizontalMax,
            system.horizontalNumerator / hmNeeded));

    const double dmNeeded = needed(Factor::DM);
    const double dmAtMax = eq::dm(units, system.distanceMax);
    set(Target::D,
        r.largest(
            Factor::DM,
            [&](double d) { return eq::dm(units, d); },
            system.distanceMin,
            system.distanceMax,
            dmNeeded <= dmAtMax ? system.distanceMax
                                : system.distanceNumerator / (dmNeeded - 0.82)));

    const double amNeeded = needed(Factor::AM);
    set(Target::A,
        r.largest(
            Factor::AM,
            [](double a) { return eq::am(a); },
            0.0,
            system.asymmetricMax,
            (1.0 - amNeeded) / 0.0032));

    // V: a window around the optimum, each side found like a largest value.
    {
        const double halfWidth = (1.0 - needed(Factor::VM)) / system.verticalCoefficient;
        const auto vmAt = [&](double v) { return eq::vm(units, v); };
        const auto above = r.largest(Factor::VM,
                                     vmAt,
                                     system.verticalOptimum,
                                     system.verticalMax,
                                     system.verticalOptimum + halfWidth);
        // Below the optimum VM rises with V: the largest of -V is the lowest V.
        const auto below = r.largest(
            Factor::VM,
            [&](double negative) { return vmAt(-negative); },
            -system.verticalOptimum,
            -0.0,
            halfWidth - system.verticalOptimum);
        RedesignTarget &t = targets[static_cast<std::size_t>(Target::V)];
        t.reachable = above.has_value() && below.has_value();
        if (t.reachable) {
            t.limit = -*below;
            t.upper = *above;
        }
    }

    // The table's rows and classes: the best candidate by the multiplier needed, checked with
    // the product itself.
    {
        RedesignTarget &t = targets[static_cast<std::size_t>(Target::Frequency)];
        const bool lowLift = eq::isLowLift(units, task.origin.v);
        const double fmNeeded = needed(Factor::FM);
        for (int row = eq::kFrequencyRows - 2; row >= 0; --row) {
            const double value = eq::frequencyTableValue(row, job.duration, lowLift);
            if (value >= fmNeeded && r.fits(Factor::FM, value)) {
                t.reachable = true;
                t.frequency = eq::frequencyOfRow(row);
                break;
            }
        }
    }

    {
        RedesignTarget &t = targets[static_cast<std::size_t>(Target::Coupling)];
        const bool lowLift = eq::isLowLift(units, end.v);
        const double cmNeeded = needed(Factor::CM);
        for (const Coupling coupling : {Coupling::Poor, Coupling::Fair, Coupling::Good}) {
            const double value = eq::cm(coupling, lowLift);
            if (value >= cmNeeded && r.fits(Factor::CM, value)) {
                t.reachable = true;
                t.coupling = coupling;
                break;
            }
        }
    }

    {
        RedesignTarget &t = targets[static_cast<std::size_t>(Target::Weight)];
        t.reachable = governing.rwl > 0.0;
        t.limit = governing.rwl;
    }
}

// --- the composite index ----------------------------------------------------------------------

// What one step of the CLI reads of a sub-task.
struct Step
{
    int task;
    double stli;
    double fili;
    Frequency frequency;
    bool lowLift;
};

struct Cumulative
{
    Frequency frequency = 0;
    bool lowLift = false;
    int position = 0; // steps taken
};

struct Composite
{
    const Job &job;

    double fm(Frequency frequency, bool lowLift) const
    {
        return eq::fm(frequency, job.duration, lowLift, job.frequencyRule).fm;
    }

    // The term of one step and the state after it; the FMs must not be 0.
    double term(const Step &step, Cumulative &state) const
    {
        const Cumulative before = state;
        state.frequency += step.frequency;
        state.lowLift = state.lowLift || step.lowLift;
        ++state.position;
        if (before.position == 0) {
            return step.stli;
        }
        return step.fili
               * ((1.0 / fm(state.frequency, state.lowLift))
                  - (1.0 / fm(before.frequency, state.lowLift)));
    }

    double sum(const std::vector<Step> &steps, Cumulative state) const
    {
        double total = 0.0;
        for (const Step &step : steps) {
            total += term(step, state);
        }
        return total;
    }

    // The order of a tied group with the highest sum, the first in input order among equals:
    // sub-tasks that agree in every figure the CLI reads are interchangeable, so the search runs
    // over how many of each kind have been taken. Returns false when that exceeds the budget.
    bool bestOrder(std::vector<Step> &group, Cumulative start, std::size_t &budget) const
    {
        std::sort(group.begin(), group.end(), [](const Step &a, const Step &b) {
            return a.task < b.task;
        });
        struct Kind
        {
            Step step;
            std::vector<int> members; // indices into group, in input order
            std::size_t stride = 0;
        };
        std::vector<Kind> kinds;
        for (std::size_t i = 0; i < group.size(); ++i) {
            const Step &s = group[i];
            auto same = std::find_if(kinds.begin(), kinds.end(), [&](const Kind &k) {
                return k.step.stli == s.stli && k.step.fili == s.fili
                       && k.step.frequency == s.frequency && k.step.lowLift == s.lowLift;
            });
            if (same == kinds.end()) {
                kinds.push_back({s, {}, 0});
                same = kinds.end() - 1;
            }
            same->members.push_back(static_cast<int>(i));
        }
        std::size_t states = 1;
        for (Kind &kind : kinds) {
            kind.stride = states;
            states *= kind.members.size() + 1;
            if (states > budget) {
                return false;
            }
        }
        budget -= states;

        // best[s]: the highest sum of the steps still to take from state s.
        std::vector<double> best(states, 0.0);
        std::vector<std::size_t> taken(kinds.size());
        const auto decode = [&](std::size_t s) {
            Cumulative state = start;
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                taken[k] = (s / kinds[k].stride) % (kinds[k].members.size() + 1);
                const auto count = static_cast<Frequency>(taken[k]);
                state.frequency += count * kinds[k].step.frequency;
                state.lowLift = state.lowLift || (taken[k] > 0 && kinds[k].step.lowLift);
                state.position += static_cast<int>(taken[k]);
            }
            return state;
        };
        // FM at each state's cumulative frequency in both columns, read once: a step from s to
        // s + stride reads FM at both states in the column of the step.
        std::vector<std::array<double, 2>> fmAt(states);
        std::vector<Cumulative> at(states);
        for (std::size_t s = 0; s < states; ++s) {
            at[s] = decode(s);
            fmAt[s] = {fm(at[s].frequency, false), fm(at[s].frequency, true)};
        }
        // The same figure term() gives for the step, from the table above.
        const auto stepValue = [&](std::size_t s, const Kind &kind) {
            if (at[s].position == 0) {
                return kind.step.stli;
            }
            const std::size_t column = at[s].lowLift || kind.step.lowLift ? 1 : 0;
            return kind.step.fili
                   * ((1.0 / fmAt[s + kind.stride][column]) - (1.0 / fmAt[s][column]));
        };
        for (std::size_t s = states - 1; s-- > 0;) {
            decode(s);
            double highest = -HUGE_VAL;
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                if (taken[k] < kinds[k].members.size()) {
                    highest = std::max(highest, stepValue(s, kinds[k]) + best[s + kinds[k].stride]);
                }
            }
            best[s] = highest;
        }

        std::vector<Step> ordered;
        ordered.reserve(group.size());
        std::size_t s = 0;
        for (std::size_t n = 0; n < group.size(); ++n) {
            decode(s);
            std::optional<std::size_t> chosen;
            int firstMember = 0;
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                if (taken[k] >= kinds[k].members.size()) {
                    continue;
                }
                const double value = stepValue(s, kinds[k]) + best[s + kinds[k].stride];
                const int member = kinds[k].members[taken[k]];
                if (value >= best[s] - (kSameCli * std::fabs(best[s]))
                    && (!chosen || member < firstMember)) {
                    chosen = k;
                    firstMember = member;
                }
            }
            if (!chosen) {
                return false; // cannot happen: best[s] is one of the values weighed
            }
            ordered.push_back(group[static_cast<std::size_t>(firstMember)]);
            s += kinds[*chosen].stride;
        }
        group = std::move(ordered);
        return true;
    }

    // Beyond the budget: from input order, swaps of two sub-tasks while one raises the sum,
    // a bounded number of passes.
    void improvedOrder(std::vector<Step> &group, Cumulative start) const
    {
        std::sort(group.begin(), group.end(), [](const Step &a, const Step &b) {
            return a.task < b.task;
        });
        double current = sum(group, start);
        for (int pass = 0; pass < 4; ++pass) {
            bool improved = false;
            for (std::size_t i = 0; i < group.size(); ++i) {
                for (std::size_t j = i + 1; j < group.size(); ++j) {
                    std::swap(group[i], group[j]);
                    const double candidate = sum(group, start);
                    if (candidate > current + (kSameCli * std::fabs(current))) {
                        current = candidate;
                        improved = true;
                    } else {
                        std::swap(group[i], group[j]);
                    }
                }
            }
            if (!improved) {
                break;
            }
        }
    }
};

} // namespace

// --- validation -------------------------------------------------------------------------------

std::vector<InputError> validate(const Job &job)
{
    std::vector<InputError> errors;
    if (static_cast<int>(job.units) > static_cast<int>(Units::Us)) {
        errors.push_back({"units", "must be metric or us"});
    }
    if (static_cast<int>(job.duration) > static_cast<int>(Duration::Long)) {
        errors.push_back({"duration", "must be short, moderate or long"});
    }
    if (static_cast<int>(job.frequencyRule) > static_cast<int>(FrequencyRule::Interpolate)) {
        errors.push_back({"frequency_rule", "must be next-row or interpolate"});
    }
    if (!job.date.empty() && !isDate(job.date)) {
        errors.push_back({"date", "must be a date written YYYY-MM-DD"});
    }
    if (job.tasks.empty() || job.tasks.size() > static_cast<std::size_t>(kMaxTasks)) {
        errors.push_back({"tasks", "must hold from 1 to 100 tasks"});
    }
    std::unordered_map<std::string_view, std::size_t> names;
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const Task &task = job.tasks[i];
        if (task.name.empty()) {
            errors.push_back({taskField(i, "name"), "must not be empty"});
        } else if (job.tasks.size() == 1) {
            // One task has no other to share its name; a batch validates millions of these.
        } else if (const auto [it, added] = names.emplace(task.name, i); !added) {
            errors.push_back(
                {taskField(i, "name"),
                 "must be unique: tasks[" + std::to_string(it->second) + "] has the same name"});
        }
        if (!isMeasurement(task.weight)) {
            errors.push_back({taskField(i, "weight"), kMeasurementMessage});
        }
        if (task.maxWeight && !isMeasurement(*task.maxWeight)) {
            errors.push_back({taskField(i, "max_weight"), kMeasurementMessage});
        }
        if (task.frequency < 0 || task.frequency > kMaxFrequency) {
            errors.push_back({taskField(i, "frequency"),
                              "must be from 0 to 1000000 lifts/min, with at most six decimals"});
        }
        checkEnd(errors, i, "origin", task.origin);
        if (task.destination) {
            checkEnd(errors, i, "destination", *task.destination);
        }
        if (task.distance && !isMeasurement(*task.distance)) {
            errors.push_back({taskField(i, "distance"), kMeasurementMessage});
        }
        if (!task.distance && !task.destination) {
            errors.push_back(
                {taskField(i, "distance"), "is required when there is no destination"});
        }
        if (task.significantControl && !task.destination) {
            errors.push_back({taskField(i, "significant_control"), "needs a destination"});
        }
    }
    return errors;
}

// --- evaluation -------------------------------------------------------------------------------

Interpretation interpret(std::optional<double> liftingIndex)
{
    Interpretation result;
    if (!liftingIndex) {
        return result;
    }
    // Within a double's own error of a limit is at the limit, as the figure shown beside the
    // band is.
    const auto upTo = [li = *liftingIndex](double limit) { return figures::atMost(li, limit); };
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

TaskResult evaluateTask(const Job &job, const Task &task, Detail detail)
{
    const Units units = job.units;
    const eq::UnitSystem &system = eq::unitSystem(units);
    TaskResult result;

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
    if (result.distance < system.distanceMin) {
        result.rules.add(Rule::DistanceBelowMin);
    } else if (result.distance > system.distanceMax) {
        result.rules.add(Rule::DistanceBeyond);
        result.warnings.push_back({Warning::BeyondLimit, End::Origin, Factor::DM});
    } else {
        result.rules.add(Rule::DistanceFormula);
    }

    // FM is read once, in the origin's column, and holds at both ends.
    const eq::FrequencyLookup frequency = eq::fm(
        task.frequency, job.duration, eq::isLowLift(units, task.origin.v), job.frequencyRule);
    if (frequency.floored) {
        result.rules.add(Rule::FrequencyFloor);
        result.warnings.push_back({Warning::FrequencyBelowTable, End::Origin, Factor::FM});
    }
    if (frequency.beyondTable) {
        result.rules.add(Rule::FrequencyBeyondTable);
        result.warnings.push_back({Warning::FrequencyBeyondTable, End::Origin, Factor::FM});
    } else if (frequency.interpolated) {
        result.rules.add(Rule::FrequencyInterpolated);
    } else {
        result.rules.add(Rule::FrequencyNextRow);
    }

    result.origin = evaluateEnd(units, task.origin, result.distance, frequency, task.weight);
    addEndRules(result, units, task.origin, End::Origin);
    result.firwl = result.origin.firwl;
    result.strwl = result.origin.rwl;
    if (task.destination) {
        result.destination
            = evaluateEnd(units, *task.destination, result.distance, frequency, task.weight);
        addEndRules(result, units, *task.destination, End::Destination);
        const EndResult &destination = *result.destination;
        if (task.significantControl) {
            if (destination.rwl < result.origin.rwl) {
                result.governing = End::Destination;
                result.rules.add(Rule::DestinationGoverns);
            } else {
                result.rules.add(Rule::OriginGoverns);
            }
            result.firwl = std::min(result.firwl, destination.firwl);
            result.strwl = std::min(result.strwl, destination.rwl);
        } else {
            result.rules.add(Rule::DestinationInformative);
            if (destination.rwl < result.origin.rwl) {
                result.warnings.push_back(
                    {Warning::DestinationMoreLimiting, End::Destination, Factor::HM});
            }
        }
    } else {
        result.rules.add(Rule::OriginOnly);
    }
    for (const End end : {End::Origin, End::Destination}) {
        const EndResult *shown = end == End::Origin   ? &result.origin
                                 : result.destination ? &*result.destination
                                                      : nullptr;
        if (shown && !shown->li) {
            result.warnings.push_back({Warning::LiftingIndexNotComputable, end, Factor::HM});
        }
    }

    result.rules.add(Rule::FrequencyIndependent);
    result.rules.add(Rule::SingleTaskIndex);
    if (result.firwl > 0.0) {
        result.fili = maxWeightOf(task) / result.firwl;
    }
    if (result.strwl > 0.0) {
        result.stli = task.weight / result.strwl;
    } else {
        result.rules.add(Rule::NotComputable);
    }
    result.li = result.stli;

    const bool destinationGoverns = result.governing == End::Destination;
    const EndResult &governing = destinationGoverns ? *result.destination : result.origin;
    result.limitingFactor = lowestMultiplier(governing.multipliers);
    result.rules.add(Rule::LimitingFactor);
    result.interpretation = interpret(result.li);
    result.rules.add(Rule::Interpretation1994);
    result.rules.add(Rule::InterpretationFiveBands);
    if (detail == Detail::Full) {
        redesign(result.redesign,
                 job,
                 task,
                 destinationGoverns ? *task.destination : task.origin,
                 governing);
        result.rules.add(Rule::Redesign);
    }
    return result;
}

JobResult evaluate(const Job &job)
{
    JobResult result;
    const std::size_t count = job.tasks.size();
    result.tasks.reserve(count);
    for (const Task &task : job.tasks) {
        result.tasks.push_back(evaluateTask(job, task));
    }
    result.rules.add(count == 1 ? Rule::SingleTaskIndex : Rule::CompositeIndex);

    // Computable sub-tasks by STLI, highest first; the others after them, in input order.
    std::vector<Step> steps;
    steps.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TaskResult &t = result.tasks[i];
        steps.push_back({static_cast<int>(i),
                         t.stli.value_or(0.0),
                         t.fili.value_or(0.0),
                         job.tasks[i].frequency,
                         eq::isLowLift(job.units, job.tasks[i].origin.v)});
    }
    const auto computable = [&](const Step &s) {
        return result.tasks[static_cast<std::size_t>(s.task)].stli.has_value();
    };
    std::stable_sort(steps.begin(), steps.end(), [&](const Step &a, const Step &b) {
        const bool ca = computable(a);
        const bool cb = computable(b);
        return ca != cb ? ca : (ca && a.stli > b.stli);
    });

    // Tied groups, each taken in input order until a search says otherwise.
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (std::size_t first = 0; first < steps.size() && computable(steps[first]);) {
        std::size_t end = first + 1;
        while (end < steps.size() && computable(steps[end])
               && std::fabs(steps[end].stli - steps[first].stli)
                      <= kTieTolerance * steps[first].stli) {
            ++end;
        }
        if (end - first > 1) {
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
            Cumulative start;
            for (std::size_t i = 0; i < first; ++i) {
                start.frequency += steps[i].frequency;
                start.lowLift = start.lowLift || steps[i].lowLift;
            }
            start.position = static_cast<int>(first);
            std::vector<Step> group(steps.begin() + static_cast<std::ptrdiff_t>(first),
                                    steps.begin() + static_cast<std::ptrdiff_t>(end));
            if (!composite.bestOrder(group, start, budget)) {
                composite.improvedOrder(group, start);
                result.tieSearchComplete = false;
                result.rules.add(Rule::CompositeTieSearched);
            }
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
        if (!t.stli || (state.position > 0 && !t.fili)) {
            result.reason = NotComputable{s.task, t.limitingFactor, std::nullopt};
            break;
        }
        if (state.position > 0
            && composite.fm(state.frequency + s.frequency, state.lowLift || s.lowLift) == 0.0) {
            result.reason = NotComputable{s.task, std::nullopt, state.frequency + s.frequency};
            break;
        }
        partial += composite.term(s, state);
    }
    if (result.reason) {
        result.rules.add(Rule::NotComputable);
        if (state.position > 0) {
            result.cliLowerBound = partial;
        }
    } else {
        result.cli = partial;
    }
    result.interpretation = interpret(result.cli);
    result.rules.add(Rule::Interpretation1994);
    result.rules.add(Rule::InterpretationFiveBands);
    return result;
}

// --- texts ------------------------------------------------------------------------------------

std::string_view unitLength(Units units)
{
    return units == Units::Us ? "in" : "cm";
}

std::string_view unitWeight(Units units)
{
    return units == Units::Us ? "lb" : "kg";
}

std::string_view name(Factor factor)
{
    static constexpr std::array<std::string_view, eq::kFactorCount> kNames
        = {"hm", "vm", "dm", "am", "fm", "cm"};
    return kNames[at(factor)];
}

std::string_view name(Band1994 band)
{
    static constexpr std::array<std::string_view, 4> kNames
        = {"nominal risk", "increased risk", "high risk (nearly all workers)", "not computable"};
    return kNames[static_cast<std::size_t>(band)];
}

std::string_view name(Band5 band)
{
    static constexpr std::array<std::string_view, 6> kNames
        = {"very low", "low", "moderate", "high", "very high", "not computable"};
    return kNames[static_cast<std::size_t>(band)];
}

std::string_view name(End end)
{
    return end == End::Destination ? "destination" : "origin";
}

std::string_view name(Coupling coupling)
{
    static constexpr std::array<std::string_view, 3> kNames = {"good", "fair", "poor"};
    return kNames[static_cast<std::size_t>(coupling)];
}

std::string_view name(Duration duration)
{
    static constexpr std::array<std::string_view, 3> kNames = {"short", "moderate", "long"};
    return kNames[static_cast<std::size_t>(duration)];
}

std::string_view name(Units units)
{
    return units == Units::Us ? "us" : "metric";
}

std::string_view name(FrequencyRule rule)
{
    return rule == FrequencyRule::Interpolate ? "interpolate" : "next-row";
}

std::string frequencyText(Frequency frequency)
{
    const Frequency whole = frequency / eq::kLiftPerMinute;
    Frequency fraction = frequency % eq::kLiftPerMinute;
    std::string text = std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 6 - digits.size(), '0');
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += '.';
        text += digits;
    }
    return text;
}

namespace {

std::string number(double value)
{
    return numberToText(value);
}

std::string length(double value, Units units)
{
    return number(value) + " " + std::string(unitLength(units));
}

std::string upper(std::string_view factor)
{
    std::string text(factor);
    for (char &c : text) {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

} // namespace

std::string describe(Rule rule, Units units)
{
    const eq::UnitSystem &s = eq::unitSystem(units);
    const std::string low = length(s.stoopingBelow, units);
    switch (rule) {
    case Rule::HorizontalBelowMin:
        return "HM = 1 when H is below " + length(s.horizontalMin, units) + " (NIOSH 1994)";
    case Rule::HorizontalFormula:
        return "HM = " + number(s.horizontalNumerator) + "/H for H from " + number(s.horizontalMin)
               + " to " + length(s.horizontalMax, units) + " (NIOSH 1994)";
    case Rule::HorizontalBeyond:
        return "HM = 0 when H is above " + length(s.horizontalMax, units)
               + ", beyond the equation's limit (NIOSH 1994)";
    case Rule::VerticalFormula:
        return "VM = 1 - " + number(s.verticalCoefficient) + " |V - " + number(s.verticalOptimum)
               + "| for V up to " + length(s.verticalMax, units) + " (NIOSH 1994)";
    case Rule::VerticalBeyond:
        return "VM = 0 when V is above " + length(s.verticalMax, units)
               + ", beyond the equation's limit (NIOSH 1994)";
    case Rule::DistanceBelowMin:
        return "DM = 1 when D is below " + length(s.distanceMin, units) + " (NIOSH 1994)";
    case Rule::DistanceFormula:
        return "DM = 0.82 + " + number(s.distanceNumerator) + "/D for D from "
               + number(s.distanceMin) + " to " + length(s.distanceMax, units) + " (NIOSH 1994)";
    case Rule::DistanceBeyond:
        return "DM = 0 when D is above " + length(s.distanceMax, units)
               + ", beyond the equation's limit (NIOSH 1994)";
    case Rule::DistanceFromVerticals:
        return "D = |V at the destination - V at the origin|";
    case Rule::DistanceGiven:
        return "D as given for the task";
    case Rule::AsymmetricFormula:
        return "AM = 1 - 0.0032 A for A up to 135 degrees (NIOSH 1994)";
    case Rule::AsymmetricBeyond:
        return "AM = 0 when A is above 135 degrees, beyond the equation's limit (NIOSH 1994)";
    case Rule::FrequencyNextRow:
        return "FM from the frequency table by the job's duration and V at the origin below " + low
               + " or not, at the frequency's row or else the next higher row (NIOSH 1994)";
    case Rule::FrequencyInterpolated:
        return "FM interpolated linearly between the two neighbouring rows of the frequency "
               "table, in the job's duration and V column";
    case Rule::FrequencyFloor:
        return "below 0.2 lifts/min FM is read at the 0.2 row (NIOSH 1994)";
    case Rule::FrequencyBeyondTable:
        return "FM = 0 above 15 lifts/min and beyond the last row of the duration's column that "
               "is not 0 (NIOSH 1994)";
    case Rule::CouplingTable:
        return "CM from the coupling table by each end's coupling and its V below " + low
               + " or not (NIOSH 1994)";
    case Rule::OriginOnly:
        return "RWL at the origin: no destination given";
    case Rule::DestinationInformative:
        return "RWL also at the destination, for information only: without significant control "
               "there the origin governs (NIOSH Applications Manual 1994)";
    case Rule::DestinationGoverns:
        return "significant control at the destination: RWL at both ends, the destination's "
               "lower RWL governs (NIOSH Applications Manual 1994)";
    case Rule::OriginGoverns:
        return "significant control at the destination: RWL at both ends, the origin's RWL is "
               "not higher and governs (NIOSH Applications Manual 1994)";
    case Rule::FrequencyIndependent:
        return "FIRWL = LC x HM x VM x DM x AM x CM (FM taken as 1), STRWL = FIRWL x FM, "
               "FILI = maximum weight / FIRWL, STLI = weight / STRWL; with significant control "
               "the lower of the two ends";
    case Rule::SingleTaskIndex:
        return "a single task's LI is its STLI";
    case Rule::CompositeIndex:
        return "CLI = STLI(1) + the sum over k = 2..n of FILI(k) x (1/FM(F1+...+Fk) - "
               "1/FM(F1+...+Fk-1)), sub-tasks ordered by STLI, highest first; each FM at the "
               "job's duration, in the low-lift column once any sub-task up to k lifts from "
               "below "
               + low + " (NIOSH Applications Manual 1994)";
    case Rule::CompositeTie:
        return "sub-tasks with equal STLIs were tried in every order; the highest CLI is given, "
               "with the first such order in input order";
    case Rule::NotComputable:
        return "a multiplier of 0 makes the RWL 0 and the lifting index not computable; a lower "
               "bound is given where a step came before";
    case Rule::Interpretation1994:
        return "NIOSH 1994: LI up to 1.0 nominal risk, up to 3.0 increased risk, above 3.0 high "
               "risk (nearly all workers)";
    case Rule::InterpretationFiveBands:
        return "five bands (Fox, Lu, Occhipinti and Jaeger 2019; ISO 11228-1:2021): up to 1.0 "
               "very low, 1.5 low, 2.0 moderate, 3.0 high, above 3.0 very high";
    case Rule::LimitingFactor:
        return "limiting factor: the lowest multiplier at the governing end";
    case Rule::Redesign:
        return "redesign targets: each factor alone at the governing end, every other multiplier "
               "held, for an LI of at most 1.0; shown rounded toward safety (largest values "
               "down, the V range inward) to "
               + std::string(units == Units::Metric ? "0.1 cm" : "0.01 in")
               + ", whole degrees and 0.01 " + std::string(unitWeight(units));
    case Rule::CompositeTieSearched:
        return "a tie among more differing sub-tasks than every order can be weighed for: from "
               "input order, sub-tasks were exchanged while an exchange raised the CLI; the CLI "
               "is the highest found";
    case Rule::Count:
        break;
    }
    return {};
}

void appendDescription(std::string &out, const TaskWarning &warning, const Task &task, Units units)
{
    const eq::UnitSystem &s = eq::unitSystem(units);
    const TaskEnd &end
        = warning.end == End::Destination && task.destination ? *task.destination : task.origin;
    // Appended piece by piece into the caller's text: a batch describes millions of warnings,
    // most of them the same few words.
    const auto where = [&] {
        out.append(name(warning.end));
        out.append(": ");
    };
    switch (warning.code) {
    case Warning::BeyondLimit:
        switch (warning.factor) {
        case Factor::HM:
            where();
            out += "H " + length(end.h, units) + " is beyond " + length(s.horizontalMax, units)
                   + ": HM = 0";
            return;
        case Factor::VM:
            where();
            out += "V " + length(end.v, units) + " is beyond " + length(s.verticalMax, units)
                   + ": VM = 0";
            return;
        case Factor::AM:
            where();
            out += "A " + number(end.a) + " degrees is beyond 135 degrees: AM = 0";
            return;
        default: {
            const double d = task.distance      ? *task.distance
                             : task.destination ? std::fabs(task.destination->v - task.origin.v)
                                                : 0.0;
            out += "D " + length(d, units) + " is beyond " + length(s.distanceMax, units)
                   + ": DM = 0";
            return;
        }
        }
    case Warning::FrequencyBeyondTable:
        out += "frequency " + frequencyText(task.frequency)
               + " lifts/min is beyond the table for this duration and V: FM = 0";
        return;
    case Warning::FrequencyBelowTable:
        out += "frequency " + frequencyText(task.frequency)
               + " lifts/min is below 0.2: FM read at the 0.2 row";
        return;
    case Warning::DestinationMoreLimiting:
        out.append("the destination's RWL is lower than the origin's: without significant control "
                   "it does not govern; consider whether the load needs control there");
        return;
    case Warning::DistanceGiven:
        out += "D given as " + length(task.distance.value_or(0.0), units)
               + ", not |V at the destination - V at the origin|";
        return;
    case Warning::LiftingIndexNotComputable:
        where();
        out.append("RWL is 0: LI not computable");
        return;
    }
}

std::string describe(const TaskWarning &warning, const Task &task, Units units)
{
    std::string text;
    appendDescription(text, warning, task, units);
    return text;
}

namespace {

// The figure k / scale nearest to value on one side: at most value (down) or at least it (up).
// value * scale is itself rounded, so the neighbouring step is checked against value too.
double roundedToward(double value, int decimals, bool down)
{
    const double scale = std::pow(10.0, decimals);
    double k = down ? std::floor(value * scale) : std::ceil(value * scale);
    if (down) {
        if ((k + 1) / scale <= value) {
            k += 1;
        } else if (k / scale > value) {
            k -= 1;
        }
    } else {
        if ((k - 1) / scale >= value) {
            k -= 1;
        } else if (k / scale < value) {
            k += 1;
        }
    }
    return (k / scale) + 0.0; // + 0.0: no "-0"
}

int lengthDecimals(Units units)
{
    return units == Units::Metric ? 1 : 2;
}

constexpr int kWeightDecimals = 2;
constexpr int kAngleDecimals = 0;

} // namespace

RedesignTarget shown(const RedesignTarget &target, Units units)
{
    RedesignTarget rounded = target;
    if (!target.reachable) {
        return rounded;
    }
    switch (target.target) {
    case Target::H:
    case Target::D:
        rounded.limit = roundedToward(target.limit, lengthDecimals(units), true);
        break;
    case Target::V:
        // The window always holds the optimum, a round figure, so rounding inward cannot
        // empty it.
        rounded.limit = roundedToward(target.limit, lengthDecimals(units), false);
        rounded.upper = roundedToward(target.upper, lengthDecimals(units), true);
        break;
    case Target::A:
        rounded.limit = roundedToward(target.limit, kAngleDecimals, true);
        break;
    case Target::Weight:
        rounded.limit = roundedToward(target.limit, kWeightDecimals, true);
        break;
    case Target::Frequency:
    case Target::Coupling:
        break;
    }
    return rounded;
}

std::string describe(const RedesignTarget &target, Units units)
{
    const RedesignTarget rounded = shown(target, units);
    static constexpr std::array<std::string_view, kTargetCount> kNames
        = {"H", "V", "D", "A", "frequency", "coupling", "weight"};
    const std::string_view factor = kNames[static_cast<std::size_t>(target.target)];
    if (!target.reachable) {
        return "not reachable by " + std::string(factor) + " alone";
    }
    switch (target.target) {
    case Target::V:
        if (rounded.limit == rounded.upper) {
            return "V at " + length(rounded.limit, units);
        }
        return "V from " + number(rounded.limit) + " to " + length(rounded.upper, units);
    case Target::A:
        return "A at most " + number(rounded.limit) + " degrees";
    case Target::Frequency:
        return "frequency at most " + frequencyText(target.frequency) + " lifts/min";
    case Target::Coupling:
        return "coupling " + std::string(name(target.coupling))
               + (target.coupling == Coupling::Good ? "" : " or better");
    case Target::Weight:
        return "weight at most " + number(rounded.limit) + " " + std::string(unitWeight(units));
    default:
        return std::string(factor) + " at most " + length(rounded.limit, units);
    }
}

std::string describe(const NotComputable &reason, const Job &job)
{
    const auto index = static_cast<std::size_t>(reason.task);
    const std::string task = index < job.tasks.size()
                                 ? "sub-task \"" + job.tasks[index].name + "\""
                                 : "sub-task " + std::to_string(reason.task + 1);
    if (reason.cumulativeFrequency) {
        return "FM is 0 at the cumulative frequency " + frequencyText(*reason.cumulativeFrequency)
               + " lifts/min, reached with " + task;
    }
    if (reason.factor) {
        return task + ": " + upper(name(*reason.factor)) + " is 0, so its RWL is 0";
    }
    return task + ": RWL is 0";
}

} // namespace sarkelo::job

// The redesign search. A target is never worked out from multipliers held fixed: each candidate
// value is put into a copy of the sub-task, which is evaluated again (and, for a change of the
// job, the CLI from it and the other sub-tasks' results as they are), so that the search follows
// whatever the evaluation does at either end. The texts of targets are here too.

#include "redesign.h"

#include "numbertext.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sarkelo::job {
namespace eq = sarkelo::equation;

namespace {

// A boundary found to this fraction of its quantity's range is far finer than any shown step
// (0.1 cm of 175 cm is 6e-4), and about thirty evaluations.
constexpr double kTolerance = 1e-9;
// Golden-section steps for the worst point between two candidates that meet the limit.
constexpr int kWorstSteps = 40;
// A shown value that rounding would break is moved this many shown steps toward safety at most.
constexpr int kMaxShownSteps = 20;
// A job's CLI over a V piece is not known to have a single worst point: each piece is searched in
// this many parts, each one's ends evaluated.
constexpr int kJobParts = 4;

TaskEnd &endOf(Task &task, End end)
{
    return end == End::Origin ? task.origin : *task.destination;
}

// What a candidate changes, put back as it was: the name is left alone, so that a trial copies no
// text.
void copyMeasurements(Task &to, const Task &from)
{
    to.weight = from.weight;
    to.maxWeight = from.maxWeight;
    to.frequency = from.frequency;
    to.origin = from.origin;
    to.destination = from.destination;
    to.distance = from.distance;
}

// The job's settings without its sub-tasks.
Job settingsOf(const Job &job)
{
    Job settings;
    settings.units = job.units;
    settings.duration = job.duration;
    settings.frequencyRule = job.frequencyRule;
    return settings;
}

// One candidate value put into the sub-task.
void apply(Task &task, const RedesignTarget &target, double x)
{
    switch (target.target) {
    case Target::H:
        endOf(task, *target.end).h = x;
        break;
    case Target::V:
        endOf(task, *target.end).v = x;
        break;
    case Target::A:
        endOf(task, *target.end).a = x;
        break;
    case Target::D:
        task.distance = x;
        break;
    case Target::Frequency:
        task.frequency = static_cast<Frequency>(x);
        break;
    case Target::Coupling:
        endOf(task, *target.end).coupling = static_cast<Coupling>(static_cast<int>(x));
        break;
    case Target::Weight:
        // Alike for the weight and the maximum weight: the limit holds for the heaviest lift too.
        task.weight = x;
        task.maxWeight = x;
        break;
    }
}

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

// A search's boundary this close to a shown step is that step, found from one side.
bool onStep(double found, double step)
{
    return std::fabs(found - step) <= 1e3 * kTolerance * std::max(1.0, std::fabs(step));
}

int decimalsOf(Target target, Units units)
{
    switch (target) {
    case Target::A:
        return 0;
    case Target::Weight:
        return 2;
    default:
        return units == Units::Metric ? 1 : 2;
    }
}

// The searches over one quantity. `figure(x)` is the figure that must be at most `limit` with x
// put in (HUGE_VAL where it cannot be computed).
template<typename Figure>
struct Search
{
    Figure figure;
    double limit;

    bool fits(double x) const { return figure(x) <= limit; }

    // The largest x in [low, high] that fits, for a figure that grows with x.
    std::optional<double> largest(double low, double high) const
    {
        if (fits(high)) {
            return high;
        }
        if (!fits(low)) {
            return std::nullopt;
        }
        return boundary(low, high);
    }

    // Between good (fits) and bad (does not), the last x on good's side that fits.
    double boundary(double good, double bad) const
    {
        while (std::fabs(bad - good)
               > kTolerance * std::max({1.0, std::fabs(good), std::fabs(bad)})) {
            const double middle = good + ((bad - good) / 2);
            (fits(middle) ? good : bad) = middle;
        }
        return good;
    }

    // The parts of [low, high] that fit, for a figure with at most one worst point there (rising
    // then falling, or monotone): both ends failing means nothing fits between them.
    void windows(double low, double high, std::vector<Window> &out) const
    {
        const bool lowFits = fits(low);
        const bool highFits = fits(high);
        if (!lowFits && !highFits) {
            return;
        }
        if (lowFits != highFits) {
            out.push_back(lowFits ? Window{low, boundary(low, high)}
                                  : Window{boundary(high, low), high});
            return;
        }
        // Both ends fit: the worst point between them, by golden section, stopping at the first
        // point that does not fit.
        constexpr double kGolden = 0.6180339887498949;
        double a = low;
        double b = high;
        double c = b - (kGolden * (b - a));
        double d = a + (kGolden * (b - a));
        double fc = figure(c);
        double fd = figure(d);
        std::optional<double> failing;
        for (int step = 0; step < kWorstSteps && !failing; ++step) {
            if (fc > limit) {
                failing = c;
            } else if (fd > limit) {
                failing = d;
            } else if (fc > fd) {
                b = d;
                d = c;
                fd = fc;
                c = b - (kGolden * (b - a));
                fc = figure(c);
            } else {
                a = c;
                c = d;
                fc = fd;
                d = a + (kGolden * (b - a));
                fd = figure(d);
            }
        }
        if (!failing) {
            out.push_back({low, high});
            return;
        }
        out.push_back({low, boundary(low, *failing)});
        out.push_back({boundary(high, *failing), high});
    }
};

template<typename Figure>
Search<Figure> searchOf(Figure figure, double limit)
{
    return Search<Figure>{std::move(figure), limit};
}

// Adjacent windows (pieces meet at neighbouring doubles) become one.
std::vector<Window> merged(std::vector<Window> windows)
{
    std::sort(windows.begin(), windows.end(), [](const Window &a, const Window &b) {
        return a.low < b.low;
    });
    std::vector<Window> out;
    for (const Window &w : windows) {
        if (!out.empty() && w.low <= std::nextafter(out.back().high, HUGE_VAL)) {
            out.back().high = std::max(out.back().high, w.high);
        } else {
            out.push_back(w);
        }
    }
    return out;
}

std::vector<Window> intersected(const std::vector<Window> &a, const std::vector<Window> &b)
{
    std::vector<Window> out;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const double low = std::max(a[i].low, b[j].low);
        const double high = std::min(a[i].high, b[j].high);
        if (low <= high) {
            out.push_back({low, high});
        }
        (a[i].high < b[j].high ? i : j) += 1;
    }
    return out;
}

// Where V's figure may turn: the optimum (also where the tables' columns change) and, when D is
// taken from the two heights, the other end's V and the distances at which DM's formula starts and
// ends. Pieces run from each to just below the next; the last holds the top of the range.
std::vector<Window> vPieces(const Job &job, const Task &task, End end)
{
    const eq::UnitSystem &system = eq::unitSystem(job.units);
    std::vector<double> points = {0.0, system.verticalOptimum, system.verticalMax};
    if (!task.distance && task.destination) {
        const double other = end == End::Origin ? task.destination->v : task.origin.v;
        for (const double offset : {0.0,
                                    system.distanceMin,
                                    -system.distanceMin,
                                    system.distanceMax,
                                    -system.distanceMax}) {
            const double point = other + offset;
            if (point > 0.0 && point < system.verticalMax) {
                points.push_back(point);
            }
        }
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::vector<Window> pieces;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const bool last = i + 2 == points.size();
        pieces.push_back(
            {points[i], last ? points[i + 1] : std::nextafter(points[i + 1], -HUGE_VAL)});
    }
    return pieces;
}

std::vector<Window> split(const std::vector<Window> &pieces, int parts)
{
    std::vector<Window> out;
    for (const Window &piece : pieces) {
        double low = piece.low;
        for (int k = 1; k <= parts; ++k) {
            const double high
                = k == parts ? piece.high
                             : std::nextafter(piece.low + ((piece.high - piece.low) * k / parts),
                                              -HUGE_VAL);
            if (high >= low) {
                out.push_back({low, high});
            }
            low = std::nextafter(high, HUGE_VAL);
        }
    }
    return out;
}

// Evaluates candidates for one sub-task or for the job: `figures(trial)` gives one figure per
// constraint for the trial sub-task, each to be at most `limit`.
struct Prober
{
    const Job &job;
    const Task &task;
    Task trial;

    template<typename Figures>
    double figureWith(const RedesignTarget &target, double x, Figures &figures, std::size_t which)
    {
        apply(trial, target, x);
        const double result = figures(trial, which);
        copyMeasurements(trial, task);
        return result;
    }
};

// A table's value (a frequency row, a coupling class) as the candidate's number.
double asCandidate(Coupling coupling)
{
    return static_cast<double>(static_cast<int>(coupling));
}

// Fills one target: the values that meet the limit and their shown form, every candidate and
// every shown value checked with `fitsAll`. `constraints` figures, each at most `limit`.
template<typename Figures>
void search(RedesignTarget &t,
            Prober &prober,
            Figures &figures,
            std::size_t constraints,
            double limit,
            const std::vector<Window> &vParts)
{
    const Job &job = prober.job;
    const eq::UnitSystem &system = eq::unitSystem(job.units);
    const auto figureOf = [&](std::size_t which) {
        return [&, which](double x) { return prober.figureWith(t, x, figures, which); };
    };
    const auto fitsAll = [&](double x) {
        for (std::size_t c = 0; c < constraints; ++c) {
            if (prober.figureWith(t, x, figures, c) > limit) {
                return false;
            }
        }
        return true;
    };
    const auto allAsOne = [&](double x) { return fitsAll(x) ? 0.0 : HUGE_VAL; };

    const auto largestOn = [&](double low, double high) {
        t.reachable = false;
        const auto value = searchOf(allAsOne, 0.0).largest(low, high);
        if (!value) {
            return;
        }
        t.value = *value;
        const int decimals = decimalsOf(t.target, job.units);
        const double step = std::pow(10.0, -decimals);
        double shown = roundedToward(*value, decimals, true);
        // The search stops a hair below a limit that lies on a shown step (HM 0.5 at H 50 cm):
        // that step itself, if it fits, is the value.
        if (const double up = roundedToward(*value, decimals, false);
            onStep(*value, up) && up <= high && fitsAll(up)) {
            t.value = up;
            shown = up;
        }
        for (int k = 0; k < kMaxShownSteps && shown >= low && !fitsAll(shown); ++k) {
            shown = roundedToward(shown - step, decimals, true);
        }
        t.reachable = shown >= low && fitsAll(shown);
        t.shown = shown;
    };

    switch (t.target) {
    case Target::H:
        largestOn(0.0, system.horizontalMax);
        break;
    case Target::D:
        largestOn(0.0, system.distanceMax);
        break;
    case Target::A:
        largestOn(0.0, system.asymmetricMax);
        break;
    case Target::Weight: {
        // The figure grows with the weight without bound: double until it no longer fits.
        double high = std::max(prober.task.weight, 1e-3);
        for (int k = 0; k < 64 && fitsAll(high); ++k) {
            high *= 2;
        }
        largestOn(0.0, high);
        break;
    }
    case Target::Frequency:
        // Rows from the lowest up: the highest row below which every row meets it too.
        for (int row = 0; row < eq::kFrequencyRows - 1; ++row) {
            const Frequency frequency = eq::frequencyOfRow(row);
            if (!fitsAll(static_cast<double>(frequency))) {
                break;
            }
            t.reachable = true;
            t.frequency = frequency;
        }
        t.value = static_cast<double>(t.frequency) / eq::kLiftPerMinute;
        t.shown = t.value;
        break;
    case Target::Coupling:
        for (const Coupling coupling : {Coupling::Good, Coupling::Fair, Coupling::Poor}) {
            if (fitsAll(asCandidate(coupling))) {
                t.classes.push_back(coupling);
            }
        }
        t.reachable = !t.classes.empty();
        break;
    case Target::V: {
        std::vector<Window> windows;
        for (std::size_t c = 0; c < constraints; ++c) {
            std::vector<Window> found;
            const auto search = searchOf(figureOf(c), limit);
            for (const Window &part : vParts) {
                search.windows(part.low, part.high, found);
            }
            windows = c == 0 ? merged(std::move(found)) : intersected(windows, merged(found));
        }
        t.windows = windows;
        const int decimals = decimalsOf(Target::V, job.units);
        const double step = std::pow(10.0, -decimals);
        for (const Window &w : windows) {
            double low = roundedToward(w.low, decimals, false);
            double high = roundedToward(w.high, decimals, true);
            if (const double below = roundedToward(w.low, decimals, true);
                onStep(w.low, below) && fitsAll(below)) {
                low = below;
            }
            if (const double above = roundedToward(w.high, decimals, false);
                onStep(w.high, above) && fitsAll(above)) {
                high = above;
            }
            for (int k = 0; k < kMaxShownSteps && low <= high && !fitsAll(low); ++k) {
                low = roundedToward(low + step, decimals, false);
            }
            for (int k = 0; k < kMaxShownSteps && low <= high && !fitsAll(high); ++k) {
                high = roundedToward(high - step, decimals, true);
            }
            if (low <= high && fitsAll(low) && fitsAll(high)) {
                t.shownWindows.push_back({low, high});
            }
        }
        t.reachable = !t.shownWindows.empty();
        break;
    }
    }
}

double figureOrWorst(const std::optional<double> &li)
{
    return li ? *li : HUGE_VAL;
}

const std::optional<double> &liAt(const TaskResult &result, End end)
{
    static const std::optional<double> kNone;
    if (end == End::Origin) {
        return result.origin.li;
    }
    return result.destination ? result.destination->li : kNone;
}

std::vector<End> assessedEnds(const Task &task)
{
    if (task.significantControl && task.destination) {
        return {End::Origin, End::Destination};
    }
    return {End::Origin};
}

bool perEnd(Target target)
{
    return target == Target::H || target == Target::V || target == Target::A
           || target == Target::Coupling;
}

} // namespace

std::vector<RedesignTarget> subTaskTargets(const Job &job,
                                           const Task &task,
                                           const TaskResult &result)
{
    const std::vector<End> assessed = assessedEnds(task);
    std::vector<End> needing;
    for (const End end : assessed) {
        const auto &li = liAt(result, end);
        if (!li || *li > 1.0) {
            needing.push_back(end);
        }
    }
    if (needing.empty()) {
        needing.push_back(result.governing);
    }
    const bool pair = needing.size() == 2;

    Prober prober{job, task, task};
    std::vector<RedesignTarget> targets;
    for (int i = 0; i < kTargetCount; ++i) {
        const auto target = static_cast<Target>(i);
        const std::vector<End> ends = perEnd(target) ? needing : std::vector<End>{End::Origin};
        for (const End end : ends) {
            RedesignTarget t;
            t.target = target;
            if (perEnd(target)) {
                t.end = end;
                t.withOtherEnd = pair;
            }
            // A change at one end of a pair holds that end; every other change holds every
            // assessed end.
            const std::vector<End> constraints
                = perEnd(target) && pair ? std::vector<End>{end} : assessed;
            auto figures = [&](const Task &trial, std::size_t which) {
                const TaskResult r = evaluateTask(job, trial, Detail::WithoutRedesign);
                return figureOrWorst(liAt(r, constraints[which]));
            };
            const std::vector<Window> parts
                = target == Target::V ? vPieces(job, task, end) : std::vector<Window>{};
            search(t, prober, figures, constraints.size(), 1.0, parts);
            targets.push_back(std::move(t));
        }
    }
    return targets;
}

JobRedesign redesignJob(const Job &job, const JobResult &result, double target)
{
    JobRedesign out;
    out.target = target;
    const std::size_t count = job.tasks.size();

    // The sub-tasks' lean results, which every trial reuses but for the sub-task it changes.
    std::vector<TaskResult> lean;
    lean.reserve(count);
    for (const Task &task : job.tasks) {
        lean.push_back(evaluateTask(job, task, Detail::WithoutRedesign));
    }

    // Contributions: the CLI of each first k sub-tasks of the CLI's order, evaluated as a job of
    // its own, less that of the first k - 1: the increments add up to the CLI itself.
    std::optional<double> before = 0.0;
    for (std::size_t k = 0; k < result.order.size(); ++k) {
        const auto index = static_cast<std::size_t>(result.order[k]);
        Contribution c;
        c.task = result.order[k];
        Job prefix = settingsOf(job);
        std::vector<TaskResult> prefixResults;
        for (std::size_t j = 0; j <= k; ++j) {
            const auto step = static_cast<std::size_t>(result.order[j]);
            prefix.tasks.push_back(job.tasks[step]);
            prefixResults.push_back(lean[step]);
        }
        const std::optional<double> upTo = evaluate(prefix, std::move(prefixResults)).cli;
        if (before && upTo) {
            c.increment = *upTo - *before;
        }
        before = upTo;
        if (count > 1) {
            Job without = settingsOf(job);
            std::vector<TaskResult> rest;
            for (std::size_t j = 0; j < count; ++j) {
                if (j != index) {
                    without.tasks.push_back(job.tasks[j]);
                    rest.push_back(lean[j]);
                }
            }
            c.cliWithout = evaluate(without, std::move(rest)).cli;
        }
        out.contributions.push_back(c);
    }

    if (result.cli && *result.cli <= target) {
        return out;
    }
    Job trialJob = job;
    for (std::size_t k = 0; k < count; ++k) {
        const Task &task = job.tasks[k];
        Prober prober{job, task, task};
        auto figures = [&](const Task &trial, std::size_t) {
            std::vector<TaskResult> results = lean;
            results[k] = evaluateTask(job, trial, Detail::WithoutRedesign);
            copyMeasurements(trialJob.tasks[k], trial);
            const JobResult r = evaluate(trialJob, std::move(results));
            copyMeasurements(trialJob.tasks[k], task);
            return r.cli ? *r.cli : HUGE_VAL;
        };
        for (int i = 0; i < kTargetCount; ++i) {
            const auto factor = static_cast<Target>(i);
            const std::vector<End> ends
                = perEnd(factor) ? assessedEnds(task) : std::vector<End>{End::Origin};
            for (const End end : ends) {
                RedesignTarget t;
                t.target = factor;
                t.task = static_cast<int>(k);
                if (perEnd(factor)) {
                    t.end = end;
                }
                const std::vector<Window> parts = factor == Target::V
                                                      ? split(vPieces(job, task, end), kJobParts)
                                                      : std::vector<Window>{};
                search(t, prober, figures, 1, target, parts);
                if (t.reachable) {
                    out.changes.push_back(std::move(t));
                }
            }
        }
    }
    return out;
}

// --- texts ------------------------------------------------------------------------------------

std::string_view key(Target target)
{
    static constexpr std::array<std::string_view, kTargetCount> kKeys
        = {"h", "v", "d", "a", "frequency", "coupling", "weight"};
    return kKeys[static_cast<std::size_t>(target)];
}

std::string describe(const RedesignTarget &target, Units units)
{
    static constexpr std::array<std::string_view, kTargetCount> kNames
        = {"H", "V", "D", "A", "frequency", "coupling", "weight"};
    const std::string factor(kNames[static_cast<std::size_t>(target.target)]);
    const std::string at = target.end ? " at the " + std::string(name(*target.end)) : std::string();
    const std::string length = " " + std::string(unitLength(units));
    if (!target.reachable) {
        return "not reachable by " + factor + at + " alone";
    }
    std::string text;
    switch (target.target) {
    case Target::V:
        for (std::size_t i = 0; i < target.shownWindows.size(); ++i) {
            const Window &w = target.shownWindows[i];
            text += i == 0 ? "V " : " or ";
            text += w.low == w.high ? "at " + numberToText(w.low)
                                    : "from " + numberToText(w.low) + " to " + numberToText(w.high);
        }
        text += length;
        break;
    case Target::A:
        text = "A at most " + numberToText(target.shown) + " degrees";
        break;
    case Target::Frequency:
        text = "frequency at most " + frequencyText(target.frequency) + " lifts/min";
        break;
    case Target::Coupling:
        // At one V, CM only falls from good to poor: the classes that reach it are the best
        // few.
        text = "coupling " + std::string(name(target.classes.back()))
               + (target.classes.size() > 1 ? " or better" : "");
        break;
    case Target::Weight:
        text = "weight and maximum weight at most " + numberToText(target.shown) + " "
               + std::string(unitWeight(units));
        break;
    default:
        text = factor + " at most " + numberToText(target.shown) + length;
        break;
    }
    text += at;
    if (target.withOtherEnd && target.end) {
        text += ", with the "
                + std::string(name(*target.end == End::Origin ? End::Destination : End::Origin))
                + "'s own target too";
    }
    return text;
}

std::string describe(const RedesignTarget &target, const Job &job)
{
    const auto index = static_cast<std::size_t>(target.task);
    if (target.task < 0 || index >= job.tasks.size()) {
        return describe(target, job.units);
    }
    return "sub-task \"" + job.tasks[index].name + "\": " + describe(target, job.units);
}

Task withChange(const Task &task, const RedesignTarget &change)
{
    Task changed = task;
    if (!change.reachable) {
        return changed;
    }
    switch (change.target) {
    case Target::H:
    case Target::D:
    case Target::A:
    case Target::Weight:
        apply(changed, change, change.shown);
        break;
    case Target::V: {
        // The point of the shown windows nearest the height the sub-task has now: the least move.
        const double now = endOf(changed, *change.end).v;
        std::optional<double> best;
        for (const Window &window : change.shownWindows) {
            const double at = std::clamp(now, window.low, window.high);
            if (!best || std::abs(at - now) < std::abs(*best - now)) {
                best = at;
            }
        }
        if (best) {
            apply(changed, change, *best);
        }
        break;
    }
    case Target::Frequency:
        apply(changed, change, static_cast<double>(change.frequency));
        break;
    case Target::Coupling:
        // Best first: the last class is the least that meets the target, the smallest change.
        if (!change.classes.empty()) {
            apply(changed, change, static_cast<double>(static_cast<int>(change.classes.back())));
        }
        break;
    }
    return changed;
}

Job withChanges(const Job &job, const std::vector<RedesignTarget> &changes)
{
    Job changed = job;
    for (const RedesignTarget &change : changes) {
        const auto index = static_cast<std::size_t>(change.task);
        if (change.task >= 0 && index < changed.tasks.size()) {
            changed.tasks[index] = withChange(changed.tasks[index], change);
        }
    }
    return changed;
}

std::string cliTargetText(double target)
{
    std::string text = numberToText(target);
    return text.find('.') == std::string::npos ? text + ".0" : text;
}

std::string jobChangesRule(double target)
{
    return "what to change for the job: each single change, one factor of one sub-task at one "
           "end, with which the CLI, evaluated again in the order it then has, is at most "
           + cliTargetText(target)
           + "; each sub-task adds its increment along the CLI's order, the first its STLI "
             "(Sarkelo's rule)";
}

} // namespace sarkelo::job

#include "redesign.h"

#include "jobfile.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sarkelo::job {
namespace {

using testsupport::perMinute;

Task task(double weight, double lifts, TaskEnd origin, std::optional<double> distance)
{
    Task t;
    t.name = "T";
    t.weight = weight;
    t.frequency = perMinute(lifts);
    t.origin = origin;
    t.distance = distance;
    return t;
}

Job jobOf(Task t, Duration duration = Duration::Short, Units units = Units::Metric)
{
    Job job;
    job.units = units;
    job.duration = duration;
    job.tasks = {std::move(t)};
    return job;
}

std::vector<std::string> texts(const std::vector<RedesignTarget> &targets, const Job &job)
{
    std::vector<std::string> out;
    out.reserve(targets.size());
    for (const RedesignTarget &t : targets) {
        out.push_back(t.task >= 0 ? describe(t, job) : describe(t, job.units));
    }
    return out;
}

const RedesignTarget &find(const std::vector<RedesignTarget> &targets,
                           Target factor,
                           std::optional<End> end = std::nullopt)
{
    const auto it = std::find_if(targets.begin(), targets.end(), [&](const RedesignTarget &t) {
        return t.target == factor && (!end || t.end == end);
    });
    EXPECT_NE(it, targets.end());
    return *it;
}

double liWith(const Job &job, const Task &changed)
{
    return evaluateTask(job, changed, Detail::WithoutRedesign).stli.value_or(HUGE_VAL);
}

// The V targets that held CM, FM and D while V moved, tried again: below 75 cm (30 in) Fair
// coupling gives CM 0.95 and the frequency table's other column applies, so the window starts at
// the switch; at 13 lifts/min FM is 0 below it. Worked by hand: VM must reach
// 15 / (23 x 25/33 x (0.82 + 4.5/40) x 0.94) = 0.98206, V at most 75 + 5.98 cm.
TEST(RedesignTargets, VWindowsFollowTheTablesAcrossTheSwitch)
{
    struct Case
    {
        Job job;
        std::string text;
    };
    const std::vector<Case> cases = {
        {jobOf(task(15, 1, {33, 100, 0, Coupling::Fair}, 40.0)),
         "V from 75 to 80.9 cm at the origin"},
        {jobOf(task(4, 13, {30, 110, 0, Coupling::Good}, 40.0)),
         "V from 75 to 175 cm at the origin"},
        {jobOf(task(33, 1, {13, 40, 0, Coupling::Fair}, 16.0), Duration::Short, Units::Us),
         "V from 30 to 35.38 in at the origin"},
    };
    for (const Case &c : cases) {
        const TaskResult r = evaluateTask(c.job, c.job.tasks[0]);
        const RedesignTarget &v = find(r.redesign, Target::V, End::Origin);
        EXPECT_EQ(describe(v, c.job.units), c.text);
        // Every shown window's ends and a step beyond each, evaluated again.
        const double step = c.job.units == Units::Metric ? 0.1 : 0.01;
        for (const Window &w : v.shownWindows) {
            for (const double at : {w.low, w.high, (w.low + w.high) / 2}) {
                Task t = c.job.tasks[0];
                t.origin.v = at;
                EXPECT_LE(liWith(c.job, t), 1.0) << c.text << " at " << at;
            }
            for (const double beyond : {w.low - step, w.high + step}) {
                Task t = c.job.tasks[0];
                t.origin.v = beyond;
                if (beyond >= 0 && beyond <= equation::unitSystem(c.job.units).verticalMax) {
                    EXPECT_GT(liWith(c.job, t), 1.0 - 1e-3) << c.text << " at " << beyond;
                }
            }
        }
    }
}

// Frequency targets are table rows, coupling targets every class that reaches the limit, the
// weight target holds the weight and the maximum weight alike; a limit on a round figure is shown
// whole and, put back, gives an LI of exactly 1.0.
TEST(RedesignTargets, RowsClassesWeightAndRoundFigures)
{
    // LC 23 kg: 11.5 kg needs HM 0.5, so H at most 50 cm; every other multiplier is 1.
    Job job = jobOf(task(11.5, 0.2, {60, 75, 0, Coupling::Good}, 25.0));
    const TaskResult r = evaluateTask(job, job.tasks[0]);
    const RedesignTarget &h = find(r.redesign, Target::H);
    EXPECT_EQ(describe(h, Units::Metric), "H at most 50 cm at the origin");
    job.tasks[0].origin.h = h.shown;
    EXPECT_EQ(*evaluateTask(job, job.tasks[0]).li, 1.0);

    // HM 25/40 x 23 kg = 14.375 kg, then FM and CM: 11 kg at 2 lifts/min (FM 0.84) needs CM
    // 0.911, fair or better; with poor coupling (0.9) FM 0.8502, the 1 lift/min row (0.88); HM
    // 0.6326, H 39.52 cm; VM and DM would have to exceed 1.
    const Job light = jobOf(task(11, 2, {40, 75, 0, Coupling::Poor}, 20.0), Duration::Moderate);
    const TaskResult l = evaluateTask(light, light.tasks[0]);
    EXPECT_EQ(texts(l.redesign, light),
              (std::vector<std::string>{"H at most 39.5 cm at the origin",
                                        "not reachable by V at the origin alone",
                                        "not reachable by D alone",
                                        "not reachable by A at the origin alone",
                                        "frequency at most 1 lifts/min",
                                        "coupling fair or better at the origin",
                                        "weight and maximum weight at most 10.86 kg"}));
}

// Both ends under significant control above 1.0: a target for each end that needs one, each
// saying that the other end needs its own; both put back bring the sub-task to 1.0. With one end
// above, the targets are at that end and hold the other.
TEST(RedesignTargets, EachEndThatNeedsATargetGetsItsOwn)
{
    Task both = task(13, 1, {45, 70, 0, Coupling::Good}, std::nullopt);
    both.destination = TaskEnd{55, 140, 0, Coupling::Good};
    both.significantControl = true;
    const Job job = jobOf(both);
    const TaskResult r = evaluateTask(job, job.tasks[0]);
    ASSERT_GT(*r.origin.li, 1.0);
    ASSERT_GT(*r.destination->li, 1.0);
    const RedesignTarget &origin = find(r.redesign, Target::H, End::Origin);
    const RedesignTarget &destination = find(r.redesign, Target::H, End::Destination);
    ASSERT_TRUE(origin.reachable && destination.reachable);
    EXPECT_TRUE(origin.withOtherEnd && destination.withOtherEnd);
    EXPECT_NE(describe(origin, Units::Metric)
                  .find("at the origin, with the destination's own "
                        "target too"),
              std::string::npos);
    Task fixed = both;
    fixed.origin.h = origin.shown;
    EXPECT_GT(*evaluateTask(job, fixed).stli, 1.0); // one end alone is not enough
    fixed.destination->h = destination.shown;
    EXPECT_LE(*evaluateTask(job, fixed).stli, 1.0);

    Task one = both;
    one.weight = 9;
    const Job oneJob = jobOf(one);
    const TaskResult o = evaluateTask(oneJob, oneJob.tasks[0]);
    ASSERT_LE(*o.origin.li, 1.0);
    for (const RedesignTarget &t : o.redesign) {
        EXPECT_NE(t.end, End::Origin) << describe(t, Units::Metric);
        EXPECT_FALSE(t.withOtherEnd);
    }
    Task put = one;
    put.destination->h = find(o.redesign, Target::H, End::Destination).shown;
    EXPECT_LE(*evaluateTask(oneJob, put).stli, 1.0);
}

Job palletising()
{
    auto read = readJob(testsupport::readFile(SARKELO_PALLETISING));
    EXPECT_TRUE(std::holds_alternative<Job>(read));
    return std::get<Job>(read);
}

// The job's changes: each put back gives a CLI of at most the target; the contributions add up to
// the CLI, the first being its STLI; a CLI within the target asks for nothing.
TEST(RedesignJob, PalletisingChangesAndContributions)
{
    const Job job = palletising();
    const JobResult result = evaluate(job);
    ASSERT_TRUE(result.cli);
    for (const double target : kCliTargets) {
        const JobRedesign redesign = redesignJob(job, result, target);
        ASSERT_EQ(redesign.contributions.size(), job.tasks.size());
        double sum = 0;
        for (const Contribution &c : redesign.contributions) {
            sum += *c.increment;
            ASSERT_TRUE(c.cliWithout);
            EXPECT_LT(*c.cliWithout, *result.cli + 1e-12);
        }
        EXPECT_NEAR(sum, *result.cli, 1e-12);
        const auto first = static_cast<std::size_t>(redesign.contributions[0].task);
        EXPECT_EQ(*redesign.contributions[0].increment, *result.tasks[first].stli);
        if (*result.cli <= target) {
            EXPECT_TRUE(redesign.changes.empty()) << target;
        }
        for (const RedesignTarget &change : redesign.changes) {
            ASSERT_TRUE(change.reachable);
            // Put in as a proposal made from it puts it in, and proved through the whole job.
            const Job after = withChanges(job, {change});
            const Task &t = after.tasks[static_cast<std::size_t>(change.task)];
            if (change.target == Target::V) {
                const double v = (change.end == End::Origin ? t.origin : *t.destination).v;
                EXPECT_TRUE(std::any_of(change.shownWindows.begin(),
                                        change.shownWindows.end(),
                                        [&](const Window &w) { return v >= w.low && v <= w.high; }))
                    << v;
            }
            const JobResult r = evaluate(after, Detail::WithoutRedesign);
            ASSERT_TRUE(r.cli) << describe(change, job);
            EXPECT_LE(*r.cli, target) << describe(change, job);
        }
    }
    // Above 1.5 the bottom layer alone carries the CLI: its changes are there, the others' not.
    const JobRedesign at15 = redesignJob(job, result, 1.5);
    ASSERT_FALSE(at15.changes.empty());
    EXPECT_EQ(texts(at15.changes, job).front().rfind("sub-task \"bottom layer\": ", 0), 0U);
}

// A target that cannot be reached changes nothing; a V target moves V the least it can.
TEST(RedesignJob, ChangesPutInMoveTheLeast)
{
    const Job job = jobOf(task(15, 1, {33, 100, 0, Coupling::Fair}, 40.0));
    const JobResult result = evaluate(job);
    for (const RedesignTarget &t : result.tasks[0].redesign) {
        RedesignTarget unreachable = t;
        unreachable.reachable = false;
        unreachable.task = 0;
        const Job same = withChanges(job, {unreachable});
        EXPECT_EQ(same.tasks[0].origin.v, job.tasks[0].origin.v);
        EXPECT_EQ(same.tasks[0].origin.h, job.tasks[0].origin.h);
        EXPECT_EQ(same.tasks[0].weight, job.tasks[0].weight);
        EXPECT_EQ(same.tasks[0].frequency, job.tasks[0].frequency);
    }
    const RedesignTarget &v = find(result.tasks[0].redesign, Target::V, End::Origin);
    ASSERT_TRUE(v.reachable);
    // V 100 cm is above every window: the nearest point is the top of the highest.
    double top = 0;
    for (const Window &w : v.shownWindows) {
        top = std::max(top, w.high);
    }
    ASSERT_LT(top, 100);
    EXPECT_EQ(withChange(job.tasks[0], v).origin.v, top);
}

// A one-task job's changes are its sub-task's reachable targets, word for word.
TEST(RedesignJob, OneTaskGivesItsSubTasksTargets)
{
    const Job job = jobOf(task(15, 1, {33, 100, 0, Coupling::Fair}, 40.0));
    const JobResult result = evaluate(job);
    const JobRedesign redesign = redesignJob(job, result);
    std::vector<std::string> reachable;
    for (const RedesignTarget &t : result.tasks[0].redesign) {
        if (t.reachable) {
            reachable.push_back(describe(t, job.units));
        }
    }
    std::vector<std::string> changes;
    for (const RedesignTarget &t : redesign.changes) {
        changes.push_back(describe(t, job.units));
    }
    EXPECT_EQ(changes, reachable);
    ASSERT_EQ(redesign.contributions.size(), 1U);
    EXPECT_FALSE(redesign.contributions[0].cliWithout);
}

} // namespace
} // namespace sarkelo::job

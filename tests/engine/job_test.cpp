#include "job.h"

#include "figures.h"
#include "numbertext.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>

namespace sarkelo::job {
namespace {

using testsupport::perMinute;

Task task(std::string name,
          double weight,
          double lifts,
          TaskEnd origin,
          std::optional<TaskEnd> destination = std::nullopt,
          std::optional<double> distance = std::nullopt)
{
    Task t;
    t.name = std::move(name);
    t.weight = weight;
    t.frequency = perMinute(lifts);
    t.origin = origin;
    t.destination = destination;
    t.distance = distance;
    return t;
}

Job jobOf(std::vector<Task> tasks, Duration duration = Duration::Short, Units units = Units::Metric)
{
    Job job;
    job.units = units;
    job.duration = duration;
    job.tasks = std::move(tasks);
    return job;
}

// --- one sub-task ---------------------------------------------------------------------------

TEST(SingleTask, MetricOriginOnlyByHand)
{
    Task t = task("Bin", 12, 1, {40, 50, 30, Coupling::Fair}, std::nullopt, 60.0);
    t.maxWeight = 15;
    const Job job = jobOf({t});
    const TaskResult r = evaluateTask(job, job.tasks[0]);
    const Multipliers expected = {0.625, 0.925, 0.895, 0.904, 0.94, 0.95};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(r.origin.multipliers[i], expected[i], 1e-12) << i;
    }
    EXPECT_FALSE(r.destination);
    EXPECT_EQ(r.governing, End::Origin);
    EXPECT_NEAR(r.firwl, 10.22032384375, 1e-9);
    EXPECT_NEAR(r.strwl, 9.607104413125, 1e-9);
    EXPECT_NEAR(*r.stli, 1.2490756302810537, 1e-12);
    EXPECT_NEAR(*r.fili, 1.467663865580238, 1e-12);
    EXPECT_EQ(r.li, r.stli);
    EXPECT_EQ(r.limitingFactor, Factor::HM);
    EXPECT_EQ(r.interpretation.niosh1994, Band1994::Increased);
    EXPECT_EQ(r.interpretation.fiveBands, Band5::Low);
    EXPECT_TRUE(r.rules.has(Rule::DistanceGiven));
    EXPECT_TRUE(r.rules.has(Rule::OriginOnly));
    EXPECT_TRUE(r.warnings.empty());

    const JobResult whole = evaluate(job);
    EXPECT_EQ(whole.cli, r.stli);
    EXPECT_EQ(whole.order, std::vector<int>{0});
    EXPECT_TRUE(whole.rules.has(Rule::SingleTaskIndex));
}

// US units, both ends; with significant control the lower RWL governs, without it the origin
// governs and the destination is a warning.
TEST(SingleTask, BothEndsInUsUnits)
{
    const Task base
        = task("Rack", 30, 2, {10, 30, 0, Coupling::Good}, TaskEnd{20, 60, 45, Coupling::Poor});
    for (const bool control : {true, false}) {
        Task t = base;
        t.significantControl = control;
        const Job job = jobOf({t}, Duration::Moderate, Units::Us);
        const TaskResult r = evaluateTask(job, job.tasks[0]);
        SCOPED_TRACE(control);
        EXPECT_EQ(r.distance, 30.0);
        EXPECT_TRUE(r.rules.has(Rule::DistanceFromVerticals));
        EXPECT_NEAR(r.origin.rwl, 37.6992, 1e-9);
        ASSERT_TRUE(r.destination);
        EXPECT_NEAR(r.destination->rwl, 11.254342176, 1e-9);
        EXPECT_NEAR(*r.origin.li, 0.795772854596384, 1e-12);
        EXPECT_NEAR(*r.destination->li, 2.66563780724344, 1e-12);
        EXPECT_NEAR(r.destination->multipliers[static_cast<std::size_t>(Factor::CM)], 0.9, 0);
        const bool warned
            = std::any_of(r.warnings.begin(), r.warnings.end(), [](const TaskWarning &w) {
                  return w.code == Warning::DestinationMoreLimiting;
              });
        if (control) {
            EXPECT_EQ(r.governing, End::Destination);
            EXPECT_NEAR(*r.stli, 2.66563780724344, 1e-12);
            EXPECT_NEAR(*r.fili, 2.2391357580844895, 1e-12);
            EXPECT_EQ(r.limitingFactor, Factor::HM);
            EXPECT_TRUE(r.rules.has(Rule::DestinationGoverns));
            EXPECT_FALSE(warned);
        } else {
            EXPECT_EQ(r.governing, End::Origin);
            EXPECT_NEAR(*r.stli, 0.795772854596384, 1e-12);
            EXPECT_EQ(r.limitingFactor, Factor::FM);
            EXPECT_TRUE(r.rules.has(Rule::DestinationInformative));
            EXPECT_TRUE(warned);
        }
    }
}

TEST(SingleTask, EqualEndsLetTheOriginGovernAndGivenDistanceIsUsed)
{
    Task t = task(
        "Flat", 10, 1, {30, 75, 0, Coupling::Good}, TaskEnd{30, 75, 0, Coupling::Good}, 50.0);
    t.significantControl = true;
    const Job job = jobOf({t});
    const TaskResult r = evaluateTask(job, job.tasks[0]);
    EXPECT_EQ(r.governing, End::Origin);
    EXPECT_TRUE(r.rules.has(Rule::OriginGoverns));
    EXPECT_EQ(r.distance, 50.0);
    EXPECT_NEAR(r.origin.multipliers[static_cast<std::size_t>(Factor::DM)], 0.91, 1e-12);
    EXPECT_TRUE(std::any_of(r.warnings.begin(), r.warnings.end(), [](const TaskWarning &w) {
        return w.code == Warning::DistanceGiven;
    }));
}

TEST(SingleTask, LimitingFactorIsTheLowestAndTheFirstOnATie)
{
    const Job even = jobOf({task("Even", 5, 0.2, {20, 75, 0, Coupling::Good}, std::nullopt, 10.0)});
    EXPECT_EQ(evaluateTask(even, even.tasks[0]).limitingFactor, Factor::HM);
    const Job poor = jobOf({task("Poor", 5, 0.2, {20, 75, 0, Coupling::Poor}, std::nullopt, 10.0)});
    EXPECT_EQ(evaluateTask(poor, poor.tasks[0]).limitingFactor, Factor::CM);
}

// Lowering from 100 to 50 cm, long duration, 9 lifts/min: the origin reads FM in the column of
// V from 75 cm (0.15), the destination in the column below it, where 9 lifts/min is 0; the
// calculator gives the same for the destination's measurements.
TEST(BothEnds, EachEndReadsFmInTheColumnOfItsOwnV)
{
    for (const bool control : {false, true}) {
        SCOPED_TRACE(control);
        Task t
            = task("lower", 8, 9, {30, 100, 0, Coupling::Good}, TaskEnd{30, 50, 0, Coupling::Good});
        t.significantControl = control;
        const Job job = jobOf({t}, Duration::Long);
        const TaskResult r = evaluateTask(job, job.tasks[0]);
        ASSERT_TRUE(r.destination);
        EXPECT_EQ(r.origin.multipliers[static_cast<std::size_t>(Factor::FM)], 0.15);
        EXPECT_EQ(r.destination->multipliers[static_cast<std::size_t>(Factor::FM)], 0.0);
        EXPECT_TRUE(r.origin.li);
        EXPECT_FALSE(r.destination->li);
        EXPECT_TRUE(r.rules.has(Rule::FrequencyEachEnd));
        const auto beyond = std::find_if(r.warnings.begin(), r.warnings.end(), [](const auto &w) {
            return w.code == Warning::FrequencyBeyondTable;
        });
        ASSERT_NE(beyond, r.warnings.end());
        EXPECT_EQ(describe(*beyond, t, Units::Metric),
                  "destination: frequency 9 lifts/min is beyond the table for this duration and "
                  "V: FM = 0");
        // Under control the destination counts: no STLI, and so no CLI. Without control only the
        // origin counts, and the destination is shown with a warning.
        EXPECT_EQ(r.stli.has_value(), !control);
        EXPECT_EQ(r.governing, control ? End::Destination : End::Origin);
        EXPECT_EQ(evaluate(job).cli.has_value(), !control);
        const bool warned
            = std::any_of(r.warnings.begin(), r.warnings.end(), [](const TaskWarning &w) {
                  return w.code == Warning::DestinationMoreLimiting;
              });
        EXPECT_EQ(warned, !control);
    }
}

// With significant control FIRWL and STRWL are each the lower of the two ends', which can be two
// different ends; on equal RWLs the lower FIRWL governs, then the origin.
TEST(BothEnds, LowerFiguresOfEachAndTheGoverningEndsTieOrder)
{
    struct Case
    {
        const char *what;
        TaskEnd origin;
        TaskEnd destination;
        End governing;
    };
    // Short duration, 13 lifts/min: 0 below 75 cm, 0.34 from it.
    const std::vector<Case> cases = {
        {"both RWLs 0, the destination's FIRWL lower",
         {30, 50, 0, Coupling::Good},
         {70, 100, 0, Coupling::Good},
         End::Destination},
        {"both RWLs 0, equal FIRWLs",
         {30, 50, 0, Coupling::Good},
         {30, 50, 0, Coupling::Good},
         End::Origin},
        {"the origin's RWL 0",
         {30, 50, 0, Coupling::Good},
         {40, 100, 0, Coupling::Good},
         End::Origin},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Task t = task("t", 5, 13, c.origin, c.destination, 30.0);
        t.significantControl = true;
        const Job job = jobOf({t});
        const TaskResult r = evaluateTask(job, job.tasks[0]);
        ASSERT_TRUE(r.destination);
        EXPECT_EQ(r.governing, c.governing);
        EXPECT_EQ(r.firwl, std::min(r.origin.firwl, r.destination->firwl));
        EXPECT_EQ(r.strwl, std::min(r.origin.rwl, r.destination->rwl));
        EXPECT_TRUE(r.rules.has(Rule::BothEnds));
    }
    // The origin has the lower FIRWL (H 40 cm), the destination the lower STRWL (its FM is 0):
    // FILI reads the origin, STLI the destination.
    Task t
        = task("t", 5, 13, {40, 100, 0, Coupling::Good}, TaskEnd{30, 50, 0, Coupling::Good}, 30.0);
    t.significantControl = true;
    const Job job = jobOf({t});
    const TaskResult r = evaluateTask(job, job.tasks[0]);
    EXPECT_EQ(r.firwl, r.origin.firwl);
    EXPECT_LT(r.origin.firwl, r.destination->firwl);
    EXPECT_EQ(r.strwl, 0.0);
    EXPECT_EQ(r.governing, End::Destination);
}

TEST(Interpretation, BandsHaveInclusiveUpperBounds)
{
    struct Case
    {
        std::optional<double> li;
        Band1994 niosh;
        Band5 five;
    };
    const std::vector<Case> cases = {
        {0.0, Band1994::Nominal, Band5::VeryLow},
        {1.0, Band1994::Nominal, Band5::VeryLow},
        {1.0000001, Band1994::Increased, Band5::Low},
        {1.5, Band1994::Increased, Band5::Low},
        {1.5000001, Band1994::Increased, Band5::Moderate},
        {2.0, Band1994::Increased, Band5::Moderate},
        {3.0, Band1994::Increased, Band5::High},
        {3.0000001, Band1994::High, Band5::VeryHigh},
        {std::nullopt, Band1994::NotComputable, Band5::NotComputable},
    };
    for (const Case &c : cases) {
        const Interpretation i = interpret(c.li);
        EXPECT_EQ(i.niosh1994, c.niosh) << c.li.value_or(-1);
        EXPECT_EQ(i.fiveBands, c.five) << c.li.value_or(-1);
    }
    EXPECT_EQ(name(Band1994::High), "high risk (nearly all workers)");
    EXPECT_EQ(name(Band5::VeryHigh), "very high");
}

// --- redesign targets (their search is tested in redesign_test.cpp) -----------------------

// Without the redesign search a result is the full one with no targets and no Redesign rule.
TEST(Redesign, LeftOutTheResultIsOtherwiseTheSame)
{
    const Job job = jobOf(
        {task("Bin", 12, 1, {40, 50, 30, Coupling::Fair}, std::nullopt, 60.0),
         task("Both", 23, 4, {70, 20, 0, Coupling::Good}, TaskEnd{30, 160, 45, Coupling::Poor})});
    for (const Task &t : job.tasks) {
        const TaskResult full = evaluateTask(job, t);
        const TaskResult lean = evaluateTask(job, t, Detail::WithoutRedesign);
        ASSERT_TRUE(full.rules.has(Rule::Redesign));
        EXPECT_EQ(lean.rules.bits | (std::uint64_t{1} << static_cast<int>(Rule::Redesign)),
                  full.rules.bits);
        EXPECT_FALSE(lean.rules.has(Rule::Redesign));
        EXPECT_TRUE(lean.redesign.empty());
        EXPECT_FALSE(full.redesign.empty());
        EXPECT_EQ(lean.origin.multipliers, full.origin.multipliers);
        EXPECT_EQ(lean.destination.has_value(), full.destination.has_value());
        EXPECT_EQ(lean.governing, full.governing);
        EXPECT_EQ(lean.li, full.li);
        EXPECT_EQ(lean.fili, full.fili);
        EXPECT_EQ(lean.limitingFactor, full.limitingFactor);
        EXPECT_EQ(lean.interpretation.niosh1994, full.interpretation.niosh1994);
        EXPECT_EQ(lean.warnings.size(), full.warnings.size());
    }
}

// --- the composite index --------------------------------------------------------------------

Job threeTasks(double f1, double f2, double f3)
{
    Task t3 = task("T3", 8, f3, {25, 100, 0, Coupling::Good}, std::nullopt, 50.0);
    t3.maxWeight = 12;
    return jobOf({task("T1", 15, f1, {30, 80, 0, Coupling::Good}, std::nullopt, 40.0),
                  task("T2", 10, f2, {50, 40, 30, Coupling::Fair}, std::nullopt, 30.0),
                  t3},
                 Duration::Moderate);
}

TEST(Composite, ThreeSubTasksByHandUnderBothFrequencyRules)
{
    struct Case
    {
        const char *what;
        Job job;
        double cli;
    };
    Job interpolated = threeTasks(2.5, 1.5, 1.25);
    interpolated.frequencyRule = FrequencyRule::Interpolate;
    const std::vector<Case> cases = {
        {"rows", threeTasks(3, 2, 1), 2.00081049307969},
        {"next row between rows", threeTasks(2.5, 1.5, 1.25), 1.9363070106562839},
        {"interpolated", interpolated, 1.7659122456366203},
    };
    for (const Case &c : cases) {
        const JobResult r = evaluate(c.job);
        ASSERT_TRUE(r.cli) << c.what;
        EXPECT_NEAR(*r.cli, c.cli, 1e-12) << c.what;
        EXPECT_EQ(r.order, (std::vector<int>{1, 0, 2})) << c.what;
        EXPECT_FALSE(r.tied) << c.what;
        EXPECT_TRUE(r.rules.has(Rule::CompositeIndex)) << c.what;
        EXPECT_EQ(r.interpretation.fiveBands, *r.cli <= 2.0 ? Band5::Moderate : Band5::High);
    }
}

// n identical sub-tasks whose weight is their maximum weight: the CLI telescopes to
// FILI / FM(total frequency), whatever their number, and they keep their input order.
TEST(Composite, IdenticalSubTasksGiveFiliOverTheTotalFrequencyMultiplier)
{
    for (int n = 1; n <= 12; ++n) {
        std::vector<Task> tasks;
        tasks.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            tasks.push_back(task("T" + std::to_string(i),
                                 11,
                                 0.5,
                                 {35, 60, 20, Coupling::Fair},
                                 std::nullopt,
                                 40.0));
        }
        const Job job = jobOf(tasks, Duration::Moderate);
        const JobResult r = evaluate(job);
        const double fm
            = equation::fm(perMinute(0.5 * n), Duration::Moderate, true, FrequencyRule::NextRow).fm;
        if (fm == 0.0) {
            EXPECT_FALSE(r.cli) << n;
            continue;
        }
        ASSERT_TRUE(r.cli) << n;
        EXPECT_NEAR(*r.cli, *r.tasks[0].fili / fm, 1e-12 * *r.cli) << n;
        std::vector<int> inputOrder(static_cast<std::size_t>(n));
        std::iota(inputOrder.begin(), inputOrder.end(), 0);
        EXPECT_EQ(r.order, inputOrder) << n;
        EXPECT_EQ(r.tied, n > 1);
    }
}

// The CLI of one order, step by step, as a check on the search.
double cliOf(const Job &job, const JobResult &r, const std::vector<int> &order)
{
    const auto &t0 = r.tasks[static_cast<std::size_t>(order[0])];
    double cli = *t0.stli;
    Frequency total = job.tasks[static_cast<std::size_t>(order[0])].frequency;
    bool low
        = equation::isLowLift(job.units, job.tasks[static_cast<std::size_t>(order[0])].origin.v);
    for (std::size_t k = 1; k < order.size(); ++k) {
        const Task &t = job.tasks[static_cast<std::size_t>(order[k])];
        low = low || equation::isLowLift(job.units, t.origin.v);
        const double before = equation::fm(total, job.duration, low, job.frequencyRule).fm;
        total += t.frequency;
        const double after = equation::fm(total, job.duration, low, job.frequencyRule).fm;
        cli += *r.tasks[static_cast<std::size_t>(order[k])].fili * ((1.0 / after) - (1.0 / before));
    }
    return cli;
}

// Tied sub-tasks made to differ in frequency, column and maximum weight, with untied ones around
// them: the CLI is the highest over every order of the ties, and the order the first in input
// order that gives it. Checked against trying every permutation.
// Long duration, 4 + 5 lifts/min from 80 cm: at 9 lifts/min FM is 0.15 from 75 cm and 0 below
// it. A destination at 50 cm turns the cumulative FM to the low column only where it is assessed,
// under significant control.
TEST(Composite, TheCumulativeFmTurnsLowWithAnAssessedEndBelow)
{
    for (const bool control : {false, true}) {
        SCOPED_TRACE(control);
        Task low
            = task("low", 5, 5, {30, 80, 0, Coupling::Good}, TaskEnd{30, 50, 0, Coupling::Good});
        low.significantControl = control;
        const Job job
            = jobOf({task("high", 6, 4, {30, 80, 0, Coupling::Good}, std::nullopt, 30.0), low},
                    Duration::Long);
        const JobResult r = evaluate(job);
        EXPECT_TRUE(r.rules.has(Rule::CompositeColumn));
        EXPECT_EQ(assessedLowLift(job, job.tasks[1]), control);
        if (control) {
            EXPECT_FALSE(r.cli);
            ASSERT_TRUE(r.reason);
            EXPECT_EQ(r.reason->cumulativeFrequency, perMinute(9));
            EXPECT_TRUE(r.cliLowerBound);
            EXPECT_TRUE(r.rules.has(Rule::LowerBound));
        } else {
            ASSERT_TRUE(r.cli);
            const TaskResult &first = r.tasks[static_cast<std::size_t>(r.order[0])];
            const TaskResult &second = r.tasks[static_cast<std::size_t>(r.order[1])];
            const Frequency f1 = job.tasks[static_cast<std::size_t>(r.order[0])].frequency;
            const auto fm = [&](Frequency f) {
                return equation::fm(f, Duration::Long, false, FrequencyRule::NextRow).fm;
            };
            EXPECT_DOUBLE_EQ(
                *r.cli, *first.stli + (*second.fili * ((1 / fm(perMinute(9))) - (1 / fm(f1)))));
        }
    }
}

TEST(Composite, TiesTakeTheHighestCliOverEveryOrder)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int reordered = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<Task> tasks;
        const int tied = 2 + (round % 4);
        const double target = 0.6 + unit(random);
        for (int i = 0; i < tied; ++i) {
            const bool low = unit(random) < 0.5;
            Task t = task("tie" + std::to_string(i),
                          1,
                          0.2 + std::floor(unit(random) * 4) * 0.5,
                          {30, low ? 50.0 : 90.0, 0, Coupling::Good},
                          std::nullopt,
                          40.0);
            // The weight that gives this sub-task the shared STLI.
            const Job alone = jobOf({t}, Duration::Short);
            t.weight = target * evaluateTask(alone, alone.tasks[0]).strwl;
            t.maxWeight = t.weight * (1 + std::floor(unit(random) * 3));
            tasks.push_back(t);
        }
        tasks.insert(tasks.begin() + (round % 2),
                     task("other", 40, 1, {25, 75, 0, Coupling::Good}, std::nullopt, 30.0));
        std::shuffle(tasks.begin(), tasks.end(), random);
        const Job job = jobOf(tasks, Duration::Short);
        const JobResult r = evaluate(job);
        ASSERT_TRUE(r.cli);
        EXPECT_TRUE(r.tied);
        EXPECT_TRUE(r.tieSearchComplete);

        std::vector<int> tieIndices;
        std::vector<int> prefix;
        for (int i = 0; i < static_cast<int>(tasks.size()); ++i) {
            (tasks[static_cast<std::size_t>(i)].name == "other" ? prefix : tieIndices).push_back(i);
        }
        // "other" (STLI above 1.5) always comes first.
        ASSERT_GT(*r.tasks[static_cast<std::size_t>(prefix[0])].stli, 1.6);
        std::sort(tieIndices.begin(), tieIndices.end());
        double highest = -1;
        std::vector<int> first;
        do {
            std::vector<int> order = prefix;
            order.insert(order.end(), tieIndices.begin(), tieIndices.end());
            const double cli = cliOf(job, r, order);
            if (cli > highest + (1e-12 * highest)) {
                highest = cli;
                first = order;
            }
        } while (std::next_permutation(tieIndices.begin(), tieIndices.end()));
        EXPECT_NEAR(*r.cli, highest, 1e-12 * highest) << round;
        EXPECT_EQ(r.order, first) << round;
        std::vector<int> sortedTies(first.begin() + 1, first.end());
        reordered += !std::is_sorted(sortedTies.begin(), sortedTies.end());
    }
    // The cases must include ties where input order is not the best.
    EXPECT_GT(reordered, 20);
}

// A tied group too varied to weigh every order still ends: the search is marked incomplete and
// its CLI is no lower than that of input order.
TEST(Composite, AVeryLargeVariedTieIsSearchedWithinItsBound)
{
    std::vector<Task> tasks;
    for (int i = 0; i < 40; ++i) {
        Task t = task("t" + std::to_string(i),
                      1,
                      0.001 * (i + 1),
                      {30, i % 2 ? 50.0 : 90.0, 0, Coupling::Good},
                      std::nullopt,
                      40.0);
        const Job alone = jobOf({t}, Duration::Short);
        t.weight = 0.05 * evaluateTask(alone, alone.tasks[0]).strwl;
        t.maxWeight = t.weight * (1 + (i % 5));
        tasks.push_back(t);
    }
    const Job job = jobOf(tasks, Duration::Short);
    const JobResult r = evaluate(job);
    ASSERT_TRUE(r.cli);
    EXPECT_TRUE(r.tied);
    EXPECT_FALSE(r.tieSearchComplete);
    EXPECT_TRUE(r.rules.has(Rule::CompositeTieSearched));
    std::vector<int> inputOrder(40);
    std::iota(inputOrder.begin(), inputOrder.end(), 0);
    EXPECT_GE(*r.cli, cliOf(job, r, inputOrder) * (1 - 1e-12));
    EXPECT_NEAR(*r.cli, cliOf(job, r, r.order), 1e-12 * *r.cli);
}

// --- not computable -------------------------------------------------------------------------

TEST(NotComputable, EveryCauseNamesItsSubTaskAndFactorWithALowerBound)
{
    const TaskEnd fine{30, 80, 0, Coupling::Good};
    struct Case
    {
        const char *what;
        Job job;
        int task;
        std::optional<Factor> factor;
        std::optional<double> cumulative;
        bool lowerBound; // the first sub-task's STLI
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {"H beyond its limit, listed first",
         jobOf({task("far", 10, 1, {70, 80, 0, Coupling::Good}, std::nullopt, 40.0),
                task("ok", 10, 1, fine, std::nullopt, 40.0)}),
         0,
         Factor::HM,
         std::nullopt,
         true,
         {1, 0}},
        {"V beyond its limit",
         jobOf({task("ok", 10, 1, fine, std::nullopt, 40.0),
                task("high", 10, 1, {30, 180, 0, Coupling::Good}, std::nullopt, 40.0)}),
         1,
         Factor::VM,
         std::nullopt,
         true,
         {0, 1}},
        {"D beyond its limit",
         jobOf({task("ok", 10, 1, fine, std::nullopt, 40.0),
                task("long", 10, 1, fine, std::nullopt, 200.0)}),
         1,
         Factor::DM,
         std::nullopt,
         true,
         {0, 1}},
        {"A beyond its limit",
         jobOf({task("ok", 10, 1, fine, std::nullopt, 40.0),
                task("twist", 10, 1, {30, 80, 140, Coupling::Good}, std::nullopt, 40.0)}),
         1,
         Factor::AM,
         std::nullopt,
         true,
         {0, 1}},
        {"own frequency beyond the table",
         jobOf({task("ok", 10, 1, fine, std::nullopt, 40.0),
                task("fast", 10, 16, fine, std::nullopt, 40.0)}),
         1,
         Factor::FM,
         std::nullopt,
         true,
         {0, 1}},
        {"the only sub-task",
         jobOf({task("far", 10, 1, {70, 80, 0, Coupling::Good}, std::nullopt, 40.0)}),
         0,
         Factor::HM,
         std::nullopt,
         false,
         {0}},
        {"the destination under control",
         [&] {
             Task t = task("shelf", 10, 1, fine, TaskEnd{30, 190, 0, Coupling::Good});
             t.significantControl = true;
             return jobOf({t});
         }(),
         0,
         Factor::VM,
         std::nullopt,
         false,
         {0}},
        {"cumulative frequency",
         jobOf({task("a", 10, 8, fine, std::nullopt, 40.0),
                task("b", 5, 8, fine, std::nullopt, 40.0)},
               Duration::Long),
         1,
         std::nullopt,
         16.0,
         true,
         {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const JobResult r = evaluate(c.job);
        EXPECT_FALSE(r.cli);
        ASSERT_TRUE(r.reason);
        EXPECT_EQ(r.reason->task, c.task);
        EXPECT_EQ(r.reason->factor, c.factor);
        EXPECT_EQ(r.reason->cumulativeFrequency,
                  c.cumulative ? std::optional(perMinute(*c.cumulative)) : std::nullopt);
        EXPECT_EQ(r.order, c.order);
        if (c.lowerBound) {
            ASSERT_TRUE(r.cliLowerBound);
            EXPECT_EQ(*r.cliLowerBound, *r.tasks[static_cast<std::size_t>(c.order[0])].stli);
        } else {
            EXPECT_FALSE(r.cliLowerBound);
        }
        EXPECT_EQ(r.interpretation.niosh1994, Band1994::NotComputable);
        EXPECT_TRUE(r.rules.has(Rule::NotComputable));
        EXPECT_FALSE(describe(*r.reason, c.job).empty());
    }
}

TEST(NotComputable, AZeroMultiplierLeavesTheEndWithoutAnIndexButStillShown)
{
    Task t = task("far", 10, 1, {70, 80, 0, Coupling::Good}, TaskEnd{30, 80, 0, Coupling::Good});
    const Job job = jobOf({t});
    const TaskResult r = evaluateTask(job, job.tasks[0]);
    EXPECT_EQ(r.origin.rwl, 0.0);
    EXPECT_FALSE(r.origin.li);
    EXPECT_FALSE(r.stli);
    EXPECT_FALSE(r.fili);
    ASSERT_TRUE(r.destination && r.destination->li);
    EXPECT_EQ(r.interpretation.fiveBands, Band5::NotComputable);
    EXPECT_EQ(r.limitingFactor, Factor::HM);
    const auto reachable = [&](Target target) {
        return std::any_of(r.redesign.begin(), r.redesign.end(), [&](const RedesignTarget &t) {
            return t.target == target && t.reachable;
        });
    };
    EXPECT_FALSE(reachable(Target::Weight));
    EXPECT_TRUE(reachable(Target::H));
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_EQ(describe(r.warnings.front(), t, Units::Metric),
              "origin: H 70 cm is beyond 63 cm: HM = 0");
}

// --- validation -----------------------------------------------------------------------------

TEST(Validate, NamesTheFieldOfEveryFault)
{
    const Task good = task("ok", 10, 1, {30, 80, 0, Coupling::Good}, std::nullopt, 40.0);
    struct Case
    {
        const char *what;
        std::function<void(Job &)> spoil;
        std::string field;
    };
    const std::vector<Case> cases = {
        {"no tasks", [](Job &j) { j.tasks.clear(); }, "tasks"},
        {"101 tasks",
         [&](Job &j) {
             for (int i = 1; i <= kMaxTasks; ++i) {
                 j.tasks.push_back(good);
                 j.tasks.back().name = "n" + std::to_string(i);
             }
         },
         "tasks"},
        {"empty name", [](Job &j) { j.tasks[0].name.clear(); }, "tasks[0].name"},
        {"duplicate name", [&](Job &j) { j.tasks.push_back(good); }, "tasks[1].name"},
        {"negative weight", [](Job &j) { j.tasks[0].weight = -1; }, "tasks[0].weight"},
        {"not finite", [](Job &j) { j.tasks[0].maxWeight = NAN; }, "tasks[0].max_weight"},
        {"negative frequency", [](Job &j) { j.tasks[0].frequency = -1; }, "tasks[0].frequency"},
        {"negative H", [](Job &j) { j.tasks[0].origin.h = -0.5; }, "tasks[0].origin.h"},
        {"infinite V",
         [](Job &j) {
             j.tasks[0].destination = TaskEnd{1, INFINITY, 0, Coupling::Good};
         },
         "tasks[0].destination.v"},
        {"negative A", [](Job &j) { j.tasks[0].origin.a = -1; }, "tasks[0].origin.a"},
        {"negative D", [](Job &j) { j.tasks[0].distance = -3; }, "tasks[0].distance"},
        {"no D and no destination",
         [](Job &j) { j.tasks[0].distance.reset(); },
         "tasks[0].distance"},
        {"control without destination",
         [](Job &j) { j.tasks[0].significantControl = true; },
         "tasks[0].significant_control"},
        {"a date that is not one", [](Job &j) { j.date = "2024-02-30"; }, "date"},
    };
    EXPECT_TRUE(validate(jobOf({good})).empty());
    for (const Case &c : cases) {
        Job job = jobOf({good});
        c.spoil(job);
        const auto errors = validate(job);
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(errors.front().path(), c.field) << c.what;
        EXPECT_FALSE(errors.front().message.empty()) << c.what;
    }
}

TEST(Texts, FrequenciesAndRulesReadAsWritten)
{
    EXPECT_EQ(frequencyText(perMinute(0.2)), "0.2");
    EXPECT_EQ(frequencyText(perMinute(12)), "12");
    EXPECT_EQ(frequencyText(perMinute(1.5)), "1.5");
    EXPECT_EQ(frequencyText(1), "0.000001");
    EXPECT_EQ(frequencyText(perMinute(1234.000005)), "1234.000005");
}

// Every rule ends with its source from the one table; NIOSH's only for what NIOSH states, and
// each of ours with its reason.
TEST(Texts, EveryRuleNamesItsTrueSource)
{
    for (int i = 0; i < static_cast<int>(Rule::Count); ++i) {
        const auto rule = static_cast<Rule>(i);
        for (const Units units : {Units::Metric, Units::Us}) {
            const std::string text = describe(rule, units);
            const std::string suffix = " (" + std::string(sourceName(source(rule))) + ")";
            ASSERT_GT(text.size(), suffix.size()) << i;
            EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix) << text;
            EXPECT_EQ(text, statement(rule, units) + suffix);
            // One source each, named once: no source's words inside the sentence.
            for (const std::string_view name : kSourceNames) {
                EXPECT_EQ(statement(rule, units).find("(" + std::string(name) + ")"),
                          std::string::npos)
                    << text;
            }
            EXPECT_EQ(statement(rule, units).find("(NIOSH"), std::string::npos) << text;
        }
        EXPECT_EQ(reason(rule).empty(), source(rule) != Source::Sarkelo) << i;
    }
    for (const Rule ours : {Rule::DistanceGiven,
                            Rule::FrequencyEachEnd,
                            Rule::FrequencyNextRow,
                            Rule::FrequencyInterpolated,
                            Rule::DestinationCoupling,
                            Rule::DestinationInformative,
                            Rule::BothEnds,
                            Rule::CompositeColumn,
                            Rule::CompositeTie,
                            Rule::CompositeTieSearched,
                            Rule::LowerBound,
                            Rule::LimitingFactor,
                            Rule::Redesign,
                            Rule::ShownFigures}) {
        EXPECT_EQ(source(ours), Source::Sarkelo) << describe(ours, Units::Metric);
    }
    EXPECT_EQ(describe(Rule::HorizontalFormula, Units::Us),
              "HM = 10/H for H from 10 to 25 in (NIOSH 1994)");
    EXPECT_EQ(source(Rule::CompositeIndex), Source::ApplicationsManual);
    EXPECT_EQ(sourceName(Source::ApplicationsManual),
              "NIOSH Applications Manual 1994, revised 2021");
    EXPECT_EQ(describe(Rule::FrequencyNextRow, Units::Metric),
              "a frequency between two rows of the table takes the next higher row (Sarkelo's "
              "rule)");
}

// The two schemes always named, and a CLI that cannot be computed always with its least value
// and why.
TEST(Texts, SchemesAndAMissingCliReadInFull)
{
    EXPECT_EQ(interpretationText(interpret(2.5)), "NIOSH 1994: increased risk · five bands: high");
    const TaskEnd fine{30, 80, 0, Coupling::Good};
    const Job job = jobOf(
        {task("a", 10, 8, fine, std::nullopt, 40.0), task("b", 5, 7.5, fine, std::nullopt, 40.0)},
        Duration::Long);
    const JobResult r = evaluate(job);
    ASSERT_TRUE(r.cliLowerBound);
    EXPECT_EQ(cliText(job, r),
              "not computable; at least "
                  + figures::shownText(*r.cliLowerBound, figures::Kind::Index)
                  + ": FM is 0 at the cumulative frequency 15.5 lifts/min, reached with sub-task "
                    "\"b\"");
    const Job far = jobOf({task("far", 10, 1, {70, 80, 0, Coupling::Good}, std::nullopt, 40.0)});
    EXPECT_EQ(cliText(far, evaluate(far)),
              "not computable: sub-task \"far\": HM is 0, so its RWL is 0");
    EXPECT_EQ(cliText(job, evaluate(jobOf({task("a", 10, 1, fine, std::nullopt, 40.0)}))),
              figures::shownText(*evaluate(jobOf({task("a", 10, 1, fine, std::nullopt, 40.0)})).cli,
                                 figures::Kind::Index));
}

} // namespace
} // namespace sarkelo::job

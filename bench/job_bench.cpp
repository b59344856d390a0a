// The job evaluation at batch scale: the command-line program assesses millions of single-task
// rows, so one task with both ends must stay near 100 ns and allocate no text; a composite index
// over ten sub-tasks must stay under 5 us. What to change for a job of ten sub-tasks (every
// sub-task's targets, the job's changes and contributions) is worked out on every keystroke in
// the job window: under 10 ms.

#include "compare.h"
#include "comparison.h"
#include "job.h"
#include "jobfile.h"
#include "redesign.h"

#include <benchmark/benchmark.h>
#include <string>

namespace sarkelo::job {
namespace {

Task sampleTask(int i)
{
    Task task;
    task.name = "Task " + std::to_string(i);
    task.weight = 8.0 + i;
    task.maxWeight = 10.0 + i;
    task.frequency = Frequency{i + 1} * 300'000;
    task.origin = {30.0 + (2 * i), 40.0 + (5 * i), 15.0, Coupling::Fair};
    task.destination = TaskEnd{45.0, 120.0 - (3 * i), 30.0, Coupling::Good};
    task.significantControl = i % 2 == 0;
    return task;
}

Job sampleJob(int tasks)
{
    Job job;
    job.duration = Duration::Moderate;
    for (int i = 0; i < tasks; ++i) {
        job.tasks.push_back(sampleTask(i));
    }
    return job;
}

// A batch row: everything but the redesign targets, which a batch does not show.
void SingleTaskBothEnds(benchmark::State &state)
{
    const Job job = sampleJob(1);
    for ([[maybe_unused]] auto _ : state) {
        TaskResult result = evaluateTask(job, job.tasks[0], Detail::WithoutRedesign);
        benchmark::DoNotOptimize(result.stli);
    }
}
BENCHMARK(SingleTaskBothEnds);

void CompositeTenSubTasks(benchmark::State &state)
{
    const Job job = sampleJob(10);
    for ([[maybe_unused]] auto _ : state) {
        JobResult result = evaluate(job, Detail::WithoutRedesign);
        benchmark::DoNotOptimize(result.cli);
    }
}
BENCHMARK(CompositeTenSubTasks);

// Everything the window's What to Change shows for ten sub-tasks: the evaluation with every
// sub-task's targets, and the job's contributions and changes. Lighter and less frequent than the
// sample, for a CLI of 1.05 that a dozen single changes bring to 1.0.
void WhatToChangeTenSubTasks(benchmark::State &state)
{
    Job job = sampleJob(10);
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        Task &task = job.tasks[i];
        task.weight = 3.3 + (0.3 * static_cast<double>(i));
        task.maxWeight = task.weight * 1.2;
        task.frequency /= 3;
    }
    for ([[maybe_unused]] auto _ : state) {
        const JobResult result = evaluate(job);
        JobRedesign redesign = redesignJob(job, result);
        benchmark::DoNotOptimize(redesign.changes.data());
    }
}
BENCHMARK(WhatToChangeTenSubTasks)->Unit(benchmark::kMillisecond);

// Ten sub-tasks with the same STLI that differ in frequency and maximum weight: all 1024 states
// of the search over their orders are weighed.
void CompositeTenTiedSubTasks(benchmark::State &state)
{
    Job job = sampleJob(10);
    for (Task &task : job.tasks) {
        task.frequency /= 3;
        task.destination.reset();
        task.distance = 40.0;
        task.origin = {30.0, 60.0, 0.0, Coupling::Good};
        Job alone = job;
        alone.tasks = {task};
        task.weight = 0.9 * evaluateTask(alone, task).strwl;
    }
    for ([[maybe_unused]] auto _ : state) {
        JobResult result = evaluate(job);
        benchmark::DoNotOptimize(result.cli);
    }
}
BENCHMARK(CompositeTenTiedSubTasks);

void ReadJobFileTenSubTasks(benchmark::State &state)
{
    const std::string text = writeJob(sampleJob(10));
    for ([[maybe_unused]] auto _ : state) {
        auto job = readJob(text);
        benchmark::DoNotOptimize(job.index());
    }
}
BENCHMARK(ReadJobFileTenSubTasks);

void ResultJsonTenSubTasks(benchmark::State &state)
{
    const Job job = sampleJob(10);
    const JobResult result = evaluate(job);
    for ([[maybe_unused]] auto _ : state) {
        std::string text = resultJson(job, result);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(ResultJsonTenSubTasks);

// `sarkelo-cli compare` of a baseline and two proposals of ten sub-tasks each: every scenario
// evaluated, the sub-tasks matched and their changes found; then the same with its text.
JobFile threeScenarios()
{
    JobFile file = singleScenario(sampleJob(10));
    for (int s = 1; s < 3; ++s) {
        Scenario proposal = file.scenarios[0];
        proposal.name = "Proposal " + std::to_string(s);
        proposal.kind = ScenarioKind::Proposal;
        for (Task &task : proposal.tasks) {
            task.origin.h -= 5.0 * s;
            task.destination->v += 10.0 * s;
        }
        file.scenarios.push_back(std::move(proposal));
    }
    return file;
}

void CompareThreeScenariosTenSubTasks(benchmark::State &state)
{
    const JobFile file = threeScenarios();
    for ([[maybe_unused]] auto _ : state) {
        Comparison comparison = compare(file);
        benchmark::DoNotOptimize(comparison.rows.data());
    }
}
BENCHMARK(CompareThreeScenariosTenSubTasks);

void CompareTextThreeScenariosTenSubTasks(benchmark::State &state)
{
    const JobFile file = threeScenarios();
    for ([[maybe_unused]] auto _ : state) {
        std::string text = output::comparisonText(file, compare(file));
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(CompareTextThreeScenariosTenSubTasks);

} // namespace
} // namespace sarkelo::job

#pragma once

// The composite index's steps and the search for the order of tied sub-tasks: of the orders of
// equal STLIs, the one with the highest CLI. Used by evaluate() alone; not part of the engine's
// interface.

#include "job.h"

#include <cstddef>
#include <vector>

namespace sarkelo::job::detail {

namespace eq = sarkelo::equation;

// Two orders whose CLIs differ by no more than rounding give the same CLI.
inline constexpr double kSameCli = 1e-12;
// The exact search over the orders of tied groups visits at most this many states.
inline constexpr std::size_t kTieStateBudget = std::size_t{1} << 18;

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
    bool bestOrder(std::vector<Step> &group, Cumulative start, std::size_t &budget) const;

    // Beyond the budget: from input order, swaps of two sub-tasks while one raises the sum,
    // a bounded number of passes.
    void improvedOrder(std::vector<Step> &group, Cumulative start) const;
};

} // namespace sarkelo::job::detail

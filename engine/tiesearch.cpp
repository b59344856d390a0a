// The search for the order of tied sub-tasks that gives the highest CLI: exact over the kinds of
// sub-task within a budget of states, by exchanges beyond it.

#include "tiesearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace sarkelo::job::detail {

bool Composite::bestOrder(std::vector<Step> &group, Cumulative start, std::size_t &budget) const
{
    std::sort(
        group.begin(), group.end(), [](const Step &a, const Step &b) { return a.task < b.task; });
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
            return k.step.stli == s.stli && k.step.fili == s.fili && k.step.frequency == s.frequency
                   && k.step.lowLift == s.lowLift;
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
        return kind.step.fili * ((1.0 / fmAt[s + kind.stride][column]) - (1.0 / fmAt[s][column]));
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

void Composite::improvedOrder(std::vector<Step> &group, Cumulative start) const
{
    std::sort(
        group.begin(), group.end(), [](const Step &a, const Step &b) { return a.task < b.task; });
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

} // namespace sarkelo::job::detail

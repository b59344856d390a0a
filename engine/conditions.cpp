#include "conditions.h"

#include "job.h"

#include <algorithm>

namespace sarkelo::job {
namespace {

using C = Condition;

// In the order of Condition, and the order the manual lists them.
constexpr std::array<ConditionInfo, kConditionCount> kConditions{{
    {C::OverEightHours,
     "over_eight_hours",
     "More than 8 hours a day",
     "lifting or lowering for more than 8 hours a day"},
    {C::OneHanded, "one_handed", "One-handed lifting", "lifting or lowering with one hand"},
    {C::SeatedOrKneeling,
     "seated_or_kneeling",
     "Seated or kneeling",
     "lifting or lowering while seated or kneeling"},
    {C::RestrictedSpace,
     "restricted_space",
     "Restricted work space",
     "lifting in a restricted work space that forces awkward postures"},
    {C::UnstableLoad,
     "unstable_load",
     "Unstable load",
     "unstable loads, such as containers of liquid or loads whose centre of mass shifts"},
    {C::CarryingPushingPulling,
     "carrying_pushing_pulling",
     "Carrying, pushing or pulling",
     "carrying, pushing or pulling beyond a small share of the work: the equation assumes that "
     "such handling takes no more than about 10 % of the worker's activity"},
    {C::WheelbarrowOrShovel,
     "wheelbarrow_or_shovel",
     "Wheelbarrow or shovel",
     "handling with wheelbarrows or shovels"},
    {C::HighSpeed,
     "high_speed",
     "High-speed lifting (76 cm/s or faster)",
     "fast, jerky lifting, at about 76 cm/s or faster"},
    {C::PoorFloor,
     "poor_floor",
     "Poor floor friction (below 0.4)",
     "a poor floor: a coefficient of friction between sole and floor below about 0.4, with a "
     "risk of slipping"},
    {C::UnfavourableClimate,
     "unfavourable_climate",
     "Unfavourable climate",
     "an unfavourable climate: temperature outside 19 to 26 \u00b0C, or relative humidity "
     "outside 35 to 50 %"},
}};

constexpr bool inConditionOrder()
{
    for (std::size_t i = 0; i < kConditions.size(); ++i) {
        if (static_cast<std::size_t>(kConditions[i].condition) != i) {
            return false;
        }
    }
    return true;
}
static_assert(inConditionOrder(), "the table of conditions is indexed by Condition");

// A title inside a sentence: its first letter in lower case.
std::string inSentence(std::string_view title)
{
    std::string text(title);
    if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z') {
        text.front() = static_cast<char>(text.front() - 'A' + 'a');
    }
    return text;
}

} // namespace

const ConditionInfo &info(Condition condition)
{
    return kConditions[static_cast<std::size_t>(condition)];
}

std::span<const ConditionInfo> conditionTable()
{
    return kConditions;
}

bool ConditionAnswers::anyAnswered() const
{
    return std::ranges::any_of(answers, [](Answer answer) { return answer != Answer::NotChecked; });
}

Answer combined(Answer job, Answer task)
{
    if (job == Answer::Yes || task == Answer::Yes) {
        return Answer::Yes;
    }
    if (job == Answer::No || task == Answer::No) {
        return Answer::No;
    }
    return Answer::NotChecked;
}

ConditionFindings findConditions(const Job &job)
{
    ConditionFindings findings;
    for (const ConditionInfo &row : kConditions) {
        const Answer forJob = job.conditions[row.condition];
        Outside outside{row.condition, forJob == Answer::Yes, {}};
        bool unchecked = job.tasks.empty() && forJob == Answer::NotChecked;
        for (std::size_t i = 0; i < job.tasks.size(); ++i) {
            const Answer forTask = job.tasks[i].conditions[row.condition];
            if (!outside.wholeJob && forTask == Answer::Yes) {
                outside.tasks.push_back(static_cast<int>(i));
            }
            unchecked = unchecked || combined(forJob, forTask) == Answer::NotChecked;
        }
        if (outside.wholeJob || !outside.tasks.empty()) {
            findings.outside.push_back(std::move(outside));
        }
        if (unchecked) {
            findings.notChecked.push_back(row.condition);
        }
    }
    return findings;
}

std::vector<Condition> forTask(const Job &job, std::size_t task, Answer answer)
{
    std::vector<Condition> present;
    for (const ConditionInfo &row : kConditions) {
        if (combined(job.conditions[row.condition], job.tasks[task].conditions[row.condition])
            == answer) {
            present.push_back(row.condition);
        }
    }
    return present;
}

std::string outsideText(const Job &job, const ConditionFindings &findings)
{
    if (findings.inside()) {
        return {};
    }
    std::string text = "Outside the equation's conditions (NIOSH, Waters et al. 1993): ";
    for (std::size_t k = 0; k < findings.outside.size(); ++k) {
        const Outside &outside = findings.outside[k];
        text += k == 0 ? "" : "; ";
        text += inSentence(info(outside.condition).title);
        if (outside.wholeJob || job.tasks.size() == 1) {
            text += " (the whole job)";
            continue;
        }
        text += outside.tasks.size() == 1 ? " (sub-task " : " (sub-tasks ";
        for (std::size_t t = 0; t < outside.tasks.size(); ++t) {
            text += t == 0 ? "" : ", ";
            text += '"' + job.tasks[static_cast<std::size_t>(outside.tasks[t])].name + '"';
        }
        text += ')';
    }
    text += ". The results must not be relied on for these.";
    return text;
}

std::string notCheckedText(const ConditionFindings &findings)
{
    if (findings.notChecked.empty()) {
        return {};
    }
    std::string text = "Conditions not checked: ";
    for (std::size_t k = 0; k < findings.notChecked.size(); ++k) {
        text += k == 0 ? "" : "; ";
        text += inSentence(info(findings.notChecked[k]).title);
    }
    return text + ".";
}

std::string answerSummary(const Job &job, Condition condition)
{
    const Answer forJob = job.conditions[condition];
    std::vector<std::size_t> present;
    std::vector<std::size_t> unchecked;
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const Answer answer = combined(forJob, job.tasks[i].conditions[condition]);
        if (answer == Answer::Yes) {
            present.push_back(i);
        } else if (answer == Answer::NotChecked) {
            unchecked.push_back(i);
        }
    }
    const auto names = [&](const std::vector<std::size_t> &tasks) {
        std::string text;
        for (const std::size_t i : tasks) {
            text += (text.empty() ? "\"" : ", \"") + job.tasks[i].name + '"';
        }
        return text;
    };
    if (forJob == Answer::Yes || (!present.empty() && present.size() == job.tasks.size())) {
        return "yes (the whole job)";
    }
    if (!unchecked.empty() && unchecked.size() == job.tasks.size()) {
        return "not checked";
    }
    std::string text = present.empty() ? "no" : "yes: " + names(present);
    if (!unchecked.empty()) {
        text += "; not checked for " + names(unchecked);
    }
    return text;
}

std::string titlesText(std::span<const Condition> conditions)
{
    std::string text;
    for (const Condition condition : conditions) {
        text += text.empty() ? "" : "; ";
        text += info(condition).title;
    }
    return text;
}

std::string_view combiningRuleText()
{
    return "A condition answered yes for the job or for a sub-task puts that sub-task outside "
           "the equation's conditions; a no for either counts as checked (Sarkelo's rule).";
}

} // namespace sarkelo::job

#pragma once

// Where the equation applies: the conditions under which NIOSH says the revised lifting
// equation does not apply (Waters et al. 1993; Applications Manual 1994), in one table that the
// manual's chapter, the job file and every output read. A job answers each once for the whole
// job and may answer it again for a sub-task: yes (the condition is present), no, or not
// checked. Any yes puts the results outside the equation's conditions, and every output says so,
// naming which.

#include "vocabulary.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sarkelo::job {

struct Job;

enum class Condition : std::uint8_t {
    OverEightHours,
    OneHanded,
    SeatedOrKneeling,
    RestrictedSpace,
    UnstableLoad,
    CarryingPushingPulling,
    WheelbarrowOrShovel,
    HighSpeed,
    PoorFloor,
    UnfavourableClimate,
    Count
};
inline constexpr int kConditionCount = static_cast<int>(Condition::Count);

struct ConditionInfo
{
    Condition condition;
    std::string_view key;   // in the job file: "one_handed"
    std::string_view title; // short, for a check box or a list: "One-handed lifting"
    // As the manual states it, a clause that completes "It does not apply when the task
    // involves:" with its figures ("fast, jerky lifting, at about 76 cm/s or faster").
    std::string_view manual;
};

const ConditionInfo &info(Condition condition);
std::span<const ConditionInfo> conditionTable();

enum class Answer : std::uint8_t {
    NotChecked,
    No,
    Yes
};
template<>
struct Words<Answer>
{
    static constexpr std::array<std::string_view, 3> list = {"not checked", "no", "yes"};
};

// One answer per condition; all "not checked" until someone answers.
struct ConditionAnswers
{
    std::array<Answer, kConditionCount> answers{};

    Answer operator[](Condition condition) const
    {
        return answers[static_cast<std::size_t>(condition)];
    }
    Answer &operator[](Condition condition) { return answers[static_cast<std::size_t>(condition)]; }
    bool anyAnswered() const;
    bool operator==(const ConditionAnswers &) const = default;
};

// A sub-task's answer with the job's: Sarkelo's rule, toward safety, is that a yes for either
// is a yes, otherwise a no for either is a no; only what neither answered is not checked.
Answer combined(Answer job, Answer task);

// Where a condition is present: for the whole job, for some sub-tasks, or both.
struct Outside
{
    Condition condition = Condition::OneHanded;
    bool wholeJob = false;
    std::vector<int> tasks; // indices into Job::tasks, when not the whole job
};

struct ConditionFindings
{
    std::vector<Outside> outside;      // every condition answered yes anywhere, in table order
    std::vector<Condition> notChecked; // left unanswered for some sub-task, in table order
    bool allChecked() const { return notChecked.empty(); }
    bool inside() const { return outside.empty(); }
};
ConditionFindings findConditions(const Job &job);
// The conditions of one sub-task whose answer, its own combined with the job's, is `answer`:
// Answer::Yes for those that put it outside the equation's conditions.
std::vector<Condition> forTask(const Job &job, std::size_t task, Answer answer);
inline std::vector<Condition> outsideForTask(const Job &job, std::size_t task)
{
    return forTask(job, task, Answer::Yes);
}

// The texts every output shows, each naming its source.
// "Outside the equation's conditions (NIOSH): one-handed lifting (sub-tasks "Shelf", "Rack");
// an unfavourable climate (the whole job). Its results must not be relied on."
std::string outsideText(const Job &job, const ConditionFindings &findings);
// "Not checked: one-handed lifting, high-speed lifting."
std::string notCheckedText(const ConditionFindings &findings);
// One condition's answer over the whole job, as the report's table and the window show it:
// "yes (the whole job)", "yes: \"Rack\"", "no", "not checked", "no; not checked for \"Shelf\"".
std::string answerSummary(const Job &job, Condition condition);
// The titles joined: "One-handed lifting; Poor floor friction".
std::string titlesText(std::span<const Condition> conditions);
// The combining rule's sentence with its source, shown wherever a sub-task's answer meets
// the job's.
std::string_view combiningRuleText();

} // namespace sarkelo::job

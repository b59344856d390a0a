#pragma once

// A job: one or more sub-tasks, each lifted from an origin to a destination, assessed with the
// equation at each end, combined into the composite lifting index (CLI), interpreted, and
// answered with redesign targets. Evaluation is structured data only (codes and numbers, no
// texts), so that a batch of millions of tasks stays fast; the texts are made on demand by the
// describe functions at the end of this header. Evaluation is in job.cpp (the search over tied
// orders in tiesearch.cpp), the texts in jobtext.cpp; the fields' names and the enumerations'
// words in vocabulary.h.

#include "conditions.h"
#include "equation.h"
#include "photos.h"
#include "sources.h"
#include "vocabulary.h"
#include "workpattern.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarkelo::job {

using equation::Coupling;
using equation::Duration;
using equation::Factor;
using equation::Frequency;
using equation::FrequencyRule;
using equation::Multipliers;
using equation::Units;
using sarkelo::Source;

inline constexpr int kMaxTasks = 100;

struct TaskEnd
{
    double h = 0;
    double v = 0;
    double a = 0;
    Coupling coupling = Coupling::Good;
};

struct Task
{
    std::string name;
    double weight = 0;
    std::optional<double> maxWeight; // defaults to the weight
    Frequency frequency = 0;         // millionths of a lift per minute
    TaskEnd origin;
    std::optional<TaskEnd> destination;
    std::optional<double> distance;  // D; |V destination - V origin| when absent
    bool significantControl = false; // needs a destination
    // The record: what the analyst saw, and the equation's conditions for this sub-task.
    std::string notes;
    ConditionAnswers conditions;
    std::vector<Photo> photos;
};

struct Job
{
    Units units = Units::Metric;
    std::string title; // the optional texts: empty when absent
    std::string analyst;
    std::string date; // YYYY-MM-DD, or empty
    std::string notes;
    Duration duration = Duration::Short;
    FrequencyRule frequencyRule = FrequencyRule::NextRow;
    std::vector<Task> tasks;
    ConditionAnswers conditions; // for every sub-task
    // The shift the duration was worked out from, when it was (workpattern.h); its category is
    // the duration. Empty when the duration was chosen by hand.
    std::vector<workpattern::Spell> durationPattern;
};

struct Interpretation
{
    Band1994 niosh1994 = Band1994::NotComputable;
    Band5 fiveBands = Band5::NotComputable;
};
Interpretation interpret(std::optional<double> liftingIndex);

// Everything that can be said about a result, each once where it applies. Warnings and rules
// are codes; describe() turns them into sentences with their numbers.
enum class Warning : std::uint8_t {
    BeyondLimit,              // a measurement beyond its limit: that multiplier is 0
    FrequencyBeyondTable,     // FM is 0 at this frequency, duration and column
    FrequencyBelowTable,      // below 0.2 lifts/min: the 0.2 row was used
    DestinationMoreLimiting,  // without significant control: shown, does not govern
    DistanceGiven,            // D given differs from |V destination - V origin|
    LiftingIndexNotComputable // RWL 0: LI undefined
};

struct TaskWarning
{
    Warning code;
    End end = End::Origin;
    Factor factor = Factor::HM; // for BeyondLimit
};

// Each rule's sentence and source are in jobtext.cpp's one table of rules.
enum class Rule : std::uint8_t {
    HorizontalBelowMin,
    HorizontalFormula,
    HorizontalBeyond,
    VerticalFormula,
    VerticalBeyond,
    DistanceBelowMin,
    DistanceFormula,
    DistanceBeyond,
    DistanceFromVerticals,
    DistanceGiven,
    AsymmetricFormula,
    AsymmetricBeyond,
    FrequencyTable,
    FrequencyEachEnd, // FM in the column of each end's own V
    FrequencyNextRow,
    FrequencyInterpolated,
    FrequencyFloor,
    FrequencyBeyondTable,
    CouplingTable,
    DestinationCoupling, // the destination's CM from its own coupling class
    OriginOnly,
    DestinationInformative,
    DestinationGoverns,
    OriginGoverns,
    BothEnds, // significant control: the lower FIRWL and STRWL, and the governing end's tie order
    FrequencyIndependent,
    SingleTaskIndex,
    CompositeIndex,
    CompositeColumn, // the cumulative FM's column: any assessed end of sub-tasks 1..k below
    CompositeTie,
    NotComputable,
    LowerBound, // where not-computable sub-tasks go, and the CLI's lower bound
    Interpretation1994,
    InterpretationFiveBands,
    LimitingFactor,
    Redesign,
    CompositeTieSearched, // a tie too varied to weigh every order: improved by exchanges
    ShownFigures,         // shown figures rounded toward safety
    Count
};
static_assert(static_cast<int>(Rule::Count) <= 64, "a RuleSet holds a rule in one bit");

// Whose rule it is (sources.h names the sources).
Source source(Rule rule);
// Why Sarkelo chose a rule of its own, one sentence; empty for a published one.
std::string_view reason(Rule rule);

struct RuleSet
{
    std::uint64_t bits = 0;
    void add(Rule rule) { bits |= std::uint64_t{1} << static_cast<int>(rule); }
    bool has(Rule rule) const { return (bits >> static_cast<int>(rule)) & 1U; }
};

struct EndResult
{
    Multipliers multipliers{};
    equation::FrequencyLookup frequency;
    double rwl = 0;           // STRWL at this end
    double firwl = 0;         // with FM taken as 1
    std::optional<double> li; // weight / rwl; empty when rwl is 0
};

// A redesign target: the values of one factor, each factor alone, with which a sub-task (or the
// job's CLI) meets its limit when evaluated again through the whole equation. The search and its
// texts are in redesign.h.
enum class Target : std::uint8_t {
    H,
    V,
    D,
    A,
    Frequency,
    Coupling,
    Weight
};
inline constexpr int kTargetCount = 7;
struct Window
{
    double low = 0;
    double high = 0;
    bool operator==(const Window &) const = default;
};
struct RedesignTarget
{
    Target target = Target::H;
    std::optional<End> end; // H, V, A, coupling: the end it is for; D, frequency, weight: none
    int task = -1;          // a change of the job: the sub-task it is for
    bool reachable = false;
    // Both assessed ends exceed the limit: this end's target holds that end, the other end
    // needs its own.
    bool withOtherEnd = false;
    double value = 0;                 // H, D, A, weight: the largest value
    double shown = 0;                 // the same as shown, rounded toward safety and checked again
    Frequency frequency = 0;          // Frequency: the highest table row
    std::vector<Window> windows;      // V: every window of V that meets the limit
    std::vector<Window> shownWindows; // the same, each rounded inward and checked again
    std::vector<Coupling> classes;    // Coupling: every class that meets it, best first
};

struct TaskResult
{
    EndResult origin;
    std::optional<EndResult> destination;
    End governing = End::Origin;
    double distance = 0; // the D used
    double firwl = 0;
    double strwl = 0;
    std::optional<double> fili;
    std::optional<double> stli;
    std::optional<double> li; // = STLI
    Factor limitingFactor = Factor::HM;
    Interpretation interpretation;
    // Per factor in Target order, H, V, A and coupling once for each end that needs a target;
    // empty without the redesign search, so that a batch row allocates nothing for it.
    std::vector<RedesignTarget> redesign;
    std::vector<TaskWarning> warnings;
    RuleSet rules;
};

// Why the CLI could not be computed: a sub-task with an undefined STLI (and the factor whose
// multiplier was 0), or an FM of 0 at a cumulative frequency.
struct NotComputable
{
    int task = 0;                                 // index into Job::tasks
    std::optional<Factor> factor;                 // the multiplier that was 0, for a sub-task
    std::optional<Frequency> cumulativeFrequency; // for a cumulative FM of 0
};

struct JobResult
{
    std::vector<TaskResult> tasks; // in input order
    std::optional<double> cli;
    std::optional<double> cliLowerBound; // when the CLI is not computable, if any step came first
    std::optional<NotComputable> reason;
    std::vector<int> order; // task indices, highest STLI first
    // Some computable STLIs were tied and the CLI is computable: the order that gives the highest
    // CLI was chosen. (When the CLI is not computable, ties keep their input order.)
    bool tied = false;
    // Every order of every tied group was weighed. Only a tied group of very many sub-tasks that
    // differ from each other exceeds the search's bound; the CLI is then the highest found.
    bool tieSearchComplete = true;
    Interpretation interpretation;
    RuleSet rules;
};

// Checks what the file format's reader also checks (names, counts, signs, significant control
// without a destination); an empty vector means the job can be evaluated.
struct InputError
{
    int task = -1;              // the sub-task's index, or -1 for a field of the job itself
    Field field = Field::Tasks; // a sub-task's field when `task` is set
    std::string message;
    // The end whose measurement it is, if any.
    std::optional<End> end() const { return info(field).end; }
    // As the job file spells it: "tasks[2].origin.h", "date".
    std::string path() const;
};
std::vector<InputError> validate(const Job &job);

// How much evaluateTask works out: a batch row shows no redesign targets, and their search is
// the largest part of a sub-task's evaluation.
enum class Detail : std::uint8_t {
    Full,
    WithoutRedesign // `redesign` left empty, and Rule::Redesign not among the rules
};
// One sub-task alone (its LI is its STLI). The job must be valid.
TaskResult evaluateTask(const Job &job, const Task &task, Detail detail = Detail::Full);
// Whether the sub-task lifts from below the tables' threshold at an end that is assessed: its
// origin, or its destination under significant control. The cumulative FM of the CLI is read in
// the low-lift column as soon as any sub-task up to k does.
bool assessedLowLift(const Job &job, const Task &task);
// The whole job. The job must be valid.
// Tied STLIs: n tied sub-tasks have n! orders, too many to try one by one. The CLI after a tied
// group does not depend on the order within it, so each group is searched alone, and sub-tasks
// that agree in every figure the CLI reads (STLI, FILI, frequency, low lift) are interchangeable:
// the search runs over how many of each kind have been taken, the product of (count + 1) over
// the kinds, for example 11 states for ten identical sub-tasks and 1024 for ten that all differ.
// It finds the highest CLI exactly and the first order in input order that gives it. The states
// of all groups of a job are bounded by 2^18 (some ten million FM look-ups at most); a group beyond
// that is improved from input order by exchanges, and tieSearchComplete says so.
JobResult evaluate(const Job &job, Detail detail = Detail::Full);
// The whole job from its sub-tasks' results, already evaluated in input order: the search for
// redesign changes evaluates one sub-task again and the job's CLI from the others as they are.
JobResult evaluate(const Job &job, std::vector<TaskResult> tasks);

// --- texts ------------------------------------------------------------------------------------
// The words of the enumerations (name(Coupling::Good) is "good") are in vocabulary.h.
std::string_view unitLength(Units units); // "cm", "in"
std::string_view unitWeight(Units units); // "kg", "lb"
// A rule as a sentence with its source, in the job's units.
std::string describe(Rule rule, Units units);
// The same sentence without its source.
std::string statement(Rule rule, Units units);
std::string describe(const TaskWarning &warning, const Task &task, Units units);
// The same text, appended to `out`.
void appendDescription(std::string &out, const TaskWarning &warning, const Task &task, Units units);
std::string describe(const NotComputable &reason, const Job &job);
// Both schemes, each named: "NIOSH 1994: increased risk · five bands: high".
std::string interpretationText(const Interpretation &interpretation);
// Beside a CLI that cannot be computed: its lower bound and why, where it has them ("at least
// 2.59: FM is 0 at ..."); empty for a CLI that can.
std::string whyNotComputable(const Job &job, const JobResult &result);
// The CLI as shown; one that cannot be computed with its lower bound and why, where it has them:
// "not computable; at least 2.59: FM is 0 at the cumulative frequency 15.5 lifts/min, reached
// with sub-task "pack"".
std::string cliText(const Job &job, const JobResult &result);
// Frequency as lifts/min text, shortest form ("0.2", "1.5", "12").
std::string frequencyText(Frequency frequency);

} // namespace sarkelo::job

// The texts of a job's results: units, rules, warnings and the reason a CLI
// cannot be computed, made on demand from the codes that evaluation leaves. The words of the
// enumerations themselves are in vocabulary.h.

#include "figures.h"
#include "job.h"
#include "numbertext.h"
#include "printable.h"

#include <array>
#include <cmath>

namespace sarkelo::job {
namespace eq = sarkelo::equation;

// Every units value other than Us gives centimetres.
std::string_view unitLength(Units units)
{
    return units == Units::Us ? "in" : "cm";
}

std::string_view unitWeight(Units units)
{
    return units == Units::Us ? "lb" : "kg";
}

// A negative task marks a field of the job itself, which is named by its key alone. Task 2 with
// key k gives "tasks[2].k".
std::string InputError::path() const
{
    const std::string_view key = info(field).key;
    if (task < 0) {
        return std::string(key);
    }
    return "tasks[" + std::to_string(task) + "]." + std::string(key);
}

// The frequency counts kLiftPerMinute steps per lift/min. The remainder is written as six digits
// padded with zeros, then loses its trailing zeros: a remainder of 5000 becomes "005000", then
// "005", giving whole + ".005". A zero remainder gives the whole number alone.
std::string frequencyText(Frequency frequency)
{
    const Frequency whole = frequency / eq::kLiftPerMinute;
    Frequency fraction = frequency % eq::kLiftPerMinute;
    std::string text = std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 6 - digits.size(), '0');
        // The remainder is not zero, so a digit other than 0 always ends this loop.
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += '.';
        text += digits;
    }
    return text;
}

namespace {

// This is the number text rule: up to 15 significant digits, in plain or exponent notation.
std::string number(double value)
{
    return numberToText(value);
}

// Only the value gets the unit: 25 in metric gives "25 cm".
std::string length(double value, Units units)
{
    return number(value) + " " + std::string(unitLength(units));
}

} // namespace

namespace {

// One row of kRules, holding a rule, whose rule it is and the reason for it.
struct RuleFacts
{
    Rule rule;
    Source source;
    std::string_view reason; // ours only: why we chose it
};

using S = Source;
// Whose each rule is, and why where it is ours. The manual's table of Sarkelo's rules gives
// these reasons word for word.
constexpr std::array<RuleFacts, static_cast<std::size_t>(Rule::Count)> kRules{{
    {Rule::HorizontalBelowMin, S::Niosh1994, {}},
    {Rule::HorizontalFormula, S::Niosh1994, {}},
    {Rule::HorizontalBeyond, S::Niosh1994, {}},
    {Rule::VerticalFormula, S::Niosh1994, {}},
    {Rule::VerticalBeyond, S::Niosh1994, {}},
    {Rule::DistanceBelowMin, S::Niosh1994, {}},
    {Rule::DistanceFormula, S::Niosh1994, {}},
    {Rule::DistanceBeyond, S::Niosh1994, {}},
    {Rule::DistanceFromVerticals, S::Niosh1994, {}},
    {Rule::DistanceGiven,
     S::Sarkelo,
     "a lift whose hands travel further than the two heights tell, over a step or an obstacle, "
     "is described by the distance measured"},
    {Rule::AsymmetricFormula, S::Niosh1994, {}},
    {Rule::AsymmetricBeyond, S::Niosh1994, {}},
    {Rule::FrequencyTable, S::Niosh1994, {}},
    {Rule::FrequencyEachEnd,
     S::Sarkelo,
     "the table's column depends on the height of the hands, which each end has of its own; so "
     "both programs give the same FM for the same measurements"},
    {Rule::FrequencyNextRow,
     S::Sarkelo,
     "the table has no value between its rows; the next higher row never gives a higher FM than "
     "the frequency deserves"},
    {Rule::FrequencyInterpolated,
     S::Sarkelo,
     "chosen for the job by the analyst, for frequencies measured more finely than the table's "
     "rows; never towards a 0 the table does not reach"},
    {Rule::FrequencyFloor, S::Niosh1994, {}},
    {Rule::FrequencyBeyondTable, S::Niosh1994, {}},
    {Rule::CouplingTable, S::Niosh1994, {}},
    {Rule::DestinationCoupling,
     S::Sarkelo,
     "the hands may hold the load differently where they set it down than where they pick it "
     "up"},
    {Rule::OriginOnly, S::ApplicationsManual, {}},
    {Rule::DestinationInformative,
     S::Sarkelo,
     "a destination harder than the origin may need control there; showing it lets the analyst "
     "decide, without changing NIOSH's result"},
    {Rule::DestinationGoverns, S::ApplicationsManual, {}},
    {Rule::OriginGoverns, S::ApplicationsManual, {}},
    {Rule::BothEnds,
     S::Sarkelo,
     "each index then reads the end that is harder for it, so that neither understates the "
     "task; a fixed order makes equal ends give one answer"},
    {Rule::FrequencyIndependent, S::ApplicationsManual, {}},
    {Rule::SingleTaskIndex, S::Niosh1994, {}},
    {Rule::CompositeIndex, S::ApplicationsManual, {}},
    {Rule::CompositeColumn,
     S::Sarkelo,
     "the cumulative frequency includes lifts from that low, and the low column's FM is never "
     "higher"},
    {Rule::CompositeTie,
     S::Sarkelo,
     "the CLI depends on the order of equal STLIs: the highest is the cautious answer, and the "
     "first such order makes it repeatable"},
    {Rule::NotComputable, S::Niosh1994, {}},
    {Rule::LowerBound,
     S::Sarkelo,
     "no sub-task is dropped, and what can be summed still tells how high the CLI is at least"},
    {Rule::Interpretation1994, S::Niosh1994, {}},
    {Rule::InterpretationFiveBands, S::FiveBands, {}},
    {Rule::LimitingFactor,
     S::Sarkelo,
     "it points at the multiplier that costs the most; a fixed order on a tie gives one answer"},
    {Rule::Redesign,
     S::Sarkelo,
     "NIOSH gives the equation, not the changes that would satisfy it; rounded toward safety, "
     "a target as shown still meets its limit"},
    {Rule::CompositeTieSearched,
     S::Sarkelo,
     "every order of a large tie of differing sub-tasks cannot be weighed in time; exchanges "
     "find a high CLI, and the result says it is the highest found"},
    {Rule::ShownFigures,
     S::Sarkelo,
     "a figure that a practitioner acts on must never look safer than it is"},
}};

// This is checked at compile time. Row i must hold Rule i so that source() and reason() can index
// the table directly, and a row has a reason exactly when its source is Sarkelo.
constexpr bool inRuleOrder()
{
    for (std::size_t i = 0; i < kRules.size(); ++i) {
        if (static_cast<std::size_t>(kRules[i].rule) != i
            || (kRules[i].source == Source::Sarkelo) == kRules[i].reason.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(inRuleOrder(), "the rules' table is indexed by Rule, and only ours give a reason");

} // namespace

// at() throws std::out_of_range for Rule::Count or any value beyond the table.
Source source(Rule rule)
{
    return kRules.at(static_cast<std::size_t>(rule)).source;
}

// The reason is empty for every rule whose source is not Sarkelo.
std::string_view reason(Rule rule)
{
    return kRules.at(static_cast<std::size_t>(rule)).reason;
}

// Most limits come from the unit system of the chosen units, so a rule reads in inches or
// centimetres. The angles, coefficients and frequency limits written into the text are the same
// for both.
std::string statement(Rule rule, Units units)
{
    const eq::UnitSystem &s = eq::unitSystem(units);
    // This is computed once for the three rules that name the V-below column: FrequencyTable,
    // CouplingTable and CompositeColumn.
    const std::string low = length(s.stoopingBelow, units);
    switch (rule) {
    case Rule::HorizontalBelowMin:
        return "HM = 1 when H is below " + length(s.horizontalMin, units);
    case Rule::HorizontalFormula:
        // The numerator and the lower limit are written without a unit; only the upper limit
        // carries it.
        return "HM = " + number(s.horizontalNumerator) + "/H for H from " + number(s.horizontalMin)
               + " to " + length(s.horizontalMax, units);
    case Rule::HorizontalBeyond:
        return "HM = 0 when H is above " + length(s.horizontalMax, units)
               + ", beyond the equation's limit";
    case Rule::VerticalFormula:
        return "VM = 1 - " + number(s.verticalCoefficient) + " |V - " + number(s.verticalOptimum)
               + "| for V up to " + length(s.verticalMax, units);
    case Rule::VerticalBeyond:
        return "VM = 0 when V is above " + length(s.verticalMax, units)
               + ", beyond the equation's limit";
    case Rule::DistanceBelowMin:
        return "DM = 1 when D is below " + length(s.distanceMin, units);
    case Rule::DistanceFormula:
        return "DM = 0.82 + " + number(s.distanceNumerator) + "/D for D from "
               + number(s.distanceMin) + " to " + length(s.distanceMax, units);
    case Rule::DistanceBeyond:
        return "DM = 0 when D is above " + length(s.distanceMax, units)
               + ", beyond the equation's limit";
    case Rule::DistanceFromVerticals:
        return "D = |V at the destination - V at the origin|";
    case Rule::DistanceGiven:
        return "D as given for the sub-task, in place of |V at the destination - V at the origin|";
    case Rule::AsymmetricFormula:
        return "AM = 1 - 0.0032 A for A up to 135 degrees";
    case Rule::AsymmetricBeyond:
        return "AM = 0 when A is above 135 degrees, beyond the equation's limit";
    case Rule::FrequencyTable:
        return "FM from the frequency table by the job's duration, the frequency and V below " + low
               + " or not";
    case Rule::FrequencyEachEnd:
        return "FM at each end in the column of that end's own V, as the calculator reads it for "
               "the same measurements";
    case Rule::FrequencyNextRow:
        return "a frequency between two rows of the table takes the next higher row";
    case Rule::FrequencyInterpolated:
        return "FM interpolated linearly between the two neighbouring rows of the column, never "
               "towards a row of 0";
    case Rule::FrequencyFloor:
        return "below 0.2 lifts/min FM is read at the 0.2 row";
    case Rule::FrequencyBeyondTable:
        return "FM = 0 above 15 lifts/min and where the duration's column is 0";
    case Rule::CouplingTable:
        return "CM from the coupling table by the coupling class and V below " + low + " or not";
    case Rule::DestinationCoupling:
        return "CM at the destination from the destination's own coupling class and V";
    case Rule::OriginOnly:
        return "RWL at the origin; at the destination only where the lift needs significant "
               "control there";
    case Rule::DestinationInformative:
        return "a destination given without significant control is computed and shown for "
               "information, with a warning when its RWL is lower; it does not govern";
    case Rule::DestinationGoverns:
        return "significant control at the destination: RWL at both ends, the destination's "
               "lower RWL governs";
    case Rule::OriginGoverns:
        return "significant control at the destination: RWL at both ends, the origin's RWL is "
               "not higher and governs";
    case Rule::BothEnds:
        return "with significant control, FIRWL is the lower of the two ends' FIRWLs and STRWL "
               "the lower of their STRWLs; on equal RWLs the end with the lower FIRWL governs, "
               "then the origin";
    case Rule::FrequencyIndependent:
        return "FIRWL = LC x HM x VM x DM x AM x CM (FM taken as 1), STRWL = FIRWL x FM, "
               "FILI = maximum weight / FIRWL, STLI = weight / STRWL";
    case Rule::SingleTaskIndex:
        return "a single task's LI = weight / RWL, its STLI";
    case Rule::CompositeIndex:
        return "CLI = STLI(1) + the sum over k = 2..n of FILI(k) x (1/FM(F1+...+Fk) - "
               "1/FM(F1+...+Fk-1)), sub-tasks ordered by STLI, highest first, each FM at the "
               "job's duration";
    case Rule::CompositeColumn:
        return "each cumulative FM of the CLI in the column of V below " + low
               + " as soon as any of sub-tasks 1..k has an assessed end (its origin, or its "
                 "destination under significant control) below "
               + low;
    case Rule::CompositeTie:
        return "sub-tasks with equal STLIs were tried in every order; the highest CLI is given, "
               "with the first such order in input order";
    case Rule::NotComputable:
        return "a multiplier of 0 makes the RWL 0 and the lifting index not computable";
    case Rule::LowerBound:
        return "sub-tasks without an STLI come last in the CLI's order; a CLI that cannot be "
               "computed is given with its lower bound, the sum up to the step that fails";
    case Rule::Interpretation1994:
        return "LI up to 1.0 nominal risk, up to 3.0 increased risk, above 3.0 high risk for "
               "nearly all workers";
    case Rule::InterpretationFiveBands:
        return "five bands: up to 1.0 very low, 1.5 low, 2.0 moderate, 3.0 high, above 3.0 very "
               "high";
    case Rule::LimitingFactor:
        return "limiting factor: the lowest multiplier at the governing end, the first of HM, VM, "
               "DM, AM, FM, CM on a tie";
    case Rule::Redesign:
        return "redesign targets: each factor alone, the sub-task evaluated again through the "
               "whole equation (a new V also moves CM, the FM column and a D taken from the two "
               "heights), for an LI of at most 1.0 at every assessed end; each shown rounded "
               "toward safety to "
               + std::string(units == Units::Metric ? "0.1 cm" : "0.01 in")
               + ", whole degrees or 0.01 " + std::string(unitWeight(units)) + " and checked again";
    case Rule::CompositeTieSearched:
        return "a tie among more differing sub-tasks than every order can be weighed for: from "
               "input order, sub-tasks were exchanged while an exchange raised the CLI; the CLI "
               "is the highest found";
    case Rule::ShownFigures:
        return "shown figures rounded toward safety: RWL, FIRWL and STRWL down, LI, FILI, STLI "
               "and CLI up, to two decimals; multipliers to three decimals, as NIOSH's tables "
               "print them";
    // Count is not a rule, so it falls through to the empty text.
    case Rule::Count:
        break;
    }
    return {};
}

// The rule's statement is followed by its source's name in parentheses.
std::string describe(Rule rule, Units units)
{
    return statement(rule, units) + " (" + std::string(sourceName(source(rule))) + ")";
}

// The text is appended to the caller's string instead of being returned. Only BeyondLimit,
// FrequencyBeyondTable and LiftingIndexNotComputable begin with the end's name.
void appendDescription(std::string &out, const TaskWarning &warning, const Task &task, Units units)
{
    const eq::UnitSystem &s = eq::unitSystem(units);
    // The destination's measurements are read only when the warning names the destination and the
    // task has one; otherwise the origin's are used.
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
        // HM, VM and AM read the chosen end. Any other factor is reported as the distance, which
        // is shared by both ends.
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
            // The distance is the one given for the task, else the height difference between
            // destination and origin, else 0 when there is no destination.
            const double d = task.distance      ? *task.distance
                             : task.destination ? std::fabs(task.destination->v - task.origin.v)
                                                : 0.0;
            out += "D " + length(d, units) + " is beyond " + length(s.distanceMax, units)
                   + ": DM = 0";
            return;
        }
        }
    case Warning::FrequencyBeyondTable:
        // Each end reads its own column, so the end is named.
        where();
        out += "frequency " + frequencyText(task.frequency)
               + " lifts/min is beyond the table for this duration and V: FM = 0";
        return;
    // This warning is written without the end's name.
    case Warning::FrequencyBelowTable:
        out += "frequency " + frequencyText(task.frequency)
               + " lifts/min is below 0.2: FM read at the 0.2 row";
        return;
    case Warning::DestinationMoreLimiting:
        out.append("the destination's RWL is lower than the origin's: without significant control "
                   "it does not govern; consider whether the load needs control there");
        return;
    case Warning::DistanceGiven:
        // A task without a given distance would show "0" here.
        out += "D given as " + length(task.distance.value_or(0.0), units)
               + ", not |V at the destination - V at the origin|";
        return;
    case Warning::LiftingIndexNotComputable:
        where();
        out.append("RWL is 0: LI not computable");
        return;
    }
}

// This is a convenience wrapper around appendDescription for a single warning.
std::string describe(const TaskWarning &warning, const Task &task, Units units)
{
    std::string text;
    appendDescription(text, warning, task, units);
    return text;
}

// The reason's task index is checked against the job. A sub-task out of range is named by its
// 1-based number, and one in range by its name made printable.
std::string describe(const NotComputable &reason, const Job &job)
{
    const auto index = static_cast<std::size_t>(reason.task);
    const std::string task = index < job.tasks.size()
                                 ? "sub-task \"" + printable(job.tasks[index].name) + "\""
                                 : "sub-task " + std::to_string(reason.task + 1);
    // The cumulative-frequency case is tested first, then a zero factor, and the bare "RWL is 0"
    // comes last.
    if (reason.cumulativeFrequency) {
        return "FM is 0 at the cumulative frequency " + frequencyText(*reason.cumulativeFrequency)
               + " lifts/min, reached with " + task;
    }
    if (reason.factor) {
        return task + ": " + std::string(name(*reason.factor)) + " is 0, so its RWL is 0";
    }
    return task + ": RWL is 0";
}

std::string interpretationText(const Interpretation &interpretation)
{
    return "NIOSH 1994: " + std::string(name(interpretation.niosh1994))
           + " · five bands: " + std::string(name(interpretation.fiveBands));
}

// This gives an empty text whenever the CLI exists. Otherwise it gives the lower bound, if any, as
// "at least X", followed by ": " and the reason when there is one.
std::string whyNotComputable(const Job &job, const JobResult &result)
{
    std::string text;
    if (result.cli) {
        return text;
    }
    if (result.cliLowerBound) {
        text = "at least " + figures::shownText(*result.cliLowerBound, figures::Kind::Index);
    }
    if (result.reason) {
        // The separator is added only when the lower bound is already in the text.
        text += (text.empty() ? "" : ": ") + describe(*result.reason, job);
    }
    return text;
}

// The explanation follows the shown CLI after "; " when a lower bound opens it, else after ": ".
// Nothing is added when the explanation is empty.
std::string cliText(const Job &job, const JobResult &result)
{
    std::string text = figures::shownText(result.cli, figures::Kind::Index);
    if (const std::string why = whyNotComputable(job, result); !why.empty()) {
        text += (result.cliLowerBound ? "; " : ": ") + why;
    }
    return text;
}

} // namespace sarkelo::job

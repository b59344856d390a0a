// The texts of a job's results: units, rules, warnings, redesign targets and the reason a CLI
// cannot be computed, made on demand from the codes that evaluation leaves. The words of the
// enumerations themselves are in vocabulary.h.

#include "job.h"
#include "numbertext.h"
#include "printable.h"

#include <array>
#include <cmath>

namespace sarkelo::job {
namespace eq = sarkelo::equation;

std::string_view unitLength(Units units)
{
    return units == Units::Us ? "in" : "cm";
}

std::string_view unitWeight(Units units)
{
    return units == Units::Us ? "lb" : "kg";
}

std::string InputError::path() const
{
    const std::string_view key = info(field).key;
    if (task < 0) {
        return std::string(key);
    }
    return "tasks[" + std::to_string(task) + "]." + std::string(key);
}

std::string frequencyText(Frequency frequency)
{
    const Frequency whole = frequency / eq::kLiftPerMinute;
    Frequency fraction = frequency % eq::kLiftPerMinute;
    std::string text = std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 6 - digits.size(), '0');
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += '.';
        text += digits;
    }
    return text;
}

namespace {

std::string number(double value)
{
    return numberToText(value);
}

std::string length(double value, Units units)
{
    return number(value) + " " + std::string(unitLength(units));
}

std::string upper(std::string_view factor)
{
    std::string text(factor);
    for (char &c : text) {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

} // namespace

std::string describe(Rule rule, Units units)
{
    const eq::UnitSystem &s = eq::unitSystem(units);
    const std::string low = length(s.stoopingBelow, units);
    switch (rule) {
    case Rule::HorizontalBelowMin:
        return "HM = 1 when H is below " + length(s.horizontalMin, units) + " (NIOSH 1994)";
    case Rule::HorizontalFormula:
        return "HM = " + number(s.horizontalNumerator) + "/H for H from " + number(s.horizontalMin)
               + " to " + length(s.horizontalMax, units) + " (NIOSH 1994)";
    case Rule::HorizontalBeyond:
        return "HM = 0 when H is above " + length(s.horizontalMax, units)
               + ", beyond the equation's limit (NIOSH 1994)";
    case Rule::VerticalFormula:
        return "VM = 1 - " + number(s.verticalCoefficient) + " |V - " + number(s.verticalOptimum)
               + "| for V up to " + length(s.verticalMax, units) + " (NIOSH 1994)";
    case Rule::VerticalBeyond:
        return "VM = 0 when V is above " + length(s.verticalMax, units)
               + ", beyond the equation's limit (NIOSH 1994)";
    case Rule::DistanceBelowMin:
        return "DM = 1 when D is below " + length(s.distanceMin, units) + " (NIOSH 1994)";
    case Rule::DistanceFormula:
        return "DM = 0.82 + " + number(s.distanceNumerator) + "/D for D from "
               + number(s.distanceMin) + " to " + length(s.distanceMax, units) + " (NIOSH 1994)";
    case Rule::DistanceBeyond:
        return "DM = 0 when D is above " + length(s.distanceMax, units)
               + ", beyond the equation's limit (NIOSH 1994)";
    case Rule::DistanceFromVerticals:
        return "D = |V at the destination - V at the origin|";
    case Rule::DistanceGiven:
        return "D as given for the task";
    case Rule::AsymmetricFormula:
        return "AM = 1 - 0.0032 A for A up to 135 degrees (NIOSH 1994)";
    case Rule::AsymmetricBeyond:
        return "AM = 0 when A is above 135 degrees, beyond the equation's limit (NIOSH 1994)";
    case Rule::FrequencyNextRow:
        return "FM from the frequency table by the job's duration and V at the origin below " + low
               + " or not, at the frequency's row or else the next higher row (NIOSH 1994)";
    case Rule::FrequencyInterpolated:
        return "FM interpolated linearly between the two neighbouring rows of the frequency "
               "table, in the job's duration and V column";
    case Rule::FrequencyFloor:
        return "below 0.2 lifts/min FM is read at the 0.2 row (NIOSH 1994)";
    case Rule::FrequencyBeyondTable:
        return "FM = 0 above 15 lifts/min and beyond the last row of the duration's column that "
               "is not 0 (NIOSH 1994)";
    case Rule::CouplingTable:
        return "CM from the coupling table by each end's coupling and its V below " + low
               + " or not (NIOSH 1994)";
    case Rule::OriginOnly:
        return "RWL at the origin: no destination given";
    case Rule::DestinationInformative:
        return "RWL also at the destination, for information only: without significant control "
               "there the origin governs (NIOSH Applications Manual 1994)";
    case Rule::DestinationGoverns:
        return "significant control at the destination: RWL at both ends, the destination's "
               "lower RWL governs (NIOSH Applications Manual 1994)";
    case Rule::OriginGoverns:
        return "significant control at the destination: RWL at both ends, the origin's RWL is "
               "not higher and governs (NIOSH Applications Manual 1994)";
    case Rule::FrequencyIndependent:
        return "FIRWL = LC x HM x VM x DM x AM x CM (FM taken as 1), STRWL = FIRWL x FM, "
               "FILI = maximum weight / FIRWL, STLI = weight / STRWL; with significant control "
               "the lower of the two ends";
    case Rule::SingleTaskIndex:
        return "a single task's LI is its STLI";
    case Rule::CompositeIndex:
        return "CLI = STLI(1) + the sum over k = 2..n of FILI(k) x (1/FM(F1+...+Fk) - "
               "1/FM(F1+...+Fk-1)), sub-tasks ordered by STLI, highest first; each FM at the "
               "job's duration, in the low-lift column once any sub-task up to k lifts from "
               "below "
               + low + " (NIOSH Applications Manual 1994)";
    case Rule::CompositeTie:
        return "sub-tasks with equal STLIs were tried in every order; the highest CLI is given, "
               "with the first such order in input order";
    case Rule::NotComputable:
        return "a multiplier of 0 makes the RWL 0 and the lifting index not computable; a lower "
               "bound is given where a step came before";
    case Rule::Interpretation1994:
        return "NIOSH 1994: LI up to 1.0 nominal risk, up to 3.0 increased risk, above 3.0 high "
               "risk (nearly all workers)";
    case Rule::InterpretationFiveBands:
        return "five bands (Fox, Lu, Occhipinti and Jaeger 2019; ISO 11228-1:2021): up to 1.0 "
               "very low, 1.5 low, 2.0 moderate, 3.0 high, above 3.0 very high";
    case Rule::LimitingFactor:
        return "limiting factor: the lowest multiplier at the governing end";
    case Rule::Redesign:
        return "redesign targets: each factor alone at the governing end, every other multiplier "
               "held, for an LI of at most 1.0; shown rounded toward safety (largest values "
               "down, the V range inward) to "
               + std::string(units == Units::Metric ? "0.1 cm" : "0.01 in")
               + ", whole degrees and 0.01 " + std::string(unitWeight(units));
    case Rule::CompositeTieSearched:
        return "a tie among more differing sub-tasks than every order can be weighed for: from "
               "input order, sub-tasks were exchanged while an exchange raised the CLI; the CLI "
               "is the highest found";
    case Rule::Count:
        break;
    }
    return {};
}

void appendDescription(std::string &out, const TaskWarning &warning, const Task &task, Units units)
{
    const eq::UnitSystem &s = eq::unitSystem(units);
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
            const double d = task.distance      ? *task.distance
                             : task.destination ? std::fabs(task.destination->v - task.origin.v)
                                                : 0.0;
            out += "D " + length(d, units) + " is beyond " + length(s.distanceMax, units)
                   + ": DM = 0";
            return;
        }
        }
    case Warning::FrequencyBeyondTable:
        out += "frequency " + frequencyText(task.frequency)
               + " lifts/min is beyond the table for this duration and V: FM = 0";
        return;
    case Warning::FrequencyBelowTable:
        out += "frequency " + frequencyText(task.frequency)
               + " lifts/min is below 0.2: FM read at the 0.2 row";
        return;
    case Warning::DestinationMoreLimiting:
        out.append("the destination's RWL is lower than the origin's: without significant control "
                   "it does not govern; consider whether the load needs control there");
        return;
    case Warning::DistanceGiven:
        out += "D given as " + length(task.distance.value_or(0.0), units)
               + ", not |V at the destination - V at the origin|";
        return;
    case Warning::LiftingIndexNotComputable:
        where();
        out.append("RWL is 0: LI not computable");
        return;
    }
}

std::string describe(const TaskWarning &warning, const Task &task, Units units)
{
    std::string text;
    appendDescription(text, warning, task, units);
    return text;
}

namespace {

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

int lengthDecimals(Units units)
{
    return units == Units::Metric ? 1 : 2;
}

constexpr int kWeightDecimals = 2;
constexpr int kAngleDecimals = 0;

} // namespace

RedesignTarget shown(const RedesignTarget &target, Units units)
{
    RedesignTarget rounded = target;
    if (!target.reachable) {
        return rounded;
    }
    switch (target.target) {
    case Target::H:
    case Target::D:
        rounded.limit = roundedToward(target.limit, lengthDecimals(units), true);
        break;
    case Target::V:
        // The window always holds the optimum, a round figure, so rounding inward cannot
        // empty it.
        rounded.limit = roundedToward(target.limit, lengthDecimals(units), false);
        rounded.upper = roundedToward(target.upper, lengthDecimals(units), true);
        break;
    case Target::A:
        rounded.limit = roundedToward(target.limit, kAngleDecimals, true);
        break;
    case Target::Weight:
        rounded.limit = roundedToward(target.limit, kWeightDecimals, true);
        break;
    case Target::Frequency:
    case Target::Coupling:
        break;
    }
    return rounded;
}

std::string describe(const RedesignTarget &target, Units units)
{
    const RedesignTarget rounded = shown(target, units);
    static constexpr std::array<std::string_view, kTargetCount> kNames
        = {"H", "V", "D", "A", "frequency", "coupling", "weight"};
    const std::string_view factor = kNames[static_cast<std::size_t>(target.target)];
    if (!target.reachable) {
        return "not reachable by " + std::string(factor) + " alone";
    }
    switch (target.target) {
    case Target::V:
        if (rounded.limit == rounded.upper) {
            return "V at " + length(rounded.limit, units);
        }
        return "V from " + number(rounded.limit) + " to " + length(rounded.upper, units);
    case Target::A:
        return "A at most " + number(rounded.limit) + " degrees";
    case Target::Frequency:
        return "frequency at most " + frequencyText(target.frequency) + " lifts/min";
    case Target::Coupling:
        return "coupling " + std::string(name(target.coupling))
               + (target.coupling == Coupling::Good ? "" : " or better");
    case Target::Weight:
        return "weight at most " + number(rounded.limit) + " " + std::string(unitWeight(units));
    default:
        return std::string(factor) + " at most " + length(rounded.limit, units);
    }
}

std::string describe(const NotComputable &reason, const Job &job)
{
    const auto index = static_cast<std::size_t>(reason.task);
    const std::string task = index < job.tasks.size()
                                 ? "sub-task \"" + printable(job.tasks[index].name) + "\""
                                 : "sub-task " + std::to_string(reason.task + 1);
    if (reason.cumulativeFrequency) {
        return "FM is 0 at the cumulative frequency " + frequencyText(*reason.cumulativeFrequency)
               + " lifts/min, reached with " + task;
    }
    if (reason.factor) {
        return task + ": " + upper(name(*reason.factor)) + " is 0, so its RWL is 0";
    }
    return task + ": RWL is 0";
}

} // namespace sarkelo::job

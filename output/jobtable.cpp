/*
 * Builds two views of one assessed job from the same inputs. jobTable gives a flat table with one
 * row per sub-task: the job's context fields repeated on each row, then the sub-task's inputs in
 * task list column order, then per-end multipliers, the sub-task's results and the job-wide CLI
 * figures. jobText gives a plain text report of the same job. Both derive job-level redesign
 * suggestions through job::redesignJob with the caller's CLI target, and whatToChange formats
 * those suggestions for the text report. Strings that are computed for table cells are stored in
 * table.texts, and the cells are built from views of those stored strings.
 */
#include "jobtable.h"

#include "textcolumns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <conditions.h>
#include <cstdio>
#include <figures.h>
#include <printable.h>
#include <redesign.h>
#include <workpattern.h>

namespace sarkelo::output {

namespace {

using job::Field;
using R = job::ResultColumn;

// Job-wide fields that start every row; their count becomes the table's contextColumns.
constexpr Field kContext[] = {
    Field::Title, Field::Analyst, Field::Date, Field::Units, Field::Duration, Field::FrequencyRule};

// Result headings in the order the row loop in jobTable pushes its cells, from Governing through
// CliChanges; reordering one side without the other puts values under the wrong heading.
constexpr auto kResults = job::withEndColumns(std::array{R::Governing,
                                                         R::DistanceUsed,
                                                         R::FIRWL,
                                                         R::STRWL,
                                                         R::FILI,
                                                         R::STLI,
                                                         R::LI,
                                                         R::LimitingFactor,
                                                         R::Band1994,
                                                         R::Band5,
                                                         R::CliPosition,
                                                         R::Redesign,
                                                         R::Warnings,
                                                         R::OutsideConditions,
                                                         R::ConditionsNotChecked,
                                                         R::Notes,
                                                         R::CLI,
                                                         R::CliLowerBound,
                                                         R::CliReason,
                                                         R::CliIncrement,
                                                         R::CliWithout,
                                                         R::CliChanges});

// A separator goes in only once result holds text, so an empty leading part adds none: {"", "a"}
// gives "a", while {"a", ""} gives "a; " with "; ".
std::string joined(const std::vector<std::string> &parts, std::string_view separator)
{
    std::string result;
    for (const std::string &part : parts) {
        if (!result.empty()) {
            result.append(separator);
        }
        result.append(part);
    }
    return result;
}

std::string limitText(double value)
{
    return figures::shownText(value, figures::Kind::Limit);
}
using figures::indexText;

// A text's lines, for indenting notes typed over several lines.
std::vector<std::string> linesOf(std::string_view text)
{
    // A line's end is the next '\n', or the text's end when find returns npos. The `<=` bound
    // yields a final empty line after a trailing newline, and one empty line for empty text:
    // "a\r\nb\n" gives "a", "b", "".
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string lineText(text.substr(start, end - start));
        if (!lineText.empty() && lineText.back() == '\r') {
            lineText.pop_back();
        }
        lines.push_back(std::move(lineText));
        start = end + 1;
    }
    return lines;
}

} // namespace

// Works out the redesign at cliTarget, then formats it with the overload below.
std::vector<std::string> whatToChange(const job::Job &job,
                                      const job::JobResult &result,
                                      double cliTarget)
{
    return whatToChange(job, result, job::redesignJob(job, result, cliTarget));
}

std::vector<std::string> whatToChange(const job::Job &job,
                                      const job::JobResult &result,
                                      const job::JobRedesign &redesign)
{
    const double cliTarget = redesign.target;
    // A single-task job is judged by its LI, so the wording says LI rather than CLI.
    const bool one = job.tasks.size() == 1;
    const std::string index = one ? "LI" : "CLI";
    const std::string target = job::cliTargetText(cliTarget);
    std::vector<std::string> lines;
    lines.push_back("What to change (" + index + " at most " + target + ")");
    if (!one) {
        lines.emplace_back("  each sub-task's part, in CLI order:");
        // Lists each sub-task's contribution in redesign.contributions order; an increment that
        // tests false prints as "-".
        for (const job::Contribution &c : redesign.contributions) {
            const std::string name
                = job::printable(job.tasks[static_cast<std::size_t>(c.task)].name);
            lines.push_back("    " + padded(name, 24) + " adds "
                            + padded(c.increment ? indexText(c.increment) : "-", 6, Align::Right)
                            + "   CLI without it " + indexText(c.cliWithout));
        }
    }
    // The met-target case is checked first, so a job already at or under the target prints no
    // changes. A CLI that cannot be computed falls through to the change branches.
    if (result.cli && *result.cli <= cliTarget) {
        lines.push_back("  the " + index + " is at most " + target + ": nothing needs to change");
    } else if (redesign.changes.empty()) {
        lines.push_back("  no single change brings the " + index + " to at most " + target
                        + "; change more than one factor or sub-task");
    } else {
        lines.push_back("  each of these alone brings the " + index + " to at most " + target
                        + ":");
        for (const job::RedesignTarget &change : redesign.changes) {
            lines.push_back("    " + job::describe(change, job));
        }
    }
    // Ends the section with the rule the changes were worked out by, wrapped in parentheses.
    lines.push_back("  (" + job::jobChangesRule(cliTarget) + ")");
    return lines;
}

// Formats with three fixed decimals, then trims trailing zeros and a bare point: 2.500 gives
// "2.5", 3.000 gives "3", and -0.0004 gives "-0.000", then "-0", which is returned as "0".
std::string roundedText(double value)
{
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    std::string text(buffer, result.ptr);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::string roundedText(const std::optional<double> &value)
{
    return value ? roundedText(*value) : "not computable";
}

// Upper-cases ASCII lowercase letters in the factor's name and leaves every other character as it
// is.
std::string factorText(equation::Factor factor)
{
    std::string text(job::name(factor));
    for (char &c : text) {
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return text;
}

std::string indexName(const job::Job &job)
{
    return job.tasks.size() == 1 ? "Lifting index (LI)" : "Composite lifting index (CLI)";
}

// ORs the job's rule bits with every sub-task's bits, then lists each rule set in the union once,
// in enum order.
std::vector<job::Rule> appliedRules(const job::JobResult &result)
{
    job::RuleSet all = result.rules;
    for (const job::TaskResult &task : result.tasks) {
        all.bits |= task.rules.bits;
    }
    std::vector<job::Rule> rules;
    for (int i = 0; i < static_cast<int>(job::Rule::Count); ++i) {
        if (all.has(static_cast<job::Rule>(i))) {
            rules.push_back(static_cast<job::Rule>(i));
        }
    }
    return rules;
}

JobTable jobTable(const job::Job &job, const job::JobResult &result, double cliTarget)
{
    // Computed once for the whole table; each row takes only the contributions and changes whose
    // task matches its index.
    const job::JobRedesign jobRedesign = job::redesignJob(job, result, cliTarget);
    JobTable table;
    std::vector<job::FieldInfo> fields;
    for (const Field field : kContext) {
        fields.push_back(job::info(field));
        table.columns.push_back(job::info(field).key);
    }
    // The first contextColumns columns hold job fields.
    table.contextColumns = table.columns.size();
    // The inputs in the order of the sub-task's fields, each under its task list column, so that
    // the table reads back as a task list.
    for (const job::FieldInfo &field : job::taskFields()) {
        fields.push_back(field);
        table.columns.push_back(field.column);
    }
    // inputColumns counts the context and input columns together, so it is the index of the first
    // result column.
    table.inputColumns = table.columns.size();
    for (const R column : kResults) {
        table.columns.push_back(job::info(column).name);
    }
    // Styles are chosen from the collected field infos and the result columns, with the job's
    // units.
    table.styles = columnStyles(fields, kResults, job.units);

    // Stores the computed string in table.texts and builds the cell from a view of the stored
    // copy.
    const auto text = [&](std::string value) {
        return Cell::of(std::string_view(table.texts.emplace_back(std::move(value))));
    };
    // Empty job text gives an empty cell rather than an empty string.
    const auto optionalText = [](const std::string &value) {
        return value.empty() ? Cell{} : Cell::of(std::string_view(value));
    };
    const std::vector<Cell> context = {optionalText(job.title),
                                       optionalText(job.analyst),
                                       optionalText(job.date),
                                       Cell::of(job::name(job.units)),
                                       Cell::of(job::name(job.duration)),
                                       Cell::of(job::name(job.frequencyRule))};
    // The reason is built once and put on every row, since it belongs to the whole job.
    const Cell reason = result.reason ? text(job::describe(*result.reason, job)) : Cell{};

    // Gives each sub-task's 1-based place in result.order. With order {2, 0, 1}, task 2 gets 1,
    // task 0 gets 2 and task 1 gets 3; a task absent from the order keeps 0.
    std::vector<int> position(job.tasks.size(), 0);
    for (std::size_t k = 0; k < result.order.size(); ++k) {
        position[static_cast<std::size_t>(result.order[k])] = static_cast<int>(k) + 1;
    }

    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const job::Task &task = job.tasks[i];
        const job::TaskResult &r = result.tasks[i];
        std::vector<Cell> row = context;
        row.push_back(Cell::of(std::string_view(task.name)));
        row.push_back(Cell::of(task.weight));
        // A missing maximum weight is shown as the weight itself.
        row.push_back(Cell::of(task.maxWeight.value_or(task.weight)));
        // The stored frequency is divided by kLiftPerMinute to give lifts per minute.
        row.push_back(Cell::of(static_cast<double>(task.frequency)
                               / static_cast<double>(equation::kLiftPerMinute)));
        row.push_back(Cell::of(task.origin.h));
        row.push_back(Cell::of(task.origin.v));
        row.push_back(Cell::of(task.origin.a));
        row.push_back(Cell::of(job::name(task.origin.coupling)));
        if (task.destination) {
            row.push_back(Cell::of(task.destination->h));
            row.push_back(Cell::of(task.destination->v));
            row.push_back(Cell::of(task.destination->a));
            row.push_back(Cell::of(job::name(task.destination->coupling)));
        } else {
            // Four empty cells stand in for the destination's H, V, A and coupling, keeping later
            // cells under their headings.
            row.insert(row.end(), 4, Cell{});
        }
        row.push_back(Cell::of(task.distance));
        row.push_back(Cell::flag(task.significantControl));

        // Pushes kFactorCount multipliers, then the RWL and LI for one end. A missing end pushes
        // the same number of empty cells, so the origin and destination blocks always have the
        // same width.
        const auto end = [&](const std::optional<job::EndResult> &e) {
            for (int f = 0; f < equation::kFactorCount; ++f) {
                row.push_back(e ? Cell::of(e->multipliers[static_cast<std::size_t>(f)]) : Cell{});
            }
            row.push_back(e ? Cell::of(e->rwl) : Cell{});
            row.push_back(e ? Cell::of(e->li) : Cell{});
        };
        end(r.origin);
        end(r.destination);
        row.push_back(Cell::of(job::name(r.governing)));
        row.push_back(Cell::of(r.distance));
        row.push_back(Cell::of(r.firwl));
        row.push_back(Cell::of(r.strwl));
        row.push_back(Cell::of(r.fili));
        row.push_back(Cell::of(r.stli));
        row.push_back(Cell::of(r.li));
        row.push_back(Cell::of(job::name(r.limitingFactor)));
        row.push_back(Cell::of(job::name(r.interpretation.niosh1994)));
        row.push_back(Cell::of(job::name(r.interpretation.fiveBands)));
        // The sub-task's place in the CLI order, pushed as a number.
        row.push_back(Cell::of(static_cast<double>(position[i])));
        std::vector<std::string> redesign;
        for (const job::RedesignTarget &target : r.redesign) {
            redesign.push_back(job::describe(target, job.units));
        }
        row.push_back(text(joined(redesign, "; ")));
        std::vector<std::string> warnings;
        for (const job::TaskWarning &warning : r.warnings) {
            warnings.push_back(job::describe(warning, task, job.units));
        }
        row.push_back(text(joined(warnings, "; ")));
        row.push_back(text(job::titlesText(job::forTask(job, i, job::Answer::Yes))));
        row.push_back(text(job::titlesText(job::forTask(job, i, job::Answer::NotChecked))));
        row.push_back(Cell::of(std::string_view(task.notes)));
        row.push_back(Cell::of(result.cli));
        row.push_back(Cell::of(result.cliLowerBound));
        row.push_back(reason);
        // Finds this sub-task's contribution by task index; if several match, the last one wins,
        // and none leaves both contribution cells empty.
        const job::Contribution *contribution = nullptr;
        for (const job::Contribution &c : jobRedesign.contributions) {
            if (c.task == static_cast<int>(i)) {
                contribution = &c;
            }
        }
        row.push_back(contribution ? Cell::of(contribution->increment) : Cell{});
        row.push_back(contribution ? Cell::of(contribution->cliWithout) : Cell{});
        std::vector<std::string> changes;
        for (const job::RedesignTarget &change : jobRedesign.changes) {
            if (change.task == static_cast<int>(i)) {
                changes.push_back(job::describe(change, job.units));
            }
        }
        row.push_back(text(joined(changes, "; ")));
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string jobText(const job::Job &job, const job::JobResult &result, double cliTarget)
{
    // Unit names are fetched once and reused in every line that shows a weight or a length.
    const std::string length(job::unitLength(job.units));
    const std::string weight(job::unitWeight(job.units));
    std::string out;
    const auto line = [&](std::string_view text) {
        out.append(text);
        out.push_back('\n');
    };

    line("Job        "
         + (job.title.empty() ? std::string("(untitled)") : job::printable(job.title)));
    if (!job.analyst.empty() || !job.date.empty()) {
        line("Analyst    " + padded(job::printable(job.analyst), 30)
             + (job.date.empty() ? "" : "Date " + job.date));
    }
    line("Units      " + std::string(job::name(job.units)) + " (" + weight + ", " + length
         + ")   Duration " + std::string(job::name(job.duration)) + "   Frequency rule "
         + std::string(job::name(job.frequencyRule)));
    // When a shift pattern is given, the sentences that work out its duration category are printed
    // under this heading.
    if (!job.durationPattern.empty()) {
        line("Duration worked out from the shift (NIOSH Applications Manual 1994, revised 2021):");
        for (const std::string &sentence :
             workpattern::reasoning(workpattern::categorize(job.durationPattern))) {
            line("  " + sentence);
        }
    }
    line("Weight limits are rounded down and indices up to two decimals, multipliers to three;");
    line("--format json or csv gives every figure in full.");

    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const job::Task &task = job.tasks[i];
        const job::TaskResult &r = result.tasks[i];
        line("");
        line("Sub-task " + std::to_string(i + 1) + ": " + job::printable(task.name));
        line("  weight " + roundedText(task.weight) + " " + weight + ", maximum weight "
             + roundedText(task.maxWeight.value_or(task.weight)) + " " + weight + ", frequency "
             + job::frequencyText(task.frequency) + " lifts/min, significant control "
             + (task.significantControl ? "yes" : "no") + ", D " + roundedText(r.distance) + " "
             + length + (task.distance ? " (given)" : " (from the two heights)"));
        // Header widths mirror the paddings in endLine: a four-character marker, a 12-wide end
        // name, 8-wide numbers, and a coupling name set off by two spaces.
        std::string head = "    " + padded("end", 12);
        for (const char *column : {"H", "V", "A"}) {
            head += padded(column, 8, Align::Right);
        }
        head += "  " + padded("coupling", 8);
        for (const char *column : {"HM", "VM", "DM", "AM", "FM", "CM", "RWL", "LI"}) {
            head += padded(column, 8, Align::Right);
        }
        line(head);
        const auto endLine = [&](job::End which, const job::TaskEnd &in, const job::EndResult &e) {
            // A star marks the governing end, as the key line below explains.
            std::string text = which == r.governing ? "  * " : "    ";
            text += padded(job::name(which), 12);
            for (const double value : {in.h, in.v, in.a}) {
                text += padded(roundedText(value), 8, Align::Right);
            }
            text += "  " + padded(job::name(in.coupling), 8);
            for (const double m : e.multipliers) {
                text += padded(figures::shownText(m, figures::Kind::Multiplier), 8, Align::Right);
            }
            text += padded(limitText(e.rwl), 8, Align::Right);
            // An LI that tests false prints as "-".
            text += padded(e.li ? indexText(e.li) : "-", 8, Align::Right);
            line(text);
        };
        endLine(job::End::Origin, task.origin, r.origin);
        // The destination row appears only when both its input and its result exist.
        if (task.destination && r.destination) {
            endLine(job::End::Destination, *task.destination, *r.destination);
        }
        line("  (* the governing end; RWL in " + weight + ", - where the LI is not computable)");
        line("  FIRWL " + limitText(r.firwl) + "   STRWL " + limitText(r.strwl) + "   FILI "
             + indexText(r.fili) + "   STLI " + indexText(r.stli) + "   LI " + indexText(r.li));
        line("  limiting factor  " + factorText(r.limitingFactor));
        line("  interpretation   " + job::interpretationText(r.interpretation));
        // Per-task redesign targets here aim at an LI of 1.0, while the job-level section further
        // down uses cliTarget.
        line("  to bring the LI to at most 1.0, each factor alone:");
        for (const job::RedesignTarget &target : r.redesign) {
            line("    " + job::describe(target, job.units));
        }
        if (!r.warnings.empty()) {
            line("  warnings:");
            for (const job::TaskWarning &warning : r.warnings) {
                line("    " + job::describe(warning, task, job.units));
            }
        }
        // The outside conditions are computed inside the if, so the line appears only for a
        // sub-task that has any.
        if (const auto outside = job::outsideForTask(job, i); !outside.empty()) {
            line("  OUTSIDE THE EQUATION'S CONDITIONS: " + job::titlesText(outside));
        }
        if (!task.notes.empty()) {
            line("  notes:");
            // Notes typed over several lines are split so that each line keeps the indent.
            for (const std::string &noteLine : linesOf(task.notes)) {
                line("    " + job::printable(noteLine));
            }
        }
    }

    line("");
    std::vector<std::string> order;
    // Converts the CLI order from task indices to printable sub-task names.
    for (const int index : result.order) {
        order.push_back(job::printable(job.tasks[static_cast<std::size_t>(index)].name));
    }
    // A CLI that cannot be computed with the least it can be and why, beside it.
    line(indexName(job) + " " + job::cliText(job, result));
    line("  order            " + joined(order, ", ")
         + (result.tied ? " (tied sub-tasks tried in every order)" : ""));
    line("  interpretation   " + job::interpretationText(result.interpretation));

    line("");
    // The "What to change" block uses the caller's CLI target.
    for (const std::string &text : whatToChange(job, result, cliTarget)) {
        line(text);
    }

    line("");
    line("Where the equation applies");
    const job::ConditionFindings findings = job::findConditions(job);
    // The all-clear sentence needs both no condition present and every condition checked. The
    // not-checked line is independent of the first check, so a job can show both the outside line
    // and the not-checked line.
    if (!findings.inside()) {
        line("  " + job::outsideText(job, findings));
    } else if (findings.allChecked()) {
        line("  Every condition was checked and none is present.");
    }
    if (!findings.allChecked()) {
        line("  " + job::notCheckedText(findings));
    }
    line("  " + std::string(job::combiningRuleText()));

    line("");
    line("Rules that applied");
    // Every rule that applied to the job or to any of its sub-tasks, each listed once.
    for (const job::Rule rule : appliedRules(result)) {
        line("  - " + job::describe(rule, job.units));
    }
    return out;
}

} // namespace sarkelo::output

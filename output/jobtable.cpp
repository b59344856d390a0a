#include "jobtable.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <figures.h>
#include <printable.h>

namespace sarkelo::output {

namespace {

constexpr std::string_view kResults[]
    = {"origin_hm",  "origin_vm", "origin_dm",    "origin_am", "origin_fm", "origin_cm",
       "origin_rwl", "origin_li", "dest_hm",      "dest_vm",   "dest_dm",   "dest_am",
       "dest_fm",    "dest_cm",   "dest_rwl",     "dest_li",   "governing", "distance_used",
       "firwl",      "strwl",     "fili",         "stli",      "li",        "limiting_factor",
       "band_1994",  "band_5",    "cli_position", "redesign",  "warnings",  "cli"};

std::string padded(std::string_view text, std::size_t width, bool right = false)
{
    std::string result;
    if (right && text.size() < width) {
        result.append(width - text.size(), ' ');
    }
    result.append(text);
    if (!right && text.size() < width) {
        result.append(width - text.size(), ' ');
    }
    return result;
}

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
std::string indexText(const std::optional<double> &value)
{
    return figures::shownText(value, figures::Kind::Index);
}

std::string interpretationText(const job::Interpretation &interpretation)
{
    return "NIOSH 1994: " + std::string(job::name(interpretation.niosh1994))
           + "; five bands: " + std::string(job::name(interpretation.fiveBands));
}

} // namespace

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

JobTable jobTable(const job::Job &job, const job::JobResult &result)
{
    JobTable table;
    // The inputs in the order of the sub-task's fields, each under its task list column, so that
    // the table reads back as a task list.
    for (const job::FieldInfo &field : job::taskFields()) {
        table.columns.push_back(field.column);
    }
    table.inputColumns = table.columns.size();
    table.columns.insert(table.columns.end(), std::begin(kResults), std::end(kResults));
    const auto text = [&](std::string value) {
        return Cell::of(std::string_view(table.texts.emplace_back(std::move(value))));
    };

    std::vector<int> position(job.tasks.size(), 0);
    for (std::size_t k = 0; k < result.order.size(); ++k) {
        position[static_cast<std::size_t>(result.order[k])] = static_cast<int>(k) + 1;
    }

    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const job::Task &task = job.tasks[i];
        const job::TaskResult &r = result.tasks[i];
        std::vector<Cell> row;
        row.push_back(Cell::of(std::string_view(task.name)));
        row.push_back(Cell::of(task.weight));
        row.push_back(Cell::of(task.maxWeight.value_or(task.weight)));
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
            row.insert(row.end(), 4, Cell{});
        }
        row.push_back(Cell::of(task.distance));
        row.push_back(Cell::of(task.significantControl ? "true" : "false"));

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
        row.push_back(Cell::of(result.cli));
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string jobText(const job::Job &job, const job::JobResult &result)
{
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
        std::string head = "    " + padded("end", 12);
        for (const char *column : {"H", "V", "A"}) {
            head += padded(column, 8, true);
        }
        head += "  " + padded("coupling", 8);
        for (const char *column : {"HM", "VM", "DM", "AM", "FM", "CM", "RWL", "LI"}) {
            head += padded(column, 8, true);
        }
        line(head);
        const auto endLine = [&](job::End which, const job::TaskEnd &in, const job::EndResult &e) {
            std::string text = which == r.governing ? "  * " : "    ";
            text += padded(job::name(which), 12);
            for (const double value : {in.h, in.v, in.a}) {
                text += padded(roundedText(value), 8, true);
            }
            text += "  " + padded(job::name(in.coupling), 8);
            for (const double m : e.multipliers) {
                text += padded(figures::shownText(m, figures::Kind::Multiplier), 8, true);
            }
            text += padded(limitText(e.rwl), 8, true);
            text += padded(e.li ? indexText(e.li) : "-", 8, true);
            line(text);
        };
        endLine(job::End::Origin, task.origin, r.origin);
        if (task.destination && r.destination) {
            endLine(job::End::Destination, *task.destination, *r.destination);
        }
        line("  (* the governing end; RWL in " + weight + ", - where the LI is not computable)");
        line("  FIRWL " + limitText(r.firwl) + "   STRWL " + limitText(r.strwl) + "   FILI "
             + indexText(r.fili) + "   STLI " + indexText(r.stli) + "   LI " + indexText(r.li));
        line("  limiting factor  " + factorText(r.limitingFactor));
        line("  interpretation   " + interpretationText(r.interpretation));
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
    }

    line("");
    std::vector<std::string> order;
    for (const int index : result.order) {
        order.push_back(job::printable(job.tasks[static_cast<std::size_t>(index)].name));
    }
    if (result.cli) {
        line(indexName(job) + " " + indexText(result.cli));
    } else {
        // The least it can be and why, beside it: "not computable; at least 2.59: ...".
        std::string text = indexName(job) + " not computable";
        if (result.cliLowerBound) {
            text += "; at least " + indexText(result.cliLowerBound);
        }
        if (result.reason) {
            text += ": " + job::describe(*result.reason, job);
        }
        line(text);
    }
    line("  order            " + joined(order, ", ")
         + (result.tied ? " (tied sub-tasks tried in every order)" : ""));
    line("  interpretation   " + interpretationText(result.interpretation));

    line("");
    line("Rules that applied");
    for (const job::Rule rule : appliedRules(result)) {
        line("  - " + job::describe(rule, job.units));
    }
    return out;
}

} // namespace sarkelo::output

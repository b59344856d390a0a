/*
 * Writes a scenario comparison and the assessment of a job of several scenarios in several forms:
 * readable text, ordered JSON, and a table of cells that feeds both CSV and the spreadsheet.
 * comparisonTable builds one row per compared sub-task and scenario. Its text cells are
 * string_views, either into the file and comparison or into strings the table keeps in its deque,
 * so the table is usable only while those live. The text and JSON writers walk comparison.rows
 * and, inside each, every scenario index. A ComparedTask with a negative task index marks a
 * sub-task absent from that scenario. Index 0 is treated as the baseline throughout, so the file
 * needs at least one scenario.
 */
#include "comparison.h"

#include "jobcsv.h"
#include "textcolumns.h"
#include "xlsxoutput.h"

#include <algorithm>
#include <figures.h>
#include <nlohmann/json.hpp>
#include <printable.h>
#include <sources.h>

namespace sarkelo::output {

namespace {

using job::Field;
using R = job::ResultColumn;
using OrderedJson = nlohmann::ordered_json;

using figures::indexText;

// The suffix printed after a changed value: a space and the job's length or weight unit, a degree
// sign with no space, a rate word, or nothing for a unitless quantity. Falling out of the switch
// also covers any value outside the enum.
std::string unitOf(job::Quantity quantity, job::Units units)
{
    switch (quantity) {
    case job::Quantity::Length:
    case job::Quantity::Weight:
        return " "
               + std::string(quantity == job::Quantity::Length ? job::unitLength(units)
                                                               : job::unitWeight(units));
    case job::Quantity::Angle:
        return "°";
    case job::Quantity::Rate:
        return " lifts/min";
    case job::Quantity::None:
        break;
    }
    return {};
}

// Looks up the scenario's own task for a compared entry, or returns null when the entry's index is
// negative, meaning the sub-task is absent there. A non-negative index must lie within that
// scenario's tasks.
const job::Task *taskOf(const job::JobFile &file, std::size_t scenario, const job::ComparedTask &at)
{
    return at.task < 0 ? nullptr
                       : &file.scenarios[scenario].tasks[static_cast<std::size_t>(at.task)];
}

// The same lookup as taskOf, but into the evaluated results, whose task list is indexed like the
// scenario's tasks.
const job::TaskResult *resultOf(const job::Comparison &comparison,
                                std::size_t scenario,
                                const job::ComparedTask &at)
{
    return at.task < 0 ? nullptr
                       : &comparison.results[scenario].tasks[static_cast<std::size_t>(at.task)];
}

// The measurements of a scenario's sub-task that differ from the baseline's, as one text.
std::string changesText(const job::JobFile &file, const job::ComparedRow &row, std::size_t scenario)
{
    const job::ComparedTask &at = row.scenarios[scenario];
    const job::Task *task = taskOf(file, scenario, at);
    // Absent from the baseline gives an empty text, since the baseline has nothing to differ from;
    // absent from a later scenario says so.
    if (task == nullptr) {
        return scenario == 0 ? "" : "not in this scenario";
    }
    // The baseline's own row never lists changes.
    if (scenario == 0) {
        return {};
    }
    const job::Task *baseline = taskOf(file, 0, row.scenarios[0]);
    // Present here but absent from the baseline, so there is nothing to compare field by field.
    if (baseline == nullptr) {
        return "new in this scenario";
    }
    std::string text;
    // A positional match is reported first, with this scenario's own name for the task, so that
    // the reader sees the two were paired despite their names.
    if (at.match == job::Match::Position) {
        text = "matched by position, named \"" + job::printable(task->name) + "\"";
    }
    // Each changed field is appended after ", " following any text already there; e.g. one field
    // alone gives "Destination H 45 → 40 cm".
    for (const Field field : at.changed) {
        text += (text.empty() ? "" : ", ") + changeText(*baseline, *task, field, file.job.units);
    }
    // A sub-task matched by name with no changed field reads "no change".
    return text.empty() ? "no change" : text;
}

// The word for how a sub-task was paired with the baseline's; None, or any value outside the enum,
// gives "none".
std::string matchWord(job::Match match)
{
    switch (match) {
    case job::Match::Name:
        return "name";
    case job::Match::Position:
        return "position";
    case job::Match::None:
        break;
    }
    return "none";
}

// An absent number becomes JSON null instead of being left out, so every entry carries the same
// keys.
OrderedJson optionalNumber(const std::optional<double> &value)
{
    return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

// Both band names of an interpretation, the 1994 one first; the ordered JSON keeps that key order.
OrderedJson interpretationJson(const job::Interpretation &interpretation)
{
    OrderedJson json;
    json["niosh_1994"] = job::name(interpretation.niosh1994);
    json["five_bands"] = job::name(interpretation.fiveBands);
    return json;
}

} // namespace

// The rule texts closing the text output and filling the JSON's rules array, in this order. The
// first four are the shared rule descriptions in the job's units; the last two describe the
// matching of sub-tasks and the rounding of the CLI change, each naming its source.
std::vector<std::string> comparisonRules(const job::JobFile &file)
{
    const job::Units units = file.job.units;
    return {job::describe(job::Rule::CompositeIndex, units),
            job::describe(job::Rule::Interpretation1994, units),
            job::describe(job::Rule::InterpretationFiveBands, units),
            job::describe(job::Rule::ShownFigures, units),
            "Each scenario's sub-task is compared with the baseline's of the same name, or, where "
            "the baseline has no sub-task of its name, with the baseline's sub-task at its "
            "position when that one was renamed ("
                + std::string(sourceName(Source::Sarkelo)) + ").",
            "The change of the CLI is in whole percent of the baseline's, rounded up, so that an "
            "improvement never shows larger than it is ("
                + std::string(sourceName(Source::Sarkelo)) + ")."};
}

// Both CLIs are formatted through indexText; the percent comes from job::cliChangePercent and is
// left out when that returns no value.
std::string cliChangeText(const job::JobResult &baseline,
                          const job::JobResult &scenario,
                          bool isBaseline)
{
    if (isBaseline) {
        return "CLI " + indexText(baseline.cli);
    }
    std::string text = "CLI " + indexText(baseline.cli) + " → " + indexText(scenario.cli);
    // The sign is chosen apart from the magnitude: -54 gives ", −54 %", 12 gives ", +12 %" and 0
    // gives ", 0 %".
    if (const auto percent = job::cliChangePercent(baseline, scenario)) {
        // A true minus sign, as a figure is printed.
        text += ", " + std::string(*percent < 0 ? "−" : (*percent > 0 ? "+" : ""))
                + std::to_string(*percent < 0 ? -*percent : *percent) + " %";
    }
    return text;
}

// Both values are read through job::fieldText, so a side with no value shows "none"; the unit of
// the field's quantity is appended once, after the new value.
std::string changeText(const job::Task &baseline,
                       const job::Task &task,
                       Field field,
                       job::Units units)
{
    const job::FieldInfo &about = job::info(field);
    const auto value = [&](const job::Task &of) {
        const std::string text = job::fieldText(of, field);
        return text.empty() ? std::string("none") : text;
    };
    return std::string(about.spoken) + " " + value(baseline) + " → " + value(task)
           + unitOf(about.quantity, units);
}

// The table behind the comparison's CSV, its spreadsheet and the PDF report's sub-task section:
// fourteen columns, then for each compared sub-task one row per scenario, in scenario order. The
// report reads these rows by position, so the loop order rows-then-scenarios must stay as it is.
ComparisonTable comparisonTable(const job::JobFile &file, const job::Comparison &comparison)
{
    ComparisonTable table;
    // column() pushes the name and the style together, so an index names the same column in both
    // vectors.
    const auto column = [&](std::string_view name, std::string title, job::Figure figure) {
        table.columns.push_back(name);
        table.styles.push_back(ColumnStyle{std::move(title), figure});
    };
    // A result column takes its name, title and figure kind from the shared result info. When
    // given a name, it is the job-level variant of that result, titled "Job " plus the per-task
    // title.
    const auto result = [&](R which, std::string_view name = {}) {
        const job::ResultInfo &about = job::info(which);
        column(name.empty() ? about.name : name,
               name.empty() ? std::string(about.title) : "Job " + std::string(about.title),
               about.figure);
    };
    column("scenario", "Scenario", job::Figure::Text);
    column("kind", "Kind", job::Figure::Text);
    column(job::info(Field::Date).key, "Date", job::Figure::Date);
    column("sub_task", "Sub-task", job::Figure::Text);
    column("matched_by", "Matched by", job::Figure::Text);
    column("changes", "Changed from the baseline", job::Figure::Text);
    result(R::FILI);
    result(R::STLI);
    result(R::Band1994);
    result(R::Band5);
    result(R::CLI);
    result(R::Band1994, "cli_band_1994");
    result(R::Band5, "cli_band_5");
    column("cli_change_percent", "CLI change from the baseline (%)", job::Figure::Count);

    // Computed texts are stored in the deque, whose emplace_back never moves the strings already
    // held, so each cell's view stays valid as more texts are added.
    const auto text = [&](std::string value) {
        return Cell::of(std::string_view(table.texts.emplace_back(std::move(value))));
    };
    // Cells for scenario names, dates and sub-task names point straight into file and comparison,
    // so the table is valid only while both live.
    for (const job::ComparedRow &row : comparison.rows) {
        for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
            const job::Scenario &scenario = file.scenarios[s];
            const job::ComparedTask &at = row.scenarios[s];
            // r is null where the sub-task is absent in this scenario: its own cells stay empty
            // while the scenario-wide CLI cells are still filled.
            const job::TaskResult *r = resultOf(comparison, s, at);
            const job::JobResult &whole = comparison.results[s];
            // This scenario's CLI change against the baseline's; it is written only for scenarios
            // after the baseline.
            const auto percent = job::cliChangePercent(comparison.results[0], whole);
            std::vector<Cell> cells;
            cells.push_back(Cell::of(std::string_view(scenario.name)));
            cells.push_back(Cell::of(job::name(scenario.kind)));
            cells.push_back(scenario.date.empty() ? Cell{}
                                                  : Cell::of(std::string_view(scenario.date)));
            cells.push_back(Cell::of(std::string_view(row.name)));
            // No match word for the baseline, nor where the sub-task is absent.
            cells.push_back(s == 0 || at.task < 0 ? Cell{} : text(matchWord(at.match)));
            cells.push_back(text(changesText(file, row, s)));
            cells.push_back(r ? Cell::of(r->fili) : Cell{});
            cells.push_back(r ? Cell::of(r->stli) : Cell{});
            cells.push_back(r ? Cell::of(job::name(r->interpretation.niosh1994)) : Cell{});
            cells.push_back(r ? Cell::of(job::name(r->interpretation.fiveBands)) : Cell{});
            cells.push_back(Cell::of(whole.cli));
            cells.push_back(Cell::of(job::name(whole.interpretation.niosh1994)));
            cells.push_back(Cell::of(job::name(whole.interpretation.fiveBands)));
            // The percent goes in as a number cell, so that CSV and the spreadsheet treat it as a
            // figure rather than text.
            cells.push_back(s > 0 && percent ? Cell::of(static_cast<double>(*percent)) : Cell{});
            table.rows.push_back(std::move(cells));
        }
    }
    return table;
}

// Lays out fixed-width text: heading lines, a numbered list of scenarios, one block per sub-task
// with a line for each scenario, the CLI of each scenario, then the rules.
std::string comparisonText(const job::JobFile &file, const job::Comparison &comparison)
{
    std::string out;
    const auto line = [&](std::string_view text) {
        out.append(text);
        out.push_back('\n');
    };
    const std::size_t count = file.scenarios.size();
    // The name column is the longest printable scenario name plus two spaces, at least 8; e.g.
    // names of 5 and 11 characters give 13.
    std::size_t width = 8;
    for (const job::Scenario &scenario : file.scenarios) {
        width = std::max(width, job::printable(scenario.name).size() + 2);
    }
    line("Job        "
         + (file.job.title.empty() ? std::string("(untitled)") : job::printable(file.job.title)));
    // Reads scenarios[0], so the file must hold at least one scenario.
    line(std::to_string(count) + " scenarios, each compared with the baseline \""
         + job::printable(file.scenarios[0].name) + "\"; sub-tasks matched by name"
         + (comparison.anyByPosition ? ", some by position" : ""));
    line("Indices are rounded up to two decimals; --format json or csv gives every figure in "
         "full.");
    line("");
    line("Scenarios");
    for (std::size_t s = 0; s < count; ++s) {
        const job::Scenario &scenario = file.scenarios[s];
        line("  " + std::to_string(s + 1) + "  " + padded(job::printable(scenario.name), width)
             + padded(job::name(scenario.kind), 10) + scenario.date);
    }
    for (const job::ComparedRow &row : comparison.rows) {
        line("");
        line("Sub-task \"" + job::printable(row.name) + "\"");
        line("    " + padded("scenario", width) + padded("FILI", 8) + padded("STLI", 8)
             + padded("NIOSH 1994 / five bands", 36) + "changed from the baseline");
        for (std::size_t s = 0; s < count; ++s) {
            const job::TaskResult *r = resultOf(comparison, s, row.scenarios[s]);
            std::string text = "    " + padded(job::printable(file.scenarios[s].name), width);
            if (r != nullptr) {
                text += padded(indexText(r->fili), 8) + padded(indexText(r->stli), 8)
                        + padded(std::string(job::name(r->interpretation.niosh1994)) + " / "
                                     + std::string(job::name(r->interpretation.fiveBands)),
                                 36);
            } else {
                // An absent sub-task shows a dash in each of the three figure columns, so its
                // changes text starts where the others' do.
                text += padded("-", 8) + padded("-", 8) + padded("-", 36);
            }
            text += job::printable(changesText(file, row, s));
            // Trailing padding is cut, as on the baseline's line, whose changes text is empty.
            while (!text.empty() && text.back() == ' ') {
                text.pop_back();
            }
            line(text);
        }
    }
    line("");
    line("Composite lifting index");
    // Every CLI text is built first to find the widest, so that the interpretation starts at the
    // same column for all scenarios, three spaces after the widest.
    std::size_t changeWidth = 0;
    std::vector<std::string> changes;
    for (std::size_t s = 0; s < count; ++s) {
        changes.push_back(cliChangeText(comparison.results[0], comparison.results[s], s == 0));
        changeWidth = std::max(changeWidth, changes.back().size());
    }
    for (std::size_t s = 0; s < count; ++s) {
        line("  " + padded(job::printable(file.scenarios[s].name), width)
             + padded(changes[s], changeWidth + 3)
             + job::interpretationText(comparison.results[s].interpretation));
    }
    line("");
    line("Rules that applied");
    for (const std::string &rule : comparisonRules(file)) {
        line("  - " + rule);
    }
    return out;
}

// Ordered JSON keeps keys in insertion order, so the file reads as it is built: the header fields,
// then scenarios, tasks and rules.
std::string comparisonJson(const job::JobFile &file, const job::Comparison &comparison)
{
    OrderedJson root;
    root["format"] = "sarkelo-comparison";
    root["version"] = 1;
    root["title"] = file.job.title;
    root["units"] = job::name(file.job.units);
    root["baseline"] = file.scenarios[0].name;
    OrderedJson scenarios = OrderedJson::array();
    for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
        const job::Scenario &scenario = file.scenarios[s];
        const job::JobResult &result = comparison.results[s];
        OrderedJson item;
        item["name"] = scenario.name;
        item["kind"] = job::name(scenario.kind);
        // An empty date is written as null rather than as an empty string.
        item["date"] = scenario.date.empty() ? OrderedJson(nullptr) : OrderedJson(scenario.date);
        item["cli"] = optionalNumber(result.cli);
        item["cli_lower_bound"] = optionalNumber(result.cliLowerBound);
        item["interpretation"] = interpretationJson(result.interpretation);
        const auto percent = job::cliChangePercent(comparison.results[0], result);
        // The percent is null for the baseline and wherever none is available, while "text"
        // carries the CLI line in every case.
        item["cli_change_percent"]
            = s > 0 && percent ? OrderedJson(*percent) : OrderedJson(nullptr);
        item["text"] = cliChangeText(comparison.results[0], result, s == 0);
        scenarios.push_back(std::move(item));
    }
    root["scenarios"] = std::move(scenarios);
    OrderedJson tasks = OrderedJson::array();
    for (const job::ComparedRow &row : comparison.rows) {
        OrderedJson item;
        item["name"] = row.name;
        OrderedJson each = OrderedJson::array();
        for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
            const job::ComparedTask &at = row.scenarios[s];
            const job::Task *task = taskOf(file, s, at);
            const job::TaskResult *r = resultOf(comparison, s, at);
            // The baseline's task for this row; null when the sub-task is absent from the
            // baseline.
            const job::Task *baseline = taskOf(file, 0, row.scenarios[0]);
            OrderedJson entry;
            entry["scenario"] = file.scenarios[s].name;
            entry["task"] = task ? OrderedJson(task->name) : OrderedJson(nullptr);
            entry["matched_by"]
                = s == 0 || !task ? OrderedJson(nullptr) : OrderedJson(matchWord(at.match));
            OrderedJson changed = OrderedJson::array();
            for (const Field field : at.changed) {
                OrderedJson change;
                change["field"] = job::info(field).key;
                change["baseline"] = baseline ? job::fieldText(*baseline, field) : "";
                change["value"] = job::fieldText(*task, field);
                change["text"] = changeText(*baseline, *task, field, file.job.units);
                changed.push_back(std::move(change));
            }
            entry["changed"] = std::move(changed);
            // Per-task figures are null both when the sub-task is absent and when the figure
            // itself has no value.
            entry["fili"] = r ? optionalNumber(r->fili) : OrderedJson(nullptr);
            entry["stli"] = r ? optionalNumber(r->stli) : OrderedJson(nullptr);
            entry["interpretation"]
                = r ? interpretationJson(r->interpretation) : OrderedJson(nullptr);
            each.push_back(std::move(entry));
        }
        item["scenarios"] = std::move(each);
        tasks.push_back(std::move(item));
    }
    root["tasks"] = std::move(tasks);
    OrderedJson rules = OrderedJson::array();
    for (const std::string &rule : comparisonRules(file)) {
        rules.push_back(rule);
    }
    root["rules"] = std::move(rules);
    // Dumped with an indent of 2 and non-ASCII text kept as UTF-8; invalid UTF-8 is replaced
    // instead of throwing. C1 control characters are then escaped by job::withC1Escaped, and a
    // newline ends the file.
    return job::withC1Escaped(root.dump(2, ' ', false, OrderedJson::error_handler_t::replace))
           + "\n";
}

// The same table as the spreadsheet, written through the same CSV writer as a single job's rows.
void writeComparisonCsv(std::FILE *out,
                        const job::JobFile &file,
                        const job::Comparison &comparison,
                        bool decimalComma)
{
    const ComparisonTable table = comparisonTable(file, comparison);
    writeTableCsv(out, table.columns, table.rows, decimalComma);
}

void writeComparisonWorkbook(const std::string &path,
                             const job::JobFile &file,
                             const job::Comparison &comparison,
                             const std::string &shownName)
{
    const ComparisonTable table = comparisonTable(file, comparison);
    // The sheet is fed in the order used throughout this file: styles, header, rows, then finish
    // with the page header, after which the workbook is closed.
    XlsxWorkbook workbook(path, XlsxWorkbook::Memory::Whole, shownName);
    XlsxSheetWriter sheet(workbook, "comparison");
    sheet.setColumnStyles(table.styles);
    sheet.header(table.columns);
    for (const auto &row : table.rows) {
        sheet.row(row);
    }
    // The page header is the job's title, followed by two spaces and the date when there is one.
    sheet.finish(file.job.title + (file.job.date.empty() ? "" : "  " + file.job.date));
    workbook.close();
}

// Joins each scenario's job table one after another. Columns, styles and the split counts are
// taken from the first scenario alone, so every scenario's table must have the same columns.
JobTable scenariosTable(const job::JobFile &file,
                        const std::vector<job::JobResult> &results,
                        double cliTarget)
{
    JobTable all;
    for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
        // job is a temporary of this iteration, and one's cells may point into it or into one's
        // texts, hence the copies below.
        const job::Job job = job::scenarioJob(file, s);
        JobTable one = jobTable(job, results[s], cliTarget);
        if (s == 0) {
            all.columns.emplace_back("scenario");
            all.columns.insert(all.columns.end(), one.columns.begin(), one.columns.end());
            all.styles.push_back(ColumnStyle{"Scenario", job::Figure::Text});
            all.styles.insert(all.styles.end(), one.styles.begin(), one.styles.end());
            // contextColumns and inputColumns mark where the context and the input columns end;
            // both move up by one for the leading scenario column, and the workbook cuts its
            // sheets at these indices.
            all.contextColumns = one.contextColumns + 1;
            all.inputColumns = one.inputColumns + 1;
        }
        // The cells point into the scenario's job and its table's texts, which end with it: each
        // is kept again in the whole table's (a deque never moves what it holds).
        for (std::vector<Cell> &row : one.rows) {
            for (Cell &cell : row) {
                // Cells without text, such as numbers and empty cells, need no copy.
                if (!cell.text.empty()) {
                    cell.text = all.texts.emplace_back(cell.text);
                }
            }
            // The scenario's name leads every row, matching the column inserted first above; it
            // points into file.
            row.insert(row.begin(), Cell::of(std::string_view(file.scenarios[s].name)));
            all.rows.push_back(std::move(row));
        }
    }
    return all;
}

// A spreadsheet of three sheets: the scenarios with their indices, then the inputs and the results
// of every scenario's sub-tasks, cut from the joined table.
void writeScenariosWorkbook(const std::string &path,
                            const job::JobFile &file,
                            const std::vector<job::JobResult> &results,
                            double cliTarget,
                            const std::string &shownName)
{
    const JobTable table = scenariosTable(file, results, cliTarget);
    XlsxWorkbook workbook(path, XlsxWorkbook::Memory::Whole, shownName);
    const std::string pageHeader
        = file.job.title + (file.job.date.empty() ? "" : "  " + file.job.date);
    {
        // The scenarios and their indices, the page a manager reads first.
        XlsxSheetWriter sheet(workbook, "scenarios");
        // Styles, column names and each row's cells are listed in the same order; the three lists
        // must stay in step.
        const std::vector<ColumnStyle> styles
            = {{"Scenario", job::Figure::Text},
               {"Kind", job::Figure::Text},
               {"Date", job::Figure::Date},
               {"Notes", job::Figure::Text},
               {std::string(job::info(R::CLI).title), job::Figure::Index},
               {std::string(job::info(R::Band1994).title), job::Figure::Band1994},
               {std::string(job::info(R::Band5).title), job::Figure::Band5}};
        sheet.setColumnStyles(styles);
        const std::vector<std::string_view> columns = {"scenario",
                                                       "kind",
                                                       job::info(Field::Date).key,
                                                       job::info(Field::Notes).key,
                                                       job::info(R::CLI).name,
                                                       job::info(R::Band1994).name,
                                                       job::info(R::Band5).name};
        sheet.header(columns);
        for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
            const job::Scenario &scenario = file.scenarios[s];
            // An empty date or notes gives an empty cell rather than an empty text.
            const auto optional = [](const std::string &text) {
                return text.empty() ? Cell{} : Cell::of(std::string_view(text));
            };
            const std::vector<Cell> row
                = {Cell::of(std::string_view(scenario.name)),
                   Cell::of(job::name(scenario.kind)),
                   optional(scenario.date),
                   optional(scenario.notes),
                   Cell::of(results[s].cli),
                   Cell::of(job::name(results[s].interpretation.niosh1994)),
                   Cell::of(job::name(results[s].interpretation.fiveBands))};
            sheet.row(row);
        }
        sheet.finish(pageHeader);
    }
    // Writes one sheet from the joined table: column 0, the scenario, then the column at
    // contextColumns when withName is set, then the half-open range from first to last.
    const auto write = [&](const char *name, std::size_t first, std::size_t last, bool withName) {
        XlsxSheetWriter sheet(workbook, name);
        // pick makes the same selection from styles, names and every row, so all three stay
        // aligned; it takes any of these vector types.
        const auto pick = [&](const auto &all) {
            using Item = typename std::decay_t<decltype(all)>::value_type;
            // Element 0 is the scenario column that scenariosTable put first.
            std::vector<Item> items{all[0]};
            if (withName) {
                items.push_back(all[table.contextColumns]);
            }
            items.insert(items.end(),
                         all.begin() + static_cast<long>(first),
                         all.begin() + static_cast<long>(last));
            return items;
        };
        sheet.setColumnStyles(pick(table.styles));
        sheet.header(pick(table.columns));
        for (const std::vector<Cell> &row : table.rows) {
            sheet.row(pick(row));
        }
        sheet.finish(pageHeader);
    };
    // Each row says its scenario; the job's own fields are on the first sheet's page header.
    write("inputs", table.contextColumns, table.inputColumns, false);
    // E.g. with a job table of 3 context and 10 leading columns, the joined table's counts are 4
    // and 11: the inputs sheet takes columns 0 and 4 to 10, the results sheet takes 0, 4 and 11 to
    // the end.
    write("results", table.inputColumns, table.columns.size(), true);
    workbook.close();
}

// The joined scenario table as CSV, the same cells as the spreadsheet's last two sheets.
void writeScenariosCsv(std::FILE *out,
                       const job::JobFile &file,
                       const std::vector<job::JobResult> &results,
                       bool decimalComma,
                       double cliTarget)
{
    const JobTable table = scenariosTable(file, results, cliTarget);
    writeTableCsv(out, table.columns, table.rows, decimalComma);
}

// Each scenario gets a section: a heading underlined with as many '=' as the heading has bytes, a
// blank line before every section but the first, its notes when there are any, then the single-job
// text of its job.
std::string scenariosText(const job::JobFile &file,
                          const std::vector<job::JobResult> &results,
                          double cliTarget)
{
    std::string out;
    for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
        const job::Scenario &scenario = file.scenarios[s];
        // E.g. "Scenario 2 of 3: <name> (<kind>, <date>)"; with no date the parenthesis holds the
        // kind alone.
        std::string head
            = "Scenario " + std::to_string(s + 1) + " of " + std::to_string(file.scenarios.size())
              + ": " + job::printable(scenario.name) + " (" + std::string(job::name(scenario.kind))
              + (scenario.date.empty() ? "" : ", " + scenario.date) + ")";
        out += (s == 0 ? "" : "\n") + head + "\n" + std::string(head.size(), '=') + "\n";
        if (!scenario.notes.empty()) {
            out += "Notes      " + job::printable(scenario.notes) + "\n";
        }
        out += jobText(job::scenarioJob(file, s), results[s], cliTarget);
    }
    return out;
}

} // namespace sarkelo::output

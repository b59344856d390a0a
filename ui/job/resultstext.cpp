#include "resultstext.h"

#include "shorttext.h"

#include <QStringList>

#include <figures.h>
#include <redesign.h>

namespace sarkelo::jobwin {
namespace {

QString cell(const QString &text, const QString &attributes = {})
{
    return QStringLiteral("<td%1>%2</td>").arg(attributes, text);
}

QString bandCell(const QString &text, const QColor &colour)
{
    return cell(text.toHtmlEscaped(),
                QStringLiteral(" style=\"background-color:%1; color:#000000\"").arg(colour.name()));
}

QString taskName(const Draft &draft, int row)
{
    const QString name = shortened(draft.rows.at(row).cells[ColName].trimmed());
    return name.isEmpty() ? QStringLiteral("row %1").arg(row + 1) : name;
}

void addEndRow(QString &html,
               const QString &name,
               const QString &end,
               const job::EndResult &result,
               bool governs,
               job::Units units)
{
    html += QStringLiteral("<tr>");
    html += cell(name.toHtmlEscaped());
    html += cell(governs ? QStringLiteral("<b>%1 ▶</b>").arg(end) : end);
    for (const double multiplier : result.multipliers) {
        html += cell(multiplierText(multiplier), QStringLiteral(" align=\"right\""));
    }
    html += cell(weightText(result.rwl, units), QStringLiteral(" align=\"right\""));
    const job::Interpretation band = job::interpret(result.li);
    html += bandCell(indexText(result.li), bandColour(band.fiveBands));
    html += QStringLiteral("</tr>");
}

} // namespace

QString indexText(std::optional<double> value)
{
    return QString::fromStdString(figures::shownText(value, figures::Kind::Index));
}

QString multiplierText(double value)
{
    return QString::fromStdString(figures::shownText(value, figures::Kind::Multiplier));
}

QString weightText(double value, job::Units units)
{
    return QString::fromStdString(figures::shownText(value, figures::Kind::Limit)) + u' '
           + fromView(job::unitWeight(units));
}

QString bandName(job::Band5 band)
{
    return fromView(job::name(band));
}

QString bandName(job::Band1994 band)
{
    return fromView(job::name(band));
}

QStringList issueLines(const Draft &draft, const std::vector<Issue> &issues)
{
    QStringList lines;
    for (const Issue &issue : issues) {
        QString where;
        if (issue.row >= 0 && issue.row < draft.rows.size()) {
            where = QStringLiteral("Row %1 \"%2\"")
                        .arg(issue.row + 1)
                        .arg(taskName(draft, issue.row));
            if (issue.column >= 0) {
                where += QStringLiteral(", %1").arg(columnTitle(issue.column));
            }
        } else {
            where
                = issue.field == job::Field::Date ? QStringLiteral("Date") : QStringLiteral("Job");
        }
        lines.append(where + QStringLiteral(": ") + issue.message);
    }
    return lines;
}

QStringList redesignLines(const job::TaskResult &result, job::Units units)
{
    QStringList lines;
    for (const job::RedesignTarget &target : result.redesign) {
        lines.append(QString::fromStdString(job::describe(target, units)));
    }
    return lines;
}

QString recordHtml(const job::Job &job)
{
    QString html;
    const job::ConditionFindings findings = job::findConditions(job);
    if (!findings.inside()) {
        html += QStringLiteral("<table cellpadding=\"4\"><tr>%1</tr></table>")
                    .arg(bandCell(QString::fromStdString(job::outsideText(job, findings)),
                                  bandColour(job::Band5::VeryHigh)));
    }
    if (!findings.allChecked()) {
        html += QStringLiteral("<p>%1</p>")
                    .arg(QString::fromStdString(job::notCheckedText(findings)).toHtmlEscaped());
    }
    if (!job.durationPattern.empty()) {
        html += QStringLiteral("<p><b>Duration worked out from the shift.</b>");
        for (const std::string &sentence :
             workpattern::reasoning(workpattern::categorize(job.durationPattern))) {
            html += u' ' + QString::fromStdString(sentence).toHtmlEscaped();
        }
        html += QStringLiteral("</p>");
    }
    return html;
}

QString resultsHtml(const Draft &draft, const Evaluation &evaluation)
{
    const job::Units units = draft.fields.units;
    QString html;
    std::vector<Issue> issues = evaluation.compiled.issues;
    if (draft.rows.isEmpty()) {
        // Nothing is wrong with an empty job: it says how to begin, not what to mend.
        std::erase_if(issues, [](const Issue &issue) { return issue.field == job::Field::Tasks; });
        html += QStringLiteral(
            "<h3>No sub-task yet</h3><p>The job has no sub-task. Type the first one into the "
            "empty row of the table: its name, then Tab to each cell of the row. Or choose "
            "Sub-tasks &#9656; Add Sub-task (Ctrl+Insert), paste rows copied from a spreadsheet, "
            "or open a job file with File &#9656; Open.</p>");
    }
    if (!issues.empty()) {
        html += QStringLiteral("<h3>Not computed yet</h3><p>These cells keep the job from being "
                               "computed:</p><ul>");
        for (const QString &line : issueLines(draft, issues)) {
            html += QStringLiteral("<li>%1</li>").arg(line.toHtmlEscaped());
        }
        html += QStringLiteral("</ul>");
    }
    if (draft.rows.isEmpty()) {
        return html; // no table of sub-tasks without a sub-task
    }

    if (evaluation.job) {
        const job::JobResult &result = *evaluation.job;
        const job::Job &job = *evaluation.compiled.job;
        html += QStringLiteral("<h3>Composite lifting index</h3><table cellpadding=\"3\">");
        html += QStringLiteral("<tr><td>CLI</td>%1</tr>")
                    .arg(bandCell(indexText(result.cli),
                                  bandColour(result.interpretation.fiveBands)));
        if (!result.cli) {
            if (result.reason) {
                html += QStringLiteral("<tr><td>Why</td><td>%1</td></tr>")
                            .arg(QString::fromStdString(job::describe(*result.reason, job))
                                     .toHtmlEscaped());
            }
            html += QStringLiteral("<tr><td>Lower bound</td><td>%1</td></tr>")
                        .arg(result.cliLowerBound ? indexText(result.cliLowerBound)
                                                  : QStringLiteral("none"));
        }
        html += QStringLiteral("<tr><td>NIOSH 1994</td>%1</tr>")
                    .arg(bandCell(bandName(result.interpretation.niosh1994),
                                  bandColour(result.interpretation.niosh1994)));
        html += QStringLiteral("<tr><td>Five bands</td>%1</tr>")
                    .arg(bandCell(bandName(result.interpretation.fiveBands),
                                  bandColour(result.interpretation.fiveBands)));
        QStringList order;
        for (const int index : result.order) {
            order.append(shortened(QString::fromStdString(
                                       job.tasks.at(static_cast<std::size_t>(index)).name))
                             .toHtmlEscaped());
        }
        html += QStringLiteral("<tr><td>Order</td><td>%1</td></tr></table>")
                    .arg(order.join(QStringLiteral(" → ")));
        html += recordHtml(job);
    }

    html += QStringLiteral("<h3>Multipliers at each end</h3>"
                           "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>"
                           "<th>Sub-task</th><th>End</th><th>HM</th><th>VM</th><th>DM</th>"
                           "<th>AM</th><th>FM</th><th>CM</th><th>RWL</th><th>LI</th></tr>");
    for (int row = 0; row < static_cast<int>(evaluation.rows.size()); ++row) {
        const auto &result = evaluation.rows.at(static_cast<std::size_t>(row));
        if (!result) {
            continue;
        }
        addEndRow(html,
                  taskName(draft, row),
                  QStringLiteral("origin"),
                  result->origin,
                  result->governing == job::End::Origin,
                  units);
        if (result->destination) {
            addEndRow(html,
                      taskName(draft, row),
                      QStringLiteral("destination"),
                      *result->destination,
                      result->governing == job::End::Destination,
                      units);
        }
    }
    html += QStringLiteral("</table><p>▶ marks the end that governs.</p>");

    html += QStringLiteral(
        "<h3>Indices</h3>"
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>"
        "<th>Sub-task</th><th>FIRWL</th><th>STRWL</th><th>FILI</th>"
        "<th>STLI</th><th>Limiting</th><th>NIOSH 1994</th><th>Five bands</th></tr>");
    QStringList warnings;
    job::RuleSet rules = evaluation.job ? evaluation.job->rules : job::RuleSet{};
    for (int row = 0; row < static_cast<int>(evaluation.rows.size()); ++row) {
        const auto &result = evaluation.rows.at(static_cast<std::size_t>(row));
        if (!result) {
            html += QStringLiteral("<tr>%1<td colspan=\"7\"><i>not computed: see the marked "
                                   "cells</i></td></tr>")
                        .arg(cell(taskName(draft, row).toHtmlEscaped()));
            continue;
        }
        rules.bits |= result->rules.bits;
        html += QStringLiteral("<tr>");
        html += cell(taskName(draft, row).toHtmlEscaped());
        html += cell(weightText(result->firwl, units), QStringLiteral(" align=\"right\""));
        html += cell(weightText(result->strwl, units), QStringLiteral(" align=\"right\""));
        html += bandCell(indexText(result->fili),
                         bandColour(job::interpret(result->fili).fiveBands));
        html += bandCell(indexText(result->stli), bandColour(result->interpretation.fiveBands));
        html += cell(fromView(job::name(result->limitingFactor)).toUpper());
        html += bandCell(bandName(result->interpretation.niosh1994),
                         bandColour(result->interpretation.niosh1994));
        html += bandCell(bandName(result->interpretation.fiveBands),
                         bandColour(result->interpretation.fiveBands));
        html += QStringLiteral("</tr>");
        const auto &tasks = evaluation.compiled.rowTasks;
        if (row < static_cast<int>(tasks.size()) && tasks.at(static_cast<std::size_t>(row))) {
            for (const job::TaskWarning &warning : result->warnings) {
                warnings.append(taskName(draft, row) + QStringLiteral(": ")
                                + QString::fromStdString(job::describe(
                                    warning, *tasks.at(static_cast<std::size_t>(row)), units)));
            }
        }
    }
    html += QStringLiteral("</table>");

    if (!warnings.isEmpty()) {
        html += QStringLiteral("<h3>Warnings</h3><ul>");
        for (const QString &warning : warnings) {
            html += QStringLiteral("<li>%1</li>").arg(warning.toHtmlEscaped());
        }
        html += QStringLiteral("</ul>");
    }
    html += QStringLiteral("<h3>Rules that applied</h3><ul>");
    for (int rule = 0; rule < static_cast<int>(job::Rule::Count); ++rule) {
        if (rules.has(static_cast<job::Rule>(rule))) {
            html += QStringLiteral("<li>%1</li>")
                        .arg(QString::fromStdString(
                                 job::describe(static_cast<job::Rule>(rule), units))
                                 .toHtmlEscaped());
        }
    }
    html += QStringLiteral("</ul>");
    return html;
}

} // namespace sarkelo::jobwin

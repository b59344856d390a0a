/*
 * Lays out the PDF report of a job as a QTextDocument built from HTML parts, with custom text
 * objects for the bar charts and photos, then paints it page by page onto a paged device.
 * paintDocument joins the head, the results, the optional before-and-after part and the closing
 * part in that order. Every table goes through GridWriter, which measures cells with the device's
 * font metrics and splits a wide table into parts that repeat its key columns. Chart and photo
 * objects are registered with the document layout before their placeholder characters are
 * inserted, and they must live until painting ends. keepTogether then sets page breaks by
 * re-running the layout, and each page is drawn with a footer.
 */
#include "jobreport.h"

#include "atomicoutput.h"
#include "bandpalette.h"
#include "comparison.h"
#include "jobtable.h"
#include "photoimage.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <conditions.h>
#include <figures.h>
#include <functional>
#include <memory>
#include <printable.h>
#include <redesign.h>
#include <stdexcept>
#include <utility>
#include <workpattern.h>

namespace sarkelo::output {

namespace {

// Every text from the job reaches the report through here or plainText(): its control
// characters shown escaped, as in the other outputs. The notes keep their line breaks, which the
// layout takes as white space.
QString html(const std::string &text, job::LineBreaks lineBreaks = job::LineBreaks::Escaped)
{
    // printable escapes control characters first, then toHtmlEscaped escapes the markup
    // characters, so the job's text is shown as text and never read as tags.
    return QString::fromStdString(job::printable(text, lineBreaks)).toHtmlEscaped();
}
QString plainText(const std::string &text)
{
    // For places that take plain strings, not HTML: the PDF's title and the chart labels.
    return QString::fromStdString(job::printable(text));
}
QString html(std::string_view text)
{
    return html(std::string(text));
}
// A measurement as given, three decimals at most.
QString number(double value)
{
    return QString::fromStdString(roundedText(value));
}
// Formats a figure by its kind through figures::shownText, the same rounding as the text outputs.
QString shown(double value, figures::Kind kind)
{
    return QString::fromStdString(figures::shownText(value, kind));
}
// An absent index is passed on to shownText, which decides its text.
QString indexText(const std::optional<double> &value)
{
    return QString::fromStdString(figures::shownText(value, figures::Kind::Index));
}

// The job as the report shows it: names, title and notes cut where laying them out whole would
// stall the page's layout (printable.h); the figures are the job's own.
job::Job shownJob(const job::Job &whole)
{
    // A full copy: only names and notes are cut, so the result passed alongside still matches its
    // tasks by index.
    job::Job job = whole;
    job.title = job::shortened(job.title, job::kShownNameChars);
    job.analyst = job::shortened(job.analyst, job::kShownNameChars);
    job.notes = job::shownNotes(job.notes);
    for (job::Task &task : job.tasks) {
        task.name = job::shortened(task.name, job::kShownNameChars);
        task.notes = job::shownNotes(task.notes);
    }
    return job;
}

// A text typed over several lines, its lines kept.
QString lines(const std::string &text)
{
    // Line breaks survive printable and the escaping, then become <br> so that the HTML layout
    // shows them.
    return html(text, job::LineBreaks::Kept).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Under the sub-task's section, each photo in a paragraph of its own with its caption below:
// the layout keeps that paragraph on one page (keepTogether). `names` holds each photo's image
// name (ReportPhotos), empty for one whose image cannot be shown.
QString photosHtml(const job::Task &task, const std::vector<QString> &names)
{
    QString text;
    // names must hold one entry per photo of the task, in the same order.
    for (std::size_t j = 0; j < task.photos.size(); ++j) {
        const job::Photo &photo = task.photos[j];
        const QString caption
            = QStringLiteral("Photo %1%2")
                  .arg(j + 1)
                  .arg(photo.caption.empty() ? QString()
                                             : QStringLiteral(": ") + html(photo.caption));
        // An empty name means the image could not be loaded: its caption stays with a note, so the
        // numbering of photos has no gaps.
        if (names[j].isEmpty()) {
            text += QStringLiteral("<p class=\"small\">%1 (its image cannot be shown).</p>")
                        .arg(caption);
            continue;
        }
        // The image is referred to by the name ReportPhotos returned for it; the caption goes
        // below it in the same paragraph.
        text += QStringLiteral("<p><img src=\"%1\"><br><span class=\"small\">%2</span></p>")
                    .arg(names[j], caption);
    }
    return text;
}

// Where any condition under which the equation does not apply is present, said first and in
// the band colour of a result that must not be relied on.
QString outsideBox(const job::Job &job, const job::ConditionFindings &findings)
{
    // Nothing is added when every condition is inside; otherwise a full-width table of one cell,
    // tinted with the very-high band colour, gives job::outsideText.
    if (findings.inside()) {
        return {};
    }
    return QStringLiteral("<table class=\"data\" width=\"100%\" cellspacing=\"0\" "
                          "cellpadding=\"4\"><tr><td bgcolor=\"%1\"><b>%2</b></td></tr></table>")
        .arg(bandColour(job::Band5::VeryHigh).name(), html(job::outsideText(job, findings)));
}

// The bar chart, drawn as vectors where the text layout places it: one bar of STLI per
// sub-task and one of the CLI, over the five bands' limits. The figures stand in a column of
// their own to the right of the bars, where no band line runs.
class ChartObject final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // The object type of the sub-task chart; the scenario chart and the photos use other
    // UserObject numbers, checked by a static_assert in paintDocument.
    static constexpr int kType = QTextFormat::UserObject + 1;
    // One bar: its label, its index or none, the band whose colour fills it, and a lower bound
    // drawn when there is no index.
    struct Bar
    {
        QString label;
        std::optional<double> value;
        job::Band5 band;
        std::optional<double> atLeast; // the lower bound of an index that has no value
    };
    std::vector<Bar> bars;
    double width = 0; // device pixels
    // Device pixels per millimetre, so every length in the drawing is set in millimetres; 1 until
    // paintDocument sets it.
    double dotsPerMm = 1;

    // Height is 14 mm for the margins and the scale plus 7 mm per bar; e.g. three bars give 35 mm,
    // times dotsPerMm.
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &) override
    {
        return {width, dotsPerMm * (14.0 + 7.0 * static_cast<double>(bars.size()))};
    }

    void drawObject(QPainter *painter,
                    const QRectF &rect,
                    QTextDocument *document,
                    int,
                    const QTextFormat &) override
    {
        // The layout hands the chart to every page its block touches; it is drawn on the page it
        // stands on alone, or the page before would carry its text unseen under the clip.
        if (painter->hasClipping() && !painter->clipBoundingRect().intersects(rect)) {
            return;
        }
        painter->save();
        const double mm = dotsPerMm;
        // Across the width: 45 mm of labels on the left, 34 mm of figures and a 2 mm gap on the
        // right, the bars between left and right.
        const double labelWidth = 45 * mm;
        const double valueWidth = 34 * mm;
        const double left = rect.left() + labelWidth;
        const double right = rect.right() - valueWidth - 2 * mm;
        double top = rect.top() + 2 * mm;
        // The scale runs from 0 to at least 4, widened to the whole number at or above the largest
        // value; e.g. a largest STLI of 5.2 gives a scale to 6. Lower bounds do not widen it.
        double scaleMax = 4.0;
        for (const Bar &bar : bars) {
            if (bar.value) {
                scaleMax = std::max(scaleMax, std::ceil(*bar.value));
            }
        }
        // Maps an index to a horizontal position: 0 at left, scaleMax at right.
        const auto x = [&](double value) { return left + (right - left) * value / scaleMax; };
        const double chartBottom = top + 7 * mm * static_cast<double>(bars.size());

        // The bands as tinted strips behind the bars.
        const double limits[] = {0, 1.0, 1.5, 2.0, 3.0, scaleMax};
        for (int band = 0; band < 5; ++band) {
            QColor tint = bandColour(static_cast<job::Band5>(band));
            // An alpha of 90 out of 255 leaves the strips paler than the full-colour bars drawn
            // over them.
            tint.setAlpha(90);
            painter->fillRect(
                QRectF(QPointF(x(limits[band]), top), QPointF(x(limits[band + 1]), chartBottom)),
                tint);
        }
        QFont font = document->defaultFont();
        font.setPointSizeF(7.5);
        painter->setFont(font);
        // Metrics for the device rather than the screen, so that label widths match what is
        // painted at the writer's resolution.
        const QFontMetricsF metrics(font, painter->device());
        painter->setPen(QPen(Qt::black, 0.2 * mm));
        // The limits' figures under the axis, each centred on its line; one that would touch
        // the one before it is left out (on a long scale 1.0, 1.5 and 2.0 crowd together).
        double taken = -1e9;
        // taken is the right edge of the last label drawn; a label whose left edge would fall
        // before it is skipped, and this may drop the label at the scale's end too.
        const auto scaleLabel = [&](double at, const QString &text) {
            const double half = (metrics.horizontalAdvance(text) / 2) + (0.5 * mm);
            if (x(at) - half < taken) {
                return;
            }
            painter->drawText(QRectF(x(at) - half, chartBottom + 1 * mm, 2 * half, 4 * mm),
                              Qt::AlignCenter,
                              text);
            taken = x(at) + half;
        };
        for (const double limit : {1.0, 1.5, 2.0, 3.0}) {
            painter->drawLine(QPointF(x(limit), top), QPointF(x(limit), chartBottom + 1 * mm));
            scaleLabel(limit, QString::number(limit, 'f', 1));
        }
        // The scale's end is labelled but gets no line, being where the bars' region stops.
        scaleLabel(scaleMax, QString::number(scaleMax, 'f', 1));

        for (const Bar &bar : bars) {
            painter->setPen(Qt::black);
            // A label longer than its column is cut with an ellipsis, a millimetre short of its
            // box.
            painter->drawText(
                QRectF(rect.left(), top, labelWidth - 2 * mm, 6 * mm),
                Qt::AlignRight | Qt::AlignVCenter,
                painter->fontMetrics().elidedText(
                    bar.label, Qt::ElideRight, static_cast<int>(labelWidth - 3 * mm)));
            if (bar.value || bar.atLeast) {
                // A lower bound is drawn hatched: the index is at least that long.
                const double end = x(std::min(bar.value.value_or(*bar.atLeast), scaleMax));
                painter->fillRect(QRectF(QPointF(left, top + 1 * mm), QPointF(end, top + 5 * mm)),
                                  bar.value ? QBrush(bandColour(bar.band).darker(130))
                                            : QBrush(Qt::black, Qt::BDiagPattern));
            }
            // The figure column: the index, "at least" and the lower bound, or "not computable".
            painter->drawText(QRectF(right + 2 * mm, top, valueWidth, 6 * mm),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              bar.value     ? indexText(bar.value)
                              : bar.atLeast ? QStringLiteral("at least ") + indexText(bar.atLeast)
                                            : QStringLiteral("not computable"));
            top += 7 * mm;
        }
        painter->setPen(QPen(Qt::black, 0.3 * mm));
        // The axis is drawn last, over the band strips and the bars.
        painter->drawLine(QPointF(left, rect.top() + 2 * mm), QPointF(left, chartBottom));
        painter->restore();
    }
};

// One cell of a report table: its text (HTML), whether it may wrap between words, its tint.
struct Entry
{
    QString text;
    bool wraps = false;
    QColor tint;
    // right aligns the cell to the right, as figures are; bold also makes GridWriter measure it
    // with the bold metrics.
    bool right = false;
    bool bold = false;
};
// A figure: right-aligned, never wrapped, optionally bold.
Entry figure(const QString &text, bool bold = false)
{
    return {text, false, {}, true, bold};
}
Entry word(const QString &text)
{
    return {text, false, {}, false, false};
}
// Only a cell made here may wrap; GridWriter then sizes its column by its longest word.
Entry words(const QString &text)
{
    return {text, true, {}, false, false};
}
// A tinted cell that does not wrap, for band names and indices.
Entry band(const QString &text, const QColor &tint)
{
    return {text, false, tint, false, false};
}

struct GridColumn
{
    QString group;    // a heading over neighbouring columns of the same group, or empty
    QStringList head; // one line each
};

// A table that never squeezes: each cell's words stay whole, and the columns that do not fit
// the page's width go on into a further table that repeats the key columns.
struct Grid
{
    std::vector<GridColumn> columns;
    int keys = 1; // the first columns, repeated in every part
    std::vector<std::vector<Entry>> rows;
};

// Turns a Grid into HTML tables that fit m_width. It measures each column's least width with the
// device's font metrics, then packs columns into parts from left to right, each part repeating the
// key columns.
class GridWriter
{
public:
    // The metrics are taken on the target device, so widths come in the same pixels as the page
    // width passed in.
    GridWriter(const QPaintDevice &device, const QFont &font, double width)
        : m_plain(font, &device)
        , m_bold(bolded(font), &device)
        , m_width(width)
    {}

    QString write(const Grid &table) const
    {
        const std::size_t n = table.columns.size();
        // least[c] becomes the widest head line in bold or the widest cell need, whichever is
        // larger, plus one line's height of room for padding and borders.
        std::vector<double> least(n, 0);
        for (std::size_t c = 0; c < n; ++c) {
            for (const QString &line : table.columns[c].head) {
                least[c] = std::max(least[c], m_bold.horizontalAdvance(line));
            }
            for (const auto &row : table.rows) {
                least[c] = std::max(least[c], needed(row[c]));
            }
            least[c] += kRoom * m_plain.height();
        }
        const auto keys = static_cast<std::size_t>(table.keys);
        double keyWidth = 0;
        for (std::size_t c = 0; c < keys; ++c) {
            keyWidth += least[c];
        }
        QString text;
        // One part is written even when no column lies past the keys (from == keys); each further
        // part starts where the last stopped. E.g. key width 100, m_width 500 and three columns of
        // 150: the first part takes two (400; a third would make 550), the second the last.
        for (std::size_t from = keys; from < n || from == keys;) {
            std::vector<std::size_t> part;
            for (std::size_t c = 0; c < keys; ++c) {
                part.push_back(c);
            }
            double used = keyWidth;
            std::size_t c = from;
            // The first column of a part is taken even if it alone overflows, so every pass of the
            // outer loop moves on.
            for (; c < n && (c == from || used + least[c] <= m_width); ++c) {
                used += least[c];
                part.push_back(c);
            }
            text += html(table, part);
            from = c;
            if (from >= n) {
                break;
            }
        }
        return text;
    }

private:
    // Padding, borders and the layout's own rounding, in lines of text.
    static constexpr double kRoom = 1.0;

    static QFont bolded(QFont font)
    {
        font.setBold(true);
        return font;
    }

    // Cell text is HTML, so it is parsed to plain text before measuring: a cell that does not wrap
    // needs its whole width, a wrapping one only its longest space-separated word.
    double needed(const Entry &cell) const
    {
        const QFontMetricsF &metrics = cell.bold ? m_bold : m_plain;
        QTextDocument plain;
        plain.setHtml(cell.text);
        const QString text = plain.toPlainText();
        if (!cell.wraps) {
            return metrics.horizontalAdvance(text);
        }
        double longest = 0;
        for (const QString &piece : text.split(u' ', Qt::SkipEmptyParts)) {
            longest = std::max(longest, metrics.horizontalAdvance(piece));
        }
        return longest;
    }

    // Writes one part: one or two head rows, then each row's cells for the part's columns only, in
    // the part's order.
    static QString html(const Grid &table, const std::vector<std::size_t> &part)
    {
        QString text = QStringLiteral("<table class=\"data\" width=\"100%\" cellspacing=\"0\" "
                                      "cellpadding=\"3\"><thead>");
        // When any column of the part has a group, the head takes two rows: ungrouped columns span
        // both, and each group gets one cell above its members' heads.
        const bool grouped = std::any_of(part.begin(), part.end(), [&](std::size_t c) {
            return !table.columns[c].group.isEmpty();
        });
        const auto head = [&](std::size_t c, const QString &span) {
            const GridColumn &column = table.columns[c];
            return QStringLiteral("<th%1%2><nobr>%3</nobr></th>")
                .arg(span,
                     c == 0 ? QStringLiteral(" align=\"left\"") : QString(),
                     column.head.join(QStringLiteral("</nobr><br><nobr>")));
        };
        text += QStringLiteral("<tr>");
        QString second;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const GridColumn &column = table.columns[part[i]];
            if (!grouped || column.group.isEmpty()) {
                text += head(part[i], grouped ? QStringLiteral(" rowspan=\"2\"") : QString());
                continue;
            }
            int span = 1;
            // Neighbouring columns of the same group in this part are merged; e.g. the inputs'
            // four Origin columns give colspan 4 above four heads in the second row.
            while (i + span < part.size() && table.columns[part[i + span]].group == column.group) {
                ++span;
            }
            text += QStringLiteral("<th colspan=\"%1\"><nobr>%2</nobr></th>")
                        .arg(span)
                        .arg(column.group);
            for (int k = 0; k < span; ++k) {
                second += head(part[i + k], {});
            }
            // Skips the merged columns; the loop's own increment adds the last.
            i += span - 1;
        }
        text += QStringLiteral("</tr>");
        if (grouped) {
            text += QStringLiteral("<tr>") + second + QStringLiteral("</tr>");
        }
        text += QStringLiteral("</thead>");
        for (const auto &row : table.rows) {
            text += QStringLiteral("<tr>");
            for (const std::size_t c : part) {
                const Entry &cell = row[c];
                QString content
                    = cell.bold ? QStringLiteral("<b>%1</b>").arg(cell.text) : cell.text;
                if (!cell.wraps) {
                    // A cell that does not wrap is wrapped in <nobr>, as it was measured as one
                    // line.
                    content = QStringLiteral("<nobr>%1</nobr>").arg(content);
                }
                text += QStringLiteral("<td%1%2>%3</td>")
                            .arg(cell.right ? QStringLiteral(" align=\"right\"") : QString(),
                                 cell.tint.isValid()
                                     ? QStringLiteral(" bgcolor=\"%1\"").arg(cell.tint.name())
                                     : QString(),
                                 content);
            }
            text += QStringLiteral("</tr>");
        }
        return text + QStringLiteral("</table>");
    }

    QFontMetricsF m_plain;
    // Bold metrics, for head lines and bold cells.
    QFontMetricsF m_bold;
    double m_width;
};

// The report's first part: the title, a head table of the job's fields, notes, the reasoning
// behind a duration worked out from a shift, the outside box, then the inputs grid and the
// conditions grid.
QString headPart(const job::Job &job, const GridWriter &tables)
{
    const QString length = html(job::unitLength(job.units));
    const QString weight = html(job::unitWeight(job.units));
    QString text
        = QStringLiteral("<h1>%1</h1>")
              .arg(job.title.empty() ? QStringLiteral("Lifting job assessment") : html(job.title));
    text += QStringLiteral(
                "<table class=\"head\" cellspacing=\"0\" cellpadding=\"2\">"
                "<tr><td><b>Analyst</b></td><td>%1</td><td width=\"30\"></td><td><b>Date</b></td>"
                "<td>%2</td></tr>"
                "<tr><td><b>Units</b></td><td>%3 (%4, %5)</td><td></td><td><b>Duration</b></td>"
                "<td>%6</td></tr>"
                "<tr><td><b>Frequency rule</b></td><td>%7</td><td></td><td><b>Sub-tasks</b></td>"
                "<td>%8</td></tr></table>")
                .arg(job.analyst.empty() ? QStringLiteral("&ndash;") : html(job.analyst),
                     job.date.empty() ? QStringLiteral("&ndash;") : html(job.date),
                     html(job::name(job.units)),
                     weight,
                     length,
                     html(job::name(job.duration)),
                     html(job::name(job.frequencyRule)),
                     QString::number(job.tasks.size()));
    if (!job.notes.empty()) {
        text += QStringLiteral("<p><b>Notes.</b> %1</p>").arg(lines(job.notes));
    }
    if (!job.durationPattern.empty()) {
        QString reasoning;
        // The shift pattern is categorized and each sentence of its reasoning is appended after a
        // space.
        for (const std::string &sentence :
             workpattern::reasoning(workpattern::categorize(job.durationPattern))) {
            reasoning += QLatin1Char(' ') + html(sentence);
        }
        text
            += QStringLiteral("<p class=\"small\"><b>Duration worked out from the shift.</b>%1</p>")
                   .arg(reasoning);
    }
    const job::ConditionFindings findings = job::findConditions(job);
    text += outsideBox(job, findings);

    Grid inputs;
    const QString origin = QStringLiteral("Origin");
    const QString destination = QStringLiteral("Destination");
    // The inputs grid's fourteen columns; the Origin and Destination groups become merged heads
    // over their four columns each.
    inputs.columns = {{{}, {QStringLiteral("Sub-task")}},
                      {{}, {QStringLiteral("Weight"), weight}},
                      {{}, {QStringLiteral("Max."), weight}},
                      {{}, {QStringLiteral("Lifts"), QStringLiteral("/min")}},
                      {origin, {QStringLiteral("H"), length}},
                      {origin, {QStringLiteral("V"), length}},
                      {origin, {QStringLiteral("A"), QStringLiteral("deg.")}},
                      {origin, {QStringLiteral("C")}},
                      {destination, {QStringLiteral("H"), length}},
                      {destination, {QStringLiteral("V"), length}},
                      {destination, {QStringLiteral("A"), QStringLiteral("deg.")}},
                      {destination, {QStringLiteral("C")}},
                      {{}, {QStringLiteral("D"), length}},
                      {{}, {QStringLiteral("Sig."), QStringLiteral("control")}}};
    // Four cells for an end (H, V, A and coupling), or four dashes for an absent end, so every row
    // has as many cells as the grid has columns.
    const auto endCells = [](std::vector<Entry> &row, const std::optional<job::TaskEnd> &end) {
        if (!end) {
            row.insert(row.end(), 4, word(QStringLiteral("&ndash;")));
            return;
        }
        row.push_back(figure(number(end->h)));
        row.push_back(figure(number(end->v)));
        row.push_back(figure(number(end->a)));
        row.push_back(word(html(job::name(end->coupling))));
    };
    for (const job::Task &task : job.tasks) {
        std::vector<Entry> row{words(html(task.name)),
                               figure(number(task.weight)),
                               figure(number(task.maxWeight.value_or(task.weight))),
                               figure(html(job::frequencyText(task.frequency)))};
        endCells(row, task.origin);
        endCells(row, task.destination);
        row.push_back(task.distance ? figure(number(*task.distance))
                                    : word(QStringLiteral("from V")));
        row.push_back(word(task.significantControl ? QStringLiteral("yes") : QStringLiteral("no")));
        inputs.rows.push_back(std::move(row));
    }
    text += QStringLiteral("<h2>Inputs</h2>") + tables.write(inputs);

    // Every condition with its answer, "not checked" among them, so that the reader sees what
    // was and was not looked at.
    Grid conditions;
    conditions.columns
        = {{{}, {QStringLiteral("Condition under which the equation does not apply")}},
           {{}, {QStringLiteral("Present")}}};
    for (const job::ConditionInfo &row : job::conditionTable()) {
        const std::string summary = job::answerSummary(job, row.condition);
        Entry answer = words(html(summary));
        // An answer starting with "yes" marks the condition present and takes the very-high tint;
        // rfind from position 0 tests only the start.
        if (summary.rfind("yes", 0) == 0) {
            answer = band(html(summary), bandColour(job::Band5::VeryHigh));
        }
        conditions.rows.push_back({words(html(row.title)), answer});
    }
    text += QStringLiteral("<h2>Where the equation applies</h2>") + tables.write(conditions);
    text += QStringLiteral(
                "<p class=\"small\">The conditions are NIOSH's (Waters et al. 1993). %1</p>")
                .arg(html(job::combiningRuleText()));
    return text;
}

// The results part: a grid of each assessed end's multipliers, RWL and LI, a grid of each
// sub-task's indices and bands, and the summary table of the job's index. It ends with the heading
// under which paintDocument places the chart.
QString resultsPart(const job::Job &job, const job::JobResult &result, const GridWriter &tables)
{
    const QString weight = html(job::unitWeight(job.units));
    QString text = QStringLiteral(
        "<h2>Results at each end</h2><p class=\"small\">Weight limits are rounded down and "
        "indices up to two decimals, multipliers to three; the JSON and CSV outputs hold every "
        "figure in full. * marks the end that governs.</p>");
    Grid ends;
    // Both Sub-task and End repeat in every part, so each part's rows say which end they show.
    ends.keys = 2;
    ends.columns = {{{}, {QStringLiteral("Sub-task")}}, {{}, {QStringLiteral("End")}}};
    // One column per equation factor in factor order; endRow pushes end.multipliers in the same
    // order, so their count must be kFactorCount.
    for (int f = 0; f < equation::kFactorCount; ++f) {
        ends.columns.push_back(
            {{}, {QString::fromStdString(factorText(static_cast<equation::Factor>(f)))}});
    }
    ends.columns.push_back({{}, {QStringLiteral("RWL"), weight}});
    ends.columns.push_back({{}, {QStringLiteral("LI")}});
    const auto endRow
        = [&](const QString &name, job::End which, const job::EndResult &end, bool governs) {
              std::vector<Entry> row{
                  words(name),
                  word(html(job::name(which)) + (governs ? QStringLiteral(" *") : QString()))};
              // The governing end is starred and bold.
              row.back().bold = governs;
              for (const double m : end.multipliers) {
                  row.push_back(figure(shown(m, figures::Kind::Multiplier)));
              }
              row.push_back(figure(shown(end.rwl, figures::Kind::Limit)));
              // Each LI is tinted by its own five-band interpretation.
              Entry li = band(indexText(end.li), bandColour(job::interpret(end.li).fiveBands));
              li.right = true;
              row.push_back(li);
              ends.rows.push_back(std::move(row));
          };
    Grid indices;
    indices.columns = {{{}, {QStringLiteral("Sub-task")}},
                       {{}, {QStringLiteral("FIRWL"), weight}},
                       {{}, {QStringLiteral("STRWL"), weight}},
                       {{}, {QStringLiteral("FILI")}},
                       {{}, {QStringLiteral("STLI")}},
                       {{}, {QStringLiteral("Limiting"), QStringLiteral("factor")}},
                       {{}, {QStringLiteral("NIOSH 1994")}},
                       {{}, {QStringLiteral("Five bands")}}};
    // result.tasks is indexed like job.tasks.
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const job::TaskResult &r = result.tasks[i];
        const QString name = html(job.tasks[i].name);
        endRow(name, job::End::Origin, r.origin, r.governing == job::End::Origin);
        // A destination row appears only when the sub-task has a result for that end.
        if (r.destination) {
            endRow(
                name, job::End::Destination, *r.destination, r.governing == job::End::Destination);
        }
        Entry fili = band(indexText(r.fili), bandColour(job::interpret(r.fili).fiveBands));
        fili.right = true;
        Entry stli = band(indexText(r.stli), bandColour(r.interpretation.fiveBands));
        stli.right = true;
        stli.bold = true;
        indices.rows.push_back({words(name),
                                figure(shown(r.firwl, figures::Kind::Limit)),
                                figure(shown(r.strwl, figures::Kind::Limit)),
                                fili,
                                stli,
                                word(QString::fromStdString(factorText(r.limitingFactor))),
                                band(html(job::name(r.interpretation.niosh1994)),
                                     bandColour(r.interpretation.niosh1994)),
                                band(html(job::name(r.interpretation.fiveBands)),
                                     bandColour(r.interpretation.fiveBands))});
    }
    text += tables.write(ends);
    text += QStringLiteral("<h2>Indices of each sub-task</h2>") + tables.write(indices);

    QStringList order;
    // result.order holds task indices in the CLI's order.
    for (const int index : result.order) {
        order << html(job.tasks[static_cast<std::size_t>(index)].name);
    }
    // With one sub-task the index is called LI rather than CLI throughout this part.
    const bool single = job.tasks.size() == 1;
    text += QStringLiteral("<h2>%1</h2><table class=\"data\" cellspacing=\"0\" cellpadding=\"3\">"
                           "<tr><th align=\"left\">%2</th><td><b>%3</b></td></tr>"
                           "<tr><th align=\"left\">NIOSH 1994</th>%4</tr>"
                           "<tr><th align=\"left\">Five bands</th>%5</tr>")
                .arg(single ? QStringLiteral("Lifting index")
                            : QStringLiteral("Composite lifting index"),
                     single ? QStringLiteral("LI") : QStringLiteral("CLI"),
                     // A CLI that cannot be computed with the least it can be and why.
                     result.cli
                         ? QStringLiteral("<nobr>%1</nobr>").arg(html(job::cliText(job, result)))
                         : html(job::cliText(job, result)),
                     QStringLiteral("<td bgcolor=\"%1\"><nobr>%2</nobr></td>")
                         .arg(bandColour(result.interpretation.niosh1994).name(),
                              html(job::name(result.interpretation.niosh1994))),
                     QStringLiteral("<td bgcolor=\"%1\"><nobr>%2</nobr></td>")
                         .arg(bandColour(result.interpretation.fiveBands).name(),
                              html(job::name(result.interpretation.fiveBands))));
    if (!single) {
        text += QStringLiteral("<tr><th align=\"left\">Order</th><td>%1%2</td></tr>")
                    .arg(order.join(QStringLiteral(", ")),
                         result.tied ? QStringLiteral(" (tied sub-tasks tried in every order)")
                                     : QString());
    }
    // The conditions line: inside or outside, plus the count not checked when any were not;
    // outside is tinted very high.
    const job::ConditionFindings findings = job::findConditions(job);
    QString conditions = findings.inside()
                             ? QStringLiteral("within the equation's conditions")
                             : QStringLiteral("<b>outside the equation's conditions</b>");
    if (!findings.allChecked()) {
        conditions += QStringLiteral(" as far as checked; ")
                      + QString::number(findings.notChecked.size())
                      + QStringLiteral(" not checked");
    }
    text += QStringLiteral("<tr><th align=\"left\">Conditions</th><td%1>%2</td></tr>")
                .arg(findings.inside() ? QString()
                                       : QStringLiteral(" bgcolor=\"%1\"")
                                             .arg(bandColour(job::Band5::VeryHigh).name()),
                     conditions);
    text += QStringLiteral("</table>");
    // The heading is left open: paintDocument inserts the chart right after this part.
    text += QStringLiteral("<h2>Against the bands</h2>");
    return text;
}

// The scenarios side by side: each scenario's CLI and its change from the baseline, then each
// sub-task's indices and what differs from the baseline's measurements.
QString beforeAndAfterPart(const job::JobFile &file,
                           const job::Comparison &comparison,
                           const GridWriter &tables)
{
    // The introduction quotes the baseline's name; its rule text says in prose what
    // comparisonRules' last two entries say.
    QString text
        = QStringLiteral("<h2>Before and after</h2><p class=\"small\">Each scenario compared "
                         "with the baseline, %1. Each sub-task is matched with the baseline's of "
                         "the same name or, where the baseline has none of its name, with the "
                         "renamed one at its position; the change of the CLI is in whole percent, "
                         "rounded up, so that an improvement never shows larger than it is "
                         "(Sarkelo's rule).</p>")
              .arg(html("\"" + file.scenarios[0].name + "\""));
    Grid scenarios;
    scenarios.columns = {{{}, {QStringLiteral("Scenario")}},
                         {{}, {QStringLiteral("Kind")}},
                         {{}, {QStringLiteral("Date")}},
                         {{}, {QStringLiteral("CLI and its change")}},
                         {{}, {QStringLiteral("NIOSH 1994")}},
                         {{}, {QStringLiteral("Five bands")}}};
    for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
        const job::Scenario &scenario = file.scenarios[s];
        const job::JobResult &result = comparison.results[s];
        // The CLI cell is the same line as in the text output, bold and right-aligned.
        Entry cli = figure(html(cliChangeText(comparison.results[0], result, s == 0)), true);
        scenarios.rows.push_back({words(html(scenario.name)),
                                  word(html(job::name(scenario.kind))),
                                  word(html(scenario.date)),
                                  cli,
                                  band(html(job::name(result.interpretation.niosh1994)),
                                       bandColour(result.interpretation.niosh1994)),
                                  band(html(job::name(result.interpretation.fiveBands)),
                                       bandColour(result.interpretation.fiveBands))});
    }
    text += tables.write(scenarios);
    Grid tasks;
    // Sub-task and Scenario repeat in every part of a wide table.
    tasks.keys = 2;
    tasks.columns = {{{}, {QStringLiteral("Sub-task")}},
                     {{}, {QStringLiteral("Scenario")}},
                     {{}, {QStringLiteral("FILI")}},
                     {{}, {QStringLiteral("STLI")}},
                     {{}, {QStringLiteral("Five bands")}},
                     {{}, {QStringLiteral("Changed from the baseline")}}};
    // The changes texts come from the shared comparison table, read by a running row index; that
    // works because the table lists rows sub-task by sub-task and, within each, scenario by
    // scenario, the order of the loops below.
    const ComparisonTable table = comparisonTable(file, comparison);
    // Finds a column's index by its name; a name not found gives the column count.
    const auto column = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(table.columns.begin(), table.columns.end(), name)
                                        - table.columns.begin());
    };
    std::size_t rowIndex = 0;
    for (const job::ComparedRow &row : comparison.rows) {
        for (std::size_t s = 0; s < file.scenarios.size(); ++s, ++rowIndex) {
            const job::ComparedTask &at = row.scenarios[s];
            const std::vector<Cell> &cells = table.rows[rowIndex];
            const std::string changes(cells[column("changes")].text);
            // An absent sub-task shows dashes and the changes text saying so.
            if (at.task < 0) {
                // The sub-task's name appears only on its baseline row, so each sub-task's rows
                // read as one group.
                tasks.rows.push_back({words(s == 0 ? html(row.name) : QString()),
                                      words(html(file.scenarios[s].name)),
                                      figure(QStringLiteral("-")),
                                      figure(QStringLiteral("-")),
                                      word(QStringLiteral("-")),
                                      words(html(changes))});
                continue;
            }
            const job::TaskResult &r
                = comparison.results[s].tasks[static_cast<std::size_t>(at.task)];
            Entry stli = band(indexText(r.stli), bandColour(r.interpretation.fiveBands));
            stli.right = true;
            stli.bold = true;
            tasks.rows.push_back({words(s == 0 ? html(row.name) : QString()),
                                  words(html(file.scenarios[s].name)),
                                  figure(indexText(r.fili)),
                                  stli,
                                  band(html(job::name(r.interpretation.fiveBands)),
                                       bandColour(r.interpretation.fiveBands)),
                                  words(html(changes))});
        }
    }
    text += QStringLiteral("<h2>Sub-tasks in each scenario</h2>") + tables.write(tasks);
    text += QStringLiteral("<h2>Each scenario against the bands</h2>");
    return text;
}

// The works the rules can cite, each with the words by which a rule's text names it.
struct Source
{
    std::vector<const char *> cues;
    const char *reference;
};
// A reference is listed when any of its cues appears in the cited text; the Sources section
// follows this order.
const Source kSources[] = {
    {{"1993"},
     "Waters, T. R., Putz-Anderson, V., Garg, A. and Fine, L. J. (1993). Revised NIOSH equation "
     "for the design and evaluation of manual lifting tasks. <i>Ergonomics</i> 36(7), "
     "749&ndash;776."},
    {{"NIOSH 1994", "NIOSH Applications Manual"},
     "Waters, T. R., Putz-Anderson, V. and Garg, A. (1994, revised 2021). <i>Applications Manual "
     "for the Revised NIOSH Lifting Equation</i>. DHHS (NIOSH) Publication No. 94-110."},
    {{"2007"},
     "Waters, T. R., Lu, M.-L. and Occhipinti, E. (2007). New procedure for assessing sequential "
     "manual lifting jobs using the revised NIOSH lifting equation. <i>Ergonomics</i> 50(11), "
     "1761&ndash;1770."},
    {{"Fox, Lu"},
     "Fox, R. R., Lu, M.-L., Occhipinti, E. and Jaeger, M. (2019). Understanding outcome metrics "
     "of the revised NIOSH lifting equation. <i>Applied Ergonomics</i> 81, 102897."},
    {{"ISO 11228-1"},
     "ISO 11228-1:2021. Ergonomics &ndash; Manual handling &ndash; Part 1: Lifting, lowering and "
     "carrying."},
};

// The closing part: each sub-task's share of the CLI (with several sub-tasks only), whether one
// change alone reaches the target, then each sub-task's targets with its notes, photos and
// warnings, the rules that applied and their sources.
QString closingPart(const job::Job &job,
                    const job::JobResult &result,
                    const GridWriter &tables,
                    double cliTarget,
                    const std::vector<std::vector<QString>> &photos)
{
    // The redesign is worked out against cliTarget, the CLI the changes aim at.
    const job::JobRedesign redesign = job::redesignJob(job, result, cliTarget);
    const bool single = job.tasks.size() == 1;
    const QString index = single ? QStringLiteral("LI") : QStringLiteral("CLI");
    const QString target = QString::fromStdString(job::cliTargetText(cliTarget));
    QString text = QStringLiteral("<h2>What to change</h2>");
    if (!single) {
        text += QStringLiteral("<p class=\"small\">Each sub-task's part of the CLI, in the CLI's "
                               "order: what it adds (the first its STLI) and the CLI of the job "
                               "without it.</p>");
        Grid parts;
        parts.columns = {{{}, {QStringLiteral("Sub-task")}},
                         {{}, {QStringLiteral("Adds")}},
                         {{}, {QStringLiteral("CLI without it")}}};
        for (const job::Contribution &c : redesign.contributions) {
            parts.rows.push_back(
                {words(html(job.tasks[static_cast<std::size_t>(c.task)].name)),
                 figure(c.increment ? indexText(c.increment) : QStringLiteral("-")),
                 figure(indexText(c.cliWithout))});
        }
        text += tables.write(parts);
    }
    // At or under the target nothing needs to change; a CLI that cannot be computed never takes
    // this branch.
    if (result.cli && *result.cli <= cliTarget) {
        text += QStringLiteral("<p>The %1 is at most <nobr>%2</nobr>: nothing needs to change.</p>")
                    .arg(index, target);
    } else if (redesign.changes.empty()) {
        text += QStringLiteral("<p>No single change brings the %1 to at most <nobr>%2</nobr>: "
                               "change more than one factor or sub-task.</p>")
                    .arg(index, target);
    } else {
        text += QStringLiteral("<p>Each of these changes alone brings the %1 to at most "
                               "<nobr>%2</nobr>:</p><ul>")
                    .arg(index, target);
        for (const job::RedesignTarget &change : redesign.changes) {
            text += QStringLiteral("<li>%1</li>").arg(html(job::describe(change, job)));
        }
        text += QStringLiteral("</ul>");
    }
    text += QStringLiteral("<p class=\"small\">%1</p>").arg(html(job::jobChangesRule(cliTarget)));

    text += QStringLiteral("<h2>Redesign targets</h2><p class=\"small\">For each factor alone, "
                           "the values with which the sub-task, evaluated again through the "
                           "whole equation, has an LI of at most 1.0 at every assessed end.</p>");
    // photos[i] belongs to task i, as paintDocument builds it.
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const job::TaskResult &r = result.tasks[i];
        text += QStringLiteral("<h3>%1 (LI <nobr>%2</nobr>)</h3>")
                    .arg(html(job.tasks[i].name), indexText(r.li));
        if (const auto outside = job::outsideForTask(job, i); !outside.empty()) {
            text += QStringLiteral("<p><b>Outside the equation's conditions:</b> %1</p>")
                        .arg(html(job::titlesText(outside)));
        }
        if (!job.tasks[i].notes.empty()) {
            text += QStringLiteral("<p><b>Notes.</b> %1</p>").arg(lines(job.tasks[i].notes));
        }
        // Photos go under the notes and before the targets.
        text += photosHtml(job.tasks[i], photos[i]);
        text += QStringLiteral("<ul>");
        for (const job::RedesignTarget &target : r.redesign) {
            text += QStringLiteral("<li>%1</li>").arg(html(job::describe(target, job.units)));
        }
        text += QStringLiteral("</ul>");
        if (!r.warnings.empty()) {
            text += QStringLiteral("<p>Warnings:</p><ul>");
            for (const job::TaskWarning &warning : r.warnings) {
                text += QStringLiteral("<li>%1</li>")
                            .arg(html(job::describe(warning, job.tasks[i], job.units)));
            }
            text += QStringLiteral("</ul>");
        }
    }
    text += QStringLiteral("<h2>Rules that applied</h2><ol class=\"small\">");
    // The table of conditions is NIOSH's, from the equation's paper.
    std::string cited = "Waters et al. 1993\n";
    // Each rule's text is listed and also appended to cited, which is then searched for each
    // source's cues.
    for (const job::Rule rule : appliedRules(result)) {
        const std::string description = job::describe(rule, job.units);
        cited += description + '\n';
        text += QStringLiteral("<li>%1</li>").arg(html(description));
    }
    text += QStringLiteral("</ol>");
    QString sources;
    for (const Source &source : kSources) {
        // A cue found anywhere in the cited text adds its reference, once per source.
        if (std::any_of(source.cues.begin(), source.cues.end(), [&](const char *cue) {
                return cited.find(cue) != std::string::npos;
            })) {
            sources += QStringLiteral("<p class=\"small\">%1</p>")
                           .arg(QString::fromUtf8(source.reference));
        }
    }
    if (!sources.isEmpty()) {
        text += QStringLiteral("<h2>Sources</h2>") + sources;
    }
    return text;
}

// Where a top-level element's first lines end: the first two lines of a paragraph, the header
// and first row of a table (taken as four lines of its text), the whole of a chart.
double firstLinesEnd(QTextDocument &document, QTextFrame::iterator it, double line)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    if (QTextFrame *frame = it.currentFrame()) {
        // A frame, here a table, counts as four lines from its top.
        return layout->frameBoundingRect(frame).top() + (4 * line);
    }
    const QTextBlock block = it.currentBlock();
    const QTextLayout *lines = block.layout();
    // A block with no laid-out lines counts as a whole.
    if (lines->lineCount() == 0) {
        return layout->blockBoundingRect(block).bottom();
    }
    // The end of the block's second line, or of its first when it has only one.
    const QTextLine last = lines->lineAt(std::min(1, lines->lineCount() - 1));
    return lines->position().y() + last.rect().bottom();
}

// Page breaks that leave no heading at the foot of a page without what it heads, and no last
// page of one or two lines. The layout moves each line that does not fit to the next page; the
// breaks are set before a heading (or a last paragraph) and the layout is run again until
// nothing moves, a few rounds at most.
void keepTogether(QTextDocument &document, double line)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    const double height = document.pageSize().height();
    // Turns a document y into a page index from 0; e.g. with a page height of 1000, y 2500 is on
    // page 2.
    const auto pageOf = [&](double y) { return static_cast<int>(std::floor(y / height)); };
    const auto breakBefore = [&](const QTextBlock &block) {
        QTextCursor cursor(block);
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.mergeBlockFormat(format);
    };
    // A few rounds, and one more for each photo, which may need a break of its own.
    int rounds = 8;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        rounds += ReportPhotos::holdsPhoto(block) ? 1 : 0;
    }
    // Each round sets at most one break and starts again, since a break moves everything after it;
    // a round that sets none goes on to the last-page check.
    for (int round = 0; round < rounds; ++round) {
        bool moved = false;
        QTextFrame *root = document.rootFrame();
        QTextBlock lastBlock;
        for (auto it = root->begin(); !it.atEnd(); ++it) {
            const QTextBlock block = it.currentBlock();
            // A photo and its caption on one page, never parted or cut. In reading order with
            // the headings: a break set for a page that an earlier break changes would leave a
            // gap.
            if (block.isValid() && ReportPhotos::holdsPhoto(block)
                && block.blockFormat().pageBreakPolicy() == QTextFormat::PageBreak_Auto) {
                const QRectF box = layout->blockBoundingRect(block);
                // A photo already at its page's top is left as it is even when it runs over, as a
                // break before it could not help.
                const bool atTop = box.top() - (pageOf(box.top()) * height) < line;
                if (!atTop && pageOf(box.top()) != pageOf(box.bottom() - 1)) {
                    breakBefore(block);
                    moved = true;
                    // Positions after this break are out of date until the layout runs again.
                    break;
                }
                continue;
            }
            // Only headings still on automatic breaks are checked; one already given a break is
            // passed over.
            if (!block.isValid() || block.blockFormat().headingLevel() == 0
                || block.blockFormat().pageBreakPolicy() != QTextFormat::PageBreak_Auto) {
                continue;
            }
            auto next = it;
            ++next;
            if (next.atEnd()) {
                continue;
            }
            // A heading right after, or a lead-in of a line or two, goes with the heading to
            // what it introduces.
            for (int hop = 0; hop < 2 && next.currentBlock().isValid(); ++hop) {
                const QTextBlock lead = next.currentBlock();
                auto after = next;
                // The hop stops at a list, at a paragraph of more than two lines, or at the end,
                // so next points at what the heading introduces.
                if (++after;
                    after.atEnd() || lead.textList() != nullptr
                    || (lead.blockFormat().headingLevel() == 0 && lead.layout()->lineCount() > 2)) {
                    break;
                }
                next = after;
            }
            const double top = layout->blockBoundingRect(block).top();
            const bool atPageTop = top - (pageOf(top) * height) < line;
            // A break is set when the heading's page differs from the page on which the first
            // lines of what it introduces end; e.g. a heading at the foot of page 2 whose table's
            // header row falls on page 3.
            if (!atPageTop && pageOf(top) != pageOf(firstLinesEnd(document, next, line) - 1)) {
                breakBefore(block);
                moved = true;
                break;
            }
        }
        if (moved) {
            continue;
        }
        // The last page: at least three lines, taken from the page before where it has them.
        for (auto it = root->begin(); !it.atEnd(); ++it) {
            // The last block holding any text.
            if (it.currentBlock().isValid() && !it.currentBlock().text().isEmpty()) {
                lastBlock = it.currentBlock();
            }
        }
        if (!lastBlock.isValid()) {
            return;
        }
        const double bottom = layout->blockBoundingRect(lastBlock).bottom();
        const int last = pageOf(bottom - 1);
        // Stops on a document of one page, or when the last page already holds 3.5 lines or more.
        if (last == 0 || bottom - (last * height) >= 3.5 * line) {
            return;
        }
        // The latest block that starts on the page before, below its top, with room for three
        // lines after it on that page.
        QTextBlock chosen;
        QTextBlock previous;
        for (auto it = root->begin(); !it.atEnd(); ++it) {
            QTextBlock block = it.currentBlock();
            const QTextBlock before = std::exchange(previous, block);
            if (!block.isValid()) {
                continue;
            }
            // What follows a heading takes its heading along.
            if (before.isValid() && before.blockFormat().headingLevel() > 0) {
                block = before;
            }
            const double top = layout->blockBoundingRect(block).top();
            // Candidates start on the page before, more than a line below its top and more than
            // three lines above its foot; the last one found wins.
            if (pageOf(top) == last - 1 && top > ((last - 1) * height) + line
                && top < (last * height) - (3 * line)) {
                chosen = block;
            }
        }
        if (!chosen.isValid()) {
            return;
        }
        breakBefore(chosen);
        // What follows now fits on the last page with it: an earlier break there would part it.
        for (QTextBlock block = chosen.next(); block.isValid(); block = block.next()) {
            if (block.blockFormat().pageBreakPolicy() != QTextFormat::PageBreak_Auto) {
                QTextCursor cursor(block);
                QTextBlockFormat format = block.blockFormat();
                format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
                cursor.setBlockFormat(format);
            }
        }
    }
}

} // namespace

// US units default to Letter paper, all others to A4.
Paper defaultPaper(job::Units units)
{
    return units == job::Units::Us ? Paper::Letter : Paper::A4;
}

namespace {

// A report drawn by `paint` as the bytes of a PDF file.
std::string pdfOf(const std::string &title,
                  Paper paper,
                  const std::function<bool(QPagedPaintDevice &)> &paint)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        // The logical DPI from which paintDocument derives page sizes and millimetres.
        writer.setResolution(600);
        writer.setTitle(plainText(title.empty() ? "Lifting job assessment"
                                                : job::shortened(title, job::kShownNameChars)));
        writer.setCreator(QStringLiteral("sarkelo-cli %1").arg(QStringLiteral(SARKELO_VERSION)));
        // Portrait with 15 mm margins on every side; paintDocument draws inside them through
        // paintRectPixels.
        writer.setPageLayout(
            QPageLayout(QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4),
                        QPageLayout::Portrait,
                        QMarginsF(15, 15, 15, 15),
                        QPageLayout::Millimeter));
        // A painter that cannot begin or end turns into an exception here.
        if (!paint(writer)) {
            throw std::runtime_error("cannot draw the report");
        }
    } // the writer finishes the file as it goes
    // The buffer is read only after the writer's scope has closed.
    const QByteArray &bytes = pdf.data();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

// One job's report as PDF bytes, without any comparison.
std::string reportPdf(const job::Job &job,
                      const job::JobResult &result,
                      Paper paper,
                      double cliTarget)
{
    return pdfOf(job.title, paper, [&](QPagedPaintDevice &device) {
        return paintReport(device, job, result, cliTarget);
    });
}

void writeReport(const std::string &path,
                 const job::Job &job,
                 const job::JobResult &result,
                 Paper paper,
                 double cliTarget)
{
    // The whole PDF is built in memory first, then written through AtomicOutput and committed.
    AtomicOutput output(path);
    output.write(reportPdf(job, result, paper, cliTarget));
    output.commit();
}

namespace {

// The report of `job`, with the scenarios of `file` compared when it has more than one.
bool paintDocument(QPagedPaintDevice &device,
                   const job::Job &whole,
                   const job::JobResult &result,
                   double cliTarget,
                   const job::JobFile *file,
                   const job::Comparison *comparison)
{
    // All shown text comes from the shortened copy; result still indexes its tasks alike.
    const job::Job job = shownJob(whole);
    // A printer reports its resolution as its logical dots per inch, as the PDF writer does.
    const int resolution = device.logicalDpiY();
    // The page area inside the margins, in device pixels.
    const QRectF page = device.pageLayout().paintRectPixels(resolution);
    const double dotsPerMm = resolution / 25.4;
    // 8 mm at the page's foot is kept for the footer and taken off the document's page height.
    const double footer = 8 * dotsPerMm;

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.5);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(page.width(), page.height() - footer));
    document.setDefaultStyleSheet(QStringLiteral(
        "h1 { font-size: 15pt; margin-bottom: 6px; } h2 { font-size: 11pt; margin-top: 14px; "
        "margin-bottom: 4px; } table.data { border-color: #808080; border-style: solid; "
        "border-width: 1px; } th { background-color: #e8e8e8; font-size: 7.5pt; } "
        "td { font-size: 7.5pt; } .small { font-size: 7.5pt; color: #404040; }"));

    // The charts and photos are owned here while the layout gets plain pointers; they must live
    // until the drawing at the end of this function.
    auto chart = std::make_unique<ChartObject>();
    chart->width = page.width();
    chart->dotsPerMm = dotsPerMm;
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        // One bar per sub-task's STLI, then one for the CLI, called LI when there is a single
        // sub-task.
        chart->bars.push_back({QStringLiteral("STLI ") + plainText(job.tasks[i].name),
                               result.tasks[i].stli,
                               result.tasks[i].interpretation.fiveBands,
                               std::nullopt});
    }
    chart->bars.push_back({job.tasks.size() == 1 ? QStringLiteral("LI") : QStringLiteral("CLI"),
                           result.cli,
                           result.interpretation.fiveBands,
                           std::nullopt});
    // A CLI that cannot be computed is drawn from its lower bound, hatched.
    if (!result.cli) {
        chart->bars.back().label += QStringLiteral(" (not computable)");
        chart->bars.back().atLeast = result.cliLowerBound;
    }
    document.documentLayout()->registerHandler(ChartObject::kType, chart.get());

    // Two photos of the usual 4:3 fit a page's height with their captions and the text around.
    auto photos = std::make_unique<ReportPhotos>();
    // Each photo is fitted into 60% of the width and 32% of the text height; e.g. on A4 with 15 mm
    // margins, 108 mm by about 83 mm.
    const QSizeF photoBox(page.width() * 0.6, (page.height() - footer) * 0.32);
    std::vector<std::vector<QString>> photoNames;
    for (const job::Task &task : job.tasks) {
        std::vector<QString> &names = photoNames.emplace_back();
        for (const job::Photo &photo : task.photos) {
            const QImage image = photoImage(photo);
            // An image that cannot be loaded gets an empty name, which photosHtml turns into a
            // note.
            names.push_back(image.isNull() ? QString() : photos->add(image, photoBox));
        }
    }

    QFont cellFont = font;
    cellFont.setPointSizeF(7.5);
    // Tables are measured in the 7.5 pt cell font against the whole text width.
    const GridWriter tables(device, cellFont, page.width());
    QTextCursor cursor(&document);
    cursor.insertHtml(headPart(job, tables) + resultsPart(job, result, tables));
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat()); // not of the heading before
    QTextCharFormat chartFormat;
    chartFormat.setObjectType(ChartObject::kType);
    // The object replacement character carrying the chart's type is where the layout asks
    // ChartObject for its size and drawing.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), chartFormat);
    cursor.insertBlock();
    const QString caption
        = QStringLiteral("<p class=\"small\">The STLI of each sub-task and the %1 "
                         "against the five bands' limits (1.0, 1.5, 2.0, 3.0).</p>")
              .arg(job.tasks.size() == 1 ? QStringLiteral("LI") : QStringLiteral("CLI"));
    // Before and after: the scenarios compared, and the CLI of each against the bands.
    auto scenarioChart = std::make_unique<ChartObject>();
    // The comparison appears only with both pointers and more than one scenario.
    const bool compared = file != nullptr && comparison != nullptr && file->scenarios.size() > 1;
    if (compared) {
        // Its own object type: the sub-tasks' chart and the photos (photoimage.h) have theirs.
        constexpr int kScenarioChart = QTextFormat::UserObject + 3;
        static_assert(kScenarioChart != ChartObject::kType
                      && kScenarioChart != ReportPhotos::kType);
        scenarioChart->width = page.width();
        scenarioChart->dotsPerMm = dotsPerMm;
        for (std::size_t s = 0; s < file->scenarios.size(); ++s) {
            const job::JobResult &each = comparison->results[s];
            ChartObject::Bar bar{QStringLiteral("CLI ") + plainText(file->scenarios[s].name),
                                 each.cli,
                                 each.interpretation.fiveBands,
                                 std::nullopt};
            if (!each.cli) {
                bar.atLeast = each.cliLowerBound;
            }
            scenarioChart->bars.push_back(std::move(bar));
        }
        document.documentLayout()->registerHandler(kScenarioChart, scenarioChart.get());
        // The first chart's caption goes right after it, in both branches.
        cursor.insertHtml(caption + beforeAndAfterPart(*file, *comparison, tables));
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QTextCharFormat format;
        format.setObjectType(kScenarioChart);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        cursor.insertBlock();
        cursor.insertHtml(QStringLiteral("<p class=\"small\">The CLI of each scenario against "
                                         "the five bands' limits (1.0, 1.5, 2.0, 3.0).</p>")
                          + closingPart(job, result, tables, cliTarget, photoNames));
    } else {
        cursor.insertHtml(caption + closingPart(job, result, tables, cliTarget, photoNames));
    }
    // Photos are placed before keepTogether, so their blocks have their sizes and are found by
    // holdsPhoto.
    photos->place(document);
    // The line height for the break rules is that of the cell font.
    keepTogether(document, QFontMetricsF(cellFont, &device).lineSpacing());

    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The page count and height are read after keepTogether, whose breaks may add pages.
    const int pages = document.pageCount();
    const double height = document.pageSize().height();
    QFont footerFont = font;
    footerFont.setPointSizeF(7);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) {
            device.newPage();
        }
        painter.save();
        // Each page shifts the document up by the pages before it and clips to this page's slice.
        painter.translate(0, -height * i);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, height * i, page.width(), height);
        painter.setClipRect(context.clip);
        // A line the layout moved to the next page starts exactly at this page's foot, which the
        // layout's own test counts as inside: it would be written here too, unseen under the
        // clip, and found twice by a search or a screen reader.
        context.clip.setHeight(height - 0.5);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(footerFont);
        painter.setPen(QColor(0x40, 0x40, 0x40));
        // The footer fills the lower 60% of the 8 mm strip: a version line on the left, the page
        // number on the right.
        const QRectF line(0, page.height() - footer * 0.6, page.width(), footer * 0.6);
        painter.drawText(line,
                         Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("Sarkelo %1, revised NIOSH lifting equation")
                             .arg(QStringLiteral(SARKELO_VERSION)));
        painter.drawText(line,
                         Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("page %1 of %2").arg(i + 1).arg(pages));
    }
    // False when the painter cannot finish, which pdfOf turns into an exception.
    return painter.end();
}

} // namespace

// A single job, with no comparison.
bool paintReport(QPagedPaintDevice &device,
                 const job::Job &job,
                 const job::JobResult &result,
                 double cliTarget)
{
    return paintDocument(device, job, result, cliTarget, nullptr, nullptr);
}

bool paintReport(QPagedPaintDevice &device,
                 const job::JobFile &file,
                 const job::Comparison &comparison,
                 double cliTarget)
{
    // The baseline's own sections show its redesign targets, which a comparison leaves out.
    const job::Job baseline = job::scenarioJob(file, 0);
    // The baseline job is evaluated here for its own sections; the comparison's results feed only
    // the before-and-after part and its chart.
    return paintDocument(device, baseline, job::evaluate(baseline), cliTarget, &file, &comparison);
}

// The comparison's report as PDF bytes, titled by the file's job title.
std::string reportPdf(const job::JobFile &file,
                      const job::Comparison &comparison,
                      Paper paper,
                      double cliTarget)
{
    return pdfOf(file.job.title, paper, [&](QPagedPaintDevice &device) {
        return paintReport(device, file, comparison, cliTarget);
    });
}

} // namespace sarkelo::output

#include "jobreport.moc"

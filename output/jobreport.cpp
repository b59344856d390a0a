#include "jobreport.h"

#include "atomicoutput.h"
#include "bandpalette.h"
#include "jobtable.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace sarkelo::output {

namespace {

QString html(const std::string &text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}
QString html(std::string_view text)
{
    return html(std::string(text));
}
QString number(double value)
{
    return QString::fromStdString(roundedText(value));
}
QString number(const std::optional<double> &value)
{
    return value ? number(*value) : QStringLiteral("&ndash;");
}

// The bar chart, drawn as vectors where the text layout places it: one bar of STLI per
// sub-task and one of the CLI, over the five bands' limits.
class ChartObject final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kType = QTextFormat::UserObject + 1;
    struct Bar
    {
        QString label;
        std::optional<double> value;
        job::Band5 band;
        QString missing = QStringLiteral("not computable"); // shown when there is no value
    };
    std::vector<Bar> bars;
    double width = 0; // device pixels
    double dotsPerMm = 1;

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
        painter->save();
        const double mm = dotsPerMm;
        const double labelWidth = 45 * mm;
        const double left = rect.left() + labelWidth;
        const double right = rect.right() - 18 * mm;
        double top = rect.top() + 2 * mm;
        double scaleMax = 4.0;
        for (const Bar &bar : bars) {
            if (bar.value) {
                scaleMax = std::max(scaleMax, std::ceil(*bar.value));
            }
        }
        const auto x = [&](double value) { return left + (right - left) * value / scaleMax; };
        const double chartBottom = top + 7 * mm * static_cast<double>(bars.size());

        // The bands as tinted strips behind the bars.
        const double limits[] = {0, 1.0, 1.5, 2.0, 3.0, scaleMax};
        for (int band = 0; band < 5; ++band) {
            QColor tint = bandColour(static_cast<job::Band5>(band));
            tint.setAlpha(90);
            painter->fillRect(
                QRectF(QPointF(x(limits[band]), top), QPointF(x(limits[band + 1]), chartBottom)),
                tint);
        }
        QFont font = document->defaultFont();
        font.setPointSizeF(7.5);
        painter->setFont(font);
        painter->setPen(QPen(Qt::black, 0.2 * mm));
        for (const double limit : {1.0, 1.5, 2.0, 3.0}) {
            painter->drawLine(QPointF(x(limit), top), QPointF(x(limit), chartBottom + 1 * mm));
            painter->drawText(QRectF(x(limit) - 5 * mm, chartBottom + 1 * mm, 10 * mm, 4 * mm),
                              Qt::AlignCenter,
                              number(limit));
        }
        painter->drawText(QRectF(x(scaleMax) - 5 * mm, chartBottom + 1 * mm, 10 * mm, 4 * mm),
                          Qt::AlignCenter,
                          number(scaleMax));

        for (const Bar &bar : bars) {
            painter->setPen(Qt::black);
            painter->drawText(
                QRectF(rect.left(), top, labelWidth - 2 * mm, 6 * mm),
                Qt::AlignRight | Qt::AlignVCenter,
                painter->fontMetrics().elidedText(
                    bar.label, Qt::ElideRight, static_cast<int>(labelWidth - 3 * mm)));
            if (bar.value) {
                const double end = x(std::min(*bar.value, scaleMax));
                painter->fillRect(QRectF(QPointF(left, top + 1 * mm), QPointF(end, top + 5 * mm)),
                                  bandColour(bar.band).darker(130));
                painter->drawText(QRectF(end + 1 * mm, top, 17 * mm, 6 * mm),
                                  Qt::AlignLeft | Qt::AlignVCenter,
                                  number(*bar.value));
            } else {
                painter->drawText(QRectF(left + 1 * mm, top, 60 * mm, 6 * mm),
                                  Qt::AlignLeft | Qt::AlignVCenter,
                                  bar.missing);
            }
            top += 7 * mm;
        }
        painter->setPen(QPen(Qt::black, 0.3 * mm));
        painter->drawLine(QPointF(left, rect.top() + 2 * mm), QPointF(left, chartBottom));
        painter->restore();
    }
};

QString bandCell(const job::Interpretation &interpretation)
{
    return QStringLiteral("<td bgcolor=\"%1\">%2</td><td bgcolor=\"%3\">%4</td>")
        .arg(bandColour(interpretation.niosh1994).name(),
             html(job::name(interpretation.niosh1994)),
             bandColour(interpretation.fiveBands).name(),
             html(job::name(interpretation.fiveBands)));
}

QString endCells(const job::TaskEnd &end)
{
    return QStringLiteral("<td align=\"right\">%1</td><td align=\"right\">%2</td>"
                          "<td align=\"right\">%3</td><td>%4</td>")
        .arg(number(end.h), number(end.v), number(end.a), html(job::name(end.coupling)));
}

QString headPart(const job::Job &job)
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
        text += QStringLiteral("<p><b>Notes.</b> %1</p>").arg(html(job.notes));
    }

    text += QStringLiteral(
                "<h2>Inputs</h2><table class=\"data\" width=\"100%\" cellspacing=\"0\" "
                "cellpadding=\"3\"><tr><th rowspan=\"2\" align=\"left\">Sub-task</th>"
                "<th rowspan=\"2\">Weight<br>%1</th><th rowspan=\"2\">Max.<br>%1</th>"
                "<th rowspan=\"2\">Lifts<br>/min</th>"
                "<th colspan=\"4\">Origin</th><th colspan=\"4\">Destination</th>"
                "<th rowspan=\"2\">D<br>%2</th><th rowspan=\"2\">Sig.<br>control</th></tr>"
                "<tr><th>H</th><th>V</th><th>A</th><th>C</th>"
                "<th>H</th><th>V</th><th>A</th><th>C</th></tr>")
                .arg(weight, length);
    for (const job::Task &task : job.tasks) {
        text += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td><td align=\"right\">%3"
                               "</td><td align=\"right\">%4</td>%5%6<td align=\"right\">%7</td>"
                               "<td>%8</td></tr>")
                    .arg(html(task.name),
                         number(task.weight),
                         number(task.maxWeight.value_or(task.weight)),
                         html(job::frequencyText(task.frequency)),
                         endCells(task.origin),
                         task.destination ? endCells(*task.destination)
                                          : QStringLiteral("<td colspan=\"4\">&ndash;</td>"),
                         task.distance ? number(*task.distance) : QStringLiteral("from V"),
                         task.significantControl ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    text += QStringLiteral("</table>");
    return text;
}

QString resultsPart(const job::Job &job, const job::JobResult &result)
{
    const QString weight = html(job::unitWeight(job.units));
    QString text
        = QStringLiteral("<h2>Results</h2><p class=\"small\">Multipliers at the governing end. "
                         "Values rounded to three decimals; the JSON and CSV outputs hold them in "
                         "full.</p><table class=\"data\" width=\"100%\" cellspacing=\"0\" "
                         "cellpadding=\"3\"><tr><th align=\"left\" width=\"16%\">Sub-task</th><th "
                         "width=\"10%\">End</th>"
                         "<th>HM</th><th>VM</th><th>DM</th><th>AM</th><th>FM</th><th>CM</th>"
                         "<th>FIRWL<br>%1</th><th>STRWL<br>%1</th><th>FILI</th><th>STLI</th>"
                         "<th>Limiting</th><th>NIOSH 1994</th><th>Five bands</th></tr>")
              .arg(weight);
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const job::TaskResult &r = result.tasks[i];
        const job::EndResult &end
            = r.governing == job::End::Destination && r.destination ? *r.destination : r.origin;
        QString multipliers;
        for (const double m : end.multipliers) {
            multipliers += QStringLiteral("<td align=\"right\">%1</td>").arg(number(m));
        }
        text += QStringLiteral("<tr><td>%1</td><td>%2</td>%3<td align=\"right\">%4</td>"
                               "<td align=\"right\">%5</td><td align=\"right\">%6</td>"
                               "<td align=\"right\"><b>%7</b></td><td>%8</td>%9</tr>")
                    .arg(html(job.tasks[i].name),
                         html(job::name(r.governing)),
                         multipliers,
                         number(r.firwl),
                         number(r.strwl),
                         number(r.fili),
                         number(r.stli),
                         html(job::name(r.limitingFactor)),
                         bandCell(r.interpretation));
    }
    text += QStringLiteral("</table>");

    QStringList order;
    for (const int index : result.order) {
        order << html(job.tasks[static_cast<std::size_t>(index)].name);
    }
    text += QStringLiteral("<h2>Composite lifting index</h2><table class=\"data\" "
                           "cellspacing=\"0\" cellpadding=\"3\"><tr><th align=\"left\">CLI</th>"
                           "<td align=\"right\"><b>%1</b></td>%2</tr>")
                .arg(result.cli ? number(*result.cli) : QStringLiteral("not computable"),
                     bandCell(result.interpretation));
    if (!result.cli) {
        text += QStringLiteral("<tr><th align=\"left\">Why</th><td colspan=\"3\">%1</td></tr>"
                               "<tr><th align=\"left\">Lower bound</th><td colspan=\"3\">%2</td>"
                               "</tr>")
                    .arg(result.reason ? html(job::describe(*result.reason, job)) : QString(),
                         result.cliLowerBound ? number(*result.cliLowerBound)
                                              : QStringLiteral("none"));
    }
    text += QStringLiteral("<tr><th align=\"left\">Order</th><td colspan=\"3\">%1%2</td></tr>"
                           "</table>")
                .arg(order.join(QStringLiteral(", ")),
                     result.tied ? QStringLiteral(" (tied sub-tasks tried in every order)")
                                 : QString());
    text += QStringLiteral("<p class=\"small\">STLI of each sub-task and the CLI against the "
                           "five bands' limits (1.0, 1.5, 2.0, 3.0):</p>");
    return text;
}

QString closingPart(const job::Job &job, const job::JobResult &result)
{
    QString text = QStringLiteral("<h2>Redesign targets</h2><p class=\"small\">For each factor "
                                  "alone, every other multiplier held as it is, the value with "
                                  "which the sub-task's LI would be at most 1.0.</p>");
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        const job::TaskResult &r = result.tasks[i];
        text += QStringLiteral("<p><b>%1</b> (LI %2)</p><ul>")
                    .arg(html(job.tasks[i].name), number(r.li));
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
    for (const job::Rule rule : appliedRules(result)) {
        text += QStringLiteral("<li>%1</li>").arg(html(job::describe(rule, job.units)));
    }
    text += QStringLiteral("</ol>");
    // The sources the rules name, by title.
    text += QStringLiteral(
        "<h2>Sources</h2><p class=\"small\">Waters, T. R., Putz-Anderson, V., Garg, A. and Fine, "
        "L. J. (1993). Revised NIOSH equation for the design and evaluation of manual lifting "
        "tasks. <i>Ergonomics</i> 36(7), 749&ndash;776.<br>Waters, T. R., Putz-Anderson, V. and "
        "Garg, A. (1994, revised 2021). <i>Applications Manual for the Revised NIOSH Lifting "
        "Equation</i>. DHHS (NIOSH) Publication No. 94-110.<br>Waters, T. R., Lu, M.-L. and "
        "Occhipinti, E. (2007). New procedure for assessing sequential manual lifting jobs using "
        "the revised NIOSH lifting equation. <i>Ergonomics</i> 50(11), 1761&ndash;1770.<br>Fox, "
        "R. R., Lu, M.-L., Occhipinti, E. and Jaeger, M. (2019). Understanding outcome metrics of "
        "the revised NIOSH lifting equation. <i>Applied Ergonomics</i> 81, 102897.<br>ISO "
        "11228-1:2021. Ergonomics &ndash; Manual handling &ndash; Part 1: Lifting, lowering and "
        "carrying.</p>");
    return text;
}

} // namespace

Paper defaultPaper(job::Units units)
{
    return units == job::Units::Us ? Paper::Letter : Paper::A4;
}

std::string reportPdf(const job::Job &job, const job::JobResult &result, Paper paper)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(600);
        writer.setTitle(
            QString::fromStdString(job.title.empty() ? "Lifting job assessment" : job.title));
        writer.setCreator(QStringLiteral("sarkelo-cli %1").arg(QStringLiteral(SARKELO_VERSION)));
        writer.setPageLayout(
            QPageLayout(QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4),
                        QPageLayout::Portrait,
                        QMarginsF(15, 15, 15, 15),
                        QPageLayout::Millimeter));
        if (!paintReport(writer, job, result)) {
            throw std::runtime_error("cannot draw the report");
        }
    } // the writer finishes the file as it goes
    const QByteArray &bytes = pdf.data();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

void writeReport(const std::string &path,
                 const job::Job &job,
                 const job::JobResult &result,
                 Paper paper)
{
    AtomicOutput output(path);
    writeAll(output.file(), reportPdf(job, result, paper));
    output.commit();
}

bool paintReport(QPagedPaintDevice &device, const job::Job &job, const job::JobResult &result)
{
    // A printer reports its resolution as its logical dots per inch, as the PDF writer does.
    const int resolution = device.logicalDpiY();
    const QRectF page = device.pageLayout().paintRectPixels(resolution);
    const double dotsPerMm = resolution / 25.4;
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

    auto chart = std::make_unique<ChartObject>();
    chart->width = page.width();
    chart->dotsPerMm = dotsPerMm;
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        chart->bars.push_back({QStringLiteral("STLI ") + QString::fromStdString(job.tasks[i].name),
                               result.tasks[i].stli,
                               result.tasks[i].interpretation.fiveBands});
    }
    chart->bars.push_back({QStringLiteral("CLI"), result.cli, result.interpretation.fiveBands});
    if (result.cliLowerBound) {
        chart->bars.back().missing
            = QStringLiteral("not computable (at least %1)").arg(number(*result.cliLowerBound));
    }
    document.documentLayout()->registerHandler(ChartObject::kType, chart.get());

    QTextCursor cursor(&document);
    cursor.insertHtml(headPart(job) + resultsPart(job, result));
    cursor.insertBlock();
    QTextCharFormat chartFormat;
    chartFormat.setObjectType(ChartObject::kType);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), chartFormat);
    cursor.insertBlock();
    cursor.insertHtml(closingPart(job, result));

    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const int pages = document.pageCount();
    const double height = document.pageSize().height();
    QFont footerFont = font;
    footerFont.setPointSizeF(7);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) {
            device.newPage();
        }
        painter.save();
        painter.translate(0, -height * i);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, height * i, page.width(), height);
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(footerFont);
        painter.setPen(QColor(0x40, 0x40, 0x40));
        const QRectF line(0, page.height() - footer * 0.6, page.width(), footer * 0.6);
        painter.drawText(line,
                         Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("Sarkelo %1, revised NIOSH lifting equation")
                             .arg(QStringLiteral(SARKELO_VERSION)));
        painter.drawText(line,
                         Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("page %1 of %2").arg(i + 1).arg(pages));
    }
    return painter.end();
}

} // namespace sarkelo::output

#include "jobreport.moc"

/*
 * Builds the lower half of the job window: a large bold CLI label with a coloured band label,
 * above a tab widget holding the results text, the chart, the what-if page and any pages added
 * later. The constructor connects the document's changed signal to refresh, which rewrites the
 * results HTML, sets the CLI text, tooltip and band, and marks the chart stale. refreshChart draws
 * the chart only while it is stale and its tab is current, and a tab change also calls it, so
 * edits made while another tab shows cost no drawing.
 */
#include "jobresultspanel.h"

#include "jobchart.h"
#include "jobdocument.h"
#include "resultstext.h"
#include "whatifpanel.h"
#include "widgetnames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace sarkelo::jobwin {

JobResultsPanel::JobResultsPanel(JobDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_cli(new QLabel)
    , m_cliBand(new QLabel)
    , m_tabs(new QTabWidget)
    , m_results(new QTextBrowser)
    , m_chart(new JobChart)
    , m_whatIf(new WhatIfPanel(document))
{
    setNames(m_cli, QStringLiteral("cliValue"), QStringLiteral("Composite lifting index"));
    m_cli->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont cliFont = m_cli->font();
    // 1.6 times the label's own size, so a 9-point font becomes 14.4 points; the caption reuses
    // this font so the two match.
    cliFont.setPointSizeF(cliFont.pointSizeF() * 1.6);
    cliFont.setBold(true);
    m_cli->setFont(cliFont);
    setNames(m_cliBand,
             QStringLiteral("cliBand"),
             QStringLiteral("Band of the composite lifting index"));
    // Without this the label paints no background, and the band colour that refresh puts in the
    // Window role would not show.
    m_cliBand->setAutoFillBackground(true);
    m_cliBand->setContentsMargins(6, 2, 6, 2);

    auto *cliCaption = new QLabel(QStringLiteral("CLI"));
    cliCaption->setFont(cliFont);
    cliCaption->setBuddy(m_cli);
    auto *cliRow = new QHBoxLayout;
    cliRow->addWidget(cliCaption);
    cliRow->addWidget(m_cli);
    cliRow->addWidget(m_cliBand);
    cliRow->addStretch();

    setNames(m_results, QStringLiteral("resultsView"), QStringLiteral("Results"));
    setNames(m_tabs,
             QStringLiteral("resultTabs"),
             QStringLiteral("Results, chart, what to change and record"));
    m_tabs->addTab(m_results, QStringLiteral("&Results"));
    setNames(m_chart, QStringLiteral("jobChart"), QStringLiteral("Chart of the lifting indices"));
    // The viewport is a widget of its own, so it is given the chart's name as well.
    m_chart->viewport()->setAccessibleName(m_chart->accessibleName());
    m_tabs->addTab(m_chart, QStringLiteral("&Chart"));
    m_whatIf->setAccessibleName(QStringLiteral("What to change"));
    // Scrolled, so that the targets, the job's changes and the what-if together never take
    // height from the sub-task table above.
    auto *whatIfScroll = new QScrollArea;
    setNames(whatIfScroll, QStringLiteral("whatIfScroll"), QStringLiteral("What to change"));
    whatIfScroll->setWidgetResizable(true);
    whatIfScroll->setFrameShape(QFrame::NoFrame);
    whatIfScroll->setWidget(m_whatIf);
    m_tabs->addTab(whatIfScroll, QStringLiteral("&What to Change"));
    // The chart is drawn when it is looked at: typing stays quick, and so does start-up.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { refreshChart(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(cliRow);
    layout->addWidget(m_tabs, 1);

    connect(m_document, &JobDocument::changed, this, &JobResultsPanel::refresh);
    refresh();
}

void JobResultsPanel::refresh()
{
    const Evaluation &evaluation = m_document->evaluation();
    // Typing must not scroll the results away from what the user is reading.
    const int scroll = m_results->verticalScrollBar()->value();
    m_results->setHtml(resultsHtml(m_document->draft(), evaluation));
    m_results->verticalScrollBar()->setValue(scroll);
    // No job result means the job cannot be evaluated yet; the band is then hidden and the CLI
    // shows a dash.
    if (evaluation.job) {
        const job::JobResult &result = *evaluation.job;
        m_cli->setText(indexText(result.cli));
        m_cli->setToolTip(
            result.cli ? numberText(*result.cli)
                       : QStringLiteral("Lower bound: %1").arg(indexText(result.cliLowerBound)));
        // Both schemes, each named; beside a CLI that cannot be computed, its least value and
        // why instead.
        m_cliBand->setText(QString::fromStdString(
            result.cli ? job::interpretationText(result.interpretation)
                       : job::whyNotComputable(*evaluation.compiled.job, result)));
        QPalette palette = m_cliBand->palette();
        // The colour comes from the five-band interpretation even when the CLI itself is not
        // computed.
        palette.setColor(QPalette::Window, bandColour(result.interpretation.fiveBands));
        // Black text whatever the theme, so it reads against the band colour.
        palette.setColor(QPalette::WindowText, Qt::black);
        m_cliBand->setPalette(palette);
        m_cliBand->show();
    } else {
        m_cli->setText(QStringLiteral("—"));
        m_cli->setToolTip(QStringLiteral("Not computed: see the marked cells"));
        m_cliBand->hide();
    }
    m_cli->setAccessibleDescription(m_cli->toolTip());
    // Marked stale first, so a chart already on screen redraws now, and a hidden one redraws when
    // its tab is next chosen.
    m_chartStale = true;
    refreshChart();
}

void JobResultsPanel::refreshChart()
{
    if (m_chartStale && m_tabs->currentWidget() == m_chart) {
        m_chart->display(m_document->draft(), m_document->evaluation());
        m_chartStale = false;
    }
}

void JobResultsPanel::addPage(QWidget *page, const QString &title)
{
    // Pages are appended in call order, after What to Change.
    m_tabs->addTab(page, title);
}

} // namespace sarkelo::jobwin

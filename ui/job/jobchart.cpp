/*
 * Turns a draft's evaluation into chart bars and draws any list of bars as a stacked bar chart
 * coloured by band, with the band limits as dashed lines. chartBars makes one bar per evaluated
 * row, then one for the CLI through cliBar. display keeps the bars for bars() and builds a fresh
 * chart on each call, replacing and deleting the previous one. Each bar puts its value into
 * exactly one band's set, so stacking shows one coloured segment per category.
 */
#include "jobchart.h"

#include "resultstext.h"
#include "shorttext.h"

#include <QBarCategoryAxis>
#include <QBarLegendMarker>
#include <QBarSet>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace sarkelo::jobwin {
namespace {

// This order is the stacking and legend order. NotComputable has its own set, so a bar in that
// band still gets a colour.
constexpr std::array<job::Band5, 6> kBands{job::Band5::VeryLow,
                                           job::Band5::Low,
                                           job::Band5::Moderate,
                                           job::Band5::High,
                                           job::Band5::VeryHigh,
                                           job::Band5::NotComputable};
// The upper bounds of the five bands, drawn across the chart.
constexpr std::array<double, 4> kLimits{1.0, 1.5, 2.0, 3.0};

} // namespace

std::vector<ChartBar> chartBars(const Draft &draft, const Evaluation &evaluation)
{
    std::vector<ChartBar> bars;
    // Rows with no result are skipped, so bar positions do not follow row numbers.
    for (std::size_t row = 0; row < evaluation.rows.size(); ++row) {
        const auto &result = evaluation.rows[row];
        if (!result) {
            continue;
        }
        ChartBar bar;
        // Draft rows and evaluation rows are indexed alike; at throws where a draft row is
        // missing.
        bar.label = shortened(draft.rows.at(static_cast<qsizetype>(row)).cells[ColName].trimmed());
        bar.band = result->interpretation.fiveBands;
        if (result->stli) {
            bar.value = *result->stli;
        } else {
            bar.exact = false;
            bar.label += QStringLiteral(" (not computable)");
        }
        bars.push_back(bar);
    }
    if (evaluation.job) {
        // The CLI comes last, labelled plainly "CLI" or by its bound.
        bars.push_back(cliBar(*evaluation.job, {}));
    }
    return bars;
}

ChartBar cliBar(const job::JobResult &result, const QString &label)
{
    ChartBar bar;
    bar.band = result.interpretation.fiveBands;
    // The prefix is used only in the lower-bound and not-computable labels.
    const QString prefix = label.isEmpty() ? QString() : label + u' ';
    if (result.cli) {
        bar.label = label.isEmpty() ? QStringLiteral("CLI") : label;
        bar.value = *result.cli;
    } else {
        // A lower bound is drawn as far as it goes, and said.
        bar.exact = false;
        // With no lower bound either, the bar has height 0.
        bar.value = result.cliLowerBound.value_or(0);
        bar.label = prefix
                    + (result.cliLowerBound
                           ? QStringLiteral("CLI ≥ %1").arg(indexText(result.cliLowerBound))
                           : QStringLiteral("CLI (not computable)"));
    }
    return bar;
}

JobChart::JobChart(QWidget *parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
}

void JobChart::display(const Draft &draft, const Evaluation &evaluation)
{
    display(chartBars(draft, evaluation),
            QStringLiteral("STLI per sub-task and the CLI, against the band limits"));
}

void JobChart::display(std::vector<ChartBar> bars, const QString &title)
{
    m_bars = std::move(bars);
    auto *chart = new QChart;
    // A window colour with lightness below 128 picks the dark theme.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    // setTheme comes first, as it resets the background, title and legend colours set after it.
    chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setBackgroundBrush(palette().base());
    chart->setTitle(title);
    chart->setTitleBrush(palette().text());
    chart->legend()->setLabelColor(palette().color(QPalette::Text));
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto *series = new QStackedBarSeries;
    QStringList categories;
    std::array<QBarSet *, kBands.size()> sets{};
    for (std::size_t band = 0; band < kBands.size(); ++band) {
        sets[band] = new QBarSet(bandName(kBands[band]));
        sets[band]->setColor(bandColour(kBands[band]));
        sets[band]->setBorderColor(palette().color(QPalette::Mid));
    }
    // Starting at 3.5 keeps the top limit, 3.0, always in view. Each bar raises the top to 110% of
    // its value.
    double highest = 3.5;
    for (const ChartBar &bar : m_bars) {
        categories.append(bar.label);
        for (std::size_t band = 0; band < kBands.size(); ++band) {
            // Bars A (Low, 1.2) and CLI (High, 2.4) give Low {1.2, 0} and High {0, 2.4}, and zeros
            // in every other set.
            sets[band]->append(kBands[band] == bar.band ? bar.value : 0.0);
        }
        highest = std::max(highest, bar.value * 1.1);
    }
    for (QBarSet *set : sets) {
        series->append(set);
    }
    chart->addSeries(series);

    auto *axisX = new QBarCategoryAxis;
    axisX->append(categories);
    axisX->setLabelsColor(palette().color(QPalette::Text));
    auto *axisY = new QValueAxis;
    // Ticks on round steps, so that the band limits fall on or between them where a reader
    // expects.
    const double step = highest <= 6 ? 0.5 : highest <= 12 ? 1.0 : std::ceil(highest / 10);
    axisY->setRange(0, std::ceil(highest / step) * step);
    axisY->setTickType(QValueAxis::TicksDynamic);
    axisY->setTickAnchor(0);
    axisY->setTickInterval(step);
    axisY->setLabelFormat(QStringLiteral("%.1f"));
    axisY->setTitleText(QStringLiteral("lifting index"));
    axisY->setLabelsColor(palette().color(QPalette::Text));
    axisY->setTitleBrush(palette().text());
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);

    // The limits run along a hidden numeric axis laid over the categories.
    auto *across = new QValueAxis;
    // Categories sit at 0 to n-1, so -0.5 to n-0.5 spans the plot. With no bars, -0.5 to 0.5 keeps
    // the range non-empty.
    across->setRange(-0.5, std::max<double>(0.5, static_cast<double>(m_bars.size()) - 0.5));
    across->setVisible(false);
    chart->addAxis(across, Qt::AlignBottom);
    for (const double limit : kLimits) {
        auto *line = new QLineSeries;
        line->setName(QStringLiteral("limit %1").arg(limit));
        QPen pen(palette().color(QPalette::Text), 1, Qt::DashLine);
        line->setPen(pen);
        line->append(across->min(), limit);
        line->append(across->max(), limit);
        chart->addSeries(line);
        line->attachAxis(across);
        line->attachAxis(axisY);
        // A series has legend markers only once it is added to the chart, so they are hidden here.
        for (QLegendMarker *marker : chart->legend()->markers(line)) {
            marker->setVisible(false);
        }
    }
    // A band with no bar says nothing in the legend.
    for (std::size_t band = 0; band < kBands.size(); ++band) {
        const bool used = std::any_of(m_bars.begin(), m_bars.end(), [&](const ChartBar &bar) {
            return bar.band == kBands[band];
        });
        for (QLegendMarker *marker : chart->legend()->markers(series)) {
            auto *barMarker = qobject_cast<QBarLegendMarker *>(marker);
            if (barMarker && barMarker->barset() == sets[band]) {
                marker->setVisible(used);
            }
        }
    }

    // setChart releases ownership of the previous chart, so it is deleted once the new one is in
    // place.
    QChart *old = this->chart();
    setChart(chart);
    delete old;
}

} // namespace sarkelo::jobwin

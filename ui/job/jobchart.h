#pragma once

// STLI of each sub-task and the CLI as bars coloured by band, against the band limits; or the
// CLI of each scenario of the job.

#include "jobdocument.h"

#include <QChartView>

class QChart;

namespace sarkelo::jobwin {

// One bar: its label, its height (a lower bound when `exact` is false) and its band.
struct ChartBar
{
    QString label;
    double value = 0;
    bool exact = true;
    job::Band5 band = job::Band5::NotComputable;
};

// The bars of a draft as it stands: the sub-tasks that evaluate, then the CLI when there is one.
std::vector<ChartBar> chartBars(const Draft &draft, const Evaluation &evaluation);
// The bar of a job's CLI, labelled "CLI" or `label`; a CLI that cannot be computed as its lower
// bound, said in the label.
ChartBar cliBar(const job::JobResult &result, const QString &label);

class JobChart final : public QChartView
{
    Q_OBJECT

public:
    explicit JobChart(QWidget *parent = nullptr);
    void display(const Draft &draft, const Evaluation &evaluation);
    // Any bars under any title: the scenarios' CLIs side by side use the same chart.
    void display(std::vector<ChartBar> bars, const QString &title);
    const std::vector<ChartBar> &bars() const { return m_bars; }

private:
    std::vector<ChartBar> m_bars;
};

} // namespace sarkelo::jobwin

#pragma once

// The lower half of the job window: the composite lifting index with its band, and the tabs
// of results, chart and what to change. The chart and the what-if copy are brought up to date
// when their tab is shown, so that typing in the table stays quick.

#include <QWidget>

class QLabel;
class QTabWidget;
class QTextBrowser;

namespace sarkelo::jobwin {

class JobChart;
class JobDocument;
class WhatIfPanel;

class JobResultsPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit JobResultsPanel(JobDocument *document, QWidget *parent = nullptr);

    JobChart *chart() { return m_chart; }
    WhatIfPanel *whatIf() { return m_whatIf; }
    // Shows the document's evaluation as it stands.
    void refresh();
    // A further tab, after what to change.
    void addPage(QWidget *page, const QString &title);

private:
    void refreshChart();

    JobDocument *m_document;
    QLabel *m_cli;
    QLabel *m_cliBand;
    QTabWidget *m_tabs;
    QTextBrowser *m_results;
    JobChart *m_chart;
    WhatIfPanel *m_whatIf;
    bool m_chartStale = true;
};

} // namespace sarkelo::jobwin

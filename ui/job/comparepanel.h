#pragma once

// The scenarios of the job side by side (engine/compare.h): per sub-task its indices and band in
// each scenario and the measurements that differ from the baseline's, highlighted; the CLI of each
// with its change from the baseline; a chart of the CLIs against the band limits; and the date and
// notes of the scenario shown, to edit. Compared again when the job changes while it is shown.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace sarkelo::jobwin {

class JobChart;
class JobDocument;

class ComparePanel final : public QWidget
{
    Q_OBJECT

public:
    explicit ComparePanel(JobDocument *document, QWidget *parent = nullptr);

    QTableWidget *table() { return m_table; }
    JobChart *chart() { return m_chart; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshScenario();
    void refreshComparison();

    JobDocument *m_document;
    QLabel *m_shown;
    QLineEdit *m_date;
    QPlainTextEdit *m_notes;
    QLabel *m_status;
    QTableWidget *m_table;
    JobChart *m_chart;
    QLabel *m_rules;
    bool m_stale = true;
    bool m_refreshing = false;
};

} // namespace sarkelo::jobwin

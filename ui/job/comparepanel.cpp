#include "comparepanel.h"

#include "jobchart.h"
#include "jobdocument.h"
#include "resultstext.h"
#include "shorttext.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <compare.h>
#include <comparison.h>
#include <printable.h>

namespace sarkelo::jobwin {
namespace {

// Typing the scenario's date or notes merges into one step, apart from the other fields' steps.
constexpr int kDateField = 101;
constexpr int kNotesField = 102;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

QTableWidgetItem *item(const QString &shown)
{
    auto *made = new QTableWidgetItem(shown);
    made->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    made->setToolTip(shown);
    return made;
}

// An index cell: the figures and the band, on the band's colour.
QTableWidgetItem *bandItem(const QString &shown, job::Band5 band)
{
    QTableWidgetItem *made = item(shown);
    made->setBackground(bandColour(band));
    made->setForeground(Qt::black); // text on a band's colour is always dark
    return made;
}

} // namespace

ComparePanel::ComparePanel(JobDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_shown(new QLabel)
    , m_date(new QLineEdit)
    , m_notes(new QPlainTextEdit)
    , m_status(new QLabel)
    , m_table(new QTableWidget)
    , m_chart(new JobChart)
    , m_rules(new QLabel)
{
    setObjectName(QStringLiteral("comparePanel"));
    m_shown->setObjectName(QStringLiteral("compareShown"));
    m_date->setObjectName(QStringLiteral("scenarioDate"));
    m_date->setAccessibleName(QStringLiteral("Date of the scenario shown"));
    m_date->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_date->setMaximumWidth(m_date->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00"))
                            * 2);
    m_notes->setObjectName(QStringLiteral("scenarioNotes"));
    m_notes->setAccessibleName(QStringLiteral("Notes of the scenario shown"));
    m_notes->setTabChangesFocus(true);
    m_notes->setMaximumHeight((m_notes->fontMetrics().lineSpacing() * 2)
                              + (2 * m_notes->frameWidth()) + 8);
    m_status->setObjectName(QStringLiteral("compareStatus"));
    m_status->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("compareTable"));
    m_table->setAccessibleName(QStringLiteral("Scenarios side by side"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_chart->setObjectName(QStringLiteral("compareChart"));
    m_chart->setAccessibleName(QStringLiteral("Chart of the CLI of each scenario"));
    m_chart->viewport()->setAccessibleName(m_chart->accessibleName());
    m_chart->setMinimumWidth(340);
    m_table->horizontalHeader()->setAccessibleName(QStringLiteral("Scenarios"));
    m_table->verticalHeader()->setAccessibleName(QStringLiteral("Rows"));
    m_table->setCornerButtonEnabled(false);
    for (QAbstractButton *corner : m_table->findChildren<QAbstractButton *>()) {
        corner->setAccessibleName(QStringLiteral("Select the whole table"));
    }
    m_rules->setObjectName(QStringLiteral("compareRules"));
    m_rules->setAccessibleName(QStringLiteral("Rules behind the comparison"));
    m_rules->setWordWrap(true);
    m_rules->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = m_rules->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_rules->setFont(small);

    // The scenario shown in one line over the comparison, so that the table and chart keep the
    // tab's height.
    auto *scenario = new QHBoxLayout;
    scenario->addWidget(m_shown);
    auto *dateLabel = new QLabel(QStringLiteral("Scenario date:"));
    dateLabel->setBuddy(m_date);
    scenario->addWidget(dateLabel);
    scenario->addWidget(m_date);
    auto *notesLabel = new QLabel(QStringLiteral("Scenario notes:"));
    notesLabel->setBuddy(m_notes);
    scenario->addWidget(notesLabel);
    scenario->addWidget(m_notes, 1);

    auto *split = new QSplitter;
    split->addWidget(m_table);
    split->addWidget(m_chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    split->setMinimumHeight(300);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(scenario);
    layout->addWidget(m_status);
    layout->addWidget(split, 1);
    layout->addWidget(m_rules);

    connect(m_date, &QLineEdit::textEdited, this, [this](const QString &typed) {
        m_document->editField(kDateField,
                              setScenarioDate(m_document->draft(), typed.trimmed()),
                              QStringLiteral("Edit scenario date"));
    });
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing) {
            return;
        }
        m_document->editField(kNotesField,
                              setScenarioNotes(m_document->draft(), m_notes->toPlainText()),
                              QStringLiteral("Edit scenario notes"));
    });
    connect(m_document, &JobDocument::changed, this, [this] {
        refreshScenario();
        m_stale = true;
        if (isVisible()) {
            refreshComparison();
        }
    });
    refreshScenario();
}

void ComparePanel::showEvent(QShowEvent *event)
{
    if (m_stale) {
        refreshComparison();
    }
    QWidget::showEvent(event);
}

void ComparePanel::refreshScenario()
{
    const Draft &draft = m_document->draft();
    const QStringList names = scenarioNames(draft);
    const bool any = !draft.scenarios.empty();
    const job::DraftScenario *shown = any ? &draft.scenarios[draft.current] : nullptr;
    m_shown->setText(
        QStringLiteral("<b>%1</b> (%2):")
            .arg(shortened(names.value(static_cast<qsizetype>(draft.current))).toHtmlEscaped(),
                 fromView(job::name(shown ? shown->kind : job::ScenarioKind::Baseline))));
    const QString date = shown ? text(shown->date) : QString();
    if (m_date->text().trimmed() != date) {
        m_date->setText(date);
    }
    const QString notes = shown ? text(shown->notes) : QString();
    if (m_notes->toPlainText() != notes) {
        m_refreshing = true;
        m_notes->setPlainText(notes);
        m_refreshing = false;
    }
}

void ComparePanel::refreshComparison()
{
    m_stale = false;
    const Evaluation &evaluation = m_document->evaluation();
    const Draft &draft = m_document->draft();
    const auto clear = [this](const QString &why) {
        m_status->setText(why);
        m_status->show();
        m_table->clear();
        m_table->setRowCount(0);
        m_table->setColumnCount(0);
        m_chart->display({}, QString());
        m_rules->clear();
    };
    if (draft.scenarios.size() < 2) {
        clear(QStringLiteral("The job has one scenario, the baseline. Add a proposal beside the "
                             "job's fields, or keep a what-if or the ticked changes of What to "
                             "Change as one, to compare it with the baseline here."));
        return;
    }
    if (!evaluation.compiled.file) {
        QStringList why = evaluation.compiled.scenarioProblems;
        if (!evaluation.compiled.job) {
            why.prepend(QStringLiteral("The scenario shown has cells to finish (marked)."));
        }
        clear(QStringLiteral("Compared when every scenario can be computed:\n") + why.join(u'\n'));
        return;
    }
    const job::JobFile &file = *evaluation.compiled.file;
    const job::Comparison comparison = job::compare(file);
    const std::size_t count = file.scenarios.size();
    const job::Units units = file.job.units;

    m_status->setText(comparison.anyByPosition ? QStringLiteral(
                          "Some sub-tasks were renamed: they are compared by their position.")
                                               : QString());
    m_status->setVisible(comparison.anyByPosition);

    // The sub-task, then each scenario's indices; after the baseline, what changed beside them.
    QStringList headers{QStringLiteral("Sub-task")};
    for (std::size_t s = 0; s < count; ++s) {
        headers << shortened(text(job::printable(file.scenarios[s].name)));
        if (s > 0) {
            headers << QStringLiteral("Changed from the baseline");
        }
    }
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(static_cast<int>(comparison.rows.size()) + 1);
    const auto column = [](std::size_t s) { return s == 0 ? 1 : static_cast<int>(2 * s); };
    QColor changed = palette().color(QPalette::Highlight);
    changed.setAlpha(70);

    for (std::size_t r = 0; r < comparison.rows.size(); ++r) {
        const job::ComparedRow &row = comparison.rows[r];
        const int at = static_cast<int>(r);
        m_table->setItem(at, 0, item(shortened(text(job::printable(row.name)))));
        const job::ComparedTask &base = row.scenarios[0];
        const job::Task *baseTask
            = base.task < 0 ? nullptr
                            : &file.scenarios[0].tasks[static_cast<std::size_t>(base.task)];
        for (std::size_t s = 0; s < count; ++s) {
            const job::ComparedTask &here = row.scenarios[s];
            if (here.task < 0) {
                m_table->setItem(at, column(s), item(QStringLiteral("not in this scenario")));
            } else {
                const job::TaskResult &result
                    = comparison.results[s].tasks[static_cast<std::size_t>(here.task)];
                m_table->setItem(at,
                                 column(s),
                                 bandItem(QStringLiteral("STLI %1 · FILI %2\n%3")
                                              .arg(indexText(result.stli),
                                                   indexText(result.fili),
                                                   bandName(result.interpretation.fiveBands)),
                                          result.interpretation.fiveBands));
            }
            if (s == 0) {
                continue;
            }
            QStringList differences;
            if (here.task >= 0 && baseTask == nullptr) {
                differences << QStringLiteral("new in this scenario");
            } else if (here.task >= 0) {
                const job::Task &task
                    = file.scenarios[s].tasks[static_cast<std::size_t>(here.task)];
                for (const job::Field field : here.changed) {
                    differences << text(output::changeText(*baseTask, task, field, units));
                }
                if (here.match == job::Match::Position) {
                    differences << QStringLiteral("renamed: compared by position");
                }
            }
            QTableWidgetItem *cell = item(differences.join(u'\n'));
            if (!differences.isEmpty()) {
                cell->setBackground(changed);
                QFont bold = m_table->font();
                bold.setBold(true);
                cell->setFont(bold);
            }
            m_table->setItem(at, column(s) + 1, cell);
        }
    }

    // The job's row: each scenario's CLI and its change from the baseline's.
    const int last = static_cast<int>(comparison.rows.size());
    QTableWidgetItem *jobCell = item(QStringLiteral("Job (CLI)"));
    QFont bold = m_table->font();
    bold.setBold(true);
    jobCell->setFont(bold);
    m_table->setItem(last, 0, jobCell);
    std::vector<ChartBar> bars;
    for (std::size_t s = 0; s < count; ++s) {
        const job::JobResult &result = comparison.results[s];
        const QString change = text(output::cliChangeText(comparison.results[0], result, s == 0));
        QTableWidgetItem *cell
            = bandItem(change + u'\n' + text(job::interpretationText(result.interpretation)),
                       result.interpretation.fiveBands);
        cell->setFont(bold);
        m_table->setItem(last, column(s), cell);
        if (s > 0) {
            m_table->setItem(last, column(s) + 1, item(QString()));
        }
        bars.push_back(cliBar(result, shortened(text(job::printable(file.scenarios[s].name)), 24)));
    }
    m_table->resizeColumnsToContents();
    for (int c = 0; c < m_table->columnCount(); ++c) {
        m_table->setColumnWidth(c, std::min(m_table->columnWidth(c), 240));
    }
    m_table->resizeRowsToContents();
    m_chart->display(std::move(bars),
                     QStringLiteral("CLI of each scenario, against the band limits"));

    QStringList rules;
    for (const std::string &rule : output::comparisonRules(file)) {
        rules << QStringLiteral("• ") + text(rule);
    }
    m_rules->setText(rules.join(u'\n'));
}

} // namespace sarkelo::jobwin

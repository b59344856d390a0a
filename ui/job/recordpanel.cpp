#include "recordpanel.h"

#include "durationassistant.h"
#include "jobdocument.h"
#include "photospanel.h"
#include "shorttext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace sarkelo::jobwin {
namespace {

// Typing a sub-task's notes merges into one undo step per sub-task, apart from the job's own
// fields' steps.
constexpr int kNotesFieldBase = 1000;

// The answers in the order of the engine's words: "not checked", "no", "yes".
QComboBox *answerBox(const QString &objectName, const QString &accessibleName)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->setAccessibleName(accessibleName);
    for (const std::string_view word : job::Words<job::Answer>::list) {
        box->addItem(fromView(word));
    }
    return box;
}

} // namespace

RecordPanel::RecordPanel(JobDocument *document, QWidget *parent)
    : QFrame(parent)
    , m_document(document)
    , m_task(new QLabel)
    , m_notes(new QPlainTextEdit)
    , m_photos(new PhotosPanel(document))
    , m_summary(new QLabel)
    , m_durationSource(new QLabel)
    , m_durationButton(new QPushButton(QStringLiteral("Duration fro&m the Shift...")))
{
    setFrameShape(QFrame::StyledPanel);
    setObjectName(QStringLiteral("recordPanel"));
    setAccessibleName(QStringLiteral("Record"));
    m_task->setObjectName(QStringLiteral("recordTask"));
    m_notes->setObjectName(QStringLiteral("taskNotes"));
    m_notes->setAccessibleName(QStringLiteral("Sub-task notes"));
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 4 + 12);
    m_summary->setObjectName(QStringLiteral("conditionsSummary"));
    m_summary->setWordWrap(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("<b>Where the equation applies</b>")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Job")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sub-task")), 0, 2);
    int line = 1;
    for (const job::ConditionInfo &row : job::conditionTable()) {
        const QString title = fromView(row.title);
        const QString key = fromView(row.key);
        auto *label = new QLabel(title);
        // The manual's words, with the figures that decide it.
        label->setToolTip(fromView(row.manual));
        auto *forJob
            = answerBox(QStringLiteral("jobCondition_") + key, title + QStringLiteral(", job"));
        auto *forTask = answerBox(QStringLiteral("taskCondition_") + key,
                                  title + QStringLiteral(", sub-task"));
        label->setBuddy(forJob);
        const auto index = static_cast<std::size_t>(row.condition);
        m_jobAnswers[index] = forJob;
        m_taskAnswers[index] = forTask;
        grid->addWidget(label, line, 0);
        grid->addWidget(forJob, line, 1);
        grid->addWidget(forTask, line, 2);
        ++line;
        const job::Condition condition = row.condition;
        connect(forJob, &QComboBox::activated, this, [this, condition](int chosen) {
            answer(condition, true, chosen);
        });
        connect(forTask, &QComboBox::activated, this, [this, condition](int chosen) {
            answer(condition, false, chosen);
        });
    }

    m_durationSource->setObjectName(QStringLiteral("durationSource"));
    m_durationSource->setWordWrap(true);
    m_durationButton->setObjectName(QStringLiteral("btnDurationAssistant"));
    connect(m_durationButton, &QPushButton::clicked, this, &RecordPanel::openDurationAssistant);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_durationSource);
    layout->addWidget(m_durationButton);
    layout->addWidget(m_task);
    auto *notesLabel = new QLabel(QStringLiteral("Su&b-task notes:"));
    notesLabel->setBuddy(m_notes);
    layout->addWidget(notesLabel);
    layout->addWidget(m_notes);
    layout->addWidget(m_photos);
    layout->addLayout(grid);
    layout->addWidget(m_summary);
    layout->addStretch(1);

    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing || m_row < 0 || m_row >= m_document->draft().rows.size()) {
            return;
        }
        Draft after = m_document->draft();
        after.rows[m_row].notes = m_notes->toPlainText();
        m_document->editField(
            kNotesFieldBase + m_row, after, QStringLiteral("Edit sub-task notes"));
    });
    connect(m_document, &JobDocument::changed, this, &RecordPanel::refresh);
    refresh();
}

QComboBox *RecordPanel::jobAnswer(job::Condition condition) const
{
    return m_jobAnswers[static_cast<std::size_t>(condition)];
}

QComboBox *RecordPanel::taskAnswer(job::Condition condition) const
{
    return m_taskAnswers[static_cast<std::size_t>(condition)];
}

void RecordPanel::openDurationAssistant()
{
    auto *dialog = new DurationAssistant(m_document->draft().fields.durationPattern, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const auto spells = dialog->spells();
        if (!spells || !dialog->category()) {
            return;
        }
        Draft after = m_document->draft();
        after.fields.duration = *dialog->category();
        after.fields.durationPattern = *spells;
        if (after != m_document->draft()) {
            m_document->edit(after, QStringLiteral("Duration from the shift"));
        }
    });
    dialog->open();
}

void RecordPanel::setRow(int row)
{
    m_row = row;
    m_photos->setRow(row);
    refresh();
}

void RecordPanel::answer(job::Condition condition, bool forJob, int index)
{
    Draft after = m_document->draft();
    const auto chosen = static_cast<job::Answer>(index);
    if (forJob) {
        after.fields.conditions[condition] = chosen;
    } else if (m_row >= 0 && m_row < after.rows.size()) {
        after.rows[m_row].conditions[condition] = chosen;
    } else {
        return;
    }
    if (after == m_document->draft()) {
        return;
    }
    m_document->edit(
        after,
        QStringLiteral("Answer \u201c%1\u201d").arg(fromView(job::info(condition).title)),
        forJob ? -1 : m_row);
}

void RecordPanel::refresh()
{
    m_refreshing = true;
    const Draft &draft = m_document->draft();
    m_durationSource->setText(draft.fields.durationPattern.empty()
                                  ? QStringLiteral("Duration %1, chosen by hand.")
                                        .arg(fromView(job::name(draft.fields.duration)))
                                  : QStringLiteral("Duration %1, worked out from the shift.")
                                        .arg(fromView(job::name(draft.fields.duration))));
    const bool hasRow = m_row >= 0 && m_row < draft.rows.size();
    m_task->setText(hasRow ? QStringLiteral("Sub-task: %1")
                                 .arg(shortened(draft.rows.at(m_row).cells[ColName].trimmed()))
                           : QStringLiteral("No sub-task chosen"));
    m_notes->setEnabled(hasRow);
    const QString notes = hasRow ? draft.rows.at(m_row).notes : QString();
    if (m_notes->toPlainText() != notes) {
        const QSignalBlocker quiet(m_notes);
        m_notes->setPlainText(notes);
    }
    for (const job::ConditionInfo &row : job::conditionTable()) {
        const auto index = static_cast<std::size_t>(row.condition);
        m_jobAnswers[index]->setCurrentIndex(
            static_cast<int>(draft.fields.conditions[row.condition]));
        m_taskAnswers[index]->setEnabled(hasRow);
        m_taskAnswers[index]->setCurrentIndex(
            hasRow ? static_cast<int>(draft.rows.at(m_row).conditions[row.condition]) : 0);
    }
    // The whole job's verdict, when it can be computed.
    const auto &compiled = m_document->evaluation().compiled;
    QString summary;
    if (compiled.job) {
        const job::ConditionFindings findings = job::findConditions(*compiled.job);
        summary = fromView(findings.inside() ? job::notCheckedText(findings)
                                             : job::outsideText(*compiled.job, findings));
        if (findings.inside() && findings.allChecked()) {
            summary = QStringLiteral("Every condition checked: none is present.");
        }
    }
    m_summary->setText(summary);
    m_refreshing = false;
}

} // namespace sarkelo::jobwin

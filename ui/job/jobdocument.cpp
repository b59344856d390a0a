#include "jobdocument.h"

#include <QUndoCommand>

namespace sarkelo::jobwin {

Evaluation evaluateDraft(const Draft &draft)
{
    Evaluation evaluation;
    evaluation.compiled = compile(draft);
    if (evaluation.compiled.job) {
        evaluation.job = job::evaluate(*evaluation.compiled.job);
        for (const job::TaskResult &result : evaluation.job->tasks) {
            evaluation.rows.emplace_back(result);
        }
        return evaluation;
    }
    // Rows that are valid on their own still show their results while others are being typed.
    job::Job alone;
    alone.units = draft.fields.units;
    alone.duration = draft.fields.duration;
    alone.frequencyRule = draft.fields.frequencyRule;
    for (const std::optional<job::Task> &task : evaluation.compiled.rowTasks) {
        if (task) {
            alone.tasks = {*task};
            evaluation.rows.emplace_back(job::evaluateTask(alone, *task));
        } else {
            evaluation.rows.emplace_back();
        }
    }
    return evaluation;
}

// Every edit is a whole draft before and after: a job is at most a hundred short rows, so a
// copy is cheap, and one kind of step cannot get a single kind of edit wrong.
class DraftCommand final : public QUndoCommand
{
public:
    DraftCommand(JobDocument *document,
                 Draft before,
                 Draft after,
                 const QString &text,
                 int mergeId,
                 int focusRow,
                 int focusColumn)
        : QUndoCommand(text)
        , m_document(document)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_mergeId(mergeId)
        , m_focusRow(focusRow)
        , m_focusColumn(focusColumn)
    {}

    void undo() override { m_document->apply(m_before, m_focusRow, m_focusColumn); }
    void redo() override { m_document->apply(m_after, m_focusRow, m_focusColumn); }
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const DraftCommand *>(other);
        m_after = next->m_after;
        return true;
    }

private:
    JobDocument *m_document;
    Draft m_before;
    Draft m_after;
    int m_mergeId;
    int m_focusRow;
    int m_focusColumn;
};

JobDocument::JobDocument(QObject *parent)
    : QObject(parent)
{
    m_evaluation = evaluateDraft(m_draft);
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this](bool) {
        Q_EMIT modificationChanged(isModified());
    });
}

void JobDocument::edit(const Draft &after, const QString &text, int focusRow, int focusColumn)
{
    if (after == m_draft) {
        return;
    }
    m_undo.push(new DraftCommand(this, m_draft, after, text, -1, focusRow, focusColumn));
}

void JobDocument::editField(int fieldId, const Draft &after, const QString &text)
{
    if (after == m_draft) {
        return;
    }
    // Merge ids start above zero; -1 means never merge.
    m_undo.push(new DraftCommand(this, m_draft, after, text, fieldId + 1, -1, -1));
}

void JobDocument::reset(const Draft &draft, const QString &path)
{
    const bool wasModified = isModified();
    m_undo.clear();
    m_forcedUnsaved = false;
    m_path = path;
    apply(draft, -1, -1);
    if (wasModified) {
        Q_EMIT modificationChanged(false);
    }
}

void JobDocument::markSaved()
{
    const bool wasForced = m_forcedUnsaved;
    m_forcedUnsaved = false;
    m_undo.setClean();
    if (wasForced) {
        Q_EMIT modificationChanged(isModified());
    }
}

void JobDocument::markUnsaved()
{
    m_forcedUnsaved = true;
    Q_EMIT modificationChanged(true);
}

void JobDocument::apply(const Draft &draft, int focusRow, int focusColumn)
{
    const bool rowsChanged = draft.rows.size() != m_draft.rows.size();
    Q_EMIT aboutToChange(static_cast<int>(m_draft.rows.size()),
                         static_cast<int>(draft.rows.size()));
    m_draft = draft;
    m_evaluation = evaluateDraft(m_draft);
    Q_EMIT changed(rowsChanged);
    if (focusRow >= 0) {
        Q_EMIT focusRequested(focusRow, focusColumn);
    }
}

} // namespace sarkelo::jobwin

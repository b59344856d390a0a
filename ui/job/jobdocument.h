#pragma once

// The open job: its draft, the file it came from, the undo history and the evaluation of the
// draft as it stands. Every edit goes through edit() as one undoable step, so that undo, the
// unsaved mark and the recovery copy all follow from the one history.

#include "draft.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>
#include <vector>

namespace sarkelo::jobwin {

// The draft evaluated: each row that is valid on its own, and the job when all of it is.
struct Evaluation
{
    Compiled compiled;
    std::vector<std::optional<job::TaskResult>> rows; // per row, when the row is valid
    std::optional<job::JobResult> job;
};

Evaluation evaluateDraft(const Draft &draft);

class JobDocument final : public QObject
{
    Q_OBJECT

public:
    explicit JobDocument(QObject *parent = nullptr);

    const Draft &draft() const { return m_draft; }
    const Evaluation &evaluation() const { return m_evaluation; }
    QUndoStack *undoStack() { return &m_undo; }

    // Replaces the draft as one undoable step named `text`. `focusRow` and `focusColumn` say
    // where the user's attention should go when the step is done or undone.
    void edit(const Draft &after, const QString &text, int focusRow = -1, int focusColumn = -1);
    // Edits of the same text field typed in a row merge into one step.
    void editField(int fieldId, const Draft &after, const QString &text);

    // Starts afresh from `draft` (a new or opened job): no history, clean.
    void reset(const Draft &draft, const QString &path);
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    void markSaved();
    // A restored recovery copy: unsaved by nature, whatever history it had.
    void markUnsaved();
    bool isModified() const { return !m_undo.isClean() || m_forcedUnsaved; }

Q_SIGNALS:
    // The draft is about to change from `oldRows` to `newRows` sub-tasks, and has changed.
    void aboutToChange(int oldRows, int newRows);
    void changed(bool rowsChanged);
    void focusRequested(int row, int column);
    void modificationChanged(bool modified);

private:
    friend class DraftCommand;
    void apply(const Draft &draft, int focusRow, int focusColumn);

    Draft m_draft;
    Evaluation m_evaluation;
    QUndoStack m_undo;
    QString m_path;
    bool m_forcedUnsaved = false;
};

} // namespace sarkelo::jobwin

#pragma once

// The open job: its draft, the file it came from, the undo history and the evaluation of the
// draft as it stands. Every edit goes through edit() as one undoable step, so that undo, the
// unsaved mark and the recovery copy all follow from the one history. The document reads and
// writes its file, and watches it: another program or window that changes or deletes the file
// is noticed, so that a save never overwrites their work unasked.

#include "draft.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <optional>
#include <vector>

class QFileSystemWatcher;

namespace sarkelo::jobwin {

// The draft evaluated: each row that is valid on its own, and the job when all of it is.
struct Evaluation
{
    Compiled compiled;
    std::vector<std::optional<job::TaskResult>> rows; // per row, when the row is valid
    std::optional<job::JobResult> job;
};

Evaluation evaluateDraft(const Draft &draft);

// The document's file on disk against the version it last read or wrote.
enum class DiskState : unsigned char {
    Unchanged, // or the document has no file
    Changed,
    Missing
};

// What identifies one version of a file: a save that renames a new file into place changes the
// inode even when the size and time happen to match.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
// Nothing when the file does not exist.
std::optional<FileStamp> fileStamp(const QString &path);

class JobDocument final : public QObject
{
    Q_OBJECT

public:
    explicit JobDocument(QObject *parent = nullptr);
    ~JobDocument() override;

    const Draft &draft() const { return m_draft; }
    const Evaluation &evaluation() const { return m_evaluation; }
    QUndoStack *undoStack() { return &m_undo; }

    // Replaces the draft as one undoable step named `text`. `focusRow` and `focusColumn` say
    // where the user's attention should go when the step is done or undone.
    void edit(const Draft &after, const QString &text, int focusRow = -1, int focusColumn = -1);
    // Edits of the same text field typed in a row merge into one step.
    void editField(int fieldId, const Draft &after, const QString &text);

    // Shows another scenario of the job: not an edit, since the file is the same whichever is
    // shown; the steps before it, undone, show the scenario they were made in.
    void showScenario(std::size_t index);

    // Starts afresh from `draft` (a new or opened job): no history, clean.
    void reset(const Draft &draft, const QString &path);
    QString path() const { return m_path; }
    void markSaved();

    // Reads the job file at `path` and starts afresh from it. Returns an empty text, else the
    // reason the file cannot be read; the document is then as it was.
    QString open(const QString &path);
    // What the last open() left out of the file, as the reader names it: a damaged scenario
    // after the baseline, or a photo. The file keeps them until the job is saved over it.
    const QStringList &skippedOnOpen() const { return m_skipped; }
    // Writes the job to `path` and makes it the document's saved file; a job that cannot be
    // computed yet is written as a draft (jobdraft.h). Returns an empty text, else why the file
    // could not be written (the earlier file is then intact).
    QString saveTo(const QString &path);
    // Where a file made from the job goes unless the user says otherwise: beside the job's file
    // and named after it, else in the home folder named after the title. `suffix` replaces the
    // job file's own.
    QString suggestedPath(const QString &suffix) const;
    // Whether the file, as this document last read or wrote it, holds a complete job rather
    // than a draft: saving a draft over it then asks first.
    bool fileHoldsCompleteJob() const { return m_fileComplete; }
    // Whether the file is still the version this document last read or wrote.
    DiskState diskState() const;
    // The file as it is now is not the version the draft was made from (work restored from a
    // copy older than the file): the next save asks before it overwrites it.
    void forgetFileVersion();
    // A restored recovery copy: unsaved by nature, whatever history it had.
    void markUnsaved();
    bool isModified() const { return !m_undo.isClean() || m_forcedUnsaved; }
    // The CLI that the job's changes aim at, as chosen in the window: a way of looking at the
    // job, so neither a step to undo nor part of the file; exports and prints use it too.
    double cliTarget() const { return m_cliTarget; }
    void setCliTarget(double target) { m_cliTarget = target; }

Q_SIGNALS:
    // The draft is about to change from `oldRows` to `newRows` sub-tasks, and has changed.
    void aboutToChange(int oldRows, int newRows);
    void changed(bool rowsChanged);
    void focusRequested(int row, int column);
    void modificationChanged(bool modified);
    // The file on disk was changed or deleted by someone else, or is back as it was.
    void diskStateChanged(DiskState state);

private:
    friend class DraftCommand;
    void apply(const Draft &draft, int focusRow, int focusColumn);
    // Takes the file's present version as the one the document holds, and watches it.
    void watch(const QString &path);
    void checkDisk();

    Draft m_draft;
    Evaluation m_evaluation;
    QUndoStack m_undo;
    QString m_path;
    QStringList m_skipped;
    bool m_forcedUnsaved = false;
    bool m_fileComplete = false;
    double m_cliTarget = 1.0;
    std::optional<FileStamp> m_stamp;
    DiskState m_reported = DiskState::Unchanged;
    QFileSystemWatcher *m_watcher = nullptr; // made for the first file
};

} // namespace sarkelo::jobwin

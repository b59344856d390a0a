#include "jobdocument.h"

#include "jobfile.h"
#include "jobfileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QUndoCommand>

#include <sys/stat.h>
#include <variant>

namespace sarkelo::jobwin {
namespace {

// Larger files are not jobs: a hundred sub-tasks with long notes stay far below this.

QString pathAndReason(const QString &path, const QString &reason)
{
    return QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

std::optional<FileStamp> fileStamp(const QString &path)
{
    // stat() rather than QFileInfo: the inode tells a file renamed into place from the old one.
    struct stat status
    {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return FileStamp{static_cast<quint64>(status.st_dev),
                     static_cast<quint64>(status.st_ino),
                     static_cast<qint64>(status.st_size),
                     static_cast<qint64>(status.st_mtim.tv_sec) * 1'000'000'000
                         + static_cast<qint64>(status.st_mtim.tv_nsec)};
}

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

JobDocument::~JobDocument() = default;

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

void JobDocument::showScenario(std::size_t index)
{
    const Draft shown = jobwin::showScenario(m_draft, index);
    if (!(shown == m_draft)) {
        apply(shown, -1, -1);
    }
}

void JobDocument::reset(const Draft &draft, const QString &path)
{
    const bool wasModified = isModified();
    m_undo.clear();
    m_forcedUnsaved = false;
    m_path = path;
    m_fileComplete = false;
    apply(draft, -1, -1);
    if (wasModified) {
        Q_EMIT modificationChanged(false);
    }
    watch(path);
}

QString JobDocument::open(const QString &path)
{
    // The version read is the one known before reading: a change while reading counts as one.
    const std::optional<FileStamp> before = fileStamp(path);
    auto read = readJobFile(path);
    if (const auto *why = std::get_if<QString>(&read)) {
        return pathAndReason(path, *why);
    }
    // A draft comes back cell for cell, its unfinished cells marked as they were.
    const auto *draft = std::get_if<job::JobDraft>(&read);
    reset(draft ? draftFromEngine(*draft) : draftFromJobFile(std::get<job::JobFile>(read)),
          QFileInfo(path).absoluteFilePath());
    m_skipped.clear();
    m_fileComplete = draft == nullptr;
    if (!draft) {
        for (const std::string &skipped : std::get<job::JobFile>(read).skipped) {
            m_skipped << QString::fromStdString(skipped);
        }
    }
    m_stamp = before;
    checkDisk();
    return {};
}

QString JobDocument::saveTo(const QString &path)
{
    // A job that cannot be computed yet is kept as a draft, every cell as typed.
    const Compiled &compiled = m_evaluation.compiled;
    // Every scenario is saved, the ones not shown as they were.
    const std::string text
        = compiled.file ? job::writeJobFile(*compiled.file) : job::writeDraft(engineDraft(m_draft));
    // Written beside the file and renamed over it, so that a failed save leaves the old file.
    if (const auto why = writeFileVerified(path, text)) {
        return pathAndReason(path, *why);
    }
    m_path = QFileInfo(path).absoluteFilePath();
    m_fileComplete = compiled.file.has_value();
    markSaved();
    watch(m_path);
    return {};
}

QString JobDocument::suggestedPath(const QString &suffix) const
{
    QString base = m_path;
    if (base.endsWith(fromView(job::kFileSuffix))) {
        base.chop(static_cast<qsizetype>(job::kFileSuffix.size()));
    } else if (base.isEmpty()) {
        const QString title = m_draft.fields.title.trimmed();
        base = QDir::home().filePath(title.isEmpty() ? QStringLiteral("job") : title);
    }
    return base + suffix;
}

DiskState JobDocument::diskState() const
{
    if (m_path.isEmpty()) {
        return DiskState::Unchanged;
    }
    const std::optional<FileStamp> now = fileStamp(m_path);
    if (!now) {
        // A file that was not there when the document took it (restored work) is not missed.
        return m_stamp ? DiskState::Missing : DiskState::Unchanged;
    }
    return m_stamp == now ? DiskState::Unchanged : DiskState::Changed;
}

void JobDocument::forgetFileVersion()
{
    m_stamp.reset();
    checkDisk();
}

void JobDocument::watch(const QString &path)
{
    m_stamp = fileStamp(path);
    if (m_watcher) {
        const QStringList watched = m_watcher->files() + m_watcher->directories();
        if (!watched.isEmpty()) {
            m_watcher->removePaths(watched);
        }
    }
    if (!path.isEmpty()) {
        if (!m_watcher) {
            m_watcher = new QFileSystemWatcher(this);
            connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &JobDocument::checkDisk);
            connect(
                m_watcher, &QFileSystemWatcher::directoryChanged, this, &JobDocument::checkDisk);
        }
        // The directory too: a file deleted and made again, or replaced by a rename, is seen.
        m_watcher->addPath(QFileInfo(path).absolutePath());
        if (m_stamp) {
            m_watcher->addPath(path);
        }
    }
    if (m_reported != DiskState::Unchanged) {
        m_reported = DiskState::Unchanged;
        Q_EMIT diskStateChanged(m_reported);
    }
}

void JobDocument::checkDisk()
{
    if (m_path.isEmpty() || !m_watcher) {
        return;
    }
    // A file replaced by a rename is a new file, no longer watched.
    if (!m_watcher->files().contains(m_path) && QFileInfo::exists(m_path)) {
        m_watcher->addPath(m_path);
    }
    const DiskState state = diskState();
    if (state != m_reported) {
        m_reported = state;
        Q_EMIT diskStateChanged(state);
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

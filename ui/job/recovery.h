#pragma once

// The recovery copy of unsaved work. While a window has unsaved changes, its draft is written
// every few seconds to a file of its own in the recovery directory, beside a lock file held for
// as long as the window lives. A copy whose lock is no longer held was left by a window that
// did not close: a crash, a killed process, a lost session. The next start offers it back.
//
// A lock is judged as Qt's QLockFile judges it, with an age limit: a lock of this host whose
// process is gone is stale at once; a lock of another host (a shared home folder), or one that
// is empty or garbled, is stale once it is older than kStaleLockMs, since a live window touches
// its lock every kRefreshLockMs. A lock whose file another process holds locked (flock) is never
// taken, whatever it says. A copy that cannot be read is set aside once, as NAME.json.unreadable,
// and said so; a lock left without a copy is removed.

#include "draft.h"

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

namespace sarkelo::jobwin {

class JobDocument;

struct RecoveredWork
{
    QString copyPath;  // the recovery copy
    QString jobPath;   // the file the work belonged to, or empty for a new job
    QDateTime written; // when the copy was last written
    Draft draft;
    std::shared_ptr<QLockFile> lock; // held, so that no other start offers the same copy
};

class Recovery final : public QObject
{
    Q_OBJECT

public:
    Recovery(const QString &directory, JobDocument *document, QObject *parent = nullptr);
    ~Recovery() override;

    // Where the windows keep their copies unless told otherwise.
    static QString defaultDirectory();

    // A live window's lock is touched this often; one untouched for kStaleLockMs is stale.
    static constexpr int kRefreshLockMs = 60 * 1000;
    static constexpr int kStaleLockMs = 5 * 60 * 1000;

    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    // Writes the copy at once when there is unsaved work; removes it when there is none.
    void writeNow();
    QString copyPath() const { return m_copyPath; }

    // Copies left by windows that are gone, newest first.
    // Copies that cannot be read are set aside and said so through problem().
    std::vector<RecoveredWork> orphans();
    static void discard(const RecoveredWork &work);

    // What keeps the copies from being written, or copies that were set aside, in a sentence
    // for the status bar; empty when all is well.
    QString problem() const;

Q_SIGNALS:
    void problemChanged(const QString &problem);

private:
    void removeCopy();
    void setWriteProblem(const QString &problem);
    void setNotice(const QString &notice);

    QString m_directory;
    JobDocument *m_document;
    QString m_copyPath;
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    QTimer m_refresh;
    bool m_pending = false;
    QString m_writeProblem;
    QString m_notice;
};

} // namespace sarkelo::jobwin

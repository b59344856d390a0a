#pragma once

// The recovery copy of unsaved work. While a window has unsaved changes, its draft is written
// every few seconds to a file of its own in the recovery directory, beside a lock file held for
// as long as the window lives. A copy whose lock is no longer held was left by a window that
// did not close: a crash, a killed process, a lost session. The next start offers it back.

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

    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    // Writes the copy at once when there is unsaved work; removes it when there is none.
    void writeNow();
    QString copyPath() const { return m_copyPath; }

    // Copies left by windows that are gone, newest first.
    std::vector<RecoveredWork> orphans() const;
    static void discard(const RecoveredWork &work);

private:
    void removeCopy();

    QString m_directory;
    JobDocument *m_document;
    QString m_copyPath;
    std::unique_ptr<QLockFile> m_lock;
    QTimer m_timer;
    bool m_pending = false;
};

} // namespace sarkelo::jobwin

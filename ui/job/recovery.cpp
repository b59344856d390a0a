#include "recovery.h"

#include "jobdocument.h"
#include "jobfileio.h"
#include "jobfileread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace sarkelo::jobwin {
namespace {

constexpr int kDefaultIntervalMs = 3000;
const char *const kFormat = "sarkelo-job-recovery";

QString lockPathFor(const QString &copyPath)
{
    return copyPath.chopped(QStringLiteral(".json").size()) + QStringLiteral(".lock");
}

QString copyPathFor(const QString &lockPath)
{
    return lockPath.chopped(QStringLiteral(".lock").size()) + QStringLiteral(".json");
}

QString lockErrorText(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::PermissionError:
        return QStringLiteral("permission denied");
    case QLockFile::LockFailedError:
        return QStringLiteral("its lock is taken");
    case QLockFile::UnknownError:
    case QLockFile::NoError:
        break;
    }
    return QStringLiteral("it cannot be written");
}

// A copy is read within the job file's limit: a draft holds no more than a job file would.
std::optional<Draft> readCopy(const QString &path, QJsonObject &object)
{
    std::string bytes;
    if (job::readJobFileBytes(QFile::encodeName(path).toStdString(), bytes)) {
        return std::nullopt;
    }
    object = QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).object();
    if (object.value(QLatin1String("format")).toString() != QLatin1String(kFormat)) {
        return std::nullopt;
    }
    return draftFromJson(object.value(QLatin1String("draft")).toObject());
}

} // namespace

Recovery::Recovery(const QString &directory, JobDocument *document, QObject *parent)
    : QObject(parent)
    , m_directory(directory)
    , m_document(document)
{
    const QString base
        = QDir(directory).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_copyPath = base + QStringLiteral(".json");
    m_lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Held for the window's lifetime; its staleness is what marks a copy as orphaned.
    m_lock->setStaleLockTime(kStaleLockMs);
    if (!QDir().mkpath(directory)) {
        setWriteProblem(QStringLiteral("Unsaved work has no recovery copy: %1 cannot be made")
                            .arg(QDir::toNativeSeparators(directory)));
    } else if (!m_lock->tryLock(0)) {
        setWriteProblem(
            QStringLiteral("Unsaved work has no recovery copy: %1 (%2)")
                .arg(lockErrorText(m_lock->error()), QDir::toNativeSeparators(directory)));
    }
    // Touched so that a window of another host sharing the folder sees it as alive.
    m_refresh.setInterval(kRefreshLockMs);
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        ::utimensat(AT_FDCWD, QFile::encodeName(m_lock->fileName()).constData(), nullptr, 0);
    });
    m_refresh.start();

    m_timer.setInterval(kDefaultIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_pending) {
            writeNow();
        }
    });
    m_timer.start();
    connect(document, &JobDocument::changed, this, [this] { m_pending = true; });
    connect(document, &JobDocument::modificationChanged, this, [this](bool modified) {
        m_pending = true;
        if (!modified) {
            writeNow();
        }
    });
}

Recovery::~Recovery()
{
    // A window that closes normally has saved or discarded its work by then.
    removeCopy();
}

QString Recovery::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
           + QStringLiteral("/recovery");
}

void Recovery::writeNow()
{
    m_pending = false;
    if (!m_document->isModified()) {
        removeCopy();
        setWriteProblem(QString()); // no unsaved work is at risk
        return;
    }
    const QJsonObject object{
        {QStringLiteral("format"), QLatin1String(kFormat)},
        {QStringLiteral("path"), m_document->path()},
        {QStringLiteral("written"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("draft"), draftToJson(m_document->draft())},
    };
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // A copy that cannot be written leaves the previous one; the next change tries again.
    if (const auto why = writeFileVerified(m_copyPath, bytes.toStdString())) {
        m_pending = true;
        setWriteProblem(QStringLiteral("Unsaved work has no recovery copy: %1 (%2)")
                            .arg(*why, QDir::toNativeSeparators(m_directory)));
        return;
    }
    setWriteProblem(QString());
}

QString Recovery::problem() const
{
    if (m_writeProblem.isEmpty() || m_notice.isEmpty()) {
        return m_writeProblem + m_notice;
    }
    return m_writeProblem + QStringLiteral(". ") + m_notice;
}

void Recovery::setWriteProblem(const QString &problem)
{
    if (problem != m_writeProblem) {
        m_writeProblem = problem;
        Q_EMIT problemChanged(this->problem());
    }
}

void Recovery::setNotice(const QString &notice)
{
    if (notice != m_notice) {
        m_notice = notice;
        Q_EMIT problemChanged(problem());
    }
}

void Recovery::removeCopy()
{
    QFile::remove(m_copyPath);
}

std::vector<RecoveredWork> Recovery::orphans()
{
    std::vector<RecoveredWork> found;
    const QDir directory(m_directory);
    const QString own = QFileInfo(m_copyPath).absoluteFilePath();
    QStringList setAside;
    for (const QFileInfo &info : directory.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        if (info.absoluteFilePath() == own) {
            continue;
        }
        auto lock = std::make_shared<QLockFile>(lockPathFor(info.absoluteFilePath()));
        lock->setStaleLockTime(kStaleLockMs);
        // Held by a running window (this one's or another's): not an orphan.
        if (!lock->tryLock(0)) {
            continue;
        }
        QJsonObject object;
        const auto draft = readCopy(info.absoluteFilePath(), object);
        if (!draft) {
            // Offered never, and kept for a person to look at: under a name no start reads.
            const QString aside = info.absoluteFilePath() + QStringLiteral(".unreadable");
            if (QFile::rename(info.absoluteFilePath(), aside)) {
                setAside.append(QDir::toNativeSeparators(aside));
            }
            lock->unlock();
            continue;
        }
        found.push_back(RecoveredWork{
            info.absoluteFilePath(),
            object.value(QLatin1String("path")).toString(),
            QDateTime::fromString(object.value(QLatin1String("written")).toString(),
                                  Qt::ISODateWithMs),
            *draft,
            lock,
        });
    }
    // Locks of windows killed before their first copy: taken when stale, and so removed.
    for (const QFileInfo &info : directory.entryInfoList({QStringLiteral("*.lock")}, QDir::Files)) {
        if (info.absoluteFilePath() == QFileInfo(m_lock->fileName()).absoluteFilePath()
            || QFileInfo::exists(copyPathFor(info.absoluteFilePath()))) {
            continue;
        }
        QLockFile leftover(info.absoluteFilePath());
        leftover.setStaleLockTime(kStaleLockMs);
        if (leftover.tryLock(0)) {
            leftover.unlock();
        }
    }
    if (!setAside.isEmpty()) {
        setNotice(QStringLiteral("%1 recovery %2 could not be read and %3 set aside: %4")
                      .arg(setAside.size())
                      .arg(setAside.size() == 1 ? QStringLiteral("copy") : QStringLiteral("copies"))
                      .arg(setAside.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"))
                      .arg(setAside.join(QStringLiteral(", "))));
    }
    std::sort(found.begin(), found.end(), [](const RecoveredWork &a, const RecoveredWork &b) {
        return a.written > b.written;
    });
    return found;
}

void Recovery::discard(const RecoveredWork &work)
{
    QFile::remove(work.copyPath);
    if (work.lock) {
        work.lock->unlock();
    }
}

} // namespace sarkelo::jobwin

#include "recovery.h"

#include "jobdocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace sarkelo::jobwin {
namespace {

constexpr int kDefaultIntervalMs = 3000;
const char *const kFormat = "sarkelo-job-recovery";

QString lockPathFor(const QString &copyPath)
{
    return copyPath.chopped(QStringLiteral(".json").size()) + QStringLiteral(".lock");
}

} // namespace

Recovery::Recovery(const QString &directory, JobDocument *document, QObject *parent)
    : QObject(parent)
    , m_directory(directory)
    , m_document(document)
{
    QDir().mkpath(directory);
    const QString base
        = QDir(directory).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_copyPath = base + QStringLiteral(".json");
    m_lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Held for the window's lifetime; its staleness is what marks a copy as orphaned.
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);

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
        return;
    }
    const QJsonObject object{
        {QStringLiteral("format"), QLatin1String(kFormat)},
        {QStringLiteral("path"), m_document->path()},
        {QStringLiteral("written"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("draft"), draftToJson(m_document->draft())},
    };
    QSaveFile file(m_copyPath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
        // A copy that cannot be written leaves the previous one; the next change tries again.
        if (!file.commit()) {
            m_pending = true;
        }
    }
}

void Recovery::removeCopy()
{
    QFile::remove(m_copyPath);
}

std::vector<RecoveredWork> Recovery::orphans() const
{
    std::vector<RecoveredWork> found;
    const QDir directory(m_directory);
    for (const QFileInfo &info : directory.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        if (info.absoluteFilePath() == QFileInfo(m_copyPath).absoluteFilePath()) {
            continue;
        }
        auto lock = std::make_shared<QLockFile>(lockPathFor(info.absoluteFilePath()));
        lock->setStaleLockTime(0);
        // Held by a running window (this one's or another's): not an orphan.
        if (!lock->tryLock(0)) {
            continue;
        }
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        const auto draft = draftFromJson(object.value(QLatin1String("draft")).toObject());
        if (object.value(QLatin1String("format")).toString() != QLatin1String(kFormat) || !draft) {
            continue; // not ours to judge or remove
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

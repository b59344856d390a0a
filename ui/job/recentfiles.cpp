#include "recentfiles.h"

#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace sarkelo::jobwin {
namespace {

constexpr int kMaxRecent = 8;
const char *const kRecentKey = "recentFiles";

} // namespace

RecentFiles::RecentFiles(QMenu *menu, std::function<void(const QString &)> open, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
    , m_open(std::move(open))
{
    refreshMenu();
}

QStringList RecentFiles::files() const
{
    return QSettings().value(QLatin1String(kRecentKey)).toStringList();
}

void RecentFiles::add(const QString &path)
{
    QStringList list = files();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > kMaxRecent) {
        list.removeLast();
    }
    QSettings().setValue(QLatin1String(kRecentKey), list);
    refreshMenu();
}

void RecentFiles::refreshMenu()
{
    m_menu->clear();
    const QStringList list = files();
    for (int index = 0; index < list.size(); ++index) {
        const QString &path = list.at(index);
        QAction *action = m_menu->addAction(
            QStringLiteral("&%1 %2").arg(index + 1).arg(QFileInfo(path).fileName()));
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, [this, path] { m_open(path); });
    }
    m_menu->setEnabled(!list.isEmpty());
}

} // namespace sarkelo::jobwin

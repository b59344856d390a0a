#pragma once

// The jobs opened or saved last, newest first, kept in the user's settings and shown in the
// File menu's Open Recent.

#include <QObject>
#include <QStringList>

#include <functional>

class QMenu;

namespace sarkelo::jobwin {

class RecentFiles final : public QObject
{
    Q_OBJECT

public:
    // Fills `menu` now and after each change; choosing an entry calls `open` with its path.
    RecentFiles(QMenu *menu, std::function<void(const QString &)> open, QObject *parent = nullptr);

    QStringList files() const;
    void add(const QString &path);

private:
    void refreshMenu();

    QMenu *m_menu;
    std::function<void(const QString &)> m_open;
};

} // namespace sarkelo::jobwin

#include "modcommon.h"

#include "desktop.h"
#include "version.h"

#include <QCoreApplication>
#include <QUrl>

namespace sarkelo {

QString GetVersionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(SARKELO_VERSION_MAJOR)
        .arg(SARKELO_VERSION_MINOR)
        .arg(SARKELO_VERSION_PATCH);
}

QString ProgramDirectory()
{
    return QCoreApplication::applicationDirPath();
}

void OpenWebSite()
{
    desktop().openUrl(QUrl(QStringLiteral("https://") + QLatin1String(kWebAddress)));
}

} // namespace sarkelo

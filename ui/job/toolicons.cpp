/*
 * Builds icons from embedded pictures read through loadPicture, one pixmap per picture that loads,
 * and lets the job style draw its tool bar extension buttons with two of them.
 */
#include "toolicons.h"

#include "pictures.h"

namespace sarkelo::jobwin {

QIcon pictureIcon(const QStringList &resources)
{
    QIcon icon;
    for (const QString &resource : resources) {
        const QPixmap pixmap = loadPicture(resource);
        // A picture that fails to load is left out, so the icon may hold one pixmap or none.
        if (!pixmap.isNull()) {
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}

QIcon toolIcon(const QString &name)
{
    const QString base = QStringLiteral(":/sarkelo/tool-") + name;
    return pictureIcon({base + QStringLiteral(".png"), base + QStringLiteral("@2x.png")});
}

QIcon JobStyle::standardIcon(StandardPixmap icon,
                             const QStyleOption *option,
                             const QWidget *widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return toolIcon(QStringLiteral("more-horizontal"));
    case SP_ToolBarVerticalExtensionButton:
        return toolIcon(QStringLiteral("more-vertical"));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

} // namespace sarkelo::jobwin

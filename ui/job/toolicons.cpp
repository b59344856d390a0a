#include "toolicons.h"

#include "pictures.h"

namespace sarkelo::jobwin {

QIcon toolIcon(const QString &name)
{
    QIcon icon;
    for (const QString &suffix : {QStringLiteral(".png"), QStringLiteral("@2x.png")}) {
        const QPixmap pixmap = loadPicture(QStringLiteral(":/sarkelo/tool-") + name + suffix);
        if (!pixmap.isNull()) {
            icon.addPixmap(pixmap);
        }
    }
    return icon;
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

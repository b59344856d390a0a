#pragma once

// The job window's own tool bar icons, embedded and read in the format they are named in: the
// style's stock icons are read without one, and the first such read makes the toolkit load and
// probe every image plugin it has before the window can show.

#include <QIcon>
#include <QProxyStyle>

namespace sarkelo::jobwin {

// The embedded pictures as one icon, each read in the format its name ends with.
QIcon pictureIcon(const QStringList &resources);

// ":/sarkelo/tool-NAME.png" with its double-density rendering: "new", "open", "save", "undo",
// "redo", "add-row", "delete-row", "move-up", "move-down", "more-horizontal", "more-vertical".
QIcon toolIcon(const QString &name);

// The application's style, which draws the menu bar's and tool bar's overflow buttons with the
// program's own icons.
class JobStyle final : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon,
                       const QStyleOption *option,
                       const QWidget *widget) const override;
};

} // namespace sarkelo::jobwin

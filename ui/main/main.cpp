#include "mainwindow.h"
#include "uilayout.h"

#include <QApplication>
#include <QProxyStyle>

namespace {

// The menu bar asks the style for the icon of its overflow button when it is built, and reading
// that icon makes the toolkit load and probe every image plugin it has. With one menu the button
// never shows, so start-up is spared the work.
class MenuBarStyle final : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon,
                       const QStyleOption *option,
                       const QWidget *widget) const override
    {
        if (icon == SP_ToolBarHorizontalExtensionButton
            || icon == SP_ToolBarVerticalExtensionButton) {
            return {};
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application owns its style; the analyzer reports the pointer lost one statement later.
    // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
    QApplication::setStyle(new MenuBarStyle);
    sarkelo::installFontSubstitutes();
    // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
    auto *window = new sarkelo::MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return QApplication::exec();
}

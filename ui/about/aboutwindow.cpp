#include "aboutwindow.h"

namespace sarkelo {

AboutWindow::AboutWindow(QWidget *mainWindow)
{
    Q_UNUSED(mainWindow);
    setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace sarkelo

#include "mainwindow.h"

#include "modcommon.h"

namespace sarkelo {

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Sarkelo - ") + GetVersionText());
}

} // namespace sarkelo

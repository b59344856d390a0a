#include "mainwindow.h"
#include "uilayout.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    sarkelo::installFontSubstitutes();
    auto *window = new sarkelo::MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return QApplication::exec();
}

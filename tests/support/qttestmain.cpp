#include "uilayout.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A modal dialog that nothing in the test closes would hang the run: close it and fail instead.
void watchForStrayModals()
{
    auto *timer = new QTimer(qApp);
    // The modal window seen at the last tick; held by the lambda, so nothing leaks.
    QObject::connect(
        timer, &QTimer::timeout, qApp, [seen = static_cast<QWidget *>(nullptr)]() mutable {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal == seen) {
                ADD_FAILURE() << "a modal window stayed open: " << modal->objectName().toStdString()
                              << " " << modal->windowTitle().toStdString();
                modal->close();
                modal = nullptr;
            }
            seen = modal;
        });
    timer->start(5000);
}

} // namespace

int main(int argc, char *argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir runtimeDir;
    setenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit().constData(), 1);

    QApplication app(argc, argv);
    sarkelo::installFontSubstitutes();
    testing::InitGoogleTest(&argc, argv);
    watchForStrayModals();
    return RUN_ALL_TESTS();
}

#include "jobwindow.h"
#include "toolicons.h"
#include "uilayout.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application owns its style; the analyzer reports the pointer lost one statement later.
    // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
    QApplication::setStyle(new sarkelo::jobwin::JobStyle);
    QApplication::setOrganizationName(QStringLiteral("Orvenna"));
    QApplication::setApplicationName(QStringLiteral("sarkelo-job"));
    QApplication::setApplicationDisplayName(QStringLiteral("Sarkelo Job Analysis"));
    QApplication::setDesktopFileName(QStringLiteral("example.orvenna.SarkeloJob"));
    sarkelo::installFontSubstitutes();
    // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sarkelo Job Analysis: whole jobs of several "
                       "lifting sub-tasks, with the composite lifting index."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Job files to open."),
                                 QStringLiteral("[FILE.sarkelo-job...]"));
    parser.process(app);

    auto *window = new sarkelo::jobwin::JobWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const QStringList files = parser.positionalArguments();
    // After the first frame: the questions about left-over work and unreadable files need a
    // window to belong to. A timer of our own rather than QTimer::singleShot: the analyzer
    // cannot follow the slot object that singleShot hands to Qt, and reports it leaked.
    QTimer firstFrame;
    firstFrame.setSingleShot(true);
    QObject::connect(&firstFrame, &QTimer::timeout, window, [window, files] {
        const bool restored = window->offerRecovery();
        bool used = restored;
        for (const QString &file : files) {
            // Named twice, or restored already: brought forward, not opened again.
            if (sarkelo::jobwin::JobWindow *showing
                = sarkelo::jobwin::JobWindow::windowShowing(file)) {
                showing->openFile(file);
                continue;
            }
            sarkelo::jobwin::JobWindow *target = window;
            if (used) {
                target = new sarkelo::jobwin::JobWindow;
                target->setAttribute(Qt::WA_DeleteOnClose);
                target->show();
            }
            target->openFile(file);
            used = true;
        }
    });
    firstFrame.start(0);
    return QApplication::exec();
}

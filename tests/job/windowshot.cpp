// Shows the job window with a job, in the light or a dark palette, on the results, chart or
// what-to-change tab, so that a person can look at it: run under Xvfb and take a screenshot, or
// let it save its own grab.
//   job_window_shot JOB.sarkelo-job light|dark TAB OUT.png

#include "jobwindow.h"
#include "tasktablemodel.h"
#include "tasktableview.h"
#include "uilayout.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(0x2b, 0x2d, 0x31);
    const QColor base(0x1f, 0x21, 0x24);
    const QColor text(0xe6, 0xe6, 0xe6);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0x6f, 0xb4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Mid, QColor(0x55, 0x57, 0x5c));
    palette.setColor(QPalette::Link, QColor(0x7f, 0xb2, 0xf0));
    return palette;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s JOB light|dark TAB OUT.png\n", argv[0]);
        return 2;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (QString::fromLocal8Bit(argv[2]) == QLatin1String("dark")) {
        QApplication::setPalette(darkPalette());
    }
    sarkelo::installFontSubstitutes();
    sarkelo::jobwin::JobWindow::Options options;
    options.recoveryDirectory = QDir::temp().filePath(QStringLiteral("job-window-shot"));
    sarkelo::jobwin::JobWindow window(options);
    // At the window's own size on the screen it is given: what a person sees first.
    window.move(0, 0);
    window.show();
    if (!window.openFile(QString::fromLocal8Bit(argv[1]))) {
        return 1;
    }
    window.table()->setCurrentIndex(window.model()->index(1, 1));
    window.findChild<QTabWidget *>(QStringLiteral("resultTabs"))
        ->setCurrentIndex(QString::fromLocal8Bit(argv[3]).toInt());
    const QString out = QString::fromLocal8Bit(argv[4]);
    // A timer of our own rather than QTimer::singleShot: the analyzer cannot follow the slot
    // object that singleShot hands to Qt, and reports it leaked.
    QTimer shot;
    shot.setSingleShot(true);
    QObject::connect(&shot, &QTimer::timeout, &window, [&window, out] {
        window.grab().save(out);
        QApplication::quit();
    });
    shot.start(1500);
    return QApplication::exec();
}

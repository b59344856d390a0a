// The start-up baseline: a bare Qt program that shows one window holding as many widgets as the
// calculator window, counted the same way (every QWidget of the application), of the common
// kinds a form has. Usage: sarkelo_bare_window WIDGETS

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const qsizetype wanted = argc > 1 ? std::atoi(argv[1]) : 100;

    QWidget window;
    window.resize(569, 630);
    int i = 0;
    while (QApplication::allWidgets().size() < wanted) {
        QWidget *widget = nullptr;
        switch (i % 4) {
        case 0:
            widget = new QLabel(QStringLiteral("Label %1").arg(i), &window);
            break;
        case 1:
            widget = new QLineEdit(QStringLiteral("%1").arg(i), &window);
            break;
        case 2:
            widget = new QRadioButton(QStringLiteral("Option %1").arg(i), &window);
            break;
        default:
            widget = new QPushButton(QStringLiteral("Button %1").arg(i), &window);
            break;
        }
        widget->setGeometry(8 + (i % 5) * 110, 8 + (i / 5) * 22, 104, 20);
        ++i;
    }
    window.show();
    return QApplication::exec();
}

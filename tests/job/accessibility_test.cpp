// Every control of the job window, and of the questions it asks, has a name that a screen reader
// can say: its own accessible name or the one Qt derives from its text or its label's buddy.

#include "jobfile.h"
#include "jobwindow.h"
#include "prompts.h"
#include "qtgtest.h"
#include "recordingprompts.h"
#include "tasktablemodel.h"
#include "tasktableview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sarkelo::jobwin {
namespace {

// What a user can reach or operate. Scroll bars, splitter handles and size grips are left out:
// a screen reader announces them by their role, and their owner carries the name.
bool isControl(const QWidget *widget)
{
    return widget->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton *>(widget)
           || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget)
           || qobject_cast<const QTabBar *>(widget) || qobject_cast<const QGraphicsView *>(widget)
           || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget);
}

QString nameOf(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// "QLineEdit in jobFields < jobWindow", enough to find the control in the code.
QString describe(const QObject *object)
{
    QString text = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty()) {
        text += u' ' + object->objectName();
    }
    QStringList owners;
    for (const QObject *owner = object->parent(); owner; owner = owner->parent()) {
        if (!owner->objectName().isEmpty()) {
            owners.append(owner->objectName());
        }
    }
    if (!owners.isEmpty()) {
        text += QStringLiteral(" in ") + owners.join(QStringLiteral(" < "));
    }
    return text;
}

// The controls under `root`, hidden ones included (the other tabs, the disabled what-if), with
// no name, and the actions with neither text nor a name.
QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        if (isControl(widget) && nameOf(widget).isEmpty()) {
            unnamed.append(describe(widget));
        }
    }
    for (QAction *action : root->findChildren<QAction *>()) {
        if (!action->isSeparator() && action->text().remove(u'&').trimmed().isEmpty()) {
            unnamed.append(describe(action));
        }
    }
    return unnamed;
}

class AccessibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        setPrompts(&recorder);
        JobWindow::Options options;
        options.recoveryDirectory = dir.filePath(QStringLiteral("recovery"));
        window = std::make_unique<JobWindow>(options);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window->document()->reset(Draft{}, QString());
        window.reset();
        setPrompts(nullptr);
    }

    // A job of two sub-tasks, the second selected, so that the what-if and the chart are built
    // as a user sees them.
    void fillJob()
    {
        Draft draft;
        for (const auto &[name, control] : {std::pair{"Shelf", "yes"}, std::pair{"Floor", "no"}}) {
            TaskRow row;
            row.cells[ColName] = QString::fromLatin1(name);
            row.cells[ColWeight] = QStringLiteral("10");
            row.cells[ColFrequency] = QStringLiteral("1");
            row.cells[ColOriginH] = QStringLiteral("30");
            row.cells[ColOriginV] = QStringLiteral("70");
            row.cells[ColOriginA] = QStringLiteral("0");
            row.cells[ColOriginCoupling] = QStringLiteral("good");
            row.cells[ColControl] = QString::fromLatin1(control);
            draft.rows.append(row);
        }
        window->document()->edit(draft, QStringLiteral("Fill"));
        window->table()->setCurrentIndex(window->model()->index(1, 0));
        auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("resultTabs"));
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
        }
        QCoreApplication::processEvents();
    }

    RecordingPrompts recorder;
    QTemporaryDir dir;
    std::unique_ptr<JobWindow> window;
};

TEST_F(AccessibilityTest, EveryControlOfTheWindowHasAName)
{
    EXPECT_EQ(unnamedControls(window.get()), QStringList()) << "an empty job";
    fillJob();
    EXPECT_EQ(unnamedControls(window.get()), QStringList()) << "a job, on every tab";
}

TEST_F(AccessibilityTest, ANewControlWithoutANameIsCaught)
{
    auto *edit = new QLineEdit(window->centralWidget());
    edit->setObjectName(QStringLiteral("strayEdit"));
    EXPECT_EQ(unnamedControls(window.get()),
              QStringList{QStringLiteral("QLineEdit strayEdit in jobWindow")});
    edit->setAccessibleName(QStringLiteral("Stray"));
    EXPECT_EQ(unnamedControls(window.get()), QStringList());
}

// A screen reader reads the table cell by cell: each header and cell by the text it shows, a
// check box by its state, and a marked cell with its fault.
TEST_F(AccessibilityTest, TheTablesHeadersAndCellsAreNamedFromTheirContent)
{
    fillJob();
    Draft draft = window->document()->draft();
    draft.rows[0].cells[ColWeight] = QStringLiteral("heavy");
    window->document()->edit(draft, QStringLiteral("Bad weight"));

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(window->table());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Sub-tasks"));
    QAccessibleTableInterface *table = face->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3); // two sub-tasks and the line that adds one
    EXPECT_EQ(table->columnCount(), ColumnCount);

    const auto cell = [table](int row, int column) -> QAccessibleInterface * {
        return table->cellAt(row, column);
    };
    EXPECT_EQ(cell(1, ColName)->text(QAccessible::Name), QStringLiteral("Floor"));
    EXPECT_EQ(cell(1, ColWeight)->text(QAccessible::Name), QStringLiteral("10"));
    EXPECT_EQ(cell(0, ColWeight)->text(QAccessible::Name), QStringLiteral("heavy"));
    EXPECT_TRUE(cell(0, ColWeight)->text(QAccessible::Description).startsWith(u"Invalid: "))
        << cell(0, ColWeight)->text(QAccessible::Description).toStdString();
    EXPECT_TRUE(cell(1, ColWeight)->text(QAccessible::Description).isEmpty());

    // The check box column: named by its answer, its state checkable and set as typed.
    QAccessibleInterface *checked = cell(0, ColControl);
    QAccessibleInterface *unchecked = cell(1, ColControl);
    EXPECT_EQ(checked->text(QAccessible::Name), QStringLiteral("yes"));
    EXPECT_EQ(unchecked->text(QAccessible::Name), QStringLiteral("no"));
    EXPECT_TRUE(checked->state().checkable && checked->state().checked);
    EXPECT_TRUE(unchecked->state().checkable && !unchecked->state().checked);
    EXPECT_EQ(cell(2, ColName)->text(QAccessible::Name), QString()) << "the new line is empty";

    // Qt 6.4 makes a new header cell interface at each call and registers it nowhere; handed to
    // Qt's registry, it is deleted there once read.
    const auto headerName = [](const QList<QAccessibleInterface *> &headers) {
        QString name = headers.size() == 1 ? headers.front()->text(QAccessible::Name)
                                           : QStringLiteral("%1 header cells").arg(headers.size());
        for (QAccessibleInterface *header : headers) {
            QAccessible::deleteAccessibleInterface(
                QAccessible::registerAccessibleInterface(header));
        }
        return name;
    };
    EXPECT_EQ(headerName(cell(0, ColWeight)->tableCellInterface()->columnHeaderCells()),
              QStringLiteral("Weight (kg)"));
    EXPECT_EQ(headerName(cell(2, ColName)->tableCellInterface()->rowHeaderCells()),
              QStringLiteral("New sub-task"));
    EXPECT_EQ(headerName(cell(1, ColName)->tableCellInterface()->rowHeaderCells()),
              QStringLiteral("2"));
}

// The questions the window asks are real message boxes here: each is looked at while it is open
// and then closed.
TEST_F(AccessibilityTest, EveryControlOfTheWindowsQuestionsHasAName)
{
    setPrompts(nullptr);
    Prompts &dialogs = prompts();
    // Looks at the dialog as soon as it is open, then closes it.
    const auto inspect = [](const QString &what, const std::function<void()> &ask) {
        QStringList unnamed{QStringLiteral("no dialog opened")};
        QTimer open;
        open.setSingleShot(true);
        QObject::connect(&open, &QTimer::timeout, [&unnamed] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                unnamed = unnamedControls(dialog);
                dialog->reject();
            }
        });
        open.start(0);
        ask();
        EXPECT_EQ(unnamed, QStringList()) << what.toStdString();
    };
    QWidget *parent = window.get();
    inspect(QStringLiteral("save"),
            [&] { dialogs.askSave(parent, QStringLiteral("a.sarkelo-job")); });
    inspect(QStringLiteral("units"),
            [&] { dialogs.askUnits(parent, QStringLiteral("metric"), QStringLiteral("US")); });
    inspect(QStringLiteral("restore"),
            [&] { dialogs.askRestore(parent, QStringLiteral("Unsaved changes")); });
    inspect(QStringLiteral("error"),
            [&] { dialogs.showError(parent, QStringLiteral("Cannot open"), QStringLiteral("x")); });
    setPrompts(&recorder);
}

} // namespace
} // namespace sarkelo::jobwin

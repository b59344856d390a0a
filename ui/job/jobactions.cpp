/*
 * Builds the job window's actions, its four menus and its main tool bar in one call, and hands the
 * actions back grouped for the window to connect. Actions are made through make, which gives each
 * one a parent, an object name and, where it has one, its keys through setKeys. Undo and redo come
 * from the undo stack instead, and get their keys the same way. setKeys checks each platform
 * binding against documentedKeys, so a key the manual gives one action never reaches another.
 * Actions must exist before the menus and tool bar that place them.
 */
#include "jobactions.h"

#include "toolicons.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

namespace sarkelo::jobwin {
namespace {

// Every key the manual's key table documents. A platform theme's standard binding that is
// one of these belongs to the action the manual gives it, never to a second action: under a
// Windows key scheme Copy would also take Ctrl+Insert, which adds a sub-task here.
const QList<QKeySequence> &documentedKeys()
{
    // Built once on first use and shared by every later call. A key added to the manual's table
    // has to be listed here too, or a theme binding equal to it can land on a second action.
    static const QList<QKeySequence> keys{
        QKeySequence(Qt::CTRL | Qt::Key_N),
        QKeySequence(Qt::CTRL | Qt::Key_O),
        QKeySequence(Qt::CTRL | Qt::Key_S),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        QKeySequence(Qt::CTRL | Qt::Key_Z),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
        QKeySequence(Qt::CTRL | Qt::Key_C),
        QKeySequence(Qt::CTRL | Qt::Key_X),
        QKeySequence(Qt::CTRL | Qt::Key_V),
        QKeySequence(Qt::CTRL | Qt::Key_Insert),
        QKeySequence(Qt::CTRL | Qt::Key_D),
        QKeySequence(Qt::CTRL | Qt::Key_Delete),
        QKeySequence(Qt::ALT | Qt::Key_Up),
        QKeySequence(Qt::ALT | Qt::Key_Down),
        QKeySequence(Qt::CTRL | Qt::Key_P),
        QKeySequence(Qt::Key_F1),
        QKeySequence(Qt::CTRL | Qt::Key_Q),
    };
    return keys;
}

// The documented key first, so that the menu shows it whatever the platform theme, then the
// theme's own keys for the same command, so that the desktop's habits work as well.
void setKeys(QAction *action, const QKeySequence &documented, QKeySequence::StandardKey standard)
{
    // The documented key goes first because a menu shows an action's first shortcut.
    QList<QKeySequence> keys{documented};
    if (standard != QKeySequence::UnknownKey) {
        // keyBindings gives the theme's list for the command. On a theme whose Copy list is Ctrl+C
        // then Ctrl+Insert, Copy ends with only Ctrl+C. On a theme whose Paste list is Ctrl+V then
        // Shift+Insert, Paste ends with Ctrl+V, Shift+Insert.
        for (const QKeySequence &key : QKeySequence::keyBindings(standard)) {
            // Each documented key passed in is itself in the table, so this check also keeps it
            // from being listed twice.
            if (!documentedKeys().contains(key)) {
                keys.append(key);
            }
        }
    }
    // setShortcuts replaces any keys the action already had, so the undo stack's actions end with
    // exactly this list.
    action->setShortcuts(keys);
}

// Parented to window, so the window deletes the action. With no documented key the standard key is
// ignored, so an action takes theme bindings only when it has a documented key.
QAction *make(QMainWindow *window,
              const QString &name,
              const QString &text,
              const QKeySequence &keys = {},
              QKeySequence::StandardKey standard = QKeySequence::UnknownKey)
{
    auto *action = new QAction(text, window);
    action->setObjectName(name);
    // Export, preview, the full manual and about pass no keys and get no shortcuts.
    if (!keys.isEmpty()) {
        setKeys(action, keys, standard);
    }
    return action;
}

// The object name lets the menu be found with findChild.
QMenu *addMenu(QMenuBar *bar, const QString &title, const QString &name)
{
    QMenu *menu = bar->addMenu(title);
    menu->setObjectName(name);
    return menu;
}

} // namespace

// Each call adds another set of menus and another tool bar to the same window, so it belongs once
// per window.
JobActions addJobActions(QMainWindow *window, QUndoStack *undo)
{
    JobActions actions;
    // References into the returned struct, so each assignment fills it directly before it is
    // returned by value.
    JobActions::File &file = actions.file;
    file.newJob = make(window,
                       QStringLiteral("actNew"),
                       QStringLiteral("&New"),
                       QKeySequence(Qt::CTRL | Qt::Key_N),
                       QKeySequence::New);
    file.open = make(window,
                     QStringLiteral("actOpen"),
                     QStringLiteral("&Open…"),
                     QKeySequence(Qt::CTRL | Qt::Key_O),
                     QKeySequence::Open);
    file.save = make(window,
                     QStringLiteral("actSave"),
                     QStringLiteral("&Save"),
                     QKeySequence(Qt::CTRL | Qt::Key_S),
                     QKeySequence::Save);
    file.saveAs = make(window,
                       QStringLiteral("actSaveAs"),
                       QStringLiteral("Save &As…"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                       QKeySequence::SaveAs);
    file.exportPdf = make(window, QStringLiteral("actExportPdf"), QStringLiteral("PDF &Report…"));
    file.exportCsv = make(window, QStringLiteral("actExportCsv"), QStringLiteral("&CSV…"));
    file.exportXlsx
        = make(window, QStringLiteral("actExportXlsx"), QStringLiteral("&Spreadsheet (XLSX)…"));
    file.print = make(window,
                      QStringLiteral("actPrint"),
                      QStringLiteral("&Print…"),
                      QKeySequence(Qt::CTRL | Qt::Key_P),
                      QKeySequence::Print);
    file.preview
        = make(window, QStringLiteral("actPrintPreview"), QStringLiteral("Print Pre&view…"));
    file.quit = make(window,
                     QStringLiteral("actQuit"),
                     QStringLiteral("&Quit"),
                     QKeySequence(Qt::CTRL | Qt::Key_Q),
                     QKeySequence::Quit);

    JobActions::Edit &edit = actions.edit;
    // The stack enables this action and retitles it, with "&Undo" before the command's text, as
    // commands are pushed and undone; the window need not connect it.
    edit.undo = undo->createUndoAction(window, QStringLiteral("&Undo"));
    edit.undo->setObjectName(QStringLiteral("actUndo"));
    // Set here because the stack's actions are not made through make.
    setKeys(edit.undo, QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence::Undo);
    edit.redo = undo->createRedoAction(window, QStringLiteral("&Redo"));
    edit.redo->setObjectName(QStringLiteral("actRedo"));
    setKeys(edit.redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence::Redo);
    edit.cut = make(window,
                    QStringLiteral("actCut"),
                    QStringLiteral("Cu&t"),
                    QKeySequence(Qt::CTRL | Qt::Key_X),
                    QKeySequence::Cut);
    edit.copy = make(window,
                     QStringLiteral("actCopy"),
                     QStringLiteral("&Copy"),
                     QKeySequence(Qt::CTRL | Qt::Key_C),
                     QKeySequence::Copy);
    edit.paste = make(window,
                      QStringLiteral("actPaste"),
                      QStringLiteral("&Paste"),
                      QKeySequence(Qt::CTRL | Qt::Key_V),
                      QKeySequence::Paste);

    // No sub-task action has a standard binding, so each gets only its documented key. Ctrl+Insert
    // is among them, which is why Copy's theme list must not pass it on.
    JobActions::Tasks &tasks = actions.tasks;
    tasks.add = make(window,
                     QStringLiteral("actAddRow"),
                     QStringLiteral("&Add Sub-task"),
                     QKeySequence(Qt::CTRL | Qt::Key_Insert));
    tasks.duplicate = make(window,
                           QStringLiteral("actDuplicateRows"),
                           QStringLiteral("D&uplicate Sub-task"),
                           QKeySequence(Qt::CTRL | Qt::Key_D));
    tasks.remove = make(window,
                        QStringLiteral("actDeleteRows"),
                        QStringLiteral("&Delete Sub-task"),
                        QKeySequence(Qt::CTRL | Qt::Key_Delete));
    tasks.moveUp = make(window,
                        QStringLiteral("actMoveUp"),
                        QStringLiteral("Move U&p"),
                        QKeySequence(Qt::ALT | Qt::Key_Up));
    tasks.moveDown = make(window,
                          QStringLiteral("actMoveDown"),
                          QStringLiteral("Move Do&wn"),
                          QKeySequence(Qt::ALT | Qt::Key_Down));
    // F1 first, then whatever the theme binds to help contents.
    actions.help.manual = make(window,
                               QStringLiteral("actManual"),
                               QStringLiteral("Job Analysis &Manual"),
                               QKeySequence(Qt::Key_F1),
                               QKeySequence::HelpContents);

    // Neither has keys: F1 belongs to the window's chapter alone.
    actions.help.fullManual
        = make(window, QStringLiteral("actFullManual"), QStringLiteral("&Complete Sarkelo Manual"));
    actions.help.about
        = make(window, QStringLiteral("actAbout"), QStringLiteral("&About Sarkelo Job Analysis"));

    // QMainWindow::menuBar creates the bar on its first call.
    QMenuBar *bar = window->menuBar();
    QMenu *fileMenu = addMenu(bar, QStringLiteral("&File"), QStringLiteral("mnuFile"));
    fileMenu->addAction(file.newJob);
    fileMenu->addAction(file.open);
    // Left empty here; the struct carries the submenu so the window can fill it.
    file.recent = fileMenu->addMenu(QStringLiteral("Open &Recent"));
    file.recent->setObjectName(QStringLiteral("mnuRecent"));
    fileMenu->addSeparator();
    fileMenu->addAction(file.save);
    fileMenu->addAction(file.saveAs);
    fileMenu->addSeparator();
    QMenu *exportMenu = fileMenu->addMenu(QStringLiteral("&Export"));
    exportMenu->setObjectName(QStringLiteral("mnuExport"));
    exportMenu->addActions({file.exportPdf, file.exportCsv, file.exportXlsx});
    fileMenu->addAction(file.preview);
    fileMenu->addAction(file.print);
    fileMenu->addSeparator();
    fileMenu->addAction(file.quit);

    QMenu *editMenu = addMenu(bar, QStringLiteral("&Edit"), QStringLiteral("mnuEdit"));
    editMenu->addActions({edit.undo, edit.redo});
    editMenu->addSeparator();
    editMenu->addActions({edit.cut, edit.copy, edit.paste});

    // The menu itself is not kept, only its actions.
    addMenu(bar, QStringLiteral("&Sub-tasks"), QStringLiteral("mnuTasks"))
        ->addActions({tasks.add, tasks.duplicate, tasks.remove, tasks.moveUp, tasks.moveDown});
    QMenu *helpMenu = addMenu(bar, QStringLiteral("&Help"), QStringLiteral("mnuHelp"));
    helpMenu->addActions({actions.help.manual, actions.help.fullManual});
    helpMenu->addSeparator();
    helpMenu->addAction(actions.help.about);

    // The object name lets QMainWindow::saveState and restoreState tell this tool bar apart.
    QToolBar *toolBar = window->addToolBar(QStringLiteral("Main"));
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    // The desktop's icon theme where it has these, else the program's own.
    const auto icon = [](const char *themed, const char *own) {
        return QIcon::fromTheme(QLatin1String(themed), toolIcon(QLatin1String(own)));
    };
    // These nine actions get icons because they are the nine on the tool bar; the menus show the
    // rest as text.
    file.newJob->setIcon(icon("document-new", "new"));
    file.open->setIcon(icon("document-open", "open"));
    file.save->setIcon(icon("document-save", "save"));
    edit.undo->setIcon(icon("edit-undo", "undo"));
    edit.redo->setIcon(icon("edit-redo", "redo"));
    tasks.add->setIcon(icon("list-add", "add-row"));
    tasks.remove->setIcon(icon("list-remove", "delete-row"));
    tasks.moveUp->setIcon(icon("go-up", "move-up"));
    tasks.moveDown->setIcon(icon("go-down", "move-down"));
    toolBar->addActions({file.newJob, file.open, file.save});
    toolBar->addSeparator();
    toolBar->addActions({edit.undo, edit.redo});
    toolBar->addSeparator();
    toolBar->addActions({tasks.add, tasks.remove, tasks.moveUp, tasks.moveDown});
    // Qt's own buttons for what a narrow window cannot show have an arrow and no text.
    if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("More menus"));
        // The menu bar fills the button's menu when it needs it, and makes one when it has none.
        if (!more->menu()) {
            more->setMenu(new QMenu(more->accessibleName(), bar));
        }
    }
    // findChild returns null where the tool bar has no extension button, so the name is set only
    // on one that is found.
    if (auto *more = toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("More tools"));
    }
    // A plain struct of pointers; the window owns what they point at.
    return actions;
}

} // namespace sarkelo::jobwin

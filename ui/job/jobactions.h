#pragma once

// The job window's actions, grouped by the menu they appear in, with its menus and tool bar.
// What each action does is the window's to connect: this file only names, labels and places.

class QAction;
class QMainWindow;
class QMenu;
class QUndoStack;

namespace sarkelo::jobwin {

struct JobActions
{
    struct File
    {
        QAction *newJob = nullptr;
        QAction *open = nullptr;
        QMenu *recent = nullptr;
        QAction *save = nullptr;
        QAction *saveAs = nullptr;
        QAction *exportPdf = nullptr;
        QAction *exportCsv = nullptr;
        QAction *exportXlsx = nullptr;
        QAction *preview = nullptr;
        QAction *print = nullptr;
        QAction *quit = nullptr;
    } file;
    struct Edit
    {
        QAction *undo = nullptr;
        QAction *redo = nullptr;
        QAction *cut = nullptr;
        QAction *copy = nullptr;
        QAction *paste = nullptr;
    } edit;
    struct Tasks
    {
        QAction *add = nullptr;
        QAction *duplicate = nullptr;
        QAction *remove = nullptr;
        QAction *moveUp = nullptr;
        QAction *moveDown = nullptr;
    } tasks;
    struct Help
    {
        QAction *manual = nullptr;     // this window's chapter
        QAction *fullManual = nullptr; // the whole manual, the calculator's chapters included
        QAction *about = nullptr;
    } help;
};

// Makes the actions, owned by `window`, and puts them in its menu bar and tool bar; undo and
// redo follow `undo`.
JobActions addJobActions(QMainWindow *window, QUndoStack *undo);

} // namespace sarkelo::jobwin

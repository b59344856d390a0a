#pragma once

// Everything the job window asks the user, in one place that a test replaces with a recorder:
// modal dialogs would block a test until something closed them.

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

namespace sarkelo::jobwin {

enum class SaveAnswer : unsigned char {
    Save,
    Discard,
    Cancel
};
enum class UnitsAnswer : unsigned char {
    Convert,
    KeepNumbers,
    Cancel
};
enum class RestoreAnswer : unsigned char {
    Restore,
    Discard,
    Later
};

enum class OverwriteAnswer : unsigned char {
    Overwrite,
    Cancel
};
enum class DraftAnswer : unsigned char {
    SaveDraft,
    Cancel
};

class Prompts
{
public:
    virtual ~Prompts() = default;
    // "The job has unsaved changes": save, discard or go back.
    virtual SaveAnswer askSave(QWidget *parent, const QString &jobName) = 0;
    virtual UnitsAnswer askUnits(QWidget *parent, const QString &from, const QString &to) = 0;
    // A recovery copy of unsaved work was left by a window that did not close.
    virtual RestoreAnswer askRestore(QWidget *parent, const QString &description) = 0;
    // The job's file was changed (or deleted, when `deleted`) on disk since this window read or
    // saved it: overwrite it with this window's job, or keep it and go back.
    virtual OverwriteAnswer askOverwrite(QWidget *parent, const QString &jobName, bool deleted) = 0;
    // The job's file holds a complete job and the job now has `unfinished` cells to finish:
    // saving would turn the file into a draft that no program can assess until it is finished.
    virtual DraftAnswer askDraftOverJob(QWidget *parent, const QString &jobName, int unfinished)
        = 0;
    virtual void showError(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void showAbout(QWidget *parent, const QString &title, const QString &text) = 0;
    // Empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &directory) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &suggestion, const QString &filter)
        = 0;
    // Image files to add as photos; empty when cancelled.
    virtual QStringList imageFileNames(QWidget *parent, const QString &directory) = 0;
    // The print dialog: true when the user chose a printer and pressed Print.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer) = 0;
    // The print preview, which calls `paint` for the pages and prints from there if asked.
    virtual void previewPrint(QWidget *parent,
                              QPrinter &printer,
                              const std::function<void(QPrinter *)> &paint)
        = 0;
};

// The dialogs of the desktop.
Prompts &prompts();
// Puts a replacement in place of the dialogs; nullptr brings them back.
void setPrompts(Prompts *replacement);

} // namespace sarkelo::jobwin

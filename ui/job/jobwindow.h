#pragma once

// The job analysis window. The job document holds the draft, its history, its evaluation and
// its file; the job's fields, the sub-task table and the results panel show it and turn the
// user's edits into steps on the document. The window adds the actions, the questions about
// files (unsaved changes, a file changed on disk, recent and dropped files) and the recovery
// copy.

#include "jobactions.h"
#include "jobdocument.h"
#include "jobexport.h"

#include <QMainWindow>
#include <QPointer>

class QLabel;

namespace sarkelo::jobwin {

class JobChart;
class JobFieldsPanel;
class JobResultsPanel;
class ComparePanel;
class RecordPanel;
class RecentFiles;
class Recovery;
class TaskTableModel;
class WhatIfPanel;
class TaskTableView;
struct RecoveredWork;

class JobWindow final : public QMainWindow
{
    Q_OBJECT

public:
    struct Options
    {
        QString recoveryDirectory; // empty: Recovery::defaultDirectory()
        int recoveryIntervalMs = 3000;
    };

    explicit JobWindow(QWidget *parent = nullptr);
    explicit JobWindow(const Options &options, QWidget *parent = nullptr);
    ~JobWindow() override;

    JobDocument *document() { return m_document; }
    TaskTableView *table() { return m_table; }
    TaskTableModel *model() { return m_model; }
    Recovery *recovery() { return m_recovery; }
    WhatIfPanel *whatIf();
    RecordPanel *record() { return m_record; }
    ComparePanel *compare() { return m_compare; }
    JobChart *chart();

    // Opens a job file in this window, asking first about unsaved changes. A file that cannot
    // be read shows the reader's error and leaves the window as it was. A file already open in
    // a window of this process brings that window forward instead.
    bool openFile(const QString &path);
    // The window of this process that has the file open, if any.
    static JobWindow *windowShowing(const QString &path);
    // Shows, raises and activates the window, with `message` in its status bar.
    void bringForward(const QString &message);
    bool save();
    bool saveAs();
    void newJob();
    // Offers the unsaved work that windows which did not close left behind. Returns true when
    // the user restored some into this window.
    bool offerRecovery();
    // Puts recovered work in this window as unsaved changes.
    void restore(const RecoveredWork &work);

    // Asks about unsaved changes; true when the window may go on (saved or discarded).
    bool maybeSave();

    QStringList recentFiles() const;

    // Exports the report, CSV or spreadsheet to a file the user names; prints the report on a
    // printer the user chooses, or previews it.
    bool exportTo(ExportFormat format);
    bool print();
    void printPreview();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void connectActions();
    void refresh();
    void refreshTitle();
    void refreshStatus();
    bool writeTo(const QString &path);
    void showDiskState(DiskState state);
    void openManual(const QString &fileName);

    JobDocument *m_document = nullptr;
    Recovery *m_recovery = nullptr;
    TaskTableModel *m_model = nullptr;
    TaskTableView *m_table = nullptr;
    JobFieldsPanel *m_fields = nullptr;
    JobResultsPanel *m_results = nullptr;
    RecordPanel *m_record = nullptr;
    ComparePanel *m_compare = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_disk = nullptr; // says when the file changed on disk
    JobActions m_actions;
    RecentFiles *m_recent = nullptr;
};

} // namespace sarkelo::jobwin

#pragma once

// The job analysis window. The job document holds the draft, its history and its evaluation;
// the sub-task table, the job fields and the result panels show it and turn the user's edits
// into steps on the document. The window adds files (open, save, recent, dropped), the
// unsaved-changes question and the recovery copy.

#include "jobdocument.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTextBrowser;

namespace sarkelo::jobwin {

class JobChart;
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
    WhatIfPanel *whatIf() { return m_whatIf; }
    JobChart *chart() { return m_chart; }

    // Opens a job file in this window, asking first about unsaved changes. A file that cannot
    // be read shows the reader's error and leaves the window as it was.
    bool openFile(const QString &path);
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
    bool exportTo(int format);
    bool print();
    void printPreview();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    QWidget *buildFields();
    void wireFields();
    void refresh(bool rowsChanged);
    void refreshFields();
    void refreshTitle();
    void refreshStatus();
    void refreshChart();
    void refreshRecentMenu();
    void addRecent(const QString &path);
    bool writeTo(const QString &path);
    void changeUnits(int index);
    QList<int> selectedRows() const;
    void copySelection();
    void cutSelection();
    void pasteClipboard();
    void clearSelection();
    void openManual();
    // The job as it stands when it can be evaluated; else says which cells keep it from that.
    bool evaluatedJob(const QString &what);

    JobDocument *m_document = nullptr;
    Recovery *m_recovery = nullptr;
    TaskTableModel *m_model = nullptr;
    TaskTableView *m_table = nullptr;

    QLineEdit *m_title = nullptr;
    QLineEdit *m_analyst = nullptr;
    QLineEdit *m_date = nullptr;
    QComboBox *m_units = nullptr;
    QComboBox *m_duration = nullptr;
    QComboBox *m_rule = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QLabel *m_cli = nullptr;
    QLabel *m_cliBand = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTextBrowser *m_results = nullptr;
    JobChart *m_chart = nullptr;
    WhatIfPanel *m_whatIf = nullptr;
    bool m_chartStale = true;
    QLabel *m_status = nullptr;
    QMenu *m_recentMenu = nullptr;
    bool m_refreshing = false;

    QAction *m_newAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_cutAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_addAction = nullptr;
    QAction *m_duplicateAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_upAction = nullptr;
    QAction *m_downAction = nullptr;
    QAction *m_manualAction = nullptr;
    QAction *m_exportPdfAction = nullptr;
    QAction *m_exportCsvAction = nullptr;
    QAction *m_exportXlsxAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_previewAction = nullptr;
};

} // namespace sarkelo::jobwin

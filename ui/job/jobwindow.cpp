#include "jobwindow.h"

#include "comparepanel.h"
#include "desktop.h"
#include "jobexport.h"
#include "jobfieldspanel.h"
#include "jobfile.h"
#include "jobprint.h"
#include "jobresultspanel.h"
#include "modcommon.h"
#include "prompts.h"
#include "recentfiles.h"
#include "recordpanel.h"
#include "recovery.h"
#include "scenariobar.h"
#include "tasktablemodel.h"
#include "tasktableview.h"
#include "toolicons.h"
#include "whatifpanel.h"
#include "widgetnames.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace sarkelo::jobwin {
namespace {

QString fileFilter()
{
    return QStringLiteral("Sarkelo jobs (*%1)").arg(fromView(job::kFileSuffix));
}

} // namespace

JobWindow::JobWindow(QWidget *parent)
    : JobWindow(Options{}, parent)
{}

JobWindow::JobWindow(const Options &options, QWidget *parent)
    : QMainWindow(parent)
    , m_document(new JobDocument(this))
{
    setObjectName(QStringLiteral("jobWindow"));
    setAccessibleName(QStringLiteral("Sarkelo Job Analysis"));
    setWindowIcon(pictureIcon({QStringLiteral(":/sarkelo/job-icon16.png"),
                               QStringLiteral(":/sarkelo/job-icon32.png"),
                               QStringLiteral(":/sarkelo/job-icon48.png")}));
    setAcceptDrops(true);
    m_recovery = new Recovery(options.recoveryDirectory.isEmpty() ? Recovery::defaultDirectory()
                                                                  : options.recoveryDirectory,
                              m_document,
                              this);
    m_recovery->setInterval(options.recoveryIntervalMs);

    m_model = new TaskTableModel(m_document, this);
    m_table = new TaskTableView;
    setNames(m_table, QStringLiteral("taskTable"), QStringLiteral("Sub-tasks"));
    m_table->setModel(m_model);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_fields = new JobFieldsPanel(m_document);
    m_results = new JobResultsPanel(m_document);
    // The current sub-task's record in a tab of its own, so that the table keeps the window's
    // width for its columns; scrolled when the window is short.
    m_record = new RecordPanel(m_document);
    auto *recordScroll = new QScrollArea;
    recordScroll->setObjectName(QStringLiteral("recordScroll"));
    recordScroll->setAccessibleName(QStringLiteral("Record"));
    recordScroll->setWidget(m_record);
    recordScroll->setWidgetResizable(true);
    recordScroll->setFrameShape(QFrame::NoFrame);
    m_results->addPage(recordScroll, QStringLiteral("A&pplicability, Notes and Photos"));
    // The scenarios side by side, with the date and notes of the one shown.
    m_compare = new ComparePanel(m_document);
    auto *compareScroll = new QScrollArea;
    compareScroll->setObjectName(QStringLiteral("compareScroll"));
    compareScroll->setAccessibleName(QStringLiteral("Scenarios side by side"));
    compareScroll->setWidget(m_compare);
    compareScroll->setWidgetResizable(true);
    compareScroll->setFrameShape(QFrame::NoFrame);
    m_results->addPage(compareScroll, QStringLiteral("Scenarios Side b&y Side"));

    auto *top = new QWidget;
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // The scenarios beside the job's fields, so that the table keeps its height.
    auto *fieldsRow = new QHBoxLayout;
    fieldsRow->addWidget(m_fields, 1);
    fieldsRow->addWidget(new ScenarioBar(m_document));
    topLayout->addLayout(fieldsRow);
    topLayout->addWidget(m_table, 1);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("mainSplitter"));
    splitter->addWidget(top);
    splitter->addWidget(m_results);
    // The sub-tasks are what is typed: they get the larger share, and rows as high as their
    // text needs, so that a laptop's screen shows several of them.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({3000, 2000});
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 10);
    auto *central = new QWidget;
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->addWidget(splitter);
    setCentralWidget(central);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("statusText"));
    statusBar()->addWidget(m_status, 1);
    m_disk = new QLabel;
    m_disk->setObjectName(QStringLiteral("diskNotice"));
    m_disk->hide();
    statusBar()->addPermanentWidget(m_disk);
    // Stays until mended: unsaved work without a recovery copy is at risk.
    auto *recoveryProblem = new QLabel;
    recoveryProblem->setObjectName(QStringLiteral("recoveryProblem"));
    statusBar()->addPermanentWidget(recoveryProblem);
    const auto showRecoveryProblem = [recoveryProblem](const QString &problem) {
        recoveryProblem->setToolTip(problem);
        recoveryProblem->setText(
            recoveryProblem->fontMetrics().elidedText(problem, Qt::ElideMiddle, 400));
        recoveryProblem->setVisible(!problem.isEmpty());
    };
    showRecoveryProblem(m_recovery->problem());
    connect(m_recovery, &Recovery::problemChanged, recoveryProblem, showRecoveryProblem);

    m_actions = addJobActions(this, m_document->undoStack());
    connectActions();
    m_recent = new RecentFiles(
        m_actions.file.recent, [this](const QString &path) { openFile(path); }, this);

    connect(m_document, &JobDocument::changed, this, &JobWindow::refresh);
    connect(m_document, &JobDocument::diskStateChanged, this, &JobWindow::showDiskState);
    connect(m_document, &JobDocument::modificationChanged, this, [this] { refreshTitle(); });
    connect(m_document, &JobDocument::focusRequested, this, [this](int row, int column) {
        const QModelIndex current = m_table->currentIndex();
        // Only the focused cell stays selected: the view's own setCurrentIndex would read the
        // Ctrl still held for Ctrl+Insert as a wish to add it to the selection.
        m_table->selectionModel()->setCurrentIndex(
            m_model->index(std::min(row, m_model->rowCount() - 1),
                           column >= 0 ? column : std::max(current.column(), 0)),
            QItemSelectionModel::ClearAndSelect);
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        refreshStatus();
        const QModelIndex current = m_table->currentIndex();
        m_results->whatIf()->setRow(
            current.isValid() && !m_model->isNewRow(current.row()) ? current.row() : -1);
        m_record->setRow(current.isValid() && !m_model->isNewRow(current.row()) ? current.row()
                                                                                : -1);
    });

    refresh();
    // As large as a job needs, within the screen it opens on: on a laptop's 1366 × 768 every
    // column of the table and several sub-tasks show without scrolling.
    const QRect area = screen()->availableGeometry();
    constexpr int kFrameAllowance = 60; // the title bar and borders a desktop adds
    resize(std::min(1300, area.width() - 40), std::min(900, area.height() - kFrameAllowance));
}

JobWindow::~JobWindow()
{
    // The document and the recovery copy are children, destroyed after this class's part of the
    // window: what they signal on their way out (the undo stack's clean state, for one) must not
    // reach a window that is no longer a JobWindow.
    m_document->disconnect(this);
    m_recovery->disconnect(this);
}

WhatIfPanel *JobWindow::whatIf()
{
    return m_results->whatIf();
}

JobChart *JobWindow::chart()
{
    return m_results->chart();
}

void JobWindow::connectActions()
{
    const JobActions::File &file = m_actions.file;
    connect(file.newJob, &QAction::triggered, this, &JobWindow::newJob);
    connect(file.open, &QAction::triggered, this, [this] {
        const QString path = prompts().openFileName(
            this,
            m_document->path().isEmpty() ? QDir::homePath()
                                         : QFileInfo(m_document->path()).absolutePath());
        if (!path.isEmpty()) {
            openFile(path);
        }
    });
    connect(file.save, &QAction::triggered, this, &JobWindow::save);
    connect(file.saveAs, &QAction::triggered, this, &JobWindow::saveAs);
    connect(file.exportPdf, &QAction::triggered, this, [this] { exportTo(ExportFormat::Pdf); });
    connect(file.exportCsv, &QAction::triggered, this, [this] { exportTo(ExportFormat::Csv); });
    connect(file.exportXlsx, &QAction::triggered, this, [this] { exportTo(ExportFormat::Xlsx); });
    connect(file.print, &QAction::triggered, this, &JobWindow::print);
    connect(file.preview, &QAction::triggered, this, &JobWindow::printPreview);
    connect(file.quit, &QAction::triggered, this, &JobWindow::close);

    const JobActions::Edit &edit = m_actions.edit;
    connect(edit.cut, &QAction::triggered, m_table, &TaskTableView::cutSelection);
    connect(edit.copy, &QAction::triggered, m_table, &TaskTableView::copySelection);
    connect(edit.paste, &QAction::triggered, this, [this] {
        if (const int dropped = m_table->pasteClipboard(); dropped > 0) {
            statusBar()->showMessage(
                QStringLiteral("%1 pasted cells lay beyond the last column and were left out")
                    .arg(dropped),
                6000);
        }
    });
    // The table's own shortcuts, so that the fields above keep theirs for their text.
    for (QAction *action : {edit.cut, edit.copy, edit.paste}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_table->addAction(action);
    }

    const JobActions::Tasks &tasks = m_actions.tasks;
    connect(tasks.add, &QAction::triggered, m_table, &TaskTableView::addRow);
    connect(tasks.duplicate, &QAction::triggered, this, [this] {
        m_model->duplicateRows(m_table->selectedRows());
    });
    connect(tasks.remove, &QAction::triggered, this, [this] {
        m_model->removeSubTasks(m_table->selectedRows());
    });
    connect(tasks.moveUp, &QAction::triggered, this, [this] {
        m_model->moveSubTasks(m_table->selectedRows(), -1);
    });
    connect(tasks.moveDown, &QAction::triggered, this, [this] {
        m_model->moveSubTasks(m_table->selectedRows(), 1);
    });
    connect(m_actions.help.manual, &QAction::triggered, this, [this] {
        openManual(QStringLiteral("SarkeloJobAnalysis.pdf"));
    });
    connect(m_actions.help.fullManual, &QAction::triggered, this, [this] {
        openManual(QStringLiteral("Sarkelo.pdf"));
    });
    connect(m_actions.help.about, &QAction::triggered, this, [this] {
        prompts().showAbout(
            this,
            QStringLiteral("About Sarkelo Job Analysis"),
            QStringLiteral(
                "Sarkelo Job Analysis %1\n\nWhole lifting jobs by the revised NIOSH "
                "lifting equation (1991): the lifting index of each sub-task at both "
                "ends, the composite lifting index of the job, and what to change.\n\n%2")
                .arg(GetVersionText(), QLatin1String(kWebAddress)));
    });
}

void JobWindow::refresh()
{
    refreshStatus();
    refreshTitle();
}

void JobWindow::refreshTitle()
{
    const QString path = m_document->path();
    const QString name = path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
    setWindowTitle(name + QStringLiteral("[*] — Sarkelo Job Analysis"));
    setWindowModified(m_document->isModified());
}

void JobWindow::refreshStatus()
{
    const QModelIndex current = m_table->currentIndex();
    const QString here
        = current.isValid() ? m_model->issueAt(current.row(), current.column()) : QString();
    const auto &issues = m_document->evaluation().compiled.issues;
    if (!here.isEmpty()) {
        m_status->setText(QStringLiteral("%1: %2").arg(columnTitle(current.column()), here));
    } else if (!issues.empty() && !m_document->draft().rows.isEmpty()) {
        m_status->setText(
            issues.size() == 1
                ? QStringLiteral("1 cell keeps the job from being computed")
                : QStringLiteral("%1 cells keep the job from being computed").arg(issues.size()));
    } else {
        m_status->setText(QString());
    }
}

QStringList JobWindow::recentFiles() const
{
    return m_recent->files();
}

bool JobWindow::maybeSave()
{
    if (!m_document->isModified()) {
        return true;
    }
    const QString name = m_document->path().isEmpty() ? QStringLiteral("Untitled")
                                                      : QFileInfo(m_document->path()).fileName();
    switch (prompts().askSave(this, name)) {
    case SaveAnswer::Save:
        return save();
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void JobWindow::newJob()
{
    if (!maybeSave()) {
        return;
    }
    m_document->reset(Draft{}, QString());
}

JobWindow *JobWindow::windowShowing(const QString &path)
{
    // The same file by another name (a link, a relative path) is the same file.
    const auto same = [](const QString &one, const QString &other) {
        const QFileInfo first(one);
        const QFileInfo second(other);
        return first.exists() && second.exists()
                   ? first.canonicalFilePath() == second.canonicalFilePath()
                   : first.absoluteFilePath() == second.absoluteFilePath();
    };
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        auto *window = qobject_cast<JobWindow *>(widget);
        if (window && !window->m_document->path().isEmpty()
            && same(window->m_document->path(), path)) {
            return window;
        }
    }
    return nullptr;
}

void JobWindow::bringForward(const QString &message)
{
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
    statusBar()->showMessage(message, 6000);
}

bool JobWindow::openFile(const QString &path)
{
    // A file already open in a window of this program is shown there, not opened twice: two
    // windows on one file would each save over the other's work.
    if (JobWindow *showing = windowShowing(path)) {
        showing->bringForward(
            QStringLiteral("%1 is already open in this window").arg(QFileInfo(path).fileName()));
        return true;
    }
    if (!maybeSave()) {
        return false;
    }
    const QString error = m_document->open(path);
    if (!error.isEmpty()) {
        prompts().showError(this, QStringLiteral("Cannot open job"), error);
        return false;
    }
    m_recent->add(path);
    statusBar()->showMessage(QStringLiteral("Opened %1").arg(QFileInfo(path).fileName()), 4000);
    if (const QStringList &skipped = m_document->skippedOnOpen(); !skipped.isEmpty()) {
        prompts().showError(
            this,
            QStringLiteral("Parts of the job left out"),
            QStringLiteral("%1 was opened without what could not be read:\n\n%2\n\nThe file "
                           "keeps them until the job is saved over it.")
                .arg(QFileInfo(path).fileName(), skipped.join(u'\n')));
    }
    return true;
}

bool JobWindow::save()
{
    if (m_document->path().isEmpty()) {
        return saveAs();
    }
    return writeTo(m_document->path());
}

bool JobWindow::saveAs()
{
    const QString suggestion = m_document->path().isEmpty()
                                   ? m_document->suggestedPath(fromView(job::kFileSuffix))
                                   : m_document->path();
    QString path = prompts().saveFileName(this, suggestion, fileFilter());
    if (path.isEmpty()) {
        return false;
    }
    if (!path.endsWith(fromView(job::kFileSuffix))) {
        path += fromView(job::kFileSuffix);
    }
    return writeTo(path);
}

bool JobWindow::writeTo(const QString &path)
{
    // Another program or window changed or deleted the file since it was read or last saved:
    // their work is not overwritten unasked.
    const DiskState disk = m_document->diskState();
    if (QFileInfo(path).absoluteFilePath() == m_document->path() && disk != DiskState::Unchanged
        && prompts().askOverwrite(this, QFileInfo(path).fileName(), disk == DiskState::Missing)
               != OverwriteAnswer::Overwrite) {
        return false;
    }
    // A complete job on disk becomes a draft that sarkelo-cli refuses only when the user says so.
    const auto unfinished = m_document->evaluation().compiled.issues.size();
    if (QFileInfo(path).absoluteFilePath() == m_document->path()
        && m_document->fileHoldsCompleteJob() && !m_document->evaluation().compiled.file
        && prompts().askDraftOverJob(this, QFileInfo(path).fileName(), static_cast<int>(unfinished))
               != DraftAnswer::SaveDraft) {
        return false;
    }
    const QString error = m_document->saveTo(path);
    if (!error.isEmpty()) {
        prompts().showError(this, QStringLiteral("Cannot save job"), error);
        return false;
    }
    m_recent->add(path);
    refreshTitle();
    statusBar()->showMessage(
        unfinished == 0   ? QStringLiteral("Saved %1").arg(QFileInfo(path).fileName())
        : unfinished == 1 ? QStringLiteral("Saved %1 as a draft: 1 cell to finish")
                                .arg(QFileInfo(path).fileName())
                          : QStringLiteral("Saved %1 as a draft: %2 cells to finish")
                                .arg(QFileInfo(path).fileName())
                                .arg(unfinished),
        6000);
    return true;
}

void JobWindow::showDiskState(DiskState state)
{
    const QString name = QFileInfo(m_document->path()).fileName();
    switch (state) {
    case DiskState::Unchanged:
        m_disk->clear();
        break;
    case DiskState::Changed:
        m_disk->setText(QStringLiteral("%1 was changed on disk by another program").arg(name));
        break;
    case DiskState::Missing:
        m_disk->setText(QStringLiteral("%1 was deleted or moved on disk").arg(name));
        break;
    }
    m_disk->setVisible(state != DiskState::Unchanged);
}

bool JobWindow::offerRecovery()
{
    bool restored = false;
    for (const RecoveredWork &work : m_recovery->orphans()) {
        const QString of = work.jobPath.isEmpty() ? QStringLiteral("a new job")
                                                  : QDir::toNativeSeparators(work.jobPath);
        const QString description
            = QStringLiteral("Unsaved changes to %1 (%2 sub-tasks), last kept %3.")
                  .arg(of)
                  .arg(work.draft.rows.size())
                  .arg(QLocale().toString(work.written.toLocalTime(), QLocale::ShortFormat));
        switch (prompts().askRestore(this, description)) {
        case RestoreAnswer::Restore:
            if (!restored) {
                restore(work);
                restored = true;
            } else {
                auto *window = new JobWindow(
                    Options{QFileInfo(m_recovery->copyPath()).absolutePath(), 3000});
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->restore(work);
                window->show();
            }
            break;
        case RestoreAnswer::Discard:
            Recovery::discard(work);
            break;
        case RestoreAnswer::Later:
            break;
        }
    }
    return restored;
}

void JobWindow::restore(const RecoveredWork &work)
{
    // The file as saved is where the history starts, and the restored work one step on from
    // it: undo goes back to the file. Work on a new job, or on a file that cannot be read any
    // more, has no saved state to go back to, and is unsaved by nature.
    if (!work.jobPath.isEmpty() && m_document->open(work.jobPath).isEmpty()) {
        m_document->edit(work.draft, QStringLiteral("Restore Unsaved Changes"));
    } else {
        m_document->reset(work.draft, work.jobPath);
        m_document->markUnsaved();
    }
    // The file was saved after this work was last kept: it holds what the work has not seen.
    if (const QFileInfo file(work.jobPath);
        !work.jobPath.isEmpty() && file.exists() && file.lastModified() > work.written) {
        m_document->forgetFileVersion();
    }
    // This window's own copy takes over before the old one goes.
    m_recovery->writeNow();
    Recovery::discard(work);
}

void JobWindow::openManual(const QString &fileName)
{
    // The chapter on this window is typeset on its own beside the program and the whole manual.
    desktop().openDocument(
        ProgramDirectory() + u'/' + fileName, this, [this, fileName](bool opened) {
            if (!opened) {
                prompts().showError(this,
                                    QStringLiteral("Sarkelo Job Analysis"),
                                    QStringLiteral("Could not open the manual, %1.").arg(fileName));
            }
        });
}

bool JobWindow::exportTo(ExportFormat format)
{
    const QString path = exportResults(this, *m_document, format);
    if (path.isEmpty()) {
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Exported %1").arg(QFileInfo(path).fileName()), 4000);
    return true;
}

bool JobWindow::print()
{
    return printResults(this, *m_document);
}

void JobWindow::printPreview()
{
    previewResults(this, *m_document);
}

void JobWindow::closeEvent(QCloseEvent *event)
{
    if (maybeSave()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void JobWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void JobWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        event->acceptProposedAction();
        // Opening asks questions; the drag's source should not wait for them. A timer of the
        // window's rather than a queued call: the analyzer cannot follow the slot object that a
        // queued call hands to Qt, and reports it leaked.
        const QString path = urls.first().toLocalFile();
        auto *later = new QTimer(this);
        later->setSingleShot(true);
        connect(later, &QTimer::timeout, this, [this, later, path] {
            later->deleteLater();
            openFile(path);
        });
        later->start(0);
    }
}

void JobWindow::changeEvent(QEvent *event)
{
    // The results draw their band colours against the palette.
    if (event->type() == QEvent::PaletteChange) {
        m_results->refresh();
    }
    QMainWindow::changeEvent(event);
}

} // namespace sarkelo::jobwin

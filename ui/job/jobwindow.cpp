#include "jobwindow.h"

#include "desktop.h"
#include "jobchart.h"
#include "jobexport.h"
#include "jobfile.h"
#include "jobfileio.h"
#include "modcommon.h"
#include "prompts.h"
#include "recovery.h"
#include "resultstext.h"
#include "tasktablemodel.h"
#include "tasktableview.h"
#include "toolicons.h"
#include "whatifpanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <variant>

namespace sarkelo::jobwin {
namespace {

constexpr int kMaxRecent = 8;
const char *const kRecentKey = "recentFiles";

enum FieldId : int {
    FieldTitle,
    FieldAnalyst,
    FieldDate,
    FieldNotes
};

QString fileFilter()
{
    return QStringLiteral("Sarkelo jobs (*%1)").arg(fromView(job::kFileSuffix));
}

void setNames(QWidget *widget, const QString &objectName, const QString &accessibleName)
{
    widget->setObjectName(objectName);
    widget->setAccessibleName(accessibleName);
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

    m_cli = new QLabel;
    setNames(m_cli, QStringLiteral("cliValue"), QStringLiteral("Composite lifting index"));
    m_cli->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont cliFont = m_cli->font();
    cliFont.setPointSizeF(cliFont.pointSizeF() * 1.6);
    cliFont.setBold(true);
    m_cli->setFont(cliFont);
    m_cliBand = new QLabel;
    setNames(m_cliBand,
             QStringLiteral("cliBand"),
             QStringLiteral("Band of the composite lifting index"));
    m_cliBand->setAutoFillBackground(true);
    m_cliBand->setContentsMargins(6, 2, 6, 2);

    auto *cliCaption = new QLabel(QStringLiteral("CLI"));
    cliCaption->setFont(cliFont);
    cliCaption->setBuddy(m_cli);
    auto *cliRow = new QHBoxLayout;
    cliRow->addWidget(cliCaption);
    cliRow->addWidget(m_cli);
    cliRow->addWidget(m_cliBand);
    cliRow->addStretch();

    m_results = new QTextBrowser;
    setNames(m_results, QStringLiteral("resultsView"), QStringLiteral("Results"));
    m_tabs = new QTabWidget;
    setNames(
        m_tabs, QStringLiteral("resultTabs"), QStringLiteral("Results, chart and what to change"));
    m_tabs->addTab(m_results, QStringLiteral("&Results"));
    m_chart = new JobChart;
    setNames(m_chart, QStringLiteral("jobChart"), QStringLiteral("Chart of the lifting indices"));
    m_chart->viewport()->setAccessibleName(m_chart->accessibleName());
    m_tabs->addTab(m_chart, QStringLiteral("C&hart"));
    m_whatIf = new WhatIfPanel(m_document);
    m_whatIf->setAccessibleName(QStringLiteral("What to change"));
    m_tabs->addTab(m_whatIf, QStringLiteral("&What to Change"));
    // The chart is drawn when it is looked at: typing stays quick, and so does start-up.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { refreshChart(); });

    auto *top = new QWidget;
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(buildFields());
    topLayout->addWidget(m_table, 1);
    auto *bottom = new QWidget;
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addLayout(cliRow);
    bottomLayout->addWidget(m_tabs, 1);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("mainSplitter"));
    splitter->addWidget(top);
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto *central = new QWidget;
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->addWidget(splitter);
    setCentralWidget(central);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("statusText"));
    statusBar()->addWidget(m_status, 1);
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

    buildActions();
    buildMenus();
    wireFields();

    connect(m_document, &JobDocument::changed, this, &JobWindow::refresh);
    connect(m_document, &JobDocument::modificationChanged, this, [this] { refreshTitle(); });
    connect(m_document, &JobDocument::focusRequested, this, [this](int row, int column) {
        const QModelIndex current = m_table->currentIndex();
        m_table->setCurrentIndex(
            m_model->index(std::min(row, m_model->rowCount() - 1),
                           column >= 0 ? column : std::max(current.column(), 0)));
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        refreshStatus();
        const QModelIndex current = m_table->currentIndex();
        m_whatIf->setRow(current.isValid() && !m_model->isNewRow(current.row()) ? current.row()
                                                                                : -1);
    });
    connect(m_table, &TaskTableView::clearRequested, this, &JobWindow::clearSelection);

    refresh(true);
    resize(1100, 760);
}

JobWindow::~JobWindow() = default;

QWidget *JobWindow::buildFields()
{
    // A plain frame, not a group box: Fusion draws a group box's frame from a picture read
    // without naming its format, and that read loads every image plugin before the first frame.
    auto *box = new QFrame;
    box->setFrameShape(QFrame::StyledPanel);
    setNames(box, QStringLiteral("jobFields"), QStringLiteral("Job"));
    m_title = new QLineEdit;
    setNames(m_title, QStringLiteral("jobTitle"), QStringLiteral("Title"));
    m_analyst = new QLineEdit;
    setNames(m_analyst, QStringLiteral("jobAnalyst"), QStringLiteral("Analyst"));
    m_date = new QLineEdit;
    setNames(m_date, QStringLiteral("jobDate"), QStringLiteral("Date"));
    m_date->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    m_units = new QComboBox;
    setNames(m_units, QStringLiteral("jobUnits"), QStringLiteral("Units"));
    m_units->addItem(QStringLiteral("Metric (kg, cm)"), static_cast<int>(job::Units::Metric));
    m_units->addItem(QStringLiteral("US (lb, in)"), static_cast<int>(job::Units::Us));
    m_duration = new QComboBox;
    setNames(m_duration, QStringLiteral("jobDuration"), QStringLiteral("Duration"));
    m_duration->addItem(QStringLiteral("Short (1 hour or less)"),
                        static_cast<int>(job::Duration::Short));
    m_duration->addItem(QStringLiteral("Moderate (1 to 2 hours)"),
                        static_cast<int>(job::Duration::Moderate));
    m_duration->addItem(QStringLiteral("Long (2 to 8 hours)"),
                        static_cast<int>(job::Duration::Long));
    m_rule = new QComboBox;
    setNames(m_rule, QStringLiteral("jobFrequencyRule"), QStringLiteral("Frequency rule"));
    m_rule->addItem(QStringLiteral("Next higher row"),
                    static_cast<int>(job::FrequencyRule::NextRow));
    m_rule->addItem(QStringLiteral("Interpolate"),
                    static_cast<int>(job::FrequencyRule::Interpolate));
    m_notes = new QPlainTextEdit;
    setNames(m_notes, QStringLiteral("jobNotes"), QStringLiteral("Notes"));
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 12);

    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("&Title:"), m_title);
    left->addRow(QStringLiteral("A&nalyst:"), m_analyst);
    left->addRow(QStringLiteral("Da&te:"), m_date);
    auto *middle = new QFormLayout;
    middle->addRow(QStringLiteral("&Units:"), m_units);
    middle->addRow(QStringLiteral("D&uration:"), m_duration);
    middle->addRow(QStringLiteral("&Frequency rule:"), m_rule);
    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("N&otes:"), m_notes);
    auto *layout = new QHBoxLayout(box);
    layout->addLayout(left, 3);
    layout->addLayout(middle, 2);
    layout->addLayout(right, 3);
    return box;
}

void JobWindow::wireFields()
{
    const auto track = [this](QLineEdit *edit,
                              FieldId id,
                              QString JobFields::*member,
                              const QString &name) {
        connect(edit, &QLineEdit::textEdited, this, [this, id, member, name](const QString &text) {
            Draft after = m_document->draft();
            after.fields.*member = text;
            m_document->editField(id, after, QStringLiteral("Edit %1").arg(name));
        });
    };
    track(m_title, FieldTitle, &JobFields::title, QStringLiteral("title"));
    track(m_analyst, FieldAnalyst, &JobFields::analyst, QStringLiteral("analyst"));
    track(m_date, FieldDate, &JobFields::date, QStringLiteral("date"));
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing) {
            return;
        }
        Draft after = m_document->draft();
        after.fields.notes = m_notes->toPlainText();
        m_document->editField(FieldNotes, after, QStringLiteral("Edit notes"));
    });
    connect(m_units, &QComboBox::activated, this, &JobWindow::changeUnits);
    connect(m_duration, &QComboBox::activated, this, [this](int index) {
        Draft after = m_document->draft();
        after.fields.duration = static_cast<job::Duration>(m_duration->itemData(index).toInt());
        m_document->edit(after, QStringLiteral("Change duration"));
    });
    connect(m_rule, &QComboBox::activated, this, [this](int index) {
        Draft after = m_document->draft();
        after.fields.frequencyRule
            = static_cast<job::FrequencyRule>(m_rule->itemData(index).toInt());
        m_document->edit(after, QStringLiteral("Change frequency rule"));
    });
}

void JobWindow::buildActions()
{
    auto make
        = [this](const QString &name, const QString &text, const QKeySequence &keys, auto slot) {
              auto *action = new QAction(text, this);
              action->setObjectName(name);
              if (!keys.isEmpty()) {
                  action->setShortcut(keys);
              }
              connect(action, &QAction::triggered, this, slot);
              return action;
          };
    m_newAction = make(
        QStringLiteral("actNew"), QStringLiteral("&New"), QKeySequence::New, [this] { newJob(); });
    m_openAction
        = make(QStringLiteral("actOpen"), QStringLiteral("&Open…"), QKeySequence::Open, [this] {
              const QString path = prompts().openFileName(
                  this,
                  m_document->path().isEmpty() ? QDir::homePath()
                                               : QFileInfo(m_document->path()).absolutePath());
              if (!path.isEmpty()) {
                  openFile(path);
              }
          });
    m_saveAction = make(
        QStringLiteral("actSave"), QStringLiteral("&Save"), QKeySequence::Save, [this] { save(); });
    m_saveAsAction = make(QStringLiteral("actSaveAs"),
                          QStringLiteral("Save &As…"),
                          QKeySequence::SaveAs,
                          [this] { saveAs(); });
    m_quitAction
        = make(QStringLiteral("actQuit"), QStringLiteral("&Quit"), QKeySequence::Quit, [this] {
              close();
          });

    m_undoAction = m_document->undoStack()->createUndoAction(this, QStringLiteral("&Undo"));
    m_undoAction->setObjectName(QStringLiteral("actUndo"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_redoAction = m_document->undoStack()->createRedoAction(this, QStringLiteral("&Redo"));
    m_redoAction->setObjectName(QStringLiteral("actRedo"));
    m_redoAction->setShortcut(QKeySequence::Redo);

    m_cutAction = make(QStringLiteral("actCut"), QStringLiteral("Cu&t"), QKeySequence::Cut, [this] {
        cutSelection();
    });
    m_copyAction
        = make(QStringLiteral("actCopy"), QStringLiteral("&Copy"), QKeySequence::Copy, [this] {
              copySelection();
          });
    m_pasteAction
        = make(QStringLiteral("actPaste"), QStringLiteral("&Paste"), QKeySequence::Paste, [this] {
              pasteClipboard();
          });
    // The table's own shortcuts, so that the fields above keep theirs for their text.
    for (QAction *action : {m_cutAction, m_copyAction, m_pasteAction}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_table->addAction(action);
    }

    m_addAction
        = make(QStringLiteral("actAddRow"),
               QStringLiteral("&Add Sub-task"),
               QKeySequence(Qt::CTRL | Qt::Key_Insert),
               [this] {
                   const QModelIndex current = m_table->currentIndex();
                   m_model->addRow(current.isValid() ? current.row() + 1 : m_model->rowCount() - 1);
               });
    m_duplicateAction = make(QStringLiteral("actDuplicateRows"),
                             QStringLiteral("D&uplicate Sub-task"),
                             QKeySequence(Qt::CTRL | Qt::Key_D),
                             [this] { m_model->duplicateRows(selectedRows()); });
    m_deleteAction = make(QStringLiteral("actDeleteRows"),
                          QStringLiteral("&Delete Sub-task"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete),
                          [this] { m_model->removeRows(selectedRows()); });
    m_upAction = make(QStringLiteral("actMoveUp"),
                      QStringLiteral("Move U&p"),
                      QKeySequence(Qt::ALT | Qt::Key_Up),
                      [this] { m_model->moveRows(selectedRows(), -1); });
    m_downAction = make(QStringLiteral("actMoveDown"),
                        QStringLiteral("Move Do&wn"),
                        QKeySequence(Qt::ALT | Qt::Key_Down),
                        [this] { m_model->moveRows(selectedRows(), 1); });
    m_exportPdfAction
        = make(QStringLiteral("actExportPdf"), QStringLiteral("PDF &Report…"), {}, [this] {
              exportTo(static_cast<int>(ExportFormat::Pdf));
          });
    m_exportCsvAction = make(QStringLiteral("actExportCsv"), QStringLiteral("&CSV…"), {}, [this] {
        exportTo(static_cast<int>(ExportFormat::Csv));
    });
    m_exportXlsxAction
        = make(QStringLiteral("actExportXlsx"), QStringLiteral("&Spreadsheet (XLSX)…"), {}, [this] {
              exportTo(static_cast<int>(ExportFormat::Xlsx));
          });
    m_printAction
        = make(QStringLiteral("actPrint"), QStringLiteral("&Print…"), QKeySequence::Print, [this] {
              print();
          });
    m_previewAction
        = make(QStringLiteral("actPrintPreview"), QStringLiteral("Print Pre&view…"), {}, [this] {
              printPreview();
          });
    m_manualAction = make(QStringLiteral("actManual"),
                          QStringLiteral("Job Analysis &Manual"),
                          QKeySequence::HelpContents,
                          [this] { openManual(); });
}

void JobWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(m_newAction);
    file->addAction(m_openAction);
    m_recentMenu = file->addMenu(QStringLiteral("Open &Recent"));
    m_recentMenu->setObjectName(QStringLiteral("mnuRecent"));
    file->addSeparator();
    file->addAction(m_saveAction);
    file->addAction(m_saveAsAction);
    file->addSeparator();
    QMenu *exportMenu = file->addMenu(QStringLiteral("&Export"));
    exportMenu->setObjectName(QStringLiteral("mnuExport"));
    exportMenu->addAction(m_exportPdfAction);
    exportMenu->addAction(m_exportCsvAction);
    exportMenu->addAction(m_exportXlsxAction);
    file->addAction(m_previewAction);
    file->addAction(m_printAction);
    file->addSeparator();
    file->addAction(m_quitAction);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addAction(m_undoAction);
    edit->addAction(m_redoAction);
    edit->addSeparator();
    edit->addAction(m_cutAction);
    edit->addAction(m_copyAction);
    edit->addAction(m_pasteAction);

    QMenu *tasks = menuBar()->addMenu(QStringLiteral("&Sub-tasks"));
    tasks->setObjectName(QStringLiteral("mnuTasks"));
    for (QAction *action :
         {m_addAction, m_duplicateAction, m_deleteAction, m_upAction, m_downAction}) {
        tasks->addAction(action);
    }

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(m_manualAction);

    QToolBar *toolBar = addToolBar(QStringLiteral("Main"));
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    // The desktop's icon theme where it has these, else the program's own.
    const auto icon = [](const char *themed, const char *own) {
        return QIcon::fromTheme(QLatin1String(themed), toolIcon(QLatin1String(own)));
    };
    m_newAction->setIcon(icon("document-new", "new"));
    m_openAction->setIcon(icon("document-open", "open"));
    m_saveAction->setIcon(icon("document-save", "save"));
    m_undoAction->setIcon(icon("edit-undo", "undo"));
    m_redoAction->setIcon(icon("edit-redo", "redo"));
    m_addAction->setIcon(icon("list-add", "add-row"));
    m_deleteAction->setIcon(icon("list-remove", "delete-row"));
    m_upAction->setIcon(icon("go-up", "move-up"));
    m_downAction->setIcon(icon("go-down", "move-down"));
    for (QAction *action : {m_newAction, m_openAction, m_saveAction}) {
        toolBar->addAction(action);
    }
    toolBar->addSeparator();
    toolBar->addAction(m_undoAction);
    toolBar->addAction(m_redoAction);
    toolBar->addSeparator();
    for (QAction *action : {m_addAction, m_deleteAction, m_upAction, m_downAction}) {
        toolBar->addAction(action);
    }
    // Qt's own buttons for what a narrow window cannot show have an arrow and no text.
    if (auto *more = menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("More menus"));
        // The menu bar fills the button's menu when it needs it, and makes one when it has none.
        if (!more->menu()) {
            more->setMenu(new QMenu(more->accessibleName(), menuBar()));
        }
    }
    if (auto *more = toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("More tools"));
    }
    refreshRecentMenu();
}

void JobWindow::refresh(bool)
{
    refreshFields();
    const Evaluation &evaluation = m_document->evaluation();
    // Typing must not scroll the results away from what the user is reading.
    const int scroll = m_results->verticalScrollBar()->value();
    m_results->setHtml(resultsHtml(m_document->draft(), evaluation));
    m_results->verticalScrollBar()->setValue(scroll);
    if (evaluation.job) {
        const job::JobResult &result = *evaluation.job;
        m_cli->setText(indexText(result.cli));
        m_cli->setToolTip(
            result.cli ? numberText(*result.cli)
                       : QStringLiteral("Lower bound: %1").arg(indexText(result.cliLowerBound)));
        // Both schemes name a missing CLI alike: say it once.
        const QString five = bandName(result.interpretation.fiveBands);
        const QString niosh = bandName(result.interpretation.niosh1994);
        m_cliBand->setText(five == niosh ? five : five + QStringLiteral(" · ") + niosh);
        QPalette palette = m_cliBand->palette();
        palette.setColor(QPalette::Window, bandColour(result.interpretation.fiveBands));
        palette.setColor(QPalette::WindowText, Qt::black);
        m_cliBand->setPalette(palette);
        m_cliBand->show();
    } else {
        m_cli->setText(QStringLiteral("—"));
        m_cli->setToolTip(QStringLiteral("Not computed: see the marked cells"));
        m_cliBand->hide();
    }
    m_cli->setAccessibleDescription(m_cli->toolTip());
    m_chartStale = true;
    refreshChart();
    refreshStatus();
    refreshTitle();
}

void JobWindow::refreshFields()
{
    // Showing the draft in the fields is not an edit of it.
    m_refreshing = true;
    const JobFields &fields = m_document->draft().fields;
    const auto show = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text) {
            edit->setText(text);
        }
    };
    show(m_title, fields.title);
    show(m_analyst, fields.analyst);
    show(m_date, fields.date);
    if (m_notes->toPlainText() != fields.notes) {
        m_notes->setPlainText(fields.notes);
    }
    m_units->setCurrentIndex(m_units->findData(static_cast<int>(fields.units)));
    m_duration->setCurrentIndex(m_duration->findData(static_cast<int>(fields.duration)));
    m_rule->setCurrentIndex(m_rule->findData(static_cast<int>(fields.frequencyRule)));
    const bool dateBad
        = std::any_of(m_document->evaluation().compiled.issues.begin(),
                      m_document->evaluation().compiled.issues.end(),
                      [](const Issue &issue) { return issue.field == QLatin1String("date"); });
    m_date->setStyleSheet(dateBad ? QStringLiteral("background-color:#ffd7d7; color:#800000")
                                  : QString());
    m_date->setToolTip(dateBad ? QStringLiteral("A date as YYYY-MM-DD, or empty") : QString());
    m_refreshing = false;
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

void JobWindow::refreshChart()
{
    if (m_chartStale && m_tabs->currentWidget() == m_chart) {
        m_chart->display(m_document->draft(), m_document->evaluation());
        m_chartStale = false;
    }
}

QStringList JobWindow::recentFiles() const
{
    return QSettings().value(QLatin1String(kRecentKey)).toStringList();
}

void JobWindow::addRecent(const QString &path)
{
    QStringList files = recentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > kMaxRecent) {
        files.removeLast();
    }
    QSettings().setValue(QLatin1String(kRecentKey), files);
    refreshRecentMenu();
}

void JobWindow::refreshRecentMenu()
{
    m_recentMenu->clear();
    const QStringList files = recentFiles();
    for (int index = 0; index < files.size(); ++index) {
        const QString &path = files.at(index);
        QAction *action = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(index + 1).arg(QFileInfo(path).fileName()));
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, [this, path] { openFile(path); });
    }
    m_recentMenu->setEnabled(!files.isEmpty());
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

bool JobWindow::openFile(const QString &path)
{
    if (!maybeSave()) {
        return false;
    }
    const auto fail = [&](const QString &why) {
        prompts().showError(this,
                            QStringLiteral("Cannot open job"),
                            QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(path), why));
        return false;
    };
    auto read = readJobFile(path);
    if (const auto *why = std::get_if<QString>(&read)) {
        return fail(*why);
    }
    m_document->reset(draftFromJob(std::get<job::Job>(read)), QFileInfo(path).absoluteFilePath());
    addRecent(path);
    statusBar()->showMessage(QStringLiteral("Opened %1").arg(QFileInfo(path).fileName()), 4000);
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
    QString suggestion = m_document->path();
    if (suggestion.isEmpty()) {
        const QString title = m_document->draft().fields.title.trimmed();
        suggestion = QDir::home().filePath((title.isEmpty() ? QStringLiteral("job") : title)
                                           + fromView(job::kFileSuffix));
    }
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
    const Compiled &compiled = m_document->evaluation().compiled;
    if (!compiled.job) {
        prompts().showError(
            this,
            QStringLiteral("Cannot save job"),
            QStringLiteral("A job file holds only a job that can be computed. Correct these "
                           "first; until then a recovery copy keeps your work.\n\n")
                + issueLines(m_document->draft(), compiled.issues).join(u'\n'));
        return false;
    }
    const std::string text = job::writeJob(*compiled.job);
    // Written beside the file and renamed over it, so that a failed save leaves the old file.
    if (const auto why = writeFileVerified(path, text)) {
        prompts().showError(this,
                            QStringLiteral("Cannot save job"),
                            QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(path), *why));
        return false;
    }
    m_document->setPath(QFileInfo(path).absoluteFilePath());
    m_document->markSaved();
    addRecent(path);
    refreshTitle();
    statusBar()->showMessage(QStringLiteral("Saved %1").arg(QFileInfo(path).fileName()), 4000);
    return true;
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
    m_document->reset(work.draft, work.jobPath);
    m_document->markUnsaved();
    // This window's own copy takes over before the old one goes.
    m_recovery->writeNow();
    Recovery::discard(work);
}

void JobWindow::changeUnits(int index)
{
    const auto to = static_cast<job::Units>(m_units->itemData(index).toInt());
    const Draft &draft = m_document->draft();
    if (to == draft.fields.units) {
        return;
    }
    const auto unitsName = [](job::Units units) {
        return units == job::Units::Metric ? QStringLiteral("metric (kg, cm)")
                                           : QStringLiteral("US (lb, in)");
    };
    UnitsAnswer answer = UnitsAnswer::KeepNumbers;
    if (!draft.rows.isEmpty()) {
        answer = prompts().askUnits(this, unitsName(draft.fields.units), unitsName(to));
    }
    switch (answer) {
    case UnitsAnswer::Convert:
        m_document->edit(convertUnits(draft, to),
                         QStringLiteral("Convert to %1").arg(unitsName(to)));
        break;
    case UnitsAnswer::KeepNumbers: {
        Draft after = draft;
        after.fields.units = to;
        m_document->edit(after, QStringLiteral("Change units to %1").arg(unitsName(to)));
        break;
    }
    case UnitsAnswer::Cancel:
        refreshFields();
        break;
    }
}

QList<int> JobWindow::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedIndexes()) {
        rows.append(index.row());
    }
    if (rows.isEmpty() && m_table->currentIndex().isValid()) {
        rows.append(m_table->currentIndex().row());
    }
    return rows;
}

void JobWindow::copySelection()
{
    QModelIndexList indexes = m_table->selectionModel()->selectedIndexes();
    if (indexes.isEmpty() && m_table->currentIndex().isValid()) {
        indexes.append(m_table->currentIndex());
    }
    const QString text = m_model->copyText(indexes);
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

void JobWindow::cutSelection()
{
    copySelection();
    clearSelection();
}

void JobWindow::clearSelection()
{
    Draft after = m_document->draft();
    for (const QModelIndex &index : m_table->selectionModel()->selectedIndexes()) {
        if (index.row() < after.rows.size()) {
            after.rows[index.row()].cells[static_cast<std::size_t>(index.column())].clear();
        }
    }
    const QModelIndex current = m_table->currentIndex();
    m_document->edit(after, QStringLiteral("Clear"), current.row(), current.column());
}

void JobWindow::pasteClipboard()
{
    const QModelIndex current = m_table->currentIndex();
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) {
        return;
    }
    const int dropped
        = m_model->pasteText(current.isValid() ? current.row() : m_model->rowCount() - 1,
                             current.isValid() ? current.column() : 0,
                             text);
    if (dropped > 0) {
        statusBar()->showMessage(
            QStringLiteral("%1 pasted cells lay beyond the last column and were left out")
                .arg(dropped),
            6000);
    }
}

void JobWindow::openManual()
{
    // The chapter on this window, typeset on its own beside the program and the whole manual.
    const QString chapter = ProgramDirectory() + QStringLiteral("/SarkeloJobAnalysis.pdf");
    desktop().openDocument(chapter, this, [this](bool opened) {
        if (!opened) {
            prompts().showError(this,
                                QStringLiteral("Sarkelo Job Analysis"),
                                QStringLiteral("Could not open the manual's chapter, "
                                               "SarkeloJobAnalysis.pdf."));
        }
    });
}

bool JobWindow::evaluatedJob(const QString &what)
{
    const Evaluation &evaluation = m_document->evaluation();
    if (evaluation.job) {
        return true;
    }
    prompts().showError(
        this,
        what,
        QStringLiteral("Only a job that can be evaluated has results to show. Correct "
                       "these first:\n\n")
            + issueLines(m_document->draft(), evaluation.compiled.issues).join(u'\n'));
    return false;
}

bool JobWindow::exportTo(int format)
{
    const auto kind = static_cast<ExportFormat>(format);
    const QString suffix = kind == ExportFormat::Pdf   ? QStringLiteral(".pdf")
                           : kind == ExportFormat::Csv ? QStringLiteral(".csv")
                                                       : QStringLiteral(".xlsx");
    if (!evaluatedJob(QStringLiteral("Cannot export"))) {
        return false;
    }
    QString base = m_document->path();
    if (base.endsWith(fromView(job::kFileSuffix))) {
        base.chop(static_cast<int>(job::kFileSuffix.size()));
    } else if (base.isEmpty()) {
        const QString title = m_document->draft().fields.title.trimmed();
        base = QDir::home().filePath(title.isEmpty() ? QStringLiteral("job") : title);
    }
    QString path = prompts().saveFileName(this, base + suffix, QStringLiteral("*%1").arg(suffix));
    if (path.isEmpty()) {
        return false;
    }
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) {
        path += suffix;
    }
    const Evaluation &evaluation = m_document->evaluation();
    const QString error = exportJob(kind, path, *evaluation.compiled.job, *evaluation.job);
    if (!error.isEmpty()) {
        prompts().showError(this,
                            QStringLiteral("Cannot export"),
                            QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Exported %1").arg(QFileInfo(path).fileName()), 4000);
    return true;
}

bool JobWindow::print()
{
    if (!evaluatedJob(QStringLiteral("Cannot print"))) {
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document->draft().fields.title);
    if (!prompts().choosePrinter(this, printer)) {
        return false;
    }
    const Evaluation &evaluation = m_document->evaluation();
    if (!printJob(printer, *evaluation.compiled.job, *evaluation.job)) {
        prompts().showError(
            this,
            QStringLiteral("Cannot print"),
            QStringLiteral("The printer \"%1\" could not be used.").arg(printer.printerName()));
        return false;
    }
    return true;
}

void JobWindow::printPreview()
{
    if (!evaluatedJob(QStringLiteral("Cannot preview"))) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_document->draft().fields.title);
    // The preview draws the job as it is now, as a copy: the window stays usable behind it.
    const job::Job job = *m_document->evaluation().compiled.job;
    const job::JobResult result = *m_document->evaluation().job;
    prompts().previewPrint(
        this, printer, [job, result](QPrinter *target) { printJob(*target, job, result); });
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
    if (event->type() == QEvent::PaletteChange) {
        refresh(false);
    }
    QMainWindow::changeEvent(event);
}

} // namespace sarkelo::jobwin

/*
 * Drives a job window through its widgets, actions and signals the way a user would, then checks
 * what it shows and writes against the engine and file functions called directly on an equal job.
 * The fixture gives each test its own temporary directory for settings, job files and recovery
 * copies. It installs recording prompts that answer dialogs as each test sets them and log what
 * was asked, and it opens one window before the test body runs. Tests type cells through the
 * table's editors, paste, drop files and trigger named actions. They compare labels, the
 * document's draft and evaluation, and saved bytes with job::evaluate, job::writeJob and
 * job::readJob applied to referenceJob. Every window made is reset to an empty draft before
 * deletion, and the prompts are removed only after that.
 */
#include "jobwindow.h"

#include "desktop.h"
#include "jobchart.h"
#include "jobexport.h"
#include "jobfile.h"
#include "jobreport.h"
#include "jobtable.h"
#include "jobwindowfixture.h"
#include "modcommon.h"
#include "qtgtest.h"
#include "recordingdesktop.h"
#include "recordingprompts.h"
#include "recovery.h"
#include "redesign.h"
#include "resultstext.h"
#include "tasktablemodel.h"
#include "tasktableview.h"
#include "whatifpanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <iostream>

namespace sarkelo::jobwin {
namespace {

// The job the tests type, paste and save, as the engine sees it.
job::Job referenceJob()
{
    // Two sub-tasks that cover both row shapes: Shelf has a destination and significant control
    // but no maximum weight, and Floor has a maximum weight and a distance but no destination.
    // Frequencies are built from equation::kLiftPerMinute, so 2 * kLiftPerMinute matches the "2"
    // typed in kShelfCells and kLiftPerMinute / 2 matches the "0.5" in kFloorCells.
    job::Job job;
    job.title = "Dispatch";
    job.duration = job::Duration::Moderate;
    job::Task shelf;
    shelf.name = "Shelf";
    shelf.weight = 12;
    shelf.frequency = 2 * equation::kLiftPerMinute;
    shelf.origin = {30, 70, 0, job::Coupling::Good};
    shelf.destination = job::TaskEnd{45, 140, 30, job::Coupling::Fair};
    shelf.significantControl = true;
    job::Task floor;
    floor.name = "Floor";
    floor.weight = 8.5;
    floor.maxWeight = 10;
    floor.frequency = equation::kLiftPerMinute / 2;
    floor.origin = {40, 10, 15, job::Coupling::Poor};
    floor.distance = 60;
    job.tasks = {shelf, floor};
    return job;
}

// Shelf as the table's cells, one string per column from the name to the distance, 14 in all. An
// empty string is a cell left blank: Shelf has no maximum weight and no distance. Typing these
// into an empty window must give the same job as referenceJob's first task.
const QStringList kShelfCells{QStringLiteral("Shelf"),
                              QStringLiteral("12"),
                              QString(),
                              QStringLiteral("2"),
                              QStringLiteral("30"),
                              QStringLiteral("70"),
                              QStringLiteral("0"),
                              QStringLiteral("good"),
                              QStringLiteral("yes"),
                              QStringLiteral("45"),
                              QStringLiteral("140"),
                              QStringLiteral("30"),
                              QStringLiteral("fair"),
                              QString()};
// Floor as cells. "no" leaves significant control off, the four empty strings leave the
// destination out, and the last cell carries the distance of 60.
const QStringList kFloorCells{QStringLiteral("Floor"),
                              QStringLiteral("8.5"),
                              QStringLiteral("10"),
                              QStringLiteral("0.5"),
                              QStringLiteral("40"),
                              QStringLiteral("10"),
                              QStringLiteral("15"),
                              QStringLiteral("poor"),
                              QStringLiteral("no"),
                              QString(),
                              QString(),
                              QString(),
                              QString(),
                              QStringLiteral("60")};

// Each test gets a fresh window, a fresh temporary directory and a fresh set of recorded prompts,
// so no answer, file or setting carries from one test to the next.
class JobWindowTest : public ::testing::Test
{
protected:
    // Order matters: the directory must exist before settings are pointed into it, and the
    // recorder must be installed before the window is made, so that any question raised while
    // building the window reaches it.
    void SetUp() override
    {
        // A failed ASSERT in SetUp stops the test before any window exists, and TearDown then
        // finds an empty list of windows.
        ASSERT_TRUE(dir.isValid());
        // Settings of this test alone: ctest runs other tests beside it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        // From here every dialog the window would show is answered by the recorder's fields, such
        // as saveAnswer, overwriteAnswer, draftAnswer, unitsAnswer and savePath, and is logged in
        // asked, errors or about.
        setPrompts(&prompts);
        window = makeWindow();
    }

    // Deletes every window made, the first included, since makeWindow records each one.
    void TearDown() override
    {
        for (JobWindow *each : windows) {
            // Replacing the draft with an empty one and no path leaves no unsaved work for the
            // window to raise while it is destroyed.
            each->document()->reset(Draft{}, QString()); // nothing left to ask about
            delete each;
        }
        // Runs only after every window is gone, because prompts is a member that is destroyed once
        // TearDown returns.
        setPrompts(nullptr);
    }

    // New windows keep their recovery copies inside the test's directory. Each one is shown and
    // waited on until active, because typing and clipboard shortcuts go to the focused widget.
    JobWindow *makeWindow()
    {
        JobWindow::Options options;
        // Recovery copies stay under the test directory, so they never mix with those of another
        // window or test.
        options.recoveryDirectory = dir.filePath(QStringLiteral("recovery"));
        auto *made = new JobWindow(options);
        // Recorded so that TearDown can delete it.
        windows.push_back(made);
        made->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(made));
        return made;
    }

    // Writes the bytes exactly as given, replacing any file of that name. The path is returned
    // even when opening failed; EXPECT only records the failure and lets the test go on.
    QString writeFile(const QString &name, const std::string &text)
    {
        QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // The CLI exactly as the label shows it, so tests can compare it with indexText of the
    // engine's value or with the placeholder strings.
    QString cli(JobWindow *in) const
    {
        return in->findChild<QLabel *>(QStringLiteral("cliValue"))->text();
    }

    // Types into the current cell as a user does: the first key opens the editor, the rest go
    // to it, and `end` (Tab or Return) commits; Return commits once events are processed.
    void typeCell(const QString &text, Qt::Key end)
    {
        // The first character goes to the table itself, where it opens an editor on the current
        // cell.
        TaskTableView *table = window->table();
        if (!text.isEmpty()) {
            QTest::keyClicks(table, text.left(1));
            // Once the editor is open it has the focus, so this is the widget that must take the
            // rest of the text.
            QWidget *editor = QApplication::focusWidget();
            // If focus is still on the table, no editor was opened and the remaining keys would go
            // to the wrong widget.
            ASSERT_NE(editor, table) << "typing did not open an editor";
            QTest::keyClicks(editor, text.mid(1));
            QTest::keyClick(editor, end);
        } else {
            // An empty cell is skipped with the end key alone, which opens no editor and leaves
            // the cell as it was.
            QTest::keyClick(table, end);
        }
        // Assertions read the draft right after this returns, so the commit has to be processed
        // first.
        QCoreApplication::processEvents();
    }

    // With the 14 cells of kShelfCells this presses Tab thirteen times and Return once. Tab
    // carries the current cell one column to the right, and Return commits the last one.
    void typeRow(int row, const QStringList &cells)
    {
        // Starts at column 0 of the given row. On an empty table, typing into row 0 or row 1 adds
        // that row.
        window->table()->setCurrentIndex(window->model()->index(row, 0));
        for (int column = 0; column < cells.size(); ++column) {
            // Every cell but the last ends with Tab.
            typeCell(cells.at(column), column + 1 < cells.size() ? Qt::Key_Tab : Qt::Key_Return);
        }
    }

    // Holds the answers each test sets and the log of what was asked, which tests clear before a
    // step whose questions they count.
    RecordingPrompts prompts;
    // Holds the settings, job files, saved copies, exports and recovery directory of one test, and
    // is removed with the fixture.
    QTemporaryDir dir;
    // The window typeCell and typeRow act on. A test may point it at another window it made.
    JobWindow *window = nullptr;
    // Every window made, in order, so that TearDown can delete each one.
    std::vector<JobWindow *> windows;
};

TEST_F(JobWindowTest, TypingAJobFromNothingGivesTheEnginesResults)
{
    // A new window with no rows shows a dash, not a number.
    EXPECT_EQ(cli(window), QStringLiteral("—"));
    typeRow(0, kShelfCells);
    // Typing into row 0 of an empty table makes exactly one row of the draft.
    ASSERT_EQ(window->document()->draft().rows.size(), 1);
    // One sub-task: the CLI is its STLI.
    job::Job one = referenceJob();
    // A one-row window is compared with referenceJob cut to Shelf alone, with no title and a Short
    // duration, which the new window's fields must hold.
    one.duration = job::Duration::Short;
    one.title.clear();
    one.tasks.pop_back();
    const job::JobResult first = job::evaluate(one);
    EXPECT_EQ(cli(window), indexText(first.cli));

    // Row 1 is typed the same way. Then the title is typed into its own field and the duration is
    // chosen, which together bring the window to referenceJob.
    typeRow(1, kFloorCells);
    window->findChild<QLineEdit *>(QStringLiteral("jobTitle"))->setFocus();
    QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("jobTitle")),
                     QStringLiteral("Dispatch"));
    auto *duration = window->findChild<QComboBox *>(QStringLiteral("jobDuration"));
    // setCurrentIndex does not emit activated; only a user's choice does. The explicit emit stands
    // in for that choice, and index 1 is taken as the Moderate duration of referenceJob.
    duration->setCurrentIndex(1);
    Q_EMIT duration->activated(1);

    // After the title and duration, the typed window and referenceJob must give the same result.
    const job::JobResult expected = job::evaluate(referenceJob());
    ASSERT_TRUE(expected.cli);
    auto *label = window->findChild<QLabel *>(QStringLiteral("cliValue"));
    EXPECT_EQ(label->text(), indexText(expected.cli));
    // The label shows the rounded index while the tooltip carries the full number.
    EXPECT_EQ(label->toolTip(), numberText(*expected.cli));
    ASSERT_TRUE(window->document()->evaluation().job);
    // Comparing the whole result JSON of the compiled job with the engine's own covers every
    // value, not only the CLI label.
    EXPECT_EQ(job::resultJson(*window->document()->evaluation().compiled.job,
                              *window->document()->evaluation().job),
              job::resultJson(referenceJob(), expected));
    // Typed work has never been saved: the window is marked modified and titled Untitled.
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Untitled")));
}

// The band names each scheme; beside a CLI that cannot be computed stands why.
TEST_F(JobWindowTest, TheCliBandNamesEachSchemeOrWhyThereIsNoCli)
{
    typeRow(0, kShelfCells);
    auto *band = window->findChild<QLabel *>(QStringLiteral("cliBand"));
    ASSERT_TRUE(window->document()->evaluation().job);
    const job::JobResult &computed = *window->document()->evaluation().job;
    ASSERT_TRUE(computed.cli);
    // The band text joins the name of each interpretation scheme with its band for the computed
    // CLI.
    EXPECT_EQ(band->text(),
              QStringLiteral("NIOSH 1994: ") + bandName(computed.interpretation.niosh1994)
                  + QStringLiteral(" · five bands: ")
                  + bandName(computed.interpretation.fiveBands));

    // H beyond its limit: HM is 0 and the CLI is not computable.
    window->table()->setCurrentIndex(window->model()->index(0, ColOriginH));
    typeCell(QStringLiteral("70"), Qt::Key_Return);
    ASSERT_TRUE(window->document()->evaluation().job);
    ASSERT_FALSE(window->document()->evaluation().job->cli);
    EXPECT_EQ(cli(window), QStringLiteral("not computable"));
    // Only the end is checked: the reason follows whatever prefix the band text has when the CLI
    // is missing.
    EXPECT_TRUE(band->text().endsWith(QStringLiteral(": HM is 0, so its RWL is 0")))
        << band->text().toStdString();
}

TEST_F(JobWindowTest, AnInvalidCellIsMarkedExplainedAndKeptAsTyped)
{
    typeRow(0, kShelfCells);
    window->table()->setCurrentIndex(window->model()->index(0, ColOriginH));
    // "3o", with a letter o in place of a zero, is not a number.
    typeCell(QStringLiteral("3o"), Qt::Key_Return);
    // The draft keeps the text exactly as typed, so the user can correct it.
    EXPECT_EQ(window->document()->draft().rows[0].cells[ColOriginH], QStringLiteral("3o"));
    // One invalid cell leaves the job without a CLI, so the placeholder dash returns.
    EXPECT_EQ(cli(window), QStringLiteral("—"));
    // Selecting the cell again makes the status bar describe the current cell's issue.
    window->table()->setCurrentIndex(window->model()->index(0, ColOriginH));
    const QString status = window->findChild<QLabel *>(QStringLiteral("statusText"))->text();
    EXPECT_TRUE(status.contains(QStringLiteral("\"3o\" is not a number"))) << status.toStdString();
    // The same message is the cell's tooltip in the model.
    EXPECT_EQ(
        window->model()->data(window->model()->index(0, ColOriginH), Qt::ToolTipRole).toString(),
        QStringLiteral("\"3o\" is not a number"));
}

TEST_F(JobWindowTest, OpenEditUndoSaveAndReopen)
{
    // The file is written with the engine's own writer, so it matches what the window saves for an
    // unchanged job.
    const std::string original = job::writeJob(referenceJob());
    const QString path = writeFile(QStringLiteral("dispatch.sarkelo-job"), original);
    // A freshly opened file is not modified. Its name leads the window title, and it becomes the
    // first recent file.
    ASSERT_TRUE(window->openFile(path));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("dispatch.sarkelo-job")));
    EXPECT_EQ(window->recentFiles().value(0), path);
    EXPECT_EQ(cli(window), indexText(job::evaluate(referenceJob()).cli));

    window->table()->setCurrentIndex(window->model()->index(1, ColWeight));
    // Floor's weight goes from 8.5 to 9, one undo step.
    typeCell(QStringLiteral("9"), Qt::Key_Return);
    EXPECT_TRUE(window->isWindowModified());
    // Undoing back to the state as opened clears the modified mark, not only the cell.
    window->findChild<QAction *>(QStringLiteral("actUndo"))->trigger();
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->document()->draft().rows[1].cells[ColWeight], QStringLiteral("8.5"));
    window->findChild<QAction *>(QStringLiteral("actRedo"))->trigger();
    EXPECT_EQ(window->document()->draft().rows[1].cells[ColWeight], QStringLiteral("9"));

    // Save through the action, not the method, so the menu path is what is tested. It must raise
    // no error and clear the modified mark.
    window->findChild<QAction *>(QStringLiteral("actSave"))->trigger();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    EXPECT_FALSE(window->isWindowModified());

    // The expected file is referenceJob with only Floor's weight changed, and the saved bytes must
    // equal writeJob of it exactly.
    job::Job edited = referenceJob();
    edited.tasks[1].weight = 9;
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), job::writeJob(edited));

    // Read afresh, as another process would: this one would bring the open window forward.
    JobDocument again;
    // open returns an empty string on success, as the assertion takes it.
    ASSERT_EQ(again.open(path), QString());
    // The draft read afresh must equal the one in the window, so nothing in the window is lost
    // between save and reopen.
    EXPECT_EQ(again.draft(), window->document()->draft());
}

// Whether the window is showing its notice that the file on disk has changed or gone.
bool noticeShown(JobWindow *window)
{
    // Visibility of the diskNotice label is the only sign this helper reads.
    return window->findChild<QLabel *>(QStringLiteral("diskNotice"))->isVisible();
}

// Another program changes or deletes the open file: the window says so, and a save asks before
// it replaces their version.
TEST_F(JobWindowTest, AFileChangedOrDeletedUnderneathIsNoticedAndNotOverwrittenUnasked)
{
    // Their version differs from the window's only by its title, so a save that overwrites it is
    // visible in the bytes.
    job::Job theirs = referenceJob();
    theirs.title = "Changed elsewhere";
    // One pass where another program rewrites the file and one where it deletes it.
    const struct
    {
        const char *name;
        bool deleted;
    } cases[] = {{"changed", false}, {"deleted", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass counts only its own questions.
        prompts.asked.clear();
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".sarkelo-job");
        const QString path = writeFile(name, job::writeJob(referenceJob()));
        // In the second pass the same window opens a new file. The first pass ended saved, so this
        // asks nothing.
        ASSERT_TRUE(window->openFile(path));
        window->table()->setCurrentIndex(window->model()->index(1, ColWeight));
        // An unsaved edit of Floor's weight to 9 is what a later save would write.
        typeCell(QStringLiteral("9"), Qt::Key_Return);
        // The window's own edit must not raise the notice.
        ASSERT_FALSE(noticeShown(window));

        if (c.deleted) {
            ASSERT_TRUE(QFile::remove(path));
        } else {
            // Rewriting the same name stands in for another program saving over it.
            writeFile(name, job::writeJob(theirs));
        }
        // The change on disk is noticed through events, so the test waits up to 5000 ms for the
        // notice rather than checking at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return noticeShown(window); }, 5000));
        // Captures the file as it stands after the other program, to prove a cancelled save leaves
        // it alone.
        const QByteArray before = contents(path);

        prompts.overwriteAnswer = OverwriteAnswer::Cancel;
        // A cancelled overwrite makes save return false, having asked once with a key that names
        // the kind of change and the file.
        EXPECT_FALSE(window->save());
        EXPECT_EQ(prompts.asked,
                  QStringList{(c.deleted ? QStringLiteral("overwrite deleted:")
                                         : QStringLiteral("overwrite changed:"))
                              + name});
        // The other program's bytes, or the absence of the file, stay as they were, and the window
        // keeps its unsaved mark.
        EXPECT_EQ(contents(path), before);
        EXPECT_TRUE(window->isWindowModified());

        prompts.overwriteAnswer = OverwriteAnswer::Overwrite;
        // Overwrite writes the window's version, with weight 9, over theirs.
        EXPECT_TRUE(window->save());
        job::Job mine = referenceJob();
        mine.tasks[1].weight = 9;
        EXPECT_EQ(contents(path).toStdString(), job::writeJob(mine));
        EXPECT_FALSE(window->isWindowModified());
        // After its own save the window no longer reports the file as changed.
        EXPECT_FALSE(noticeShown(window));
        // Saved, the file is this window's again: the next save asks nothing.
        prompts.asked.clear();
        // markUnsaved makes the window modified again, so save really writes, and the recorder
        // must log no question.
        window->document()->markUnsaved();
        EXPECT_TRUE(window->save());
        EXPECT_TRUE(prompts.asked.isEmpty()) << prompts.asked.join(u'\n').toStdString();
    }
}

TEST_F(JobWindowTest, WorkRestoredFromACopyOlderThanItsFileAsksBeforeOverwritingIt)
{
    const QString path
        = writeFile(QStringLiteral("restored.sarkelo-job"), job::writeJob(referenceJob()));
    const QByteArray before = contents(path);
    // Recovered work points at the saved file and carries a retitled draft, so a save would change
    // the file.
    RecoveredWork work;
    work.jobPath = path;
    // copyPath names a file that is never written.
    work.copyPath = dir.filePath(QStringLiteral("no-copy.json"));
    work.draft = draftFromJob(referenceJob());
    work.draft.fields.title = QStringLiteral("Recovered");
    // The file's modification time is what the copy's written time is compared against.
    const QDateTime saved = QFileInfo(path).lastModified();

    // A copy written 60 seconds before the file was last changed is older than it.
    work.written = saved.addSecs(-60);
    window->restore(work);
    // The recorder's default overwrite answer declines here, so save returns false after one
    // "overwrite changed" question and leaves the bytes as they were.
    EXPECT_FALSE(window->save());
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("overwrite changed:restored.sarkelo-job")});
    EXPECT_EQ(contents(path), before);
    EXPECT_TRUE(window->isWindowModified());

    // A copy kept after the file was saved is the newer work: saved without a question.
    prompts.asked.clear();
    // Written 60 seconds after the file, the copy counts as the newer work.
    work.written = saved.addSecs(60);
    window->restore(work);
    EXPECT_TRUE(window->save());
    EXPECT_TRUE(prompts.asked.isEmpty()) << prompts.asked.join(u'\n').toStdString();
    // The retitled draft really reached the file.
    EXPECT_NE(contents(path), before);
}

// Restored work is one step on from its file as saved: undo goes back to the file.
TEST_F(JobWindowTest, UndoAfterRestoreGoesBackToTheFileAsSaved)
{
    const QString path
        = writeFile(QStringLiteral("kept.sarkelo-job"), job::writeJob(referenceJob()));
    RecoveredWork work;
    work.jobPath = path;
    work.copyPath = dir.filePath(QStringLiteral("no-copy.json"));
    work.draft = draftFromJob(referenceJob());
    // An unfinished weight, "9x", shows that restored work keeps invalid cells as typed.
    work.draft.rows[1].cells[ColWeight] = QStringLiteral("9x");
    // Newer than the file, so the restore needs no question.
    work.written = QFileInfo(path).lastModified().addSecs(60);
    // Restoring puts the draft in the window as one undoable step above the file's contents.
    window->restore(work);
    EXPECT_EQ(window->document()->draft(), work.draft);
    EXPECT_TRUE(window->isWindowModified());

    auto *undo = window->findChild<QAction *>(QStringLiteral("actUndo"));
    // Undo is available right after restore because of that one step.
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    // Read independently of the window, the file gives the draft undo must return to, and that
    // state is not modified.
    JobDocument asSaved;
    ASSERT_EQ(asSaved.open(path), QString());
    EXPECT_EQ(window->document()->draft(), asSaved.draft());
    EXPECT_FALSE(window->isWindowModified());
    // Redo brings the recovered draft back and marks the window modified again.
    window->findChild<QAction *>(QStringLiteral("actRedo"))->trigger();
    EXPECT_EQ(window->document()->draft(), work.draft);
    EXPECT_TRUE(window->isWindowModified());

    // Work on a new job has no file to go back to, and stays unsaved.
    RecoveredWork fresh = work;
    // No jobPath means a new job: there is no file state beneath the draft to undo to.
    fresh.jobPath.clear();
    JobWindow *other = makeWindow();
    other->restore(fresh);
    EXPECT_EQ(other->document()->draft(), work.draft);
    EXPECT_TRUE(other->isWindowModified());
    // The restored draft is there and modified, with nothing on the undo stack.
    EXPECT_FALSE(other->findChild<QAction *>(QStringLiteral("actUndo"))->isEnabled());
}

// A file open in one window and opened again, by any name, brings that window forward.
TEST_F(JobWindowTest, AFileAlreadyOpenBringsItsWindowForward)
{
    const QString path
        = writeFile(QStringLiteral("once.sarkelo-job"), job::writeJob(referenceJob()));
    // QFile::link makes a symbolic link, so the same file is reached by a second name.
    const QString link = dir.filePath(QStringLiteral("link.sarkelo-job"));
    // Skips the rest where the link cannot be made.
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(window->openFile(path));
    JobWindow *other = makeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    // For both the real path and the link, the second window must hand the file to the first
    // rather than open it.
    for (const QString &name : {path, link}) {
        // The second window is made active first, so the activation checked below is a real move
        // to the first one.
        other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other));
        // openFile reports success even though this window stays empty, with no path.
        EXPECT_TRUE(other->openFile(name));
        EXPECT_TRUE(other->document()->path().isEmpty());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << name.toStdString();
        // The first window says why it came forward, using the name it was reached by.
        EXPECT_EQ(window->statusBar()->currentMessage(),
                  QFileInfo(name).fileName() + QStringLiteral(" is already open in this window"));
    }
    // The static lookup resolves the link to the window holding the real path. A path that no
    // window holds gives nullptr.
    EXPECT_EQ(JobWindow::windowShowing(link), window);
    EXPECT_EQ(JobWindow::windowShowing(dir.filePath(QStringLiteral("other.sarkelo-job"))), nullptr);
    // Bringing a window forward asks nothing.
    EXPECT_TRUE(prompts.asked.isEmpty()) << prompts.asked.join(u'\n').toStdString();
}

TEST_F(JobWindowTest, TwoWindowsOnOneFileDoNotSilentlyOverwriteEachOther)
{
    const QString path
        = writeFile(QStringLiteral("shared.sarkelo-job"), job::writeJob(referenceJob()));
    JobWindow *other = makeWindow();
    ASSERT_TRUE(window->openFile(path));
    // As a second process would: this one brings its own window forward instead.
    ASSERT_EQ(other->document()->open(path), QString());

    Draft first = window->document()->draft();
    first.fields.title = QStringLiteral("First");
    // edit takes a full draft and a step name. Only the title differs from the file.
    window->document()->edit(first, QStringLiteral("Title"));
    ASSERT_TRUE(window->save());
    const QByteArray saved = contents(path);
    // The other window learns of the first one's save and shows its notice.
    EXPECT_TRUE(QTest::qWaitFor([&] { return noticeShown(other); }, 5000));
    // A window's own save is not news to it.
    QTest::qWait(100);
    EXPECT_FALSE(noticeShown(window));

    Draft second = other->document()->draft();
    second.fields.title = QStringLiteral("Second");
    // The second window's edit conflicts with the file the first one just wrote.
    other->document()->edit(second, QStringLiteral("Title"));
    // Declining the overwrite keeps the first window's save on disk, leaves the second window
    // modified, and raises no error.
    prompts.overwriteAnswer = OverwriteAnswer::Cancel;
    EXPECT_FALSE(other->save());
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("overwrite changed:shared.sarkelo-job")});
    EXPECT_EQ(contents(path), saved);
    EXPECT_TRUE(other->isWindowModified());
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

TEST_F(JobWindowTest, UnsavedChangesAreAskedAboutBeforeTheyAreLost)
{
    // One typed row makes the new window modified.
    typeRow(0, kShelfCells);
    const QString other
        = writeFile(QStringLiteral("other.sarkelo-job"), job::writeJob(referenceJob()));

    prompts.saveAnswer = SaveAnswer::Cancel;
    // With Cancel, each of close, openFile and New asks once and then does nothing: the window
    // stays visible and keeps its row.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->openFile(other));
    window->findChild<QAction *>(QStringLiteral("actNew"))->trigger();
    // QStringList(3, s) is three equal entries, one for each of the three actions.
    EXPECT_EQ(prompts.asked, QStringList(3, QStringLiteral("save:Untitled")));
    EXPECT_EQ(window->document()->draft().rows.size(), 1);

    // Save goes through Save As for a new job; a cancelled Save As keeps the window open.
    prompts.saveAnswer = SaveAnswer::Save;
    // Answering Save on a job with no file leads to Save As. Before savePath is set, close still
    // fails and the window stays open.
    EXPECT_FALSE(window->close());
    // The typed name has no extension, and the file is created with ".sarkelo-job" appended.
    prompts.savePath = dir.filePath(QStringLiteral("typed"));
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("typed.sarkelo-job"))));

    JobWindow *second = makeWindow();
    ASSERT_TRUE(second->openFile(other));
    // Adding a row makes the second window modified without touching its file.
    second->model()->addRow(0);
    prompts.saveAnswer = SaveAnswer::Discard;
    // Discard closes without writing; the file keeps exactly the reference job.
    EXPECT_TRUE(second->close());
    QFile untouched(other);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll().toStdString(), job::writeJob(referenceJob()));
}

// A job filled over hours is saved unfinished as a draft, reopens with its cells as typed and
// marked, and once finished is saved as a job again.
TEST_F(JobWindowTest, AnUnfinishedJobIsSavedAsADraftAndFinishedLater)
{
    const QString path
        = writeFile(QStringLiteral("dispatch.sarkelo-job"), job::writeJob(referenceJob()));
    ASSERT_TRUE(window->openFile(path));
    window->table()->setCurrentIndex(window->model()->index(0, ColFrequency));
    // "often" in Shelf's frequency and a cleared origin H in Floor leave two cells to finish.
    typeCell(QStringLiteral("often"), Qt::Key_Return);
    window->table()->setCurrentIndex(window->model()->index(1, ColOriginH));
    // Delete on a selected cell empties it through the table.
    QTest::keyClick(window->table(), Qt::Key_Delete);
    ASSERT_EQ(window->document()->draft().rows[1].cells[ColOriginH], QString());
    // The file holds a complete job that sarkelo-cli assesses: it becomes a draft only when the
    // user says so.
    const QByteArray complete = contents(path);
    prompts.draftAnswer = DraftAnswer::Cancel;
    EXPECT_FALSE(window->save());
    // The question names the file and the number of unfinished cells, 2 here. A cancel leaves the
    // complete job on disk and the window modified.
    EXPECT_EQ(prompts.asked, QStringList{QStringLiteral("draft over job:dispatch.sarkelo-job:2")});
    EXPECT_EQ(contents(path), complete);
    EXPECT_TRUE(window->isWindowModified());
    prompts.draftAnswer = DraftAnswer::SaveDraft;
    EXPECT_TRUE(window->save());
    // The second save asked again, the one answered with SaveDraft, so two questions in all.
    EXPECT_EQ(prompts.asked.size(), 2);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    EXPECT_FALSE(window->isWindowModified());
    // The status bar counts what is left to finish.
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Saved dispatch.sarkelo-job as a draft: 2 cells to finish"));

    // The file says it is a draft and keeps the words typed; what computes refuses it.
    const std::string saved = contents(path).toStdString();
    // The draft file marks itself and stores the frequency as the typed word, not a number.
    EXPECT_NE(saved.find(R"("draft": true)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("frequency": "often")"), std::string::npos) << saved;
    // The engine's reader refuses a draft, naming each unfinished cell by task index, task name
    // and field.
    const auto refused = job::readJob(saved);
    ASSERT_TRUE(std::holds_alternative<job::FileError>(refused));
    const std::string why = std::get<job::FileError>(refused).text();
    EXPECT_NE(why.find("tasks[0] \"Shelf\": frequency: \"often\" is not a number"),
              std::string::npos)
        << why;
    EXPECT_NE(why.find("tasks[1] \"Floor\": origin.h: required"), std::string::npos) << why;

    const Draft typed = window->document()->draft();
    // With the first window's path cleared, opening the same file in a new window is not
    // redirected to it as already open.
    window->document()->reset(Draft{}, QString());
    JobWindow *again = makeWindow();
    ASSERT_TRUE(again->openFile(path));
    // Reopened, the draft matches what was typed, issue tooltips return, and no CLI is shown.
    EXPECT_EQ(again->document()->draft(), typed);
    EXPECT_FALSE(again->isWindowModified());
    EXPECT_EQ(
        again->model()->data(again->model()->index(0, ColFrequency), Qt::ToolTipRole).toString(),
        QStringLiteral("\"often\" is not a number"));
    EXPECT_EQ(cli(again), QStringLiteral("—"));

    // A draft saved over a draft, and the finished job over it, ask nothing.
    window = again;
    window->table()->setCurrentIndex(window->model()->index(1, ColOriginH));
    // "4o" keeps the job a draft; saving a draft over a draft asks nothing and writes the typed
    // text.
    typeCell(QStringLiteral("4o"), Qt::Key_Return);
    prompts.asked.clear();
    EXPECT_TRUE(window->save());
    EXPECT_TRUE(contents(path).contains(R"("4o")"));
    window->table()->setCurrentIndex(window->model()->index(0, ColFrequency));
    // Frequency 2 and origin H 40 restore both cells to referenceJob's values, so the finished
    // save equals writeJob(referenceJob()) byte for byte.
    typeCell(QStringLiteral("2"), Qt::Key_Return);
    window->table()->setCurrentIndex(window->model()->index(1, ColOriginH));
    typeCell(QStringLiteral("40"), Qt::Key_Return);
    EXPECT_TRUE(window->save());
    // A complete job's status message drops the draft wording.
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Saved dispatch.sarkelo-job"));
    EXPECT_EQ(contents(path).toStdString(), job::writeJob(referenceJob()));
    EXPECT_TRUE(prompts.asked.isEmpty()) << prompts.asked.join(u'\n').toStdString();
}

TEST_F(JobWindowTest, AnUnreadableFileShowsTheReadersErrorAndChangesNothing)
{
    const QString good
        = writeFile(QStringLiteral("good.sarkelo-job"), job::writeJob(referenceJob()));
    // A good file is open first, so a failed open can be shown to leave it untouched.
    ASSERT_TRUE(window->openFile(good));
    const Draft before = window->document()->draft();

    std::string badCoupling = job::writeJob(referenceJob());
    // The quoted word "poor" is six characters with its quotes; replacing them gives Floor a
    // coupling the reader rejects.
    const auto at = badCoupling.find("\"poor\"");
    ASSERT_NE(at, std::string::npos);
    badCoupling.replace(at, 6, "\"sticky\"");
    const struct
    {
        QString name;
        std::string text;
    } cases[] = {
        {QStringLiteral("bad-coupling.sarkelo-job"), badCoupling},
        {QStringLiteral("not-json.sarkelo-job"), R"({ "format": "sarkelo-job", )"},
    };
    for (const auto &c : cases) {
        prompts.errors.clear();
        const QString path = writeFile(c.name, c.text);
        // Each bad file is refused with exactly one error, and that error contains the reader's
        // own message for the same text.
        EXPECT_FALSE(window->openFile(path));
        ASSERT_EQ(prompts.errors.size(), 1) << c.name.toStdString();
        const auto read = job::readJob(c.text);
        ASSERT_TRUE(std::holds_alternative<job::FileError>(read));
        EXPECT_TRUE(prompts.errors[0].contains(
            QString::fromStdString(std::get<job::FileError>(read).text())))
            << prompts.errors[0].toStdString();
        // The open job, its path and its saved state survive a failed open.
        EXPECT_EQ(window->document()->draft(), before);
        EXPECT_EQ(window->document()->path(), good);
        EXPECT_FALSE(window->isWindowModified());
    }
    // A path that does not exist fails too.
    EXPECT_FALSE(window->openFile(dir.filePath(QStringLiteral("missing.sarkelo-job"))));
    // Failed opens never reach the recent files; only the good one is listed.
    EXPECT_EQ(window->recentFiles(), QStringList{good});
}

TEST_F(JobWindowTest, RowsPastedFromASpreadsheetBecomeSubTasks)
{
    // Tab between cells and CRLF after each line, as a spreadsheet puts rows on the clipboard.
    QApplication::clipboard()->setText(kShelfCells.join(u'\t') + QStringLiteral("\r\n")
                                       + kFloorCells.join(u'\t') + QStringLiteral("\r\n"));
    window->table()->setFocus();
    window->table()->setCurrentIndex(window->model()->index(0, 0));
    QTest::keySequence(window->table(), QKeySequence::Paste);
    // Pasting at row 0 makes both rows. The window's own fields stay at their defaults, so the
    // expected job drops the title and uses Short.
    ASSERT_EQ(window->document()->draft().rows.size(), 2);
    job::Job expected = referenceJob();
    expected.title.clear();
    expected.duration = job::Duration::Short;
    EXPECT_EQ(cli(window), indexText(job::evaluate(expected).cli));

    // Copy the second row out, and paste it over the first: the rows are then equal but their
    // names clash, which the table says.
    window->table()->setCurrentIndex(window->model()->index(1, 0));
    // Selecting the whole of row 1 makes Copy take the row rather than one cell.
    window->table()->selectionModel()->select(window->model()->index(1, 0),
                                              QItemSelectionModel::ClearAndSelect
                                                  | QItemSelectionModel::Rows);
    QTest::keySequence(window->table(), QKeySequence::Copy);
    // Copy writes tab-separated cells with a single LF, not CRLF.
    EXPECT_EQ(QApplication::clipboard()->text(), kFloorCells.join(u'\t') + u'\n');
    window->table()->setCurrentIndex(window->model()->index(0, 0));
    // Pasting row 1 over row 0 makes them equal, so both are named Floor and the name clash is
    // flagged at row 1.
    QTest::keySequence(window->table(), QKeySequence::Paste);
    EXPECT_EQ(window->document()->draft().rows[0], window->document()->draft().rows[1]);
    EXPECT_FALSE(window->model()->issueAt(1, ColName).isEmpty());
    // The Undo shortcut on the table reverts the paste, bringing Shelf's name back.
    QTest::keySequence(window->table(), QKeySequence::Undo);
    EXPECT_EQ(window->document()->draft().rows[0].cells[ColName], QStringLiteral("Shelf"));
}

TEST_F(JobWindowTest, ChangingUnitsAsksWhetherToConvert)
{
    const QString path
        = writeFile(QStringLiteral("units.sarkelo-job"), job::writeJob(referenceJob()));
    ASSERT_TRUE(window->openFile(path));
    auto *units = window->findChild<QComboBox *>(QStringLiteral("jobUnits"));

    prompts.unitsAnswer = UnitsAnswer::Cancel;
    // activated is emitted by hand because setCurrentIndex alone does not emit it. After a cancel
    // the combo goes back to index 0 and the job stays metric.
    units->setCurrentIndex(1);
    Q_EMIT units->activated(1);
    EXPECT_EQ(units->currentIndex(), 0);
    EXPECT_EQ(window->document()->draft().fields.units, job::Units::Metric);

    // KeepNumbers switches the units to US and leaves every number as written, so origin H stays
    // "30".
    prompts.unitsAnswer = UnitsAnswer::KeepNumbers;
    units->setCurrentIndex(1);
    Q_EMIT units->activated(1);
    EXPECT_EQ(window->document()->draft().fields.units, job::Units::Us);
    EXPECT_EQ(window->document()->draft().rows[0].cells[ColOriginH], QStringLiteral("30"));
    // Undo of the unit change, so the next try starts from metric again.
    window->document()->undoStack()->undo();

    // Convert rescales lengths: 30 cm becomes 30 / 2.54 inches, about 11.81, within 1e-12.
    prompts.unitsAnswer = UnitsAnswer::Convert;
    units->setCurrentIndex(1);
    Q_EMIT units->activated(1);
    // Each of the three choices asked once.
    EXPECT_EQ(prompts.asked.size(), 3);
    EXPECT_NEAR(
        *parseNumber(window->document()->draft().rows[0].cells[ColOriginH]), 30 / 2.54, 1e-12);
    EXPECT_TRUE(window->model()
                    ->headerData(ColOriginH, Qt::Horizontal, Qt::DisplayRole)
                    .toString()
                    .contains(QStringLiteral("(in)")));
    // The conversion is one undo step: undoing returns the combo to index 0 and leaves the window
    // unmodified.
    window->document()->undoStack()->undo();
    EXPECT_EQ(units->currentIndex(), 0);
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(JobWindowTest, AJobFileDroppedOnTheWindowOpens)
{
    const QString path
        = writeFile(QStringLiteral("dropped.sarkelo-job"), job::writeJob(referenceJob()));
    QMimeData data;
    // The drag carries the file as a local URL, the form a file manager uses.
    data.setUrls({QUrl::fromLocalFile(path)});
    // The window must accept the drag before it can receive the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // Opening after a drop happens later, through events, so the test waits up to 2000 ms for the
    // path to change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->document()->path() == path; }, 2000));
    EXPECT_EQ(window->document()->draft().rows.size(), 2);
}

TEST_F(JobWindowTest, WhatIfMovesTheIndicesOnACopyUntilApplied)
{
    const QString path
        = writeFile(QStringLiteral("whatif.sarkelo-job"), job::writeJob(referenceJob()));
    ASSERT_TRUE(window->openFile(path));
    // Making a cell of row 1 current points the what-if at Floor.
    window->table()->setCurrentIndex(window->model()->index(1, ColName));
    WhatIfPanel *panel = window->whatIf();
    ASSERT_EQ(panel->row(), 1);

    const job::JobResult before = job::evaluate(referenceJob());
    auto *targets = panel->findChild<QListWidget *>(QStringLiteral("redesignTargets"));
    // The list of redesign targets mirrors the engine's redesign list for Floor, with each text
    // produced by job::describe in metric units.
    ASSERT_EQ(targets->count(), static_cast<int>(before.tasks[1].redesign.size()));
    EXPECT_EQ(
        targets->item(0)->text(),
        QString::fromStdString(job::describe(before.tasks[1].redesign[0], job::Units::Metric)));

    // Edits go into the panel's own model, the copy, not the document.
    auto *scratchModel = panel->findChild<QTableView *>(QStringLiteral("whatIfTable"))->model();
    ASSERT_TRUE(scratchModel->setData(
        scratchModel->index(1, ColWeight), QStringLiteral("4"), Qt::EditRole));
    // Floor at 4 instead of 8.5 gives the expected result after the change.
    job::Job lighter = referenceJob();
    lighter.tasks[1].weight = 4;
    const job::JobResult after = job::evaluate(lighter);
    const QString cliText = panel->findChild<QLabel *>(QStringLiteral("whatIfCli"))->text();
    // The what-if CLI reads "before → after", and Floor's LI moves to the lighter value.
    EXPECT_TRUE(
        cliText.startsWith(indexText(before.cli) + QStringLiteral(" → ") + indexText(after.cli)))
        << cliText.toStdString();
    EXPECT_TRUE(panel->findChild<QLabel *>(QStringLiteral("whatIfLi"))
                    ->text()
                    .contains(indexText(after.tasks[1].li)));
    // The document is untouched: not modified, and the window's CLI is still the one before.
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(cli(window), indexText(before.cli));

    // An edit of the job itself keeps the what-if's change on top of it.
    window->document()->undoStack()->push(new QUndoCommand); // no-op step
    Draft titled = window->document()->draft();
    titled.fields.title = QStringLiteral("Renamed");
    // A title edit on the document while the copy holds changes.
    window->document()->edit(titled, QStringLiteral("Title"));
    // The copy keeps the weight change on top of the renamed job.
    EXPECT_TRUE(panel->hasChanges());

    // Apply writes the copy's weight into the document, which moves the window's CLI and leaves
    // the copy with nothing pending.
    panel->findChild<QPushButton *>(QStringLiteral("btnApplyWhatIf"))->click();
    EXPECT_EQ(window->document()->draft().rows[1].cells[ColWeight], QStringLiteral("4"));
    EXPECT_EQ(cli(window), indexText(after.cli));
    EXPECT_FALSE(panel->hasChanges());
    // Applying is an undoable step of the document; undo brings Floor back to 8.5.
    window->document()->undoStack()->undo();
    EXPECT_EQ(window->document()->draft().rows[1].cells[ColWeight], QStringLiteral("8.5"));
}

// Where the what-if has no number to show, it says why in words.
TEST_F(JobWindowTest, TheWhatIfSaysInWordsWhyThereIsNoNumber)
{
    const QString path
        = writeFile(QStringLiteral("whatif.sarkelo-job"), job::writeJob(referenceJob()));
    ASSERT_TRUE(window->openFile(path));
    // Shows the result tab at index 2, where the what-if copy is kept up to date with each edit.
    window->findChild<QTabWidget *>(QStringLiteral("resultTabs"))->setCurrentIndex(2);
    window->table()->setCurrentIndex(window->model()->index(1, ColName));
    WhatIfPanel *panel = window->whatIf();
    auto *scratch = panel->findChild<QTableView *>(QStringLiteral("whatIfTable"))->model();
    auto *li = panel->findChild<QLabel *>(QStringLiteral("whatIfLi"));
    auto *cliLabel = panel->findChild<QLabel *>(QStringLiteral("whatIfCli"));
    const job::JobResult before = job::evaluate(referenceJob());
    const QString floorLi = indexText(before.tasks[1].li);
    // Sets Floor's origin H in the copy only.
    const auto copyH = [&](const char *text) {
        ASSERT_TRUE(
            scratch->setData(scratch->index(1, ColOriginH), QString::fromUtf8(text), Qt::EditRole));
    };

    copyH("70"); // beyond 63 cm: HM is 0
    // With HM at 0, the LI after the change cannot be computed, and the job's CLI text names the
    // sub-task that stops it.
    EXPECT_EQ(li->text(), floorLi + QStringLiteral(" → not computable: HM is 0, so the RWL is 0"));
    EXPECT_EQ(cliLabel->text(),
              indexText(before.cli)
                  + QStringLiteral(" → not computable: sub-task \"Floor\": HM is 0, so its RWL "
                                   "is 0"));
    // An invalid cell in the copy leaves only the current value, with the reason the arrow is
    // missing.
    copyH("7x");
    EXPECT_EQ(li->text(),
              floorLi + QStringLiteral(" now; finish the marked cells of the copy to see it move"));

    // The job itself beyond the limit, and the copy brought back within it.
    panel->findChild<QPushButton *>(QStringLiteral("btnResetWhatIf"))->click();
    Draft far = window->document()->draft();
    far.rows[1].cells[ColOriginH] = QStringLiteral("70");
    window->document()->edit(far, QStringLiteral("H"));
    // Both sides are beyond the limit, so no arrow is shown, just the reason once.
    EXPECT_EQ(li->text(),
              QStringLiteral("not computable, with or without the change: HM is 0, so the RWL "
                             "is 0"));
    // 40 is Floor's origin H in referenceJob, so the copy now gives the reference LI and its
    // five-band name after the arrow.
    copyH("40");
    EXPECT_EQ(li->text(),
              QStringLiteral("not computable → %1 (%2)")
                  .arg(floorLi, bandName(before.tasks[1].interpretation.fiveBands)));
    // Only the job's side is "not computable", so that wording is never put in brackets on the
    // copy's side.
    EXPECT_FALSE(li->text().contains(QStringLiteral("(not computable)")));
}

// The size a 1366 × 768 screen gives the window shows every column of a sub-task, the
// destination's included, and six rows, without scrolling.
// The scenario bar: the scenario shown is chosen without a step of history; adding, naming,
// changing the kind and deleting are steps, undone one by one; every scenario is saved.
TEST_F(JobWindowTest, TheScenarioBarSwitchesAddsRenamesAndDeletesUndoably)
{
    // An example scenario file whose path the build supplies through the SARKELO_SCENARIOS macro.
    QFile example(QStringLiteral(SARKELO_SCENARIOS));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QString path
        = writeFile(QStringLiteral("scenarios.sarkelo-job"), example.readAll().toStdString());
    ASSERT_TRUE(window->openFile(path));
    auto *shown = window->findChild<QComboBox *>(QStringLiteral("scenarioShown"));
    auto *name = window->findChild<QLineEdit *>(QStringLiteral("scenarioName"));
    auto *kind = window->findChild<QComboBox *>(QStringLiteral("scenarioKind"));
    auto *add = window->findChild<QPushButton *>(QStringLiteral("addProposal"));
    auto *remove = window->findChild<QPushButton *>(QStringLiteral("deleteScenario"));
    ASSERT_TRUE(shown && name && kind && add && remove);
    // Three scenarios, with the baseline "As found" shown first. It cannot be deleted.
    ASSERT_EQ(shown->count(), 3);
    EXPECT_EQ(name->text(), QStringLiteral("As found"));
    EXPECT_FALSE(remove->isEnabled()); // the baseline stays
    // Kept to show that switching scenarios changes the CLI.
    const QString baselineCli = cli(window);

    shown->setCurrentIndex(1);
    // Switching shows the proposal's third row with its destination V of 70 and another CLI, and
    // is no step of history, so the document stays unmodified.
    Q_EMIT shown->activated(1);
    EXPECT_EQ(name->text(), QStringLiteral("Lift table"));
    EXPECT_EQ(kind->currentText(), QStringLiteral("proposal"));
    EXPECT_EQ(window->document()->draft().rows[2].cells[ColDestV], QStringLiteral("70"));
    EXPECT_NE(cli(window), baselineCli);
    EXPECT_FALSE(window->document()->isModified());

    // A new proposal starts as a copy of the scenario shown, named "Proposal 1", so it keeps that
    // destination V of 70.
    add->click();
    EXPECT_EQ(shown->count(), 4);
    EXPECT_EQ(name->text(), QStringLiteral("Proposal 1"));
    EXPECT_EQ(window->document()->draft().rows[2].cells[ColDestV], QStringLiteral("70"));
    name->setText(QStringLiteral("Lower pallet"));
    // setText does not emit textEdited, so the edit signal is sent by hand the way typing would
    // send it.
    Q_EMIT name->textEdited(name->text());
    kind->setCurrentIndex(2);
    // Index 2 of the kind combo is saved as ScenarioKind::Verified.
    Q_EMIT kind->activated(2);
    ASSERT_TRUE(window->save());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file is read as a whole job file with every scenario, not only the one shown.
    auto read = job::readJobFile(saved.readAll().toStdString());
    ASSERT_TRUE(std::holds_alternative<job::JobFile>(read));
    const job::JobFile &file = std::get<job::JobFile>(read);
    // The added scenario is fourth and carries its name, kind and V of 70, while the baseline
    // keeps its V of 15.
    ASSERT_EQ(file.scenarios.size(), 4U);
    EXPECT_EQ(file.scenarios[3].name, "Lower pallet");
    EXPECT_EQ(file.scenarios[3].kind, job::ScenarioKind::Verified);
    EXPECT_EQ(file.scenarios[3].tasks[2].destination->v, 70);
    EXPECT_EQ(file.scenarios[0].tasks[2].destination->v, 15);

    // Deleting the shown scenario leaves three and shows "Lift table installed".
    remove->click();
    EXPECT_EQ(shown->count(), 3);
    EXPECT_EQ(name->text(), QStringLiteral("Lift table installed"));
    QUndoStack *undo = window->document()->undoStack();
    // Each of the four changes undoes on its own, newest first, and the switch between scenarios
    // was never a step.
    undo->undo(); // the deletion
    EXPECT_EQ(shown->count(), 4);
    EXPECT_EQ(name->text(), QStringLiteral("Lower pallet"));
    undo->undo(); // the kind
    undo->undo(); // the name
    undo->undo(); // the proposal
    EXPECT_EQ(shown->count(), 3);
    // After all four undos the proposal shown before adding is back.
    EXPECT_EQ(name->text(), QStringLiteral("Lift table"));
}

TEST_F(JobWindowTest, ALaptopScreenShowsEveryColumnAndSeveralSubTasks)
{
    const QString path
        = writeFile(QStringLiteral("laptop.sarkelo-job"), job::writeJob(referenceJob()));
    ASSERT_TRUE(window->openFile(path));
    // 1366 − 40 − 26 = 1300 wide and 768 − 60 = 708 high.
    window->resize(1366 - 40 - 26, 768 - 60); // the default on that screen: 1300 × 708
    // The short wait lets the layout settle at the new size.
    QTest::qWait(50);
    TaskTableView *table = window->table();
    // All columns fit in the viewport, so there is no horizontal scrolling.
    EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
    // At least six rows fit in the viewport's height.
    EXPECT_GE(table->viewport()->height() / table->rowHeight(0), 6)
        << table->viewport()->height() << " / " << table->rowHeight(0);
}

// What to change for the job follows the CLI target chosen, with the command line's lines.
TEST_F(JobWindowTest, JobChangesFollowTheChosenCliTarget)
{
    const QString path
        = writeFile(QStringLiteral("changes.sarkelo-job"), job::writeJob(referenceJob()));
    ASSERT_TRUE(window->openFile(path));
    // A current cell in row 0 gives the panel a sub-task to show.
    window->table()->setCurrentIndex(window->model()->index(0, ColName));
    WhatIfPanel *panel = window->whatIf();
    auto *target = panel->findChild<QComboBox *>(QStringLiteral("cboCliTarget"));
    auto *changes = panel->findChild<QListWidget *>(QStringLiteral("jobChangesList"));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(changes, nullptr);
    // Four targets, indexed the same way as job::kCliTargets.
    ASSERT_EQ(target->count(), 4);
    const job::Job job = referenceJob();
    const job::JobResult result = job::evaluate(job);
    // The list's texts, in order.
    const auto listed = [&] {
        QStringList lines;
        for (int i = 0; i < changes->count(); ++i) {
            lines << changes->item(i)->text();
        }
        return lines;
    };
    // From the last, so that every choice is a change.
    for (int i = target->count() - 1; i >= 0; --i) {
        target->setCurrentIndex(i);
        QStringList expected;
        // The command line's own lines for this target, without its heading and with indentation
        // trimmed, are what the list must show; rfind at position 0 tests for a prefix.
        for (const std::string &line : output::whatToChange(job, result, job::kCliTargets[i])) {
            if (line.rfind("What to change", 0) != 0) {
                expected << QString::fromStdString(line).trimmed();
            }
        }
        EXPECT_EQ(listed(), expected) << i;
    }
}

TEST_F(JobWindowTest, TheWhatIfCopyIsMadeAgainWhenItsTabIsShownNotOnEveryEdit)
{
    const QString path
        = writeFile(QStringLiteral("whatif.sarkelo-job"), job::writeJob(referenceJob()));
    ASSERT_TRUE(window->openFile(path));
    // Row 1's weight is current, so the what-if copy is Floor's.
    window->table()->setCurrentIndex(window->model()->index(1, ColWeight));
    WhatIfPanel *panel = window->whatIf();
    ASSERT_EQ(panel->row(), 1);
    // Counts each time the copy's document reports a change, which happens when the copy is made
    // again.
    QSignalSpy remade(panel->scratch(), &JobDocument::changed);
    // Two edits of the document, to 5 and then 4, while the what-if tab is hidden.
    for (const char *weight : {"5", "4"}) {
        Draft after = window->document()->draft();
        after.rows[1].cells[ColWeight] = QString::fromLatin1(weight);
        window->document()->edit(after, QStringLiteral("Weight"));
    }
    // A hidden tab means no remake.
    EXPECT_EQ(remade.count(), 0) << "the hidden copy was evaluated on each edit";

    window->findChild<QTabWidget *>(QStringLiteral("resultTabs"))->setCurrentIndex(2);
    // Showing the tab remakes the copy once, from the latest draft, so it has weight 4 and the LI
    // of the lighter Floor.
    EXPECT_EQ(remade.count(), 1);
    auto *scratchModel = panel->findChild<QTableView *>(QStringLiteral("whatIfTable"))->model();
    EXPECT_EQ(scratchModel->index(1, ColWeight).data().toString(), QStringLiteral("4"));
    job::Job lighter = referenceJob();
    lighter.tasks[1].weight = 4;
    EXPECT_TRUE(panel->findChild<QLabel *>(QStringLiteral("whatIfLi"))
                    ->text()
                    .startsWith(indexText(job::evaluate(lighter).tasks[1].li)));

    // Shown, it follows each edit at once.
    window->document()->undoStack()->undo();
    // Once the tab is shown, undo updates the copy at once, back to 5.
    EXPECT_EQ(scratchModel->index(1, ColWeight).data().toString(), QStringLiteral("5"));
}

TEST_F(JobWindowTest, TheChartShowsEachStliAndTheCliInTheirBands)
{
    const QString path
        = writeFile(QStringLiteral("chart.sarkelo-job"), job::writeJob(referenceJob()));
    ASSERT_TRUE(window->openFile(path));
    window->findChild<QTabWidget *>(QStringLiteral("resultTabs"))
        ->setCurrentWidget(window->chart());
    const job::JobResult expected = job::evaluate(referenceJob());
    const std::vector<ChartBar> &bars = window->chart()->bars();
    // One bar per sub-task plus the CLI bar last.
    ASSERT_EQ(bars.size(), 3U);
    EXPECT_EQ(bars[0].label, QStringLiteral("Shelf"));
    // Each sub-task bar carries its STLI and five-band band, and the CLI bar carries the CLI.
    EXPECT_EQ(bars[0].value, *expected.tasks[0].stli);
    EXPECT_EQ(bars[0].band, expected.tasks[0].interpretation.fiveBands);
    EXPECT_EQ(bars[2].label, QStringLiteral("CLI"));
    EXPECT_EQ(bars[2].value, *expected.cli);

    // Beyond the frequency table the CLI has only a lower bound, drawn as such.
    window->table()->setCurrentIndex(window->model()->index(1, ColFrequency));
    // Floor at 16 lifts a minute, beyond the frequency table.
    typeCell(QStringLiteral("16"), Qt::Key_Return);
    job::Job often = referenceJob();
    often.tasks[1].frequency = 16 * equation::kLiftPerMinute;
    const job::JobResult notComputable = job::evaluate(often);
    // The engine gives no CLI for this job, only a possible lower bound.
    ASSERT_FALSE(notComputable.cli);
    ASSERT_EQ(window->chart()->bars().size(), 3U);
    const ChartBar &cliBar = window->chart()->bars().back();
    // The CLI bar is then drawn as a lower bound: not exact, valued at the lower bound or 0 if
    // there is none, in the NotComputable band.
    EXPECT_FALSE(cliBar.exact);
    EXPECT_EQ(cliBar.value, notComputable.cliLowerBound.value_or(0));
    EXPECT_EQ(cliBar.band, job::Band5::NotComputable);
}

TEST_F(JobWindowTest, F1OpensTheManualsChapterOnTheJobWindow)
{
    // The recorder takes each document the window asks the desktop to open, so nothing really
    // opens.
    RecordingDesktop recording;
    setDesktop(&recording);
    QTest::keyClick(window, Qt::Key_F1);
    // Making the second open fail checks that a failure is reported as an error.
    recording.opens = false;
    window->findChild<QAction *>(QStringLiteral("actManual"))->trigger();
    setDesktop(nullptr);
    // F1 and the Manual action each ask once for the chapter PDF beside the executable, and the
    // failed open gives one error naming it.
    ASSERT_EQ(recording.documents.size(), 2);
    EXPECT_EQ(recording.documents[0],
              QCoreApplication::applicationDirPath() + QStringLiteral("/SarkeloJobAnalysis.pdf"));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("SarkeloJobAnalysis.pdf")));

    // The chapter the build typesets beside the program is this window's.
    QProcess text;
    // Needs pdftotext on the PATH, and waits up to 30 s for it. The "-" argument sends the text to
    // standard output.
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral(SARKELO_JOB_MANUAL_PDF), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString chapter = QString::fromUtf8(text.readAllStandardOutput());
    // The chapter covers this window and its What to change part, but not the six factor pages.
    EXPECT_TRUE(chapter.contains(QStringLiteral("The job analysis window")))
        << chapter.left(400).toStdString();
    EXPECT_TRUE(chapter.contains(QStringLiteral("What to change")));
    EXPECT_FALSE(chapter.contains(QStringLiteral("The six factor pages")));
}

// The Help menu also opens the whole manual and tells which program and version this is.
TEST_F(JobWindowTest, HelpOpensTheWholeManualAndAnAboutBox)
{
    RecordingDesktop recording;
    setDesktop(&recording);
    // The full manual is Sarkelo.pdf beside the executable.
    window->findChild<QAction *>(QStringLiteral("actFullManual"))->trigger();
    setDesktop(nullptr);
    ASSERT_EQ(recording.documents.size(), 1);
    EXPECT_EQ(recording.documents[0],
              QCoreApplication::applicationDirPath() + QStringLiteral("/Sarkelo.pdf"));

    // The about text goes through the recorder too: its heading line, then the product name with
    // the version text.
    window->findChild<QAction *>(QStringLiteral("actAbout"))->trigger();
    ASSERT_EQ(prompts.about.size(), 1);
    EXPECT_TRUE(prompts.about[0].startsWith(QStringLiteral("About Sarkelo Job Analysis\n")));
    EXPECT_TRUE(
        prompts.about[0].contains(QStringLiteral("Sarkelo Job Analysis ") + GetVersionText()))
        << prompts.about[0].toStdString();
}

TEST_F(JobWindowTest, ExportsAndPrintsTheCommandLineProgramsReport)
{
    const QString path
        = writeFile(QStringLiteral("out.sarkelo-job"), job::writeJob(referenceJob()));
    ASSERT_TRUE(window->openFile(path));
    const job::JobResult result = job::evaluate(referenceJob());

    // The PDF is the command-line program's report of the same job, word for word.
    prompts.savePath = dir.filePath(QStringLiteral("report"));
    ASSERT_TRUE(window->exportTo(ExportFormat::Pdf));
    const QString exported = pdfText(dir.filePath(QStringLiteral("report.pdf")));
    const QString reference = dir.filePath(QStringLiteral("reference.pdf"));
    // The reference report comes straight from the output library on A4, and its text must equal
    // the window's export word for word.
    output::writeReport(reference.toStdString(), referenceJob(), result, output::Paper::A4);
    EXPECT_TRUE(exported.contains(QStringLiteral("Dispatch")));
    EXPECT_TRUE(exported.contains(QStringLiteral("Floor")));
    EXPECT_EQ(exported, pdfText(reference));

    // The CLI target chosen under What to Change is the exported report's too.
    auto *target = window->findChild<QComboBox *>(QStringLiteral("cboCliTarget"));
    ASSERT_NE(target, nullptr);
    // The last target in the combo is one above 1.0.
    target->setCurrentIndex(target->count() - 1);
    const double chosen = target->currentData().toDouble();
    ASSERT_GT(chosen, 1.0);
    prompts.savePath = dir.filePath(QStringLiteral("aimed"));
    ASSERT_TRUE(window->exportTo(ExportFormat::Pdf));
    const QString aimed = dir.filePath(QStringLiteral("aimed-reference.pdf"));
    output::writeReport(aimed.toStdString(), referenceJob(), result, output::Paper::A4, chosen);
    EXPECT_EQ(pdfText(dir.filePath(QStringLiteral("aimed.pdf"))), pdfText(aimed));
    // With the target passed to writeReport, the reports match each other and differ from the
    // untargeted one.
    EXPECT_NE(pdfText(aimed), pdfText(reference)) << "the target shows in the report";
    // Back to the first target, so the later exports use it.
    target->setCurrentIndex(0);

    prompts.savePath = dir.filePath(QStringLiteral("results.csv"));
    ASSERT_TRUE(window->exportTo(ExportFormat::Csv));
    QFile csv(prompts.savePath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after a final newline.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // A header line and one line per sub-task.
    ASSERT_EQ(lines.size(), 3);
    // The job's own fields lead every row, then the sub-task.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("title,analyst,date,units,")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",Shelf,")));

    // Again without an extension; ".xlsx" is added.
    prompts.savePath = dir.filePath(QStringLiteral("results"));
    ASSERT_TRUE(window->exportTo(ExportFormat::Xlsx));
    QFile xlsx(dir.filePath(QStringLiteral("results.xlsx")));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    EXPECT_EQ(xlsx.read(2), QByteArray("PK")); // a zip container, as every workbook is

    // Printing and the preview draw the same report on the printer the user chose, on its
    // paper: every word of the report is there, wherever its lines and pages break.
    prompts.printPath = dir.filePath(QStringLiteral("printed.pdf"));
    // Printing goes to the path the recorder answers with, as a PDF.
    ASSERT_TRUE(window->print());
    // A reference word's set, split on any whitespace.
    const auto words = [](const QString &text) {
        const QStringList list
            = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        return QSet<QString>(list.begin(), list.end());
    };
    // A narrow table cell may break a word in one and not in the other.
    const QString printed
        = pdfText(prompts.printPath).remove(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString &word : words(pdfText(reference))) {
        EXPECT_TRUE(printed.contains(word)) << word.toStdString();
    }
    // Removed first, so the preview has to write the file again.
    QFile::remove(prompts.printPath);
    window->printPreview();
    // print and preview each asked once, and neither raised an error.
    EXPECT_EQ(prompts.asked, (QStringList{QStringLiteral("print"), QStringLiteral("preview")}));
    EXPECT_TRUE(pdfText(prompts.printPath).contains(QStringLiteral("Dispatch")));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();

    // A job with a bad cell has no results to export, and no file is made.
    window->table()->setCurrentIndex(window->model()->index(0, ColWeight));
    // "heavy" is not a number in Shelf's weight.
    typeCell(QStringLiteral("heavy"), Qt::Key_Return);
    prompts.savePath = dir.filePath(QStringLiteral("never.csv"));
    // A job with an invalid cell exports nothing and leaves no file behind.
    EXPECT_FALSE(window->exportTo(ExportFormat::Csv));
    EXPECT_FALSE(QFile::exists(prompts.savePath));
    ASSERT_EQ(prompts.errors.size(), 1);
    // The error names the row counted from 1, the sub-task's name and the column.
    EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("Row 1 \"Shelf\", Weight")));
}

// Any text a job file may hold is shown at once: a long run without break points is shortened
// for display, and the job keeps it whole.
TEST_F(JobWindowTest, LongUnbrokenTextsAreShownShortenedAndKeptWhole)
{
    job::Job job = referenceJob();
    // 1 << 20 is 1,048,576 characters with no break points, in the notes and in a sub-task's name.
    job.notes = std::string(1 << 20, 'n');
    job.tasks[0].name = std::string(1 << 20, 'x');
    const QString path = writeFile(QStringLiteral("long.sarkelo-job"), job::writeJob(job));
    QElapsedTimer clock;
    // Times the open and the drawing of every tab, for the printout below.
    clock.start();
    ASSERT_TRUE(window->openFile(path));
    // Each of the three result tabs is shown and repainted with the long name current, so every
    // view lays the text out.
    for (int tab = 0; tab < 3; ++tab) {
        window->findChild<QTabWidget *>(QStringLiteral("resultTabs"))->setCurrentIndex(tab);
        window->table()->setCurrentIndex(window->model()->index(0, ColName));
        window->repaint();
    }
    // Printed for the benchmark notes; a test never asserts a time.
    std::cout << "long texts shown in " << clock.elapsed() << " ms\n";

    const QString notes
        = window->findChild<QPlainTextEdit *>(QStringLiteral("jobNotes"))->toPlainText();
    // The notes field shows fewer than 4,096 characters, starting with the text and carrying the
    // shortening mark.
    EXPECT_LT(notes.size(), 1 << 12);
    EXPECT_TRUE(notes.startsWith(QStringLiteral("nnnn")));
    EXPECT_TRUE(notes.contains(QChar(0x2026))) << "no mark of the shortening";
    const QString shownName = window->model()->index(0, ColName).data(Qt::DisplayRole).toString();
    // The table shows the name shortened in the same way.
    EXPECT_LT(shownName.size(), 1 << 12);
    EXPECT_TRUE(shownName.startsWith(QStringLiteral("xxxx")));
    // The results view stays under 65,536 characters.
    EXPECT_LT(
        window->findChild<QTextBrowser *>(QStringLiteral("resultsView"))->toPlainText().size(),
        1 << 16);
    // What to change names the sub-task in each change it lists.
    const auto *changes = window->findChild<QListWidget *>(QStringLiteral("jobChangesList"));
    ASSERT_NE(changes, nullptr);
    ASSERT_GT(changes->count(), 0);
    for (int i = 0; i < changes->count(); ++i) {
        // Each listed change names the sub-task, so each must be shortened too.
        EXPECT_LT(changes->item(i)->text().size(), 1 << 12) << i;
    }

    // The stored texts are whole, and a save writes them back unchanged.
    EXPECT_EQ(window->document()->draft().fields.notes.size(), 1 << 20);
    EXPECT_EQ(window->document()->draft().rows[0].cells[ColName].size(), 1 << 20);
    EXPECT_EQ(window->model()->index(0, ColName).data(Qt::EditRole).toString().size(), 1 << 20);
    // Marked unsaved so that save writes, and the bytes must equal writeJob of the long job
    // exactly.
    window->document()->markUnsaved();
    ASSERT_TRUE(window->save());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), job::writeJob(job));
}

} // namespace
} // namespace sarkelo::jobwin

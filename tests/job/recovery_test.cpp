#include "recovery.h"

#include "jobwindow.h"
#include "qtgtest.h"
#include "recordingprompts.h"
#include "tasktablemodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace sarkelo::jobwin {
namespace {

const char *const kChildDirectory = "SARKELO_RECOVERY_CHILD_DIR";

// The unsaved work the killed window held.
Draft typedWork()
{
    Draft draft;
    draft.fields.title = QStringLiteral("Night shift");
    TaskRow row;
    row.cells[ColName] = QStringLiteral("Crate");
    row.cells[ColWeight] = QStringLiteral("14");
    row.cells[ColFrequency] = QStringLiteral("1");
    row.cells[ColOriginH] = QStringLiteral("not yet measured"); // invalid work is work too
    draft.rows.append(row);
    return draft;
}

JobWindow::Options optionsFor(const QString &directory)
{
    JobWindow::Options options;
    options.recoveryDirectory = directory;
    options.recoveryIntervalMs = 100;
    return options;
}

// Runs only as the child process of the test below: types work into a window, says when its
// recovery copy is on disk, and waits to be killed.
TEST(RecoveryChild, HoldsUnsavedWorkUntilKilled)
{
    const QString directory = qEnvironmentVariable(kChildDirectory);
    if (directory.isEmpty()) {
        GTEST_SKIP() << "the child of RecoveryAfterKill";
    }
    JobWindow window(optionsFor(directory));
    window.show();
    Draft work = typedWork();
    window.document()->edit(work, QStringLiteral("Typing"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFile::exists(window.recovery()->copyPath()); }, 5000));
    std::cout << "ready " << window.recovery()->copyPath().toStdString() << std::endl;
    QTest::qWait(60000);
    ADD_FAILURE() << "the child was not killed";
}

TEST(RecoveryAfterKill, TheNextStartOffersTheWorkBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildDirectory), dir.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecoveryChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    while (!output.contains("ready") && child.waitForReadyRead(20000)) {
        output += child.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("ready")) << output.toStdString();
    child.kill(); // SIGKILL: no destructor, no clean-up
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    RecordingPrompts prompts;
    setPrompts(&prompts);
    {
        // "Later" keeps the copy for another start.
        prompts.restoreAnswer = RestoreAnswer::Later;
        JobWindow later(optionsFor(dir.path()));
        EXPECT_FALSE(later.offerRecovery());
        EXPECT_EQ(prompts.asked.size(), 1);
        EXPECT_TRUE(prompts.asked.value(0).contains(QStringLiteral("a new job (1 sub-tasks)")));
    }
    prompts.restoreAnswer = RestoreAnswer::Restore;
    JobWindow window(optionsFor(dir.path()));
    window.show();
    ASSERT_TRUE(window.offerRecovery());
    EXPECT_EQ(window.document()->draft(), typedWork());
    EXPECT_TRUE(window.isWindowModified());
    // The work is this window's now: its own copy holds it, and no other start offers the old one.
    EXPECT_TRUE(QFile::exists(window.recovery()->copyPath()));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size(), 1);
    JobWindow another(optionsFor(dir.path()));
    EXPECT_TRUE(another.recovery()->orphans().empty());

    // A fresh job has nothing to recover.
    window.document()->reset(Draft{}, QString());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !QFile::exists(window.recovery()->copyPath()); }, 2000));
    setPrompts(nullptr);
}

TEST(Recovery, CopiesOfRunningWindowsAreNotOffered)
{
    QTemporaryDir dir;
    JobWindow running(optionsFor(dir.path()));
    running.document()->edit(typedWork(), QStringLiteral("Typing"));
    running.recovery()->writeNow();
    ASSERT_TRUE(QFile::exists(running.recovery()->copyPath()));
    JobWindow starting(optionsFor(dir.path()));
    EXPECT_TRUE(starting.recovery()->orphans().empty());

    // Undoing back to the saved state leaves nothing to recover.
    running.document()->undoStack()->undo();
    EXPECT_FALSE(QFile::exists(running.recovery()->copyPath()));
}

} // namespace
} // namespace sarkelo::jobwin

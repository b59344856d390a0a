// The job window against a full disk, files that are no job files, and recovery locks that
// other windows, hosts or crashes left: nothing is lost, nothing hangs, each is said once.

#include "draft.h"
#include "jobexport.h"
#include "jobfile.h"
#include "jobwindow.h"
#include "jobwindowfixture.h"
#include "qtgtest.h"
#include "recordingprompts.h"
#include "recovery.h"
#include "tasktablemodel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QStatusBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sarkelo::jobwin {
namespace {

job::Job smallJob()
{
    job::Job job;
    job.title = "Dock";
    job::Task task;
    task.name = "Crate";
    task.weight = 12;
    task.frequency = 1;
    task.origin = {30, 70, 0, job::Coupling::Good};
    task.distance = 40;
    job.tasks = {task};
    return job;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class FileAttackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        setPrompts(&m_prompts);
        // A FIFO or a device must be refused at once: a hang fails the test.
        ::alarm(60);
    }
    void TearDown() override
    {
        ::alarm(0);
        setPrompts(nullptr);
        if (!m_mounted.isEmpty()) {
            ::umount(QFile::encodeName(m_mounted).constData());
        }
    }
    std::unique_ptr<JobWindow> makeWindow(const QString &recoveryDirectory)
    {
        JobWindow::Options options;
        options.recoveryDirectory = recoveryDirectory;
        options.recoveryIntervalMs = 3600 * 1000; // written when the test says so
        auto window = std::make_unique<JobWindow>(options);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    // A small file system of its own to fill; only root may mount one.
    QString smallDisk()
    {
        QString disk = m_dir.filePath(QStringLiteral("disk"));
        QDir().mkpath(disk);
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=256k") != 0) {
            return {};
        }
        m_mounted = disk;
        return disk;
    }
    static void fill(const QString &disk)
    {
        QFile filler(disk + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
    static QString problemShown(JobWindow &window)
    {
        const auto *label = window.findChild<QLabel *>(QStringLiteral("recoveryProblem"));
        return label != nullptr && label->isVisibleTo(&window) ? label->toolTip() : QString();
    }

    RecordingPrompts m_prompts;
    QTemporaryDir m_dir;
    QString m_mounted;
};

// Save and the recovery copy on a full disk: a message naming the file and the reason, the file
// and the copy as they were, the window still unsaved; once there is room again, all is saved.
TEST_F(FileAttackTest, AFullDiskLosesNeitherTheFileNorTheRecoveryCopy)
{
    const QString disk = smallDisk();
    if (disk.isEmpty()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root: " << std::strerror(errno);
    }
    const QString path = disk + QStringLiteral("/dock.sarkelo-job");
    const std::string original = job::writeJob(smallJob());
    writeBytes(path, QByteArray::fromStdString(original));
    auto window = makeWindow(disk + QStringLiteral("/recovery"));
    ASSERT_TRUE(window->openFile(path));
    TaskTableModel *model = window->model();
    ASSERT_TRUE(model->setData(model->index(0, ColWeight), QStringLiteral("9"), Qt::EditRole));
    window->recovery()->writeNow();
    const QByteArray goodCopy = contents(window->recovery()->copyPath());
    ASSERT_TRUE(goodCopy.contains("\"9\"")) << goodCopy.toStdString();
    const QString report = disk + QStringLiteral("/dock.pdf");
    writeBytes(report, "an earlier report");

    fill(disk);
    ASSERT_TRUE(model->setData(model->index(0, ColWeight), QStringLiteral("10"), Qt::EditRole));
    window->recovery()->writeNow();
    EXPECT_EQ(contents(window->recovery()->copyPath()), goodCopy);
    EXPECT_TRUE(problemShown(*window).contains(QStringLiteral("No space left on device")))
        << problemShown(*window).toStdString();

    window->findChild<QAction *>(QStringLiteral("actSave"))->trigger();
    EXPECT_EQ(m_prompts.errors,
              QStringList{QStringLiteral("Cannot save job\n%1\n\nNo space left on device")
                              .arg(QDir::toNativeSeparators(path))});
    EXPECT_EQ(contents(path).toStdString(), original);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(contents(window->recovery()->copyPath()), goodCopy);

    // Export > PDF Report: the same sentence, and no "Exported" over a cut file.
    m_prompts.errors.clear();
    m_prompts.savePath = report;
    EXPECT_FALSE(window->exportTo(ExportFormat::Pdf));
    EXPECT_EQ(m_prompts.errors,
              QStringList{QStringLiteral("Cannot export\n%1\n\ncannot write %2: No space left on "
                                         "device")
                              .arg(QDir::toNativeSeparators(report), report)});
    EXPECT_FALSE(window->statusBar()->currentMessage().startsWith(QStringLiteral("Exported")));
    EXPECT_EQ(contents(report), QByteArray("an earlier report"));
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("dock.pdf"),
                           QStringLiteral("dock.sarkelo-job"),
                           QStringLiteral("filler")}))
        << "no temporary file left";
    m_prompts.errors.clear();

    QFile::remove(disk + QStringLiteral("/filler"));
    window->findChild<QAction *>(QStringLiteral("actSave"))->trigger();
    EXPECT_EQ(m_prompts.errors, QStringList());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(contents(path).contains("\"weight\": 10"));
    EXPECT_FALSE(QFile::exists(window->recovery()->copyPath()));
    EXPECT_EQ(problemShown(*window), QString());
}

// Open and Open Recent read only regular files within the limit, and never wait on one.
TEST_F(FileAttackTest, FilesThatAreNoJobFilesAreRefusedAtOnce)
{
    auto window = makeWindow(m_dir.filePath(QStringLiteral("recovery")));
    const QString good = m_dir.filePath(QStringLiteral("good.sarkelo-job"));
    writeBytes(good, QByteArray::fromStdString(job::writeJob(smallJob())));
    ASSERT_TRUE(window->openFile(good));
    const QString fifo = m_dir.filePath(QStringLiteral("fifo.sarkelo-job"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = m_dir.filePath(QStringLiteral("huge.sarkelo-job"));
    QFile hugeFile(huge);
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly) && hugeFile.resize((qint64{128} << 20) + 1));
    const struct
    {
        QString path;
        QString why;
    } cases[] = {
        {fifo, QStringLiteral("The file is a FIFO (named pipe), not a job file.")},
        {QStringLiteral("/dev/zero"), QStringLiteral("The file is a device, not a job file.")},
        {QStringLiteral("/dev/urandom"), QStringLiteral("The file is a device, not a job file.")},
        {huge,
         QStringLiteral("The file is larger than any job file (134217729 bytes; the limit is "
                        "128 MiB).")},
        {good + QStringLiteral(".missing"),
         QStringLiteral("The file cannot be read: No such file or directory.")},
    };
    for (const auto &c : cases) {
        m_prompts.errors.clear();
        EXPECT_FALSE(window->openFile(c.path));
        EXPECT_EQ(m_prompts.errors,
                  QStringList{QStringLiteral("Cannot open job\n%1\n\n%2").arg(c.path, c.why)});
        EXPECT_EQ(window->document()->path(), good);
    }
}

// A FIFO put in the job file's place, or chosen for an export, would hold the window until
// something read it: it is refused at once, and the work stays unsaved.
TEST_F(FileAttackTest, AFifoAsTheTargetIsRefusedNotWaitedOn)
{
    auto window = makeWindow(m_dir.filePath(QStringLiteral("recovery")));
    const QString path = m_dir.filePath(QStringLiteral("dock.sarkelo-job"));
    writeBytes(path, QByteArray::fromStdString(job::writeJob(smallJob())));
    ASSERT_TRUE(window->openFile(path));
    TaskTableModel *model = window->model();
    ASSERT_TRUE(model->setData(model->index(0, ColWeight), QStringLiteral("9"), Qt::EditRole));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QString pipe = m_dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString why = QStringLiteral("It is a FIFO (named pipe), not a file: writing to it "
                                       "would wait until something reads it.");

    m_prompts.overwriteAnswer = OverwriteAnswer::Overwrite;
    window->findChild<QAction *>(QStringLiteral("actSave"))->trigger();
    EXPECT_EQ(
        m_prompts.errors,
        QStringList{
            QStringLiteral("Cannot save job\n%1\n\n%2").arg(QDir::toNativeSeparators(path), why)});
    EXPECT_TRUE(window->isWindowModified());

    m_prompts.errors.clear();
    m_prompts.savePath = pipe;
    EXPECT_FALSE(window->exportTo(ExportFormat::Pdf));
    EXPECT_EQ(m_prompts.errors,
              QStringList{QStringLiteral("Cannot export\n%1\n\ncannot write %2: %3")
                              .arg(QDir::toNativeSeparators(pipe), pipe, why)});
    for (const QString &fifo : {path, pipe}) {
        struct stat status
        {};
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode)) << fifo.toStdString();
    }
}

// Locks that crashed windows, other hosts and garbage left: a lock is stale when its process
// is gone from this host, or when it is older than the limit; a lock another process holds is
// never taken. Unreadable copies are set aside and said once; lone stale locks go.
TEST_F(FileAttackTest, RecoveryJudgesLocksByProcessHostAndAge)
{
    const QString directory = m_dir.filePath(QStringLiteral("recovery"));
    QDir().mkpath(directory);
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const QByteArray deadPid = QByteArray::number(child); // gone, and reaped
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    Draft work;
    work.fields.title = QStringLiteral("Night shift");
    const QByteArray copy
        = QStringLiteral(
              R"({"format":"sarkelo-job-recovery","path":"","written":"2024-01-01T00:00:00.000Z","draft":%1})")
              .arg(QString::fromUtf8(
                  QJsonDocument(draftToJson(work)).toJson(QJsonDocument::Compact)))
              .toUtf8();
    const qint64 old = qint64{10} * 60; // seconds: past the stale limit
    const struct
    {
        const char *name;
        QByteArray lock; // "none": no lock file
        qint64 age;
        bool held; // flock held by a live process (this test)
        bool offered;
    } cases[] = {
        {"dead-here", deadPid + "\njob_window_tests\n" + here + "\n", 0, false, true},
        {"other-host-fresh", "1\nsarkelo-job\nelsewhere\n", 0, false, false},
        {"other-host-old", "1\nsarkelo-job\nelsewhere\n", old, false, true},
        {"empty-old", "", old, false, true},
        {"garbage-fresh", "\x01\x02 not a lock", 0, false, false},
        {"garbage-old-held", "\x01\x02 not a lock", old, true, false},
        {"no-lock", "none", 0, false, true},
    };
    std::vector<int> held;
    for (const auto &c : cases) {
        const QString base = directory + u'/' + QLatin1String(c.name);
        writeBytes(base + QStringLiteral(".json"), copy);
        if (c.lock != "none") {
            const QString lockPath = base + QStringLiteral(".lock");
            writeBytes(lockPath, c.lock);
            const QByteArray native = QFile::encodeName(lockPath);
            const timespec when{::time(nullptr) - c.age, 0};
            const std::array<timespec, 2> times{when, when};
            ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times.data(), 0), 0);
            if (c.held) {
                held.push_back(::open(native.constData(), O_RDONLY | O_CLOEXEC));
                ASSERT_EQ(::flock(held.back(), LOCK_EX | LOCK_NB), 0);
            }
        }
    }
    writeBytes(directory + QStringLiteral("/garbled.json"), R"({"format": "sarkelo-job-rec)");
    writeBytes(directory + QStringLiteral("/lone-dead.lock"),
               deadPid + "\njob_window_tests\n" + here + "\n");
    writeBytes(directory + QStringLiteral("/lone-other-fresh.lock"), "1\nsarkelo-job\nelsewhere\n");

    auto window = makeWindow(directory);
    QStringList offered;
    for (const RecoveredWork &found : window->recovery()->orphans()) {
        offered.append(QFileInfo(found.copyPath).completeBaseName());
        EXPECT_EQ(found.draft, work);
    }
    offered.sort();
    QStringList expected;
    for (const auto &c : cases) {
        if (c.offered) {
            expected.append(QLatin1String(c.name));
        }
    }
    expected.sort();
    EXPECT_EQ(offered, expected);

    const QString aside
        = QDir::toNativeSeparators(directory + QStringLiteral("/garbled.json.unreadable"));
    EXPECT_EQ(problemShown(*window),
              QStringLiteral("1 recovery copy could not be read and was set aside: ") + aside);
    EXPECT_TRUE(QFile::exists(aside));
    EXPECT_FALSE(QFile::exists(directory + QStringLiteral("/lone-dead.lock")));
    EXPECT_TRUE(QFile::exists(directory + QStringLiteral("/lone-other-fresh.lock")));

    // Said once: the next window finds nothing to set aside.
    auto next = makeWindow(directory);
    next->recovery()->orphans();
    EXPECT_EQ(problemShown(*next), QString());
    for (const int fd : held) {
        ::close(fd);
    }
}

// A recovery folder that cannot be made or written is said in the status bar at once.
TEST_F(FileAttackTest, ARecoveryFolderThatCannotBeWrittenIsShown)
{
    const QString blocked = m_dir.filePath(QStringLiteral("a file"));
    writeBytes(blocked, "not a folder");
    auto window = makeWindow(blocked + QStringLiteral("/recovery"));
    EXPECT_EQ(problemShown(*window),
              QStringLiteral("Unsaved work has no recovery copy: %1 cannot be made")
                  .arg(QDir::toNativeSeparators(blocked + QStringLiteral("/recovery"))));
}

} // namespace
} // namespace sarkelo::jobwin

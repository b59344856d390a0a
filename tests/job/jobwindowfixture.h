#pragma once

// A job window opened on a job file of its own, in a scratch folder that also holds the window's
// settings and recovery copies; the questions it asks are answered by the recording prompts.

#include "jobfile.h"
#include "jobwindow.h"
#include "recordingprompts.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace sarkelo::jobwin {

// A PDF's text as a reader copies it out.
inline QString pdfText(const QString &path)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// A file's bytes, or "(missing)" for a file that cannot be read.
inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class JobWindowOnFile : public ::testing::Test
{
protected:
    // Writes `job` to the window's file and opens it.
    void openOn(const job::Job &job) { openOn(job::writeJob(job)); }
    // The same of a job file's text, which may hold scenarios.
    void openOn(const std::string &text)
    {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        setPrompts(&prompts);
        JobWindow::Options options;
        options.recoveryDirectory = dir.filePath(QStringLiteral("recovery"));
        window = std::make_unique<JobWindow>(options);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        path = dir.filePath(QStringLiteral("stores.sarkelo-job"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(text));
        file.close();
        ASSERT_TRUE(window->openFile(path));
    }

    void TearDown() override
    {
        if (window) {
            window->document()->reset(Draft{}, QString());
            window.reset();
        }
        setPrompts(nullptr);
    }

    // The job as the window last saved it.
    job::Job saved() const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        auto read = job::readJob(file.readAll().toStdString());
        EXPECT_TRUE(std::holds_alternative<job::Job>(read))
            << std::get<job::FileError>(read).text();
        return std::holds_alternative<job::Job>(read) ? std::get<job::Job>(read) : job::Job{};
    }

    QTemporaryDir dir;
    RecordingPrompts prompts;
    std::unique_ptr<JobWindow> window;
    QString path;
};

} // namespace sarkelo::jobwin

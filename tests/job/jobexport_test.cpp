// The window's exports through the output library: a file that cannot be written whole is an
// error the window shows, and an earlier file stays as it was.

#include "jobexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sarkelo::jobwin {
namespace {

job::Job smallJob()
{
    job::Job job;
    job::Task task;
    task.name = "Shelf";
    task.weight = 8;
    task.frequency = 1'000'000; // millionths of a lift a minute
    task.origin = {35, 120, 0, job::Coupling::Good};
    job.tasks = {task};
    return job;
}

TEST(JobExport, EveryFormatOnAFullDeviceIsAnError)
{
    QTemporaryDir dir;
    const job::Job job = smallJob();
    const job::JobResult result = job::evaluate(job);
    const QString full = dir.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), full));
    for (const ExportFormat format : {ExportFormat::Pdf, ExportFormat::Csv, ExportFormat::Xlsx}) {
        const QString error = exportJob(format, full, job, result, 1.0);
        EXPECT_TRUE(error.contains(QStringLiteral("No space left on device")))
            << static_cast<int>(format) << ": " << error.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1)
        << "no temporary file is left behind";
}

TEST(JobExport, PdfIsWrittenWhole)
{
    QTemporaryDir dir;
    const job::Job job = smallJob();
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    EXPECT_EQ(exportJob(ExportFormat::Pdf, path, job, job::evaluate(job), 1.0), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
}

} // namespace
} // namespace sarkelo::jobwin

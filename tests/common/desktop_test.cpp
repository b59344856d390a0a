#include "desktop.h"

#include "modcommon.h"
#include "qtgtest.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace sarkelo {
namespace {

TEST(Version, IsTheBuildsMajorMinorRevision)
{
    EXPECT_EQ(GetVersionText(), QStringLiteral("2.0.0"));
}

TEST(OpenDocument, MissingFileFailsAtOnce)
{
    QObject context;
    std::optional<bool> opened;
    desktop().openDocument(
        QStringLiteral("/nonexistent/Sarkelo.pdf"), &context, [&](bool ok) { opened = ok; });
    ASSERT_TRUE(opened.has_value());
    EXPECT_FALSE(*opened);
}

TEST(OpenDocument, ADirectoryIsNotADocument)
{
    QTemporaryDir dir;
    QObject context;
    std::optional<bool> opened;
    desktop().openDocument(dir.path(), &context, [&](bool ok) { opened = ok; });
    ASSERT_TRUE(opened.has_value());
    EXPECT_FALSE(*opened);
}

TEST(OpenDocument, ALauncherThatCannotStartIsAFailedOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("manual.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QObject context;
    std::optional<bool> opened;
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    desktop().openDocument(path, &context, [&](bool ok) { opened = ok; });
    qputenv("PATH", savedPath);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.has_value(); }, 3000));
    EXPECT_EQ(opened, std::optional<bool>(false));
}

} // namespace
} // namespace sarkelo

// `cmake --install` into a temporary prefix: the program and its manual together, a launcher on
// the PATH, the desktop entry and the themed icons.

#include "pdftext.h"
#include "qtgtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using sarkelo::test::runTool;

class InstallTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_prefix = new QTemporaryDir;
        runTool(QStringLiteral(SARKELO_CMAKE_COMMAND),
                {QStringLiteral("--install"),
                 QStringLiteral(SARKELO_BINARY_DIR),
                 QStringLiteral("--prefix"),
                 s_prefix->path()});
    }
    static void TearDownTestSuite()
    {
        delete s_prefix;
        s_prefix = nullptr;
    }

    static QString installed(const QString &relative) { return s_prefix->filePath(relative); }

    static inline QTemporaryDir *s_prefix = nullptr;
};

TEST_F(InstallTest, ProgramAndManualShareADirectory)
{
    const QFileInfo program(installed(QStringLiteral("lib/sarkelo/sarkelo")));
    ASSERT_TRUE(program.isFile());
    EXPECT_TRUE(program.isExecutable());
    const QFileInfo manual(installed(QStringLiteral("lib/sarkelo/Sarkelo.pdf")));
    ASSERT_TRUE(manual.isFile());
    EXPECT_EQ(manual.size(), QFileInfo(QStringLiteral(SARKELO_MANUAL_PDF)).size());
}

TEST_F(InstallTest, LauncherOnThePathLeadsToTheManual)
{
    const std::filesystem::path launcher = installed(QStringLiteral("bin/sarkelo")).toStdString();
    ASSERT_TRUE(std::filesystem::is_symlink(launcher));
    // Relative, so that the installed tree can move.
    EXPECT_EQ(std::filesystem::read_symlink(launcher), "../lib/sarkelo/sarkelo");

    // The program looks for its manual in the directory of its real file, which the kernel
    // reports through the link.
    const QFileInfo real(QFileInfo(QString::fromStdString(launcher.string())).canonicalFilePath());
    EXPECT_EQ(real.filePath(),
              QFileInfo(installed(QStringLiteral("lib/sarkelo/sarkelo"))).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists(real.dir().filePath(QStringLiteral("Sarkelo.pdf"))));
}

TEST_F(InstallTest, DesktopEntryIsValidAndStartsTheLauncher)
{
    const QString entry = installed(QStringLiteral("share/applications/sarkelo.desktop"));
    ASSERT_TRUE(QFileInfo::exists(entry));
    runTool(QStringLiteral("desktop-file-validate"), {entry});

    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const char *line : {"[Desktop Entry]",
                             "Type=Application",
                             "Name=Sarkelo",
                             "Exec=sarkelo",
                             "Icon=sarkelo",
                             "Terminal=false"}) {
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line;
    }
}

TEST_F(InstallTest, IconsAreInTheHicolorThemeAtTheirSizes)
{
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString icon
            = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/sarkelo.png").arg(size));
        QImageReader reader(icon);
        EXPECT_EQ(reader.format(), QByteArray("png")) << icon.toStdString();
        EXPECT_EQ(reader.size(), QSize(size, size)) << icon.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(
        installed(QStringLiteral("share/icons/hicolor/scalable/apps/sarkelo.svg"))));
}

} // namespace

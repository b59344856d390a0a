// `cmake --install` into a temporary prefix: the program and its manual together, a launcher on
// the PATH, the desktop entry, the metainfo, the manual page and the themed icons; and the Debian
// package with the same files.

#include "pdftext.h"
#include "qtgtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using sarkelo::test::runTool;

const QString kAppId = QStringLiteral("example.orvenna.Sarkelo");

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
    const QString entry = installed(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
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

// Each desktop entry's icon is in the hicolor theme at every size and as a scalable drawing.
TEST_F(InstallTest, IconsAreInTheHicolorThemeAtTheirSizes)
{
    for (const QString &entry : {kAppId, QStringLiteral("example.orvenna.SarkeloJob")}) {
        QFile file(installed(QStringLiteral("share/applications/%1.desktop").arg(entry)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << entry.toStdString();
        const QStringList icons = QString::fromUtf8(file.readAll())
                                      .split(QLatin1Char('\n'))
                                      .filter(QRegularExpression(QStringLiteral("^Icon=")));
        ASSERT_EQ(icons.size(), 1) << entry.toStdString();
        const QString name = icons.front().mid(5);
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const QString icon = installed(
                QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(name));
            QImageReader reader(icon);
            EXPECT_EQ(reader.format(), QByteArray("png")) << icon.toStdString();
            EXPECT_EQ(reader.size(), QSize(size, size)) << icon.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(
            installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(name))))
            << name.toStdString();
    }
}

TEST_F(InstallTest, MetainfoValidatesAndLaunchesTheDesktopEntry)
{
    const QString metainfo
        = installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId));
    ASSERT_TRUE(QFileInfo::exists(metainfo));
    runTool(QStringLiteral("appstreamcli"),
            {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});

    QFile file(metainfo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString id;
    QString launchable;
    QStringList releases;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("id")) {
            id = xml.readElementText();
        } else if (xml.name() == QLatin1String("launchable")) {
            launchable = xml.readElementText();
        } else if (xml.name() == QLatin1String("release")) {
            releases.append(xml.attributes().value(QLatin1String("version")).toString());
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(id, kAppId);
    EXPECT_EQ(launchable, kAppId + QStringLiteral(".desktop"));
    EXPECT_TRUE(QFileInfo::exists(installed(QStringLiteral("share/applications/") + launchable)));
    // The newest release comes first, and it is this build's version.
    ASSERT_FALSE(releases.isEmpty());
    EXPECT_EQ(releases.front(), QStringLiteral(SARKELO_VERSION));
}

// Each program's manual page, as `man` would show it: no groff warning, the program's one-line
// description, the version, and what the page points the reader to.
TEST_F(InstallTest, ManualPagesRenderCleanlyWithTheVersionAndWhatTheyPointTo)
{
    const struct
    {
        QString page;
        QStringList expected;
    } pages[] = {
        {QStringLiteral("sarkelo.1.gz"),
         {QStringLiteral("sarkelo - calculator for the revised NIOSH lifting equation"),
          QStringLiteral("lib/sarkelo/Sarkelo.pdf")}},
        {QStringLiteral("sarkelo-cli.1.gz"),
         {QStringLiteral("sarkelo-cli - assess lifting jobs and task lists")}},
        {QStringLiteral("sarkelo-job.1.gz"),
         {QStringLiteral("sarkelo-job - assess whole lifting jobs"),
          QStringLiteral("lib/sarkelo/SarkeloJobAnalysis.pdf"),
          QStringLiteral("Ctrl+Shift+S"),
          QStringLiteral("sarkelo-cli(1)")}},
    };
    for (const auto &[name, expected] : pages) {
        SCOPED_TRACE(name.toStdString());
        const QString page = installed(QStringLiteral("share/man/man1/") + name);
        ASSERT_TRUE(QFileInfo::exists(page));
        QTemporaryFile source;
        ASSERT_TRUE(source.open());
        source.write(runTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), page}).toUtf8());
        source.flush();

        QProcess groff;
        groff.start(QStringLiteral("groff"),
                    {QStringLiteral("-man"),
                     QStringLiteral("-Tutf8"),
                     QStringLiteral("-ww"),
                     QStringLiteral("-P-cbou"),
                     source.fileName()});
        ASSERT_TRUE(groff.waitForFinished(60000));
        EXPECT_EQ(groff.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(groff.readAllStandardError()), QString()) << "groff warned";
        const QString text = QString::fromUtf8(groff.readAllStandardOutput()).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Sarkelo " SARKELO_VERSION)));
        for (const QString &line : expected) {
            EXPECT_TRUE(text.contains(line)) << line.toStdString();
        }
    }
}

TEST(DebianPackage, HoldsTheInstalledLayoutUnderUsr)
{
    QTemporaryDir output;
    runTool(QStringLiteral(SARKELO_CPACK_COMMAND),
            {QStringLiteral("-G"),
             QStringLiteral("DEB"),
             QStringLiteral("-B"),
             output.path(),
             QStringLiteral("--config"),
             QStringLiteral(SARKELO_BINARY_DIR "/CPackConfig.cmake")});
    const QStringList packages
        = QDir(output.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    ASSERT_EQ(packages.size(), 1) << packages.join(QLatin1Char(' ')).toStdString();
    const QString listing
        = runTool(QStringLiteral("dpkg-deb"),
                  {QStringLiteral("--contents"), QDir(output.path()).filePath(packages.front())});
    for (const QString &path :
         {QStringLiteral("./usr/lib/sarkelo/sarkelo"),
          QStringLiteral("./usr/lib/sarkelo/Sarkelo.pdf"),
          QStringLiteral("./usr/bin/sarkelo -> ../lib/sarkelo/sarkelo"),
          QStringLiteral("./usr/share/applications/%1.desktop").arg(kAppId),
          QStringLiteral("./usr/share/metainfo/%1.metainfo.xml").arg(kAppId),
          QStringLiteral("./usr/share/man/man1/sarkelo.1.gz"),
          QStringLiteral("./usr/bin/sarkelo-cli"),
          QStringLiteral("./usr/share/man/man1/sarkelo-cli.1.gz"),
          QStringLiteral("./usr/share/man/man1/sarkelo-job.1.gz"),
          QStringLiteral("./usr/share/bash-completion/completions/sarkelo-cli"),
          QStringLiteral("./usr/share/icons/hicolor/48x48/apps/sarkelo.png"),
          QStringLiteral("./usr/share/icons/hicolor/48x48/apps/sarkelo-job.png"),
          QStringLiteral("./usr/share/icons/hicolor/scalable/apps/sarkelo-job.svg")}) {
        EXPECT_TRUE(listing.contains(path)) << path.toStdString();
    }
}

} // namespace

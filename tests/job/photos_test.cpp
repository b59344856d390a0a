// Photos in a sub-task's record: made from image files (scaled, turned upright, within a memory
// bound), added by Add Photo… and by dropping files, captioned and removed as undoable steps,
// saved in the job file and kept in the recovery copy; a file that gives no photo changes
// nothing and is named.

#include "jobfile.h"
#include "jobreport.h"
#include "jobwindow.h"
#include "jobwindowfixture.h"
#include "photofile.h"
#include "photospanel.h"
#include "qtgtest.h"
#include "recordingprompts.h"
#include "recordpanel.h"
#include "tasktablemodel.h"
#include "tasktableview.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

namespace sarkelo::jobwin {
namespace {

job::Job twoTasks()
{
    job::Job job;
    job.title = "Stores";
    for (const char *name : {"Shelf", "Floor"}) {
        job::Task task;
        task.name = name;
        task.weight = 10;
        task.frequency = equation::kLiftPerMinute;
        task.origin = {30, 70, 0, job::Coupling::Good};
        task.distance = 40;
        job.tasks.push_back(task);
    }
    return job;
}

// A picture with detail in it, so that scaling and encoding have something to do.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb((x * 255) / width, (y * 255) / height, (x ^ y) & 0xff);
        }
    }
    return image;
}

class PhotosTest : public JobWindowOnFile
{
protected:
    void SetUp() override
    {
        openOn(twoTasks());
        ASSERT_FALSE(HasFatalFailure());
        window->table()->setCurrentIndex(window->model()->index(1, ColName));
        panel = window->record()->photos();
    }

    QString write(const QString &name, const QImage &image, const char *format, int quality = -1)
    {
        QString file = dir.filePath(name);
        QImageWriter writer(file, format);
        writer.setQuality(quality);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return file;
    }

    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        QString file = dir.filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    const std::vector<job::Photo> &photos() const
    {
        return window->document()->draft().rows.at(1).photos;
    }

    PhotosPanel *panel = nullptr;
};

TEST(PhotoFile, ScalesTurnsUprightAndKeepsTheKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto make
        = [&](const QString &name,
              const QImage &image,
              const char *format,
              QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
              QString file = dir.filePath(name);
              QImageWriter writer(file, format);
              writer.setTransformation(turn);
              EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
              return file;
          };
    const struct
    {
        QString file;
        job::PhotoType type;
        int width;
        int height;
    } cases[] = {
        {make(QStringLiteral("wide.jpg"), picture(3200, 2000), "jpeg"),
         job::PhotoType::Jpeg,
         1600,
         1000},
        {make(QStringLiteral("tall.png"), picture(900, 2400), "png"),
         job::PhotoType::Png,
         600,
         1600},
        {make(QStringLiteral("small.png"), picture(200, 100), "png"),
         job::PhotoType::Png,
         200,
         100},
        // The camera held upright: its EXIF orientation turns the picture a quarter.
        {make(QStringLiteral("turned.jpg"),
              picture(300, 200),
              "jpeg",
              QImageIOHandler::TransformationRotate90),
         job::PhotoType::Jpeg,
         200,
         300},
        // Named for one kind, holding another: what it holds counts.
        {make(QStringLiteral("really-a-png.jpg"), picture(40, 30), "png"),
         job::PhotoType::Png,
         40,
         30},
        // Neither JPEG nor PNG: kept as PNG.
        {make(QStringLiteral("old.bmp"), picture(64, 48), "bmp"), job::PhotoType::Png, 64, 48},
    };
    for (const auto &c : cases) {
        auto made = photoFromFile(c.file);
        ASSERT_TRUE(std::holds_alternative<job::Photo>(made))
            << c.file.toStdString() << ": " << std::get<QString>(made).toStdString();
        const job::Photo &photo = std::get<job::Photo>(made);
        EXPECT_EQ(photo.type, c.type) << c.file.toStdString();
        EXPECT_EQ(photo.width, c.width) << c.file.toStdString();
        EXPECT_EQ(photo.height, c.height) << c.file.toStdString();
        EXPECT_FALSE(job::base64Problem(*photo.data)) << c.file.toStdString();
        // The image held is the size the photo says, and decodes.
        const QImage back = output::photoImage(photo);
        EXPECT_EQ(back.size(), QSize(c.width, c.height)) << c.file.toStdString();
        EXPECT_EQ(photo.caption, QFileInfo(c.file).completeBaseName().toStdString());
    }
}

TEST_F(PhotosTest, AddPhotoIsOneUndoableStepThatSavesAndOpensAgain)
{
    EXPECT_TRUE(panel->addButton()->isEnabled());
    prompts.imagePaths = {write(QStringLiteral("shelf.jpg"), picture(2400, 1800), "jpeg"),
                          write(QStringLiteral("label.png"), picture(300, 200), "png")};
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    EXPECT_TRUE(prompts.asked.contains(QStringLiteral("images")));
    ASSERT_EQ(photos().size(), 2U);
    EXPECT_EQ(photos()[0].caption, "shelf");
    EXPECT_EQ(photos()[0].width, 1600);
    EXPECT_EQ(photos()[0].height, 1200);
    EXPECT_TRUE(window->document()->draft().rows.at(0).photos.empty());
    ASSERT_EQ(panel->list()->count(), 2);
    EXPECT_TRUE(panel->list()->item(0)->text().contains(QStringLiteral("1600 \u00d7 1200 px, ")));
    EXPECT_TRUE(panel->list()->item(0)->text().contains(QStringLiteral(" kB")));
    EXPECT_FALSE(panel->list()->item(0)->icon().isNull());

    QUndoStack *undo = window->document()->undoStack();
    undo->undo();
    EXPECT_TRUE(photos().empty());
    EXPECT_EQ(panel->list()->count(), 0);
    undo->redo();
    ASSERT_EQ(photos().size(), 2U);

    const std::vector<job::Photo> added = photos();
    ASSERT_TRUE(window->save());
    const job::Job back = saved();
    EXPECT_EQ(back.tasks.at(1).photos, added);
    EXPECT_TRUE(back.tasks.at(0).photos.empty());
    // Opened again, the window holds the same photos.
    window->document()->reset(Draft{}, QString());
    ASSERT_TRUE(window->openFile(path));
    EXPECT_EQ(window->document()->draft().rows.at(1).photos, added);
}

TEST_F(PhotosTest, AFileThatGivesNoPhotoChangesNothingAndIsNamed)
{
    // A 50-megapixel PNG: small on disk, 200 MB once decoded.
    QImage huge(7072, 7072, QImage::Format_Grayscale8);
    huge.fill(0);
    const QString hugeFile = write(QStringLiteral("huge.png"), huge, "png");
    huge = QImage();
    const struct
    {
        QString file;
        QString why;
    } cases[] = {
        {writeBytes(QStringLiteral("notes.txt"), "not a picture at all\n"),
         QStringLiteral("is not an image that Sarkelo can read (JPEG or PNG)")},
        {writeBytes(QStringLiteral("broken.jpg"),
                    QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + QByteArray(300, 'x')),
         QStringLiteral("cannot be read as an image")},
        {hugeFile,
         QStringLiteral("is too large to open: 7072 \u00d7 7072 pixels need more than the 128 MB "
                        "of memory that Sarkelo gives an image")},
        {dir.filePath(QStringLiteral("missing.jpg")), QStringLiteral("does not exist")},
    };
    const Draft before = window->document()->draft();
    const int steps = window->document()->undoStack()->count();
    for (const auto &c : cases) {
        prompts.errors.clear();
        panel->addFiles({c.file});
        EXPECT_EQ(window->document()->draft(), before) << c.file.toStdString();
        EXPECT_EQ(window->document()->undoStack()->count(), steps);
        ASSERT_EQ(prompts.errors.size(), 1) << c.file.toStdString();
        EXPECT_TRUE(prompts.errors[0].contains(QDir::toNativeSeparators(c.file) + u' ' + c.why))
            << prompts.errors[0].toStdString();
    }
    // With a good file among them, the good one is added and the bad one named.
    prompts.errors.clear();
    panel->addFiles({cases[0].file, write(QStringLiteral("good.png"), picture(20, 10), "png")});
    ASSERT_EQ(photos().size(), 1U);
    EXPECT_EQ(photos()[0].caption, "good");
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("notes.txt")));
}

TEST_F(PhotosTest, DroppedImageFilesAreAdded)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(write(QStringLiteral("a.png"), picture(30, 20), "png")),
                  QUrl::fromLocalFile(write(QStringLiteral("b.jpg"), picture(40, 30), "jpeg"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(photos().size(), 2U);
    EXPECT_EQ(photos()[1].caption, "b");
    EXPECT_EQ(window->document()->undoStack()->undoText(), QStringLiteral("Add 2 photos"));

    // A job file dropped here is left to the window, which opens it: the panel itself (its
    // own handler, before Qt passes the event on to the window) takes none of it.
    QMimeData jobFile;
    jobFile.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent jobEnter(
        QPoint(5, 5), Qt::CopyAction, &jobFile, Qt::LeftButton, Qt::NoModifier);
    jobEnter.ignore();
    static_cast<QObject *>(panel)->event(&jobEnter);
    EXPECT_FALSE(jobEnter.isAccepted());
    QDropEvent jobDrop(QPointF(5, 5), Qt::CopyAction, &jobFile, Qt::LeftButton, Qt::NoModifier);
    jobDrop.ignore();
    static_cast<QObject *>(panel)->event(&jobDrop);
    EXPECT_FALSE(jobDrop.isAccepted());
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u',').toStdString();
    EXPECT_EQ(photos().size(), 2U);
}

TEST_F(PhotosTest, CaptionsAndRemovalAreUndoableAndTheRecoveryCopyKeepsThem)
{
    panel->addFiles({write(QStringLiteral("a.png"), picture(30, 20), "png"),
                     write(QStringLiteral("b.png"), picture(30, 20), "png")});
    ASSERT_EQ(photos().size(), 2U);
    QUndoStack *undo = window->document()->undoStack();
    const int steps = undo->count();
    panel->list()->setCurrentRow(0);
    EXPECT_EQ(panel->caption()->text(), QStringLiteral("a"));
    panel->caption()->selectAll();
    QTest::keyClicks(panel->caption(), QStringLiteral("Reach over the bin"));
    EXPECT_EQ(photos()[0].caption, "Reach over the bin");
    EXPECT_EQ(undo->count(), steps + 1) << "a caption typed is one step";
    EXPECT_TRUE(panel->list()->item(0)->text().startsWith(QStringLiteral("Reach over the bin\n")));
    EXPECT_EQ(panel->list()->currentRow(), 0) << "typing keeps the photo chosen";

    // The recovery copy holds the photos as they stand.
    const auto copy = draftFromJson(draftToJson(window->document()->draft()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, window->document()->draft());

    QTest::mouseClick(panel->removeButton(), Qt::LeftButton);
    ASSERT_EQ(photos().size(), 1U);
    EXPECT_EQ(photos()[0].caption, "b");
    undo->undo();
    ASSERT_EQ(photos().size(), 2U);
    undo->undo();
    EXPECT_EQ(photos()[0].caption, "a");

    // A photo whose data holds no picture (a file written by hand) is listed and named.
    Draft smudged = window->document()->draft();
    smudged.rows[1].photos.push_back(job::Photo{
        "Smudged", job::PhotoType::Png, 10, 10, std::make_shared<const std::string>("AAAA")});
    window->document()->edit(smudged, QStringLiteral("test"));
    ASSERT_EQ(panel->list()->count(), 3);
    EXPECT_EQ(panel->list()->item(2)->text(),
              QStringLiteral("Smudged\n10 \u00d7 10 px, 1 kB\nits image cannot be shown"));

    // Another sub-task shows its own photos: none.
    window->table()->setCurrentIndex(window->model()->index(0, ColName));
    EXPECT_EQ(panel->list()->count(), 0);
    EXPECT_FALSE(panel->removeButton()->isEnabled());
}

// The report shows each sub-task's photos with their captions, each whole on one page, on both
// papers; `sarkelo-cli assess --report` draws the same report.
TEST(PhotoReport, EveryPhotoIsDrawnOnceWithItsCaption)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    job::Job job = twoTasks();
    const auto add = [&](std::size_t task,
                         const QString &name,
                         const QImage &image,
                         const char *format,
                         const char *caption) {
        QString file = dir.filePath(name);
        ASSERT_TRUE(image.save(file, format));
        auto photo = photoFromFile(file);
        ASSERT_TRUE(std::holds_alternative<job::Photo>(photo));
        std::get<job::Photo>(photo).caption = caption;
        job.tasks[task].photos.push_back(std::get<job::Photo>(photo));
    };
    // Enough to fill pages, landscape and portrait: a photo meets a page's foot somewhere. In the
    // order they are drawn, each with the caption the report gives it.
    std::vector<QString> captions;
    for (int i = 0; i < 5; ++i) {
        const QString caption = i == 0 ? QStringLiteral("Reach over the bin")
                                       : QStringLiteral("Shelf view %1").arg(i);
        add(0, QStringLiteral("l%1.jpg").arg(i), picture(1600, 1200), "jpeg", qPrintable(caption));
        captions.push_back(QStringLiteral("Photo %1: %2").arg(i + 1).arg(caption));
    }
    add(1, QStringLiteral("p.png"), picture(600, 800), "png", "Label close up");
    captions.push_back(QStringLiteral("Photo 1: Label close up"));
    add(1, QStringLiteral("q.jpg"), picture(1200, 1600), "jpeg", "");
    captions.push_back(QStringLiteral("Photo 2"));
    // A photo whose data is not its picture is named, not drawn.
    job.tasks[1].photos.push_back(job::Photo{
        "Smudged", job::PhotoType::Png, 10, 10, std::make_shared<const std::string>("AAAA")});
    const job::JobResult result = job::evaluate(job);
    const auto run = [](const QString &command) {
        QProcess process;
        process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        process.waitForFinished(60'000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    for (const output::Paper paper : {output::Paper::A4, output::Paper::Letter}) {
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QFile out(pdf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(output::reportPdf(job, result, paper)));
        out.close();
        // One line per image drawn on a page, its page first: a photo cut by a page's edge would
        // be drawn on two and listed twice.
        const QStringList images = run(QStringLiteral("pdfimages -list '%1' | tail -n +3").arg(pdf))
                                       .split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(static_cast<std::size_t>(images.size()), captions.size())
            << images.join(u'\n').toStdString();
        // Each caption on its photo's page, never parted from it.
        for (std::size_t i = 0; i < captions.size(); ++i) {
            const int page
                = images[static_cast<qsizetype>(i)].simplified().section(u' ', 0, 0).toInt();
            const QString text
                = run(QStringLiteral("pdftotext -f %1 -l %1 '%2' - | tr -s ' \\n' '  '")
                          .arg(page)
                          .arg(pdf));
            EXPECT_TRUE(text.contains(captions[i]))
                << captions[i].toStdString() << " on page " << page;
        }
        const QString text = run(QStringLiteral("pdftotext '%1' - | tr -s ' \\n' '  '").arg(pdf));
        EXPECT_TRUE(text.contains(QLatin1String("Photo 3: Smudged (its image cannot be shown).")));
    }
}

} // namespace
} // namespace sarkelo::jobwin

// The pictures at the density of the screen. The toolkit reads its scale factor once, at start-up,
// so this program runs once for each factor a desktop commonly uses (QT_SCALE_FACTOR 1, 1.5, 2).

#include "aboutwindow.h"
#include "mainwindow.h"
#include "qtgtest.h"

#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace sarkelo {
namespace {

struct Picture
{
    const char *box;
    int page;       // 0: the About window's
    QRect geometry; // the box, in logical pixels
    QSize size;     // the picture, in logical pixels
    const char *resource;
};

const Picture kPictures[] = {
    {"picFrame1", 1, {56, 56, 385, 177}, {386, 173}, ":/sarkelo/frame1"},
    {"picFrame2", 2, {56, 24, 401, 241}, {400, 237}, ":/sarkelo/frame2"},
    {"picFrame3", 3, {8, 40, 489, 177}, {485, 175}, ":/sarkelo/frame3"},
    {"picFrame4", 4, {8, 48, 489, 185}, {485, 182}, ":/sarkelo/frame4"},
    {"picOrvenna", 0, {8, 8, 105, 129}, {103, 125}, ":/sarkelo/logo"},
};

QImage pixels(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const Picture &picture, const char *density)
{
    const QString suffix = picture.page == 0 ? QStringLiteral(".png") : QStringLiteral(".jpg");
    return pixels(QImage(QLatin1String(picture.resource) + QLatin1String(density) + suffix));
}

TEST(PictureDensity, EachPictureKeepsItsSizeAndShowsTheRenderingForTheScreen)
{
    const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                            ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                            : 1.0;
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_DOUBLE_EQ(window.devicePixelRatioF(), ratio) << "the scale factor did not take effect";
    AboutWindow *about = AboutWindow::open(&window);
    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));

    auto *tabs = window.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    ASSERT_NE(tabs, nullptr);
    for (const Picture &picture : kPictures) {
        SCOPED_TRACE(picture.box);
        if (picture.page > 0) {
            tabs->setCurrentIndex(picture.page - 1);
        }
        QWidget *top = picture.page > 0 ? static_cast<QWidget *>(&window) : about;
        auto *box = top->findChild<QLabel *>(QLatin1String(picture.box));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->geometry(), picture.geometry);

        const QPixmap shown = box->pixmap();
        EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), ratio);
        // Whole device pixels covering the picture's logical size, never less.
        EXPECT_EQ(shown.size(),
                  QSize(static_cast<int>(std::ceil(picture.size.width() * ratio)),
                        static_cast<int>(std::ceil(picture.size.height() * ratio))));
        EXPECT_NEAR(shown.deviceIndependentSize().width(), picture.size.width(), 0.5);
        EXPECT_NEAR(shown.deviceIndependentSize().height(), picture.size.height(), 0.5);
        if (ratio == 1) {
            EXPECT_EQ(pixels(shown.toImage()), resourceImage(picture, ""));
        } else if (ratio == 2) {
            // The double-density rendering itself, not the picture enlarged.
            EXPECT_EQ(pixels(shown.toImage()), resourceImage(picture, "@2x"));
        }
    }
    about->close();
}

} // namespace
} // namespace sarkelo

#include "qtgtest.h"
#include "resourceuser.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Picture
{
    const char *name;
    int width;
    int height;
    const char *format; // as QImageReader names it
};

// The sizes and formats the windows are laid out for.
const Picture kPictures[] = {
    {"frame1.jpg", 386, 173, "jpeg"},     {"frame2.jpg", 400, 237, "jpeg"},
    {"frame3.jpg", 485, 175, "jpeg"},     {"frame4.jpg", 485, 182, "jpeg"},
    {"logo.png", 103, 125, "png"},        {"frame1@2x.jpg", 772, 346, "jpeg"},
    {"frame2@2x.jpg", 800, 474, "jpeg"},  {"frame3@2x.jpg", 970, 350, "jpeg"},
    {"frame4@2x.jpg", 970, 364, "jpeg"},  {"logo@2x.png", 206, 250, "png"},
    {"icon16.png", 16, 16, "png"},        {"icon32.png", 32, 32, "png"},
    {"icon48.png", 48, 48, "png"},        {"icon64.png", 64, 64, "png"},
    {"icon128.png", 128, 128, "png"},     {"icon256.png", 256, 256, "png"},
    {"job-icon16.png", 16, 16, "png"},    {"job-icon32.png", 32, 32, "png"},
    {"job-icon48.png", 48, 48, "png"},    {"job-icon64.png", 64, 64, "png"},
    {"job-icon128.png", 128, 128, "png"}, {"job-icon256.png", 256, 256, "png"},
};

void PrintTo(const Picture &picture, std::ostream *out)
{
    *out << picture.name;
}

class PictureTest : public testing::TestWithParam<Picture>
{};

// A drawing that failed to render comes out as a blank image of the right size.
bool hasDarkInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() > 200 && colour.lightness() < 100) {
                return true;
            }
        }
    }
    return false;
}

TEST_P(PictureTest, IsEmbeddedAtItsSizeAndFormat)
{
    const Picture &picture = GetParam();
    const QString path = sarkelo::test::picturePath(QString::fromLatin1(picture.name));

    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(picture.format)) << reader.errorString().toStdString();
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(picture.width, picture.height));
    EXPECT_TRUE(hasDarkInk(image));

    // The windows show them through QPixmap.
    EXPECT_EQ(QPixmap(path).size(), QSize(picture.width, picture.height));
}

INSTANTIATE_TEST_SUITE_P(Resources,
                         PictureTest,
                         testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<Picture> &info) {
                             std::string name = info.param.name;
                             for (char &c : name) {
                                 if (c == '.' || c == '@' || c == '-')
                                     c = '_';
                             }
                             return name;
                         });

} // namespace

// sarkelo_imagegen SOURCE.svg OUTPUT WIDTH HEIGHT
//
// Renders an SVG drawing into a raster image of exactly WIDTH x HEIGHT pixels. The format
// follows OUTPUT's suffix: ".jpg" gives a JPEG on white (JPEG has no transparency), ".png" a
// PNG that keeps the drawing's transparent background.

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "sarkelo_imagegen: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Text in the drawings needs the font database, hence a GUI application (run offscreen).
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 5) {
        return fail(QStringLiteral("usage: sarkelo_imagegen SOURCE.svg OUTPUT WIDTH HEIGHT"));
    }

    const QString &source = args.at(1);
    const QString &output = args.at(2);
    bool widthOk = false;
    bool heightOk = false;
    const int width = args.at(3).toInt(&widthOk);
    const int height = args.at(4).toInt(&heightOk);
    if (!widthOk || !heightOk || width <= 0 || height <= 0) {
        return fail(QStringLiteral("bad size %1 x %2").arg(args.at(3), args.at(4)));
    }

    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        return fail(QStringLiteral("cannot read %1").arg(source));
    }

    const QString suffix = QFileInfo(output).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    if (!jpeg && suffix != QLatin1String("png")) {
        return fail(QStringLiteral("unknown image format for %1").arg(output));
    }

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(jpeg ? Qt::white : Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }

    // High JPEG quality: thin lines on white otherwise ring visibly at these small sizes.
    if (!image.save(output, jpeg ? "JPG" : "PNG", jpeg ? 95 : -1)) {
        return fail(QStringLiteral("cannot write %1").arg(output));
    }
    return 0;
}

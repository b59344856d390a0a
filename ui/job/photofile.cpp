#include "photofile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <memory>

namespace sarkelo::jobwin {
namespace {

QString tooLarge(const QSize &size)
{
    return QStringLiteral("is too large to open: %1 \u00d7 %2 pixels need more than the %3 MB "
                          "of memory that Sarkelo gives an image")
        .arg(size.width())
        .arg(size.height())
        .arg(kImageMemoryLimitMb);
}

// Whether decoding `size` at 4 bytes a pixel stays within the limit.
bool fits(const QSize &size)
{
    constexpr qint64 kBytesPerPixel = 4;
    constexpr qint64 kMb = qint64{1024} * 1024;
    return qint64{size.width()} * size.height() * kBytesPerPixel
           <= qint64{kImageMemoryLimitMb} * kMb;
}

} // namespace

std::variant<job::Photo, QString> photoFromFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        return file.exists() ? QStringLiteral("is not a file") : QStringLiteral("does not exist");
    }
    // Process-wide, and the same for every image the window reads.
    QImageReader::setAllocationLimit(kImageMemoryLimitMb);
    QImageReader reader(path);
    // By what the file holds, not by its name: a PNG named .jpg is still a picture, a text file
    // named .jpg is none.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        return QStringLiteral("is not an image that Sarkelo can read (JPEG or PNG)");
    }
    const bool jpeg = reader.format() == "jpeg";
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > job::kMaxPhotoSide && jpeg) {
        // A JPEG decodes straight to a fraction of its size; within the limit, even a large one.
        reader.setScaledSize(
            size.scaled(job::kMaxPhotoSide, job::kMaxPhotoSide, Qt::KeepAspectRatio));
    } else if (size.isValid() && !fits(size)) {
        // Any other kind is decoded whole before it is scaled: refused by the size it says.
        return tooLarge(size);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        if (size.isValid() && !fits(size)) {
            return tooLarge(size);
        }
        return QStringLiteral("cannot be read as an image: %1").arg(reader.errorString());
    }
    if (std::max(image.width(), image.height()) > job::kMaxPhotoSide) {
        image = image.scaled(
            job::kMaxPhotoSide, job::kMaxPhotoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, jpeg ? "jpeg" : "png");
    if (jpeg) {
        writer.setQuality(kJpegQuality);
    }
    if (!writer.write(image)) {
        return QStringLiteral("cannot be kept as a photo: %1").arg(writer.errorString());
    }
    if (static_cast<std::size_t>(encoded.size()) > job::kMaxPhotoBytes) {
        return QStringLiteral("is %1 MB even at %2 px, more than a photo may hold (%3 MiB); "
                              "save it as JPEG and add that")
            .arg(static_cast<double>(encoded.size()) / 1e6, 0, 'f', 1)
            .arg(job::kMaxPhotoSide)
            .arg(job::kMaxPhotoBytes >> 20);
    }
    job::Photo photo;
    photo.caption = file.completeBaseName().toStdString();
    photo.type = jpeg ? job::PhotoType::Jpeg : job::PhotoType::Png;
    photo.width = image.width();
    photo.height = image.height();
    photo.data = std::make_shared<const std::string>(encoded.toBase64().toStdString());
    return photo;
}

QString photoSizeText(const job::Photo &photo)
{
    return QStringLiteral("%1 \u00d7 %2 px, %3")
        .arg(photo.width)
        .arg(photo.height)
        .arg(QString::fromStdString(job::byteSizeText(photo.bytes())));
}

} // namespace sarkelo::jobwin

/*
 * Decodes a job photo's base64 data into a QImage, refusing any whose stated size exceeds
 * kMaxPhotoSide before decoding, and lets a report draw photos as its own text objects.
 * ReportPhotos::add keeps each image with its scaled size and returns a kScheme name for the HTML;
 * place, run once that HTML is in the document, registers this object as the handler and swaps
 * each such image for an object holding the photo's index. The layout then calls intrinsicSize and
 * drawObject, which look that index up in m_photos.
 */
#include "photoimage.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace sarkelo::output {
namespace {

// Key under which an object's format carries its index into m_photos.
constexpr int kIndexProperty = QTextFormat::UserProperty + 1;
// Only images whose names start with this prefix are replaced by place.
const QLatin1String kScheme("sarkelo-photo:");

} // namespace

QImage photoImage(const job::Photo &photo)
{
    if (!photo.data) {
        return {};
    }
    QByteArray bytes = QByteArray::fromBase64(
        QByteArray::fromRawData(photo.data->data(), static_cast<qsizetype>(photo.data->size())));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is named from the photo's type, so data of the other kind fails to read and gives
    // a null image.
    QImageReader reader(&buffer, photo.type == job::PhotoType::Jpeg ? "jpeg" : "png");
    // A job's photo is at most kMaxPhotoSide on a side: data that says otherwise, a
    // decompression bomb among it, is not decoded.
    const QSize size = reader.size();
    // An invalid size, as from a header that gives none, also yields a null image.
    if (!size.isValid() || size.width() > job::kMaxPhotoSide
        || size.height() > job::kMaxPhotoSide) {
        return {};
    }
    return reader.read();
}

QString ReportPhotos::add(const QImage &image, const QSizeF &box)
{
    // The size keeps the image's aspect within the box: a 400×300 image in a 200×200 box gets
    // 200×150.
    m_photos.push_back({image, QSizeF(image.size()).scaled(box, Qt::KeepAspectRatio)});
    // The name's number is the entry's index, so the first photo added is kScheme followed by "0".
    return kScheme + QString::number(m_photos.size() - 1);
}

void ReportPhotos::place(QTextDocument &document)
{
    document.documentLayout()->registerHandler(kType, this);
    // Found first, changed after: a change of format splits and joins the fragments walked.
    struct Found
    {
        int position;
        int length;
        int index;
    };
    std::vector<Found> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString name = format.isImageFormat() ? format.toImageFormat().name() : QString();
            if (name.startsWith(kScheme)) {
                found.push_back(
                    {fragment.position(), fragment.length(), name.mid(kScheme.size()).toInt()});
            }
        }
    }
    for (const Found &photo : found) {
        QTextCharFormat object;
        object.setObjectType(kType);
        object.setProperty(kIndexProperty, photo.index);
        QTextCursor cursor(&document);
        cursor.setPosition(photo.position);
        cursor.setPosition(photo.position + photo.length, QTextCursor::KeepAnchor);
        // Replacing the image's format makes the layout size and draw this fragment through
        // intrinsicSize and drawObject.
        cursor.setCharFormat(object);
    }
}

bool ReportPhotos::holdsPhoto(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().objectType() == kType) {
            return true;
        }
    }
    return false;
}

QSizeF ReportPhotos::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    // A negative index casts to a huge value and, like any out of range, gets an empty size.
    const auto index = static_cast<std::size_t>(format.intProperty(kIndexProperty));
    return index < m_photos.size() ? m_photos[index].size : QSizeF();
}

void ReportPhotos::drawObject(
    QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    const auto index = static_cast<std::size_t>(format.intProperty(kIndexProperty));
    if (index < m_photos.size()) {
        painter->drawImage(rect, m_photos[index].image);
    }
}

} // namespace sarkelo::output

#pragma once

// A photo of a sub-task's record as an image, for the window and the report alike, and the
// report's photos as objects of its text layout.

#include <QImage>
#include <QObject>
#include <QString>
#include <QTextObjectInterface>

#include <photos.h>
#include <vector>

class QTextDocument;

namespace sarkelo::output {

// The photo's image, or a null image when its data holds none (the file's base64 was
// well-formed, but what it holds is not the picture its type says).
QImage photoImage(const job::Photo &photo);

// The report's photos, drawn at exactly the size the report gives each in its own units. (An
// HTML image would be scaled by the ratio of the page's resolution to the screen's, which the
// report cannot know.) The HTML places each photo as an image named by photoName(); place()
// turns those into these objects.
class ReportPhotos final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kType = QTextFormat::UserObject + 2;

    // Adds an image to draw within `box` with its own aspect; its name for the HTML.
    QString add(const QImage &image, const QSizeF &box);
    // Registers the objects with the document's layout and puts one in place of each image
    // named by add().
    void place(QTextDocument &document);
    // Whether the block holds a photo.
    static bool holdsPhoto(const QTextBlock &block);

    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override;
    void drawObject(QPainter *painter,
                    const QRectF &rect,
                    QTextDocument *,
                    int,
                    const QTextFormat &format) override;

private:
    struct Entry
    {
        QImage image;
        QSizeF size;
    };
    std::vector<Entry> m_photos;
};

} // namespace sarkelo::output

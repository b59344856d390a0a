#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

namespace sarkelo {

// An embedded picture, read in the format its name ends with; a missing one gives a null pixmap.
// Naming the format spares start-up the toolkit's probing of every image plugin it has.
QPixmap loadPicture(const QString &resource);

// The rendering of an embedded picture for a screen of `ratio` device pixels to the pixel: the
// picture itself at 1, the double-density rendering beside it ("name@2x.ext") above 1, scaled
// down smoothly between 1 and 2. The result always covers the picture's own size in logical
// pixels. Without a double-density rendering the picture itself is given.
QPixmap loadPicture(const QString &resource, qreal ratio);

// A picture box showing an embedded image at its own size from the box's top-left corner, sharp
// at the density of the screen it stands on. The image is decoded when the box is first shown:
// pictures on hidden pages cost nothing at start-up.
class PictureBox final : public QLabel
{
    Q_OBJECT

public:
    PictureBox(QWidget *parent, QString resource);

protected:
    void showEvent(QShowEvent *event) override;
    // A window moved to a screen of another density shows the rendering that fits it.
    void paintEvent(QPaintEvent *event) override;

private:
    void showRendering();

    QString m_resource;
    qreal m_ratio = 0; // of the rendering shown; 0 before the first
};

} // namespace sarkelo

#include "pictures.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace sarkelo {

QPixmap loadPicture(const QString &resource)
{
    QImageReader reader(resource, QFileInfo(resource).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

QPixmap loadPicture(const QString &resource, qreal ratio)
{
    if (ratio <= 1) {
        return loadPicture(resource);
    }
    const QFileInfo file(resource);
    const QString doubled = file.path() + QLatin1Char('/') + file.completeBaseName()
                            + QStringLiteral("@2x.") + file.suffix();
    QPixmap sharp = loadPicture(doubled);
    if (sharp.isNull()) {
        return loadPicture(resource);
    }
    constexpr qreal kRendered = 2;
    if (ratio < kRendered) {
        // Rounded up, so that the last row and column of the picture are never cut.
        const QSize size(static_cast<int>(std::ceil(sharp.width() * ratio / kRendered)),
                         static_cast<int>(std::ceil(sharp.height() * ratio / kRendered)));
        sharp = sharp.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        sharp.setDevicePixelRatio(ratio);
    } else {
        // Denser screens than the rendering scale it up themselves.
        sharp.setDevicePixelRatio(kRendered);
    }
    return sharp;
}

PictureBox::PictureBox(QWidget *parent, QString resource)
    : QLabel(parent)
    , m_resource(std::move(resource))
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureBox::showRendering()
{
    // A missing image shows nothing and is not looked for again at this density.
    m_ratio = devicePixelRatioF();
    const QPixmap image = loadPicture(m_resource, m_ratio);
    if (!image.isNull()) {
        setPixmap(image);
    }
}

void PictureBox::showEvent(QShowEvent *event)
{
    if (m_ratio != devicePixelRatioF()) {
        showRendering();
    }
    QLabel::showEvent(event);
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    if (m_ratio != devicePixelRatioF()) {
        showRendering();
    }
    QLabel::paintEvent(event);
}

} // namespace sarkelo

#include "pictures.h"

#include <QFileInfo>
#include <QImageReader>

namespace sarkelo {

QPixmap loadPicture(const QString &resource)
{
    QImageReader reader(resource, QFileInfo(resource).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

} // namespace sarkelo

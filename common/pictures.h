#pragma once

#include <QPixmap>
#include <QString>

namespace sarkelo {

// An embedded picture, read in the format its name ends with; a missing one gives a null pixmap.
// Naming the format spares start-up the toolkit's probing of every image plugin it has.
QPixmap loadPicture(const QString &resource);

} // namespace sarkelo

#pragma once

// A photo made from an image file for a sub-task's record: read within a memory bound (a
// 50-megapixel picture or a decompression bomb is refused, not allowed to exhaust memory), turned
// upright by its EXIF orientation, scaled to at most job::kMaxPhotoSide on the long side and
// encoded again: a JPEG as JPEG, anything else as PNG. Encoding again also leaves the camera's
// metadata (its GPS position among it) out of the job.

#include "photoimage.h"
#include "photos.h"

#include <QImage>
#include <QString>

#include <variant>

namespace sarkelo::jobwin {

// The most memory an image may take while it is read, in megabytes: some 32 megapixels in
// colour. A JPEG larger than that is decoded at a fraction of its size and fits.
inline constexpr int kImageMemoryLimitMb = 128;
// The quality a JPEG is encoded with: no artefacts to see on a page, a few hundred kB a photo.
inline constexpr int kJpegQuality = 85;

// The photo, captioned with the file's name, or why the file gives none: a sentence that follows
// the file's name ("is not an image that Sarkelo can read").
std::variant<job::Photo, QString> photoFromFile(const QString &path);
// "1600 × 1200 px, 412 kB"
QString photoSizeText(const job::Photo &photo);

} // namespace sarkelo::jobwin

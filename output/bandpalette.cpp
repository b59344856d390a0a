/*
 * Turns the shared RGB colours of both band schemes into QColor values for Qt drawing.
 */
#include "bandpalette.h"

#include "bandcolours.h"

namespace sarkelo::output {

namespace {
QColor colour(Rgb rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}
} // namespace

QColor bandColour(job::Band5 band)
{
    return colour(bandRgb(band));
}

QColor bandColour(job::Band1994 band)
{
    return colour(bandRgb(band));
}

} // namespace sarkelo::output

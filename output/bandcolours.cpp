/*
 * Gives each interpretation band its tint; the three 1994 bands borrow three of the five-band
 * colours, so both scales share one palette, and a band that cannot be computed takes the colour
 * returned after the switch.
 */
#include "bandcolours.h"

namespace sarkelo::output {

Rgb bandRgb(job::Band5 band)
{
    switch (band) {
    case job::Band5::VeryLow:
        return {0xc8, 0xe6, 0xc9};
    case job::Band5::Low:
        return {0xe6, 0xee, 0x9c};
    case job::Band5::Moderate:
        return {0xff, 0xe0, 0x82};
    case job::Band5::High:
        return {0xff, 0xb7, 0x4d};
    case job::Band5::VeryHigh:
        return {0xef, 0x7a, 0x7a};
    case job::Band5::NotComputable:
        break;
    }
    // Reached by NotComputable and by any value outside the enumeration.
    return {0xbd, 0xbd, 0xbd};
}

Rgb bandRgb(job::Band1994 band)
{
    switch (band) {
    case job::Band1994::Nominal:
        return bandRgb(job::Band5::VeryLow);
    case job::Band1994::Increased:
        return bandRgb(job::Band5::Moderate);
    case job::Band1994::High:
        return bandRgb(job::Band5::VeryHigh);
    case job::Band1994::NotComputable:
        break;
    }
    return bandRgb(job::Band5::NotComputable);
}

} // namespace sarkelo::output

#pragma once

// The one palette of the interpretation bands, as plain colours: the spreadsheet tints its band
// cells from it and the windows' and the report's palette (bandpalette.h) is made from it, so
// that a band has the same colour wherever a user sees it. Light tints, always under dark text,
// so that they read on white paper and under a dark desktop palette alike, and stay apart when
// printed in grey.

#include <cstdint>
#include <job.h>

namespace sarkelo::output {

struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    constexpr std::uint32_t hex() const
    {
        return (std::uint32_t{red} << 16U) | (std::uint32_t{green} << 8U) | blue;
    }
};

Rgb bandRgb(job::Band5 band);
// The three bands of 1994 as a traffic light: nominal green, increased yellow, high red.
Rgb bandRgb(job::Band1994 band);

} // namespace sarkelo::output

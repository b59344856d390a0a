/*
 * Pads a UTF-8 text with spaces to a width counted in characters, before the text for right
 * alignment and after it for left.
 */
#include "textcolumns.h"

namespace sarkelo::output {

std::string padded(std::string_view text, std::size_t width, Align align)
{
    std::size_t characters = 0;
    for (const char c : text) {
        // Every byte but a UTF-8 continuation byte starts a character.
        characters += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    }
    // "café" is five bytes but four characters, so a width of 6 adds two spaces; a text as wide or
    // wider adds none, since the unsigned subtraction would otherwise wrap.
    const std::size_t fill = characters < width ? width - characters : 0;
    std::string result;
    result.reserve(text.size() + fill);
    if (align == Align::Right) {
        result.append(fill, ' ');
    }
    result.append(text);
    if (align == Align::Left) {
        result.append(fill, ' ');
    }
    return result;
}

} // namespace sarkelo::output

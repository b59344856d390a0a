#include "printable.h"

namespace sarkelo::job {

namespace {

constexpr unsigned char kDelete = 0x7f;
// A C1 control character in UTF-8: 0xC2 followed by 0x80 to 0x9F.
constexpr unsigned char kC1Lead = 0xc2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9f;

bool isC0(unsigned char byte)
{
    return byte < 0x20 || byte == kDelete;
}

bool isC1At(std::string_view text, std::size_t i)
{
    // A 0xC2 as the last byte has no second byte, so it is not taken as a control and printable
    // copies it as it is.
    if (static_cast<unsigned char>(text[i]) != kC1Lead || i + 1 >= text.size()) {
        return false;
    }
    const auto next = static_cast<unsigned char>(text[i + 1]);
    return next >= kC1First && next <= kC1Last;
}

void appendHex(std::string &out, unsigned char byte)
{
    constexpr char kDigits[] = "0123456789abcdef";
    out.push_back(kDigits[byte >> 4U]);
    out.push_back(kDigits[byte & 0xfU]);
}

} // namespace

bool hasControls(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isC0(static_cast<unsigned char>(text[i])) || isC1At(text, i)) {
            return true;
        }
    }
    return false;
}

std::string printable(std::string_view text, LineBreaks lineBreaks)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isC1At(text, i)) {
            out.append("\\u00");
            appendHex(out, static_cast<unsigned char>(text[++i]));
            continue;
        }
        if (!isC0(byte)) {
            out.push_back(text[i]);
            continue;
        }
        // Escaped keeps nothing, Kept keeps LF and tab, and WithCr also keeps CR: under Kept, a CR
        // becomes "\r".
        const bool kept = (lineBreaks != LineBreaks::Escaped && (byte == '\n' || byte == '\t'))
                          || (lineBreaks == LineBreaks::WithCr && byte == '\r');
        if (kept) {
            out.push_back(text[i]);
        } else if (byte == '\n') {
            out.append("\\n");
        } else if (byte == '\r') {
            out.append("\\r");
        } else if (byte == '\t') {
            out.append("\\t");
        } else {
            out.append("\\x");
            appendHex(out, byte);
        }
    }
    return out;
}

std::string withC1Escaped(std::string json)
{
    for (std::size_t i = json.find(static_cast<char>(kC1Lead)); i != std::string::npos;
         i = json.find(static_cast<char>(kC1Lead), i + 1)) {
        if (isC1At(json, i)) {
            std::string escape = "\\u00";
            appendHex(escape, static_cast<unsigned char>(json[i + 1]));
            // The next find starts inside the six-byte escape, which holds no 0xC2, so the scan
            // moves past it.
            json.replace(i, 2, escape);
        }
    }
    return json;
}

namespace {

bool continuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0U) == 0x80U;
}

bool breakPoint(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

} // namespace

std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char byte : utf8) {
        count += continuationByte(byte) ? 0 : 1;
    }
    return count;
}

std::string shortened(std::string_view utf8, std::size_t limit)
{
    if (limit == 0 || characterCount(utf8) <= limit) {
        return std::string(utf8);
    }
    // The start of the character after the first limit - 1, where the ellipsis goes.
    std::size_t characters = 0;
    std::size_t cut = 0;
    for (; cut < utf8.size(); ++cut) {
        // For limit 3 and "abcdef", the loop breaks at byte 2, which leaves "ab" and the ellipsis:
        // 3 characters.
        if (!continuationByte(utf8[cut]) && characters++ == limit - 1) {
            break;
        }
    }
    return std::string(utf8.substr(0, cut)) + "\u2026";
}

bool notesShownWhole(std::string_view utf8)
{
    if (characterCount(utf8) > kNotesShownWholeChars) {
        return false;
    }
    std::size_t run = 0;
    for (const char byte : utf8) {
        if (breakPoint(byte)) {
            run = 0;
        } else if (!continuationByte(byte) && ++run > kLongestRun) {
            return false;
        }
    }
    return true;
}

std::string shownNotes(std::string_view utf8)
{
    if (notesShownWhole(utf8)) {
        return std::string(utf8);
    }
    return shortened(utf8, kShownNotesChars) + "\n(The notes are "
           + std::to_string(characterCount(utf8))
           + " characters long, too long to show here: the job file keeps them whole.)";
}

} // namespace sarkelo::job

#pragma once

// Texts from a file shown where a control character would act instead of being read: a
// terminal, a CSV opened in one, a PDF, a spreadsheet's XML. A name holding ESC [2J would clear
// the screen, and a carriage return or line break would let it overwrite or forge the lines
// printed after it. Each control character is written as a visible escape instead, so that
// every output shows the same text for the same name; the job file and the JSON keep the text
// exactly (JSON escapes it by itself).

#include <string>
#include <string_view>

namespace sarkelo::job {

enum class LineBreaks : unsigned char {
    Escaped, // a name, a title: one line whatever it holds
    Kept,    // notes, messages and spreadsheet cells, which hold lines: LF and tab stay
    WithCr   // CSV cells, quoted as RFC 4180 has them: CR too stays, as CR LF line breaks read back
};

// True when the text holds a C0 control character, DEL or a C1 control character (U+0080 to
// U+009F, which some terminals obey as they do ESC sequences).
bool hasControls(std::string_view text);

// The text with each control character escaped: "\t", "\n", "\r", else "\x1b" for a byte and
// "\u009b" for a C1 character. A backslash typed in the name stays as it is: the escape is for
// reading, and the job file keeps the text exactly.
std::string printable(std::string_view text, LineBreaks lineBreaks = LineBreaks::Escaped);

// JSON text with each C1 control character written as JSON's own escape ("\u009b"): JSON escapes
// the C0 ones by itself but leaves these raw. The value read back is the same.
std::string withC1Escaped(std::string json);

} // namespace sarkelo::job

#pragma once

// Texts from a file shown where a control character would act instead of being read: a
// terminal, a CSV opened in one, a PDF, a spreadsheet's XML. A name holding ESC [2J would clear
// the screen, and a carriage return or line break would let it overwrite or forge the lines
// printed after it. Each control character is written as a visible escape instead, so that
// every output shows the same text for the same name; the job file and the JSON keep the text
// exactly (JSON escapes it by itself).

#include <cstddef>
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

// Texts laid out for a person to read (the windows, the PDF report): a layout engine breaks a run
// of text without a break point in time that grows faster than its length, and a file may hold
// megabytes of one. Names, titles and notes are shown cut where showing them whole would stall
// the layout; the job keeps them whole. Measured with Qt: 32 Ki characters of prose, or a run
// of 2 Ki without a break point, lay out in well under a tenth of a second; a run of 64 Ki takes
// 2.6 s, and a name of 100 Ki took the report 28 s.
inline constexpr std::size_t kShownNameChars = 200;         // a sentence or two
inline constexpr std::size_t kNotesShownWholeChars = 32768; // notes longer are cut
inline constexpr std::size_t kLongestRun = 2048;            // a run longer cuts the notes
inline constexpr std::size_t kShownNotesChars = 2048;       // what is shown of cut notes
// The most a spreadsheet cell holds (Excel's and LibreOffice Calc's limit).
inline constexpr std::size_t kCellChars = 32767;

// The characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view utf8);
// The text when it has at most `limit` characters, else its start and an ellipsis, `limit`
// characters in all; never cut inside a character.
std::string shortened(std::string_view utf8, std::size_t limit);
// Whether notes lay out at once: not too long, and no run too long without a break point.
bool notesShownWhole(std::string_view utf8);
// The notes when they are shown whole, else their start and a sentence saying how long they are.
std::string shownNotes(std::string_view utf8);

// JSON text with each C1 control character written as JSON's own escape ("\u009b"): JSON escapes
// the C0 ones by itself but leaves these raw. The value read back is the same.
std::string withC1Escaped(std::string json);

} // namespace sarkelo::job

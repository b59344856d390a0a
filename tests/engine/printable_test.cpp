// Control characters in a name are shown, never obeyed: each escaped, and nothing else touched.

#include <gtest/gtest.h>

#include <printable.h>
#include <string>
#include <utility>

namespace sarkelo::job {
namespace {

TEST(Printable, EscapesEveryControlCharacterAndNothingElse)
{
    // Each text and what it becomes with line breaks escaped; unchanged texts stand alone.
    const std::pair<std::string, std::string> cases[] = {
        {"Shelf to pallet", "Shelf to pallet"},
        {"", ""},
        {"\x1b[2J\x1b[Hclean", R"(\x1b[2J\x1b[Hclean)"},
        {"a\rb\nc\td", R"(a\rb\nc\td)"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
        // U+009B, the one-byte CSI of C1, and U+0085 (next line); U+00B0 and U+00A0 are text.
        {"a\xc2\x9b"
         "31mb\xc2\x85",
         "a\\u009b31mb\\u0085"},
        {"20 \xc2\xb0 and\xc2\xa0space", "20 \xc2\xb0 and\xc2\xa0space"},
        // A lone lead byte at the end is not a C1 character; a backslash stays as typed.
        {"end\xc2", "end\xc2"},
        {"Bay 3\\4", "Bay 3\\4"},
        {"\xe2\x80\x94 Gr\xc3\xbc\xc3\x9f"
         "e",
         "\xe2\x80\x94 Gr\xc3\xbc\xc3\x9f"
         "e"},
    };
    for (const auto &[text, escaped] : cases) {
        EXPECT_EQ(printable(text), escaped) << escaped;
        EXPECT_EQ(hasControls(text), escaped != text) << escaped;
        EXPECT_FALSE(hasControls(printable(text))) << escaped;
    }
}

TEST(Printable, KeepsTheLineBreaksAskedFor)
{
    const std::string text = "one\r\ntwo\tthree\x1b[1A";
    EXPECT_EQ(printable(text, LineBreaks::Escaped), "one\\r\\ntwo\\tthree\\x1b[1A");
    EXPECT_EQ(printable(text, LineBreaks::Kept), "one\\r\ntwo\tthree\\x1b[1A");
    EXPECT_EQ(printable(text, LineBreaks::WithCr), "one\r\ntwo\tthree\\x1b[1A");
}

TEST(Printable, JsonKeepsItsValueWithC1Escaped)
{
    EXPECT_EQ(withC1Escaped("{\"name\": \"a\xc2\x9b"
                            "b \xc2\xb0\"}"),
              "{\"name\": \"a\\u009bb \xc2\xb0\"}");
    EXPECT_EQ(withC1Escaped("\xc2\x85\xc2\x85"), "\\u0085\\u0085");
}

// Long texts are cut by characters, never inside one, to exactly the limit with the ellipsis.
TEST(Printable, ShortensByCharactersWithAnEllipsis)
{
    const std::string ellipsis = "\xe2\x80\xa6";
    const std::string umlauts = "\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc"; // four characters, eight bytes
    const struct
    {
        std::string text;
        std::size_t limit;
        std::string shown;
    } cases[] = {
        {"Shelf", 5, "Shelf"},
        {"Shelves", 5, "Shel" + ellipsis},
        {umlauts, 4, umlauts},
        {umlauts, 3, "\xc3\xbc\xc3\xbc" + ellipsis},
        {"a" + umlauts, 2, "a" + ellipsis},
        {"", 1, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shortened(c.text, c.limit), c.shown) << c.text << " to " << c.limit;
        EXPECT_LE(characterCount(shortened(c.text, c.limit)), c.limit);
    }
}

// Notes are shown whole unless they are too long or hold a run too long to lay out; cut notes
// say how long the whole is.
TEST(Printable, ShowsNotesWholeOnlyWhereTheyLayOutAtOnce)
{
    const std::string run(kLongestRun, 'x');
    EXPECT_TRUE(notesShownWhole("kneels at the bottom shelf\nthen turns"));
    EXPECT_TRUE(notesShownWhole(run + " " + run));
    EXPECT_FALSE(notesShownWhole(run + "x"));
    EXPECT_FALSE(notesShownWhole(std::string(kNotesShownWholeChars + 1, ' ')));
    EXPECT_EQ(shownNotes("as seen"), "as seen");
    const std::string cut = shownNotes(run + "xyz");
    EXPECT_EQ(cut.substr(0, kShownNotesChars - 1), run.substr(0, kShownNotesChars - 1));
    EXPECT_NE(cut.find("(The notes are " + std::to_string(kLongestRun + 3) + " characters long"),
              std::string::npos)
        << cut.substr(kShownNotesChars - 1);
}

} // namespace
} // namespace sarkelo::job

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
        {"\x1b[2J\x1b[Hclean", "\\x1b[2J\\x1b[Hclean"},
        {"a\rb\nc\td", "a\\rb\\nc\\td"},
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

} // namespace
} // namespace sarkelo::job

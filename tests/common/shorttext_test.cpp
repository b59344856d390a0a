// A text too long to lay out at once is shown by its start, and an edit of what is shown
// reaches the whole text, the ellipsis standing for everything it hides.

#include "shorttext.h"

#include "qtgtest.h"

#include <gtest/gtest.h>

namespace sarkelo {
namespace {

TEST(ShortText, OnlyTextsTooLongToLayOutAreShortened)
{
    const QString prose
        = QStringLiteral("Cartons from the conveyor onto a pallet.\n").repeated(5000);
    EXPECT_EQ(shownForEditing(prose), prose) << "many short paragraphs lay out at once";
    const QString run(3000, QLatin1Char('7'));
    const QString longParagraph = QStringLiteral("word ").repeated(8000);
    for (const QString &text : {run, QStringLiteral("Shelf\n") + run, longParagraph}) {
        const QString shown = shownForEditing(text);
        EXPECT_LT(shown.size(), 2100);
        EXPECT_TRUE(text.startsWith(shown.chopped(1)));
        EXPECT_EQ(shown.back(), QChar(0x2026));
    }
}

TEST(ShortText, EditsOfTheShownStartReachTheWholeText)
{
    const QString whole
        = QStringLiteral("ab") + QString(5000, QLatin1Char('7')) + QStringLiteral("yz");
    const QString shown = shownForEditing(whole);
    const qsizetype ellipsis = shown.size() - 1;
    const struct
    {
        const char *edit;
        QString edited;
        QString expected;
    } cases[] = {
        {"unchanged", shown, whole},
        {"typed inside the start",
         QStringLiteral("aXb") + shown.mid(2),
         QStringLiteral("aXb") + whole.mid(2)},
        {"typed just before the ellipsis",
         shown.left(ellipsis) + QStringLiteral("X\u2026"),
         whole.left(ellipsis) + QStringLiteral("X") + whole.mid(ellipsis)},
        {"typed after the ellipsis", shown + QStringLiteral("!"), whole + QStringLiteral("!")},
        {"the ellipsis deleted", shown.left(ellipsis), whole.left(ellipsis)},
        {"all selected and deleted", QString(), QString()},
        {"all selected and typed over", QStringLiteral("a"), QStringLiteral("a")},
        {"the first character deleted", shown.mid(1), whole.mid(1)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(editedThroughShown(whole, c.edited), c.expected) << c.edit;
    }
    // A text shown whole is simply the edited text.
    EXPECT_EQ(editedThroughShown(QStringLiteral("short"), QStringLiteral("shorter")),
              QStringLiteral("shorter"));
}

} // namespace
} // namespace sarkelo

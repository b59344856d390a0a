#include "reportfixture.h"
#include "uilayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace sarkelo::test {
namespace {

using ReportWindowTest = ReportFixture;

TEST_F(ReportWindowTest, IsAnOrdinaryWhiteWindowWithoutMinimiseOrMaximise)
{
    ReportWindow *report = openReport();
    EXPECT_EQ(report->objectName(), QStringLiteral("frmReport"));
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Print Preview"));
    EXPECT_EQ(report->parentWidget(), nullptr);
    EXPECT_EQ(report->windowModality(), Qt::NonModal);
    EXPECT_TRUE(report->testAttribute(Qt::WA_DeleteOnClose));
    const Qt::WindowFlags flags = report->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(report->width(), 565); // 8475 twips

    const QImage shot = report->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(report->width() - 5, report->height() - 5), QColor(Qt::white));
}

TEST_F(ReportWindowTest, OpensCentredOnTheScreen)
{
    ReportWindow *report = openReport();
    const QPoint screenCentre = report->screen()->availableGeometry().center();
    EXPECT_LE((report->frameGeometry().center() - screenCentre).manhattanLength(), 2);
}

// A few elements of each kind, checked against the layout in twips.
struct Placed
{
    const char *name;
    int left, top, width, height; // twips
    int pixelSize;                // 0: not a label
    bool bold;
    const char *text;
};

TEST_F(ReportWindowTest, ElementsOfEachKindSitAtTheirPlaceWithTheirFont)
{
    // An empty task description takes one line, so the lower part is 60 twips up.
    const Placed placed[] = {
        {"lblLabelWeightHandled", 1080, 720, 1575, 255, 11, true, "Weight Handled:"},
        {"lblWHUnit", 3180, 720, 270, 255, 11, false, "kg"},
        {"lblLabelDetails", 1080, 1080, 1215, 255, 11, true, "Task Details:"},
        {"lblDetails", 1080, 1320, 6255, 195, 11, false, ""},
        {"lblHLLabel", 1080, 1860, 2175, 255, 11, true, "Horizontal Location:"},
        {"lblUnitRow5", 3780, 2940, 270, 255, 16, false, "\u00b0"},
        {"lblFMLabel", 4440, 3660, 1935, 255, 11, true, "Frequency Multiplier:"},
        {"lblCoupling", 3240, 4020, 1095, 255, 11, false, nullptr},
        {"lblRWLLabel", 1080, 4740, 2535, 255, 11, true, "Recommended Weight Limit:"},
        {"lblLI", 6240, 4740, 505, 255, 11, false, nullptr},
        {"lblLILabel", 4920, 4740, 1215, 255, 11, true, "Lifting Index:"},
        {"Line2", 1080, 4500, 6240, 15, 0, false, nullptr},
        {"cmdRefresh", 5520, 5940, 855, 375, 0, false, nullptr},
    };
    ReportWindow *report = openReport();
    for (const Placed &p : placed) {
        SCOPED_TRACE(p.name);
        const QWidget *widget = child(report, p.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), twipsRect(p.left, p.top, p.width, p.height));
        if (p.pixelSize != 0) {
            EXPECT_EQ(widget->font().pixelSize(), p.pixelSize);
            EXPECT_EQ(widget->font().bold(), p.bold);
            EXPECT_EQ(QFontInfo(widget->font()).family(), QStringLiteral("Liberation Sans"));
        }
        if (p.text) {
            EXPECT_EQ(textOf(report, p.name), QString::fromUtf8(p.text));
        }
    }
}

TEST_F(ReportWindowTest, OnlyTheButtonsTakeTheFocusAndPrintHasItFirst)
{
    ReportWindow *report = openReport();
    ASSERT_TRUE(QTest::qWaitForWindowActive(report));
    auto *print = child<QPushButton>(report, "cmdPrint");
    auto *refresh = child<QPushButton>(report, "cmdRefresh");
    auto *close = child<QPushButton>(report, "cmdClose");
    EXPECT_EQ(print->text(), QStringLiteral("Print"));
    EXPECT_EQ(refresh->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(close->text(), QStringLiteral("Close"));

    EXPECT_EQ(QApplication::focusWidget(), print);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), refresh);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), close);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), print);
}

TEST_F(ReportWindowTest, CopiesAnExactModeTask)
{
    enter(Field::txtFrame1HL, "40");
    enter(Field::txtFrame2VL, "100");
    enter(Field::txtFrame3VTDV, "50");
    enter(Field::txtFrame4AA, "30");
    assessment().updownFrame5_UpClick();
    assessment().updownFrame5_UpClick();
    assessment().click(Option::optFrame5Medium);
    assessment().click(Option::optFrame6Poor);
    assessment().setText(Field::txtWeightHandled, "12");
    assessment().setText(Field::txtTaskDetails, "Box <b>A</b> & lid\r\nto the shelf");

    ReportWindow *report = openReport();
    EXPECT_EQ(textOf(report, "lblHL"), QStringLiteral("40"));
    EXPECT_EQ(textOf(report, "lblHM"), QStringLiteral("0.625"));
    EXPECT_EQ(textOf(report, "lblWorkDuration"), QStringLiteral("Medium"));
    EXPECT_EQ(textOf(report, "lblCoupling"), QStringLiteral("Poor"));
    EXPECT_EQ(textOf(report, "lblWeightHandled"), QStringLiteral("12"));
    // Markup in a description is text, never formatting.
    EXPECT_EQ(textOf(report, "lblDetails"), QStringLiteral("Box <b>A</b> & lid\r\nto the shelf"));
    EXPECT_EQ(child<QLabel>(report, "lblDetails")->textFormat(), Qt::PlainText);

    const std::map<const char *, Field> copied{
        {"lblVL", Field::txtFrame2VL},
        {"lblVTD", Field::txtFrame3VTDV},
        {"lblAA", Field::txtFrame4AA},
        {"lblVM", Field::txtFrame2VM},
        {"lblDM", Field::txtFrame3DM},
        {"lblAM", Field::txtFrame4AM},
        {"lblFM", Field::txtFrame5FM},
        {"lblCM", Field::txtFrame6CM},
        {"lblRWL", Field::lblRWLResult},
        {"lblLI", Field::lblLIResult},
    };
    for (const auto &[label, field] : copied) {
        SCOPED_TRACE(label);
        const std::string &text = assessment().text(field);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(textOf(report, label), QString::fromStdString(text));
    }
    EXPECT_EQ(textOf(report, "lblFrequency"),
              QString::fromStdString(assessment().text(Field::txtFrame5Frequency))
                  + QStringLiteral(" lifts/min"));
    EXPECT_NE(assessment().text(Field::txtFrame5Frequency), "<=0.2");
}

TEST_F(ReportWindowTest, CopiesTheRepresentativeValueOfAGeneralApproximation)
{
    assessment().click(Option::optFrame1General);
    assessment().click(Option::optFrame1Option2);

    ReportWindow *report = openReport();
    EXPECT_EQ(textOf(report, "lblHL"), QStringLiteral("31.5"));
    EXPECT_EQ(textOf(report, "lblHM"), QStringLiteral("0.793"));
}

TEST_F(ReportWindowTest, ShowsTheStartUpStateWithEmptyWeightAndIndex)
{
    ReportWindow *report = openReport();
    EXPECT_EQ(textOf(report, "lblWeightHandled"), QString());
    EXPECT_EQ(textOf(report, "lblLI"), QString());
    EXPECT_EQ(textOf(report, "lblRWL"), QStringLiteral("23"));
    EXPECT_EQ(textOf(report, "lblFrequency"), QStringLiteral("<=0.2 lifts/min"));
    EXPECT_EQ(textOf(report, "lblWorkDuration"), QStringLiteral("Short"));
    EXPECT_EQ(textOf(report, "lblCoupling"), QStringLiteral("Good"));
}

// The words of one paragraph that fill exactly `lines` lines of the details label.
QString wrappedParagraph(int lines)
{
    const QFontMetrics metrics(msSansSerif());
    const QString word = QStringLiteral("lifting");
    QString line = word;
    while (metrics.horizontalAdvance(line + QLatin1Char(' ') + word) <= twips(6255)) {
        line += QLatin1Char(' ') + word;
    }
    QStringList all;
    for (int i = 0; i < lines; ++i) {
        all << line;
    }
    return all.join(QLatin1Char(' '));
}

struct ShiftCase
{
    const char *name;
    QString details;
    int shift; // twips
};

void PrintTo(const ShiftCase &shiftCase, std::ostream *out)
{
    *out << shiftCase.name;
}

class ReportShiftTest : public ReportFixture, public testing::WithParamInterface<ShiftCase>
{};

TEST_P(ReportShiftTest, MovesTheLowerPartByTheDetailsHeight)
{
    assessment().setText(Field::txtTaskDetails, GetParam().details.toStdString());
    ReportWindow *report = openReport();
    const int shift = GetParam().shift;

    EXPECT_EQ(child(report, "lblDetails")->height(), twips(255 + shift));
    EXPECT_EQ(child(report, "Line1")->y(), twips(1680 + shift));
    EXPECT_EQ(child(report, "lblVLLabel")->y(), twips(2280 + shift));
    EXPECT_EQ(child(report, "lblVM")->y(), twips(2280 + shift));
    EXPECT_EQ(child(report, "Line3")->y(), twips(5760 + shift));
    for (const char *button : {"cmdPrint", "cmdRefresh", "cmdClose"}) {
        EXPECT_EQ(child(report, button)->y(), twips(6000 + shift)) << button;
    }
    // The outer height of 7155 + shift less 375 of title bar and borders.
    EXPECT_EQ(report->height(), twips(6780 + shift));
    // The rows never overlap the details, however long they are.
    EXPECT_GE(child(report, "Line1")->y(), child(report, "lblDetails")->geometry().bottom());
}

QString lines(int count)
{
    QStringList all;
    for (int i = 1; i <= count; ++i) {
        all << QStringLiteral("Line %1 of the task").arg(i);
    }
    return all.join(QStringLiteral("\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Details,
    ReportShiftTest,
    testing::Values(ShiftCase{"Empty", QString(), -60},
                    ShiftCase{"OneLine", QStringLiteral("Lift boxes from the pallet"), -60},
                    ShiftCase{"ThreeBrokenLines", lines(3), 330},
                    ShiftCase{"ThreeWrappedLines", wrappedParagraph(3), 330},
                    ShiftCase{"BareCarriageReturns", QStringLiteral("a\rb\rc"), 330},
                    ShiftCase{"FourHundredLines", lines(400), 400 * 195 - 255}),
    [](const testing::TestParamInfo<ShiftCase> &info) { return std::string(info.param.name); });

// Everything a refresh could move or rewrite.
std::map<QString, std::pair<QRect, QString>> snapshot(const QWidget *window)
{
    std::map<QString, std::pair<QRect, QString>> state;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<const QLabel *>(widget);
        state[widget->objectName()] = {widget->geometry(), label ? label->text() : QString()};
    }
    state[QStringLiteral("frmReport")] = {window->geometry(), window->windowTitle()};
    return state;
}

TEST_F(ReportWindowTest, RefreshingTwiceChangesNothing)
{
    assessment().setText(Field::txtTaskDetails, lines(3).toStdString());
    assessment().setText(Field::txtWeightHandled, "10");
    ReportWindow *report = openReport();
    auto *refresh = child<QPushButton>(report, "cmdRefresh");

    const auto before = snapshot(report);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(snapshot(report), before);
}

TEST_F(ReportWindowTest, ChangesReachTheReportOnlyOnRefresh)
{
    assessment().setText(Field::txtTaskDetails, "Short task");
    ReportWindow *report = openReport();

    assessment().setText(Field::txtWeightHandled, "46");
    assessment().setText(Field::txtTaskDetails, lines(3).toStdString());
    EXPECT_EQ(textOf(report, "lblWeightHandled"), QString());
    EXPECT_EQ(textOf(report, "lblLI"), QString());
    EXPECT_EQ(child(report, "Line1")->y(), twips(1620));

    QTest::mouseClick(child(report, "cmdRefresh"), Qt::LeftButton);
    EXPECT_EQ(textOf(report, "lblWeightHandled"), QStringLiteral("46"));
    EXPECT_EQ(textOf(report, "lblLI"), QStringLiteral("2"));
    EXPECT_EQ(child(report, "Line1")->y(), twips(2010));

    // A shorter description moves everything back up from the base positions.
    assessment().setText(Field::txtTaskDetails, "");
    QTest::mouseClick(child(report, "cmdRefresh"), Qt::LeftButton);
    EXPECT_EQ(child(report, "Line1")->y(), twips(1620));
    EXPECT_EQ(report->height(), twips(6720));
}

TEST_F(ReportWindowTest, RefreshKeepsTheReportOnceTheMainWindowIsGone)
{
    assessment().setText(Field::txtWeightHandled, "23");
    assessment().setText(Field::txtTaskDetails, lines(3).toStdString());
    ReportWindow *report = openReport();
    const auto before = snapshot(report);

    closeMainWindow();
    QTest::mouseClick(child(report, "cmdRefresh"), Qt::LeftButton);
    EXPECT_EQ(snapshot(report), before);
    EXPECT_EQ(textOf(report, "lblLI"), QStringLiteral("1"));
}

TEST_F(ReportWindowTest, PrintPreviewRaisesAnOpenReportAndLoadsAClosedOneAfresh)
{
    QPointer<ReportWindow> open;
    const ReportWindow::Source source = [this] { return &assessment(); };
    ReportWindow *first = showPrintPreview(open, source);
    ASSERT_EQ(first, open.data());
    auto *other = new QWidget; // the main window, say, comes to the front
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));

    assessment().setText(Field::txtWeightHandled, "12");
    EXPECT_EQ(showPrintPreview(open, source), first);
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_EQ(textOf(first, "lblWeightHandled"), QString());

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(open.isNull());
    ReportWindow *second = showPrintPreview(open, source);
    EXPECT_EQ(textOf(second, "lblWeightHandled"), QStringLiteral("12"));
    EXPECT_TRUE(second->isVisible());
    delete second;
    delete other;
}

TEST_F(ReportWindowTest, CloseAndTheTitleBarUnloadTheWindow)
{
    QPointer<ReportWindow> byButton = openReport();
    QTest::mouseClick(child(byButton, "cmdClose"), Qt::LeftButton);
    QPointer<ReportWindow> byTitleBar = openReport();
    byTitleBar->close(); // what the title bar's close button asks for
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(byButton.isNull());
    EXPECT_TRUE(byTitleBar.isNull());
}

} // namespace
} // namespace sarkelo::test

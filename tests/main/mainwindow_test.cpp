#include "mainwindow.h"

#include "aboutwindow.h"
#include "controls.h"
#include "desktop.h"
#include "messagebox.h"
#include "modcommon.h"
#include "qtgtest.h"
#include "recordingdesktop.h"
#include "recordingmessagebox.h"
#include "reportwindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace sarkelo {
namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setDesktop(&m_desktop);
        m_window = new MainWindow;
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    }

    void TearDown() override
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != m_window
                && (qobject_cast<ReportWindow *>(top) || qobject_cast<AboutWindow *>(top))) {
                top->close();
            }
        }
        delete m_window;
        setDesktop(nullptr);
    }

    template<class T = QWidget>
    T *find(const char *name) const
    {
        T *widget = m_window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }

    // What a field or label shows.
    QString shown(const char *name) const
    {
        QWidget *widget = find(name);
        if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            return line->text();
        }
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            return label->text();
        }
        return QStringLiteral("<not a field>");
    }

    QString focusName() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("<none>");
    }

    void typeInto(const char *name, const QString &keys)
    {
        QLineEdit *field = edit(name);
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, keys);
    }

    void clickTab(int tab)
    {
        auto *strip = find<QTabBar>("TabStrip1");
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab - 1).center());
    }

    void click(const char *name) { QTest::mouseClick(find(name), Qt::LeftButton, {}, {8, 8}); }

    RecordingMessageBox m_messages;
    RecordingDesktop m_desktop;
    MainWindow *m_window = nullptr;
};

TEST_F(MainWindowTest, OpensOnPageOneWithTheStartUpStateAndTheFocusOnTheTabStrip)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Sarkelo - ") + GetVersionText());
    EXPECT_FALSE(m_window->windowIcon().isNull());
    EXPECT_EQ(focusName(), QStringLiteral("TabStrip1"));
    EXPECT_EQ(find<QTabBar>("TabStrip1")->currentIndex(), 0);
    for (int page = 1; page <= 6; ++page) {
        EXPECT_EQ(find(qPrintable(QStringLiteral("Frame%1").arg(page)))->isVisible(), page == 1)
            << page;
    }
    for (const char *summary : {"lblHM", "lblVM", "lblDM", "lblAM", "lblFM", "lblCM"}) {
        EXPECT_EQ(shown(summary), QStringLiteral("1")) << summary;
    }
    EXPECT_EQ(shown("lblRWLResult"), QStringLiteral("23"));
    EXPECT_EQ(shown("lblLIResult"), QString());
    EXPECT_EQ(shown("txtFrame1HL"), QStringLiteral("25"));
    EXPECT_EQ(shown("txtFrame5Frequency"), QStringLiteral("<=0.2"));
    EXPECT_TRUE(find<QAbstractButton>("optFrame1Exact")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>("optFrame1General")->isChecked());
    EXPECT_TRUE(find<QAbstractButton>("optFrame1Option1")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>("optFrame1Option1")->isEnabled());
    EXPECT_FALSE(find("lblLC")->isVisible());
    EXPECT_EQ(shown("lblLC"), QStringLiteral("23"));
}

// Keys typed into each field that takes numbers, and what the field then holds.
struct TypingCase
{
    const char *name;
    const char *field;
    QString keys;
    QString expected;
};

void PrintTo(const TypingCase &c, std::ostream *out)
{
    *out << c.name;
}

class TypingTest : public MainWindowTest, public ::testing::WithParamInterface<TypingCase>
{};

TEST_P(TypingTest, OnlyDigitsOneDecimalPointAndBackspaceReachTheField)
{
    typeInto(GetParam().field, GetParam().keys);
    EXPECT_EQ(shown(GetParam().field), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields,
    TypingTest,
    ::testing::Values(
        TypingCase{
            "SecondPointRefused", "txtFrame1HL", QStringLiteral("1.2.3"), QStringLiteral("1.23")},
        TypingCase{"SignsLettersBlanksRefused",
                   "txtFrame2VL",
                   QStringLiteral("-1,5 e2x"),
                   QStringLiteral("152")},
        TypingCase{
            "LeadingPointAccepted", "txtFrame3VTDV", QStringLiteral("."), QStringLiteral(".")},
        TypingCase{
            "BackspaceAccepted", "txtFrame4AA", QStringLiteral("45\b6"), QStringLiteral("46")},
        TypingCase{"WeightFilteredToo",
                   "txtWeightHandled",
                   QStringLiteral("1a.2.3"),
                   QStringLiteral("1.23")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, APointTypedOverASelectedPointIsRefusedButADigitReplacesIt)
{
    typeInto("txtFrame1HL", QStringLiteral("2.5"));
    QLineEdit *field = edit("txtFrame1HL");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Period);
    EXPECT_EQ(field->text(), QStringLiteral("2.5"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_7);
    EXPECT_EQ(field->text(), QStringLiteral("7"));
}

TEST_F(MainWindowTest, KeysThatTypeNothingAndPastesAreNotFiltered)
{
    typeInto("txtFrame1HL", QStringLiteral("40"));
    QLineEdit *field = edit("txtFrame1HL");
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("0"));
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

TEST_F(MainWindowTest, EnterCalculatesWithoutReachingTheMeasurementField)
{
    typeInto("txtFrame1HL", QStringLiteral("40"));
    QLineEdit *field = edit("txtFrame1HL");
    bool reached = false;
    QObject::connect(field, &QLineEdit::returnPressed, field, [&reached] { reached = true; });
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(reached);
    EXPECT_EQ(field->text(), QStringLiteral("40"));
    EXPECT_EQ(shown("txtFrame1HM"), QStringLiteral("0.625"));
    EXPECT_EQ(shown("lblHM"), QStringLiteral("0.625"));
    EXPECT_EQ(shown("lblRWLResult"), QStringLiteral("14.375"));
    EXPECT_EQ(focusName(), QStringLiteral("txtFrame1HL"));
}

TEST_F(MainWindowTest, TypingTheWeightUpdatesTheLiftingIndexAtEachKeystroke)
{
    typeInto("txtWeightHandled", QStringLiteral("4"));
    EXPECT_EQ(shown("lblLIResult"), QStringLiteral("0.173913043478261"));
    QTest::keyClicks(edit("txtWeightHandled"), QStringLiteral("6"));
    EXPECT_EQ(shown("lblLIResult"), QStringLiteral("2"));
    // Enter in the weight does nothing at all.
    QTest::keyClick(edit("txtWeightHandled"), Qt::Key_Return);
    EXPECT_EQ(shown("txtWeightHandled"), QStringLiteral("46"));
    EXPECT_EQ(shown("lblLIResult"), QStringLiteral("2"));
}

TEST_F(MainWindowTest, LeavingTheWeightShowsItFromItsFirstDigit)
{
    typeInto("txtWeightHandled", QStringLiteral("123456789.123456789"));
    QLineEdit *weight = edit("txtWeightHandled");
    weight->setSelection(2, 3);
    QTest::keyClick(weight, Qt::Key_Tab);
    EXPECT_NE(focusName(), QStringLiteral("txtWeightHandled"));
    EXPECT_EQ(weight->cursorPosition(), 0);
    EXPECT_FALSE(weight->hasSelectedText());
    EXPECT_EQ(weight->text(), QStringLiteral("123456789.123456789"));
}

TEST_F(MainWindowTest, TabFollowsTheKeyboardOrderPastLabelsMultipliersAndDisabledControls)
{
    const QStringList order = {"txtWeightHandled",
                               "txtFrame1HL",
                               "optFrame1Exact",
                               "txtTaskDetails",
                               "optFrame1General",
                               "cmdPrintPreview",
                               "TabStrip1"};
    for (const QString &expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusName(), expected);
    }
}

TEST_F(MainWindowTest, LeavingAMeasurementFieldCalculatesItsMultiplier)
{
    typeInto("txtFrame1HL", QStringLiteral("30"));
    EXPECT_EQ(shown("lblHM"), QStringLiteral("1")) << "typing alone calculates nothing";
    QTest::keyClick(edit("txtFrame1HL"), Qt::Key_Tab);
    EXPECT_EQ(shown("txtFrame1HM"), QStringLiteral("0.833333333333333"));
    EXPECT_EQ(shown("lblHM"), QStringLiteral("0.833333333333333"));
    // Too long for the field: shown from its first character, cut at the right edge.
    EXPECT_EQ(edit("txtFrame1HM")->cursorPosition(), 0);
}

TEST_F(MainWindowTest, OptionClicksSwitchModesAndEnableTheirSide)
{
    typeInto("txtFrame1HL", QStringLiteral("40"));
    click("optFrame1General");
    EXPECT_TRUE(find<QAbstractButton>("optFrame1General")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>("optFrame1Exact")->isChecked());
    EXPECT_FALSE(edit("txtFrame1HL")->isEnabled());
    EXPECT_FALSE(find("lblFrame1cm")->isEnabled());
    EXPECT_FALSE(find("Frame1Exact")->isEnabled());
    EXPECT_TRUE(find("Frame1General")->isEnabled());
    EXPECT_TRUE(find("optFrame1Option2")->isEnabled());
    EXPECT_EQ(shown("txtFrame1HL"), QStringLiteral("25"));

    click("optFrame1Option2");
    EXPECT_TRUE(find<QAbstractButton>("optFrame1Option2")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>("optFrame1Option1")->isChecked());
    EXPECT_EQ(shown("txtFrame1HM"), QStringLiteral("0.793"));
    EXPECT_EQ(shown("lblHM"), QStringLiteral("0.793"));
    EXPECT_EQ(shown("txtFrame1HL"), QStringLiteral("31.5"));

    click("optFrame1Exact");
    EXPECT_TRUE(edit("txtFrame1HL")->isEnabled());
    EXPECT_FALSE(find("optFrame1Option3")->isEnabled());
    EXPECT_EQ(shown("txtFrame1HL"), QStringLiteral("40"));
    EXPECT_EQ(shown("lblHM"), QStringLiteral("0.625"));
}

TEST_F(MainWindowTest, ClickingTheSelectedOptionKeepsItSelected)
{
    clickTab(6);
    click("optFrame6Fair");
    click("optFrame6Fair");
    EXPECT_TRUE(find<QAbstractButton>("optFrame6Fair")->isChecked());
    EXPECT_FALSE(find<QAbstractButton>("optFrame6Good")->isChecked());
    EXPECT_EQ(shown("lblCM"), QStringLiteral("0.95"));
    click("optFrame6NotStooping");
    EXPECT_EQ(shown("txtFrame6CM"), QStringLiteral("1"));
}

TEST_F(MainWindowTest, ArrowKeysChooseTheNextOptionOfTheGroupRoundTheEnd)
{
    clickTab(6);
    click("optFrame6Good");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(focusName(), QStringLiteral("optFrame6Fair"));
    EXPECT_TRUE(find<QAbstractButton>("optFrame6Fair")->isChecked());
    EXPECT_EQ(shown("lblCM"), QStringLiteral("0.95"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(focusName(), QStringLiteral("optFrame6Poor"));
    EXPECT_EQ(shown("lblCM"), QStringLiteral("0.9"));
    EXPECT_TRUE(find<QAbstractButton>("optFrame6Stooping")->isChecked()) << "the other group";

    // Disabled choices are passed by: in Exact mode only the mode pair answers.
    clickTab(1);
    click("optFrame1Exact");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(focusName(), QStringLiteral("optFrame1General"));
    EXPECT_TRUE(find<QAbstractButton>("optFrame1General")->isChecked());
}

TEST_F(MainWindowTest, TabClicksShowOnePageAndFocusAnExactMeasurementField)
{
    clickTab(2);
    for (int page = 1; page <= 6; ++page) {
        EXPECT_EQ(find(qPrintable(QStringLiteral("Frame%1").arg(page)))->isVisible(), page == 2);
    }
    EXPECT_EQ(focusName(), QStringLiteral("txtFrame2VL"));

    clickTab(5);
    EXPECT_TRUE(find("Frame5")->isVisible());
    EXPECT_EQ(focusName(), QStringLiteral("TabStrip1"));

    clickTab(1);
    click("optFrame1General");
    clickTab(6);
    clickTab(1);
    EXPECT_TRUE(find("Frame1")->isVisible());
    EXPECT_EQ(focusName(), QStringLiteral("TabStrip1")) << "General mode keeps the focus";
}

TEST_F(MainWindowTest, EachIllustrationAppearsAtItsOwnSizeWhenItsPageIsShown)
{
    const std::array<QSize, 4> sizes
        = {QSize(386, 173), QSize(400, 237), QSize(485, 175), QSize(485, 182)};
    for (int page = 1; page <= 4; ++page) {
        clickTab(page);
        auto *picture = find<QLabel>(qPrintable(QStringLiteral("picFrame%1").arg(page)));
        EXPECT_EQ(picture->pixmap().size(), sizes[page - 1]) << "page " << page;
    }
}

TEST_F(MainWindowTest, LeavingAPageByATabClickCalculatesTheFieldThatHadTheFocus)
{
    typeInto("txtFrame1HL", QStringLiteral("40"));
    clickTab(3);
    EXPECT_EQ(shown("lblHM"), QStringLiteral("0.625"));
    EXPECT_EQ(focusName(), QStringLiteral("txtFrame3VTDV"));
}

TEST_F(MainWindowTest, SpinnerArrowsStepTheFrequency)
{
    clickTab(5);
    auto *spinner = find<UpDown>("updownFrame5");
    QTest::mouseClick(spinner->upButton(), Qt::LeftButton);
    EXPECT_EQ(shown("txtFrame5Frequency"), QStringLiteral("0.5"));
    EXPECT_EQ(shown("lblFM"), QStringLiteral("0.97"));
    QTest::mouseClick(spinner->upButton(), Qt::LeftButton);
    QTest::mouseClick(spinner->downButton(), Qt::LeftButton);
    QTest::mouseClick(spinner->downButton(), Qt::LeftButton);
    QTest::mouseClick(spinner->downButton(), Qt::LeftButton);
    EXPECT_EQ(shown("txtFrame5Frequency"), QStringLiteral("<=0.2"));
    EXPECT_EQ(shown("txtFrame5FM"), QStringLiteral("1"));
    // Reached by Tab, it steps with the arrow keys too.
    spinner->setFocus(Qt::TabFocusReason);
    QTest::keyClick(spinner, Qt::Key_Up);
    QTest::keyClick(spinner, Qt::Key_Up);
    EXPECT_EQ(shown("txtFrame5Frequency"), QStringLiteral("1"));
}

TEST_F(MainWindowTest, TheLimitMessageResetsTheFieldAndGivesItTheFocusBack)
{
    typeInto("txtFrame1HL", QStringLiteral("64"));
    QTest::keyClick(edit("txtFrame1HL"), Qt::Key_Tab);
    EXPECT_EQ(m_messages.texts,
              QStringList{"The Horizontal Location must be less than or equal to 63 cm"});
    EXPECT_EQ(shown("txtFrame1HL"), QStringLiteral("63"));
    EXPECT_EQ(shown("lblHM"), QStringLiteral("1"));
    EXPECT_EQ(focusName(), QStringLiteral("txtFrame1HL"));

    QTest::keyClick(edit("txtFrame1HL"), Qt::Key_Return);
    EXPECT_EQ(shown("lblHM"), QStringLiteral("0.396825396825397"));
    EXPECT_EQ(m_messages.texts.size(), 1);
}

TEST_F(MainWindowTest, ALimitHitByLeavingThePageWithATabClickIsShownOnce)
{
    clickTab(4);
    typeInto("txtFrame4AA", QStringLiteral("136"));
    clickTab(2);
    EXPECT_EQ(m_messages.texts,
              QStringList{
                  QStringLiteral("The Asymmetric Angle must be less than or equal to 135\u00B0")});
    EXPECT_EQ(shown("txtFrame4AA"), QStringLiteral("135"));
    EXPECT_EQ(shown("lblAM"), QStringLiteral("0.568")) << "left again, from 135";
    EXPECT_TRUE(find("Frame2")->isVisible());
    EXPECT_FALSE(find("Frame4")->isVisible());
    EXPECT_EQ(focusName(), QStringLiteral("txtFrame2VL"));
}

// What the real message box showed before the test pressed its OK button.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    int buttons = 0;
    int count = 0;
};

// Watches for the real modal box, records it and presses OK, as a user would.
void pressOkOnMessageBoxes(QObject *context, SeenBox &seen)
{
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        ++seen.count;
        box->button(QMessageBox::Ok)->click();
    });
    timer->start(10);
}

TEST_F(MainWindowTest, TheRealLimitMessageIsAPlainModalBoxWithOneOkButton)
{
    setMessageBox(nullptr);
    SeenBox seen;
    pressOkOnMessageBoxes(m_window, seen);
    clickTab(2);
    typeInto("txtFrame2VL", QStringLiteral("176"));
    QTest::keyClick(edit("txtFrame2VL"), Qt::Key_Return);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.title, QStringLiteral("Sarkelo"));
    EXPECT_EQ(seen.text,
              QStringLiteral("The Vertical Location must be less than or equal to 175 cm"));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(shown("txtFrame2VL"), QStringLiteral("175"));
    // Without a window manager nothing hands the activation back after the box; the field the
    // window gives the focus to when it is active again is what matters.
    ASSERT_NE(m_window->focusWidget(), nullptr);
    EXPECT_EQ(m_window->focusWidget()->objectName(), QStringLiteral("txtFrame2VL"));
}

TEST_F(MainWindowTest, TheRealLimitMessageDuringATabClickStillLetsTheTabChange)
{
    setMessageBox(nullptr);
    SeenBox seen;
    pressOkOnMessageBoxes(m_window, seen);
    typeInto("txtFrame1HL", QStringLiteral("70"));
    clickTab(3);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.text,
              QStringLiteral("The Horizontal Location must be less than or equal to 63 cm"));
    EXPECT_EQ(shown("txtFrame1HL"), QStringLiteral("63"));
    EXPECT_EQ(find<QTabBar>("TabStrip1")->currentIndex(), 2);
    EXPECT_TRUE(find("Frame3")->isVisible());
    EXPECT_FALSE(find("Frame1")->isVisible());
    ASSERT_NE(m_window->focusWidget(), nullptr);
    EXPECT_EQ(m_window->focusWidget()->objectName(), QStringLiteral("txtFrame3VTDV"));
}

TEST_F(MainWindowTest, ClosingTheWindowWithTheCaretInAFieldCalculatesNothing)
{
    typeInto("txtFrame1HL", QStringLiteral("64"));
    delete m_window;
    m_window = nullptr;
    EXPECT_TRUE(m_messages.texts.isEmpty());
}

TEST_F(MainWindowTest, HelpOpensTheManualBesideTheProgram)
{
    find<QAction>("mnuOpenHelp")->trigger();
    EXPECT_EQ(m_desktop.documents, QStringList{ProgramDirectory() + "/Sarkelo.pdf"});
    EXPECT_TRUE(m_messages.texts.isEmpty());
}

TEST_F(MainWindowTest, HelpThatCannotOpenTheManualSaysSoOnceAndChangesNothing)
{
    m_desktop.opens = false;
    find<QAction>("mnuOpenHelp")->trigger();
    EXPECT_EQ(m_messages.texts, QStringList{"Could not find Sarkelo.pdf"});
    EXPECT_TRUE(m_window->isEnabled());
    EXPECT_EQ(shown("lblRWLResult"), QStringLiteral("23"));
}

TEST_F(MainWindowTest, AboutDisablesTheWindowUntilTheAboutWindowCloses)
{
    find<QAction>("mnuAbout")->trigger();
    EXPECT_FALSE(m_window->isEnabled());
    AboutWindow *about = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<AboutWindow *>(top); candidate && top->isVisible()) {
            about = candidate;
        }
    }
    ASSERT_NE(about, nullptr);
    EXPECT_NE(about->parent(), m_window);
    about->close();
    EXPECT_TRUE(m_window->isEnabled());
}

TEST_F(MainWindowTest, PrintPreviewOpensOneReportAndRaisesItTheSecondTime)
{
    auto reports = [] {
        std::vector<ReportWindow *> found;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *report = qobject_cast<ReportWindow *>(top); report && report->isVisible()) {
                found.push_back(report);
            }
        }
        return found;
    };
    click("cmdPrintPreview");
    ASSERT_EQ(reports().size(), 1u);
    ReportWindow *first = reports().front();
    EXPECT_EQ(first->parent(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    click("cmdPrintPreview");
    EXPECT_EQ(reports(), std::vector<ReportWindow *>{first});
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));
}

// A few layout facts, in pixels at 15 twips a pixel, from the top-left corner of the container
// the layout names: the parent, or the group frame a control is laid over.
struct PlacementCase
{
    const char *name;
    QRect geometry;
    int fontPixels;
    bool bold;
    const char *container = nullptr;
};

void PrintTo(const PlacementCase &c, std::ostream *out)
{
    *out << c.name;
}

class PlacementTest : public MainWindowTest, public ::testing::WithParamInterface<PlacementCase>
{};

TEST_P(PlacementTest, StandsWhereTheLayoutPutsItInItsFont)
{
    QWidget *widget = find(GetParam().name);
    ASSERT_NE(widget, nullptr);
    QWidget *container = GetParam().container ? find(GetParam().container) : widget->parentWidget();
    const QPoint corner = widget->mapTo(m_window, QPoint()) - container->mapTo(m_window, QPoint());
    EXPECT_EQ(QRect(corner, widget->size()), GetParam().geometry);
    EXPECT_EQ(widget->font().pixelSize(), GetParam().fontPixels);
    EXPECT_EQ(widget->font().bold(), GetParam().bold);
    EXPECT_EQ(widget->font().family(), QStringLiteral("MS Sans Serif"));
}

INSTANTIATE_TEST_SUITE_P(
    Controls,
    PlacementTest,
    ::testing::Values(PlacementCase{"lblRWL", {13, 4, 201, 17}, 13, true},
                      PlacementCase{"lblRWLResult", {229, 4, 46, 20}, 13, false},
                      PlacementCase{"txtWeightHandled", {104, 36, 62, 19}, 11, false},
                      PlacementCase{"lblHM", {29, 116, 30, 17}, 11, false},
                      PlacementCase{"TabStrip1", {5, 140, 553, 433}, 11, false},
                      PlacementCase{"Frame3", {13, 164, 537, 401}, 11, false},
                      PlacementCase{"Frame2General", {16, 88, 505, 297}, 11, true},
                      PlacementCase{"optFrame5Medium", {24, 56, 201, 17}, 11, false},
                      PlacementCase{"lblFrame4Deg", {240, 24, 9, 17}, 18, false, "Frame4Exact"},
                      PlacementCase{"txtFrame1HM", {400, 24, 30, 19}, 11, false, "Frame1Exact"},
                      PlacementCase{"Shape2", {-3, 84, 625, 2}, 11, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, TheWindowHasAFixedClientAreaAMenuAndNoMaximiseButton)
{
    EXPECT_EQ(m_window->centralWidget()->size(), QSize(562, 577));
    EXPECT_TRUE(m_window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(m_window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(find<QAction>("mnuOpenHelp")->text(), QStringLiteral("&Open Sarkelo Help file..."));
    EXPECT_TRUE(find<QAction>("mnuSeparator")->isSeparator());
    EXPECT_EQ(find<QAction>("mnuAbout")->text(), QStringLiteral("&About Orvenna Sarkelo..."));
    EXPECT_EQ(find<LineWidget>("Line3")->from(), QPoint(141, 132));
    EXPECT_EQ(find<LineWidget>("Line3")->to(), QPoint(117, 156));
    // Each line from a summary label ends at the left edge of its factor's tab.
    auto *strip = find<QTabBar>("TabStrip1");
    for (int tab = 1; tab <= 6; ++tab) {
        const auto *line = find<LineWidget>(qPrintable(QStringLiteral("Line%1").arg(tab)));
        EXPECT_EQ(strip->x() + strip->tabRect(tab - 1).left(), line->to().x()) << tab;
    }
    EXPECT_EQ(find("optFrame5Short")->toolTip(), QStringLiteral("Less than 1 hour"));
    EXPECT_EQ(find<QAbstractButton>("optFrame5Medium")->text(),
              QStringLiteral("Medium (between 1 && 2 hours)"));
}

// The controls of each page's Exact frame: the measurement field, its unit (disabled with it on
// the first page only), and the multiplier field and caption that stay enabled in either mode.
struct ModePage
{
    int page;
    const char *measurement;
    const char *unit;
    const char *multiplier;
    const char *multiplierCaption;
};

const ModePage kModePages[] = {
    {1, "txtFrame1HL", "lblFrame1cm", "txtFrame1HM", "lblFrame1HM"},
    {2, "txtFrame2VL", "lblFrame2cm", "txtFrame2VM", "lblFrame2VM"},
    {3, "txtFrame3VTDV", "lblFrame3cm", "txtFrame3DM", "lblFrame3DM"},
    {4, "txtFrame4AA", "lblFrame4Deg", "txtFrame4AM", "lblFrame4AM"},
};

QAccessible::State accessibleState(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->state() : QAccessible::State{};
}

TEST_F(MainWindowTest, EachModeFrameIsDisabledInTheOtherModeAndTheMultiplierNever)
{
    for (const ModePage &p : kModePages) {
        SCOPED_TRACE(p.page);
        clickTab(p.page);
        const QByteArray exact = QStringLiteral("Frame%1Exact").arg(p.page).toLatin1();
        const QByteArray general = QStringLiteral("Frame%1General").arg(p.page).toLatin1();
        for (const bool inGeneral : {false, true}) {
            click(qPrintable(
                QStringLiteral("optFrame%1%2")
                    .arg(p.page)
                    .arg(inGeneral ? QStringLiteral("General") : QStringLiteral("Exact"))));
            EXPECT_EQ(find(exact)->isEnabled(), !inGeneral);
            EXPECT_EQ(find(general)->isEnabled(), inGeneral);
            EXPECT_EQ(edit(p.measurement)->isEnabled(), !inGeneral);
            // Assistive technology hears the same.
            EXPECT_EQ(accessibleState(find(exact)).disabled, inGeneral);
            EXPECT_EQ(accessibleState(find(general)).disabled, !inGeneral);
            EXPECT_EQ(accessibleState(find(p.measurement)).disabled, inGeneral);
            EXPECT_EQ(find(p.unit)->isEnabled(), p.page > 1 || !inGeneral);
            for (const char *kept : {p.multiplier, p.multiplierCaption}) {
                EXPECT_TRUE(find(kept)->isEnabled()) << kept;
                EXPECT_FALSE(accessibleState(find(kept)).disabled) << kept;
            }
        }
    }
}

// A click as the window system delivers it: to whatever stands at that point of the window.
void clickWindowAt(QWidget *window, QWidget *target, QPoint local = {8, 8})
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, local));
}

TEST_F(MainWindowTest, AClickIntoADisabledFrameChangesNothing)
{
    typeInto("txtFrame1HL", QStringLiteral("40"));
    click("optFrame1General");
    const QString before = focusName();
    // Into the disabled Exact frame: its measurement field, the multiplier field laid over it,
    // and the frame's own ground.
    for (const char *target : {"txtFrame1HL", "txtFrame1HM", "lblFrame1HM", "Frame1Exact"}) {
        clickWindowAt(m_window, find(target), {10, 30 < find(target)->height() ? 30 : 5});
        EXPECT_EQ(focusName(), before) << target;
    }
    EXPECT_EQ(shown("txtFrame1HL"), QStringLiteral("25"));
    EXPECT_EQ(shown("lblHM"), QStringLiteral("1"));

    // Back in Exact mode the multiplier field takes a click again, and the General frame's
    // choices take none.
    click("optFrame1Exact");
    clickWindowAt(m_window, find("txtFrame1HM"));
    EXPECT_EQ(focusName(), QStringLiteral("txtFrame1HM"));
    clickWindowAt(m_window, find("optFrame1Option3"));
    EXPECT_FALSE(find<QAbstractButton>("optFrame1Option3")->isChecked());
    EXPECT_EQ(shown("lblHM"), QStringLiteral("0.625"));
    EXPECT_EQ(focusName(), QStringLiteral("txtFrame1HM"));
}

// Roles and names that assistive technology hears.
struct AccessibleCase
{
    const char *control;
    QAccessible::Role role;
    const char *name; // nullptr: the control's value
    const char *description;
};

void PrintTo(const AccessibleCase &c, std::ostream *out)
{
    *out << c.control;
}

class AccessibleTest : public MainWindowTest, public ::testing::WithParamInterface<AccessibleCase>
{};

TEST_P(AccessibleTest, IsAnnouncedByItsCaptionAndRole)
{
    QWidget *widget = find(GetParam().control);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), GetParam().role);
    const QString name
        = GetParam().name ? QString::fromUtf8(GetParam().name) : shown(GetParam().control);
    EXPECT_EQ(face->text(QAccessible::Name), name);
    EXPECT_EQ(face->text(QAccessible::Description), QString::fromUtf8(GetParam().description));
}

INSTANTIATE_TEST_SUITE_P(
    Controls,
    AccessibleTest,
    ::testing::Values(
        AccessibleCase{
            "txtWeightHandled", QAccessible::EditableText, "Weight Handled", "kilograms"},
        AccessibleCase{"txtTaskDetails", QAccessible::EditableText, "Task Details", ""},
        AccessibleCase{"txtFrame2VL",
                       QAccessible::EditableText,
                       "Vertical Location (V) : Where VM = 1 - (0.003|V - 75|)",
                       "centimetres"},
        AccessibleCase{"txtFrame4AM", QAccessible::EditableText, "Asymmetric Multiplier (AM)", ""},
        AccessibleCase{"optFrame3General", QAccessible::RadioButton, "General Approximation", ""},
        AccessibleCase{
            "optFrame5Medium", QAccessible::RadioButton, "Medium (between 1 & 2 hours)", ""},
        AccessibleCase{"cmdPrintPreview", QAccessible::Button, "Print Preview", ""},
        AccessibleCase{"TabStrip1", QAccessible::PageTabList, "Horizontal", ""},
        AccessibleCase{"updownFrame5", QAccessible::SpinBox, "Frequency (Lifts / min)", ""},
        AccessibleCase{"lblRWLResult",
                       QAccessible::StaticText,
                       nullptr,
                       "Recommended Weight Limit, kilograms"},
        AccessibleCase{"lblCM", QAccessible::StaticText, nullptr, "Coupling Multiplier (CM)"}),
    [](const auto &info) { return std::string(info.param.control); });

TEST_F(MainWindowTest, EveryControlThatTakesTheFocusHasANameAndEveryResultADescription)
{
    int focusable = 0;
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        if (widget->focusPolicy() == Qt::NoFocus || widget->objectName().isEmpty()
            || widget->focusProxy()) {
            continue;
        }
        ++focusable;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr) << widget->objectName().toStdString();
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
    }
    EXPECT_GT(focusable, 40);
    for (const char *result :
         {"lblRWLResult", "lblLIResult", "lblHM", "lblVM", "lblDM", "lblAM", "lblFM", "lblCM"}) {
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(find(result))
                         ->text(QAccessible::Description)
                         .isEmpty())
            << result;
    }
}

TEST_F(MainWindowTest, TheSpinnerStepsTheFrequencyThroughItsAccessibleActions)
{
    clickTab(5);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(find("updownFrame5"));
    ASSERT_NE(face, nullptr);
    QAccessibleActionInterface *actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(shown("txtFrame5Frequency"), QStringLiteral("0.5"));
    EXPECT_EQ(shown("lblFM"), QStringLiteral("0.97"));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(shown("txtFrame5Frequency"), QStringLiteral("<=0.2"));
}

} // namespace
} // namespace sarkelo

#include "aboutwindow.h"

#include "desktop.h"
#include "modcommon.h"
#include "qtgtest.h"
#include "recordingdesktop.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>

namespace sarkelo {
namespace {

// Stands in for the desktop: records the web addresses it is asked to open.
class AboutWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setDesktop(&m_desktop);
        m_main.setWindowTitle(QStringLiteral("main window"));
        m_main.resize(300, 200);
        m_main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
    }

    void TearDown() override
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<AboutWindow *>(window)) {
                delete window;
            }
        }
        setDesktop(nullptr);
    }

    // What the main window's About command does.
    QPointer<AboutWindow> openAbout()
    {
        QPointer<AboutWindow> about = AboutWindow::open(&m_main);
        // The native window turns active first; the application follows a few events later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == about; }));
        return about;
    }

    template<typename T>
    static T *child(QWidget *window, const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QLabel *label(QWidget *window, int index)
    {
        for (QLabel *candidate : window->findChildren<QLabel *>(QStringLiteral("Label"))) {
            if (candidate->property("index") == QVariant(index)) {
                return candidate;
            }
        }
        ADD_FAILURE() << "no Label with index " << index;
        return nullptr;
    }

    RecordingDesktop m_desktop;
    QWidget m_main;
};

TEST_F(AboutWindowTest, TitleAndTextCarryTheVersionOnce)
{
    const QString heading = QStringLiteral("Orvenna Sarkelo - ") + GetVersionText();
    // Opening again starts from the laid-out texts: the version never piles up.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        QPointer<AboutWindow> about = openAbout();
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About ") + heading);

        const QString text = about->aboutText();
        EXPECT_EQ(text.size(), heading.size() + 992);
        EXPECT_TRUE(text.startsWith(heading + QString(98, QLatin1Char(' '))
                                    + QStringLiteral("\r\nIn 1981,")));
        EXPECT_EQ(text.count(GetVersionText()), 1);

        about->cmdOk_Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return about.isNull(); }));
    }
}

TEST_F(AboutWindowTest, TextKeepsItsLaidOutLines)
{
    QPointer<AboutWindow> about = openAbout();
    const QStringList lines = about->aboutText().split(QStringLiteral("\r\n"));
    // 17 lines, each ended by CR LF, so the last piece after the final CR LF is empty.
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines.last(), QString());
    EXPECT_FALSE(
        about->aboutText().contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
    EXPECT_EQ(lines[8], QStringLiteral("the basis for the Orvenna Sarkelo."));
    EXPECT_EQ(lines[9], QString());
    EXPECT_EQ(lines[12],
              QStringLiteral("for the revised lifting equation.  NIOSH developed the 1981 "));
    EXPECT_EQ(lines[14],
              QStringLiteral("men could lift loads described by the Action Limit.  NIOSH "));
    EXPECT_EQ(lines[16], QStringLiteral("the 1981 equation to protect most workers. "));

    // The text box shows each CR LF as one line break, not two.
    auto *txtAbout = child<QPlainTextEdit>(about, "txtAbout");
    EXPECT_EQ(txtAbout->toPlainText(),
              about->aboutText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(txtAbout->document()->blockCount(), 18);
}

TEST_F(AboutWindowTest, EachLaidOutLineShowsOnOneLine)
{
    QPointer<AboutWindow> about = openAbout();
    auto *txtAbout = child<QPlainTextEdit>(about, "txtAbout");
    // No laid-out line leaves its last word alone on a line of its own.
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(txtAbout->document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    for (QTextBlock block = txtAbout->document()->begin(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block); // lines below the visible part are laid out on demand
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
    }
}

TEST_F(AboutWindowTest, DescriptionCannotBeChangedByTyping)
{
    QPointer<AboutWindow> about = openAbout();
    auto *txtAbout = child<QPlainTextEdit>(about, "txtAbout");
    const QString before = txtAbout->toPlainText();

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    txtAbout->setFocus();
    QTest::keyClick(txtAbout, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(txtAbout, QStringLiteral("typed"));
    QTest::keyClick(txtAbout, Qt::Key_Backspace);
    QTest::keyClick(txtAbout, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(txtAbout, Qt::Key_Delete);
    QTest::keyClick(txtAbout, Qt::Key_Return);
    QTest::keyClick(txtAbout, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(txtAbout->toPlainText(), before);
    EXPECT_FALSE(txtAbout->document()->isModified());
    EXPECT_FALSE(about.isNull()) << "Return in the description must not close the window";
}

struct CloseCase
{
    const char *name;
    std::function<void(AboutWindow *)> close;
};

void PrintTo(const CloseCase &closeCase, std::ostream *out)
{
    *out << closeCase.name;
}

class ClosingTheWindow : public AboutWindowTest, public testing::WithParamInterface<CloseCase>
{};

TEST_P(ClosingTheWindow, GivesTheMainWindowBack)
{
    QPointer<AboutWindow> about = openAbout();
    ASSERT_FALSE(m_main.isEnabled());

    GetParam().close(about);

    ASSERT_TRUE(QTest::qWaitFor([&] { return about.isNull(); })) << "the window must delete itself";
    EXPECT_TRUE(m_main.isEnabled());
    EXPECT_TRUE(m_main.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &m_main; }));
}

INSTANTIATE_TEST_SUITE_P(
    AboutWindow,
    ClosingTheWindow,
    testing::Values(
        CloseCase{"OkButton",
                  [](AboutWindow *about) {
                      QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("cmdOk")),
                                        Qt::LeftButton);
                  }},
        CloseCase{
            "EnterOnOk",
            [](AboutWindow *about) { QTest::keyClick(about->focusWidget(), Qt::Key_Return); }},
        // The title bar's close button and the window menu reach the window as a close request
        // to its native window.
        CloseCase{"TitleBarClose", [](AboutWindow *about) { about->windowHandle()->close(); }},
        CloseCase{
            "EscapeFromOk",
            [](AboutWindow *about) { QTest::keyClick(about->focusWidget(), Qt::Key_Escape); }},
        CloseCase{"EscapeFromDescription",
                  [](AboutWindow *about) {
                      auto *text = about->findChild<QPlainTextEdit *>(QStringLiteral("txtAbout"));
                      text->setFocus();
                      QTest::keyClick(text, Qt::Key_Escape);
                  }}),
    [](const testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

TEST_F(AboutWindowTest, ClosingBringsAMinimisedMainWindowBack)
{
    QPointer<AboutWindow> about = openAbout();
    m_main.showMinimized();
    ASSERT_TRUE(m_main.isMinimized());

    about->cmdOk_Click();

    EXPECT_FALSE(m_main.isMinimized());
    EXPECT_TRUE(m_main.isEnabled());
}

TEST_F(AboutWindowTest, ClosingAfterTheMainWindowIsGoneIsHarmless)
{
    auto *main = new QWidget;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QPointer<AboutWindow> about = AboutWindow::open(main);
    ASSERT_FALSE(main->isEnabled());
    delete main;

    about->cmdOk_Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return about.isNull(); }));
}

TEST_F(AboutWindowTest, EitherLabelOpensTheWebSiteOnceAndTheWindowStaysOpen)
{
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        QPointer<AboutWindow> about = openAbout();
        m_desktop.urls.clear();

        QTest::mouseClick(label(about, index), Qt::LeftButton);

        EXPECT_EQ(m_desktop.urls, QList<QUrl>{QUrl(QStringLiteral("https://www.orvenna.example"))});
        EXPECT_TRUE(m_desktop.documents.isEmpty());
        EXPECT_FALSE(about.isNull());
        EXPECT_TRUE(about->isVisible());
        EXPECT_FALSE(m_main.isEnabled());
        delete about;
    }
}

TEST_F(AboutWindowTest, LabelsShowTheLinkLine)
{
    QPointer<AboutWindow> about = openAbout();
    QLabel *address = label(about, 0);
    QLabel *visit = label(about, 1);
    ASSERT_TRUE(address && visit);

    EXPECT_EQ(visit->text(), QStringLiteral("Visit us at:"));
    EXPECT_EQ(address->text(), QLatin1String(kWebAddress));
    EXPECT_FALSE(address->text().contains(QLatin1Char(':')));
    EXPECT_EQ(address->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(address->font().underline());
    // Both texts fit their laid-out boxes.
    for (QLabel *each : {address, visit}) {
        EXPECT_LE(each->fontMetrics().horizontalAdvance(each->text()), each->width())
            << each->text().toStdString();
    }
}

TEST_F(AboutWindowTest, FocusStartsOnOkAndTabFollowsTheLaidOutOrder)
{
    QPointer<AboutWindow> about = openAbout();
    auto *ok = child<QPushButton>(about, "cmdOk");
    auto *picture = child<QLabel>(about, "picOrvenna");
    auto *text = child<QPlainTextEdit>(about, "txtAbout");

    EXPECT_EQ(QApplication::focusWidget(), ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), picture);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), text);
}

TEST_F(AboutWindowTest, AssistiveTechnologyHearsANameForEachControlInTheKeyboardOrder)
{
    QPointer<AboutWindow> about = openAbout();
    const struct
    {
        const char *control;
        QAccessible::Role role;
        const char *name;
    } expected[] = {
        {"cmdOk", QAccessible::Button, "OK"},
        {"picOrvenna", QAccessible::Graphic, "Orvenna logo"},
        {"txtAbout", QAccessible::EditableText, "About Orvenna Sarkelo"},
    };
    for (const auto &each : expected) {
        QAccessibleInterface *face
            = QAccessible::queryAccessibleInterface(child<QWidget>(about, each.control));
        ASSERT_NE(face, nullptr) << each.control;
        EXPECT_EQ(face->role(), each.role) << each.control;
        EXPECT_EQ(face->text(QAccessible::Name), QLatin1String(each.name)) << each.control;
    }
}

TEST_F(AboutWindowTest, IsAFixedNonModalWindowOfItsOwn)
{
    QLineEdit report;
    report.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));

    QPointer<AboutWindow> about = openAbout();

    // Not a child of the main window, which the caller disables while it is open.
    EXPECT_EQ(about->parentWidget(), nullptr);
    EXPECT_TRUE(about->isEnabled());
    EXPECT_EQ(about->windowHandle()->transientParent(), m_main.windowHandle());

    const Qt::WindowFlags flags = about->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(about->size(), QSize(458, 177));
    EXPECT_EQ(about->minimumSize(), about->maximumSize());

    // Nothing modal: another top-level window, like an open report, still takes input.
    EXPECT_EQ(about->windowModality(), Qt::NonModal);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    report.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&report));
    QTest::keyClicks(&report, QStringLiteral("42"));
    EXPECT_EQ(report.text(), QStringLiteral("42"));
    EXPECT_FALSE(about.isNull());
}

TEST_F(AboutWindowTest, IsCentredOnTheScreen)
{
    QPointer<AboutWindow> about = openAbout();
    const QRect available = about->screen()->availableGeometry();
    const QRect window = about->frameGeometry();
    // Twice the distance from the screen's left and top edges to the window's centre, so that
    // odd sizes compare exactly.
    const int centreX2 = 2 * window.left() + window.width();
    const int centreY2 = 2 * window.top() + window.height();
    EXPECT_LE(std::abs(centreX2 - (2 * available.left() + available.width())), 1);
    EXPECT_LE(std::abs(centreY2 - (2 * available.top() + available.height())), 1);
}

TEST_F(AboutWindowTest, LogoIsDrawnFromTheBoxCorner)
{
    const QImage logo(QStringLiteral(":/sarkelo/logo.png"));
    if (logo.isNull()) {
        GTEST_SKIP() << "the logo is not built in yet";
    }
    QPointer<AboutWindow> about = openAbout();
    auto *picture = child<QLabel>(about, "picOrvenna");
    EXPECT_EQ(logo.size(), QSize(103, 125));
    const QImage shown = picture->grab().toImage();
    const QPoint corner = picture->contentsRect().topLeft();
    EXPECT_EQ(shown.pixelColor(corner), logo.pixelColor(0, 0));
    EXPECT_EQ(shown.pixelColor(corner + QPoint(102, 0)), logo.pixelColor(102, 0));
}

} // namespace
} // namespace sarkelo

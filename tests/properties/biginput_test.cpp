// Very large inputs through the real windows: nothing crashes, the result rules still hold, and
// the report still lays out and prints.

#include "assessment.h"
#include "eventsequence.h"
#include "mainwindow.h"
#include "qtgtest.h"
#include "recordinghost.h"
#include "recordingmessagebox.h"
#include "reportprinter.h"
#include "reportwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sarkelo::proof {
namespace {

// 1 MiB of wrapping words and line breaks.
std::string mebibyteDescription()
{
    std::string text;
    for (int line = 0; text.size() < (1u << 20); ++line) {
        text += "Line " + std::to_string(line) + " of a very long task description that wraps";
        text += line % 4 == 3 ? "\n" : " ";
    }
    text.resize(1u << 20);
    return text;
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QString content = QString::fromLatin1(file.readAll());
    return static_cast<int>(
        content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
}

TEST(BigInputs, ReportLaysOutAndPrintsAMebibyteDescriptionOnOnePage)
{
    RecordingHost host;
    Assessment assessment(host);
    assessment.ApplyStartupDefaults();
    assessment.setText(Field::txtFrame1HL, "40");
    assessment.lostFocus(Field::txtFrame1HL);
    assessment.setText(Field::txtWeightHandled, "12");
    const std::string details = mebibyteDescription();
    assessment.setText(Field::txtTaskDetails, details);
    ASSERT_EQ(checkAssessmentInvariants(assessment), "");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    setReportPrinter([&path] { return pdfFilePrinter(path); });
    {
        ReportWindow report([&assessment] { return &assessment; });
        report.show();
        const auto *shown = report.findChild<QLabel *>(QStringLiteral("lblDetails"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text().toStdString(), details);
        const auto *rwl = report.findChild<QLabel *>(QStringLiteral("lblRWL"));
        ASSERT_NE(rwl, nullptr);
        EXPECT_EQ(rwl->text().toStdString(), assessment.text(Field::lblRWLResult));
        // A window taller than the toolkit's limit would not show at all.
        EXPECT_GT(report.height(), 0);
        EXPECT_LE(report.height(), QWIDGETSIZE_MAX);

        report.cmdPrint_Click();
    }
    setReportPrinter({});
    EXPECT_EQ(pdfPages(path), 1);
}

// The calculator window as the user has it, with pastes going through the clipboard and Ctrl+V.
class BigPastes : public testing::Test
{
protected:
    void SetUp() override
    {
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    void TearDown() override { m_window.reset(); }

    template<class T = QWidget>
    T *find(const char *name) const
    {
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }

    void paste(QWidget *into, const QString &text)
    {
        ASSERT_NE(into, nullptr);
        into->setFocus(Qt::MouseFocusReason);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
    }

    // Leaving a field the way the user does, by clicking into the task description.
    void leave() { find("txtTaskDetails")->setFocus(Qt::MouseFocusReason); }

    const Assessment &assessment() const { return m_window->assessment(); }

    RecordingMessageBox m_messages;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(BigPastes, MebibyteDescriptionIsTakenWhole)
{
    const QString details = QString::fromStdString(mebibyteDescription());
    paste(find("txtTaskDetails"), details);
    EXPECT_EQ(assessment().text(Field::txtTaskDetails).size(), details.toUtf8().size());
    EXPECT_EQ(checkAssessmentInvariants(assessment()), "");
    EXPECT_TRUE(m_messages.texts.isEmpty());
}

// Ten million digits without a break point: a paste that held the window in the layout for over
// 19 minutes. The assessment keeps every digit, the field and the report show the start, and
// editing goes on at the end of the whole text.
TEST_F(BigPastes, TenMillionDigitsAreKeptWholeAndShownByTheirStart)
{
    auto *field = find<QPlainTextEdit>("txtTaskDetails");
    ASSERT_NE(field, nullptr);
    paste(field, QStringLiteral("Short details"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    const QString digits(10'000'000, QLatin1Char('7'));
    paste(field, digits);
    EXPECT_EQ(assessment().text(Field::txtTaskDetails), digits.toStdString());
    EXPECT_LT(field->toPlainText().size(), 1 << 12);
    EXPECT_TRUE(field->toPlainText().endsWith(QChar(0x2026)));
    EXPECT_FALSE(field->toolTip().isEmpty()) << "nothing says the text is shortened";

    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(assessment().text(Field::txtTaskDetails), digits.toStdString() + "x");
    {
        ReportWindow report([this] { return &assessment(); });
        report.show();
        const auto *shown = report.findChild<QLabel *>(QStringLiteral("lblDetails"));
        ASSERT_NE(shown, nullptr);
        EXPECT_LT(shown->text().size(), 1 << 12);
        EXPECT_TRUE(shown->text().startsWith(QStringLiteral("7777")));
    }

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(assessment().text(Field::txtTaskDetails), "");
    EXPECT_TRUE(field->toolTip().isEmpty());
    EXPECT_EQ(checkAssessmentInvariants(assessment()), "");
}

// 100,000 characters: the field keeps what fits, the calculation reads it under the usual rules
// (a number too large to hold is not a number), and every result rule still holds.
TEST_F(BigPastes, HundredThousandCharactersInMeasurementFields)
{
    paste(find("txtFrame1HL"), QString(100'000, QLatin1Char('4')));
    leave();
    EXPECT_EQ(assessment().text(Field::txtFrame1HM), "1");
    EXPECT_TRUE(m_messages.texts.isEmpty());
    EXPECT_EQ(checkAssessmentInvariants(assessment()), "");

    auto *tabs = find<QTabBar>("TabStrip1");
    ASSERT_NE(tabs, nullptr);
    tabs->setFocus(Qt::MouseFocusReason);
    tabs->setCurrentIndex(1);
    paste(find("txtFrame2VL"), QStringLiteral("1") + QString(99'999, QLatin1Char('0')));
    leave();
    EXPECT_EQ(
        m_messages.texts,
        QStringList{QStringLiteral("The Vertical Location must be less than or equal to 175 cm")});
    EXPECT_EQ(assessment().text(Field::txtFrame2VL), "175");
    EXPECT_EQ(checkAssessmentInvariants(assessment()), "");
}

TEST_F(BigPastes, HundredThousandCharacterWeightStillGivesTheIndex)
{
    // A long but ordinary number: 0.5 followed by many fives.
    paste(find("txtWeightHandled"), QStringLiteral("0.") + QString(99'998, QLatin1Char('5')));
    leave();
    ASSERT_FALSE(assessment().text(Field::lblLIResult).empty());
    EXPECT_EQ(checkAssessmentInvariants(assessment()), "");
    // The field shows a long number from its first digit once left.
    EXPECT_EQ(find<QLineEdit>("txtWeightHandled")->cursorPosition(), 0);

    paste(find("txtWeightHandled"), QString(100'000, QLatin1Char('9')));
    EXPECT_EQ(checkAssessmentInvariants(assessment()), "");
}

} // namespace
} // namespace sarkelo::proof

// Random sequences of real mouse clicks, keystrokes and pastes on the calculator window. After
// every action the assessment keeps its invariants and every control shows exactly the
// assessment's state: the window computes nothing and must never drift from what it shows. At
// the end the report shows the same assessment.

#include "assessment.h"
#include "controls.h"
#include "eventsequence.h"
#include "mainwindow.h"
#include "qtgtest.h"
#include "recordingmessagebox.h"
#include "reportprinter.h"
#include "reportwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace sarkelo::proof {
namespace {

constexpr int kSequencesPerSeedBlock = 25;
constexpr int kActionsPerSequence = 60;

// What the window shows differs from the assessment: the first difference found, or nothing.
std::string viewDrift(const MainWindow &window)
{
    const Assessment &a = window.assessment();
    for (int i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        const QString name = QString::fromLatin1(fieldName(field));
        const QWidget *widget = window.findChild<QWidget *>(name);
        if (!widget) {
            if (field == Field::lblLC) {
                continue; // never shown
            }
            return name.toStdString() + " is missing";
        }
        QString shown;
        if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
            shown = edit->text();
        } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            shown = label->text();
        } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget)) {
            shown = plain->toPlainText();
        }
        const QString held = QString::fromStdString(a.text(field));
        if (shown != held) {
            return name.toStdString() + " shows \"" + shown.left(40).toStdString() + "\", holds \""
                   + held.left(40).toStdString() + "\"";
        }
    }
    for (int i = 0; i < kOptionCount; ++i) {
        const auto option = static_cast<Option>(i);
        const auto *button
            = window.findChild<QAbstractButton *>(QString::fromLatin1(optionName(option)));
        if (!button || button->isChecked() != a.isSelected(option)) {
            return std::string(optionName(option)) + " is shown wrongly selected or is missing";
        }
    }
    for (int i = 0; i < kControlCount; ++i) {
        const auto control = static_cast<Control>(i);
        const auto *widget = window.findChild<QWidget *>(QString::fromLatin1(controlName(control)));
        if (!widget || widget->isEnabled() != a.isEnabled(control)) {
            return std::string(controlName(control)) + " is shown wrongly enabled or is missing";
        }
    }
    for (int page = 1; page <= kPageCount; ++page) {
        const auto *frame = window.findChild<QWidget *>(QStringLiteral("Frame%1").arg(page));
        if (!frame || frame->isVisibleTo(&window) != a.isPageVisible(page)) {
            return "Frame" + std::to_string(page) + " is shown wrongly visible or is missing";
        }
    }
    const auto *tabs = window.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
    if (!tabs || tabs->currentIndex() + 1 != a.selectedTab()) {
        return "TabStrip1 shows another tab than the selected one";
    }
    return {};
}

// The report after "Refresh" shows the assessment as it stands: the first difference, or nothing.
std::string reportDrift(const ReportWindow &report, const Assessment &a)
{
    const std::pair<const char *, Field> copies[] = {{"lblDetails", Field::txtTaskDetails},
                                                     {"lblWeightHandled", Field::txtWeightHandled},
                                                     {"lblHL", Field::txtFrame1HL},
                                                     {"lblVL", Field::txtFrame2VL},
                                                     {"lblVTD", Field::txtFrame3VTDV},
                                                     {"lblAA", Field::txtFrame4AA},
                                                     {"lblHM", Field::txtFrame1HM},
                                                     {"lblVM", Field::txtFrame2VM},
                                                     {"lblDM", Field::txtFrame3DM},
                                                     {"lblAM", Field::txtFrame4AM},
                                                     {"lblFM", Field::txtFrame5FM},
                                                     {"lblCM", Field::txtFrame6CM},
                                                     {"lblRWL", Field::lblRWLResult},
                                                     {"lblLI", Field::lblLIResult}};
    const auto shown = [&report](const char *name) {
        const auto *label = report.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text().toStdString() : std::string("<missing>");
    };
    for (const auto &[name, field] : copies) {
        if (shown(name) != a.text(field)) {
            return std::string("report ") + name + " shows \"" + shown(name).substr(0, 40) + "\"";
        }
    }
    const std::string frequency = a.text(Field::txtFrame5Frequency) + " lifts/min";
    if (shown("lblFrequency") != frequency) {
        return "report lblFrequency shows \"" + shown("lblFrequency") + "\"";
    }
    const std::string duration = a.isSelected(Option::optFrame5Long)     ? "Long"
                                 : a.isSelected(Option::optFrame5Medium) ? "Medium"
                                                                         : "Short";
    const std::string coupling = a.isSelected(Option::optFrame6Good)   ? "Good"
                                 : a.isSelected(Option::optFrame6Fair) ? "Fair"
                                                                       : "Poor";
    if (shown("lblWorkDuration") != duration || shown("lblCoupling") != coupling) {
        return "report shows duration \"" + shown("lblWorkDuration") + "\" and coupling \""
               + shown("lblCoupling") + "\"";
    }
    return {};
}

class WindowSequences : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // Enter on the focused "Print Preview" opens a report; nothing here may reach a printer.
        setReportPrinter([] { return std::unique_ptr<QPrinter>(); });
    }

    void TearDown() override { setReportPrinter({}); }

    // Reports opened along the way close with their sequence.
    static void closeReports()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<ReportWindow *>(top)) {
                top->close();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    RecordingMessageBox m_messages; // messages are answered at once
};

TEST_P(WindowSequences, ShowExactlyTheAssessmentAfterEveryAction)
{
    static const char *const kTyping[] = {"txtFrame1HL",
                                          "txtFrame2VL",
                                          "txtFrame3VTDV",
                                          "txtFrame4AA",
                                          "txtWeightHandled",
                                          "txtTaskDetails"};
    static const Qt::Key kKeys[] = {Qt::Key_0,
                                    Qt::Key_1,
                                    Qt::Key_2,
                                    Qt::Key_4,
                                    Qt::Key_5,
                                    Qt::Key_7,
                                    Qt::Key_9,
                                    Qt::Key_Period,
                                    Qt::Key_Period,
                                    Qt::Key_Backspace,
                                    Qt::Key_Return,
                                    Qt::Key_Tab,
                                    Qt::Key_Minus,
                                    Qt::Key_E,
                                    Qt::Key_Space,
                                    Qt::Key_Up,
                                    Qt::Key_Down};
    static const char *const kPastes[] = {"40",
                                          "63.01",
                                          "200",
                                          ".",
                                          "1e2",
                                          "-5",
                                          "abc",
                                          "30.5",
                                          "87.5",
                                          "9999999999999999999999",
                                          "0",
                                          " 12 "};

    for (int sequence = 0; sequence < kSequencesPerSeedBlock; ++sequence) {
        const auto seed
            = static_cast<std::uint64_t>(GetParam() * kSequencesPerSeedBlock + sequence);
        std::mt19937_64 random(seed);
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        std::vector<std::string> log;

        for (int step = 0; step < kActionsPerSequence; ++step) {
            std::ostringstream action;
            switch (random() % 6) {
            case 0: { // a mouse click into a field, then a key
                const char *name = kTyping[random() % std::size(kTyping)];
                auto *field = window.findChild<QWidget *>(QString::fromLatin1(name));
                if (field && field->isVisible() && field->isEnabled()) {
                    QTest::mouseClick(field, Qt::LeftButton);
                }
                [[fallthrough]];
            }
            case 1: { // a key into whatever has the focus in the calculator window
                const Qt::Key key = kKeys[random() % std::size(kKeys)];
                QWidget *focus = window.focusWidget();
                action << "key " << key << " into "
                       << (focus ? focus->objectName().toStdString() : std::string("nothing"));
                if (focus) {
                    QTest::keyClick(focus, key);
                }
                break;
            }
            case 2: { // an option, the spinner arrows or a tab, by mouse, when it can be seen
                const int pick = static_cast<int>(random() % (kOptionCount + 8));
                if (pick < kOptionCount) {
                    const char *name = optionName(static_cast<Option>(pick)).data();
                    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
                    action << "click " << name;
                    if (button && button->isVisible()) {
                        QTest::mouseClick(button, Qt::LeftButton);
                    }
                } else if (pick < kOptionCount + 2) {
                    auto *spinner = window.findChild<UpDown *>(QStringLiteral("updownFrame5"));
                    action << "spinner " << (pick % 2 ? "down" : "up");
                    if (spinner && spinner->isVisible()) {
                        QTest::mouseClick(pick % 2 ? spinner->downButton() : spinner->upButton(),
                                          Qt::LeftButton);
                    }
                } else {
                    auto *tabs = window.findChild<QTabBar *>(QStringLiteral("TabStrip1"));
                    const int tab = pick - kOptionCount - 2;
                    action << "tab " << tab + 1;
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
                }
                break;
            }
            case 3: { // a paste into whatever has the focus in the calculator window
                QWidget *focus = window.focusWidget();
                const char *text = kPastes[random() % std::size(kPastes)];
                action << "paste \"" << text << "\" into "
                       << (focus ? focus->objectName().toStdString() : std::string("nothing"));
                if (focus) {
                    QApplication::clipboard()->setText(QString::fromLatin1(text));
                    if (random() % 2) {
                        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
                    }
                    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
                }
                break;
            }
            case 4: { // a run of spinner steps by keyboard, to reach the ends of the series
                auto *spinner = window.findChild<UpDown *>(QStringLiteral("updownFrame5"));
                const bool up = random() % 2;
                action << "spinner keys " << (up ? "up" : "down");
                if (spinner && spinner->isVisible()) {
                    spinner->setFocus(Qt::MouseFocusReason);
                    for (int i = 0; i < 18; ++i) {
                        QTest::keyClick(spinner, up ? Qt::Key_Up : Qt::Key_Down);
                    }
                }
                break;
            }
            default: // Tab moves the focus along the keyboard order
                action << "Tab";
                if (QWidget *focus = window.focusWidget()) {
                    QTest::keyClick(focus, Qt::Key_Tab);
                }
                break;
            }
            log.push_back(action.str());
            QApplication::processEvents();
            if (!window.isActiveWindow()) {
                // A report opened in front: the user comes back to the calculator.
                window.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            }

            std::string failure = checkAssessmentInvariants(window.assessment());
            if (failure.empty()) {
                failure = viewDrift(window);
            }
            if (!failure.empty()) {
                std::ostringstream trail;
                for (std::size_t i = log.size() > 15 ? log.size() - 15 : 0; i < log.size(); ++i) {
                    trail << "\n  " << i << ": " << log[i];
                }
                closeReports();
                FAIL() << "seed " << seed << ": " << failure << trail.str();
            }
        }

        // "Print Preview" at the end, and "Refresh" on a report opened earlier along the way.
        window.cmdPrintPreview_Click();
        QApplication::processEvents();
        ReportWindow *report = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<ReportWindow *>(top); found && found->isVisible()) {
                report = found;
            }
        }
        ASSERT_NE(report, nullptr) << "seed " << seed << ": Print Preview showed no report";
        report->cmdRefresh_Click();
        const std::string drift = reportDrift(*report, window.assessment());
        closeReports();
        ASSERT_EQ(drift, "") << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, WindowSequences, testing::Range(0, 4));

} // namespace
} // namespace sarkelo::proof

#pragma once

// A real assessment behind a real report window, as the main window would hold them.

#include "assessment.h"
#include "qtgtest.h"
#include "reportwindow.h"

#include <QImage>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sarkelo::test {

class QuietHost final : public AssessmentHost
{
public:
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void setFocus(Field) override {}
    std::optional<Field> activeField() const override { return std::nullopt; }
    void setSelectionStart(Field, int) override {}

    std::vector<std::string> messages;
};

class ReportFixture : public testing::Test
{
protected:
    void SetUp() override { m_assessment->ApplyStartupDefaults(); }

    void TearDown() override
    {
        for (const QPointer<ReportWindow> &window : m_windows) {
            delete window.data();
        }
        EXPECT_TRUE(m_host.messages.empty());
    }

    Assessment &assessment() { return *m_assessment; }

    // Types a measurement and leaves the field, as the user would.
    void enter(Field field, const std::string &text)
    {
        m_assessment->setText(field, text);
        m_assessment->lostFocus(field);
    }

    // Opens the report as "Print Preview" does.
    ReportWindow *openReport()
    {
        auto *window = new ReportWindow([this] { return m_assessment.get(); });
        m_windows.emplace_back(window);
        window->show();
        return window;
    }

    // The main window closes: its assessment is gone.
    void closeMainWindow() { m_assessment.reset(); }

    template<typename T = QWidget>
    static T *child(const QWidget *window, const char *name)
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QString textOf(const QWidget *window, const char *name)
    {
        const QLabel *label = child<QLabel>(window, name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }

private:
    QuietHost m_host;
    std::unique_ptr<Assessment> m_assessment = std::make_unique<Assessment>(m_host);
    std::vector<QPointer<ReportWindow>> m_windows;
};

// Rows of the page, at 96 dpi, that hold a dark horizontal run at least `minimum` long:
// first row, left end and length of each rule found, top to bottom.
struct Rule
{
    int top, left, length;
};

inline std::vector<Rule> rulesOnPage(const QImage &page, int minimum)
{
    std::vector<Rule> rules;
    int lastRow = -2;
    for (int y = 0; y < page.height(); ++y) {
        int runStart = -1;
        for (int x = 0; x <= page.width(); ++x) {
            const bool dark = x < page.width() && qGray(page.pixel(x, y)) < 160;
            if (dark && runStart < 0) {
                runStart = x;
            } else if (!dark && runStart >= 0) {
                if (x - runStart >= minimum && y != lastRow + 1) {
                    rules.push_back({y, runStart, x - runStart});
                }
                if (x - runStart >= minimum) {
                    lastRow = y;
                }
                runStart = -1;
            }
        }
    }
    return rules;
}

} // namespace sarkelo::test

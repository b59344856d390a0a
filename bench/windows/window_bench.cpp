// The windows' costs that a user waits for: opening the report, printing it into a PDF, the same
// with a very long task description, and the calculator window's answer to very long pastes and
// to keystrokes beside them. Runs offscreen unless a platform is set.

#include "assessment.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "reportprinter.h"
#include "reportwindow.h"
#include "uilayout.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace sarkelo {
namespace {

class QuietHost final : public AssessmentHost
{
public:
    void showMessage(std::string_view) override {}
    void setFocus(Field) override {}
    std::optional<Field> activeField() const override { return std::nullopt; }
    void setSelectionStart(Field, int) override {}
};

// A started assessment with a typical task and the given description.
struct Task
{
    explicit Task(std::string details)
    {
        assessment.ApplyStartupDefaults();
        for (const auto &[field, text] : {std::pair{Field::txtFrame1HL, "40"},
                                          std::pair{Field::txtFrame2VL, "60"},
                                          std::pair{Field::txtFrame3VTDV, "100"}}) {
            assessment.setText(field, text);
            assessment.lostFocus(field);
        }
        assessment.setText(Field::txtWeightHandled, "12");
        assessment.setText(Field::txtTaskDetails, std::move(details));
    }

    QuietHost host;
    Assessment assessment{host};
};

std::string threeLines()
{
    return "Lifting cartons of tiles from a pallet onto a roller conveyor.\n"
           "Two-handed, close to the body, about 12 kg each.\n"
           "Eight-hour shift with the usual breaks.";
}

// 1 MiB of words and line breaks.
std::string oneMebibyte()
{
    std::string text;
    text.reserve(1 << 20);
    const std::string line = "Long description line with words that wrap at the label width, ";
    for (int i = 0; text.size() + line.size() + 1 < (1u << 20); ++i) {
        text += line;
        if (i % 3 == 2) {
            text += '\n';
        }
    }
    text.resize(1 << 20, 'x');
    return text;
}

std::string description(int which)
{
    return which == 0 ? threeLines() : oneMebibyte();
}

// Creating the report window as "Print Preview" does: build, load, show.
void ReportOpen(benchmark::State &state)
{
    Task task(description(static_cast<int>(state.range(0))));
    for ([[maybe_unused]] auto _ : state) {
        auto *report = new ReportWindow([&task] { return &task.assessment; });
        report->show();
        state.PauseTiming();
        delete report;
        state.ResumeTiming();
    }
}
BENCHMARK(ReportOpen)->Arg(0)->Arg(1)->ArgName("mebibyte")->Unit(benchmark::kMillisecond);

// "Refresh": the load procedure alone on an open report.
void ReportLoad(benchmark::State &state)
{
    Task task(description(static_cast<int>(state.range(0))));
    ReportWindow report([&task] { return &task.assessment; });
    report.show();
    for ([[maybe_unused]] auto _ : state) {
        report.Form_Load();
    }
}
BENCHMARK(ReportLoad)->Arg(0)->Arg(1)->ArgName("mebibyte")->Unit(benchmark::kMillisecond);

// "Print" into a PDF file: the whole press, from hiding the buttons to the finished file.
void ReportPrintPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    setReportPrinter([&path] { return pdfFilePrinter(path); });
    Task task(description(static_cast<int>(state.range(0))));
    ReportWindow report([&task] { return &task.assessment; });
    report.show();
    for ([[maybe_unused]] auto _ : state) {
        report.cmdPrint_Click();
    }
    setReportPrinter({});
}
BENCHMARK(ReportPrintPdf)->Arg(0)->Arg(1)->ArgName("mebibyte")->Unit(benchmark::kMillisecond);

class SilentMessageBox final : public MessageBox
{
public:
    void show(QWidget *, const QString &) override {}
};

// The calculator window, shown and active, with messages answered at once.
class Calculator
{
public:
    Calculator()
    {
        setMessageBox(&m_messages);
        m_window.show();
        m_active = QTest::qWaitForWindowActive(&m_window);
    }
    ~Calculator() { setMessageBox(nullptr); }

    // Keystrokes and focus moves reach only an active window.
    bool isActive() const { return m_active; }

    QWidget *find(const char *name)
    {
        return m_window.findChild<QWidget *>(QString::fromLatin1(name));
    }

    // Select all and paste, as Ctrl+A, Ctrl+V do.
    void paste(const char *field, const QString &text)
    {
        QWidget *widget = find(field);
        widget->setFocus(Qt::MouseFocusReason);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    }

private:
    SilentMessageBox m_messages;
    MainWindow m_window;
    bool m_active = false;
};

// 100,000 characters pasted into the horizontal location, then the field left: the whole
// event chain, from the paste to the calculation and the results shown.
void PasteIntoMeasurementAndLeave(benchmark::State &state)
{
    Calculator calculator;
    if (!calculator.isActive()) {
        state.SkipWithError("the calculator window did not become active");
        return;
    }
    const QString text(100'000, QLatin1Char('4'));
    for ([[maybe_unused]] auto _ : state) {
        calculator.paste("txtFrame1HL", text);
        calculator.find("txtTaskDetails")->setFocus(Qt::MouseFocusReason);
    }
}
BENCHMARK(PasteIntoMeasurementAndLeave)->Unit(benchmark::kMillisecond);

// 100,000 characters pasted into the weight: LI follows at once.
void PasteIntoWeight(benchmark::State &state)
{
    Calculator calculator;
    if (!calculator.isActive()) {
        state.SkipWithError("the calculator window did not become active");
        return;
    }
    const QString text = QStringLiteral("0.") + QString(99'998, QLatin1Char('5'));
    for ([[maybe_unused]] auto _ : state) {
        calculator.paste("txtWeightHandled", text);
    }
}
BENCHMARK(PasteIntoWeight)->Unit(benchmark::kMillisecond);

// A 1 MiB task description pasted in.
void PasteDescription(benchmark::State &state)
{
    Calculator calculator;
    if (!calculator.isActive()) {
        state.SkipWithError("the calculator window did not become active");
        return;
    }
    const QString text = QString::fromStdString(oneMebibyte());
    for ([[maybe_unused]] auto _ : state) {
        calculator.paste("txtTaskDetails", text);
    }
}
BENCHMARK(PasteDescription)->Unit(benchmark::kMillisecond);

// One keystroke at the end of a 1 MiB description, and one in a 32,767-digit weight: what
// typing feels like beside a very long text.
void KeystrokeBesideLongText(benchmark::State &state)
{
    Calculator calculator;
    if (!calculator.isActive()) {
        state.SkipWithError("the calculator window did not become active");
        return;
    }
    const bool description = state.range(0) == 0;
    const char *field = description ? "txtTaskDetails" : "txtWeightHandled";
    calculator.paste(field,
                     description ? QString::fromStdString(oneMebibyte())
                                 : QString(32'766, QLatin1Char('5')));
    QWidget *widget = calculator.find(field);
    QTest::keyClick(widget, Qt::Key_End, Qt::ControlModifier);
    for ([[maybe_unused]] auto _ : state) {
        QTest::keyClick(widget, Qt::Key_5);
        QTest::keyClick(widget, Qt::Key_Backspace);
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(KeystrokeBesideLongText)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("weight")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sarkelo

int main(int argc, char *argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    sarkelo::installFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The windows' costs that a user waits for: opening the report, printing it into a PDF, and the
// same with a very long task description. Runs offscreen unless a platform is set.

#include "assessment.h"
#include "reportprinter.h"
#include "reportwindow.h"
#include "uilayout.h"

#include <QApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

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
    for (auto _ : state) {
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
    for (auto _ : state) {
        report.Form_Load();
    }
}
BENCHMARK(ReportLoad)->Arg(0)->Arg(1)->ArgName("mebibyte")->Unit(benchmark::kMillisecond);

// "Print" into a PDF file: the whole press, from hiding the buttons to the finished file.
void ReportPrintPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    setReportPrinter([&path] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(QMarginsF(25.4, 25.4, 25.4, 25.4), QPageLayout::Millimeter);
        return printer;
    });
    Task task(description(static_cast<int>(state.range(0))));
    ReportWindow report([&task] { return &task.assessment; });
    report.show();
    for (auto _ : state) {
        report.cmdPrint_Click();
    }
    setReportPrinter({});
}
BENCHMARK(ReportPrintPdf)->Arg(0)->Arg(1)->ArgName("mebibyte")->Unit(benchmark::kMillisecond);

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

// Very large inputs through the real windows: nothing crashes, the result rules still hold, and
// the report still lays out and prints.

#include "assessment.h"
#include "eventsequence.h"
#include "qtgtest.h"
#include "reportprinter.h"
#include "reportwindow.h"

#include <QFile>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sarkelo::proof {
namespace {

class QuietHost final : public AssessmentHost
{
public:
    void showMessage(std::string_view) override {}
    void setFocus(Field) override {}
    std::optional<Field> activeField() const override { return std::nullopt; }
    void setSelectionStart(Field, int) override {}
};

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
    QuietHost host;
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
    setReportPrinter([&path] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return printer;
    });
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

} // namespace
} // namespace sarkelo::proof

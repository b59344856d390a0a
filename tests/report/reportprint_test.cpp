#include "reportfixture.h"
#include "reportprinter.h"
#include "uilayout.h"

#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace sarkelo::test {
namespace {

// Standard output of a command-line tool that must succeed.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pageCount(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

constexpr int kMarginPixels = 96; // one inch

// Every "Print" goes to a PDF file of its own, on A4 with one-inch margins.
class ReportPrintTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        setReportPrinter([this] {
            m_jobs << m_dir.filePath(QStringLiteral("job%1.pdf").arg(m_jobs.size() + 1));
            recordHidden();
            return pdfFilePrinter(m_jobs.last());
        });
    }

    void TearDown() override
    {
        setReportPrinter({});
        ReportFixture::TearDown();
    }

    void press(ReportWindow *report)
    {
        m_report = report;
        QTest::mouseClick(child(report, "cmdPrint"), Qt::LeftButton);
    }

    void recordHidden()
    {
        for (const char *name : {"cmdPrint", "cmdRefresh", "cmdClose", "Line3"}) {
            if (!child(m_report, name)->isHidden()) {
                m_shownWhilePrinting << QString::fromLatin1(name);
            }
        }
    }

    static void expectButtonsBack(const ReportWindow *report)
    {
        for (const char *name : {"cmdPrint", "cmdRefresh", "cmdClose", "Line3"}) {
            EXPECT_TRUE(child(report, name)->isVisible()) << name;
        }
    }

    QTemporaryDir m_dir;
    QStringList m_jobs;
    QStringList m_shownWhilePrinting;
    ReportWindow *m_report = nullptr;
};

TEST_F(ReportPrintTest, EachPressPrintsOnePageOfTextWithoutTheButtons)
{
    enter(Field::txtFrame1HL, "40");
    assessment().setText(Field::txtWeightHandled, "12");
    assessment().setText(Field::txtTaskDetails, "Cartons from the conveyor\nonto a pallet");
    ReportWindow *report = openReport();

    press(report);
    press(report);

    ASSERT_EQ(m_jobs.size(), 2);
    EXPECT_TRUE(m_shownWhilePrinting.isEmpty()) << m_shownWhilePrinting.join(u' ').toStdString();
    expectButtonsBack(report);
    for (const QString &job : m_jobs) {
        SCOPED_TRACE(job.toStdString());
        EXPECT_EQ(pageCount(job), 1);
        const QString text = run(QStringLiteral("pdftotext"), {job, QStringLiteral("-")});
        for (const char *shown : {"Weight Handled:",
                                  "Task Details:",
                                  "Cartons from the conveyor",
                                  "onto a pallet",
                                  "Horizontal Location:",
                                  "Horizontal Multiplier:",
                                  "0.625",
                                  "Short",
                                  "<=0.2 lifts/min",
                                  "Recommended Weight Limit:",
                                  "14.375",
                                  "Lifting Index:",
                                  "0.834782608695652",
                                  "kg",
                                  "cm"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
        }
        for (const char *hidden : {"Print", "Refresh", "Close"}) {
            EXPECT_FALSE(text.contains(QString::fromLatin1(hidden))) << hidden;
        }
    }
}

TEST_F(ReportPrintTest, PageShowsTheWindowAtItsSizeAtTheTopLeftOfThePrintableArea)
{
    assessment().setText(Field::txtTaskDetails, "One\nTwo\nThree");
    ReportWindow *report = openReport();
    press(report);
    ASSERT_EQ(m_jobs.size(), 1);

    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"),
         QStringLiteral("96"),
         QStringLiteral("-png"),
         QStringLiteral("-singlefile"),
         m_jobs.first(),
         m_dir.filePath(QStringLiteral("page"))});
    const QImage page(m_dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());

    // Line1 and Line2 only, each as long as in the window and where the window has it.
    const std::vector<Rule> rules = rulesOnPage(page, 300);
    ASSERT_EQ(rules.size(), 2u);
    const QWidget *line1 = child(report, "Line1");
    const QWidget *line2 = child(report, "Line2");
    EXPECT_NEAR(rules[0].top, kMarginPixels + line1->y(), 1);
    EXPECT_NEAR(rules[1].top, kMarginPixels + line2->y(), 1);
    for (const Rule &rule : rules) {
        EXPECT_NEAR(rule.left, kMarginPixels + line1->x(), 1);
        EXPECT_NEAR(rule.length, line1->width(), 1);
    }
}

TEST_F(ReportPrintTest, PrintsTheLastLoadAfterTheMainWindowIsGone)
{
    assessment().setText(Field::txtWeightHandled, "46");
    ReportWindow *report = openReport();
    closeMainWindow();
    QTest::mouseClick(child(report, "cmdRefresh"), Qt::LeftButton);
    press(report);

    ASSERT_EQ(m_jobs.size(), 1);
    const QString text = run(QStringLiteral("pdftotext"), {m_jobs.first(), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("46"))) << text.toStdString();
    expectButtonsBack(report);
}

struct Unavailable
{
    const char *name;
    PrinterFactory printer;
};

void PrintTo(const Unavailable &unavailable, std::ostream *out)
{
    *out << unavailable.name;
}

class ReportNoPrinterTest : public ReportFixture, public testing::WithParamInterface<Unavailable>
{
protected:
    void TearDown() override
    {
        setReportPrinter({});
        ReportFixture::TearDown();
    }
};

TEST_P(ReportNoPrinterTest, PrintsNothingSaysNothingAndBringsTheButtonsBack)
{
    int asked = 0;
    setReportPrinter([&asked] {
        ++asked;
        return GetParam().printer();
    });
    ReportWindow *report = openReport();
    QTest::mouseClick(child(report, "cmdPrint"), Qt::LeftButton);

    EXPECT_EQ(asked, 1);
    for (const char *name : {"cmdPrint", "cmdRefresh", "cmdClose", "Line3"}) {
        EXPECT_TRUE(child(report, name)->isVisible()) << name;
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Printers,
    ReportNoPrinterTest,
    testing::Values(Unavailable{"NoDefaultPrinter", [] { return std::unique_ptr<QPrinter>(); }},
                    // A PDF printer without a file cannot start a job.
                    Unavailable{"JobCannotStart",
                                [] {
                                    auto printer = std::make_unique<QPrinter>();
                                    printer->setOutputFormat(QPrinter::PdfFormat);
                                    return printer;
                                }}),
    [](const testing::TestParamInfo<Unavailable> &info) { return std::string(info.param.name); });

} // namespace
} // namespace sarkelo::test

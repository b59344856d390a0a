// The two halves of the end-to-end print test, run by print_queue_test.sh around a private
// CUPS queue. Without the queue they skip: pressing "Print" here must never reach a real printer.

#include "reportfixture.h"

#include <QPrinterInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace sarkelo::test {
namespace {

using ReportQueue = ReportFixture;

TEST_F(ReportQueue, PressingPrintSendsTheReportToTheDefaultPrinter)
{
    const QString queue = qEnvironmentVariable("SARKELO_TEST_QUEUE");
    if (queue.isEmpty()) {
        GTEST_SKIP() << "no test print queue set up";
    }
    ASSERT_EQ(QPrinterInfo::defaultPrinterName(), queue);

    enter(Field::txtFrame1HL, "40");
    assessment().setText(Field::txtWeightHandled, "12");
    assessment().setText(Field::txtTaskDetails, "Cartons from the conveyor\nonto a pallet");
    ReportWindow *report = openReport();
    QTest::mouseClick(child(report, "cmdPrint"), Qt::LeftButton);

    for (const char *name : {"cmdPrint", "cmdRefresh", "cmdClose", "Line3"}) {
        EXPECT_TRUE(child(report, name)->isVisible()) << name;
    }
}

// The page that came out of the queue, rendered at 96 dpi: the report at the window's size.
TEST_F(ReportQueue, ArrivedPageShowsTheRulesAtTheWindowsSize)
{
    const QString path = qEnvironmentVariable("SARKELO_TEST_PAGE");
    if (path.isEmpty()) {
        GTEST_SKIP() << "no printed page given";
    }
    const QImage page(path);
    ASSERT_FALSE(page.isNull()) << path.toStdString();

    ReportWindow *report = openReport();
    const QWidget *line1 = child(report, "Line1");
    const QWidget *line2 = child(report, "Line2");
    const std::vector<Rule> rules = rulesOnPage(page, 300);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_NEAR(rules[1].top - rules[0].top, line2->y() - line1->y(), 1);
    for (const Rule &rule : rules) {
        EXPECT_NEAR(rule.length, line1->width(), 2);
        EXPECT_NEAR(rule.left, rules[0].left, 1);
    }
}

} // namespace
} // namespace sarkelo::test

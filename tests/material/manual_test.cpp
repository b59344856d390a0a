// The built manual: its pages, contents and pictures, and its facts checked against the engine,
// so that a changed rule or table cannot leave the manual behind.

#include "assessment.h"
#include "conditions.h"
#include "equation.h"
#include "job.h"
#include "jobfileread.h"
#include "numbertext.h"
#include "pdftext.h"
#include "printable.h"
#include "qtgtest.h"
#include "recordinghost.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace {

using sarkelo::Assessment;
using sarkelo::Field;
using sarkelo::Option;
using sarkelo::RecordingHost;
using sarkelo::test::pdfPageCount;
using sarkelo::test::pdfText;
using sarkelo::test::runTool;

const QString kManual = QStringLiteral(SARKELO_MANUAL_PDF);

class ManualTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pages = pdfPageCount(kManual);
        s_text = pdfText(kManual, 1, s_pages);
    }

    // Every fact below must appear in the manual word for word.
    static void expectInManual(const QString &fact)
    {
        EXPECT_TRUE(s_text.contains(fact)) << "the manual lacks: " << fact.toStdString();
    }
    static void expectInManual(const std::string &fact)
    {
        expectInManual(QString::fromStdString(fact));
    }

    // A new assessment in its start-up state.
    struct Fresh
    {
        RecordingHost host;
        Assessment assessment{host};
        Fresh() { assessment.ApplyStartupDefaults(); }
    };

    static inline int s_pages = 0;
    static inline QString s_text;
};

TEST_F(ManualTest, HasTitlePageContentsAndNumberedPages)
{
    ASSERT_GT(s_pages, 2);
    const QString title = pdfText(kManual, 1, 1);
    EXPECT_TRUE(title.contains(QStringLiteral("Sarkelo")));
    EXPECT_TRUE(title.contains(QStringLiteral("Version " SARKELO_VERSION))) << title.toStdString();
    EXPECT_FALSE(title.contains(QStringLiteral("Page 1 of")));
    EXPECT_TRUE(pdfText(kManual, 2, 2).startsWith(QStringLiteral("Contents")));
    for (int page = 2; page <= s_pages; ++page) {
        const QString footer = QStringLiteral("Page %1 of %2").arg(page).arg(s_pages);
        EXPECT_TRUE(pdfText(kManual, page, page).contains(footer)) << footer.toStdString();
    }
}

TEST_F(ManualTest, ContentsPointAtTheirPagesAndNameEveryTab)
{
    // "3.2 Vertical ....... 7": a heading, numbered or not, then its page number.
    const QRegularExpression entry(
        QStringLiteral("^\\s*((?:\\d+(?:\\.\\d+)?\\s+)?\\S.*?)\\s{2,}(\\d+)\\s*$"),
        QRegularExpression::MultilineOption);
    const auto layoutText = [](int first, int last) {
        return runTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-layout"),
                        QStringLiteral("-f"),
                        QString::number(first),
                        QStringLiteral("-l"),
                        QString::number(last),
                        kManual,
                        QStringLiteral("-")});
    };
    // The contents begin on page 2 and run up to the page of their first entry.
    const QRegularExpressionMatch first
        = entry.match(layoutText(2, 2).section(QStringLiteral("Contents"), 1));
    ASSERT_TRUE(first.hasMatch());
    const QString contents = layoutText(2, first.captured(2).toInt() - 1);
    QStringList headings;
    for (const QRegularExpressionMatch &match : entry.globalMatch(contents)) {
        const QString heading = match.captured(1).simplified();
        const int page = match.captured(2).toInt();
        headings << heading;
        EXPECT_TRUE(pdfText(kManual, page, page).contains(heading))
            << heading.toStdString() << " is not on page " << page;
    }
    ASSERT_GE(headings.size(), 7) << contents.toStdString();
    int factor = 0;
    for (const char *tab :
         {"Horizontal", "Vertical", "Distance", "Asymmetric", "Frequency", "Coupling"}) {
        const QString heading = QStringLiteral("3.%1 %2").arg(++factor).arg(QLatin1String(tab));
        EXPECT_TRUE(headings.contains(heading)) << heading.toStdString();
    }
    EXPECT_TRUE(headings.contains(QStringLiteral("References"))) << contents.toStdString();
}

TEST_F(ManualTest, ShowsTheIllustrationsAndTheLogo)
{
    // pdfimages -list: "page num type width height ..." per picture.
    const QString list = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), kManual});
    std::set<std::pair<int, int>> sizes;
    for (const QString &line : list.split(QLatin1Char('\n'))) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() > 4 && columns.at(2) == QLatin1String("image")) {
            sizes.insert({columns.at(3).toInt(), columns.at(4).toInt()});
        }
    }
    // The manual's renderings of frame1..frame4 and of the logo.
    for (const auto &size : {std::pair{1158, 519},
                             std::pair{1200, 711},
                             std::pair{1455, 525},
                             std::pair{1455, 546},
                             std::pair{412, 500}}) {
        EXPECT_EQ(sizes.count(size), 1u) << size.first << " x " << size.second << " missing";
    }
}

TEST_F(ManualTest, WorkedExampleIsTheProgramsOwn)
{
    Fresh fresh;
    Assessment &a = fresh.assessment;
    expectInManual(a.text(Field::lblLC) + " kg");

    const std::pair<Field, const char *> measurements[] = {{Field::txtFrame1HL, "40"},
                                                           {Field::txtFrame2VL, "50"},
                                                           {Field::txtFrame3VTDV, "50"},
                                                           {Field::txtFrame4AA, "30"}};
    for (const auto &[field, value] : measurements) {
        a.setText(field, value);
        a.lostFocus(field);
    }
    a.updownFrame5_UpClick();
    a.updownFrame5_UpClick();
    a.click(Option::optFrame6Fair);
    a.setText(Field::txtWeightHandled, "12");

    expectInManual("HM " + a.text(Field::txtFrame1HM));
    expectInManual("VM " + a.text(Field::txtFrame2VM));
    expectInManual("DM " + a.text(Field::txtFrame3DM));
    expectInManual("AM " + a.text(Field::txtFrame4AM));
    expectInManual("FM " + a.text(Field::txtFrame5FM));
    expectInManual("CM " + a.text(Field::txtFrame6CM));
    expectInManual("RWL " + a.text(Field::lblRWLResult) + " kg");
    expectInManual("LI " + a.text(Field::lblLIResult));
    EXPECT_TRUE(fresh.host.messages.empty());
}

TEST_F(ManualTest, QuotesEveryLimitMessage)
{
    for (Field field :
         {Field::txtFrame1HL, Field::txtFrame2VL, Field::txtFrame3VTDV, Field::txtFrame4AA}) {
        Fresh fresh;
        fresh.assessment.setText(field, "999");
        fresh.assessment.lostFocus(field);
        ASSERT_EQ(fresh.host.messages.size(), 1u) << sarkelo::fieldName(field);
        expectInManual(fresh.host.messages.front());
        // The field then holds the limit, which the manual names too.
        expectInManual("the field is set to " + fresh.assessment.text(field));
    }
}

// The four pages with two modes, as the manual names their measurements.
struct ApproximatedPage
{
    Option general;
    Option choices[3]; // Good, Fair, Poor
    Field measurement;
    Field multiplier;
    const char *symbol;     // "H"
    const char *multiplied; // "HM"
    const char *unit;       // written after the value: " cm"
};
const ApproximatedPage kApproximatedPages[] = {
    {Option::optFrame1General,
     {Option::optFrame1Option1, Option::optFrame1Option2, Option::optFrame1Option3},
     Field::txtFrame1HL,
     Field::txtFrame1HM,
     "H",
     "HM",
     " cm"},
    {Option::optFrame2General,
     {Option::optFrame2Option1, Option::optFrame2Option2, Option::optFrame2Option3},
     Field::txtFrame2VL,
     Field::txtFrame2VM,
     "V",
     "VM",
     " cm"},
    {Option::optFrame3General,
     {Option::optFrame3Option1, Option::optFrame3Option2, Option::optFrame3Option3},
     Field::txtFrame3VTDV,
     Field::txtFrame3DM,
     "D",
     "DM",
     " cm"},
    {Option::optFrame4General,
     {Option::optFrame4Option1, Option::optFrame4Option2, Option::optFrame4Option3},
     Field::txtFrame4AA,
     Field::txtFrame4AM,
     "A",
     "AM",
     "\u00b0"},
};

// What a choice writes: its representative measurement and its fixed multiplier.
std::pair<std::string, std::string> choiceTexts(const ApproximatedPage &page, Option choice)
{
    RecordingHost host;
    Assessment assessment{host};
    assessment.ApplyStartupDefaults();
    assessment.click(page.general);
    assessment.select(choice);
    return {assessment.text(page.measurement), assessment.text(page.multiplier)};
}

// What the formula makes of a measurement typed in Exact mode.
std::string formulaText(const ApproximatedPage &page, const std::string &measurement)
{
    RecordingHost host;
    Assessment assessment{host};
    assessment.ApplyStartupDefaults();
    assessment.setText(page.measurement, measurement);
    assessment.lostFocus(page.measurement);
    EXPECT_TRUE(host.messages.empty()) << measurement;
    return assessment.text(page.multiplier);
}

TEST_F(ManualTest, ApproximationTablesHoldTheChoicesValues)
{
    for (const ApproximatedPage &page : kApproximatedPages) {
        for (Option choice : page.choices) {
            // A row of the table: choice, measurement written, multiplier, what it stands for.
            const auto [measurement, multiplier] = choiceTexts(page, choice);
            expectInManual(measurement + " " + multiplier + " ");
        }
    }
}

TEST_F(ManualTest, FairAndPoorAreDescribedByTheValuesTheyWrite)
{
    for (const ApproximatedPage &page : kApproximatedPages) {
        for (auto [choice, name] :
             {std::pair{page.choices[1], "Fair"}, std::pair{page.choices[2], "Poor"}}) {
            const auto [measurement, multiplier] = choiceTexts(page, choice);
            expectInManual(std::string(name) + " writes " + page.symbol + " = " + measurement
                           + page.unit + ", " + page.multiplied + " " + multiplier);
        }
    }
    // The heights the Vertical page's choices are compared with: Poor (175 cm) is not a floor
    // lift, and Fair (87.5 cm) is kinder than the shoulders or the knees.
    const ApproximatedPage &vertical = kApproximatedPages[1];
    for (const char *height : {"0", "150", "50"}) {
        expectInManual(std::string("V = ") + height + " cm gives VM "
                       + formulaText(vertical, height));
    }
}

TEST_F(ManualTest, FixedMultipliersAreTheFormulaCutToThreeDecimals)
{
    for (const ApproximatedPage &page : kApproximatedPages) {
        for (Option choice : page.choices) {
            const auto [measurement, fixed] = choiceTexts(page, choice);
            const std::string exact = formulaText(page, measurement);
            const std::size_t point = fixed.find('.');
            EXPECT_TRUE(point == std::string::npos || fixed.size() - point - 1 <= 3) << fixed;
            const double cut = std::stod(exact) - std::stod(fixed);
            EXPECT_GT(cut, -1e-12) << page.symbol << " = " << measurement << ": " << exact;
            EXPECT_LT(cut, 0.001) << page.symbol << " = " << measurement << ": " << exact;
        }
    }
    // The manual's own example of the difference.
    const ApproximatedPage &horizontal = kApproximatedPages[0];
    expectInManual("the formula at 31.5 cm gives " + formulaText(horizontal, "31.5"));
}

TEST_F(ManualTest, FrequencyAndCouplingTablesMatchTheProgram)
{
    // The manual's columns: Short, Medium, Long, each Stooping then Not Stooping.
    const Option durations[]
        = {Option::optFrame5Short, Option::optFrame5Medium, Option::optFrame5Long};
    const Option locations[] = {Option::optFrame5Stooping, Option::optFrame5NotStooping};
    Fresh fresh;
    Assessment &a = fresh.assessment;
    for (int row = 0; row < 18; ++row) {
        std::string line = a.text(Field::txtFrame5Frequency);
        for (Option duration : durations) {
            for (Option location : locations) {
                a.select(duration);
                a.select(location);
                line += " " + a.text(Field::txtFrame5FM);
            }
        }
        expectInManual(line + " ");
        a.updownFrame5_UpClick();
    }

    for (auto [coupling, name] : {std::pair{Option::optFrame6Good, "Good"},
                                  std::pair{Option::optFrame6Fair, "Fair"},
                                  std::pair{Option::optFrame6Poor, "Poor"}}) {
        a.select(coupling);
        a.select(Option::optFrame6Stooping);
        std::string line = std::string(name) + " " + a.text(Field::txtFrame6CM);
        a.select(Option::optFrame6NotStooping);
        expectInManual(line + " " + a.text(Field::txtFrame6CM) + " ");
    }
}

} // namespace

// The job analysis chapter states each unit system's constants and limits as the equation holds
// them.
TEST_F(ManualTest, JobRulesQuoteTheEquationsConstants)
{
    namespace eq = sarkelo::equation;
    const auto n = [](double value) { return sarkelo::numberToText(value); };
    for (const auto &[units, length, weight] :
         {std::tuple{eq::Units::Metric, " cm", " kg"}, std::tuple{eq::Units::Us, " in", " lb"}}) {
        const eq::UnitSystem &s = eq::unitSystem(units);
        expectInManual(n(s.loadConstant) + weight);
        expectInManual(n(s.horizontalNumerator) + "/H; 1 below " + n(s.horizontalMin) + length
                       + "; 0 above " + n(s.horizontalMax) + length);
        expectInManual(n(s.verticalCoefficient) + " |V \u2212 " + n(s.verticalOptimum)
                       + "|; 0 above " + n(s.verticalMax) + length);
        expectInManual("0.82 + " + n(s.distanceNumerator) + "/D; 1 below " + n(s.distanceMin)
                       + length + "; 0 above " + n(s.distanceMax) + length);
    }
    expectInManual(std::string("1 \u2212 0.0032 A; 0 above 135\u00B0"));
}

// The table of Sarkelo's rules gives each of the engine's own rules with the reason the engine
// holds for it, word for word, and says how every source is named.
TEST_F(ManualTest, ListsEachOfSarkelosRulesWithItsReason)
{
    namespace job = sarkelo::job;
    for (int i = 0; i < static_cast<int>(job::Rule::Count); ++i) {
        const auto rule = static_cast<job::Rule>(i);
        if (job::source(rule) == sarkelo::Source::Sarkelo) {
            expectInManual(std::string(job::reason(rule)));
        }
    }
    for (const std::string_view source : sarkelo::kSourceNames) {
        expectInManual(std::string(source));
    }
}

// The chapter on where the equation does not apply lists the engine's conditions, as the job
// programs ask them, each with its figures.
TEST_F(ManualTest, ListsTheConditionsTheJobProgramsAsk)
{
    const auto table = sarkelo::job::conditionTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        expectInManual(std::string(table[i].manual) + (i + 1 == table.size() ? "." : ";"));
    }
}

// The limits the readers hold to are stated as the programs are built with them.
TEST_F(ManualTest, StatesTheLimitsOfWhatIsRead)
{
    expectInManual(std::string("9.5 Limits"));
    expectInManual(std::to_string(sarkelo::job::kMaxFileBytes >> 20U)
                   + " MiB, a regular file only");
    expectInManual(std::to_string(sarkelo::job::kMaxTasks) + ": more is a task list");
    expectInManual(std::to_string(sarkelo::job::kShownNameChars) + " characters, then an ellipsis");
}

// The job window's scenarios as a practitioner uses them: the scenarios compared side by side,
// a proposal made from What to Change or from a what-if, the scenario's date and notes, and the
// results exported and printed with every scenario, as sarkelo-cli writes them.

#include "comparepanel.h"
#include "comparison.h"
#include "jobchart.h"
#include "jobreport.h"
#include "jobwindowfixture.h"
#include "resultstext.h"
#include "tasktablemodel.h"
#include "tasktableview.h"
#include "whatifpanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QUndoStack>

#include <compare.h>
#include <nlohmann/json.hpp>
#include <redesign.h>

namespace sarkelo::jobwin {
namespace {

std::string exampleText()
{
    QFile example(QStringLiteral(SARKELO_SCENARIOS));
    EXPECT_TRUE(example.open(QIODevice::ReadOnly));
    return example.readAll().toStdString();
}

job::JobFile exampleFile()
{
    auto read = job::readJobFile(exampleText());
    EXPECT_TRUE(std::holds_alternative<job::JobFile>(read));
    return std::get<job::JobFile>(read);
}

class ScenarioWindowTest : public JobWindowOnFile
{
protected:
    void showTab(const QString &title)
    {
        auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("resultTabs"));
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i).remove(u'&') == title) {
                tabs->setCurrentIndex(i);
                return;
            }
        }
        FAIL() << "no tab " << title.toStdString();
    }

    job::JobFile savedFile() const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        auto read = job::readJobFile(file.readAll().toStdString());
        EXPECT_TRUE(std::holds_alternative<job::JobFile>(read));
        return std::holds_alternative<job::JobFile>(read) ? std::get<job::JobFile>(read)
                                                          : job::JobFile{};
    }

    const Draft &draft() { return window->document()->draft(); }
};

TEST_F(ScenarioWindowTest, TheScenariosSideBySideShowTheEnginesComparison)
{
    openOn(exampleText());
    showTab(QStringLiteral("Scenarios Side by Side"));
    const job::JobFile file = exampleFile();
    const job::Comparison comparison = job::compare(file);
    auto *table = window->compare()->table();
    ASSERT_EQ(table->rowCount(), static_cast<int>(comparison.rows.size()) + 1);
    // The sub-task, the baseline, then each later scenario with what changed from the baseline.
    ASSERT_EQ(table->columnCount(), 1 + 1 + 2 * (static_cast<int>(file.scenarios.size()) - 1));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("As found"));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("Lift table"));

    const int jobRow = table->rowCount() - 1;
    int changedCells = 0;
    for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
        const int column = s == 0 ? 1 : static_cast<int>(2 * s);
        const QString cli = table->item(jobRow, column)->text();
        EXPECT_TRUE(cli.startsWith(QString::fromStdString(
            output::cliChangeText(comparison.results[0], comparison.results[s], s == 0))))
            << cli.toStdString();
        EXPECT_EQ(table->item(jobRow, column)->background().color(),
                  bandColour(comparison.results[s].interpretation.fiveBands));
        for (std::size_t r = 0; s > 0 && r < comparison.rows.size(); ++r) {
            const job::ComparedTask &here = comparison.rows[r].scenarios[s];
            const job::ComparedTask &base = comparison.rows[r].scenarios[0];
            QStringList expected;
            for (const job::Field field : here.changed) {
                expected << QString::fromStdString(
                    output::changeText(file.scenarios[0].tasks[static_cast<std::size_t>(base.task)],
                                       file.scenarios[s].tasks[static_cast<std::size_t>(here.task)],
                                       field,
                                       file.job.units));
            }
            QTableWidgetItem *cell = table->item(static_cast<int>(r), column + 1);
            EXPECT_EQ(cell->text(), expected.join(u'\n')) << r << ", " << s;
            // What differs stands out; an unchanged sub-task does not.
            EXPECT_EQ(cell->font().bold(), !expected.isEmpty());
            changedCells += expected.isEmpty() ? 0 : 1;
        }
    }
    EXPECT_GT(changedCells, 0);

    // One bar per scenario, its CLI in its band.
    const std::vector<ChartBar> &bars = window->compare()->chart()->bars();
    ASSERT_EQ(bars.size(), file.scenarios.size());
    for (std::size_t s = 0; s < bars.size(); ++s) {
        EXPECT_EQ(bars[s].value, *comparison.results[s].cli);
        EXPECT_EQ(bars[s].band, comparison.results[s].interpretation.fiveBands);
    }

    // An edit of the baseline, while the comparison is shown, is compared at once.
    Draft after = draft();
    after.rows[0].cells[ColWeight] = QStringLiteral("1");
    window->document()->edit(after, QStringLiteral("Weight"));
    job::JobFile lighter = file;
    lighter.scenarios[0].tasks[0].weight = 1;
    const job::Comparison again = job::compare(lighter);
    EXPECT_TRUE(table->item(jobRow, 2)->text().startsWith(
        QString::fromStdString(output::cliChangeText(again.results[0], again.results[1], false))));

    // With a cell to finish there is nothing to compare, and the panel says why.
    after.rows[0].cells[ColWeight] = QStringLiteral("heavy");
    window->document()->edit(after, QStringLiteral("Weight"));
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(bars.empty());
    EXPECT_TRUE(window->compare()
                    ->findChild<QLabel *>(QStringLiteral("compareStatus"))
                    ->text()
                    .contains(QStringLiteral("cells to finish")));
}

TEST_F(ScenarioWindowTest, TheScenariosDateAndNotesAreEditedUndoablyAndSaved)
{
    openOn(exampleText());
    showTab(QStringLiteral("Scenarios Side by Side"));
    auto *date = window->compare()->findChild<QLineEdit *>(QStringLiteral("scenarioDate"));
    auto *notes = window->compare()->findChild<QPlainTextEdit *>(QStringLiteral("scenarioNotes"));
    ASSERT_TRUE(date && notes);
    EXPECT_EQ(date->text(), QStringLiteral("2026-03-02"));

    // A date that is no date is named with its scenario, and nothing can be compared.
    date->setText(QStringLiteral("2026-02-30"));
    Q_EMIT date->textEdited(date->text());
    auto *problem = window->findChild<QLabel *>(QStringLiteral("scenarioProblem"));
    ASSERT_NE(problem, nullptr);
    EXPECT_TRUE(problem->text().contains(QStringLiteral("date"))) << problem->text().toStdString();
    EXPECT_EQ(window->compare()->table()->rowCount(), 0);

    date->setText(QStringLiteral("2026-03-03"));
    Q_EMIT date->textEdited(date->text());
    notes->setPlainText(QStringLiteral("Measured on the early shift."));
    EXPECT_GT(window->compare()->table()->rowCount(), 0);
    ASSERT_TRUE(window->save());
    job::JobFile file = savedFile();
    ASSERT_EQ(file.scenarios.size(), 3U);
    EXPECT_EQ(file.scenarios[0].date, "2026-03-03");
    EXPECT_EQ(file.scenarios[0].notes, "Measured on the early shift.");

    // Typing merges into one step a field; undoing both brings the file's fields back.
    window->document()->undoStack()->undo();
    window->document()->undoStack()->undo();
    EXPECT_EQ(date->text(), QStringLiteral("2026-03-02"));
    EXPECT_EQ(notes->toPlainText(), QString::fromStdString(exampleFile().scenarios[0].notes));
}

TEST_F(ScenarioWindowTest, TickedChangesBecomeAProposalInOneStep)
{
    job::JobFile example = exampleFile();
    openOn(job::writeJob(job::scenarioJob(example, 0)));
    showTab(QStringLiteral("What to Change"));
    auto *target = window->findChild<QComboBox *>(QStringLiteral("cboCliTarget"));
    auto *changes = window->findChild<QListWidget *>(QStringLiteral("jobChangesList"));
    auto *propose = window->findChild<QPushButton *>(QStringLiteral("proposalFromChanges"));
    ASSERT_TRUE(target && changes && propose);
    const job::Job baseline = *window->document()->evaluation().compiled.job;
    const double before = *window->document()->evaluation().job->cli;

    // The first target that needs a change, and its changes as the engine gives them.
    job::JobRedesign redesign;
    for (int i = 0; i < target->count() && redesign.changes.empty(); ++i) {
        target->setCurrentIndex(i);
        redesign
            = job::redesignJob(baseline, job::evaluate(baseline), target->currentData().toDouble());
    }
    ASSERT_FALSE(redesign.changes.empty());
    std::vector<QListWidgetItem *> tickable;
    for (int i = 0; i < changes->count(); ++i) {
        // A change shows a box to tick; the lines around the changes show none.
        if (changes->item(i)->data(Qt::CheckStateRole).isValid()) {
            tickable.push_back(changes->item(i));
        }
    }
    ASSERT_EQ(tickable.size(), redesign.changes.size());
    EXPECT_FALSE(propose->isEnabled());

    // One change alone: the proposal's CLI meets the target, evaluated afresh.
    const std::size_t pick = tickable.size() - 1;
    tickable[pick]->setCheckState(Qt::Checked);
    ASSERT_TRUE(propose->isEnabled());
    propose->click();
    ASSERT_EQ(draft().scenarios.size(), 2U);
    EXPECT_EQ(draft().current, 1U);
    EXPECT_EQ(draft().scenarios[1].kind, job::ScenarioKind::Proposal);
    const Evaluation &evaluation = window->document()->evaluation();
    ASSERT_TRUE(evaluation.job && evaluation.job->cli);
    EXPECT_LE(*evaluation.job->cli, redesign.target);
    EXPECT_EQ(job::evaluate(*evaluation.compiled.job).cli,
              job::evaluate(job::withChanges(baseline, {redesign.changes[pick]})).cli);
    EXPECT_TRUE(
        QString::fromStdString(draft().scenarios[1].notes)
            .contains(QString::fromStdString(job::describe(redesign.changes[pick], baseline))));
    // The baseline is as it was, and the step undoes as one.
    ASSERT_TRUE(evaluation.compiled.file);
    EXPECT_EQ(job::evaluate(job::scenarioJob(*evaluation.compiled.file, 0)).cli, before);
    window->document()->undoStack()->undo();
    EXPECT_TRUE(draft().scenarios.empty() || draft().scenarios.size() == 1U);
    EXPECT_EQ(*window->document()->evaluation().job->cli, before);
}

TEST_F(ScenarioWindowTest, AWhatIfIsKeptAsAProposalAndTheScenarioShownStays)
{
    job::JobFile example = exampleFile();
    openOn(job::writeJob(job::scenarioJob(example, 0)));
    window->table()->setCurrentIndex(window->model()->index(2, ColWeight));
    showTab(QStringLiteral("What to Change"));
    WhatIfPanel *panel = window->whatIf();
    ASSERT_EQ(panel->row(), 2);
    Draft tried = panel->scratch()->draft();
    tried.rows[2].cells[ColWeight] = QStringLiteral("6");
    panel->scratch()->edit(tried, QStringLiteral("Weight"));
    auto *keep = panel->findChild<QPushButton *>(QStringLiteral("btnKeepWhatIf"));
    ASSERT_NE(keep, nullptr);
    ASSERT_TRUE(keep->isEnabled());
    keep->click();

    ASSERT_EQ(draft().scenarios.size(), 2U);
    EXPECT_EQ(draft().current, 1U);
    EXPECT_EQ(draft().rows[2].cells[ColWeight], QStringLiteral("6"));
    ASSERT_TRUE(window->save());
    const job::JobFile saved = savedFile();
    ASSERT_EQ(saved.scenarios.size(), 2U);
    EXPECT_EQ(saved.scenarios[0].tasks[2].weight, example.scenarios[0].tasks[2].weight);
    EXPECT_EQ(saved.scenarios[1].tasks[2].weight, 6);
}

TEST_F(ScenarioWindowTest, ExportsAndPrintsCompareEveryScenarioAsTheCommandDoes)
{
    openOn(exampleText());
    const job::JobFile file = exampleFile();

    prompts.savePath = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(window->exportTo(ExportFormat::Pdf));
    const QString reference = dir.filePath(QStringLiteral("reference.pdf"));
    {
        QFile out(reference);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(
            output::reportPdf(file, job::compare(file), output::Paper::A4)));
    }
    const QString exported = pdfText(prompts.savePath);
    EXPECT_TRUE(exported.contains(QStringLiteral("Before and after")));
    EXPECT_TRUE(exported.contains(QStringLiteral("Lift table installed")));
    EXPECT_EQ(exported, pdfText(reference));

    prompts.savePath = dir.filePath(QStringLiteral("rows.csv"));
    ASSERT_TRUE(window->exportTo(ExportFormat::Csv));
    QFile csv(prompts.savePath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString rows = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(rows.startsWith(QStringLiteral("scenario,")));
    for (const job::Scenario &scenario : file.scenarios) {
        EXPECT_TRUE(
            rows.contains(QStringLiteral("\n%1,").arg(QString::fromStdString(scenario.name))))
            << scenario.name;
    }

    prompts.printPath = dir.filePath(QStringLiteral("printed.pdf"));
    ASSERT_TRUE(window->print());
    EXPECT_TRUE(pdfText(prompts.printPath).contains(QStringLiteral("Before and after")));

    // A scenario with a cell to finish keeps the whole job from its results, and says which.
    auto *shown = window->findChild<QComboBox *>(QStringLiteral("scenarioShown"));
    ASSERT_NE(shown, nullptr);
    Q_EMIT shown->activated(2);
    Draft after = draft();
    after.rows[0].cells[ColWeight] = QString();
    window->document()->edit(after, QStringLiteral("Weight"));
    Q_EMIT shown->activated(0);
    prompts.errors.clear();
    prompts.savePath = dir.filePath(QStringLiteral("never.pdf"));
    EXPECT_FALSE(window->exportTo(ExportFormat::Pdf));
    EXPECT_FALSE(QFile::exists(prompts.savePath));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("Lift table installed")))
        << prompts.errors[0].toStdString();
}

// A damaged scenario after the baseline opens as the rest of the job, with a word naming it; the
// file keeps it until the job is saved over it.
TEST_F(ScenarioWindowTest, ADamagedScenarioIsNamedAndTheRestOpens)
{
    auto json = nlohmann::json::parse(exampleText());
    json["scenarios"][2]["kind"] = "baseline";
    openOn(json.dump());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(
        QStringLiteral("scenarios[2] \"Lift table installed\": kind: must be")))
        << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("this scenario was left out")));
    EXPECT_EQ(scenarioNames(draft()),
              (QStringList{QStringLiteral("As found"), QStringLiteral("Lift table")}));
    EXPECT_FALSE(window->document()->isModified());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Lift table installed"));
}

} // namespace
} // namespace sarkelo::jobwin

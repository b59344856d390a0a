/*
 * Tests for the draft layer of the job window. It covers reading typed numbers and frequencies,
 * compiling rows of cell text into a job with one issue per bad cell, unit conversion, the JSON
 * recovery copy, scenarios carried through a saved file, tab-separated clipboard text, table-model
 * edits with undo, and the results HTML. A Draft holds text cells, so invalid input survives every
 * step. compile and evaluateDraft turn that text into a job plus issues. JobDocument owns the
 * draft and an undo stack, and TaskTableModel makes every edit through it, so each model call
 * becomes an undoable step.
 */
#include "draft.h"

#include "jobdocument.h"
#include "jobfile.h"
#include "qtgtest.h"
#include "resultstext.h"
#include "tasktablemodel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <variant>

namespace sarkelo::jobwin {
namespace {

// Fills cells in column order starting at column 0; columns not listed keep whatever TaskRow gives
// them by default.
TaskRow row(std::initializer_list<const char *> cells)
{
    TaskRow made;
    int column = 0;
    for (const char *cell : cells) {
        made.cells[static_cast<std::size_t>(column++)] = QString::fromUtf8(cell);
    }
    return made;
}

// Two sub-tasks: a shelf lift with significant control at the destination, and a floor lift
// with D given and no destination.
Draft twoTasks()
{
    Draft draft;
    draft.fields.title = QStringLiteral("Packing line");
    draft.fields.duration = job::Duration::Moderate;
    // The cells read, in column order: name Shelf, weight 12, max weight empty, frequency 2,
    // origin 30/70/0 with good coupling, control yes, destination 45/140/30 with fair coupling,
    // and distance empty, since a destination is given.
    draft.rows.append(row(
        {"Shelf", "12", "", "2", "30", "70", "0", "good", "yes", "45", "140", "30", "fair", ""}));
    // Row 1 has a max weight of 10, frequency 0.5, poor origin coupling, control no and no
    // destination, so its distance of 60 must be typed.
    draft.rows.append(
        row({"Floor", "8.5", "10", "0.5", "40", "10", "15", "poor", "no", "", "", "", "", "60"}));
    return draft;
}

// A leading minus is accepted only when the value comes to zero. A comma reads as the decimal
// point. A second separator, inf, nan or a trailing unit each yields no number.
TEST(DraftNumbers, ReadsWhatPeopleTypeAndRejectsTheRest)
{
    struct Case
    {
        const char *text;
        std::optional<double> number;
    };
    const Case cases[] = {
        {"12", 12.0},
        {" 12.5 ", 12.5},
        {"12,5", 12.5},
        {"-3", std::nullopt}, // a measurement is 0 or more
        {"-0", 0.0},
        {"1e2", 100.0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,2,3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"12kg", std::nullopt},
    };
    for (const Case &c : cases) {
        // Streaming c.text names the failing input in the report.
        EXPECT_EQ(parseNumber(QString::fromUtf8(c.text)), c.number) << c.text;
    }
}

// Frequencies are integer millionths, so 0.2 is exactly 200'000 with no binary rounding. A seventh
// significant decimal such as 0.0000001 has no millionth to land on and is refused, while trailing
// zeros as in 0.5000000 are accepted. A lone dot is refused, but 15. reads as 15.
TEST(DraftNumbers, FrequenciesAreExactMillionths)
{
    struct Case
    {
        const char *text;
        std::optional<job::Frequency> millionths;
    };
    const Case cases[] = {
        {"2", 2'000'000},
        {"0.2", 200'000},
        {".5", 500'000},
        {"1,25", 1'250'000},
        {"0.000001", 1},
        {"0.0000001", std::nullopt},
        {"-1", std::nullopt},
        {"1e1", 10'000'000},
        {"0.5000000", 500'000},
        {"", std::nullopt},
        {".", std::nullopt},
        {"15.", 15'000'000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parseFrequency(QString::fromUtf8(c.text)), c.millionths) << c.text;
    }
}

TEST(DraftNumbers, NumberTextsReadBackAsTheSameDouble)
{
    // numberText must give enough digits for parseNumber to return the identical double, including
    // for 1/3 and 1e-7.
    for (const double value : {0.1, 1.0 / 3.0, 12.0, 39.37007874015748, 1e-7}) {
        EXPECT_EQ(parseNumber(numberText(value)), value);
    }
    // Whole numbers print without a decimal point.
    EXPECT_EQ(numberText(12.0), QStringLiteral("12"));
}

TEST(DraftCompile, AValidDraftIsTheJobItDescribes)
{
    const Compiled compiled = compile(twoTasks());
    // gtest evaluates the streamed message only when the assertion fails, so front() is never
    // called on an empty list.
    ASSERT_TRUE(compiled.issues.empty()) << compiled.issues.front().message.toStdString();
    ASSERT_TRUE(compiled.job);
    const job::Job &job = *compiled.job;
    ASSERT_EQ(job.tasks.size(), 2U);
    EXPECT_EQ(job.duration, job::Duration::Moderate);
    // The frequency cell "2" becomes 2 × 1'000'000 millionths.
    EXPECT_EQ(job.tasks[0].frequency, 2'000'000);
    EXPECT_TRUE(job.tasks[0].significantControl);
    ASSERT_TRUE(job.tasks[0].destination);
    EXPECT_EQ(job.tasks[0].destination->coupling, job::Coupling::Fair);
    // Empty cells become absent optionals, not zeros.
    EXPECT_FALSE(job.tasks[0].distance);
    EXPECT_FALSE(job.tasks[0].maxWeight);
    EXPECT_EQ(job.tasks[1].maxWeight, 10.0);
    EXPECT_FALSE(job.tasks[1].destination);
    EXPECT_EQ(job.tasks[1].distance, 60.0);
    EXPECT_EQ(job.tasks[1].origin.coupling, job::Coupling::Poor);

    // Back to a draft and through the file: nothing is lost on the way.
    const Draft again = draftFromJob(job);
    const Compiled recompiled = compile(again);
    ASSERT_TRUE(recompiled.job);
    EXPECT_EQ(job::writeJob(*recompiled.job), job::writeJob(job));
}

TEST(DraftCompile, EachBadCellIsNamedAndTheOtherRowsStillEvaluate)
{
    Draft draft = twoTasks();
    draft.rows[0].cells[ColOriginH] = QStringLiteral("thirty");
    draft.rows[0].cells[ColDestCoupling] = QStringLiteral("sticky");
    // Besides the blank distance, row 1 is left intact, so only that cell is flagged in it.
    draft.rows[1].cells[ColDistance] = QString(); // no destination: D is needed
    draft.fields.date = QStringLiteral("13/12/2026");
    draft.rows.append(
        row({"Negative", "-4", "", "1", "30", "70", "0", "good", "no", "", "", "", "", "30"}));

    const Evaluation evaluation = evaluateDraft(draft);
    EXPECT_FALSE(evaluation.job);
    std::set<std::pair<int, int>> cells;
    bool dateNamed = false;
    for (const Issue &issue : evaluation.compiled.issues) {
        cells.insert({issue.row, issue.column});
        dateNamed = dateNamed || issue.path() == QLatin1String("date");
        EXPECT_FALSE(issue.message.isEmpty());
    }
    const std::set<std::pair<int, int>> expected{
        {0, ColOriginH}, {0, ColDestCoupling}, {1, ColDistance}, {2, ColWeight}, {-1, -1}};
    EXPECT_EQ(cells, expected);
    EXPECT_TRUE(dateNamed);

    // A row that is fine on its own shows its results while the others are being mended.
    Draft oneBad = twoTasks();
    oneBad.rows[0].cells[ColWeight] = QStringLiteral("x");
    // evaluation.rows has one entry per draft row; a row with any bad cell gets none, while the
    // others are evaluated as if alone.
    const Evaluation partial = evaluateDraft(oneBad);
    ASSERT_EQ(partial.rows.size(), 2U);
    EXPECT_FALSE(partial.rows[0]);
    ASSERT_TRUE(partial.rows[1]);
    // The expected result is the Floor task compiled on its own, in a one-task job with the same
    // duration.
    job::Job alone;
    alone.duration = job::Duration::Moderate;
    alone.tasks = {compile(twoTasks()).job->tasks[1]};
    EXPECT_EQ(partial.rows[1]->stli, job::evaluateTask(alone, alone.tasks[0]).stli);
}

TEST(DraftCompile, WholeJobRulesMarkTheirCells)
{
    Draft draft = twoTasks();
    draft.rows[1].cells[ColName] = QStringLiteral("Shelf");
    // A repeated sub-task name is reported on the name column.
    const Compiled duplicate = compile(draft);
    ASSERT_FALSE(duplicate.issues.empty());
    EXPECT_EQ(duplicate.issues.front().column, ColName);

    Draft controlAlone = twoTasks();
    controlAlone.rows[1].cells[ColControl] = QStringLiteral("yes"); // no destination
    const Compiled control = compile(controlAlone);
    // Exactly one issue: significant control is refused where the row has no destination, and
    // nothing else in the row is wrong.
    ASSERT_EQ(control.issues.size(), 1U);
    EXPECT_EQ(control.issues.front().row, 1);
    EXPECT_EQ(control.issues.front().column, ColControl);

    // An empty draft compiles to no job.
    EXPECT_FALSE(compile(Draft{}).job);
}

TEST(DraftUnits, ConversionKeepsEveryDigitAndLeavesAnglesAndTexts)
{
    Draft draft = twoTasks();
    draft.rows[1].cells[ColOriginH] = QStringLiteral("forty");
    // Lengths divide by 2.54 and weights by 0.45359237. The angle and frequency cells stay as
    // typed, text that is not a number stays untouched, and empty cells stay empty.
    const Draft us = convertUnits(draft, job::Units::Us);
    EXPECT_EQ(us.fields.units, job::Units::Us);
    EXPECT_NEAR(*parseNumber(us.rows[0].cells[ColOriginH]), 30.0 / 2.54, 1e-12);
    EXPECT_NEAR(*parseNumber(us.rows[0].cells[ColWeight]), 12.0 / 0.45359237, 1e-12);
    EXPECT_EQ(us.rows[0].cells[ColDestA], QStringLiteral("30"));
    EXPECT_EQ(us.rows[0].cells[ColFrequency], QStringLiteral("2"));
    EXPECT_EQ(us.rows[1].cells[ColOriginH], QStringLiteral("forty"));
    EXPECT_EQ(us.rows[0].cells[ColMaxWeight], QString());
    // Converting back yields the original digits exactly, not a near value with binary noise.
    const Draft back = convertUnits(us, job::Units::Metric);
    EXPECT_EQ(back.rows[0].cells[ColOriginV], QStringLiteral("70")) << "there and back is exact";
    EXPECT_EQ(back.rows[0].cells[ColWeight], QStringLiteral("12"));
}

// A converted number shows its decimal value, never the noise of its binary form.
TEST(DraftUnits, ConvertedNumbersReadCleanly)
{
    Draft draft;
    draft.fields.units = job::Units::Us;
    TaskRow row;
    row.cells[ColWeight] = QStringLiteral("6");
    row.cells[ColOriginH] = QStringLiteral("10");
    draft.rows.push_back(row);
    // 6 lb × 0.45359237 is exactly 2.72155422 kg, and 10 in × 2.54 is 25.4 cm, so neither shows
    // extra digits.
    const Draft metric = convertUnits(draft, job::Units::Metric);
    EXPECT_EQ(metric.rows[0].cells[ColWeight], QStringLiteral("2.72155422"));
    EXPECT_EQ(metric.rows[0].cells[ColOriginH], QStringLiteral("25.4"));
}

TEST(DraftRecovery, TheCopyKeepsInvalidCellsExactly)
{
    Draft draft = twoTasks();
    draft.rows[0].cells[ColOriginH] = QStringLiteral("thirty\tish");
    draft.fields.units = job::Units::Us;
    draft.fields.notes = QStringLiteral("two\nlines");
    // The JSON copy keeps unparsable text, tabs, newlines and the units choice unchanged.
    EXPECT_EQ(draftFromJson(draftToJson(draft)), draft);
    // An object without the recovery fields yields no draft.
    EXPECT_FALSE(draftFromJson(QJsonObject{}));
}

// A job of scenarios opens on its baseline and keeps every other scenario through an edit, a
// change of units, the recovery copy and a save.
TEST(DraftScenarios, EveryScenarioSurvivesTheWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pallet.sarkelo-job"));
    // Working on a copy in a temporary folder lets the test save without touching the shared
    // scenarios file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SARKELO_SCENARIOS), path));
    JobDocument document;
    // open returns an empty string on success and a message otherwise.
    ASSERT_TRUE(document.open(path).isEmpty());
    ASSERT_EQ(document.draft().scenarios.size(), 3U);
    EXPECT_EQ(document.draft().rows[2].cells[ColDestV], QStringLiteral("15"));

    Draft edited = document.draft();
    edited.rows[2].cells[ColDestV] = QStringLiteral("20");
    document.edit(edited, QStringLiteral("Edit"));
    // A compiled file exists only when every scenario, not just the shown one, is complete.
    ASSERT_TRUE(document.evaluation().compiled.file);
    ASSERT_TRUE(document.saveTo(path).isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto read = job::readJobFile(file.readAll().toStdString());
    ASSERT_TRUE(std::holds_alternative<job::JobFile>(read))
        << std::get<job::FileError>(read).text();
    const job::JobFile &saved = std::get<job::JobFile>(read);
    ASSERT_EQ(saved.scenarios.size(), 3U);
    // The edit lands in scenario 0, the baseline shown on open; scenario 1 keeps its own 70.
    EXPECT_EQ(saved.scenarios[0].tasks[2].destination->v, 20);
    EXPECT_EQ(saved.scenarios[1].name, "Lift table");
    EXPECT_EQ(saved.scenarios[1].tasks[2].destination->v, 70);
    EXPECT_EQ(saved.scenarios[2].notes.substr(0, 14), "Measured again");

    // The units are the job's: the scenarios not shown are converted as well.
    const Draft us = convertUnits(document.draft(), job::Units::Us);
    // Converting a hidden scenario must give the same cell text as showing it first and then
    // converting.
    EXPECT_EQ(
        QString::fromStdString(us.scenarios[1].tasks[2][job::Field::DestinationV]),
        convertUnits(showScenario(document.draft(), 1), job::Units::Us).rows[2].cells[ColDestV]);
    EXPECT_EQ(draftFromJson(draftToJson(us)), us);

    // A cell left blank in a scenario not shown keeps the job a draft, nothing dropped.
    Draft unfinished = document.draft();
    // Only a hidden scenario is blanked, so the shown baseline still compiles to a job.
    unfinished.scenarios[2].tasks[0][job::Field::Weight].clear();
    document.edit(unfinished, QStringLiteral("Edit"));
    EXPECT_TRUE(document.evaluation().compiled.job);
    EXPECT_FALSE(document.evaluation().compiled.file);
    ASSERT_TRUE(document.saveTo(path).isEmpty());
    // The QFile is closed before it is reopened to read what the second save wrote.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto again = job::readJobFileOrDraft(file.readAll().toStdString());
    // With the file unfinished, the save is read back as a JobDraft that still holds all three
    // scenarios.
    ASSERT_TRUE(std::holds_alternative<job::JobDraft>(again));
    EXPECT_EQ(std::get<job::JobDraft>(again).scenarios.size(), 3U);
}

TEST(TabSeparated, SpreadsheetQuotingRoundTrips)
{
    // Covers an empty cell and cells holding a tab, a newline and quotes, all of which need
    // quoting.
    const QList<QStringList> table{
        {QStringLiteral("a"), QStringLiteral("b c"), QString()},
        {QStringLiteral("tab\there"), QStringLiteral("line\nbreak"), QStringLiteral("say \"hi\"")},
    };
    EXPECT_EQ(parseTabSeparated(writeTabSeparated(table)), table);
    // CRLF line ends are accepted, and the final line end adds no empty row.
    EXPECT_EQ(parseTabSeparated(QStringLiteral("1\t2\r\n3\t4\r\n")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("2")},
                                  {QStringLiteral("3"), QStringLiteral("4")}}));
}

// document is declared before model, so it is built first and destroyed after the model that
// points at it.
class TaskTableModelTest : public ::testing::Test
{
protected:
    JobDocument document;
    TaskTableModel model{&document};
};

TEST_F(TaskTableModelTest, TypingInTheNewRowAddsASubTaskAndUndoTakesItAway)
{
    // An empty document still shows one blank row to type into.
    EXPECT_EQ(model.rowCount(), 1);
    // Typing into that row creates a real sub-task named Task 1, and a new blank row appears below
    // it.
    ASSERT_TRUE(model.setData(model.index(0, ColWeight), QStringLiteral("10"), Qt::EditRole));
    ASSERT_EQ(document.draft().rows.size(), 1);
    EXPECT_EQ(document.draft().rows[0].cells[ColName], QStringLiteral("Task 1"));
    EXPECT_EQ(model.rowCount(), 2);
    // The sub-task is not complete: its required cells say so.
    EXPECT_FALSE(model.issueAt(0, ColFrequency).isEmpty());
    EXPECT_TRUE(model.issueAt(0, ColWeight).isEmpty());
    EXPECT_EQ(model.data(model.index(0, ColFrequency), Qt::ToolTipRole).toString(),
              model.issueAt(0, ColFrequency));
    document.undoStack()->undo();
    EXPECT_TRUE(document.draft().rows.isEmpty());
    // Undoing the only edit returns the document to unmodified.
    EXPECT_FALSE(document.isModified());
}

TEST_F(TaskTableModelTest, RowEditsAreSingleUndoableSteps)
{
    document.reset(twoTasks(), QString());
    // The inserted row at index 1 is named Task 3, after the two existing rows.
    model.addRow(1);
    EXPECT_EQ(document.draft().rows[1].cells[ColName], QStringLiteral("Task 3"));
    // Copies are appended after the existing rows, in index order, with " (copy)" added to the
    // name.
    model.duplicateRows({0, 2});
    QStringList names;
    for (const TaskRow &taskRow : document.draft().rows) {
        names.append(taskRow.cells[ColName]);
    }
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Shelf"),
                           QStringLiteral("Task 3"),
                           QStringLiteral("Floor"),
                           QStringLiteral("Shelf (copy)"),
                           QStringLiteral("Floor (copy)")}));
    // Both selected rows move up one together, so Floor drops below them.
    model.moveSubTasks({3, 4}, -1);
    names.clear();
    for (const TaskRow &taskRow : document.draft().rows) {
        names.append(taskRow.cells[ColName]);
    }
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Shelf"),
                           QStringLiteral("Task 3"),
                           QStringLiteral("Shelf (copy)"),
                           QStringLiteral("Floor (copy)"),
                           QStringLiteral("Floor")}));
    // Moving the top row up changes nothing and adds no undo step; the count of 4 is add,
    // duplicate, move and remove.
    model.moveSubTasks({0}, -1); // already at the top: nothing happens
    model.removeSubTasks({1, 2, 3});
    EXPECT_EQ(document.draft().rows.size(), 2);
    EXPECT_EQ(document.undoStack()->count(), 4);
    while (document.undoStack()->canUndo()) {
        document.undoStack()->undo();
    }
    // Undoing every step restores the starting draft exactly.
    EXPECT_EQ(document.draft(), twoTasks());
}

TEST_F(TaskTableModelTest, PasteFillsFromTheCurrentCellAndAddsRows)
{
    document.reset(twoTasks(), QString());
    // Pasting at row 1 starting from ColWeight, the first line fills weight 9, clears max weight
    // and sets frequency 1; later columns get nothing. The second line has 15 cells, so columns 1
    // to 13 take the first 13, putting 50 in ColDistance. The last two cells are dropped, which
    // makes dropped equal 2, and the extra line adds row 2, named Task 3.
    const int dropped = model.pasteText(
        1,
        ColWeight,
        QStringLiteral("9\t\t1\n7\t8\t3\t1\t2\t3\tfair\tno\t\t\t\t\t50\textra\tmore\n"));
    EXPECT_EQ(dropped, 2);
    ASSERT_EQ(document.draft().rows.size(), 3);
    EXPECT_EQ(document.draft().rows[1].cells[ColWeight], QStringLiteral("9"));
    EXPECT_EQ(document.draft().rows[1].cells[ColMaxWeight], QString());
    EXPECT_EQ(document.draft().rows[1].cells[ColOriginH], QStringLiteral("40")); // untouched
    EXPECT_EQ(document.draft().rows[2].cells[ColName], QStringLiteral("Task 3"));
    EXPECT_EQ(document.draft().rows[2].cells[ColDistance], QStringLiteral("50"));
    // The whole paste, including the added row, is one undo step.
    EXPECT_EQ(document.undoStack()->count(), 1);

    // Rows copied out paste back as the same rows, header and all.
    const QString copied = model.copyText({model.index(0, 0), model.index(0, ColumnCount - 1)});
    JobDocument other;
    TaskTableModel otherModel(&other);
    QString withHeader;
    for (int column = 0; column < ColumnCount; ++column) {
        withHeader += columnTitle(column) + (column + 1 < ColumnCount ? u'\t' : u'\n');
    }
    // The leading line of column titles is recognised as a header and not pasted as a row.
    otherModel.pasteText(0, 0, withHeader + copied);
    ASSERT_EQ(other.draft().rows.size(), 1);
    EXPECT_EQ(other.draft().rows[0], document.draft().rows[0]);
}

TEST_F(TaskTableModelTest, ComputedDistanceIsShownButNotStored)
{
    document.reset(twoTasks(), QString());
    // The displayed distance, 70, matches the gap between origin 70 and destination 140, while the
    // stored cell stays empty.
    EXPECT_EQ(model.data(model.index(0, ColDistance), Qt::DisplayRole).toString(),
              QStringLiteral("70"));
    EXPECT_EQ(model.data(model.index(0, ColDistance), Qt::EditRole).toString(), QString());
    EXPECT_EQ(model.data(model.index(0, ColControl), Qt::CheckStateRole).value<Qt::CheckState>(),
              Qt::Checked);
    // Unchecking the control box writes the text "no" into the cell.
    ASSERT_TRUE(model.setData(model.index(0, ColControl), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(document.draft().rows[0].cells[ColControl], QStringLiteral("no"));
}

// An empty job is not an error to mend: the results say how to begin.
TEST(DraftResults, AnEmptyJobSaysHowToAddASubTask)
{
    const Draft empty;
    // An empty draft is not treated as an error, so no blocking-issues text and no multipliers
    // table appear.
    const QString html = resultsHtml(empty, evaluateDraft(empty));
    EXPECT_TRUE(html.contains(QStringLiteral("The job has no sub-task.")));
    EXPECT_TRUE(html.contains(QStringLiteral("Add Sub-task (Ctrl+Insert)")));
    EXPECT_FALSE(html.contains(QStringLiteral("keep the job from being computed")));
    EXPECT_FALSE(html.contains(QStringLiteral("Multipliers at each end")));

    // A date mistyped before any sub-task is still named.
    Draft dated;
    // The date issue is reported even though there is no row to attach it to.
    dated.fields.date = QStringLiteral("tomorrow");
    const QString withDate = resultsHtml(dated, evaluateDraft(dated));
    EXPECT_TRUE(withDate.contains(QStringLiteral("Date: a date as YYYY-MM-DD, or empty")))
        << withDate.toStdString();
}

} // namespace
} // namespace sarkelo::jobwin

// The assessment record in the job window: the equation's conditions for the job and for each
// sub-task, and each sub-task's notes, edited as undoable steps, shown with the results, saved
// in the job file and kept in the recovery copy.

#include "durationassistant.h"
#include "jobfieldspanel.h"
#include "jobfile.h"
#include "jobwindow.h"
#include "jobwindowfixture.h"
#include "qtgtest.h"
#include "recordingprompts.h"
#include "recordpanel.h"
#include "tasktablemodel.h"
#include "tasktableview.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace sarkelo::jobwin {
namespace {

// Builds the job that every test opens and compares against. Its duration comes from a shift
// pattern, the whole job answers one condition, and only the second sub-task, "Floor", has notes
// and a condition answer. Tests call it again for expected values after editing the window, so it
// must return the same job each time.
job::Job recordedJob()
{
    job::Job job;
    job.title = "Stores";
    job.duration = job::Duration::Moderate;
    job.durationPattern = {{45, 30}, {45, 60}}; // 90 min counted as one: moderate
    // An answer of No is stored as a value of its own, so the panel shows "no" for it and "not
    // checked" for any condition left out of this map.
    job.conditions[job::Condition::PoorFloor] = job::Answer::No;
    for (const char *name : {"Shelf", "Floor"}) {
        job::Task task;
        task.name = name;
        task.weight = 10;
        task.frequency = equation::kLiftPerMinute;
        task.origin = {30, 70, 0, job::Coupling::Good};
        task.distance = 40;
        job.tasks.push_back(task);
    }
    // The line break checks that the notes field keeps text of more than one line unchanged.
    job.tasks[1].notes = "kneels\nat the bottom shelf";
    // Answering Yes here puts the job outside the equation's conditions for this sub-task only;
    // row 0 stays "not checked".
    job.tasks[1].conditions[job::Condition::SeatedOrKneeling] = job::Answer::Yes;
    return job;
}

// Each test starts with the window open on recordedJob() as a saved job file.
class RecordTest : public JobWindowOnFile
{
protected:
    void SetUp() override { openOn(recordedJob()); }

    // Setting the index alone does not emit activated, so the signal is sent by hand as a user's
    // choice would send it. The index is the Answer's enum value, which assumes the box lists the
    // answers in enum order.
    void choose(QComboBox *box, job::Answer answer)
    {
        box->setCurrentIndex(static_cast<int>(answer));
        Q_EMIT box->activated(static_cast<int>(answer));
    }

    // Finds the results view by its object name; a renamed view would give a null pointer here.
    QString results() const
    {
        return window->findChild<QTextBrowser *>(QStringLiteral("resultsView"))->toPlainText();
    }
};

TEST_F(RecordTest, ShowsTheFilesRecordForTheCurrentSubTask)
{
    RecordPanel *record = window->record();
    // Choosing a row in the table makes the record panel follow it.
    window->table()->setCurrentIndex(window->model()->index(1, ColName));
    EXPECT_EQ(record->row(), 1);
    EXPECT_EQ(record->notes()->toPlainText(), QStringLiteral("kneels\nat the bottom shelf"));
    EXPECT_EQ(record->taskAnswer(job::Condition::SeatedOrKneeling)->currentText(),
              QStringLiteral("yes"));
    EXPECT_EQ(record->jobAnswer(job::Condition::PoorFloor)->currentText(), QStringLiteral("no"));
    // OneHanded is never set in recordedJob, so it falls back to "not checked".
    EXPECT_EQ(record->jobAnswer(job::Condition::OneHanded)->currentText(),
              QStringLiteral("not checked"));
    // The results say it is outside, naming the condition and the sub-task, and how the
    // duration was decided.
    const QString shown = results();
    EXPECT_TRUE(shown.contains(QStringLiteral("seated or kneeling (sub-task \"Floor\")")))
        << shown.toStdString();
    // The job's durationPattern is not empty, so the results say the duration came from the shift.
    EXPECT_TRUE(shown.contains(QStringLiteral("Duration worked out from the shift.")));

    // Moving to row 0 reloads the panel from that row, which has no notes and no task answers.
    window->table()->setCurrentIndex(window->model()->index(0, ColName));
    EXPECT_TRUE(record->notes()->toPlainText().isEmpty());
    EXPECT_EQ(record->taskAnswer(job::Condition::SeatedOrKneeling)->currentText(),
              QStringLiteral("not checked"));
}

TEST_F(RecordTest, AnswersAndNotesAreUndoableStepsThatSave)
{
    RecordPanel *record = window->record();
    QUndoStack *undo = window->document()->undoStack();
    window->table()->setCurrentIndex(window->model()->index(0, ColName));

    // A single choice is one step that marks the window modified and changes the results at once.
    choose(record->jobAnswer(job::Condition::UnstableLoad), job::Answer::Yes);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(results().contains(QStringLiteral("unstable load (the whole job)")));
    // Undo must restore the draft, the results and the combo box together.
    undo->undo();
    EXPECT_EQ(window->document()->draft().fields.conditions[job::Condition::UnstableLoad],
              job::Answer::NotChecked);
    EXPECT_FALSE(results().contains(QStringLiteral("unstable load (the whole job)")));
    EXPECT_EQ(record->jobAnswer(job::Condition::UnstableLoad)->currentText(),
              QStringLiteral("not checked"));

    choose(record->taskAnswer(job::Condition::HighSpeed), job::Answer::No);
    record->notes()->setFocus();
    QTest::keyClicks(record->notes(), QStringLiteral("top shelf"));
    // The index is taken after the first typing, so the second burst must merge into the same step
    // rather than push a new one.
    const int steps = undo->index();
    QTest::keyClicks(record->notes(), QStringLiteral(" only"));
    EXPECT_EQ(undo->index(), steps) << "typing merges into one step";
    ASSERT_TRUE(window->save());
    job::Job back = saved();
    EXPECT_EQ(back.tasks[0].notes, "top shelf only");
    EXPECT_EQ(back.tasks[0].conditions[job::Condition::HighSpeed], job::Answer::No);
    // Editing row 0 leaves row 1's answers and the shift pattern as they were.
    EXPECT_EQ(back.tasks[1].conditions, recordedJob().tasks[1].conditions);
    EXPECT_EQ(back.durationPattern, recordedJob().durationPattern);

    // The notes typed are one step; undone, the notes are gone and the answer stays.
    undo->undo();
    EXPECT_TRUE(window->document()->draft().rows[0].notes.isEmpty());
    EXPECT_TRUE(record->notes()->toPlainText().isEmpty());
    // The answer was its own earlier step, so undoing the notes leaves it in place.
    EXPECT_EQ(window->document()->draft().rows[0].conditions[job::Condition::HighSpeed],
              job::Answer::No);
}

TEST_F(RecordTest, TheRecoveryCopyKeepsTheRecord)
{
    Draft draft = window->document()->draft();
    draft.rows[0].notes = QStringLiteral("unsaved note");
    draft.rows[0].conditions[job::Condition::OneHanded] = job::Answer::Yes;
    draft.fields.conditions[job::Condition::HighSpeed] = job::Answer::No;
    // Round-trips the draft through the recovery copy's JSON; an empty result means the JSON was
    // not read back.
    const auto back = draftFromJson(draftToJson(draft));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, draft);
}

TEST_F(RecordTest, ADurationChosenByHandIsNoLongerFromTheShift)
{
    auto *duration = window->findChild<QComboBox *>(QStringLiteral("jobDuration"));
    ASSERT_NE(duration, nullptr);
    // Index 2 is saved as Duration::Long, as checked after the save.
    duration->setCurrentIndex(2);
    Q_EMIT duration->activated(2);
    // A duration chosen by hand drops the shift pattern it would contradict; undoing the choice
    // brings the pattern back.
    EXPECT_TRUE(window->document()->draft().fields.durationPattern.empty());
    ASSERT_TRUE(window->save());
    const job::Job back = saved();
    EXPECT_EQ(back.duration, job::Duration::Long);
    EXPECT_TRUE(back.durationPattern.empty());
    window->document()->undoStack()->undo();
    EXPECT_EQ(window->document()->draft().fields.durationPattern, recordedJob().durationPattern);
}

TEST_F(RecordTest, TheDurationAssistantAppliesItsCategoryAsOneUndoableStep)
{
    // A job whose duration was chosen by hand.
    Draft byHand = window->document()->draft();
    byHand.fields.duration = job::Duration::Short;
    byHand.fields.durationPattern.clear();
    // reset, not edit, makes this draft the starting point with no undo step, so the final undo
    // can return exactly to it.
    window->document()->reset(byHand, path);

    window->record()->durationButton()->click();
    auto *assistant = window->findChild<DurationAssistant *>();
    ASSERT_NE(assistant, nullptr);
    QTableWidget *spells = assistant->spellTable();
    EXPECT_FALSE(assistant->applyButton()->isEnabled()) << "no spell typed yet";
    // 45 min, 30 min of light work, 45 min, then 60 min: the two spells count as one of 90 min.
    spells->item(0, 0)->setText(QStringLiteral("45"));
    spells->item(0, 1)->setText(QStringLiteral("30"));
    // Adds the second spell row that rows 1 of the table below fill in.
    assistant->findChild<QPushButton *>(QStringLiteral("btnAddSpell"))->click();
    spells->item(1, 0)->setText(QStringLiteral("45"));
    spells->item(1, 1)->setText(QStringLiteral("60"));
    // Spells of 45 and 45 min around a 30 min recovery count as one 90 min spell, which is
    // Moderate.
    EXPECT_EQ(assistant->category(), job::Duration::Moderate);
    const QString reasoning
        = assistant->findChild<QTextBrowser *>(QStringLiteral("durationReasoning"))->toPlainText();
    EXPECT_TRUE(reasoning.contains(QStringLiteral("count as one of 90 min")))
        << reasoning.toStdString();
    // A recovery that is not a number says which spell, and nothing can be applied.
    spells->item(1, 1)->setText(QStringLiteral("an hour"));
    EXPECT_FALSE(assistant->applyButton()->isEnabled());
    EXPECT_TRUE(assistant->findChild<QTextBrowser *>(QStringLiteral("durationReasoning"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("Spell 2")));
    // Putting a number back clears the error and enables Apply again.
    spells->item(1, 1)->setText(QStringLiteral("60"));
    assistant->applyButton()->click();

    const Draft &applied = window->document()->draft();
    EXPECT_EQ(applied.fields.duration, job::Duration::Moderate);
    EXPECT_EQ(applied.fields.durationPattern, recordedJob().durationPattern);
    // Moderate shows as index 1 in the job's duration box.
    EXPECT_EQ(window->findChild<QComboBox *>(QStringLiteral("jobDuration"))->currentIndex(), 1);
    EXPECT_TRUE(results().contains(QStringLiteral("Duration worked out from the shift.")));
    ASSERT_TRUE(window->save());
    EXPECT_EQ(saved().durationPattern, recordedJob().durationPattern);

    // One undo restores both the category and the empty pattern, so the assistant's change was a
    // single step.
    window->document()->undoStack()->undo();
    EXPECT_EQ(window->document()->draft(), byHand);
    EXPECT_FALSE(results().contains(QStringLiteral("Duration worked out from the shift.")));
}

} // namespace
} // namespace sarkelo::jobwin

#pragma once

// A job as the user is typing it: every cell kept as the text typed, so that a value that is
// not (yet) valid is never changed behind the user's back. compile() turns a draft into the
// engine's job, or says which cells keep it from being computed.

#include "job.h"
#include "jobdraft.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace sarkelo::jobwin {

enum Column : int {
    ColName,
    ColWeight,
    ColMaxWeight,
    ColFrequency,
    ColOriginH,
    ColOriginV,
    ColOriginA,
    ColOriginCoupling,
    ColControl,
    ColDestH,
    ColDestV,
    ColDestA,
    ColDestCoupling,
    ColDistance,
    ColumnCount
};

struct TaskRow
{
    std::array<QString, ColumnCount> cells;
    // The sub-task's record, beside the table: notes, the equation's conditions and photos.
    QString notes;
    job::ConditionAnswers conditions;
    std::vector<job::Photo> photos; // each image shared by every copy of the draft
    friend bool operator==(const TaskRow &, const TaskRow &) = default;
};

// The job's own fields. Units, duration and rule come from lists and are always valid.
struct JobFields
{
    QString title;
    QString analyst;
    QString date;
    QString notes;
    job::Units units = job::Units::Metric;
    job::Duration duration = job::Duration::Short;
    job::FrequencyRule frequencyRule = job::FrequencyRule::NextRow;
    job::ConditionAnswers conditions;
    // The shift the duration was worked out from by the assistant; empty when chosen by hand.
    std::vector<workpattern::Spell> durationPattern;
    friend bool operator==(const JobFields &, const JobFields &) = default;
};

struct Draft
{
    JobFields fields;
    QList<TaskRow> rows;
    // A job of scenarios: every scenario as the engine's draft keeps it, the one whose sub-tasks
    // are `rows`, scenarios[current], with its own list left empty (jobdraft.h). Empty for a
    // job of one baseline scenario.
    std::vector<job::DraftScenario> scenarios;
    std::size_t current = 0;
    friend bool operator==(const Draft &, const Draft &) = default;
};

// One thing that keeps the draft from being a job. `row` is -1 for a field of the job itself,
// `column` -1 for the row or the job as a whole.
struct Issue
{
    int row = -1;
    int column = -1;
    job::Field field = job::Field::Tasks; // the sub-task's field where `row` is set
    QString message;
    QString path() const; // as the job file spells it: "date", "tasks[1].origin.h"
};

struct Compiled
{
    std::optional<job::Job> job; // when there are no issues
    // The whole job with every scenario, when every scenario is finished too: what is saved.
    std::optional<job::JobFile> file;
    // What keeps the other scenarios from being finished, each as a sentence naming its
    // scenario and field.
    QStringList scenarioProblems;
    std::vector<Issue> issues;
    // Rows that are valid on their own (each alone a valid one-task job), in row order, whether
    // or not the job as a whole is; a task row that is valid evaluates even while another is not.
    std::vector<std::optional<job::Task>> rowTasks;
};

Compiled compile(const Draft &draft);
Draft draftFromJob(const job::Job &job);
// A job of scenarios, editing the first; one of a single baseline as draftFromJob().
Draft draftFromJobFile(const job::JobFile &file);
// The draft as the engine reads and writes it, cell for cell.
job::JobDraft engineDraft(const Draft &draft);
Draft draftFromEngine(const job::JobDraft &draft);

// Column titles and the file's field name of each column.
QString columnTitle(int column);
QString columnSpokenTitle(int column); // in full: "Significant control" for "Sig. control"
QString columnToolTip(int column, job::Units units);
job::Field columnField(int column); // job::info() of it has the file's key, "origin.h"

// The engine's names and texts (ASCII or UTF-8) as Qt text.
QString fromView(std::string_view text);

// Numbers as the shortest text that reads back as the same double.
QString numberText(double value);
// The engine's cell readers (cellreader.h) with the rules of typed and pasted cells: surrounding
// spaces, a decimal point or a decimal comma, any letter case, a word's first letters. Empty
// when a cell reader refuses the text.
std::optional<double> parseNumber(const QString &text);            // a measurement, 0 or more
std::optional<job::Frequency> parseFrequency(const QString &text); // exact millionths
std::optional<bool> parseFlag(const QString &text); // yes/no, true/false, 1/0; empty is no
std::optional<job::Coupling> parseCoupling(const QString &text);

// Converts every length and weight between unit systems, keeping every digit the conversion
// gives (the user sees and may round them); texts that are not numbers stay as they are.
Draft convertUnits(const Draft &draft, job::Units to);

// The recovery copy keeps the draft exactly, invalid cells included.
QJsonObject draftToJson(const Draft &draft);
std::optional<Draft> draftFromJson(const QJsonObject &object);

// The scenarios of a draft. Each gives the draft after the change; the scenario shown is
// scenarios[current], its sub-tasks the rows.
// The names of the scenarios, in file order: "Baseline" alone for a job without any.
QStringList scenarioNames(const Draft &draft);
// The same draft showing scenario `index`: the rows shown are kept as its cells, and its cells
// become the rows.
Draft showScenario(const Draft &draft, std::size_t index);
// A proposal added as a copy of the scenario shown, and shown: named "Proposal 1", "Proposal 2"...
Draft addProposal(const Draft &draft);
// The same, with changes of What to Change put into its sub-tasks (job::withChanges), `job`
// being the scenario shown as computed, and `notes` the proposal's notes.
Draft addProposal(const Draft &draft,
                  const job::Job &job,
                  const std::vector<job::RedesignTarget> &changes,
                  const QString &notes);
// The scenario shown removed (never the baseline), the one before it shown.
Draft removeScenario(const Draft &draft);
// The scenario shown renamed, or of another kind.
Draft renameScenario(const Draft &draft, const QString &name);
Draft setScenarioKind(const Draft &draft, job::ScenarioKind kind);
// Its date as typed (YYYY-MM-DD, checked as the file's is) and its notes.
Draft setScenarioDate(const Draft &draft, const QString &date);
Draft setScenarioNotes(const Draft &draft, const QString &notes);

// A name for a new row that no other row has: "Task 3".
QString freshTaskName(const Draft &draft);

} // namespace sarkelo::jobwin

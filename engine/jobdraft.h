#pragma once

// A job saved before it is finished. A practitioner fills a job over hours on the floor; what is
// typed so far, empty and invalid cells included, is kept in a job file marked "draft": true,
// every sub-task's cell as the text typed. The job window reads it back as it was; every program
// that computes refuses it with the cells still to finish (readJob() in jobfile.h).
//
// The cells are read by the same rules as cells typed into the window (cellreader.h): a decimal
// comma, any letter case, a word's first letters.

#include "cellreader.h"
#include "job.h"
#include "jobfile.h"

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sarkelo::job {

// What people type and paste: a decimal comma, any letter case, a word's first letters.
inline constexpr CellRules kTypedCellRules{true, {true, true}};

// One sub-task's cells as typed, by field; empty is a cell left blank.
struct DraftTask
{
    std::array<std::string, kTaskFieldCount> cells;
    // The sub-task's record, kept whatever state its cells are in.
    std::string notes;
    ConditionAnswers conditions;
    std::vector<Photo> photos;
    std::string &operator[](Field field) { return cells.at(static_cast<std::size_t>(field)); }
    const std::string &operator[](Field field) const
    {
        return cells.at(static_cast<std::size_t>(field));
    }
    friend bool operator==(const DraftTask &, const DraftTask &) = default;
};

// A scenario of a draft: its own fields, and its cells as typed.
struct DraftScenario
{
    std::string name;
    ScenarioKind kind = ScenarioKind::Baseline;
    std::string date; // as typed
    std::string notes;
    std::vector<DraftTask> tasks;
    friend bool operator==(const DraftScenario &, const DraftScenario &) = default;
};

struct JobDraft
{
    Units units = Units::Metric;
    Duration duration = Duration::Short;
    FrequencyRule frequencyRule = FrequencyRule::NextRow;
    std::string title;
    std::string analyst;
    std::string date; // as typed
    std::string notes;
    ConditionAnswers conditions;
    std::vector<workpattern::Spell> durationPattern;
    std::vector<DraftTask> tasks;
    // A job of scenarios: every scenario in file order, the cells of the one being edited,
    // scenarios[current], in `tasks` above (its own list here left empty, so that they are held
    // once). Empty for a job of one baseline scenario, whose cells are `tasks`.
    std::vector<DraftScenario> scenarios;
    std::size_t current = 0;
    friend bool operator==(const JobDraft &, const JobDraft &) = default;
};

// The draft of scenario `index` alone: the job's fields and that scenario's cells, as a draft of
// one list of sub-tasks.
JobDraft scenarioDraft(const JobDraft &draft, std::size_t index);
// A job of scenarios as a draft, every cell as its file would read, editing `current`.
JobDraft draftOf(const JobFile &file, std::size_t current = 0);

struct DraftCheck
{
    std::optional<Job> job;             // when nothing is left to finish in the cells of `tasks`
    std::vector<InputError> unfinished; // the cells to finish, in the file's order
    // Each sub-task that is valid on its own (alone a valid one-task job), whether or not the
    // job as a whole is: a row that is finished evaluates while another is still being typed.
    std::vector<std::optional<Task>> rowTasks;
    // The whole job with every scenario, when nothing is left to finish in any of them.
    std::optional<JobFile> file;
    // What keeps the other scenarios from being finished: the first cell of each, and their
    // own fields (a name shared, a date that is no date).
    std::vector<ScenarioError> scenarioProblems;
};

// What keeps the draft from being a job, cell by cell, and the job when nothing does.
DraftCheck checkDraft(const JobDraft &draft);

// The draft as its file holds it, ending in a newline.
std::string writeDraft(const JobDraft &draft);

// A job file or a draft, whichever the file holds, or the first error in it.
std::variant<JobFile, JobDraft, FileError> readJobFileOrDraft(std::string_view text);
// The same for a job of one scenario: one of more is refused by their names (readJob()).
std::variant<Job, JobDraft, FileError> readJobOrDraft(std::string_view text);

// Why a program that computes refuses the draft: the cells to finish, named as the job file
// names them ("tasks[0] \"Shelf\": weight: required"), the first few of them.
FileError draftRefusal(const JobDraft &draft);
// A problem of a scenario other than the one being edited (DraftCheck::scenarioProblems), as the
// file names it: the scenario's name, and the sub-task's when the field lies in one.
FileError scenarioProblemError(const JobDraft &draft, const ScenarioError &problem);

namespace detail {
// The draft in a parsed document that holds "draft"; for the job file's reader.
std::variant<JobDraft, FileError> readDraftDocument(const nlohmann::json &document);
} // namespace detail

} // namespace sarkelo::job

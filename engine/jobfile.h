#pragma once

// The job file (.sarkelo-job): JSON, UTF-8, one job per file, read and written through
// nlohmann-json. A file that fails is one clear error naming the field, the task and, where the
// parser knows it, the line; nothing is evaluated from it. The JSON Schema is
// engine/sarkelo-job.schema.json.
//
// Limits, so that no file can exhaust time or memory: nothing may follow the job, a NUL byte
// included (the parser would end the text there); at most 64 levels of nesting and 100,000
// values (a job of 100 tasks nests four levels and holds a few thousand). The file itself is
// read within kMaxFileBytes (jobfileread.h).

#include "job.h"
#include "scenario.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace sarkelo::job {

inline constexpr std::string_view kFileSuffix = ".sarkelo-job";
inline constexpr int kFormatVersion = 1; // a job of one list of sub-tasks
// A job of scenarios: "scenarios": [{"name", "kind", "date", "notes", "tasks": [...]}] in place
// of the top-level "tasks" (scenario.h).
inline constexpr int kScenariosFormatVersion = 2;

struct FileError
{
    std::string field;        // "tasks[1].origin.coupling", or empty for the whole file
    std::string message;      // says what is wrong and what is expected
    std::optional<int> line;  // 1-based, when known
    std::string taskName;     // the named task's name, when the field lies in one that has a name
    std::string text() const; // "line 12: tasks[1] \"Shelf\": origin.coupling: must be ..."
    // The scenario's name, when the field lies in one: "scenarios[1] \"Lift table\": tasks[2] ..."
    std::string scenarioName = {};
};

// Either the job or the first error found. A draft (jobdraft.h) is an error that names the cells
// still to finish.
std::variant<Job, FileError> readJob(std::string_view text);
// The job as the file holds it: pretty-printed, defaults written out, ending in a newline.
std::string writeJob(const Job &job);

// The same for a file of any version: version 1 reads as one baseline scenario named
// "Baseline". readJob() reads a file of one scenario, and refuses one of more, naming them, so
// that no scenario is dropped unseen. Here, and in readJobFileOrDraft(), a scenario after the
// baseline or a photo that cannot be read is left out and named in JobFile::skipped, so that one
// damaged part never costs the rest of the job; readJob() refuses such a file.
std::variant<JobFile, FileError> readJobFile(std::string_view text);
// Version 1, exactly as writeJob(), for a single baseline (isSingleBaseline()); version 2
// otherwise.
std::string writeJobFile(const JobFile &file);

// The result object (printed by sarkelo-cli --format json), "sarkelo-result" version 2: inputs
// echoed under "job", numbers as full doubles, undefined numbers null, texts of every rule and
// warning that applied, each sub-task's redesign targets, and the job's contributions and the
// changes that bring its CLI to at most `cliTarget`.
inline constexpr int kResultVersion = 2;
std::string resultJson(const Job &job, const JobResult &result, double cliTarget = 1.0);
// The same for a job of scenarios, `results` one per scenario: "job" and "tasks" are the first
// scenario's, so that a reader of one job reads the baseline; a job of more than one scenario
// adds "scenarios": [{"name", "kind", "date", "job", "tasks"}] for every one, in file order.
std::string resultJson(const JobFile &file,
                       const std::vector<JobResult> &results,
                       double cliTarget = 1.0);

} // namespace sarkelo::job

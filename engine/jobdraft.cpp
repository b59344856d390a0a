/*
 * Reads, checks and writes job drafts, which are jobs saved before they were finished, with every
 * sub-task cell kept as the text typed. readDraft parses the draft JSON file, whether it holds one
 * list of sub-tasks or several scenarios; it throws Failure with a dotted path, which
 * readDraftDocument turns into a FileError. checkCells turns each row into a Task through
 * RowReader and then runs validate on it. checkDraft builds on this to produce a finished Job or
 * JobFile, or the list of unfinished cells that draftRefusal and scenariosRefusal word as a
 * message. writeDraft and draftOf go the other way, from a draft or a finished file back to cells.
 * Throughout, draft.tasks holds the rows of the current scenario, and that scenario's own task
 * list is left empty.
 */
#include "jobdraft.h"

#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <set>

namespace sarkelo::job {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Every number, frequency and word cell of a row is read under these rules.
constexpr CellRules kCellRules = kTypedCellRules;

// The refusal names this many cells; the window shows them all.
constexpr std::size_t kRefusalCells = 10;

// True for an empty cell and for one holding only spaces, tabs or line breaks, so whitespace alone
// counts as not typed.
bool blank(const std::string &cell)
{
    return cell.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A field's key inside its own object: "h" for "origin.h".
std::string_view member(Field field)
{
    const std::string_view key = info(field).key;
    const auto dot = key.rfind('.');
    return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

// Reads one draft row into a Task and appends each problem it finds to the caller's vector, tagged
// with the row index. It keeps reading after a problem, so a single pass reports every bad cell of
// the row.
class RowReader
{
public:
    RowReader(const DraftTask &row, int index, std::vector<InputError> &problems)
        : m_row(row)
        , m_index(index)
        , m_problems(problems)
    {}

    // Returns nullopt if this call added any problem. It compares against the vector's size at
    // entry, so problems that other rows left in the same vector do not count. Placeholder values
    // such as 0 or Coupling::Good only fill the Task while a failure is already recorded, and that
    // Task is then thrown away.
    std::optional<Task> read()
    {
        Task task;
        const std::size_t before = m_problems.size();
        task.name = m_row[Field::Name];
        if (blank(m_row[Field::Name])) {
            fail(Field::Name, "a name is required");
        }
        task.weight = number(Field::Weight, true).value_or(0);
        // Maximum weight is optional: a blank cell stays nullopt, but text that does not read as a
        // number is still a problem.
        task.maxWeight = number(Field::MaxWeight, false);
        task.frequency = frequency();
        task.origin.h = number(Field::OriginH, true).value_or(0);
        task.origin.v = number(Field::OriginV, true).value_or(0);
        task.origin.a = number(Field::OriginA, true).value_or(0);
        task.origin.coupling = coupling(Field::OriginCoupling).value_or(Coupling::Good);
        // A blank flag cell keeps the Task's own default; only typed text is read and can fail.
        if (!blank(m_row[Field::SignificantControl])) {
            const CellProblem problem
                = readFlag(m_row[Field::SignificantControl], task.significantControl);
            if (problem != CellProblem::None) {
                fail(Field::SignificantControl, problem);
            }
        }
        // Typing any one of the four destination cells makes a destination exist, and then all
        // four become required. For example, a row with only destination h typed reports
        // destination v, a and coupling each as required.
        const bool hasDestination
            = !blank(m_row[Field::DestinationH]) || !blank(m_row[Field::DestinationV])
              || !blank(m_row[Field::DestinationA]) || !blank(m_row[Field::DestinationCoupling]);
        if (hasDestination) {
            TaskEnd end;
            end.h = number(Field::DestinationH, true).value_or(0);
            end.v = number(Field::DestinationV, true).value_or(0);
            end.a = number(Field::DestinationA, true).value_or(0);
            end.coupling = coupling(Field::DestinationCoupling).value_or(Coupling::Good);
            task.destination = end;
        }
        // Distance is required only when there is no destination; with a destination it is
        // optional.
        task.distance = number(Field::Distance, !hasDestination);
        if (m_problems.size() != before) {
            return std::nullopt;
        }
        return task;
    }

private:
    void fail(Field field, std::string message)
    {
        m_problems.push_back(InputError{m_index, field, std::move(message)});
    }

    void fail(Field field, CellProblem problem)
    {
        // The message is built from the kind of problem, the field and the cell's own text.
        fail(field, cellMessage(problem, field, m_row[field]));
    }

    // Returns true for a blank cell, recording it as required when it must be filled. Distance
    // gets a message that states its condition. A typed cell returns false so that the caller goes
    // on to parse it.
    bool missing(Field field, bool required)
    {
        if (!blank(m_row[field])) {
            return false;
        }
        if (required) {
            fail(field,
                 field == Field::Distance ? "required when there is no destination" : "required");
        }
        return true;
    }

    std::optional<double> number(Field field, bool required)
    {
        if (missing(field, required)) {
            return std::nullopt;
        }
        double value = 0;
        const CellProblem problem = readNumber(m_row[field], kCellRules, value);
        if (problem != CellProblem::None) {
            fail(field, problem);
            return std::nullopt;
        }
        return value;
    }

    // Frequency is always required, so this returns a plain value: 0 when the cell is blank or
    // unreadable, with the problem recorded.
    Frequency frequency()
    {
        if (missing(Field::Frequency, true)) {
            return 0;
        }
        Frequency value = 0;
        const CellProblem problem = readFrequency(m_row[Field::Frequency], kCellRules, value);
        if (problem != CellProblem::None) {
            fail(Field::Frequency, problem);
        }
        return value;
    }

    std::optional<Coupling> coupling(Field field)
    {
        if (missing(field, true)) {
            return std::nullopt;
        }
        Coupling value{};
        const CellProblem problem = readWord(m_row[field], kCellRules, value);
        if (problem != CellProblem::None) {
            fail(field, problem);
            return std::nullopt;
        }
        return value;
    }

    // The row and the problem list are held by reference, so both must outlive the reader;
    // checkCells uses it only as a temporary.
    const DraftTask &m_row;
    int m_index;
    std::vector<InputError> &m_problems;
};

// Copies the job-level fields into a Job with no sub-tasks. The date is trimmed here, so checks
// and finished files see it without surrounding whitespace.
Job jobShell(const JobDraft &draft)
{
    Job job;
    job.units = draft.units;
    job.title = draft.title;
    job.analyst = draft.analyst;
    job.date = std::string(trimmedCell(draft.date));
    job.notes = draft.notes;
    job.conditions = draft.conditions;
    job.durationPattern = draft.durationPattern;
    job.duration = draft.duration;
    job.frequencyRule = draft.frequencyRule;
    return job;
}

// --- the file ---------------------------------------------------------------------------------

struct Failure
{
    // Dotted path of the offending value, empty for the document itself; readDraftScenario
    // prefixes it with the scenario's path.
    std::string field;
    std::string message;
};

// Throws, never returns. readDraftScenario catches it to prefix the path, and readDraftDocument
// converts it to a FileError. Inside RowReader, the member fail shadows this one.
[[noreturn]] void fail(std::string field, std::string message)
{
    throw Failure{std::move(field), std::move(message)};
}

// An empty path gives the key alone; for example "tasks[2]" and "name" give "tasks[2].name".
std::string join(const std::string &path, std::string_view key)
{
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Fails at the first key not in the list. Known keys may all be absent; this only rejects keys it
// does not know.
void checkKeys(const Json &object, const std::string &path, const std::vector<std::string> &known)
{
    if (!object.is_object()) {
        fail(path, "must be an object");
    }
    for (const auto &[key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            fail(join(path, key), "is not a field of a draft");
        }
    }
}

// A cell as typed. A number or a flag written by hand is taken as the text it reads as.
std::string cellText(const Json &value, const std::string &path)
{
    // Strings are taken as they are, true and false become the flag words at index 1 and 0, and
    // numbers become their shortest text. Null, arrays and objects fail.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return std::string(kFlagWords[value.get<bool>() ? 1 : 0]);
    }
    if (value.is_number()) {
        return shortestText(value.get<double>());
    }
    fail(path, "must be the cell's text");
}

// An absent key reads as empty text, which is also what writeDraft leaves out for an empty field.
std::string textField(const Json &document, Field field)
{
    const auto it = document.find(info(field).key);
    if (it == document.end()) {
        return {};
    }
    if (!it->is_string()) {
        fail(std::string(info(field).key), "must be a text");
    }
    return it->get<std::string>();
}

// An absent key gives the enum's value 0. A string must match one of the enum's words, and any
// other JSON type fails with the list of alternatives.
template<typename Enum>
Enum choiceField(const Json &document, Field field)
{
    const auto it = document.find(info(field).key);
    if (it == document.end()) {
        return static_cast<Enum>(0);
    }
    if (it->is_string()) {
        if (const auto word = wordOf<Enum>(it->get_ref<const std::string &>())) {
            return *word;
        }
    }
    fail(std::string(info(field).key), "must be " + alternatives<Enum>(true));
}

// The answers as the file gives them: each a condition's key and "yes", "no" or "not checked".
ConditionAnswers draftConditions(const Json &value, const std::string &path)
{
    // Each key must name a row of conditionTable. The answer's position in Words<Answer>::list
    // becomes its Answer value, so the list's order must match the enum's. Conditions not named
    // keep ConditionAnswers' default.
    if (!value.is_object()) {
        fail(path, "must be an object of answers");
    }
    ConditionAnswers answers;
    for (const auto &item : value.items()) {
        const std::string &key = item.key();
        const Json &answer = item.value();
        const auto row = std::find_if(conditionTable().begin(),
                                      conditionTable().end(),
                                      [&](const ConditionInfo &info) { return info.key == key; });
        if (row == conditionTable().end()) {
            fail(join(path, key), "is not a condition of this format");
        }
        const auto &words = Words<Answer>::list;
        const auto *const word
            = answer.is_string() ? std::find(words.begin(), words.end(), answer.get<std::string>())
                                 : words.end();
        if (word == words.end()) {
            fail(join(path, key), R"(must be "yes", "no" or "not checked")");
        }
        answers[row->condition] = static_cast<Answer>(word - words.begin());
    }
    return answers;
}

DraftTask readDraftTask(const Json &value, std::size_t index)
{
    // The path is relative to a task list, for example "tasks[3]". In a scenario file,
    // readDraftScenario prefixes it, giving "scenarios[1].tasks[3]".
    const std::string path = "tasks[" + std::to_string(index) + "]";
    std::vector<std::string> taskKeys;
    std::vector<std::string> endKeys;
    // Allowed top-level keys are the first segments of the field keys, each taken once, so
    // "origin.h" contributes "origin". Member names are collected from the origin's fields only,
    // and the destination object is checked against the same list.
    for (const FieldInfo &field : taskFields()) {
        const std::string top(field.key.substr(0, field.key.find('.')));
        if (std::find(taskKeys.begin(), taskKeys.end(), top) == taskKeys.end()) {
            taskKeys.push_back(top);
        }
        if (field.end == End::Origin) {
            endKeys.emplace_back(member(field.field));
        }
    }
    for (const Field record : {Field::TaskNotes, Field::TaskConditions, Field::TaskPhotos}) {
        taskKeys.emplace_back(info(record).key);
    }
    // Unknown keys are rejected before any value is read, so a misspelt key fails instead of being
    // silently dropped.
    checkKeys(value, path, taskKeys);
    DraftTask task;
    if (const auto it = value.find(info(Field::TaskNotes).key); it != value.end()) {
        if (!it->is_string()) {
            fail(join(path, info(Field::TaskNotes).key), "must be a text");
        }
        task.notes = it->get<std::string>();
    }
    if (const auto it = value.find(info(Field::TaskConditions).key); it != value.end()) {
        task.conditions = draftConditions(*it, join(path, info(Field::TaskConditions).key));
    }
    if (const auto it = value.find(info(Field::TaskPhotos).key); it != value.end()) {
        // A photo error carries its own field, which is appended to this task's path.
        auto photos = readPhotos(*it);
        if (const auto *error = std::get_if<PhotoError>(&photos)) {
            fail(join(path, error->field), error->message);
        }
        task.photos = std::get<std::vector<Photo>>(std::move(photos));
    }
    // Each end's object, when present, may hold only the end members; an absent end is allowed.
    for (const std::string_view end : {name(End::Origin), name(End::Destination)}) {
        if (const auto it = value.find(end); it != value.end()) {
            checkKeys(*it, join(path, end), endKeys);
        }
    }
    // Fields that belong to an end are read from that end's object. When the object is absent the
    // loop skips them, and their cells stay empty like any key not given.
    for (const FieldInfo &field : taskFields()) {
        const Json *object = &value;
        if (field.end) {
            const auto it = value.find(name(*field.end));
            if (it == value.end()) {
                continue;
            }
            object = &*it;
        }
        const auto it = object->find(member(field.field));
        if (it != object->end()) {
            task[field.field] = cellText(*it, join(path, field.key));
        }
    }
    return task;
}

// A missing task list gives no rows. A value that is not an array, or one with more than kMaxTasks
// entries, fails.
std::vector<DraftTask> readDraftTasks(const Json &object)
{
    std::vector<DraftTask> list;
    const auto tasks = object.find(info(Field::Tasks).key);
    if (tasks == object.end()) {
        return list; // nothing typed yet
    }
    if (!tasks->is_array()) {
        fail("tasks", "must be a list of tasks");
    }
    if (tasks->size() > static_cast<std::size_t>(kMaxTasks)) {
        fail("tasks", "must hold at most 100 tasks, not " + std::to_string(tasks->size()));
    }
    for (std::size_t i = 0; i < tasks->size(); ++i) {
        list.push_back(readDraftTask((*tasks)[i], i));
    }
    return list;
}

// Keys are checked with an empty path, so messages come out relative. The catch below adds
// "scenarios[i]" and rethrows. An absent kind is read as empty text and must still be accepted by
// wordOf. The scenario's rows are read by readDraftTasks from this object's own task key.
DraftScenario readDraftScenario(const Json &value, std::size_t index)
{
    const std::string path = "scenarios[" + std::to_string(index) + "]";
    try {
        std::vector<std::string> keys;
        keys.reserve(kScenarioFields.size());
        for (const ScenarioField field : kScenarioFields) {
            keys.emplace_back(key(field));
        }
        checkKeys(value, {}, keys);
        const auto text = [&](ScenarioField field) {
            const auto it = value.find(key(field));
            if (it == value.end()) {
                return std::string();
            }
            if (!it->is_string()) {
                fail(std::string(key(field)), "must be a text");
            }
            return it->get<std::string>();
        };
        DraftScenario scenario;
        scenario.name = text(ScenarioField::Name);
        const std::string kind = text(ScenarioField::Kind);
        const auto word = wordOf<ScenarioKind>(kind);
        if (!word) {
            fail(std::string(key(ScenarioField::Kind)),
                 "must be " + alternatives<ScenarioKind>(true));
        }
        scenario.kind = *word;
        scenario.date = text(ScenarioField::Date);
        scenario.notes = text(ScenarioField::Notes);
        scenario.tasks = readDraftTasks(value);
        return scenario;
    } catch (Failure &failure) {
        // An empty field means the scenario object itself, so the path alone is used.
        failure.field = failure.field.empty() ? path : path + "." + failure.field;
        throw;
    }
}

JobDraft readDraft(const Json &document)
{
    // Fields from kTaskFieldCount up to kFieldCount are the job's own keys, allowed at the top
    // next to the three marker keys.
    std::vector<std::string> rootKeys = {"format", "version", "draft"};
    for (int i = kTaskFieldCount; i < kFieldCount; ++i) {
        rootKeys.emplace_back(info(static_cast<Field>(i)).key);
    }
    // Format and version are checked before unknown keys, so a file of another kind gets the
    // format or version message rather than a list of stray keys.
    const auto format = document.find("format");
    if (format == document.end() || !format->is_string()
        || format->get<std::string>() != "sarkelo-job") {
        fail("format", "must be \"sarkelo-job\": this is not a Sarkelo job file");
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()
        || (version->get<std::int64_t>() != kFormatVersion
            && version->get<std::int64_t>() != kScenariosFormatVersion)) {
        fail("version",
             "must be the whole number " + std::to_string(kFormatVersion) + " or "
                 + std::to_string(kScenariosFormatVersion));
    }
    // In the scenarios version the top-level task list is not allowed; its key is swapped for
    // "scenarios", so a task list at the top is reported as an unknown field.
    const bool scenarios = version->get<std::int64_t>() == kScenariosFormatVersion;
    if (scenarios) {
        std::replace(rootKeys.begin(),
                     rootKeys.end(),
                     std::string(info(Field::Tasks).key),
                     std::string("scenarios"));
    }
    if (const auto flag = document.find("draft"); !flag->is_boolean() || !flag->get<bool>()) {
        fail("draft", "must be true; a finished job leaves it out");
    }
    checkKeys(document, {}, rootKeys);
    JobDraft draft;
    draft.units = choiceField<Units>(document, Field::Units);
    draft.duration = choiceField<Duration>(document, Field::Duration);
    draft.frequencyRule = choiceField<FrequencyRule>(document, Field::FrequencyRule);
    draft.title = textField(document, Field::Title);
    draft.analyst = textField(document, Field::Analyst);
    draft.date = textField(document, Field::Date);
    draft.notes = textField(document, Field::Notes);
    if (const auto it = document.find(info(Field::Conditions).key); it != document.end()) {
        draft.conditions = draftConditions(*it, std::string(info(Field::Conditions).key));
    }
    // readShift takes text, so the pattern's JSON is written back out to text for it. Its error
    // field is appended to the pattern's key.
    if (const auto it = document.find(info(Field::DurationPattern).key); it != document.end()) {
        // The shift as the assistant gave it; whether it still gives the duration is checked
        // when the job is finished.
        auto spells = workpattern::readShift(it->dump());
        if (const auto *error = std::get_if<workpattern::PatternError>(&spells)) {
            fail(join(std::string(info(Field::DurationPattern).key), error->field), error->message);
        }
        draft.durationPattern = std::get<std::vector<workpattern::Spell>>(std::move(spells));
    }
    // The single-list version keeps its rows at the top level.
    if (!scenarios) {
        draft.tasks = readDraftTasks(document);
        return draft;
    }
    // A scenarios file must hold between 1 and kMaxScenarios scenarios; an empty list fails here.
    const auto list = document.find("scenarios");
    if (list == document.end() || !list->is_array() || list->empty()
        || list->size() > static_cast<std::size_t>(kMaxScenarios)) {
        fail("scenarios", "must be a list of 1 to " + std::to_string(kMaxScenarios) + " scenarios");
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        draft.scenarios.push_back(readDraftScenario((*list)[i], i));
    }
    // The first scenario's rows become the rows being edited, and its own list is emptied, keeping
    // the rule that the current scenario's rows live only in draft.tasks.
    draft.tasks = std::move(draft.scenarios.front().tasks);
    draft.scenarios.front().tasks.clear();
    return draft;
}

} // namespace

namespace {

// The cells of `tasks` under the job's fields, as a job of one list of sub-tasks.
DraftCheck checkCells(const JobDraft &draft)
{
    // validate is run on the shell so that only the date is judged; any Date error is replaced by
    // one fixed hint with task -1. An empty date is allowed and skipped.
    DraftCheck check;
    Job job = jobShell(draft);
    if (!job.date.empty()) {
        for (const InputError &error : validate(job)) { // no sub-task yet: the date alone
            if (error.field == Field::Date) {
                check.unfinished.push_back(
                    InputError{-1, Field::Date, "a date as YYYY-MM-DD, or empty"});
            }
        }
    }
    bool rowsRead = true;
    for (std::size_t index = 0; index < draft.tasks.size(); ++index) {
        std::vector<InputError> problems;
        const int row = static_cast<int>(index);
        // A row that reads is validated alone in a copy of the job. That copy has a single task at
        // index 0, so errors with task >= 0 are renumbered to this row, while job-level errors
        // with task < 0 keep their value.
        std::optional<Task> task = RowReader(draft.tasks[index], row, problems).read();
        if (task) {
            task->notes = draft.tasks[index].notes;
            task->conditions = draft.tasks[index].conditions;
            task->photos = draft.tasks[index].photos;
            Job alone = jobShell(draft);
            // Without clearing the date, a bad date would be reported again under every row.
            alone.date.clear(); // the date's own problem is the job's, not the row's
            alone.tasks.push_back(*task);
            for (InputError error : validate(alone)) {
                if (error.task >= 0) {
                    error.task = row;
                }
                problems.push_back(std::move(error));
            }
        }
        // Becomes false if any row failed to read; in that case the whole-job pass below is
        // skipped, because the job would be missing rows.
        rowsRead = rowsRead && task.has_value();
        // rowTasks gets one entry per row, holding a Task only if the row both read and passed
        // validation alone.
        check.rowTasks.push_back(problems.empty() ? task : std::nullopt);
        check.unfinished.insert(check.unfinished.end(), problems.begin(), problems.end());
        // A row that read but failed validation alone still joins the job, although the job is
        // then kept only if nothing is unfinished.
        if (task) {
            job.tasks.push_back(std::move(*task));
        }
    }
    if (draft.tasks.empty()) {
        check.unfinished.push_back(InputError{-1, Field::Tasks, "the job has no sub-task yet"});
    }
    // Runs only when every row is clean. Keeping the first error for each (task, field) pair lists
    // each cell once.
    if (check.unfinished.empty() && rowsRead) {
        // What only the whole job can say: duplicate names, too many sub-tasks. One problem a
        // cell is enough.
        std::set<std::pair<int, Field>> seen;
        for (const InputError &error : validate(job)) {
            if (seen.insert({error.task, error.field}).second) {
                check.unfinished.push_back(error);
            }
        }
    }
    if (check.unfinished.empty()) {
        check.job = std::move(job);
    }
    return check;
}

// A sub-task's cells as the window shows a job read from its file.
DraftTask draftTask(const Task &task)
{
    // Writes a finished sub-task back as cells. Optional values left unset stay empty cells, a
    // missing destination leaves all four destination cells empty, and the flag is always written
    // as one of the two flag words.
    DraftTask cells;
    cells[Field::Name] = task.name;
    cells[Field::Weight] = shortestText(task.weight);
    if (task.maxWeight) {
        cells[Field::MaxWeight] = shortestText(*task.maxWeight);
    }
    cells[Field::Frequency] = frequencyText(task.frequency);
    const auto end = [&](const TaskEnd &from, Field h, Field v, Field a, Field coupling) {
        cells[h] = shortestText(from.h);
        cells[v] = shortestText(from.v);
        cells[a] = shortestText(from.a);
        cells[coupling] = std::string(name(from.coupling));
    };
    end(task.origin, Field::OriginH, Field::OriginV, Field::OriginA, Field::OriginCoupling);
    if (task.destination) {
        end(*task.destination,
            Field::DestinationH,
            Field::DestinationV,
            Field::DestinationA,
            Field::DestinationCoupling);
    }
    if (task.distance) {
        cells[Field::Distance] = shortestText(*task.distance);
    }
    cells[Field::SignificantControl] = std::string(kFlagWords[task.significantControl ? 1 : 0]);
    cells.notes = task.notes;
    cells.conditions = task.conditions;
    return cells;
}

} // namespace

// Returns a copy that holds one scenario's rows as a single list, with no scenarios and current
// set to 0. The current scenario's rows come from draft.tasks, because its stored list is empty,
// and any other index uses at(), which throws for an index out of range. For example, with current
// 1 and index 0, the rows come from scenarios[0].tasks.
JobDraft scenarioDraft(const JobDraft &draft, std::size_t index)
{
    JobDraft alone = draft;
    alone.scenarios.clear();
    alone.current = 0;
    if (index != draft.current) {
        alone.tasks = draft.scenarios.at(index).tasks;
    }
    return alone;
}

// The current scenario's cells go to draft.tasks, and its entry in scenarios gets an empty list. A
// file that isSingleBaseline accepts becomes a plain single-list draft with no scenarios.
JobDraft draftOf(const JobFile &file, std::size_t current)
{
    JobDraft draft;
    const Job &job = file.job;
    draft.units = job.units;
    draft.duration = job.duration;
    draft.frequencyRule = job.frequencyRule;
    draft.title = job.title;
    draft.analyst = job.analyst;
    draft.date = job.date;
    draft.notes = job.notes;
    draft.conditions = job.conditions;
    draft.durationPattern = job.durationPattern;
    for (std::size_t i = 0; i < file.scenarios.size(); ++i) {
        const Scenario &scenario = file.scenarios[i];
        std::vector<DraftTask> cells;
        for (const Task &task : scenario.tasks) {
            cells.push_back(draftTask(task));
        }
        if (i == current) {
            draft.tasks = std::move(cells);
            // clear() puts the moved-from vector into a definite empty state before it is moved
            // again into the scenario entry.
            cells.clear();
        }
        draft.scenarios.push_back(DraftScenario{
            scenario.name, scenario.kind, scenario.date, scenario.notes, std::move(cells)});
    }
    draft.current = current;
    if (isSingleBaseline(file)) {
        draft.scenarios.clear();
    }
    return draft;
}

// A single-list draft is finished when checkCells gives a job, which is then wrapped by
// singleScenario. For scenarios, the current scenario reuses the rows of the check already made,
// and every other scenario is checked again on its own.
DraftCheck checkDraft(const JobDraft &draft)
{
    DraftCheck check = checkCells(draft);
    if (draft.scenarios.empty()) {
        if (check.job) {
            check.file = singleScenario(*check.job);
        }
        return check;
    }
    JobFile file;
    file.job = jobShell(draft);
    bool finished = check.job.has_value();
    for (std::size_t i = 0; i < draft.scenarios.size(); ++i) {
        const DraftScenario &scenario = draft.scenarios[i];
        Scenario &made = file.scenarios.emplace_back();
        made.name = scenario.name;
        made.kind = scenario.kind;
        made.date = std::string(trimmedCell(scenario.date));
        made.notes = scenario.notes;
        if (i == draft.current) {
            if (check.job) {
                made.tasks = check.job->tasks;
            }
            continue;
        }
        // The other scenario is checked as a draft of its own rows under the same job fields.
        DraftCheck other = checkCells(scenarioDraft(draft, i));
        if (other.job) {
            made.tasks = std::move(other.job->tasks);
            continue;
        }
        finished = false;
        // Only the first problem of each other scenario that concerns a row or its task list is
        // reported; job-level problems are skipped here because the current scenario's check
        // already holds them.
        for (InputError &error : other.unfinished) {
            // The job's own fields are the current scenario's too, and said there.
            if (error.task >= 0 || error.field == Field::Tasks) {
                std::string message = error.message;
                check.scenarioProblems.push_back(
                    ScenarioError{static_cast<int>(i), std::nullopt, error, std::move(message)});
                break;
            }
        }
    }
    // From the file-wide check, only problems that name a scenario field are taken, and each one
    // keeps the file unfinished.
    for (ScenarioError &error : validate(file)) {
        if (error.field) {
            finished = false;
            check.scenarioProblems.push_back(std::move(error));
        }
    }
    if (finished) {
        check.file = std::move(file);
    }
    return check;
}

// Always writes the marker keys, units, duration and frequency rule. Empty texts and unanswered
// conditions are left out, and readDraft reads them back as empty. A draft with scenarios replaces
// the top task list with "scenarios" and switches to the scenarios version.
std::string writeDraft(const JobDraft &draft)
{
    OrderedJson json;
    json["format"] = "sarkelo-job";
    json["version"] = kFormatVersion;
    json["draft"] = true;
    json[info(Field::Units).key] = name(draft.units);
    for (const auto &[field, value] :
         {std::pair<Field, const std::string *>{Field::Title, &draft.title},
          {Field::Analyst, &draft.analyst},
          {Field::Date, &draft.date},
          {Field::Notes, &draft.notes}}) {
        if (!value->empty()) {
            json[info(field).key] = *value;
        }
    }
    json[info(Field::Duration).key] = name(draft.duration);
    json[info(Field::FrequencyRule).key] = name(draft.frequencyRule);
    // Only answered conditions are written, so a NotChecked answer reads back as the default.
    const auto answersJson = [](const ConditionAnswers &answers) {
        OrderedJson object = OrderedJson::object();
        for (const ConditionInfo &row : conditionTable()) {
            if (answers[row.condition] != Answer::NotChecked) {
                object[row.key] = name(answers[row.condition]);
            }
        }
        return object;
    };
    if (draft.conditions.anyAnswered()) {
        json[info(Field::Conditions).key] = answersJson(draft.conditions);
    }
    if (!draft.durationPattern.empty()) {
        // The pattern is written as an object with a "spells" list, in the shape readDraft passes
        // to readShift.
        OrderedJson spells = OrderedJson::array();
        for (const workpattern::Spell &spell : draft.durationPattern) {
            OrderedJson item;
            item["lifting_min"] = spell.liftingMin;
            if (spell.recoveryMin) {
                item["recovery_min"] = *spell.recoveryMin;
            }
            spells.push_back(std::move(item));
        }
        json[info(Field::DurationPattern).key]["spells"] = std::move(spells);
    }
    OrderedJson tasks = OrderedJson::array();
    for (const DraftTask &task : draft.tasks) {
        // Only the cells that hold something: an empty cell reads back empty.
        OrderedJson cells = OrderedJson::object();
        // End fields are nested under their end, for example "origin": {"h": ...}, mirroring how
        // readDraftTask reads them.
        for (const FieldInfo &field : taskFields()) {
            const std::string &cell = task[field.field];
            if (cell.empty()) {
                continue;
            }
            if (field.end) {
                cells[name(*field.end)][member(field.field)] = cell;
            } else {
                cells[field.key] = cell;
            }
        }
        if (!task.notes.empty()) {
            cells[info(Field::TaskNotes).key] = task.notes;
        }
        if (task.conditions.anyAnswered()) {
            cells[info(Field::TaskConditions).key] = answersJson(task.conditions);
        }
        if (!task.photos.empty()) {
            cells[info(Field::TaskPhotos).key] = photosJson(task.photos);
        }
        tasks.push_back(std::move(cells));
    }
    json[info(Field::Tasks).key] = std::move(tasks);
    if (!draft.scenarios.empty()) {
        // Each scenario's cells as the draft of that scenario alone writes them.
        json.erase(info(Field::Tasks).key);
        json["version"] = kScenariosFormatVersion;
        OrderedJson scenarios = OrderedJson::array();
        for (std::size_t i = 0; i < draft.scenarios.size(); ++i) {
            const DraftScenario &scenario = draft.scenarios[i];
            OrderedJson item;
            item[key(ScenarioField::Name)] = scenario.name;
            item[key(ScenarioField::Kind)] = name(scenario.kind);
            if (!scenario.date.empty()) {
                item[key(ScenarioField::Date)] = scenario.date;
            }
            if (!scenario.notes.empty()) {
                item[key(ScenarioField::Notes)] = scenario.notes;
            }
            // Each scenario's rows are written by a recursive call on its single-list draft and
            // then taken back out, so the rows use exactly the single-list format. The recursion
            // ends because scenarioDraft clears the scenarios.
            item[key(ScenarioField::Tasks)]
                = OrderedJson::parse(writeDraft(scenarioDraft(draft, i)))[info(Field::Tasks).key];
            scenarios.push_back(std::move(item));
        }
        json["scenarios"] = std::move(scenarios);
    }
    // Texts typed elsewhere may not be valid UTF-8; the file stays readable JSON all the same.
    return json.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

namespace {

// A draft of scenarios: each scenario's cells to finish, named with their scenario.
FileError scenariosRefusal(const JobDraft &draft)
{
    // For each scenario, the cells left to finish are found by checking that scenario alone.
    // Job-level problems are named only under scenario 0, and they carry neither the scenario's
    // path nor its name. Problems in rows and in the task list get the path "scenarios[i]." and
    // the scenario's name.
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < draft.scenarios.size(); ++i) {
        const JobDraft alone = scenarioDraft(draft, i);
        const std::string path = "scenarios[" + std::to_string(i) + "].";
        for (const InputError &error : checkDraft(alone).unfinished) {
            if (error.task < 0 && error.field != Field::Tasks && i > 0) {
                continue; // the job's own field, named once
            }
            const std::string taskName
                = error.task >= 0 ? alone.tasks[static_cast<std::size_t>(error.task)][Field::Name]
                                  : std::string();
            cells.push_back(FileError{
                (error.task < 0 && error.field != Field::Tasks ? "" : path) + error.path(),
                error.message,
                std::nullopt,
                taskName,
                error.task < 0 && error.field != Field::Tasks ? std::string()
                                                              : draft.scenarios[i].name}
                                .text());
        }
    }
    // Problems in the scenario fields themselves come from checking the whole draft.
    for (const ScenarioError &error : checkDraft(draft).scenarioProblems) {
        if (error.field) {
            cells.push_back(scenarioProblemError(draft, error).text());
        }
    }
    std::string message = "the job is a draft, saved before it was finished";
    if (cells.empty()) {
        message += "; every cell is filled in: open it in sarkelo-job and save it as a job";
        return FileError{{}, std::move(message), std::nullopt, {}};
    }
    message += "; finish " + std::string(cells.size() == 1 ? "this cell" : "these cells")
               + " in sarkelo-job and save it: ";
    // At most kRefusalCells cells are named; for example, 13 cells list the first 10 and end with
    // "; and 3 more".
    for (std::size_t i = 0; i < std::min(cells.size(), kRefusalCells); ++i) {
        message += (i == 0 ? "" : "; ") + cells[i];
    }
    if (cells.size() > kRefusalCells) {
        message += "; and " + std::to_string(cells.size() - kRefusalCells) + " more";
    }
    return FileError{{}, std::move(message), std::nullopt, {}};
}

} // namespace

// A draft with scenarios is worded by scenariosRefusal. A single-list draft names its unfinished
// cells directly, with each row's problems labelled by the name typed in that row.
FileError draftRefusal(const JobDraft &draft)
{
    if (!draft.scenarios.empty()) {
        return scenariosRefusal(draft);
    }
    const DraftCheck check = checkDraft(draft);
    std::string message = "the job is a draft, saved before it was finished";
    if (check.unfinished.empty()) {
        message += "; every cell is filled in: open it in sarkelo-job and save it as a job";
        return FileError{{}, std::move(message), std::nullopt, {}};
    }
    const std::size_t count = check.unfinished.size();
    message += "; finish " + std::string(count == 1 ? "this cell" : "these cells")
               + " in sarkelo-job and save it: ";
    for (std::size_t i = 0; i < std::min(count, kRefusalCells); ++i) {
        const InputError &error = check.unfinished[i];
        const std::string taskName
            = error.task >= 0 ? draft.tasks[static_cast<std::size_t>(error.task)][Field::Name]
                              : std::string();
        message += (i == 0 ? "" : "; ")
                   + FileError{error.path(), error.message, std::nullopt, taskName}.text();
    }
    if (count > kRefusalCells) {
        message += "; and " + std::to_string(count - kRefusalCells) + " more";
    }
    return FileError{{}, std::move(message), std::nullopt, {}};
}

namespace detail {

// Format problems come back as a FileError with their dotted field. Library exceptions raised
// while reading values come back with the library's message and no field.
std::variant<JobDraft, FileError> readDraftDocument(const nlohmann::json &document)
{
    try {
        return readDraft(document);
    } catch (const Failure &failure) {
        return FileError{failure.field, failure.message, std::nullopt, {}};
    } catch (const Json::exception &error) {
        return FileError{{}, error.what(), std::nullopt, {}};
    }
}

} // namespace detail

// Bounds are checked on both the scenario index and the row index, so an out-of-range index gives
// empty names instead of a bad access. A task name is looked up only for a problem inside a row,
// not one in a scenario field.
FileError scenarioProblemError(const JobDraft &draft, const ScenarioError &problem)
{
    const auto index = static_cast<std::size_t>(problem.scenario);
    const DraftScenario *scenario = problem.scenario >= 0 && index < draft.scenarios.size()
                                        ? &draft.scenarios[index]
                                        : nullptr;
    const auto task = static_cast<std::size_t>(problem.input.task);
    const bool inTask = scenario != nullptr && !problem.field && problem.input.task >= 0
                        && task < scenario->tasks.size();
    return FileError{problem.path(),
                     problem.message,
                     std::nullopt,
                     inTask ? scenario->tasks[task][Field::Name] : std::string(),
                     scenario != nullptr ? scenario->name : std::string()};
}

} // namespace sarkelo::job

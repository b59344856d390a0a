/*
 * Reads job files and drafts from JSON text and writes job files and result files back out.
 * readAny parses the text with a callback that limits depth and value count, spots keys given
 * twice and tracks the path to the value being read. A document holding "draft" goes to the draft
 * reader; any other goes through readDocument, whose ObjectReader checks each object's keys and
 * types and throws a Failure at the first error. Validation follows, and when skipping is on, a
 * damaged later scenario or photo is left out and listed in JobFile::skipped instead of refusing
 * the file. The public readers differ only in skipping, whether drafts pass and whether several
 * scenarios may pass; the writers build ordered JSON field by field so files list their keys in a
 * fixed order.
 */
#include "jobfile.h"

#include "jobdraft.h"
#include "jobfileread.h"
#include "printable.h"
#include "redesign.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace sarkelo::job {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Thrown inside the reader only: the first fault ends the reading.
struct Failure
{
    // The error as the reader names it: its field path and, inside a sub-task, the task's name;
    // readScenario renames it and readAny returns it.
    FileError error;
};

// Every reader error goes through here, always with no line, since the parsed document keeps no
// byte positions; the throw ends all reading up to the catch in readScenario or readAny.
[[noreturn]] void fail(std::string field, std::string message, std::string taskName = {})
{
    throw Failure{
        FileError{std::move(field), std::move(message), std::nullopt, std::move(taskName)}};
}

// Builds a dotted path: an empty path gives the key alone, so a root field is named "units" and
// not ".units"; join("tasks[0]", "origin") gives "tasks[0].origin".
std::string join(const std::string &path, std::string_view key)
{
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// A field's key inside its own object: "h" for "origin.h".
std::string_view member(Field field)
{
    // A key with no dot is its own member: "weight" stays "weight".
    const std::string_view key = info(field).key;
    const auto dot = key.rfind('.');
    return dot == std::string_view::npos ? key : key.substr(dot + 1);
}

// The keys an object of the format may hold, from the table of fields.
using Keys = std::vector<std::string_view>;

// The keys a task object may hold: each table field's first segment once, so "origin.h" and
// "origin.v" both give one "origin", then each record field's key whole. Built on the first call
// and kept.
const Keys &taskKeys()
{
    static const Keys keys = [] {
        Keys list;
        for (const FieldInfo &field : taskFields()) {
            // With no dot, find gives npos and substr keeps the whole key.
            const std::string_view top = field.key.substr(0, field.key.find('.'));
            if (std::find(list.begin(), list.end(), top) == list.end()) {
                list.push_back(top);
            }
        }
        for (const FieldInfo &field : taskRecordFields()) {
            list.push_back(field.key);
        }
        return list;
    }();
    return keys;
}

// The members of the origin's fields alone; readEnd uses them for the destination too, since both
// ends hold the same members.
const Keys &endKeys()
{
    static const Keys keys = [] {
        Keys list;
        for (const FieldInfo &field : taskFields()) {
            if (field.end == End::Origin) {
                list.push_back(member(field.field));
            }
        }
        return list;
    }();
    return keys;
}

// "format" and "version", then the keys of every field numbered from kTaskFieldCount up to
// kJobFieldEnd, in table order; readDocument swaps "tasks" for "scenarios" in a copy for a version
// 2 file.
const Keys &rootKeys()
{
    static const Keys keys = [] {
        Keys list = {"format", "version"};
        for (int i = kTaskFieldCount; i < kJobFieldEnd; ++i) {
            list.push_back(info(static_cast<Field>(i)).key);
        }
        return list;
    }();
    return keys;
}

// Reads the members of one object, knowing its path and, inside a task, the task's name.
class ObjectReader
{
public:
    // The object is held by reference, so the parsed JSON must outlive the reader. Construction
    // checks the type and refuses every key not in `known`, so each getter afterwards only has to
    // look up keys it knows.
    ObjectReader(const Json &object, std::string path, std::string taskName, const Keys &known)
        : m_object(object)
        , m_path(std::move(path))
        , m_taskName(std::move(taskName))
    {
        if (!object.is_object()) {
            fail(m_path, "must be an object", m_taskName);
        }
        // nlohmann::json keeps an object's keys in a std::map, so of several unknown keys the one
        // first in sorted order is named.
        for (const auto &[key, value] : object.items()) {
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                fail(join(m_path, key), "is not a field of this format", m_taskName);
            }
        }
    }

    // A pointer into the held object, or null when the key is absent; no type is checked here.
    const Json *find(std::string_view key) const
    {
        const auto it = m_object.find(key);
        return it == m_object.end() ? nullptr : &*it;
    }

    // An absent key fails as "is required", named by its full path.
    const Json &require(std::string_view key) const
    {
        const Json *value = find(key);
        if (!value) {
            fail(field(key), "is required", m_taskName);
        }
        return *value;
    }

    std::string field(std::string_view key) const { return join(m_path, key); }

    // A required number: it must be a JSON number, finite and not negative.
    double number(Field field) const
    {
        const std::string_view key = member(field);
        return toNumber(key, require(key));
    }

    // An absent key gives nullopt; a JSON null is not absence here and fails as "must be a
    // number".
    std::optional<double> optionalNumber(Field field) const
    {
        const std::string_view key = member(field);
        const Json *value = find(key);
        return value ? std::optional<double>(toNumber(key, *value)) : std::nullopt;
    }

    // An absent text reads as the empty string, so a text left out and one given as "" read the
    // same; any other JSON type fails.
    std::string text(Field which) const
    {
        const std::string_view key = member(which);
        const Json *value = find(key);
        if (!value) {
            return {};
        }
        if (!value->is_string()) {
            fail(field(key), "must be a text", m_taskName);
        }
        return value->get<std::string>();
    }

    // `fallback` is returned only when the key is absent; a key present with a non-boolean value
    // fails.
    bool flag(Field which, bool fallback) const
    {
        const std::string_view key = member(which);
        const Json *value = find(key);
        if (!value) {
            return fallback;
        }
        if (!value->is_boolean()) {
            fail(field(key), "must be true or false", m_taskName);
        }
        return value->get<bool>();
    }

    // One of the enumeration's words, exactly as written; the first is the default when the
    // field may be left out.
    template<typename Enum>
    Enum choice(Field which, bool required) const
    {
        const std::string_view key = member(which);
        const Json *value = find(key);
        if (!value) {
            if (required) {
                fail(field(key), "is required", m_taskName);
            }
            // The enumeration's value 0, its first word, is the default for a field left out.
            return static_cast<Enum>(0);
        }
        if (value->is_string()) {
            // Only a string that names one of the words yields a value; anything else falls
            // through to the failure below.
            if (const auto word = wordOf<Enum>(value->get_ref<const std::string &>())) {
                return *word;
            }
        }
        // A non-string and an unknown word both end here; fail never returns, so the function
        // needs no return after it.
        fail(field(key), "must be " + alternatives<Enum>(true), m_taskName);
    }

    // The answers for the equation's conditions: an object of condition keys, each "yes", "no"
    // or "not checked"; a condition left out is not checked.
    ConditionAnswers conditions(Field which) const
    {
        // Starts with every condition not checked, so conditions absent from the object, or the
        // whole object absent, stay not checked.
        ConditionAnswers answers;
        const std::string_view key = member(which);
        const Json *value = find(key);
        if (!value) {
            return answers;
        }
        if (!value->is_object()) {
            fail(field(key),
                 R"(must be an object of conditions, each "yes", "no" or "not checked")",
                 m_taskName);
        }
        for (const auto &item : value->items()) {
            const std::string &name = item.key();
            const Json &answer = item.value();
            // The key is looked up in the table of conditions; its row gives the Condition the
            // answer is stored under.
            const auto row = std::find_if(conditionTable().begin(),
                                          conditionTable().end(),
                                          [&](const ConditionInfo &c) { return c.key == name; });
            const std::string path = join(field(key), name);
            if (row == conditionTable().end()) {
                fail(path, "is not one of the equation's conditions", m_taskName);
            }
            // A non-string answer is treated like an unknown word and fails with the list of
            // allowed answers.
            const auto word = answer.is_string()
                                  ? wordOf<Answer>(answer.get_ref<const std::string &>())
                                  : std::nullopt;
            if (!word) {
                fail(path, "must be " + alternatives<Answer>(true), m_taskName);
            }
            answers[row->condition] = *word;
        }
        return answers;
    }

    const std::string &taskName() const { return m_taskName; }

private:
    // Checks in order: the JSON type, then finiteness, then sign. Negative zero passes the sign
    // test, since -0.0 < 0.0 is false, and the addition below turns it into 0.
    double toNumber(std::string_view key, const Json &value) const
    {
        if (!value.is_number()) {
            fail(field(key), "must be a number", m_taskName);
        }
        const double number = value.get<double>();
        if (!std::isfinite(number)) {
            fail(field(key), "must be a finite number", m_taskName);
        }
        if (number < 0.0) {
            fail(field(key), "must not be negative", m_taskName);
        }
        return number + 0.0; // -0 is 0, and never shown as "-0"
    }

    const Json &m_object;
    std::string m_path;
    std::string m_taskName;
};

// An end's fields are the origin's; the destination's have the same members.
TaskEnd readEnd(const Json &value, const std::string &path, const std::string &taskName)
{
    // The end's keys are checked against endKeys(), and all four members are required, coupling
    // included.
    const ObjectReader end(value, path, taskName, endKeys());
    TaskEnd result;
    result.h = end.number(Field::OriginH);
    result.v = end.number(Field::OriginV);
    result.a = end.number(Field::OriginA);
    result.coupling = end.choice<Coupling>(Field::OriginCoupling, true);
    return result;
}

// The frequency is stored as a whole count of `equation::kLiftPerMinute` units per lift per
// minute; the upper bound is checked first, so only a bounded number is scaled and cast.
Frequency readFrequency(const ObjectReader &task)
{
    const double perMinute = task.number(Field::Frequency);
    const std::string key(member(Field::Frequency));
    if (perMinute > kMaxLiftsPerMinute) {
        fail(task.field(key),
             "must be at most " + std::to_string(kMaxLiftsPerMinute) + " lifts/min",
             task.taskName());
    }
    // With the units that `millionths` counts, 0.2 scales to 200000.00000000003 and rounds to
    // 200000; the 1e-3 tolerance absorbs such binary error, while 0.0000005 lies 0.5 from a whole
    // and is refused.
    const double millionths = perMinute * static_cast<double>(equation::kLiftPerMinute);
    const double whole = std::round(millionths);
    if (std::fabs(millionths - whole) > 1e-3) {
        fail(task.field(key), "must have at most six decimals", task.taskName());
    }
    return static_cast<Frequency>(whole);
}

// What a reader left out, as the file names it. A reader given none refuses the file instead.
struct LeftOut
{
    // The error, named as the file names it.
    FileError error;
    // True for a photo left out of a sub-task, false for a whole scenario left out; skippedTexts
    // picks its closing words by it.
    bool photo = false; // else a scenario
};
using Skipped = std::vector<LeftOut>;

// Reads tasks[index]. With `skipped` null, a damaged photo refuses the file; otherwise it is
// listed there and the sub-task is kept without it.
Task readTask(const Json &value, std::size_t index, Skipped *skipped)
{
    // The path the reader names errors by, e.g. "tasks[3]".
    const std::string path = "tasks[" + std::to_string(index) + "]";
    std::string taskName;
    // The name is taken before the reader checks the object, so even an unknown key's error names
    // the sub-task; a name that is not a string leaves it empty here and fails below as "must be a
    // text".
    if (value.is_object()) {
        const auto it = value.find(member(Field::Name));
        if (it != value.end() && it->is_string()) {
            taskName = it->get<std::string>();
        }
    }
    const ObjectReader task(value, path, taskName, taskKeys());
    Task result;
    // text() gives "" for an absent key, so a missing name is caught by find first.
    if (!task.find(member(Field::Name))) {
        fail(task.field(member(Field::Name)), "is required");
    }
    result.name = task.text(Field::Name);
    result.weight = task.number(Field::Weight);
    result.maxWeight = task.optionalNumber(Field::MaxWeight);
    result.frequency = readFrequency(task);
    const std::string_view origin = name(End::Origin);
    const std::string_view destination = name(End::Destination);
    // The origin is required; the destination is read only when present and is otherwise left
    // empty.
    result.origin = readEnd(task.require(origin), task.field(origin), taskName);
    if (const Json *end = task.find(destination)) {
        result.destination = readEnd(*end, task.field(destination), taskName);
    }
    result.distance = task.optionalNumber(Field::Distance);
    result.significantControl = task.flag(Field::SignificantControl, false);
    result.notes = task.text(Field::TaskNotes);
    result.conditions = task.conditions(Field::TaskConditions);
    if (const Json *photos = task.find(member(Field::TaskPhotos))) {
        // readEachPhoto either refuses the photo list as a whole (PhotoError) or gives the photos
        // it could read and those it could not.
        auto read = readEachPhoto(*photos);
        if (const auto *error = std::get_if<PhotoError>(&read)) {
            fail(join(path, error->field), error->message, taskName);
        }
        auto &each = std::get<PhotosRead>(read);
        // A damaged photo costs the sub-task that photo alone.
        for (const PhotoError &error : each.skipped) {
            // Without a list to record it in, the first damaged photo refuses the file.
            if (skipped == nullptr) {
                fail(join(path, error.field), error.message, taskName);
            }
            // The flag true marks the entry as a photo left out.
            skipped->push_back(
                {FileError{join(path, error.field), error.message, std::nullopt, taskName}, true});
        }
        result.photos = std::move(each.photos);
    }
    return result;
}

// The shift the duration was worked out from: a shift file's object, whose category must be the
// job's duration, so that a duration changed by hand is never shown as worked out.
std::vector<workpattern::Spell> readPattern(const ObjectReader &root, Duration duration)
{
    // An absent pattern gives an empty list; the duration then stands as given.
    const std::string key(info(Field::DurationPattern).key);
    const Json *value = root.find(key);
    if (!value) {
        return {};
    }
    // The parsed value is dumped back to text and handed to the shift reader, so the pattern is
    // read by that reader's rules; its error fields are prefixed with the pattern's key.
    auto spells = workpattern::readShift(value->dump());
    if (const auto *error = std::get_if<workpattern::PatternError>(&spells)) {
        fail(join(key, error->field), error->message);
    }
    auto &list = std::get<std::vector<workpattern::Spell>>(spells);
    if (const auto error = workpattern::check(list)) {
        fail(join(key, error->field), error->message);
    }
    // readDocument reads the duration before calling here, since the category worked out from the
    // shift is compared with it.
    const workpattern::Finding finding = workpattern::categorize(list);
    // With no category the shift lies outside the equation, so it cannot give a duration.
    if (!finding.category) {
        fail(key,
             "holds more than 8 hours of lifting, outside the equation: it cannot give the "
             "duration");
    }
    if (*finding.category != duration) {
        fail(std::string(info(Field::Duration).key),
             "is \"" + std::string(name(duration)) + "\", but the shift in " + key + " gives \""
                 + std::string(name(*finding.category)) + "\"");
    }
    // The explicit move takes the vector out of the variant instead of copying it through the
    // reference.
    return std::move(list);
}

// Reads one list of sub-tasks: a JSON array holding between 1 and kMaxTasks tasks, read in order,
// each named by its place in the list.
std::vector<Task> readTasks(const Json &tasks, Skipped *skipped)
{
    if (!tasks.is_array()) {
        fail("tasks", "must be a list of tasks");
    }
    if (tasks.empty() || tasks.size() > static_cast<std::size_t>(kMaxTasks)) {
        fail("tasks", "must hold from 1 to 100 tasks, not " + std::to_string(tasks.size()));
    }
    std::vector<Task> list;
    list.reserve(tasks.size());
    // A running total of photo bytes over the sub-tasks read so far in this list; it is checked
    // after each sub-task, so the error names the one whose photos first push the total over.
    std::size_t photoBytes = 0;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        list.push_back(readTask(tasks[i], i, skipped));
        for (const Photo &photo : list.back().photos) {
            photoBytes += photo.bytes();
        }
        if (const auto error = jobPhotosProblem(photoBytes)) {
            fail("tasks[" + std::to_string(i) + "]." + error->field,
                 error->message,
                 list.back().name);
        }
    }
    return list;
}

// A scenario's fields are not the table's: its own few, and its tasks as a job's.
Scenario readScenario(const Json &value, std::size_t index, Skipped *skipped)
{
    // As in readTask, the name is taken early so that every later error can name the scenario.
    std::string scenarioName;
    if (value.is_object()) {
        const auto it = value.find(key(ScenarioField::Name));
        if (it != value.end() && it->is_string()) {
            scenarioName = it->get<std::string>();
        }
    }
    // A scenario text: absent reads as "", and a non-string fails with the bare key, which `named`
    // then prefixes.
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
    // Named as the file names it: "scenarios[1] \"Lift table\": tasks[2] ..."
    const std::string path = "scenarios[" + std::to_string(index) + "]";
    // Puts the scenario's path in front of an error's field and adds the scenario's name; an empty
    // field becomes the path itself, so "must be an object" names "scenarios[1]", and
    // "tasks[2].weight" becomes "scenarios[1].tasks[2].weight".
    const auto named = [&](FileError &error) {
        error.field = error.field.empty() ? path : path + "." + error.field;
        error.scenarioName = scenarioName;
    };
    // Every failure inside, a sub-task's or a photo's included, is renamed by the catch below and
    // thrown on.
    try {
        if (!value.is_object()) {
            fail({}, "must be an object");
        }
        // Each key must be one of kScenarioFields; the first unknown one, in key order, refuses
        // the scenario.
        for (const auto &item : value.items()) {
            bool known = false;
            for (const ScenarioField field : kScenarioFields) {
                known = known || key(field) == item.key();
            }
            if (!known) {
                fail(item.key(), "is not a field of a scenario");
            }
        }
        Scenario scenario;
        // The required fields are checked before any is read, so each missing one fails as "is
        // required" instead of `at` throwing below.
        for (const ScenarioField required :
             {ScenarioField::Name, ScenarioField::Kind, ScenarioField::Tasks}) {
            if (!value.contains(key(required))) {
                fail(std::string(key(required)), "is required");
            }
        }
        scenario.name = text(ScenarioField::Name);
        const Json &kind = value.at(key(ScenarioField::Kind));
        const auto word = kind.is_string()
                              ? wordOf<ScenarioKind>(kind.get_ref<const std::string &>())
                              : std::nullopt;
        if (!word) {
            fail(std::string(key(ScenarioField::Kind)),
                 "must be " + alternatives<ScenarioKind>(true));
        }
        // Only a string that names a scenario kind gets here.
        scenario.kind = *word;
        scenario.date = text(ScenarioField::Date);
        scenario.notes = text(ScenarioField::Notes);
        // Photos left out go to a list of the scenario's own, so they can be renamed before
        // joining the shared one; with no shared list, `own` is not passed either and a damaged
        // photo refuses the scenario.
        Skipped own;
        scenario.tasks
            = readTasks(value.at(key(ScenarioField::Tasks)), skipped != nullptr ? &own : nullptr);
        // Reached only when the tasks were read, so photos left out of a scenario that then fails
        // are dropped along with it.
        for (LeftOut &photo : own) {
            named(photo.error);
            // `own` only fills when `skipped` was given, so `skipped` is not null here.
            skipped->push_back(std::move(photo));
        }
        return scenario;
    } catch (Failure &failure) {
        named(failure.error);
        throw;
    }
}

// The sentences of JobFile::skipped.
std::vector<std::string> skippedTexts(const Skipped &skipped)
{
    // One sentence for each entry, in the order they were left out, e.g. "scenarios[2] \"Lift
    // table\": tasks[0] \"Shelf\": photos[1]: ...; this photo was left out".
    std::vector<std::string> texts;
    texts.reserve(skipped.size());
    for (const LeftOut &part : skipped) {
        texts.push_back(
            part.error.text()
            + (part.photo ? "; this photo was left out" : "; this scenario was left out"));
    }
    return texts;
}

// A file's job and scenarios. A scenario after the baseline, or a photo, that cannot be read is
// left out and named in `skipped`, so that one damaged part never costs the rest of the job;
// the job's own fields and the baseline are the job, and their faults refuse the file.
JobFile readDocument(const Json &document, Skipped *skipped, std::vector<std::size_t> &kept)
{
    // `kept` gains the file place of each scenario read, so that later errors can name a scenario
    // by its place in the file after others were left out.
    if (!document.is_object()) {
        fail({}, "must be a JSON object holding one job");
    }
    // The format and version first: another kind of file says so rather than listing its fields.
    const auto format = document.find("format");
    // Only the exact string is accepted; a missing or non-string "format" fails the same way.
    if (format == document.end() || !format->is_string()
        || format->get<std::string>() != "sarkelo-job") {
        fail("format", "must be \"sarkelo-job\": this is not a Sarkelo job file");
    }
    const auto version = document.find("version");
    // Only a JSON integer is accepted: 1.0 and "1" are refused here.
    if (version == document.end() || !version->is_number_integer()) {
        fail("version", "must be the whole number 1 or 2");
    }
    const std::int64_t number = version->get<std::int64_t>();
    if (number != kFormatVersion && number != kScenariosFormatVersion) {
        // dump() shows the number as the file gave it.
        fail("version", "is " + version->dump() + ": this program reads versions 1 and 2");
    }
    // Version 2 holds scenarios and no root "tasks"; version 1 holds tasks and no "scenarios".
    const bool scenarios = number == kScenariosFormatVersion;
    Keys keys = rootKeys();
    if (scenarios) {
        // Each scenario holds its own tasks.
        std::replace(
            keys.begin(), keys.end(), info(Field::Tasks).key, std::string_view("scenarios"));
    }
    // An empty path, so root errors are named by their bare keys, e.g. "duration".
    const ObjectReader root(document, {}, {}, keys);
    Job job;
    // Units and the frequency rule default to their first word; the duration is required.
    job.units = root.choice<Units>(Field::Units, false);
    job.title = root.text(Field::Title);
    job.analyst = root.text(Field::Analyst);
    job.date = root.text(Field::Date);
    job.notes = root.text(Field::Notes);
    job.duration = root.choice<Duration>(Field::Duration, true);
    job.frequencyRule = root.choice<FrequencyRule>(Field::FrequencyRule, false);
    job.conditions = root.conditions(Field::Conditions);
    job.durationPattern = readPattern(root, job.duration);
    if (!scenarios) {
        // Version 1: the tasks are the job, and only photos may be skipped.
        job.tasks = readTasks(root.require(info(Field::Tasks).key), skipped);
        return singleScenario(std::move(job));
    }
    const Json &list = root.require("scenarios");
    if (!list.is_array()) {
        fail("scenarios", "must be a list of scenarios");
    }
    if (list.empty() || list.size() > static_cast<std::size_t>(kMaxScenarios)) {
        fail("scenarios",
             "must hold from 1 to " + std::to_string(kMaxScenarios) + " scenarios, not "
                 + std::to_string(list.size()));
    }
    JobFile file;
    file.job = std::move(job);
    // Each scenario is read on its own, so one that fails costs only itself unless it is the
    // baseline.
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            file.scenarios.push_back(readScenario(list[i], i, skipped));
            kept.push_back(i);
        } catch (const Failure &failure) {
            // The first scenario is the baseline and stands for the job: its error refuses the
            // file, as every error does when nothing may be skipped.
            if (i == 0 || skipped == nullptr) {
                throw;
            }
            // An entry left with the photo flag false is a scenario left out.
            skipped->push_back({failure.error});
        }
    }
    return file;
}

// Where the parser is: an object's key being read, or a list's element.
struct PathStep
{
    // True for a list, whose elements are counted by `index`; false for an object, named by `key`.
    bool array = false;
    // The place of the element being read: it rises after each element ends, so while element i is
    // read it is i.
    std::size_t index = 0;
    // The object's key most recently read, replaced by each new key.
    std::string key;
    std::string name; // an object's name, once read
};

// nlohmann-json's code for a number beyond a double.
constexpr int kNumberOverflow = 406;

// The name of the sub-task the path lies in, when it was read before the fault: the list at
// [1] is the tasks' or, in a job of scenarios, the scenarios' with the tasks' at [3].
std::string taskNameOf(const std::vector<PathStep> &path)
{
    // The steps are: [0] the root object, keyed by its current key, [1] its list, [2] a sub-task.
    // In a job of scenarios [0] is keyed "scenarios", [2] is a scenario keyed "tasks", [3] that
    // list and [4] the sub-task. The name is known only when its "name" was parsed before the
    // error.
    const std::size_t list = !path.empty() && path[0].key == "scenarios" ? 3 : 1;
    return path.size() > list + 1 && path[list].array ? path[list + 1].name : std::string();
}

std::string scenarioNameOf(const std::vector<PathStep> &path)
{
    // The scenario's object is step [2] when the root's current key is "scenarios" and step [1] is
    // its list.
    return path.size() > 2 && path[0].key == "scenarios" && path[1].array ? path[2].name
                                                                          : std::string();
}

// "tasks[2].origin.h"
std::string pathText(const std::vector<PathStep> &path)
{
    // Steps {key "tasks"}, {list, index 2}, {key "origin"}, {key "h"} give "tasks[2].origin.h"; an
    // object step whose key is not yet read adds nothing.
    std::string text;
    for (const PathStep &step : path) {
        if (step.array) {
            text += "[" + std::to_string(step.index) + "]";
        } else if (!step.key.empty()) {
            text += (text.empty() ? "" : ".") + step.key;
        }
    }
    return text;
}

// The line of a byte offset, 1-based.
int lineAt(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    return 1
           + static_cast<int>(
               std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The parser's own message without its bracketed code and position (the line is told apart).
std::string parserMessage(const std::string &what)
{
    std::string message = what;
    if (message.rfind("[json.", 0) == 0) {
        if (const auto end = message.find("] "); end != std::string::npos) {
            message.erase(0, end + 2);
        }
    }
    if (message.rfind("parse error", 0) == 0) {
        if (const auto colon = message.find(": "); colon != std::string::npos) {
            message.erase(0, colon + 2);
        }
    }
    return message;
}

// Written with the same member keys that readEnd accepts, for either end.
OrderedJson endJson(const TaskEnd &end)
{
    OrderedJson json;
    json[member(Field::OriginH)] = end.h;
    json[member(Field::OriginV)] = end.v;
    json[member(Field::OriginA)] = end.a;
    json[member(Field::OriginCoupling)] = name(end.coupling);
    return json;
}

// The inverse of the scaling in readFrequency: a count of kLiftPerMinute units back to lifts per
// minute.
double frequencyNumber(Frequency frequency)
{
    return static_cast<double>(frequency) / static_cast<double>(equation::kLiftPerMinute);
}

// Only what was answered: a condition left out is not checked.
OrderedJson conditionsJson(const ConditionAnswers &answers)
{
    // Starts as an object so that, with nothing answered, it writes {} and not null. Keys follow
    // the table's order.
    OrderedJson json = OrderedJson::object();
    for (const ConditionInfo &row : conditionTable()) {
        if (answers[row.condition] != Answer::NotChecked) {
            json[row.key] = name(answers[row.condition]);
        }
    }
    return json;
}

// Writes {"spells": [...]}, each spell with "lifting_min" and, only when it has one,
// "recovery_min".
OrderedJson patternJson(const std::vector<workpattern::Spell> &spells)
{
    OrderedJson list = OrderedJson::array();
    for (const workpattern::Spell &spell : spells) {
        OrderedJson item;
        item["lifting_min"] = spell.liftingMin;
        if (spell.recoveryMin) {
            item["recovery_min"] = *spell.recoveryMin;
        }
        list.push_back(std::move(item));
    }
    OrderedJson json;
    json["spells"] = std::move(list);
    return json;
}

OrderedJson taskJson(const Task &task)
{
    // ordered_json keeps keys in insertion order, so every sub-task is written with its fields in
    // this order.
    OrderedJson json;
    json[member(Field::Name)] = task.name;
    json[member(Field::Weight)] = task.weight;
    // A maximum weight left out is written as the weight itself, so every written sub-task carries
    // the key.
    json[member(Field::MaxWeight)] = task.maxWeight.value_or(task.weight);
    json[member(Field::Frequency)] = frequencyNumber(task.frequency);
    json[name(End::Origin)] = endJson(task.origin);
    if (task.destination) {
        json[name(End::Destination)] = endJson(*task.destination);
    }
    if (task.distance) {
        json[member(Field::Distance)] = *task.distance;
    }
    json[member(Field::SignificantControl)] = task.significantControl;
    // Notes, conditions and photos are written only when present; the reader takes each absent one
    // as empty or not checked, so the sub-task reads back the same.
    if (!task.notes.empty()) {
        json[member(Field::TaskNotes)] = task.notes;
    }
    if (task.conditions.anyAnswered()) {
        json[member(Field::TaskConditions)] = conditionsJson(task.conditions);
    }
    if (!task.photos.empty()) {
        json[member(Field::TaskPhotos)] = photosJson(task.photos);
    }
    return json;
}

// An empty value is written as JSON null, so result files carry the key either way.
OrderedJson optionalNumber(const std::optional<double> &value)
{
    return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

OrderedJson interpretationJson(const Interpretation &interpretation)
{
    OrderedJson json;
    json["niosh_1994"] = name(interpretation.niosh1994);
    json["five_bands"] = name(interpretation.fiveBands);
    return json;
}

// Walks every rule in enumeration order and writes the description of each one the set holds.
OrderedJson rulesJson(const RuleSet &rules, Units units)
{
    OrderedJson json = OrderedJson::array();
    for (int i = 0; i < static_cast<int>(Rule::Count); ++i) {
        if (rules.has(static_cast<Rule>(i))) {
            json.push_back(describe(static_cast<Rule>(i), units));
        }
    }
    return json;
}

OrderedJson endResultJson(const TaskEnd &end, const EndResult &result)
{
    // The end's input fields first, then one multiplier per factor under the factor's name, then
    // the end's limits.
    OrderedJson json = endJson(end);
    for (int i = 0; i < equation::kFactorCount; ++i) {
        json[std::string(name(static_cast<Factor>(i)))]
            = result.multipliers[static_cast<std::size_t>(i)];
    }
    json["firwl"] = result.firwl;
    json["rwl"] = result.rwl;
    json["li"] = optionalNumber(result.li);
    return json;
}

OrderedJson windowsJson(const std::vector<Window> &windows)
{
    OrderedJson json = OrderedJson::array();
    for (const Window &w : windows) {
        json.push_back(OrderedJson::array({w.low, w.high}));
    }
    return json;
}

OrderedJson targetJson(const RedesignTarget &target, const Job &job)
{
    OrderedJson json;
    // A negative task index stands for a target over the whole job: it is written with no "task"
    // but with "with_other_end".
    if (target.task >= 0) {
        json["task"] = job.tasks[static_cast<std::size_t>(target.task)].name;
    }
    json["factor"] = key(target.target);
    json["end"] = target.end ? OrderedJson(name(*target.end)) : OrderedJson(nullptr);
    json["reachable"] = target.reachable;
    if (target.task < 0) {
        json["with_other_end"] = target.withOtherEnd;
    }
    switch (target.target) {
    case Target::V:
        json["windows"] = windowsJson(target.windows);
        json["shown"] = windowsJson(target.shownWindows);
        break;
    // The classes are copied into "classes" first and then moved into "shown", so the order of
    // these two lines matters.
    case Target::Coupling: {
        OrderedJson classes = OrderedJson::array();
        for (const Coupling coupling : target.classes) {
            classes.push_back(name(coupling));
        }
        json["classes"] = classes;
        json["shown"] = std::move(classes);
        break;
    }
    case Target::Frequency:
        // The value is written in lifts per minute, and "shown" repeats it; unreachable targets
        // get null.
        json["value"] = target.reachable ? OrderedJson(frequencyNumber(target.frequency))
                                         : OrderedJson(nullptr);
        json["shown"] = json["value"];
        break;
    default:
        json["value"] = target.reachable ? OrderedJson(target.value) : OrderedJson(nullptr);
        json["shown"] = target.reachable ? OrderedJson(target.shown) : OrderedJson(nullptr);
        break;
    }
    json["text"] = describe(target, job.units);
    return json;
}

OrderedJson redesignJson(const std::vector<RedesignTarget> &targets, const Job &job)
{
    OrderedJson json = OrderedJson::array();
    for (const RedesignTarget &target : targets) {
        json.push_back(targetJson(target, job));
    }
    return json;
}

std::string dump(const OrderedJson &json)
{
    // Texts typed elsewhere may not be valid UTF-8; the file stays readable JSON all the same.
    return withC1Escaped(json.dump(2, ' ', false, OrderedJson::error_handler_t::replace)) + "\n";
}

// Always writes version 1; writeJobFile overwrites it for a file of scenarios, and addResult
// removes it. Empty texts are left out, while the duration and frequency rule are always written.
OrderedJson jobHeaderJson(const Job &job)
{
    OrderedJson json;
    json["format"] = "sarkelo-job";
    json["version"] = kFormatVersion;
    json[info(Field::Units).key] = name(job.units);
    for (const auto &[field, value] :
         {std::pair<Field, const std::string *>{Field::Title, &job.title},
          {Field::Analyst, &job.analyst},
          {Field::Date, &job.date},
          {Field::Notes, &job.notes}}) {
        if (!value->empty()) {
            json[info(field).key] = *value;
        }
    }
    json[info(Field::Duration).key] = name(job.duration);
    json[info(Field::FrequencyRule).key] = name(job.frequencyRule);
    if (job.conditions.anyAnswered()) {
        json[info(Field::Conditions).key] = conditionsJson(job.conditions);
    }
    if (!job.durationPattern.empty()) {
        json[info(Field::DurationPattern).key] = patternJson(job.durationPattern);
    }
    return json;
}

// The key of each condition, in the order given.
OrderedJson conditionKeys(std::span<const Condition> conditions)
{
    OrderedJson json = OrderedJson::array();
    for (const Condition condition : conditions) {
        json.push_back(info(condition).key);
    }
    return json;
}

} // namespace

// Joins the line, the scenario, the sub-task, the rest of the field and the message with ": ".
// E.g. field "scenarios[1].tasks[2].weight", scenario "Lift table", task "Shelf", message "is
// required" give "scenarios[1] \"Lift table\": tasks[2] \"Shelf\": weight: is required".
std::string FileError::text() const
{
    std::vector<std::string> parts;
    if (line) {
        parts.push_back("line " + std::to_string(*line));
    }
    std::string_view rest = field;
    if (rest.rfind("scenarios[", 0) == 0) {
        const auto close = rest.find(']');
        parts.push_back(std::string(rest.substr(0, close + 1))
                        + (scenarioName.empty() ? "" : " \"" + scenarioName + "\""));
        rest.remove_prefix(close + 1);
        if (!rest.empty() && rest.front() == '.') {
            rest.remove_prefix(1);
        }
    }
    // A sub-task is split out only when its name is known; otherwise "tasks[0].weight" stays whole
    // in the rest.
    if (rest.rfind("tasks[", 0) == 0 && !taskName.empty()) {
        const auto close = rest.find(']');
        parts.push_back(std::string(rest.substr(0, close + 1)) + " \"" + taskName + "\"");
        rest.remove_prefix(close + 1);
        if (!rest.empty() && rest.front() == '.') {
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty()) {
        parts.emplace_back(rest);
    }
    parts.push_back(message);
    std::string result;
    for (const std::string &part : parts) {
        result += (result.empty() ? "" : ": ") + part;
    }
    // A task's name and an unknown key come from the file: the message is read on a terminal
    // and in a message box, as one line.
    return printable(result);
}

namespace {

// `skipping`: a scenario after the baseline, or a photo, that cannot be read is left out and
// named in JobFile::skipped; otherwise it refuses the file, as a reader of one job must.
std::variant<JobFile, JobDraft, FileError> readAny(std::string_view text, bool skipping)
{
    // The parser keeps the last of two equal keys without a word: a job whose field was given
    // twice would be read differently by another reader, so it is an error here. The path to
    // the value being read is kept too: a number too large for a double stops the parser, which
    // then knows no field.
    std::vector<std::set<std::string>> open;
    // The path from the root to the value being read, one step for each open object or list.
    std::vector<PathStep> path;
    // The first key found twice in one object; reading goes on and it is reported only after a
    // successful parse.
    std::string duplicate;
    constexpr int kMaxDepth = kMaxJsonDepth;
    constexpr std::size_t kMaxValues = kMaxJsonValues;
    std::size_t values = 0;
    const Json::parser_callback_t callback = [&](int depth,
                                                 Json::parse_event_t event,
                                                 Json &parsed) {
        // Checked on every event, so the parse stops as soon as the nesting passes the limit.
        if (depth > kMaxDepth) {
            fail({},
                 "the file nests deeper than any job (" + std::to_string(kMaxDepth) + " levels)");
        }
        // Keys are not counted; each value, object start or list start counts once against the
        // limit.
        if (event != Json::parse_event_t::key && ++values > kMaxValues) {
            fail({},
                 "the file holds more values than any job (" + std::to_string(kMaxValues) + ")");
        }
        switch (event) {
        case Json::parse_event_t::object_start:
            // An object gets a set of its keys and a path step; a list, which has no keys, gets a
            // path step alone.
            open.emplace_back();
            path.emplace_back();
            break;
        case Json::parse_event_t::array_start:
            path.emplace_back().array = true;
            break;
        case Json::parse_event_t::key:
            if (!path.empty()) {
                path.back().key = parsed.get<std::string>();
            }
            // Each object has its own set, so the same key in two objects is allowed; only the
            // first key repeated is kept.
            if (!open.empty() && duplicate.empty()
                && !open.back().insert(parsed.get<std::string>()).second) {
                duplicate = parsed.get<std::string>();
            }
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            // Closing an object drops its key set and its path step; closing a list drops its step
            // only.
            if (event == Json::parse_event_t::object_end && !open.empty()) {
                open.pop_back();
            }
            if (!path.empty()) {
                path.pop_back();
            }
            // An object or list just closed is itself a value of its parent, so it falls through
            // to count as one of the parent list's elements.
            [[fallthrough]];
        case Json::parse_event_t::value:
            // A "name" string read directly in an object is kept on that object's step, for
            // taskNameOf and scenarioNameOf to report if a later number overflows.
            if (!path.empty() && !path.back().array && path.back().key == member(Field::Name)
                && parsed.is_string()) {
                path.back().name = parsed.get<std::string>();
            }
            // One more element of a list has been read.
            if (!path.empty() && path.back().array) {
                ++path.back().index;
            }
            break;
        }
        // Returning true keeps every value in the parsed document.
        return true;
    };
    // The parser takes a NUL byte for the end of the text: whatever followed it would be
    // accepted unread.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        return FileError{{},
                         "the file is not valid JSON: a NUL byte (a job file is text)",
                         lineAt(text, nul),
                         {}};
    }
    Json document;
    try {
        // A Failure thrown by the callback leaves the parser and is caught below, ahead of any
        // nlohmann exception handler.
        document = Json::parse(text.begin(), text.end(), callback);
    } catch (const Json::parse_error &error) {
        return FileError{{},
                         "the file is not valid JSON: " + parserMessage(error.what()),
                         lineAt(text, error.byte == 0 ? 0 : error.byte - 1),
                         {}};
    } catch (const Json::out_of_range &error) {
        // The parser stops at the number without closing its containers, so `path` still leads to
        // it, e.g. "tasks[2].origin.h".
        if (error.id == kNumberOverflow) {
            return FileError{pathText(path),
                             "must be a finite number",
                             std::nullopt,
                             taskNameOf(path),
                             scenarioNameOf(path)};
        }
        return FileError{{}, "cannot be read: " + parserMessage(error.what()), std::nullopt, {}};
    } catch (const Json::exception &error) {
        return FileError{{}, "cannot be read: " + parserMessage(error.what()), std::nullopt, {}};
    } catch (const Failure &failure) {
        return failure.error;
    } catch (const std::bad_alloc &) {
        return FileError{{}, "the file is too large to read into memory", std::nullopt, {}};
    }
    // Checked only once the text parsed, so a syntax error anywhere is reported ahead of a key
    // given twice.
    if (!duplicate.empty()) {
        return FileError{duplicate, "is given twice in one object", std::nullopt, {}};
    }
    // A draft keeps its cells as typed and is read by its own reader.
    if (document.is_object() && document.contains("draft")) {
        auto draft = detail::readDraftDocument(document);
        if (auto *error = std::get_if<FileError>(&draft)) {
            return std::move(*error);
        }
        return std::get<JobDraft>(std::move(draft));
    }
    try {
        Skipped skipped;
        std::vector<std::size_t> kept; // each scenario read, by its place in the file
        JobFile file = readDocument(document, skipping ? &skipped : nullptr, kept);
        // A version 1 file is validated as its one job: the first error refuses the file even when
        // skipping, and only photos may have been left out.
        if (document.at("version") == kFormatVersion) {
            const Job job = scenarioJob(file, 0);
            const std::vector<InputError> errors = validate(job);
            if (!errors.empty()) {
                const InputError &first = errors.front();
                // A negative task marks an error of the job's own fields; the name is taken only
                // for an index that lies inside the sub-tasks.
                const auto index = static_cast<std::size_t>(first.task);
                const std::string taskName
                    = first.task >= 0 && index < job.tasks.size() ? job.tasks[index].name : "";
                return FileError{first.path(), first.message, std::nullopt, taskName};
            }
            file.skipped = skippedTexts(skipped);
            return file;
        }
        // An error as the file names it: the scenario by its place in the file.
        const auto fileError = [&](ScenarioError error) {
            std::string scenarioName;
            std::string taskName;
            if (error.scenario >= 0) {
                const auto at = static_cast<std::size_t>(error.scenario);
                const Scenario &scenario = file.scenarios[at];
                scenarioName = scenario.name;
                const auto task = static_cast<std::size_t>(error.input.task);
                if (!error.field && error.input.task >= 0 && task < scenario.tasks.size()) {
                    taskName = scenario.tasks[task].name;
                }
                error.scenario = static_cast<int>(kept[at]);
            }
            return FileError{
                error.path(), error.message, std::nullopt, taskName, std::move(scenarioName)};
        };
        // Each pass either returns or removes at least one scenario, since every error left has a
        // scenario above 0, so the loop ends; the scenarios that remain are validated again after
        // each removal.
        for (std::vector<ScenarioError> errors = validate(file); !errors.empty();
             errors = validate(file)) {
            // The job's own fields and the baseline are the job: their faults refuse the file.
            for (const ScenarioError &error : errors) {
                // A scenario of -1 is the job's own fields and 0 is the baseline; an error in
                // either, or any error when nothing may be skipped, refuses the file.
                if (error.scenario <= 0 || !skipping) {
                    return fileError(error);
                }
            }
            // A later scenario at fault is left out with its first fault, the last first, so that
            // the places of the others hold; what is left is checked again.
            std::map<int, const ScenarioError *, std::greater<>> faulty;
            for (const ScenarioError &error : errors) {
                faulty.emplace(error.scenario, &error);
            }
            for (const auto &[scenario, error] : faulty) {
                // The error is named before its scenario is erased, since fileError reads the
                // scenario's name and `kept` at that index; the pointers into `errors` stay valid
                // until the next pass replaces it.
                skipped.push_back({fileError(*error)});
                // The scenarios and `kept` are erased together, so they stay aligned.
                file.scenarios.erase(file.scenarios.begin() + scenario);
                kept.erase(kept.begin() + scenario);
            }
        }
        // The photos and scenarios left out, in the order they were left out.
        file.skipped = skippedTexts(skipped);
        return file;
    } catch (const Failure &failure) {
        // A Failure from readDocument, named as the reader named it.
        return failure.error;
    } catch (const Json::exception &error) {
        // An nlohmann exception from reading the parsed document, such as one from `at`.
        return FileError{{}, parserMessage(error.what()), std::nullopt, {}};
    }
}

} // namespace

std::variant<JobFile, JobDraft, FileError> readJobFileOrDraft(std::string_view text)
{
    // Skipping is on: a damaged photo or later scenario is left out and named in JobFile::skipped.
    return readAny(text, true);
}

namespace {

// A job of one list of sub-tasks from a file of any version; a file of several scenarios is
// refused by their names, never read as its first alone.
std::variant<Job, FileError> onlyScenario(const JobFile &file)
{
    // More than one scenario is refused, every name listed, e.g. "holds 2 scenarios (\"Now\",
    // \"Lift table\")".
    if (file.scenarios.size() > 1) {
        std::string names;
        for (const Scenario &scenario : file.scenarios) {
            names += (names.empty() ? "" : ", ") + ("\"" + scenario.name + "\"");
        }
        return FileError{"scenarios",
                         "holds " + std::to_string(file.scenarios.size()) + " scenarios (" + names
                             + "); read here as a job of one, all but the first would be lost",
                         std::nullopt,
                         {}};
    }
    // A single scenario is returned as the job its file gives for place 0.
    return scenarioJob(file, 0);
}

} // namespace

std::variant<Job, JobDraft, FileError> readJobOrDraft(std::string_view text)
{
    // No skipping: a file is read whole or refused, since a Job has no list of what was left out.
    auto read = readAny(text, false);
    if (auto *draft = std::get_if<JobDraft>(&read)) {
        // A draft of scenarios keeps them in `scenarios`; one without holds its cells in `tasks`
        // alone and passes.
        if (!draft->scenarios.empty()) {
            return FileError{"scenarios",
                             "holds scenarios; read here as a job of one, they would be lost",
                             std::nullopt,
                             {}};
        }
        return std::move(*draft);
    }
    if (auto *error = std::get_if<FileError>(&read)) {
        return std::move(*error);
    }
    // What a job of one list of sub-tasks cannot hold is refused, never dropped: a writer of
    // that job would lose the scenario's name, kind, date and notes.
    const JobFile &file = std::get<JobFile>(read);
    // A single scenario passes only when isSingleBaseline holds for the file; any other would lose
    // its own fields in a Job.
    if (file.scenarios.size() == 1 && !isSingleBaseline(file)) {
        return FileError{"scenarios",
                         "holds the scenario \"" + file.scenarios[0].name
                             + "\"; read here as a job of one, its name, kind, date and notes "
                               "would be lost",
                         std::nullopt,
                         {}};
    }
    auto job = onlyScenario(file);
    if (auto *error = std::get_if<FileError>(&job)) {
        return std::move(*error);
    }
    return std::get<Job>(std::move(job));
}

std::variant<JobFile, FileError> readJobFile(std::string_view text)
{
    // Read with skipping; a draft is refused with the cells still to finish.
    auto read = readJobFileOrDraft(text);
    if (auto *draft = std::get_if<JobDraft>(&read)) {
        return draftRefusal(*draft);
    }
    if (auto *error = std::get_if<FileError>(&read)) {
        return std::move(*error);
    }
    return std::get<JobFile>(std::move(read));
}

std::variant<Job, FileError> readJob(std::string_view text)
{
    // Read whole or refused: a job of one has nowhere to say what was left out.
    auto read = readAny(text, false);
    if (auto *draft = std::get_if<JobDraft>(&read)) {
        return draftRefusal(*draft);
    }
    if (auto *error = std::get_if<FileError>(&read)) {
        return std::move(*error);
    }
    return onlyScenario(std::get<JobFile>(read));
}

// Writes the version 1 layout: the job's header, then its sub-tasks under "tasks".
std::string writeJob(const Job &job)
{
    OrderedJson json = jobHeaderJson(job);
    OrderedJson tasks = OrderedJson::array();
    for (const Task &task : job.tasks) {
        tasks.push_back(taskJson(task));
    }
    json["tasks"] = std::move(tasks);
    return dump(json);
}

std::string writeJobFile(const JobFile &file)
{
    // A file of one plain baseline is written as version 1, which holds just the job.
    if (isSingleBaseline(file)) {
        return writeJob(scenarioJob(file, 0));
    }
    OrderedJson json = jobHeaderJson(file.job);
    // Assigning an existing key of an ordered_json keeps its place, so "version" stays second.
    json["version"] = kScenariosFormatVersion;
    OrderedJson scenarios = OrderedJson::array();
    for (const Scenario &scenario : file.scenarios) {
        OrderedJson item;
        item[key(ScenarioField::Name)] = scenario.name;
        item[key(ScenarioField::Kind)] = name(scenario.kind);
        // The date and notes are written only when present; the reader takes each absent one as
        // "".
        if (!scenario.date.empty()) {
            item[key(ScenarioField::Date)] = scenario.date;
        }
        if (!scenario.notes.empty()) {
            item[key(ScenarioField::Notes)] = scenario.notes;
        }
        OrderedJson tasks = OrderedJson::array();
        for (const Task &task : scenario.tasks) {
            tasks.push_back(taskJson(task));
        }
        item[key(ScenarioField::Tasks)] = std::move(tasks);
        scenarios.push_back(std::move(item));
    }
    json["scenarios"] = std::move(scenarios);
    return dump(json);
}

namespace {

// The result's "job" and "tasks" of one job, into `root`.
void addResult(OrderedJson &root, const Job &job, const JobResult &result, double cliTarget)
{
    // The job's header without "format" and "version", which the result's root carries. Every task
    // index in `result` is taken as a place in job.tasks.
    OrderedJson jobJson = jobHeaderJson(job);
    jobJson.erase("format");
    jobJson.erase("version");
    jobJson["cli"] = optionalNumber(result.cli);
    jobJson["cli_lower_bound"] = optionalNumber(result.cliLowerBound);
    if (result.reason) {
        const NotComputable &reason = *result.reason;
        OrderedJson why;
        why["task"] = job.tasks[static_cast<std::size_t>(reason.task)].name;
        // A reason with no factor, or no cumulative frequency, writes null for it.
        why["factor"] = reason.factor ? OrderedJson(name(*reason.factor)) : OrderedJson(nullptr);
        why["cumulative_frequency"]
            = reason.cumulativeFrequency ? OrderedJson(frequencyNumber(*reason.cumulativeFrequency))
                                         : OrderedJson(nullptr);
        why["text"] = describe(reason, job);
        jobJson["reason"] = std::move(why);
    } else {
        jobJson["reason"] = nullptr;
    }
    OrderedJson order = OrderedJson::array();
    for (const int index : result.order) {
        order.push_back(job.tasks[static_cast<std::size_t>(index)].name);
    }
    jobJson["order"] = std::move(order);
    jobJson["tied"] = result.tied;
    jobJson["tie_search_complete"] = result.tieSearchComplete;
    jobJson["interpretation"] = interpretationJson(result.interpretation);
    jobJson["rules"] = rulesJson(result.rules, job.units);
    // The redesign is worked out here, for the CLI target given.
    const JobRedesign redesign = redesignJob(job, result, cliTarget);
    OrderedJson contributions = OrderedJson::array();
    for (const Contribution &c : redesign.contributions) {
        OrderedJson entry;
        entry["task"] = job.tasks[static_cast<std::size_t>(c.task)].name;
        entry["increment"] = optionalNumber(c.increment);
        entry["cli_without"] = optionalNumber(c.cliWithout);
        contributions.push_back(std::move(entry));
    }
    jobJson["contributions"] = std::move(contributions);
    OrderedJson changes;
    changes["target"] = redesign.target;
    changes["rule"] = jobChangesRule(redesign.target);
    changes["changes"] = redesignJson(redesign.changes, job);
    jobJson["redesign"] = std::move(changes);
    // Where the equation applies: what was answered yes anywhere, and what was not checked.
    const ConditionFindings findings = findConditions(job);
    std::vector<Condition> outside;
    for (const Outside &entry : findings.outside) {
        outside.push_back(entry.condition);
    }
    jobJson["within_conditions"] = findings.inside();
    jobJson["outside_conditions"] = conditionKeys(outside);
    jobJson["conditions_not_checked"] = conditionKeys(findings.notChecked);
    // Within the conditions, the text lists what was not checked; otherwise it describes what lies
    // outside.
    jobJson["conditions_text"]
        = findings.inside() ? notCheckedText(findings) : outsideText(job, findings);
    // The reasoning appears only when the duration was worked out from a shift.
    if (!job.durationPattern.empty()) {
        OrderedJson reasoning = OrderedJson::array();
        for (const std::string &sentence :
             workpattern::reasoning(workpattern::categorize(job.durationPattern))) {
            reasoning.push_back(sentence);
        }
        jobJson["duration_reasoning"] = std::move(reasoning);
    }
    root["job"] = std::move(jobJson);

    OrderedJson tasks = OrderedJson::array();
    // One entry per task result; job.tasks must hold at least as many sub-tasks.
    for (std::size_t i = 0; i < result.tasks.size(); ++i) {
        const Task &task = job.tasks[i];
        const TaskResult &r = result.tasks[i];
        OrderedJson json = taskJson(task);
        // The ends and the typed distance are removed and written again below, so they follow the
        // other input fields, with the distance the computation used in place of the typed one.
        json.erase(name(End::Origin));
        json.erase(name(End::Destination));
        json.erase("distance");
        // Photos are replaced by their summary; the key keeps its place.
        if (!task.photos.empty()) {
            // Listed, not carried: the images stay in the job file.
            json[member(Field::TaskPhotos)] = photoSummaryJson(task.photos);
        }
        json["distance"] = r.distance;
        json[name(End::Origin)] = endResultJson(task.origin, r.origin);
        // Null unless both the sub-task and its result have a destination.
        json[name(End::Destination)] = r.destination && task.destination
                                           ? endResultJson(*task.destination, *r.destination)
                                           : OrderedJson(nullptr);
        json["governing"] = name(r.governing);
        json["firwl"] = r.firwl;
        json["strwl"] = r.strwl;
        json["fili"] = optionalNumber(r.fili);
        json["stli"] = optionalNumber(r.stli);
        json["li"] = optionalNumber(r.li);
        json["limiting_factor"] = name(r.limitingFactor);
        json["interpretation"] = interpretationJson(r.interpretation);
        json["redesign"] = redesignJson(r.redesign, job);
        OrderedJson warnings = OrderedJson::array();
        for (const TaskWarning &warning : r.warnings) {
            warnings.push_back(describe(warning, task, job.units));
        }
        json["warnings"] = std::move(warnings);
        json["rules"] = rulesJson(r.rules, job.units);
        json["outside_conditions"] = conditionKeys(outsideForTask(job, i));
        tasks.push_back(std::move(json));
    }
    root["tasks"] = std::move(tasks);
}

} // namespace

std::string resultJson(const Job &job, const JobResult &result, double cliTarget)
{
    // A single job's result: the root's "job" and "tasks" are that job's.
    OrderedJson root;
    root["format"] = "sarkelo-result";
    root["version"] = kResultVersion;
    addResult(root, job, result, cliTarget);
    return dump(root);
}

std::string resultJson(const JobFile &file, const std::vector<JobResult> &results, double cliTarget)
{
    OrderedJson root;
    root["format"] = "sarkelo-result";
    root["version"] = kResultVersion;
    // The baseline's result fills the root, as for a single job; `at` throws std::out_of_range
    // when `results` is shorter than the scenarios it is read for.
    addResult(root, scenarioJob(file, 0), results.at(0), cliTarget);
    // With more than one scenario, each is listed in file order, the baseline again among them,
    // with its result in the same layout as the root.
    if (file.scenarios.size() > 1) {
        OrderedJson scenarios = OrderedJson::array();
        for (std::size_t i = 0; i < file.scenarios.size(); ++i) {
            const Scenario &scenario = file.scenarios[i];
            OrderedJson item;
            item[key(ScenarioField::Name)] = scenario.name;
            item[key(ScenarioField::Kind)] = name(scenario.kind);
            // Unlike in a job file, an empty date is written as null rather than left out.
            item[key(ScenarioField::Date)]
                = scenario.date.empty() ? OrderedJson(nullptr) : OrderedJson(scenario.date);
            addResult(item, scenarioJob(file, i), results.at(i), cliTarget);
            scenarios.push_back(std::move(item));
        }
        root["scenarios"] = std::move(scenarios);
    }
    return dump(root);
}

} // namespace sarkelo::job

#include "jobfile.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <nlohmann/json.hpp>
#include <set>

namespace sarkelo::job {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Thrown inside the reader only: the first fault ends the reading.
struct Failure
{
    FileError error;
};

[[noreturn]] void fail(std::string field, std::string message, std::string taskName = {})
{
    throw Failure{
        FileError{std::move(field), std::move(message), std::nullopt, std::move(taskName)}};
}

std::string join(const std::string &path, std::string_view key)
{
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Reads the members of one object, knowing its path and, inside a task, the task's name.
class ObjectReader
{
public:
    ObjectReader(const Json &object,
                 std::string path,
                 std::string taskName,
                 std::initializer_list<std::string_view> known)
        : m_object(object)
        , m_path(std::move(path))
        , m_taskName(std::move(taskName))
    {
        if (!object.is_object()) {
            fail(m_path, "must be an object", m_taskName);
        }
        for (const auto &[key, value] : object.items()) {
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                fail(join(m_path, key), "is not a field of this format", m_taskName);
            }
        }
    }

    const Json *find(std::string_view key) const
    {
        const auto it = m_object.find(key);
        return it == m_object.end() ? nullptr : &*it;
    }

    const Json &require(std::string_view key) const
    {
        const Json *value = find(key);
        if (!value) {
            fail(field(key), "is required", m_taskName);
        }
        return *value;
    }

    std::string field(std::string_view key) const { return join(m_path, key); }

    double number(std::string_view key) const { return toNumber(key, require(key)); }

    std::optional<double> optionalNumber(std::string_view key) const
    {
        const Json *value = find(key);
        return value ? std::optional<double>(toNumber(key, *value)) : std::nullopt;
    }

    std::string text(std::string_view key) const
    {
        const Json *value = find(key);
        if (!value) {
            return {};
        }
        if (!value->is_string()) {
            fail(field(key), "must be a text", m_taskName);
        }
        return value->get<std::string>();
    }

    bool flag(std::string_view key, bool fallback) const
    {
        const Json *value = find(key);
        if (!value) {
            return fallback;
        }
        if (!value->is_boolean()) {
            fail(field(key), "must be true or false", m_taskName);
        }
        return value->get<bool>();
    }

    // One of a fixed set of words; the first is the default when the field may be left out.
    template<typename Enum, std::size_t N>
    Enum choice(std::string_view key,
                const std::array<std::string_view, N> &words,
                bool required) const
    {
        const Json *value = find(key);
        if (!value) {
            if (required) {
                fail(field(key), "is required", m_taskName);
            }
            return static_cast<Enum>(0);
        }
        std::string expected;
        for (std::size_t i = 0; i < N; ++i) {
            expected += (i == 0 ? "" : i + 1 == N ? " or " : ", ");
            expected += "\"" + std::string(words[i]) + "\"";
        }
        if (value->is_string()) {
            const auto &word = value->get_ref<const std::string &>();
            for (std::size_t i = 0; i < N; ++i) {
                if (word == words[i]) {
                    return static_cast<Enum>(i);
                }
            }
        }
        fail(field(key), "must be " + expected, m_taskName);
    }

    const std::string &taskName() const { return m_taskName; }

private:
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
        return number;
    }

    const Json &m_object;
    std::string m_path;
    std::string m_taskName;
};

constexpr std::array<std::string_view, 2> kUnits = {"metric", "us"};
constexpr std::array<std::string_view, 3> kDurations = {"short", "moderate", "long"};
constexpr std::array<std::string_view, 2> kRules = {"next-row", "interpolate"};
constexpr std::array<std::string_view, 3> kCouplings = {"good", "fair", "poor"};

TaskEnd readEnd(const Json &value, const std::string &path, const std::string &taskName)
{
    const ObjectReader end(value, path, taskName, {"h", "v", "a", "coupling"});
    TaskEnd result;
    result.h = end.number("h");
    result.v = end.number("v");
    result.a = end.number("a");
    result.coupling = end.choice<Coupling>("coupling", kCouplings, true);
    return result;
}

Frequency readFrequency(const ObjectReader &task)
{
    const double perMinute = task.number("frequency");
    if (perMinute > 1e6) {
        fail(task.field("frequency"), "must be at most 1000000 lifts/min", task.taskName());
    }
    const double millionths = perMinute * static_cast<double>(equation::kLiftPerMinute);
    const double whole = std::round(millionths);
    if (std::fabs(millionths - whole) > 1e-3) {
        fail(task.field("frequency"), "must have at most six decimals", task.taskName());
    }
    return static_cast<Frequency>(whole);
}

Task readTask(const Json &value, std::size_t index)
{
    const std::string path = "tasks[" + std::to_string(index) + "]";
    std::string taskName;
    if (value.is_object()) {
        const auto it = value.find("name");
        if (it != value.end() && it->is_string()) {
            taskName = it->get<std::string>();
        }
    }
    const ObjectReader task(value,
                            path,
                            taskName,
                            {"name",
                             "weight",
                             "max_weight",
                             "frequency",
                             "origin",
                             "destination",
                             "distance",
                             "significant_control"});
    Task result;
    if (!task.find("name")) {
        fail(task.field("name"), "is required");
    }
    result.name = task.text("name");
    result.weight = task.number("weight");
    result.maxWeight = task.optionalNumber("max_weight");
    result.frequency = readFrequency(task);
    result.origin = readEnd(task.require("origin"), task.field("origin"), taskName);
    if (const Json *destination = task.find("destination")) {
        result.destination = readEnd(*destination, task.field("destination"), taskName);
    }
    result.distance = task.optionalNumber("distance");
    result.significantControl = task.flag("significant_control", false);
    return result;
}

Job readDocument(const Json &document)
{
    if (!document.is_object()) {
        fail({}, "must be a JSON object holding one job");
    }
    // The format and version first: another kind of file says so rather than listing its fields.
    const auto format = document.find("format");
    if (format == document.end() || !format->is_string()
        || format->get<std::string>() != "sarkelo-job") {
        fail("format", "must be \"sarkelo-job\": this is not a Sarkelo job file");
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) {
        fail("version", "must be the whole number 1");
    }
    if (version->get<std::int64_t>() != kFormatVersion) {
        fail("version", "is " + version->dump() + ": this program reads version 1");
    }
    const ObjectReader root(document,
                            {},
                            {},
                            {"format",
                             "version",
                             "units",
                             "title",
                             "analyst",
                             "date",
                             "notes",
                             "duration",
                             "frequency_rule",
                             "tasks"});
    Job job;
    job.units = root.choice<Units>("units", kUnits, false);
    job.title = root.text("title");
    job.analyst = root.text("analyst");
    job.date = root.text("date");
    job.notes = root.text("notes");
    job.duration = root.choice<Duration>("duration", kDurations, true);
    job.frequencyRule = root.choice<FrequencyRule>("frequency_rule", kRules, false);
    const Json &tasks = root.require("tasks");
    if (!tasks.is_array()) {
        fail("tasks", "must be a list of tasks");
    }
    if (tasks.empty() || tasks.size() > static_cast<std::size_t>(kMaxTasks)) {
        fail("tasks", "must hold from 1 to 100 tasks, not " + std::to_string(tasks.size()));
    }
    job.tasks.reserve(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        job.tasks.push_back(readTask(tasks[i], i));
    }
    return job;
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

OrderedJson endJson(const TaskEnd &end)
{
    OrderedJson json;
    json["h"] = end.h;
    json["v"] = end.v;
    json["a"] = end.a;
    json["coupling"] = name(end.coupling);
    return json;
}

double frequencyNumber(Frequency frequency)
{
    return static_cast<double>(frequency) / static_cast<double>(equation::kLiftPerMinute);
}

OrderedJson taskJson(const Task &task)
{
    OrderedJson json;
    json["name"] = task.name;
    json["weight"] = task.weight;
    json["max_weight"] = task.maxWeight.value_or(task.weight);
    json["frequency"] = frequencyNumber(task.frequency);
    json["origin"] = endJson(task.origin);
    if (task.destination) {
        json["destination"] = endJson(*task.destination);
    }
    if (task.distance) {
        json["distance"] = *task.distance;
    }
    json["significant_control"] = task.significantControl;
    return json;
}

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

OrderedJson redesignJson(const std::array<RedesignTarget, kTargetCount> &targets, Units units)
{
    static constexpr std::array<std::string_view, kTargetCount> kKeys
        = {"h", "v", "d", "a", "frequency", "coupling", "weight"};
    OrderedJson json = OrderedJson::object();
    for (const RedesignTarget &target : targets) {
        OrderedJson entry;
        entry["reachable"] = target.reachable;
        if (target.reachable) {
            switch (target.target) {
            case Target::V:
                entry["min"] = target.limit;
                entry["max"] = target.upper;
                break;
            case Target::Frequency:
                entry["max"] = frequencyNumber(target.frequency);
                break;
            case Target::Coupling:
                entry["coupling"] = name(target.coupling);
                break;
            default:
                entry["max"] = target.limit;
                break;
            }
        }
        entry["text"] = describe(target, units);
        json[std::string(kKeys[static_cast<std::size_t>(target.target)])] = std::move(entry);
    }
    return json;
}

std::string dump(const OrderedJson &json)
{
    // Texts typed elsewhere may not be valid UTF-8; the file stays readable JSON all the same.
    return json.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

OrderedJson jobHeaderJson(const Job &job)
{
    OrderedJson json;
    json["format"] = "sarkelo-job";
    json["version"] = kFormatVersion;
    json["units"] = name(job.units);
    for (const auto &[key, value] :
         {std::pair<const char *, const std::string *>{"title", &job.title},
          {"analyst", &job.analyst},
          {"date", &job.date},
          {"notes", &job.notes}}) {
        if (!value->empty()) {
            json[key] = *value;
        }
    }
    json["duration"] = name(job.duration);
    json["frequency_rule"] = name(job.frequencyRule);
    return json;
}

} // namespace

std::string FileError::text() const
{
    std::vector<std::string> parts;
    if (line) {
        parts.push_back("line " + std::to_string(*line));
    }
    std::string_view rest = field;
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
    return result;
}

std::variant<Job, FileError> readJob(std::string_view text)
{
    // The parser keeps the last of two equal keys without a word: a job whose field was given
    // twice would be read differently by another reader, so it is an error here.
    std::vector<std::set<std::string>> open;
    std::string duplicate;
    // What the parser builds is bounded as it goes: a job nests four levels and holds a few
    // thousand values, while a file of nothing but "[" or "1," would build millions of nodes.
    constexpr int kMaxDepth = 64;
    constexpr std::size_t kMaxValues = 100'000;
    std::size_t values = 0;
    const Json::parser_callback_t callback = [&](int depth,
                                                 Json::parse_event_t event,
                                                 Json &parsed) {
        if (depth > kMaxDepth) {
            fail({},
                 "the file nests deeper than any job (" + std::to_string(kMaxDepth) + " levels)");
        }
        if (event != Json::parse_event_t::key && ++values > kMaxValues) {
            fail({},
                 "the file holds more values than any job (" + std::to_string(kMaxValues) + ")");
        }
        if (event == Json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !open.empty()) {
            open.pop_back();
        } else if (event == Json::parse_event_t::key && !open.empty() && duplicate.empty()
                   && !open.back().insert(parsed.get<std::string>()).second) {
            duplicate = parsed.get<std::string>();
        }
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
        document = Json::parse(text.begin(), text.end(), callback);
    } catch (const Json::parse_error &error) {
        return FileError{{},
                         "the file is not valid JSON: " + parserMessage(error.what()),
                         lineAt(text, error.byte == 0 ? 0 : error.byte - 1),
                         {}};
    } catch (const Json::exception &error) {
        // A number too large for a double, for one.
        return FileError{{}, "cannot be read: " + parserMessage(error.what()), std::nullopt, {}};
    } catch (const Failure &failure) {
        return failure.error;
    } catch (const std::bad_alloc &) {
        return FileError{{}, "the file is too large to read into memory", std::nullopt, {}};
    }
    if (!duplicate.empty()) {
        return FileError{duplicate, "is given twice in one object", std::nullopt, {}};
    }
    try {
        Job job = readDocument(document);
        const std::vector<InputError> errors = validate(job);
        if (!errors.empty()) {
            const InputError &first = errors.front();
            std::string taskName;
            if (first.field.rfind("tasks[", 0) == 0) {
                const std::size_t index = std::stoul(first.field.substr(6));
                if (index < job.tasks.size()) {
                    taskName = job.tasks[index].name;
                }
            }
            return FileError{first.field, first.message, std::nullopt, taskName};
        }
        return job;
    } catch (const Failure &failure) {
        return failure.error;
    } catch (const Json::exception &error) {
        return FileError{{}, parserMessage(error.what()), std::nullopt, {}};
    }
}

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

std::string resultJson(const Job &job, const JobResult &result)
{
    OrderedJson root;
    root["format"] = "sarkelo-result";
    root["version"] = kFormatVersion;

    OrderedJson jobJson = jobHeaderJson(job);
    jobJson.erase("format");
    jobJson.erase("version");
    jobJson["cli"] = optionalNumber(result.cli);
    jobJson["cli_lower_bound"] = optionalNumber(result.cliLowerBound);
    if (result.reason) {
        const NotComputable &reason = *result.reason;
        OrderedJson why;
        why["task"] = job.tasks[static_cast<std::size_t>(reason.task)].name;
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
    root["job"] = std::move(jobJson);

    OrderedJson tasks = OrderedJson::array();
    for (std::size_t i = 0; i < result.tasks.size(); ++i) {
        const Task &task = job.tasks[i];
        const TaskResult &r = result.tasks[i];
        OrderedJson json = taskJson(task);
        json.erase("origin");
        json.erase("destination");
        json.erase("distance");
        json["distance"] = r.distance;
        json["origin"] = endResultJson(task.origin, r.origin);
        json["destination"] = r.destination && task.destination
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
        json["redesign"] = redesignJson(r.redesign, job.units);
        OrderedJson warnings = OrderedJson::array();
        for (const TaskWarning &warning : r.warnings) {
            warnings.push_back(describe(warning, task, job.units));
        }
        json["warnings"] = std::move(warnings);
        json["rules"] = rulesJson(r.rules, job.units);
        tasks.push_back(std::move(json));
    }
    root["tasks"] = std::move(tasks);
    return dump(root);
}

} // namespace sarkelo::job

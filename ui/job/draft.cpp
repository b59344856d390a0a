#include "draft.h"

#include "cellreader.h"
#include "jobdraft.h"
#include "redesign.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace sarkelo::jobwin {
namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kKilogramsPerPound = 0.45359237;

// The sub-task's field each column shows, in the window's order.
constexpr std::array<job::Field, ColumnCount> kColumns{
    job::Field::Name,
    job::Field::Weight,
    job::Field::MaxWeight,
    job::Field::Frequency,
    job::Field::OriginH,
    job::Field::OriginV,
    job::Field::OriginA,
    job::Field::OriginCoupling,
    job::Field::SignificantControl,
    job::Field::DestinationH,
    job::Field::DestinationV,
    job::Field::DestinationA,
    job::Field::DestinationCoupling,
    job::Field::Distance,
};

constexpr job::CellRules kCellRules = job::kTypedCellRules;

const job::FieldInfo &columnInfo(int column)
{
    return job::info(kColumns.at(static_cast<std::size_t>(column)));
}

int columnOf(job::Field field)
{
    const auto *found = std::find(kColumns.begin(), kColumns.end(), field);
    return found == kColumns.end() ? -1 : static_cast<int>(found - kColumns.begin());
}

QString fromLatin(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString Issue::path() const
{
    return QString::fromStdString(job::InputError{row, field, {}}.path());
}

QString columnTitle(int column)
{
    return fromLatin(columnInfo(column).title);
}

QString columnSpokenTitle(int column)
{
    return fromLatin(columnInfo(column).spoken);
}

job::Field columnField(int column)
{
    return kColumns.at(static_cast<std::size_t>(column));
}

QString columnToolTip(int column, job::Units units)
{
    const QString length = QString::fromLatin1(
        job::unitLength(units).data(), static_cast<qsizetype>(job::unitLength(units).size()));
    const QString weight = QString::fromLatin1(
        job::unitWeight(units).data(), static_cast<qsizetype>(job::unitWeight(units).size()));
    switch (column) {
    case ColName:
        return QStringLiteral("The sub-task's name, unique in the job");
    case ColWeight:
        return QStringLiteral("The average weight of the load, in %1").arg(weight);
    case ColMaxWeight:
        return QStringLiteral("The heaviest load, in %1; empty means the weight").arg(weight);
    case ColFrequency:
        return QStringLiteral("Lifts per minute, at most six decimals");
    case ColOriginH:
    case ColDestH:
        return QStringLiteral("Horizontal distance of the hands from the ankles, in %1")
            .arg(length);
    case ColOriginV:
    case ColDestV:
        return QStringLiteral("Height of the hands above the floor, in %1").arg(length);
    case ColOriginA:
    case ColDestA:
        return QStringLiteral("Angle of asymmetry, in degrees");
    case ColOriginCoupling:
    case ColDestCoupling:
        return QStringLiteral("Hand-to-load coupling: good, fair or poor");
    case ColControl:
        return QStringLiteral("The load needs significant control at the destination");
    case ColDistance:
        return QStringLiteral(
                   "Vertical travel distance, in %1; empty means computed from the two V")
            .arg(length);
    default:
        return {};
    }
}

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString numberText(double value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

std::optional<double> parseNumber(const QString &text)
{
    double value = 0;
    return job::readNumber(text.toStdString(), kCellRules, value) == job::CellProblem::None
               ? std::optional(value)
               : std::nullopt;
}

std::optional<job::Frequency> parseFrequency(const QString &text)
{
    job::Frequency value = 0;
    return job::readFrequency(text.toStdString(), kCellRules, value) == job::CellProblem::None
               ? std::optional(value)
               : std::nullopt;
}

std::optional<bool> parseFlag(const QString &text)
{
    bool value = false;
    const job::CellProblem problem = job::readFlag(text.toStdString(), value);
    if (problem == job::CellProblem::Empty) {
        return false;
    }
    return problem == job::CellProblem::None ? std::optional(value) : std::nullopt;
}

std::optional<job::Coupling> parseCoupling(const QString &text)
{
    job::Coupling value{};
    return job::readWord(text.toStdString(), kCellRules, value) == job::CellProblem::None
               ? std::optional(value)
               : std::nullopt;
}

job::JobDraft engineDraft(const Draft &draft)
{
    job::JobDraft made;
    made.units = draft.fields.units;
    made.duration = draft.fields.duration;
    made.frequencyRule = draft.fields.frequencyRule;
    made.title = draft.fields.title.toStdString();
    made.analyst = draft.fields.analyst.toStdString();
    made.date = draft.fields.date.toStdString();
    made.notes = draft.fields.notes.toStdString();
    made.conditions = draft.fields.conditions;
    made.durationPattern = draft.fields.durationPattern;
    for (const TaskRow &row : draft.rows) {
        job::DraftTask &task = made.tasks.emplace_back();
        task.notes = row.notes.toStdString();
        task.conditions = row.conditions;
        task.photos = row.photos;
        for (int column = 0; column < ColumnCount; ++column) {
            task[columnField(column)] = row.cells[static_cast<std::size_t>(column)].toStdString();
        }
    }
    made.scenarios = draft.scenarios;
    made.current = draft.current;
    return made;
}

Draft draftFromEngine(const job::JobDraft &draft)
{
    Draft made;
    made.fields.units = draft.units;
    made.fields.duration = draft.duration;
    made.fields.frequencyRule = draft.frequencyRule;
    made.fields.title = QString::fromStdString(draft.title);
    made.fields.analyst = QString::fromStdString(draft.analyst);
    made.fields.date = QString::fromStdString(draft.date);
    made.fields.notes = QString::fromStdString(draft.notes);
    made.fields.conditions = draft.conditions;
    made.fields.durationPattern = draft.durationPattern;
    for (const job::DraftTask &task : draft.tasks) {
        TaskRow &row = made.rows.emplace_back();
        row.notes = QString::fromStdString(task.notes);
        row.conditions = task.conditions;
        row.photos = task.photos;
        for (int column = 0; column < ColumnCount; ++column) {
            row.cells[static_cast<std::size_t>(column)]
                = QString::fromStdString(task[columnField(column)]);
        }
    }
    made.scenarios = draft.scenarios;
    made.current = draft.current;
    return made;
}

Compiled compile(const Draft &draft)
{
    const job::JobDraft engine = engineDraft(draft);
    job::DraftCheck check = job::checkDraft(engine);
    Compiled compiled;
    compiled.job = std::move(check.job);
    compiled.file = std::move(check.file);
    for (const job::ScenarioError &problem : check.scenarioProblems) {
        compiled.scenarioProblems << QString::fromStdString(
            job::scenarioProblemError(engine, problem).text());
    }
    compiled.rowTasks = std::move(check.rowTasks);
    for (const job::InputError &error : check.unfinished) {
        compiled.issues.push_back(Issue{error.task,
                                        error.task >= 0 ? columnOf(error.field) : -1,
                                        error.field,
                                        QString::fromStdString(error.message)});
    }
    return compiled;
}

Draft draftFromJobFile(const job::JobFile &file)
{
    if (job::isSingleBaseline(file)) {
        return draftFromJob(job::scenarioJob(file, 0));
    }
    // The scenario edited shows its cells as a job read from its file shows them; the others
    // are kept as the engine's draft keeps them.
    Draft draft = draftFromEngine(job::draftOf(file, 0));
    const Draft shown = draftFromJob(job::scenarioJob(file, 0));
    draft.fields = shown.fields;
    draft.rows = shown.rows;
    return draft;
}

Draft draftFromJob(const job::Job &job)
{
    Draft draft;
    draft.fields.title = QString::fromStdString(job.title);
    draft.fields.analyst = QString::fromStdString(job.analyst);
    draft.fields.date = QString::fromStdString(job.date);
    draft.fields.notes = QString::fromStdString(job.notes);
    draft.fields.units = job.units;
    draft.fields.duration = job.duration;
    draft.fields.frequencyRule = job.frequencyRule;
    draft.fields.conditions = job.conditions;
    draft.fields.durationPattern = job.durationPattern;
    for (const job::Task &task : job.tasks) {
        TaskRow row;
        row.notes = QString::fromStdString(task.notes);
        row.conditions = task.conditions;
        row.photos = task.photos;
        auto set = [&row](int column, const QString &text) {
            row.cells[static_cast<std::size_t>(column)] = text;
        };
        const auto text = fromLatin;
        set(ColName, QString::fromStdString(task.name));
        set(ColWeight, numberText(task.weight));
        if (task.maxWeight) {
            set(ColMaxWeight, numberText(*task.maxWeight));
        }
        set(ColFrequency, QString::fromStdString(job::frequencyText(task.frequency)));
        set(ColOriginH, numberText(task.origin.h));
        set(ColOriginV, numberText(task.origin.v));
        set(ColOriginA, numberText(task.origin.a));
        set(ColOriginCoupling, text(job::name(task.origin.coupling)));
        set(ColControl, fromLatin(job::kFlagWords[task.significantControl ? 1 : 0]));
        if (task.destination) {
            set(ColDestH, numberText(task.destination->h));
            set(ColDestV, numberText(task.destination->v));
            set(ColDestA, numberText(task.destination->a));
            set(ColDestCoupling, text(job::name(task.destination->coupling)));
        }
        if (task.distance) {
            set(ColDistance, numberText(*task.distance));
        }
        draft.rows.push_back(row);
    }
    return draft;
}

namespace {

// The fewest digits that hold a converted value to one part in 10^13, far finer than anything
// measured: 6 lb shows as 2.72155422 kg, not as the 2.7215542200000002 of the product's binary
// form, and a conversion there and back gives the number typed.
QString convertedText(double value)
{
    constexpr double kTolerance = 1e-13;
    constexpr int kMostDigits = 15;
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        const double rounded = QString::number(value, 'g', digits).toDouble();
        if (std::abs(rounded - value) <= kTolerance * std::abs(value)) {
            return numberText(rounded);
        }
    }
    return numberText(value);
}

} // namespace

Draft convertUnits(const Draft &draft, job::Units to)
{
    Draft converted = draft;
    converted.fields.units = to;
    if (draft.fields.units == to) {
        return converted;
    }
    const bool toUs = to == job::Units::Us;
    for (TaskRow &row : converted.rows) {
        for (int column = 0; column < ColumnCount; ++column) {
            QString &cell = row.cells[static_cast<std::size_t>(column)];
            const job::Quantity quantity = columnInfo(column).quantity;
            const bool length = quantity == job::Quantity::Length;
            if (!length && quantity != job::Quantity::Weight) {
                continue;
            }
            const auto value = parseNumber(cell);
            if (!value) {
                continue;
            }
            const double factor = length ? kCentimetresPerInch : kKilogramsPerPound;
            cell = convertedText(toUs ? *value / factor : *value * factor);
        }
    }
    // The units are the job's: every scenario's cells are converted alike.
    for (std::size_t i = 0; i < converted.scenarios.size(); ++i) {
        if (i == converted.current) {
            continue;
        }
        job::JobDraft alone;
        alone.units = draft.fields.units;
        alone.tasks = converted.scenarios[i].tasks;
        converted.scenarios[i].tasks = engineDraft(convertUnits(draftFromEngine(alone), to)).tasks;
    }
    return converted;
}

namespace {

QJsonObject conditionsToJson(const job::ConditionAnswers &answers)
{
    QJsonObject json;
    for (const job::ConditionInfo &row : job::conditionTable()) {
        if (answers[row.condition] != job::Answer::NotChecked) {
            json.insert(fromView(row.key), fromView(job::name(answers[row.condition])));
        }
    }
    return json;
}

job::ConditionAnswers conditionsFromJson(const QJsonValue &value)
{
    job::ConditionAnswers answers;
    const QJsonObject json = value.toObject();
    for (const job::ConditionInfo &row : job::conditionTable()) {
        const auto word
            = job::wordOf<job::Answer>(json.value(fromView(row.key)).toString().toStdString());
        answers[row.condition] = word.value_or(job::Answer::NotChecked);
    }
    return answers;
}

// The photos as the job file holds them: the copy is read back by the job file's own reader.
QJsonArray photosToJson(const std::vector<job::Photo> &photos)
{
    if (photos.empty()) {
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(job::photosJson(photos).dump()))
        .array();
}

// A photo of the copy that does not read is left out: the rest of the copy is still restored.
std::vector<job::Photo> photosFromJson(const QJsonValue &value)
{
    if (!value.isArray()) {
        return {};
    }
    std::vector<job::Photo> photos;
    for (const auto &item : value.toArray()) {
        const QByteArray text = QJsonDocument(QJsonArray{item}).toJson(QJsonDocument::Compact);
        auto read = job::readPhotos(nlohmann::json::parse(text.toStdString(), nullptr, false));
        if (auto *list = std::get_if<std::vector<job::Photo>>(&read)) {
            photos.insert(photos.end(), list->begin(), list->end());
        }
    }
    return photos;
}

// The scenarios as the engine's draft file writes them, every cell as typed.
QJsonValue scenariosToJson(const Draft &draft)
{
    if (draft.scenarios.empty()) {
        return QJsonArray();
    }
    const std::string text = job::writeDraft(engineDraft(draft));
    return QJsonDocument::fromJson(QByteArray::fromStdString(text))
        .object()
        .value(QLatin1String("scenarios"));
}

// The scenarios back, each with its cells but the one whose cells are the rows.
std::optional<std::vector<job::DraftScenario>> scenariosFromJson(const QJsonValue &value,
                                                                 std::size_t current)
{
    const QJsonArray list = value.toArray();
    if (list.isEmpty()) {
        return std::vector<job::DraftScenario>();
    }
    const QJsonObject document{{QStringLiteral("format"), QStringLiteral("sarkelo-job")},
                               {QStringLiteral("version"), job::kScenariosFormatVersion},
                               {QStringLiteral("draft"), true},
                               {QStringLiteral("scenarios"), list}};
    auto read = job::readJobFileOrDraft(
        QJsonDocument(document).toJson(QJsonDocument::Compact).toStdString());
    auto *engine = std::get_if<job::JobDraft>(&read);
    if (engine == nullptr || current >= engine->scenarios.size()) {
        return std::nullopt;
    }
    engine->scenarios.front().tasks = std::move(engine->tasks);
    engine->scenarios[current].tasks.clear();
    return std::move(engine->scenarios);
}

} // namespace

QJsonObject draftToJson(const Draft &draft)
{
    const auto text = fromLatin;
    QJsonArray rows;
    QJsonArray records;
    for (const TaskRow &row : draft.rows) {
        QJsonArray cells;
        for (const QString &cell : row.cells) {
            cells.append(cell);
        }
        rows.append(cells);
        records.append(QJsonObject{{QStringLiteral("notes"), row.notes},
                                   {QStringLiteral("conditions"), conditionsToJson(row.conditions)},
                                   {QStringLiteral("photos"), photosToJson(row.photos)}});
    }
    QJsonArray pattern;
    for (const workpattern::Spell &spell : draft.fields.durationPattern) {
        QJsonObject item{{QStringLiteral("lifting_min"), spell.liftingMin}};
        if (spell.recoveryMin) {
            item.insert(QStringLiteral("recovery_min"), *spell.recoveryMin);
        }
        pattern.append(item);
    }
    return QJsonObject{
        {QStringLiteral("title"), draft.fields.title},
        {QStringLiteral("analyst"), draft.fields.analyst},
        {QStringLiteral("date"), draft.fields.date},
        {QStringLiteral("notes"), draft.fields.notes},
        {QStringLiteral("units"), text(job::name(draft.fields.units))},
        {QStringLiteral("duration"), text(job::name(draft.fields.duration))},
        {QStringLiteral("frequency_rule"), text(job::name(draft.fields.frequencyRule))},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("records"), records},
        {QStringLiteral("conditions"), conditionsToJson(draft.fields.conditions)},
        {QStringLiteral("duration_pattern"), pattern},
        {QStringLiteral("scenarios"), scenariosToJson(draft)},
        {QStringLiteral("current"), static_cast<qint64>(draft.current)},
    };
}

std::optional<Draft> draftFromJson(const QJsonObject &object)
{
    const auto word = [&object](const char *key) {
        return object.value(QLatin1String(key)).toString().toStdString();
    };
    const auto units = job::wordOf<job::Units>(word("units"));
    const auto duration = job::wordOf<job::Duration>(word("duration"));
    const auto rule = job::wordOf<job::FrequencyRule>(word("frequency_rule"));
    if (!units || !duration || !rule || !object.value(QLatin1String("rows")).isArray()) {
        return std::nullopt;
    }
    Draft draft;
    draft.fields.title = object.value(QLatin1String("title")).toString();
    draft.fields.analyst = object.value(QLatin1String("analyst")).toString();
    draft.fields.date = object.value(QLatin1String("date")).toString();
    draft.fields.notes = object.value(QLatin1String("notes")).toString();
    draft.fields.units = *units;
    draft.fields.duration = *duration;
    draft.fields.frequencyRule = *rule;
    draft.fields.conditions = conditionsFromJson(object.value(QLatin1String("conditions")));
    for (const auto &value : object.value(QLatin1String("duration_pattern")).toArray()) {
        const QJsonObject item = value.toObject();
        workpattern::Spell spell{item.value(QLatin1String("lifting_min")).toDouble(), std::nullopt};
        if (item.contains(QLatin1String("recovery_min"))) {
            spell.recoveryMin = item.value(QLatin1String("recovery_min")).toDouble();
        }
        draft.fields.durationPattern.push_back(spell);
    }
    const QJsonArray records = object.value(QLatin1String("records")).toArray();
    for (const auto &value : object.value(QLatin1String("rows")).toArray()) {
        const QJsonArray cells = value.toArray();
        if (cells.size() != ColumnCount) {
            return std::nullopt;
        }
        TaskRow row;
        for (int column = 0; column < ColumnCount; ++column) {
            row.cells[static_cast<std::size_t>(column)] = cells.at(column).toString();
        }
        // A copy from before the record existed has none: the row keeps an empty one.
        const QJsonObject record = records.at(draft.rows.size()).toObject();
        row.notes = record.value(QLatin1String("notes")).toString();
        row.conditions = conditionsFromJson(record.value(QLatin1String("conditions")));
        row.photos = photosFromJson(record.value(QLatin1String("photos")));
        draft.rows.push_back(row);
    }
    const auto current
        = static_cast<std::size_t>(object.value(QLatin1String("current")).toInteger());
    auto scenarios = scenariosFromJson(object.value(QLatin1String("scenarios")), current);
    if (!scenarios) {
        return std::nullopt;
    }
    draft.scenarios = std::move(*scenarios);
    draft.current = draft.scenarios.empty() ? 0 : current;
    return draft;
}

namespace {

// A draft of one baseline given its one scenario, so that the bar can name and add to it.
Draft withScenarios(const Draft &draft)
{
    Draft made = draft;
    if (made.scenarios.empty()) {
        made.scenarios.push_back(job::DraftScenario{
            std::string(job::kBaselineName), job::ScenarioKind::Baseline, {}, {}, {}});
        made.current = 0;
    }
    return made;
}

} // namespace

QStringList scenarioNames(const Draft &draft)
{
    QStringList names;
    for (const job::DraftScenario &scenario : withScenarios(draft).scenarios) {
        names << QString::fromStdString(scenario.name);
    }
    return names;
}

Draft showScenario(const Draft &draft, std::size_t index)
{
    if (index == draft.current || index >= draft.scenarios.size()) {
        return draft;
    }
    job::JobDraft engine = engineDraft(draft);
    engine.scenarios[engine.current].tasks = std::move(engine.tasks);
    engine.tasks = std::move(engine.scenarios[index].tasks);
    engine.scenarios[index].tasks.clear();
    engine.current = index;
    return draftFromEngine(engine);
}

Draft addProposal(const Draft &draft)
{
    Draft made = withScenarios(draft);
    std::string name;
    for (int number = 1; name.empty(); ++number) {
        const std::string candidate = "Proposal " + std::to_string(number);
        const bool taken
            = std::any_of(made.scenarios.begin(), made.scenarios.end(), [&](const auto &scenario) {
                  return scenario.name == candidate;
              });
        name = taken ? std::string() : candidate;
    }
    // The copy's cells are the rows shown; showing it leaves them where they are.
    made.scenarios.push_back(
        job::DraftScenario{name, job::ScenarioKind::Proposal, {}, {}, engineDraft(made).tasks});
    return showScenario(made, made.scenarios.size() - 1);
}

Draft addProposal(const Draft &draft,
                  const job::Job &job,
                  const std::vector<job::RedesignTarget> &changes,
                  const QString &notes)
{
    Draft made = addProposal(draft);
    // Only the sub-tasks changed take the engine's texts; every other cell stays as typed.
    const Draft changed = draftFromJob(job::withChanges(job, changes));
    for (const job::RedesignTarget &change : changes) {
        const auto row = static_cast<qsizetype>(change.task);
        if (row >= 0 && row < made.rows.size() && row < changed.rows.size()) {
            made.rows[row].cells = changed.rows[row].cells;
        }
    }
    made.scenarios[made.current].notes = notes.toStdString();
    return made;
}

Draft removeScenario(const Draft &draft)
{
    if (draft.current == 0 || draft.current >= draft.scenarios.size()) {
        return draft;
    }
    const std::size_t removed = draft.current;
    Draft made = showScenario(draft, removed - 1);
    made.scenarios.erase(made.scenarios.begin() + static_cast<std::ptrdiff_t>(removed));
    return made;
}

Draft renameScenario(const Draft &draft, const QString &name)
{
    Draft made = withScenarios(draft);
    made.scenarios[made.current].name = name.toStdString();
    return made;
}

Draft setScenarioKind(const Draft &draft, job::ScenarioKind kind)
{
    Draft made = withScenarios(draft);
    made.scenarios[made.current].kind = kind;
    return made;
}

Draft setScenarioDate(const Draft &draft, const QString &date)
{
    Draft made = withScenarios(draft);
    made.scenarios[made.current].date = date.toStdString();
    return made;
}

Draft setScenarioNotes(const Draft &draft, const QString &notes)
{
    Draft made = withScenarios(draft);
    made.scenarios[made.current].notes = notes.toStdString();
    return made;
}

QString freshTaskName(const Draft &draft)
{
    for (qsizetype number = draft.rows.size() + 1;; ++number) {
        QString name = QStringLiteral("Task %1").arg(number);
        const bool taken
            = std::any_of(draft.rows.begin(), draft.rows.end(), [&](const TaskRow &row) {
                  return row.cells[ColName] == name;
              });
        if (!taken) {
            return name;
        }
    }
}

} // namespace sarkelo::jobwin

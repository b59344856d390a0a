#include "draft.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <set>
#include <string>

namespace sarkelo::jobwin {
namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kKilogramsPerPound = 0.45359237;

struct ColumnInfo
{
    const char *title;
    const char *field;
    const char *spoken; // the title in full, for a screen reader
};

constexpr std::array<ColumnInfo, ColumnCount> kColumns{{
    {"Name", "name", "Name"},
    {"Weight", "weight", "Weight"},
    {"Max. weight", "max_weight", "Maximum weight"},
    {"Frequency", "frequency", "Frequency"},
    {"Origin H", "origin.h", "Origin H"},
    {"Origin V", "origin.v", "Origin V"},
    {"Origin A", "origin.a", "Origin A"},
    {"Origin coupling", "origin.coupling", "Origin coupling"},
    {"Sig. control", "significant_control", "Significant control"},
    {"Dest. H", "destination.h", "Destination H"},
    {"Dest. V", "destination.v", "Destination V"},
    {"Dest. A", "destination.a", "Destination A"},
    {"Dest. coupling", "destination.coupling", "Destination coupling"},
    {"D", "distance", "Distance D"},
}};

bool isLength(int column)
{
    return column == ColOriginH || column == ColOriginV || column == ColDestH || column == ColDestV
           || column == ColDistance;
}

bool isWeight(int column)
{
    return column == ColWeight || column == ColMaxWeight;
}

QString normalisedNumber(const QString &text)
{
    QString trimmed = text.trimmed();
    // A decimal comma, as a spreadsheet in many locales copies it, when there is no point.
    if (!trimmed.contains(u'.') && trimmed.count(u',') == 1) {
        trimmed.replace(u',', u'.');
    }
    return trimmed;
}

// Maps an engine field ("tasks[2].origin.h") to the row and column that hold it.
Issue issueFromField(const std::string &field, const std::string &message, int rowOverride)
{
    Issue issue;
    issue.field = QString::fromStdString(field);
    issue.message = QString::fromStdString(message);
    static const QRegularExpression taskField(QStringLiteral(R"(^tasks\[(\d+)\](?:\.(.+))?$)"));
    const QRegularExpressionMatch match = taskField.match(issue.field);
    if (!match.hasMatch()) {
        return issue;
    }
    issue.row = rowOverride >= 0 ? rowOverride : match.captured(1).toInt();
    const QString rest = match.captured(2);
    for (int column = 0; column < ColumnCount; ++column) {
        if (rest == QLatin1String(kColumns[static_cast<std::size_t>(column)].field)) {
            issue.column = column;
        }
    }
    // "destination" as a whole (significant control without one) belongs to the flag's cell.
    if (rest == QLatin1String("destination")) {
        issue.column = ColControl;
    }
    if (rowOverride >= 0) {
        issue.field = QStringLiteral("tasks[%1]").arg(rowOverride)
                      + (rest.isEmpty() ? QString() : QLatin1Char('.') + rest);
    }
    return issue;
}

class RowReader
{
public:
    RowReader(const TaskRow &row, int index, std::vector<Issue> &issues)
        : m_row(row)
        , m_index(index)
        , m_issues(issues)
    {}

    std::optional<job::Task> read()
    {
        job::Task task;
        const std::size_t before = m_issues.size();
        task.name = cell(ColName).toStdString();
        if (cell(ColName).trimmed().isEmpty()) {
            fail(ColName, QStringLiteral("a name is required"));
        }
        task.weight = number(ColWeight, true).value_or(0);
        task.maxWeight = number(ColMaxWeight, false);
        task.frequency = frequency();
        task.origin.h = number(ColOriginH, true).value_or(0);
        task.origin.v = number(ColOriginV, true).value_or(0);
        task.origin.a = number(ColOriginA, true).value_or(0);
        task.origin.coupling = coupling(ColOriginCoupling, true).value_or(job::Coupling::Good);
        if (const auto flag = parseFlag(cell(ColControl))) {
            task.significantControl = *flag;
        } else {
            fail(ColControl, QStringLiteral("must be yes or no"));
        }
        const bool hasDestination
            = !cell(ColDestH).trimmed().isEmpty() || !cell(ColDestV).trimmed().isEmpty()
              || !cell(ColDestA).trimmed().isEmpty() || !cell(ColDestCoupling).trimmed().isEmpty();
        if (hasDestination) {
            job::TaskEnd end;
            end.h = number(ColDestH, true).value_or(0);
            end.v = number(ColDestV, true).value_or(0);
            end.a = number(ColDestA, true).value_or(0);
            end.coupling = coupling(ColDestCoupling, true).value_or(job::Coupling::Good);
            task.destination = end;
        }
        task.distance = number(ColDistance, !hasDestination);
        if (m_issues.size() != before) {
            return std::nullopt;
        }
        return task;
    }

private:
    const QString &cell(int column) const { return m_row.cells[static_cast<std::size_t>(column)]; }

    void fail(int column, const QString &message)
    {
        m_issues.push_back(Issue{
            m_index,
            column,
            QStringLiteral("tasks[%1].%2").arg(m_index).arg(QLatin1String(columnField(column))),
            message});
    }

    bool missing(int column, bool required)
    {
        if (!cell(column).trimmed().isEmpty()) {
            return false;
        }
        if (required) {
            fail(column,
                 column == ColDistance ? QStringLiteral("required when there is no destination")
                                       : QStringLiteral("required"));
        }
        return true;
    }

    std::optional<double> number(int column, bool required)
    {
        if (missing(column, required)) {
            return std::nullopt;
        }
        const auto value = parseNumber(cell(column));
        if (!value) {
            fail(column, QStringLiteral("\"%1\" is not a number").arg(cell(column).trimmed()));
        }
        return value;
    }

    job::Frequency frequency()
    {
        if (missing(ColFrequency, true)) {
            return 0;
        }
        const QString text = normalisedNumber(cell(ColFrequency));
        if (const auto value = parseFrequency(text)) {
            return *value;
        }
        static const QRegularExpression manyDecimals(QStringLiteral(R"(^\d*\.\d{7,}$)"));
        fail(ColFrequency,
             manyDecimals.match(text).hasMatch()
                 ? QStringLiteral("lifts per minute with at most six decimals")
                 : QStringLiteral("\"%1\" is not a number of lifts per minute").arg(text));
        return 0;
    }

    std::optional<job::Coupling> coupling(int column, bool required)
    {
        if (missing(column, required)) {
            return std::nullopt;
        }
        const auto value = parseCoupling(cell(column));
        if (!value) {
            fail(column, QStringLiteral("must be good, fair or poor"));
        }
        return value;
    }

    const TaskRow &m_row;
    int m_index;
    std::vector<Issue> &m_issues;
};

job::Job jobShell(const JobFields &fields)
{
    job::Job job;
    job.units = fields.units;
    job.title = fields.title.toStdString();
    job.analyst = fields.analyst.toStdString();
    job.date = fields.date.trimmed().toStdString();
    job.notes = fields.notes.toStdString();
    job.duration = fields.duration;
    job.frequencyRule = fields.frequencyRule;
    return job;
}

} // namespace

QString columnTitle(int column)
{
    return QString::fromLatin1(kColumns.at(static_cast<std::size_t>(column)).title);
}

QString columnSpokenTitle(int column)
{
    return QString::fromLatin1(kColumns.at(static_cast<std::size_t>(column)).spoken);
}

const char *columnField(int column)
{
    return kColumns.at(static_cast<std::size_t>(column)).field;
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
    const std::string latin = normalisedNumber(text).toStdString();
    if (latin.empty()) {
        return std::nullopt;
    }
    double value = 0;
    const char *end = latin.data() + latin.size();
    const auto result = std::from_chars(latin.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<job::Frequency> parseFrequency(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral(R"(^(\d{0,9})(?:\.(\d{0,6}))?$)"));
    const QRegularExpressionMatch match = decimal.match(normalisedNumber(text));
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty())) {
        return std::nullopt;
    }
    const job::Frequency whole = match.captured(1).isEmpty() ? 0 : match.captured(1).toLongLong();
    const QString decimals = match.captured(2).leftJustified(6, u'0');
    return whole * equation::kLiftPerMinute + decimals.toLongLong();
}

std::optional<bool> parseFlag(const QString &text)
{
    const QString flag = text.trimmed().toLower();
    if (flag.isEmpty() || flag == u"no" || flag == u"false" || flag == u"0") {
        return false;
    }
    if (flag == u"yes" || flag == u"true" || flag == u"1") {
        return true;
    }
    return std::nullopt;
}

std::optional<job::Coupling> parseCoupling(const QString &text)
{
    const QString coupling = text.trimmed().toLower();
    for (const job::Coupling value :
         {job::Coupling::Good, job::Coupling::Fair, job::Coupling::Poor}) {
        const std::string_view name = job::name(value);
        // A first letter is enough to type, as in a spreadsheet's quick entry.
        if (!coupling.isEmpty()
            && QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))
                   .startsWith(coupling)) {
            return value;
        }
    }
    return std::nullopt;
}

Compiled compile(const Draft &draft)
{
    Compiled compiled;
    job::Job job = jobShell(draft.fields);
    if (!draft.fields.date.trimmed().isEmpty()
        && !QDate::fromString(draft.fields.date.trimmed(), QStringLiteral("yyyy-MM-dd"))
                .isValid()) {
        compiled.issues.push_back(Issue{
            -1, -1, QStringLiteral("date"), QStringLiteral("a date as YYYY-MM-DD, or empty")});
    }
    bool rowsRead = true;
    for (int index = 0; index < draft.rows.size(); ++index) {
        std::vector<Issue> rowIssues;
        std::optional<job::Task> task = RowReader(draft.rows.at(index), index, rowIssues).read();
        if (task) {
            job::Job alone = jobShell(draft.fields);
            alone.date.clear(); // the date's own issue is the job's, not the row's
            alone.tasks.push_back(*task);
            for (const job::InputError &error : job::validate(alone)) {
                rowIssues.push_back(issueFromField(error.field, error.message, index));
            }
        }
        rowsRead = rowsRead && task.has_value();
        compiled.rowTasks.push_back(rowIssues.empty() ? task : std::nullopt);
        compiled.issues.insert(compiled.issues.end(), rowIssues.begin(), rowIssues.end());
        if (task) {
            job.tasks.push_back(std::move(*task));
        }
    }
    if (draft.rows.isEmpty()) {
        compiled.issues.push_back(
            Issue{-1, -1, QStringLiteral("tasks"), QStringLiteral("the job has no sub-task yet")});
    }
    if (compiled.issues.empty() && rowsRead) {
        // What only the whole job can say: duplicate names, too many sub-tasks.
        std::set<std::pair<int, int>> seen;
        for (const job::InputError &error : job::validate(job)) {
            Issue issue = issueFromField(error.field, error.message, -1);
            if (seen.insert({issue.row, issue.column}).second) {
                compiled.issues.push_back(issue);
            }
        }
    }
    if (compiled.issues.empty()) {
        compiled.job = std::move(job);
    }
    return compiled;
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
    for (const job::Task &task : job.tasks) {
        TaskRow row;
        auto set = [&row](int column, const QString &text) {
            row.cells[static_cast<std::size_t>(column)] = text;
        };
        auto text = [](std::string_view view) {
            return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
        };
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
        set(ColControl, task.significantControl ? QStringLiteral("yes") : QStringLiteral("no"));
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
            const auto value = parseNumber(cell);
            if (!value || !(isLength(column) || isWeight(column))) {
                continue;
            }
            const double factor = isLength(column) ? kCentimetresPerInch : kKilogramsPerPound;
            cell = numberText(toUs ? *value / factor : *value * factor);
        }
    }
    return converted;
}

QJsonObject draftToJson(const Draft &draft)
{
    auto text = [](std::string_view view) {
        return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
    };
    QJsonArray rows;
    for (const TaskRow &row : draft.rows) {
        QJsonArray cells;
        for (const QString &cell : row.cells) {
            cells.append(cell);
        }
        rows.append(cells);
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
    };
}

std::optional<Draft> draftFromJson(const QJsonObject &object)
{
    auto choose = [&object](const char *key, auto... values) {
        using Value = std::common_type_t<decltype(values)...>;
        const QString wanted = object.value(QLatin1String(key)).toString();
        std::optional<Value> found;
        for (const Value value : {values...}) {
            const std::string_view name = job::name(value);
            if (wanted == QLatin1String(name.data(), static_cast<qsizetype>(name.size()))) {
                found = value;
            }
        }
        return found;
    };
    const auto units = choose("units", job::Units::Metric, job::Units::Us);
    const auto duration
        = choose("duration", job::Duration::Short, job::Duration::Moderate, job::Duration::Long);
    const auto rule
        = choose("frequency_rule", job::FrequencyRule::NextRow, job::FrequencyRule::Interpolate);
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
    for (const auto &value : object.value(QLatin1String("rows")).toArray()) {
        const QJsonArray cells = value.toArray();
        if (cells.size() != ColumnCount) {
            return std::nullopt;
        }
        TaskRow row;
        for (int column = 0; column < ColumnCount; ++column) {
            row.cells[static_cast<std::size_t>(column)] = cells.at(column).toString();
        }
        draft.rows.push_back(row);
    }
    return draft;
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

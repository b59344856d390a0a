#include "batch.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace sarkelo::cli {

namespace {

constexpr std::array<std::string_view, 15> kInputNames = {"name",
                                                          "weight",
                                                          "max_weight",
                                                          "frequency",
                                                          "duration",
                                                          "h",
                                                          "v",
                                                          "a",
                                                          "coupling",
                                                          "dest_h",
                                                          "dest_v",
                                                          "dest_a",
                                                          "dest_coupling",
                                                          "distance",
                                                          "significant_control"};

constexpr std::array<std::string_view, 24> kResultNames
    = {"origin_hm",  "origin_vm",       "origin_dm", "origin_am", "origin_fm", "origin_cm",
       "origin_rwl", "origin_li",       "dest_hm",   "dest_vm",   "dest_dm",   "dest_am",
       "dest_fm",    "dest_cm",         "dest_rwl",  "dest_li",   "governing", "rwl",
       "li",         "limiting_factor", "band_1994", "band_5",    "warnings",  "error"};

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalsFolded(std::string_view text, std::string_view lower)
{
    if (text == lower) { // the common case, without folding each letter
        return true;
    }
    return text.size() == lower.size()
           && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
                  return std::tolower(static_cast<unsigned char>(a)) == b;
              });
}

// The user's text inside a message, shortened so that one bad cell cannot flood a row.
std::string quoted(std::string_view text)
{
    constexpr std::size_t kLongest = 40;
    std::string result = "\"";
    result.append(text.substr(0, kLongest));
    if (text.size() > kLongest) {
        result.append("...");
    }
    result.push_back('"');
    return result;
}

void addError(std::string &error, std::string_view column, std::string_view problem)
{
    if (!error.empty()) {
        error.append("; ");
    }
    error.append(column);
    error.append(": ");
    error.append(problem);
}

// A number as typed in the cell; with ';' between cells a decimal comma is what spreadsheets
// in many locales write, so it is read as a decimal point.
bool toDecimal(std::string_view text, char separator, char (&buffer)[64], std::string_view &out)
{
    if (text.size() >= sizeof buffer) {
        return false;
    }
    std::memcpy(buffer, text.data(), text.size());
    if (separator == ';') {
        std::replace(buffer, buffer + text.size(), ',', '.');
    }
    out = {buffer, text.size()};
    return true;
}

// Lifts per minute held exactly as whole millionths, read from the digits themselves so that
// "0.1" is 100000 and not the nearest double times a million.
std::optional<job::Frequency> parseFrequency(std::string_view text, std::string &problem)
{
    job::Frequency whole = 0;
    std::size_t i = 0;
    std::size_t digits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
        if (whole > 1'000'000'000) {
            problem = "too large";
            return std::nullopt;
        }
        whole = whole * 10 + (text[i] - '0');
    }
    job::Frequency fraction = 0;
    std::size_t decimals = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            ++digits;
            if (decimals < 6) {
                fraction = fraction * 10 + (text[i] - '0');
                ++decimals;
            } else if (text[i] != '0') {
                problem = "more than six decimals: " + quoted(text);
                return std::nullopt;
            }
        }
    }
    if (i != text.size() || digits == 0) {
        problem = text.starts_with('-') ? "negative: " + quoted(text) + "; must be 0 or more"
                                        : "not a number: " + quoted(text);
        return std::nullopt;
    }
    for (; decimals < 6; ++decimals) {
        fraction *= 10;
    }
    return whole * equation::kLiftPerMinute + fraction;
}

} // namespace

std::span<const std::string_view> batchResultColumns()
{
    return kResultNames;
}

bool parseDecimal(std::string_view text, double &value)
{
    // The cells of a task list are mostly short plain decimals ("14.3", "165"). For those, when
    // the digits without the point fit in 2^53 and there are at most 22 decimals, both the
    // digits and the power of ten are exact doubles, and one division, rounded correctly by the
    // hardware, gives the correctly rounded value: the very double std::from_chars gives, at a
    // fraction of its cost (the fast path of Clinger, 1990). Anything else goes to from_chars.
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    static constexpr std::array<double, 23> kPowers
        = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t digits = 0;
    std::size_t i = 0;
    std::size_t decimals = 0;
    bool plain = !text.empty() && text.size() <= 19;
    for (; plain && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    plain = plain && i > 0;
    if (plain && i < text.size() && text[i] == '.') {
        const std::size_t point = i++;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
        }
        decimals = i - point - 1;
        plain = decimals > 0;
    }
    if (plain && i == text.size() && digits <= kExactLimit && decimals < kPowers.size()) {
        value = static_cast<double>(digits) / kPowers[decimals];
        return true;
    }
    const char *const last = text.data() + text.size();
    const auto result = std::from_chars(text.data(), last, value);
    return result.ec == std::errc{} && result.ptr == last;
}

bool parseBoolean(std::string_view text, bool &value)
{
    text = trimmed(text);
    for (const std::string_view yes : {"true", "yes", "1"}) {
        if (equalsFolded(text, yes)) {
            return value = true;
        }
    }
    for (const std::string_view no : {"false", "no", "0"}) {
        if (equalsFolded(text, no)) {
            value = false;
            return true;
        }
    }
    return false;
}

std::optional<job::Coupling> parseCoupling(std::string_view text)
{
    text = trimmed(text);
    for (const job::Coupling coupling :
         {job::Coupling::Good, job::Coupling::Fair, job::Coupling::Poor}) {
        if (equalsFolded(text, job::name(coupling))) {
            return coupling;
        }
    }
    return std::nullopt;
}

std::optional<job::Duration> parseDuration(std::string_view text)
{
    text = trimmed(text);
    for (const job::Duration duration :
         {job::Duration::Short, job::Duration::Moderate, job::Duration::Long}) {
        if (equalsFolded(text, job::name(duration))) {
            return duration;
        }
    }
    return std::nullopt;
}

Batch::Batch(const BatchOptions &options, TableWriter &writer)
    : m_options(options)
    , m_writer(writer)
{
    m_index.fill(-1);
    m_job.units = options.units;
    m_job.frequencyRule = options.frequencyRule;
    m_job.tasks.resize(1);
}

void Batch::record(std::span<const std::string_view> fields, std::int64_t row)
{
    if (!m_haveHeader) {
        readHeader(fields);
    } else {
        evaluateRow(fields, row);
    }
}

void Batch::finish()
{
    if (!m_haveHeader) {
        throw BatchError("the file is empty: a header row naming the columns is required");
    }
}

void Batch::readHeader(std::span<const std::string_view> fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view name = trimmed(fields[i]);
        for (std::size_t column = 0; column < kInputNames.size(); ++column) {
            if (!equalsFolded(name, kInputNames[column])) {
                continue;
            }
            if (m_index[column] >= 0) {
                throw BatchError("the header names the column \"" + std::string(kInputNames[column])
                                 + "\" twice");
            }
            m_index[column] = static_cast<int>(i);
        }
    }
    std::string missing;
    for (const Column required : {Weight, Frequency, H, V, A, Coupling}) {
        if (m_index[required] < 0) {
            missing += (missing.empty() ? "" : ", ") + std::string(kInputNames[required]);
        }
    }
    if (m_index[Duration] < 0 && !m_options.duration) {
        missing += std::string(missing.empty() ? "" : ", ")
                   + "duration (or give --duration for every row)";
    }
    if (!missing.empty()) {
        throw BatchError("the header has no column " + missing);
    }

    m_writer.setSeparator(m_separator);
    m_inputColumns = fields.size();
    std::vector<std::string_view> columns(fields.begin(), fields.end());
    columns.insert(columns.end(), kResultNames.begin(), kResultNames.end());
    m_writer.header(columns);
    m_cells.resize(columns.size());
    m_haveHeader = true;
}

void Batch::takeCells(std::span<const std::string_view> fields)
{
    for (std::size_t column = 0; column < ColumnCount; ++column) {
        const int index = m_index[column];
        m_row[column] = index >= 0 && static_cast<std::size_t>(index) < fields.size()
                            ? trimmed(fields[static_cast<std::size_t>(index)])
                            : std::string_view();
    }
}

void Batch::number(Column column, double &value, std::string &error) const
{
    const std::string_view text = cell(column);
    char buffer[64];
    std::string_view decimal;
    double parsed = 0;
    if (!toDecimal(text, m_separator, buffer, decimal) || !parseDecimal(decimal, parsed)
        || !std::isfinite(parsed)) {
        addError(error, kInputNames[column], "not a number: " + quoted(text));
        return;
    }
    if (parsed < 0) {
        addError(error, kInputNames[column], "negative: " + quoted(text) + "; must be 0 or more");
        return;
    }
    value = parsed;
}

bool Batch::readTask(std::int64_t row, std::string &error)
{
    job::Task &task = m_job.tasks.front();
    const auto required = [&](Column column, double &value) {
        if (cell(column).empty()) {
            addError(error, kInputNames[column], "missing");
        } else {
            number(column, value, error);
        }
    };

    const std::string_view name = cell(Name);
    if (name.empty()) {
        task.name = "row " + std::to_string(row);
    } else {
        task.name.assign(name);
    }

    required(Weight, task.weight);
    task.maxWeight.reset();
    if (!cell(MaxWeight).empty()) {
        double maxWeight = 0;
        number(MaxWeight, maxWeight, error);
        task.maxWeight = maxWeight;
    }

    const std::string_view frequency = cell(Frequency);
    if (frequency.empty()) {
        addError(error, "frequency", "missing");
    } else {
        char buffer[64];
        std::string_view decimal;
        std::string problem;
        std::optional<job::Frequency> parsed;
        if (toDecimal(frequency, m_separator, buffer, decimal)) {
            parsed = parseFrequency(decimal, problem);
        }
        if (parsed) {
            task.frequency = *parsed;
        } else {
            addError(error,
                     "frequency",
                     problem.empty() ? "not a number: " + quoted(frequency) : problem);
        }
    }

    const std::string_view duration = cell(Duration);
    if (duration.empty()) {
        if (m_options.duration) {
            m_job.duration = *m_options.duration;
        } else {
            addError(error, "duration", "missing");
        }
    } else if (const auto parsed = parseDuration(duration)) {
        m_job.duration = *parsed;
    } else {
        addError(error, "duration", quoted(duration) + " is not short, moderate or long");
    }

    required(H, task.origin.h);
    required(V, task.origin.v);
    required(A, task.origin.a);
    const std::string_view coupling = cell(Coupling);
    if (coupling.empty()) {
        addError(error, "coupling", "missing");
    } else if (const auto parsed = parseCoupling(coupling)) {
        task.origin.coupling = *parsed;
    } else {
        addError(error, "coupling", quoted(coupling) + " is not good, fair or poor");
    }

    // A destination is all four of its cells or none of them.
    task.destination.reset();
    const std::array<Column, 4> destination = {DestH, DestV, DestA, DestCoupling};
    const bool anyDestination = std::any_of(
        destination.begin(), destination.end(), [&](Column c) { return !cell(c).empty(); });
    if (anyDestination) {
        job::TaskEnd end;
        for (const Column column : destination) {
            if (cell(column).empty()) {
                addError(error,
                         kInputNames[column],
                         "missing; a destination needs dest_h, dest_v, dest_a and dest_coupling");
            }
        }
        if (!cell(DestH).empty()) {
            number(DestH, end.h, error);
        }
        if (!cell(DestV).empty()) {
            number(DestV, end.v, error);
        }
        if (!cell(DestA).empty()) {
            number(DestA, end.a, error);
        }
        const std::string_view destCoupling = cell(DestCoupling);
        if (!destCoupling.empty()) {
            if (const auto parsed = parseCoupling(destCoupling)) {
                end.coupling = *parsed;
            } else {
                addError(
                    error, "dest_coupling", quoted(destCoupling) + " is not good, fair or poor");
            }
        }
        task.destination = end;
    }

    task.distance.reset();
    if (!cell(Distance).empty()) {
        double distance = 0;
        number(Distance, distance, error);
        task.distance = distance;
    } else if (!anyDestination) {
        addError(error, "distance", "missing; needed when the row has no destination");
    }

    task.significantControl = false;
    const std::string_view control = cell(SignificantControl);
    if (!control.empty() && !parseBoolean(control, task.significantControl)) {
        addError(error, "significant_control", quoted(control) + " is not true or false");
    }
    if (task.significantControl && !anyDestination) {
        addError(error,
                 "significant_control",
                 "true needs a destination (dest_h, dest_v, dest_a, dest_coupling)");
    }

    if (!error.empty()) {
        return false;
    }
    // The engine's own checks, in case it holds a rule the cells above do not.
    for (const job::InputError &problem : job::validate(m_job)) {
        std::string_view field = problem.field;
        if (field.starts_with("tasks[0].")) {
            field.remove_prefix(9);
        }
        addError(error, field, problem.message);
    }
    return error.empty();
}

void Batch::evaluateRow(std::span<const std::string_view> fields, std::int64_t row)
{
    ++m_summary.rows;
    for (std::size_t i = 0; i < m_inputColumns; ++i) {
        m_cells[i] = i >= fields.size() ? Cell{}
                     : m_fieldsUnquoted ? Cell::ofUnquoted(fields[i])
                                        : Cell::of(fields[i]);
    }
    Cell *results = m_cells.data() + m_inputColumns;
    std::fill(results, results + kResultNames.size(), Cell{});
    Cell &warnings = results[22];
    Cell &error = results[23];

    m_error.clear();
    m_warnings.clear();
    if (fields.size() > m_inputColumns) {
        m_error = "the row has " + std::to_string(fields.size()) + " cells, the header "
                  + std::to_string(m_inputColumns);
    } else {
        takeCells(fields);
        readTask(row, m_error);
    }
    if (!m_error.empty()) {
        ++m_summary.errors;
        error = Cell::of(std::string_view(m_error));
        m_writer.row(m_cells);
        return;
    }

    const job::Task &task = m_job.tasks.front();
    const job::TaskResult result = job::evaluateTask(m_job, task, job::Detail::WithoutRedesign);
    const auto end = [&](Cell *out, const job::EndResult &e) {
        for (int i = 0; i < equation::kFactorCount; ++i) {
            out[i] = Cell::of(e.multipliers[static_cast<std::size_t>(i)]);
        }
        out[6] = Cell::of(e.rwl);
        out[7] = Cell::of(e.li);
    };
    end(results, result.origin);
    if (result.destination) {
        end(results + 8, *result.destination);
    }
    const job::EndResult &governing
        = result.governing == job::End::Destination && result.destination ? *result.destination
                                                                          : result.origin;
    // The engine's own words: the batch tests check that none holds a separator or a quote.
    results[16] = Cell::ofUnquoted(job::name(result.governing));
    results[17] = Cell::of(governing.rwl);
    results[18] = Cell::of(result.li);
    results[19] = Cell::ofUnquoted(job::name(result.limitingFactor));
    results[20] = Cell::ofUnquoted(job::name(result.interpretation.niosh1994));
    results[21] = Cell::ofUnquoted(job::name(result.interpretation.fiveBands));
    for (const job::TaskWarning &warning : result.warnings) {
        if (!m_warnings.empty()) {
            m_warnings.append("; ");
        }
        job::appendDescription(m_warnings, warning, task, m_job.units);
    }
    warnings = Cell::of(std::string_view(m_warnings));
    m_writer.row(m_cells);
}

BatchSummary runBatch(std::FILE *in,
                      const BatchOptions &options,
                      TableWriter &writer,
                      const Progress &progress)
{
    Batch batch(options, writer);
    std::uint64_t bytes = 0;
    std::int64_t reported = 0;
    CsvReader *source = nullptr;
    CsvReader reader(options.separator,
                     [&](std::span<const std::string_view> fields, std::int64_t row) {
                         if (row == 1) {
                             batch.useSeparator(source->separator());
                         }
                         batch.useFieldsUnquoted(!source->quoteSeen());
                         batch.record(fields, row);
                     });
    source = &reader;
    std::vector<char> buffer(std::size_t{1} << 18);
    for (;;) {
        const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), in);
        if (read > 0) {
            reader.feed({buffer.data(), read});
            bytes += read;
        }
        if (progress && batch.summary().rows - reported >= 16384) {
            reported = batch.summary().rows;
            progress(reported, bytes);
        }
        if (read < buffer.size()) {
            if (std::ferror(in)) {
                throw BatchError(std::string("cannot read the input: ") + std::strerror(errno));
            }
            if (std::feof(in)) {
                break;
            }
        }
    }
    reader.finish();
    batch.finish();
    writer.finish();
    return batch.summary();
}

std::string groupedNumber(std::int64_t value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return value < 0 ? "-" + digits : digits;
}

std::string summaryText(const BatchSummary &summary)
{
    const std::int64_t evaluated = summary.rows - summary.errors;
    return groupedNumber(evaluated) + (evaluated == 1 ? " row" : " rows") + " evaluated, "
           + groupedNumber(summary.errors) + " with errors";
}

} // namespace sarkelo::cli

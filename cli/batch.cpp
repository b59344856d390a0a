/*
 * Reads a CSV of lifting tasks one record at a time and writes each row back out with result
 * columns appended after the input's own. runBatch feeds the file in chunks to a CsvReader, whose
 * callback tells the Batch the detected separator and whether quotes were seen, then hands it each
 * record. The first record is the header: readHeader maps known column titles to cell positions,
 * rejects duplicates and missing required columns, and only then sets up the writer. Each later
 * record is either skipped and counted (all empty, or a repeat of the header) or evaluated.
 * Evaluation refills one reused job task from the row's trimmed cells; any cell problem goes into
 * the row's error cell and the engine is not run. The counts gathered on the way feed summaryText.
 */
#include "batch.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace sarkelo::cli {

namespace {

using R = job::ResultColumn;

// The settings a row was evaluated with close its results, so that the output alone tells a lb/in
// run from a kg/cm one, and which duration a row without its own cell took.
constexpr auto kResults = job::withEndColumns(std::array{R::Governing,
                                                         R::RWL,
                                                         R::LI,
                                                         R::LimitingFactor,
                                                         R::Band1994,
                                                         R::Band5,
                                                         R::UnitsUsed,
                                                         R::DurationUsed,
                                                         R::FrequencyRuleUsed,
                                                         R::Warnings,
                                                         R::Error});

// A column's place among the results.
constexpr std::size_t at(R column)
{
    // A linear search, run at compile time for the constants below, so a column left out of
    // kResults fails the build instead of throwing at run time.
    for (std::size_t i = 0; i < kResults.size(); ++i) {
        if (kResults[i] == column) {
            return i;
        }
    }
    throw std::logic_error("not a batch result column");
}
// Offsets into the results, fixed once, so evaluateRow indexes its cells directly instead of
// searching each row.
constexpr std::size_t kDestination = at(R::DestinationHM);
constexpr std::size_t kUnitsColumn = at(R::UnitsUsed);
constexpr std::size_t kDurationUsedColumn = at(R::DurationUsed);
constexpr std::size_t kFrequencyRuleColumn = at(R::FrequencyRuleUsed);
constexpr std::size_t kWarningsColumn = at(R::Warnings);
constexpr std::size_t kErrorColumn = at(R::Error);
// evaluateRow's end lambda writes RWL and LI at out[6] and out[7] for both the origin block (out =
// results) and the destination block (out = results + kDestination), so the build stops if the
// column list moves them.
static_assert(at(R::OriginRWL) == 6 && at(R::OriginLI) == 7
                  && at(R::DestinationRWL) == kDestination + 6
                  && at(R::DestinationLI) == kDestination + 7,
              "each end's multipliers, RWL and LI side by side");

// Built once on first use and kept for the program's life, so the span handed out by
// batchResultColumns and the views put into the header stay valid.
const std::array<std::string_view, kResults.size()> &resultNames()
{
    static const auto names = [] {
        std::array<std::string_view, kResults.size()> list{};
        for (std::size_t i = 0; i < kResults.size(); ++i) {
            list[i] = job::info(kResults[i]).name;
        }
        return list;
    }();
    return names;
}

// The CSV title of a field; readTask falls back to the field's key where this is empty.
std::string_view columnName(job::Field field)
{
    return job::info(field).column;
}

// Joins entries as "column: problem" with "; ", e.g. two calls with "dest_h" and "dest_v", each
// "missing", leave "dest_h: missing; dest_v: missing".
void addError(std::string &error, std::string_view column, std::string_view problem)
{
    if (!error.empty()) {
        error.append("; ");
    }
    error.append(column);
    error.append(": ");
    error.append(problem);
}

} // namespace

// The names in output order, the same views readHeader appends after the input's titles.
std::span<const std::string_view> batchResultColumns()
{
    return resultNames();
}

// An index of -1 marks a field the header lacks, which takeCells reads as an empty cell.
// m_separator is still ',' here, so decimal commas stay off until useSeparator reports the
// reader's separator. The single task is overwritten by every row.
Batch::Batch(const BatchOptions &options, TableWriter &writer)
    : m_options(options)
    , m_writer(writer)
{
    m_index.fill(-1);
    m_rules.decimalComma = m_separator == ';';
    m_job.units = options.units;
    m_job.frequencyRule = options.frequencyRule;
    m_job.tasks.resize(1);
}

// The first record always becomes the header, even a blank one, so a file starting with an empty
// row fails on missing columns.
void Batch::record(std::span<const std::string_view> fields, std::int64_t row)
{
    if (!m_haveHeader) {
        readHeader(fields);
    } else if (!skipped(fields, row)) {
        evaluateRow(fields, row);
    }
}

// m_haveHeader is set by the first record of any kind, so this fires only when the reader
// delivered no record at all.
void Batch::finish()
{
    if (!m_haveHeader) {
        throw BatchError("the file is empty: a header row naming the columns is required");
    }
}

void Batch::readHeader(std::span<const std::string_view> fields)
{
    // Unknown titles and fields past the task's own, other than duration, are left unmapped and
    // their cells are only echoed; duration goes to the extra slot after the task fields.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto field = job::fieldOfColumn(job::trimmedCell(fields[i]));
        if (!field
            || (static_cast<int>(*field) >= job::kTaskFieldCount
                && *field != job::Field::Duration)) {
            continue; // the row's own column, echoed as it is
        }
        const std::size_t column
            = *field == job::Field::Duration ? kDurationColumn : static_cast<std::size_t>(*field);
        // A slot already holding a position means two titles map to one field, even if they differ
        // in spacing, since titles are compared trimmed.
        if (m_index[column] >= 0) {
            throw BatchError("the header names the column \"" + std::string(columnName(*field))
                             + "\" twice");
        }
        m_index[column] = static_cast<int>(i);
    }
    // Collects every missing required title, joined by ", ", so one error names them all.
    std::string missing;
    for (const job::Field required : {job::Field::Weight,
                                      job::Field::Frequency,
                                      job::Field::OriginH,
                                      job::Field::OriginV,
                                      job::Field::OriginA,
                                      job::Field::OriginCoupling}) {
        if (m_index[static_cast<std::size_t>(required)] < 0) {
            missing += (missing.empty() ? "" : ", ") + std::string(columnName(required));
        }
    }
    // Duration alone may come from the option instead of a column.
    if (m_index[kDurationColumn] < 0 && !m_options.duration) {
        missing += std::string(missing.empty() ? "" : ", ")
                   + "duration (or give --duration for every row)";
    }
    if (!missing.empty()) {
        throw BatchError("the header has no column " + missing);
    }

    // The writer is configured only after every check passed, so a rejected header writes nothing.
    m_writer.setSeparator(m_separator);
    // The option wins, else the input's own mark. When both marks agree the typed text is echoed
    // with each number; otherwise the number goes out without its text. For example, ';'-separated
    // input "2,5" with the option set to false gives 2.5 with no text.
    const bool decimalComma = m_options.decimalComma.value_or(m_rules.decimalComma);
    m_writer.setDecimalComma(decimalComma);
    m_echoNumbers = decimalComma == m_rules.decimalComma;
    m_inputColumns = fields.size();
    // Kept trimmed so skipped() can recognise a repeated header whatever its spacing.
    m_header.clear();
    for (const std::string_view field : fields) {
        m_header.emplace_back(job::trimmedCell(field));
    }
    // The input's titles go out as written, untrimmed, followed by the result names.
    std::vector<std::string_view> columns(fields.begin(), fields.end());
    columns.insert(columns.end(), resultNames().begin(), resultNames().end());
    // A spreadsheet titles the input's columns of a field in words, and others by their own
    // name.
    std::vector<output::ColumnStyle> styles = output::columnStyles({}, kResults, m_job.units);
    // Walks the input columns backwards, inserting each at the front, so they end up before the
    // result styles in their own order; an unknown title keeps a default style.
    for (std::size_t i = fields.size(); i-- > 0;) {
        const auto field = job::fieldOfColumn(job::trimmedCell(fields[i]));
        output::ColumnStyle style;
        if (field) {
            const job::FieldInfo &info = job::info(*field);
            style = {output::columnTitle(info.spoken, info.quantity, m_job.units),
                     job::figureOf(info)};
        }
        styles.insert(styles.begin(), std::move(style));
    }
    m_writer.setColumnStyles(styles);
    m_writer.header(columns);
    // Sized once for input plus results; evaluateRow overwrites these cells in place for every
    // row.
    m_cells.resize(columns.size());
    m_haveHeader = true;
}

bool Batch::skipped(std::span<const std::string_view> fields, std::int64_t row)
{
    // A record with no fields also passes, since all_of is true on an empty range, and it never
    // reaches fields.front() below.
    if (std::all_of(fields.begin(), fields.end(), [](std::string_view field) {
            return job::trimmedCell(field).empty();
        })) {
        ++m_summary.emptyRows;
        return true;
    }
    // A data row's first cell is rarely its column's name, so most rows stop at the first test.
    if (fields.size() != m_header.size() || job::trimmedCell(fields.front()) != m_header.front()
        || !std::equal(fields.begin(),
                       fields.end(),
                       m_header.begin(),
                       [](std::string_view field, const std::string &name) {
                           return job::trimmedCell(field) == name;
                       })) {
        return false;
    }
    // The post-increment records firstHeaderRow only for the first repeat.
    if (m_summary.headerRows++ == 0) {
        m_summary.firstHeaderRow = row;
    }
    return true;
}

void Batch::takeCells(std::span<const std::string_view> fields)
{
    // Cleared each row so typeNumberCells types only what this row read.
    m_numbers.fill(std::nullopt);
    for (std::size_t column = 0; column < kColumnCount; ++column) {
        const int index = m_index[column];
        // A field the header lacks, or a short row missing that cell, reads as empty, so its
        // required check reports "missing".
        m_row[column] = index >= 0 && static_cast<std::size_t>(index) < fields.size()
                            ? job::trimmedCell(fields[static_cast<std::size_t>(index)])
                            : std::string_view();
    }
}

// On success the value is also kept by column, for typeNumberCells to write it as a number rather
// than text.
void Batch::number(job::Field field, double &value, std::string &error)
{
    const std::string_view text = cell(field);
    const job::CellProblem problem = job::readNumber(text, m_rules, value);
    if (problem != job::CellProblem::None) {
        addError(error, columnName(field), job::cellMessage(problem, field, text));
    } else {
        m_numbers[static_cast<std::size_t>(field)] = value;
    }
}

// Numbers are stored only from non-empty cells, which needs a mapped column, so the index here is
// an input position.
void Batch::typeNumberCells()
{
    for (std::size_t column = 0; column < kColumnCount; ++column) {
        if (!m_numbers[column]) {
            continue;
        }
        const auto index = static_cast<std::size_t>(m_index[column]);
        if (fieldOf(static_cast<int>(column)) == job::Field::SignificantControl) {
            // The flag goes out as a flag, keeping the text it was typed as.
            m_cells[index] = Cell::flagAsTyped(*m_numbers[column] != 0, m_row[column]);
        } else {
            m_cells[index] = Cell::ofNumberAsTyped(
                *m_numbers[column], m_echoNumbers ? m_row[column] : std::string_view());
        }
    }
}

// Parses an enum-valued cell such as the duration or a coupling; unlike number(), it stores
// nothing for typeNumberCells, so these cells stay text.
template<typename Enum>
void Batch::word(job::Field field, Enum &value, std::string &error) const
{
    const std::string_view text = cell(field);
    const job::CellProblem problem = job::readWord(text, m_rules, value);
    if (problem != job::CellProblem::None) {
        addError(error, columnName(field), job::cellMessage(problem, field, text));
    }
}

// Fills the one task in place; each optional field is reset before it is read so no value from an
// earlier row carries over. Returns true only when the cells and the engine's validation found no
// problem.
bool Batch::readTask(std::int64_t row, std::string &error)
{
    using job::Field;
    job::Task &task = m_job.tasks.front();
    const auto required = [&](Field field, double &value) {
        if (cell(field).empty()) {
            addError(error, columnName(field), "missing");
        } else {
            number(field, value, error);
        }
    };

    // An unnamed row is named by its number, e.g. row 7 becomes "row 7".
    const std::string_view name = cell(Field::Name);
    if (name.empty()) {
        task.name = "row " + std::to_string(row);
    } else {
        task.name.assign(name);
    }

    required(Field::Weight, task.weight);
    task.maxWeight.reset();
    // If the number is bad, the error it adds stops the row before the engine sees the value.
    if (!cell(Field::MaxWeight).empty()) {
        double maxWeight = 0;
        number(Field::MaxWeight, maxWeight, error);
        task.maxWeight = maxWeight;
    }

    const std::string_view frequency = cell(Field::Frequency);
    if (frequency.empty()) {
        addError(error, columnName(Field::Frequency), "missing");
    } else if (const job::CellProblem problem
               = job::readFrequency(frequency, m_rules, task.frequency);
               problem != job::CellProblem::None) {
        addError(error,
                 columnName(Field::Frequency),
                 job::cellMessage(problem, Field::Frequency, frequency));
    } else {
        // Millionths read exactly: the quotient is the double the text itself reads as.
        m_numbers[static_cast<std::size_t>(Field::Frequency)]
            = static_cast<double>(task.frequency) / 1e6;
    }

    // Tells evaluateRow whether an error row can still report its duration: true for the option's
    // value, or for a cell that added no error, which is judged by the error text's length before
    // and after.
    m_durationRead = false;
    if (cell(Field::Duration).empty()) {
        if (m_options.duration) {
            m_job.duration = *m_options.duration;
            m_durationRead = true;
        } else {
            addError(error, columnName(Field::Duration), "missing");
        }
    } else {
        const std::string::size_type before = error.size();
        word(Field::Duration, m_job.duration, error);
        m_durationRead = error.size() == before;
    }

    required(Field::OriginH, task.origin.h);
    required(Field::OriginV, task.origin.v);
    required(Field::OriginA, task.origin.a);
    if (cell(Field::OriginCoupling).empty()) {
        addError(error, columnName(Field::OriginCoupling), "missing");
    } else {
        word(Field::OriginCoupling, task.origin.coupling, error);
    }

    // A destination is all four of its cells or none of them.
    task.destination.reset();
    // Once any destination cell is given, each missing one is reported, and the given ones are
    // still parsed so their own problems show in the same row.
    const std::array<Field, 4> destination = {
        Field::DestinationH, Field::DestinationV, Field::DestinationA, Field::DestinationCoupling};
    const bool anyDestination = std::any_of(
        destination.begin(), destination.end(), [&](Field f) { return !cell(f).empty(); });
    if (anyDestination) {
        job::TaskEnd end;
        for (const Field field : destination) {
            if (cell(field).empty()) {
                addError(error,
                         columnName(field),
                         "missing; a destination needs dest_h, dest_v, dest_a and dest_coupling");
            }
        }
        if (!cell(Field::DestinationH).empty()) {
            number(Field::DestinationH, end.h, error);
        }
        if (!cell(Field::DestinationV).empty()) {
            number(Field::DestinationV, end.v, error);
        }
        if (!cell(Field::DestinationA).empty()) {
            number(Field::DestinationA, end.a, error);
        }
        if (!cell(Field::DestinationCoupling).empty()) {
            word(Field::DestinationCoupling, end.coupling, error);
        }
        task.destination = end;
    }

    // Distance is required only when there is no destination.
    task.distance.reset();
    if (!cell(Field::Distance).empty()) {
        double distance = 0;
        number(Field::Distance, distance, error);
        task.distance = distance;
    } else if (!anyDestination) {
        addError(
            error, columnName(Field::Distance), "missing; needed when the row has no destination");
    }

    // Reset each row since an absent cell means false.
    task.significantControl = false;
    const std::string_view control = cell(Field::SignificantControl);
    if (!control.empty()) {
        if (const job::CellProblem problem = job::readFlag(control, task.significantControl);
            problem != job::CellProblem::None) {
            addError(error,
                     columnName(Field::SignificantControl),
                     job::cellMessage(problem, Field::SignificantControl, control));
        } else {
            m_numbers[static_cast<std::size_t>(Field::SignificantControl)]
                = task.significantControl ? 1.0 : 0.0;
        }
    }
    if (task.significantControl && !anyDestination) {
        addError(error,
                 columnName(Field::SignificantControl),
                 "true needs a destination (dest_h, dest_v, dest_a, dest_coupling)");
    }

    // The engine is consulted only once the cells are clean; a field with no column title is named
    // by its key.
    if (!error.empty()) {
        return false;
    }
    // The engine's own checks, in case it holds a rule the cells above do not.
    for (const job::InputError &problem : job::validate(m_job)) {
        const std::string_view column = columnName(problem.field);
        addError(error, column.empty() ? job::info(problem.field).key : column, problem.message);
    }
    return error.empty();
}

// Writes exactly one output row per data row, evaluated or not.
void Batch::evaluateRow(std::span<const std::string_view> fields, std::int64_t row)
{
    ++m_summary.rows;
    // Echoes every input cell; unquoted cells skip quote handling while the reader has seen
    // neither a quote nor a control character.
    for (std::size_t i = 0; i < m_inputColumns; ++i) {
        // An empty cell stays empty, not an empty text: JSON gives it as null.
        m_cells[i] = i >= fields.size() || fields[i].empty() ? Cell{}
                     : m_fieldsUnquoted                      ? Cell::ofUnquoted(fields[i])
                                                             : Cell::of(fields[i]);
    }
    // The results follow the input cells and are cleared each row, so a previous row's figures
    // never remain.
    Cell *results = m_cells.data() + m_inputColumns;
    std::fill(results, results + kResults.size(), Cell{});
    Cell &warnings = results[kWarningsColumn];
    Cell &error = results[kErrorColumn];
    // The units and frequency rule are written on every row, error rows included.
    results[kUnitsColumn] = Cell::ofUnquoted(job::name(m_job.units));
    results[kFrequencyRuleColumn] = Cell::ofUnquoted(job::name(m_job.frequencyRule));

    m_error.clear();
    m_warnings.clear();
    m_durationRead = false;
    // More cells than the header is an error; fewer are allowed, the missing ones reading as
    // empty.
    if (fields.size() > m_inputColumns) {
        m_error = "the row has " + std::to_string(fields.size()) + " cells, the header "
                  + std::to_string(m_inputColumns);
    } else {
        takeCells(fields);
        readTask(row, m_error);
        typeNumberCells();
    }
    // An error row carries the settings, the duration when it was read, and the error text, and no
    // figures.
    if (!m_error.empty()) {
        ++m_summary.errors;
        if (m_durationRead) {
            results[kDurationUsedColumn] = Cell::ofUnquoted(job::name(m_job.duration));
        }
        error = Cell::of(std::string_view(m_error));
        m_writer.row(m_cells);
        return;
    }

    results[kDurationUsedColumn] = Cell::ofUnquoted(job::name(m_job.duration));
    const job::Task &task = m_job.tasks.front();
    const job::TaskResult result = job::evaluateTask(m_job, task, job::Detail::WithoutRedesign);
    // Writes one end's multipliers, then its RWL and LI.
    const auto end = [&](Cell *out, const job::EndResult &e) {
        for (int i = 0; i < equation::kFactorCount; ++i) {
            out[i] = Cell::of(e.multipliers[static_cast<std::size_t>(i)]);
        }
        out[6] = Cell::of(e.rwl);
        out[7] = Cell::of(e.li);
    };
    end(results, result.origin);
    // Without a destination its block stays empty.
    if (result.destination) {
        end(results + kDestination, *result.destination);
    }
    // The destination governs only when the engine says so and the task has one. RWL comes from
    // the governing end, LI from the result as a whole.
    const job::EndResult &governing
        = result.governing == job::End::Destination && result.destination ? *result.destination
                                                                          : result.origin;
    // The engine's own words: the batch tests check that none holds a separator or a quote.
    results[at(R::Governing)] = Cell::ofUnquoted(job::name(result.governing));
    results[at(R::RWL)] = Cell::of(governing.rwl);
    results[at(R::LI)] = Cell::of(result.li);
    results[at(R::LimitingFactor)] = Cell::ofUnquoted(job::name(result.limitingFactor));
    results[at(R::Band1994)] = Cell::ofUnquoted(job::name(result.interpretation.niosh1994));
    results[at(R::Band5)] = Cell::ofUnquoted(job::name(result.interpretation.fiveBands));
    // Warnings are joined with "; " into one cell, left empty when there are none.
    for (const job::TaskWarning &warning : result.warnings) {
        if (!m_warnings.empty()) {
            m_warnings.append("; ");
        }
        job::appendDescription(m_warnings, warning, task, m_job.units);
    }
    if (!m_warnings.empty()) {
        warnings = Cell::of(std::string_view(m_warnings));
    }
    m_writer.row(m_cells);
}

// The callback needs the reader itself, so it reaches it through source, set right after
// construction and before any feed can call back.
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
                         // Set on the first record, so the decimal-comma rule matches the
                         // separator before any data row is read.
                         if (row == 1) {
                             batch.useSeparator(source->separator());
                         }
                         // Asked anew on every record, since a quote may first appear far into the
                         // file.
                         batch.useFieldsUnquoted(!source->quoteSeen() && !source->controlSeen());
                         batch.record(fields, row);
                     });
    source = &reader;
    // 1 << 18 is 262144 bytes per read.
    std::vector<char> buffer(std::size_t{1} << 18);
    for (;;) {
        const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), in);
        if (read > 0) {
            reader.feed({buffer.data(), read});
            bytes += read;
        }
        // Checked once per chunk, so a report comes after at least 16384 new rows, possibly more.
        if (progress && batch.summary().rows - reported >= 16384) {
            reported = batch.summary().rows;
            progress(reported, bytes);
        }
        // A short read means end of file or an error; the error is checked first so a failing read
        // is not taken for the end.
        if (read < buffer.size()) {
            if (std::ferror(in)) {
                throw BatchError(std::string("cannot read the input: ") + std::strerror(errno));
            }
            if (std::feof(in)) {
                break;
            }
        }
    }
    // The reader first delivers its last record, then the batch checks it saw a header, then the
    // writer finishes.
    reader.finish();
    batch.finish();
    writer.finish();
    return batch.summary();
}

// E.g. 1234567: digits "1234567", a comma at 4 gives "1234,567", then at 1 gives "1,234,567".
std::string groupedNumber(std::int64_t value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return value < 0 ? "-" + digits : digits;
}

// Only rows that errored are subtracted, so rows 1 and errors 0 give "1 row evaluated, 0 with
// errors"; the error count is always worded in the plural.
std::string summaryText(const BatchSummary &summary)
{
    const std::int64_t evaluated = summary.rows - summary.errors;
    std::string text = groupedNumber(evaluated) + (evaluated == 1 ? " row" : " rows")
                       + " evaluated, " + groupedNumber(summary.errors) + " with errors";
    if (summary.emptyRows > 0) {
        text += ", " + groupedNumber(summary.emptyRows)
                + (summary.emptyRows == 1 ? " empty row" : " empty rows") + " skipped";
    }
    // One repeat names its row; several name only the first.
    if (summary.headerRows == 1) {
        text += ", 1 repeated header row skipped (row " + groupedNumber(summary.firstHeaderRow)
                + ")";
    } else if (summary.headerRows > 1) {
        text += ", " + groupedNumber(summary.headerRows)
                + " repeated header rows skipped (the first at row "
                + groupedNumber(summary.firstHeaderRow) + ")";
    }
    return text;
}

} // namespace sarkelo::cli

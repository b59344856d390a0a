#pragma once

// The batch: many independent single tasks, one per CSV row, each evaluated on its own and
// written out as it is read. A bad row gets its error in its own `error` cell and the run goes
// on; only a header without a required column stops the run, before anything is written.

#include "csvreader.h"
#include "table.h"

#include <array>
#include <cellreader.h>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <job.h>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sarkelo::cli {

// The output library's table, which the job window writes with too.
using output::Cell;
using output::TableWriter;

// Stops the whole run: an unusable header, an unreadable file.
class BatchError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct BatchOptions
{
    job::Units units = job::Units::Metric;
    std::optional<job::Duration> duration; // for rows without a `duration` cell
    job::FrequencyRule frequencyRule = job::FrequencyRule::NextRow;
    char separator = 0; // 0: detected from the header
    // The output's decimal mark; by default the input's (commas where ';' separates cells).
    std::optional<bool> decimalComma;
};

struct BatchSummary
{
    std::int64_t rows = 0;   // data rows, the header and skipped rows not counted
    std::int64_t errors = 0; // rows with an error, not evaluated
    // Survey exports end with rows of empty cells and concatenated files repeat their header:
    // neither is a task, so both are left out of the output and only counted.
    std::int64_t emptyRows = 0;
    std::int64_t headerRows = 0;     // rows that repeat the header
    std::int64_t firstHeaderRow = 0; // the first of them, for the summary
};

// The columns the results add after the input's own.
std::span<const std::string_view> batchResultColumns();

class Batch final
{
public:
    Batch(const BatchOptions &options, TableWriter &writer);

    // One CSV record; the first is the header.
    void record(std::span<const std::string_view> fields, std::int64_t row);
    // After the last record: a file without a header is an error.
    void finish();
    // The separator the reader found: decimal commas are read only where ';' separates cells,
    // and the output keeps the input's separator.
    void useSeparator(char separator)
    {
        m_separator = separator;
        m_rules.decimalComma = separator == ';';
    }
    // Set while the reader has seen no quote: the fields are echoed without looking for one.
    void useFieldsUnquoted(bool unquoted) { m_fieldsUnquoted = unquoted; }
    const BatchSummary &summary() const { return m_summary; }

private:
    // The columns read: a sub-task's fields, in the order of job::Field, then the duration.
    static constexpr int kDurationColumn = job::kTaskFieldCount;
    static constexpr int kColumnCount = kDurationColumn + 1;
    static job::Field fieldOf(int column)
    {
        return column == kDurationColumn ? job::Field::Duration : static_cast<job::Field>(column);
    }
    void readHeader(std::span<const std::string_view> fields);
    // Counts a row of empty cells or a repeat of the header; true when the row was one.
    bool skipped(std::span<const std::string_view> fields, std::int64_t row);
    void evaluateRow(std::span<const std::string_view> fields, std::int64_t row);
    // The row's cells by column, trimmed, read once a row; empty where the header lacks one.
    void takeCells(std::span<const std::string_view> fields);
    std::string_view cell(job::Field field) const
    {
        return m_row[field == job::Field::Duration ? kDurationColumn
                                                   : static_cast<std::size_t>(field)];
    }
    bool readTask(std::int64_t row, std::string &error);
    // Each reads a cell that is not empty, or adds its error.
    void number(job::Field field, double &value, std::string &error);
    // Puts the number cells that were read into the output as numbers, and the flag as a flag.
    void typeNumberCells();
    template<typename Enum>
    void word(job::Field field, Enum &value, std::string &error) const;

    BatchOptions m_options;
    char m_separator = ',';
    bool m_fieldsUnquoted = false;
    TableWriter &m_writer;
    job::CellRules m_rules;
    std::array<int, kColumnCount> m_index{};
    std::array<std::string_view, kColumnCount> m_row{};
    // The row's cells read as numbers, and the flag read as 1 or 0.
    std::array<std::optional<double>, kColumnCount> m_numbers{};
    bool m_durationRead = false; // the row's duration, from its cell or --duration
    bool m_echoNumbers = true;   // the output's decimal mark is the input's
    std::size_t m_inputColumns = 0;
    std::vector<std::string> m_header; // trimmed, to know a repeat of it
    bool m_haveHeader = false;
    job::Job m_job;
    std::vector<Cell> m_cells;
    std::string m_warnings;
    std::string m_error;
    BatchSummary m_summary;
};

// Reads CSV from `in` to the end, evaluating each row into `writer`. `progress`, when given, is
// called every few thousand rows with the rows done and the bytes read so far.
using Progress = std::function<void(std::int64_t rows, std::uint64_t bytes)>;
BatchSummary runBatch(std::FILE *in,
                      const BatchOptions &options,
                      TableWriter &writer,
                      const Progress &progress = {});

// "9,998 rows evaluated, 2 with errors", and when rows were skipped ", 3 empty rows skipped, 1
// repeated header row skipped (row 12)".
std::string summaryText(const BatchSummary &summary);
// 1234567 -> "1,234,567"
std::string groupedNumber(std::int64_t value);

} // namespace sarkelo::cli

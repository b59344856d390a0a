#pragma once

// The batch: many independent single tasks, one per CSV row, each evaluated on its own and
// written out as it is read. A bad row gets its error in its own `error` cell and the run goes
// on; only a header without a required column stops the run, before anything is written.

#include "csvreader.h"
#include "table.h"

#include <array>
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
};

struct BatchSummary
{
    std::int64_t rows = 0;   // data rows, the header not counted
    std::int64_t errors = 0; // rows with an error, not evaluated
};

// The columns the results add after the input's own.
std::span<const std::string_view> batchResultColumns();

// A number as std::from_chars reads it (the whole text, no sign but '-', no spaces), the same
// double to the last bit, read quicker where the text is a short plain decimal.
bool parseDecimal(std::string_view text, double &value);

// Texts of the cells: shared by the batch and the job table so that both read the same.
bool parseBoolean(std::string_view text, bool &value); // true/false, yes/no, 1/0, any case
std::optional<job::Coupling> parseCoupling(std::string_view text);
std::optional<job::Duration> parseDuration(std::string_view text);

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
    void useSeparator(char separator) { m_separator = separator; }
    // Set while the reader has seen no quote: the fields are echoed without looking for one.
    void useFieldsUnquoted(bool unquoted) { m_fieldsUnquoted = unquoted; }
    const BatchSummary &summary() const { return m_summary; }

private:
    enum Column : int {
        Name,
        Weight,
        MaxWeight,
        Frequency,
        Duration,
        H,
        V,
        A,
        Coupling,
        DestH,
        DestV,
        DestA,
        DestCoupling,
        Distance,
        SignificantControl,
        ColumnCount
    };
    void readHeader(std::span<const std::string_view> fields);
    void evaluateRow(std::span<const std::string_view> fields, std::int64_t row);
    // The row's cells by column, trimmed, read once a row; empty where the header lacks one.
    void takeCells(std::span<const std::string_view> fields);
    std::string_view cell(Column column) const { return m_row[column]; }
    bool readTask(std::int64_t row, std::string &error);
    void number(Column column, double &value, std::string &error) const;

    BatchOptions m_options;
    char m_separator = ',';
    bool m_fieldsUnquoted = false;
    TableWriter &m_writer;
    std::array<int, ColumnCount> m_index{};
    std::array<std::string_view, ColumnCount> m_row{};
    std::size_t m_inputColumns = 0;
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

// "9,998 rows evaluated, 2 with errors"
std::string summaryText(const BatchSummary &summary);
// 1234567 -> "1,234,567"
std::string groupedNumber(std::int64_t value);

} // namespace sarkelo::cli

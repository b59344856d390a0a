#pragma once

// A table written row by row to CSV, JSON or a spreadsheet: the batch results and the per-task
// rows of one job share it. Numbers stay numbers until a writer formats them, and each writer
// keeps no more than a buffer, so that a batch of millions of rows runs in constant memory.

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sarkelo::cli {

struct Cell
{
    enum class Kind : unsigned char {
        Empty,
        Number,
        Text
    };
    Kind kind = Kind::Empty;
    double number = 0;
    std::string_view text;

    static Cell of(double value) { return {Kind::Number, value, {}}; }
    static Cell of(std::string_view value) { return {Kind::Text, 0, value}; }
    static Cell of(std::optional<double> value) { return value ? of(*value) : Cell{}; }
};

// Shortest text that reads back as the same double ("0.625", "9.76811733625", "1e-07").
// Returns the number of characters written into `out`, which holds at least 32.
std::size_t formatNumber(double value, char *out);
std::string numberText(double value);

class TableWriter
{
public:
    virtual ~TableWriter() = default;
    virtual void header(std::span<const std::string_view> columns) = 0;
    // The separator of the input, for a writer that keeps it; called before header().
    virtual void setSeparator(char /*separator*/) {}
    virtual void row(std::span<const Cell> cells) = 0;
    // Writes what is buffered; throws std::runtime_error when the output cannot take it.
    virtual void finish() = 0;
};

// RFC 4180 fields, quoted only where needed, LF line ends.
class CsvWriter final : public TableWriter
{
public:
    CsvWriter(std::FILE *out, char separator);
    void setSeparator(char separator) override { m_separator = separator; }
    void header(std::span<const std::string_view> columns) override;
    void row(std::span<const Cell> cells) override;
    void finish() override;

private:
    void field(std::string_view text);
    void flushIfFull();
    std::FILE *m_out;
    char m_separator;
    std::string m_buffer;
};

// A JSON array of objects keyed by the header; empty cells are null.
class JsonRowsWriter final : public TableWriter
{
public:
    explicit JsonRowsWriter(std::FILE *out);
    void header(std::span<const std::string_view> columns) override;
    void row(std::span<const Cell> cells) override;
    void finish() override;

private:
    void flushIfFull();
    std::FILE *m_out;
    std::string m_buffer;
    std::vector<std::string> m_keys; // each column's name, quoted, with its colon
    bool m_first = true;
};

void writeAll(std::FILE *out, std::string_view text); // throws on a short write

} // namespace sarkelo::cli

#pragma once

// A table written row by row to CSV, JSON or a spreadsheet: the batch results and the per-task
// rows of one job share it. Numbers stay numbers until a writer formats them, and each writer
// keeps no more than a buffer, so that a batch of millions of rows runs in constant memory.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <vocabulary.h>

namespace sarkelo::output {

struct Cell
{
    enum class Kind : unsigned char {
        Empty,
        Number,
        Text,
        Boolean // `number` 0 or 1
    };
    Kind kind = Kind::Empty;
    // A text known to hold no separator, quote, line break or other control character, as a
    // field read unquoted from CSV that held none: a CSV writer need not look inside it for a
    // reason to quote or escape it.
    bool unquoted = false;
    double number = 0;
    // A number's own text, written to CSV in its place: an input cell echoed as it was typed
    // ("12,0" stays "12,0") while a spreadsheet and JSON take the number. Empty: formatted.
    std::string_view text;

    static Cell of(double value) { return {Kind::Number, false, value, {}}; }
    static Cell of(std::string_view value) { return {Kind::Text, false, 0, value}; }
    static Cell ofUnquoted(std::string_view value) { return {Kind::Text, true, 0, value}; }
    static Cell of(std::optional<double> value) { return value ? of(*value) : Cell{}; }
    // Not an overload of of(): a string literal would take it.
    static Cell flag(bool value) { return {Kind::Boolean, true, value ? 1.0 : 0.0, {}}; }
    // A flag read from a cell: CSV echoes `text` ("yes"), JSON and a spreadsheet take the flag.
    static Cell flagAsTyped(bool value, std::string_view text)
    {
        return {Kind::Boolean, false, value ? 1.0 : 0.0, text};
    }
    // `text` must be what CSV would show for `value`: no separator, quote or space in it.
    static Cell ofNumberAsTyped(double value, std::string_view text)
    {
        return {Kind::Number, true, value, text};
    }
};

// Shortest text that reads back as the same double ("0.625", "9.76811733625", "1e-07").
// Returns the number of characters written into `out`, which holds at least 32.
std::size_t formatNumber(double value, char *out);
std::string numberText(double value);

// formatNumber with a memory of the texts it made. Shortest round-trip formatting is the
// largest cost of a batch row, and most of a row's numbers recur: the multipliers of
// whole-number measurements and of the equation's tables take a few hundred values over
// millions of rows, and the governing end's RWL and LI repeat that end's own. A value is found
// by its exact bits, so the text is the one formatNumber gives, never an approximation.
class NumberTexts
{
public:
    NumberTexts();
    // Writes the text of `value` into `out` (at least 32 bytes); returns its length.
    std::size_t format(double value, char *out);

private:
    struct Entry
    {
        std::uint64_t bits = 0;
        unsigned char length = 0; // 0: empty, as no number's text is empty
        char text[24] = {}; // the longest shortest text of a double, "-2.2250738585072014e-308"
    };
    static constexpr int kIndexBits = 12;
    std::vector<Entry> m_entries;
};

// How a spreadsheet shows a column: its title in words with its unit, and what its cells hold.
struct ColumnStyle
{
    std::string title; // "RWL at origin (kg)"; empty: the column's name
    job::Figure figure = job::Figure::Text;
};

// The styles of `fields` and then `results`, titled in `units`: what a task table tells a
// spreadsheet.
std::vector<ColumnStyle> columnStyles(std::span<const job::FieldInfo> fields,
                                      std::span<const job::ResultColumn> results,
                                      job::Units units);
std::string columnTitle(std::string_view title, job::Quantity quantity, job::Units units);

class TableWriter
{
public:
    virtual ~TableWriter() = default;
    // The styles of the columns of the next header(), for a writer that shows them; a writer
    // that is told none shows the columns' names and each cell as it comes.
    virtual void setColumnStyles(std::span<const ColumnStyle> /*styles*/) {}
    virtual void header(std::span<const std::string_view> columns) = 0;
    // The separator of the input, for a writer that keeps it; called before header().
    virtual void setSeparator(char /*separator*/) {}
    // Decimal commas for a writer that writes numbers as text ("0,625"); called before header().
    virtual void setDecimalComma(bool /*comma*/) {}
    virtual void row(std::span<const Cell> cells) = 0;
    // Writes what is buffered; throws std::runtime_error when the output cannot take it.
    virtual void finish() = 0;
};

// RFC 4180 fields, quoted only where needed, LF line ends. Control characters in a text other
// than line breaks and tabs are escaped ("\x1b"): a CSV is read on terminals, and a cell must
// not act on one.
class CsvWriter final : public TableWriter
{
public:
    CsvWriter(std::FILE *out, char separator);
    void setSeparator(char separator) override;
    void setDecimalComma(bool comma) override { m_decimalComma = comma; }
    void header(std::span<const std::string_view> columns) override;
    void row(std::span<const Cell> cells) override;
    void finish() override;

private:
    char *reserve(std::size_t bytes); // room for at least `bytes` more, flushing first if full
    // What a text cell needs: kQuote, kControl (it may hold a control character, escaped as
    // every text output escapes one), both or neither.
    static constexpr unsigned char kQuote = 1;
    static constexpr unsigned char kControl = 2;
    unsigned char classOf(const Cell &cell) const;
    char *field(const Cell &cell, char *out) const;
    char *number(const Cell &cell, char *out);
    char *flag(const Cell &cell, char *out) const;
    void flushIfFull();
    std::FILE *m_out;
    char m_separator;
    bool m_decimalComma = false;
    std::array<unsigned char, 256> m_byteClass{}; // what each byte makes a field need
    std::string m_buffer; // its first m_used bytes are the output not yet written
    std::size_t m_used = 0;
    NumberTexts m_numbers;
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
    NumberTexts m_numbers;
    std::vector<std::string> m_keys; // each column's name, quoted, with its colon
    bool m_first = true;
};

void writeAll(std::FILE *out, std::string_view text); // throws on a short write

} // namespace sarkelo::output

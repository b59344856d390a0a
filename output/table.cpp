#include "table.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <printable.h>
#include <stdexcept>
#include <system_error>

namespace sarkelo::output {

namespace {
constexpr std::size_t kFlushAt = std::size_t{1} << 20;

std::string jsonString(std::string_view text)
{
    // Replaces bytes that are not UTF-8 instead of failing: the cells are the user's own text.
    // C1 control characters too are escaped, as JSON leaves them raw.
    return job::withC1Escaped(
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
} // namespace

std::string columnTitle(std::string_view title, job::Quantity quantity, job::Units units)
{
    std::string text(title);
    const bool metric = units == job::Units::Metric;
    switch (quantity) {
    case job::Quantity::None:
        return text;
    case job::Quantity::Length:
        return text + (metric ? " (cm)" : " (in)");
    case job::Quantity::Weight:
        return text + (metric ? " (kg)" : " (lb)");
    case job::Quantity::Angle:
        return text + " (degrees)";
    case job::Quantity::Rate:
        return text + " (lifts/min)";
    }
    return text;
}

std::vector<ColumnStyle> columnStyles(std::span<const job::FieldInfo> fields,
                                      std::span<const job::ResultColumn> results,
                                      job::Units units)
{
    std::vector<ColumnStyle> styles;
    styles.reserve(fields.size() + results.size());
    for (const job::FieldInfo &field : fields) {
        styles.push_back({columnTitle(field.spoken, field.quantity, units), job::figureOf(field)});
    }
    for (const job::ResultColumn column : results) {
        const job::ResultInfo &result = job::info(column);
        styles.push_back({columnTitle(result.title, result.quantity, units), result.figure});
    }
    return styles;
}

std::size_t formatNumber(double value, char *out)
{
    const auto result = std::to_chars(out, out + 32, value);
    return static_cast<std::size_t>(result.ptr - out);
}

std::string numberText(double value)
{
    char buffer[32];
    return {buffer, formatNumber(value, buffer)};
}

void writeAll(std::FILE *out, std::string_view text)
{
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        throw std::system_error(errno, std::generic_category(), "cannot write the output");
    }
}

NumberTexts::NumberTexts() = default;

std::size_t NumberTexts::format(double value, char *out)
{
    if (m_entries.empty()) { // made at the first number: a table of a few rows stays small
        m_entries.resize(std::size_t{1} << kIndexBits);
    }
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Fibonacci hashing: the top bits of the product mix every bit of the value.
    Entry &entry = m_entries[(bits * 0x9E3779B97F4A7C15U) >> (64 - kIndexBits)];
    if (entry.length != 0 && entry.bits == bits) {
        std::memcpy(out, entry.text, sizeof entry.text);
        return entry.length;
    }
    const std::size_t length = formatNumber(value, out);
    if (length <= sizeof entry.text) { // always, for a finite double; "nan" and "inf" too
        entry.bits = bits;
        entry.length = static_cast<unsigned char>(length);
        std::memcpy(entry.text, out, length);
    }
    return length;
}

CsvWriter::CsvWriter(std::FILE *out, char separator)
    : m_out(out)
    , m_separator(separator)
{
    setSeparator(separator);
}

void CsvWriter::setSeparator(char separator)
{
    m_separator = separator;
    m_byteClass.fill(0);
    // Control characters (and the lead byte of a C1 one) are escaped; the rare text that holds
    // one takes the slow path. Line breaks and tabs are a cell's own: quoted, as RFC 4180 has
    // them, they read back as they were.
    for (int c = 0; c < 0x20; ++c) {
        if (c != '\n' && c != '\r' && c != '\t') {
            m_byteClass[static_cast<unsigned char>(c)] = kControl;
        }
    }
    m_byteClass[0x7f] = kControl;
    m_byteClass[0xc2] = kControl;
    for (const char c : {separator, '"', '\n', '\r'}) {
        m_byteClass[static_cast<unsigned char>(c)] |= kQuote;
    }
}

char *CsvWriter::reserve(std::size_t bytes)
{
    if (m_buffer.size() - m_used < bytes) {
        writeAll(m_out, {m_buffer.data(), m_used});
        m_used = 0;
        // Grown as rows come, up to a little over the flush size: a writer of a few rows stays
        // small, a long batch settles at one buffer.
        constexpr std::size_t kLargest = kFlushAt + kFlushAt / 4;
        const std::size_t grown
            = std::min(std::max(m_buffer.size() * 2, std::size_t{4096}), kLargest);
        m_buffer.resize(std::max({m_buffer.size(), grown, bytes}));
    }
    return m_buffer.data() + m_used;
}

unsigned char CsvWriter::classOf(const Cell &cell) const
{
    const std::string_view text = cell.text;
    if (text.empty()) {
        return 0;
    }
    unsigned char found = 0;
    if (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' || text.back() == '\t') {
        found = kQuote;
    }
    if (cell.unquoted) {
        return found;
    }
    // No early exit: over the few bytes of a usual cell a plain pass is quicker than a branch.
    for (const char c : text) {
        found |= m_byteClass[static_cast<unsigned char>(c)];
    }
    return found;
}

char *CsvWriter::field(const Cell &cell, char *out) const
{
    const unsigned char found = classOf(cell);
    if ((found & kControl) != 0) {
        // Line breaks and tabs are kept, so the escaped text may be the text itself (a tab beside
        // a lead byte that starts no C1 character): then it is written as it is. Escaped once,
        // a text holds nothing more to escape, so this goes at most one level deeper.
        std::string shown = job::printable(cell.text, job::LineBreaks::WithCr);
        if (shown != cell.text) {
            Cell escaped = cell;
            escaped.text = shown;
            return field(escaped, out);
        }
    }
    const std::string_view text = cell.text;
    if ((found & kQuote) == 0) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    *out++ = '"';
    for (const char c : text) {
        if (c == '"') {
            *out++ = '"';
        }
        *out++ = c;
    }
    *out++ = '"';
    return out;
}

char *CsvWriter::number(const Cell &cell, char *out)
{
    if (!cell.text.empty()) {
        std::memcpy(out, cell.text.data(), cell.text.size());
        return out + cell.text.size();
    }
    if (!m_decimalComma) {
        return out + m_numbers.format(cell.number, out);
    }
    // Room for the quotes a comma needs where commas also separate the cells.
    char *const text = m_separator == ',' ? out + 1 : out;
    const std::size_t length = m_numbers.format(cell.number, text);
    char *const point = std::find(text, text + length, '.');
    if (point == text + length) {
        std::memmove(out, text, length);
        return out + length;
    }
    *point = ',';
    if (m_separator != ',') {
        return out + length;
    }
    *out = '"';
    text[length] = '"';
    return text + length + 1;
}

char *CsvWriter::flag(const Cell &cell, char *out) const
{
    // A flag read from a cell is echoed as it was typed ("yes"); one of ours is "true" or "false".
    if (!cell.text.empty()) {
        return field(cell, out);
    }
    const std::string_view text = cell.number != 0 ? "true" : "false";
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

void CsvWriter::header(std::span<const std::string_view> columns)
{
    std::vector<Cell> cells;
    cells.reserve(columns.size());
    for (const std::string_view column : columns) {
        cells.push_back(Cell::of(column));
    }
    row(cells);
}

void CsvWriter::row(std::span<const Cell> cells)
{
    // The most the row can take: a text with control characters grows four times at worst
    // (a byte escaped as "\x1b"), a quoted one doubles; a number is at most 32 bytes, a flag
    // "false" or its own text.
    std::size_t most = 1;
    for (const Cell &cell : cells) {
        most += 1
                + (cell.kind == Cell::Kind::Number    ? 34 + cell.text.size()
                   : cell.kind == Cell::Kind::Boolean ? 7 + (4 * cell.text.size())
                                                      : 4 * cell.text.size() + 2);
    }
    char *const start = reserve(most);
    char *out = start;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            *out++ = m_separator;
        }
        const Cell &cell = cells[i];
        if (cell.kind == Cell::Kind::Number) {
            out = number(cell, out);
        } else if (cell.kind == Cell::Kind::Text) {
            out = field(cell, out);
        } else if (cell.kind == Cell::Kind::Boolean) {
            out = flag(cell, out);
        }
    }
    *out++ = '\n';
    m_used += static_cast<std::size_t>(out - start);
    flushIfFull();
}

void CsvWriter::flushIfFull()
{
    if (m_used >= kFlushAt) {
        writeAll(m_out, {m_buffer.data(), m_used});
        m_used = 0;
    }
}

void CsvWriter::finish()
{
    writeAll(m_out, {m_buffer.data(), m_used});
    m_used = 0;
    if (std::fflush(m_out) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot write the output");
    }
}

JsonRowsWriter::JsonRowsWriter(std::FILE *out)
    : m_out(out)
{}

void JsonRowsWriter::header(std::span<const std::string_view> columns)
{
    m_keys.clear();
    for (const std::string_view column : columns) {
        m_keys.push_back(jsonString(column) + ": ");
    }
    m_buffer.append("[");
}

void JsonRowsWriter::row(std::span<const Cell> cells)
{
    m_buffer.append(m_first ? "\n  {" : ",\n  {");
    m_first = false;
    for (std::size_t i = 0; i < cells.size() && i < m_keys.size(); ++i) {
        if (i > 0) {
            m_buffer.append(", ");
        }
        m_buffer.append(m_keys[i]);
        const Cell &cell = cells[i];
        if (cell.kind == Cell::Kind::Number) {
            char number[32];
            m_buffer.append(number, m_numbers.format(cell.number, number));
        } else if (cell.kind == Cell::Kind::Text) {
            m_buffer.append(jsonString(cell.text));
        } else if (cell.kind == Cell::Kind::Boolean) {
            m_buffer.append(cell.number != 0 ? "true" : "false");
        } else {
            m_buffer.append("null");
        }
    }
    m_buffer.append("}");
    flushIfFull();
}

void JsonRowsWriter::flushIfFull()
{
    if (m_buffer.size() >= kFlushAt) {
        writeAll(m_out, m_buffer);
        m_buffer.clear();
    }
}

void JsonRowsWriter::finish()
{
    m_buffer.append(m_first ? "]\n" : "\n]\n");
    writeAll(m_out, m_buffer);
    m_buffer.clear();
    if (std::fflush(m_out) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot write the output");
    }
}

} // namespace sarkelo::output

#include "table.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

namespace sarkelo::cli {

namespace {
constexpr std::size_t kFlushAt = std::size_t{1} << 20;

std::string jsonString(std::string_view text)
{
    // Replaces bytes that are not UTF-8 instead of failing: the cells are the user's own text.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace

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

CsvWriter::CsvWriter(std::FILE *out, char separator)
    : m_out(out)
    , m_separator(separator)
{}

void CsvWriter::field(std::string_view text)
{
    bool quote = !text.empty()
                 && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t'
                     || text.back() == '\t');
    for (const char c : text) {
        if (c == m_separator || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        m_buffer.append(text);
        return;
    }
    m_buffer.push_back('"');
    for (const char c : text) {
        if (c == '"') {
            m_buffer.push_back('"');
        }
        m_buffer.push_back(c);
    }
    m_buffer.push_back('"');
}

void CsvWriter::header(std::span<const std::string_view> columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            m_buffer.push_back(m_separator);
        }
        field(columns[i]);
    }
    m_buffer.push_back('\n');
    flushIfFull();
}

void CsvWriter::row(std::span<const Cell> cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            m_buffer.push_back(m_separator);
        }
        const Cell &cell = cells[i];
        if (cell.kind == Cell::Kind::Number) {
            char number[32];
            m_buffer.append(number, formatNumber(cell.number, number));
        } else if (cell.kind == Cell::Kind::Text) {
            field(cell.text);
        }
    }
    m_buffer.push_back('\n');
    flushIfFull();
}

void CsvWriter::flushIfFull()
{
    if (m_buffer.size() >= kFlushAt) {
        writeAll(m_out, m_buffer);
        m_buffer.clear();
    }
}

void CsvWriter::finish()
{
    writeAll(m_out, m_buffer);
    m_buffer.clear();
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
            m_buffer.append(number, formatNumber(cell.number, number));
        } else if (cell.kind == Cell::Kind::Text) {
            m_buffer.append(jsonString(cell.text));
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

} // namespace sarkelo::cli

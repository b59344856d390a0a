#pragma once

// Reads CSV as a stream of records through libcsv: RFC 4180 quoting (separators, quotes and line
// breaks inside quoted fields, CRLF or LF), UTF-8 with or without a byte-order mark, and a comma
// or semicolon separator, detected from the header line unless given. Memory stays bounded by
// the longest record, whatever the length of the file.

#include <cstdint>
#include <csv.h>
#include <exception>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sarkelo::cli {

class CsvError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Picks the separator from the header line: the more frequent of ',' and ';' outside quotes,
// ',' on a tie.
char detectSeparator(std::string_view headerLine);

class CsvReader final
{
public:
    // One record's fields, valid only during the call. `row` counts records from 1 (the header).
    using Sink = std::function<void(std::span<const std::string_view> fields, std::int64_t row)>;

    // separator 0: detect it from the header line.
    CsvReader(char separator, Sink sink);
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // Parses the next piece of the input; throws CsvError on malformed quoting.
    void feed(std::string_view chunk);
    // Ends the input: the last record without a line break, or an unterminated quote.
    void finish();

    char separator() const { return m_separator; }
    // Whether a quote has been fed to the parser (up to the end of the piece being parsed).
    // Until one is, every field was read unquoted: it holds no separator, quote or line break.
    bool quoteSeen() const { return m_quoteSeen; }
    // Whether a control character may have been fed (the same way): until one is, no field
    // holds one.
    bool controlSeen() const { return m_controlSeen; }
    std::int64_t rows() const { return m_rows; }

    // Longest field accepted, so that a stray quote cannot swallow a whole file into memory.
    static constexpr std::size_t kMaxField = std::size_t{1} << 20;
    // Most columns and bytes in one record, checked as each field arrives, before fields pile
    // up: a task list has a few dozen columns of short cells, and a line of a million "1,"
    // would otherwise keep a million views of it.
    static constexpr std::size_t kMaxColumns = 1024;
    static constexpr std::size_t kMaxRecord = std::size_t{4} << 20;

private:
    static void onField(void *field, std::size_t length, void *self);
    static void onRecord(int terminator, void *self);
    void start(std::string_view headerPart);
    void parse(std::string_view chunk);
    [[noreturn]] void fail();
    void rethrowSinkError();

    csv_parser m_parser{};
    Sink m_sink;
    char m_separator = 0;
    bool m_started = false;
    bool m_bomChecked = false;
    bool m_quoteSeen = false;
    bool m_controlSeen = false;
    std::string m_pending; // input held back until the header line is complete
    std::string m_text;    // the current record's fields, end to end
    std::vector<std::size_t> m_ends;
    std::vector<std::string_view> m_fields;
    std::int64_t m_rows = 0;
    std::exception_ptr m_sinkError; // thrown by the sink: held while libcsv is on the stack
};

} // namespace sarkelo::cli

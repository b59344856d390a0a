#include "csvreader.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace sarkelo::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// libcsv grows its field buffer through this; refusing past the limit turns a runaway field
// into an error instead of exhausting memory.
void *limitedRealloc(void *pointer, std::size_t size)
{
    if (size > CsvReader::kMaxField + 1024) {
        return nullptr;
    }
    return std::realloc(pointer, size); // NOLINT(cppcoreguidelines-no-malloc): libcsv frees it
}

// The end of the first line outside quotes, or npos when it has not arrived yet.
std::size_t headerEnd(std::string_view text)
{
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Whether the piece holds a byte that an output escapes: a control character other than a line
// break or tab, or the lead byte of a C1 control (also that of "°" and "µ", which only costs the fast
// path). No early exit, so that the loop runs over whole words.
bool holdsControls(std::string_view chunk)
{
    bool found = false;
    for (const char c : chunk) {
        const auto byte = static_cast<unsigned char>(c);
        found |= (byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t') || byte == 0x7f
                 || byte == 0xc2;
    }
    return found;
}

} // namespace

char detectSeparator(std::string_view headerLine)
{
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    bool quoted = false;
    for (const char c : headerLine) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            ++commas;
        } else if (!quoted && c == ';') {
            ++semicolons;
        }
    }
    return semicolons > commas ? ';' : ',';
}

CsvReader::CsvReader(char separator, Sink sink)
    : m_sink(std::move(sink))
    , m_separator(separator)
{
    if (csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        throw CsvError("out of memory");
    }
    csv_set_realloc_func(&m_parser, limitedRealloc);
    // libcsv grows a field's buffer by this much at a time: its default of 128 bytes makes a long
    // field cost a copy of itself for every 128 bytes.
    csv_set_blk_size(&m_parser, std::size_t{1} << 16);
}

CsvReader::~CsvReader()
{
    csv_free(&m_parser);
}

void CsvReader::feed(std::string_view chunk)
{
    if (!m_bomChecked) {
        // The mark may arrive split across pieces: hold the first bytes until it is decided.
        m_pending.append(chunk);
        if (m_pending.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(m_pending)) {
            return;
        }
        if (std::string_view(m_pending).starts_with(kByteOrderMark)) {
            m_pending.erase(0, kByteOrderMark.size());
        }
        m_bomChecked = true;
        chunk = {};
    }
    if (!m_started) {
        m_pending.append(chunk);
        if (m_separator == 0 && headerEnd(m_pending) == std::string_view::npos
            && m_pending.size() < kMaxField) {
            return;
        }
        std::string held;
        held.swap(m_pending);
        start(held);
        parse(held);
        return;
    }
    parse(chunk);
}

void CsvReader::finish()
{
    if (!m_started) {
        m_bomChecked = true;
        std::string held;
        held.swap(m_pending);
        if (std::string_view(held).starts_with(kByteOrderMark)) {
            held.erase(0, kByteOrderMark.size());
        }
        start(held);
        parse(held);
    }
    const int status = csv_fini(&m_parser, onField, onRecord, this);
    rethrowSinkError();
    if (status != 0) {
        fail();
    }
}

void CsvReader::start(std::string_view headerPart)
{
    if (m_separator == 0) {
        m_separator = detectSeparator(headerPart.substr(0, headerEnd(headerPart)));
    }
    csv_set_delim(&m_parser, static_cast<unsigned char>(m_separator));
    m_started = true;
}

void CsvReader::parse(std::string_view chunk)
{
    if (chunk.empty()) {
        return;
    }
    m_quoteSeen = m_quoteSeen || std::memchr(chunk.data(), '"', chunk.size()) != nullptr;
    m_controlSeen = m_controlSeen || holdsControls(chunk);
    const std::size_t parsed
        = csv_parse(&m_parser, chunk.data(), chunk.size(), onField, onRecord, this);
    rethrowSinkError();
    if (parsed != chunk.size()) {
        fail();
    }
}

void CsvReader::rethrowSinkError()
{
    if (m_sinkError) {
        std::rethrow_exception(std::exchange(m_sinkError, nullptr));
    }
}

void CsvReader::fail()
{
    const std::int64_t row = m_rows + 1;
    switch (csv_error(&m_parser)) {
    case CSV_EPARSE:
        throw CsvError("row " + std::to_string(row)
                       + ": malformed quoting (a quote inside an unquoted field, text after a "
                         "closing quote, or a quote that is never closed)");
    case CSV_ENOMEM:
    case CSV_ETOOBIG:
        throw CsvError("row " + std::to_string(row) + ": a field longer than "
                       + std::to_string(kMaxField >> 20) + " MiB (is a quote never closed?)");
    default:
        throw CsvError("row " + std::to_string(row) + ": unreadable CSV");
    }
}

void CsvReader::onField(void *field, std::size_t length, void *self)
{
    auto &reader = *static_cast<CsvReader *>(self);
    if (reader.m_sinkError) {
        return; // the reading has failed: keep nothing more
    }
    if (reader.m_ends.size() == kMaxColumns || reader.m_text.size() + length > kMaxRecord) {
        const std::string row = "row " + std::to_string(reader.m_rows + 1);
        reader.m_sinkError = std::make_exception_ptr(CsvError(
            reader.m_ends.size() == kMaxColumns
                ? row + ": more than " + std::to_string(kMaxColumns) + " columns"
                : row + ": a record longer than " + std::to_string(kMaxRecord >> 20) + " MiB"));
        return;
    }
    // Nothing may unwind through libcsv's C frames, running out of memory included.
    try {
        if (length > 0) {
            reader.m_text.append(static_cast<const char *>(field), length);
        }
        reader.m_ends.push_back(reader.m_text.size());
    } catch (const std::bad_alloc &) {
        reader.m_sinkError = std::make_exception_ptr(CsvError(
            "row " + std::to_string(reader.m_rows + 1) + ": too large to read into memory"));
    }
}

void CsvReader::onRecord(int /*terminator*/, void *self)
{
    auto &reader = *static_cast<CsvReader *>(self);
    // Views are made only now: appending may have moved the text.
    reader.m_fields.clear();
    std::size_t begin = 0;
    for (const std::size_t end : reader.m_ends) {
        reader.m_fields.emplace_back(reader.m_text.data() + begin, end - begin);
        begin = end;
    }
    ++reader.m_rows;
    // An exception must not unwind through libcsv's C frames: hold it, skip what follows.
    if (!reader.m_sinkError) {
        try {
            reader.m_sink(reader.m_fields, reader.m_rows);
        } catch (...) {
            reader.m_sinkError = std::current_exception();
        }
    }
    reader.m_text.clear();
    reader.m_ends.clear();
}

} // namespace sarkelo::cli

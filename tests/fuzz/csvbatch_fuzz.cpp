// libFuzzer target: the batch's CSV path on any bytes. The first byte picks the piece size the
// input is fed in and the separator, so that every boundary between reads is tried. Whatever the
// bytes, the run either stops with an error or writes one output row per input row, each as
// wide as its header, and the output reads back as CSV.

#include "batch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

// Collects the table in memory: the fuzzer's inputs are small.
class Collector final : public sarkelo::output::TableWriter
{
public:
    void setSeparator(char separator) override { m_writer.setSeparator(separator); }
    void header(std::span<const std::string_view> columns) override
    {
        width = columns.size();
        m_writer.header(columns);
    }
    void row(std::span<const sarkelo::output::Cell> cells) override
    {
        if (cells.size() != width)
            fail("a row is not as wide as the header");
        ++rows;
        m_writer.row(cells);
    }
    void finish() override { m_writer.finish(); }

    explicit Collector(std::FILE *out)
        : m_writer(out, ',')
    {}
    std::size_t width = 0;
    std::int64_t rows = 0;

private:
    sarkelo::output::CsvWriter m_writer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + (data[0] & 0x1f);
    const char separator = (data[0] & 0x60) == 0x20 ? ',' : (data[0] & 0x60) == 0x40 ? ';' : 0;
    const std::string_view input(reinterpret_cast<const char *>(data) + 1, size - 1);

    char *text = nullptr;
    std::size_t length = 0;
    std::FILE *out = open_memstream(&text, &length);
    sarkelo::cli::BatchOptions options;
    options.separator = separator;
    options.duration = sarkelo::job::Duration::Short;
    bool completed = false;
    Collector collector(out);
    try {
        sarkelo::cli::Batch batch(options, collector);
        sarkelo::cli::CsvReader reader(separator,
                                       [&](std::span<const std::string_view> fields,
                                           std::int64_t row) { batch.record(fields, row); });
        for (std::size_t at = 0; at < input.size(); at += piece)
            reader.feed(input.substr(at, piece));
        reader.finish();
        batch.finish();
        collector.finish();
        if (batch.summary().rows != collector.rows)
            fail("rows in and rows out differ");
        completed = true;
    } catch (const sarkelo::cli::CsvError &) {
    } catch (const sarkelo::cli::BatchError &) {
    }
    std::fclose(out);
    if (completed) {
        // The output is CSV again, with the header and one record per row.
        std::int64_t records = 0;
        try {
            sarkelo::cli::CsvReader again(
                ',', [&](std::span<const std::string_view>, std::int64_t) { ++records; });
            again.feed({text, length});
            again.finish();
        } catch (const sarkelo::cli::CsvError &) {
            fail("the output is not CSV");
        }
        // Blank rows are skipped on reading, so a row of empty cells may vanish; never more.
        if (records > collector.rows + 1)
            fail("the output has more records than rows");
    }
    std::free(text);
    return 0;
}

// Where a batch's time goes, stage by stage, on the same generated rows in memory: reading the
// CSV, reading the cells into tasks, evaluating, formatting the output. Each benchmark adds one
// stage to the one before, so the differences are the stages' own costs.

#include "batch.h"
#include "taskrows.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace sarkelo;

constexpr std::int64_t kRows = 200'000;

const std::string &input()
{
    static const std::string text = [] {
        std::string rows = bench::kTaskHeader;
        bench::TaskRows(1991).append(rows, kRows);
        return rows;
    }();
    return text;
}

void feed(cli::CsvReader &reader)
{
    const std::string &text = input();
    constexpr std::size_t kPiece = std::size_t{1} << 18; // as the program reads
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
        reader.feed(std::string_view(text).substr(at, kPiece));
    }
    reader.finish();
}

// Takes the rows and does nothing with them.
class NullWriter final : public output::TableWriter
{
public:
    void header(std::span<const std::string_view>) override {}
    void row(std::span<const output::Cell> cells) override
    {
        benchmark::DoNotOptimize(cells.data());
    }
    void finish() override {}
};

void parseOnly(benchmark::State &state)
{
    for ([[maybe_unused]] auto _ : state) {
        std::size_t fields = 0;
        cli::CsvReader reader(
            0, [&](std::span<const std::string_view> row, std::int64_t) { fields += row.size(); });
        feed(reader);
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);

void parseAndEvaluate(benchmark::State &state)
{
    for ([[maybe_unused]] auto _ : state) {
        NullWriter writer;
        cli::Batch batch({}, writer);
        const cli::CsvReader *source = nullptr;
        cli::CsvReader reader(0, [&](std::span<const std::string_view> row, std::int64_t n) {
            batch.useFieldsUnquoted(!source->quoteSeen()); // as the program does
            batch.record(row, n);
        });
        source = &reader;
        feed(reader);
        benchmark::DoNotOptimize(batch.summary().rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(parseAndEvaluate)->Unit(benchmark::kMillisecond);

void parseEvaluateAndFormat(benchmark::State &state)
{
    std::FILE *sink = std::fopen("/dev/null", "wb");
    for ([[maybe_unused]] auto _ : state) {
        output::CsvWriter writer(sink, ',');
        cli::Batch batch({}, writer);
        const cli::CsvReader *source = nullptr;
        cli::CsvReader reader(0, [&](std::span<const std::string_view> row, std::int64_t n) {
            batch.useFieldsUnquoted(!source->quoteSeen()); // as the program does
            batch.record(row, n);
        });
        source = &reader;
        feed(reader);
        writer.finish();
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(parseEvaluateAndFormat)->Unit(benchmark::kMillisecond);

} // namespace

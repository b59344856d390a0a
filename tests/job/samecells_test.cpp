// A cell's text is accepted by sarkelo-cli batch exactly when the job window accepts it: the same
// texts go through a task list row and through a draft row, and both must give the expected
// answer. A task list separated by ';' is used, where the batch, like the window, reads a decimal
// comma.

#include "batch.h"
#include "draft.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace sarkelo;
using jobwin::Column;

// One valid sub-task with a destination (so that significant control may be yes), in the batch's
// columns and in the window's.
const std::vector<std::string> kHeader = {"name",
                                          "weight",
                                          "frequency",
                                          "duration",
                                          "h",
                                          "v",
                                          "a",
                                          "coupling",
                                          "dest_h",
                                          "dest_v",
                                          "dest_a",
                                          "dest_coupling",
                                          "significant_control"};
const std::vector<std::string> kRow
    = {"t", "12", "1", "short", "40", "50", "30", "fair", "40", "100", "0", "good", "no"};

// Whether the batch evaluates the row with `text` in `column`: its error cell stays empty.
bool batchAccepts(const std::string &column, const std::string &text)
{
    std::string csv;
    std::vector<std::string> row = kRow;
    for (std::size_t i = 0; i < kHeader.size(); ++i) {
        csv += (i == 0 ? "" : ";") + kHeader[i];
        if (kHeader[i] == column) {
            row[i] = text;
        }
    }
    csv += "\n";
    for (std::size_t i = 0; i < row.size(); ++i) {
        csv += (i == 0 ? "" : ";") + row[i];
    }
    csv += "\n";
    std::FILE *in = fmemopen(csv.data(), csv.size(), "rb");
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&data, &size);
    {
        output::CsvWriter writer(out, ';');
        const cli::BatchSummary summary = cli::runBatch(in, {}, writer);
        EXPECT_EQ(summary.rows, 1);
    }
    std::fclose(in);
    std::fclose(out);
    const std::string output(data, size);
    std::free(data);
    // The error cell is the last; an accepted row ends in the separator before an empty one.
    return output.size() >= 2 && output.substr(output.size() - 2) == ";\n";
}

bool windowAccepts(Column column, const std::string &text)
{
    jobwin::TaskRow row;
    const auto set = [&row](Column c, const char *value) {
        row.cells[static_cast<std::size_t>(c)] = QString::fromUtf8(value);
    };
    set(jobwin::ColName, "t");
    set(jobwin::ColWeight, "12");
    set(jobwin::ColFrequency, "1");
    set(jobwin::ColOriginH, "40");
    set(jobwin::ColOriginV, "50");
    set(jobwin::ColOriginA, "30");
    set(jobwin::ColOriginCoupling, "fair");
    set(jobwin::ColControl, "no");
    set(jobwin::ColDestH, "40");
    set(jobwin::ColDestV, "100");
    set(jobwin::ColDestA, "0");
    set(jobwin::ColDestCoupling, "good");
    set(column, text.c_str());
    jobwin::Draft draft;
    draft.rows.append(row);
    return jobwin::compile(draft).issues.empty();
}

struct Case
{
    std::string text;
    bool accepted;
};

void expectAlike(const std::string &batchColumn,
                 Column windowColumn,
                 const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        EXPECT_EQ(batchAccepts(batchColumn, c.text), c.accepted)
            << "batch, " << batchColumn << " \"" << c.text << "\"";
        EXPECT_EQ(windowAccepts(windowColumn, c.text), c.accepted)
            << "window, " << batchColumn << " \"" << c.text << "\"";
    }
}

const std::string kLongZero = "0." + std::string(80, '0') + "1"; // 84 characters, valid
const std::string kLongOne = "1." + std::string(80, '0');        // 82 characters, valid

TEST(SameCells, NumbersAreReadAlikeInEveryNumberColumn)
{
    const std::vector<Case> cases = {
        {"12", true},      {" 12.5 ", true}, {"12,5", true},   {"5.", true},      {".5", true},
        {"-0", true},      {"-0.0", true},   {"1e1", true},    {"1E1", true},     {"1e-400", true},
        {kLongZero, true}, {kLongOne, true}, {"-3", false},    {"+2", false},     {"abc", false},
        {"1.2.3", false},  {"1,2,3", false}, {"1,5.2", false}, {"inf", false},    {"nan", false},
        {"12kg", false},   {"1e400", false}, {"2e9", false},   {"-1e400", false}, {"", false},
        {".", false},      {"1e", false},
    };
    expectAlike("weight", jobwin::ColWeight, cases);
    expectAlike("h", jobwin::ColOriginH, cases);
    expectAlike("dest_a", jobwin::ColDestA, cases);
}

TEST(SameCells, FrequenciesAreReadAlike)
{
    expectAlike("frequency",
                jobwin::ColFrequency,
                {
                    {"2", true},        {"0.5000000", true}, {".5", true},         {"1,25", true},
                    {"0.000001", true}, {"15.", true},       {"-0", true},         {"1e1", true},
                    {"1e-6", true},     {kLongOne, true},    {"0.0000001", false}, {"1e-7", false},
                    {kLongZero, false}, {"-1", false},       {"", false},          {".", false},
                    {"abc", false},     {"1e400", false},    {"2000000", false},   {"+1", false},
                    {"1,2,3", false},
                });
}

TEST(SameCells, CouplingsAndFlagsAreReadAlike)
{
    const std::vector<Case> couplings = {
        {"good", true},
        {"GOOD", true},
        {"Fair", true},
        {"poor", true},
        {"G", true},
        {"f", true},
        {"P", true},
        {"go", true},
        {" poor ", true},
        {"excellent", false},
        {"goody", false},
        {"", false},
        {"x", false},
    };
    expectAlike("coupling", jobwin::ColOriginCoupling, couplings);
    expectAlike("dest_coupling", jobwin::ColDestCoupling, couplings);
    expectAlike("significant_control",
                jobwin::ColControl,
                {
                    {"yes", true},
                    {"no", true},
                    {"TRUE", true},
                    {"false", true},
                    {"1", true},
                    {"0", true},
                    {"", true}, // no
                    {"maybe", false},
                    {"2", false},
                });
}

} // namespace

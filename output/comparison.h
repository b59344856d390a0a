#pragma once

// The scenarios of a job side by side (engine/compare.h) as `sarkelo-cli compare` writes them:
// a readable text, JSON, and a table of one row per sub-task and scenario for CSV and the
// spreadsheet; and each scenario's rows of `assess`, led by the scenario's name.

#include "jobtable.h"
#include "table.h"

#include <compare.h>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace sarkelo::output {

// "CLI 2.43 → 1.12, −54 %" for a scenario after the baseline; "CLI 2.43" for the baseline
// itself. Indices shown rounded up, the change toward safety (job::cliChangePercent).
std::string cliChangeText(const job::JobResult &baseline,
                          const job::JobResult &scenario,
                          bool isBaseline);
// "Destination H 45 → 40 cm": one measurement that differs from the baseline's.
std::string changeText(const job::Task &baseline,
                       const job::Task &task,
                       job::Field field,
                       job::Units units);

// The rules behind what a comparison shows, each with its source.
std::vector<std::string> comparisonRules(const job::JobFile &file);

// Every row stands alone, as a job's rows do: the scenario and the sub-task lead it.
struct ComparisonTable
{
    std::vector<std::string_view> columns;
    std::vector<ColumnStyle> styles;
    std::vector<std::vector<Cell>> rows;
    std::deque<std::string> texts; // what the text cells point into
};
ComparisonTable comparisonTable(const job::JobFile &file, const job::Comparison &comparison);

std::string comparisonText(const job::JobFile &file, const job::Comparison &comparison);
// "sarkelo-comparison" version 1, numbers in full.
std::string comparisonJson(const job::JobFile &file, const job::Comparison &comparison);
// Throws std::system_error when `out` does not take it.
void writeComparisonCsv(std::FILE *out,
                        const job::JobFile &file,
                        const job::Comparison &comparison,
                        bool decimalComma = false);
void writeComparisonWorkbook(const std::string &path,
                             const job::JobFile &file,
                             const job::Comparison &comparison,
                             const std::string &shownName = {});

// `assess` of a job of several scenarios: each scenario's job table, its rows led by a
// `scenario` column, one after another.
JobTable scenariosTable(const job::JobFile &file,
                        const std::vector<job::JobResult> &results,
                        double cliTarget = 1.0);
void writeScenariosCsv(std::FILE *out,
                       const job::JobFile &file,
                       const std::vector<job::JobResult> &results,
                       bool decimalComma = false,
                       double cliTarget = 1.0);
// Its spreadsheet: the scenarios with their indices, then every scenario's inputs and results.
void writeScenariosWorkbook(const std::string &path,
                            const job::JobFile &file,
                            const std::vector<job::JobResult> &results,
                            double cliTarget = 1.0,
                            const std::string &shownName = {});
// The text of `assess`: one section for each scenario, headed by its name and kind.
std::string scenariosText(const job::JobFile &file,
                          const std::vector<job::JobResult> &results,
                          double cliTarget = 1.0);

} // namespace sarkelo::output

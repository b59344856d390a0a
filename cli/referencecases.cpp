#include "referencecases.h"

#include <array>
#include <cmath>

namespace sarkelo::cli {

namespace {

constexpr const char *kManual = "Sarkelo manual, chapter 4.4 (A worked example)";
constexpr const char *kApplications
    = "Waters, Putz-Anderson and Garg, Applications Manual for the Revised NIOSH Lifting "
      "Equation, NIOSH 94-110 (1994, revised 2021), Tables 1, 5 and 7";

job::Task plainTask(double h, double v, job::Coupling coupling, job::Frequency frequency)
{
    job::Task task;
    task.name = "reference";
    task.weight = 10;
    task.frequency = frequency;
    task.origin = {h, v, 0, coupling};
    task.distance = 25;
    return task;
}

job::TaskResult evaluateOne(const job::Task &task, job::Duration duration)
{
    job::Job job;
    job.duration = duration;
    job.tasks.push_back(task);
    return job::evaluateTask(job, job.tasks.front());
}

double factor(const job::TaskResult &result, job::Factor which)
{
    return result.origin.multipliers[static_cast<std::size_t>(which)];
}

ReferenceCase workedExample()
{
    job::Task task;
    task.name = "boxes from a low shelf";
    task.weight = 12;
    task.frequency = equation::kLiftPerMinute;
    task.origin = {40, 50, 30, job::Coupling::Fair};
    task.distance = 50;
    const job::TaskResult r = evaluateOne(task, job::Duration::Short);
    // The manual prints the RWL and the LI to 12 and 15 significant digits.
    return {"The manual's worked example: 12 kg, H 40, V 50, D 50, A 30, 1 lift/min, fair",
            kManual,
            {{"HM", 0.625, 5e-4, factor(r, job::Factor::HM)},
             {"VM", 0.925, 5e-4, factor(r, job::Factor::VM)},
             {"DM", 0.91, 5e-3, factor(r, job::Factor::DM)},
             {"AM", 0.904, 5e-4, factor(r, job::Factor::AM)},
             {"FM", 0.94, 5e-3, factor(r, job::Factor::FM)},
             {"CM", 0.95, 5e-3, factor(r, job::Factor::CM)},
             {"RWL (kg)", 9.76811733625, 5e-12, r.strwl},
             {"LI", 1.22848647154016, 5e-15, r.li.value_or(NAN)}}};
}

ReferenceCase horizontalTable()
{
    ReferenceCase table{"Horizontal multiplier, metric", kApplications, {}};
    const std::array<std::pair<double, double>, 8> rows = {{{25, 1.00},
                                                            {30, 0.83},
                                                            {40, 0.63},
                                                            {50, 0.50},
                                                            {56, 0.45},
                                                            {60, 0.42},
                                                            {63, 0.40},
                                                            {64, 0.00}}};
    for (const auto &[h, published] : rows) {
        const job::TaskResult r
            = evaluateOne(plainTask(h, 75, job::Coupling::Good, 200'000), job::Duration::Short);
        table.values.push_back({"HM at H " + std::to_string(static_cast<int>(h)) + " cm",
                                published,
                                5e-3,
                                factor(r, job::Factor::HM)});
    }
    return table;
}

ReferenceCase frequencyTable()
{
    ReferenceCase table{"Frequency multiplier (short, moderate, long; V below 75 cm, then at or "
                        "above)",
                        kApplications,
                        {}};
    struct Row
    {
        double frequency;
        std::array<double, 6> values; // short <75, short >=75, moderate <75, >=75, long <75, >=75
    };
    const std::array<Row, 8> rows = {{{0.2, {1.00, 1.00, 0.95, 0.95, 0.85, 0.85}},
                                      {1, {0.94, 0.94, 0.88, 0.88, 0.75, 0.75}},
                                      {2, {0.91, 0.91, 0.84, 0.84, 0.65, 0.65}},
                                      {5, {0.80, 0.80, 0.60, 0.60, 0.35, 0.35}},
                                      {9, {0.52, 0.52, 0.30, 0.30, 0.00, 0.15}},
                                      {12, {0.37, 0.37, 0.00, 0.21, 0.00, 0.00}},
                                      {15, {0.00, 0.28, 0.00, 0.00, 0.00, 0.00}},
                                      {16, {0.00, 0.00, 0.00, 0.00, 0.00, 0.00}}}};
    const std::array<job::Duration, 3> durations
        = {job::Duration::Short, job::Duration::Moderate, job::Duration::Long};
    for (const Row &row : rows) {
        for (std::size_t column = 0; column < 6; ++column) {
            const bool low = column % 2 == 0;
            const auto frequency = static_cast<job::Frequency>(
                std::llround(row.frequency * static_cast<double>(equation::kLiftPerMinute)));
            const job::Duration duration = durations[column / 2];
            const job::TaskResult r = evaluateOne(
                plainTask(25, low ? 50 : 100, job::Coupling::Good, frequency), duration);
            table.values.push_back({"FM at " + job::frequencyText(frequency) + " lifts/min, "
                                        + std::string(job::name(duration))
                                        + (low ? ", V < 75" : ", V >= 75"),
                                    row.values[column],
                                    5e-3,
                                    factor(r, job::Factor::FM)});
        }
    }
    return table;
}

ReferenceCase couplingTable()
{
    ReferenceCase table{"Coupling multiplier", kApplications, {}};
    const std::array<std::pair<job::Coupling, std::array<double, 2>>, 3> rows
        = {{{job::Coupling::Good, {1.00, 1.00}},
            {job::Coupling::Fair, {0.95, 1.00}},
            {job::Coupling::Poor, {0.90, 0.90}}}};
    for (const auto &[coupling, values] : rows) {
        for (std::size_t column = 0; column < 2; ++column) {
            const bool low = column == 0;
            const job::TaskResult r = evaluateOne(plainTask(25, low ? 50 : 100, coupling, 200'000),
                                                  job::Duration::Short);
            table.values.push_back(
                {"CM " + std::string(job::name(coupling)) + (low ? ", V < 75" : ", V >= 75"),
                 values[column],
                 5e-3,
                 factor(r, job::Factor::CM)});
        }
    }
    return table;
}

} // namespace

bool agrees(const ReferenceValue &value)
{
    return std::isfinite(value.computed)
           && std::fabs(value.computed - value.published) <= value.tolerance * (1 + 1e-9);
}

std::vector<ReferenceCase> evaluateReferenceCases()
{
    return {workedExample(), horizontalTable(), frequencyTable(), couplingTable()};
}

} // namespace sarkelo::cli

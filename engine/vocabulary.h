#pragma once

// The words of a job, in one place: the fields of a sub-task and of the job (the file's key, the
// task list's column, the window's title, what kind of value each holds and in which unit), and
// the words of every enumeration, which are written and read back from the same lists. The job
// file, the task lists of the command-line program and the job window all read these tables, so
// that a field or a word is spelt one way everywhere.

#include "equation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sarkelo::job {

using equation::Coupling;
using equation::Duration;
using equation::Factor;
using equation::FrequencyRule;
using equation::Units;

enum class End : std::uint8_t {
    Origin,
    Destination
};

// What a scenario of a job records: the job as it is, a change proposed, or the job measured
// again after the change was made.
enum class ScenarioKind : std::uint8_t {
    Baseline,
    Proposal,
    Verified
};

// NIOSH 1994 and the five bands (Fox, Lu, Occhipinti and Jaeger 2019; ISO 11228-1:2021), upper
// bounds inclusive. An index that cannot be computed lies beyond every band.
enum class Band1994 : std::uint8_t {
    Nominal,
    Increased,
    High,
    NotComputable
};
enum class Band5 : std::uint8_t {
    VeryLow,
    Low,
    Moderate,
    High,
    VeryHigh,
    NotComputable
};

// The fields: a sub-task's first, in the file's order, then the job's own.
enum class Field : std::uint8_t {
    Name,
    Weight,
    MaxWeight,
    Frequency,
    OriginH,
    OriginV,
    OriginA,
    OriginCoupling,
    DestinationH,
    DestinationV,
    DestinationA,
    DestinationCoupling,
    Distance,
    SignificantControl,
    // the job's own
    Units,
    Title,
    Analyst,
    Date,
    Notes,
    Duration,
    FrequencyRule,
    Tasks,
    Conditions,      // the equation's conditions for the whole job (conditions.h)
    DurationPattern, // the shift the duration was worked out from, when it was
    // a sub-task's record, kept beside its measurements: none is a task list's column
    TaskNotes,
    TaskConditions,
    TaskPhotos,
    Count
};
inline constexpr int kTaskFieldCount = static_cast<int>(Field::SignificantControl) + 1;
// The job's own fields are [kTaskFieldCount, kJobFieldEnd); the sub-task's record follows them.
inline constexpr int kJobFieldEnd = static_cast<int>(Field::TaskNotes);
inline constexpr int kFieldCount = static_cast<int>(Field::Count);

// What a field holds, and so which reader reads its text.
enum class Kind : std::uint8_t {
    Text,
    Number,    // a measurement from 0 to kMaxMeasurement
    Frequency, // lifts per minute, at most six decimals
    Coupling,
    Flag,
    Choice,     // units, duration, frequency rule: one word of a list
    List,       // the sub-tasks
    Conditions, // an answer for each of the equation's conditions (conditions.h)
    Pattern,    // a shift's spells and recoveries (workpattern.h)
    Photos      // a sub-task's photos (photos.h)
};

enum class Quantity : std::uint8_t {
    None,
    Length, // cm or in
    Weight, // kg or lb
    Angle,  // degrees
    Rate    // lifts per minute
};

struct FieldInfo
{
    Field field;
    std::string_view key;    // in the job file, with its object: "origin.h", "units"
    std::string_view column; // in a task list: "h", "dest_h", "duration"
    std::string_view title;  // in the job window: "Origin H", "Sig. control"
    std::string_view spoken; // the title in full, for a screen reader: "Significant control"
    Kind kind;
    Quantity quantity;
    std::optional<End> end; // a measurement of one end
};

const FieldInfo &info(Field field);
// The sub-task's fields, in the file's order.
std::span<const FieldInfo> taskFields();
// The fields of a sub-task's record (notes, conditions, photos), kept in the file's task object but
// not in a task list.
std::span<const FieldInfo> taskRecordFields();
// The field a task list's column names, in any letter case; empty for a column of no field.
std::optional<Field> fieldOfColumn(std::string_view column);

// Beyond every limit of the equation by far, and small enough that no weight divided by the
// smallest RWL the tables allow, nor a CLI summed over every sub-task, can overflow.
inline constexpr double kMaxMeasurement = 1e9;
inline constexpr int kMaxLiftsPerMinute = 1'000'000;
inline constexpr int kFrequencyDecimals = 6;

// --- the words of each enumeration ------------------------------------------------------------
// Each list is in the enumeration's order: a word's place is its value.
template<typename Enum>
struct Words;
template<>
struct Words<Coupling>
{
    static constexpr std::array<std::string_view, 3> list = {"good", "fair", "poor"};
};
template<>
struct Words<Duration>
{
    static constexpr std::array<std::string_view, 3> list = {"short", "moderate", "long"};
};
template<>
struct Words<Units>
{
    static constexpr std::array<std::string_view, 2> list = {"metric", "us"};
};
template<>
struct Words<FrequencyRule>
{
    static constexpr std::array<std::string_view, 2> list = {"next-row", "interpolate"};
};
template<>
struct Words<End>
{
    static constexpr std::array<std::string_view, 2> list = {"origin", "destination"};
};
template<>
struct Words<ScenarioKind>
{
    static constexpr std::array<std::string_view, 3> list = {"baseline", "proposal", "verified"};
};
// As NIOSH writes them, and so in every output: texts, cells, JSON keys and values.
template<>
struct Words<Factor>
{
    static constexpr std::array<std::string_view, equation::kFactorCount> list
        = {"HM", "VM", "DM", "AM", "FM", "CM"};
};
template<>
struct Words<Band1994>
{
    static constexpr std::array<std::string_view, 4> list
        = {"nominal risk", "increased risk", "high risk (nearly all workers)", "not computable"};
};
template<>
struct Words<Band5>
{
    static constexpr std::array<std::string_view, 6> list
        = {"very low", "low", "moderate", "high", "very high", "not computable"};
};
// A flag's words: "no" and "yes" are written; "false"/"true" and "0"/"1" are read as well.
inline constexpr std::array<std::string_view, 2> kFlagWords = {"no", "yes"};

template<typename Enum>
constexpr std::string_view name(Enum value)
{
    return Words<Enum>::list[static_cast<std::size_t>(value)];
}

// How a word is matched: exactly (the job file), or as people type it (cells).
struct WordRules
{
    bool anyCase = false;
    bool firstLetters = false; // a word's first letters, as long as they name one word alone
};

// The word's index in the list, or nothing.
std::optional<std::size_t> findWord(std::span<const std::string_view> list,
                                    std::string_view text,
                                    const WordRules &rules);

template<typename Enum>
std::optional<Enum> wordOf(std::string_view text, const WordRules &rules = {})
{
    const auto index = findWord(Words<Enum>::list, text, rules);
    return index ? std::optional<Enum>(static_cast<Enum>(*index)) : std::nullopt;
}

// The list for a message: "good, fair or poor"; quoted: "\"good\", \"fair\" or \"poor\"".
std::string alternatives(std::span<const std::string_view> list, bool quoted = false);
template<typename Enum>
std::string alternatives(bool quoted = false)
{
    return alternatives(Words<Enum>::list, quoted);
}

} // namespace sarkelo::job

namespace sarkelo::job {

// --- the result columns -------------------------------------------------------------------------
// Every column a task table writes after its inputs, the batch's and a job's alike: each spelt once
// here, so that a column has one name and one title in every file. Each table lists which it
// writes, in its own order.
enum class ResultColumn : std::uint8_t {
    OriginHM,
    OriginVM,
    OriginDM,
    OriginAM,
    OriginFM,
    OriginCM,
    OriginRWL,
    OriginLI,
    DestinationHM,
    DestinationVM,
    DestinationDM,
    DestinationAM,
    DestinationFM,
    DestinationCM,
    DestinationRWL,
    DestinationLI,
    Governing,
    DistanceUsed,
    FIRWL,
    STRWL,
    FILI,
    STLI,
    RWL, // the governing end's, in the batch
    LI,
    LimitingFactor,
    Band1994,
    Band5,
    CliPosition,
    Redesign,
    Warnings,
    OutsideConditions,    // where the equation does not apply, by the sub-task's answers
    ConditionsNotChecked, // the conditions left unchecked
    Notes,                // the sub-task's own notes
    CLI,
    CliLowerBound,
    CliReason,
    CliIncrement, // a sub-task's part of the CLI, in CLI order
    CliWithout,   // the CLI of the job without the sub-task
    CliChanges,   // the single changes of the sub-task that bring the CLI to its target
    Order,
    UnitsUsed,
    DurationUsed,
    FrequencyRuleUsed,
    Error,
    Count
};

// Each end's multipliers, RWL and LI, as both task tables write them, ahead of their own columns.
inline constexpr std::array<ResultColumn, 16> kEndColumns = {ResultColumn::OriginHM,
                                                             ResultColumn::OriginVM,
                                                             ResultColumn::OriginDM,
                                                             ResultColumn::OriginAM,
                                                             ResultColumn::OriginFM,
                                                             ResultColumn::OriginCM,
                                                             ResultColumn::OriginRWL,
                                                             ResultColumn::OriginLI,
                                                             ResultColumn::DestinationHM,
                                                             ResultColumn::DestinationVM,
                                                             ResultColumn::DestinationDM,
                                                             ResultColumn::DestinationAM,
                                                             ResultColumn::DestinationFM,
                                                             ResultColumn::DestinationCM,
                                                             ResultColumn::DestinationRWL,
                                                             ResultColumn::DestinationLI};

// The end columns, then a table's own.
template<std::size_t N>
constexpr std::array<ResultColumn, kEndColumns.size() + N> withEndColumns(
    const std::array<ResultColumn, N> &own)
{
    std::array<ResultColumn, kEndColumns.size() + N> all{};
    std::size_t at = 0;
    for (const ResultColumn column : kEndColumns) {
        all[at++] = column;
    }
    for (const ResultColumn column : own) {
        all[at++] = column;
    }
    return all;
}
inline constexpr int kResultColumnCount = static_cast<int>(ResultColumn::Count);

// What a cell of a column holds, and so how a spreadsheet shows it.
enum class Figure : std::uint8_t {
    Text,
    Measurement, // an input as it was typed
    Multiplier,  // three decimals, to the nearest
    Limit,       // a weight limit: two decimals, rounded down
    Index,       // a lifting index: two decimals, rounded up
    Count,       // a whole number
    Flag,
    Date,
    Band1994, // a band's word, tinted with the band's colour
    Band5
};

struct ResultInfo
{
    ResultColumn column;
    std::string_view name;  // in CSV and JSON: "origin_rwl"
    std::string_view title; // in words, for a spreadsheet: "RWL at origin"
    Figure figure;
    Quantity quantity; // its unit, if any: "RWL at origin (kg)"
};

const ResultInfo &info(ResultColumn column);
// How a spreadsheet shows a field's column: a number as typed, a flag as a flag, the date as a date.
Figure figureOf(const FieldInfo &field);

} // namespace sarkelo::job

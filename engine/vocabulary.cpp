/*
 * Holds two lookup tables. One has a row for each input field: its names, labels, kind, quantity
 * and end. The other has a row for each result column: key, header, figure and quantity. Static
 * asserts check at compile time that each table is indexed by its enum, so info() reads a row by
 * the enum's value without searching. taskFields and taskRecordFields are slices of the field
 * table, bounded by constants from the header. Column headers and words from lists are matched
 * exactly, then with ASCII case folding, then optionally by a prefix that begins only one word.
 * alternatives joins words for error messages.
 */
#include "vocabulary.h"

#include <algorithm>

namespace sarkelo::job {
namespace {

using K = Kind;
using Q = Quantity;
// A field with no end carries kNoEnd, and a field of one end carries kOrigin or kDestination.
constexpr std::optional<End> kNoEnd;
constexpr std::optional<End> kOrigin = End::Origin;
constexpr std::optional<End> kDestination = End::Destination;

// In the order of Field.
constexpr std::array<FieldInfo, kFieldCount> kFields{{
    {Field::Name, "name", "name", "Name", "Name", K::Text, Q::None, kNoEnd},
    {Field::Weight, "weight", "weight", "Weight", "Weight", K::Number, Q::Weight, kNoEnd},
    {Field::MaxWeight,
     "max_weight",
     "max_weight",
     "Max. weight",
     "Maximum weight",
     K::Number,
     Q::Weight,
     kNoEnd},
    {Field::Frequency,
     "frequency",
     "frequency",
     "Frequency",
     "Frequency",
     K::Frequency,
     Q::Rate,
     kNoEnd},
    {Field::OriginH, "origin.h", "h", "Origin H", "Origin H", K::Number, Q::Length, kOrigin},
    {Field::OriginV, "origin.v", "v", "Origin V", "Origin V", K::Number, Q::Length, kOrigin},
    {Field::OriginA, "origin.a", "a", "Origin A", "Origin A", K::Number, Q::Angle, kOrigin},
    {Field::OriginCoupling,
     "origin.coupling",
     "coupling",
     "Origin coupling",
     "Origin coupling",
     K::Coupling,
     Q::None,
     kOrigin},
    {Field::DestinationH,
     "destination.h",
     "dest_h",
     "Dest. H",
     "Destination H",
     K::Number,
     Q::Length,
     kDestination},
    {Field::DestinationV,
     "destination.v",
     "dest_v",
     "Dest. V",
     "Destination V",
     K::Number,
     Q::Length,
     kDestination},
    {Field::DestinationA,
     "destination.a",
     "dest_a",
     "Dest. A",
     "Destination A",
     K::Number,
     Q::Angle,
     kDestination},
    {Field::DestinationCoupling,
     "destination.coupling",
     "dest_coupling",
     "Dest. coupling",
     "Destination coupling",
     K::Coupling,
     Q::None,
     kDestination},
    {Field::Distance, "distance", "distance", "D", "Distance D", K::Number, Q::Length, kNoEnd},
    {Field::SignificantControl,
     "significant_control",
     "significant_control",
     "Sig. control",
     "Significant control",
     K::Flag,
     Q::None,
     kNoEnd},
    {Field::Units, "units", "", "Units", "Units", K::Choice, Q::None, kNoEnd},
    {Field::Title, "title", "", "Title", "Title", K::Text, Q::None, kNoEnd},
    {Field::Analyst, "analyst", "", "Analyst", "Analyst", K::Text, Q::None, kNoEnd},
    {Field::Date, "date", "", "Date", "Date", K::Text, Q::None, kNoEnd},
    {Field::Notes, "notes", "", "Notes", "Notes", K::Text, Q::None, kNoEnd},
    {Field::Duration, "duration", "duration", "Duration", "Duration", K::Choice, Q::None, kNoEnd},
    {Field::FrequencyRule,
     "frequency_rule",
     "",
     "Frequency rule",
     "Frequency rule",
     K::Choice,
     Q::None,
     kNoEnd},
    {Field::Tasks, "tasks", "", "Sub-tasks", "Sub-tasks", K::List, Q::None, kNoEnd},
    {Field::Conditions,
     "conditions",
     "",
     "Conditions",
     "Where the equation applies",
     K::Conditions,
     Q::None,
     kNoEnd},
    {Field::DurationPattern,
     "duration_pattern",
     "",
     "Duration from the shift",
     "Duration worked out from the shift",
     K::Pattern,
     Q::None,
     kNoEnd},
    {Field::TaskNotes, "notes", "", "Notes", "Sub-task notes", K::Text, Q::None, kNoEnd},
    {Field::TaskConditions,
     "conditions",
     "",
     "Conditions",
     "Where the equation applies to this sub-task",
     K::Conditions,
     Q::None,
     kNoEnd},
    {Field::TaskPhotos, "photos", "", "Photos", "Sub-task photos", K::Photos, Q::None, kNoEnd},
}};

// Checks each row's enumerator against its position. A row out of place stops the build through
// the static_assert below, which is what lets info() index the table directly.
constexpr bool inFieldOrder()
{
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (static_cast<std::size_t>(kFields[i].field) != i) {
            return false;
        }
    }
    return true;
}
static_assert(inFieldOrder(), "the table of fields is indexed by Field");

// Folds only ASCII A to Z. Any other byte, including non-ASCII, stays as it is.
char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// text equals the start of word (all of it when whole), letter case folded where asked.
bool matches(std::string_view text, std::string_view word, bool anyCase, bool whole)
{
    // A text longer than the word never matches, and a whole match needs equal lengths. With whole
    // false, an empty text matches every word, so callers must screen it.
    if (text.size() > word.size() || (whole && text.size() != word.size())) {
        return false;
    }
    if (!anyCase) {
        // Case-sensitive: the text must equal the word's first text.size() characters.
        return word.substr(0, text.size()) == text;
    }
    // Only the text side is folded, so a word written with capitals never matches under anyCase.
    // For example, "Dest_H" matches "dest_h", but "h" does not match "H". The length check above
    // bounds how far into `word` this reads.
    return std::equal(
        text.begin(), text.end(), word.begin(), [](char a, char b) { return folded(a) == b; });
}

} // namespace

const FieldInfo &info(Field field)
{
    // `field` must be one of the enumerators. The table has exactly kFieldCount rows.
    return kFields[static_cast<std::size_t>(field)];
}

std::span<const FieldInfo> taskFields()
{
    // The leading kTaskFieldCount rows, in table order.
    return std::span<const FieldInfo>(kFields).first(kTaskFieldCount);
}

std::span<const FieldInfo> taskRecordFields()
{
    // The rows from kJobFieldEnd to the end of the table, in table order.
    return std::span<const FieldInfo>(kFields).subspan(kJobFieldEnd);
}

std::optional<Field> fieldOfColumn(std::string_view column)
{
    for (const FieldInfo &field : kFields) {
        // Rows whose column name is empty are skipped, so those fields can never be found by a
        // column header. The match is whole and case-folded, and the first row in table order
        // wins.
        if (!field.column.empty() && matches(column, field.column, true, true)) {
            return field.field;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> findWord(std::span<const std::string_view> list,
                                    std::string_view text,
                                    const WordRules &rules)
{
    // The word as written first, as most cells and every file give it.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // An exact match is tried first, in list order, so a word that is written correctly is
        // found without folding.
        if (list[i] == text) {
            return i;
        }
    }
    if (rules.anyCase) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // A whole match with the text folded. Under the rule of matches(), the list's words
            // must already be lower case.
            if (matches(text, list[i], true, true)) {
                return i;
            }
        }
    }
    // An empty text would begin every word, so it finds nothing here rather than the first word.
    if (!rules.firstLetters || text.empty()) {
        return std::nullopt;
    }
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A prefix counts only when it begins exactly one word. For a list of "fair" and "fine",
        // "f" finds nothing, while "fa" finds position 0.
        if (matches(text, list[i], rules.anyCase, false)) {
            if (found) {
                return std::nullopt; // the letters begin two words
            }
            found = i;
        }
    }
    return found;
}

std::string alternatives(std::span<const std::string_view> list, bool quoted)
{
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The first word has no separator, the last is preceded by " or ", and the rest by ", ",
        // with no comma before "or". Quoted a, b, c gives "a", "b" or "c" in quotes. A single word
        // stands alone, and an empty list gives an empty string.
        text += i == 0 ? "" : i + 1 == list.size() ? " or " : ", ";
        if (quoted) {
            text += '"';
        }
        text += list[i];
        if (quoted) {
            text += '"';
        }
    }
    return text;
}

} // namespace sarkelo::job

namespace sarkelo::job {
namespace {

using R = ResultColumn;
using F = Figure;
using Q = Quantity;

// In the order of ResultColumn.
constexpr std::array<ResultInfo, kResultColumnCount> kResults{{
    {R::OriginHM, "origin_hm", "HM at origin", F::Multiplier, Q::None},
    {R::OriginVM, "origin_vm", "VM at origin", F::Multiplier, Q::None},
    {R::OriginDM, "origin_dm", "DM at origin", F::Multiplier, Q::None},
    {R::OriginAM, "origin_am", "AM at origin", F::Multiplier, Q::None},
    {R::OriginFM, "origin_fm", "FM at origin", F::Multiplier, Q::None},
    {R::OriginCM, "origin_cm", "CM at origin", F::Multiplier, Q::None},
    {R::OriginRWL, "origin_rwl", "RWL at origin", F::Limit, Q::Weight},
    {R::OriginLI, "origin_li", "LI at origin", F::Index, Q::None},
    {R::DestinationHM, "dest_hm", "HM at destination", F::Multiplier, Q::None},
    {R::DestinationVM, "dest_vm", "VM at destination", F::Multiplier, Q::None},
    {R::DestinationDM, "dest_dm", "DM at destination", F::Multiplier, Q::None},
    {R::DestinationAM, "dest_am", "AM at destination", F::Multiplier, Q::None},
    {R::DestinationFM, "dest_fm", "FM at destination", F::Multiplier, Q::None},
    {R::DestinationCM, "dest_cm", "CM at destination", F::Multiplier, Q::None},
    {R::DestinationRWL, "dest_rwl", "RWL at destination", F::Limit, Q::Weight},
    {R::DestinationLI, "dest_li", "LI at destination", F::Index, Q::None},
    {R::Governing, "governing", "Governing end", F::Text, Q::None},
    {R::DistanceUsed, "distance_used", "Distance D used", F::Measurement, Q::Length},
    {R::FIRWL, "firwl", "FIRWL", F::Limit, Q::Weight},
    {R::STRWL, "strwl", "STRWL", F::Limit, Q::Weight},
    {R::FILI, "fili", "FILI", F::Index, Q::None},
    {R::STLI, "stli", "STLI", F::Index, Q::None},
    {R::RWL, "rwl", "RWL", F::Limit, Q::Weight},
    {R::LI, "li", "LI", F::Index, Q::None},
    {R::LimitingFactor, "limiting_factor", "Limiting factor", F::Text, Q::None},
    {R::Band1994, "band_1994", "Risk (NIOSH 1994)", F::Band1994, Q::None},
    {R::Band5, "band_5", "Risk (five bands)", F::Band5, Q::None},
    {R::CliPosition, "cli_position", "Place in the CLI", F::Count, Q::None},
    {R::Redesign, "redesign", "Redesign targets", F::Text, Q::None},
    {R::Warnings, "warnings", "Warnings", F::Text, Q::None},
    {R::OutsideConditions,
     "outside_conditions",
     "Outside the equation's conditions",
     F::Text,
     Q::None},
    {R::ConditionsNotChecked, "conditions_not_checked", "Conditions not checked", F::Text, Q::None},
    {R::Notes, "notes", "Notes", F::Text, Q::None},
    {R::CLI, "cli", "CLI", F::Index, Q::None},
    {R::CliLowerBound, "cli_lower_bound", "CLI at least", F::Index, Q::None},
    {R::CliReason, "cli_reason", "Why the CLI is not computable", F::Text, Q::None},
    {R::CliIncrement, "cli_increment", "Adds to the CLI", F::Index, Q::None},
    {R::CliWithout, "cli_without", "CLI without it", F::Index, Q::None},
    {R::CliChanges, "cli_changes", "Changes that bring the CLI to its target", F::Text, Q::None},
    {R::Order, "order", "Sub-tasks in the CLI's order", F::Text, Q::None},
    {R::UnitsUsed, "units_used", "Units used", F::Text, Q::None},
    {R::DurationUsed, "duration_used", "Duration used", F::Text, Q::None},
    {R::FrequencyRuleUsed, "frequency_rule", "Frequency rule", F::Text, Q::None},
    {R::Error, "error", "Error", F::Text, Q::None},
}};

// The same check as for the field table. A result row out of place stops the build, so
// info(ResultColumn) can index directly.
constexpr bool inColumnOrder()
{
    for (std::size_t i = 0; i < kResults.size(); ++i) {
        if (static_cast<std::size_t>(kResults[i].column) != i) {
            return false;
        }
    }
    return true;
}
static_assert(inColumnOrder(), "the table of result columns is indexed by ResultColumn");

} // namespace

const ResultInfo &info(ResultColumn column)
{
    return kResults[static_cast<std::size_t>(column)];
}

Figure figureOf(const FieldInfo &field)
{
    // Date is singled out by identity because its kind is Text like the other free-text fields.
    if (field.field == Field::Date) {
        return Figure::Date;
    }
    // Number and Frequency fields give Measurement, and Flag gives Flag. Every other kind gives
    // Text: Text, Choice, Coupling, List, Conditions, Pattern and Photos.
    switch (field.kind) {
    case Kind::Number:
    case Kind::Frequency:
        return Figure::Measurement;
    case Kind::Flag:
        return Figure::Flag;
    default:
        return Figure::Text;
    }
}

} // namespace sarkelo::job

#include "vocabulary.h"

#include <algorithm>

namespace sarkelo::job {
namespace {

using K = Kind;
using Q = Quantity;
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
}};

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

char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// text equals the start of word (all of it when whole), letter case folded where asked.
bool matches(std::string_view text, std::string_view word, bool anyCase, bool whole)
{
    if (text.size() > word.size() || (whole && text.size() != word.size())) {
        return false;
    }
    if (!anyCase) {
        return word.substr(0, text.size()) == text;
    }
    return std::equal(
        text.begin(), text.end(), word.begin(), [](char a, char b) { return folded(a) == b; });
}

} // namespace

const FieldInfo &info(Field field)
{
    return kFields[static_cast<std::size_t>(field)];
}

std::span<const FieldInfo> taskFields()
{
    return std::span<const FieldInfo>(kFields).first(kTaskFieldCount);
}

std::optional<Field> fieldOfColumn(std::string_view column)
{
    for (const FieldInfo &field : kFields) {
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
        if (list[i] == text) {
            return i;
        }
    }
    if (rules.anyCase) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (matches(text, list[i], true, true)) {
                return i;
            }
        }
    }
    if (!rules.firstLetters || text.empty()) {
        return std::nullopt;
    }
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < list.size(); ++i) {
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

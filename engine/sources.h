#pragma once

// Whose rule a rule is: what NIOSH states, what a published interpretation adds, or a choice of
// this program's own. Every rule text of every program ends with one of these words, from this
// one table, so that no rule of ours is ever printed as NIOSH's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sarkelo {

enum class Source : std::uint8_t {
    Niosh1994,          // the equation's formulas, limits and tables
    ApplicationsManual, // the applications manual's procedures, as revised in 2021
    FiveBands,          // the five risk bands of the LI
    Sarkelo             // where NIOSH is silent or leaves the choice: ours, with its reason
};

inline constexpr std::array<std::string_view, 4> kSourceNames = {
    "NIOSH 1994",
    "NIOSH Applications Manual 1994, revised 2021",
    "Fox, Lu, Occhipinti and Jaeger 2019; ISO 11228-1:2021",
    "Sarkelo's rule",
};

constexpr std::string_view sourceName(Source source)
{
    return kSourceNames[static_cast<std::size_t>(source)];
}

} // namespace sarkelo

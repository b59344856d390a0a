#pragma once

// The duration category from a shift's work pattern: spells of lifting, each followed by a
// recovery of light work or rest, weighed by the Applications Manual's rules (1994, revised
// 2021). The answer is data, codes and minutes, so that a window and the command line show the
// same reasoning; its sentences are made on request. Where the manual is silent the choice is
// Sarkelo's, and each rule says whose it is.

#include "equation.h"
#include "sources.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sarkelo::workpattern {

using equation::Duration;

struct Spell
{
    double liftingMin = 0;
    // The light work or rest that follows; absent after the last spell when the shift ends
    // with it.
    std::optional<double> recoveryMin;
    friend bool operator==(const Spell &, const Spell &) = default;
};

// ApplicationsManual where NIOSH says it, Sarkelo where the manual is silent.
using sarkelo::Source;

enum class Rule : std::uint8_t {
    Joined,                  // a break too short for the session: the next spell counts with it
    JoinedLong,              // the same past 2 hours, weighed with moderate's ratio
    Short,                   // at most 60 min, then a break of at least 1.0 times as long
    Moderate,                // at most 120 min, then a break of at least 0.3 times as long
    ModerateAfterShortBreak, // at most 60 min, joined or last: its break too short for short
    LongOverTwoHours,        // more than 120 min
    LongAfterShortBreak,     // the last session, its break shorter than 0.3 times its length
    EndOfShift,              // no break after the last spell: the shift's end is recovery enough
    LongestCategory,         // several sessions: the shift takes the longest of their categories
    OverEightHours,          // more than 480 min of lifting in the shift: outside the equation
    Count
};

// One step of the reasoning, about one session.
struct Step
{
    static constexpr std::size_t kShift = static_cast<std::size_t>(-1);

    Rule rule = Rule::Short;
    std::size_t session = 0;           // 0-based; kShift for the shift's own steps
    double liftingMin = 0;             // the session's lifting, up to this step
    std::optional<double> recoveryMin; // the break weighed, if any
    int ratioTenths = 0;               // the ratio it was weighed against, in tenths (10, 3)
};

// Spells that count together as one.
struct Session
{
    std::size_t firstSpell = 0; // 0-based, inclusive
    std::size_t lastSpell = 0;
    double liftingMin = 0;
    std::optional<double> recoveryMin; // after the session; absent: the shift ends with it
    Duration category = Duration::Short;
};

struct Finding
{
    std::optional<Duration> category; // absent: more than 8 hours, outside the equation
    double totalLiftingMin = 0;
    std::vector<Spell> spells;
    std::vector<Session> sessions;
    std::vector<Step> steps; // in the order they were taken; the shift's own steps last
};

// A pattern that cannot be weighed: the field ("spells[1].recovery_min", empty for the whole
// file) and what is wrong; `spell` and `key` say where when the fault lies in one spell, so that
// a command line can name its own option instead.
struct PatternError
{
    std::string field;
    std::string message;
    std::optional<std::size_t> spell; // 0-based
    std::string key;                  // "lifting_min", "recovery_min"
    std::string text() const;         // "spells[1].recovery_min: must not be negative"
};

// The first fault of a pattern, if any: no spell, lifting that is not above 0 minutes, a
// negative or non-finite figure, one over a day (1440 min), a missing break before another spell.
std::optional<PatternError> check(std::span<const Spell> spells);

// The category of a pattern that check() accepts; throws std::invalid_argument otherwise.
Finding categorize(std::span<const Spell> spells);

Source source(Rule rule);
std::string_view name(Source source); // "NIOSH Applications Manual 1994, revised 2021", ...
std::string_view name(Rule rule);     // "joined", "short", ... as JSON carries them
// The rule as a sentence with its source in parentheses.
std::string describe(Rule rule);
// The distinct rules the finding used, in the order first used.
std::vector<Rule> rulesUsed(const Finding &finding);
// The reasoning as sentences: one per session ("45 + 45 min of lifting with 30 min of light work
// between: 30 < 45, so the spells count as one of 90 min: moderate, because the 60 min break
// after it is at least 0.3 × 90."), named by its spells when there are several, then the shift's.
std::vector<std::string> reasoning(const Finding &finding);

// The shift file, JSON: {"spells": [{"lifting_min": 45, "recovery_min": 30}, ...]}; the last
// spell may leave out recovery_min. Unknown fields are errors, so that a misspelt one is never
// read as a missing break.
std::variant<std::vector<Spell>, PatternError> readShift(std::string_view text);
// A spell as typed on a command line: "45/30" (lifting/recovery, in minutes) or "45" for a last
// spell that ends the shift. `field` names it in an error.
std::variant<Spell, PatternError> parseSpell(std::string_view text, const std::string &field);
// The finding as JSON: category (null outside the equation), the spells, the sessions, each
// step with its rule, numbers and source, and the reasoning's sentences.
std::string findingJson(const Finding &finding);

} // namespace sarkelo::workpattern

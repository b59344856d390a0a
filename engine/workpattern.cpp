/*
 * Sorts a shift's spells of lifting, each followed by its recovery, into sessions, and gives the
 * shift a lifting-duration category (short, moderate or long) or finds it outside the equation.
 * Spells come from a JSON shift file (readShift) or a typed "lifting/recovery" cell (parseSpell),
 * and check validates them. categorize groups them into Sessions and records each rule it applies
 * as a Step tied to its session by index. reasoning, rulesUsed and findingJson then turn that
 * Finding into sentences and JSON. kRules must follow Rule's order, because a rule's value indexes
 * it.
 */
#include "workpattern.h"

#include "job.h"
#include "numbertext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sarkelo::workpattern {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The categories by the longest session each allows and the least break, in tenths of the
// session's length, that closes a session of that length. Breaks are weighed in tenths so that
// 36 min after 120 min meets 0.3 exactly, whatever a double makes of 0.3 × 120.
struct Category
{
    // The category's word, whose order (Short, Moderate, Long) also lets categorize take the
    // longest with std::max.
    Duration duration;
    // Inclusive upper bound on a session's minutes for this category.
    double maxLiftingMin;
    // The least break as tenths of the session's length: 10 means 1.0 times, 3 means 0.3 times.
    int breakTenths;
};
// Ascending by maxLiftingMin, because categoryFor takes the first entry whose bound is not
// exceeded.
constexpr std::array<Category, 3> kCategories = {{
    {Duration::Short, 60, 10},
    {Duration::Moderate, 120, 3},
    {Duration::Long, 480, 3}, // past 2 hours moderate's ratio still separates sessions
}};
// The most lifting in a whole shift that the equation covers; above it categorize leaves the
// finding without a category.
constexpr double kEquationLimitMin = 480;
// No spell or break lasts longer than a day; the bound also keeps every sum finite and shown.
constexpr double kDayMin = 1440;

// Each rule's word in JSON, whose rule it is, and what it says, in the order of Rule.
struct RuleFacts
{
    // The rule's word in the finding's JSON steps.
    std::string_view name;
    // Who states the rule; findingJson writes its name and describe appends it.
    Source source;
    // The rule in words, as findingJson's "rules" list shows it.
    std::string_view text;
};
// Indexed by Rule's value, so an entry added out of order would give another rule's name, source
// and text.
constexpr std::array<RuleFacts, static_cast<std::size_t>(Rule::Count)> kRules = {{
    {"joined",
     Source::ApplicationsManual,
     "spells whose break is shorter than their length asks (1.0 times up to 1 hour, 0.3 times up "
     "to 2 hours) count together as one"},
    {"joined-long",
     Source::Sarkelo,
     "past 2 hours, a break shorter than 0.3 times the lifting still joins the next spell: the "
     "manual asks only for the usual rest allowances there"},
    {"short",
     Source::ApplicationsManual,
     "short: at most 1 hour of lifting, followed by a recovery of at least 1.0 times as long"},
    {"moderate",
     Source::ApplicationsManual,
     "moderate: more than 1 and up to 2 hours of lifting, followed by a recovery of at least 0.3 "
     "times as long"},
    {"moderate-after-short-break",
     Source::Sarkelo,
     "a session of at most 1 hour whose break is too short for short is moderate when the break "
     "is at least 0.3 times as long, once the session counts more than one spell or ends the "
     "list"},
    {"long-over-two-hours",
     Source::ApplicationsManual,
     "long: more than 2 and up to 8 hours of lifting"},
    {"long-after-short-break",
     Source::Sarkelo,
     "a last session whose break is shorter than 0.3 times its length is long"},
    {"end-of-shift",
     Source::Sarkelo,
     "when the shift ends with a spell, the rest until the next shift is recovery enough: its "
     "length alone decides"},
    {"longest-category",
     Source::Sarkelo,
     "a shift of several sessions takes the longest of their categories"},
    {"over-eight-hours",
     Source::ApplicationsManual,
     "more than 8 hours of lifting in a shift is outside the equation"},
}};

// Example: 60 min is short, 60.5 is moderate, 121 is long.
const Category &categoryFor(double liftingMin)
{
    for (const Category &category : kCategories) {
        if (liftingMin <= category.maxLiftingMin) {
            return category;
        }
    }
    // Only a session over 480 min reaches this; such a session makes the shift's total exceed 480
    // as well, so categorize marks the shift outside the equation.
    return kCategories.back();
}

// A billionth's leeway, so that 18.15 min after 60.5 min meets 0.3 as typed although neither
// figure is exact in binary; no stopwatch comes near it.
bool breakMeets(double recoveryMin, double liftingMin, int tenths)
{
    // Scaled by ten alongside the recovery, so 0.3 × 120 is compared as 3 × 120 = 360 against 10 ×
    // 36 = 360.
    const double needed = static_cast<double>(tenths) * liftingMin;
    // The leeway grows with the figure and is at least a billionth of a minute.
    return 10.0 * recoveryMin >= needed - 1e-9 * std::max(1.0, needed);
}

std::string minutes(double value)
{
    return numberToText(value);
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string> &items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first item takes no separator, the last takes " and ", and every other item takes ",
        // ".
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    }
    return text;
}

// "0.3 × 90", or the session's length alone for a ratio of 1.0, as a practitioner reads it.
std::string required(int tenths, double liftingMin)
{
    // A ratio of 1.0 needs the session's full length, so the factor is left out.
    if (tenths == 10) {
        return minutes(liftingMin);
    }
    // Builds "0." followed by the tenths, so 3 gives "0.3 × 90".
    return "0." + std::to_string(tenths) + " × " + minutes(liftingMin);
}

std::string verdict(const Step &step, Duration category)
{
    const std::string length = minutes(step.liftingMin);
    // A step without a recovery is described as a 0 min break.
    const std::string breakAfter
        = "the " + (step.recoveryMin ? minutes(*step.recoveryMin) : "0") + " min break after it";
    std::string word(job::name(category));
    switch (step.rule) {
    case Rule::Short:
        return word + ", because " + breakAfter + " is at least 1.0 × " + length;
    case Rule::Moderate:
        return word + ", because " + breakAfter + " is at least 0.3 × " + length;
    case Rule::ModerateAfterShortBreak:
        return word + ", because " + breakAfter + " is less than " + length + " but at least 0.3 × "
               + length;
    case Rule::LongOverTwoHours:
        return word + ", because it is more than 120 min";
    case Rule::LongAfterShortBreak:
        return word + ", because " + breakAfter + " is less than 0.3 × " + length;
    case Rule::EndOfShift:
        // An end-of-shift step is only taken for a session of at most 120 min, since a longer one
        // gets LongOverTwoHours, so the category here is short or moderate.
        return word + ", because it is "
               + (category == Duration::Short ? "at most 60 min"
                                              : "more than 60 but at most 120 min")
               + " and the shift ends after it";
    // Other rules, the joining steps among them, give the category's word alone.
    default:
        return word;
    }
}

std::string sessionSentence(const Finding &finding, std::size_t index)
{
    const Session &session = finding.sessions[index];
    std::vector<std::string> lifts;
    // The session's spells are lifted out in order and joined with " + ", as in "30 + 20 min of
    // lifting".
    for (std::size_t i = session.firstSpell; i <= session.lastSpell; ++i) {
        lifts.push_back(minutes(finding.spells[i].liftingMin));
    }
    std::string text;
    for (const std::string &lift : lifts) {
        text += (text.empty() ? "" : " + ") + lift;
    }
    text += " min of lifting";

    std::vector<std::string> breaks;
    std::vector<std::string> comparisons;
    const Step *last = nullptr;
    // Each joining step of this session adds its break and the comparison that failed; the one
    // step that closes the session gives the verdict.
    for (const Step &step : finding.steps) {
        if (step.session != index) {
            continue;
        }
        if (step.rule == Rule::Joined || step.rule == Rule::JoinedLong) {
            breaks.push_back(minutes(step.recoveryMin.value_or(0)));
            comparisons.push_back(breaks.back() + " < "
                                  + required(step.ratioTenths, step.liftingMin));
        } else {
            last = &step;
        }
    }
    if (!breaks.empty()) {
        text += " with " + listed(breaks) + " min of light work between: " + listed(comparisons)
                + ", so the spells count as one of " + minutes(session.liftingMin) + " min";
    }
    if (last != nullptr) {
        text += ": " + verdict(*last, session.category);
    }
    text += '.';
    // With one session the sentence stands alone; with several it is prefixed by its 1-based spell
    // numbers, such as "Spells 2 and 3: ".
    if (finding.sessions.size() > 1) {
        const std::string first = std::to_string(session.firstSpell + 1);
        const std::string end = std::to_string(session.lastSpell + 1);
        const std::size_t count = session.lastSpell - session.firstSpell + 1;
        text = (count == 1   ? "Spell " + first
                : count == 2 ? "Spells " + first + " and " + end
                             : "Spells " + first + " to " + end)
               + ": " + text;
    }
    return text;
}

// A path into the shift file with a 0-based index: "spells[2].lifting_min", or "spells[2]" for an
// empty key.
std::string field(std::size_t spell, std::string_view key)
{
    return "spells[" + std::to_string(spell) + "]" + (key.empty() ? "" : ".") + std::string(key);
}

PatternError spellError(std::size_t spell, std::string_view key, std::string message)
{
    return PatternError{field(spell, key), std::move(message), spell, std::string(key)};
}

// An absent key and a JSON null both give nothing, so a null recovery_min reads as no break.
std::optional<double> numberIn(const Json &spell, std::string_view key)
{
    const auto it = spell.find(key);
    if (it == spell.end() || it->is_null()) {
        return std::nullopt;
    }
    return it->get<double>();
}

} // namespace

// An error of the whole file has an empty field and shows its message alone.
std::string PatternError::text() const
{
    return field.empty() ? message : field + ": " + message;
}

// Returns the first problem in list order, so a shift with several faults reports one of them.
std::optional<PatternError> check(std::span<const Spell> spells)
{
    if (spells.empty()) {
        return PatternError{"spells", "must hold at least one spell of lifting", {}, {}};
    }
    for (std::size_t i = 0; i < spells.size(); ++i) {
        const Spell &spell = spells[i];
        if (!std::isfinite(spell.liftingMin)) {
            return spellError(i, "lifting_min", "must be a finite number of minutes");
        }
        // Zero is rejected as well as negatives: a spell must hold some lifting.
        if (spell.liftingMin <= 0) {
            return spellError(i, "lifting_min", "must be more than 0 minutes");
        }
        if (spell.liftingMin > kDayMin) {
            return spellError(i, "lifting_min", "must be at most 1440 minutes (a day)");
        }
        // Only the last spell may lack a recovery, and it is then the end of the shift, so its
        // other checks are skipped.
        if (!spell.recoveryMin) {
            if (i + 1 < spells.size()) {
                return spellError(i,
                                  "recovery_min",
                                  "is required: only the last spell may end the shift without a "
                                  "break");
            }
            continue;
        }
        if (!std::isfinite(*spell.recoveryMin)) {
            return spellError(i, "recovery_min", "must be a finite number of minutes");
        }
        if (*spell.recoveryMin < 0) {
            return spellError(i, "recovery_min", "must not be negative");
        }
        if (*spell.recoveryMin > kDayMin) {
            return spellError(i, "recovery_min", "must be at most 1440 minutes (a day)");
        }
    }
    return std::nullopt;
}

// Throws std::invalid_argument with check's text for input that check rejects; readShift returns
// the same error instead.
Finding categorize(std::span<const Spell> spells)
{
    if (const auto error = check(spells)) {
        throw std::invalid_argument(error->text());
    }
    Finding finding;
    finding.spells.assign(spells.begin(), spells.end());
    for (const Spell &spell : spells) {
        finding.totalLiftingMin += spell.liftingMin;
    }

    // Each pass builds one session from the first spell not yet taken and ends past its last
    // spell.
    std::size_t next = 0;
    while (next < spells.size()) {
        // The category starts as a placeholder; every way out of the inner loop sets it.
        Session session{next, next, spells[next].liftingMin, {}, Duration::Short};
        const std::size_t index = finding.sessions.size();
        // Captures the session by reference, so a step records its lifting so far and the recovery
        // after its current last spell.
        const auto step = [&](Rule rule, int tenths) {
            finding.steps.push_back(Step{
                rule, index, session.liftingMin, spells[session.lastSpell].recoveryMin, tenths});
        };
        for (;;) {
            const Spell &spell = spells[session.lastSpell];
            const bool isLast = session.lastSpell + 1 == spells.size();
            // Recomputed from the running total on each pass, so joining a spell can move a
            // session into a longer category with a looser ratio.
            const Category &category = categoryFor(session.liftingMin);
            const bool overTwoHours = category.duration == Duration::Long;
            if (!spell.recoveryMin) {
                // Only the last spell goes without a break: the rest until the next shift is far
                // longer than any ratio asks, so its length alone decides.
                step(overTwoHours ? Rule::LongOverTwoHours : Rule::EndOfShift, 0);
                session.category = category.duration;
                break;
            }
            const double recovery = *spell.recoveryMin;
            const bool meets = breakMeets(recovery, session.liftingMin, category.breakTenths);
            // A session of at most an hour that has already taken in a spell, or ends the list,
            // is weighed on moderate's ratio once short's fails: joining on would weigh the next
            // hour on short's stricter ratio, and more rest earlier could then give a longer
            // category.
            const bool moderateAfterAll = category.duration == Duration::Short && !meets
                                          && (isLast || session.lastSpell > session.firstSpell)
                                          && breakMeets(recovery, session.liftingMin, 3);
            // Past two hours the category is long whatever the break, so a break that meets 0.3,
            // or the end of the list, closes the session.
            if (overTwoHours && (meets || isLast)) {
                step(Rule::LongOverTwoHours, 0);
                session.category = Duration::Long;
                break;
            }
            if (meets) {
                step(category.duration == Duration::Short ? Rule::Short : Rule::Moderate,
                     category.breakTenths);
                session.category = category.duration;
                break;
            }
            if (moderateAfterAll) {
                step(Rule::ModerateAfterShortBreak, 3);
                session.category = Duration::Moderate;
                break;
            }
            // The last spell has nothing to join, so a break short of every ratio leaves the
            // session long.
            if (isLast) {
                step(Rule::LongAfterShortBreak, 3);
                session.category = Duration::Long;
                break;
            }
            // Example: 30/10 then 20/15. 10 min fails 1.0 × 30 and the session holds one spell, so
            // the two join into a 50 min session. Its 15 min break fails 1.0 × 50 but meets 0.3 ×
            // 50 = 15, and the session now holds two spells, so it is moderate.
            step(overTwoHours ? Rule::JoinedLong : Rule::Joined, category.breakTenths);
            ++session.lastSpell;
            session.liftingMin += spells[session.lastSpell].liftingMin;
        }
        // The session's recovery is the break after its last spell; it is empty when the shift
        // ends with that spell.
        session.recoveryMin = spells[session.lastSpell].recoveryMin;
        finding.sessions.push_back(session);
        next = session.lastSpell + 1;
    }

    // The finding keeps its sessions and steps but no category, which findingJson writes as
    // outside_equation.
    if (finding.totalLiftingMin > kEquationLimitMin) {
        finding.steps.push_back(
            Step{Rule::OverEightHours, Step::kShift, finding.totalLiftingMin, {}, 0});
        return finding;
    }
    // Relies on Duration's order Short < Moderate < Long.
    Duration longest = Duration::Short;
    for (const Session &session : finding.sessions) {
        longest = std::max(longest, session.category);
    }
    // A single session's category needs no shift step; several record that the longest was taken.
    if (finding.sessions.size() > 1) {
        finding.steps.push_back(
            Step{Rule::LongestCategory, Step::kShift, finding.totalLiftingMin, {}, 0});
    }
    finding.category = longest;
    return finding;
}

// at() throws std::out_of_range for a value outside kRules, such as Rule::Count.
Source source(Rule rule)
{
    return kRules.at(static_cast<std::size_t>(rule)).source;
}

std::string_view name(Source source)
{
    return sourceName(source);
}

std::string_view name(Rule rule)
{
    return kRules.at(static_cast<std::size_t>(rule)).name;
}

// The rule's text followed by its source's name in parentheses.
std::string describe(Rule rule)
{
    const RuleFacts &facts = kRules.at(static_cast<std::size_t>(rule));
    return std::string(facts.text) + " (" + std::string(name(facts.source)) + ")";
}

// Each rule once, in the order its first step appears.
std::vector<Rule> rulesUsed(const Finding &finding)
{
    std::vector<Rule> rules;
    for (const Step &step : finding.steps) {
        if (std::find(rules.begin(), rules.end(), step.rule) == rules.end()) {
            rules.push_back(step.rule);
        }
    }
    return rules;
}

std::vector<std::string> reasoning(const Finding &finding)
{
    std::vector<std::string> sentences;
    for (std::size_t i = 0; i < finding.sessions.size(); ++i) {
        sentences.push_back(sessionSentence(finding, i));
    }
    for (const Step &step : finding.steps) {
        // A LongestCategory step is only added when the shift is within 480 min, so the category
        // is set here.
        if (step.rule == Rule::LongestCategory) {
            sentences.push_back("The shift takes the longest of its sessions' categories: "
                                + std::string(job::name(*finding.category)) + ".");
        } else if (step.rule == Rule::OverEightHours) {
            sentences.push_back("In all, " + minutes(step.liftingMin)
                                + " min of lifting is more than 480 min (8 hours): outside the "
                                  "equation.");
        }
    }
    return sentences;
}

std::variant<std::vector<Spell>, PatternError> readShift(std::string_view text)
{
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error &error) {
        // The error's byte offset is clamped to the text, and the newlines before it give a
        // 1-based line number.
        const auto end = std::min(static_cast<std::size_t>(error.byte), text.size());
        const auto line = 1 + std::count(text.begin(), text.begin() + end, '\n');
        return PatternError{"", "line " + std::to_string(line) + ": not valid JSON", {}, {}};
    }
    if (!json.is_object()) {
        return PatternError{"", R"(must be a JSON object: {"spells": [...]})", {}, {}};
    }
    // Unknown keys are rejected before a missing "spells" is reported.
    for (const auto &[key, value] : json.items()) {
        if (key != "spells") {
            return PatternError{key, "is not a field of a shift file (spells)", {}, {}};
        }
    }
    const auto list = json.find("spells");
    if (list == json.end()) {
        return PatternError{"spells", "is required", {}, {}};
    }
    if (!list->is_array()) {
        return PatternError{"spells", "must be a list of spells", {}, {}};
    }
    std::vector<Spell> spells;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json &item = (*list)[i];
        if (!item.is_object()) {
            return spellError(i, "", "must be an object with lifting_min and recovery_min");
        }
        for (const auto &[key, value] : item.items()) {
            if (key != "lifting_min" && key != "recovery_min") {
                return spellError(i, key, "is not a field of a spell (lifting_min, recovery_min)");
            }
            // A null recovery_min is allowed and reads as no break; lifting_min must be a number.
            if (!value.is_number() && !(key == "recovery_min" && value.is_null())) {
                return spellError(i, key, "must be a number of minutes");
            }
        }
        const auto lifting = numberIn(item, "lifting_min");
        if (!lifting) {
            return spellError(i, "lifting_min", "is required");
        }
        spells.push_back(Spell{*lifting, numberIn(item, "recovery_min")});
    }
    // Range rules are left to check, so the file gives the same messages categorize would.
    if (auto error = check(spells)) {
        return *error;
    }
    return spells;
}

// Reads "45/15" as 45 min of lifting followed by 15 min of recovery, and "45" as a spell with no
// break. Ranges are not checked here.
std::variant<Spell, PatternError> parseSpell(std::string_view text, const std::string &field)
{
    const std::size_t slash = text.find('/');
    const auto lifting = textToNumber(text.substr(0, slash));
    if (!lifting) {
        return PatternError{field, "the lifting time must be a number of minutes", {}, {}};
    }
    Spell spell{*lifting, {}};
    if (slash != std::string_view::npos) {
        const auto recovery = textToNumber(text.substr(slash + 1));
        if (!recovery) {
            return PatternError{
                field, "the recovery after the slash must be a number of minutes", {}, {}};
        }
        spell.recoveryMin = recovery;
    }
    return spell;
}

std::string findingJson(const Finding &finding)
{
    OrderedJson json;
    json["category"]
        = finding.category ? OrderedJson(job::name(*finding.category)) : OrderedJson(nullptr);
    json["outside_equation"] = !finding.category.has_value();
    json["total_lifting_min"] = finding.totalLiftingMin;
    OrderedJson spells = OrderedJson::array();
    for (const Spell &spell : finding.spells) {
        OrderedJson item;
        item["lifting_min"] = spell.liftingMin;
        item["recovery_min"]
            = spell.recoveryMin ? OrderedJson(*spell.recoveryMin) : OrderedJson(nullptr);
        spells.push_back(item);
    }
    json["spells"] = spells;
    OrderedJson sessions = OrderedJson::array();
    for (const Session &session : finding.sessions) {
        OrderedJson item;
        OrderedJson numbers = OrderedJson::array();
        for (std::size_t i = session.firstSpell; i <= session.lastSpell; ++i) {
            // Spell numbers are written 1-based, as the reasoning's sentences give them.
            numbers.push_back(i + 1);
        }
        item["spells"] = numbers;
        item["lifting_min"] = session.liftingMin;
        item["recovery_min"]
            = session.recoveryMin ? OrderedJson(*session.recoveryMin) : OrderedJson(nullptr);
        item["category"] = job::name(session.category);
        sessions.push_back(item);
    }
    json["sessions"] = sessions;
    OrderedJson steps = OrderedJson::array();
    for (const Step &step : finding.steps) {
        OrderedJson item;
        item["rule"] = name(step.rule);
        item["session"]
            = step.session == Step::kShift ? OrderedJson(nullptr) : OrderedJson(step.session + 1);
        item["lifting_min"] = step.liftingMin;
        item["recovery_min"]
            = step.recoveryMin ? OrderedJson(*step.recoveryMin) : OrderedJson(nullptr);
        item["ratio"]
            = step.ratioTenths == 0 ? OrderedJson(nullptr) : OrderedJson(step.ratioTenths / 10.0);
        item["source"] = name(source(step.rule));
        steps.push_back(item);
    }
    json["steps"] = steps;
    OrderedJson rules = OrderedJson::array();
    for (const Rule rule : rulesUsed(finding)) {
        rules.push_back(describe(rule));
    }
    json["rules"] = rules;
    json["reasoning"] = reasoning(finding);
    // Indented by two spaces, with invalid UTF-8 replaced rather than thrown, and ended with a
    // newline.
    return json.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

} // namespace sarkelo::workpattern

// The duration category from a shift's work pattern: the rules at each boundary, the reasoning's
// words, the shift file and the spells typed on a command line.

#include "workpattern.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <unistd.h>

namespace sarkelo::workpattern {
namespace {

namespace fs = std::filesystem;
using D = Duration;

// "45/30 45/60 30": each spell lifting/recovery in minutes, the last one's recovery optional.
std::vector<Spell> spells(std::string_view pattern)
{
    std::vector<Spell> result;
    while (!pattern.empty()) {
        const std::size_t space = pattern.find(' ');
        const auto parsed = parseSpell(pattern.substr(0, space), "spell");
        EXPECT_TRUE(std::holds_alternative<Spell>(parsed)) << pattern;
        if (const auto *spell = std::get_if<Spell>(&parsed)) {
            result.push_back(*spell);
        }
        pattern = space == std::string_view::npos ? "" : pattern.substr(space + 1);
    }
    return result;
}

std::vector<Rule> rules(const Finding &finding)
{
    std::vector<Rule> result;
    for (const Step &step : finding.steps) {
        result.push_back(step.rule);
    }
    return result;
}

TEST(WorkPattern, CategoryAtEachBoundary)
{
    const struct
    {
        std::string_view pattern;
        std::optional<D> category;
        std::vector<Rule> steps;
        std::size_t sessions;
    } cases[] = {
        // Short asks a break at least as long as the lifting; a minute less joins the spells.
        {"60/60 30/30", D::Short, {Rule::Short, Rule::Short, Rule::LongestCategory}, 2},
        {"60/59 30/30", D::Moderate, {Rule::Joined, Rule::Moderate}, 1},
        // Moderate asks 0.3 times: 36 min after 2 hours, and 35 joins the next spell.
        {"120/36 30/30", D::Moderate, {Rule::Moderate, Rule::Short, Rule::LongestCategory}, 2},
        {"120/35 30/30", D::Long, {Rule::Joined, Rule::LongOverTwoHours}, 1},
        {"60.5/18.15 10",
         D::Moderate,
         {Rule::Moderate, Rule::EndOfShift, Rule::LongestCategory},
         2},
        // Joining runs on while the breaks stay short; a break of 0 is one spell.
        {"45/30 45/20 30/40", D::Moderate, {Rule::Joined, Rule::Joined, Rule::Moderate}, 1},
        {"30/0 30/60", D::Short, {Rule::Joined, Rule::Short}, 1},
        // Once joined, a session of up to an hour is weighed on moderate's ratio.
        {"52/44 8/44 30/30",
         D::Moderate,
         {Rule::Joined, Rule::ModerateAfterShortBreak, Rule::Short, Rule::LongestCategory},
         2},
        {"150/20 30/60", D::Long, {Rule::JoinedLong, Rule::LongOverTwoHours}, 1},
        {"150/45 30/60", D::Long, {Rule::LongOverTwoHours, Rule::Short, Rule::LongestCategory}, 2},
        // The shift ends with a spell: its length alone decides.
        {"45", D::Short, {Rule::EndOfShift}, 1},
        {"45/45 45/45 45",
         D::Short,
         {Rule::Short, Rule::Short, Rule::EndOfShift, Rule::LongestCategory},
         3},
        {"60/30 60", D::Moderate, {Rule::Joined, Rule::EndOfShift}, 1},
        {"121", D::Long, {Rule::LongOverTwoHours}, 1},
        // A last break too short for its session, with nothing left to join.
        {"45/20", D::Moderate, {Rule::ModerateAfterShortBreak}, 1},
        {"45/13.4", D::Long, {Rule::LongAfterShortBreak}, 1},
        {"120/30", D::Long, {Rule::LongAfterShortBreak}, 1},
        // 8 hours of lifting is still long; a minute more is outside the equation.
        {"240/72 240",
         D::Long,
         {Rule::LongOverTwoHours, Rule::LongOverTwoHours, Rule::LongestCategory},
         2},
        {"240/72 241",
         std::nullopt,
         {Rule::LongOverTwoHours, Rule::LongOverTwoHours, Rule::OverEightHours},
         2},
    };
    for (const auto &c : cases) {
        const Finding finding = categorize(spells(c.pattern));
        EXPECT_EQ(finding.category, c.category) << c.pattern;
        EXPECT_EQ(rules(finding), c.steps) << c.pattern;
        EXPECT_EQ(finding.sessions.size(), c.sessions) << c.pattern;
    }
}

TEST(WorkPattern, SessionsKeepTheirSpellsAndMinutes)
{
    const Finding finding = categorize(spells("45/30 45/60 50/50"));
    ASSERT_EQ(finding.sessions.size(), 2U);
    EXPECT_EQ(finding.sessions[0].firstSpell, 0U);
    EXPECT_EQ(finding.sessions[0].lastSpell, 1U);
    EXPECT_DOUBLE_EQ(finding.sessions[0].liftingMin, 90);
    EXPECT_EQ(finding.sessions[0].recoveryMin, 60);
    EXPECT_EQ(finding.sessions[0].category, D::Moderate);
    EXPECT_EQ(finding.sessions[1].firstSpell, 2U);
    EXPECT_EQ(finding.sessions[1].category, D::Short);
    EXPECT_DOUBLE_EQ(finding.totalLiftingMin, 140);
    // The join weighed the first spell alone against 1.0 times its length.
    EXPECT_DOUBLE_EQ(finding.steps[0].liftingMin, 45);
    EXPECT_EQ(finding.steps[0].recoveryMin, 30);
    EXPECT_EQ(finding.steps[0].ratioTenths, 10);
}

TEST(WorkPattern, ReasoningIsWrittenOut)
{
    const struct
    {
        std::string_view pattern;
        std::vector<std::string> sentences;
    } cases[] = {
        {"45/30 45/60",
         {"45 + 45 min of lifting with 30 min of light work between: 30 < 45, so the spells count "
          "as one of 90 min: moderate, because the 60 min break after it is at least 0.3 × 90."}},
        {"45/30 45/20 30/40",
         {"45 + 45 + 30 min of lifting with 30 and 20 min of light work between: 30 < 45 and "
          "20 < 0.3 × 90, so the spells count as one of 120 min: moderate, because the 40 min "
          "break after it is at least 0.3 × 120."}},
        {"60/60 90/30 20",
         {"Spell 1: 60 min of lifting: short, because the 60 min break after it is at least 1.0 "
          "× 60.",
          "Spell 2: 90 min of lifting: moderate, because the 30 min break after it is at least "
          "0.3 × 90.",
          "Spell 3: 20 min of lifting: short, because it is at most 60 min and the shift ends "
          "after it.",
          "The shift takes the longest of its sessions' categories: moderate."}},
        {"45/20",
         {"45 min of lifting: moderate, because the 20 min break after it is less than 45 "
          "but at least 0.3 × 45."}},
        {"0.1/0.05 0.2/5 150",
         {"Spells 1 and 2: 0.1 + 0.2 min of lifting with 0.05 min of light work between: 0.05 < "
          "0.1, so "
          "the spells count as one of 0.3 min: short, because the 5 min break after it is at "
          "least 1.0 × 0.3.",
          "Spell 3: 150 min of lifting: long, because it is more than 120 min.",
          "The shift takes the longest of its sessions' categories: long."}},
        {"300/90 200",
         {"Spell 1: 300 min of lifting: long, because it is more than 120 min.",
          "Spell 2: 200 min of lifting: long, because it is more than 120 min.",
          "In all, 500 min of lifting is more than 480 min (8 hours): outside the equation."}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(reasoning(categorize(spells(c.pattern))), c.sentences) << c.pattern;
    }
}

TEST(WorkPattern, EveryRuleNamesItsSource)
{
    for (std::size_t i = 0; i < static_cast<std::size_t>(Rule::Count); ++i) {
        const auto rule = static_cast<Rule>(i);
        const std::string text = describe(rule);
        EXPECT_NE(text.find("(" + std::string(name(source(rule))) + ")"), std::string::npos)
            << text;
        EXPECT_FALSE(name(rule).empty());
    }
    // NIOSH's where the manual says it, ours where it is silent.
    EXPECT_EQ(source(Rule::Short), Source::ApplicationsManual);
    EXPECT_EQ(source(Rule::Joined), Source::ApplicationsManual);
    EXPECT_EQ(source(Rule::OverEightHours), Source::ApplicationsManual);
    EXPECT_EQ(source(Rule::EndOfShift), Source::Sarkelo);
    EXPECT_EQ(source(Rule::LongestCategory), Source::Sarkelo);
    EXPECT_EQ(name(Source::Sarkelo), "Sarkelo's rule");
    EXPECT_EQ(
        rulesUsed(categorize(spells("45/30 45/60 50/50"))),
        (std::vector<Rule>{Rule::Joined, Rule::Moderate, Rule::Short, Rule::LongestCategory}));
}

TEST(WorkPattern, FaultsNameTheirField)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        std::vector<Spell> spells;
        std::string text;
    } cases[] = {
        {{}, "spells: must hold at least one spell of lifting"},
        {{{0, 10}}, "spells[0].lifting_min: must be more than 0 minutes"},
        {{{45, 30}, {-5, 10}}, "spells[1].lifting_min: must be more than 0 minutes"},
        {{{nan, 10}}, "spells[0].lifting_min: must be a finite number of minutes"},
        {{{45, -1}}, "spells[0].recovery_min: must not be negative"},
        {{{1440.5, 0}}, "spells[0].lifting_min: must be at most 1440 minutes (a day)"},
        {{{1440, 1e308}}, "spells[0].recovery_min: must be at most 1440 minutes (a day)"},
        {{{45, {}}, {45, 30}},
         "spells[0].recovery_min: is required: only the last spell may end the shift without a "
         "break"},
    };
    for (const auto &c : cases) {
        const auto error = check(c.spells);
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_EQ(error->text(), c.text);
        EXPECT_THROW(categorize(c.spells), std::invalid_argument);
    }
}

TEST(WorkPattern, ShiftFileReadsOrSaysWhy)
{
    const auto read = readShift(
        R"({"spells": [{"lifting_min": 45, "recovery_min": 30}, {"lifting_min": 45.5}]})");
    ASSERT_TRUE(std::holds_alternative<std::vector<Spell>>(read));
    const auto &list = std::get<std::vector<Spell>>(read);
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0].recoveryMin, 30);
    EXPECT_DOUBLE_EQ(list[1].liftingMin, 45.5);
    EXPECT_FALSE(list[1].recoveryMin.has_value());

    const struct
    {
        std::string_view file;
        std::string text;
    } cases[] = {
        {"{\n\"spells\": [\n{\"lifting_min\": 45,}\n]}", "line 3: not valid JSON"},
        {"[]", R"(must be a JSON object: {"spells": [...]})"},
        {"{}", "spells: is required"},
        {R"({"spells": {}})", "spells: must be a list of spells"},
        {R"({"spells": [], "shift": 1})", "shift: is not a field of a shift file (spells)"},
        {R"({"spells": [45]})", "spells[0]: must be an object with lifting_min and recovery_min"},
        // A misspelt break is never read as the end of the shift.
        {R"({"spells": [{"lifting_min": 45, "recovery_mins": 30}]})",
         "spells[0].recovery_mins: is not a field of a spell (lifting_min, recovery_min)"},
        {R"({"spells": [{"lifting_min": "45"}]})",
         "spells[0].lifting_min: must be a number of minutes"},
        {R"({"spells": [{"recovery_min": 30}]})", "spells[0].lifting_min: is required"},
        {R"({"spells": [{"lifting_min": 45}, {"lifting_min": 45}]})",
         "spells[0].recovery_min: is required: only the last spell may end the shift without a "
         "break"},
        {R"({"spells": []})", "spells: must hold at least one spell of lifting"},
    };
    for (const auto &c : cases) {
        const auto result = readShift(c.file);
        ASSERT_TRUE(std::holds_alternative<PatternError>(result)) << c.file;
        EXPECT_EQ(std::get<PatternError>(result).text(), c.text) << c.file;
    }
}

// The schema and the reader agree on what a shift file is: every file the reader takes, the
// schema takes, and every field fault it refuses, the schema refuses.
TEST(WorkPattern, SchemaAgreesWithTheReader)
{
    const std::vector<std::string> good = {
        R"({"spells": [{"lifting_min": 45, "recovery_min": 30}, {"lifting_min": 45.5}]})",
        R"({"spells": [{"lifting_min": 0.5, "recovery_min": 0}, {"lifting_min": 9, "recovery_min": null}]})",
    };
    const std::vector<std::string> bad = {
        R"([])",
        R"({})",
        R"({"spells": []})",
        R"({"spells": [], "shift": 1})",
        R"({"spells": [{"lifting_min": 45, "recovery_mins": 30}]})",
        R"({"spells": [{"lifting_min": "45"}]})",
        R"({"spells": [{"lifting_min": 0}]})",
        R"({"spells": [{"lifting_min": 45, "recovery_min": -1}]})",
        R"({"spells": [{"lifting_min": 1e308}]})",
        R"({"spells": [{"recovery_min": 30}]})",
    };
    const fs::path work
        = fs::temp_directory_path() / ("sarkelo-shift-" + std::to_string(::getpid()));
    fs::create_directories(work);
    // Python starts slowly: one run for the good files and one for the faulty ones.
    const auto schemaSays = [&](const std::vector<std::string> &files, bool faulty) {
        std::string command = "python3 " SARKELO_SCHEMA_CHECK;
        command += faulty ? " --invalid " SARKELO_SHIFT_SCHEMA : " " SARKELO_SHIFT_SCHEMA;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const fs::path file
                = work / (std::to_string(faulty) + "-" + std::to_string(i) + ".json");
            std::ofstream(file, std::ios::binary) << files[i];
            command += " '" + file.string() + "'";
            EXPECT_EQ(std::holds_alternative<PatternError>(readShift(files[i])), faulty)
                << files[i];
        }
        return std::system(command.c_str());
    };
    EXPECT_EQ(schemaSays(good, false), 0);
    EXPECT_EQ(schemaSays(bad, true), 0);
    fs::remove_all(work);
}

TEST(WorkPattern, SpellAsTyped)
{
    const auto both = parseSpell("45/30", "--spell 45/30");
    ASSERT_TRUE(std::holds_alternative<Spell>(both));
    EXPECT_EQ(std::get<Spell>(both).liftingMin, 45);
    EXPECT_EQ(std::get<Spell>(both).recoveryMin, 30);
    const auto last = parseSpell(" 7.5 ", "--spell");
    ASSERT_TRUE(std::holds_alternative<Spell>(last));
    EXPECT_EQ(std::get<Spell>(last).liftingMin, 7.5);
    EXPECT_FALSE(std::get<Spell>(last).recoveryMin.has_value());
    for (const std::string_view bad : {"", "x/30", "45/", "45/x", "45/30/10", "45min"}) {
        const auto result = parseSpell(bad, "--spell 1");
        ASSERT_TRUE(std::holds_alternative<PatternError>(result)) << bad;
        EXPECT_EQ(std::get<PatternError>(result).field, "--spell 1");
    }
}

TEST(WorkPattern, JsonCarriesTheWholeFinding)
{
    const auto json = nlohmann::json::parse(findingJson(categorize(spells("45/30 45/60 20"))));
    EXPECT_EQ(json["category"], "moderate");
    EXPECT_EQ(json["outside_equation"], false);
    EXPECT_EQ(json["total_lifting_min"], 110);
    EXPECT_TRUE(json["spells"][2]["recovery_min"].is_null());
    EXPECT_EQ(json["sessions"][0]["spells"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(json["sessions"][0]["category"], "moderate");
    EXPECT_EQ(json["sessions"][1]["category"], "short");
    EXPECT_EQ(json["steps"][0]["rule"], "joined");
    EXPECT_EQ(json["steps"][0]["ratio"], 1.0);
    EXPECT_EQ(json["steps"][1]["ratio"], 0.3);
    EXPECT_EQ(json["steps"][0]["source"], "NIOSH Applications Manual 1994, revised 2021");
    EXPECT_EQ(json["steps"][2]["rule"], "end-of-shift");
    EXPECT_EQ(json["steps"][2]["source"], "Sarkelo's rule");
    EXPECT_TRUE(json["steps"][3]["session"].is_null());
    EXPECT_EQ(json["reasoning"].size(), 3U);

    const auto outside = nlohmann::json::parse(findingJson(categorize(spells("500"))));
    EXPECT_TRUE(outside["category"].is_null());
    EXPECT_EQ(outside["outside_equation"], true);
}

// Random shifts hold what every answer must: the sessions cover the spells in order and add up,
// and a session ends only on a break its rule accepts. (More rest does not always give a shorter
// category: 47 min joins a following 87 across a 39 min break, past 2 hours, whether or not the
// spell before it had its rest.)
TEST(WorkPattern, RandomShiftsKeepTheRules)
{
    std::mt19937 random(20211);
    std::uniform_int_distribution<int> count(1, 8);
    std::uniform_int_distribution<int> lifting(1, 150);
    std::uniform_int_distribution<int> recovery(0, 120);
    for (int round = 0; round < 5000; ++round) {
        std::vector<Spell> shift(static_cast<std::size_t>(count(random)));
        for (Spell &spell : shift) {
            spell = Spell{static_cast<double>(lifting(random)),
                          static_cast<double>(recovery(random))};
        }
        if (round % 2 == 0) {
            shift.back().recoveryMin.reset();
        }
        const Finding finding = categorize(shift);
        std::size_t next = 0;
        for (const Session &session : finding.sessions) {
            ASSERT_EQ(session.firstSpell, next);
            double sum = 0;
            for (std::size_t i = session.firstSpell; i <= session.lastSpell; ++i) {
                sum += shift[i].liftingMin;
            }
            EXPECT_DOUBLE_EQ(session.liftingMin, sum);
            if (session.lastSpell + 1 < shift.size()) {
                // Short's ratio for a single spell of up to an hour, moderate's past it or once
                // the session has taken in a spell.
                const bool single = session.firstSpell == session.lastSpell;
                const int tenths = session.liftingMin <= 60 && single ? 10 : 3;
                EXPECT_GE(10 * *session.recoveryMin, tenths * session.liftingMin);
            }
            next = session.lastSpell + 1;
        }
        EXPECT_EQ(next, shift.size());
        if (finding.category) {
            Duration longest = Duration::Short;
            for (const Session &session : finding.sessions) {
                longest = std::max(longest, session.category);
            }
            EXPECT_EQ(*finding.category, longest);
        }
        EXPECT_EQ(reasoning(finding).size(),
                  finding.sessions.size() + (finding.sessions.size() > 1 || !finding.category));
    }
}

} // namespace
} // namespace sarkelo::workpattern

#include "conditions.h"

#include "jobfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace sarkelo::job {
namespace {

Job twoTasks()
{
    Job job;
    job.duration = Duration::Short;
    for (const char *name : {"Shelf", "Rack"}) {
        Task task;
        task.name = name;
        task.weight = 10;
        task.frequency = 1'000'000;
        task.origin = {30, 70, 0, Coupling::Good};
        task.distance = 20;
        job.tasks.push_back(task);
    }
    return job;
}

TEST(Conditions, AYesForTheJobOrASubTaskWinsAndOnlyWhatNeitherAnsweredIsNotChecked)
{
    struct Case
    {
        Answer job;
        Answer task;
        Answer combined;
    };
    const Case cases[] = {
        {Answer::NotChecked, Answer::NotChecked, Answer::NotChecked},
        {Answer::NotChecked, Answer::No, Answer::No},
        {Answer::No, Answer::NotChecked, Answer::No},
        {Answer::No, Answer::Yes, Answer::Yes},
        {Answer::Yes, Answer::No, Answer::Yes},
        {Answer::NotChecked, Answer::Yes, Answer::Yes},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(combined(c.job, c.task), c.combined) << name(c.job) << " with " << name(c.task);
    }
}

TEST(Conditions, FindingsNameEachConditionWithTheSubTasksOrTheWholeJob)
{
    Job job = twoTasks();
    ConditionFindings findings = findConditions(job);
    EXPECT_TRUE(findings.inside());
    EXPECT_EQ(findings.notChecked.size(), static_cast<std::size_t>(kConditionCount));
    EXPECT_EQ(outsideText(job, findings), "");

    // Everything answered no for the job: inside and all checked.
    for (const ConditionInfo &row : conditionTable()) {
        job.conditions[row.condition] = Answer::No;
    }
    findings = findConditions(job);
    EXPECT_TRUE(findings.inside());
    EXPECT_TRUE(findings.allChecked());
    EXPECT_EQ(notCheckedText(findings), "");

    // One sub-task one-handed; the climate for the whole job; floor left unchecked for one.
    job.tasks[1].conditions[Condition::OneHanded] = Answer::Yes;
    job.conditions[Condition::UnfavourableClimate] = Answer::Yes;
    job.conditions[Condition::PoorFloor] = Answer::NotChecked;
    job.tasks[0].conditions[Condition::PoorFloor] = Answer::No;
    findings = findConditions(job);
    ASSERT_EQ(findings.outside.size(), 2U);
    EXPECT_EQ(findings.outside[0].condition, Condition::OneHanded);
    EXPECT_EQ(findings.outside[0].tasks, std::vector<int>{1});
    EXPECT_TRUE(findings.outside[1].wholeJob);
    EXPECT_EQ(findings.notChecked, std::vector<Condition>{Condition::PoorFloor});
    EXPECT_EQ(outsideText(job, findings),
              "Outside the equation's conditions (NIOSH, Waters et al. 1993): one-handed lifting "
              "(sub-task \"Rack\"); unfavourable climate (the whole job). The results must not be "
              "relied on for these.");
    EXPECT_EQ(notCheckedText(findings), "Conditions not checked: poor floor friction (below 0.4).");
    EXPECT_EQ(outsideForTask(job, 0), std::vector<Condition>{Condition::UnfavourableClimate});
    EXPECT_EQ(outsideForTask(job, 1),
              (std::vector<Condition>{Condition::OneHanded, Condition::UnfavourableClimate}));
}

TEST(Conditions, EachConditionIsSummedUpOverTheJob)
{
    Job job = twoTasks();
    constexpr Condition c = Condition::UnstableLoad;
    struct Case
    {
        Answer job;
        Answer shelf;
        Answer rack;
        std::string summary;
    };
    const Case cases[] = {
        {Answer::NotChecked, Answer::NotChecked, Answer::NotChecked, "not checked"},
        {Answer::No, Answer::NotChecked, Answer::NotChecked, "no"},
        {Answer::NotChecked, Answer::No, Answer::NotChecked, R"(no; not checked for "Rack")"},
        {Answer::NotChecked,
         Answer::Yes,
         Answer::NotChecked,
         R"(yes: "Shelf"; not checked for "Rack")"},
        {Answer::No, Answer::NotChecked, Answer::Yes, R"(yes: "Rack")"},
        {Answer::NotChecked, Answer::Yes, Answer::Yes, "yes (the whole job)"},
        {Answer::Yes, Answer::No, Answer::NotChecked, "yes (the whole job)"},
    };
    for (const Case &k : cases) {
        job.conditions[c] = k.job;
        job.tasks[0].conditions[c] = k.shelf;
        job.tasks[1].conditions[c] = k.rack;
        EXPECT_EQ(answerSummary(job, c), k.summary);
    }
}

TEST(Conditions, ResultJsonMarksTheJobAndEachSubTask)
{
    Job job = twoTasks();
    nlohmann::json json = nlohmann::json::parse(resultJson(job, evaluate(job)));
    EXPECT_EQ(json["job"]["within_conditions"], true);
    EXPECT_EQ(json["job"]["conditions_not_checked"].size(),
              static_cast<std::size_t>(kConditionCount));
    EXPECT_TRUE(json["tasks"][0]["outside_conditions"].empty());

    job.tasks[0].conditions[Condition::SeatedOrKneeling] = Answer::Yes;
    job.tasks[0].notes = "kneels at the bottom shelf";
    json = nlohmann::json::parse(resultJson(job, evaluate(job)));
    EXPECT_EQ(json["job"]["within_conditions"], false);
    EXPECT_EQ(json["job"]["outside_conditions"], nlohmann::json::array({"seated_or_kneeling"}));
    EXPECT_EQ(json["tasks"][0]["outside_conditions"],
              nlohmann::json::array({"seated_or_kneeling"}));
    EXPECT_TRUE(json["tasks"][1]["outside_conditions"].empty());
    EXPECT_EQ(json["tasks"][0]["notes"], "kneels at the bottom shelf");
    EXPECT_NE(json["job"]["conditions_text"].get<std::string>().find("\"Shelf\""),
              std::string::npos);
}

TEST(Conditions, ResultJsonGivesTheDurationsReasoningWhenWorkedOutFromTheShift)
{
    Job job = twoTasks();
    job.duration = Duration::Moderate;
    job.durationPattern = {{45, 30}, {45, 60}};
    const auto json = nlohmann::json::parse(resultJson(job, evaluate(job)));
    ASSERT_FALSE(json["job"]["duration_reasoning"].empty());
    EXPECT_NE(json["job"]["duration_reasoning"][0].get<std::string>().find("90 min"),
              std::string::npos);
    EXPECT_EQ(json["job"]["duration_pattern"]["spells"][1]["recovery_min"], 60);
}

// The schema lists the conditions by hand; it must list the table's keys, no more and no fewer.
TEST(Conditions, TheSchemaListsTheTablesKeys)
{
    std::ifstream in(SARKELO_SCHEMA);
    const auto schema = nlohmann::json::parse(in);
    std::set<std::string> listed;
    for (const auto &[key, value] : schema["$defs"]["conditions"]["properties"].items()) {
        listed.insert(key);
    }
    std::set<std::string> table;
    std::set<std::string> titles;
    for (const ConditionInfo &row : conditionTable()) {
        table.emplace(row.key);
        EXPECT_TRUE(titles.emplace(row.title).second) << row.title;
        EXPECT_FALSE(row.manual.empty()) << row.key;
    }
    EXPECT_EQ(listed, table);
}

} // namespace
} // namespace sarkelo::job

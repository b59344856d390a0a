#include "scenario.h"

#include "compare.h"
#include "jobdraft.h"
#include "jobfile.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace sarkelo::job {
namespace {

namespace fs = std::filesystem;

using testsupport::readFile;

JobFile readOk(std::string_view text)
{
    auto read = readJobFile(text);
    if (const auto *error = std::get_if<FileError>(&read)) {
        ADD_FAILURE() << error->text();
        return {};
    }
    return std::get<JobFile>(std::move(read));
}

// The worked example of the manual: the palletising job as found, with a lift table proposed,
// and measured again once it was installed.
JobFile palletisingScenarios()
{
    return readOk(readFile(SARKELO_PALLETISING_SCENARIOS));
}

std::string errorOf(std::string_view text)
{
    auto read = readJobFile(text);
    const auto *error = std::get_if<FileError>(&read);
    return error ? error->text() : "(read without an error)";
}

TEST(Scenarios, AVersionOneFileIsOneBaselineAndIsWrittenBackByteForByte)
{
    const std::string text = readFile(fs::path(SARKELO_JOB_SAMPLES) / "warehouse.sarkelo-job");
    const JobFile file = readOk(text);
    ASSERT_EQ(file.scenarios.size(), 1U);
    EXPECT_EQ(file.scenarios[0].name, "Baseline");
    EXPECT_EQ(file.scenarios[0].kind, ScenarioKind::Baseline);
    EXPECT_EQ(file.scenarios[0].tasks.size(), 3U);
    EXPECT_TRUE(isSingleBaseline(file));
    const Job job = std::get<Job>(readJob(text));
    EXPECT_EQ(writeJobFile(file), writeJob(job));
    EXPECT_EQ(nlohmann::json::parse(writeJobFile(file))["version"], 1);
}

TEST(Scenarios, EveryScenarioSurvivesItsFile)
{
    const JobFile file = palletisingScenarios();
    ASSERT_EQ(file.scenarios.size(), 3U);
    EXPECT_EQ(file.scenarios[1].name, "Lift table");
    EXPECT_EQ(file.scenarios[1].kind, ScenarioKind::Proposal);
    EXPECT_EQ(file.scenarios[2].kind, ScenarioKind::Verified);
    EXPECT_EQ(file.scenarios[2].date, "2026-04-20");
    EXPECT_EQ(file.job.title, "Palletising at the end of line 2");
    const std::string written = writeJobFile(file);
    const auto json = nlohmann::json::parse(written);
    EXPECT_EQ(json["version"], 2);
    EXPECT_FALSE(json.contains("tasks"));
    const JobFile back = readOk(written);
    EXPECT_EQ(writeJobFile(back), written);
    for (std::size_t i = 0; i < file.scenarios.size(); ++i) {
        EXPECT_EQ(back.scenarios[i].notes, file.scenarios[i].notes);
        // Each scenario evaluates as the job it holds.
        EXPECT_EQ(evaluate(scenarioJob(back, i)).cli, evaluate(scenarioJob(file, i)).cli) << i;
    }
    // A scenario that says more than the one baseline keeps version 2, even alone.
    JobFile alone = file;
    alone.scenarios.resize(1);
    EXPECT_EQ(nlohmann::json::parse(writeJobFile(alone))["version"], 2);
    alone.scenarios[0]
        = Scenario{"Baseline", ScenarioKind::Baseline, {}, {}, alone.scenarios[0].tasks};
    EXPECT_EQ(nlohmann::json::parse(writeJobFile(alone))["version"], 1);
}

TEST(Scenarios, ReadingAsOneJobRefusesSeveralByName)
{
    const auto read = readJob(readFile(SARKELO_PALLETISING_SCENARIOS));
    ASSERT_TRUE(std::holds_alternative<FileError>(read));
    EXPECT_EQ(std::get<FileError>(read).text(),
              "scenarios: holds 3 scenarios (\"As found\", \"Lift table\", \"Lift table "
              "installed\"); read here as a job of one, all but the first would be lost");
}

// A fault of the job's own fields or of the baseline refuses the file; a scenario after the
// baseline that cannot be read is left out and named, and the rest of the job is read.
TEST(Scenarios, FaultsNameTheScenarioAndTheField)
{
    using Json = nlohmann::json;
    const Json good = Json::parse(writeJobFile(palletisingScenarios()));
    struct Case
    {
        const char *pointer;
        Json value;
        std::string expected;
        bool leftOut = false; // the scenario is left out, the file read
    };
    const std::vector<Case> cases = {
        {"/scenarios/1/name",
         "As found",
         R"(scenarios[1] "As found": name: must be unique: scenarios[0] and scenarios[1] are both named "As found")",
         true},
        {"/scenarios/1/name", "", "scenarios[1]: name: must not be empty", true},
        {"/scenarios/0/kind",
         "proposal",
         R"(scenarios[0] "As found": kind: must be "baseline": the first scenario is the baseline)"},
        {"/scenarios/2/kind",
         "baseline",
         R"(scenarios[2] "Lift table installed": kind: must be "proposal" or "verified": only the first scenario is the baseline)",
         true},
        {"/scenarios/1/kind",
         "plan",
         R"(scenarios[1] "Lift table": kind: must be "baseline", "proposal" or "verified")",
         true},
        {"/scenarios/1/date",
         "2026-02-30",
         R"(scenarios[1] "Lift table": date: must be a date written YYYY-MM-DD)",
         true},
        {"/scenarios/1/colour",
         "red",
         R"(scenarios[1] "Lift table": colour: is not a field of a scenario)",
         true},
        {"/scenarios/1/tasks/0/destination/h",
         -40,
         R"(scenarios[1] "Lift table": tasks[0] "top layer": destination.h: must not be negative)",
         true},
        {"/scenarios/1/tasks/1/name",
         "top layer",
         R"(scenarios[1] "Lift table": tasks[1] "top layer": name: must be unique: tasks[0] has the same name)",
         true},
        {"/scenarios/1/tasks",
         Json::array(),
         R"(scenarios[1] "Lift table": tasks: must hold from 1 to 100 tasks, not 0)",
         true},
        {"/scenarios/0/tasks/0/destination/h",
         -40,
         R"(scenarios[0] "As found": tasks[0] "top layer": destination.h: must not be negative)"},
        {"/scenarios/1", "Lift table", "scenarios[1]: must be an object", true},
        {"/scenarios", Json::array(), "scenarios: must hold from 1 to 20 scenarios, not 0"},
        {"/version", 3, "version: is 3: this program reads versions 1 and 2"},
        {"/version", 1, "scenarios: is not a field of this format"},
        {"/tasks", Json::array(), "tasks: is not a field of this format"},
    };
    for (const Case &c : cases) {
        Json edited = good;
        edited[Json::json_pointer(c.pointer)] = c.value;
        if (!c.leftOut) {
            EXPECT_EQ(errorOf(edited.dump()), c.expected) << c.pointer;
            continue;
        }
        const JobFile read = readOk(edited.dump());
        EXPECT_EQ(read.skipped,
                  std::vector<std::string>{c.expected + "; this scenario was left out"})
            << c.pointer;
        // The others are read whole, in their order.
        ASSERT_EQ(read.scenarios.size(), 2U) << c.pointer;
        EXPECT_EQ(read.scenarios[0].name, "As found");
        EXPECT_EQ(read.scenarios[0].tasks.size(), 3U);
    }
    // A number beyond a double stops the parser itself, which still names where it was, and the
    // names it has read on the way.
    auto huge = nlohmann::ordered_json::parse(writeJobFile(palletisingScenarios()));
    huge["scenarios"][1]["tasks"][0]["destination"]["h"] = 123456.5;
    std::string text = huge.dump();
    text.replace(text.find("123456.5"), 8, "1e999");
    EXPECT_EQ(
        errorOf(text),
        R"(scenarios[1] "Lift table": tasks[0] "top layer": destination.h: must be a finite number)");
}

TEST(Scenarios, ResultKeepsTheBaselineOnTopAndAddsEveryScenario)
{
    const JobFile file = palletisingScenarios();
    std::vector<JobResult> results;
    for (std::size_t i = 0; i < file.scenarios.size(); ++i) {
        results.push_back(evaluate(scenarioJob(file, i)));
    }
    const auto json = nlohmann::json::parse(resultJson(file, results));
    const auto baseline = nlohmann::json::parse(resultJson(scenarioJob(file, 0), results[0]));
    EXPECT_EQ(json["job"], baseline["job"]);
    EXPECT_EQ(json["tasks"], baseline["tasks"]);
    ASSERT_EQ(json["scenarios"].size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto &scenario = json["scenarios"][i];
        EXPECT_EQ(scenario["name"], file.scenarios[i].name);
        EXPECT_EQ(scenario["kind"], name(file.scenarios[i].kind));
        EXPECT_EQ(scenario["date"], file.scenarios[i].date);
        EXPECT_EQ(scenario["job"]["cli"].get<double>(), *results[i].cli);
        EXPECT_EQ(scenario["tasks"][2]["stli"].get<double>(), *results[i].tasks[2].stli);
    }
    // A job of one scenario is the result it always was.
    const JobFile one = singleScenario(scenarioJob(file, 0));
    EXPECT_EQ(resultJson(one, {results[0]}), resultJson(scenarioJob(file, 0), results[0]));
}

TEST(Scenarios, ADraftKeepsEveryScenarioAndSaysWhichIsUnfinished)
{
    JobDraft draft = draftOf(palletisingScenarios(), 1);
    ASSERT_EQ(draft.scenarios.size(), 3U);
    EXPECT_EQ(draft.tasks[0][Field::DestinationV], "70");
    EXPECT_TRUE(draft.scenarios[1].tasks.empty()); // its cells are the ones being edited
    // Finished everywhere: the whole job, every scenario.
    DraftCheck check = checkDraft(draft);
    ASSERT_TRUE(check.file);
    EXPECT_EQ(writeJobFile(*check.file), writeJobFile(palletisingScenarios()));

    // A cell left blank in a scenario not being edited keeps the job a draft, and says where.
    draft.scenarios[2].tasks[1][Field::Weight].clear();
    check = checkDraft(draft);
    EXPECT_TRUE(check.job); // the scenario being edited evaluates all the same
    EXPECT_FALSE(check.file);
    ASSERT_EQ(check.scenarioProblems.size(), 1U);
    EXPECT_EQ(check.scenarioProblems[0].path(), "scenarios[2].tasks[1].weight");

    const std::string text = writeDraft(draft);
    auto read = readJobFileOrDraft(text);
    ASSERT_TRUE(std::holds_alternative<JobDraft>(read));
    // Read back, the first scenario is the one being edited.
    const JobDraft back = std::get<JobDraft>(read);
    EXPECT_EQ(back.current, 0U);
    EXPECT_EQ(writeDraft(back), text);
    EXPECT_EQ(scenarioDraft(back, 2).tasks, scenarioDraft(draft, 2).tasks);
    EXPECT_EQ(back.scenarios[1].name, "Lift table");

    const auto refused = readJobFile(text);
    ASSERT_TRUE(std::holds_alternative<FileError>(refused));
    EXPECT_NE(std::get<FileError>(refused).text().find(
                  "scenarios[2] \"Lift table installed\": tasks[1] \"middle layer\": weight: "
                  "required"),
              std::string::npos)
        << std::get<FileError>(refused).text();

    // Two scenarios of one name are for the analyst to mend before the job is finished.
    draft.scenarios[2].tasks[1][Field::Weight] = "11";
    draft.scenarios[2].name = "Lift table";
    check = checkDraft(draft);
    EXPECT_FALSE(check.file);
    ASSERT_EQ(check.scenarioProblems.size(), 1U);
    EXPECT_EQ(check.scenarioProblems[0].path(), "scenarios[2].name");
}

// The schema takes a job of scenarios and its draft, and refuses what the reader refuses.
TEST(Scenarios, SchemaAgreesWithTheReader)
{
    const fs::path work
        = fs::temp_directory_path() / ("sarkelo-scenarios-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const auto check = [&](const std::vector<std::string> &texts, bool faulty) {
        std::string command = "python3 " SARKELO_SCHEMA_CHECK;
        command += faulty ? " --invalid " : " ";
        command += SARKELO_SCHEMA;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const fs::path file = work / (std::to_string(i) + (faulty ? "f" : "g") + ".json");
            std::ofstream(file, std::ios::binary) << texts[i];
            command += " '" + file.string() + "'";
        }
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string good = writeJobFile(palletisingScenarios());
    JobDraft draft = draftOf(palletisingScenarios());
    draft.scenarios[1].name.clear();
    EXPECT_EQ(check({good, readFile(SARKELO_PALLETISING_SCENARIOS), writeDraft(draft)}, false), 0);
    std::vector<std::string> faulty;
    for (const auto &[from, to] : std::vector<std::pair<std::string, std::string>>{
             {R"("kind": "baseline")", R"("kind": "proposal")"},
             {R"("kind": "verified")", R"("kind": "baseline")"},
             {R"("version": 2,)", R"("version": 1,)"},
             {R"("date": "2026-03-09")", R"("date": "9.3.2026")"},
         }) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        // The reader refuses the file, or leaves the scenario out.
        const auto read = readJobFile(text);
        EXPECT_TRUE(std::holds_alternative<FileError>(read)
                    || !std::get<JobFile>(read).skipped.empty())
            << to;
        faulty.push_back(text);
    }
    EXPECT_EQ(check(faulty, true), 0);
    fs::remove_all(work);
}

} // namespace
} // namespace sarkelo::job

namespace sarkelo::job {
namespace {

TEST(Compare, MatchesBySameNameElseByTheRenamedPosition)
{
    JobFile file = palletisingScenarios();
    std::vector<Task> &proposal = file.scenarios[1].tasks;
    std::swap(proposal[0], proposal[2]);        // order alone changes nothing: matched by name
    proposal[1].name = "middle, from the left"; // renamed in place: matched by position
    Task added = proposal[0];
    added.name = "cover sheet";
    proposal.push_back(added);                                      // new: a row of its own
    file.scenarios[2].tasks.erase(file.scenarios[2].tasks.begin()); // the top layer is gone

    const Comparison comparison = compare(file);
    ASSERT_EQ(comparison.rows.size(), 4U);
    EXPECT_TRUE(comparison.anyByPosition);
    struct Expected
    {
        std::size_t row;
        std::size_t scenario;
        int task;
        Match match;
    };
    for (const Expected &e : std::vector<Expected>{
             {0, 1, 2, Match::Name},
             {1, 1, 1, Match::Position},
             {2, 1, 0, Match::Name},
             {3, 1, 3, Match::None},
             {0, 2, -1, Match::None},
             {1, 2, 0, Match::Name},
             {3, 2, -1, Match::None},
         }) {
        const ComparedTask &at = comparison.rows[e.row].scenarios[e.scenario];
        EXPECT_EQ(at.task, e.task) << e.row << " " << e.scenario;
        EXPECT_EQ(at.match, e.match) << e.row << " " << e.scenario;
    }
    EXPECT_EQ(comparison.rows[3].name, "cover sheet");
    // What differs from the baseline, in the fields' order; the name is no measurement.
    EXPECT_EQ(comparison.rows[2].scenarios[1].changed,
              (std::vector<Field>{
                  Field::OriginH, Field::DestinationH, Field::DestinationV, Field::DestinationA}));
    EXPECT_TRUE(comparison.rows[0].scenarios[0].changed.empty());
    // Each scenario's figures are its own job's.
    for (std::size_t s = 0; s < file.scenarios.size(); ++s) {
        EXPECT_EQ(comparison.results[s].cli, evaluate(scenarioJob(file, s)).cli) << s;
    }
}

TEST(Compare, TheChangeOfTheCliNeverShowsMoreImprovementThanThereIs)
{
    const auto percent = [](std::optional<double> before, std::optional<double> after) {
        JobResult a;
        JobResult b;
        a.cli = before;
        b.cli = after;
        return cliChangePercent(a, b);
    };
    EXPECT_EQ(percent(2.0, 1.0), -50);
    EXPECT_EQ(percent(2.43, 1.12), -53); // -53.9: shown -53
    EXPECT_EQ(percent(1.0, 1.121), 13);  // +12.1: shown +13
    EXPECT_EQ(percent(0.3, 0.6), 100);   // 100.00000000000001 in doubles: 100
    EXPECT_EQ(percent(1.5, 1.5), 0);
    EXPECT_EQ(percent(std::nullopt, 1.0), std::nullopt);
    EXPECT_EQ(percent(1.0, std::nullopt), std::nullopt);
    EXPECT_EQ(percent(0.0, 1.0), std::nullopt);
}

} // namespace
} // namespace sarkelo::job

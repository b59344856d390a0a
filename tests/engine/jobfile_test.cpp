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

Job read(std::string_view text)
{
    auto result = readJob(text);
    if (const auto *error = std::get_if<FileError>(&result)) {
        ADD_FAILURE() << error->text();
        return {};
    }
    return std::get<Job>(result);
}

Job everyFeature()
{
    Job job;
    job.units = Units::Us;
    job.title = "Dock \"B\" \xC3\xA9tude";
    job.analyst = "Lee";
    job.date = "2024-02-29";
    job.notes = "two lines\nof notes";
    job.duration = Duration::Long;
    job.frequencyRule = FrequencyRule::Interpolate;
    Task a;
    a.name = "Crate";
    a.weight = 33.3;
    a.maxWeight = 41.25;
    a.frequency = 333'333;
    a.origin = {12.5, 8, 15, Coupling::Poor};
    a.destination = TaskEnd{18, 52.25, 0, Coupling::Fair};
    a.significantControl = true;
    a.notes = "re-grasped at the shelf\nsee photo";
    a.conditions[Condition::OneHanded] = Answer::Yes;
    a.conditions[Condition::HighSpeed] = Answer::No;
    // The engine keeps the image as the file's base64 and never decodes it.
    a.photos = {Photo{"shelf, \"left\"",
                      PhotoType::Png,
                      1600,
                      1200,
                      std::make_shared<const std::string>("iVBORw0KGgo=")},
                Photo{"", PhotoType::Jpeg, 1, 1, std::make_shared<const std::string>("/9j/")}};
    Task b;
    b.name = "Tote";
    b.weight = 0.1;
    b.frequency = 15'000'001;
    b.origin = {0, 0, 0, Coupling::Good};
    b.distance = 1e-3;
    job.tasks = {a, b};
    job.conditions[Condition::PoorFloor] = Answer::No;
    job.conditions[Condition::UnfavourableClimate] = Answer::Yes;
    job.durationPattern = {{200, 30}, {150, std::nullopt}}; // long: spells over two hours
    return job;
}

bool sameTask(const Task &a, const Task &b)
{
    const auto sameEnd = [](const TaskEnd &x, const TaskEnd &y) {
        return x.h == y.h && x.v == y.v && x.a == y.a && x.coupling == y.coupling;
    };
    return a.name == b.name && a.weight == b.weight
           && a.maxWeight.value_or(a.weight) == b.maxWeight.value_or(b.weight)
           && a.frequency == b.frequency && sameEnd(a.origin, b.origin)
           && a.destination.has_value() == b.destination.has_value()
           && (!a.destination || sameEnd(*a.destination, *b.destination))
           && a.distance == b.distance && a.significantControl == b.significantControl
           && a.notes == b.notes && a.conditions == b.conditions && a.photos == b.photos;
}

TEST(JobFile, WritesWhatItReadsAndReadsWhatItWrites)
{
    const Job job = everyFeature();
    const std::string text = writeJob(job);
    EXPECT_EQ(text.back(), '\n');
    const Job back = read(text);
    EXPECT_EQ(back.units, job.units);
    EXPECT_EQ(back.title, job.title);
    EXPECT_EQ(back.analyst, job.analyst);
    EXPECT_EQ(back.date, job.date);
    EXPECT_EQ(back.notes, job.notes);
    EXPECT_EQ(back.duration, job.duration);
    EXPECT_EQ(back.frequencyRule, job.frequencyRule);
    EXPECT_EQ(back.conditions, job.conditions);
    ASSERT_EQ(back.durationPattern.size(), 2U);
    EXPECT_EQ(back.durationPattern[0].recoveryMin, 30);
    EXPECT_FALSE(back.durationPattern[1].recoveryMin);
    ASSERT_EQ(back.tasks.size(), job.tasks.size());
    for (std::size_t i = 0; i < job.tasks.size(); ++i) {
        EXPECT_TRUE(sameTask(back.tasks[i], job.tasks[i])) << i;
    }
    EXPECT_EQ(writeJob(back), text);
    // Defaults are written out, so that the file says everything it means.
    const auto json = nlohmann::json::parse(text);
    EXPECT_EQ(json["tasks"][1]["max_weight"], 0.1);
    EXPECT_EQ(json["tasks"][1]["significant_control"], false);
    // Only what was answered is written: a condition left out is not checked.
    EXPECT_EQ(json["tasks"][0]["conditions"],
              nlohmann::json::parse(R"({"one_handed": "yes", "high_speed": "no"})"));
    EXPECT_FALSE(json["tasks"][1].contains("conditions"));
    EXPECT_FALSE(json["tasks"][1].contains("notes"));
    EXPECT_FALSE(json["tasks"][1].contains("photos"));
    EXPECT_EQ(json["tasks"][0]["photos"][0],
              nlohmann::json::parse(R"({"caption": "shelf, \"left\"", "type": "image/png",
                  "width": 1600, "height": 1200, "data": "iVBORw0KGgo="})"));
}

TEST(JobFile, LeftOutFieldsTakeTheirDefaults)
{
    const Job job = read(R"({"format": "sarkelo-job", "version": 1, "duration": "short",
        "tasks": [{"name": "A", "weight": 5, "frequency": 0.25,
                   "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}, "distance": 20}]})");
    EXPECT_EQ(job.units, Units::Metric);
    EXPECT_EQ(job.frequencyRule, FrequencyRule::NextRow);
    ASSERT_EQ(job.tasks.size(), 1U);
    EXPECT_FALSE(job.tasks[0].maxWeight);
    EXPECT_FALSE(job.tasks[0].significantControl);
    EXPECT_EQ(job.tasks[0].frequency, 250'000);
    EXPECT_TRUE(job.title.empty());
}

// One fault at a time in an otherwise good file: one error naming the field and the task.
TEST(JobFile, EachFaultIsOneErrorNamingItsField)
{
    const std::string head
        = R"({"format": "sarkelo-job", "version": 1, "duration": "short", "tasks": [)";
    const std::string good = R"({"name": "Box", "weight": 5, "frequency": 1,
        "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}, "distance": 20})";
    const auto withTask = [&](const std::string &task) { return head + good + ", " + task + "]}"; };
    struct Case
    {
        std::string text;
        std::string expected; // FileError::text()
    };
    std::string many = head;
    for (int i = 0; i <= kMaxTasks; ++i) {
        many
            += (i ? "," : "") + std::string(R"({"name": "t)") + std::to_string(i)
               + R"(", "weight": 1, "frequency": 1, "distance": 0, "origin": {"h": 1, "v": 1, "a": 0, "coupling": "good"}})";
    }
    many += "]}";
    const auto photo = [](std::string_view type,
                          const nlohmann::json &width,
                          const nlohmann::json &height,
                          std::string data) {
        return nlohmann::json{{"type", type}, {"width", width}, {"height", height}, {"data", data}}
            .dump();
    };
    const auto withPhotos = [&](const std::string &photos) {
        return withTask(R"({"name": "Shelf", "weight": 5, "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}, "photos": )"
                        + photos + "}");
    };
    const std::vector<Case> cases = {
        {"",
         "line 1: the file is not valid JSON: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal"},
        {"{\n  \"format\": \"sarkelo-job\",\n  \"version\": 1,,\n}",
         "line 3: the file is not valid JSON: syntax error while parsing object key - unexpected "
         "','; expected string literal"},
        {"[1, 2]", "must be a JSON object holding one job"},
        {R"({"format": "spreadsheet", "version": 1})",
         "format: must be \"sarkelo-job\": this is not a Sarkelo job file"},
        {R"({"format": "sarkelo-job", "version": 3})",
         "version: is 3: this program reads versions 1 and 2"},
        {R"({"format": "sarkelo-job", "version": "1"})",
         "version: must be the whole number 1 or 2"},
        {R"({"format": "sarkelo-job", "version": 1, "tasks": []})", "duration: is required"},
        {R"({"format": "sarkelo-job", "version": 1, "duration": "forever", "tasks": []})",
         R"(duration: must be "short", "moderate" or "long")"},
        {head + "]}", "tasks: must hold from 1 to 100 tasks, not 0"},
        {many, "tasks: must hold from 1 to 100 tasks, not 101"},
        {R"({"format": "sarkelo-job", "version": 1, "duration": "short", "tasks": {}})",
         "tasks: must be a list of tasks"},
        {R"({"format": "sarkelo-job", "version": 1, "duration": "short", "colour": 1, "tasks": []})",
         "colour: is not a field of this format"},
        {R"({"format": "sarkelo-job", "version": 1, "version": 1})",
         "version: is given twice in one object"},
        {withTask(R"({"name": "Shelf", "weight": 5, "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "tight"}})"),
         R"(tasks[1] "Shelf": origin.coupling: must be "good", "fair" or "poor")"},
        {withTask(R"({"name": "Shelf", "weight": -5, "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}})"),
         "tasks[1] \"Shelf\": weight: must not be negative"},
        {withTask(R"({"name": "Shelf", "weight": "5", "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}})"),
         "tasks[1] \"Shelf\": weight: must be a number"},
        {withTask(R"({"name": "Shelf", "weight": 5, "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": 70, "coupling": "good"}})"),
         "tasks[1] \"Shelf\": origin.a: is required"},
        {withTask(R"({"name": "Shelf", "weight": 5, "frequency": 1e999, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}})"),
         "tasks[1] \"Shelf\": frequency: must be a finite number"},
        {withTask(R"({"weight": 5, "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": -1e400, "a": 0, "coupling": "good"}})"),
         "tasks[1].origin.v: must be a finite number"},
        {withTask(R"({"name": "Shelf", "weight": 5, "frequency": 1.0000001, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}})"),
         "tasks[1] \"Shelf\": frequency: must have at most six decimals"},
        {withTask(R"({"name": "Box", "weight": 5, "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}})"),
         "tasks[1] \"Box\": name: must be unique: tasks[0] has the same name"},
        {withTask(R"({"name": "Shelf", "weight": 5, "frequency": 1,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}})"),
         "tasks[1] \"Shelf\": distance: is required when there is no destination"},
        {withTask(
             R"({"name": "Shelf", "weight": 5, "frequency": 1, "distance": 20, "significant_control": true,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}})"),
         "tasks[1] \"Shelf\": significant_control: needs a destination"},
        {withTask(R"({"weight": 5, "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}})"),
         "tasks[1].name: is required"},
        {withTask("7"), "tasks[1]: must be an object"},
        {withTask(R"({"name": "Shelf", "weight": 5, "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"},
            "conditions": {"one_hand": "yes"}})"),
         "tasks[1] \"Shelf\": conditions.one_hand: is not one of the equation's conditions"},
        {withTask(R"({"name": "Shelf", "weight": 5, "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"},
            "conditions": {"one_handed": true}})"),
         R"(tasks[1] "Shelf": conditions.one_handed: must be "not checked", "no" or "yes")"},
        {withTask(R"({"name": "Shelf", "weight": 5, "frequency": 1, "distance": 20,
            "origin": {"h": 30, "v": 70, "a": 0, "coupling": "good"}, "notes": 3})"),
         "tasks[1] \"Shelf\": notes: must be a text"},
        {R"({"format": "sarkelo-job", "version": 1, "duration": "short",
            "conditions": ["one_handed"], "tasks": []})",
         R"(conditions: must be an object of conditions, each "yes", "no" or "not checked")"},
        // The shift must give the duration the job holds, and lie within 8 hours.
        {head + good
             + R"(], "duration_pattern": {"spells": [{"lifting_min": 90, "recovery_min": 60}]}})",
         R"(duration: is "short", but the shift in duration_pattern gives "moderate")"},
        {head + good + R"(], "duration_pattern": {"spells": [{"lifting_min": 500}]}})",
         "duration_pattern: holds more than 8 hours of lifting, outside the equation: it cannot "
         "give the duration"},
        {head + good + R"(], "duration_pattern": {"spells": [{"lifting_min": -5}]}})",
         "duration_pattern.spells[0].lifting_min: must be more than 0 minutes"},
        // A photo is named by its task and its place in the task's list.
        {withPhotos("7"), R"(tasks[1] "Shelf": photos: must be a list of photos)"},
        {withPhotos(R"([{"type": "image/png", "width": 2, "height": 2, "data": "AAAA"}, 7])"),
         R"(tasks[1] "Shelf": photos[1]: must be an object with the photo's caption, type, size and data)"},
        {withPhotos("[" + photo("image/gif", 2, 2, "AAAA") + "]"),
         R"(tasks[1] "Shelf": photos[0].type: must be "image/jpeg" or "image/png")"},
        {withPhotos("[" + photo("image/png", 0, 2, "AAAA") + "]"),
         "tasks[1] \"Shelf\": photos[0].width: must be a whole number of pixels from 1 to 1600"},
        {withPhotos("[" + photo("image/png", 2, 1601, "AAAA") + "]"),
         "tasks[1] \"Shelf\": photos[0].height: must be a whole number of pixels from 1 to 1600"},
        {withPhotos("[" + photo("image/png", 2, 2.5, "AAAA") + "]"),
         "tasks[1] \"Shelf\": photos[0].height: must be a whole number of pixels from 1 to 1600"},
        {withPhotos("[" + photo("image/png", 2, 2, "") + "]"),
         R"(tasks[1] "Shelf": photos[0].data: must hold the image, as base64)"},
        {withPhotos("[" + photo("image/png", 2, 2, "AAA") + "]"),
         R"(tasks[1] "Shelf": photos[0].data: is not base64: its length (3) is not a multiple of 4)"},
        {withPhotos("[" + photo("image/png", 2, 2, "AA\nA") + "]"),
         "tasks[1] \"Shelf\": photos[0].data: is not base64: character 3 is none of A-Z, a-z, "
         "0-9, + and /"},
        {withPhotos("[" + photo("image/png", 2, 2, "A===") + "]"),
         "tasks[1] \"Shelf\": photos[0].data: is not base64: character 2 is none of A-Z, a-z, "
         "0-9, + and /"},
        {withPhotos("[" + photo("image/png", 2, 2, std::string(16 * 1024 * 1024 + 4, 'A')) + "]"),
         "tasks[1] \"Shelf\": photos[0].data: holds an image of 12582915 bytes, more than the 12 "
         "MiB a photo may have"},
        {withPhotos(
             R"([{"type": "image/png", "width": 2, "height": 2, "data": "AAAA", "exif": 1}])"),
         R"(tasks[1] "Shelf": photos[0].exif: is not a field of this format)"},
    };
    for (const Case &c : cases) {
        const auto result = readJob(c.text);
        const auto *error = std::get_if<FileError>(&result);
        ASSERT_NE(error, nullptr) << c.expected;
        EXPECT_EQ(error->text(), c.expected);
        // A damaged photo refuses a job of one; read as a file, it costs that photo alone.
        if (c.expected.find("photos[") != std::string::npos) {
            const auto file = readJobFile(c.text);
            ASSERT_TRUE(std::holds_alternative<JobFile>(file)) << c.expected;
            const auto &read = std::get<JobFile>(file);
            EXPECT_EQ(read.skipped,
                      std::vector<std::string>{c.expected + "; this photo was left out"});
            ASSERT_EQ(read.scenarios[0].tasks.size(), 2U);
            // The first of two photos is good in the case of the second's fault.
            EXPECT_EQ(read.scenarios[0].tasks[1].photos.size(),
                      c.expected.find("photos[1]") != std::string::npos ? 1U : 0U);
        }
    }
}

TEST(JobFile, ResultHoldsEveryFigureUnroundedAndNullWhereUndefined)
{
    Job job = read(readFile(fs::path(SARKELO_JOB_SAMPLES) / "warehouse.sarkelo-job"));
    job.tasks[2].origin.h = 70; // HM 0: the reject bin has no index
    job.tasks[1].photos = {
        Photo{"bin", PhotoType::Jpeg, 640, 480, std::make_shared<const std::string>("/9j/4A==")}};
    const JobResult result = evaluate(job);
    const auto json = nlohmann::json::parse(resultJson(job, result));
    const auto &first = json["tasks"][0];
    EXPECT_EQ(first["origin"]["rwl"].get<double>(), result.tasks[0].origin.rwl);
    EXPECT_EQ(first["stli"].get<double>(), *result.tasks[0].stli);
    EXPECT_EQ(first["governing"], "origin");
    EXPECT_TRUE(json["tasks"][2]["destination"].is_null());
    EXPECT_TRUE(json["tasks"][2]["stli"].is_null());
    EXPECT_TRUE(json["tasks"][2]["origin"]["li"].is_null());
    EXPECT_EQ(json["tasks"][2]["limiting_factor"], "HM");
    EXPECT_EQ(json["tasks"][2]["interpretation"]["niosh_1994"], "not computable");
    EXPECT_TRUE(json["job"]["cli"].is_null());
    EXPECT_EQ(json["job"]["cli_lower_bound"].get<double>(), *result.cliLowerBound);
    EXPECT_EQ(json["job"]["reason"]["task"], "Reject bin");
    EXPECT_EQ(json["job"]["reason"]["factor"], "HM");
    EXPECT_EQ(json["job"]["order"].back(), "Reject bin");
    EXPECT_FALSE(json["tasks"][0]["rules"].empty());
    EXPECT_EQ(json["version"], 2);
    // Version 2: targets as a list, each naming its factor and end; the job's contributions in
    // CLI order and its changes.
    const auto &targets = json["tasks"][1]["redesign"];
    ASSERT_TRUE(targets.is_array());
    ASSERT_GE(targets.size(), 7U);
    for (const auto &target : targets) {
        const std::string factor = target["factor"];
        EXPECT_EQ(target["end"].is_null(),
                  factor == "d" || factor == "frequency" || factor == "weight")
            << factor;
        EXPECT_TRUE(target["text"].is_string());
        if (factor == "v") {
            EXPECT_TRUE(target["windows"].is_array());
        } else if (factor == "coupling") {
            EXPECT_TRUE(target["classes"].is_array());
        } else {
            EXPECT_EQ(target["value"].is_number(), target["reachable"].get<bool>()) << factor;
        }
    }
    const auto &contributions = json["job"]["contributions"];
    ASSERT_EQ(contributions.size(), job.tasks.size());
    EXPECT_EQ(contributions[0]["task"], json["job"]["order"][0]);
    EXPECT_EQ(contributions[0]["increment"].get<double>(),
              *result.tasks[static_cast<std::size_t>(result.order[0])].stli);
    EXPECT_EQ(json["job"]["redesign"]["target"], 1.0);
    EXPECT_TRUE(json["job"]["redesign"]["changes"].is_array());
    // Photos are listed, never carried: the images stay in the job file.
    EXPECT_EQ(json["tasks"][1]["photos"],
              nlohmann::json::parse(R"([{"caption": "bin", "type": "image/jpeg", "width": 640,
                  "height": 480, "bytes": 4}])"));
    EXPECT_FALSE(json["tasks"][0].contains("photos"));
}

// The schema and the reader agree: every sample and every written job passes both, and each
// fault the schema can express fails both.
TEST(JobSchema, AgreesWithTheReader)
{
    const fs::path work
        = fs::temp_directory_path() / ("sarkelo-schema-" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::vector<std::string> valid;
    std::vector<std::string> invalid;
    const auto keep = [&](const std::string &text, std::vector<std::string> &files) {
        const fs::path file
            = work / (std::to_string(valid.size() + invalid.size()) + std::string(kFileSuffix));
        std::ofstream(file, std::ios::binary) << text;
        files.push_back(file.string());
    };
    // Python starts slowly: one run for all the good files and one for all the faulty ones.
    const auto check = [&](const std::vector<std::string> &files, bool faulty) {
        std::string command = "python3 " SARKELO_SCHEMA_CHECK;
        command += faulty ? " --invalid " : " ";
        command += SARKELO_SCHEMA;
        for (const std::string &file : files) {
            command += " '" + file + "'";
        }
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (const auto &entry : fs::directory_iterator(SARKELO_JOB_SAMPLES)) {
        const std::string text = readFile(entry.path());
        keep(text, valid);
        keep(writeJob(read(text)), valid);
    }
    keep(writeJob(everyFeature()), valid);
    const std::string good = writeJob(everyFeature());
    const std::vector<std::pair<std::string, std::string>> faults = {
        {R"("units": "us")", R"("units": "imperial")"},
        {R"("weight": 33.3)", R"("weight": -33.3)"},
        {R"("name": "Crate")", R"("label": "Crate")"},
        {R"("version": 1)", R"("version": 3)"},
        {R"("significant_control": false)", R"("significant_control": true)"},
        {R"("distance": 0.001)", R"("distance": "near")"},
        {R"("date": "2024-02-29")", R"("date": "29.02.2024")"},
        {R"("one_handed": "yes")", R"("one_handed": "maybe")"},
        {R"("poor_floor": "no")", R"("slippery": "no")"},
        {R"("lifting_min": 200.0)", R"("lifting_min": "200")"},
        {R"("type": "image/png")", R"("type": "image/gif")"},
        {R"("data": "iVBORw0KGgo=")", R"("data": "iVBORw0KGgo")"},
        {R"("width": 1600)", R"("width": 1601)"},
    };
    for (const auto &[from, to] : faults) {
        std::string text = good;
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        EXPECT_TRUE(std::holds_alternative<FileError>(readJob(text))) << to;
        keep(text, invalid);
    }
    EXPECT_EQ(check(valid, false), 0);
    EXPECT_EQ(check(invalid, true), 0);
    fs::remove_all(work);
}

} // namespace
} // namespace sarkelo::job

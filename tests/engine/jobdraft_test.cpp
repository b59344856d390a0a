/*
 * Tests how a half-measured lifting job is kept and finished as a JobDraft whose cells are held as
 * typed text. writeDraft and readJobOrDraft round-trip a draft unchanged, and checkDraft lists
 * each unfinished cell by path while still evaluating any finished row on its own. Once every cell
 * is valid, checkDraft builds the Job those cells describe. readJob, the reader that computing
 * programs use, refuses any draft file with one FileError naming its cells. The written drafts are
 * also checked against the file schema by an external Python script.
 */
#include "jobdraft.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace sarkelo::job {
namespace {

namespace fs = std::filesystem;

// Assigns each pair in order, so a field given twice keeps its last text; fields not listed keep
// DraftTask's default.
DraftTask task(std::initializer_list<std::pair<Field, const char *>> cells)
{
    DraftTask made;
    for (const auto &[field, text] : cells) {
        made[field] = text;
    }
    return made;
}

// Half a morning's measuring: a finished shelf lift, a pallet lift with a weight not yet
// weighed and a coupling mistyped, and a date half typed.
JobDraft unfinished()
{
    JobDraft draft;
    draft.units = Units::Us;
    draft.duration = Duration::Moderate;
    // The embedded quotes make the writer escape the title; the date's one-digit day fails the
    // YYYY-MM-DD rule checked below.
    draft.title = "Dock \"B\"";
    draft.date = "2026-12-1";
    // The shelf row uses a comma decimal in its weight and "g" for coupling, and leaves the
    // destination empty, yet it still evaluates to a task with weight 26.5.
    draft.tasks.push_back(task({{Field::Name, "Shelf"},
                                {Field::Weight, "26,5"},
                                {Field::Frequency, "2"},
                                {Field::OriginH, "12"},
                                {Field::OriginV, "30"},
                                {Field::OriginA, "0"},
                                {Field::OriginCoupling, "g"},
                                {Field::Distance, "25"}}));
    // The pallet row leaves the weight empty, has a non-number height and an unknown coupling, and
    // types only one destination cell while significant control is "yes".
    draft.tasks.push_back(task({{Field::Name, "Pallet"},
                                {Field::Frequency, "0.5"},
                                {Field::OriginH, "2x"},
                                {Field::OriginV, "10"},
                                {Field::OriginA, "30"},
                                {Field::OriginCoupling, "sticky"},
                                {Field::DestinationH, "15"},
                                {Field::SignificantControl, "yes"}}));
    // The record is kept whatever state the cells are in.
    draft.tasks[1].notes = "the load shifts\nin its box";
    draft.tasks[1].conditions[Condition::UnstableLoad] = Answer::Yes;
    draft.tasks[1].photos
        = {Photo{"the box", PhotoType::Jpeg, 4, 3, std::make_shared<const std::string>("/9j/")}};
    draft.conditions[Condition::HighSpeed] = Answer::No;
    draft.durationPattern = {{45, 30}, {45, 60}};
    return draft;
}

TEST(JobDraft, KeepsEveryCellAsTypedThroughItsFile)
{
    const JobDraft draft = unfinished();
    const std::string text = writeDraft(draft);
    // The file marks itself as a draft and writes cells as quoted strings, so "26,5" and "2x"
    // survive unparsed.
    EXPECT_NE(text.find(R"("draft": true)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("weight": "26,5")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("h": "2x")"), std::string::npos) << text;
    auto read = readJobOrDraft(text);
    ASSERT_TRUE(std::holds_alternative<JobDraft>(read)) << std::get<FileError>(read).text() << "\n"
                                                        << text;
    // Equality covers notes, conditions, photos and the duration pattern, not just the cells.
    EXPECT_EQ(std::get<JobDraft>(read), draft);

    // Nothing typed yet is a draft too.
    const JobDraft empty;
    // A default draft with no tasks must also read back as a draft rather than as an error.
    auto emptyRead = readJobOrDraft(writeDraft(empty));
    ASSERT_TRUE(std::holds_alternative<JobDraft>(emptyRead));
    EXPECT_EQ(std::get<JobDraft>(emptyRead), empty);
}

TEST(JobDraft, NamesEveryCellLeftToFinish)
{
    const DraftCheck check = checkDraft(unfinished());
    EXPECT_FALSE(check.job);
    std::vector<std::string> paths;
    for (const InputError &error : check.unfinished) {
        paths.push_back(error.path() + ": " + error.message);
    }
    // The order is job-level cells first, then row by row in field order; the shelf row adds
    // nothing.
    EXPECT_EQ(paths,
              (std::vector<std::string>{
                  "date: a date as YYYY-MM-DD, or empty",
                  "tasks[1].weight: required",
                  "tasks[1].origin.h: \"2x\" is not a number",
                  "tasks[1].origin.coupling: \"sticky\" is not good, fair or poor",
                  "tasks[1].destination.v: required",
                  "tasks[1].destination.a: required",
                  "tasks[1].destination.coupling: required",
              }));
    // The finished row evaluates on its own while the other is being typed.
    ASSERT_EQ(check.rowTasks.size(), 2U);
    // Each row gets its own optional task, so a finished row can be evaluated while the job as a
    // whole is not.
    ASSERT_TRUE(check.rowTasks[0]);
    EXPECT_EQ(check.rowTasks[0]->weight, 26.5);
    EXPECT_FALSE(check.rowTasks[1]);

    // With no rows, the first message is about the empty task list rather than about any cell.
    EXPECT_EQ(checkDraft(JobDraft{}).unfinished.at(0).message, "the job has no sub-task yet");
}

TEST(JobDraft, ProgramsThatComputeRefuseItNamingTheCells)
{
    const auto read = readJob(writeDraft(unfinished()));
    ASSERT_TRUE(std::holds_alternative<FileError>(read));
    const std::string text = std::get<FileError>(read).text();
    // Using rfind at position 0 makes this a prefix test; the rows are named by index and quoted
    // name.
    EXPECT_EQ(text.rfind("the job is a draft, saved before it was finished; finish these cells "
                         "in sarkelo-job and save it: date: a date as YYYY-MM-DD, or empty; "
                         "tasks[1] \"Pallet\": weight: required; ",
                         0),
              0U)
        << text;

    // A hundred rows of nothing: the first ten cells, and how many more.
    JobDraft large;
    // A hundred default rows give 800 messages in all, so the refusal shows ten of them and counts
    // the other 790.
    large.tasks.resize(100);
    const std::string many = draftRefusal(large).text();
    EXPECT_NE(many.find("; and 790 more"), std::string::npos) << many;

    // Every cell valid, the mark left by hand: still a draft, saved as a job from the window.
    JobDraft finished = unfinished();
    // Fixing the date and dropping the pallet row leaves every cell valid, but the file still says
    // it is a draft, so readJob refuses it with a different message.
    finished.date = "2026-12-01";
    finished.tasks.pop_back();
    ASSERT_TRUE(checkDraft(finished).job);
    const std::string done = std::get<FileError>(readJob(writeDraft(finished))).text();
    EXPECT_NE(done.find("every cell is filled in"), std::string::npos) << done;
}

TEST(JobDraft, AFinishedDraftIsTheJobItsCellsSay)
{
    JobDraft draft = unfinished();
    draft.date = "2026-12-01";
    DraftTask &pallet = draft.tasks[1];
    pallet[Field::Weight] = "40";
    pallet[Field::OriginH] = "20";
    // Upper-case "POOR" is accepted, and the shelf's "g" becomes Good, so the coupling cell is
    // matched loosely.
    pallet[Field::OriginCoupling] = "POOR";
    pallet[Field::DestinationH] = "15";
    pallet[Field::DestinationV] = "40";
    pallet[Field::DestinationA] = "0";
    pallet[Field::DestinationCoupling] = "fair";
    const DraftCheck check = checkDraft(draft);
    ASSERT_TRUE(check.job) << check.unfinished.at(0).path() << check.unfinished.at(0).message;
    const Job &job = *check.job;
    EXPECT_EQ(job.tasks.at(0).origin.coupling, Coupling::Good);
    EXPECT_EQ(job.tasks.at(1).origin.coupling, Coupling::Poor);
    // The "yes" text becomes true.
    EXPECT_TRUE(job.tasks.at(1).significantControl);
    EXPECT_EQ(job.tasks.at(1).notes, "the load shifts\nin its box");
    EXPECT_EQ(job.tasks.at(1).conditions[Condition::UnstableLoad], Answer::Yes);
    EXPECT_EQ(job.tasks.at(1).photos, draft.tasks[1].photos);
    EXPECT_EQ(job.conditions[Condition::HighSpeed], Answer::No);
    EXPECT_EQ(job.durationPattern.size(), 2U);
    // Written as a job, it reads back as the same job.
    const auto again = readJob(writeJob(job));
    ASSERT_TRUE(std::holds_alternative<Job>(again)) << std::get<FileError>(again).text();
    // Written texts are compared, so anything writeJob drops or reorders on the second pass would
    // show here.
    EXPECT_EQ(writeJob(std::get<Job>(again)), writeJob(job));

    // Whole-job rules still apply: two rows of one name.
    draft.tasks[1][Field::Name] = "Shelf";
    const DraftCheck twice = checkDraft(draft);
    ASSERT_FALSE(twice.job);
    EXPECT_EQ(twice.unfinished.at(0).path(), "tasks[1].name");
}

TEST(JobDraft, AFaultyDraftIsOneErrorNamingItsField)
{
    const std::string good = writeDraft(unfinished());
    // Each fault replaces one fragment of the good file: a string cell under "draft": false, an
    // object as a cell, an unknown key, unknown units and an unsupported version.
    const std::pair<const char *, const char *> faults[] = {
        {R"("draft": true)", R"("draft": false)"},
        {R"("h": "2x")", R"("h": {"value": 2})"},
        {R"("h": "2x")", R"("height": "2x")"},
        {R"("units": "us")", R"("units": "imperial")"},
        {R"("version": 1)", R"("version": 3)"},
    };
    const char *fields[]
        = {"draft", "tasks[1].origin.h", "tasks[1].origin.height", "units", "version"};
    for (std::size_t i = 0; i < std::size(faults); ++i) {
        std::string text = good;
        const auto at = text.find(faults[i].first);
        ASSERT_NE(at, std::string::npos) << faults[i].first;
        text.replace(at, std::string_view(faults[i].first).size(), faults[i].second);
        const auto read = readJobOrDraft(text);
        ASSERT_TRUE(std::holds_alternative<FileError>(read)) << faults[i].second;
        EXPECT_EQ(std::get<FileError>(read).field, fields[i]) << std::get<FileError>(read).text();
    }
    // Numbers and flags written by hand are taken as their text.
    std::string byHand = good;
    // 16 is the length of "frequency": "2" with its quotes, and 28 below is the length of the
    // significant_control entry.
    byHand.replace(byHand.find(R"("frequency": "2")"), 16, R"("frequency": 2.5)");
    byHand.replace(
        byHand.find(R"("significant_control": "yes")"), 28, R"("significant_control": true)");
    const auto read = readJobOrDraft(byHand);
    ASSERT_TRUE(std::holds_alternative<JobDraft>(read)) << std::get<FileError>(read).text();
    // A number written by hand becomes its text "2.5", and the flag true becomes "yes".
    EXPECT_EQ(std::get<JobDraft>(read).tasks[0][Field::Frequency], "2.5");
    EXPECT_EQ(std::get<JobDraft>(read).tasks[1][Field::SignificantControl], "yes");
}

// The schema describes drafts: the written ones pass, a draft whose cell is an object fails.
TEST(JobDraft, TheSchemaDescribesIt)
{
    // The process id keeps concurrent runs of this test from sharing files.
    const fs::path work
        = fs::temp_directory_path() / ("sarkelo-draft-schema-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const auto keep = [&](const std::string &name, const std::string &text) {
        std::ofstream(work / name, std::ios::binary) << text;
        return " '" + (work / name).string() + "'";
    };
    // With --invalid, the test expects exit 0 for files that should fail the schema; -1 stands for
    // a script that did not exit normally.
    const auto check = [](const std::string &files, bool faulty) {
        const std::string command = std::string("python3 " SARKELO_SCHEMA_CHECK)
                                    + (faulty ? " --invalid " : " ") + SARKELO_SCHEMA + files;
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string good = writeDraft(unfinished());
    std::string objectCell = good;
    // The first "2x" is the pallet's origin height cell, now an object.
    objectCell.replace(objectCell.find(R"("2x")"), 4, R"({"value": 2})");
    std::string noDuration = good;
    // 14 characters remove the draft mark and its comma, leaving string cells in what is not
    // marked as a draft.
    noDuration.replace(noDuration.find(R"("draft": true,)"), 14, "");
    EXPECT_EQ(
        check(keep("a.sarkelo-job", good) + keep("b.sarkelo-job", writeDraft(JobDraft{})), false),
        0);
    EXPECT_EQ(check(keep("c.sarkelo-job", objectCell) + keep("d.sarkelo-job", noDuration), true),
              0);
    // Removes the temporary files.
    fs::remove_all(work);
}

} // namespace
} // namespace sarkelo::job

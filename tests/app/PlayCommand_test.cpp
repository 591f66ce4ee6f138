/*
 * Runs the built program's play command as a child process and judges it by its exit code, its
 * printed text and what it leaves in the data folder. The tests use temporary data folders, so
 * progress saved in one cannot change another. Where a resource has to be broken, it is broken in
 * a ResourceCopy, whose option goes before the command word. The exit codes told apart are 0 for a
 * run that ended, won or lost, 1 for a stage that cannot be played, 2 for a bad command line and 3
 * for progress that was not saved.
 */
#include "tests/app/CommandRun.h"
#include "tests/support/BusyMachine.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

// The last of a long output.
std::string Tail(const std::string& output)
{
    // The size is tested first because the unsigned subtraction would wrap on a shorter output;
    // 2500 bytes give the part from 500 on.
    return output.size() > 2000 ? output.substr(output.size() - 2000) : output;
}

// No --player is given, so this also holds the default player to a full score.
TEST(PlayCommand, AutoPlayerCompletesTheStageAndTheProgressIsSaved)
{
    TestSupport::TempFolder data;
    const CommandRun run =
        TempotrailShown("--data-dir \"" + data.Path().string() + "\" play --stage morning_run");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Playing Morning Run (morning_run)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Completed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Stars:     3"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Accuracy:  100% (SSS)"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "GameData.gd"));
}

// Headless, a seed and a player give the same run: the same result and
// Time on every run of the command, on a machine kept busy by other work too.
TEST(PlayCommand, TheSameStageAndPlayerPrintTheSameRunEveryTimeOnABusyMachineToo)
{
    const auto printed = [](bool busy)
    {
        // A new folder for each call: progress saved by one run could otherwise change what the
        // next prints.
        TestSupport::TempFolder data;
        // Held until the lambda returns, so the load lasts as long as the command does; a null
        // pointer means no load.
        const std::unique_ptr<TestSupport::BusyMachine> others =
            busy ? std::make_unique<TestSupport::BusyMachine>() : nullptr;
        // Tempotrail drops standard error, so only the standard output is compared.
        return Tempotrail("--data-dir \"" + data.Path().string() +
                          "\" play --headless --stage night_drive --player auto")
            .output;
    };
    const std::string first = printed(false);
    // One search over three lines, so nothing may be printed between them.
    EXPECT_NE(first.find("Playing Night Drive (night_drive)\nCompleted\n"), std::string::npos) << first;
    // Without this check the comparisons below would still pass if the Time line were gone.
    EXPECT_NE(first.find("Time:      "), std::string::npos) << first;
    EXPECT_EQ(printed(false), first);
    EXPECT_EQ(printed(true), first);
}

// Losing is an ordinary end of a run, so the exit code is still 0.
TEST(PlayCommand, LazyPlayerLoses)
{
    TestSupport::TempFolder data;
    const CommandRun run = TempotrailShown("--data-dir \"" + data.Path().string() + "\" play --player lazy");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Lost"), std::string::npos) << run.output;
}

TEST(PlayCommand, BadArgumentsSayWhatIsWrong)
{
    TestSupport::TempFolder data;
    // The quotes keep a path with spaces in one piece for the shell, and the closing space parts
    // it from the arguments appended later.
    const std::string dir = "--data-dir \"" + data.Path().string() + "\" ";
    struct Case
    {
        std::string arguments;
        int code;
        std::string says;
    };
    for (const Case& c : {
             // The seed rows sit around the 32-bit range: 4294967296 is the first value too large,
             // and the twenty nines do not fit even 64 bits, so an overflow while reading the
             // number must be refused too.
             Case{"play --player fast", 2, "--player is auto or lazy, not 'fast'"},
             Case{"play --stage", 2, "--stage needs a value"},
             Case{"play --seed x1", 2, "--seed is a whole number from 0 to 4294967295, not 'x1'"},
             Case{"play --seed -1", 2, "not '-1'"},
             Case{"play --seed 4294967296", 2, "not '4294967296'"},
             Case{"play --seed 99999999999999999999", 2, "not '99999999999999999999'"},
             Case{"play --what 1", 2, "unknown option '--what'"},
             Case{"play --screenshot 5", 2, "--screenshot needs a frame number and a file name"},
             Case{"play --stage no_such_stage", 1, "no stage 'no_such_stage' in the catalogue"},
             Case{"play --headless --stage coming_soon", 1, "the stage 'coming_soon' is not published yet"},
             Case{"play --headless --stage local_song", 1,
                  "the stage 'local_song' is the slot for a song of your own, and it holds none"},
             // Headless, the screenshot is said to be left out; the run goes on.
             Case{"play --headless --stage coming_soon --screenshot 5 x.png", 1,
                  "--screenshot is for a window; this run is headless, so no picture is saved"},
             Case{"--data-dir", 2, "--data-dir needs a folder"},
             Case{"--headless --screenshot 5 x.png", 0, "--screenshot is for a window"},
         })
    {
        const CommandRun run = TempotrailShown(dir + c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
        // No case may get as far as playing, not even the last one, which exits with 0 but names
        // no play command.
        EXPECT_EQ(run.output.find("Playing"), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // The other side of the limit: 2^32 - 1 must pass. The unpublished stage stops the run early,
    // and the output would name --seed only to complain about it.
    EXPECT_EQ(TempotrailShown(dir + "play --seed 4294967295 --stage coming_soon").output.find("--seed"),
              std::string::npos)
        << "the largest seed is taken";
}

TEST(PlayCommand, APreparationThatFailsPrintsThePopupAndTheCause)
{
    const ResourceCopy assets;
    // Replaces the song in the copy only, so the other tests still find the real one.
    assets.Write("tracks/morning_run", "not a song at all");
    TestSupport::TempFolder data;
    const CommandRun run = TempotrailShown(assets.Option() + "--data-dir \"" + data.Path().string() +
                                           "\" play --stage morning_run");
    EXPECT_EQ(run.code, 1) << run.output;
    // The cause names the broken resource; the popup text and the closing line with the stage are
    // checked after it.
    EXPECT_NE(run.output.find("tracks/morning_run is no audio that decodes"), std::string::npos)
        << run.output;
    EXPECT_NE(
        run.output.find("tempotrail: Oops...! Something went wrong... please try again! ERROR #NotFound"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("tempotrail: the stage 'morning_run' could not be played"), std::string::npos)
        << run.output;
}

TEST(PlayCommand, ABadStageCatalogueNamesTheRowAndTheField)
{
    const ResourceCopy assets;
    // A stage id of a megabyte reads, and its lines stay short on the terminal.
    const std::string huge(1 << 20, 'x');
    // The raw string is split around the id, which is 1048576 characters long.
    assets.Write("data/stages.json",
                 R"({"list": [{"id": ")" + huge + R"(", "name": "Huge", "isSelected": true}]})");
    TestSupport::TempFolder data;
    const std::string dir = assets.Option() + "--data-dir \"" + data.Path().string() + "\" ";
    CommandRun run = TempotrailShown(dir + "play");
    EXPECT_EQ(run.code, 1) << Tail(run.output);
    EXPECT_NE(run.output.find("Oops...!"), std::string::npos) << Tail(run.output);
    EXPECT_NE(run.output.find("could not be played"), std::string::npos) << Tail(run.output);
    // Far below the length of the id, so the output cannot hold it whole even once.
    EXPECT_LT(run.output.size(), 20000u) << Tail(run.output);

    // Overwrites the catalogue in the same copy. Rows count from 0, so the number given as
    // midiType in the second row must be reported as list[1], with that row's id.
    assets.Write("data/stages.json", R"({"list": [{"id": "a"}, {"id": "b", "midiType": 7}]})");
    run = TempotrailShown(dir + "play");
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("list[1] (id b).midiType: expected a note source"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("there is no stage catalogue"), std::string::npos) << run.output;
}

TEST(PlayCommand, AFailedSaveIsSaidAndExitsThree)
{
    TestSupport::TempFolder data;
    // The save cannot replace a folder in its place.
    std::filesystem::create_directories(data.Path() / "GameData.gd" / "kept");
    // The lazy player loses, and the save is still tried: a lost run has to report the failure as
    // well.
    const CommandRun run =
        TempotrailShown("--data-dir \"" + data.Path().string() + "\" play --headless --player lazy");
    // The run itself ended normally, so 3 rather than 0 is what tells a script that the progress
    // is missing.
    EXPECT_EQ(run.code, 3) << run.output;
    EXPECT_NE(run.output.find("Lost"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("tempotrail: the progress was NOT saved: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("GameData.gd is a folder, not a file"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("NOT found"), std::string::npos) << run.output;
    // The failed save must not clear the folder away to make room for its file.
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() / "GameData.gd" / "kept"));
}

} // namespace

#include "tests/support/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace
{

struct CommandRun
{
    std::string output;
    int exitCode = -1;
};

CommandRun Tempotrail(const std::string& arguments)
{
    const std::string command = std::string("\"") + TEMPOTRAIL + "\" " + arguments + " 2>/dev/null";
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return run;
    }
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
    {
        run.output += chunk;
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(PlayCommand, AutoPlayerCompletesTheStageAndTheProgressIsSaved)
{
    TestSupport::TempFolder data;
    const CommandRun run = Tempotrail("--data-dir \"" + data.Path().string() + "\" play --stage morning_run");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Playing Morning Run (morning_run)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Completed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Stars:     3"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Accuracy:  100% (SSS)"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "GameData.gd"));
}

TEST(PlayCommand, LazyPlayerLoses)
{
    TestSupport::TempFolder data;
    const CommandRun run = Tempotrail("--data-dir \"" + data.Path().string() + "\" play --player lazy");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Lost"), std::string::npos) << run.output;
}

TEST(PlayCommand, BadArgumentsAndUnknownStages)
{
    TestSupport::TempFolder data;
    const std::string dir = "--data-dir \"" + data.Path().string() + "\" ";
    struct Case
    {
        std::string arguments;
        int exitCode;
    };
    for (const Case& c : {Case{"play --player fast", 2}, Case{"play --stage", 2}, Case{"play --seed x1", 2},
                          Case{"play --what 1", 2}, Case{"play --stage no_such_stage", 1}})
    {
        EXPECT_EQ(Tempotrail(dir + c.arguments).exitCode, c.exitCode) << c.arguments;
    }
}

} // namespace

#pragma once
// Runs the built program (TEMPOTRAIL, set by the build), or any command
// line, and gives its exit code and standard output; and a copy of the
// built-in resources that a test may break.
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

struct CommandRun
{
    int code = -1;
    std::string output;
};

// Runs a shell command line and gives its exit code and standard output.
inline CommandRun RunCommand(const std::string& command)
{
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
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// environment: NAME=value words put before the command.
inline CommandRun Tempotrail(const std::string& arguments, const std::string& environment = "")
{
    return RunCommand(environment + "\"" + TEMPOTRAIL + "\" " + arguments + " 2>/dev/null");
}

// The same with standard error in the output too, as a terminal shows both.
inline CommandRun TempotrailShown(const std::string& arguments, const std::string& environment = "")
{
    return RunCommand(environment + "\"" + TEMPOTRAIL + "\" " + arguments + " 2>&1");
}

// A copy of the built-in resources that sit next to the program.
class ResourceCopy
{
public:
    ResourceCopy()
    {
        std::filesystem::copy(std::filesystem::path(TEMPOTRAIL).parent_path() / "assets", folder.Path(),
                              std::filesystem::copy_options::recursive);
    }
    // Replaces the resource file at name ("tracks/morning_run").
    void Write(const std::string& name, const std::string& content) const
    {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << content;
    }
    // The option that runs the program on the copy.
    std::string Option() const { return "--assets \"" + folder.Path().string() + "\" "; }

private:
    TestSupport::TempFolder folder;
};

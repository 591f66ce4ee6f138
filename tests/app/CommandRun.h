#pragma once
// Runs the built program (TEMPOTRAIL, set by the build), or any command
// line, and gives its exit code and standard output.
#include <cstdio>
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

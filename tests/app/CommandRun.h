#pragma once
// Runs the built program (TEMPOTRAIL, set by the build) with arguments and
// gives its exit code and standard output.
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct CommandRun
{
    int code = -1;
    std::string output;
};

// environment: NAME=value words put before the command.
inline CommandRun Tempotrail(const std::string& arguments, const std::string& environment = "")
{
    const std::string command = environment + "\"" + TEMPOTRAIL + "\" " + arguments + " 2>/dev/null";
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

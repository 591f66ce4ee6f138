#pragma once
// The game's debug switch and its log call. While no DebugMode component is
// in the scene, the log goes to the platform log only.
#include "platform/core/Event.h"

#include <string_view>

class DebugMode
{
public:
    // Raised on every write of the switch, also when the value is unchanged.
    static Platform::Event<bool> OnDebugModeChanged;

    static bool IsDebugMode();
    static void SetIsDebugMode(bool value);

    static void Log(std::string_view message, bool isError = false);
    static void LogError(std::string_view message) { Log(message, true); }

private:
    static bool isDebugMode;
};

#include "foundation/DebugMode.h"

#include "platform/core/Log.h"

Platform::Event<bool> DebugMode::OnDebugModeChanged;
bool DebugMode::isDebugMode = false;

bool DebugMode::IsDebugMode() { return isDebugMode; }

void DebugMode::SetIsDebugMode(bool value)
{
    isDebugMode = value;
    OnDebugModeChanged.Raise(value);
}

void DebugMode::Log(std::string_view message, bool isError)
{
    if (isError)
    {
        Platform::Log::Error(message);
    }
    else
    {
        Platform::Log::Info(message);
    }
}

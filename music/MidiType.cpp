/*
 * Gives the text for a note source used in log lines: the enumerator's name, or the decimal number
 * when no case matches, so 7 gives "7".
 */
#include "music/MidiType.h"

std::string MidiTypeName(MidiType type)
{
    switch (type)
    {
    case MidiType::Default:
        return "Default";
    case MidiType::SuperEasy:
        return "SuperEasy";
    case MidiType::Easy:
        return "Easy";
    case MidiType::Normal:
        return "Normal";
    case MidiType::Advanced:
        return "Advanced";
    case MidiType::SuperHard:
        return "SuperHard";
    case MidiType::Local:
        return "Local";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

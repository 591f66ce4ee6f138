/*
 * Turns a note type into its text: a table for the values 0 to 20, a switch for the named values
 * outside it, the plain number for the rest.
 */
#include "music/NoteData.h"

#include <array>

std::string NoteTypeName(NoteType type)
{
    // Indexed by the enum's value, so the order must follow NoteType: 4 gives "X2".
    static constexpr std::array<const char*, 21> names = {
        "X1S", "X1",   "X1E", "X2S",  "X2",   "X2E", "X4S",  "X4",   "X4E", "X8S", "X8",
        "X8E", "X16S", "X16", "X16E", "X32S", "X32", "X32E", "X64S", "X64", "X64E"};
    const auto value = static_cast<std::int32_t>(type);
    if (value >= 0 && value < static_cast<std::int32_t>(names.size()))
    {
        return names[static_cast<std::size_t>(value)];
    }
    switch (type)
    {
    case NoteType::START:
        return "START";
    case NoteType::XMAX:
        return "XMAX";
    case NoteType::END:
        return "END";
    default:
        return std::to_string(value);
    }
}

/*
 * Sorts a road piece by its note type, for the lane step and for the ends of combos.
 */
#include "gameplay/RoadData.h"

int RoadData::deltaTimeScale() const
{
    const auto type = static_cast<int>(noteType());
    // Has to precede the division: -1 / 3 truncates to 0 and would return 1 instead of 8. Type 4,
    // for example, gives 4 / 3 = 1 and so 2.
    if (type < 0)
    {
        return 8;
    }
    // Three types (start, middle, end) per length.
    switch (type / 3)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 8;
    default:
        return 16;
    }
}

bool RoadData::isStartOfCombo() const
{
    switch (noteType())
    {
    case NoteType::X1S:
    case NoteType::X2S:
    case NoteType::X4S:
    case NoteType::X8S:
    case NoteType::X16S:
        return true;
    default:
        return false;
    }
}

bool RoadData::isEndOfCombo() const
{
    switch (noteType())
    {
    case NoteType::X1E:
    case NoteType::X2E:
    case NoteType::X4E:
    case NoteType::X8E:
    case NoteType::X16E:
        return true;
    default:
        return false;
    }
}

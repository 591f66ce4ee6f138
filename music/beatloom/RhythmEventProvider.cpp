/*
 * Keeps a list of type-erased callbacks and runs them against the tracks of each interval. Process
 * matches tracks by name only; the stored call checks the feature type itself.
 */
#include "music/beatloom/RhythmEventProvider.h"

namespace BeatLoom
{

int RhythmEventProvider::Add(std::type_index type, std::string trackName,
                             std::function<void(const Track&, float, float)> call)
{
    Entry entry;
    entry.id = ++lastId;
    entry.type = type;
    entry.trackName = std::move(trackName);
    // Shared so that Process copies only a pointer per callback, and one removed during a pass
    // stays alive until that pass ends.
    entry.call = std::make_shared<std::function<void(const Track&, float, float)>>(std::move(call));
    entries.push_back(std::move(entry));
    return lastId;
}

bool RhythmEventProvider::Remove(std::type_index type, const std::string& trackName, int id)
{
    return std::erase_if(entries, [&](const Entry& e)
                         { return e.id == id && e.type == type && e.trackName == trackName; }) > 0;
}

void RhythmEventProvider::Process(const RhythmData& data, float start, float end)
{
    // A copy: callbacks may change the list.
    const std::vector<Entry> list = entries;
    for (const Entry& entry : list)
    {
        for (const auto& track : data.tracks)
        {
            if (track && track->name == entry.trackName)
            {
                (*entry.call)(*track, start + offset, end + offset);
            }
        }
    }
}

} // namespace BeatLoom

/*
 * Builds the shared result from a name and tracks, moving both in and keeping the tracks' order.
 */
#include "music/beatloom/RhythmData.h"

#include <utility>

namespace BeatLoom
{

std::shared_ptr<RhythmData> RhythmData::Create(std::string name, std::vector<std::shared_ptr<Track>> tracks)
{
    auto data = std::make_shared<RhythmData>();
    data->name = std::move(name);
    data->tracks = std::move(tracks);
    return data;
}

} // namespace BeatLoom

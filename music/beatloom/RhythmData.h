#pragma once
// RhythmData: the result of one analysis of a clip, one track per analysis
// in the order of the analyses. It shares its tracks; they live as long as
// the result or whoever else keeps one.
#include "music/beatloom/Track.h"

#include <memory>
#include <string>
#include <vector>

namespace BeatLoom
{

class RhythmData
{
public:
    static std::shared_ptr<RhythmData> Create(std::string name, std::vector<std::shared_ptr<Track>> tracks);

    // The clip's name.
    std::string name;
    std::vector<std::shared_ptr<Track>> tracks;

    // The first track of feature type T, or null.
    template <typename T> std::shared_ptr<TrackOf<T>> GetTrack() const
    {
        for (const auto& track : tracks)
        {
            if (auto typed = std::dynamic_pointer_cast<TrackOf<T>>(track))
            {
                return typed;
            }
        }
        return nullptr;
    }

    // Appends every track of feature type T.
    template <typename T> void GetTracks(std::vector<std::shared_ptr<TrackOf<T>>>& list) const
    {
        for (const auto& track : tracks)
        {
            if (auto typed = std::dynamic_pointer_cast<TrackOf<T>>(track))
            {
                list.push_back(typed);
            }
        }
    }

    // The range queries of TrackOf over every track of type T.
    template <typename T> void GetFeatures(std::vector<T>& list, float start, float end) const
    {
        for (const auto& track : tracks)
        {
            if (auto typed = std::dynamic_pointer_cast<TrackOf<T>>(track))
            {
                typed->GetFeatures(list, start, end);
            }
        }
    }
    template <typename T> void GetIntersectingFeatures(std::vector<T>& list, float start, float end) const
    {
        for (const auto& track : tracks)
        {
            if (auto typed = std::dynamic_pointer_cast<TrackOf<T>>(track))
            {
                typed->GetIntersectingFeatures(list, start, end);
            }
        }
    }
};

} // namespace BeatLoom

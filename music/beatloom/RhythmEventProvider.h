#pragma once
// RhythmEventProvider: calls back with the features a RhythmPlayer plays.
//
// Callers register a callback for a feature type and a track name. For
// each interval [start, end) the player hands over, every callback gets the
// features of the data's track of that name and type whose timestamps lie
// in [start + offset, end + offset), in time order; a callback is only
// called when there is at least one. A positive offset reports features
// that many seconds before they play (a warning ahead), a negative one
// after. A track missing from the data gives nothing.
//
// Callbacks may register and unregister during a call; the change applies
// from the next interval.
#include "music/beatloom/RhythmTarget.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace BeatLoom
{

class RhythmEventProvider : public RhythmTarget
{
public:
    template <typename T> using Callback = std::function<void(const std::vector<T>&)>;

    float offset = 0.0f;

    // Returns the id that Unregister takes.
    template <typename T> int Register(std::string trackName, Callback<T> callback)
    {
        auto call = [callback = std::move(callback)](const Track& track, float start, float end)
        {
            const auto* typed = dynamic_cast<const TrackOf<T>*>(&track);
            if (typed == nullptr)
            {
                return;
            }
            std::vector<T> found;
            typed->GetFeatures(found, start, end);
            std::erase_if(found, [end](const T& f) { return f.timestamp >= end; });
            if (!found.empty())
            {
                callback(found);
            }
        };
        return Add(std::type_index(typeid(T)), std::move(trackName), std::move(call));
    }

    // Removes the callback with this id for that type and track; false when there is none.
    template <typename T> bool Unregister(const std::string& trackName, int id)
    {
        return Remove(std::type_index(typeid(T)), trackName, id);
    }

    void Process(const RhythmData& data, float start, float end) override;

private:
    struct Entry
    {
        int id = 0;
        std::type_index type = std::type_index(typeid(void));
        std::string trackName;
        std::shared_ptr<std::function<void(const Track&, float, float)>> call;
    };

    int Add(std::type_index type, std::string trackName,
            std::function<void(const Track&, float, float)> call);
    bool Remove(std::type_index type, const std::string& trackName, int id);

    std::vector<Entry> entries;
    int lastId = 0;
};

} // namespace BeatLoom

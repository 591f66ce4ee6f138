#pragma once
// Tracks: the time-sorted features of one analysis.
//
// A track only changes on the main thread (the analyses move their queued
// features in once per frame), so it needs no lock. Add keeps the features in
// ascending timestamp: a feature later than the last is appended, any other is
// inserted before the features with the same or a later timestamp.
//
// TrackOf<T> is the track of one feature type; TrackOf<T>::Create makes the concrete track class for T
// (OnsetTrack, BeatTrack, ChromaTrack, ValueTrack). A feature type without one gets the warning "No Track
// found for " + its name and no track.
#include "music/beatloom/Feature.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace BeatLoom
{

class Track
{
public:
    virtual ~Track() = default;
    std::string name;
};

// The concrete track class of a feature type and the feature type's name.
template <typename T> struct TrackTraits
{
    using Type = void;
    static constexpr const char* featureName = "Feature";
};

template <typename T> class TrackOf : public BeatLoom::Track
{
public:
    static std::shared_ptr<TrackOf<T>> Create(std::string trackName);

    const std::vector<T>& features() const { return items; }
    std::size_t count() const { return items.size(); }
    const T& operator[](std::size_t index) const { return items[index]; }

    void Add(const T& feature)
    {
        if (items.empty() || feature.timestamp > items.back().timestamp)
        {
            items.push_back(feature);
            return;
        }
        const auto at = std::lower_bound(items.begin(), items.end(), feature.timestamp,
                                         [](const T& f, float t) { return f.timestamp < t; });
        items.insert(at, feature);
    }

    // Removes the first feature equal in every field; nothing when none is.
    void Remove(const T& feature)
    {
        const auto at =
            std::find_if(items.begin(), items.end(), [&](const T& f) { return Same(f, feature); });
        if (at != items.end())
        {
            items.erase(at);
        }
    }

    // Appends the features whose timestamps lie in [start, end].
    void GetFeatures(std::vector<T>& list, float start, float end) const
    {
        auto at = std::lower_bound(items.begin(), items.end(), start,
                                   [](const T& f, float t) { return f.timestamp < t; });
        for (; at != items.end() && at->timestamp <= end; ++at)
        {
            list.push_back(*at);
        }
    }

    // Appends the features that start before end and last past start.
    void GetIntersectingFeatures(std::vector<T>& list, float start, float end) const
    {
        for (const T& f : items)
        {
            if (f.timestamp >= end)
            {
                break;
            }
            if (f.timestamp + f.length > start)
            {
                list.push_back(f);
            }
        }
    }

private:
    static bool Same(const T& a, const T& b)
    {
        return a.timestamp == b.timestamp && a.length == b.length && Payload(a) == Payload(b);
    }
    static auto Payload(const Onset& f) { return f.strength; }
    static auto Payload(const Beat& f) { return f.bpm; }
    static auto Payload(const Chroma& f) { return f.note; }
    static auto Payload(const Value& f) { return f.value; }

    std::vector<T> items;
};

class OnsetTrack : public TrackOf<Onset>
{
};
class BeatTrack : public TrackOf<Beat>
{
};
class ChromaTrack : public TrackOf<Chroma>
{
};
class ValueTrack : public TrackOf<Value>
{
};

template <> struct TrackTraits<Onset>
{
    using Type = OnsetTrack;
    static constexpr const char* featureName = "Onset";
};
template <> struct TrackTraits<Beat>
{
    using Type = BeatTrack;
    static constexpr const char* featureName = "Beat";
};
template <> struct TrackTraits<Chroma>
{
    using Type = ChromaTrack;
    static constexpr const char* featureName = "Chroma";
};
template <> struct TrackTraits<Value>
{
    using Type = ValueTrack;
    static constexpr const char* featureName = "Value";
};

template <typename T> std::shared_ptr<TrackOf<T>> TrackOf<T>::Create(std::string trackName)
{
    using Concrete = typename TrackTraits<T>::Type;
    if constexpr (std::is_void_v<Concrete>)
    {
        Platform::Log::Warning(std::string("No Track found for ") + TrackTraits<T>::featureName);
        return nullptr;
    }
    else
    {
        auto track = std::make_shared<Concrete>();
        track->name = std::move(trackName);
        return track;
    }
}

} // namespace BeatLoom

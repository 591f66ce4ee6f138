/*
 * Lays out a player's tracks as rectangles around the current time. Redraw builds one DebugLane,
 * moves it up for each enabled drawer and lets that drawer append to the shared list, then adds
 * the now line. The drawers only read the data: each finds its track by name and type, asks it for
 * the features in the lane's time range and maps them with XOf. A drawer whose track is not found
 * adds nothing but still takes up a lane.
 */
#include "music/beatloom/DebugDrawer.h"

#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace BeatLoom
{

namespace
{

constexpr float kBarWidth = 2.0f;
constexpr int kPitchClasses = 12;

// The largest of field over the track, 0 for none.
template <typename T, typename Field> float Largest(const TrackOf<T>& track, Field field)
{
    float largest = 0.0f;
    for (const T& feature : track.features())
    {
        largest = std::max(largest, field(feature));
    }
    return largest;
}

} // namespace

void TrackDrawer::Bar(const DebugLane& lane, float time, float fraction, std::vector<DebugRect>& out) const
{
    DebugRect rect;
    // Centres the bar on its time, so half of it can reach past the lane's edge.
    rect.x = lane.XOf(time) - kBarWidth / 2.0f;
    rect.y = lane.y;
    rect.width = kBarWidth;
    // The clamp keeps a bar within its lane and gives a negative fraction no height.
    rect.height = lane.height * std::clamp(fraction, 0.0f, 1.0f);
    rect.color = color;
    out.push_back(rect);
}

void OnsetDrawer::Draw(const RhythmData& data, const DebugLane& lane, std::vector<DebugRect>& out) const
{
    const auto* track = Find<Onset>(data);
    if (track == nullptr)
    {
        return;
    }
    // Taken over the whole track rather than the visible part, so a bar keeps its height while the
    // view scrolls.
    const float strongest = Largest(*track, [](const Onset& o) { return o.strength; });
    std::vector<Onset> shown;
    track->GetFeatures(shown, lane.start, lane.end);
    for (const Onset& onset : shown)
    {
        // When no strength is above 0 there is nothing to scale by, so each bar fills the lane
        // instead of dividing by 0.
        Bar(lane, onset.timestamp, strongest > 0.0f ? onset.strength / strongest : 1.0f, out);
    }
}

void ChromaDrawer::Draw(const RhythmData& data, const DebugLane& lane, std::vector<DebugRect>& out) const
{
    const auto* track = Find<Chroma>(data);
    if (track == nullptr)
    {
        return;
    }
    const float row = lane.height / static_cast<float>(kPitchClasses);
    std::vector<Chroma> shown;
    // Also finds notes that began before the lane's start and still sound in it, which a lookup by
    // start time alone would miss.
    track->GetIntersectingFeatures(shown, lane.start, lane.end);
    for (const Chroma& note : shown)
    {
        const int pitch = static_cast<int>(note.note);
        // A class outside 0 to 11 would land outside this lane, so it is skipped.
        if (pitch < 0 || pitch >= kPitchClasses)
        {
            continue;
        }
        const float from = lane.XOf(std::max(note.timestamp, lane.start));
        const float to = lane.XOf(std::min(note.timestamp + note.length, lane.end));
        DebugRect rect;
        rect.x = from;
        rect.y = lane.y + static_cast<float>(pitch) * row;
        // A very short note still gets a width of 1 and stays visible.
        rect.width = std::max(to - from, 1.0f);
        rect.height = row;
        rect.color = color;
        out.push_back(rect);
    }
}

void ValueDrawer::Draw(const RhythmData& data, const DebugLane& lane, std::vector<DebugRect>& out) const
{
    const auto* track = Find<Value>(data);
    if (track == nullptr)
    {
        return;
    }
    // Sizes ignore the sign, so -3 and 3 draw the same bar.
    const float largest = Largest(*track, [](const Value& v) { return std::abs(v.value); });
    std::vector<Value> shown;
    track->GetFeatures(shown, lane.start, lane.end);
    for (const Value& value : shown)
    {
        Bar(lane, value.timestamp, largest > 0.0f ? std::abs(value.value) / largest : 1.0f, out);
    }
}

void DebugDrawer::Redraw()
{
    // Cleared before the early return, so losing the player or its data also removes the old
    // picture.
    rects.clear();
    const RhythmPlayer* target = player.Get();
    if (target == nullptr || !target->rhythmData)
    {
        return;
    }
    DebugLane lane;
    lane.x = padding;
    lane.width = width - 2.0f * padding;
    lane.height = height;
    lane.start = target->time() - SecondsShown / 2.0f;
    lane.end = lane.start + SecondsShown;
    int lanes = 0;
    for (const TrackDrawer* drawer : gameObject().GetComponents<TrackDrawer>())
    {
        if (!drawer->enabled())
        {
            continue;
        }
        // Only enabled drawers are counted, so a disabled one leaves no gap. With the defaults the
        // second lane starts at 8 + 48 = 56.
        lane.y = padding + static_cast<float>(lanes) * (height + padding);
        drawer->Draw(*target->rhythmData, lane, rects);
        ++lanes;
    }
    DebugRect now;
    // The player's time is the middle of the range: with the defaults 8 + 784 / 2 = 400, so the
    // line starts at 399.
    now.x = lane.XOf(target->time()) - kBarWidth / 2.0f;
    now.y = padding;
    now.width = kBarWidth;
    // The gap above the last lane is taken off: three lanes give 3 x 48 - 8 = 136. Without lanes
    // this would be -8, hence the lower bound of 0.
    now.height = std::max(static_cast<float>(lanes) * (height + padding) - padding, 0.0f);
    now.color = lineColor;
    rects.push_back(now);
}

void DebugDrawer::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(player);
}

} // namespace BeatLoom

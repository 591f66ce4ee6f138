#pragma once
// The debug view of a RhythmPlayer's data: one lane of rectangles per track
// around the playing time.
//
// DebugDrawer sits on an object with one TrackDrawer per track to show; each
// late frame it rebuilds `rectangles`, in canvas units from its own
// bottom-left corner, for the renderer (or a test) to draw:
// - lane i (the i-th enabled TrackDrawer of the object, in component order)
//   spans x = padding .. width - padding and y = padding + i x (height +
//   padding) .. + height;
// - a lane shows SecondsShown seconds of the clip, the player's time in its
//   middle: a feature at time t sits at x = lane start + (t - (time -
//   SecondsShown / 2)) / SecondsShown x lane width;
// - after the lanes comes the now line: 2 units wide at the lanes' middle,
//   over every lane.
// Without a player or data there are no rectangles.
//
// The drawers, by feature type (the features of the track named trackName):
// - OnsetDrawer: a bar 2 wide per onset, as high as its strength over the
//   track's strongest (the whole lane for the strongest);
// - ChromaDrawer: a bar from a note's start to its end, in the lane's
//   twelfth of its pitch class (A at the bottom), clipped to the lane;
// - ValueDrawer: a bar 2 wide per value, as high as its size over the
//   track's largest size.
#include "music/beatloom/RhythmData.h"
#include "music/beatloom/RhythmPlayer.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

#include <string>
#include <vector>

namespace BeatLoom
{

struct DebugRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Platform::Color color = Platform::Color::White();
};

// Where one track is drawn and which stretch of the clip it shows.
struct DebugLane
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float start = 0.0f;
    float end = 0.0f;

    float XOf(float time) const { return x + (time - start) / (end - start) * width; }
};

class TrackDrawer : public Platform::Component
{
public:
    std::string trackName;
    Platform::Color color = Platform::Color::White();

    // Appends the rectangles of the track's features in the lane.
    virtual void Draw(const RhythmData& data, const DebugLane& lane, std::vector<DebugRect>& out) const = 0;

protected:
    // The data's first track of this name and type.
    template <typename T> const TrackOf<T>* Find(const RhythmData& data) const
    {
        for (const auto& track : data.tracks)
        {
            if (const auto* typed = dynamic_cast<const TrackOf<T>*>(track.get());
                typed != nullptr && typed->name == trackName)
            {
                return typed;
            }
        }
        return nullptr;
    }
    // A bar 2 wide at time, height x fraction (0..1) high.
    void Bar(const DebugLane& lane, float time, float fraction, std::vector<DebugRect>& out) const;
};

class OnsetDrawer : public TrackDrawer
{
public:
    void Draw(const RhythmData& data, const DebugLane& lane, std::vector<DebugRect>& out) const override;
};

class ChromaDrawer : public TrackDrawer
{
public:
    void Draw(const RhythmData& data, const DebugLane& lane, std::vector<DebugRect>& out) const override;
};

class ValueDrawer : public TrackDrawer
{
public:
    void Draw(const RhythmData& data, const DebugLane& lane, std::vector<DebugRect>& out) const override;
};

class DebugDrawer : public Platform::Component
{
public:
    static constexpr float SecondsShown = 4.0f;

    Platform::Handle<RhythmPlayer> player;
    float width = 800.0f;
    // Of one lane.
    float height = 40.0f;
    float padding = 8.0f;
    Platform::Color lineColor = Platform::Color::White();

    const std::vector<DebugRect>& rectangles() const { return rects; }
    // Rebuilds rectangles now (OnLateFrame does it every frame).
    void Redraw();

protected:
    void OnLateFrame() override { Redraw(); }
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    std::vector<DebugRect> rects;
};

} // namespace BeatLoom

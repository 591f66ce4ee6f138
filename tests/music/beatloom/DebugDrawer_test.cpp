// The debug drawers' rectangles for a player standing at time 0 (the lanes
// show -2 s .. 2 s).
#include "music/beatloom/DebugDrawer.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace BeatLoom;

// The player is given no audio source, so its time stays at 0. The three tracks hold features that
// lie inside the visible four seconds, cross their left edge or fall outside them.
class DebugDrawerTest : public TestSupport::EngineFixture
{
protected:
    DebugDrawerTest()
    {
        auto onsets = OnsetTrack::Create("Onsets");
        // The onset at 3 s lies outside the visible range but still sets the scale, since
        // strengths are drawn against the strongest onset of the track: strength 2 of 8 in a lane
        // 24 high gives a bar of 24 x 2 / 8 = 6.
        for (auto [t, s] : {std::pair{-1.0f, 2.0f}, {1.0f, 4.0f}, {3.0f, 8.0f}})
        {
            Onset o;
            o.timestamp = t;
            o.strength = s;
            onsets->Add(o);
        }
        auto chroma = ChromaTrack::Create("Chroma");
        Chroma held;
        // The note runs from -3 s to 1 s, so its start is cut off at the left edge and 3 s of its
        // 4 s are drawn.
        held.timestamp = -3.0f;
        held.length = 4.0f;
        held.note = Note::C;
        chroma->Add(held);
        Chroma late;
        late.timestamp = 1.5f;
        late.length = 0.25f;
        late.note = Note::GSHARP;
        chroma->Add(late);
        auto volume = ValueTrack::Create("Volume");
        Value v;
        v.timestamp = 0.0f;
        // A negative value tests that bars are sized by magnitude: -3 against a largest value of 6
        // gives half the lane height, not a bar below the lane.
        v.value = -3.0f;
        volume->Add(v);
        v.timestamp = 1.0f;
        v.value = 6.0f;
        volume->Add(v);

        auto& playerObject = scene().CreateObject("Player");
        player = playerObject.AddComponent<RhythmPlayer>();
        player->rhythmData = RhythmData::Create("song", {onsets, chroma, volume});

        auto& object = scene().CreateObject("Debug");
        drawer = object.AddComponent<DebugDrawer>();
        drawer->player = Platform::Handle<RhythmPlayer>(player);
        drawer->width = 416.0f; // 400 units of lane: 100 per second
        drawer->height = 24.0f;
        drawer->padding = 8.0f;
        onsetDrawer = object.AddComponent<OnsetDrawer>();
        onsetDrawer->trackName = "Onsets";
        chromaDrawer = object.AddComponent<ChromaDrawer>();
        chromaDrawer->trackName = "Chroma";
        valueDrawer = object.AddComponent<ValueDrawer>();
        valueDrawer->trackName = "Volume";
        engine.Load();
    }

    RhythmPlayer* player = nullptr;
    DebugDrawer* drawer = nullptr;
    OnsetDrawer* onsetDrawer = nullptr;
    ChromaDrawer* chromaDrawer = nullptr;
    ValueDrawer* valueDrawer = nullptr;
};

struct Expected
{
    std::string what;
    float x;
    float y;
    float width;
    float height;
};

// Compares by index, so the order of drawing is checked too: lanes from top to bottom, and the now
// line last.
void ExpectRects(const std::vector<DebugRect>& got, const std::vector<Expected>& expected)
{
    // A failed ASSERT returns from this helper alone, not from the calling test. It is needed here
    // because the loop indexes both vectors with the same i.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE(expected[i].what);
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(got[i].width, expected[i].width);
        EXPECT_FLOAT_EQ(got[i].height, expected[i].height);
    }
}

// Bars are 2 wide and centred on their time, so -1 s, at x 108, starts at 107. Chroma rows are 24
// / 12 = 2 high, with C in row 3 and G sharp in row 11. The now line spans 3 x 24 + 2 x 8 = 88.
TEST_F(DebugDrawerTest, LanesHoldTheFeaturesAroundThePlayersTime)
{
    Frames(1);
    // Lane x: 8 + (t + 2) x 100; lanes at y 8, 40, 72, 24 high.
    ExpectRects(drawer->rectangles(),
                {
                    {"onset at -1 s, strength 2 of 8", 107.0f, 8.0f, 2.0f, 6.0f},
                    {"onset at 1 s, strength 4 of 8", 307.0f, 8.0f, 2.0f, 12.0f},
                    {"C held from -3 s, clipped at -2 s", 8.0f, 40.0f + 3.0f * 2.0f, 300.0f, 2.0f},
                    {"G sharp from 1.5 s for 0.25 s", 358.0f, 40.0f + 11.0f * 2.0f, 25.0f, 2.0f},
                    {"value -3 of 6 at 0 s", 207.0f, 72.0f, 2.0f, 12.0f},
                    {"value 6 at 1 s", 307.0f, 72.0f, 2.0f, 24.0f},
                    {"now line over three lanes", 207.0f, 8.0f, 2.0f, 88.0f},
                });
}

// Contrasts two ways of showing nothing: a disabled drawer takes no lane, while an enabled one
// whose track is not found keeps its place. The values therefore start at 8 + 24 + 8 = 40.
TEST_F(DebugDrawerTest, DisabledDrawerGivesUpItsLane)
{
    chromaDrawer->SetEnabled(false);
    onsetDrawer->trackName = "Missing";
    Frames(1);
    // The onset lane stays but is empty; the value lane moves up to the second place.
    ExpectRects(drawer->rectangles(), {
                                          {"value -3 of 6 at 0 s", 207.0f, 40.0f, 2.0f, 12.0f},
                                          {"value 6 at 1 s", 307.0f, 40.0f, 2.0f, 24.0f},
                                          {"now line over two lanes", 207.0f, 8.0f, 2.0f, 56.0f},
                                      });
}

TEST_F(DebugDrawerTest, NoDataNoRectangles)
{
    player->rhythmData = nullptr;
    Frames(1);
    EXPECT_TRUE(drawer->rectangles().empty());
    drawer->player = nullptr;
    // Redraw is called directly here, so the missing player is handled without a frame being run.
    drawer->Redraw();
    EXPECT_TRUE(drawer->rectangles().empty());
}

} // namespace

// The rhythm player on the headless audio device (48 kHz, following the
// engine's 1/60 s frames), its targets and the event provider.
#include "music/beatloom/RhythmEventProvider.h"
#include "music/beatloom/RhythmPlayer.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "tests/support/AudioClips.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using namespace BeatLoom;

// Records every interval and reset it is handed.
class RecordingTarget : public RhythmTarget
{
public:
    // One entry is stored for each call, so the size of the vector also tells how many times the
    // player handed out an interval.
    void Process(const RhythmData&, float start, float end) override { intervals.emplace_back(start, end); }
    void Reset() override { ++resets; }

    std::vector<std::pair<float, float>> intervals;
    int resets = 0;
};

// Builds one onset for each given time and a single beat at 1 s. The beat track is there even when
// no times are given, so the data itself is never null.
std::shared_ptr<RhythmData> OnsetData(const std::vector<float>& times)
{
    auto onsets = OnsetTrack::Create("Onsets");
    for (float t : times)
    {
        Onset onset;
        onset.timestamp = t;
        onset.strength = t;
        onsets->Add(onset);
    }
    auto beats = BeatTrack::Create("Beats");
    Beat beat;
    beat.timestamp = 1.0f;
    beats->Add(beat);
    return RhythmData::Create("song", {onsets, beats});
}

// The constructor wires up the objects but does not load the engine. That is left to Start, so a
// test can first add components and register callbacks.
class RhythmPlayerTest : public TestSupport::EngineFixture
{
protected:
    RhythmPlayerTest()
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        auto& object = scene().CreateObject("Player");
        source = object.AddComponent<Platform::AudioSource>();
        player = object.AddComponent<RhythmPlayer>();
        player->audioSource = Platform::Handle<Platform::AudioSource>(source);
        auto& targets = scene().CreateObject("Targets");
        target = targets.AddComponent<RecordingTarget>();
        target->player = Platform::Handle<RhythmPlayer>(player);
        // The ids belong to handlers that capture this, so the counters are updated directly in
        // the fixture.
        loadedId = player->SongLoaded.Add([this] { ++loaded; });
        endedId = player->SongEnded.Add([this] { ++ended; });
    }
    // The device is shared by the whole program. This body runs before the base fixture is
    // destroyed, so the device is taken away while the scene still exists.
    ~RhythmPlayerTest() override { Platform::Audio::SetDevice(nullptr); }

    // Installs a clip of seconds with data and plays it from the start.
    void Start(float seconds, std::shared_ptr<RhythmData> data = OnsetData({}))
    {
        player->rhythmData = std::move(data);
        player->SetAudioClip(TestSupport::LevelClip(0.1f, 48000, static_cast<int>(seconds * 48000.0f)));
        engine.Load();
        // One frame passes between loading and Play, so that the player has taken up the new clip
        // before it starts.
        Frames(1);
        player->Play();
    }

    Platform::AudioSource* source = nullptr;
    RhythmPlayer* player = nullptr;
    RecordingTarget* target = nullptr;
    int loaded = 0;
    int ended = 0;
    Platform::EventId loadedId = 0;
    Platform::EventId endedId = 0;
};

TEST_F(RhythmPlayerTest, IntervalsFollowTheSourceWithoutGapsOrOverlaps)
{
    Start(10.0f);
    EXPECT_EQ(loaded, 1);
    Frames(120);
    // The count is well below 120 because a frame in which the clock does not move hands out no
    // interval; the loop below requires each one to be longer than zero.
    ASSERT_GT(target->intervals.size(), 100u);
    EXPECT_EQ(target->intervals.front().first, 0.0f);
    for (std::size_t i = 1; i < target->intervals.size(); ++i)
    {
        // Exact equality is intended, as the end of one interval must be reused as the start of
        // the next. A gap would lose a feature and an overlap would report it twice.
        EXPECT_EQ(target->intervals[i].first, target->intervals[i - 1].second);
        EXPECT_GT(target->intervals[i].second, target->intervals[i].first);
    }
    EXPECT_EQ(target->intervals.back().second, player->time());
    // Between frames the two times are equal. They differ while the targets are being called,
    // which is when the event provider test reads them.
    EXPECT_EQ(player->prevTime(), player->time());
    // Two seconds of frames; the device's blocks keep the clock within one frame of them.
    EXPECT_NEAR(player->time(), 2.0f, 1.0f / 60.0f + 0.011f);
    EXPECT_NEAR(player->time(), source->time(), 1.0f / 60.0f + 0.011f);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ended, 0);
}

TEST_F(RhythmPlayerTest, PitchSpeedsTheClock)
{
    Start(10.0f);
    player->SetPitch(2.0f);
    Frames(60);
    EXPECT_NEAR(player->time(), 2.0f, 0.05f);
}

// From about 3 s the source goes back 2 s, which is far enough to count as a jump. The targets are
// reset and the clock follows, but no interval is given for that frame, since it would run
// backwards.
TEST_F(RhythmPlayerTest, JumpBackResetsAndTheNextIntervalStartsThere)
{
    Start(10.0f);
    Frames(180);
    // Starting may already have caused resets, so the test counts from here instead of from zero.
    const int resetsBefore = target->resets;
    const std::size_t intervalsBefore = target->intervals.size();
    source->SetTime(1.0f);
    Frames(1);
    EXPECT_EQ(target->resets, resetsBefore + 1);
    // The jump itself is no interval.
    EXPECT_EQ(target->intervals.size(), intervalsBefore);
    EXPECT_NEAR(player->time(), 1.0f, 0.02f);
    Frames(1);
    ASSERT_EQ(target->intervals.size(), intervalsBefore + 1);
    EXPECT_NEAR(target->intervals.back().first, 1.0f, 0.02f);
}

// A step back of 0.3 s is treated as jitter of the source. The clock stands still rather than
// going back, so stretches already handed out are not given to the targets again.
TEST_F(RhythmPlayerTest, SmallStepBackHoldsTheClockWithoutReset)
{
    Start(10.0f);
    Frames(120);
    const int resetsBefore = target->resets;
    const float before = player->time();
    source->SetTime(before - 0.3f);
    Frames(1);
    EXPECT_EQ(target->resets, resetsBefore);
    EXPECT_EQ(player->time(), before);
}

TEST_F(RhythmPlayerTest, EndOfClipProcessesTheLastStretchAndRaisesSongEnded)
{
    Start(1.0f);
    // 90 frames are 1.5 s, well past the end of the 1 s clip.
    Frames(90);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(player->isPlaying());
    ASSERT_FALSE(target->intervals.empty());
    // The final interval must end exactly at the clip's length, although the source has stopped by
    // then. Otherwise features in the last fraction of a frame would be missed.
    EXPECT_EQ(target->intervals.back().second, 1.0f);
    Frames(10);
    // Ten more frames with the source stopped must not raise the event again.
    EXPECT_EQ(ended, 1);
}

TEST_F(RhythmPlayerTest, PauseStopsIntervalsAndStopRewinds)
{
    Start(10.0f);
    Frames(30);
    player->Pause();
    const std::size_t paused = target->intervals.size();
    Frames(30);
    EXPECT_EQ(target->intervals.size(), paused);
    // A paused source is not playing either, so the player must tell a pause from the end of the
    // clip. The same holds for Stop below.
    EXPECT_EQ(ended, 0);
    player->UnPause();
    Frames(5);
    EXPECT_GT(target->intervals.size(), paused);
    const int resetsBefore = target->resets;
    player->Stop();
    // No frame runs after Stop, so both the rewind and the reset have to happen within the call
    // itself.
    EXPECT_EQ(player->time(), 0.0f);
    EXPECT_EQ(target->resets, resetsBefore + 1);
    EXPECT_EQ(ended, 0);
}

TEST_F(RhythmPlayerTest, NewClipRaisesSongLoadedAndStartsAtZero)
{
    Start(10.0f);
    Frames(60);
    const int resetsBefore = target->resets;
    player->SetAudioClip(TestSupport::LevelClip(0.1f, 48000, 48000, 1, "other"));
    Frames(1);
    // The first of the two was raised for the clip installed by Start.
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(target->resets, resetsBefore + 1);
    EXPECT_EQ(player->time(), 0.0f);
    // Playback does not carry over to the new clip, although the old one was playing; Play has to
    // be called again.
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(RhythmPlayerTest, DisabledTargetGetsNothing)
{
    Start(10.0f);
    Frames(10);
    target->SetEnabled(false);
    const std::size_t before = target->intervals.size();
    Frames(10);
    EXPECT_EQ(target->intervals.size(), before);
    target->SetEnabled(true);
    Frames(1);
    // Exactly one more interval: what passed while the target was disabled is not handed over
    // later, so a target can see a gap after being enabled again.
    EXPECT_EQ(target->intervals.size(), before + 1);
}

TEST_F(RhythmPlayerTest, EventProviderCallsBackOnceAFeatureShiftedByTheOffset)
{
    const std::vector<float> times = {0.5f, 1.0f, 1.5f, 2.5f};
    auto& object = scene().CreateObject("Events");
    auto* provider = object.AddComponent<RhythmEventProvider>();
    provider->player = Platform::Handle<RhythmPlayer>(player);
    // A positive offset reports early. The onset at 0.5 s is due when the player's clock reaches
    // 0.25 s, and the one at 2.5 s at 2.25 s.
    provider->offset = 0.25f;
    struct Call
    {
        float timestamp;
        float prevTime;
        float time;
    };
    std::vector<Call> calls;
    const int id =
        provider->Register<Onset>("Onsets",
                                  [&](const std::vector<Onset>& onsets)
                                  {
                                      for (const Onset& o : onsets)
                                      {
                                          calls.push_back({o.timestamp, player->prevTime(), player->time()});
                                      }
                                  });
    int wrongType = 0;
    int wrongName = 0;
    // A callback needs both the name and the feature type to match its track. These two get one of
    // them wrong each and must stay silent without disturbing the valid ones.
    provider->Register<Beat>("Onsets", [&](const std::vector<Beat>&) { ++wrongType; });
    provider->Register<Onset>("Beats", [&](const std::vector<Onset>&) { ++wrongName; });
    int beats = 0;
    provider->Register<Beat>("Beats",
                             [&](const std::vector<Beat>& b) { beats += static_cast<int>(b.size()); });

    Start(10.0f, OnsetData(times));
    // Two seconds: the onset at 2.5 s is not due yet.
    Frames(120);
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].timestamp, times[i]);
        // Reported in the frame whose interval, shifted by the offset, holds it.
        EXPECT_LE(calls[i].prevTime + 0.25f, times[i]);
        EXPECT_GT(calls[i].time + 0.25f, times[i]);
    }
    EXPECT_EQ(beats, 1);
    EXPECT_EQ(wrongType, 0);
    EXPECT_EQ(wrongName, 0);

    EXPECT_TRUE(provider->Unregister<Onset>("Onsets", id));
    // The registration is already gone, so a second removal reports false. The next line gets
    // false for an id that was not registered for beats.
    EXPECT_FALSE(provider->Unregister<Onset>("Onsets", id));
    EXPECT_FALSE(provider->Unregister<Beat>("Onsets", id + 10));
    // This takes the clock to about 3 s, past the 2.25 s at which the last onset was due. The
    // unchanged count is therefore the result of unregistering.
    Frames(60);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(beats, 1);
}

TEST_F(RhythmPlayerTest, EventProviderWithNegativeOffsetReportsLate)
{
    auto& object = scene().CreateObject("Events");
    auto* provider = object.AddComponent<RhythmEventProvider>();
    provider->player = Platform::Handle<RhythmPlayer>(player);
    provider->offset = -0.5f;
    std::vector<float> at;
    // Counts calls, not onsets, so the size of 1 below also shows that no call is made with an
    // empty list.
    provider->Register<Onset>("Onsets", [&](const std::vector<Onset>&) { at.push_back(player->time()); });
    Start(10.0f, OnsetData({0.5f}));
    Frames(90);
    ASSERT_EQ(at.size(), 1u);
    // The onset at 0.5 s is due once the clock less 0.5 s passes it, at 1 s. It may come up to a
    // frame and a device block late, but never early.
    EXPECT_NEAR(at[0], 1.0f, 1.0f / 60.0f + 0.011f);
    EXPECT_GE(at[0], 1.0f);
}

} // namespace

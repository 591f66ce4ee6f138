/*
 * Drives the static music calls on a headless audio device and checks volume, pitch, position and
 * answers frame by frame. The fixture builds a scene with an audio source and its manager, and a
 * frame lasts 1/60 s, so delays and fades can be asserted as frame counts. The usual order is to
 * write preferences, build the scene, install a clip, call play, pause, stop or fade, and step
 * frames until the answer is due. The installed clip and the latency are static and outlive a
 * test, so the set-up clears them. One test runs without a manager to cover the fallbacks.
 */
#include "music/MusicManager.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Time.h"
#include "tests/support/AudioClips.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace Platform;
using TestSupport::LevelClip;

namespace
{

// The music object with its source and manager, and optionally the music
// toggle and the latency slider of the settings screen.
class MusicManagerTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        DataFolder::SetPath(data.Path());
        // A clip left over from an earlier test would be kept by an Init with the same name, so
        // the statics are reset here.
        MusicManager::audioClip = nullptr;
        MusicManager::latency = 0.0f;
    }
    void TearDown() override
    {
        // The temporary folder is a member and still exists at this point, so the path is cleared
        // before the folder goes.
        Audio::SetDevice(nullptr);
        DataFolder::SetPath({});
    }

    // The device is set before an AudioSource is added, and the scene is loaded last, once the
    // manager's handles are filled. A preference the manager should pick up has to be written
    // before this call. A part left out gives the manager a handle made from null.
    void Build(bool withToggle = true, bool withSlider = true, HeadlessAudioSettings settings = {})
    {
        Audio::SetDevice(std::make_shared<HeadlessAudioDevice>(settings));
        if (withToggle)
        {
            auto& toggleObject = scene().CreateObject("MusicToggle");
            toggleObject.AddComponent<Platform::Toggle>();
            toggle = toggleObject.AddComponent<UIToggle>();
        }
        if (withSlider)
        {
            auto& sliderObject = scene().CreateObject("LatencySlider");
            sliderObject.AddComponent<Platform::Slider>();
            slider = sliderObject.AddComponent<UISlider>();
        }
        auto& music = scene().CreateObject("Music");
        source = music.AddComponent<AudioSource>();
        auto* manager = music.AddComponent<MusicManager>();
        manager->musicToggle = Handle<UIToggle>(toggle);
        manager->latencySlider = Handle<UISlider>(slider);
        engine.Load();
    }

    // A clip installed without auto-play.
    std::shared_ptr<AudioClip> Install(const std::string& name = "song", float seconds = 20.0f)
    {
        // The default 20 s at 48000 samples per second is 960000 samples. Init gets no callback,
        // so the answers a test records come from its later calls.
        auto clip = LevelClip(0.5f, 48000, static_cast<int>(seconds * 48000.0f), 1, name);
        MusicManager::Init(nullptr, clip, false, 0.0f);
        return clip;
    }

    // Records the answers of a callback with the frame they came in.
    struct Answers
    {
        std::vector<std::pair<bool, std::int64_t>> got;
        std::function<void(bool)> Callback()
        {
            // The callback keeps a pointer to this object, so an Answers has to live as long as a
            // call may still answer.
            return [this](bool ok)
            {
                got.emplace_back(ok, Time::frameCount());
            };
        }
    };

    TestSupport::TempFolder data;
    // Null until Build, and afterwards too when Build is told to leave the toggle or the slider
    // out.
    UIToggle* toggle = nullptr;
    UISlider* slider = nullptr;
    AudioSource* source = nullptr;
};

} // namespace

TEST_F(MusicManagerTest, PreRollStartsAfterTheDelayAndReportsPastTheLatency)
{
    // Written before Build because the manager reads it while the scene loads.
    Preferences::SetFloat("latency", 0.11f);
    Build();
    EXPECT_FLOAT_EQ(MusicManager::latency, 0.11f);
    Install();
    Frames(1);
    Answers answers;
    const std::int64_t called = Time::frameCount();
    MusicManager::Play(answers.Callback(), 2.0f, false, 0.5f, 0.5f);

    std::optional<std::int64_t> started;
    float lastTime = 0.0f;
    // lastTime is read before the step, so after the loop it holds the position one frame before
    // the answer. The limit of 200 frames ends the loop when no answer comes.
    while (answers.got.empty() && Time::frameCount() < called + 200)
    {
        lastTime = source->time();
        Frames(1);
        if (!started && source->isPlaying())
        {
            started = Time::frameCount();
            // The pre-roll is silent; the volume only rises after the answer.
            EXPECT_FLOAT_EQ(source->volume(), 0.0f);
        }
    }
    ASSERT_TRUE(started.has_value());
    // The delay of 0.5 s is 30 frames.
    EXPECT_EQ(*started - called, 30);
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_TRUE(answers.got[0].first);
    // Ready in the first frame whose position passes 2 s + latency.
    EXPECT_LE(lastTime, 2.11f);
    EXPECT_GT(source->time(), 2.11f);
    // The latency of 0.11 s is 6.6 frames: after 6 the position is 2.1, after 7 it is about 2.117,
    // the first past 2.11.
    EXPECT_EQ(answers.got[0].second - *started, 7);
    // Music on: the volume then fades up to the ceiling.
    Frames(30);
    EXPECT_NEAR(source->volume(), 0.75f, 1e-4f);
}

TEST_F(MusicManagerTest, ScheduledPlayWithoutSliderWaitsOnlyForTheStart)
{
    TestSupport::LogCapture log;
    Preferences::SetFloat("latency", 0.3f);
    Build(true, false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[MusicManager] latencySlider NOT FOUND!"));
    // Without a slider the stored 0.3 is not used, so the answer below waits for no latency.
    EXPECT_FLOAT_EQ(MusicManager::latency, 0.0f);
    Install();
    Answers answers;
    const std::int64_t called = Time::frameCount();
    MusicManager::Play(answers.Callback(), 1.0f, true, 0.5f, 0.0f);
    Frames(40);
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_TRUE(answers.got[0].first);
    // Scheduled 0.25 s (15 frames) ahead; the first frame played passes 1 s.
    EXPECT_EQ(answers.got[0].second - called, 16);
    EXPECT_TRUE(source->loop());
}

// One way for the pre-roll to fail: with never the device does not start, with sticks it starts
// but its position stands still. The message is the log text of the phase that gives up.
struct PreRollFailure
{
    const char* message;
    bool never;
    bool sticks;
};

class MusicManagerPreRollFailure : public MusicManagerTest, public testing::WithParamInterface<PreRollFailure>
{
};

TEST_P(MusicManagerPreRollFailure, ReportsFalseAfterFiveSeconds)
{
    const PreRollFailure& c = GetParam();
    HeadlessAudioSettings settings;
    settings.startNever = c.never;
    settings.positionSticks = c.sticks;
    Build(true, true, settings);
    Install();
    TestSupport::LogCapture log;
    Answers answers;
    MusicManager::Play(answers.Callback(), 1.0f, false, 0.5f, 0.0f);
    // 290 frames are 4.83 s, just short of the limit. The 40 after them reach 5.5 s, enough to
    // cover the scheduled start as well.
    Frames(290);
    EXPECT_TRUE(answers.got.empty());
    Frames(40);
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_FALSE(answers.got[0].first);
    EXPECT_TRUE(log.Contains(c.message));
    // A failed pre-roll does not fade the music in.
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Phases, MusicManagerPreRollFailure,
                         testing::Values(PreRollFailure{"Play Music failed!", true, false},
                                         PreRollFailure{"Play Music -> wait latency failed!", false, true}));

class MusicManagerUnPause : public MusicManagerTest, public testing::WithParamInterface<bool>
{
};

TEST_P(MusicManagerUnPause, FadesInOnlyWhileMusicIsOn)
{
    const bool musicOn = GetParam();
    Build();
    toggle->SetIsOn(musicOn);
    Install();
    Answers answers;
    MusicManager::Play(answers.Callback(), 0.0f, false, 0.5f, 0.0f);
    // Without a delay the start is scheduled 15 frames ahead and the answer follows a frame later,
    // so 20 frames are enough.
    Frames(20);
    ASSERT_EQ(answers.got.size(), 1u);
    MusicManager::Pause();
    Frames(5);
    EXPECT_FALSE(source->isPlaying());
    MusicManager::UnPause(1.0f);
    // The song resumes at once even with music off; only its volume depends on the toggle.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    Frames(30);
    // Half way through the 1 s fade the volume lies strictly between its ends. Comparing with
    // musicOn covers both cases: with music off it must not be in that range.
    EXPECT_EQ(source->volume() > 0.1f && source->volume() < 0.75f, musicOn);
    // Makes 61 frames in all, one more than the 60 of the fade.
    Frames(31);
    EXPECT_FLOAT_EQ(source->volume(), musicOn ? 0.75f : 0.0f);
    EXPECT_TRUE(source->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(MusicOnAndOff, MusicManagerUnPause, testing::Bool());

// The state of the source before Stop, the fade asked for, and the outcome. framesToAnswer is 0
// when the callback runs inside the call itself. stoppedAfter tells a real stop, which rewinds to
// 0, from a pause left alone.
struct StopCase
{
    const char* name;
    float volume;
    bool paused;
    float fade;
    int framesToAnswer;
    bool stoppedAfter;
};

class MusicManagerStop : public MusicManagerTest, public testing::WithParamInterface<StopCase>
{
};

TEST_P(MusicManagerStop, StopsAtOnceFadesOrOnlyAnswers)
{
    const StopCase& c = GetParam();
    Build();
    Install();
    // Away from 0, so that a position of 0 later on can only come from the stop.
    source->SetTime(3.0f);
    source->Play();
    source->SetVolume(c.volume);
    Frames(2);
    if (c.paused)
    {
        source->Pause();
    }
    int answers = 0;
    MusicManager::Stop([&answers] { ++answers; }, false, c.fade);
    // In the fading case 29 frames pass without an answer and the 30th, 0.5 s after the call,
    // brings it. With 0 no frame runs, and the answer must already be there. The later frames
    // check that it is not repeated.
    Frames(c.framesToAnswer > 0 ? c.framesToAnswer - 1 : 0);
    EXPECT_EQ(answers, c.framesToAnswer > 0 ? 0 : 1);
    Frames(1);
    EXPECT_EQ(answers, 1);
    Frames(5);
    EXPECT_EQ(answers, 1);
    // A stopped source is back at 0; the paused one keeps its place.
    EXPECT_EQ(source->time() == 0.0f, c.stoppedAfter);
    EXPECT_FALSE(source->isPlaying());
}

// The silent source stops at once in spite of its fade of 1 s, because there is nothing left to
// fade.
INSTANTIATE_TEST_SUITE_P(Cases, MusicManagerStop,
                         testing::Values(StopCase{"NoFade", 0.75f, false, 0.0f, 0, true},
                                         StopCase{"Silent", 0.0f, false, 1.0f, 0, true},
                                         StopCase{"PausedAudible", 0.75f, true, 1.0f, 0, false},
                                         StopCase{"Fading", 0.75f, false, 0.5f, 30, true}),
                         [](const testing::TestParamInfo<StopCase>& info)
                         { return std::string(info.param.name); });

TEST_F(MusicManagerTest, StopWithPitchLowersPitchWithTheVolumeThenRestores)
{
    Build();
    Install();
    source->SetVolume(0.75f);
    source->Play();
    Frames(1);
    bool done = false;
    MusicManager::Stop([&done] { done = true; }, true, 1.5f);
    // The fade of 1.5 s is 90 frames, so 89 are checked while it runs. The pitch takes the value
    // of the volume itself, so it drops from 1.0 to at most 0.75 at the first step.
    for (int i = 0; i < 89; ++i)
    {
        Frames(1);
        ASSERT_FLOAT_EQ(source->pitch(), source->volume());
        ASSERT_FALSE(done);
    }
    EXPECT_LT(source->volume(), 0.1f);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(source->isPlaying());
    // Both are put back once the source has stopped; a pitch left near 0 would slow down the next
    // song.
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
}

TEST_F(MusicManagerTest, InitOfAnotherClipFadesTheOldOutUnloadsItThenPlaysTheNew)
{
    Build();
    auto first = LevelClip(0.5f, 48000, 480000, 1, "first");
    Answers firstAnswers;
    MusicManager::Init(firstAnswers.Callback(), first, true, 0.0f);
    Frames(60);
    ASSERT_EQ(firstAnswers.got.size(), 1u);
    ASSERT_TRUE(source->isPlaying());

    auto second = LevelClip(0.25f, 48000, 480000, 1, "second");
    Answers secondAnswers;
    MusicManager::Init(secondAnswers.Callback(), second, true, 0.0f);
    // The old clip fades for 0.25 s before it goes.
    Frames(14);
    EXPECT_EQ(MusicManager::audioClip, first);
    EXPECT_TRUE(first->IsLoaded());
    // The 15th frame completes the 0.25 s. The swap and the unloading happen together, so the
    // source does not lose its clip's data while it is still fading.
    Frames(1);
    EXPECT_EQ(MusicManager::audioClip, second);
    EXPECT_EQ(source->clip(), second);
    EXPECT_FALSE(first->IsLoaded());
    // Leaves time for the new clip's own scheduled start and pre-roll, which come after the swap.
    Frames(30);
    ASSERT_EQ(secondAnswers.got.size(), 1u);
    EXPECT_TRUE(secondAnswers.got[0].first);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop());
}

TEST_F(MusicManagerTest, InitOfTheSameNameKeepsTheInstalledClip)
{
    Build();
    auto installed = Install("stage_1");
    // A different object of only 0.1 s: the name alone decides. The new clip is not installed, and
    // the answer is true before a frame has passed.
    auto again = LevelClip(0.5f, 48000, 4800, 1, "stage_1");
    Answers answers;
    MusicManager::Init(answers.Callback(), again, false, 0.0f);
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_TRUE(answers.got[0].first);
    EXPECT_EQ(MusicManager::audioClip, installed);
    EXPECT_EQ(source->clip(), installed);
    EXPECT_TRUE(installed->IsLoaded());
}

TEST_F(MusicManagerTest, FadeInWithMusicOffDoesNothingAndTheToggleFades)
{
    Build();
    Install();
    source->Play();
    source->SetVolume(0.0f);
    toggle->SetIsOn(false);
    bool called = false;
    // With music off the request is dropped along with its callback, so a caller cannot count on
    // an answer here.
    MusicManager::FadeIn([&called] { called = true; }, 0.75f, 0.1f);
    Frames(20);
    EXPECT_FALSE(called);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    // Switching music on fades in over 0.125 s, off fades out over 0.5 s.
    toggle->SetIsOn(true);
    // 0.125 s is 7.5 frames, so the eighth reaches the ceiling.
    Frames(8);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    toggle->SetIsOn(false);
    Frames(30);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    // Switching off only lowers the volume; the song runs on in silence.
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicManagerTest, SecondPlayCancelsTheFirstDelayedStart)
{
    Build();
    Install();
    Answers first;
    Answers second;
    MusicManager::Play(first.Callback(), 5.0f, false, 0.5f, 0.5f);
    Frames(10);
    MusicManager::Play(second.Callback(), 1.0f, false, 0.5f, 0.5f);
    // The first start was due 20 frames after the second call. Silence up to frame 29 shows that
    // it is gone, and the start on frame 30 that the second delay counts from its own call.
    Frames(29);
    EXPECT_FALSE(source->isPlaying());
    Frames(1);
    EXPECT_TRUE(source->isPlaying());
    Frames(40);
    EXPECT_TRUE(first.got.empty());
    ASSERT_EQ(second.got.size(), 1u);
    // Started from 1.0 s, the position is about 1.67 s by now; from the first call's 5.0 s it
    // would be past 5.
    EXPECT_LT(source->time(), 3.0f);
}

TEST_F(MusicManagerTest, NegativeStartPositionPlaysFromTheStart)
{
    Build();
    Install();
    Answers answers;
    MusicManager::Play(answers.Callback(), -0.4f, false, 0.5f, 0.5f);
    Frames(32);
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_TRUE(answers.got[0].first);
    // The source starts on frame 30 at position 0 and has moved on by two frames.
    EXPECT_NEAR(source->time(), 2.0f / 60.0f, 1e-4f);
}

TEST_F(MusicManagerTest, LatencySliderWritesThePreference)
{
    Build();
    // The slider's value is scaled before use: 0.3 * 0.5 = 0.15 is both the latency and the stored
    // preference. The default of -1 below would show a preference that was not written.
    slider->scaleValue = 0.5f;
    slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(MusicManager::latency, 0.15f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("latency", -1.0f), 0.15f);
}

TEST(MusicManagerAlone, CallsWithoutAManagerFail)
{
    TestSupport::LogCapture log;
    // Starts as true, so that false can only come from the callback, which runs inside the call.
    bool answer = true;
    MusicManager::Play([&answer](bool ok) { answer = ok; }, 0.0f, false, 0.5f, 0.0f);
    EXPECT_FALSE(answer);
    EXPECT_EQ(MusicManager::AudioSourceReal(), nullptr);
    // Without a manager the ceiling is 1.0 instead of the 0.75 seen in the other tests, and music
    // counts as on.
    EXPECT_FLOAT_EQ(MusicManager::MaxVolume(), 1.0f);
    EXPECT_TRUE(MusicManager::IsOn());
    EXPECT_FALSE(MusicManager::IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[MusicManager]"));
}

// A start below 0 is silence before the song: the pre-roll runs as from 0,
// the resume holds the song back for the rest, a pause keeps what is left
// of the hold, and the fade-in waits for the song.
TEST_F(MusicManagerTest, NegativeStartHoldsTheSongAfterTheResume)
{
    Build();
    Install();
    Answers answers;
    MusicManager::Play(answers.Callback(), -0.5f, false, 0.5f, 0.0f);
    for (int frame = 0; frame < 60 && answers.got.empty(); ++frame)
    {
        Frames(1);
    }
    ASSERT_EQ(answers.got.size(), 1u);
    ASSERT_TRUE(answers.got[0].first);
    MusicManager::Pause();
    // Where the pre-roll left the song; the check after the resume is made relative to this.
    const float preRolled = source->time();
    EXPECT_NEAR(preRolled, 1.0f / 60.0f, 1e-4f) << "pre-rolled as from 0";

    MusicManager::UnPause(1.0f);
    Frames(12);
    EXPECT_FALSE(source->isPlaying()) << "0.2 s of the 0.5 s hold";
    MusicManager::Pause();
    // A second spent paused must not use up any of the 0.3 s still to hold.
    Frames(60);
    MusicManager::UnPause(1.0f);
    int held = 0;
    // The volume is checked in each held frame, as a fade counted from the resume would already be
    // rising.
    while (!source->isPlaying() && held < 60)
    {
        EXPECT_FLOAT_EQ(source->volume(), 0.0f);
        Frames(1);
        ++held;
    }
    EXPECT_NEAR(held, 18, 1) << "the pause kept the rest of the hold, 0.3 s";
    // With held at 18, the song is now 48 / 60 - 0.3 = 0.5 s past preRolled, and its fade of 1 s
    // is about half done.
    Frames(30);
    // The song went on from where it was paused, 0.3 s after the resume.
    EXPECT_NEAR(source->time(), preRolled + static_cast<float>(held + 30) / 60.0f - 0.3f, 1e-3f);
    EXPECT_GT(source->volume(), 0.0f);
    EXPECT_LT(source->volume(), MusicManager::MaxVolume()) << "the fade-in began with the song";
}

TEST_F(MusicManagerTest, StopAndCancelPlayDropWhatAPlayLeftPending)
{
    Build();
    Install();
    // Stop during a hold: the held song never starts.
    Answers answers;
    MusicManager::Play(answers.Callback(), -1.0f, false, 0.5f, 0.0f);
    Frames(30);
    MusicManager::Pause();
    MusicManager::UnPause(0.0f);
    MusicManager::Stop(nullptr, false, 1.5f);
    // The resume began a hold of 1 s, or 60 frames. After 90 the song would be playing if the hold
    // had outlived the stop.
    Frames(90);
    EXPECT_FALSE(source->isPlaying());

    // CancelPlay during the delay and during the pre-roll: no start, no
    // answer, no failure logged.
    MusicManager::latency = 0.2f;
    // The delay of 0.5 s ends on frame 30, and the latency of 0.2 s takes at least 12 frames more.
    // Frame 10 is thus inside the delay and frame 36 inside the pre-roll.
    for (int framesIn : {10, 36})
    {
        TestSupport::LogCapture log;
        Answers cancelled;
        MusicManager::Play(cancelled.Callback(), 0.0f, false, 0.5f, 0.5f);
        Frames(framesIn);
        EXPECT_EQ(source->isPlaying(), framesIn > 30);
        MusicManager::CancelPlay();
        // 400 frames go past the limit of 5 s, so a pre-roll still waiting would log its failure
        // and answer false.
        Frames(400);
        EXPECT_FALSE(source->isPlaying()) << framesIn;
        EXPECT_TRUE(cancelled.got.empty()) << framesIn;
        EXPECT_TRUE(log.Entries().empty()) << framesIn;
    }
}

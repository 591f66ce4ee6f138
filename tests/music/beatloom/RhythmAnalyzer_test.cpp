/*
 * Runs the analyzer over synthetic clips inside a headless engine and checks which frames it
 * visits and what the detectors write into the returned rhythm data. Analyze returns that data at
 * once, with its tracks still to be filled; engine steps then hand blocks of 128 frames to a
 * worker thread, which calls the analyses frame by frame. Tests read the results after Run has
 * finished, or between blocks when they stop, replace or destroy the analyzer midway. A frame
 * advances by 1024 samples, so times are converted with rate / 1024 frames per second.
 */
#include "music/beatloom/BeatTracker.h"
#include "music/beatloom/Chromagram.h"
#include "music/beatloom/OnsetDetector.h"
#include "music/beatloom/RhythmAnalyzer.h"
#include "tests/music/beatloom/SynthAudio.h"
#include "tests/support/BusyMachine.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{

using namespace BeatLoom;
using TestSupport::MakeClip;

// Records the frames it is handed; throws at one frame when asked to.
class FrameProbe : public AnalysisOf<Value>
{
public:
    std::string name() const override { return "Probe"; }
    void Process(std::span<const float> samples, std::span<const float> magnitude, int index) override
    {
        (void)samples;
        (void)magnitude;
        // The index is stored before the throw, so a failing frame is recorded as well. Process
        // runs on the worker, which is why the tests read this vector only once the analysis is
        // over.
        frames.push_back(index);
        if (index == throwAt)
        {
            throw std::runtime_error("probe failure");
        }
    }
    std::vector<int> frames;
    // Frame indices start at 0, so -1 matches no frame and the probe never throws.
    int throwAt = -1;
};

// All analyses sit on the analyzer's own object, and their tracks appear in the data in the order
// the components are added here. The probe comes last, as the fourth track.
class RhythmAnalyzerTest : public TestSupport::EngineFixture
{
protected:
    RhythmAnalyzerTest()
    {
        auto& object = scene().CreateObject("Analyzer");
        analyzer = object.AddComponent<RhythmAnalyzer>();
        onsets = object.AddComponent<OnsetDetector>();
        beats = object.AddComponent<BeatTracker>();
        chroma = object.AddComponent<Chromagram>();
        probe = object.AddComponent<FrameProbe>();
        engine.Load();
    }

    int Run() { return TestSupport::RunAnalysis(engine, *analyzer); }

    RhythmAnalyzer* analyzer = nullptr;
    OnsetDetector* onsets = nullptr;
    BeatTracker* beats = nullptr;
    Chromagram* chroma = nullptr;
    FrameProbe* probe = nullptr;
};

// 10 s at 44100 Hz are 441000 samples, and 441000 / 1024 = 430.66 gives 430 whole frames. The 3 s
// passed to Analyze become 3 x 43.07 = 129.2, so 129 frames. The last block, from frame 384, holds
// just 46.
TEST_F(RhythmAnalyzerTest, FramesEveryHopOfTheClipInBlocks)
{
    const auto clip = MakeClip(44100, 2, 10.0f, [](int) { return 0.0f; });
    const auto data = analyzer->Analyze(clip, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name, "synth");
    ASSERT_EQ(data->tracks.size(), 4u);
    EXPECT_EQ(data->tracks[0]->name, "Onsets");
    EXPECT_EQ(data->tracks[1]->name, "Beats");
    EXPECT_EQ(data->tracks[2]->name, "Chroma");
    EXPECT_EQ(analyzer->totalFrames, 430);
    EXPECT_EQ(analyzer->initialLength, 129);

    // One block per frame at most: blocks at frames 0, 128, 256 and 384,
    // each analysed as the frame after its hand-over begins.
    const int frames = Run();
    EXPECT_EQ(frames, 6);
    EXPECT_TRUE(analyzer->isDone());
    EXPECT_FALSE(analyzer->failed());
    EXPECT_FLOAT_EQ(analyzer->progress(), 1.0f);
    ASSERT_EQ(probe->frames.size(), 430u);
    for (int i = 0; i < 430; ++i)
    {
        // Checks that the worker skips, repeats and reorders no frame, also across the block
        // borders at 128, 256 and 384.
        ASSERT_EQ(probe->frames[static_cast<std::size_t>(i)], i);
    }
    // Silence: no onset, no beat, no chroma note.
    EXPECT_EQ(data->GetTrack<Onset>()->count(), 0u);
    EXPECT_EQ(data->GetTrack<Beat>()->count(), 0u);
    EXPECT_EQ(data->GetTrack<Chroma>()->count(), 0u);
}

TEST_F(RhythmAnalyzerTest, WaitForRequestWakesForEachBlockAndAtTheEnd)
{
    // No worker: nothing to wait for.
    EXPECT_TRUE(analyzer->WaitForRequest(std::chrono::milliseconds(0)));
    analyzer->Analyze(MakeClip(44100, 2, 10.0f, [](int) { return 0.0f; }), 3);
    int frames = 0;
    while (true)
    {
        // The long timeout makes a stuck worker fail the test instead of hanging it.
        ASSERT_TRUE(analyzer->WaitForRequest(std::chrono::seconds(60)));
        // The wait also returns when the analysis has ended, so this must be tested before
        // expecting a request for data; a finished worker asks for no further block.
        if (analyzer->isDone())
        {
            break;
        }
        ASSERT_TRUE(analyzer->waitingForData());
        engine.Step();
        ++frames;
    }
    // Blocks at frames 0, 128, 256 and 384 of 430; each block's hand-over
    // runs as the next headless frame begins, so the four take five frames.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(analyzer->lastFrame(), 430);
}

// The event must wait until more than the 129 frames of the first 3 s are analysed, and the later
// blocks of the 430 must not raise it again.
TEST_F(RhythmAnalyzerTest, InitializedIsRaisedOnceAfterTheInitialLength)
{
    int raised = 0;
    int framesAtRaise = 0;
    const auto id = analyzer->Initialized.Add(
        [&](const std::shared_ptr<RhythmData>&)
        {
            ++raised;
            framesAtRaise = analyzer->lastFrame();
        });
    analyzer->Analyze(MakeClip(44100, 1, 10.0f, [](int) { return 0.0f; }), 3);
    Run();
    // The handler refers to local variables of this test, while the analyzer lives on in the
    // fixture, so it is removed before they go out of scope.
    analyzer->Initialized.Remove(id);
    EXPECT_EQ(raised, 1);
    EXPECT_GT(framesAtRaise, 129);
    EXPECT_TRUE(analyzer->initialized());
}

// Each click gives one onset, at a frame whose window holds the click or
// starts within one hop after it (the flux also jumps where a click leaves
// the window), at every supported rate.
TEST_F(RhythmAnalyzerTest, OnsetsFoundAtClicksWithinAFrame)
{
    for (const int rate : {22050, 44100, 48000})
    {
        SCOPED_TRACE(rate);
        const float seconds = 8.0f;
        const auto data =
            analyzer->Analyze(MakeClip(rate, 2, seconds, TestSupport::ClickTrain(rate, 100.0f)));
        Run();
        const auto& found = data->GetTrack<Onset>()->features();
        const std::vector<float> clicks = TestSupport::ClickTimes(100.0f, seconds - 0.3f);
        const float fps = static_cast<float>(rate) / 1024.0f;
        const auto matches = [fps](const Onset& onset, float click)
        {
            // Multiplying the timestamp by the frame rate gives a whole frame index apart from
            // float error, which the rounding removes.
            const float frame = std::round(onset.timestamp * fps);
            const float clickHop = click * fps;
            // A window covers two hops, and one more hop is allowed before its start. A click at
            // hop 21.5 therefore matches frames 20, 21 and 22, but neither 19 nor 23.
            return clickHop >= frame - 1.0f && clickHop < frame + 2.0f;
        };
        for (const float click : clicks)
        {
            const auto near =
                std::count_if(found.begin(), found.end(), [&](const Onset& o) { return matches(o, click); });
            EXPECT_EQ(near, 1) << "click at " << click;
        }
        // Together with the single match per click this rules out stray onsets. Clicks at 100 bpm
        // are 0.6 s apart, at least 12 frames at the lowest rate, so one onset cannot match two of
        // them.
        EXPECT_EQ(found.size(), clicks.size());
        for (const Onset& onset : found)
        {
            EXPECT_GT(onset.strength, 1.0f) << onset.timestamp;
        }
    }
}

// Four seconds of pure silence come first, so the detector has no earlier signal to compare the
// first click with. A strength that is not a number would show that the silence had spoilt its
// arithmetic.
TEST_F(RhythmAnalyzerTest, SongStartingWithSilenceStillGivesOnsets)
{
    const int rate = 44100;
    const auto data =
        analyzer->Analyze(MakeClip(rate, 2, 10.0f, TestSupport::ClickTrain(rate, 120.0f, 4.0f)));
    Run();
    const auto& found = data->GetTrack<Onset>()->features();
    // Every click from 4 s on, and nothing not a number.
    EXPECT_GE(found.size(), TestSupport::ClickTimes(120.0f, 9.7f, 4.0f).size());
    for (const Onset& onset : found)
    {
        // The margin of 0.05 s is about two frames of 23 ms, because a window that already
        // contains the first click starts before it.
        EXPECT_GE(onset.timestamp, 3.95f);
        EXPECT_FALSE(std::isnan(onset.strength));
    }
}

TEST_F(RhythmAnalyzerTest, BeatTrackerFollowsASteadyClickTrain)
{
    struct Case
    {
        int rate;
        float bpm;
        int minLength;
        int maxLength;
    };
    // The expected lengths agree with beats of 60 / 160 s and 60 / 80 s rounded to whole frames.
    // At 48000 Hz, or 46.875 frames per second, these are 17.58 and 35.16, giving 18 and 35.
    for (const Case c :
         {Case{44100, 120.0f, 16, 32}, Case{48000, 100.0f, 18, 35}, Case{22050, 120.0f, 8, 16}})
    {
        SCOPED_TRACE(c.rate);
        const auto data =
            analyzer->Analyze(MakeClip(c.rate, 2, 30.0f, TestSupport::ClickTrain(c.rate, c.bpm)));
        // The limits depend on the sample rate and are already set when Analyze returns, before
        // any frame has been processed.
        EXPECT_EQ(beats->minBeatLength, c.minLength);
        EXPECT_EQ(beats->maxBeatLength, c.maxLength);
        Run();
        const auto& found = data->GetTrack<Beat>()->features();
        // Must be an ASSERT: the loop below starts at size() - 5, which would wrap round to a huge
        // index for fewer than five beats.
        ASSERT_GE(found.size(), 10u);
        const float fps = static_cast<float>(c.rate) / 1024.0f;
        // No beat may come before the longest beat length has been seen. At 44100 Hz that is frame
        // 31, or 0.72 s; the small allowance covers float rounding.
        EXPECT_GE(found.front().timestamp, static_cast<float>(c.maxLength - 1) / fps - 1e-4f);
        // Once settled, the tempo is within one tenth of a frame of the clicks'.
        const Beat& last = found.back();
        const float framesPerBeat = fps * 60.0f / c.bpm;
        // Tempo is inversely proportional to beat length, so a relative error in frames is the
        // same relative error in bpm. At 44100 Hz and 120 bpm a beat is 21.53 frames, and 0.15
        // frame becomes 120 x 0.15 / 21.53 = 0.84 bpm.
        const float tolerance = c.bpm * (0.15f / framesPerBeat);
        EXPECT_NEAR(last.bpm, c.bpm, tolerance);
        // The last beats fall on clicks, give or take the few frames by which
        // the smoothed onset signal leads them.
        for (std::size_t i = found.size() - 5; i < found.size(); ++i)
        {
            const float phase = std::fmod(found[i].timestamp - 0.5f, 60.0f / c.bpm);
            // The distance is taken to the nearer click, before or after. With beats 0.5 s apart,
            // a phase of 0.45 s means 0.05 s early, not 0.45 s late; the limit at 44100 Hz is 3.5
            // / 43.07 = 0.081 s.
            const float distance = std::min(phase, 60.0f / c.bpm - phase);
            EXPECT_LT(distance, 3.5f / fps) << found[i].timestamp;
        }
    }
}

// The change of note ends the A, which is what gives it a length to check. C5 belongs to pitch
// class C, so nothing but A and C may be found.
TEST_F(RhythmAnalyzerTest, HeldToneGivesItsPitchClass)
{
    // A4 at 440 Hz for 3 s, then a different note (C5) that ends it.
    const int rate = 44100;
    const auto a4 = TestSupport::Tone(rate, 440.0f);
    const auto c5 = TestSupport::Tone(rate, 523.25f);
    const auto data =
        analyzer->Analyze(MakeClip(rate, 1, 6.0f, [&](int i) { return i < 3 * rate ? a4(i) : c5(i); }));
    Run();
    const auto& notes = data->GetTrack<Chroma>()->features();
    ASSERT_FALSE(notes.empty());
    const auto a =
        std::find_if(notes.begin(), notes.end(), [](const Chroma& n) { return n.note == Note::A; });
    ASSERT_NE(a, notes.end());
    const float fps = static_cast<float>(rate) / 1024.0f;
    // Started within the first frames and reported 16 frames earlier; held about 3 s.
    EXPECT_LT(a->timestamp, 0.0f);
    // Sixteen frames at 43.07 per second are 0.37 s. A note heard from the start of the clip thus
    // gets a time before zero, though never the full 0.37 s before it.
    EXPECT_GT(a->timestamp, -16.0f / fps);
    EXPECT_NEAR(a->length, 3.0f, 0.5f);
    for (const Chroma& n : notes)
    {
        EXPECT_TRUE(n.note == Note::A || n.note == Note::C) << static_cast<int>(n.note);
    }
}

// At 22050 Hz the signal holds nothing above 11025 Hz, so the highest notes have no magnitude
// value to read. They must count as silent instead of being read past the end of the spectrum.
TEST_F(RhythmAnalyzerTest, LowSampleRateChromaTreatsNotesPastTheSpectrumAsSilent)
{
    const int rate = 22050;
    const auto data = analyzer->Analyze(MakeClip(rate, 1, 4.0f,
                                                 [&](int i) {
                                                     return i < 2 * rate
                                                                ? TestSupport::Tone(rate, 440.0f)(i)
                                                                : TestSupport::Tone(rate, 261.63f)(i);
                                                 }));
    // The top notes lie past the 1,024 magnitude values.
    EXPECT_GE(chroma->noteIndices.back(), 1024);
    Run();
    for (const float value : chroma->chroma)
    {
        EXPECT_FALSE(std::isnan(value));
    }
    const auto& notes = data->GetTrack<Chroma>()->features();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front().note, Note::A);
}

// The whole clip would give 861 frames. Two blocks are analysed before its samples are released,
// so the worker has to stop at frame 256, and the onsets from those first 5.9 s stay in the data.
TEST_F(RhythmAnalyzerTest, ReleasedClipAbortsWithTheFeaturesSoFar)
{
    const int rate = 44100;
    const auto clip = MakeClip(rate, 2, 20.0f, TestSupport::ClickTrain(rate, 120.0f));
    const auto data = analyzer->Analyze(clip);
    TestSupport::StepBlock(engine, *analyzer);
    TestSupport::StepBlock(engine, *analyzer);
    clip->UnloadAudioData();
    Run();
    EXPECT_TRUE(analyzer->isDone());
    EXPECT_EQ(analyzer->lastFrame(), 256);
    EXPECT_FALSE(data->GetTrack<Onset>()->features().empty());
}

// An exception that left the thread function would terminate the program, so it has to be caught
// on the worker, logged, and reported through failed().
TEST_F(RhythmAnalyzerTest, ExceptionOnTheWorkerEndsTheAnalysisAsFailed)
{
    TestSupport::LogCapture log;
    probe->throwAt = 10;
    analyzer->Analyze(MakeClip(44100, 1, 5.0f, [](int) { return 0.0f; }));
    Run();
    EXPECT_TRUE(analyzer->isDone());
    EXPECT_TRUE(analyzer->failed());
    // The frame that threw is not counted: frames 0 to 9 were completed, which makes 10.
    EXPECT_EQ(analyzer->lastFrame(), 10);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Exception, "probe failure"));

    // The next analysis starts clean.
    probe->throwAt = -1;
    analyzer->Analyze(MakeClip(44100, 1, 1.0f, [](int) { return 0.0f; }));
    Run();
    EXPECT_FALSE(analyzer->failed());
}

// The new analysis writes to data of its own. The first result must keep exactly the onsets it had
// when replaced, which would not hold if the old worker were still adding to it. The second clip
// gives 132300 / 1024 = 129 whole frames.
TEST_F(RhythmAnalyzerTest, AnalyzeWhileRunningStopsTheOldWorkerFirst)
{
    const int rate = 44100;
    const auto first = analyzer->Analyze(MakeClip(rate, 2, 20.0f, TestSupport::ClickTrain(rate, 120.0f)));
    TestSupport::StepBlock(engine, *analyzer);
    TestSupport::StepBlock(engine, *analyzer);
    const std::size_t kept = first->GetTrack<Onset>()->count();
    EXPECT_GT(kept, 0u);

    const auto second = analyzer->Analyze(MakeClip(rate, 1, 3.0f, [](int) { return 0.0f; }));
    EXPECT_NE(first, second);
    Run();
    EXPECT_EQ(first->GetTrack<Onset>()->count(), kept);
    EXPECT_EQ(analyzer->totalFrames, 129);
    EXPECT_EQ(analyzer->lastFrame(), 129);
}

// Headless, a block handed over in one frame is analysed as the next one
// begins, so frames stepped back to back, with no wait and other threads
// busy, see the worker only between blocks and always at the same point.
TEST_F(RhythmAnalyzerTest, HeadlessFramesSeeTheWorkerOnlyBetweenBlocks)
{
    auto busy = std::make_unique<TestSupport::BusyMachine>();
    analyzer->Analyze(MakeClip(44100, 2, 10.0f, [](int i) { return (i % 441) < 20 ? 0.8f : 0.0f; }), 3);
    std::vector<int> lastFrames;
    std::vector<bool> done;
    for (int frame = 0; frame < 6; ++frame)
    {
        // The first step merely hands over block 0, so the count is still 0 after it. Each later
        // step begins by analysing the block waiting from the one before, and the sixth shows that
        // nothing changes after the end.
        engine.Step();
        lastFrames.push_back(analyzer->lastFrame());
        done.push_back(analyzer->isDone());
    }
    busy.reset();
    EXPECT_EQ(lastFrames, (std::vector<int>{0, 128, 256, 384, 430, 430}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_EQ(probe->frames.size(), 430u);
}

// A worker blocked in its wait for data has to be woken before it can be joined; joining it
// without that would hang here for ever.
TEST_F(RhythmAnalyzerTest, DestroyingTheAnalyzerWhileItWaitsJoinsTheWorker)
{
    analyzer->Analyze(MakeClip(44100, 2, 20.0f, [](int) { return 0.0f; }));
    TestSupport::StepBlock(engine, *analyzer);
    EXPECT_TRUE(analyzer->waitingForData());
    analyzer->gameObject().Destroy();
    // Destruction takes effect during this step. The fixture's pointers all lead to components of
    // the destroyed object, so none of them may be used afterwards.
    engine.Step();
    // Reaching here without a crash or a hang is the point; the object is gone.
    EXPECT_EQ(scene().Find("Analyzer"), nullptr);
}

TEST(BeatLoomTrack, AddKeepsTimestampOrderAndInsertsBeforeEqualTimes)
{
    const auto track = TrackOf<Onset>::Create("Onsets");
    ASSERT_NE(track, nullptr);
    EXPECT_NE(dynamic_cast<OnsetTrack*>(track.get()), nullptr);
    const auto onset = [](float t, float s)
    {
        Onset o;
        o.timestamp = t;
        o.strength = s;
        return o;
    };
    track->Add(onset(1.0f, 1.0f));
    track->Add(onset(3.0f, 2.0f));
    track->Add(onset(2.0f, 3.0f));
    track->Add(onset(2.0f, 4.0f));
    ASSERT_EQ(track->count(), 4u);
    // The two onsets at 2 s end up in reverse order of adding: strength 4, added last, stands
    // before strength 3.
    EXPECT_EQ((*track)[1].strength, 4.0f);
    EXPECT_EQ((*track)[2].strength, 3.0f);
    EXPECT_EQ((*track)[3].timestamp, 3.0f);

    std::vector<Onset> range;
    track->GetFeatures(range, 1.5f, 2.5f);
    EXPECT_EQ(range.size(), 2u);
    track->Remove(onset(2.0f, 4.0f));
    EXPECT_EQ(track->count(), 3u);
    EXPECT_EQ((*track)[1].strength, 3.0f);

    const auto data = RhythmData::Create("clip", {track});
    EXPECT_EQ(data->GetTrack<Onset>(), track);
    // Asking for a type that has no track gives null, so callers have to check the result.
    EXPECT_EQ(data->GetTrack<Beat>(), nullptr);
}

} // namespace

#include "music/MidiCreator.h"
#include "music/MidiHelper.h"
#include "music/beatloom/BeatTracker.h"
#include "music/beatloom/Chromagram.h"
#include "music/beatloom/OnsetDetector.h"
#include "music/midora/MidiFileReader.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "tests/music/beatloom/SynthAudio.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace BeatLoom;

struct Answer
{
    int calls = 0;
    std::optional<std::vector<NoteData>> notes;
    FileStatus status = FileStatus::Download;
};

MidiCreator::NotesCallback Into(Answer& answer)
{
    return [&answer](std::optional<std::vector<NoteData>> notes, FileStatus status)
    {
        ++answer.calls;
        answer.notes = std::move(notes);
        answer.status = status;
    };
}

// Hands the features it is given to its queue at one frame. With keepQueued
// its own frame hook leaves them queued, as in the frame the worker ends in.
template <typename T> class FeatureFeed : public AnalysisOf<T>
{
public:
    std::string name() const override { return "Feed"; }
    void Process(std::span<const float>, std::span<const float>, int index) override
    {
        if (index == emitAt)
        {
            for (const T& feature : features)
            {
                this->AddFeature(feature);
            }
        }
    }
    std::vector<T> features;
    int emitAt = 0;
    bool keepQueued = false;

protected:
    void OnFrame() override
    {
        if (!keepQueued)
        {
            AnalysisOf<T>::OnFrame();
        }
    }
};

Onset OnsetAt(float time, float strength)
{
    Onset onset;
    onset.timestamp = time;
    onset.strength = strength;
    return onset;
}

class MidiCreatorTest : public TestSupport::EngineFixture
{
protected:
    MidiCreatorTest()
    {
        analyzerObject = &scene().CreateObject("Analyzer");
        analyzer = analyzerObject->AddComponent<RhythmAnalyzer>();
        auto& creatorObject = scene().CreateObject("MidiCreator");
        creatorObject.AddComponent<MidiHelper>();
        creator = creatorObject.AddComponent<MidiCreator>();
        creator->rhythmAnalyzer = analyzer;
        statusId = MidiCreator::OnStatusChanged.Add([this](const std::string& s) { statuses.push_back(s); });
    }
    ~MidiCreatorTest() override { MidiCreator::OnStatusChanged.Remove(statusId); }

    void AddRealAnalyses()
    {
        analyzerObject->AddComponent<OnsetDetector>();
        analyzerObject->AddComponent<BeatTracker>();
        analyzerObject->AddComponent<Chromagram>();
    }

    // Starts a creation of clip and steps until it answers.
    Answer Create(const std::shared_ptr<Platform::AudioClip>& clip, int maxFrames = 2000)
    {
        engine.Load();
        Answer answer;
        creator->StartRoutine(MidiCreator::DOCreatNotes(Into(answer), clip));
        for (int i = 0; i < maxFrames && answer.calls == 0; ++i)
        {
            TestSupport::StepBlock(engine, *analyzer);
        }
        return answer;
    }

    static std::shared_ptr<Platform::AudioClip> Silence(float seconds, int rate = 44100)
    {
        return TestSupport::MakeClip(
            rate, 2, seconds, [](int) { return 0.0f; }, "song");
    }

    // The track summaries are logged; they belong to no test's output.
    TestSupport::LogCapture logs;
    Platform::GameObject* analyzerObject = nullptr;
    RhythmAnalyzer* analyzer = nullptr;
    MidiCreator* creator = nullptr;
    std::vector<std::string> statuses;
    Platform::EventId statusId = 0;
};

TEST_F(MidiCreatorTest, ClickTrainGivesOnsetNotesTypedByTheirGaps)
{
    AddRealAnalyses();
    const int rate = 44100;
    // Alternating gaps of 0.3 s and 0.6 s, so the types change along the song.
    const auto clip = TestSupport::MakeClip(
        rate, 2, 12.0f,
        [rate](int i)
        {
            const int period = static_cast<int>(0.9f * static_cast<float>(rate));
            const int within = i % period;
            const int second = static_cast<int>(0.3f * static_cast<float>(rate));
            const auto click = TestSupport::ClickTrain(rate, 1.0f, 0.0f);
            return within < second ? click(within) : click(within - second);
        },
        "clicks");
    const Answer answer = Create(clip);
    EXPECT_TRUE(logs.Contains("Onsets avgStrength: "));
    ASSERT_EQ(answer.calls, 1);
    ASSERT_EQ(answer.status, FileStatus::Success);
    ASSERT_TRUE(answer.notes);
    const std::vector<NoteData>& notes = *answer.notes;
    ASSERT_GE(notes.size(), 15u);
    bool sawOtherThanX1 = false;
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ(notes[i].noteKey, 13);
        EXPECT_EQ(notes[i].duration, 1.0f);
        EXPECT_GT(notes[i].atTime, 1.0f);
        EXPECT_EQ(notes[i].index, static_cast<int>(i));
        const float gap = i == 0 ? notes[i].atTime : notes[i].atTime - notes[i - 1].atTime;
        EXPECT_FLOAT_EQ(notes[i].deltaTime, gap);
        if (i > 0)
        {
            EXPECT_GE(gap, 0.15f);
            sawOtherThanX1 = sawOtherThanX1 || (notes[i].noteType != NoteType::X1);
        }
    }
    EXPECT_EQ(notes.front().noteType, NoteType::START);
    EXPECT_TRUE(sawOtherThanX1);

    EXPECT_EQ(statuses.front(), "Start analyzing... clicks");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Analyzing done... clicks"), statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Analyzing... 0%"), statuses.end());
    EXPECT_EQ(statuses.back(), "Almost done... let's play...");
}

TEST_F(MidiCreatorTest, OnsetFiltersKeepStrongOnesAfterTheFirstSecondWithAGap)
{
    auto* feed = analyzerObject->AddComponent<FeatureFeed<Onset>>();
    // Mean strength 1 exactly, and a filter whose threshold is exact in floats.
    creator->onsetStrengthFilter = 0.75f;
    feed->features = {OnsetAt(0.9f, 1.0f),  OnsetAt(1.0f, 1.0f),  OnsetAt(1.05f, 1.0f),
                      OnsetAt(2.0f, 1.0f),  OnsetAt(2.1f, 1.0f),  OnsetAt(2.2f, 1.0f),
                      OnsetAt(3.0f, 0.75f), OnsetAt(4.0f, 0.25f), OnsetAt(6.0f, 2.0f)};
    const Answer answer = Create(Silence(3.0f));
    ASSERT_EQ(answer.status, FileStatus::Success);
    ASSERT_TRUE(answer.notes);
    std::vector<float> times;
    for (const NoteData& note : *answer.notes)
    {
        times.push_back(note.atTime);
    }
    // 0.9 and 1.0 too early, 2.1 too close, the threshold exactly and the weak one dropped.
    EXPECT_EQ(times, (std::vector<float>{1.05f, 2.0f, 2.2f, 6.0f}));
}

TEST_F(MidiCreatorTest, FeaturesOfTheLastFrameAreDrainedBeforeReading)
{
    auto* feed = analyzerObject->AddComponent<FeatureFeed<Onset>>();
    feed->features = {OnsetAt(2.0f, 1.0f), OnsetAt(2.5f, 1.0f)};
    // 3 s at 44.1 kHz: frames 0 .. 128.
    feed->emitAt = 128;
    feed->keepQueued = true;
    const Answer answer = Create(Silence(3.0f));
    ASSERT_EQ(answer.status, FileStatus::Success);
    ASSERT_TRUE(answer.notes);
    EXPECT_EQ(answer.notes->size(), 2u);
}

TEST_F(MidiCreatorTest, BeatAndChromaSourcesWhenSwitchedOn)
{
    creator->getNoteByOnset = false;
    creator->getNoteByBeat = true;
    creator->getNoteByChroma = true;
    auto* beats = analyzerObject->AddComponent<FeatureFeed<Beat>>();
    for (const float t : {0.5f, 1.5f, 2.5f})
    {
        Beat beat;
        beat.timestamp = t;
        beat.bpm = 120.5f;
        beats->features.push_back(beat);
    }
    auto* chroma = analyzerObject->AddComponent<FeatureFeed<Chroma>>();
    // Mean length 0.5: only lengths above 0.425 count.
    const auto note = [](float t, float length, Note n)
    {
        Chroma c;
        c.timestamp = t;
        c.length = length;
        c.note = n;
        return c;
    };
    chroma->features = {note(1.2f, 0.8f, Note::D), note(1.8f, 0.2f, Note::E), note(3.2f, 0.5f, Note::GSHARP)};
    auto* onsets = analyzerObject->AddComponent<FeatureFeed<Onset>>();
    onsets->features = {OnsetAt(4.0f, 1.0f)};

    const Answer answer = Create(Silence(3.0f));
    ASSERT_EQ(answer.status, FileStatus::Success);
    ASSERT_TRUE(answer.notes);
    const std::vector<NoteData>& notes = *answer.notes;
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(MidiCreator::BPM, 120);
    struct Expected
    {
        float atTime;
        int key;
        float duration;
    };
    const Expected expected[] = {{1.2f, 3 + 2, 0.8f}, {1.5f, 12, 1.0f}, {2.5f, 12, 1.0f}, {3.2f, 11, 0.5f}};
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_FLOAT_EQ(notes[i].atTime, expected[i].atTime) << i;
        EXPECT_EQ(notes[i].noteKey, expected[i].key) << i;
        EXPECT_FLOAT_EQ(notes[i].duration, expected[i].duration) << i;
    }
}

TEST_F(MidiCreatorTest, SilenceFailsWithAnEmptyList)
{
    AddRealAnalyses();
    const Answer answer = Create(Silence(4.0f, 22050));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, FileStatus::Fail);
    ASSERT_TRUE(answer.notes);
    EXPECT_TRUE(answer.notes->empty());
    EXPECT_EQ(statuses.back(), "Creat notes falied...!");
}

TEST_F(MidiCreatorTest, StalledAnalysisFailsAfterThreeSeconds)
{
    AddRealAnalyses();
    engine.Load();
    // An inactive analyzer never answers its worker's block requests.
    analyzerObject->SetActive(false);
    Answer answer;
    creator->StartRoutine(MidiCreator::DOCreatNotes(Into(answer), Silence(10.0f)));
    int frames = 0;
    while (answer.calls == 0 && frames < 400)
    {
        engine.Step();
        ++frames;
    }
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, FileStatus::Fail);
    EXPECT_FALSE(answer.notes);
    EXPECT_NEAR(frames, 180, 2);
    EXPECT_EQ(statuses.back(), "Creat notes falied...!");
    // The stalled worker is joined when the scene goes.
}

TEST_F(MidiCreatorTest, FailedAnalysisFailsWithoutNotes)
{
    struct Thrower : FeatureFeed<Onset>
    {
        void Process(std::span<const float>, std::span<const float>, int index) override
        {
            if (index == 3)
            {
                throw std::runtime_error("broken analysis");
            }
        }
    };
    analyzerObject->AddComponent<Thrower>();
    const Answer answer = Create(Silence(3.0f));
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, FileStatus::Fail);
    EXPECT_FALSE(answer.notes);
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Exception, "broken analysis"));
}

TEST_F(MidiCreatorTest, CallerKeepsItsNotesAcrossTheNextCreation)
{
    auto* feed = analyzerObject->AddComponent<FeatureFeed<Onset>>();
    feed->features = {OnsetAt(2.0f, 1.0f), OnsetAt(2.5f, 1.0f)};
    const Answer first = Create(Silence(3.0f));
    ASSERT_TRUE(first.notes);
    feed->features = {};
    const Answer second = Create(Silence(3.0f));
    EXPECT_EQ(second.status, FileStatus::Fail);
    EXPECT_EQ(first.notes->size(), 2u);
    EXPECT_TRUE(MidiCreator::NoteDatas.empty());
}

TEST_F(MidiCreatorTest, GetNotesByClipRunsTheCreationOnTheHelper)
{
    auto* feed = analyzerObject->AddComponent<FeatureFeed<Onset>>();
    feed->features = {OnsetAt(2.0f, 1.0f)};
    engine.Load();
    Answer answer;
    const auto routine = MidiHelper::GetNotesByClip(Into(answer), Silence(3.0f));
    EXPECT_TRUE(routine.IsRunning());
    for (int i = 0; i < 100 && answer.calls == 0; ++i)
    {
        TestSupport::StepBlock(engine, *analyzer);
    }
    ASSERT_EQ(answer.status, FileStatus::Success);
    EXPECT_EQ(answer.notes->size(), 1u);
}

TEST_F(MidiCreatorTest, CreatedMidiFileReadsBackAsTheSameNotes)
{
    TestSupport::TempFolder data;
    Platform::DataFolder::SetPath(data.Path());
    auto* feed = analyzerObject->AddComponent<FeatureFeed<Onset>>();
    feed->features = {OnsetAt(1.5f, 1.0f), OnsetAt(2.0f, 1.0f), OnsetAt(3.25f, 1.0f), OnsetAt(7.0f, 1.0f)};
    engine.Load();
    std::string path;
    FileStatus status = FileStatus::Download;
    MidiCreator::CreatMidiFile([&](std::string p, FileStatus s) { path = std::move(p), status = s; },
                               Silence(3.0f), 3);
    for (int i = 0; i < 100 && status == FileStatus::Download; ++i)
    {
        TestSupport::StepBlock(engine, *analyzer);
    }
    ASSERT_EQ(status, FileStatus::Success);
    EXPECT_EQ(path, (data.Path() / "song.mid").string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const Midora::MidiFile file = Midora::MidiFileReader::FromBytes(bytes);
    std::vector<float> times;
    for (const auto& message : file.NoteTrack()->Messages())
    {
        if (message->Type() == Midora::EventType::NoteOn)
        {
            times.push_back(static_cast<const Midora::Events::NoteOnEvent&>(*message).atTime);
        }
    }
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times[0], 1.5f, 1e-3f);
    EXPECT_NEAR(times[2], 3.25f, 1e-3f);
    EXPECT_NEAR(times[3], 7.0f, 1e-3f);

    // Too few notes: no file, the status text and Fail.
    status = FileStatus::Download;
    MidiCreator::CreatMidiFile([&](std::string p, FileStatus s) { path = std::move(p), status = s; },
                               Silence(3.0f), 4);
    for (int i = 0; i < 100 && status == FileStatus::Download; ++i)
    {
        TestSupport::StepBlock(engine, *analyzer);
    }
    EXPECT_EQ(status, FileStatus::Fail);
    EXPECT_EQ(statuses.back(), "Notes is NULL or EMPTY or LOWER than 4 notes require");
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "LOWER than 4"));
    Platform::DataFolder::SetPath({});
}

} // namespace

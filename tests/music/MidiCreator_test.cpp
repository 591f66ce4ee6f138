/*
 * Exercises the path from an audio clip to a list of timed notes, and from there to a MIDI file,
 * the debug panel and the debug re-run. Analyses on the analyzer object emit features; the
 * creation routine filters these into notes and hands them to a callback together with a status.
 * Some tests run the real analyses on synthetic clicks or silence, others inject chosen features
 * through FeatureFeed so that the thresholds can be checked exactly. Components are wired before
 * the engine loads, and then frames are stepped until an answer arrives or a frame limit is
 * reached. The note list, the status event and the debug mode are static, so fixtures and tests
 * must undo what they change there.
 */
#include "foundation/DebugMode.h"
#include "music/MidiCreator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "music/MidiHelper.h"
#include "music/MusicManager.h"
#include "music/beatloom/BeatTracker.h"
#include "music/beatloom/Chromagram.h"
#include "music/beatloom/OnsetDetector.h"
#include "music/midora/MidiFileReader.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "tests/music/beatloom/SynthAudio.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <type_traits>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace BeatLoom;

// What the callback delivered. The counter reveals a missing or repeated answer, and Download
// stands for "not answered yet". An absent list differs from an empty one: a stalled or failed
// analysis gives no list, while silence gives an empty one.
struct Answer
{
    int calls = 0;
    std::optional<std::vector<NoteData>> notes;
    FileStatus status = FileStatus::Download;
};

// The callback keeps a reference, so the Answer must stay alive and in place until the routine has
// answered.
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
        // All features go out in one call, at the frame with this index, whatever their own
        // timestamps say.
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
    // The wiring is done in the constructor, so derived fixtures can add to it in theirs and
    // everything is in place before a test calls Load.
    MidiCreatorTest()
    {
        analyzerObject = &scene().CreateObject("Analyzer");
        analyzer = analyzerObject->AddComponent<RhythmAnalyzer>();
        auto& creatorObject = scene().CreateObject("MidiCreator");
        creatorObject.AddComponent<MidiHelper>();
        creator = creatorObject.AddComponent<MidiCreator>();
        creator->rhythmAnalyzer = analyzer;
        // The event is static and the lambda captures this fixture, so the id is kept for the
        // destructor to unsubscribe.
        statusId = MidiCreator::OnStatusChanged.Add([this](const std::string& s) { statuses.push_back(s); });
    }
    ~MidiCreatorTest() override { MidiCreator::OnStatusChanged.Remove(statusId); }

    // Kept out of the constructor so that a test can attach a FeatureFeed instead and control
    // exactly which features arrive.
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
        // The limit keeps a routine that never answers from hanging the test. In that case calls
        // stays 0 and status stays Download, which the callers' checks then report.
        for (int i = 0; i < maxFrames && answer.calls == 0; ++i)
        {
            TestSupport::StepBlock(engine, *analyzer);
        }
        return answer;
    }

    // The name "song" matters to the MIDI file test, where it becomes the file name song.mid.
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
            // One pattern lasts 0.9 s, or 39690 samples, with clicks at its start and 0.3 s later,
            // at sample 13230. Sample 40000 lies 310 samples into the first click of the second
            // pattern; sample 53000 has within = 13310 and so lies 80 samples into the second
            // click.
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
    // The clip holds 27 clicks, 24 of them after the first second. Asking for 15 leaves the
    // detector room to miss some.
    ASSERT_GE(notes.size(), 15u);
    bool sawOtherThanX1 = false;
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ(notes[i].noteKey, 13);
        EXPECT_EQ(notes[i].duration, 1.0f);
        EXPECT_GT(notes[i].atTime, 1.0f);
        EXPECT_EQ(notes[i].index, static_cast<int>(i));
        // The first note has no predecessor, so its gap is counted from the start of the song.
        const float gap = i == 0 ? notes[i].atTime : notes[i].atTime - notes[i - 1].atTime;
        EXPECT_FLOAT_EQ(notes[i].deltaTime, gap);
        if (i > 0)
        {
            EXPECT_GE(gap, 0.15f);
            // X1 alone would mean that the alternating gaps had no effect on the note types.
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
    // The nine strengths add up to 9, so the mean is 1 and the threshold 0.75. The onset at 3.0
    // sits exactly on it and the one at 1.0 exactly on the time limit; both are dropped, so both
    // comparisons are strict.
    feed->features = {OnsetAt(0.9f, 1.0f),  OnsetAt(1.0f, 1.0f),  OnsetAt(1.05f, 1.0f),
                      OnsetAt(2.0f, 1.0f),  OnsetAt(2.1f, 1.0f),  OnsetAt(2.2f, 1.0f),
                      OnsetAt(3.0f, 0.75f), OnsetAt(4.0f, 0.25f), OnsetAt(6.0f, 2.0f)};
    // The clip is only 3 s long, yet the onset at 6.0 is kept: timestamps are not checked against
    // the clip's length.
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
    // The feed's own hook will not drain the queue, so both notes can arrive only if the creation
    // drains it before reading the features.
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
        // The fraction shows how the tempo becomes a whole number: 120.5 ends up as a BPM of 120.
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
    // The lengths 0.8, 0.2 and 0.5 average 0.5. E at 0.2 falls below the limit, while G sharp at
    // 0.5 passes it.
    chroma->features = {note(1.2f, 0.8f, Note::D), note(1.8f, 0.2f, Note::E), note(3.2f, 0.5f, Note::GSHARP)};
    auto* onsets = analyzerObject->AddComponent<FeatureFeed<Onset>>();
    // This onset would pass the filters, so its absence from the result shows that the
    // switched-off source is ignored.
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
    // Notes from the two sources come back merged in order of time, although each feed delivers
    // its own group. The beat at 0.5 falls within the first second and is gone. Beats get key 12
    // and duration 1, while a chroma note gets 3 plus its pitch step, so D gives 5 and G sharp 11,
    // and keeps its length as duration.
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
    // The analysis itself ran to its end here, so a list is delivered even though nothing is in
    // it.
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
    // The limit of 400 frames lies well above the expected 180, so a late timeout is still
    // measured and a missing one ends the loop.
    while (answer.calls == 0 && frames < 400)
    {
        engine.Step();
        ++frames;
    }
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, FileStatus::Fail);
    EXPECT_FALSE(answer.notes);
    // Three seconds at 60 steps per second make 180 frames; two frames of slack cover the start
    // and the end of the routine.
    EXPECT_NEAR(frames, 180, 2);
    EXPECT_EQ(statuses.back(), "Creat notes falied...!");
    // The stalled worker is joined when the scene goes.
}

TEST_F(MidiCreatorTest, FailedAnalysisFailsWithoutNotes)
{
    // Fails in the middle of the analysis, at the fourth frame, after some blocks have gone
    // through. It replaces Process and so never emits a feature.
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
    // The exception does not escape into the test: it is logged, and the caller learns of it
    // through the Fail status.
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Exception, "broken analysis"));
}

TEST_F(MidiCreatorTest, CallerKeepsItsNotesAcrossTheNextCreation)
{
    auto* feed = analyzerObject->AddComponent<FeatureFeed<Onset>>();
    feed->features = {OnsetAt(2.0f, 1.0f), OnsetAt(2.5f, 1.0f)};
    const Answer first = Create(Silence(3.0f));
    ASSERT_TRUE(first.notes);
    // With nothing to emit, the second creation ends without notes and leaves the static list
    // empty. The first answer must not share storage with that list.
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
    // The routine runs as soon as the call returns, before a frame is stepped, and the caller
    // holds a handle to it.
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
    // The data folder is a global setting. It points to a temporary folder here so that the
    // written file lands there, and it is reset at the end of the test.
    Platform::DataFolder::SetPath(data.Path());
    auto* feed = analyzerObject->AddComponent<FeatureFeed<Onset>>();
    // Four onsets of equal strength, all later than 1 s and at least 0.5 s apart, so none is
    // filtered out and exactly four notes reach the file.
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
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const Midora::MidiFile file = Midora::MidiFileReader::FromBytes(bytes);
    std::vector<float> times;
    for (const auto& message : file.NoteTrack()->Messages())
    {
        if (message->Type() == Midora::EventType::NoteOn)
        {
            // The cast is allowed only because the type was checked just before.
            times.push_back(static_cast<const Midora::Events::NoteOnEvent&>(*message).atTime);
        }
    }
    ASSERT_EQ(times.size(), 4u);
    // MIDI files store times as whole ticks, so a time read back may differ slightly from the one
    // written. One millisecond is allowed.
    EXPECT_NEAR(times[0], 1.5f, 1e-3f);
    EXPECT_NEAR(times[2], 3.25f, 1e-3f);
    EXPECT_NEAR(times[3], 7.0f, 1e-3f);

    // Too few notes: no file, the status text and Fail.
    status = FileStatus::Download;
    // The feed emits the same four notes again, and only the last argument changes, from 3 to 4.
    // Four notes are enough for 3 but not for 4, so the count has to exceed this number.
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

// The debug panel, with every control present.
class MidiCreatorPanelTest : public MidiCreatorTest
{
protected:
    MidiCreatorPanelTest()
    {
        auto& panelObject = scene().CreateObject("Panel");
        panel = &panelObject;
        // The toggle has an object of its own outside the panel. As a child it would vanish along
        // with the panel it is meant to bring back.
        auto& toggles = scene().CreateObject("PanelToggle");
        panelToggle = Wrapped<UIToggle, Platform::Toggle>(toggles);
        auto& controls = scene().CreateObject("Controls", panel);
        onset = Wrapped<UIToggle, Platform::Toggle>(controls);
        chroma = Wrapped<UIToggle, Platform::Toggle>(scene().CreateObject("Chroma", panel));
        beat = Wrapped<UIToggle, Platform::Toggle>(scene().CreateObject("Beat", panel));
        // Shares one object with the onset toggle, unlike the chroma slider, which has its own.
        onsetSlider = Wrapped<UISlider, Platform::Slider>(controls);
        chromaSlider = Wrapped<UISlider, Platform::Slider>(scene().CreateObject("ChromaSlider", panel));
        label = scene().CreateObject("Status", panel).AddComponent<Platform::Text>();
        creator->controlPanel = panel->handle();
        creator->togglecontrolPanel = Platform::Handle<UIToggle>(panelToggle);
        creator->toggleOnset = Platform::Handle<UIToggle>(onset);
        creator->toggleChroma = Platform::Handle<UIToggle>(chroma);
        creator->toggleBeat = Platform::Handle<UIToggle>(beat);
        creator->sliderOnset = Platform::Handle<UISlider>(onsetSlider);
        creator->sliderChroma = Platform::Handle<UISlider>(chromaSlider);
        creator->status = Platform::Handle<Platform::Text>(label);
    }
    // The debug mode is global, so it is switched off again for the tests that follow.
    ~MidiCreatorPanelTest() override { DebugMode::SetIsDebugMode(false); }

    // The game's settings controls wrap the framework's control on their object.
    template <typename Game, typename Control> Game* Wrapped(Platform::GameObject& object)
    {
        if constexpr (std::is_same_v<Control, Platform::Slider>)
        {
            // The wider range leaves room for the 1.25 that a test sets on the chroma slider.
            object.AddComponent<Control>()->maxValue = 2.0f;
        }
        else
        {
            object.AddComponent<Control>();
        }
        // Added after the framework control, because it wraps the one already present on its
        // object.
        Game* control = object.AddComponent<Game>();
        control->autoSaveLoad = false;
        return control;
    }

    Platform::GameObject* panel = nullptr;
    UIToggle* panelToggle = nullptr;
    UIToggle* onset = nullptr;
    UIToggle* chroma = nullptr;
    UIToggle* beat = nullptr;
    UISlider* onsetSlider = nullptr;
    UISlider* chromaSlider = nullptr;
    Platform::Text* label = nullptr;
};

TEST_F(MidiCreatorPanelTest, ControlsShowTheSettingsAndWriteThemBack)
{
    // Chosen to differ from the onset filter's 0.85, so a slider bound to the wrong setting would
    // show up.
    creator->chromaLengthFilter = 0.6f;
    engine.Load();
    EXPECT_TRUE(onset->isOn());
    EXPECT_FALSE(chroma->isOn());
    EXPECT_FALSE(beat->isOn());
    // This value and the toggle states above are the creator's defaults, as the test sets only the
    // chroma filter.
    EXPECT_FLOAT_EQ(onsetSlider->value(), 0.85f);
    EXPECT_FLOAT_EQ(chromaSlider->value(), 0.6f);

    onset->SetIsOn(false);
    chroma->SetIsOn(true);
    beat->SetIsOn(true);
    onsetSlider->SetValue(0.5f);
    chromaSlider->SetValue(1.25f);
    EXPECT_FALSE(creator->getNoteByOnset);
    EXPECT_TRUE(creator->getNoteByChroma);
    EXPECT_TRUE(creator->getNoteByBeat);
    EXPECT_FLOAT_EQ(creator->onsetStrengthFilter, 0.5f);
    EXPECT_FLOAT_EQ(creator->chromaLengthFilter, 1.25f);
}

TEST_F(MidiCreatorPanelTest, PanelAndItsToggleFollowTheDebugMode)
{
    // Each round makes a creator of its own; the fixture's never comes alive.
    creator->gameObject().SetActive(false);
    engine.Load();
    for (const bool debugAtStart : {false, true})
    {
        SCOPED_TRACE(debugAtStart);
        DebugMode::SetIsDebugMode(debugAtStart);
        // Both are shown first, since otherwise it could not be seen whether the new creator hides
        // them.
        panel->SetActive(true);
        panelToggle->gameObject().SetActive(true);
        auto& object = scene().CreateObject("Creator");
        // Inactive while the handles are filled in, so that the creator comes alive with its panel
        // and toggle already known.
        object.SetActive(false);
        auto* fresh = object.AddComponent<MidiCreator>();
        fresh->controlPanel = panel->handle();
        fresh->togglecontrolPanel = Platform::Handle<UIToggle>(panelToggle);
        object.SetActive(true);
        Frames(1);
        EXPECT_EQ(MidiCreator::IsDebugMode, debugAtStart);
        EXPECT_FALSE(panel->activeSelf());
        // At the start the panel is hidden in either mode, while its toggle is visible only in
        // debug mode.
        EXPECT_EQ(panelToggle->gameObject().activeSelf(), debugAtStart);

        // The toggle shows and hides the panel.
        panelToggle->SetIsOn(false);
        // It was switched off just before, so this is a real change whatever state the toggle was
        // in.
        panelToggle->SetIsOn(true);
        EXPECT_TRUE(panel->activeSelf());
        panelToggle->SetIsOn(false);
        EXPECT_FALSE(panel->activeSelf());

        // A change of the mode shows or hides both.
        DebugMode::SetIsDebugMode(true);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_TRUE(panelToggle->gameObject().activeSelf());
        DebugMode::SetIsDebugMode(false);
        EXPECT_FALSE(MidiCreator::IsDebugMode);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FALSE(panelToggle->gameObject().activeSelf());
        // A creator left over from this round would go on reacting to the shared toggle and the
        // debug mode during the next one.
        scene().Destroy(object);
        Frames(1);
    }
}

TEST_F(MidiCreatorPanelTest, StatusLabelShowsTheTextsInDebugModeOnly)
{
    engine.Load();
    label->text = "before";
    // The event is raised directly, which tests the label without running an analysis.
    MidiCreator::OnStatusChanged.Raise("Analyzing... 10%");
    EXPECT_EQ(label->text, "before");
    DebugMode::SetIsDebugMode(true);
    MidiCreator::OnStatusChanged.Raise("Analyzing... 20%");
    EXPECT_EQ(label->text, "Analyzing... 20%");
    // Destroyed, the creator no longer listens.
    scene().Destroy(creator->gameObject());
    Frames(1);
    MidiCreator::OnStatusChanged.Raise("Analyzing... 30%");
    // The debug mode is still on here, so the unchanged text is due to the missing listener and
    // not to the mode.
    EXPECT_EQ(label->text, "Analyzing... 20%");
}

// The debug re-run on the music player's clip.
class MidiCreatorAnalyzeTest : public MidiCreatorTest
{
protected:
    MidiCreatorAnalyzeTest()
    {
        // The headless device lets a source report that it is playing on a machine without sound
        // output. It is set before the source is created.
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        auto& music = scene().CreateObject("Music");
        source = music.AddComponent<Platform::AudioSource>();
        music.AddComponent<MusicManager>()->audioSourceReal = Platform::Handle<Platform::AudioSource>(source);
    }
    ~MidiCreatorAnalyzeTest() override
    {
        // The clip and the device are static and would otherwise carry over into the next test.
        MusicManager::audioClip = nullptr;
        Platform::Audio::SetDevice(nullptr);
    }

    Platform::AudioSource* source = nullptr;
};

TEST_F(MidiCreatorAnalyzeTest, ReRunCountsTheNotesAndStartsTheMusic)
{
    AddRealAnalyses();
    const int rate = 44100;
    source->SetClip(
        TestSupport::MakeClip(rate, 2, 6.0f, TestSupport::ClickTrain(rate, 120.0f, 0.5f), "music"));
    engine.Load();
    // A leftover position, so the check for 0 below proves a reset and not just an initial value.
    creator->indexNote = 7;
    creator->Analyze();
    // Playback is the signal that the re-run has finished, as Analyze takes no callback here.
    for (int i = 0; i < 500 && !source->isPlaying(); ++i)
    {
        TestSupport::StepBlock(engine, *analyzer);
    }
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(creator->indexNote, 0);
    EXPECT_GT(creator->totalNote, 5);
    EXPECT_EQ(creator->totalNote, static_cast<int>(MidiCreator::NoteDatas.size()));
    EXPECT_EQ(statuses.back(), "Almost done... let's play...");
}

TEST_F(MidiCreatorAnalyzeTest, ReRunOfSilenceCountsNoNotesAndStillStartsTheMusic)
{
    AddRealAnalyses();
    source->SetClip(Silence(3.0f));
    engine.Load();
    // Again a leftover value: the re-run has to overwrite it with 0 even though the creation finds
    // no notes.
    creator->totalNote = 9;
    creator->Analyze();
    for (int i = 0; i < 500 && !source->isPlaying(); ++i)
    {
        TestSupport::StepBlock(engine, *analyzer);
    }
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(creator->totalNote, 0);
}

TEST_F(MidiCreatorAnalyzeTest, TheAnalyseButtonRunsTheReRunWhileTheCreatorLives)
{
    auto* button = scene().CreateObject("Analyse").AddComponent<Platform::Button>();
    creator->buttonAnalyzer = Platform::Handle<Platform::Button>(button);
    AddRealAnalyses();
    source->SetClip(Silence(3.0f));
    engine.Load();
    creator->totalNote = 9;
    button->Press();
    for (int i = 0; i < 500 && !source->isPlaying(); ++i)
    {
        TestSupport::StepBlock(engine, *analyzer);
    }
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(creator->totalNote, 0);

    scene().Destroy(creator->gameObject());
    Frames(1);
    // Messages from the first run are cleared so that the check below sees only those of the
    // second click.
    logs.Clear();
    button->Press();
    // Analyze without a live instance logs this error, as the next test shows. Its absence means
    // that the click no longer reaches the creator at all.
    EXPECT_FALSE(logs.Contains(Platform::LogLevel::Error, "audioClip or instance is NULL"))
        << "a click after the creator is gone does nothing";
}

TEST_F(MidiCreatorAnalyzeTest, ReRunWithoutClipOrInstanceLogsAndDoesNothing)
{
    engine.Load();
    creator->Analyze();
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "audioClip or instance is NULL"));
    // The check comes before the first status text, so listeners never hear of a run that did not
    // start.
    EXPECT_TRUE(statuses.empty());

    logs.Clear();
    // Now there is a clip but no instance, so the second half tests the other cause of the same
    // message.
    source->SetClip(Silence(1.0f));
    scene().Destroy(creator->gameObject());
    Frames(1);
    ASSERT_EQ(MidiCreator::instance, nullptr);
    // Built outside the scene, this object does not become the instance, which leaves Analyze
    // callable while instance is null.
    MidiCreator other;
    other.Analyze();
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "audioClip or instance is NULL"));
}

} // namespace

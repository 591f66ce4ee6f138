/*
 * Turns a clip into notes with a coroutine that waits for the rhythm analyzer, filters its
 * features and answers through a callback. Analyze and CreatMidiFile both start that routine on
 * the registered instance; the first then plays the music, the second passes the notes on to be
 * written as a MIDI file. The source switches and filters are read only once the analysis is done,
 * so panel changes made while it runs still take effect.
 */
#include "music/MidiCreator.h"

#include "foundation/DebugMode.h"
#include "music/MidiUtils.h"
#include "music/MusicManager.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

MidiCreator* MidiCreator::instance = nullptr;
Platform::Event<float> MidiCreator::OnProcessChanged;
Platform::Event<std::string> MidiCreator::OnStatusChanged;
std::vector<NoteData> MidiCreator::NoteDatas;
int MidiCreator::BPM = 0;
bool MidiCreator::IsDebugMode = false;

namespace
{

constexpr const char* kFailed = "Creat notes falied...!";
// Progress that stands still this long (frame time) ends the creation.
constexpr float kStallSeconds = 3.0f;
// Features in the first second are never notes.
constexpr float kEarliestTime = 1.0f;

// "#00.00": at least two integer digits and two decimals.
std::string Format(float value)
{
    char text[64] = {};
    // The width of 5 includes the point and decimals: 3.14159 becomes "03.14" and 128.5 becomes
    // "128.50". Even the largest float needs fewer than 64 characters.
    std::snprintf(text, sizeof text, "%05.2f", static_cast<double>(value));
    return text;
}

template <typename T, typename Field> float MeanOf(const std::vector<T>& features, Field field)
{
    // The list must not be empty, because its size is the divisor; ReadTracks skips empty tracks
    // before calling this.
    float sum = 0.0f;
    for (const T& f : features)
    {
        sum += field(f);
    }
    return sum / static_cast<float>(features.size());
}

std::string TrackLog(const std::string& name, const char* what, float value, std::size_t count, float first)
{
    return name + " " + what + ": " + Format(value) + " totalNotes " + std::to_string(count) +
           " firstNote: " + Format(first);
}

// Leaves index and deltaTime alone: they depend on the neighbours that survive thinning, so
// DOCreatNotes fills them in later.
NoteData MakeNote(float atTime, int noteKey, float duration)
{
    NoteData note;
    note.atTime = atTime;
    note.noteKey = noteKey;
    note.duration = duration;
    return note;
}

} // namespace

MidiCreator::~MidiCreator()
{
    // Another creator may have registered since, so only this object's own registration is
    // cleared.
    if (instance == this)
    {
        instance = nullptr;
    }
}

void MidiCreator::OnCreate()
{
    instance = this;
    if (rhythmAnalyzer == nullptr)
    {
        rhythmAnalyzer = GetComponent<BeatLoom::RhythmAnalyzer>();
    }
    // The list is static and outlives its creator, so notes from a previous one are dropped here.
    NoteDatas.clear();
    // Both handlers capture this while the events are static, so the ids are kept and OnDestroy
    // must remove them.
    debugHandler = DebugMode::OnDebugModeChanged.Add([this](bool isOn) { DebugModeChanged(isOn); });
    statusHandler =
        OnStatusChanged.Add([this](const std::string& text) { MidiCreator_OnStatusChanged(text); });
}

void MidiCreator::OnStart()
{
    // The settings controls find the control they wrap when they are
    // created, so the panel is bound once every component has been.
    Bind(toggleOnset, &MidiCreator::getNoteByOnset);
    Bind(sliderOnset, &MidiCreator::onsetStrengthFilter);
    Bind(toggleChroma, &MidiCreator::getNoteByChroma);
    Bind(sliderChroma, &MidiCreator::chromaLengthFilter);
    Bind(toggleBeat, &MidiCreator::getNoteByBeat);

    // The event subscribed to in OnCreate tells of changes, so the mode already in force is read
    // here.
    IsDebugMode = DebugMode::IsDebugMode();
    Platform::GameObject* panel = controlPanel.Get();
    UIToggle* panelToggle = togglecontrolPanel.Get();
    if (panel != nullptr && panelToggle != nullptr)
    {
        panel->SetActive(false);
        panelToggle->gameObject().SetActive(IsDebugMode);
        // The listener captures the panel's handle rather than the creator, so it keeps working
        // without the creator and does nothing once the panel is gone.
        const Platform::Handle<Platform::GameObject> shown = controlPanel;
        panelToggle->OnChangedAction(
            [shown](bool isOn)
            {
                if (Platform::GameObject* p = shown.Get())
                {
                    p->SetActive(isOn);
                }
            });
    }

    if (Platform::Button* button = buttonAnalyzer.Get())
    {
        // The button may outlive the creator: the click asks for it by handle.
        const Platform::Handle<MidiCreator> self = handle<MidiCreator>();
        button->onClick.AddListener(
            [self]
            {
                if (MidiCreator* creator = self.Get())
                {
                    creator->Analyze();
                }
            });
    }
}

// The member pointer picks which switch the toggle edits, so one function serves all three
// sources. The current value is shown before the listener is attached, so this first display
// cannot write back through it.
void MidiCreator::Bind(const Platform::Handle<UIToggle>& toggle, bool MidiCreator::*field)
{
    if (UIToggle* control = toggle.Get())
    {
        control->SetIsOn(this->*field);
        const Platform::Handle<MidiCreator> self = handle<MidiCreator>();
        control->OnChangedAction(
            [self, field](bool isOn)
            {
                if (MidiCreator* creator = self.Get())
                {
                    creator->*field = isOn;
                }
            });
    }
}

// The slider counterpart works the same way: a reported value of 1.2 on sliderOnset lands in
// onsetStrengthFilter and is used the next time tracks are read.
void MidiCreator::Bind(const Platform::Handle<UISlider>& slider, float MidiCreator::*field)
{
    if (UISlider* control = slider.Get())
    {
        control->SetValue(this->*field);
        const Platform::Handle<MidiCreator> self = handle<MidiCreator>();
        control->OnChangedAction(
            [self, field](float value)
            {
                if (MidiCreator* creator = self.Get())
                {
                    creator->*field = value;
                }
            });
    }
}

void MidiCreator::OnDestroy()
{
    DebugMode::OnDebugModeChanged.Remove(debugHandler);
    OnStatusChanged.Remove(statusHandler);
    if (instance == this)
    {
        instance = nullptr;
    }
}

// Switching debug mode on opens the panel at once, whereas at start only its toggle appears.
void MidiCreator::DebugModeChanged(bool isOn)
{
    IsDebugMode = isOn;
    if (UIToggle* panelToggle = togglecontrolPanel.Get())
    {
        panelToggle->gameObject().SetActive(isOn);
    }
    if (Platform::GameObject* panel = controlPanel.Get())
    {
        panel->SetActive(isOn);
    }
}

void MidiCreator::MidiCreator_OnStatusChanged(const std::string& text)
{
    if (!IsDebugMode)
    {
        return;
    }
    if (Platform::Text* label = status.Get())
    {
        label->text = text;
    }
}

void MidiCreator::Analyze()
{
    Platform::AudioSource* music = MusicManager::AudioSourceReal();
    if (instance == nullptr || music == nullptr || !music->clip())
    {
        Platform::Log::Error("audioClip or instance is NULL");
        return;
    }
    // The work goes to the registered instance, which need not be the object whose button was
    // clicked.
    MidiCreator* creator = instance;
    // The music source may disappear during the analysis, so it is held by handle and looked up
    // again before playing.
    const Platform::Handle<Platform::AudioSource> source(music);
    instance->StartRoutine(DOCreatNotes(
        [creator, source](std::optional<std::vector<NoteData>> notes, FileStatus)
        {
            // The routine runs on the instance, so it is alive when this is called.
            creator->indexNote = 0;
            // A failed creation arrives here too, without a list: the total becomes 0 and the
            // music still starts.
            creator->totalNote = notes ? static_cast<int>(notes->size()) : 0;
            if (Platform::AudioSource* playing = source.Get())
            {
                playing->Play();
            }
        },
        music->clip()));
}

// Both parameters are taken by value, so the coroutine keeps the callback and the clip alive
// across its waits. onDone is called without a check on every path and must not be empty. Being
// static, the routine has to look at instance again after each wait.
Platform::Routine MidiCreator::DOCreatNotes(NotesCallback onDone, std::shared_ptr<Platform::AudioClip> clip)
{
    const std::string clipName = clip ? clip->name : std::string();
    OnStatusChanged.Raise("Start analyzing... " + clipName);
    // The checks come after this wait, since the creator may vanish during it.
    co_await Platform::EndOfFrame();

    if (instance == nullptr || instance->rhythmAnalyzer == nullptr || !clip)
    {
        OnStatusChanged.Raise(kFailed);
        onDone(std::nullopt, FileStatus::Fail);
        co_return;
    }
    BeatLoom::RhythmAnalyzer* analyzer = instance->rhythmAnalyzer;
    float stall = 0.0f;
    // Starting at 0 means an analysis that never leaves 0 counts as stalled from the first pass.
    float lastProgress = 0.0f;
    analyzer->Analyze(clip, 3);
    // The analyzer may be replaced while this routine waits; it is read again each frame.
    while (instance != nullptr && instance->rhythmAnalyzer == analyzer && !analyzer->isDone())
    {
        const float p = analyzer->progress();
        // Exact comparison is enough: the smallest movement resets the timer. With 0.5 s frames,
        // each unchanged pass adds 0.5 s towards the limit.
        if (p == lastProgress)
        {
            stall += Platform::Time::frameTime();
        }
        else
        {
            stall = 0.0f;
            lastProgress = p;
        }
        if (Platform::Time::Reached(stall, kStallSeconds))
        {
            OnStatusChanged.Raise(kFailed);
            onDone(std::nullopt, FileStatus::Fail);
            co_return;
        }
        OnProcessChanged.Raise(p);
        // Rounded down, so 0.456 shows as 45% and 100% appears only at full progress.
        OnStatusChanged.Raise("Analyzing... " + std::to_string(static_cast<int>(std::floor(p * 100.0f))) +
                              "%");
        co_await Platform::NextFrame();
    }
    // The loop also ends when the creator or its analyzer went away, so success is tested here.
    // The order matters: failed() is asked only after the analyzer is known to be still the
    // instance's own.
    if (instance == nullptr || instance->rhythmAnalyzer != analyzer || analyzer->failed())
    {
        OnStatusChanged.Raise(kFailed);
        onDone(std::nullopt, FileStatus::Fail);
        co_return;
    }

    // From here to the final callback the routine does not wait, so another creation's routine
    // cannot mix its notes into the shared list.
    NoteDatas.clear();
    // The last frames' features may still sit in the analyses' queues.
    analyzer->FlushAnalyses();
    const std::shared_ptr<BeatLoom::RhythmData> data = analyzer->rhythmData;
    // Missing or empty data is not answered here; the list stays empty and the check after
    // thinning reports the failure.
    if (data && !data->tracks.empty())
    {
        OnStatusChanged.Raise("Analyzing done... " + clipName);
        instance->ReadTracks(*data);
    }

    // Counts the notes before thinning, so it can exceed the number delivered.
    DebugMode::Log("Total notes: " + std::to_string(NoteDatas.size()));
    // Tracks were appended one after another, so with several sources the list is not in time
    // order until this call.
    NoteDatas = MidiUtils::RemoveTimeDelta(std::move(NoteDatas), instance->skipMinDelta);
    // The type rule reads each note's gap, so the kept notes get their places
    // and gaps first, as the note-file conversions give them.
    for (std::size_t i = 0; i < NoteDatas.size(); ++i)
    {
        NoteDatas[i].index = static_cast<int>(i);
        // Times 1.2, 1.5 and 2.1 give gaps of about 1.2, 0.3 and 0.6.
        NoteDatas[i].deltaTime = i == 0 ? NoteDatas[i].atTime : NoteDatas[i].atTime - NoteDatas[i - 1].atTime;
    }
    MidiUtils::UpdateNoteType(NoteDatas);

    if (NoteDatas.empty())
    {
        OnStatusChanged.Raise(kFailed);
        // An empty list, unlike no list, tells the caller that the analysis finished but left no
        // notes.
        onDone(std::vector<NoteData>(), FileStatus::Fail);
        co_return;
    }
    OnStatusChanged.Raise("Almost done... let's play...");
    onDone(std::vector<NoteData>(NoteDatas), FileStatus::Success);
}

// Appends to NoteDatas track by track, judging each track against its own mean. A track whose
// source is switched off matches no branch and is skipped.
void MidiCreator::ReadTracks(const BeatLoom::RhythmData& data)
{
    for (const auto& track : data.tracks)
    {
        if (auto beats = std::dynamic_pointer_cast<BeatLoom::BeatTrack>(track); beats && getNoteByBeat)
        {
            const auto& features = beats->features();
            if (features.empty())
            {
                continue;
            }
            // The mean covers all beats, including those too early to become notes, and is cut to
            // a whole number: 127.9 gives 127. With beats switched off, BPM keeps its earlier
            // value.
            BPM =
                static_cast<int>(std::floor(MeanOf(features, [](const BeatLoom::Beat& b) { return b.bpm; })));
            DebugMode::Log(TrackLog(beats->name, "BPM", static_cast<float>(BPM), features.size(),
                                    features.front().timestamp));
            for (const BeatLoom::Beat& beat : features)
            {
                if (beat.timestamp > kEarliestTime)
                {
                    NoteDatas.push_back(
                        MakeNote(beat.timestamp, static_cast<int>(BeatLoom::Note::BEAT), 1.0f));
                }
            }
        }
        else if (auto chroma = std::dynamic_pointer_cast<BeatLoom::ChromaTrack>(track);
                 chroma && getNoteByChroma)
        {
            const auto& features = chroma->features();
            if (features.empty())
            {
                continue;
            }
            const float mean = MeanOf(features, [](const BeatLoom::Chroma& c) { return c.length; });
            DebugMode::Log(
                TrackLog(chroma->name, "avgLength", mean, features.size(), features.front().timestamp));
            for (const BeatLoom::Chroma& note : features)
            {
                // With a mean length of 0.4 and the default filter, the limit is 0.34: a note of
                // 0.35 stays and one of 0.3 is dropped.
                if (note.timestamp > kEarliestTime && note.length > chromaLengthFilter * mean)
                {
                    NoteDatas.push_back(MakeNote(note.timestamp, static_cast<int>(note.note), note.length));
                }
            }
        }
        else if (auto onsets = std::dynamic_pointer_cast<BeatLoom::OnsetTrack>(track);
                 onsets && getNoteByOnset)
        {
            const auto& features = onsets->features();
            if (features.empty())
            {
                continue;
            }
            const float mean = MeanOf(features, [](const BeatLoom::Onset& o) { return o.strength; });
            DebugMode::Log(
                TrackLog(onsets->name, "avgStrength", mean, features.size(), features.front().timestamp));
            for (const BeatLoom::Onset& onset : features)
            {
                // Strengths 2, 4 and 6 have mean 4, so the default filter sets the limit at 3.4
                // and keeps the last two. Early onsets still weigh in the mean.
                if (onset.timestamp > kEarliestTime && onset.strength > onsetStrengthFilter * mean)
                {
                    NoteDatas.push_back(
                        MakeNote(onset.timestamp, static_cast<int>(BeatLoom::Note::ONSET), 1.0f));
                }
            }
        }
    }
}

void MidiCreator::CreatMidiFile(std::function<void(std::string, FileStatus)> result,
                                std::shared_ptr<Platform::AudioClip> clip, int totalNotes)
{
    // Captures copies, because the routine's callback uses it after CreatMidiFile has returned.
    const auto failLowNotes = [result, totalNotes]
    {
        const std::string text =
            "Notes is NULL or EMPTY or LOWER than " + std::to_string(totalNotes) + " notes require";
        Platform::Log::Error(text);
        OnStatusChanged.Raise(text);
        result(std::string(), FileStatus::Fail);
    };
    // This failure is answered before the function returns, while other answers come later from
    // the routine.
    if (instance == nullptr || !clip)
    {
        failLowNotes();
        return;
    }
    const std::string fileName = clip->name + ".mid";
    instance->StartRoutine(DOCreatNotes(
        [result, failLowNotes, fileName, totalNotes](std::optional<std::vector<NoteData>> notes, FileStatus)
        {
            // A negative requirement would turn into a huge unsigned number, so it is raised to 0,
            // which still demands one note. A requirement of 50 rejects 50 notes and accepts 51.
            if (!notes || notes->size() <= static_cast<std::size_t>(std::max(totalNotes, 0)))
            {
                failLowNotes();
                return;
            }
            // The result callback is handed on, not called here. The fixed tempo equals 120
            // quarter notes a minute, whatever BPM was measured.
            MidiUtils::ConvertToFileMidi(*notes, fileName, result, 480, 500000);
        },
        clip));
}

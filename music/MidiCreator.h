#pragma once
// MidiCreator: makes a song's notes from its audio.
//
// DOCreatNotes runs the RhythmAnalyzer over a clip, reports progress and
// status texts while it waits, and turns the features into notes:
// - onsets (on by default) stronger than onsetStrengthFilter x their mean
//   strength, key 13;
// - beats (off by default), key 12; the mean tempo goes to BPM;
// - chroma notes (off by default) longer than chromaLengthFilter x their mean
//   length, key = pitch class, duration = length.
// Only features later than 1 s count, and the comparisons are strict. The
// notes are sorted, thinned to skipMinDelta, numbered with their gap to the
// previous note (the first note's gap is its own time) and classified.
//
// Every creation ends in one call of onDone:
// | Case                                            | Answer            |
// |-------------------------------------------------|-------------------|
// | No MidiCreator, or the analysis failed           | none, Fail        |
// | Progress unchanged for 3 s of frame time          | none, Fail        |
// | No note survives                                  | empty list, Fail  |
// | Notes                                             | notes, Success    |
// Each failure raises the status "Creat notes falied...!". The analysis that
// stalled is left running. The caller gets its own copy of the notes; the
// last creation's notes also stay in NoteDatas.
//
// Before reading, every queue of the analyses is drained, so features of the
// worker's last frames are never lost.
//
// The debug panel (every control an optional scene reference): the toggles
// and sliders show the source switches and filters and write them back when
// changed; the panel starts hidden, its toggle is shown only in debug mode
// and shows or hides the panel, and a change of the debug mode shows or
// hides both. In debug mode the status label shows each status text.
// Analyze re-runs the creation on the music player's clip and then starts
// the music.
#include "data/FileStatus.h"
#include "music/NoteData.h"
#include "music/beatloom/RhythmAnalyzer.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/UISlider.h"
#include "ui/UIToggle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class MidiCreator : public Platform::Component
{
public:
    using NotesCallback = std::function<void(std::optional<std::vector<NoteData>>, FileStatus)>;

    MidiCreator() = default;
    MidiCreator(const MidiCreator&) = delete;
    ~MidiCreator() override;

    static MidiCreator* instance;

    // The note-creation routine (see above). Start it on any live component.
    static Platform::Routine DOCreatNotes(NotesCallback onDone, std::shared_ptr<Platform::AudioClip> clip);
    // Creates notes of clip on the instance and, when more than totalNotes
    // are made, stores them as clip name + ".mid" (480 ticks per quarter note,
    // 500,000 microseconds per quarter note) and answers result(path,
    // Success). Otherwise it logs and raises "Notes is NULL or EMPTY or LOWER
    // than " + totalNotes + " notes require" and answers result("", Fail).
    static void CreatMidiFile(std::function<void(std::string, FileStatus)> result,
                              std::shared_ptr<Platform::AudioClip> clip, int totalNotes);

    // Analysis progress 0..1, each frame while analysing.
    static Platform::Event<float> OnProcessChanged;
    // The status texts of a creation.
    static Platform::Event<std::string> OnStatusChanged;
    // The notes of the last creation.
    static std::vector<NoteData> NoteDatas;
    // floor of the mean tempo of the last beat track read.
    static int BPM;
    // Mirrors the game's debug switch.
    static bool IsDebugMode;

    // The analyzer to use; the one of this object when unset at creation.
    BeatLoom::RhythmAnalyzer* rhythmAnalyzer = nullptr;

    // The debug panel.
    Platform::Handle<Platform::GameObject> controlPanel;
    Platform::Handle<UIToggle> togglecontrolPanel;
    Platform::Handle<Platform::Text> status;
    Platform::Handle<UIToggle> toggleOnset;
    Platform::Handle<UISlider> sliderOnset;
    Platform::Handle<UIToggle> toggleChroma;
    Platform::Handle<UISlider> sliderChroma;
    Platform::Handle<UIToggle> toggleBeat;
    // Runs Analyze when clicked.
    Platform::Handle<Platform::Button> buttonAnalyzer;
    // Scene references only: the game does not drive these effects.
    Platform::Handle<Platform::ParticleEffect> particleOnset;
    Platform::Handle<Platform::ParticleEffect> particleChroma;
    Platform::Handle<Platform::ParticleEffect> particleBeat;

    bool getNoteByOnset = true;
    float onsetStrengthFilter = 0.85f;
    bool getNoteByChroma = false;
    float chromaLengthFilter = 0.85f;
    bool getNoteByBeat = false;
    // The minimum gap in seconds between two created notes.
    float skipMinDelta = 0.15f;

    int indexNote = 0;
    int totalNote = 0;
    int currentNote = 0;

    void DebugModeChanged(bool isOn);
    // The debug panel's analysis: creates notes of the music player's clip
    // on the instance; when done, indexNote := 0, totalNote := the number of
    // notes (0 for none) and the music starts. Without an instance or a clip
    // the error "audioClip or instance is NULL" is logged.
    void Analyze();
    // In debug mode the status label shows text.
    void MidiCreator_OnStatusChanged(const std::string& text);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // Turns the tracks of a finished analysis into NoteDatas.
    void ReadTracks(const BeatLoom::RhythmData& data);

    // Shows value on toggle and writes its changes to field.
    // The controls may outlive the creator: their listeners reach the
    // field through a handle to it.
    void Bind(const Platform::Handle<UIToggle>& toggle, bool MidiCreator::*field);
    void Bind(const Platform::Handle<UISlider>& slider, float MidiCreator::*field);

    Platform::EventId debugHandler = 0;
    Platform::EventId statusHandler = 0;
    // Each control with its change handler, removed on destruction.
};

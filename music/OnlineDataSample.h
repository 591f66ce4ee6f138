#pragma once
// OnlineDataSample: prepares a stage for play. It finds the stage's audio,
// installs it as the music clip, loads the notes, and then moves the game
// state to Init so the gameplay core builds the road, all behind the loading
// overlay (screens/UILoadGame.h), whose gate it waits on.
//
// Where the audio comes from (DoLoadAudio), by the stage's first track data:
//   no track data        the built-in resource "tracks/" + id
//   address on the device FileExtend::DOLoadAudioClip (cache name id + ".mp3")
//   web address           the download cache id + ".mp3", downloaded first
//                         when missing and downloadToPlay (NoInternet when
//                         offline); without downloadToPlay and not cached,
//                         the default clip (NotFound)
//   empty id              the default clip (NotFound)
// A stage whose clip is installed already (clip's name is the stage id) is
// not loaded again.
//
// Where the notes come from (DoLoadMidi):
//   no track data        the built-in "tracks/" + id + ".mid" (Default) or
//                         ".bin" (the publisher's content) by midiType
//   no note address      an analysis of the installed clip
//   web address           the download cache under the bare id
//   address on the device a Standard MIDI File, whatever the stage's midiType
// Only a non-empty list replaces `notes`.
//
// The preparation (DoPrepairDataToPlay) waits for its loaders and for the
// overlay's gate to reach 0.05, 0.7, 0.8 and 1.0 before each step. Every
// waiting step fails after 15 s, or when the state goes to Idle; a failed
// load shows the error popup (ShowError) first. A failure rolls the overlay
// back, hides the toast and answers onDone(false).
#include "data/FileStatus.h"
#include "data/StageData.h"
#include "music/NoteData.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class OnlineDataSample : public Platform::Component
{
public:
    using StagePtr = std::shared_ptr<StageData>;
    using StatusCallback = std::function<void(FileStatus)>;

    // A waiting step gives up after this many seconds.
    static constexpr float StepTimeOut = 15.0f;

    // The live component, stored when it is created.
    static OnlineDataSample* instance;
    // The stage audio installed by this component, named after its stage id.
    static Platform::AudioClipPtr clip;
    // The notes of the prepared stage, read by the road builder once the
    // state is Init.
    static std::vector<NoteData> notes;

    // The fallback clip when a stage's audio cannot be had; it keeps its name.
    Platform::AudioClipPtr audioFileDefault;
    std::array<std::string, 3> tips = {
        "[TIP] More prefect combo, more fun!",
        "[TIP] Change your drag in game setting!",
        "[TIP] Feeling the beat, moving and hitting!",
    };
    // One of the tips, chosen uniformly.
    std::string randomTip() const;

    // Starts DoPrepairDataToPlay on the instance.
    static void TryPrepairDataToPlay(StagePtr stage, std::function<void(bool)> onDone);
    // Starts DoLoadAudio on the instance (the stage list's preview, a stage
    // card's fetch during an unlock video).
    static void LoadAudio(StatusCallback status, StagePtr stage, bool autoPlay, bool downloadToPlay);

    Platform::Routine DoPrepairDataToPlay(StagePtr stage, std::function<void(bool)> onDone);
    // Reports the audio's status to status (when given) once.
    Platform::Routine DoLoadAudio(StatusCallback status, StagePtr stage, bool autoPlay, bool downloadToPlay);
    // Reports the notes' status to status (when given) once; for notes from
    // the audio the routine ends at once and the answer comes later.
    Platform::Routine DoLoadMidi(StatusCallback status, StagePtr stage);
    // The error popup "Oops...!" for a failed load.
    static void ShowError(FileStatus status);
    // The progress of this component's own download or file load: 0 < percent
    // < 1 outside Idle puts percent x 0.9 on the overlay.
    void FileHelper_OnProgressStatus(float percent);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void ShowTip() const;
    void SubscribeProgress();
    void UnsubscribeProgress();

    Platform::EventId progressSubscription = 0;
};

#pragma once
// PopupStage: the main screen's snapping list of stage cards, one in the
// scene.
//
// The list holds one StageUI per stage of the stage catalogue that passes
// the tab filter (unlockType: All shows every stage). Rules it keeps:
// - objList holds the cards in the order of the list's children, which is
//   the catalogue order of the stages that pass the filter. A build inserts
//   a missing stage's card at its place and drops cards whose stage has left
//   the filtered catalogue; cards are matched by stage id as text.
// - The list is built one card a frame by DoInit (InitData: the first call
//   is the scene's, Switch makes the others) and refilled by DOFillData
//   (FillData); a new start of either stops the running one. The list is
//   marked changing from the start of a build until its last card; Switch
//   and the impression logging honour the flag.
// - The centred card is the selected stage and previews its song
//   (CheckToPlayMusic, bound to the list's change event in the scene). The
//   impressions are logged 1.5 s of real time after the last centring,
//   under the tween id "SongImpression", so quick centrings log once.
// - A tapped card is snapped to; then a locked stage shows its cost text as
//   a notice toast (nothing is charged), the empty own-song slot opens the
//   file picker, any other card starts its run (Play).
// - Each beat of the playing music pulses the next on-beat part of the
//   selected card in turn (OnRhythmHandle).
//
// The player's own songs (the free first slot, picking, analysis, removal)
// are described in the second half of this header; their code is in
// PopupStageLocal.cpp.
#include "data/FileStatus.h"
#include "data/StageData.h"
#include "data/StageDatas.h"
#include "music/NoteData.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class StageUI;
class UIAnimation;
class UIScrollSnapVertical;
class UserData;

class PopupStage : public Platform::Component
{
public:
    // The tab filter.
    UnlockType unlockType = UnlockType::All;
    // The list panel's animator, used when the tab changes.
    UIAnimation* anim = nullptr;
    // The snapping list; its children are the cards.
    Platform::Handle<UIScrollSnapVertical> scrollView;
    // The badge shown while some stage is unlocked and never played.
    Platform::GameObject* notice = nullptr;
    // The selected card.
    Platform::Handle<StageUI> currentUI;
    // The cards in list order.
    std::vector<Platform::Handle<StageUI>> objList;
    static inline PopupStage* instance = nullptr;
    // The next on-beat part of the selected card.
    int indexOnBeat = 0;
    Platform::RoutineHandle doInit;
    Platform::RoutineHandle doFillData;
    // The card scrolled to by the last suggestion.
    Platform::Handle<StageUI> lastSuggestion;

    static std::shared_ptr<StageDatas> datas();
    static UserData* user();

    // The tab buttons: shows the stages of one unlock type (All: every one).
    void Switch(int songType);
    // Starts the list build, stopping a running one.
    void InitData();
    // Starts the refill of every card, stopping a running one.
    void FillData();
    // Empties the list.
    void ResetData();
    // Scrolls to the first unlocked, never played stage (once per card),
    // else to the current stage; shows the badge while there is a new one.
    void CheckSuggestion();
    // Every card's selection event.
    void OnSelected(Platform::Component* card);
    // Starts the run of card (none: the selected card) from the main screen.
    static void Play(StageUI* card);
    // The run's start itself, for a stage with an id: it becomes current by
    // its own unlock type, the main screen leaves and the stage loads.
    static void PlayStage(const std::shared_ptr<StageData>& stage);
    // Makes the centred card the selected stage and previews its song.
    void CheckToPlayMusic();
    // Snaps the list to index, then previews it and calls onDone.
    static void ScrollTo(int index, std::function<void()> onDone);
    // The card at index, else the selected card.
    StageUI* GetStageUI(int index) const;
    // Adds the card of stage at index (negative: appended) unless one shows
    // it already; then waits wait seconds, or to the end of the frame.
    Platform::Routine AddStage(std::shared_ptr<StageData> stage, int index, bool updateLayout, float wait);
    // One beat of the playing music.
    void OnRhythmHandle(float value);

    // The position of card in objList, or -1.
    int IndexOf(const StageUI* card) const;

    // --- The player's own songs ---------------------------------------------
    //
    // The list always ends with one empty own-song slot: a Local stage
    // without an id, named "Play my favorite song". The first slot ever made
    // is free (the preference "FreeLocalSong", 1 until then); later ones
    // cost one video (the card's unlock flow). Tapping the unlocked slot
    // picks an audio file (Pick); the answer is loaded and played, analysed
    // into notes (the card's description shows the progress), written as
    // id + ".mid" beside it; the slot then becomes the song, is saved, a new
    // empty slot follows and the song starts 1 s later.
    //
    // Safety rules of an add:
    // - Pick remembers its slot, and every later step (the picker's answer,
    //   the audio, the notes, the note file, the play 1 s later) acts on that
    //   slot, or is dropped when the slot's card is gone. A picker answer
    //   with no pick pending is ignored.
    // - The add is busy from the pick to its end (a failure, the song added,
    //   or the application resumed without an answer); a second pick, tap or
    //   dropped file meanwhile is refused, and no preview replaces the music.
    // - The id is the file name (" - ", "-" and blanks as "_") reduced to
    //   Unicode letters, digits and "_", or a hash of the file name when
    //   nothing is left, before any file name is made from it. Id, name and
    //   description come from the plain path; only the address handed to
    //   the loader and stored as the track's audio address is percent-encoded.
    // - A file dropped onto the window is a Pick of the empty slot (the list
    //   snaps to it) followed by its answer; refused while the slot is locked.

    // The preference "FreeLocalSong"; written values are saved at once.
    static int FreeLocalSong();
    static void SetFreeLocalSong(int value);
    // Adds the empty slot to the catalogue when it has none (no card).
    void AddStageLocal();
    // Removes card's stage from the catalogue, re-indexes it from 0 and
    // removes and destroys the card. Saves nothing; the files stay.
    void RemoveStageLocal(StageUI* card);
    // The empty slot: selects it and opens the file picker. A song: the
    // remove confirmation.
    static void Pick(StageUI* card);
    // Asks "Remove my song"; "Remove" removes it and ensures the slot.
    static void RemoveLocalSong(StageUI* card);
    void PickCompleted(const std::string& path);
    void PickFailed(const std::string& text);
    // The analysis progress texts, on the adding slot's description.
    void MidiCreatorStatusChanged(const std::string& status);
    // True from a pick to the end of its add.
    bool IsAdding() const { return adding; }

    // The own song's id for a picked path (see the rules above).
    static std::string LocalSongId(const std::string& path);

    // How notes are made of a picked song's audio: the analysis by default.
    using NotesCallback = std::function<void(std::optional<std::vector<NoteData>>, FileStatus)>;
    std::function<void(NotesCallback, std::shared_ptr<Platform::AudioClip>)> createNotes;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroy() override;
    void OnAppPause(bool paused) override;

private:
    Platform::Routine DoInit();
    Platform::Routine DOFillData();
    void LogImpressions();
    StageUI* FindCard(const std::string& id) const;
    // Removes the list's record of the copy made for card (if any).
    void RemoveMadeCopy(const Platform::Transform* copy);

    // Own songs.
    void StartPick(StageUI* slot);
    void EndAdding();
    void ResetSlot(StageUI* slot);
    StageUI* AddingSlot() const;
    void OnAudioLoaded(std::shared_ptr<Platform::AudioClip> clip, FileStatus status, std::string path,
                       std::string url, std::string id);
    void OnNotes(std::optional<std::vector<NoteData>> notes, FileStatus status, std::string path,
                 std::string url, std::string id);
    void OnMidiWritten(const std::string& midiPath, std::string path, std::string url);
    void OnFileDropped(const std::string& path);
    StageUI* EmptySlot() const;

    Platform::EventId rhythmSubscription = 0;
    Platform::EventId pickCompletedSubscription = 0;
    Platform::EventId pickFailedSubscription = 0;
    Platform::EventId statusSubscription = 0;
    Platform::EventId dropSubscription = 0;
    // The slot of the add under way.
    Platform::Handle<StageUI> addingSlot;
    bool adding = false;
    bool pickPending = false;
    // The file dropped last, whose answer is on its way.
    bool dropPending = false;
};

#pragma once
// MidiHelper: the scene component that loads a stage's notes, and the
// thresholds that every conversion of notes reads.
//
// One instance lives in the scene; it registers itself as `instance` when it
// is created, and the static accessors read it. Without an instance they
// answer the compiled defaults, so conversions never read a missing object.
//
// Every way of getting notes ends in one callback with the notes (or none)
// and a FileStatus, called exactly once:
//
// | Case                                       | Answer            |
// |--------------------------------------------|-------------------|
// | Unreadable MIDI file                       | none, Exception   |
// | No NoteOn in the file                      | none, Exception   |
// | No note survives the filters (MIDI)        | none, Exception   |
// | Content yields no note, or none survives   | none, Fail        |
// | Content reader reports an error text       | none, Fail        |
// | Content reader fails                       | none, Exception   |
// | Notes                                      | notes, Success    |
//
// A successful load stores its notes as NoteDatas first.
//
// The loaders are routines that the caller starts on a component of its own
// (host.StartRoutine(MidiHelper::DoLoadMidiResource(...))); they run their
// file operation on the MidiHelper instance, which must exist. A failed file
// operation answers its own status; a note file that was read from the
// download cache and then fails to give notes is deleted from the cache, so
// the next attempt fetches it again.
//
// The difficulty tool (AnalysicMidi, ReoderStageByMidiLevel) is for whoever
// orders the stage catalogue; no part of the game calls it.
#include "data/FileStatus.h"
#include "data/StageDatas.h"
#include "music/MidiType.h"
#include "music/NoteData.h"
#include "platform/audio/AudioClip.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One stage's difficulty record, made by the difficulty tool.
struct MidiData
{
    // The stage's index and id in the catalogue.
    int index = 0;
    std::string id;
    // The stage's rank among the analysed stages, 0 for the easiest.
    int level = 0;
    std::vector<NoteData> noteDatas;
    std::vector<NoteComboData> noteComboDatas;
    float totalPoint = 0.0f;
    // The last note's time.
    float totalTime = 0.0f;
    float totalNote = 0.0f;
    float minDeltaTime = 0.0f;
    float minDeltaTimePoint = 0.0f;
    // The text report of the scoring.
    std::string log;

    float avgNotePerLength() const { return totalNote / totalTime; }
};

class MidiHelper : public Platform::Component
{
public:
    // Declared for the loaders' callers; no operation uses it.
    enum class Status
    {
        Error = -1,
        Loading = 0,
        Loaded = 1,
        AnalyzeProcess = 2,
        Created = 3,
    };

    MidiHelper() = default;
    MidiHelper(const MidiHelper& other) = default;
    ~MidiHelper() override;

    // The live instance, or null.
    static MidiHelper* Instance() { return instance; }

    // Minimum gap in seconds between kept notes.
    static float DeltaTimeSkip();
    // Notes earlier than this many seconds are dropped.
    static float GameBeginTime();
    // The reference gap of the type rule (see MidiUtils.h).
    static float MinDeltaTimeX1();
    static void SetMinDeltaTimeX1(float value);
    // The last loaded notes; storing them recomputes their combos.
    static const std::vector<NoteData>& NoteDatas();
    static void SetNoteDatas(std::vector<NoteData> value);
    static const std::vector<NoteComboData>& NoteComboDatas();

    using NotesCallback = std::function<void(std::optional<std::vector<NoteData>>, FileStatus)>;

    // The built-in resource "tracks/" + fileName + ".mid" for Default, and
    // "tracks/" + fileName + ".bin" for every other type. Missing: NotFound.
    static Platform::Routine DoLoadMidiResource(NotesCallback actionOnLoad, std::string fileName,
                                                MidiType midiType);
    // urlMidi through the download cache under fileName (FileExtend::DOGet,
    // 5 s stall limit).
    static Platform::Routine DoLoadMidiOnline(NotesCallback actionOnLoad, std::string urlMidi,
                                              std::string fileName, MidiType midiType);
    // The cache file fileName, else urlMidi (a local file or address) through
    // FileExtend::DOLoad.
    static Platform::Routine DoLoadMidiLocal(NotesCallback actionOnLoad, std::string urlMidi,
                                             std::string fileName, MidiType midiType);

    // Notes made from the audio of clip. The analysis is not in this build
    // yet: the answer is none, Fail, at once.
    static Platform::RoutineHandle GetNotesByClip(NotesCallback actionOnDone,
                                                  std::shared_ptr<Platform::AudioClip> clip);

    // A note file's bytes to notes: Local and Default are Standard MIDI
    // Files (GetNotes), every other type the publisher's content (GetNotesByZor).
    static void GetNotesFromBytes(const NotesCallback& actionOnLoad, std::span<const std::uint8_t> bytes,
                                  MidiType midiType);
    // A Standard MIDI File to notes: the note track's timed NoteOns through
    // MidiUtils::ConvertMidiTo. Logs "[GetNotes]: Total: n Difficulty: type".
    static void GetNotes(const NotesCallback& actionOnDone, MidiType midiType,
                         std::span<const std::uint8_t> data);
    // The publisher's content at the difficulty midiType, through
    // MidiUtils::ConvertNotesTo. Logs "[GetNotesByZor]: Total: n Difficulty:
    // type MultiCount: m".
    static void GetNotesByZor(const NotesCallback& actionOnDone, MidiType midiType,
                              std::span<const std::uint8_t> data);

    // The difficulty tool. Starts a routine on the instance that loads the
    // notes of every stage with an id, one stage after another: from the
    // first track data's note address (DoLoadMidiOnline, cached under the id)
    // when the stage has track data, else from the built-in resources
    // (DoLoadMidiResource). Each loaded stage is scored into midiLevelDatas:
    // with N notes, T the last note's time, m the minimum gap
    // (MidiUtils::GetMinDeltaTime) and p = (clamp(0.5 - m, 0.05, 0.5) x 20)^2,
    //   points = p x pointMindelta + p x N x pointTotalNotes + p x T
    //          + p x p x (N / T)^2 x pointAVGNotePerLength
    // and for each combo class, with w = 6.4 for X1 halving per class:
    //   + p x pointTotalCombos + w x p x runs^2 x comboPointScale
    //   + the sum over its runs of w x p x run length x comboPointScale;
    // totalPoint = points x totalPointScale. A stage whose notes do not load
    // is logged as "CaculateMidiDifficult: " + the reason and left unranked.
    // At the end the records are ranked by totalPoint ascending (level 0 the
    // easiest) and their table goes to DebugMode::Log and the platform log.
    // Without a catalogue or an instance: the error "Play to start
    // Analysic!" and an empty handle.
    static Platform::RoutineHandle AnalysicMidi(std::shared_ptr<StageDatas> stageDatas);
    // Gives every stage of DataManager::StageDatas whose index exceeds skip
    // the level of its record as its new index; a stage without a record keeps
    // its index. Without a ranking: the error "midiLevelDatas NUL or EMPTY ->
    // Play to start Analysic before".
    static void ReoderStageByMidiLevel(int skip);

    // Results of the difficulty tool, in rank order.
    static std::vector<MidiData> midiLevelDatas;

    // Values the scene may set.
    float minDeltaTimeToSkip = 0.125f;
    float gameBeginTime = 3.0f;
    float minDeltaTimeX1 = 0.3f;
    // Weights of the difficulty tool.
    float totalPointScale = 0.1f;
    float comboPointScale = 0.05f;
    float pointMindelta = 50.0f;
    float pointAVGNotePerLength = 20.0f;
    float pointTotalNotes = 10.0f;
    float pointTotalCombos = 10.0f;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static MidiHelper* instance;

    std::vector<NoteData> noteDatas;
    std::vector<NoteComboData> noteComboDatas;
};

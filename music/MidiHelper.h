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
#include "data/FileStatus.h"
#include "music/MidiType.h"
#include "music/NoteData.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

    // Values the scene may set.
    float minDeltaTimeToSkip = 0.125f;
    float gameBeginTime = 3.0f;
    float minDeltaTimeX1 = 0.3f;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static MidiHelper* instance;

    std::vector<NoteData> noteDatas;
    std::vector<NoteComboData> noteComboDatas;
};

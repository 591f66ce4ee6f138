#pragma once
// The in-memory Standard MIDI File: format, tracks of events and ticks per
// quarter note, timed by the tempo pass when it is constructed.
//
// The tempo pass:
// - Walks track 0 (the conductor) and records every tempo and time signature
//   with its tick and seconds; the last tempo of track 0 (500000 us per quarter
//   note when it has none) is the song's tempo.
// - Chooses the note track: the first track with the most NoteOn events
//   (those of velocity 0 counted too), or track 0 when no track has one.
// - Times every event of the note track from its tick 0 with that one tempo:
//   each NoteOn gets atTime, each NoteOff its AtTime and gives the pending
//   NoteOns of its key and channel their Duration. A NoteOn of velocity 0
//   gets its atTime and ends the pending NoteOns of its key and channel like
//   a NoteOff; it never becomes pending itself, and keeps Duration 0. Tempo
//   changes inside the song do not move notes: stored songs were authored
//   against this rule.
// - Builds TempoTimeSigMap from the recorded tempos and signatures of track 0.
#include "music/midora/MidiEnums.h"
#include "music/midora/MidiEvents.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Midora
{

class MidiTrack
{
public:
    using MessageList = std::vector<std::unique_ptr<IMidiMessage>>;

    // Kept for callers that quantise to sixteenths; no computation uses it.
    static constexpr int Grid = 16;

    MidiTrack(MessageList messages, std::int64_t totalTicks, std::string name);

    // The track's length in ticks: the sum of its delta times (the reader adds
    // the ticks of skipped events that no kept event follows).
    std::int64_t TotalTicks() const { return totalTicks; }
    // The text of the last TrackName event; empty when there is none.
    const std::string& Name() const { return name; }
    // Beats per minute: set on the note track by the tempo pass, 0 on the others.
    float Bpm() const { return bpm; }
    void SetBpm(float value) { bpm = value; }
    const MessageList& Messages() const { return messages; }
    MessageList& Messages() { return messages; }

private:
    std::int64_t totalTicks = 0;
    std::string name;
    float bpm = 0.0f;
    MessageList messages;
};

// One entry of the tempo and time-signature map.
class TimeSigTempoEvent
{
public:
    TimeSigTempoEvent(double time, double bpm, bool newTimeSig, bool newTempo, std::uint8_t numerator,
                      std::uint8_t denominator, std::int64_t tick);

    // Seconds from the start of the file.
    double Time() const { return time; }
    // Ticks from the start of track 0.
    std::int64_t Tick() const { return tick; }
    // Quarter notes per minute in force from this entry.
    double BPM() const { return bpm; }
    bool NewTimeSig() const { return newTimeSig; }
    bool NewTempo() const { return newTempo; }
    std::uint8_t Numerator() const { return numerator; }
    // The note value itself (2 to the stored power), kept to 8 bits.
    std::uint8_t Denominator() const { return denominator; }

private:
    double time = 0.0;
    std::int64_t tick = 0;
    double bpm = 0.0;
    bool newTimeSig = false;
    bool newTempo = false;
    std::uint8_t numerator = 0;
    std::uint8_t denominator = 0;
};

class MidiFile
{
public:
    // Throws ArgumentException "No tracks provided to Midi File" for an empty
    // list, and for 0 ticks per quarter note, which no tempo can time.
    MidiFile(MidiFormat format, std::vector<MidiTrack> tracks, std::uint16_t ticksPerQn);

    // Seconds: the length of track 0 at its running tempo plus the time of the
    // note track's events at the song's tempo.
    double Duration() const { return duration; }
    void SetDuration(double value) { duration = value; }
    MidiFormat Format() const { return format; }
    const std::vector<MidiTrack>& Tracks() const { return tracks; }
    std::vector<MidiTrack>& Tracks() { return tracks; }
    const std::vector<TimeSigTempoEvent>& TempoTimeSigMap() const { return tempoTimeSigMap; }
    std::uint16_t TicksPerQN() const { return ticksPerQn; }

    // The first track with this name, or null.
    const MidiTrack* GetTrackByName(const std::string& name) const;
    // The track the tempo pass timed: the first with the most NoteOn events.
    // Null when no track holds a NoteOn.
    const MidiTrack* NoteTrack() const;

private:
    // The tempo pass; runs once, from the constructor.
    double ProcessTempoMap();

    double duration = 0.0;
    MidiFormat format = MidiFormat::Single;
    std::vector<MidiTrack> tracks;
    std::vector<TimeSigTempoEvent> tempoTimeSigMap;
    std::uint16_t ticksPerQn = 0;
    int noteTrackIndex = -1;
};

} // namespace Midora

#pragma once
// Reads Standard MIDI Files of format 0 and 1 with a ticks-per-quarter-note
// division into a MidiFile, every event as one of the event classes.
//
// Malformed or truncated data throws InvalidDataException, format 2 and
// time-code divisions NotSupportedException, a header announcing no track
// ArgumentException; no partial result survives. Every read is checked
// against the end of the data. The reader keeps no state between calls: the
// running status starts afresh with every track.
//
// Meta events of kinds the library does not keep (ports among them) are
// skipped, but not their ticks: a skipped event's delta time is added to the
// next kept event's, and counts in the track's total ticks even when no kept
// event follows. Ticks carried so onto one event must fit in one delta time
// (MaxMidiMultiByte), else the file is refused as invalid data.
#include "music/midora/MidiFile.h"
#include "music/midora/Stream.h"

#include <cstdint>
#include <memory>
#include <span>

namespace Midora
{

class MidiFileReader
{
public:
    static MidiFile FromBytes(std::span<const std::uint8_t> bytes);
    static MidiFile FromStream(Stream& stream);

    // One track chunk, its running status starting at 0.
    static MidiTrack readTrack(Stream& stream);
    // One event, or null for a skipped meta event. lastStatus is the running
    // status of the track being read; deltaTime receives the delta time read,
    // a skipped event's included.
    static std::unique_ptr<IMidiMessage> readMessage(Stream& stream, std::uint8_t& lastStatus,
                                                     std::uint32_t& deltaTime);
};

} // namespace Midora

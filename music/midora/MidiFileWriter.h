#pragma once
// Writes a MidiFile as a Standard MIDI File.
//
// Layout: "MThd", length 6, format, track count and ticks per quarter note
// (big-endian), then per track "MTrk", the byte length of its events and the
// events in order. The writer adds nothing: a track without an EndOfTrack
// event is written without one. A channel event's status byte is written only
// when it differs from the previous channel event's in the same track (running
// status); a meta or system-exclusive event makes the next one carry it again.
//
// System-exclusive events: Data starting with 0xF0 is written as 0xF0, the
// length of the rest and the rest; any other Data as the escape form 0xF7, its
// length and the bytes. Reading such a file gives back the same Data.
#include "music/midora/MidiFile.h"
#include "music/midora/Stream.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Midora
{

class MidiFileWriter
{
public:
    using DoneCallback = std::function<void(bool)>;

    // Writes f to s. Calls isDone(true) after the last track, or isDone(false)
    // once when anything fails (isDone may be empty); a failure is never
    // thrown on. Returns whether the file was written; on failure, failure
    // (when given) receives the error's message for the caller's log.
    static bool WriteSMF(const MidiFile& f, Stream& s, const DoneCallback& isDone = {},
                         std::string* failure = nullptr);

    // Writes one event; runningStatus is the status byte of the last channel
    // event written in the current track, 0 at its start.
    static void writeMessage(const IMidiMessage& m, Stream& s, std::uint8_t& runningStatus);
};

} // namespace Midora

/*
 * Checks and times a song as it is constructed. The constructor rejects an empty track list and a
 * zero division, then runs ProcessTempoMap once, which walks track 0 for tempos and signatures,
 * picks the note track, writes times into its events and fills the tempo map. The steps share
 * running state: the tempo left by the first walk times the notes, and the seconds it summed carry
 * on into the duration. Lookups afterwards return pointers into the file's own track list.
 */
#include "music/midora/MidiFile.h"

#include "music/midora/MidiExceptions.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Midora
{

namespace
{

constexpr std::uint32_t DefaultMicrosPerQn = 500000;

// 2 to the stored power, kept to 8 bits.
std::uint8_t NoteValue(std::uint8_t power)
{
    // The guard keeps the result within a byte: 3 gives 8 and 7 gives 128, while 8 or more gives
    // 0.
    return power < 8 ? static_cast<std::uint8_t>(1u << power) : 0;
}

double Bpm(std::uint32_t microsPerQn)
{
    return 60.0 / (microsPerQn / 1000000.0);
}

} // namespace

MidiTrack::MidiTrack(MessageList messages, std::int64_t totalTicks, std::string name)
    : totalTicks(totalTicks), name(std::move(name)), messages(std::move(messages))
{
}

TimeSigTempoEvent::TimeSigTempoEvent(double time, double bpm, bool newTimeSig, bool newTempo,
                                     std::uint8_t numerator, std::uint8_t denominator, std::int64_t tick)
    : time(time), tick(tick), bpm(bpm), newTimeSig(newTimeSig), newTempo(newTempo), numerator(numerator),
      denominator(denominator)
{
}

MidiFile::MidiFile(MidiFormat format, std::vector<MidiTrack> tracks, std::uint16_t ticksPerQn)
    : format(format), tracks(std::move(tracks)), ticksPerQn(ticksPerQn)
{
    // The parameter has been moved from by now, so the check must read the member.
    if (this->tracks.empty())
    {
        throw ArgumentException("No tracks provided to Midi File");
    }
    if (ticksPerQn == 0)
    {
        throw ArgumentException("Ticks per quarter note must be above 0");
    }
    // Comes after both checks, because the pass reads the first track and divides by ticksPerQn.
    duration = ProcessTempoMap();
}

const MidiTrack* MidiFile::GetTrackByName(const std::string& name) const
{
    const auto found =
        std::find_if(tracks.begin(), tracks.end(), [&](const MidiTrack& t) { return t.Name() == name; });
    // The pointer is into the vector, so adding or removing tracks can invalidate it.
    return found == tracks.end() ? nullptr : &*found;
}

const MidiTrack* MidiFile::NoteTrack() const
{
    return noteTrackIndex < 0 ? nullptr : &tracks[static_cast<std::size_t>(noteTrackIndex)];
}

double MidiFile::ProcessTempoMap()
{
    const double tpq = ticksPerQn;

    // Conductor pass: the tempo before an event times the ticks leading to it.
    std::map<std::int64_t, const Events::TempoEvent*> tempos;
    std::map<std::int64_t, const Events::TimeSignature*> signatures;
    // Ticks that hold a tempo, a signature or both, in ascending order; the map entries are built
    // by walking it.
    std::map<std::int64_t, double> secondsAtTick;
    std::int64_t tick = 0;
    std::uint32_t tempo = DefaultMicrosPerQn;
    double seconds = 0.0;
    for (const auto& message : tracks.front().Messages())
    {
        const std::uint32_t delta = message->DeltaTime();
        tick += delta;
        // With 480 ticks per quarter note and 500000 us, a delta of 960 adds 0.5 x 2 = 1 second.
        seconds += (tempo / 1000000.0) * (delta / tpq);
        if (message->Type() != EventType::MetaEvent)
        {
            continue;
        }
        const auto& meta = static_cast<const Events::MetaEvent&>(*message);
        if (meta.MetaType() == MetaEventType::TempoEvent)
        {
            const auto& tempoEvent = static_cast<const Events::TempoEvent&>(meta);
            // A later tempo on the same tick replaces this one, while emplace below keeps the
            // first time, which is equal because no ticks lie between them.
            tempos[tick] = &tempoEvent;
            tempo = tempoEvent.MicrosPerQn();
            secondsAtTick.emplace(tick, seconds);
        }
        else if (meta.MetaType() == MetaEventType::TimeSignature)
        {
            signatures[tick] = &static_cast<const Events::TimeSignature&>(meta);
            secondsAtTick.emplace(tick, seconds);
        }
    }

    // The note track: the first track with the most NoteOn events.
    std::size_t best = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i)
    {
        const auto& messages = tracks[i].Messages();
        const auto count = static_cast<std::size_t>(std::count_if(
            messages.begin(), messages.end(), [](const auto& m) { return m->Type() == EventType::NoteOn; }));
        // Strictly greater keeps the earlier track on a tie and leaves the index at -1 when no
        // track has a NoteOn.
        if (count > best)
        {
            best = count;
            noteTrackIndex = static_cast<int>(i);
        }
    }
    MidiTrack& noteTrack = tracks[noteTrackIndex < 0 ? 0 : static_cast<std::size_t>(noteTrackIndex)];

    // One tempo, the last of track 0, times every note of the song, and the
    // note track is timed from its own tick 0 whatever the conductor's length.
    const float bpm = 60.0f / (static_cast<float>(tempo) / 1000000.0f);
    noteTrack.SetBpm(bpm);
    const float secondsPerQn = 60.0f / bpm;
    const float tpqFloat = static_cast<float>(ticksPerQn);
    // Borrowed pointers to notes not yet ended; the track owns the events, and its list must not
    // change during the walk.
    std::vector<Events::NoteOnEvent*> pending;
    // Ends the pending notes of a key and channel at a release's time.
    const auto release = [&pending](std::uint8_t key, std::uint8_t channel, double at)
    {
        // Overlapping notes of the same key and channel all end at the first release.
        std::erase_if(pending,
                      [&](Events::NoteOnEvent* noteOn)
                      {
                          if (noteOn->Key() != key || noteOn->Channel() != channel)
                          {
                              return false;
                          }
                          noteOn->SetDuration(at - static_cast<double>(noteOn->atTime));
                          return true;
                      });
    };
    std::int64_t total = 0;
    for (const auto& message : noteTrack.Messages())
    {
        const std::uint32_t delta = message->DeltaTime();
        total += delta;
        // Computed from the running total rather than summed per event, so float rounding does not
        // build up; at 120 BPM and 480 ticks per quarter note, tick 720 is 0.75 seconds.
        const float at = secondsPerQn * (static_cast<float>(total) / tpqFloat);
        if (message->Type() == EventType::NoteOn)
        {
            auto& noteOn = static_cast<Events::NoteOnEvent&>(*message);
            noteOn.atTime = at;
            if (noteOn.IsRelease())
            {
                release(noteOn.Key(), noteOn.Channel(), at);
            }
            else
            {
                pending.push_back(&noteOn);
            }
        }
        else if (message->Type() == EventType::NoteOff)
        {
            auto& noteOff = static_cast<Events::NoteOffEvent&>(*message);
            noteOff.SetAtTime(at);
            release(noteOff.Key(), noteOff.Channel(), noteOff.AtTime());
        }
        seconds += (tempo / 1000000.0) * (delta / tpq);
    }

    // The map starts at the first time signature; a tempo before it only sets the BPM.
    double mapBpm = 120.0;
    for (const auto& [at, atSeconds] : secondsAtTick)
    {
        const auto tempoAt = tempos.find(at);
        const auto signatureAt = signatures.find(at);
        const bool hasTempo = tempoAt != tempos.end();
        const bool hasSignature = signatureAt != signatures.end();
        if (hasTempo)
        {
            // Updated before the signature is handled, so a tempo on the same tick is already in
            // its entry.
            mapBpm = Bpm(tempoAt->second->MicrosPerQn());
        }
        if (hasSignature)
        {
            const auto& signature = *signatureAt->second;
            tempoTimeSigMap.emplace_back(atSeconds, mapBpm, true, hasTempo, signature.Numerator(),
                                         NoteValue(signature.Denominator()), at);
        }
        else if (!tempoTimeSigMap.empty())
        {
            // No signature here means a tempo, hence the literal true for newTempo. The last
            // entry's denominator is already a note value and must not go through NoteValue again.
            const auto& last = tempoTimeSigMap.back();
            tempoTimeSigMap.emplace_back(atSeconds, mapBpm, false, true, last.Numerator(), last.Denominator(),
                                         at);
        }
    }
    return seconds;
}

} // namespace Midora

// Reading a large MIDI file and turning its notes into game notes.
//
// BM_ReadLargeFile/N: reading a two-track file of N notes (NoteOn, a
// controller change and NoteOff each) from memory.
//
// BM_ConvertNotes/N: turning the N-note track of such a file into game notes
// (one per distinct time, both filters, the type rule). Goal: linear in the
// notes: the notes per second (items_per_second) stay level from 10k to 200k.
#include "music/MidiUtils.h"
#include "music/midora/MidiFileReader.h"
#include "music/midora/MidiFileWriter.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using namespace Midora;
using namespace Midora::Events;

// A two-track file with `notes` notes, each a NoteOn and a NoteOff with a
// controller change between, so running status and meta events both occur.
std::vector<std::uint8_t> LargeFile(int notes)
{
    MidiTrack::MessageList conductor;
    conductor.push_back(std::make_unique<TempoEvent>(0, 500000));
    conductor.push_back(std::make_unique<TimeSignature>(0, 4, 2, 24, 8));
    conductor.push_back(std::make_unique<EndOfTrackEvent>(0));
    MidiTrack::MessageList events;
    for (int i = 0; i < notes; ++i)
    {
        const auto key = static_cast<std::uint8_t>(48 + i % 24);
        events.push_back(std::make_unique<NoteOnEvent>(60 + i % 7, 0, key, 100));
        events.push_back(std::make_unique<ControllerEvent>(0, 0, 7, static_cast<std::uint8_t>(i % 128)));
        events.push_back(std::make_unique<NoteOffEvent>(30, 0, key, 0));
        if (i % 64 == 0)
        {
            events.push_back(std::make_unique<Marker>(0, "bar"));
        }
    }
    events.push_back(std::make_unique<EndOfTrackEvent>(0));
    std::vector<MidiTrack> tracks;
    tracks.emplace_back(std::move(conductor), 0, "");
    tracks.emplace_back(std::move(events), 0, "");
    const MidiFile file(MidiFormat::MultiTrack, std::move(tracks), 480);
    MemoryStream out;
    MidiFileWriter::WriteSMF(file, out);
    return out.ToArray();
}

std::size_t EventCount(const MidiFile& file)
{
    std::size_t count = 0;
    for (const MidiTrack& track : file.Tracks())
    {
        count += track.Messages().size();
    }
    return count;
}

void BM_ReadLargeFile(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = LargeFile(static_cast<int>(state.range(0)));
    std::size_t events = 0;
    for (auto _ : state)
    {
        const MidiFile file = MidiFileReader::FromBytes(bytes);
        events = EventCount(file);
        benchmark::DoNotOptimize(file.Duration());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * events));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_ReadLargeFile)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ConvertNotes(benchmark::State& state)
{
    const MidiFile file = MidiFileReader::FromBytes(LargeFile(static_cast<int>(state.range(0))));
    const MidiTrack& track = *file.NoteTrack();
    for (auto _ : state)
    {
        std::vector<NoteData> notes = MidiUtils::ConvertMidiTo(track, {});
        benchmark::DoNotOptimize(notes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConvertNotes)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

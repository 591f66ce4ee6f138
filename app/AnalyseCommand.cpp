/*
 * Turns one audio file into a MIDI file from the command line. RunAnalyse reads its words, opens a
 * streaming decode, puts the analysis components and the note maker on one object of a headless
 * engine, and steps that engine until the maker's callback answers. The callback fills locals of
 * RunAnalyse by reference, so the stepping loop has to end before they go. Errors are judged after
 * the loop, the stream's own error first, and only then are the notes saved.
 */
#include "app/AnalyseCommand.h"

#include "data/FileExtend.h"
#include "data/FileStatus.h"
#include "music/MidiCreator.h"
#include "music/MidiUtils.h"
#include "music/beatloom/BeatTracker.h"
#include "music/beatloom/Chromagram.h"
#include "music/beatloom/OnsetDetector.h"
#include "music/beatloom/RhythmAnalyzer.h"
#include "music/midora/MidiFileWriter.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/core/Log.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Long enough for any block of a slow machine; a worker that takes longer
// is left to the creation's own stall rule.
constexpr auto kBlockWait = std::chrono::milliseconds(5000);

void PrintUsage()
{
    std::fputs("Usage: tempotrail analyse AUDIO [-o OUT.mid]\n", stderr);
}

void DrawProgress(float progress)
{
    constexpr int width = 40;
    const int filled = static_cast<int>(progress * static_cast<float>(width));
    std::string bar(static_cast<std::size_t>(width), ' ');
    // A progress of 0.5 fills 20 of the 40 cells; the second bound keeps a value above 1 from
    // writing past the end of the bar.
    for (int i = 0; i < filled && i < width; ++i)
    {
        bar[static_cast<std::size_t>(i)] = '#';
    }
    // The carriage return puts each drawing over the last one. No newline is written here, so the
    // caller ends the line after the final drawing.
    std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), static_cast<int>(progress * 100.0f));
    std::fflush(stderr);
}

// The mean tempo of the beats found, 0 without beats.
float MeanTempo(const BeatLoom::RhythmAnalyzer& analyzer)
{
    if (!analyzer.rhythmData)
    {
        return 0.0f;
    }
    const auto beats = analyzer.rhythmData->GetTrack<BeatLoom::Beat>();
    // The count is the divisor below, so an empty track has to leave here; RunAnalyse prints the 0
    // as "none found".
    if (!beats || beats->count() == 0)
    {
        return 0.0f;
    }
    // Each beat weighs the same, however long it lasts: beats at 120, 120 and 90 give 110.
    float sum = 0.0f;
    for (const BeatLoom::Beat& beat : beats->features())
    {
        sum += beat.bpm;
    }
    return sum / static_cast<float>(beats->count());
}

bool WriteTo(const std::vector<NoteData>& notes, const std::string& path)
{
    // The whole MIDI file is built in memory first, so a failed conversion returns before the path
    // is touched. The 480 and 500000 match the pair RunAnalyse passes to ConvertToFileMidi; change
    // them together, or the two ways of saving differ.
    Midora::MemoryStream stream;
    std::string failure;
    if (!Midora::MidiFileWriter::WriteSMF(MidiUtils::ConvertToMidiFile(notes, 480, 500000), stream, {},
                                          &failure))
    {
        std::fprintf(stderr, "tempotrail: cannot write %s: %s\n", path.c_str(), failure.c_str());
        return false;
    }
    bool saved = false;
    // The result is read straight after the call, so this counts on Save reporting before it
    // returns; without a report the save counts as failed.
    FileExtend::Save([&saved](FileStatus status) { saved = status == FileStatus::Success; }, path,
                     stream.Bytes());
    if (!saved)
    {
        std::fprintf(stderr, "tempotrail: cannot write %s\n", path.c_str());
    }
    return saved;
}

} // namespace

int RunAnalyse(int argc, char** args)
{
    std::optional<std::string> audio;
    std::optional<std::string> output;
    for (int i = 0; i < argc; ++i)
    {
        // A last "-o" with no word after it falls through to the usage error, as does a second
        // audio name. When "-o" is given twice, the later path wins.
        if (std::strcmp(args[i], "-o") == 0 && i + 1 < argc)
        {
            output = args[++i];
        }
        else if (!audio && args[i][0] != '-')
        {
            audio = args[i];
        }
        else
        {
            std::fprintf(stderr, "tempotrail: unexpected argument '%s'\n", args[i]);
            PrintUsage();
            return 2;
        }
    }
    if (!audio)
    {
        PrintUsage();
        return 2;
    }

    const auto started = std::chrono::steady_clock::now();
    // Decoded block by block as the analysis reads it: the song is never in
    // memory whole.
    const Platform::AudioDecodeResult decoded = Platform::AudioDecoder::StreamFile(*audio);
    // This covers only what opening the file can show; later damage is asked for through
    // StreamError once the loop is over.
    if (!decoded.Ok())
    {
        std::fprintf(stderr, "tempotrail: cannot decode %s: %s\n", audio->c_str(), decoded.error.c_str());
        return 1;
    }

    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>());
    auto& object = engine.scene().CreateObject("MidiCreator");
    auto* analyzer = object.AddComponent<BeatLoom::RhythmAnalyzer>();
    object.AddComponent<BeatLoom::OnsetDetector>();
    object.AddComponent<BeatLoom::BeatTracker>();
    object.AddComponent<BeatLoom::Chromagram>();
    auto* creator = object.AddComponent<MidiCreator>();
    engine.Load();

    const bool terminal = isatty(fileno(stderr)) != 0;
    // The event is static and outlives this call, so the id is kept to take the handler off again
    // after the loop.
    const Platform::EventId progress = MidiCreator::OnProcessChanged.Add(
        [terminal](float value)
        {
            if (terminal)
            {
                DrawProgress(value);
            }
        });

    bool answered = false;
    std::optional<std::vector<NoteData>> notes;
    // Any value but Success would do as a start: the check after the loop accepts nothing else.
    FileStatus status = FileStatus::Download;
    creator->StartRoutine(MidiCreator::DOCreatNotes(
        [&](std::optional<std::vector<NoteData>> made, FileStatus result)
        {
            answered = true;
            notes = std::move(made);
            status = result;
        },
        decoded.clip));
    // Each pass steps the engine one frame, then waits on the analyzer for at most kBlockWait
    // instead of spinning through frames while a block is still being worked on.
    while (!answered)
    {
        engine.Step();
        analyzer->WaitForRequest(kBlockWait);
    }
    MidiCreator::OnProcessChanged.Remove(progress);
    if (terminal)
    {
        // The last value reported may lie below 1, so the bar is drawn full before its line is
        // ended.
        DrawProgress(1.0f);
        std::fputc('\n', stderr);
    }
    // The analyzer belongs to the engine's scene, so its beats are read before the engine quits.
    const float tempo = MeanTempo(*analyzer);
    engine.Quit();

    // Damage that the header did not show ends the stream early; the notes
    // of part of a song are not the song's.
    if (const std::string error = decoded.clip->StreamError(); !error.empty())
    {
        std::fprintf(stderr, "tempotrail: cannot decode %s: %s\n", audio->c_str(), error.c_str());
        return 1;
    }
    // Both are checked because the notes are dereferenced below. An empty list still passes and is
    // written, with "Notes: 0" printed.
    if (status != FileStatus::Success || !notes)
    {
        std::fprintf(stderr, "tempotrail: no notes made from %s\n", audio->c_str());
        return 1;
    }
    bool written = false;
    std::string path;
    if (output)
    {
        path = *output;
        written = WriteTo(*notes, path);
    }
    else
    {
        // The folder is not chosen here, so the path to print comes back through the callback.
        MidiUtils::ConvertToFileMidi(
            *notes, decoded.clip->name + ".mid",
            [&](std::string savedPath, FileStatus saved)
            {
                written = saved == FileStatus::Success;
                path = std::move(savedPath);
            },
            480, 500000);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("Notes: %zu\n", notes->size());
    if (tempo > 0.0f)
    {
        std::printf("Tempo: %.1f BPM\n", static_cast<double>(tempo));
    }
    else
    {
        std::printf("Tempo: none found\n");
    }
    std::printf("Time: %.2f s for %.1f s of audio\n", seconds, static_cast<double>(decoded.clip->length));
    // The figures above are printed even when saving failed; only the exit code and the missing
    // "Wrote" line differ.
    if (!written)
    {
        return 1;
    }
    std::printf("Wrote %s\n", path.c_str());
    return 0;
}

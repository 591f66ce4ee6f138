// Runs the analyse command of the built program on synthesised audio files.
#include "music/midora/MidiFileReader.h"
#include "tests/app/CommandRun.h"
#include "tests/support/TempFolder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sndfile.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

// Writes the lowest byte first, the order a WAV header needs: 48000 (0xBB80) in 4 bytes becomes 80
// BB 00 00.
void Put(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

// A 16-bit stereo WAV file with a click every half second.
void WriteClicks(const std::filesystem::path& path, int rate, int seconds)
{
    // A frame is one sample for each of the two channels, 4 bytes in all, hence the factor 4 in
    // the sizes below.
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of headers remain, plus the
    // samples. 12 seconds at 48000 make 576000 frames, so 2304036.
    Put(out, 36 + frames * 4, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 2, 2);
    Put(out, static_cast<std::uint32_t>(rate), 4);
    Put(out, static_cast<std::uint32_t>(rate) * 4, 4);
    Put(out, 4, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, frames * 4, 4);
    // A fixed start value gives the same noise, and so the same file, on every run.
    std::uint32_t noise = 12345;
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        const float since = std::fmod(static_cast<float>(i) / static_cast<float>(rate), 0.5f);
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, which puts n from -1 up to just below 1.
        const float n = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        // A click lasts 5 ms (240 frames at 48000) and fades to e^-3, about a twentieth, by its
        // end. The peak of 0.7 keeps the 16-bit conversion in range.
        const float v = since < 0.005f ? 0.7f * n * std::exp(-since * 600.0f) : 0.0f;
        const auto sample = static_cast<std::int16_t>(v * 32767.0f);
        Put(out, static_cast<std::uint16_t>(sample), 2);
        Put(out, static_cast<std::uint16_t>(sample), 2);
    }
}

// Clicks half a second apart are 120 a minute, the tempo expected below. The printed note count is
// then checked against the notes really in the file.
TEST(AnalyseCommand, WritesTheNotesOfAClickTrainAsAMidiFile)
{
    TestSupport::TempFolder folder;
    const auto audio = folder / "clicks.wav";
    const auto midi = folder / "out.mid";
    WriteClicks(audio, 48000, 12);
    const CommandRun run = Tempotrail("analyse \"" + audio.string() + "\" -o \"" + midi.string() + "\"");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Notes: "), std::string::npos) << run.output;
    // The dot lets the decimals vary but keeps 1200 from passing as 120.
    EXPECT_NE(run.output.find("Tempo: 120."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Time: "), std::string::npos) << run.output;

    std::ifstream in(midi, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const Midora::MidiFile file = Midora::MidiFileReader::FromBytes(bytes);
    std::size_t noteOns = 0;
    for (const auto& message : file.NoteTrack()->Messages())
    {
        noteOns += message->Type() == Midora::EventType::NoteOn ? 1u : 0u;
    }
    // The newline ends the number, so a printed 240 does not pass for 24.
    EXPECT_NE(run.output.find("Notes: " + std::to_string(noteOns) + "\n"), std::string::npos) << run.output;
    EXPECT_GT(noteOns, 10u);
}

// With no -o the output takes its name from the input: song.wav gives song.mid.
TEST(AnalyseCommand, WritesIntoTheDataFolderWithoutAnOutput)
{
    TestSupport::TempFolder folder;
    WriteClicks(folder / "song.wav", 44100, 6);
    const CommandRun run = Tempotrail("--data-dir \"" + folder.Path().string() + "\" analyse \"" +
                                      (folder / "song.wav").string() + "\"");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(folder / "song.mid"));
}

// Code 1 stands for an input that cannot be read, 2 for a command line with no file or with too
// many.
TEST(AnalyseCommand, FailuresAreReportedByTheExitCode)
{
    TestSupport::TempFolder folder;
    {
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the program opens the file.
        std::ofstream(folder / "noise.wav") << "not audio at all";
    }
    EXPECT_EQ(Tempotrail("analyse \"" + (folder / "noise.wav").string() + "\"").code, 1);
    EXPECT_EQ(Tempotrail("analyse \"" + (folder / "missing.wav").string() + "\"").code, 1);
    EXPECT_EQ(Tempotrail("analyse").code, 2);
    EXPECT_EQ(Tempotrail("analyse a.wav b.wav").code, 2);
}

// Two seconds of a stereo tone as Ogg Vorbis, written by libsndfile.
std::vector<char> OggTone(const std::filesystem::path& path)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 44100;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // ASSERT_NE cannot be used in a function that returns a value, so the null case is guarded
    // again before writing.
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(2u * 44100u * 2u);
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        // The index runs over both channels in turn, so each channel moves 0.02 radians a frame, a
        // tone of about 140 Hz.
        data[i] = 0.3f * std::sin(0.01f * static_cast<float>(i));
    }
    if (file != nullptr)
    {
        // This call counts frames, not floats: 88200 frames take the 176400 values of data.
        sf_writef_float(file, data.data(), 2 * 44100);
        sf_close(file);
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(AnalyseCommand, CutOggIsReportedAsTruncatedAndFreesWhatItOpened)
{
    TestSupport::TempFolder folder;
    const std::vector<char> whole = OggTone(folder / "whole.ogg");
    // Above 2000 bytes, half the file is more than 1000, so the two cuts below stay different.
    ASSERT_GT(whole.size(), 2000u);
    // Cut in the middle of the audio pages, and inside the header pages (the
    // case where the system's Vorbis library keeps its header state).
    for (const std::size_t size : {whole.size() / 2, std::size_t{1000}})
    {
        SCOPED_TRACE(size);
        const auto cut = folder / "cut.ogg";
        // Opening for writing empties the file, so the second, shorter cut leaves nothing of the
        // first behind.
        std::ofstream(cut, std::ios::binary).write(whole.data(), static_cast<std::streamsize>(size));
        // A sanitised build checks the process for leaks at exit; only the
        // library's own are suppressed.
        const CommandRun run = RunCommand(std::string("LSAN_OPTIONS=suppressions=") + TT_LSAN_SUPPRESSIONS +
                                          " \"" + TEMPOTRAIL + "\" analyse \"" + cut.string() + "\" 2>&1");
        EXPECT_EQ(run.code, 1) << run.output;
        EXPECT_NE(run.output.find("truncated"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("30 minutes"), std::string::npos) << run.output;
        // The leak checker keeps a failing exit code as it is; its report shows.
        EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
    }
}

} // namespace

// The demo songs: what the composer makes, and the files read back the way
// the game reads them.
#include "app/synth/DemoSongs.h"
#include "app/synth/SongFiles.h"
#include "music/MidiHelper.h"
#include "music/zorvane/CryptoHelper.h"
#include "music/zorvane/GlobalKey.h"
#include "music/zorvane/NoteGeneration.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Resources.h"
#include "tests/support/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace Synth
{
// Cases are named by the song's id.
void PrintTo(const DemoSong& song, std::ostream* out)
{
    *out << song.id;
}
} // namespace Synth

namespace
{

using Synth::NoteSource;

// Key settings of this test, not the deployment's.
Zorvane::Content::ContentKeySettings TestKey()
{
    return Zorvane::Content::ContentKeySettings::FromJson(
        R"({"contentPassPhrase": "demo songs test phrase", "contentSalt": "0011223344556677"})");
}

Platform::Bytes Read(const std::filesystem::path& path)
{
    return Platform::ReadFileBytes(path).value_or(Platform::Bytes{});
}

// The game's notes of a Standard MIDI File, or none.
std::optional<std::vector<NoteData>> GameNotes(const Platform::Bytes& bytes)
{
    std::optional<std::vector<NoteData>> notes;
    MidiHelper::GetNotes([&notes](std::optional<std::vector<NoteData>> list, FileStatus status)
                         { notes = status == FileStatus::Success ? list : std::nullopt; },
                         MidiType::Default, bytes);
    return notes;
}

TEST(DemoSongs, DifferInTempoAndDensityLastFortyToNinetySecondsAndCoverEveryNoteSource)
{
    const auto songs = Synth::DemoSongs();
    ASSERT_GE(songs.size(), 3u);
    ASSERT_LE(songs.size(), 4u);
    std::set<float> tempi;
    std::set<std::size_t> densities;
    std::set<NoteSource> sources;
    for (const auto& song : songs)
    {
        SCOPED_TRACE(song.id);
        EXPECT_GE(song.length, 40.0f);
        EXPECT_LE(song.length, 90.0f);
        ASSERT_FALSE(song.lead.empty());
        // The lead is in time order and ends inside the song.
        for (std::size_t i = 1; i < song.lead.size(); ++i)
        {
            EXPECT_LE(song.lead[i - 1].start, song.lead[i].start);
        }
        EXPECT_LT(song.lead.back().start + song.lead.back().duration, song.length);
        // Phrases, not a metronome: the gaps between notes take at least
        // three lengths, and some notes end in a rest before the next.
        std::set<long> gaps;
        std::size_t rests = 0;
        for (std::size_t i = 1; i < song.lead.size(); ++i)
        {
            const float gap = song.lead[i].start - song.lead[i - 1].start;
            gaps.insert(std::lround(gap * 1000.0f));
            // A rest: silence after a note longer than half the note.
            rests += gap - song.lead[i - 1].duration > 0.5f * song.lead[i - 1].duration ? 1 : 0;
        }
        EXPECT_GE(gaps.size(), 3u);
        EXPECT_GE(rests, 3u);
        tempi.insert(song.bpm);
        densities.insert(
            static_cast<std::size_t>(static_cast<float>(song.lead.size()) / song.length * 10.0f));
        sources.insert(song.source);
    }
    EXPECT_EQ(tempi.size(), songs.size());
    EXPECT_GE(densities.size(), 3u);
    EXPECT_EQ(sources, (std::set<NoteSource>{NoteSource::Midi, NoteSource::Content, NoteSource::AudioOnly}));
}

class DemoSongFiles : public testing::TestWithParam<Synth::DemoSong>
{
protected:
    TestSupport::TempFolder folder;
};

TEST_P(DemoSongFiles, ReadBackAsTheGameReadsThem)
{
    const Synth::DemoSong& song = GetParam();
    std::string error;
    ASSERT_TRUE(Synth::WriteSongFiles(song, folder.Path(), TestKey(), folder.Path() / "stamps", error))
        << error;

    // The audio decodes to the song's length, under the bare id.
    const auto audio = Platform::AudioDecoder::DecodeFile(folder.Path() / song.id);
    ASSERT_TRUE(audio.Ok()) << audio.error;
    EXPECT_EQ(audio.clip->samples, static_cast<int>(std::lround(song.length * 44100.0f)));
    EXPECT_EQ(Platform::AudioDecoder::DetectFormat(Read(folder.Path() / song.id)),
              Platform::AudioFormat::Ogg);

    const bool midi = std::filesystem::exists(folder.Path() / (song.id + ".mid"));
    const bool content = std::filesystem::exists(folder.Path() / (song.id + ".bin"));
    EXPECT_EQ(midi, song.source == NoteSource::Midi);
    EXPECT_EQ(content, song.source == NoteSource::Content);
    // Notes before the start of play or closer than the minimum gap are
    // dropped by the game; at least the lead from the start of play on stays.
    std::size_t playable = 0;
    for (const auto& note : song.lead)
    {
        playable += note.start >= MidiHelper::GameBeginTime() ? 1 : 0;
    }
    if (midi)
    {
        const auto notes = GameNotes(Read(folder.Path() / (song.id + ".mid")));
        ASSERT_TRUE(notes.has_value());
        EXPECT_GT(notes->size(), playable * 3 / 4);
        EXPECT_LE(notes->size(), playable);
    }
    if (content)
    {
        const auto cipher = Read(folder.Path() / (song.id + ".bin"));
        // The plain file is the content's MIDI, and its notes are the lead's.
        const auto plain = Zorvane::Content::CryptoHelper::DeCryptContentFile(cipher, TestKey());
        EXPECT_EQ(plain, Synth::ContentMidiBytes(song));
        std::vector<Zorvane::Data::NoteData> notes;
        Zorvane::Data::NoteGeneration::LoadFileContent(
            cipher, static_cast<Zorvane::Data::Difficulty>(Synth::ContentDifficulty), TestKey(),
            [&notes](const std::vector<Zorvane::Data::NoteData>& list) { notes = list; }, nullptr);
        EXPECT_EQ(notes.size(), song.lead.size());
        // Another key cannot read it.
        auto other = TestKey();
        other.salt[0] ^= 1;
        EXPECT_THROW(Zorvane::Content::CryptoHelper::DeCryptContentFile(cipher, other),
                     Zorvane::Content::CryptoError);
    }

    // A second run leaves every file as it was.
    std::vector<std::filesystem::file_time_type> before;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    {
        if (entry.is_regular_file())
        {
            files.push_back(entry.path());
            before.push_back(entry.last_write_time());
        }
    }
    ASSERT_TRUE(Synth::WriteSongFiles(song, folder.Path(), TestKey(), folder.Path() / "stamps", error))
        << error;
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(std::filesystem::last_write_time(files[i]), before[i]) << files[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, DemoSongFiles, testing::ValuesIn(Synth::DemoSongs()),
                         [](const testing::TestParamInfo<Synth::DemoSong>& info) { return info.param.id; });

TEST(DemoSongs, BuiltInContentIsEncryptedWithTheDeploymentsKey)
{
    for (const auto& song : Synth::DemoSongs())
    {
        if (song.source != NoteSource::Content)
        {
            continue;
        }
        const auto cipher = Platform::Resources::ReadBytes("tracks/" + song.id + ".bin");
        ASSERT_TRUE(cipher.has_value()) << song.id;
        EXPECT_EQ(Zorvane::Content::CryptoHelper::DeCryptContentFile(*cipher), Synth::ContentMidiBytes(song));
    }
}

} // namespace

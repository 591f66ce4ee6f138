#include "data/FileExtend.h"
#include "music/MidiHelper.h"
#include "music/MidiUtils.h"
#include "music/zorvane/GlobalKey.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Resources.h"
#include "tests/music/zorvane/ContentTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MidiBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace TestSupport::Midi;
using Platform::LogLevel;

namespace
{

struct Result
{
    int calls = 0;
    std::optional<std::vector<NoteData>> notes;
    FileStatus status = FileStatus::Download;
};

MidiHelper::NotesCallback Into(Result& result)
{
    return [&result](std::optional<std::vector<NoteData>> notes, FileStatus status)
    {
        ++result.calls;
        result.notes = std::move(notes);
        result.status = status;
    };
}

std::vector<float> Times(const std::vector<NoteData>& notes)
{
    std::vector<float> times;
    for (const NoteData& n : notes)
    {
        times.push_back(n.atTime);
    }
    return times;
}

// A format 1 file at 120 beats per minute and 480 ticks per quarter note
// (960 ticks a second), its note track with NoteOns at these ticks.
Bytes SongWithNotesAt(const std::vector<std::uint32_t>& ticks, std::size_t leadingNotes = 0)
{
    Bytes lead;
    for (std::size_t i = 0; i < leadingNotes; ++i)
    {
        const Bytes note = NoteOn(960, 0, 50);
        lead.insert(lead.end(), note.begin(), note.end());
    }
    Bytes notes;
    std::uint32_t last = 0;
    for (const std::uint32_t tick : ticks)
    {
        const Bytes note = NoteOn(tick - last, 0, 60);
        notes.insert(notes.end(), note.begin(), note.end());
        last = tick;
    }
    return Join({Header(1, leadingNotes > 0 ? 3 : 2, 480), Track({Tempo(0, 500000)}),
                 leadingNotes > 0 ? Chunk("MTrk", lead) : Bytes{}, Chunk("MTrk", notes)});
}

Bytes Truncated(Bytes bytes, std::size_t cut)
{
    bytes.resize(bytes.size() - cut);
    return bytes;
}

// Publisher content at the SuperHard difficulty (keys 120 to 124) with notes
// starting at these seconds, encrypted with the deployment's key settings.
Bytes ContentWithNotesAt(const std::vector<int>& seconds)
{
    ContentTest::Bytes track = ContentTest::Tempo(0, 500000);
    std::uint32_t lastTick = 0;
    for (const int s : seconds)
    {
        const auto tick = static_cast<std::uint32_t>(s * 960);
        track = ContentTest::Join(
            {track, ContentTest::NoteOn(tick - lastTick, 120), ContentTest::NoteOff(240, 120)});
        lastTick = tick + 240;
    }
    track = ContentTest::Join({track, ContentTest::EndOfTrack()});
    return ContentTest::Encrypt(ContentTest::MidiFile({track}), Zorvane::Content::GlobalKey::GetSettings());
}

class MidiHelperTest : public TestSupport::EngineFixture
{
protected:
    MidiHelperTest()
    {
        helper = scene().CreateObject("MidiHelper").AddComponent<MidiHelper>();
        engine.Load();
    }

    MidiHelper* helper = nullptr;
};

} // namespace

TEST_F(MidiHelperTest, StaticPropertiesReadTheInstance)
{
    EXPECT_EQ(MidiHelper::Instance(), helper);
    EXPECT_EQ(MidiHelper::DeltaTimeSkip(), 0.125f);
    EXPECT_EQ(MidiHelper::GameBeginTime(), 3.0f);
    EXPECT_EQ(MidiHelper::MinDeltaTimeX1(), 0.3f);
    helper->gameBeginTime = 1.0f;
    helper->minDeltaTimeToSkip = 0.5f;
    MidiHelper::SetMinDeltaTimeX1(0.2f);
    EXPECT_EQ(helper->minDeltaTimeX1, 0.2f);

    Result result;
    MidiHelper::GetNotes(Into(result), MidiType::Local, SongWithNotesAt({480, 960, 1200, 1440, 2400}));
    ASSERT_TRUE(result.notes.has_value());
    EXPECT_EQ(Times(*result.notes), (std::vector<float>{1.0f, 1.5f, 2.5f}));

    scene().Destroy(helper->gameObject());
    Frames(1);
    EXPECT_EQ(MidiHelper::Instance(), nullptr);
    EXPECT_EQ(MidiHelper::GameBeginTime(), 3.0f);
}

TEST_F(MidiHelperTest, ReferenceGapOfTheTypeRule)
{
    // Gaps of 0.28 s: a reference gap below them halves the unit, making them X2.
    struct Case
    {
        float minDeltaTimeX1;
        NoteType second;
    };
    const std::vector<Case> cases = {
        {0.3f, NoteType::X1},
        {0.5f, NoteType::X1},
        {0.2f, NoteType::X2S},
        // Outside (0, 0.5] the reference is 0.27.
        {0.6f, NoteType::X2S},
        {0.0f, NoteType::X2S},
        {-1.0f, NoteType::X2S},
    };
    for (const Case& c : cases)
    {
        MidiHelper::SetMinDeltaTimeX1(c.minDeltaTimeX1);
        std::vector<NoteData> notes(3);
        for (std::size_t i = 0; i < notes.size(); ++i)
        {
            notes[i].atTime = 1.0f + 0.28f * static_cast<float>(i);
            notes[i].deltaTime = i == 0 ? 1.0f : 0.28f;
        }
        MidiUtils::UpdateNoteType(notes);
        EXPECT_EQ(notes[1].noteType, c.second) << c.minDeltaTimeX1;
    }
}

TEST_F(MidiHelperTest, StoringNotesComputesTheirCombos)
{
    std::vector<NoteData> notes(4);
    const float times[] = {3.0f, 3.5f, 4.0f, 5.0f};
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        notes[i].index = static_cast<int>(i);
        notes[i].atTime = times[i];
        notes[i].deltaTime = i == 0 ? 3.0f : times[i] - times[i - 1];
    }
    MidiUtils::UpdateNoteType(notes);
    MidiHelper::SetNoteDatas(notes);
    EXPECT_EQ(MidiHelper::NoteDatas().size(), 4u);
    ASSERT_EQ(MidiHelper::NoteComboDatas().size(), 1u);
    EXPECT_EQ(MidiHelper::NoteComboDatas()[0].comboDataStrings, (std::vector<std::string>{"1-2"}));
    MidiHelper::SetNoteDatas({});
    EXPECT_TRUE(MidiHelper::NoteComboDatas().empty());
}

TEST_F(MidiHelperTest, StatusesOfEverySource)
{
    struct Case
    {
        const char* name;
        MidiType type;
        Bytes bytes;
        FileStatus status;
        LogLevel level;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"unreadable", MidiType::Local, Bytes{'M', 'T', 'h', 'd', 0, 0}, FileStatus::Exception,
         LogLevel::Exception, "[GetNotes] Ex: MIDI file did not begin with proper MIDI header."},
        {"truncated", MidiType::Local, Truncated(SongWithNotesAt({3000}), 2), FileStatus::Exception,
         LogLevel::Exception, "[GetNotes] Ex: MIDI data ended unexpectedly"},
        {"no NoteOn", MidiType::Local, Join({Header(0, 1, 480), Track({Tempo(0, 500000)})}),
         FileStatus::Exception, LogLevel::Error, "[GetNotes] Ex: MidiTrack Null"},
        {"every note before the start of play", MidiType::Local, SongWithNotesAt({960, 1920}),
         FileStatus::Exception, LogLevel::Error, "[GetNotes]: Total: 0 Difficulty: Local"},
        {"playable file", MidiType::Local, SongWithNotesAt({2880, 3360, 3400}), FileStatus::Success,
         LogLevel::Info, "[GetNotes]: Total: 2 Difficulty: Local"},
        // The same file as content: it is not encrypted.
        {"file as content", MidiType::SuperHard, SongWithNotesAt({2880}), FileStatus::Exception,
         LogLevel::Exception, "[GetNotesByZor] Ex: "},
        {"no content note survives the filters", MidiType::SuperHard, ContentWithNotesAt({1, 2}),
         FileStatus::Fail, LogLevel::Error, "[GetNotesByZor]: Total: 0 Difficulty: SuperHard"},
        {"playable content", MidiType::SuperHard, ContentWithNotesAt({1, 4, 6}), FileStatus::Success,
         LogLevel::Info, "[GetNotesByZor]: Total: 2 Difficulty: SuperHard MultiCount: "},
    };
    for (const Case& c : cases)
    {
        TestSupport::LogCapture log;
        Result result;
        MidiHelper::GetNotesFromBytes(Into(result), c.bytes, c.type);
        EXPECT_EQ(result.calls, 1) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.notes.has_value(), c.status == FileStatus::Success) << c.name;
        EXPECT_TRUE(log.Contains(c.level, c.log)) << c.name;
        if (c.status == FileStatus::Success)
        {
            // A successful load is stored.
            EXPECT_EQ(Times(MidiHelper::NoteDatas()), Times(*result.notes)) << c.name;
        }
    }
    const std::vector<float> stored = Times(MidiHelper::NoteDatas());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NEAR(stored[0], 4.0f, 1e-4f);
    EXPECT_NEAR(stored[1], 6.0f, 1e-4f);
}

TEST_F(MidiHelperTest, TheNoteTrackIsTheOneWithTheMostNotes)
{
    std::vector<std::uint32_t> ticks;
    for (std::uint32_t i = 0; i < 300; ++i)
    {
        ticks.push_back(2880 + 240 * i);
    }
    Result result;
    MidiHelper::GetNotes(Into(result), MidiType::Default, SongWithNotesAt(ticks, 5));
    ASSERT_EQ(result.status, FileStatus::Success);
    ASSERT_EQ(result.notes->size(), 300u);
    EXPECT_FLOAT_EQ(result.notes->back().atTime, 3.0f + 299 * 0.25f);
}

namespace
{

// A host for the loaders' routines, apart from the helper that runs their file operations.
class Host : public Platform::Component
{
};

class MidiHelperLoaders : public TestSupport::EngineFixture
{
protected:
    MidiHelperLoaders()
    {
        Platform::DataFolder::SetPath(cache.Path());
        Platform::Resources::SetRoot(resources.Path());
        std::filesystem::create_directories(resources.Path() / "tracks");
        auto& object = scene().CreateObject("Loaders");
        object.AddComponent<FileExtend>();
        helper = object.AddComponent<MidiHelper>();
        host = object.AddComponent<Host>();
        engine.Load();
    }

    ~MidiHelperLoaders() override
    {
        Platform::Resources::SetRoot({});
        Platform::DataFolder::SetPath({});
    }

    static void Write(const std::filesystem::path& path, const Bytes& bytes)
    {
        ASSERT_TRUE(Platform::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end())));
    }

    // Steps frames, each about a frame long in real time so downloads move,
    // until the result has come or the limit passes.
    void RunUntilAnswered(const Result& result, int maxFrames = 600)
    {
        for (int frame = 0; result.calls == 0 && frame < maxFrames; ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frames(1);
        }
    }

    std::filesystem::path Cached(const std::string& name) const { return cache.Path() / name; }

    TestSupport::LogCapture quiet;
    TestSupport::TempFolder cache;
    TestSupport::TempFolder resources;
    MidiHelper* helper = nullptr;
    Host* host = nullptr;
};

const Bytes Playable = SongWithNotesAt({2880, 3360});
const Bytes Unplayable = SongWithNotesAt({960});

} // namespace

TEST_F(MidiHelperLoaders, BuiltInResources)
{
    Write(resources.Path() / "tracks" / "song.mid", Playable);
    Write(resources.Path() / "tracks" / "quiet.mid", Unplayable);
    Write(resources.Path() / "tracks" / "other.bin", Playable);
    struct Case
    {
        const char* name;
        MidiType type;
        FileStatus status;
    };
    const std::vector<Case> cases = {
        {"song", MidiType::Default, FileStatus::Success},
        {"quiet", MidiType::Default, FileStatus::Exception},
        {"missing", MidiType::Default, FileStatus::NotFound},
        // Content types look for ".bin", the file format for ".mid".
        {"song", MidiType::SuperHard, FileStatus::NotFound},
        {"other", MidiType::Normal, FileStatus::Exception},
        {"other", MidiType::Default, FileStatus::NotFound},
    };
    for (const Case& c : cases)
    {
        Result result;
        host->StartRoutine(MidiHelper::DoLoadMidiResource(Into(result), c.name, c.type));
        RunUntilAnswered(result);
        EXPECT_EQ(result.calls, 1) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name << " " << MidiTypeName(c.type);
    }
}

TEST_F(MidiHelperLoaders, DownloadsThroughTheCache)
{
    TestSupport::TestHttpServer server;
    server.Serve("/song", std::string(Playable.begin(), Playable.end()));
    server.Fail("/missing", 404);

    Result result;
    host->StartRoutine(
        MidiHelper::DoLoadMidiOnline(Into(result), server.Url("/song"), "stage1", MidiType::Default));
    RunUntilAnswered(result);
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.status, FileStatus::Success);
    ASSERT_TRUE(result.notes.has_value());
    EXPECT_EQ(result.notes->size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(Cached("stage1")));

    Result missing;
    host->StartRoutine(
        MidiHelper::DoLoadMidiOnline(Into(missing), server.Url("/missing"), "stage2", MidiType::Default));
    RunUntilAnswered(missing);
    EXPECT_EQ(missing.calls, 1);
    EXPECT_EQ(missing.status, FileStatus::Fail);
    EXPECT_FALSE(missing.notes.has_value());
}

TEST_F(MidiHelperLoaders, ACachedFileThatGivesNoNotesIsFetchedAgain)
{
    TestSupport::TestHttpServer server;
    server.Serve("/song", std::string(Playable.begin(), Playable.end()));
    // A damaged copy in the cache wins over the address until it is deleted.
    Write(Cached("stage3"), Bytes{'M', 'T', 'h', 'd'});

    Result damaged;
    host->StartRoutine(
        MidiHelper::DoLoadMidiOnline(Into(damaged), server.Url("/song"), "stage3", MidiType::Default));
    RunUntilAnswered(damaged);
    EXPECT_EQ(damaged.status, FileStatus::Exception);
    EXPECT_FALSE(std::filesystem::exists(Cached("stage3")));

    Result again;
    host->StartRoutine(
        MidiHelper::DoLoadMidiOnline(Into(again), server.Url("/song"), "stage3", MidiType::Default));
    RunUntilAnswered(again);
    EXPECT_EQ(again.status, FileStatus::Success);
    EXPECT_TRUE(std::filesystem::exists(Cached("stage3")));
}

TEST_F(MidiHelperLoaders, LocalFiles)
{
    const std::filesystem::path own = resources.Path() / "My Song.mid";
    Write(own, Unplayable);
    struct Case
    {
        const char* name;
        std::string url;
        std::string fileName;
        FileStatus status;
    };
    const std::vector<Case> cases = {
        {"a player's own file", own.string(), "local1", FileStatus::Exception},
        {"missing everywhere", (resources.Path() / "none.mid").string(), "local2", FileStatus::Fail},
    };
    for (const Case& c : cases)
    {
        Result result;
        host->StartRoutine(MidiHelper::DoLoadMidiLocal(Into(result), c.url, c.fileName, MidiType::Local));
        RunUntilAnswered(result);
        EXPECT_EQ(result.calls, 1) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
    }
    // A file that gives no notes is the player's own: it stays where it is.
    EXPECT_TRUE(std::filesystem::exists(own));

    Write(Cached("local3"), Playable);
    Result cached;
    host->StartRoutine(MidiHelper::DoLoadMidiLocal(Into(cached), own.string(), "local3", MidiType::Local));
    RunUntilAnswered(cached);
    EXPECT_EQ(cached.status, FileStatus::Success);
}

TEST_F(MidiHelperLoaders, WithoutAHelperTheLoadFails)
{
    scene().Destroy(*helper);
    Frames(1);
    Result result;
    host->StartRoutine(MidiHelper::DoLoadMidiResource(Into(result), "song", MidiType::Default));
    RunUntilAnswered(result);
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.status, FileStatus::Fail);
}

TEST_F(MidiHelperLoaders, AStoppedLoaderNeverAnswers)
{
    TestSupport::TestHttpServer server;
    server.Stall("/slow", 1000, 10);
    Result result;
    const Platform::RoutineHandle loader = host->StartRoutine(
        MidiHelper::DoLoadMidiOnline(Into(result), server.Url("/slow"), "slow", MidiType::Default));
    Frames(2);
    host->StopRoutine(loader);
    // The download goes on on the helper until its stall limit of 5 s.
    for (int frame = 0; frame < 360; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(1);
    }
    EXPECT_EQ(result.calls, 0);
    EXPECT_EQ(MidiHelper::Instance()->scene().routines().runningCount(), 0u);
}

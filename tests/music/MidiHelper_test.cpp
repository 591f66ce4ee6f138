/*
 * Builds small MIDI songs in memory and follows them through note loading, from raw bytes,
 * built-in resources, downloads and local files, and on to the difficulty ranking made from the
 * loaded notes. A test hands a loader routine a callback that fills a Result, then steps frames
 * until the callback has run or a frame limit passes. The fixtures build on one another: the
 * loader fixture adds temporary folders for the cache and the resources, and the difficulty
 * fixture adds stage catalogues. The stored notes, the ranking, the stage list, the data folder
 * and the resource root are reached through static functions and data, so fixtures reset what
 * would leak into the next test.
 */
#include "data/DataManager.h"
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
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace TestSupport::Midi;
using Platform::LogLevel;

namespace
{

// What a loader's callback delivered. The call counter lets a test tell no answer from one answer
// and from a repeated one, and the status starts at Download, which no test here expects as an
// outcome, so an unanswered load fails the status checks.
struct Result
{
    int calls = 0;
    std::optional<std::vector<NoteData>> notes;
    FileStatus status = FileStatus::Download;
};

// The callback holds a reference to the given Result, so that object has to stay alive for as long
// as the loader may still call back.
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
    // The optional decoy track has its notes one second apart (960 ticks each) on key 50, starting
    // at 1 s. It is written before the real note track, so picking the first track that has notes
    // would pick the wrong one.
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
        // MIDI stores the distance from the previous event, not the absolute tick. Ticks 2880 and
        // 3360 become deltas 2880 and 480. The ticks must ascend, because a smaller one would wrap
        // the unsigned subtraction.
        const Bytes note = NoteOn(tick - last, 0, 60);
        notes.insert(notes.end(), note.begin(), note.end());
        last = tick;
    }
    // The track count in the header has to match the chunks that follow: the tempo track and the
    // note track, plus the decoy when there is one. The tempo of 500000 microseconds per quarter
    // note gives 480 ticks in half a second.
    return Join({Header(1, leadingNotes > 0 ? 3 : 2, 480), Track({Tempo(0, 500000)}),
                 leadingNotes > 0 ? Chunk("MTrk", lead) : Bytes{}, Chunk("MTrk", notes)});
}

// Drops bytes from the end and leaves everything before them as it was, so the data stops short of
// what it announces. The cut must not exceed the size, or the subtraction wraps.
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
        // Each note is held for 240 ticks, so the next delta counts from its NoteOff. For seconds
        // 4 and 6 the deltas are 3840, then 240 for the release, then 5760 - 4080 = 1680. The
        // seconds must ascend and lie far enough apart for that to stay positive.
        const auto tick = static_cast<std::uint32_t>(s * 960);
        track = ContentTest::Join(
            {track, ContentTest::NoteOn(tick - lastTick, 120), ContentTest::NoteOff(240, 120)});
        lastTick = tick + 240;
    }
    track = ContentTest::Join({track, ContentTest::EndOfTrack()});
    // The key settings are fetched when this function is called, so a test that moves the resource
    // root has to put the settings there first.
    return ContentTest::Encrypt(ContentTest::MidiFile({track}), Zorvane::Content::GlobalKey::GetSettings());
}

// Puts one MidiHelper into the scene for tests that need neither files nor downloads. The scene
// owns the helper, so the pointer is dead once a test destroys its object.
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

// Shows that the static getters and setters work on the live helper's fields, that note loading
// uses those fields, and that the getters fall back to defaults when no helper exists.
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
    // The notes lie at 0.5, 1.0, 1.25, 1.5 and 2.5 s. The one at 0.5 s is before the begin time of
    // 1 s, and 1.25 s follows 1.0 s by less than 0.5 s. The note at 1.5 s stays because its gap is
    // measured from the last kept note, 1.0 s, and a gap equal to the threshold passes.
    MidiHelper::GetNotes(Into(result), MidiType::Local, SongWithNotesAt({480, 960, 1200, 1440, 2400}));
    ASSERT_TRUE(result.notes.has_value());
    EXPECT_EQ(Times(*result.notes), (std::vector<float>{1.0f, 1.5f, 2.5f}));

    scene().Destroy(helper->gameObject());
    Frames(1);
    EXPECT_EQ(MidiHelper::Instance(), nullptr);
    // The begin time was set to 1 s above, so reading 3 s here shows the default and not a value
    // left over from the destroyed helper.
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
    // With a reference of 0.3 or 0.5 the gap of 0.28 s is itself the unit. With 0.2 or the
    // fallback of 0.27 the unit becomes 0.14 s, so the same gap spans two units.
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
        // The first note has no predecessor, so its gap counts from the start of the song and
        // equals its own time, 3 s.
        notes[i].deltaTime = i == 0 ? 3.0f : times[i] - times[i - 1];
    }
    MidiUtils::UpdateNoteType(notes);
    MidiHelper::SetNoteDatas(notes);
    EXPECT_EQ(MidiHelper::NoteDatas().size(), 4u);
    ASSERT_EQ(MidiHelper::NoteComboDatas().size(), 1u);
    // Notes 1 and 2 both follow a gap of 0.5 s, and note 3 closes their run with its gap of 1 s.
    // The string joins the indexes of the notes in the run.
    EXPECT_EQ(MidiHelper::NoteComboDatas()[0].comboDataStrings, (std::vector<std::string>{"1-2"}));
    // Storing an empty list also has to clear the combos, or they would describe notes that are
    // gone.
    MidiHelper::SetNoteDatas({});
    EXPECT_TRUE(MidiHelper::NoteComboDatas().empty());
}

// Each row pins the status, the log level and the log text of one outcome. A song file that yields
// no notes reports Exception, while content that yields none reports Fail. Errors thrown while
// reading are logged at the Exception level, and empty results at the Error level.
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
    // The default thresholds decide the counts: play begins at 3 s and the smallest gap is 0.125
    // s. Ticks 960 and 1920 are 1 s and 2 s, so nothing is left. Ticks 2880, 3360 and 3400 are
    // 3.0, 3.5 and about 3.54 s, and the last is dropped for its gap of about 0.04 s, which leaves
    // 2.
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
        // Notes are delivered exactly when the status is Success. A failed load hands over an
        // empty optional, not an empty list.
        EXPECT_EQ(result.notes.has_value(), c.status == FileStatus::Success) << c.name;
        EXPECT_TRUE(log.Contains(c.level, c.log)) << c.name;
        if (c.status == FileStatus::Success)
        {
            // A successful load is stored.
            EXPECT_EQ(Times(MidiHelper::NoteDatas()), Times(*result.notes)) << c.name;
        }
    }
    const std::vector<float> stored = Times(MidiHelper::NoteDatas());
    // The last row stored its notes over those of the playable file before it. Of its seconds 1, 4
    // and 6 the first lies before the start of play.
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
    // The decoy track has 5 notes at 1 to 5 s, and the real one has 300 notes a quarter of a
    // second apart from 3 s on. Loading the decoy would give 3 notes, so the count of 300 tells
    // the tracks apart.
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

// Redirects the data folder and the resource root to temporary folders and adds the components the
// loaders work with. It is built with tasks that run between frames unless a derived fixture asks
// for threads.
class MidiHelperLoaders : public TestSupport::EngineFixture
{
protected:
    explicit MidiHelperLoaders(Platform::HeadlessTasks tasks = Platform::HeadlessTasks::BetweenFrames)
        : EngineFixture(tasks)
    {
        // Both paths are set before the engine loads, so nothing started by the load sees the real
        // folders.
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
        // The destructor body runs before the members are destroyed, so both paths are reset while
        // the temporary folders still exist.
        Platform::Resources::SetRoot({});
        Platform::DataFolder::SetPath({});
    }

    static void Write(const std::filesystem::path& path, const Bytes& bytes)
    {
        // The assertion leaves this function alone, not the calling test, so after a failed write
        // the test goes on and its later checks fail too.
        ASSERT_TRUE(Platform::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end())));
    }

    // Steps frames, each about a frame long in real time so downloads move,
    // until the result has come or the limit passes.
    void RunUntilAnswered(const Result& result, int maxFrames = 600)
    {
        // The limit of 600 frames at 5 ms each allows at least 3 seconds. Running out of frames
        // raises no failure here, so callers check the number of calls or the status afterwards.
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
    // Runs the loader routines as a component of its own, which lets a test destroy the helper and
    // still have something to start a loader on.
    Host* host = nullptr;
};

// The notes lie at 3.0 and 3.5 s, so both pass the default thresholds and the load yields two
// notes.
const Bytes Playable = SongWithNotesAt({2880, 3360});
// A valid file whose one note, at 1 s, comes before the start of play. It parses but yields
// nothing.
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
    // The type decides the extension that is looked up. "song" exists as .mid alone, so a content
    // type does not find it. "other" exists as .bin, so Normal finds it but fails on its
    // unencrypted bytes, and Default misses it. A resource that is absent reports NotFound, one
    // that gives no notes reports Exception.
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

// A download is kept in the data folder under the exact file name passed in, without an extension.
// An HTTP error still answers the callback once, with Fail and no notes.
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

    // The load answers from the damaged copy and does not turn to the address within the same
    // call. It removes the copy, which is what lets the next load download.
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
    // The loader gives notes or an error from the player's file when there is one. With neither a
    // cached copy nor a file at the path it reports Fail, where a missing built-in resource
    // reports NotFound.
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

    // The player's file at the same call's path is the unplayable one, so Success can come only
    // from the cached copy, which shows that the cache is looked at first.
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
    // No resource called "song" was written, so a lookup would report NotFound. Fail shows that
    // the missing helper decides the outcome before any lookup. The host shares the helper's
    // object but is untouched, because the component alone was destroyed.
    host->StartRoutine(MidiHelper::DoLoadMidiResource(Into(result), "song", MidiType::Default));
    RunUntilAnswered(result);
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.status, FileStatus::Fail);
}

// Downloads that move in real time while frames go on, so they can be stopped mid-way.
class MidiHelperLoadersOnThreads : public MidiHelperLoaders
{
protected:
    MidiHelperLoadersOnThreads() : MidiHelperLoaders(Platform::HeadlessTasks::OnThreads) {}
};

TEST_F(MidiHelperLoadersOnThreads, AStoppedLoaderStopsItsDownloadAndNothingLands)
{
    TestSupport::TestHttpServer server;
    // Long bodies sent only as the test releases them, so each is still on
    // its way when its loader stops, and one that stalls, which the 5 s limit
    // would end only later.
    const std::string body(300000, 'm');
    server.Stall("/stalled", 1000, 10);
    // A caller of its own, apart from the helper's object.
    Host* caller = scene().CreateObject("Caller").AddComponent<Host>();
    Frames(1);
    struct Case
    {
        const char* name;
        const char* path;
        std::function<void(const Platform::RoutineHandle&)> stop;
    };
    const auto stop = [caller](const Platform::RoutineHandle& loader)
    {
        caller->StopRoutine(loader);
    };
    // Covers the ways a loader can end early: stopped by its handle, during a moving and during a
    // stalled download, its host switched off, and its host destroyed. Each row has its own path
    // and file name, so hit counts and cached files cannot mix between rows.
    const std::vector<Case> cases = {
        {"stopped", "/slow-stopped", stop},
        {"stalled and stopped", "/stalled", stop},
        {"host deactivated", "/slow-deactivated",
         [caller](const Platform::RoutineHandle&)
         {
             // The next pass of the loop switches the object on again before it starts its loader.
             caller->gameObject().SetActive(false);
         }},
        {"host destroyed", "/slow-destroyed",
         [this, caller](const Platform::RoutineHandle&)
         {
             // This row has to come last. The passes share one caller, and after this one the
             // pointer no longer refers to a live component.
             scene().Destroy(caller->gameObject());
         }},
    };
    for (const Case& c : cases)
    {
        const bool gated = std::string(c.path) != "/stalled";
        if (gated)
        {
            server.Gate(c.path, body, 6000);
            // Lets a first part of the body go, so the download is under way while the rest waits
            // for later releases.
            server.Release(c.path);
        }
        caller->gameObject().SetActive(true);
        Result result;
        const Platform::RoutineHandle loader = caller->StartRoutine(
            MidiHelper::DoLoadMidiOnline(Into(result), server.Url(c.path), c.name, MidiType::Default));
        // The request has reached the server (stepping no frame while it goes).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // The deadline of one minute keeps a request that does not arrive from hanging the test.
        // The assertion after the loop then reports it.
        while (server.Hits(c.path) == 0 && std::chrono::steady_clock::now() < giveUp)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(1, server.Hits(c.path)) << c.name;
        Frames(3);
        // The loader must still be running at this point. Had it already finished, stopping it
        // would prove nothing and the checks below would pass for the wrong reason.
        ASSERT_TRUE(loader.IsRunning()) << c.name;
        c.stop(loader);
        // The download the loader started on the helper ends with it (a
        // destruction takes effect at the end of the frame).
        Frames(1);
        // The count covers the whole scene, so it includes the download that runs on the helper as
        // well as the loader on the caller. It is reached through the helper, which survives every
        // row.
        EXPECT_EQ(MidiHelper::Instance()->scene().routines().runningCount(), 0u) << c.name;
        // Whatever the server sends now reaches nobody: a download left
        // running would land its file in these frames.
        if (gated)
        {
            // Keeps releasing until the returned amount reaches the length of the body, so the
            // server holds nothing back that could explain a missing file.
            while (server.Release(c.path) < body.size())
            {
            }
        }
        // At least 600 ms pass here with frames running, which gives a leftover download time to
        // finish, write its file and call back.
        for (int frame = 0; frame < 60; ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Frames(1);
        }
        EXPECT_EQ(result.calls, 0) << c.name;
        EXPECT_TRUE(cache.Entries().empty()) << c.name;
    }
}

namespace
{

// The difficulty tool over a catalogue of stages whose notes come from the
// temporary resources folder or the loopback server.
class MidiDifficulty : public MidiHelperLoaders
{
protected:
    explicit MidiDifficulty(Platform::HeadlessTasks tasks = Platform::HeadlessTasks::BetweenFrames)
        : MidiHelperLoaders(tasks)
    {
        // The ranking is static data that outlives the fixture, so it is cleared before and after
        // each test. Otherwise a record from one test could appear in the next.
        MidiHelper::midiLevelDatas.clear();
    }

    ~MidiDifficulty() override
    {
        MidiHelper::midiLevelDatas.clear();
        DataManager::SetStageDatas(nullptr);
    }

    // The track data decides where the notes come from: a list with an entry leads to a download,
    // while a missing or an empty list leads to the built-in resource named after the id.
    static std::shared_ptr<StageData> Stage(int index, std::string id, MidiType type = MidiType::Default,
                                            std::optional<std::vector<TrackData>> tracks = std::nullopt)
    {
        auto stage = std::make_shared<StageData>();
        stage->index = index;
        stage->id = std::move(id);
        stage->midiType = type;
        stage->trackDatas = std::move(tracks);
        return stage;
    }

    static std::shared_ptr<StageDatas> Catalogue(std::vector<std::shared_ptr<StageData>> stages)
    {
        auto catalogue = std::make_shared<StageDatas>();
        catalogue->list = std::move(stages);
        return catalogue;
    }

    // A file whose note track has NoteOns at these seconds (960 ticks a second).
    static Bytes SongAt(const std::vector<double>& seconds)
    {
        std::vector<std::uint32_t> ticks;
        for (const double s : seconds)
        {
            // Rounds to the nearest tick because a product such as seconds times 960 may land just
            // below a whole number, and plain truncation would lose a tick. For 3.375 s the tick
            // is 3240.
            ticks.push_back(static_cast<std::uint32_t>(std::lround(s * 960.0)));
        }
        return SongWithNotesAt(ticks);
    }

    void Resource(const std::string& fileName, const Bytes& bytes)
    {
        Write(resources.Path() / "tracks" / fileName, bytes);
    }

    void Analyse(const std::shared_ptr<StageDatas>& catalogue)
    {
        // The analysis starts its own routine and returns the handle, so there is no callback to
        // wait for and the handle's state tells when it is done.
        const Platform::RoutineHandle analysis = MidiHelper::AnalysicMidi(catalogue);
        for (int frame = 0; analysis.IsRunning() && frame < 600; ++frame)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frames(1);
        }
        ASSERT_FALSE(analysis.IsRunning());
    }

    // Looks a stage up by id because ranking reorders the records. The pointer leads into the
    // ranking itself and is valid until that list changes; an id without a record gives null.
    static const MidiData* Record(const std::string& id)
    {
        for (const MidiData& r : MidiHelper::midiLevelDatas)
        {
            if (r.id == id)
            {
                return &r;
            }
        }
        return nullptr;
    }
};

// A newline at the very end adds no empty last line, so the count equals the rows of the table
// plus its heading.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST_F(MidiDifficulty, PointsOfAKnownSong)
{
    // Gaps 3, 1, 0.25, 0.25, 0.25, 0.5, 0.5, 1: the unit is 0.25, so the
    // types are START, X4, X1S, X1, X1E, X2S, X2E, X4S, with the closed runs
    // 2-3-4 (X1) and 5-6 (X2).
    Resource("known.mid", SongAt({3.0, 4.0, 4.25, 4.5, 4.75, 5.25, 5.75, 6.75}));
    TestSupport::LogCapture log;
    Analyse(Catalogue({Stage(0, "known")}));
    ASSERT_EQ(MidiHelper::midiLevelDatas.size(), 1u);
    const MidiData& r = MidiHelper::midiLevelDatas[0];
    EXPECT_EQ(r.totalNote, 8.0f);
    EXPECT_EQ(r.totalTime, 6.75f);
    EXPECT_EQ(r.minDeltaTime, 0.25f);
    // (clamp(0.5 - 0.25, 0.05, 0.5) x 20)^2 = 5^2.
    EXPECT_EQ(r.minDeltaTimePoint, 25.0f);
    EXPECT_EQ(r.noteDatas.size(), 8u);
    ASSERT_EQ(r.noteComboDatas.size(), 2u);
    EXPECT_EQ(r.noteComboDatas[0].comboDataStrings, (std::vector<std::string>{"2-3-4"}));
    EXPECT_EQ(r.noteComboDatas[1].comboDataStrings, (std::vector<std::string>{"5-6"}));

    const double p = 25.0;
    // The terms are the smallest gap (weight 50), the note count (10), the duration (1) and the
    // square of the note rate (20), the last one multiplied by p twice. With p = 25 they give 1250
    // + 2000 + 168.75 + about 17558.3.
    const double base = p * 50 + p * 8 * 10 + p * 6.75 + p * p * std::pow(8 / 6.75, 2) * 20;
    // Each class: p x 10 + w x p x runs^2 x 0.05 + w x p x (sum of run lengths) x 0.05.
    const double x1 = p * 10 + 6.4 * p * 1 * 0.05 + 6.4 * p * 3 * 0.05;
    const double x2 = p * 10 + 3.2 * p * 1 * 0.05 + 3.2 * p * 2 * 0.05;
    // The X1 run of three notes adds 250 + 8 + 24 = 282, and the X2 run of two adds 250 + 4 + 8 =
    // 262. With the scale of 0.1 the total is about 2152.1.
    EXPECT_NEAR(r.totalPoint, 0.1 * (base + x1 + x2), 0.01);
    EXPECT_NEAR(r.avgNotePerLength(), 8 / 6.75, 1e-6);

    for (const char* line : {"Points: ", "Notes: 8", "MinDelta: 0.25 Point: 25", "X1: 1 2-3-4", "X2: 1 5-6",
                             "Duration: 6.75", "NotePerLength: 1.185"})
    {
        EXPECT_NE(r.log.find(line), std::string::npos) << line;
        EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
    }
}

TEST_F(MidiDifficulty, ComboWeightPerClass)
{
    // Only the length term and the combo terms count, so each stage's points
    // are p x (T + 10 + w x (1 + 2) x 0.05) for its one closed run of two notes.
    helper->pointMindelta = 0.0f;
    helper->pointTotalNotes = 0.0f;
    helper->pointAVGNotePerLength = 0.0f;
    helper->totalPointScale = 1.0f;
    struct Case
    {
        const char* id;
        std::vector<double> seconds;
        const char* name;
        double weight;
    };
    // The smallest gap, 0.125 s, is the unit; the run's gaps are 1, 2, 4, 8 and 16 units.
    const std::vector<Case> cases = {
        {"x1", {3.0, 3.25, 3.375, 3.5, 3.75}, "X1", 6.4},
        {"x2", {3.0, 3.125, 3.375, 3.625, 3.75}, "X2", 3.2},
        {"x4", {3.0, 3.125, 3.625, 4.125, 4.25}, "X4", 1.6},
        {"x8", {3.0, 3.125, 4.125, 5.125, 5.25}, "X8", 0.8},
        {"x16", {3.0, 3.125, 5.125, 7.125, 7.25}, "X16", 0.4},
    };
    std::vector<std::shared_ptr<StageData>> stages;
    for (const Case& c : cases)
    {
        Resource(std::string(c.id) + ".mid", SongAt(c.seconds));
        stages.push_back(Stage(static_cast<int>(stages.size()), c.id));
    }
    Analyse(Catalogue(stages));
    for (const Case& c : cases)
    {
        const MidiData* r = Record(c.id);
        ASSERT_NE(r, nullptr) << c.id;
        ASSERT_EQ(r->noteComboDatas.size(), 1u) << c.id;
        EXPECT_EQ(r->noteComboDatas[0].name, c.name) << c.id;
        EXPECT_EQ(r->noteComboDatas[0].comboDataStrings, (std::vector<std::string>{"2-3"})) << c.id;
        // The smallest gap of 0.125 s gives ((0.5 - 0.125) x 20)^2 = 7.5^2. For "x1" the points
        // are 56.25 x (3.75 + 10 + 0.96), about 827.4.
        const double p = 56.25;
        EXPECT_NEAR(r->totalPoint, p * (c.seconds.back() + 10 + c.weight * 3 * 0.05), 1e-3) << c.id;
    }
}

TEST_F(MidiDifficulty, RanksEveryLoadableStageByPoints)
{
    TestSupport::TestHttpServer server;
    server.Serve("/online.mid",
                 []
                 {
                     const Bytes song = SongAt({3.0, 3.125, 3.25, 3.375, 3.5});
                     return std::string(song.begin(), song.end());
                 }());
    Resource("easy.mid", SongAt({3.0, 4.0, 5.0}));
    Resource("medium.mid", SongAt({3.0, 3.5, 4.0, 4.5, 5.0}));
    Resource("hard.mid", SongAt({3.0, 3.25, 3.5, 3.75, 4.0}));
    // Content needs the deployment's key settings among the resources.
    const char* assets = std::getenv("TT_TEST_ASSETS");
    ASSERT_NE(assets, nullptr);
    // The settings must be in place before the next line encrypts the content, and they stay there
    // for the analysis to decrypt it.
    std::filesystem::copy(std::filesystem::path(assets) / "settings", resources.Path() / "settings");
    Resource("content.bin", ContentWithNotesAt({4, 6}));
    // A stage with track data must not read a resource of its name.
    Resource("online.mid", SongAt({3.0}));
    const std::vector<TrackData> online = {{"", server.Url("/online.mid")}};
    const auto catalogue = Catalogue({
        Stage(0, "hard"),
        Stage(1, "online", MidiType::Default, online),
        Stage(2, ""),
        // An empty list of track data reads the built-in resource.
        Stage(3, "medium", MidiType::Default, std::vector<TrackData>{}),
        Stage(4, "missing"),
        Stage(5, "content", MidiType::SuperHard),
        Stage(6, "easy"),
    });

    TestSupport::LogCapture log;
    Analyse(catalogue);
    EXPECT_EQ(server.Hits("/online.mid"), 1);
    EXPECT_TRUE(std::filesystem::exists(Cached("online")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CaculateMidiDifficult: missing loaded no notes: NotFound"));

    std::vector<std::string> ids;
    for (std::size_t i = 0; i < MidiHelper::midiLevelDatas.size(); ++i)
    {
        const MidiData& r = MidiHelper::midiLevelDatas[i];
        ids.push_back(r.id);
        EXPECT_EQ(r.level, static_cast<int>(i)) << r.id;
        if (i > 0)
        {
            EXPECT_LE(MidiHelper::midiLevelDatas[i - 1].totalPoint, r.totalPoint) << r.id;
        }
    }
    // The order follows the points, not the catalogue. The stage with an empty id and the one
    // whose resource is missing have no record, and the missing one does not end the analysis.
    EXPECT_EQ(ids, (std::vector<std::string>{"content", "easy", "medium", "hard", "online"}));
    EXPECT_EQ(Record("online")->index, 1);
    // Five notes prove the download was used, since the resource of the same name holds one. Their
    // gaps of exactly 0.125 s equal the skip threshold and are kept.
    EXPECT_EQ(Record("online")->totalNote, 5.0f);

    // The table goes to the in-app log, which writes the platform log, and to the platform log.
    std::vector<std::string> tables;
    for (const TestSupport::LogEntry& e : log.Entries())
    {
        // Finding the heading at position 0 means the message starts with it, which picks the
        // table out of the other log entries.
        if (e.message.rfind("Index\tLevel\t", 0) == 0)
        {
            EXPECT_EQ(e.level, LogLevel::Info);
            tables.push_back(e.message);
        }
    }
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0], tables[1]);
    const std::vector<std::string> lines = Lines(tables[0]);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Index\tLevel\tDeltaTime\tDeltaPoint\tPoint\tTime\tNotes\tavgNote\tId");
    // A row begins with the stage's index in the catalogue and then its level. Content is stage 5
    // with the fewest points, so level 0; the online song is stage 1 with the most, so level 4.
    EXPECT_EQ(lines[1].rfind("5\t0\t", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 8), "\tcontent");
    EXPECT_EQ(lines[5].rfind("1\t4\t0.125\t56.25\t", 0), 0u) << lines[5];
    EXPECT_EQ(lines[5].substr(lines[5].size() - 7), "\tonline");
}

TEST_F(MidiDifficulty, ReorderGivesStagesAfterTheSkippedOnesTheirLevel)
{
    struct Case
    {
        int skip;
        std::vector<int> indexes;
    };
    // Stages at 0, 1, 2, 3 with levels 3, 2, 1, 0; "new" has no record.
    const std::vector<Case> cases = {
        {-1, {3, 2, 1, 0, 4}},
        {0, {0, 2, 1, 0, 4}},
        {2, {0, 1, 2, 0, 4}},
        {4, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        MidiHelper::midiLevelDatas.clear();
        const std::vector<std::string> ids = {"a", "b", "c", "d"};
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            MidiData r;
            r.id = ids[i];
            r.index = static_cast<int>(i);
            r.level = static_cast<int>(ids.size() - 1 - i);
            MidiHelper::midiLevelDatas.push_back(r);
        }
        // The catalogue is built anew for each row because reordering writes to the stages
        // themselves.
        const auto catalogue =
            Catalogue({Stage(0, "a"), Stage(1, "b"), Stage(2, "c"), Stage(3, "d"), Stage(4, "new")});
        DataManager::SetStageDatas(catalogue);
        MidiHelper::ReoderStageByMidiLevel(c.skip);
        std::vector<int> indexes;
        // Reads the stages in list order. The results run 3, 2, 1, 0, 4 for skip -1, so the call
        // changes the indexes and leaves the list unsorted.
        for (const auto& stage : catalogue->list)
        {
            indexes.push_back(stage->index);
        }
        EXPECT_EQ(indexes, c.indexes) << c.skip;
    }
}

// Runs the analysis with tasks on threads, so a download can be caught halfway while the test
// steps frames.
class MidiDifficultyOnThreads : public MidiDifficulty
{
protected:
    MidiDifficultyOnThreads() : MidiDifficulty(Platform::HeadlessTasks::OnThreads) {}
};

TEST_F(MidiDifficultyOnThreads, AStoppedAnalysisStopsTheLoadsItStarted)
{
    TestSupport::TestHttpServer server;
    server.Gate("/slow.mid", std::string(300000, 'm'), 6000);
    server.Release("/slow.mid");
    const std::vector<TrackData> online = {{"", server.Url("/slow.mid")}};
    const Platform::RoutineHandle analysis =
        MidiHelper::AnalysicMidi(Catalogue({Stage(0, "online", MidiType::Default, online)}));
    // The load has reached the server; its body waits for the test.
    Frames(1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (server.Hits("/slow.mid") == 0 && std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(1, server.Hits("/slow.mid"));
    Frames(2);
    ASSERT_TRUE(analysis.IsRunning());
    // The analysis runs on the helper, so the helper stops it. The count is checked without a
    // frame in between: the load it started has to end within this call.
    helper->StopRoutine(analysis);
    EXPECT_EQ(scene().routines().runningCount(), 0u);
    // A load left running would land its file in these frames.
    while (server.Release("/slow.mid") < 300000)
    {
    }
    for (int frame = 0; frame < 60; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Frames(1);
    }
    EXPECT_TRUE(cache.Entries().empty());
    EXPECT_TRUE(MidiHelper::midiLevelDatas.empty());
}

// Uses no fixture because the engine has to be destroyed in the middle of the test, with the
// checks made afterwards.
TEST(MidiHelperTeardown, AnEngineThatGoesMidLoadEndsItsDownloads)
{
    TestSupport::TempFolder cache;
    Platform::DataFolder::SetPath(cache.Path());
    TestSupport::TestHttpServer server;
    // The body goes only as the test releases it: the engine goes mid-way.
    server.Gate("/slow", std::string(300000, 'm'), 6000);
    server.Release("/slow");
    // Declared outside the engine's block so that a callback made during the teardown still writes
    // to a live object. The server and the cache folder outlive the engine for the same kind of
    // reason.
    Result result;
    {
        Platform::Engine engine(
            std::make_unique<Platform::HeadlessBackend>(1, Platform::HeadlessTasks::OnThreads));
        auto& loaders = engine.scene().CreateObject("Loaders");
        loaders.AddComponent<FileExtend>();
        loaders.AddComponent<MidiHelper>();
        Host* caller = engine.scene().CreateObject("Caller").AddComponent<Host>();
        engine.Load();
        caller->StartRoutine(
            MidiHelper::DoLoadMidiOnline(Into(result), server.Url("/slow"), "slow", MidiType::Default));
        engine.RunFrames(3);
    }
    // A download left running would land its file now.
    while (server.Release("/slow") < 300000)
    {
    }
    // No engine is left to step, so the test just waits for a surviving download thread to write
    // its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // The helper may go first, which ends the file operation under a live caller.
    EXPECT_LE(result.calls, 1);
    // Holds in both permitted cases: without a call the status is still Download, and with one it
    // must be something other than Success.
    EXPECT_NE(result.status, FileStatus::Success);
    EXPECT_TRUE(cache.Entries().empty());
    Platform::DataFolder::SetPath({});
}

// Goes through the refusals one at a time. Several share the same message, so the log is cleared
// before each new step; an earlier entry would otherwise satisfy a later check.
TEST_F(MidiDifficulty, RefusesWithoutCatalogueInstanceOrRanking)
{
    TestSupport::LogCapture log;
    const auto catalogue = Catalogue({Stage(0, "a")});
    DataManager::SetStageDatas(catalogue);
    MidiHelper::ReoderStageByMidiLevel(-1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "midiLevelDatas NUL or EMPTY -> Play to start Analysic before"));
    EXPECT_EQ(catalogue->list[0]->index, 0);

    log.Clear();
    EXPECT_FALSE(MidiHelper::AnalysicMidi(nullptr).IsRunning());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Play to start Analysic!"));

    // A ranking but no loaded catalogue: nothing to reorder.
    MidiHelper::midiLevelDatas.push_back(MidiData{});
    DataManager::SetStageDatas(nullptr);
    log.Clear();
    MidiHelper::ReoderStageByMidiLevel(-1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Play to start Analysic!"));

    // An analysis drops the old ranking at once; until it ends there is none.
    TestSupport::TestHttpServer server;
    server.Stall("/slow", 1000, 10);
    // The catalogue is set again so that the empty ranking is the one reason left for the refusal
    // below.
    DataManager::SetStageDatas(catalogue);
    const Platform::RoutineHandle analysis = MidiHelper::AnalysicMidi(
        Catalogue({Stage(0, "slow", MidiType::Default, std::vector<TrackData>{{"", server.Url("/slow")}})}));
    EXPECT_TRUE(analysis.IsRunning());
    // The record pushed above is already gone although no frame has run, so a reorder during an
    // analysis cannot work from outdated levels.
    EXPECT_TRUE(MidiHelper::midiLevelDatas.empty());
    log.Clear();
    MidiHelper::ReoderStageByMidiLevel(-1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "midiLevelDatas NUL or EMPTY"));
    // The download stalls, so the analysis is ended by hand before the helper and the server go.
    helper->StopAllRoutines();

    scene().Destroy(*helper);
    Frames(1);
    log.Clear();
    // The catalogue is valid this time, so the refusal comes from the missing helper.
    EXPECT_FALSE(MidiHelper::AnalysicMidi(catalogue).IsRunning());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Play to start Analysic!"));
}

TEST_F(MidiDifficulty, ASongThatEndsAtZeroIsNotRanked)
{
    // Thresholds of 0 keep a lone note at 0 s, which has no note rate.
    helper->gameBeginTime = 0.0f;
    // The lone note's gap from the start of the song is 0 s, so any positive threshold would drop
    // it and the load would fail before the analysis reached the note rate.
    helper->minDeltaTimeToSkip = 0.0f;
    Resource("zero.mid", SongAt({0.0}));
    TestSupport::LogCapture log;
    Analyse(Catalogue({Stage(0, "zero")}));
    // The rate divides the note count by the end time, here 1 by 0, so the stage is reported and
    // left out. The table is still logged, with its heading.
    EXPECT_TRUE(MidiHelper::midiLevelDatas.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CaculateMidiDifficult: zero ends at 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Index\tLevel\tDeltaTime"));
}

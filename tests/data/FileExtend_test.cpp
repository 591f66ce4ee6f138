/*
 * Checks downloads, the cache folder, saved records and the small helpers of FileExtend against a
 * temporary data folder and a local HTTP server. Most tests start a routine on the host, step
 * frames until its callback has run, then compare the status, the value, the server's hit count
 * and the exact folder contents, where a forgotten temporary file would show. Transfers run either
 * headless, with answers in a fixed frame, or on threads, where the test releases the body in
 * chunks to measure stall timers in frames. Reachability, HTTP settings, the resource root and the
 * progress event are shared by the whole program, so what a test changes has to be put back.
 */
#include "data/FileExtend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Resources.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Network.h"
#include "platform/scene/Engine.h"
#include "tests/support/BusyMachine.h"
#include "tests/support/FakeAdsAndGames.h"
#include "tests/support/FileExtendFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using Platform::LogLevel;
using TestSupport::LogCapture;
using TestSupport::Outcome;
using TestSupport::TempFolder;
using TestSupport::TestHttpServer;
using Bytes = FileExtend::Bytes;
using AudioClipPtr = FileExtend::AudioClipPtr;

namespace
{

// The sample record for SaveData and LoadData. Its vector lets a test choose how large the file
// gets.
struct SaveRecord
{
    std::string name;
    std::vector<std::int32_t> values;
};

} // namespace

// A specialization has to stand in a namespace that encloses the primary template. That is why the
// unnamed namespace closes before it and opens again after it.
template <> struct Platform::Nrbf::Record<SaveRecord>
{
    static TypeInfo Describe()
    {
        // Names the class and, in the form of a .NET assembly name, the library it belongs to;
        // each member is then tied by name to its field.
        return Class<SaveRecord>("SaveRecord", "Tests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")
            .Member("name", &SaveRecord::name)
            .Member("values", &SaveRecord::values);
    }
};

namespace
{

// The defaults are values that no document served here contains, so a field that the JSON leaves
// out can be told from one that was read.
struct StageList
{
    std::string version = "none";
    int count = -1;
    std::vector<std::string> ids;
    // Serves both directions: DODownloadJson and ReadRecord fill the fields through it,
    // SaveItemJson writes them. The fields are passed by reference so that reading can assign
    // them.
    template <class Fields> void BindFields(Fields& fields)
    {
        fields("version", version);
        fields("count", count);
        fields("ids", ids);
    }
};

// A mono 16-bit PCM WAV file of the given frames at 8 kHz.
std::string WavBytes(std::uint32_t frames)
{
    // WAV numbers are little-endian, lowest byte first: 8000, which is 0x1F40, is written as 40 1F
    // 00 00. Shifting byte by byte gives this order whatever the machine's own order is.
    auto put32 = [](std::string& out, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
        {
            out += static_cast<char>((v >> (8 * i)) & 0xff);
        }
    };
    auto put16 = [](std::string& out, std::uint16_t v)
    {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    };
    std::string wav = "RIFF";
    // The RIFF size counts what follows this field: 36 more header bytes and two bytes for each
    // frame. For 8000 frames that is 36 + 16000 = 16036.
    put32(wav, 36 + frames * 2);
    wav += "WAVEfmt ";
    // The format chunk holds 16 bytes: format 1 for PCM, one channel, 8000 frames a second, 16000
    // bytes a second, 2 bytes a frame and 16 bits a sample. The byte rate is 8000 * 2, so it must
    // change together with the rate or the sample size.
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, 8000);
    put32(wav, 16000);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        // A sawtooth that starts again every 50 frames. Its peak is 49 * 300 = 14700, below the
        // 32767 a signed 16-bit sample can hold.
        put16(wav, static_cast<std::uint16_t>((i % 50) * 300));
    }
    return wav;
}

class FileExtendTest : public TestSupport::FileExtendFixture
{
protected:
    void SetUp() override
    {
        // Taken before the base SetUp and put back after the base TearDown, so whatever changes
        // the settings in between lasts only for this test.
        savedSettings = Platform::HttpRequest::Settings();
        FileExtendFixture::SetUp();
    }

    void TearDown() override
    {
        FileExtendFixture::TearDown();
        // gtest calls TearDown even after a failed ASSERT, so a provider installed by a test is
        // dropped here however that test ended.
        Platform::Network::SetReachabilityProvider({});
        Platform::HttpRequest::SetSettings(savedSettings);
    }

    // The path as text, in the form in which the loaders answer it and name it in their logs.
    std::string Cache(const std::string& name) const { return (folder / name).string(); }

    void WriteCache(const std::string& name, std::string_view content)
    {
        // A failed ASSERT returns from this helper only; the test records the failure but goes on.
        ASSERT_TRUE(Platform::WriteFileAtomically(folder / name, content));
    }

    // Keeps the loaders' expected logs out of the test output.
    LogCapture quiet;
    TestHttpServer server;
    Platform::HttpSettings savedSettings;
};

// Transfers that run on threads while frames go on, as on the desktop. The
// server sends a gated body only as the test releases it, and the test waits
// until the download has the released bytes before it steps frames, so the
// stall timers see the same frames on a quiet or a busy machine.
class FileExtendOnThreadsTest : public FileExtendTest
{
protected:
    // Set in the constructor, so that it holds before SetUp runs.
    FileExtendOnThreadsTest() { tasks = Platform::HeadlessTasks::OnThreads; }

    // Lets the gated path send its next chunk and waits, stepping no frame,
    // until the download to the cache file name has it (or, after the last
    // chunk, has put the whole file in place).
    void ReleaseAndWait(const std::string& path, const std::string& name)
    {
        // Release gives the total so far, not the size of one chunk: with chunks of 4000 it is
        // 4000, then 8000. After the last chunk the temporary file may already have become the
        // cache file, and without the second condition the wait would then not end.
        const std::size_t released = server.Release(path);
        WaitFor([&] { return TemporaryBytes() >= released || std::filesystem::exists(folder / name); },
                path + " to bring " + std::to_string(released) + " bytes");
    }
};

} // namespace

// Headless, a transfer or decode started in one frame is done as the next
// begins: each load answers in a fixed frame, on a quiet or a busy machine.
TEST_F(FileExtendTest, HeadlessLoadsAnswerInTheSameFrameOnAQuietOrBusyMachine)
{
    server.Serve("/notes", "notes");
    server.Serve("/song.wav", WavBytes(8000));
    WriteCache("local.wav", WavBytes(4000));
    using Start = std::function<void(std::function<void(FileStatus)>)>;
    const struct
    {
        const char* name;
        // The loaders hand over different value types. Each case wraps its own callback and passes
        // on the status alone, so that one loop can drive them all.
        Start start;
        int frames;
    } cases[] = {
        // The request as the first frame begins, the answer in it.
        {"bytes",
         [this](auto done)
         {
             host->StartRoutine(FileExtend::DOLoadBytes([done](Bytes, FileStatus status) { done(status); },
                                                        server.Url("/notes"), "", false));
         },
         1},
        {"download",
         [this](auto done)
         {
             host->StartRoutine(FileExtend::DODownload(
                 [done](std::string, FileStatus status) { done(status); }, server.Url("/notes"), "notes", 5));
         },
         1},
        // The request, then the decode, then the half-second settle.
        {"clip",
         [this](auto done)
         {
             // One frame for the request, one for the decode and 30 for the half second at 60
             // frames a second: 32 in all.
             host->StartRoutine(FileExtend::DOLoadAudioClip([done](AudioClipPtr, FileStatus status)
                                                            { done(status); },
                                                            server.Url("/song.wav"), "song.mp3", false));
         },
         32},
        {"file",
         [this](auto done)
         {
             host->StartRoutine(FileExtend::DoLoadFile<Bytes>(
                 [done](Bytes, FileStatus status) { done(status); }, "local.wav", false, 5.0f));
         },
         1},
    };
    for (const auto& c : cases)
    {
        for (const bool busy : {false, true})
        {
            // The load on the machine lasts as long as this pointer, that is to the end of the
            // pass; in the quiet pass it is null.
            std::unique_ptr<TestSupport::BusyMachine> others =
                busy ? std::make_unique<TestSupport::BusyMachine>() : nullptr;
            std::optional<FileStatus> answered;
            c.start([&answered](FileStatus status) { answered = status; });
            // The limit of 120 frames is well above the longest case of 32, so a load that never
            // answers fails the comparison instead of hanging the test.
            EXPECT_EQ(c.frames, RunUntil([&] { return answered.has_value(); }, 120))
                << c.name << (busy ? " busy" : "");
            EXPECT_EQ(answered, std::optional(FileStatus::Success)) << c.name;
            // The download case leaves "notes" in the cache. Kept, it would answer the busy pass
            // inside StartRoutine, in no frame at all instead of one. For the other cases there is
            // nothing to delete, which Delete accepts.
            FileExtend::Delete(Cache("notes"));
        }
    }
}

TEST_F(FileExtendTest, CachedNameAnswersInTheSameFrameEvenWithoutAddress)
{
    WriteCache("stage1.mp3", "cached");
    Outcome<std::string> outcome;
    // StartRoutine runs the routine up to its first wait. A cached name needs no wait, so the
    // callback has run before the call returns and no frame is stepped here. The empty address
    // does no harm because the cache is looked up first.
    host->StartRoutine(FileExtend::DODownload(outcome.Callback(), "", "stage1.mp3", 5));
    EXPECT_TRUE(outcome.called);
    EXPECT_EQ(FileStatus::Success, outcome.status);
    EXPECT_EQ(Cache("stage1.mp3"), outcome.value);
}

TEST_F(FileExtendOnThreadsTest, DownloadStoresFileAndRaisesProgress)
{
    const std::string body(20000, 'm');
    // 20000 bytes in chunks of 4000 make the five releases of the loop below.
    server.Gate("/song.mp3", body, 4000);
    std::vector<float> progress;
    const auto id = FileExtend::OnProcessChanged.Add([&](float value) { progress.push_back(value); });
    Outcome<std::string> outcome;
    LogCapture capture;
    // The cache name differs from the name in the address and holds a space and a non-ASCII
    // letter: the file must be stored under the name given here. The limit of 1 s is 60 frames,
    // while each chunk is followed by at most 10.
    host->StartRoutine(FileExtend::DODownload(outcome.Callback(), server.Url("/song.mp3"), "曲 Song.mp3", 1));
    for (int chunk = 0; chunk < 5; ++chunk)
    {
        ReleaseAndWait("/song.mp3", "曲 Song.mp3");
        // No frame is stepped after the last chunk, so the count of 1 below shows that the answer
        // comes in the first frame after the transfer has ended.
        if (chunk < 4)
        {
            RunUntil([&] { return outcome.called; }, 10);
        }
    }
    EXPECT_EQ(1, RunSettled([&] { return outcome.called; }));
    FileExtend::OnProcessChanged.Remove(id);

    EXPECT_EQ(FileStatus::Success, outcome.status);
    EXPECT_EQ(Cache("曲 Song.mp3"), outcome.value);
    EXPECT_EQ(body, Platform::ReadFileText(outcome.value).value());
    EXPECT_EQ(std::vector<std::string>{"曲 Song.mp3"}, folder.Entries());
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // When the loop last stepped frames, four of the five chunks had arrived: 16000 / 20000 = 0.8.
    // The fifth may complete the file before any frame reports a higher value, so no more than
    // this can be demanded.
    EXPECT_GE(progress.back(), 0.8f);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Info, "[FileHelper] DODownloadFile->url: " + server.Url("/song.mp3")));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "Successfully downloaded and saved to " + outcome.value));
}

TEST_F(FileExtendOnThreadsTest, StallTimerCountsOnlyFramesWithoutProgress)
{
    // The limit is 1 s, 60 frames. A chunk comes every 20 frames, a third of
    // it: even a chunk that the timer sees only one window late restarts it
    // before it reaches the limit.
    constexpr int kLimitFrames = 60;
    constexpr int kFramesPerChunk = 20;
    constexpr int kChunks = 10;
    constexpr std::size_t kChunk = 500;
    // Ten chunks of 500 bytes, 5000 in all, for both addresses; the cases differ only in how many
    // chunks are released.
    server.Gate("/slow.mp3", std::string(kChunks * kChunk, 's'), kChunk);
    server.Gate("/stalled.mp3", std::string(kChunks * kChunk, 's'), kChunk);
    const struct
    {
        const char* path;
        // Chunks released before the server sends nothing more.
        int released;
        FileStatus status;
    } cases[] = {
        // Moves all the way: 180 frames, three times the limit, and no time-out.
        {"/slow.mp3", kChunks, FileStatus::Success},
        // Moves twice, then stops.
        {"/stalled.mp3", 2, FileStatus::TimeOut},
    };
    for (const auto& c : cases)
    {
        LogCapture capture;
        Outcome<std::string> outcome;
        // Skips the leading slash: "/slow.mp3" is cached as "slow.mp3".
        const std::string name = std::string(c.path + 1);
        host->StartRoutine(FileExtend::DODownload(outcome.Callback(), server.Url(c.path), name, 1));
        int movingFrames = 0;
        for (int chunk = 0; chunk < c.released; ++chunk)
        {
            ReleaseAndWait(c.path, name);
            // The tenth chunk completes the file, so no frames are stepped after it. The moving
            // case therefore steps 9 * 20 = 180 frames; the stalled one steps 20 after each of its
            // two chunks.
            if (chunk + 1 < kChunks)
            {
                movingFrames += RunUntil([&] { return outcome.called; }, kFramesPerChunk);
                ASSERT_FALSE(outcome.called) << c.path << " after chunk " << chunk + 1;
            }
        }
        if (c.status == FileStatus::TimeOut)
        {
            // Nothing moves any more: the timer gives up at the limit, counted
            // from the last move it saw (at the latest the first frame here).
            const int frames = RunUntil([&] { return outcome.called; });
            // The timer may have seen the second chunk at the start of the 20 frames stepped after
            // it. It has then used up to 20 of its 60 frames already, and as few as 40 are left.
            // The upper bound is the whole limit and two frames of slack.
            EXPECT_GE(frames, kLimitFrames - kFramesPerChunk) << c.path;
            EXPECT_LE(frames, kLimitFrames + 2) << c.path;
            EXPECT_EQ("", outcome.value);
            EXPECT_TRUE(
                capture.Contains(LogLevel::Error, "[FileHelper] DODownloadFile -> TimeOut: " + Cache(name)));
            EXPECT_FALSE(std::filesystem::exists(folder / name));
        }
        else
        {
            EXPECT_EQ((kChunks - 1) * kFramesPerChunk, movingFrames);
            // The last bytes are in place before this frame, so the answer must come in it,
            // without waiting for the timer.
            EXPECT_EQ(1, RunSettled([&] { return outcome.called; }));
            EXPECT_EQ(Cache(name), outcome.value);
            EXPECT_EQ(std::string(kChunks * kChunk, 's'), Platform::ReadFileText(folder / name).value());
        }
        EXPECT_EQ(c.status, outcome.status) << c.path;
        EXPECT_EQ(1, outcome.calls);
    }
    // No temporary file stays behind.
    EXPECT_EQ(std::vector<std::string>{"slow.mp3"}, folder.Entries());
}

// Two downloads of one cache file, the second started while the first
// runs (the preload during a video and the stage preparation after it): one
// transfer, and both answer when it is over, with its status.
TEST_F(FileExtendTest, ASecondDownloadOfTheSameFileJoinsTheFirst)
{
    server.Serve("/song.mp3", "whole song");
    server.Fail("/gone.mp3", 404);
    const struct
    {
        const char* path;
        FileStatus status;
        bool cached;
    } cases[] = {
        {"/song.mp3", FileStatus::Success, true},
        {"/gone.mp3", FileStatus::Fail, false},
    };
    for (const auto& c : cases)
    {
        const std::string name = std::string(c.path + 1);
        Outcome<std::string> first;
        Outcome<std::string> second;
        Outcome<Bytes> get;
        // All three start before any frame is stepped, so the later two find the first one's
        // transfer still running.
        host->StartRoutine(FileExtend::DODownload(first.Callback(), server.Url(c.path), name, 5));
        host->StartRoutine(FileExtend::DODownload(second.Callback(), server.Url(c.path), name, 5));
        host->StartRoutine(FileExtend::DOGet<Bytes>(get.Callback(), server.Url(c.path), name, 5, true));
        EXPECT_FALSE(first.called || second.called || get.called) << c.path;
        EXPECT_EQ(1, RunUntil([&] { return first.called; })) << c.path;
        EXPECT_TRUE(second.called) << c.path << ": answered in the same frame";
        EXPECT_EQ(c.status, first.status) << c.path;
        EXPECT_EQ(c.status, second.status) << c.path;
        // On success both values are the cache path; on failure both are empty.
        EXPECT_EQ(first.value, second.value) << c.path;
        // DOGet still has to read the file once the shared download is over, so it may need frames
        // beyond the one in which the two downloads answer.
        RunUntil([&] { return get.called; });
        EXPECT_EQ(c.status, get.status) << c.path;
        // Three loads, one request: the hit count is what proves that they shared the transfer.
        EXPECT_EQ(1, server.Hits(c.path)) << c.path;
        EXPECT_EQ(c.cached, std::filesystem::exists(folder / name)) << c.path;
        EXPECT_EQ(1, first.calls) << c.path;
        EXPECT_EQ(1, second.calls) << c.path;
    }
    // A failed transfer is not joined by the next download: it asks again.
    Outcome<std::string> again;
    host->StartRoutine(FileExtend::DODownload(again.Callback(), server.Url("/gone.mp3"), "gone.mp3", 5));
    RunUntil([&] { return again.called; });
    // One hit from the shared attempt above and one from this download. Were the failed transfer
    // remembered, the count would stay at 1.
    EXPECT_EQ(2, server.Hits("/gone.mp3"));
}

TEST_F(FileExtendTest, FailedDownloadsLeaveNoFile)
{
    server.Fail("/missing.mp3", 404);
    server.Fail("/broken.mp3", 500);
    server.CutShort("/cut.mp3", std::string(50000, 'c'), 10000);
    // An empty body counts as a failure for a download, although the server answers without an
    // error. Stored, it would be taken for a valid cached copy next time.
    server.Serve("/empty.mp3", "");
    const struct
    {
        std::string url;
        const char* errorLog;
    } cases[] = {
        {server.Url("/missing.mp3"), "request error: HTTP error 404"},
        {server.Url("/broken.mp3"), "request error: HTTP error 500"},
        {server.Url("/cut.mp3"), "request error: "},
        {server.Url("/empty.mp3"), "request error: Empty body"},
        {"ftp://127.0.0.1/x.mp3", "request error: Unsupported address"},
        {"", "DODownloadFile: url is Null or empty"},
    };
    for (const auto& c : cases)
    {
        // A new capture for each case, so that an error logged by an earlier case cannot satisfy
        // the check.
        LogCapture capture;
        Outcome<std::string> download;
        host->StartRoutine(FileExtend::DODownload(download.Callback(), c.url, "song.mp3", 5));
        RunUntil([&] { return download.called; });
        EXPECT_EQ(FileStatus::Fail, download.status) << c.url;
        EXPECT_EQ("", download.value);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.errorLog)) << c.url;
        EXPECT_TRUE(folder.Entries().empty()) << c.url;

        // Asks again under the same cache name. Had the failed download left a file behind, this
        // load would find it and not report Fail.
        Outcome<Bytes> get;
        host->StartRoutine(FileExtend::DOGet<Bytes>(get.Callback(), c.url, "song.mp3", 5, true));
        RunUntil([&] { return get.called; });
        EXPECT_EQ(FileStatus::Fail, get.status) << c.url;
        EXPECT_EQ(1, get.calls);
        EXPECT_TRUE(folder.Entries().empty()) << c.url;
    }
    // Nothing was cached, so the second load asked the server again.
    EXPECT_EQ(2, server.Hits("/empty.mp3"));
}

TEST_F(FileExtendOnThreadsTest, InterruptedDownloadIsNotTakenForCached)
{
    server.Stall("/song.mp3", 10000, 2000);
    Outcome<std::string> first;
    // The limit of 30 s is 1800 frames, so the 20 frames below cannot run into it, and the
    // download ends only because it is stopped. The handle is kept for that.
    const auto running =
        host->StartRoutine(FileExtend::DODownload(first.Callback(), server.Url("/song.mp3"), "song.mp3", 30));
    // Stopped mid-way, with part of the body written.
    WaitFor([&] { return TemporaryBytes() == 2000; }, "the first 2000 bytes");
    RunUntil([] { return false; }, 20);
    // A stopped routine does not call back. Its temporary file is gone as soon as StopRoutine
    // returns, since the folder is checked with no frame in between.
    host->StopRoutine(running);
    EXPECT_FALSE(first.called);
    EXPECT_TRUE(folder.Entries().empty());

    // A stall time-out the same: nothing is cached.
    Outcome<Bytes> timedOut;
    host->StartRoutine(
        FileExtend::DOGet<Bytes>(timedOut.Callback(), server.Url("/song.mp3"), "song.mp3", 5, true));
    WaitFor([&] { return TemporaryBytes() == 2000; }, "the first 2000 bytes again");
    // The 2000 bytes have arrived and nothing follows, so the 5 s limit of this call ends the
    // load.
    RunUntil([&] { return timedOut.called; });
    EXPECT_EQ(FileStatus::TimeOut, timedOut.status);
    EXPECT_TRUE(folder.Entries().empty());

    // Replaces the stalled answer for the same address, so the third attempt can finish.
    server.Serve("/song.mp3", "whole song");
    Outcome<Bytes> second;
    host->StartRoutine(
        FileExtend::DOGet<Bytes>(second.Callback(), server.Url("/song.mp3"), "song.mp3", 5, true));
    RunSettled([&] { return second.called; });
    EXPECT_EQ(FileStatus::Success, second.status);
    EXPECT_EQ("whole song", std::string(second.value.begin(), second.value.end()));
    // One request each for the stopped, the timed-out and the completed load. A lower count would
    // mean that a partial file had been taken for a cached one.
    EXPECT_EQ(3, server.Hits("/song.mp3"));
}

// On threads, the second download starts with part of the file received:
// it waits for the rest rather than taking the unfinished file, and it goes
// on with the transfer when the first is abandoned.
TEST_F(FileExtendOnThreadsTest, ASecondDownloadWaitsForTheFileTheFirstIsFetching)
{
    const std::string body(6000, 'j');
    // 6000 bytes in chunks of 2000: the first download has one chunk when the others join, and the
    // second chunk comes while all three wait.
    server.Gate("/song.mp3", body, 2000);
    Outcome<std::string> first;
    Outcome<std::string> second;
    Outcome<std::string> third;
    const auto running =
        host->StartRoutine(FileExtend::DODownload(first.Callback(), server.Url("/song.mp3"), "song.mp3", 5));
    ReleaseAndWait("/song.mp3", "song.mp3");
    RunUntil([] { return false; }, 3);
    host->StartRoutine(FileExtend::DODownload(second.Callback(), server.Url("/song.mp3"), "song.mp3", 5));
    host->StartRoutine(FileExtend::DODownload(third.Callback(), server.Url("/song.mp3"), "song.mp3", 5));
    ReleaseAndWait("/song.mp3", "song.mp3");
    RunUntil([] { return false; }, 3);
    // With 4000 of 6000 bytes received, an answer now would hand out an unfinished file.
    EXPECT_FALSE(first.called || second.called || third.called) << "the file is not complete";

    // The one that started the transfer goes; the others still get the file.
    host->StopRoutine(running);
    ReleaseAndWait("/song.mp3", "song.mp3");
    WaitForTasks();
    // Only the second download is waited for; the third must have answered in that very frame.
    EXPECT_EQ(1, RunSettled([&] { return second.called; }));
    EXPECT_TRUE(third.called) << "answered in the same frame";
    EXPECT_FALSE(first.called);
    for (const Outcome<std::string>* outcome : {&second, &third})
    {
        EXPECT_EQ(FileStatus::Success, outcome->status);
        EXPECT_EQ(Cache("song.mp3"), outcome->value);
        EXPECT_EQ(1, outcome->calls);
    }
    EXPECT_EQ(body, Platform::ReadFileText(folder / "song.mp3").value());
    EXPECT_EQ(std::vector<std::string>{"song.mp3"}, folder.Entries());
    // A single request in all: the waiting downloads took over the transfer already running and
    // did not start one of their own.
    EXPECT_EQ(1, server.Hits("/song.mp3"));
}

TEST_F(FileExtendTest, CachedCopyWinsWithoutNetwork)
{
    // Reported as offline, while the server does answer and has other content. Both the value and
    // the hit count can thus show whether a load went to the network.
    Platform::Network::SetReachabilityProvider([] { return Platform::NetworkReachability::None; });
    WriteCache("stage2", "cached notes");
    server.Serve("/notes", "network notes");
    EXPECT_FALSE(FileExtend::IsConnected());

    Outcome<Bytes> get;
    host->StartRoutine(FileExtend::DOGet<Bytes>(get.Callback(), server.Url("/notes"), "stage2", 5, true));
    RunUntil([&] { return get.called; });
    EXPECT_EQ(FileStatus::Success, get.status);
    EXPECT_EQ("cached notes", std::string(get.value.begin(), get.value.end()));

    LogCapture capture;
    Outcome<Bytes> bytes;
    // DOLoadBytes is given a web address but finds the cached name and turns to the file instead;
    // the log line records the change.
    host->StartRoutine(FileExtend::DOLoadBytes(bytes.Callback(), server.Url("/notes"), "stage2", true));
    RunUntil([&] { return bytes.called; });
    EXPECT_EQ(FileStatus::Success, bytes.status);
    EXPECT_EQ("cached notes", std::string(bytes.value.begin(), bytes.value.end()));
    EXPECT_TRUE(
        capture.Contains(LogLevel::Info, "[FileHelper] DOLoadBytes: Change file://" + Cache("stage2")));
    EXPECT_EQ(0, server.Hits("/notes"));
}

TEST_F(FileExtendTest, BytesFromAddressAndFallbacks)
{
    server.Serve("/full", "payload");
    server.Serve("/empty", "");
    server.Fail("/gone", 404);
    WriteCache("fallback", "from fallback");
    // An empty body is NotFound for DOLoadBytes, while DODownload reports Fail for the same
    // answer. Callers that tell the two apart depend on this.
    const struct
    {
        std::string url;
        const char* fileName;
        FileStatus status;
        const char* value;
    } cases[] = {
        {server.Url("/full"), "nothing-cached", FileStatus::Success, "payload"},
        {server.Url("/empty"), "nothing-cached", FileStatus::NotFound, ""},
        // A request error falls back to the data folder's file of the same name.
        {server.Url("/gone"), "nothing-cached", FileStatus::Fail, ""},
        {"", "fallback", FileStatus::Fail, ""},
    };
    for (const auto& c : cases)
    {
        Outcome<Bytes> outcome;
        host->StartRoutine(FileExtend::DOLoadBytes(outcome.Callback(), c.url, c.fileName, true));
        RunUntil([&] { return outcome.called; });
        EXPECT_EQ(c.status, outcome.status) << c.url;
        EXPECT_EQ(c.value, std::string(outcome.value.begin(), outcome.value.end())) << c.url;
    }
}

TEST_F(FileExtendTest, DeleteIfErrorRemovesOnlyTheGamesOwnCacheFile)
{
    // A player's own empty file, loaded by its path: reported, never deleted.
    TempFolder music;
    // The '#' and the spaces matter: in an address a '#' starts the fragment, so a path turned
    // into a file address without escaping would lose the end of its name.
    const auto ownSong = music / "My Song #1.mp3";
    ASSERT_TRUE(Platform::WriteFileAtomically(ownSong, std::string_view("")));
    Outcome<Bytes> own;
    // The call asks for deletion on error, and the file is empty and so in error. It must survive
    // because it lies outside the data folder, even though its name is also the cache name given.
    host->StartRoutine(FileExtend::DOLoadBytes(own.Callback(), ownSong.string(), "My Song #1.mp3", true));
    RunUntil([&] { return own.called; });
    EXPECT_EQ(FileStatus::NotFound, own.status);
    EXPECT_TRUE(std::filesystem::exists(ownSong));

    // A cached copy that does not decode is deleted, so the next attempt downloads.
    WriteCache("stage3.mp3", "not audio at all");
    server.Serve("/stage3.mp3", WavBytes(8000));
    Outcome<AudioClipPtr> broken;
    host->StartRoutine(
        FileExtend::DOGet<AudioClipPtr>(broken.Callback(), server.Url("/stage3.mp3"), "stage3.mp3", 5, true));
    RunUntil([&] { return broken.called; });
    EXPECT_EQ(FileStatus::Fail, broken.status);
    EXPECT_EQ(nullptr, broken.value);
    EXPECT_FALSE(std::filesystem::exists(folder / "stage3.mp3"));
    // The failed decode does not fetch a new copy by itself. It only clears the way, and the next
    // call makes the first request.
    EXPECT_EQ(0, server.Hits("/stage3.mp3"));

    Outcome<AudioClipPtr> fresh;
    host->StartRoutine(
        FileExtend::DOGet<AudioClipPtr>(fresh.Callback(), server.Url("/stage3.mp3"), "stage3.mp3", 5, true));
    const int frames = RunUntil([&] { return fresh.called; });
    EXPECT_EQ(FileStatus::Success, fresh.status);
    ASSERT_NE(nullptr, fresh.value);
    // Mono, so one sample for each of the 8000 frames. The data is WAV under a name that ends in
    // ".mp3", so the decoder has to go by the content.
    EXPECT_EQ(8000, fresh.value->samples);
    EXPECT_GE(frames, 30); // The half-second settle after decoding.
    EXPECT_EQ(1, server.Hits("/stage3.mp3"));
}

TEST_F(FileExtendOnThreadsTest, AudioClipStallTimesOut)
{
    // Headers and no byte of the body: the progress never moves, whenever
    // the answer comes.
    server.Stall("/stall.mp3", 100000, 0);
    Outcome<AudioClipPtr> stalled;
    // No limit is passed here; the loader uses its own 5 s, which is 300 frames, give or take one.
    host->StartRoutine(
        FileExtend::DOLoadAudioClip(stalled.Callback(), server.Url("/stall.mp3"), "x.mp3", true));
    const int frames = RunUntil([&] { return stalled.called; });
    EXPECT_GE(frames, 299);
    EXPECT_LE(frames, 301);
    EXPECT_EQ(FileStatus::TimeOut, stalled.status);
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(FileExtendTest, AudioClipOfAPlainPathLoads)
{
    TempFolder music;
    // A space and accented letters in the path, and a cache name that differs from the file's own:
    // the path has to be opened as it is.
    const auto ownSong = music / "Chanson été.wav";
    ASSERT_TRUE(Platform::WriteFileAtomically(ownSong, WavBytes(4000)));
    Outcome<AudioClipPtr> own;
    host->StartRoutine(
        FileExtend::DOLoadAudioClip(own.Callback(), ownSong.string(), "Chanson_ete.mp3", true));
    RunUntil([&] { return own.called; });
    EXPECT_EQ(FileStatus::Success, own.status);
    ASSERT_NE(nullptr, own.value);
    EXPECT_EQ(4000, own.value->samples);
    // A file loaded by its path is read where it lies; no copy is put into the cache folder.
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(FileExtendTest, LoadFileReportsEmptyAndMissingFilesAsFail)
{
    // The cases separate the two conditions for a deletion: the caller must ask for it and there
    // must be a file. The "missing" case asks too, but nothing is deleted and nothing is logged as
    // deleted.
    const struct
    {
        const char* name;
        bool exists;
        bool deleteIfError;
        bool keptAfter;
    } cases[] = {
        {"empty-kept", true, false, true},
        {"empty-deleted", true, true, false},
        {"missing", false, true, false},
    };
    for (const auto& c : cases)
    {
        if (c.exists)
        {
            WriteCache(c.name, "");
        }
        LogCapture capture;
        Outcome<Bytes> bytes;
        host->StartRoutine(FileExtend::DoLoadFile<Bytes>(bytes.Callback(), c.name, c.deleteIfError, 5.0f));
        RunUntil([&] { return bytes.called; });
        // A finished request with an error is a failure, never a time-out.
        EXPECT_EQ(FileStatus::Fail, bytes.status) << c.name;
        EXPECT_EQ(c.keptAfter, std::filesystem::exists(folder / c.name)) << c.name;
        EXPECT_EQ(
            c.exists && c.deleteIfError,
            capture.Contains(LogLevel::Error, "[FileHelper] DoLoadFileWWW Error Delete " + Cache(c.name)));
    }

    WriteCache("notes.txt", "text body");
    Outcome<std::string> text;
    // The same loader with another value type: the bytes of the file come back as text.
    host->StartRoutine(FileExtend::DoLoadFile<std::string>(text.Callback(), "notes.txt", true, 5.0f));
    RunUntil([&] { return text.called; });
    EXPECT_EQ(FileStatus::Success, text.status);
    EXPECT_EQ("text body", text.value);
}

TEST_F(FileExtendTest, JsonDownloadKeepsDefaultsAndReportsBadDocuments)
{
    // Leaves out "version" and adds an unknown member with an object inside, which has to be
    // skipped whole. The next two documents fail in different ways: one breaks off, the other has
    // text where a number belongs.
    server.Serve("/stages.json", R"({"count": 3, "ids": ["a", "b"], "unknown": {"x": 1}})");
    server.Serve("/bad.json", R"({"count": 3,)");
    server.Serve("/wrong.json", R"({"count": "three"})");
    server.Serve("/empty.json", "");
    server.Fail("/missing.json", 404);
    const struct
    {
        const char* path;
        FileStatus status;
        bool analytics;
    } cases[] = {
        {"/stages.json", FileStatus::Success, false}, {"/bad.json", FileStatus::Exception, true},
        {"/wrong.json", FileStatus::Exception, true}, {"/empty.json", FileStatus::Fail, false},
        {"/missing.json", FileStatus::Fail, false},
    };
    for (const auto& c : cases)
    {
        LogCapture capture;
        // New fakes for each case, so the event counts start at zero and the check for exactly one
        // event holds.
        TestSupport::FakeAdsAndGames services;
        bool called = false;
        bool analyticsBeforeResult = false;
        std::optional<StageList> record;
        // Starts with a status that none of the cases expects, so a callback that never ran cannot
        // pass for a result.
        FileStatus status = FileStatus::Download;
        host->StartRoutine(FileExtend::DODownloadJson<StageList>(
            [&](std::optional<StageList> given, FileStatus givenStatus)
            {
                called = true;
                // Counted inside the callback, because a count taken afterwards could not show
                // that the event was sent before the caller got the result.
                analyticsBeforeResult = services.analytics->Count("d_o_download_json") == 1;
                record = std::move(given);
                status = givenStatus;
            },
            server.Url(c.path)));
        RunUntil([&] { return called; });
        EXPECT_EQ(c.status, status) << c.path;
        EXPECT_EQ(c.analytics, analyticsBeforeResult) << c.path;
        // A record comes with Success only. After an exception the caller gets none, not a
        // half-filled one: "/bad.json" names a count before it breaks off.
        EXPECT_EQ(c.status == FileStatus::Success, record.has_value()) << c.path;
        if (c.analytics)
        {
            EXPECT_TRUE(capture.Contains(LogLevel::Error, "[FileHelper] DODownloadJson: ")) << c.path;
            // The address as analytics sees it: its last three parts.
            const auto sent = services.analytics->Events();
            ASSERT_EQ(sent.size(), 1u) << c.path;
            // Split at the slashes, the address ends in an empty part, the host with its port, and
            // the file name; joined again, these three begin with a slash. Searching backwards
            // from position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(std::get<std::string>(sent[0].parameters.at("url")).rfind("/127.0.0.1:", 0), 0u)
                << c.path;
        }
    }

    // Loads the good document once more to look at its fields; the loop above checked only that a
    // record came.
    bool called = false;
    std::optional<StageList> record;
    host->StartRoutine(FileExtend::DODownloadJson<StageList>(
        [&](std::optional<StageList> given, FileStatus)
        {
            called = true;
            record = std::move(given);
        },
        server.Url("/stages.json")));
    RunUntil([&] { return called; });
    ASSERT_TRUE(record.has_value());
    // Absent from the document, so the default stays, while the count below has changed from -1 to
    // 3.
    EXPECT_EQ("none", record->version);
    EXPECT_EQ(3, record->count);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), record->ids);
}

TEST_F(FileExtendTest, UnsafeNamesNeverLeaveTheCacheFolder)
{
    server.Serve("/x", "payload");
    // "../x" would land beside the data folder, in the shared temporary
    // folder, where another program may own an "x" already.
    const std::filesystem::path besideData = folder.Path().parent_path() / "x";
    // Another program may own this file, so the test does not demand that it is absent, only that
    // its presence has not changed at the end.
    const bool besideDataBefore = std::filesystem::exists(besideData);
    TempFolder outside;
    // The name "link/x" has no ".." in it, yet following the link would write outside the data
    // folder.
    std::filesystem::create_directory_symlink(outside.Path(), folder / "link");
    const std::string absolute = (outside / "x").string();
    // The last name is built with its length of 3; without that the text would end at the zero
    // character and be the harmless "x".
    for (const std::string& name :
         {std::string("../x"), absolute, std::string("a/b"), std::string(""), std::string(".."),
          std::string("."), std::string("a\\b"), std::string("link/x"), std::string("x\0y", 3)})
    {
        LogCapture capture;
        EXPECT_EQ("", FileExtend::FileNameToPath(name)) << name;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "[FileHelper] Refused file name")) << name;

        Outcome<std::string> download;
        host->StartRoutine(FileExtend::DODownload(download.Callback(), server.Url("/x"), name, 5));
        RunUntil([&] { return download.called; });
        // Refused before any request is sent: the hit count below stays at zero for all the names.
        EXPECT_EQ(FileStatus::Fail, download.status) << name;
        // The save file adds ".gd", which makes "", "." and ".." plain names.
        const bool separated = name.find_first_of(std::string("/\\\0", 3)) != std::string::npos;
        // With the ending, "" becomes ".gd", "." becomes "..gd" and ".." becomes "...gd", which
        // are ordinary file names. Names with a slash, a backslash or a zero character are still
        // refused.
        EXPECT_EQ(!separated, FileExtend::SaveData(name, SaveRecord{})) << name;
    }
    // Both the absolute name and the one through the link point into this folder, so a write that
    // escaped would show here.
    EXPECT_TRUE(outside.Entries().empty());
    EXPECT_EQ(besideDataBefore, std::filesystem::exists(besideData));
    EXPECT_EQ(0, server.Hits("/x"));
    // Only separators and special names are refused; spaces and letters beyond ASCII pass
    // unchanged.
    EXPECT_EQ(Cache("Ünïcødé 曲.mid"), FileExtend::FileNameToPath("Ünïcødé 曲.mid"));
}

TEST_F(FileExtendTest, SaveDataReplacesWholeFileAtomically)
{
    // 5000 values of four bytes are about 20000 bytes, far more than the second record needs.
    // Writing the small one over the large one in place would leave the old tail behind it.
    const SaveRecord large{"large", std::vector<std::int32_t>(5000, 7)};
    const SaveRecord small{"small", {1, 2, 3}};
    LogCapture capture;
    ASSERT_TRUE(FileExtend::SaveData("GameData", large));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "[SaveData] Done: GameData\n" + Cache("GameData.gd")));
    ASSERT_TRUE(FileExtend::SaveData("GameData", small));
    // Comparing with the size of a fresh serialization shows that no bytes of the large record
    // remain.
    EXPECT_EQ(Platform::Nrbf::Write(small).size(), std::filesystem::file_size(folder / "GameData.gd"));
    const auto loaded = FileExtend::LoadData<SaveRecord>("GameData");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ("small", loaded->name);
    EXPECT_EQ(small.values, loaded->values);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "[LoadData] Done: GameData"));
    EXPECT_EQ(std::vector<std::string>{"GameData.gd"}, folder.Entries());
}

TEST_F(FileExtendTest, FailedSaveReportsAndKeepsPreviousFile)
{
    ASSERT_TRUE(FileExtend::SaveData("GameData", SaveRecord{"kept", {1}}));
    // A folder with the name of the save file makes the write fail, since a file cannot take its
    // place.
    std::filesystem::create_directory(folder / "Blocked.gd");
    LogCapture capture;
    EXPECT_FALSE(FileExtend::SaveData("Blocked", SaveRecord{"lost", {}}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[SaveData] Exception: Blocked "));
    // The failure of one record must not touch another; value() throws if the earlier record can
    // no longer be read.
    EXPECT_EQ("kept", FileExtend::LoadData<SaveRecord>("GameData").value().name);
}

TEST_F(FileExtendTest, RecordsSweepTemporariesOfKilledWritesButNotOfRunningDownloads)
{
    // The body stops after 2000 of 10000 bytes, so the temporary file of a running download stays
    // in the folder throughout the test.
    server.Stall("/slow.mp3", 10000, 2000);
    Outcome<std::string> download;
    const auto running = host->StartRoutine(
        FileExtend::DODownload(download.Callback(), server.Url("/slow.mp3"), "slow.mp3", 30));
    // Waits until the temporary file exists. The 60 frames at most are one second, far from the 30
    // s limit of the download.
    RunUntil([&] { return folder.Entries().size() == 1; }, 60);
    const std::vector<std::string> downloading = folder.Entries();
    ASSERT_EQ(1u, downloading.size());

    // Loading comes first, while there is no GameData.gd yet: it gives no record but must sweep
    // all the same. Saving comes second and leaves its own file.
    for (const char* save : {"LoadData", "SaveData"})
    {
        // Two leftovers with the ".name.tmp-" form, one of a record and one of a download. The
        // running download has a temporary file too, and that one must stay.
        WriteCache(".GameData.gd.tmp-k1LLed", "torn record");
        WriteCache(".song.mp3.tmp-000001", "torn download");
        if (std::string(save) == "LoadData")
        {
            EXPECT_FALSE(FileExtend::LoadData<SaveRecord>("GameData").has_value());
            EXPECT_EQ(downloading, folder.Entries());
        }
        else
        {
            ASSERT_TRUE(FileExtend::SaveData("GameData", SaveRecord{"whole", {1}}));
            std::vector<std::string> expected = downloading;
            expected.push_back("GameData.gd");
            // The comparison is by position, so the expected names are put in sorted order like
            // the folder listing.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(expected, folder.Entries());
        }
    }
    host->StopRoutine(running);
    // Stopping the download removes its temporary file, and the saved record is all that is left.
    EXPECT_EQ(std::vector<std::string>{"GameData.gd"}, folder.Entries());
}

TEST_F(FileExtendTest, LoadDataOfMissingOrCorruptFileGivesNone)
{
    // A valid record, cut in half for the "Truncated" case: its beginning can be read, so the
    // error has to come from the missing rest.
    const Bytes valid = Platform::Nrbf::Write(SaveRecord{"whole", {1, 2, 3}});
    const struct
    {
        const char* name;
        std::string content;
        // A missing file is only a warning, as a first start has none. A file that is there and
        // cannot be read is an error.
        LogLevel level;
        const char* message;
    } cases[] = {
        {"Missing", "", LogLevel::Warning, "[LoadData] Error Missing NOT found"},
        {"Garbage", "this is not a record", LogLevel::Error, "[LoadData]: Exception: Garbage "},
        {"Empty", "", LogLevel::Error, "[LoadData]: Exception: Empty "},
        {"Truncated", std::string(valid.begin(), valid.begin() + valid.size() / 2), LogLevel::Error,
         "[LoadData]: Exception: Truncated "},
    };
    for (const auto& c : cases)
    {
        // "Missing" has to stay without a file; "Empty" has the same content but is written, and
        // so takes the error path.
        if (std::string(c.name) != "Missing")
        {
            WriteCache(std::string(c.name) + ".gd", c.content);
        }
        LogCapture capture;
        EXPECT_FALSE(FileExtend::LoadData<SaveRecord>(c.name).has_value()) << c.name;
        EXPECT_TRUE(capture.Contains(c.level, c.message)) << c.name;
    }
}

TEST_F(FileExtendTest, RecordFilesThatAreNoFileSayWhatIsWrong)
{
    TempFolder outside;
    WriteCache("Kept.gd", "mine");
    ASSERT_TRUE(Platform::WriteFileAtomically(outside / "Away.gd", std::string_view("theirs")));
    std::filesystem::create_directory(folder / "Folder.gd");
    // The link leads out of the data folder. Neither a load nor a save may follow it, which the
    // target's unchanged text at the end shows.
    std::filesystem::create_symlink(outside / "Away.gd", folder / "Away.gd");
    // Relative to the working folder, as a --data-dir given by a user often is.
    const std::filesystem::path relative = folder.Path().lexically_relative(std::filesystem::current_path());
    const struct
    {
        const char* name;
        bool relativeFolder;
        const char* problem;
    } cases[] = {
        {"Folder", false, "Folder.gd is a folder, not a file"},
        {"Away", false, "Away.gd is a link to "},
        {"Away", true, "Away.gd is a link to "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.relativeFolder ? " (relative folder)" : ""));
        // The data folder is a setting of the whole program, so each case sets it anew and does
        // not inherit the one before.
        Platform::DataFolder::SetPath(c.relativeFolder ? relative : folder.Path());
        LogCapture capture;
        EXPECT_FALSE(FileExtend::LoadData<SaveRecord>(c.name).has_value());
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.problem));
        std::string why;
        EXPECT_FALSE(FileExtend::SaveData(c.name, SaveRecord{"new", {}}, &why));
        // The reason also reaches the caller through the last argument, so it can be shown to a
        // player and need not be taken from the log.
        EXPECT_NE(why.find(c.problem), std::string::npos) << why;
        // The names are valid and something does exist under them, so neither of these other
        // messages would be true.
        EXPECT_FALSE(capture.Contains("NOT found"));
        EXPECT_FALSE(capture.Contains("Refused file name"));
        // Neither is moved aside as unreadable: the game did not write them.
        EXPECT_EQ("", FileExtend::SetAsideRecord(c.name));
    }
    EXPECT_EQ("theirs", Platform::ReadFileText(outside / "Away.gd").value());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Folder.gd"));
    EXPECT_EQ("mine", Platform::ReadFileText(folder / "Kept.gd").value());
}

TEST_F(FileExtendTest, SetAsideKeepsTheNewestThreeUnreadableCopies)
{
    EXPECT_EQ("", FileExtend::SetAsideRecord("GameData")) << "no file, nothing to keep";
    std::vector<std::string> kept;
    for (int i = 0; i < 5; ++i)
    {
        // Five rounds, each with its own text. With three copies kept, those of rounds 2, 3 and 4
        // remain at the end.
        WriteCache("GameData.gd", "bad " + std::to_string(i));
        const std::string path = FileExtend::SetAsideRecord("GameData");
        ASSERT_EQ(0u, path.rfind(Cache("GameData.gd.bad-"), 0)) << path;
        // Read at once, because a later round may remove this copy.
        EXPECT_EQ("bad " + std::to_string(i), Platform::ReadFileText(path).value());
        kept.push_back(std::filesystem::path(path).filename().string());
    }
    // Copies made within one second get a counter; the names still sort in
    // the order the copies were made, and only the newest three stay.
    std::vector<std::string> newest(kept.end() - 3, kept.end());
    std::vector<std::string> expected = newest;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, newest);
    // The listing holds the three copies and no GameData.gd: the unreadable file is moved, not
    // copied, which leaves its name free for a new save.
    EXPECT_EQ(expected, folder.Entries());
}

TEST_F(FileExtendTest, LoadResReadsBuiltInResources)
{
    TempFolder assets;
    ASSERT_TRUE(Platform::WriteFileAtomically(assets / "tracks" / "intro.wav", WavBytes(800)));
    ASSERT_TRUE(Platform::WriteFileAtomically(assets / "texts" / "hello.txt", std::string_view("hi")));
    Platform::Resources::SetRoot(assets.Path());

    Outcome<AudioClipPtr> clip;
    // The resource is asked for without its extension; "tracks/intro" has to find the WAV file
    // written above.
    host->StartRoutine(FileExtend::DOLoadRes<AudioClipPtr>(clip.Callback(), "tracks/intro"));
    RunUntil([&] { return clip.called; });
    EXPECT_EQ(FileStatus::Success, clip.status);
    ASSERT_NE(nullptr, clip.value);
    EXPECT_EQ(800, clip.value->samples);

    Outcome<std::string> text;
    host->StartRoutine(FileExtend::DOLoadRes<std::string>(text.Callback(), "texts/hello"));
    // No frame is stepped: text is ready when StartRoutine returns, and so is the answer for a
    // missing resource. The clip above is given frames to load.
    EXPECT_EQ(FileStatus::Success, text.status);
    EXPECT_EQ("hi", text.value);

    Outcome<std::string> missing;
    host->StartRoutine(FileExtend::DOLoadRes<std::string>(missing.Callback(), "texts/none"));
    EXPECT_EQ(FileStatus::NotFound, missing.status);
    // The root is shared by the whole program and the folder behind it is removed at the end of
    // the test, so later tests must not see it.
    Platform::Resources::SetRoot({});
}

TEST(FileExtendHelpers, HideUrlKeepsTheLastThreeParts)
{
    // Parts are counted between slashes, and an empty one counts too: "a//b" has three and stays
    // whole. With fewer than three, as in "a/b", the result is empty and not the address itself.
    const struct
    {
        const char* url;
        const char* hidden;
    } cases[] = {
        {"a/b/c/d.mp3", "b/c/d.mp3"},
        {"a/b", ""},
        {"a/b/c", "a/b/c"},
        {"https://cdn.example.com/songs/x.mp3", "cdn.example.com/songs/x.mp3"},
        {"", ""},
        {"a//b", "a//b"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.hidden, FileExtend::HideUrl(c.url)) << c.url;
    }
}

TEST(FileExtendHelpers, NetworkAnswersFollowReachability)
{
    const struct
    {
        Platform::NetworkReachability reachability;
        bool connected;
        const char* type;
    } cases[] = {
        {Platform::NetworkReachability::None, false, "Unknow"},
        {Platform::NetworkReachability::CarrierData, true, "Mobile"},
        {Platform::NetworkReachability::LocalNetwork, true, "Wifi"},
    };
    for (const auto& c : cases)
    {
        // The provider refers to an entry of the local table, so it has to be cleared before this
        // function returns. This test has no fixture whose TearDown would do it.
        Platform::Network::SetReachabilityProvider([&c] { return c.reachability; });
        EXPECT_EQ(c.connected, FileExtend::IsConnected());
        // These two are read like variables and not called, yet they must give the provider's
        // present answer, also after it has changed between two cases.
        EXPECT_EQ(c.connected, FileExtend::isConnected);
        EXPECT_EQ(static_cast<int>(c.reachability), FileExtend::network);
        EXPECT_EQ(c.type, FileExtend::NetworkType());
    }
    Platform::Network::SetReachabilityProvider({});

    for (const auto& [url, web] :
         std::vector<std::pair<std::string, bool>>{{"https://cdn.example.com/a.mp3", true},
                                                   {"HTTP://cdn.example.com/a.mp3", true},
                                                   {"/sdcard/Music/http-remix.mp3", false},
                                                   {"file:///data/http/a.mp3", false},
                                                   {"my http song.mp3", false}})
    {
        // Only a scheme at the very start makes a web address, in capitals or not. The word "http"
        // in a folder or song name does not count.
        EXPECT_EQ(web, FileExtend::IsWebAddress(url)) << url;
    }
}

TEST_F(FileExtendTest, SynchronousSaveJsonAndDelete)
{
    const auto nested = (folder / "sub" / "shot.png").string();
    std::vector<FileStatus> statuses;
    LogCapture capture;
    // Works without a host or frames: the callback has run when Save returns. The folder "sub"
    // does not exist yet, so Save has to create it.
    FileExtend::Save([&](FileStatus status) { statuses.push_back(status); }, nested, Bytes{1, 2, 3});
    // The log shows the path with backslashes in place of slashes, so the expected text is changed
    // the same way.
    std::string shown = nested;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "Saved Data to: " + shown));
    EXPECT_EQ(3u, std::filesystem::file_size(nested));

    // A folder in the way: a file-system error, reported as NotFound.
    FileExtend::Save([&](FileStatus status) { statuses.push_back(status); }, (folder / "sub").string(),
                     Bytes{1});
    // A null callback is allowed. The same error then reaches only the log, which is why three
    // saves give two statuses.
    FileExtend::Save(nullptr, (folder / "sub").string(), Bytes{1});
    EXPECT_EQ((std::vector<FileStatus>{FileStatus::Success, FileStatus::NotFound}), statuses);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Failed To Save Data to: "));

    StageList list;
    list.ids = {"x"};
    FileExtend::SaveItemJson(list, Cache("list.json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "File created: " + Cache("list.json")));
    const std::string text = Platform::ReadFileText(folder / "list.json").value();
    // Each member stands on its own line, indented by four spaces; the count is written although
    // it still has its default.
    EXPECT_NE(std::string::npos, text.find("\n    \"count\": -1"));
    EXPECT_EQ("x", Platform::Json::ReadRecord<StageList>(text).ids.at(0));
    // SaveItemJson has no status to hand back, so a failed write throws and the caller has to
    // catch it.
    EXPECT_THROW(FileExtend::SaveItemJson(list, (folder / "sub").string()), std::runtime_error);

    FileExtend::Delete(Cache("list.json"));
    // Deleting a folder that still holds a file and deleting a name that does not exist both leave
    // everything as it was and do not throw; the nested file is still there below.
    FileExtend::Delete((folder / "sub").string());
    FileExtend::Delete(Cache("never-there"));
    EXPECT_FALSE(std::filesystem::exists(folder / "list.json"));
    EXPECT_TRUE(std::filesystem::exists(nested));
}

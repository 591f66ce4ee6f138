/*
 * Runs the picture loaders from address to decoded result. A test publishes pictures on a local
 * HTTP server or writes them to the temporary data folder, starts a load on the host, and steps
 * frames with RunUntil until the callback has counted a call; then it compares status, value and
 * log. Stalled transfers use the on-threads fixture, because there the number of frames is part of
 * the check. The callbacks write into locals of the test through references, so a load has to
 * answer or end before those locals go out of scope.
 */
#include "data/FileExtend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/io/DataFolder.h"
#include "platform/net/Url.h"
#include "platform/scene/Engine.h"
#include "tests/support/FileExtendFixture.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHttpServer.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using Platform::LogLevel;
using TestSupport::ImageBytes;
using TestSupport::LogCapture;
using TestSupport::PatternPixels;
using TestSupport::PngFile;
using TestSupport::TempFolder;
using TestSupport::TestHttpServer;
using SpritePtr = FileExtend::SpritePtr;
using TexturePtr = FileExtend::TexturePtr;

namespace
{

// Copies by iterator range, not as a C string, so the zero bytes inside a picture stay in the body
// the server sends.
std::string AsText(const ImageBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

using TextureOutcome = TestSupport::Outcome<TexturePtr>;

// DOLoadSprite hands its callback a sprite and no status, so the count is what tells a load that
// answered with null from one that has not answered yet.
struct SpriteOutcome
{
    int calls = 0;
    SpritePtr sprite;

    // The lambda keeps a pointer to this object, which therefore must not move or die while the
    // routine can still answer.
    std::function<void(SpritePtr)> Callback()
    {
        return [this](SpritePtr given)
        {
            ++calls;
            sprite = std::move(given);
        };
    }
};

class FileExtendTextureTest : public TestSupport::FileExtendFixture
{
protected:
    LogCapture capture;
    TestHttpServer server;
};

// Transfers that move in real time while frames go on, as on the desktop.
class FileExtendTextureOnThreadsTest : public FileExtendTextureTest
{
protected:
    // Set in the constructor, so the choice stands before gtest calls SetUp.
    FileExtendTextureOnThreadsTest() { tasks = Platform::HeadlessTasks::OnThreads; }
};

} // namespace

TEST_F(FileExtendTextureTest, LoadsPicturesFromServerFilesAndPaths)
{
    // Width and height differ, so a loader that swapped them would fail the size checks below.
    const ImageBytes png = PngFile(7, 5, 4, PatternPixels(7, 5, 4));
    const ImageBytes jpeg = TestSupport::FlatJpeg(16, 8, 10, 200, 30);
    server.Serve("/cover.png", AsText(png));
    server.Serve("/photo.jpg", AsText(jpeg));
    const std::filesystem::path onDisk = folder / "shot.png";
    ASSERT_TRUE(Platform::WriteFileAtomically(onDisk, png));

    struct Case
    {
        std::string url;
        int width;
        int height;
        // The texture takes its name from the last part of the address without the extension:
        // "/cover.png" gives "cover".
        std::string name;
    };
    const std::vector<Case> cases = {
        {server.Url("/cover.png"), 7, 5, "cover"},
        {server.Url("/photo.jpg"), 16, 8, "photo"},
        {Platform::FileUrl(onDisk.string()), 7, 5, "shot"},
        {onDisk.string(), 7, 5, "shot"},
    };
    for (const Case& c : cases)
    {
        std::vector<float> progress;
        // The event is shared by the whole program and the listener refers to a vector of this
        // pass, so it is removed before the first ASSERT, which could leave the test early.
        const auto id = FileExtend::OnProcessChanged.Add([&](float value) { progress.push_back(value); });
        TextureOutcome outcome;
        host->StartRoutine(FileExtend::DOLoadTexture(outcome.Callback(), c.url, "ignored", 0));
        RunUntil([&] { return outcome.calls > 0; });
        FileExtend::OnProcessChanged.Remove(id);

        EXPECT_EQ(1, outcome.calls) << c.url;
        ASSERT_EQ(FileStatus::Success, outcome.status) << c.url;
        ASSERT_NE(nullptr, outcome.value) << c.url;
        EXPECT_EQ(c.width, outcome.value->width) << c.url;
        EXPECT_EQ(c.height, outcome.value->height) << c.url;
        EXPECT_EQ(c.name, outcome.value->name) << c.url;
        EXPECT_TRUE(capture.Contains(LogLevel::Info, "[FileHelper] DOLoadTexture:  " + c.url)) << c.url;
        // PNG pixels arrive unchanged; the flat JPEG colour nearly so.
        if (c.width == 7)
        {
            EXPECT_EQ(PatternPixels(7, 5, 4), outcome.value->Pixels()) << c.url;
        }
        else
        {
            // JPEG is lossy, so the colour 10, 200, 30 may be off by up to 3 in each channel. It
            // stores no alpha, so that must be exactly 255.
            const auto& pixels = outcome.value->Pixels();
            EXPECT_NEAR(10, pixels[0], 3);
            EXPECT_NEAR(200, pixels[1], 3);
            EXPECT_NEAR(30, pixels[2], 3);
            EXPECT_EQ(255, pixels[3]);
        }
        // The load reports its progress while it waits for the transfer.
        EXPECT_FALSE(progress.empty()) << c.url;
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << c.url;
    }
    // The name and time-out arguments are ignored: nothing is cached.
    EXPECT_EQ(std::vector<std::string>{"shot.png"}, folder.Entries());
}

TEST_F(FileExtendTextureTest, FailuresReportFailWithTheirError)
{
    const ImageBytes png = PngFile(6, 6, 3, PatternPixels(6, 6, 3));
    server.Fail("/missing.png", 404);
    // The name promises a PNG and the body is HTML: the refusal has to come from the bytes, not
    // from the extension.
    server.Serve("/page.png", "<html>moved</html>");
    // Served as a complete answer, so the transfer succeeds and it is the PNG decoder that has to
    // notice the missing half.
    server.Serve("/half.png",
                 AsText(ImageBytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))));
    server.CutShort("/cut.png", AsText(png), png.size() / 2);
    struct Case
    {
        std::string url;
        std::string errorLog;
    };
    const std::vector<Case> cases = {
        {server.Url("/missing.png"), "HTTP error 404"},
        {server.Url("/page.png"),
         "[FileHelper] DOLoadTexture: Not a PNG or JPEG picture\n" + server.Url("/page.png")},
        {server.Url("/half.png"), "[FileHelper] DOLoadTexture: PNG: "},
        {server.Url("/cut.png"), ""},
        {Platform::FileUrl((folder / "none.png").string()), ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        // The capture lives as long as the test; without clearing it, an error from an earlier
        // case would satisfy the check of this one.
        capture.Clear();
        TextureOutcome outcome;
        host->StartRoutine(FileExtend::DOLoadTexture(outcome.Callback(), c.url, "", 5));
        RunUntil([&] { return outcome.calls > 0; });
        EXPECT_EQ(1, outcome.calls) << c.url;
        EXPECT_EQ(FileStatus::Fail, outcome.status) << c.url;
        EXPECT_EQ(nullptr, outcome.value) << c.url;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.errorLog)) << c.url;
        EXPECT_FALSE(capture.Contains(LogLevel::Info, "[FileHelper] DOLoadTexture:  ")) << c.url;
    }
}

TEST_F(FileExtendTextureOnThreadsTest, StalledPictureTimesOutAfterFiveSeconds)
{
    // Headers and no byte of the body: the progress never moves, whenever
    // the answer comes.
    server.Stall("/slow.png", 50000, 0);
    TextureOutcome outcome;
    host->StartRoutine(FileExtend::DOLoadTexture(outcome.Callback(), server.Url("/slow.png"), "", 60));
    // RunUntil returns the number of frames it stepped. Five seconds are 5 * 60 = 300 frames, with
    // one frame of slack either way; the argument of 60 would have given 3600.
    const int frames = RunUntil([&] { return outcome.calls > 0; });
    EXPECT_EQ(1, outcome.calls);
    EXPECT_EQ(FileStatus::TimeOut, outcome.status);
    EXPECT_EQ(nullptr, outcome.value);
    // 5 s of 1/60 s frames; the 60 s argument is ignored.
    EXPECT_GE(frames, 299);
    EXPECT_LE(frames, 301);
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "[FileHelper] DOLoadTexture: " + server.Url("/slow.png") + " TimeOut"));
}

TEST_F(FileExtendTextureTest, SpriteCoversTheWholeTextureFromItsCorner)
{
    server.Serve("/icon.png", AsText(PngFile(12, 9, 4, PatternPixels(12, 9, 4))));
    SpriteOutcome outcome;
    host->StartRoutine(FileExtend::DOLoadSprite(server.Url("/icon.png"), outcome.Callback()));
    RunUntil([&] { return outcome.calls > 0; });
    EXPECT_EQ(1, outcome.calls);
    ASSERT_NE(nullptr, outcome.sprite);
    ASSERT_NE(nullptr, outcome.sprite->texture);
    EXPECT_EQ(12, outcome.sprite->texture->width);
    EXPECT_EQ(9, outcome.sprite->texture->height);
    // The rectangle is in texture pixels: from 0, 0 over 12 by 9. The pivot of 0, 0 puts the
    // origin at the corner and not at the centre.
    EXPECT_EQ(0.0f, outcome.sprite->rect.x);
    EXPECT_EQ(0.0f, outcome.sprite->rect.y);
    EXPECT_EQ(12.0f, outcome.sprite->rect.width);
    EXPECT_EQ(9.0f, outcome.sprite->rect.height);
    EXPECT_EQ(0.0f, outcome.sprite->pivot.x);
    EXPECT_EQ(0.0f, outcome.sprite->pivot.y);
}

TEST_F(FileExtendTextureTest, SpriteIsNoneForEveryOtherOutcome)
{
    server.Fail("/gone.png", 500);
    // The body starts with the eight-byte PNG signature, so it passes for a PNG at first and fails
    // only when the decoder reads on.
    server.Serve("/junk.png", "\x89PNG\r\n\x1a\n but not really");
    for (const std::string path : {"/gone.png", "/junk.png"})
    {
        SpriteOutcome outcome;
        host->StartRoutine(FileExtend::DOLoadSprite(server.Url(path), outcome.Callback()));
        RunUntil([&] { return outcome.calls > 0; });
        EXPECT_EQ(1, outcome.calls) << path;
        EXPECT_EQ(nullptr, outcome.sprite) << path;
    }
}

TEST_F(FileExtendTextureOnThreadsTest, SpriteIsNoneForAStalledPicture)
{
    server.Stall("/stuck.png", 50000, 0);
    SpriteOutcome outcome;
    host->StartRoutine(FileExtend::DOLoadSprite(server.Url("/stuck.png"), outcome.Callback()));
    RunUntil([&] { return outcome.calls > 0; });
    EXPECT_EQ(1, outcome.calls);
    EXPECT_EQ(nullptr, outcome.sprite);
    // The sprite loader goes through DOLoadTexture, so the time-out is logged under that name; the
    // null sprite alone would not show the cause.
    EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                 "[FileHelper] DOLoadTexture: " + server.Url("/stuck.png") + " TimeOut"));
}

TEST_F(FileExtendTextureTest, SpriteLoadExceptionIsLoggedAndGivesNone)
{
    server.Stall("/held.png", 50000, 100);
    // A progress listener that throws interrupts the load inside the routine.
    const auto id =
        FileExtend::OnProcessChanged.Add([](float) { throw std::runtime_error("listener broke"); });
    SpriteOutcome outcome;
    host->StartRoutine(FileExtend::DOLoadSprite(server.Url("/held.png"), outcome.Callback()));
    // At most 60 frames, well under the 300 of the stall time-out, so an answer within them comes
    // from the exception and not from the timer.
    RunUntil([&] { return outcome.calls > 0; }, 60);
    // Left in place, the throwing listener would break the loads of later tests too, since the
    // event is shared.
    FileExtend::OnProcessChanged.Remove(id);
    EXPECT_EQ(1, outcome.calls);
    EXPECT_EQ(nullptr, outcome.sprite);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "DoLoadSprite: listener broke"));
    // The routine has ended: later frames report nothing more.
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(1, outcome.calls);
}

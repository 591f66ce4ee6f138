// Runs the program in a window drawn by SDL's off-screen driver, as it runs
// on a machine with a display, and once in a real X window (Xvfb) played
// with the X server's mouse.
#include "platform/image/ImageDecoder.h"
#include "tests/app/CommandRun.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <vector>

namespace
{

// A display named, drawn off the screen by the software renderer (no GL
// driver, whose own leaks a sanitised build would report), with no sound
// card; the system's message-bus library keeps a buffer SDL cannot free.
const std::string kWindowEnvironment =
    std::string("DISPLAY=:0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "
                "LSAN_OPTIONS=suppressions=") +
    TT_LSAN_SUPPRESSIONS + " ";

std::vector<std::uint8_t> ReadPicture(const std::filesystem::path& path, int& width, int& height)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const Platform::ImageDecodeResult decoded = Platform::ImageDecoder::Decode(bytes, path.string());
    if (!decoded.Ok())
    {
        ADD_FAILURE() << decoded.error;
        return {};
    }
    width = decoded.texture->width;
    height = decoded.texture->height;
    return decoded.texture->Pixels();
}

} // namespace

TEST(TempotrailWindow, ScreenshotSavesTheWindowsFrameAndEndsTheRun)
{
    TestSupport::TempFolder folder;
    const auto picture = folder / "frame.png";
    const CommandRun run = Tempotrail("--data-dir \"" + (folder / "data").string() + "\" --screenshot 5 \"" +
                                          picture.string() + "\"",
                                      kWindowEnvironment);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output.find("Settled"), std::string::npos)
        << "a window does not settle and exit: " << run.output;

    std::ifstream in(picture, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const Platform::ImageDecodeResult decoded = Platform::ImageDecoder::Decode(bytes, "frame");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.texture->width, 540);
    EXPECT_EQ(decoded.texture->height, 960);
}

TEST(TempotrailWindow, HeadlessOptionRunsHeadlessEvenWithADisplay)
{
    TestSupport::TempFolder folder;
    const CommandRun run =
        Tempotrail("--headless --data-dir \"" + (folder / "data").string() + "\"", kWindowEnvironment);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Settled in"), std::string::npos) << run.output;
}

TEST(TempotrailWindow, PlayDrawsTheRunInTheWindow)
{
    TestSupport::TempFolder folder;
    const auto picture = folder / "play.png";
    const CommandRun run = Tempotrail("--data-dir \"" + (folder / "data").string() +
                                          "\" play --stage morning_run --screenshot 90 \"" + picture.string() +
                                          "\"",
                                      kWindowEnvironment);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Playing Morning Run"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Stopped"), std::string::npos) << "the screenshot ends the run: " << run.output;

    std::ifstream in(picture, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const Platform::ImageDecodeResult decoded = Platform::ImageDecoder::Decode(bytes, "play");
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    // Not blank: the character, balloon and scenery bring many colours over
    // the camera's background.
    std::set<std::uint32_t> colours;
    const std::vector<std::uint8_t>& pixels = decoded.texture->Pixels();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        colours.insert((std::uint32_t{pixels[i]} << 16) | (std::uint32_t{pixels[i + 1]} << 8) | pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 50u);
}

TEST(TempotrailWindow, PlayedInARealWindowTheRunShowsTheRoad)
{
    TestSupport::TempFolder folder;
    const auto picture = folder / "road.png";
    // Eight seconds in, the run has started on the first press and the
    // first planks of the road have come into view.
    // The X client libraries keep allocations to the end that a sanitised
    // build cannot trace to them (they have no frame pointers); the
    // off-screen tests above keep the leak check on the game's own code.
    const std::string command = std::string("SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
                                            "ASAN_OPTIONS=detect_leaks=0 \"") +
                                TT_WINDOW_SMOKE + "\" \"" + TEMPOTRAIL + "\" \"" +
                                (folder / "data").string() + "\" 480 \"" + picture.string() + "\" 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
    {
        output += chunk;
    }
    ASSERT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find("Stopped"), std::string::npos) << "the screenshot ends the run: " << output;

    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> pixels = ReadPicture(picture, width, height);
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);
    // The road's planks in their own wood colour (#f2b866), several of them
    // across the window; and many colours in all.
    int wood = 0;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        const int r = pixels[i];
        const int g = pixels[i + 1];
        const int b = pixels[i + 2];
        if (std::abs(r - 0xf2) <= 6 && std::abs(g - 0xb8) <= 6 && std::abs(b - 0x66) <= 6)
        {
            ++wood;
        }
        colours.insert((std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b));
    }
    EXPECT_GT(wood, 2 * 540 * 20) << "at least two planks' worth of road";
    EXPECT_GT(colours.size(), 50u);
}

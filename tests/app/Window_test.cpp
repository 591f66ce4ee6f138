// Runs the program in a window drawn by SDL's off-screen driver, as it runs
// on a machine with a display, and once in a real X window (Xvfb) played
// with the X server's mouse.
#include "platform/image/ImageDecoder.h"
#include "tests/app/CommandRun.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <utility>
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

// A saved window frame, decoded; empty with a failure when it cannot be.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

Picture ReadPicture(const std::filesystem::path& path)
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
    return {decoded.texture->width, decoded.texture->height, decoded.texture->Pixels()};
}

// How many different colours a frame shows: a blank one shows one or two.
std::size_t ColourCount(const std::vector<std::uint8_t>& pixels)
{
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        colours.insert((std::uint32_t{pixels[i]} << 16) | (std::uint32_t{pixels[i + 1]} << 8) |
                       pixels[i + 2]);
    }
    return colours.size();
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

    const Picture frame = ReadPicture(picture);
    EXPECT_EQ(frame.width, 540);
    EXPECT_EQ(frame.height, 960);
}

TEST(TempotrailWindow, TheWindowOpensTheGameOnItsSplash)
{
    TestSupport::TempFolder folder;
    const auto picture = folder / "splash.png";
    const CommandRun run = Tempotrail("--data-dir \"" + (folder / "data").string() + "\" --screenshot 10 \"" +
                                          picture.string() + "\"",
                                      kWindowEnvironment);
    ASSERT_EQ(run.code, 0) << run.output;
    const Picture frame = ReadPicture(picture);
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);
    // The splash's plum covers the window's corners, and the logo's orange
    // rim stands in its upper middle.
    const auto at = [&frame](int x, int y)
    {
        const std::size_t i = (static_cast<std::size_t>(y) * 540 + x) * 4;
        return (std::uint32_t{frame.pixels[i]} << 16) | (std::uint32_t{frame.pixels[i + 1]} << 8) |
               frame.pixels[i + 2];
    };
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{537, 2}, std::pair{2, 957}, std::pair{537, 957}})
    {
        EXPECT_EQ(at(x, y), 0x301c45u) << x << ", " << y;
    }
    int orange = 0;
    for (int y = 200; y < 600; ++y)
    {
        for (int x = 100; x < 440; ++x)
        {
            orange += at(x, y) == 0xff9a3du ? 1 : 0;
        }
    }
    EXPECT_GT(orange, 5000) << "the logo's rim";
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
    const CommandRun run =
        Tempotrail("--data-dir \"" + (folder / "data").string() +
                       "\" play --stage morning_run --screenshot 90 \"" + picture.string() + "\"",
                   kWindowEnvironment);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Playing Morning Run"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Stopped"), std::string::npos) << "the screenshot ends the run: " << run.output;

    const Picture frame = ReadPicture(picture);
    ASSERT_FALSE(frame.pixels.empty());
    // Not blank: the character, balloon and scenery bring many colours over
    // the camera's background.
    EXPECT_GT(ColourCount(frame.pixels), 50u);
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
    const CommandRun run = RunCommand(command);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Stopped"), std::string::npos) << "the screenshot ends the run: " << run.output;

    const Picture frame = ReadPicture(picture);
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);
    // The road's planks in their own wood colour (#f2b866), several of them
    // across the window; and many colours in all.
    int wood = 0;
    for (std::size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
    {
        if (std::abs(frame.pixels[i] - 0xf2) <= 6 && std::abs(frame.pixels[i + 1] - 0xb8) <= 6 &&
            std::abs(frame.pixels[i + 2] - 0x66) <= 6)
        {
            ++wood;
        }
    }
    EXPECT_GT(wood, 2 * 540 * 20) << "at least two planks' worth of road";
    EXPECT_GT(ColourCount(frame.pixels), 50u);
}

TEST(TempotrailWindow, AStageThatCannotBePlayedSaysSoAsItDoesHeadless)
{
    const ResourceCopy assets;
    assets.Write("tracks/morning_run", "not a song at all");
    TestSupport::TempFolder folder;
    const std::string dir = assets.Option() + "--data-dir \"" + (folder / "data").string() + "\" ";
    for (const char* mode : {"", "--headless "})
    {
        SCOPED_TRACE(mode);
        for (const auto& [stage, says] : {std::pair<std::string, std::string>{
                                              "coming_soon", "the stage 'coming_soon' is not published yet"},
                                          {"morning_run", "the stage 'morning_run' could not be played"}})
        {
            const CommandRun run =
                TempotrailShown(dir + "play " + mode + "--stage " + stage, kWindowEnvironment);
            EXPECT_EQ(run.code, 1) << run.output;
            EXPECT_NE(run.output.find(says), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("Stopped"), std::string::npos) << run.output;
        }
    }
}

namespace
{

TEST(TempotrailWindow, TheListSnapsToADraggedCardAndACharacterBoughtInItsShopIsSaved)
{
    TestSupport::TempFolder folder;
    // The X client libraries' allocations (see above): the leak check stays
    // with the off-screen tests.
    const std::string command = std::string("SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
                                            "ASAN_OPTIONS=detect_leaks=0 \"") +
                                TT_WINDOW_LIST + "\" \"" + TEMPOTRAIL + "\" \"" + TT_SAVE_TOOL + "\" \"" +
                                (folder / "data").string() + "\" 2>&1";
    const CommandRun run = RunCommand(command);
    ASSERT_EQ(run.code, 0) << run.output;
    // The drag left the first card for another, which the list previewed.
    EXPECT_NE(run.output.find("after the drag: Stage: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("after the drag: Stage: morning_run\n"), std::string::npos) << run.output;
    // The fox, the one character the saved 150 diamonds buy, suggested,
    // bought for its 100, chosen, and kept in the save the game wrote as it
    // closed.
    EXPECT_NE(run.output.find("the shop suggests: fox\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("bought: fox\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("character fox *\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("coins 50\n"), std::string::npos) << run.output;
}

} // namespace

// Two whole songs played in real time: too slow for a sanitised build's
// software renderer to keep the frame rate the steering needs, so it runs
// in the optimised build only.
TEST(TempotrailWindow, APlayerGoesFromStartUpThroughTwoRunsAndTheSettingsInARealWindow)
{
    if (TestSupport::kSanitized)
    {
        GTEST_SKIP() << "two songs in real time under the sanitisers";
    }
    TestSupport::TempFolder folder;
    const std::filesystem::path shots = folder / "shots";
    // The script waits for each printed state and for what each screen
    // must show (the settings' switches, the result's home button, the main
    // screen's shop buttons), saving the window at each step.
    const std::string command = std::string("SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
                                            "ASAN_OPTIONS=detect_leaks=0 \"") +
                                TT_WINDOW_FLOW + "\" \"" + TEMPOTRAIL + "\" \"" + TT_WINDOW_EYE + "\" \"" +
                                (folder / "data").string() + "\" \"" + shots.string() + "\" 2>&1";
    const CommandRun run = RunCommand(command);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("window_flow: done"), std::string::npos) << run.output;

    // Both runs were played to their end, steered after the road; each
    // back home through the result.
    const auto times = [&run](const std::string& line)
    {
        int count = 0;
        for (std::size_t at = run.output.find(line); at != std::string::npos;
             at = run.output.find(line, at + 1))
        {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(times("State: WaitComplete -> Complete\n"), 2) << run.output;
    EXPECT_EQ(times("State: Complete -> Idle\n"), 2) << run.output;
    EXPECT_EQ(times("GameOver"), 0) << run.output;

    const auto at = [](const Picture& frame, int x, int y)
    {
        const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 4;
        return (std::uint32_t{frame.pixels[i]} << 16) | (std::uint32_t{frame.pixels[i + 1]} << 8) |
               frame.pixels[i + 2];
    };
    if (run.output.find("window_flow: splash seen") != std::string::npos)
    {
        // The splash's plum in the window's corners.
        const Picture splash = ReadPicture(shots / "splash.png");
        ASSERT_EQ(splash.width, 540);
        for (const auto& [x, y] :
             {std::pair{2, 2}, std::pair{537, 2}, std::pair{2, 957}, std::pair{537, 957}})
        {
            EXPECT_EQ(at(splash, x, y), 0x301c45u) << x << ", " << y;
        }
    }
    // Each run drew the road and the in-game display over it: the planks'
    // wood, the orange pause button top left, the score's gold.
    for (const char* name : {"first_play.png", "second_play.png"})
    {
        SCOPED_TRACE(name);
        const Picture frame = ReadPicture(shots / name);
        ASSERT_EQ(frame.width, 540);
        ASSERT_EQ(frame.height, 960);
        EXPECT_EQ(at(frame, 30, 40), 0xff9a3du) << "the pause button";
        int wood = 0;
        int gold = 0;
        for (int y = 0; y < 960; ++y)
        {
            for (int x = 0; x < 540; ++x)
            {
                const std::uint32_t c = at(frame, x, y);
                wood += c == 0xf2b866u ? 1 : 0;
                gold +=
                    y > 100 && y < 160 && (c >> 16) > 0xf0 && ((c >> 8) & 0xff) > 0xc8 && (c & 0xff) < 0x80;
            }
        }
        EXPECT_GT(wood, 540 * 10) << "a plank of the road";
        EXPECT_GT(gold, 50) << "the score";
        // The progress bar's gold fill well begun, along its dark track.
        EXPECT_EQ(at(frame, 110, 45), 0xffdb59u) << "the progress";
    }
    // Both results: the blue home button and the green retry beside it.
    for (const char* name : {"first_play_result.png", "second_play_result.png"})
    {
        SCOPED_TRACE(name);
        const Picture frame = ReadPicture(shots / name);
        ASSERT_EQ(frame.width, 540);
        EXPECT_EQ(at(frame, 125, 850), 0x458cf2u);
        EXPECT_EQ(at(frame, 300, 850), 0x3dbf61u);
    }
    // The settings: the three switches on, then the music's off.
    const Picture settings = ReadPicture(shots / "settings.png");
    ASSERT_EQ(settings.width, 540);
    for (const int y : {187, 262, 337})
    {
        EXPECT_EQ(at(settings, 400, y), 0x3ccf6eu) << y;
    }
    const Picture off = ReadPicture(shots / "settings_music_off.png");
    ASSERT_EQ(off.width, 540);
    EXPECT_EQ(at(off, 440, 187), 0xb9aec4u) << "the music switch off";
    EXPECT_EQ(at(off, 400, 262), 0x3ccf6eu) << "the sound switch stays on";
}

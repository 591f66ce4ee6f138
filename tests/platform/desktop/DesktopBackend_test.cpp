/*
 * Runs the engine on a real SDL window backend over the off-screen video driver and checks it from
 * outside. Input tests put events on SDL's process-wide queue, step the engine and compare what it
 * raised with a headless script or a written list. Picture tests name a screenshot frame and path
 * in the settings, let the engine run until that frame ends the run, then decode the saved file
 * and probe its pixels. The backend has to exist before events are pushed, and it moves into the
 * engine, so a test that needs it directly queries it first or keeps a reference.
 */
#include "platform/desktop/DesktopBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/image/ImageDecoder.h"
#include "platform/io/FileSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Input.h"
#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Screen.h"
#include "tests/support/Sanitizers.h"

#include <SDL.h>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Platform;

namespace
{

// The size the window has when the settings name none. Pointer positions and pixel probes below
// are worked out from it, so a different default would shift them all.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The driver is named outright, which the backend accepts even with no display, and the software
// renderer keeps the pixels independent of the machine's graphics driver.
DesktopSettings Offscreen()
{
    DesktopSettings settings;
    settings.videoDriver = "offscreen";
    settings.softwareRenderer = true;
    return settings;
}

// Equality covers the frame as well as the event, so a right event raised one frame late still
// fails a comparison.
struct Seen
{
    std::int64_t frame = 0;
    InputEvent event;
    bool operator==(const Seen&) const = default;
};

// Runs frames and records every pointer event the engine raised.
std::vector<Seen> RunAndRecord(Engine& engine, int frames,
                               const std::function<void(std::int64_t)>& beforeFrame)
{
    std::vector<Seen> seen;
    std::int64_t frame = 0;
    // The handler holds the frame counter by reference, so each event is stamped with the loop's
    // value at the moment it is raised.
    const EventId id = Input::OnPointer.Add(
        [&seen, &frame](const InputEvent& event) {
            seen.push_back({frame, event});
        });
    // Counting from 1 matches the frame numbers a headless script uses, so both kinds of run can
    // be compared directly.
    for (frame = 1; frame <= frames; ++frame)
    {
        // Runs ahead of the step so that events pushed here are picked up in the same frame.
        beforeFrame(frame);
        engine.Step();
    }
    // The event list is static and outlives this call, while the handler refers to two locals;
    // left registered, it would write to dead variables on the next pointer event.
    Input::OnPointer.Remove(id);
    return seen;
}

// A saved window frame, decoded.
ImageDecodeResult ReadFrame(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty buffer, so callers check the decoded result before they use
    // its texture.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return ImageDecoder::Decode(bytes, "screenshot");
}

// Motion and button data share storage in SDL's event union, so only the member that belongs to
// the type is filled. Coordinates are window pixels with row 0 at the top.
void PushMouse(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION)
    {
        event.motion.x = x;
        event.motion.y = y;
        // Every motion claims the left button is held, even one sent before the press or after the
        // release. A drag therefore has to follow from the button events seen, not from this mask.
        event.motion.state = SDL_BUTTON_LMASK;
    }
    else
    {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, unlike the
// pixels of mouse events.
void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
}

// Only the notification is sent; the window itself is neither minimised nor restored.
void PushWindow(Uint8 windowEvent)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = windowEvent;
    SDL_PushEvent(&event);
}

// Sends the press alone, with no release after it, so a test also shows whether the key's state
// lasts beyond its frame.
void PushKey(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

} // namespace

// Plays one drag twice, first as a headless script and then as SDL mouse events, and requires the
// same events on the same frames. Frame 5 has no step, so a held but still pointer must raise
// nothing.
TEST(DesktopBackendInput, MouseDragReachesThePointerQueueAsAScriptedTouch)
{
    // A drag from the middle of the window to the right and down, in
    // window rows from the top.
    struct Step
    {
        std::int64_t frame;
        Uint32 type;
        int x;
        int y;
    };
    const std::vector<Step> drag = {
        {2, SDL_MOUSEBUTTONDOWN, 270, 480},
        {3, SDL_MOUSEMOTION, 300, 500},
        {4, SDL_MOUSEMOTION, 350, 520},
        {6, SDL_MOUSEBUTTONUP, 350, 520},
    };

    auto script = std::make_unique<HeadlessBackend>(1);
    for (const Step& step : drag)
    {
        // Window rows count down from the top, engine positions up from the bottom: row 500
        // becomes 960 - 500 = 460.
        const Vector3 position(static_cast<float>(step.x), static_cast<float>(kHeight - step.y), 0.0f);
        if (step.type == SDL_MOUSEBUTTONDOWN)
        {
            script->AddPointerDown(step.frame, position);
        }
        else if (step.type == SDL_MOUSEMOTION)
        {
            script->AddPointerDrag(step.frame, position);
        }
        else
        {
            script->AddPointerUp(step.frame, position);
        }
    }
    std::vector<Seen> scripted;
    {
        // The inner scope destroys this engine before the desktop one is built, as both report
        // through the same static input events.
        Engine engine(std::move(script));
        scripted = RunAndRecord(engine, 8, [](std::int64_t) {});
    }
    // Without this, two empty lists would compare equal below and prove nothing.
    ASSERT_EQ(scripted.size(), drag.size());

    std::vector<Seen> played;
    {
        Engine engine(std::make_unique<DesktopBackend>(Offscreen()));
        played = RunAndRecord(engine, 8,
                              [&drag](std::int64_t frame)
                              {
                                  // A move before the button is down is no drag.
                                  if (frame == 1)
                                  {
                                      // Lies far from the drag's path, so an event wrongly raised
                                      // for it would show as an extra entry.
                                      PushMouse(SDL_MOUSEMOTION, 10, 10);
                                  }
                                  for (const Step& step : drag)
                                  {
                                      if (step.frame == frame)
                                      {
                                          PushMouse(step.type, step.x, step.y);
                                      }
                                  }
                                  // And none after it is up.
                                  if (frame == 7)
                                  {
                                      PushMouse(SDL_MOUSEMOTION, 20, 20);
                                  }
                              });
    }
    EXPECT_EQ(played, scripted);
}

// SDL's finger ids are arbitrary numbers, while the engine wants small ones. Finger 77 takes 0 and
// 78 takes 1; when 77 lifts, 0 is free again and goes to 79, though 78 still holds 1.
TEST(DesktopBackendInput, FingersBecomePointersWithTheLowestFreeIds)
{
    Engine engine(std::make_unique<DesktopBackend>(Offscreen()));
    const std::vector<Seen> seen = RunAndRecord(engine, 4,
                                                [](std::int64_t frame)
                                                {
                                                    if (frame == 1)
                                                    {
                                                        PushFinger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
                                                        PushFinger(SDL_FINGERDOWN, 78, 0.0f, 1.0f);
                                                    }
                                                    if (frame == 2)
                                                    {
                                                        PushFinger(SDL_FINGERUP, 77, 0.5f, 0.5f);
                                                    }
                                                    if (frame == 3)
                                                    {
                                                        PushFinger(SDL_FINGERDOWN, 79, 1.0f, 0.0f);
                                                        // Finger 78 moves after 79 has landed, which checks
                                                        // that it keeps pointer 1 when a lower id is handed
                                                        // out again.
                                                        PushFinger(SDL_FINGERMOTION, 78, 0.25f, 0.75f);
                                                    }
                                                });
    // Fractions are scaled by 540 x 960 and turned upside down: (0.5, 0.25) gives x 270 and y 960
    // - 240 = 720. The window's edges are kept unclamped, so (1, 0) is (540, 960).
    const std::vector<Seen> expected = {
        {1, {InputKind::PointerDown, {270.0f, 720.0f, 0.0f}, 0}},
        {1, {InputKind::PointerDown, {0.0f, 0.0f, 0.0f}, 1}},
        {2, {InputKind::PointerUp, {270.0f, 480.0f, 0.0f}, 0}},
        {3, {InputKind::PointerDown, {540.0f, 960.0f, 0.0f}, 0}},
        {3, {InputKind::PointerDrag, {135.0f, 240.0f, 0.0f}, 1}},
    };
    EXPECT_EQ(seen, expected);
}

TEST(DesktopBackendWindow, AFixedFrameTimeStepsTheClockAsTheHeadlessBackend)
{
    // The clock after each of some frames: real frames would wander off the
    // headless ones after the first.
    const auto clock = [](std::unique_ptr<Backend> backend)
    {
        // The engine ends with each call, so the second backend starts its clock afresh.
        Engine engine(std::move(backend));
        std::vector<double> times;
        for (int i = 0; i < 20; ++i)
        {
            engine.Step();
            times.push_back(Time::timeSinceStart());
        }
        return times;
    };
    const std::vector<double> headless = clock(std::make_unique<HeadlessBackend>(1));
    DesktopSettings settings = Offscreen();
    // The times are compared as exact doubles over 20 frames, so the step must be the headless
    // constant itself; a value rounded differently would drift apart as it adds up.
    settings.fixedFrameTime = HeadlessBackend::kFrameTime;
    EXPECT_EQ(clock(std::make_unique<DesktopBackend>(settings)), headless);
}

TEST(DesktopBackendWindow, BackKeyPauseResumeAndClose)
{
    Engine engine(std::make_unique<DesktopBackend>(Offscreen()));
    // Escape on a desktop keyboard and SDL's separate back key count as the same press.
    PushKey(SDLK_ESCAPE);
    engine.Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    PushKey(SDLK_AC_BACK);
    engine.Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    PushKey(SDLK_SPACE);
    engine.Step();
    // Besides ignoring the space bar, this shows that the back press of the frame before is gone
    // although no key release was sent.
    EXPECT_FALSE(Input::GetBackKeyDown());

    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    engine.Step();
    EXPECT_TRUE(engine.paused());
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    engine.Step();
    EXPECT_FALSE(engine.paused());

    // Closing arrives as a request that the engine reports after the step; the test still owns the
    // engine and decides when it ends.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Step();
    EXPECT_TRUE(engine.quitRequested());
}

TEST(DesktopBackendWindow, AMinimisedWindowWaitsForItsRestoreWithoutFrames)
{
    auto backend = std::make_unique<DesktopBackend>(Offscreen());
    // Moving the pointer hands over ownership but leaves the object where it is, so this reference
    // holds as long as the engine lives.
    DesktopBackend& window = *backend;
    Engine engine(std::move(backend));
    engine.Step();
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    engine.Step();
    ASSERT_TRUE(engine.paused());
    // Taken once the engine is paused, to prove below that waiting and restoring run no frame of
    // their own.
    const std::int64_t frames = Time::frameCount();
    // Nothing comes: the wait ends at its time-out, still in the background.
    window.WaitInBackground(0);
    EXPECT_TRUE(engine.paused());
    // A press meant for the screen cannot reach a minimised game; the
    // restore brings it back, without a frame in between.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    // The restore is queued behind the press, so the press is met while the window is still
    // minimised and has to be dropped there.
    PushWindow(SDL_WINDOWEVENT_RESTORED);
    // Both events are already queued, so the wait returns on the restore; the time-out is only an
    // upper bound.
    window.WaitInBackground(1000);
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(Time::frameCount(), frames);
    engine.Step();
    // The first frame after the restore would be the one to deliver a press that had been kept.
    EXPECT_FALSE(Input::GetPointerDown());
}

TEST(DesktopBackendWindow, TheMouseBackButtonIsTheBackKeyAndTouchesNothing)
{
    Engine engine(std::make_unique<DesktopBackend>(Offscreen()));
    SDL_Event back{};
    back.type = SDL_MOUSEBUTTONDOWN;
    // The extra side button, placed mid-window so that a backend treating it as a touch would
    // raise a pointer event there.
    back.button.button = SDL_BUTTON_X1;
    back.button.x = 270;
    back.button.y = 480;
    SDL_PushEvent(&back);
    engine.Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    EXPECT_FALSE(Input::GetPointerDown()) << "the back button is no press on the screen";
    back.type = SDL_MOUSEBUTTONUP;
    // The same event goes out again as a release, with button and position unchanged. A release
    // without a pointer press before it must not raise a pointer-up.
    SDL_PushEvent(&back);
    engine.Step();
    EXPECT_TRUE(Input::events().empty());
}

TEST(DesktopBackendWindow, ScreenshotSavesWhatTheWindowShowedAndEndsTheRun)
{
    // The process id keeps test processes that run at the same time from overwriting each other's
    // picture.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tt_desktop_screenshot_" + std::to_string(getpid()) + ".png");
    // Clears any leftover, so a file that decodes later must come from this run.
    std::filesystem::remove(file);
    DesktopSettings settings = Offscreen();
    settings.screenshotFrame = 3;
    settings.screenshotPath = file;
    Engine engine(std::make_unique<DesktopBackend>(settings));
    auto& cameraObject = engine.scene().CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>()->backgroundColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    // Ten frames are allowed, but the screenshot at frame 3 asks to quit, and the frame count
    // below shows that the loop stops there.
    engine.RunFrames(10);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_EQ(Screen::width(), kWidth) << "the screen is the window's";
    EXPECT_EQ(Screen::height(), kHeight);

    const ImageDecodeResult decoded = ReadFrame(file);
    // Stops here on failure, since the lines below follow the texture pointer.
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.texture->width, kWidth);
    EXPECT_EQ(decoded.texture->height, kHeight);
    // Four bytes a pixel, red first, so the first three are the colour of the top-left pixel.
    // Nothing but the camera's background is drawn, so it must be pure red.
    const auto& pixels = decoded.texture->Pixels();
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[2], 0);
    std::filesystem::remove(file);
}

// Asked for, the software renderer; else the one chosen for the machine
// (software too over an OpenGL that runs on the processor): either draws the
// frame. The choice tries the system's OpenGL driver, which the sanitised
// builds leave out.
TEST(DesktopBackendWindow, TheRendererIsSoftwareWhenAskedAndDrawsEitherWay)
{
    for (const bool software : {true, false})
    {
        // Only the machine's own choice is skipped; the pass that asks for software runs in
        // sanitised builds too.
        if (!software && TestSupport::kSanitized)
        {
            continue;
        }
        SCOPED_TRACE(software ? "software asked for" : "chosen");
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("tt_desktop_renderer_" + std::to_string(getpid()) + ".png");
        DesktopSettings settings = Offscreen();
        settings.softwareRenderer = software;
        settings.screenshotFrame = 2;
        settings.screenshotPath = file;
        auto backend = std::make_unique<DesktopBackend>(settings);
        // Name and renderer flags are read now because the backend moves into the engine further
        // down.
        const std::string name = backend->rendererName();
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(backend->renderer(), &info), 0);
        // The machine's choice may also fall on software, and that is accepted; any other renderer
        // must report itself as accelerated.
        if (software || name == "software")
        {
            EXPECT_EQ(name, "software");
        }
        else
        {
            EXPECT_NE(info.flags & SDL_RENDERER_ACCELERATED, 0u) << name;
        }
        Engine engine(std::move(backend));
        auto& cameraObject = engine.scene().CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<Camera>()->backgroundColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
        engine.RunFrames(5);
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        const ImageDecodeResult decoded = ImageDecoder::Decode(bytes, "screenshot");
        ASSERT_TRUE(decoded.Ok()) << decoded.error;
        const auto& pixels = decoded.texture->Pixels();
        EXPECT_EQ(pixels[0], 0);
        EXPECT_EQ(pixels[1], 255);
        EXPECT_EQ(pixels[2], 0);
        // The stream would otherwise stay open until the end of the pass, past the removal of its
        // file.
        in.close();
        std::filesystem::remove(file);
    }
}

// Rich-text labels as the game writes them and a tiled image, in the window
// through SDL's off-screen driver: the saved frame shows the spans in their
// colours and the picture repeated at its size. With TT_SAVE_SCREENSHOTS set
// the frame is kept there, to look at.
TEST(DesktopBackendWindow, RichTextAndATiledImageShowInTheWindowsFrame)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tt_desktop_rich_" + std::to_string(getpid()) + ".png");
    DesktopSettings settings = Offscreen();
    settings.screenshotFrame = 3;
    settings.screenshotPath = file;
    Engine engine(std::make_unique<DesktopBackend>(settings));
    auto& cameraObject = engine.scene().CreateObject("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>()->backgroundColor = Color(0.1f, 0.1f, 0.2f, 1.0f);
    auto& canvasObject = engine.scene().CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>()->Refresh();
    // Positions are offsets from the canvas centre with y upwards. An element at (0, 250) sized
    // 500 x 300 spans columns 20 to 520 and rows 80 to 380 of the 540 x 960 frame.
    const auto element = [&](Vector2 position, Vector2 size) -> GameObject&
    {
        auto& object = engine.scene().CreateObject("Element", &canvasObject);
        object.AddComponent<RectTransform>();
        auto* rect = object.GetComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return object;
    };
    // A 20 x 20 tile: yellow with a blue square in its lower left quarter.
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 20; ++x)
        {
            // Picture rows run from the top, so y of 10 and more is the lower half.
            const bool square = x < 10 && y >= 10;
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(square ? 0 : 250),
                                         static_cast<std::uint8_t>(square ? 60 : 220),
                                         static_cast<std::uint8_t>(square ? 255 : 40), 255});
        }
    }
    // The size is a whole number of tiles, 25 across and 15 down, so none is cut and the probes
    // below can step by 20.
    auto* tiled = element({0.0f, 250.0f}, {500.0f, 300.0f}).AddComponent<Image>();
    tiled->sprite = Sprite::Create(std::make_shared<Texture>("tile", 20, 20, std::move(pixels)),
                                   {0.0f, 0.0f, 20.0f, 20.0f}, {0.5f, 0.5f});
    tiled->type = Image::Type::Tiled;
    // Between them these cover nested tags, sizes above and below the label's own, a colour with
    // an alpha part and a colour tag that is never closed.
    const char* labels[] = {
        "Wow... <size=32><color=#FFFFFF>NEW RECORD</color></size> has been set ...!",
        "<size=36><color=#CC2200>New RECORD</color></size>",
        "98<size=14>%</size>  <size=14>x</size>12",
        "<color=#FF0000FF>Perfect</color> <color=#00FF0080>faded</color> <b>kept</b> <color=#FF0000>open",
    };
    for (int i = 0; i < 4; ++i)
    {
        // Each label sits 80 units below the last: their centres fall on rows 540, 620, 700 and
        // 780, which gives the row bands counted below.
        auto* label =
            element({0.0f, -60.0f - 80.0f * static_cast<float>(i)}, {520.0f, 70.0f}).AddComponent<Text>();
        label->text = labels[i];
        label->fontSize = 24;
        label->alignment = TextAnchor::MiddleCenter;
        label->color = Color(0.9f, 0.9f, 0.9f, 1.0f);
    }
    engine.RunFrames(10);
    // A quit request means the screenshot frame was reached; without it there may be no file to
    // read.
    ASSERT_TRUE(engine.quitRequested());

    const ImageDecodeResult decoded = ReadFrame(file);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    const Texture& frame = *decoded.texture;
    // Drops the alpha and checks no bounds, so callers must stay inside the frame. Column 25 of
    // row 375 starts at byte (375 * 540 + 25) * 4 = 810100.
    const auto at = [&frame](int x, int y)
    {
        const std::uint8_t* pixel =
            frame.Pixels().data() + (static_cast<std::size_t>(y) * frame.width + x) * 4;
        return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
    };
    // Counts pixels within 8 of the colour in each channel, in rows from top up to but not
    // including bottom. Glyph edges blended with the background mostly fall outside that, so the
    // tally is of solid strokes.
    const auto count = [&](int top, int bottom, std::array<int, 3> colour)
    {
        int found = 0;
        for (int y = top; y < bottom; ++y)
        {
            for (int x = 0; x < frame.width; ++x)
            {
                const std::array<int, 3> pixel = at(x, y);
                found += std::abs(pixel[0] - colour[0]) <= 8 && std::abs(pixel[1] - colour[1]) <= 8 &&
                                 std::abs(pixel[2] - colour[2]) <= 8
                             ? 1
                             : 0;
            }
        }
        return found;
    };
    // The tiled image: from its bottom-left corner (pixel 20, row 380) the
    // blue square repeats every 20 pixels both ways.
    for (int tile = 0; tile < 5; ++tile)
    {
        // Blue is probed along the bottom row of tiles, yellow along a diagonal, so both
        // directions of repeat are covered: tile 4 is read at (105, 375) and (115, 295). One
        // channel tells them apart, blue being 255 against 40 and red 250 against 0.
        const std::array<int, 3> blue = at(20 + 20 * tile + 5, 380 - 5);
        const std::array<int, 3> yellow = at(20 + 20 * tile + 15, 380 - 5 - 20 * tile);
        EXPECT_EQ(blue[2], 255) << "tile " << tile;
        EXPECT_EQ(yellow[0], 250) << "tile " << tile;
    }
    // The record's own red span, and the red "Perfect".
    EXPECT_GT(count(560, 640, {0xCC, 0x22, 0x00}), 100);
    EXPECT_GT(count(720, 800, {255, 0, 0}), 30);
    // Comes after the pixel checks, which do not stop the test, so a frame that fails them is
    // still kept. The folder must exist already, as a failed copy throws.
    if (const char* folder = std::getenv("TT_SAVE_SCREENSHOTS"))
    {
        std::filesystem::copy_file(file, std::filesystem::path(folder) / "rich_text_and_tiles.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(file);
}

TEST(DesktopBackendWindow, AResolutionScaleOfHalfDrawsInTwoPixelBlocks)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tt_desktop_scaled.png";
    // Columns pair up exactly when the frame was drawn at half the width.
    const auto pairsEqual = [](const Texture& picture, int row)
    {
        const auto& pixels = picture.Pixels();
        for (int x = 0; x + 1 < picture.width; x += 2)
        {
            const std::size_t left = (static_cast<std::size_t>(row) * picture.width + x) * 4;
            // Compares the green bytes of two neighbouring pixels, four bytes apart. Green is
            // enough to tell the square (255) from the blue background (0).
            if (pixels[left + 1] != pixels[left + 5])
            {
                return false;
            }
        }
        return true;
    };
    for (const float factor : {1.0f, 0.5f})
    {
        // The factor is a global setting, so it is in place before the backend is built and goes
        // back to 1 after the loop, or later tests would draw at half size.
        ASSERT_TRUE(RenderSettings::SetResolutionScalingFixedDPIFactor(factor));
        std::filesystem::remove(file);
        DesktopSettings settings = Offscreen();
        settings.screenshotFrame = 2;
        settings.screenshotPath = file;
        Engine engine(std::make_unique<DesktopBackend>(settings));
        auto& cameraObject = engine.scene().CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        auto* camera = cameraObject.AddComponent<Camera>();
        camera->orthographic = true;
        camera->backgroundColor = Color(0.0f, 0.0f, 1.0f, 1.0f);
        cameraObject.transform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        // 96 window pixels a unit: a square whose left edge falls on an odd column.
        std::vector<std::uint8_t> green;
        for (int i = 0; i < 100 * 100; ++i)
        {
            green.insert(green.end(), {0, 255, 0, 255});
        }
        auto& square = engine.scene().CreateObject("Square");
        // Moves the square one pixel right of the centre column, to 271. Being 96 pixels wide it
        // starts at column 223, so at full size the pair 222 and 223 is half blue, half green. At
        // half size the edge can only fall between pairs.
        square.transform().SetPosition(Vector3(1.0f / 96.0f, 0.0f, 0.0f));
        square.AddComponent<SpriteRenderer>()->sprite = Sprite::Create(
            std::make_shared<Texture>("green", 100, 100, std::move(green)), {0, 0, 100, 100}, {0.5f, 0.5f});
        engine.RunFrames(5);
        const auto bytes = ReadFileBytes(file);
        ASSERT_TRUE(bytes.has_value());
        const ImageDecodeResult decoded = ImageDecoder::Decode(*bytes, "scaled");
        ASSERT_TRUE(decoded.Ok()) << decoded.error;
        EXPECT_EQ(decoded.texture->width, kWidth) << "stretched back over the window";
        // The full-size pass must find an unequal pair; that proves the probe can see an odd edge,
        // and gives the equal pairs at half size their meaning.
        EXPECT_EQ(pairsEqual(*decoded.texture, kHeight / 2), factor == 0.5f) << factor;
    }
    RenderSettings::SetResolutionScalingFixedDPIFactor(1.0f);
    std::filesystem::remove(file);
}

TEST(DesktopBackendWindow, NoDisplayIsAnErrorNotAnInvisibleWindow)
{
    // SDL falls back to its off-screen driver when no display answers.
    unsetenv("DISPLAY");
    // These removals last for the rest of the process. The tests above do not depend on the
    // variables, since their settings name the driver.
    unsetenv("WAYLAND_DISPLAY");
    // A driver named in the environment would decide the matter before any display was looked for.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(DesktopBackend::DisplayAvailable());
    EXPECT_THROW(DesktopBackend backend, DesktopError);
    // Asked for by name, the off-screen driver is fine.
    EXPECT_NO_THROW(DesktopBackend backend(Offscreen()));
}

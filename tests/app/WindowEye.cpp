// window_eye: what the window test sees of the game's X window, read from
// the X server as a screen recorder would, never from inside the game.
//   window_eye shot WINDOW OUT.png   saves what the window shows
//   window_eye await WINDOW X Y W H RRGGBB SHARE SECONDS OUT.png
//                                    waits until at least SHARE of the box
//                                    (X, Y, W, H) shows the colour and rests
//                                    (two looks alike), then
//                                    saves what the window shows; exits 1
//                                    with the last look saved when it does
//                                    not within SECONDS
//   window_eye steer WINDOW X Y      with the mouse button held down since
//                                    (X, Y), slides the mouse after the
//                                    road's next piece, as a player's
//                                    finger follows the road, until killed
// WINDOW is the X window's id (as xdotool prints it). The mouse moves
// through xdotool, the X server's own input.
#include "platform/desktop/PngFile.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

// One grab of the window: 8-bit RGB pixels, rows from the top.
struct Frame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

std::optional<Frame> Grab(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
    {
        return std::nullopt;
    }
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        return std::nullopt;
    }
    Frame frame;
    frame.width = attributes.width;
    frame.height = attributes.height;
    frame.rgb.resize(static_cast<std::size_t>(frame.width) * frame.height * 3);
    // The masks say where each channel stands in a pixel, whatever the depth.
    const auto channel = [](unsigned long pixel, unsigned long mask)
    {
        int shift = 0;
        while (mask != 0 && (mask & 1u) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        const unsigned long value = (pixel >> shift) & mask;
        return static_cast<std::uint8_t>(mask == 0 ? 0 : value * 255 / mask);
    };
    for (int y = 0; y < frame.height; ++y)
    {
        for (int x = 0; x < frame.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t* out = &frame.rgb[(static_cast<std::size_t>(y) * frame.width + x) * 3];
            out[0] = channel(pixel, image->red_mask);
            out[1] = channel(pixel, image->green_mask);
            out[2] = channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return frame;
}

int Shot(Display* display, Window window, const char* path)
{
    const std::optional<Frame> frame = Grab(display, window);
    if (!frame)
    {
        std::fprintf(stderr, "window_eye: window 0x%lx is not on the screen\n", window);
        return 1;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frame->width) * frame->height * 4);
    for (std::size_t i = 0, j = 0; i < frame->rgb.size(); i += 3, j += 4)
    {
        rgba[j] = frame->rgb[i];
        rgba[j + 1] = frame->rgb[i + 1];
        rgba[j + 2] = frame->rgb[i + 2];
        rgba[j + 3] = 255;
    }
    std::string error;
    if (!Platform::WritePngFile(path, frame->width, frame->height, rgba, error))
    {
        std::fprintf(stderr, "window_eye: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

bool Near(const std::uint8_t* pixel, std::uint32_t colour, int tolerance)
{
    return std::abs(pixel[0] - static_cast<int>((colour >> 16) & 0xff)) <= tolerance &&
           std::abs(pixel[1] - static_cast<int>((colour >> 8) & 0xff)) <= tolerance &&
           std::abs(pixel[2] - static_cast<int>(colour & 0xff)) <= tolerance;
}

// Antialiased edges and the renderer's blending move a colour a little.
constexpr int kTolerance = 12;

float ShareOf(const Frame& frame, int x0, int y0, int w, int h, std::uint32_t colour)
{
    int passed = 0;
    int all = 0;
    for (int y = std::max(0, y0); y < std::min(frame.height, y0 + h); ++y)
    {
        for (int x = std::max(0, x0); x < std::min(frame.width, x0 + w); ++x)
        {
            passed += Near(frame.At(x, y), colour, kTolerance) ? 1 : 0;
            ++all;
        }
    }
    return all > 0 ? static_cast<float>(passed) / static_cast<float>(all) : 0.0f;
}

std::vector<std::uint8_t> BoxOf(const Frame& frame, int x0, int y0, int w, int h)
{
    std::vector<std::uint8_t> box;
    for (int y = std::max(0, y0); y < std::min(frame.height, y0 + h); ++y)
    {
        for (int x = std::max(0, x0); x < std::min(frame.width, x0 + w); ++x)
        {
            box.insert(box.end(), frame.At(x, y), frame.At(x, y) + 3);
        }
    }
    return box;
}

int Await(Display* display, Window window, char** args)
{
    const int x = std::atoi(args[0]);
    const int y = std::atoi(args[1]);
    const int w = std::atoi(args[2]);
    const int h = std::atoi(args[3]);
    const std::uint32_t colour = static_cast<std::uint32_t>(std::strtoul(args[4], nullptr, 16));
    const float share = std::strtof(args[5], nullptr);
    const double seconds = std::strtod(args[6], nullptr);
    const char* path = args[7];
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    float seen = 0.0f;
    // The screen has come to rest when two looks a moment apart show the
    // box alike: a panel sliding or fading in passes the colour on its way.
    std::vector<std::uint8_t> last;
    while (true)
    {
        if (const std::optional<Frame> frame = Grab(display, window))
        {
            seen = ShareOf(*frame, x, y, w, h, colour);
            std::vector<std::uint8_t> box = BoxOf(*frame, x, y, w, h);
            if (seen >= share && box == last)
            {
                return Shot(display, window, path);
            }
            last = seen >= share ? std::move(box) : std::vector<std::uint8_t>{};
        }
        if (std::chrono::steady_clock::now() > until)
        {
            Shot(display, window, path);
            std::fprintf(stderr, "window_eye: after %g s the box %d,%d %dx%d is %.2f #%06x, not %.2f\n",
                         seconds, x, y, w, h, static_cast<double>(seen), colour, static_cast<double>(share));
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The mouse moves through xdotool; the child starts with no signal
// blocked, whatever the steering blocks.
void MoveMouse(Window window, int x, int y)
{
    const std::string id = std::to_string(window);
    const std::string xs = std::to_string(x);
    const std::string ys = std::to_string(y);
    const char* argv[] = {"xdotool", "mousemove", "--window", id.c_str(), xs.c_str(), ys.c_str(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    if (posix_spawnp(&child, "xdotool", nullptr, &attributes, const_cast<char**>(argv), environ) == 0)
    {
        int status = 0;
        waitpid(child, &status, 0);
    }
    posix_spawnattr_destroy(&attributes);
}

// The road's planks in their own wood colour, and the candy that marks
// where on its plank a piece is taken (the balloon's red, #ff2c4a, is
// darker). The sun is the planks' colour too, but never 300 pixels wide.
constexpr std::uint32_t kWood = 0xf2b866;
constexpr std::uint32_t kCandy = 0xff4f6d;
// Where the character stands on the window (540 x 960): the camera keeps
// it at this height; the next piece is the first plank well above it.
constexpr int kCharacterY = 590;
constexpr int kAbove = 50;
// The road seen through the game camera at the road's distance spans 40.1
// pixels per unit across a 540 x 960 window; a pixel of mouse travel moves
// the player 1/52.8 units (the touch camera's 1.46 units across the window
// times the drag gain of 7): a piece d pixels aside on screen is d x 1.315
// pixels of mouse travel away.
constexpr float kMousePerScreenPixel = 1.315f;

// The next piece's place across the window: the candy on the lowest plank
// above the character (the planks span the whole road; their traps stand
// beside the candy). None while no plank with its candy is in view.
std::optional<int> NextPiece(const Frame& frame)
{
    for (int y = std::min(frame.height, kCharacterY) - kAbove; y >= 0; --y)
    {
        int wood = 0;
        for (int x = 0; x < frame.width; ++x)
        {
            wood += Near(frame.At(x, y), kWood, 6) ? 1 : 0;
        }
        if (wood < 300)
        {
            continue;
        }
        // The candy stands on the plank, over its upper edge.
        long sum = 0;
        int count = 0;
        for (int row = std::max(0, y - 25); row < std::min(frame.height, y + 10); ++row)
        {
            for (int x = 0; x < frame.width; ++x)
            {
                if (Near(frame.At(x, row), kCandy, 8))
                {
                    sum += x;
                    ++count;
                }
            }
        }
        if (count >= 15)
        {
            return static_cast<int>(sum / count);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

int Steer(Display* display, Window window, char** args)
{
    const int pressX = std::atoi(args[0]);
    const int pressY = std::atoi(args[1]);
    // The end comes as SIGTERM, held back until the steering waits between
    // looks: a signal in the middle of a read from the X server would break
    // the connection.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, nullptr);
    const timespec pause{0, 10'000'000};
    int looks = 0;
    int lastX = pressX;
    while (sigtimedwait(&term, nullptr, &pause) != SIGTERM)
    {
        const std::optional<Frame> frame = Grab(display, window);
        if (!frame)
        {
            continue;
        }
        if (const std::optional<int> piece = NextPiece(*frame))
        {
            // The press anchored the drag where the player stood, in the
            // window's middle.
            const int x = std::clamp(
                pressX + static_cast<int>(std::lround((*piece - frame->width / 2) * kMousePerScreenPixel)), 0,
                frame->width - 1);
            if (x != lastX)
            {
                // What the finger did, for a person reading a lost run.
                std::fprintf(stderr, "piece at %d: mouse to %d\n", *piece, x);
                MoveMouse(window, x, pressY);
                lastX = x;
            }
            ++looks;
        }
    }
    return looks > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: window_eye shot WINDOW OUT.png | await WINDOW X Y W H RRGGBB SHARE "
                             "SECONDS OUT.png | steer WINDOW X Y\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "window_eye: no X display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    int code = 2;
    const std::string command = argv[1];
    if (command == "shot" && argc == 4)
    {
        code = Shot(display, window, argv[3]);
    }
    else if (command == "await" && argc == 11)
    {
        code = Await(display, window, argv + 3);
    }
    else if (command == "steer" && argc == 5)
    {
        code = Steer(display, window, argv + 3);
    }
    XCloseDisplay(display);
    return code;
}

#include "platform/desktop/DesktopBackend.h"

#include "platform/core/Log.h"
#include "platform/desktop/PngFile.h"
#include "platform/desktop/RendererFrameSource.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/math/Random.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/ui/Screen.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Platform
{

namespace
{

// Whether the renderer's OpenGL only emulates a graphics device on the
// processor (Mesa's llvmpipe and softpipe, as under Xvfb or in a virtual
// machine): this game draws slower there than with SDL's own software
// renderer. The renderer's context is current right after it is made.
bool EmulatedOpenGl(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::string_view(info.name).find("opengl") == std::string_view::npos)
    {
        return false;
    }
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
    if (name == nullptr)
    {
        return false;
    }
    const std::string_view device(reinterpret_cast<const char*>(name));
    for (const char* emulated : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
    {
        if (device.find(emulated) != std::string_view::npos)
        {
            return true;
        }
    }
    return false;
}

} // namespace

SDL_Renderer* DesktopBackend::CreateWindowRenderer(SDL_Window* window, bool softwareOnly)
{
    if (!softwareOnly)
    {
        SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (accelerated != nullptr && !EmulatedOpenGl(accelerated))
        {
            return accelerated;
        }
        if (accelerated != nullptr)
        {
            SDL_DestroyRenderer(accelerated);
        }
        // The software renderer draws into the window's own surface, with
        // no hidden OpenGL context behind it either.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

std::string DesktopBackend::rendererName() const
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(sdlRenderer, &info) == 0 && info.name != nullptr ? info.name : "";
}

DesktopBackend::DesktopBackend(DesktopSettings settings) : config(std::move(settings))
{
    if (!config.videoDriver.empty())
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, config.videoDriver.c_str());
    }
    if (config.softwareRenderer)
    {
        // No hidden GL context behind the window's own surface either.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Touches arrive as touches and the mouse as the mouse: no copies of one
    // as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The Android back key arrives as a key, not as a quit.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        throw DesktopError(std::string("no display for a window: ") + SDL_GetError());
    }
    // Without a display SDL falls back to drivers that show nothing; a
    // window nobody sees could never be closed.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* named = std::getenv("SDL_VIDEODRIVER");
    const bool asked = !config.videoDriver.empty() || (named != nullptr && *named != '\0');
    if (!asked && (driver == "offscreen" || driver == "dummy"))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DesktopError("no display for a window (SDL would draw " + driver + ")");
    }
    sdlWindow =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                         config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (sdlWindow != nullptr)
    {
        sdlRenderer = CreateWindowRenderer(sdlWindow, config.softwareRenderer);
    }
    if (sdlRenderer == nullptr)
    {
        const std::string reason = SDL_GetError();
        if (sdlWindow != nullptr)
        {
            SDL_DestroyWindow(sdlWindow);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DesktopError("cannot open the window: " + reason);
    }
    drawer = std::make_unique<SceneRenderer>(sdlRenderer);
    frames = std::make_unique<RendererFrameSource>(sdlRenderer, *drawer);
    ScreenCapture::SetSource(frames.get());
    // The game may lay out its canvases before the first frame.
    int width = 0;
    int height = 0;
    ScreenSize(width, height);
    Screen::SetSize(width, height);
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(sdlWindow), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f)
    {
        Screen::SetDpi(dpi);
    }
}

DesktopBackend::~DesktopBackend()
{
    if (ScreenCapture::source() == frames.get())
    {
        ScreenCapture::SetSource(nullptr);
    }
    frames.reset();
    drawer.reset();
    if (scaledBuffer != nullptr)
    {
        SDL_DestroyTexture(scaledBuffer);
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(sdlWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL lets go of what SDL itself still holds.
    if (SDL_WasInit(0) == 0)
    {
        SDL_Quit();
    }
}

bool DesktopBackend::DisplayAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

void DesktopBackend::ScreenSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    SDL_GetRendererOutputSize(sdlRenderer, &width, &height);
}

void DesktopBackend::Start()
{
    // A real run is seeded from the clock, so runs differ as on a phone.
    Random::InitState(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

float DesktopBackend::BeginFrame(int targetFrameRate, int vSyncCount)
{
    const int vsync = vSyncCount > 0 ? 1 : 0;
    if (vsync != appliedVSync)
    {
        SDL_RenderSetVSync(sdlRenderer, vsync);
        appliedVSync = vsync;
    }
    // The game reads the screen's size (the canvases cover it); the window
    // may have been resized since the last frame.
    int width = 0;
    int height = 0;
    ScreenSize(width, height);
    Screen::SetSize(width, height);
    if (config.fixedFrameTime > 0.0f)
    {
        return config.fixedFrameTime;
    }
    return pacer.Pace(targetFrameRate, vSyncCount);
}

Vector3 DesktopBackend::FromWindow(float x, float y) const
{
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(sdlWindow, &windowWidth, &windowHeight);
    int width = 0;
    int height = 0;
    ScreenSize(width, height);
    // Window points to drawing pixels (they differ on high-density
    // screens), and y turned to count upwards from the bottom edge.
    const float scaleX = static_cast<float>(width) / static_cast<float>(std::max(windowWidth, 1));
    const float scaleY = static_cast<float>(height) / static_cast<float>(std::max(windowHeight, 1));
    return {x * scaleX, static_cast<float>(height) - y * scaleY, 0.0f};
}

int DesktopBackend::FingerId(std::int64_t finger, bool add)
{
    const auto found = fingers.find(finger);
    if (found != fingers.end() || !add)
    {
        return found != fingers.end() ? found->second : -1;
    }
    int id = 0;
    for (bool taken = true; taken;)
    {
        taken = false;
        for (const auto& [key, value] : fingers)
        {
            if (value == id)
            {
                taken = true;
                ++id;
                break;
            }
        }
    }
    fingers[finger] = id;
    return id;
}

void DesktopBackend::Translate(const SDL_Event& event, std::vector<InputEvent>& events)
{
    Engine* engine = Engine::current();
    switch (event.type)
    {
    case SDL_QUIT:
        if (engine != nullptr)
        {
            engine->Quit();
        }
        break;
    case SDL_WINDOWEVENT:
        if (engine != nullptr && event.window.event == SDL_WINDOWEVENT_MINIMIZED)
        {
            engine->SetPaused(true);
        }
        else if (engine != nullptr && event.window.event == SDL_WINDOWEVENT_RESTORED)
        {
            engine->SetPaused(false);
        }
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0 &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
        {
            events.push_back({InputKind::BackKey, Vector3::Zero(), 0});
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // The mouse's back button is the back key, as a browser takes it.
        if (event.button.button == SDL_BUTTON_X1 && event.button.which != SDL_TOUCH_MOUSEID)
        {
            events.push_back({InputKind::BackKey, Vector3::Zero(), 0});
        }
        else if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
        {
            mouseHeld = true;
            events.push_back(
                {InputKind::PointerDown,
                 FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), 0});
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseHeld && event.motion.which != SDL_TOUCH_MOUSEID)
        {
            events.push_back(
                {InputKind::PointerDrag,
                 FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)), 0});
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (mouseHeld && event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
        {
            mouseHeld = false;
            events.push_back(
                {InputKind::PointerUp,
                 FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)), 0});
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        int width = 0;
        int height = 0;
        ScreenSize(width, height);
        // Touch positions come as fractions of the window.
        const Vector3 position{event.tfinger.x * static_cast<float>(width),
                               (1.0f - event.tfinger.y) * static_cast<float>(height), 0.0f};
        const int id = FingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (id < 0)
        {
            break;
        }
        const InputKind kind = event.type == SDL_FINGERDOWN ? InputKind::PointerDown
                               : event.type == SDL_FINGERUP ? InputKind::PointerUp
                                                            : InputKind::PointerDrag;
        events.push_back({kind, position, id});
        if (event.type == SDL_FINGERUP)
        {
            fingers.erase(event.tfinger.fingerId);
        }
        break;
    }
    case SDL_DROPFILE:
        // SDL hands over the path's ownership.
        if (event.drop.file != nullptr)
        {
            Input::DropFile(event.drop.file);
            SDL_free(event.drop.file);
        }
        break;
    default:
        break;
    }
}

void DesktopBackend::PollInput(std::int64_t frame, std::vector<InputEvent>& events)
{
    (void)frame;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1)
    {
        Translate(event, events);
    }
}

void DesktopBackend::WaitInBackground(int timeoutMs)
{
    Engine* engine = Engine::current();
    std::vector<InputEvent> dropped;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) != 1)
    {
        return;
    }
    do
    {
        Translate(event, dropped);
        if (engine == nullptr || !engine->paused() || engine->quitRequested())
        {
            break;
        }
    } while (SDL_PollEvent(&event) == 1);
    // The mouse was not held for the game while it was away.
    mouseHeld = false;
}

bool DesktopBackend::SaveScreenshot(const std::filesystem::path& path)
{
    int width = 0;
    int height = 0;
    ScreenSize(width, height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    std::string error;
    if (SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0)
    {
        error = SDL_GetError();
    }
    else if (WritePngFile(path, width, height, pixels, error))
    {
        return true;
    }
    Log::Error("DesktopBackend: screenshot not saved: " + error);
    return false;
}

void DesktopBackend::DrawScaled(const Scene& scene)
{
    const float factor = RenderSettings::resolutionScalingFixedDPIFactor();
    int width = 0;
    int height = 0;
    ScreenSize(width, height);
    const int scaledWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * factor)));
    const int scaledHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * factor)));
    if (scaledWidth >= width && scaledHeight >= height)
    {
        drawer->Draw(scene);
        return;
    }
    if (scaledBuffer == nullptr || bufferWidth != scaledWidth || bufferHeight != scaledHeight)
    {
        if (scaledBuffer != nullptr)
        {
            SDL_DestroyTexture(scaledBuffer);
        }
        scaledBuffer = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         scaledWidth, scaledHeight);
        bufferWidth = scaledWidth;
        bufferHeight = scaledHeight;
    }
    // The frame at the scaled size (the renderer's output is the buffer
    // while it is the target), stretched over the window.
    if (scaledBuffer == nullptr || SDL_SetRenderTarget(sdlRenderer, scaledBuffer) != 0)
    {
        drawer->Draw(scene);
        return;
    }
    drawer->Draw(scene);
    SDL_SetRenderTarget(sdlRenderer, nullptr);
    SDL_RenderCopy(sdlRenderer, scaledBuffer, nullptr, nullptr);
}

void DesktopBackend::EndFrame()
{
    Engine* engine = Engine::current();
    if (engine != nullptr)
    {
        DrawScaled(engine->scene());
    }
    if (config.screenshotFrame > 0 && Time::frameCount() == config.screenshotFrame)
    {
        SaveScreenshot(config.screenshotPath);
        if (engine != nullptr)
        {
            engine->Quit();
        }
    }
    SDL_RenderPresent(sdlRenderer);
}

} // namespace Platform

#pragma once
// DesktopBackend: the engine on a desktop machine, in an SDL2 window.
//
//   Platform::Engine engine(std::make_unique<Platform::DesktopBackend>());
//
// The window is made with the backend (DesktopError when there is no
// display, SDL would only draw off the screen without being asked to (by
// the settings or SDL_VIDEODRIVER), or
// SDL refuses the window): resizable, portrait by default, as the game is
// laid out for a phone held upright. The screen's size and dots per inch
// (Screen.h) are set from it at once.
//
// It draws with SDL's accelerated renderer where the machine has a graphics
// device (a player's desktop), else with SDL's software renderer, which is
// also taken over an OpenGL that runs on the processor (Mesa's llvmpipe: a
// virtual display such as Xvfb, a virtual machine). SDL's "offscreen" video
// driver offers OpenGL through EGL (that same llvmpipe on a machine without
// a device) and the software renderer, its "dummy" driver the software
// renderer only; tests ask for the software renderer.
//
// Each frame:
// - BeginFrame paces the frame (FramePacer.h) and returns its real length
//   (or, with a fixed frame time set, returns that at once, unpaced); the
//   vertical-sync setting is handed to the renderer when it changes,
//   and the screen's size (Screen.h) follows the window's drawing surface.
// - PollInput turns the window's events into the engine's: the left mouse
//   button and touches become pointer down, drag (while held) and up events
//   in screen pixels (y up from the bottom edge, as Camera.h counts), the
//   mouse as pointer 0 and each finger as the lowest free id from 0; Escape,
//   the Android back key and the mouse's back button are the back key.
//   Minimising the window pauses
//   the application and restoring it resumes (Engine::SetPaused); closing
//   it quits (Engine::Quit, so the game saves in its quit hooks).
// - EndFrame draws the running scene (SceneRenderer.h) and presents it,
//   below full resolution when RenderSettings' scaling factor is under 1
//   (drawn at that fraction of the window's pixels, then stretched). At
//   the screenshot frame, when one is set, the picture is first saved as a
//   PNG file and the run then quits.
//
// Main thread only. One desktop backend at a time: it starts SDL's video
// and ends it when destroyed.
#include "platform/desktop/FramePacer.h"
#include "platform/scene/Backend.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace Platform
{

class DesktopError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct DesktopSettings
{
    int width = 540;
    int height = 960;
    std::string title = "Tempo Trail";
    // SDL's video driver ("offscreen" for tests); empty: SDL's own choice.
    std::string videoDriver;
    // SDL's software renderer in place of the accelerated one, even where
    // the machine has a graphics device (tests compare its pixels).
    bool softwareRenderer = false;
    // Frame at which to save the window's picture to screenshotPath and
    // quit; 0: never.
    std::int64_t screenshotFrame = 0;
    std::filesystem::path screenshotPath;
    // Seconds every frame lasts, returned without waiting, so a test steps
    // the window frame by frame as the headless backend does
    // (HeadlessBackend::kFrameTime); 0: real, paced frame times.
    float fixedFrameTime = 0.0f;
};

class RendererFrameSource;
class Scene;
class SceneRenderer;

class DesktopBackend : public Backend
{
public:
    explicit DesktopBackend(DesktopSettings settings = {});
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;
    ~DesktopBackend() override;

    // True when the machine has a display a window can open on.
    static bool DisplayAvailable();

    SDL_Window* window() const { return sdlWindow; }
    SDL_Renderer* renderer() const { return sdlRenderer; }
    // SDL's name of the renderer the window draws with ("software",
    // "opengl", ...).
    std::string rendererName() const;
    const DesktopSettings& settings() const { return config; }
    // The drawing surface's size in pixels (the pointer events' screen).
    void ScreenSize(int& width, int& height) const;

    // Saves what the renderer holds now as a PNG file; false (logged) on
    // failure.
    bool SaveScreenshot(const std::filesystem::path& path);

    // While the application is in the background (the engine paused by a
    // minimised window): waits up to timeoutMs for the window's events and
    // handles them as PollInput does, dropping the pointer's and the keys'
    // (nothing reaches a game that is not on screen), so that the restore
    // resumes the engine without a frame run. Returns at the first event
    // that resumes or quits, or at the time-out.
    void WaitInBackground(int timeoutMs);

    void Start() override;
    float BeginFrame(int targetFrameRate, int vSyncCount) override;
    void PollInput(std::int64_t frame, std::vector<InputEvent>& events) override;
    void EndFrame() override;

private:
    // The one place the window's renderer is chosen: SDL's accelerated one
    // where the machine has a graphics device, else (and when softwareOnly)
    // SDL's software one, also in place of an OpenGL that only emulates a
    // device on the processor, which draws this game slower.
    static SDL_Renderer* CreateWindowRenderer(SDL_Window* window, bool softwareOnly);
    void Translate(const SDL_Event& event, std::vector<InputEvent>& events);
    Vector3 FromWindow(float x, float y) const;
    int FingerId(std::int64_t finger, bool add);

    DesktopSettings config;
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SceneRenderer> drawer;
    // What ScreenCapture reads while this backend runs.
    std::unique_ptr<RendererFrameSource> frames;
    // The frame drawn below full resolution (RenderSettings), then stretched.
    SDL_Texture* scaledBuffer = nullptr;
    int bufferWidth = 0;
    int bufferHeight = 0;
    void DrawScaled(const Scene& scene);
    FramePacer pacer;
    int appliedVSync = -1;
    bool mouseHeld = false;
    // Live fingers by SDL's id, to the pointer ids handed out.
    std::map<std::int64_t, int> fingers;
};

} // namespace Platform

// The mouse in a window is the player's finger: a drag pushed as SDL events
// into the desktop backend (drawn off the screen) steers the player exactly
// as the same drag scripted as touches on the headless backend does.
#include "app/PlayRun.h"
#include "gameplay/TouchPanelEventScript.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/math/Random.h"
#include "platform/scene/Time.h"
#include "platform/ui/Screen.h"
#include "tests/support/AudioClips.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr std::uint32_t kSeed = 1;

// One mouse event, in window points (y down from the top edge), on a frame
// counted from the first frame of Ready.
struct Gesture
{
    int frame = 0;
    Uint32 type = SDL_MOUSEMOTION;
    int x = 0;
    int y = 0;
};

// Press in the middle to start the run and slide right (twice in one
// frame), then left past the start; let go, and press again elsewhere to
// steer afresh from where the first drag left the player.
const std::vector<Gesture> kDrag = {
    {0, SDL_MOUSEBUTTONDOWN, 270, 480}, {3, SDL_MOUSEMOTION, 290, 470},      {4, SDL_MOUSEMOTION, 300, 465},
    {4, SDL_MOUSEMOTION, 310, 460},     {8, SDL_MOUSEMOTION, 260, 500},      {12, SDL_MOUSEMOTION, 230, 520},
    {20, SDL_MOUSEBUTTONUP, 230, 520},  {30, SDL_MOUSEBUTTONDOWN, 400, 300}, {32, SDL_MOUSEMOTION, 390, 310},
    {34, SDL_MOUSEMOTION, 380, 320},    {36, SDL_MOUSEMOTION, 410, 330},     {38, SDL_MOUSEMOTION, 420, 340},
    {45, SDL_MOUSEBUTTONUP, 420, 340},
};
// Frames run after the drag's last event, for the player to settle.
constexpr int kSettle = 30;

std::vector<NoteData> Song()
{
    std::vector<NoteData> notes;
    const NoteType pattern[] = {NoteType::X2S, NoteType::X2, NoteType::X2, NoteType::X2E};
    for (int i = 0; i < 16; ++i)
    {
        NoteData note;
        note.atTime = 1.0f + 0.5f * static_cast<float>(i);
        note.noteType = pattern[i % 4];
        notes.push_back(note);
    }
    return notes;
}

// One frame of the steering: the state, the touch panel's events of the
// frame, the drag controller and the player.
struct Steering
{
    std::int64_t frame = 0;
    GameState state = GameState::None;
    std::string panel;
    float x = 0.0f;
    float targetX = 0.0f;
    float beginX = 0.0f;
    float playerBeginX = 0.0f;
    bool dragging = false;
    Platform::Vector3 character = Platform::Vector3::Zero();
    PlayerState player = PlayerState::NONE;

    bool operator==(const Steering&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Steering& s)
{
    const auto precision = out.precision(9);
    out << "frame " << s.frame << " state " << static_cast<int>(s.state) << " panel [" << s.panel << " ] x "
        << s.x << " target " << s.targetX << " anchor " << s.beginX << '/' << s.playerBeginX << " dragging "
        << s.dragging << " character " << s.character.x << ',' << s.character.y << ',' << s.character.z
        << " player " << static_cast<int>(s.player);
    out.precision(precision);
    return out;
}

using Trace = std::vector<Steering>;

// Hands a gesture to the backend for the coming frame.
using Feed = std::function<void(std::int64_t frame, const Gesture& gesture)>;

// Runs the song on the backend, feeding the drag from the first frame of
// Ready on, and traces the steering frame by frame.
Trace SteeringTrace(std::unique_ptr<Platform::Backend> backend, const Feed& feed)
{
    Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
    Trace trace;
    {
        PlayRun run(PlayOptions{}, std::move(backend));
        // The window seeds from the clock; both runs take the headless seed.
        Platform::Random::InitState(kSeed);
        std::ostringstream panel;
        panel.precision(9);
        const auto listen = [&panel](Platform::Event<Platform::Vector3>& event, const char* name)
        {
            return event.Add([&panel, name](Platform::Vector3 p)
                             { panel << ' ' << name << '(' << p.x << ',' << p.y << ',' << p.z << ')'; });
        };
        const Platform::EventId begin = listen(TouchPanelEventScript::OnDragBeginHandle, "begin");
        const Platform::EventId drag = listen(TouchPanelEventScript::OnDragHandle, "drag");
        const Platform::EventId end = listen(TouchPanelEventScript::OnDragEndHandle, "end");
        run.onFrame = [&]
        {
            const GameplayScene& made = run.scene();
            trace.push_back({Platform::Time::frameCount(), GameStateManager::CurrentState(), panel.str(),
                             made.drag->LocalX(), made.drag->dragTargetX, made.drag->dragBeginX,
                             made.drag->dragPlayerBeginX, made.drag->isDragging,
                             made.character->transform().position(), made.player->GetPlayerState()});
            panel.str("");
        };
        run.Start();
        run.StartSong(Song(), TestSupport::LevelClip(0.1f, 48000, 48000 * 12, 1, "song"));
        std::int64_t ready = -1;
        const int length = kDrag.back().frame + kSettle;
        while (ready < 0 || Platform::Time::frameCount() < ready + length)
        {
            const std::int64_t next = Platform::Time::frameCount() + 1;
            if (ready < 0 && GameStateManager::CurrentState() == GameState::Ready)
            {
                ready = next;
            }
            for (const Gesture& gesture : kDrag)
            {
                if (ready >= 0 && ready + gesture.frame == next)
                {
                    feed(next, gesture);
                }
            }
            run.Step();
            if (ready < 0 && next > 600)
            {
                ADD_FAILURE() << "the run never became ready";
                break;
            }
        }
        TouchPanelEventScript::OnDragBeginHandle.Remove(begin);
        TouchPanelEventScript::OnDragHandle.Remove(drag);
        TouchPanelEventScript::OnDragEndHandle.Remove(end);
        run.Quit();
    }
    Platform::Audio::SetDevice(nullptr);
    return trace;
}

Trace ScriptedTouchTrace()
{
    // The window's drawing surface, so touches land where the mouse does.
    Platform::Screen::SetSize(kWidth, kHeight);
    auto backend = std::make_unique<Platform::HeadlessBackend>(kSeed);
    Platform::HeadlessBackend& script = *backend;
    return SteeringTrace(std::move(backend),
                         [&script](std::int64_t frame, const Gesture& gesture)
                         {
                             // Screen y counts up from the bottom edge.
                             const Platform::Vector3 at(static_cast<float>(gesture.x),
                                                        static_cast<float>(kHeight - gesture.y), 0.0f);
                             if (gesture.type == SDL_MOUSEBUTTONDOWN)
                             {
                                 script.AddPointerDown(frame, at);
                             }
                             else if (gesture.type == SDL_MOUSEBUTTONUP)
                             {
                                 script.AddPointerUp(frame, at);
                             }
                             else
                             {
                                 script.AddPointerDrag(frame, at);
                             }
                         });
}

Trace MouseTrace()
{
    Platform::DesktopSettings settings;
    settings.videoDriver = "offscreen";
    settings.softwareRenderer = true;
    settings.fixedFrameTime = Platform::HeadlessBackend::kFrameTime;
    return SteeringTrace(std::make_unique<Platform::DesktopBackend>(settings),
                         [](std::int64_t, const Gesture& gesture)
                         {
                             SDL_Event event{};
                             event.type = gesture.type;
                             if (gesture.type == SDL_MOUSEMOTION)
                             {
                                 event.motion.x = gesture.x;
                                 event.motion.y = gesture.y;
                                 event.motion.state = SDL_BUTTON_LMASK;
                             }
                             else
                             {
                                 event.button.button = SDL_BUTTON_LEFT;
                                 event.button.x = gesture.x;
                                 event.button.y = gesture.y;
                             }
                             SDL_PushEvent(&event);
                         });
}

} // namespace

TEST(MouseSteering, AMouseDragSteersThePlayerExactlyAsAScriptedTouch)
{
    const Trace scripted = ScriptedTouchTrace();
    const Trace played = MouseTrace();
    Platform::Screen::Reset();

    // The scripted drag does steer: the press starts the run, and the
    // player goes right of where it started, then left of it.
    ASSERT_FALSE(scripted.empty());
    EXPECT_EQ(scripted.back().state, GameState::Play);
    const auto [left, right] = std::minmax_element(
        scripted.begin(), scripted.end(), [](const Steering& a, const Steering& b) { return a.x < b.x; });
    EXPECT_GT(right->x, 0.5f);
    EXPECT_LT(left->x, -0.5f);
    EXPECT_FALSE(scripted.back().dragging);

    const std::size_t common = std::min(scripted.size(), played.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        if (!(played[i] == scripted[i]))
        {
            ADD_FAILURE() << "the mouse steers otherwise from line " << i << "\n mouse: " << played[i]
                          << "\n touch: " << scripted[i];
            break;
        }
    }
    EXPECT_EQ(played.size(), scripted.size());
}

// tempotrail: runs the game, in a window when the machine has a display,
// otherwise (or with --headless) on the headless engine.
#include "app/AnalyseCommand.h"
#include "app/Backends.h"
#include "app/PlayCommand.h"
#include "app/scene/GameScene.h"
#include "app/scene/StartupWatch.h"
#include "data/SkinDatas.h"
#include "data/StageDatas.h"
#include "gameplay/GameState.h"
#include "gameplay/GameStateManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/SdlAudioDevice.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "ui/UIToast.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace
{

// A start-up that has not settled after a minute of game time is a failure,
// not a hang.
constexpr int kMaxFrames = 60 * 60;

void PrintHelp()
{
    std::puts("Usage: tempotrail [options]\n"
              "       tempotrail [options] analyse AUDIO [-o OUT.mid]\n"
              "       tempotrail [options] play [--stage ID] [--player auto|lazy] [--seed N]\n"
              "                                 [--headless] [--screenshot FRAME FILE.png]\n"
              "\n"
              "Tempo Trail: a music-rhythm game. Runs the game, in a window when the machine\n"
              "has a display (until the window is closed), otherwise on the headless engine\n"
              "until start-up has settled (the main screen's Idle, a popup waiting for an\n"
              "answer, or the first run ended), and prints each game-state change.\n"
              "\n"
              "  --data-dir DIR   the persistent data folder (default: $XDG_DATA_HOME/tempotrail)\n"
              "  --assets DIR     the built-in resources folder (default: assets next to the program)\n"
              "  analyse AUDIO    make notes from an audio file and write them as a MIDI file\n"
              "                   (to OUT.mid, or as the audio's name in the data folder)\n"
              "  --headless       run on the headless engine even with a display\n"
              "  --screenshot FRAME FILE.png\n"
              "                   in the window, save what it showed at that frame and end\n"
              "  play             play a built-in stage and print the result: in the window\n"
              "                   with the mouse, or headless with a steering player; the\n"
              "                   progress is saved when it ends (exit 3 when it cannot be,\n"
              "                   with the reason)\n"
              "  --help           show this text\n"
              "  --version        show the version");
}

// The problem goes to stderr and the help to stdout. The code 2 sets bad arguments apart from the
// 1 that Run returns when start-up does not settle.
int UsageError(const std::string& problem)
{
    std::fprintf(stderr, "tempotrail: %s\n\n", problem.c_str());
    PrintHelp();
    return 2;
}

// Subscribes the printers, builds and loads the scene, then steps until the window is closed or,
// headless, until start-up settles or runs out of frames. Each way out quits the engine first and
// unsubscribes second, so changes made while quitting are still printed.
int Run(const BackendOptions& options)
{
    BackendChoice machine = MakeBackend(options);
    // Copied out before the backend is moved into the engine, as the flag decides the rest of this
    // function.
    const bool windowed = machine.windowed;
    NoteScreenshotWithoutWindow(options, windowed);
    Platform::Engine engine(std::move(machine.backend));
    // The printers are added before the scene is built and loaded, so the first changes are
    // printed too.
    const Platform::EventId printer = GameStateManager::OnStateChanged.Add(
        [](GameState current, GameState last)
        {
            std::printf("State: %s -> %s\n", GameStateName(last).c_str(), GameStateName(current).c_str());
            // Output to a pipe is normally buffered in blocks; flushing lets a waiting script see
            // each line at once.
            std::fflush(stdout);
        });
    // The stage the list centres, the character chosen and each toast, so
    // a script that drives the window can wait for what the player sees.
    const Platform::EventId stagePrinter = StageDatas::OnChanged.Add(
        [](const auto& stage, const auto&)
        {
            // No current stage prints an empty name, as a null string must not reach printf.
            std::printf("Stage: %s\n", stage ? stage->id.c_str() : "");
            std::fflush(stdout);
        });
    const Platform::EventId characterPrinter = CharacterDatas::OnChanged.Add(
        [](const auto& character, const auto&)
        {
            std::printf("Character: %s\n", character ? character->id.c_str() : "");
            std::fflush(stdout);
        });
    const Platform::EventId toastPrinter = UIToast::OnShown.Add(
        [](const std::string& text, ToastType)
        {
            std::printf("Toast: %s\n", text.c_str());
            std::fflush(stdout);
        });
    // Holds the ids by reference, so it may only be called while Run is still active.
    const auto unsubscribe = [&]
    {
        GameStateManager::OnStateChanged.Remove(printer);
        StageDatas::OnChanged.Remove(stagePrinter);
        CharacterDatas::OnChanged.Remove(characterPrinter);
        UIToast::OnShown.Remove(toastPrinter);
    };
    if (!windowed)
    {
        GameScene::FollowFrameClock();
    }
    GameScene::Build(engine.scene());
    StartupWatch watch;
    engine.Load();
    if (windowed)
    {
        // A window runs until it is closed (or its screenshot is taken).
        while (!engine.quitRequested())
        {
            engine.Step();
        }
        // The game's quit: the profile and the notifications are saved.
        engine.Quit();
        unsubscribe();
        return 0;
    }
    while (true)
    {
        // Checked before the frame limit, so a start-up that settles exactly on the last allowed
        // frame still counts as a success.
        if (const std::optional<std::string> settled = watch.Settled())
        {
            // The cast matches the format on platforms where the 64-bit frame count is not a long
            // long.
            std::printf("Settled in %s after %lld frames\n", settled->c_str(),
                        static_cast<long long>(Platform::Time::frameCount()));
            break;
        }
        // At 60 frames a second the 3600 frames make one minute.
        if (Platform::Time::frameCount() >= kMaxFrames)
        {
            std::fprintf(stderr, "tempotrail: start-up did not settle in %d frames (the state is %s)\n",
                         kMaxFrames, GameStateName(GameStateManager::CurrentState()).c_str());
            // The failing path quits the engine as well, so components get the same shutdown as
            // after a success.
            engine.Quit();
            unsubscribe();
            return 1;
        }
        engine.Step();
    }
    engine.Quit();
    unsubscribe();
    return 0;
}

} // namespace

// Reads the arguments from left to right, acting on each as it comes. Global options must
// therefore stand before analyse or play, which take over everything after their own name, and an
// error ahead of --help is reported instead of the help.
int main(int argc, char** argv)
{
    BackendOptions options;
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (std::strcmp(arg, "analyse") == 0)
        {
            // The backend options are not passed on; a data or assets folder given earlier still
            // applies, because it was set globally.
            return RunAnalyse(argc - i - 1, argv + i + 1);
        }
        if (std::strcmp(arg, "play") == 0)
        {
            // In "tempotrail --data-dir d play --seed 4" the word play is argument 3 of 6, so 6 -
            // 3 - 1 = 2 arguments are handed over: --seed and 4.
            return RunPlay(argc - i - 1, argv + i + 1, options);
        }
        if (std::strcmp(arg, "--help") == 0)
        {
            PrintHelp();
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0)
        {
            std::printf("tempotrail %s\n", TT_VERSION);
            return 0;
        }
        if (std::strcmp(arg, "--headless") == 0)
        {
            options.headless = true;
            continue;
        }
        if (std::strcmp(arg, "--screenshot") == 0)
        {
            // Both values must exist: "--screenshot 30" alone has i = 1 and argc = 3, and 1 + 2
            // reaches the end, so it is refused.
            if (i + 2 >= argc)
            {
                return UsageError("--screenshot needs a frame number and a file name");
            }
            char* end = nullptr;
            options.screenshotFrame = std::strtoll(argv[i + 1], &end, 10);
            // An unmoved end pointer means no digits were found, and a character left over means
            // trailing text such as "30x". Zero and negative frames are refused too.
            if (end == argv[i + 1] || *end != '\0' || options.screenshotFrame < 1)
            {
                return UsageError(std::string("--screenshot needs a frame number from 1, not '") +
                                  argv[i + 1] + "'");
            }
            options.screenshotPath = argv[i + 2];
            // Skips the two values; the loop's own increment then moves to the next option.
            i += 2;
            continue;
        }
        if (std::strcmp(arg, "--data-dir") == 0 || std::strcmp(arg, "--assets") == 0)
        {
            if (i + 1 >= argc)
            {
                return UsageError(std::string(arg) + " needs a folder");
            }
            if (std::strcmp(arg, "--data-dir") == 0)
            {
                // The increment consumes the folder name, so it is not read as an option in the
                // next round.
                Platform::DataFolder::SetPath(argv[++i]);
            }
            else
            {
                Platform::Resources::SetRoot(argv[++i]);
            }
            continue;
        }
        // Reached by anything not matched above, including a stray word without dashes.
        return UsageError(std::string("unknown option '") + arg + "'");
    }
    // The engine is local to Run, so it has been destroyed by the time the sound device is closed
    // below; the code is kept to be returned after that.
    const int code = Run(options);
    // The sound output closes before exit, and with it the last of SDL.
    Platform::Audio::SetDevice(nullptr);
    return code;
}

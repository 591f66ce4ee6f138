#include "app/PlayCommand.h"

#include "app/PlayFlow.h"
#include "app/PlayRun.h"
#include "data/DataManager.h"
#include "gameplay/GameStateManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/scene/Time.h"
#include "ui/PopupMes.h"
#include "ui/UIToast.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

void DrawProgress(float progress)
{
    constexpr int width = 40;
    const float clamped = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
    const int filled = static_cast<int>(clamped * static_cast<float>(width));
    std::string bar(static_cast<std::size_t>(width), '-');
    for (int i = 0; i < filled; ++i)
    {
        bar[static_cast<std::size_t>(i)] = '#';
    }
    std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), static_cast<int>(clamped * 100.0f));
    std::fflush(stderr);
}

int Play(const PlayOptions& options, const std::string& stageId, const BackendOptions& machine);

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "tempotrail play: %s\n", problem.c_str());
    std::fputs("usage: tempotrail play [--stage ID] [--player auto|lazy] [--seed N] [--headless]\n"
               "                       [--screenshot FRAME FILE.png]\n",
               stderr);
    return 2;
}

// A terminal line stays readable whatever a file held (a stage id of
// megabytes, say): long texts keep their start and say how long they were.
std::string Shorten(const std::string& text, std::size_t limit = 300)
{
    if (text.size() <= limit)
    {
        return text;
    }
    // The cut never splits a letter of several bytes.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    {
        --cut;
    }
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " characters)";
}

// A popup's or toast's text on one line: its line breaks and runs of
// spaces become one space.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text)
    {
        const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!space)
        {
            line += c;
        }
        else if (!line.empty() && line.back() != ' ')
        {
            line += ' ';
        }
    }
    while (!line.empty() && line.back() == ' ')
    {
        line.pop_back();
    }
    return Shorten(line);
}

} // namespace

void NoteScreenshotWithoutWindow(const BackendOptions& options, bool windowed)
{
    if (!windowed && options.screenshotFrame > 0)
    {
        std::fputs("tempotrail: --screenshot is for a window; this run is headless, so no picture is saved\n",
                   stderr);
    }
}

int RunPlay(int argc, char** args, BackendOptions machine)
{
    PlayOptions options;
    options.prepareStages = true;
    std::string stageId;
    for (int i = 0; i < argc; ++i)
    {
        const std::string arg = args[i];
        if (arg == "--headless")
        {
            machine.headless = true;
            continue;
        }
        if (arg == "--screenshot")
        {
            if (i + 2 >= argc)
            {
                return Usage("--screenshot needs a frame number and a file name");
            }
            const std::string frame = args[i + 1];
            const auto [end, error] =
                std::from_chars(frame.data(), frame.data() + frame.size(), machine.screenshotFrame);
            if (error != std::errc{} || end != frame.data() + frame.size() || machine.screenshotFrame < 1)
            {
                return Usage("--screenshot needs a frame number from 1, not '" + Shorten(frame) + "'");
            }
            machine.screenshotPath = args[i + 2];
            i += 2;
            continue;
        }
        if (arg != "--stage" && arg != "--player" && arg != "--seed")
        {
            return Usage("unknown option '" + Shorten(arg) + "'");
        }
        if (i + 1 >= argc)
        {
            return Usage(arg + " needs a value");
        }
        const std::string value = args[++i];
        if (arg == "--stage")
        {
            stageId = value;
        }
        else if (arg == "--player")
        {
            if (value != "auto" && value != "lazy")
            {
                return Usage("--player is auto or lazy, not '" + Shorten(value) + "'");
            }
            options.player = value == "auto" ? PlayerKind::Auto : PlayerKind::Lazy;
        }
        else
        {
            // The seed is 32 bits: a larger or negative number would wrap
            // into another seed without a word.
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), options.seed);
            if (error != std::errc{} || end != value.data() + value.size())
            {
                return Usage("--seed is a whole number from 0 to 4294967295, not '" + Shorten(value) + "'");
            }
        }
    }

    // The game's information log would bury the progress bar and the result.
    const Platform::Log::Sink previous = Platform::Log::SetSink(
        [](Platform::LogLevel level, const std::string& message)
        {
            if (level != Platform::LogLevel::Info)
            {
                std::fprintf(stderr, "[%s] %s\n", std::string(Platform::LogLevelName(level)).c_str(),
                             Shorten(message).c_str());
            }
        });
    const int code = Play(options, stageId, machine);
    Platform::Log::SetSink(previous);
    return code;
}

namespace
{

// Why a stage of the catalogue holds nothing to play; "" when it may.
std::string Unplayable(const StageData& stage)
{
    if (!stage.publish)
    {
        return "is not published yet: it has no song";
    }
    if (stage.unlockType == UnlockType::Local && !(stage.trackDatas && !stage.trackDatas->empty()))
    {
        return "is the slot for a song of your own, and it holds none";
    }
    return "";
}

// The game's popups and error or notice toasts, which no one sees on a
// headless run, go to the terminal too while this lives (in a window as
// well: the reason a stage could not be played stays on the terminal).
class MessagesToTerminal
{
public:
    MessagesToTerminal()
        : popups(PopupMes::OnShown.Add(
              [](const std::string& title, const std::string& message)
              { std::fprintf(stderr, "tempotrail: %s\n", OneLine(title + " " + message).c_str()); })),
          toasts(UIToast::OnShown.Add(
              [](const std::string& message, ToastType type)
              {
                  if (type == ToastType::Error || type == ToastType::Notification)
                  {
                      std::fprintf(stderr, "tempotrail: %s\n", OneLine(message).c_str());
                  }
              }))
    {
    }
    ~MessagesToTerminal()
    {
        PopupMes::OnShown.Remove(popups);
        UIToast::OnShown.Remove(toasts);
    }
    MessagesToTerminal(const MessagesToTerminal&) = delete;
    MessagesToTerminal& operator=(const MessagesToTerminal&) = delete;

private:
    Platform::EventId popups;
    Platform::EventId toasts;
};

int Play(const PlayOptions& options, const std::string& stageId, const BackendOptions& machine)
{
    BackendChoice chosen = MakeBackend(machine);
    const bool windowed = chosen.windowed;
    NoteScreenshotWithoutWindow(machine, windowed);
    if (!windowed)
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
    }
    const MessagesToTerminal messages;
    // Headless, the flow keeps its own seeded backend with the steering player.
    PlayFlow flow = windowed ? PlayFlow(options, std::move(chosen.backend)) : PlayFlow(options);
    flow.Start();
    // The quit saves the profile; a save that failed turns a success into 3.
    const auto quit = [&flow](int code)
    {
        flow.Quit();
        Platform::Audio::SetDevice(nullptr);
        const std::string& notSaved = DataManager::LastSaveError();
        if (!notSaved.empty())
        {
            std::fprintf(stderr, "tempotrail: the progress was NOT saved: %s\n", Shorten(notSaved).c_str());
            return code == 0 ? 3 : code;
        }
        return code;
    };
    // Start-up loads the saved game and the catalogues first.
    if (!flow.WaitForData())
    {
        if (windowed && flow.engine().quitRequested())
        {
            std::printf("Stopped\n");
            return quit(0);
        }
        std::fputs("tempotrail: start-up did not load the game data\n", stderr);
        return quit(1);
    }
    const auto stages = DataManager::StageDatas();
    const auto stage = !stages ? nullptr : stageId.empty() ? stages->Current() : stages->FindId(stageId);
    if (!stages)
    {
        std::fputs("tempotrail: there is no stage catalogue (data/stages.json could not be read)\n", stderr);
        return quit(1);
    }
    if (!stage)
    {
        std::fprintf(stderr, "tempotrail: no stage '%s' in the catalogue\n", Shorten(stageId, 60).c_str());
        return quit(1);
    }
    const std::string unplayable = Unplayable(*stage);
    if (!unplayable.empty())
    {
        std::fprintf(stderr, "tempotrail: the stage '%s' %s\n", Shorten(stage->id, 60).c_str(),
                     unplayable.c_str());
        return quit(1);
    }
    flow.Play(stage);
    std::printf("Playing %s (%s)\n", Shorten(stage->Name(), 60).c_str(), Shorten(stage->id, 60).c_str());
    std::fflush(stdout);
    const bool terminal = isatty(fileno(stderr)) != 0;
    int shown = -1;
    flow.onFrame = [&]
    {
        const int percent = static_cast<int>(flow.SongProgress() * 100.0f);
        if (terminal && percent != shown)
        {
            shown = percent;
            DrawProgress(flow.SongProgress());
        }
    };
    while (!flow.Finished())
    {
        flow.Step();
    }
    if (terminal)
    {
        std::fputc('\n', stderr);
    }
    const PlayResult result = flow.Result();
    if (!result.completed && !result.lost)
    {
        // The same words in a window and headless: only the player stops a
        // run that could be played (closing the window, or leaving the run
        // through the pause menu).
        if (!flow.RunStarted() && GameStateManager::CurrentState() == GameState::Idle)
        {
            std::fprintf(stderr, "tempotrail: the stage '%s' could not be played\n",
                         Shorten(stage->id, 60).c_str());
            return quit(1);
        }
        if (windowed)
        {
            std::printf("Stopped\n");
            return quit(0);
        }
        std::fprintf(stderr, "tempotrail: the run did not end within %lld frames\n",
                     static_cast<long long>(Platform::Time::frameCount()));
        return quit(1);
    }
    std::printf("%s\n", result.completed ? "Completed" : "Lost");
    std::printf("Score:     %d\n", result.score);
    std::printf("Stars:     %d\n", result.stars);
    std::printf("Accuracy:  %d%% (%s)\n", result.accuracy, result.rank.c_str());
    std::printf("Perfects:  %d\n", result.perfects);
    std::printf("Best combo: %d\n", result.bestCombo);
    std::printf("Time:      %.1f s (%lld frames)\n", result.seconds, static_cast<long long>(result.frames));
    std::fflush(stdout);
    return quit(0);
}

} // namespace

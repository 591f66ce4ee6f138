#include "app/PlayCommand.h"

#include "app/PlayRun.h"
#include "data/DataManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Log.h"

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

int Usage()
{
    std::fputs("usage: tempotrail play [--stage ID] [--player auto|lazy] [--seed N] [--headless]\n"
               "                       [--screenshot FRAME FILE.png]\n",
               stderr);
    return 2;
}

} // namespace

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
                return Usage();
            }
            char* end = nullptr;
            machine.screenshotFrame = std::strtoll(args[i + 1], &end, 10);
            if (end == args[i + 1] || *end != '\0' || machine.screenshotFrame < 1)
            {
                return Usage();
            }
            machine.screenshotPath = args[i + 2];
            i += 2;
            continue;
        }
        if (i + 1 >= argc)
        {
            return Usage();
        }
        const std::string value = args[++i];
        if (arg == "--stage")
        {
            stageId = value;
        }
        else if (arg == "--player" && (value == "auto" || value == "lazy"))
        {
            options.player = value == "auto" ? PlayerKind::Auto : PlayerKind::Lazy;
        }
        else if (arg == "--seed")
        {
            char* end = nullptr;
            const unsigned long seed = std::strtoul(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0')
            {
                return Usage();
            }
            options.seed = static_cast<std::uint32_t>(seed);
        }
        else
        {
            return Usage();
        }
    }

    // The game's information log would bury the progress bar and the result.
    const Platform::Log::Sink previous = Platform::Log::SetSink(
        [](Platform::LogLevel level, const std::string& message)
        {
            if (level != Platform::LogLevel::Info)
            {
                std::fprintf(stderr, "[%s] %s\n", std::string(Platform::LogLevelName(level)).c_str(),
                             message.c_str());
            }
        });
    const int code = Play(options, stageId, machine);
    Platform::Log::SetSink(previous);
    return code;
}

namespace
{

int Play(const PlayOptions& options, const std::string& stageId, const BackendOptions& machine)
{
    BackendChoice chosen = MakeBackend(machine);
    const bool windowed = chosen.windowed;
    if (!windowed)
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
    }
    // Headless, the run keeps its own seeded backend with the auto player.
    PlayRun run = windowed ? PlayRun(options, std::move(chosen.backend)) : PlayRun(options);
    run.Start();
    if (!run.StartStage(stageId))
    {
        std::fprintf(stderr, "tempotrail: no stage '%s' in the catalogue\n", stageId.c_str());
        run.Quit();
        return 1;
    }
    const auto stage = DataManager::CurrentStage();
    std::printf("Playing %s (%s)\n", stage->Name().c_str(), stage->id.c_str());
    std::fflush(stdout);
    const bool terminal = isatty(fileno(stderr)) != 0;
    int shown = -1;
    run.onFrame = [&]
    {
        const int percent = static_cast<int>(run.SongProgress() * 100.0f);
        if (terminal && percent != shown)
        {
            shown = percent;
            DrawProgress(run.SongProgress());
        }
    };
    while (!run.Finished())
    {
        run.Step();
    }
    if (terminal)
    {
        std::fputc('\n', stderr);
    }
    const PlayResult result = run.Result();
    run.Quit();
    Platform::Audio::SetDevice(nullptr);
    if (windowed && !result.completed && !result.lost)
    {
        std::printf("Stopped\n");
        return 0;
    }
    if (!result.completed && !result.lost)
    {
        std::fprintf(stderr, "tempotrail: the stage could not be played\n");
        return 1;
    }
    std::printf("%s\n", result.completed ? "Completed" : "Lost");
    std::printf("Score:     %d\n", result.score);
    std::printf("Stars:     %d\n", result.stars);
    std::printf("Accuracy:  %d%% (%s)\n", result.accuracy, result.rank.c_str());
    std::printf("Perfects:  %d\n", result.perfects);
    std::printf("Best combo: %d\n", result.bestCombo);
    std::printf("Time:      %.1f s (%lld frames)\n", result.seconds, static_cast<long long>(result.frames));
    return 0;
}

} // namespace

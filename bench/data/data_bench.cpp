// Saving and loading a large profile through the real record codec and the
// atomic file write: 500 stages, each with statistics and tracks, and full
// skin lists. Times are reported in milliseconds per save and per load.
//
// BM_SaveLargeProfile: DataManager::Save of that profile: the save lists,
// the record codec and the atomic write. Goal: at most 5 ms of CPU (the CPU
// column); the write's disk sync waits without the CPU and shows only in the
// wall time (the Time column).
//
// BM_LoadLargeProfile: DataManager::Load in a fresh process: the built-in
// catalogues, reading and decoding the file, and the merge. Goal: at most
// 5 ms of CPU.
#include "data/DataManager.h"
#include "platform/core/Log.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/io/DataFolder.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

template <typename Catalogue, typename Row>
std::shared_ptr<Catalogue> Skins(const std::string& prefix, int count)
{
    auto catalogue = std::make_shared<Catalogue>();
    for (int i = 0; i < count; ++i)
    {
        auto row = std::make_shared<Row>();
        row->id = prefix + std::to_string(i);
        row->name = prefix + " " + std::to_string(i);
        row->isUnlocked = true;
        row->isSelected = i == 0;
        row->count = i;
        catalogue->list.push_back(row);
    }
    return catalogue;
}

// A scene with one loaded data manager over the large profile, in a private
// data folder.
class LargeProfile
{
public:
    LargeProfile() : engine(std::make_unique<Platform::HeadlessBackend>(1))
    {
        // Every save and load logs its timings; the benchmark reports them instead.
        kept = Platform::Log::SetSink([](Platform::LogLevel, const std::string&) {});
        std::filesystem::create_directories(folder);
        Platform::DataFolder::SetPath(folder);
        DataManager::Clear();
        engine.Load();
        DataManager& manager = *engine.scene().CreateObject("Data").AddComponent<DataManager>();
        manager.loadOnStart = false;
        manager.configData = std::make_shared<ConfigData>();
        manager.stageDatas = std::make_shared<StageDatas>();
        for (int i = 0; i < 500; ++i)
        {
            auto stage = std::make_shared<StageData>();
            stage->id = "stage_" + std::to_string(i);
            stage->name = "Stage number " + std::to_string(i);
            stage->description = "Artist " + std::to_string(i % 37);
            stage->unlockType = i % 2 == 0 ? UnlockType::Coin : UnlockType::Star;
            stage->isUnlocked = true;
            stage->totalPlay = i;
            stage->star = i % 4;
            stage->score = i * 1000;
            stage->arcurate = i % 100;
            stage->totalTimePlay = 5000000000LL + i;
            stage->trackDatas =
                std::vector<TrackData>{{"https://example.invalid/tracks/" + stage->id + ".mp3",
                                        "https://example.invalid/tracks/" + stage->id}};
            manager.stageDatas->list.push_back(stage);
        }
        manager.characterDatas = Skins<CharacterDatas, CharacterData>("character", 40);
        manager.balloonDatas = Skins<BalloonDatas, BalloonData>("balloon", 40);
        manager.themeDatas = Skins<ThemeDatas, ThemeData>("theme", 40);
        DataManager::Load();
    }

    ~LargeProfile()
    {
        DataManager::Clear();
        Platform::DataFolder::SetPath({});
        Platform::Log::SetSink(kept);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    Platform::Engine engine;

private:
    Platform::Log::Sink kept;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tt_data_bench";
};

void BM_SaveLargeProfile(benchmark::State& state)
{
    LargeProfile profile;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DataManager::Save(false));
    }
}
BENCHMARK(BM_SaveLargeProfile)->Unit(benchmark::kMillisecond);

void BM_LoadLargeProfile(benchmark::State& state)
{
    LargeProfile profile;
    DataManager::Save(false);
    for (auto _ : state)
    {
        // A fresh process: the catalogues are built again before the merge.
        DataManager::Clear();
        DataManager::Load();
        benchmark::DoNotOptimize(DataManager::gameData);
    }
}
BENCHMARK(BM_LoadLargeProfile)->Unit(benchmark::kMillisecond);

} // namespace

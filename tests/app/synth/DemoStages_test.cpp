// The built-in stages as a player meets them: every published stage of the
// built-in catalogue is prepared and played as the game does, its road built
// from the demo song's notes by the game's own road generation.
#include "app/PlayRun.h"
#include "data/DataAssets.h"
#include "data/DataManager.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Resources.h"
#include "tests/support/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The stages a player can pick from the built-in catalogue with a song of
// the game's own (the own-song slot has none).
std::vector<std::string> PublishedBuiltInStages()
{
    std::vector<std::string> ids;
    if (const auto stages = DataAssets::LoadStages())
    {
        for (const auto& stage : stages->list)
        {
            if (stage->publish && stage->unlockType != UnlockType::Local)
            {
                ids.push_back(stage->id);
            }
        }
    }
    return ids;
}

struct StageRun
{
    // Road pieces, and those whose candy lies off the centre lane.
    std::size_t pieces = 0;
    std::size_t offCentre = 0;
    PlayResult result;
};

class DemoStagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        Platform::DataFolder::SetPath(data.Path());
    }
    void TearDown() override
    {
        DataManager::Clear();
        Platform::DataFolder::SetPath({});
        Platform::Audio::SetDevice(nullptr);
    }

    // The stage's audio decoded from the built-in resources and installed as
    // the stage's clip, as a finished audio load leaves it. A stage whose
    // audio is a file on the device is loaded by a request on a worker
    // thread with a stall time-out in frame time, which the headless frames
    // can outrun; installed beforehand, the preparation skips the load and
    // goes on to the notes, from the note file or from the analysis.
    static void InstallAudio(const StageData& stage)
    {
        const bool builtIn = !stage.trackDatas || stage.trackDatas->empty();
        const std::filesystem::path file = builtIn ? Platform::Resources::Root() / "tracks" / stage.id
                                                   : std::filesystem::path(stage.trackDatas->front().Mp3());
        const auto decoded = Platform::AudioDecoder::DecodeFile(file);
        ASSERT_TRUE(decoded.Ok()) << file << ": " << decoded.error;
        decoded.clip->name = stage.id;
        OnlineDataSample::clip = decoded.clip;
        MusicManager::Init(nullptr, decoded.clip, false, 0.0f);
    }

    static StageRun Play(const std::string& id, PlayerKind player)
    {
        PlayOptions options;
        options.prepareStages = true;
        options.player = player;
        PlayRun run(options);
        run.Start();
        StageRun played;
        const auto stages = DataManager::StageDatas();
        const auto stage = stages ? stages->ItemById(id) : nullptr;
        if (!stage)
        {
            ADD_FAILURE() << "no stage " << id;
            return played;
        }
        InstallAudio(*stage);
        EXPECT_TRUE(run.StartStage(id));
        bool counted = false;
        while (!run.Finished())
        {
            run.Step();
            const RoadManager& road = *run.scene().road;
            if (!counted && road.isLoaded)
            {
                counted = true;
                played.pieces = road.roadDatas.size();
                for (const auto& rd : road.roadDatas)
                {
                    played.offCentre += std::abs(rd->start.x) > 0.01f ? 1 : 0;
                }
            }
        }
        played.result = run.Result();
        return played;
    }

    TestSupport::TempFolder data;
};

TEST_F(DemoStagesTest, EveryPublishedStageSwingsAcrossTheLanesAndIsLostWithoutSteering)
{
    const std::vector<std::string> ids = PublishedBuiltInStages();
    ASSERT_GE(ids.size(), 3u);
    for (const std::string& id : ids)
    {
        SCOPED_TRACE(id);
        const StageRun lazy = Play(id, PlayerKind::Lazy);
        ASSERT_GT(lazy.pieces, 40u);
        // At least a third of the candies are off the centre lane.
        EXPECT_GE(lazy.offCentre * 3, lazy.pieces) << lazy.offCentre << " of " << lazy.pieces;
        EXPECT_TRUE(lazy.result.lost);
        EXPECT_FALSE(lazy.result.completed);

        // Steering along the road completes it, every candy eaten.
        const StageRun steered = Play(id, PlayerKind::Auto);
        EXPECT_TRUE(steered.result.completed);
        EXPECT_EQ(steered.result.accuracy, 100);
    }
}

} // namespace

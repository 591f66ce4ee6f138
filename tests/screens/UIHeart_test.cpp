/*
 * Puts a UIHeart with five image and object pairs into a bare scene, changes its lives and reads
 * back the count, the game state and which objects are switched on. Lives come from the shared
 * DataManager config, so a value has to be set there before DoInit or DoReborn is called. SetUp
 * ends in Play, the state in which the test starts.
 */
#include "data/DataManager.h"
#include "data/GameData.h"
#include "gameplay/GameStateManager.h"
#include "screens/UIHeart.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class UIHeartTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        DataManager::gameData = std::make_shared<GameData>();
        scene().CreateObject("GameStateManager").AddComponent<GameStateManager>();
        auto& object = scene().CreateObject("Hearts");
        hearts = object.AddComponent<UIHeart>();
        for (int i = 0; i < 5; ++i)
        {
            hearts->heartImgs.push_back(&scene().CreateObject("Img").AddComponent<Marker>()->gameObject());
            hearts->heartObjs.push_back(&scene().CreateObject("Obj").AddComponent<Marker>()->gameObject());
        }
        Frames(1);
        GameStateManager::Play();
    }

    // The config pointer is static and would otherwise outlast the test.
    void TearDown() override { DataManager::gameData = nullptr; }

    // Gives one digit per object in list order, so five objects with the first three on read
    // "11100".
    static std::string Shown(const std::vector<Platform::GameObject*>& objects)
    {
        std::string shown;
        for (const auto* object : objects)
        {
            shown += object->activeSelf() ? '1' : '0';
        }
        return shown;
    }

    class Marker : public Platform::Component
    {
    };

    UIHeart* hearts = nullptr;
};

TEST_F(UIHeartTest, InitTakesTheConfiguredLivesAndTheLastLifeEndsTheRun)
{
    DataManager::GameConfig()->liveAtStart = 0;
    UIHeart::DoInit();
    EXPECT_EQ(DataManager::GameConfig()->liveAtStart, 5);
    EXPECT_EQ(UIHeart::Heart(), 5);
    EXPECT_EQ(Shown(hearts->heartImgs), "11111");
    EXPECT_EQ(Shown(hearts->heartObjs), "11111");

    // From 5 lives, -2 leaves 3 images on; the next -3 reaches 0 and moves the state to
    // WaitGameOver.
    hearts->Add(-2);
    EXPECT_EQ(Shown(hearts->heartImgs), "11100");
    hearts->Add(-3);
    EXPECT_EQ(UIHeart::Heart(), 0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
    // Once the run ends the count stays.
    hearts->Add(4);
    EXPECT_EQ(UIHeart::Heart(), 0);

    // A continue's single life shows no heart objects.
    GameStateManager::Play();
    DataManager::GameConfig()->liveAtStart = 1;
    UIHeart::DoInit();
    EXPECT_EQ(Shown(hearts->heartImgs), "10000");
    EXPECT_EQ(Shown(hearts->heartObjs), "00000");
    DataManager::GameConfig()->liveAtReborn = -1;
    // Moves the count off 1, so that the 1 expected after DoReborn can't be left over from DoInit.
    hearts->Add(2);
    UIHeart::DoReborn();
    EXPECT_EQ(DataManager::GameConfig()->liveAtReborn, 1);
    EXPECT_EQ(UIHeart::Heart(), 1);
}

} // namespace

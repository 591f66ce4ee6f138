#include "gameplay/DelayAction.h"
#include "gameplay/GameCoreManager.h"
#include "gameplay/GameStateManager.h"
#include "platform/scene/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// A core whose Init handler queues the spawns of a continue.
class ContinueCore : public GameCoreManager
{
public:
    int queuedOnInit = 0;
    void InitGame() override
    {
        for (int i = 0; i < queuedOnInit; ++i)
        {
            DelayAction::Run(0.0f, [this] { ++spawned; });
        }
    }
    int spawned = 0;
};

class DelayActionTest : public TestSupport::EngineFixture
{
protected:
    // The core comes alive (and subscribes) before the queue does.
    void Build()
    {
        auto& root = scene().CreateObject("Game");
        root.AddComponent<GameStateManager>();
        core = root.AddComponent<ContinueCore>();
        queue = scene().CreateObject("DelayAction").AddComponent<DelayAction>();
        engine.Load();
    }

    // Queues an entry that notes the frame in which its callback runs.
    void Queue(float time)
    {
        DelayAction::Run(time, [this] { ran.push_back(Platform::Time::frameCount()); });
    }

    ContinueCore* core = nullptr;
    DelayAction* queue = nullptr;
    std::vector<std::int64_t> ran;
};

} // namespace

TEST_F(DelayActionTest, PlayTakesOneEntryPerFrame)
{
    Build();
    GameStateManager::Play();
    Frames(1);
    const std::int64_t first = Platform::Time::frameCount() + 1;
    for (int i = 0; i < 10; ++i)
    {
        Queue(0.0f);
    }
    // An entry without a callback still takes its frame.
    DelayAction::Run(0.0f, nullptr);
    Queue(-1.0f);
    Frames(12);
    std::vector<std::int64_t> expected;
    for (int i = 0; i < 10; ++i)
    {
        expected.push_back(first + i);
    }
    expected.push_back(first + 11);
    EXPECT_EQ(ran, expected);
    EXPECT_TRUE(queue->delayQueue.empty());
}

TEST_F(DelayActionTest, ABacklogTakesEntriesThatWaitedTwelveFramesAtOnce)
{
    Build();
    GameStateManager::Play();
    Frames(1);
    const std::int64_t first = Platform::Time::frameCount() + 1;
    for (int i = 0; i < 20; ++i)
    {
        Queue(0.0f);
    }
    Frames(1);
    // One a frame until the rest have waited 12 frames; then all of them.
    Queue(0.0f);
    Frames(13);
    std::vector<std::int64_t> expected;
    for (int i = 0; i < 11; ++i)
    {
        expected.push_back(first + i);
    }
    for (int i = 11; i < 20; ++i)
    {
        expected.push_back(first + 11);
    }
    // The late entry has waited only 11 frames by then: the next frame's one.
    expected.push_back(first + 12);
    EXPECT_EQ(ran, expected);
    EXPECT_TRUE(queue->delayQueue.empty());
}

TEST_F(DelayActionTest, PositiveDelayWaitsInGameTimeWithOneCachedWaitPerValue)
{
    Build();
    GameStateManager::Play();
    Frames(1);
    const std::int64_t taken = Platform::Time::frameCount() + 1;
    Queue(0.05f);
    Queue(0.05f);
    Frames(6);
    // 0.05 s is three frames after the frame that started the wait.
    EXPECT_EQ(ran, (std::vector<std::int64_t>{taken + 3, taken + 4}));
    EXPECT_EQ(queue->delayDic.size(), 1u);
}

TEST_F(DelayActionTest, QueueDrainsOnlyInPlayAndStartedWaitsRunOn)
{
    Build();
    GameStateManager::Play();
    Queue(0.1f);
    Frames(1);
    GameStateManager::Pause();
    Queue(0.0f);
    Frames(10);
    // The started wait ended during the pause; the entry queued then waits.
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(queue->delayQueue.size(), 1u);
    GameStateManager::Play();
    Frames(1);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(DelayActionTest, InitAndIdleEmptyTheQueueOtherStatesKeepIt)
{
    Build();
    struct Case
    {
        GameState state;
        bool empties;
    };
    const std::vector<Case> cases = {
        {GameState::Init, true},      {GameState::Idle, true},          {GameState::Ready, false},
        {GameState::Pause, false},    {GameState::WaitGameOver, false}, {GameState::WaitComplete, false},
        {GameState::LoadGame, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(GameStateName(c.state));
        GameStateManager::SetCurrentState(GameState::None);
        Queue(0.0f);
        GameStateManager::SetCurrentState(c.state);
        EXPECT_EQ(queue->delayQueue.empty(), c.empties);
        queue->delayQueue.clear();
    }
}

TEST_F(DelayActionTest, StartedWaitsSurviveInitAndStillCallBack)
{
    Build();
    GameStateManager::Play();
    Queue(0.1f);
    Frames(1);
    GameStateManager::Init();
    Frames(6);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(DelayActionTest, EntriesQueuedByTheCoresInitHandlerSurviveAContinue)
{
    Build();
    GameStateManager::Play();
    Frames(1);
    // A continue: the run enters Init again, the core spawns its pieces.
    core->queuedOnInit = 6;
    Queue(0.0f);
    GameStateManager::Init();
    EXPECT_EQ(queue->delayQueue.size(), 6u);
    GameStateManager::Ready();
    GameStateManager::Play();
    Frames(6);
    EXPECT_EQ(core->spawned, 6);
    EXPECT_TRUE(ran.empty());
}

TEST_F(DelayActionTest, RunWithoutAQueueIsDroppedWithAnError)
{
    TestSupport::LogCapture log;
    bool called = false;
    DelayAction::Run(0.0f, [&called] { called = true; });
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[DelayAction] Run: no live queue"));
    EXPECT_FALSE(called);
}

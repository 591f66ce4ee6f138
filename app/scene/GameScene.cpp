/*
 * Assembles the scene by passing one SceneKit and one GameScene record through the builders in
 * turn, so a later builder can use what an earlier one stored. StateBinding relays the static
 * state-change event to its callback between creation and destruction. FollowFrameClock replaces
 * the local clock with one driven by frame time.
 */
#include "app/scene/GameScene.h"

#include "app/scene/SceneParts.h"
#include "data/DateTimeConverter.h"
#include "gameplay/GameStateManager.h"
#include "platform/scene/Time.h"

#include <chrono>

void StateBinding::OnCreate()
{
    // The handler captures this, so the subscription is kept for OnDestroy to remove; left in
    // place, it would call into a destroyed component.
    subscription = GameStateManager::OnStateChanged.Add(
        [this](GameState current, GameState last)
        {
            // Tested at each event, so an unset callback just ignores the change.
            if (onChanged)
            {
                onChanged(current, last);
            }
        });
}

void StateBinding::OnDestroy()
{
    GameStateManager::OnStateChanged.Remove(subscription);
}

GameScene GameScene::Build(Platform::Scene& scene, const GameSceneValues& values)
{
    GameScene made;
    SceneKit kit(scene, values);
    made.gameplay = GameplayScene::Build(scene, values.gameplay);
    GameSceneParts::BuildManagers(kit, made);
    Platform::RectTransform& container = GameSceneParts::BuildUIRoot(kit, made);
    GameSceneParts::BuildMainScreen(kit, made, container);
    GameSceneParts::BuildShops(kit, made, container);
    GameSceneParts::BuildInGame(kit, made, container);
    GameSceneParts::BuildResult(kit, made, container);
    GameSceneParts::BuildCoinCounter(kit, made, container);
    GameSceneParts::BuildSettings(kit, made, container);
    GameSceneParts::BuildPopups(kit, made, container);
    GameSceneParts::BuildSplash(kit, made, container);
    // Dereferences made.settings and copies made.flow into its button handlers, so both must be
    // filled by now.
    GameSceneParts::BuildDebugPanel(kit, made);
    GameSceneParts::BuildPulses(kit, made);
    GameSceneParts::BuildBackdrop(kit, made);
    GameSceneParts::Bind(kit, made);
    return made;
}

void GameScene::FollowFrameClock()
{
    const DateTimeConverter::TimePoint started = DateTimeConverter::Now();
    const double frameTimeAtStart = Platform::Time::unscaledTimeSinceStart();
    DateTimeConverter::clock = [started, frameTimeAtStart]
    {
        // Counts from the call: made at frame time 2 s and read at 5 s, it gives started plus 3 s.
        return started + std::chrono::duration_cast<DateTimeConverter::TimePoint::duration>(
                             std::chrono::duration<double>(Platform::Time::unscaledTimeSinceStart() -
                                                           frameTimeAtStart));
    };
}

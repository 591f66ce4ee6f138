// The core's judgement of contacts and its scoring hooks.
#include "gameplay/DelayAction.h"
#include "gameplay/FeedbackManager.h"
#include "gameplay/GameCoreManager.h"
#include "gameplay/GameStatistics.h"
#include "platform/core/Log.h"
#include "platform/scene/Transform.h"
#include "ui/UIVibrate.h"

#include <cmath>
#include <string>

namespace
{

// Judgement feedback follows the contact by these delays.
constexpr float kJudgeDelay = 0.05f;
// Longer than kJudgeDelay, so a checkpoint message is due after the judgement of the same candy.
constexpr float kCheckpointDelay = 0.1f;
constexpr float kProgressDelay = 0.1f;

bool IsArmed(CtrlState state)
{
    return state == CtrlState::Enable || state == CtrlState::Start || state == CtrlState::End;
}

} // namespace

// Without a target the height is 0, and a candy is then judged by its own world height.
float GameCoreManager::CharacterHeight(Platform::GameObject* target) const
{
    return target != nullptr ? target->transform().position().y : 0.0f;
}

void GameCoreManager::TriggerManager_OnPlayerMainEnter(Controller* ctrl, Platform::GameObject* target)
{
    if (ctrl == nullptr)
    {
        return;
    }
    if (dynamic_cast<RoadController*>(ctrl) != nullptr)
    {
        SetSpawnRoadIndex(spawnRoadIndex + 1);
        SetCurrentRoadIndex(currentRoadIndex + 1);
        SetCurrentTrapIndex(currentTrapIndex + 1);
        return;
    }
    if (auto* candy = dynamic_cast<CandyController*>(ctrl))
    {
        if (PlayerManager* playerManager = player.Get())
        {
            playerManager->SetPlayerState(PlayerState::EAT);
        }
        // Measured at the contact and captured as a bool, since both objects may have moved 0.05 s
        // later. A candy at 1.2 and a character at 1.0 give 0.2, within 0.3 and so perfect; 0.6
        // against 1.0 gives -0.4, so normal.
        const float off = candy->transform().position().y - CharacterHeight(target);
        const bool perfect = std::fabs(off) <= hitRangePerfect;
        DelayAction::Run(kJudgeDelay,
                         [perfect]
                         {
                             FeedbackManager::Send(perfect ? FeedbackState::ActionPerfect
                                                           : FeedbackState::ActionNormal);
                             FeedbackManager::Send(FeedbackState::ActionHit);
                         });
        const int level = candy->roadData() ? candy->roadData()->checkpoint : 0;
        // Level 0, also used for a candy without road data, sends nothing. The range test keeps
        // reached[level - 1] inside its three entries: with 1 star, level 2 picks reached[1],
        // Checkpoint_2.
        if (level != GameStatistics::Stars() && level >= 1 && level <= 3)
        {
            const FeedbackState reached[] = {FeedbackState::Checkpoint_1, FeedbackState::Checkpoint_2,
                                             FeedbackState::Checkpoint_3};
            DelayAction::Run(kCheckpointDelay, [fs = reached[level - 1]] { FeedbackManager::Send(fs); });
        }
        return;
    }
    if (dynamic_cast<TrapController*>(ctrl) != nullptr)
    {
        if (PlayerManager* playerManager = player.Get())
        {
            playerManager->SetPlayerState(PlayerState::HIT);
        }
    }
}

void GameCoreManager::TriggerManager_OnPlayerMainExit(Controller* ctrl)
{
    auto* strip = dynamic_cast<RoadController*>(ctrl);
    // Of ten pieces the last has index 9, and leaving it ends the run; a strip without road data
    // is ignored.
    if (strip != nullptr && strip->roadData() && strip->roadData()->index() >= RoadCount() - 1)
    {
        GameStateManager::WaitComplete();
    }
}

void GameCoreManager::TriggerManager_OnPlayerSubEnter(Controller* ctrl)
{
    auto* trap = dynamic_cast<TrapController*>(ctrl);
    if (trap != nullptr && IsArmed(trap->ctrlState()))
    {
        // The miss goes out before the state change: WaitingGameOver turns perfectCount into the
        // accuracy, and a DoMiss bound to this message has to lower the count first.
        FeedbackManager::Send(FeedbackState::ActionMiss);
        GameStateManager::WaitGameOver();
    }
}

// Raises two streak counters, which DoNormal and DoMiss set back to 0, and perfectCount, which
// survives a normal hit and feeds WriteAccuracy.
void GameCoreManager::DoPerfect()
{
    GameStatistics::SetPerfectToScale(GameStatistics::PerfectToScale() + 1);
    GameStatistics::SetPerfect(GameStatistics::Perfect() + 1);
    ++perfectCount;
}

void GameCoreManager::DoNormal()
{
    GameStatistics::SetPerfectToScale(0);
    GameStatistics::SetPerfect(0);
    GameStatistics::SetScore(GameStatistics::Score() + 1);
}

void GameCoreManager::DoMiss()
{
    GameStatistics::SetPerfectToScale(0);
    GameStatistics::SetPerfect(0);
    // Rounded to the nearest count: 10 becomes 8, 7 becomes 6 (from 5.6) and 1 stays 1 (from 0.8).
    perfectCount = static_cast<int>(std::lround(static_cast<float>(perfectCount) * 0.8f));
    UIVibrate::Vibrate();
}

void GameCoreManager::DoHit()
{
    checkpoint = CheckpointData{elapsed, GameStatistics::Score(), GameStatistics::Stars(), perfectCount,
                                GameStatistics::Combo};
    DelayAction::Run(kProgressDelay,
                     [core = handle<GameCoreManager>()]
                     {
                         // The core may be gone when the delay ends, hence the handle. The
                         // progress is taken from the clock at that moment, not at the hit.
                         GameCoreManager* live = core.Get();
                         if (live != nullptr && GameStateManager::CurrentState() == GameState::Play)
                         {
                             GameStatistics::SetProcess(live->ProgressAt(live->elapsed));
                         }
                     });
}

void GameCoreManager::DoCheckpoint(int star)
{
    Platform::Log::Info("checkpoint: " + std::to_string(star));
    // The candy branch compares its level with this count, so a further candy of the same level
    // sends no second checkpoint message.
    GameStatistics::SetStars(star);
}

/*
 * Takes a run from Init to its end by turning game states into manager calls, index moves and a
 * running clock. InitGame chooses between a fresh start and a continue, sets the indices and the
 * clock, and starts DoGoReadyGame, which waits for the road, spawns ahead and asks for the music;
 * the music's answer moves the game to Ready. PlayGame then makes the first road piece current and
 * arms traps, and OnFrame advances the clock that the managers read. The checkpoint links runs:
 * whether its time is above 0 decides the branch in InitGame, so a handler that resets it forces a
 * fresh start.
 */
#include "gameplay/GameCoreManager.h"

#include "data/DataManager.h"
#include "gameplay/BackgroundManager.h"
#include "gameplay/DelayAction.h"
#include "gameplay/GameDebugMode.h"
#include "gameplay/GameLevelManager.h"
#include "gameplay/GameStatistics.h"
#include "gameplay/ThemeManager.h"
#include "gameplay/TouchPanelEventScript.h"
#include "gameplay/TriggerManager.h"
#include "music/MusicManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Time.h"
#include "ui/UIToggle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace
{

// The clock of a continue restarts this long before its road piece.
constexpr float kRebornLeadTime = 2.0f;
// The road build may take this long before the run gives up.
constexpr float kRoadLoadTimeOut = 10.0f;
// Candy, traps and the first scenery layer follow their road piece by these
// delays; each further layer 0.05 s later.
constexpr float kCandyDelay = 0.05f;
constexpr float kTrapDelay = 0.1f;
constexpr float kSceneryDelay = 0.15f;
constexpr float kSceneryLayerStep = 0.05f;

std::string Text(float value)
{
    char buffer[32] = {};
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

} // namespace

Platform::Vector3 GameCoreManager::Position()
{
    GameCoreManager* core = instance();
    return core != nullptr ? core->transform().position() : Platform::Vector3::Zero();
}

PlayerManager* GameCoreManager::Player()
{
    GameCoreManager* core = instance();
    return core != nullptr ? core->player.Get() : nullptr;
}

// --- Hooks ------------------------------------------------------------------

void GameCoreManager::OnStart()
{
    GameManagerBase<GameCoreManager>::OnStart();
    tf = &transform();
    OnThemeManagerChanged();

    // The ids are kept because these callbacks capture this and the events belong to other
    // classes; OnDestroy needs the ids to remove them.
    mainEnterSubscription =
        TriggerManager::OnPlayerMainEnter.Add([this](Controller* ctrl, Platform::GameObject* target)
                                              { TriggerManager_OnPlayerMainEnter(ctrl, target); });
    mainExitSubscription = TriggerManager::OnPlayerMainExit.Add([this](Controller* ctrl)
                                                                { TriggerManager_OnPlayerMainExit(ctrl); });
    subEnterSubscription = TriggerManager::OnPlayerSubEnter.Add([this](Controller* ctrl)
                                                                { TriggerManager_OnPlayerSubEnter(ctrl); });
    touchSubscription = TouchPanelEventScript::OnDragBeginHandle.Add(
        [](Platform::Vector3 /*position*/)
        {
            // Only a drag in Ready or Pause starts play; in other states, such as a running game
            // or Init, it is ignored.
            const GameState state = GameStateManager::CurrentState();
            if (state == GameState::Pause || state == GameState::Ready)
            {
                GameStateManager::Play();
            }
        });
    themeSubscription = ThemeManager::OnThemeManagerChanged.Add([this] { OnThemeManagerChanged(); });

    // The debug switches turn spawning of one kind of piece off and on.
    const auto subscribe = [this](Platform::Event<bool>& event, auto target)
    {
        // One helper serves differing manager types: target is a lookup that runs when the switch
        // is thrown, so it finds the manager present at that time, also after a theme swap, and a
        // missing one is skipped.
        const Platform::EventId id = event.Add(
            [this, target](bool isOn)
            {
                if (auto* manager = target(*this))
                {
                    // The flag is the inverse of the switch: turning a kind off sets
                    // ignoreSpawnChild to true.
                    manager->ignoreSpawnChild = !isOn;
                }
            });
        debugSubscriptions.emplace_back(&event, id);
    };
    subscribe(GameDebugMode::OnCandyActiveChanged,
              [](GameCoreManager& core) { return core.candyManager.Get(); });
    subscribe(GameDebugMode::OnTrapActiveChanged,
              [](GameCoreManager& core) { return core.trapManager.Get(); });
    // Switch i works on envis[i], so this order has to agree with the priority order in which
    // SortManagers lists the scenery layers.
    Platform::Event<bool>* layers[] = {
        &GameDebugMode::OnCloudNearActiveChanged, &GameDebugMode::OnCloudFarActiveChanged,
        &GameDebugMode::OnRockNearActiveChanged, &GameDebugMode::OnRockFarActiveChanged};
    for (std::size_t i = 0; i < std::size(layers); ++i)
    {
        subscribe(*layers[i],
                  [i](GameCoreManager& core) -> EnviroimentManager*
                  { return i < core.envis.size() ? core.envis[i].Get() : nullptr; });
    }
}

void GameCoreManager::OnDestroy()
{
    // The callbacks hold a raw pointer to this core, so they have to be gone before it is; an
    // event raised later would otherwise call into a destroyed object.
    TriggerManager::OnPlayerMainEnter.Remove(mainEnterSubscription);
    TriggerManager::OnPlayerMainExit.Remove(mainExitSubscription);
    TriggerManager::OnPlayerSubEnter.Remove(subEnterSubscription);
    TouchPanelEventScript::OnDragBeginHandle.Remove(touchSubscription);
    ThemeManager::OnThemeManagerChanged.Remove(themeSubscription);
    for (const auto& [event, id] : debugSubscriptions)
    {
        event->Remove(id);
    }
    debugSubscriptions.clear();
    GameManagerBase<GameCoreManager>::OnDestroy();
}

void GameCoreManager::OnFrame()
{
    // Read once for the whole frame: if a manager changes the state during its update, the clock
    // still advances this frame and the new state counts from the next one.
    const GameState state = GameStateManager::CurrentState();
    if (state != GameState::Play && state != GameState::WaitComplete)
    {
        return;
    }
    const float dt = Platform::Time::frameTime();
    EachManager([this, dt](Manager& manager) { manager.DoUpdate(elapsed, dt); });
    if (state != GameState::Play)
    {
        return;
    }
    // With a piece at 3.0 s and timeToReady 0.15, a clock of 2.8 is too early (2.95) and 2.9 is in
    // time (3.05). Past the end of the road currentRoad is null and the player is no longer
    // marked.
    if (currentRoad && currentRoad->time() <= elapsed + timeToReady)
    {
        if (PlayerManager* playerManager = player.Get())
        {
            playerManager->SetPlayerState(PlayerState::READY);
        }
    }
    elapsed += dt;
}

void GameCoreManager::OnLateFrame()
{
    EachManager([](Manager& manager) { manager.DoLateUpdate(); });
}

template <typename Hook> void GameCoreManager::EachManager(Hook hook)
{
    // By index: a hook may collect the managers again.
    for (std::size_t i = 0; i < managers.size(); ++i)
    {
        if (Manager* manager = managers[i].Get())
        {
            hook(*manager);
        }
    }
}

// --- Managers -----------------------------------------------------------------

void GameCoreManager::OnThemeManagerChanged()
{
    managers.clear();
    envis.clear();
    for (Manager* manager : gameObject().GetComponentsInChildren<Manager>())
    {
        // A disabled manager is left out and gets no hooks; enabling it takes effect only when the
        // managers are collected again.
        if (manager->enabled())
        {
            managers.emplace_back(manager);
        }
    }
    SortManagers();
}

void GameCoreManager::SortManagers()
{
    // Has to come before the sort, whose comparison dereferences both handles without a check.
    std::erase_if(managers, [](const Platform::Handle<Manager>& handle) { return handle.Get() == nullptr; });
    std::stable_sort(managers.begin(), managers.end(),
                     [](const Platform::Handle<Manager>& a, const Platform::Handle<Manager>& b)
                     { return a.Get()->priority > b.Get()->priority; });
    // Rebuilt from the sorted list, so a layer's place here follows priority. That place sets its
    // spawn delay in SpawnPieces and the debug switch it answers to.
    envis.clear();
    for (const auto& handle : managers)
    {
        if (auto* layer = dynamic_cast<EnviroimentManager*>(handle.Get()))
        {
            envis.emplace_back(layer);
        }
    }
}

// --- Indices ------------------------------------------------------------------

int GameCoreManager::RoadCount() const
{
    const RoadManager* road = roadManager.Get();
    return road != nullptr ? static_cast<int>(road->roadDatas.size()) : 0;
}

std::shared_ptr<RoadData> GameCoreManager::RoadAt(int index) const
{
    // RoadCount() is 0 without a road manager, so this test also covers the unchecked Get() below.
    if (index < 0 || index >= RoadCount())
    {
        return nullptr;
    }
    return roadManager.Get()->roadDatas[static_cast<std::size_t>(index)];
}

void GameCoreManager::SetSpawnRoadIndex(int value)
{
    // Stored even outside the road, so the index keeps counting past the end: with ten pieces,
    // values from 10 on spawn nothing. Writing the same valid value twice spawns the piece twice.
    spawnRoadIndex = value;
    if (std::shared_ptr<RoadData> rd = RoadAt(value))
    {
        SpawnPieces(rd, true, false);
    }
}

void GameCoreManager::SpawnPieces(const std::shared_ptr<RoadData>& rd, bool withCandy, bool trapsNow)
{
    // The manager is not checked: callers pass an rd taken from its roadDatas in the same call, so
    // it exists.
    roadManager.Get()->SpawnChild(rd);
    // The queued spawns find their managers when they run: a manager gone by
    // then is skipped.
    if (withCandy)
    {
        // The lambda shares ownership of rd, which keeps the road data alive until the delay has
        // run out.
        DelayAction::Run(kCandyDelay,
                         [candies = candyManager, rd]
                         {
                             if (CandyManager* manager = candies.Get())
                             {
                                 manager->SpawnChild(rd);
                             }
                         });
    }
    // The delayed way suits pieces well ahead of the player. When the caller arms this row right
    // after the spawn, as a continue from the last piece does, the traps have to exist already.
    if (trapsNow)
    {
        if (TrapManager* manager = trapManager.Get())
        {
            manager->SpawnChild(rd);
        }
    }
    else
    {
        DelayAction::Run(kTrapDelay,
                         [traps = trapManager, rd]
                         {
                             if (TrapManager* manager = traps.Get())
                             {
                                 manager->SpawnChild(rd);
                             }
                         });
    }
    for (std::size_t i = 0; i < envis.size(); ++i)
    {
        if (envis[i].Get() == nullptr)
        {
            continue;
        }
        // Spreads the layers over time: layer 0 follows after 0.15 s, layer 2 after 0.25 s. The
        // slot number counts, so a layer that is gone leaves its delay unused.
        DelayAction::Run(kSceneryDelay + kSceneryLayerStep * static_cast<float>(i),
                         [layer = envis[i], rd]
                         {
                             if (EnviroimentManager* manager = layer.Get())
                             {
                                 manager->SpawnChild(rd);
                             }
                         });
    }
    // Listeners hear of the piece when its strip has been requested but its candy and scenery are
    // still queued.
    OnSpawnRoadIndexChanged(rd);
}

void GameCoreManager::SetCurrentRoadIndex(int value)
{
    currentRoadIndex = value;
    currentRoad = RoadAt(value);
    if (currentRoad)
    {
        if (TrapManager* traps = trapManager.Get())
        {
            // Retires just the one piece behind, which is enough while the index moves in steps of
            // one. Beyond the road nothing is retired, because currentRoad is null.
            traps->DestroyChild(value - 1);
        }
    }
}

void GameCoreManager::SetCurrentTrapIndex(int value)
{
    currentTrapIndex = value;
    // The value -1 of a fresh start is stored but not passed on, as there is no such road.
    if (value >= 0)
    {
        if (TrapManager* traps = trapManager.Get())
        {
            traps->NextRoad(value);
        }
    }
}

// At 30 s of a 120 s song this gives 0.25. The result is not clamped, so a negative time gives a
// negative progress.
float GameCoreManager::ProgressAt(float time) const
{
    // A clip of no length has no progress to show; a division would give NaN.
    return lengthOfSong > 0.0f ? time / lengthOfSong : 0.0f;
}

// --- State handlers -------------------------------------------------------------

void GameCoreManager::TouchPanelEventScript_OnPointerDownHandle(Platform::Vector3 /*position*/)
{
}
void GameCoreManager::LoadGame()
{
}
void GameCoreManager::QuitGame()
{
}
void GameCoreManager::GameOver()
{
}
void GameCoreManager::CompleteGame()
{
}

void GameCoreManager::IdleGame()
{
    // First of all, so that a ready step still waiting cannot spawn pieces or move the game to
    // Ready after the return to Idle.
    AbandonReady();
    EachManager([](Manager& manager) { manager.DoIdleGame(); });
    elapsed = 0.0f;
    checkpoint.Reset();
}

void GameCoreManager::InitGame()
{
    const auto stages = DataManager::StageDatas();
    const auto stage = DataManager::CurrentStage();
    // The casts matter: stage index 3 of 12 gives 0.25, where integer division would give 0. An
    // empty catalogue or no current stage falls back to 0.
    const float level = stages && stage && !stages->list.empty()
                            ? static_cast<float>(stage->index) / static_cast<float>(stages->list.size())
                            : 0.0f;
    Speed = GameLevelManager::GetValueByLevel(level, minSpeed, maxSpeed);
    // Drops managers that no longer exist before the hooks below, and refreshes the scenery layers
    // that the spawns use.
    SortManagers();

    GameStatistics::SetProcess(0.0f);
    GameStatistics::SetScore(0);
    GameStatistics::SetPerfectToScale(0);
    GameStatistics::SetPerfect(0);
    GameStatistics::Combo = 0;
    GameStatistics::SetScore(checkpoint.score);
    GameStatistics::Combo = checkpoint.combo;
    // The stars start at 0 in both cases; a continue puts back those of its checkpoint further
    // down, once its road piece has been found.
    GameStatistics::SetStars(0);
    GameStatistics::SetTotalProcess(1.0f);

    if (PlayerManager* playerManager = player.Get())
    {
        playerManager->speed = Speed;
    }

    if (checkpoint.time <= 0.0f)
    {
        // One before the first piece, because the ready step and PlayGame both add 1 before they
        // write an index.
        spawnRoadIndex = -1;
        currentRoadIndex = -1;
        currentTrapIndex = -1;
        currentRoad = nullptr;
        elapsed = 0.0f;
        EachManager([](Manager& manager) { manager.DoInit(); });
        const Platform::AudioSource* music = MusicManager::AudioSourceReal();
        // The length is read only on a fresh start; a continue goes on with the value kept from
        // then. Without music or a clip it is 0, and ProgressAt then gives 0.
        lengthOfSong = music != nullptr && music->clip() ? music->clip()->length : 0.0f;
        GameStatistics::SetProcess(ProgressAt(checkpoint.time));
        BackgroundManager::TotalTime = lengthOfSong;
    }
    else
    {
        std::shared_ptr<RoadData> reborn;
        if (const RoadManager* road = roadManager.Get())
        {
            for (const auto& rd : road->roadDatas)
            {
                // No break: the last match wins, which relies on roadDatas being in ascending
                // time. With pieces at 2, 4 and 6 s, a checkpoint at 5 s picks the one at 4 s.
                if (rd->time() <= checkpoint.time)
                {
                    reborn = rd;
                }
            }
        }
        if (!reborn)
        {
            Platform::Log::Error("Cannot reborn cause cannot find RoadData at: " + Text(checkpoint.time) +
                                 " s");
            // Leaves before the ready step is started, so nothing later can move this run to
            // Ready.
            ReturnToMain();
            return;
        }
        // A piece at 4 s restarts the clock at 2 s, and one at 1.5 s restarts it at -0.5 s.
        elapsed = reborn->time() - kRebornLeadTime;
        if (reborn->index() + 1 < RoadCount())
        {
            // From piece 6 this spawns piece 7, and the ready step adds 8 to 12. The piece of the
            // checkpoint itself is not spawned again.
            SetSpawnRoadIndex(reborn->index() + 1);
        }
        else
        {
            // Nothing lies after the last piece: without it again there would
            // be no strip to leave and no trap to meet.
            spawnRoadIndex = reborn->index();
            SpawnPieces(reborn, false, true);
        }
        // After the spawn, since the trap index arms traps that must be there in the last-piece
        // case. PlayGame adds 1 to both indices, so play goes on with the piece after this one.
        SetCurrentRoadIndex(reborn->index());
        SetCurrentTrapIndex(reborn->index());
        // Runs once clock and indices are set, so the managers get the restarted time, not that of
        // the checkpoint.
        EachManager([this](Manager& manager) { manager.DoRebornGame(elapsed); });
        GameStatistics::SetProcess(ProgressAt(checkpoint.time));
        GameStatistics::SetStars(checkpoint.star);
    }

    perfectCount = checkpoint.perfectCount;
    actionCount = RoadCount();
    // Ends an earlier ready step before the new one starts, so two never run side by side; it also
    // gives the new one its own step number.
    AbandonReady();
    readyRoutine = StartRoutine(DoGoReadyGame());
}

void GameCoreManager::AbandonReady()
{
    StopRoutine(readyRoutine);
    // Raised before the cancel, so that an answer arriving during CancelPlay already carries an
    // old number and is ignored.
    ++readyStep;
    if (musicPending)
    {
        musicPending = false;
        MusicManager::CancelPlay();
    }
}

Platform::Routine GameCoreManager::DoGoReadyGame()
{
    float timeOut = kRoadLoadTimeOut;
    while (!roadManager.Get() || !roadManager.Get()->isLoaded)
    {
        // Checks once per frame and takes the frame time off the limit, so the game keeps running
        // while the road is built.
        co_await Platform::EndOfFrame{};
        timeOut -= Platform::Time::frameTime();
        if (timeOut < 0.0f)
        {
            Platform::Log::Error("roadManager load failed....");
            ReturnToMain();
            co_return;
        }
    }
    // A long song is built over several frames: count its pieces once built.
    actionCount = RoadCount();
    // Steps from where InitGame left the index: from -1 a fresh run gets pieces 0 to 4. Past the
    // end of a short road only the index moves.
    for (int i = 0; i < numOfRoadInGame; ++i)
    {
        SetSpawnRoadIndex(spawnRoadIndex + 1);
    }
    // Set before the call, so that an answer given inside Play can clear it; set afterwards, it
    // would stay true with nothing pending.
    musicPending = true;
    MusicManager::Play(
        [core = handle<GameCoreManager>(), step = readyStep](bool done)
        {
            GameCoreManager* live = core.Get();
            // The answer may come after the core has gone or after a newer Init. The handle covers
            // the first, the copied step number the second.
            if (live == nullptr || live->readyStep != step)
            {
                return;
            }
            live->musicPending = false;
            if (!done)
            {
                ReturnToMain();
            }
            else if (GameStateManager::CurrentState() == GameState::Init)
            {
                Platform::Log::Info("ready game....");
                // The music was started only to have it loaded and in position; it is paused again
                // before Ready, where the player has yet to begin.
                MusicManager::Pause();
                GameStateManager::Ready();
            }
        },
        elapsed, false, 0.5f, 0.5f);
}

void GameCoreManager::ReturnToMain()
{
    GameStateManager::Idle(true);
}

void GameCoreManager::ReadyGame()
{
    EachManager([](Manager& manager) { manager.DoReadyGame(); });
}

// The managers enter play before the indices move. On a fresh run the road index goes from -1 to 0
// and the trap index from -1 to 2, one row at a time so that each row is passed to NextRoad.
void GameCoreManager::PlayGame()
{
    EachManager([](Manager& manager) { manager.DoPlayGame(); });
    SetCurrentRoadIndex(currentRoadIndex + 1);
    for (int i = 0; i < numOfTrapInGame; ++i)
    {
        SetCurrentTrapIndex(currentTrapIndex + 1);
    }
}

void GameCoreManager::PauseGame()
{
    EachManager([](Manager& manager) { manager.DoPauseGame(); });
}

// Moves no index, unlike PlayGame: a resumed run keeps its current piece and its armed rows.
void GameCoreManager::ResumeGame()
{
    EachManager([](Manager& manager) { manager.DoResumeGame(); });
}

// Uses the counts as they stand, so it has to follow the last change to perfectCount; both endings
// call it before their manager hooks.
void GameCoreManager::WriteAccuracy()
{
    GameStatistics::Accurate = GameStatistics::AccuracyOf(perfectCount, actionCount);
}

void GameCoreManager::WaitingGameOver()
{
    WriteAccuracy();
    EachManager([](Manager& manager) { manager.DoWaitGameOver(); });
}

void GameCoreManager::WaitingGameComplete()
{
    // Set outright, because the clock stops when the last strip is left and may be short of the
    // song's length. The 3 stars likewise do not depend on the checkpoints met.
    GameStatistics::SetProcess(1.0f);
    GameStatistics::SetStars(3);
    WriteAccuracy();
    EachManager([](Manager& manager) { manager.DoWaitGameComplete(); });
}

void GameCoreManager::RestartGame()
{
    Platform::Time::SetTimeScale(1.0f);
    // With its time cleared, the next InitGame takes the fresh branch. The two reborn handlers
    // below leave the checkpoint alone, which is what lets Init continue from it.
    checkpoint.Reset();
}

void GameCoreManager::NextGame()
{
    checkpoint.Reset();
    Platform::Time::SetTimeScale(1.0f);
    EachManager([](Manager& manager) { manager.DoNextGame(); });
}

void GameCoreManager::RebornContinueGame()
{
    // Only the time scale is put back to normal speed here; the resuming itself is done by
    // InitGame from the kept checkpoint.
    Platform::Time::SetTimeScale(1.0f);
}

void GameCoreManager::RebornCheckPointGame()
{
    Platform::Time::SetTimeScale(1.0f);
}

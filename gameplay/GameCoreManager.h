#pragma once
// The gameplay core: the top-level manager of a run. It owns the game clock,
// drives every gameplay manager below it once per frame, spawns road pieces
// ahead of the player, builds or resumes the run when the state becomes
// Init, pre-rolls the music and moves the game to Ready. It also judges the
// contacts of the character and the balloon and carries the scoring hooks
// that the scene binds to the feedback bus.
//
// The frame:
// - OnFrame in Play: every manager's DoUpdate(elapsed, dt) in descending
//   priority (a manager that no longer exists is skipped); then, while the
//   current road piece's time is at most timeToReady after the clock, the
//   player is marked READY (again on every such frame); last the clock
//   advances by the frame time. In WaitComplete the managers update on a
//   frozen clock; in every other state nothing happens.
// - OnLateFrame, in every state: every manager's DoLateUpdate (again
//   skipping managers that no longer exist).
// The music is started once at the clock's value and is not re-synchronised.
//
// The indices (writing one acts):
// - SpawnRoadIndex := v spawns road piece v at once and queues its candy
//   (0.05 s), its traps (0.1 s) and each scenery layer i (0.15 + 0.05 i s)
//   on the delay queue; outside the road only the index is stored.
// - CurrentRoadIndex := v makes piece v current and retires the traps of
//   the pieces behind it; outside the road there is no current piece.
// - CurrentTrapIndex := v (v >= 0) steps every trap up to road v, arming
//   the traps of road v.
// A fresh run spawns pieces 0 to 4 when ready; Play makes piece 0 current
// and arms trap rows 0 to 2; each road strip the character enters moves all
// three indices on by one.
//
// Judgement (the trigger relay's three events):
// - The character enters a road strip: the three indices move on. A candy:
//   the player EATs, and 0.05 s later (delay queue) ActionPerfect when the
//   candy's height is within hitRangePerfect of the character collider's,
//   else ActionNormal, then ActionHit; when the candy's checkpoint level
//   differs from the stars, 0.1 s later Checkpoint_n for its level 1..3. A
//   trap: the player is HIT and the run goes on.
// - The character leaves the last road strip: WaitComplete.
// - The balloon enters an armed trap (Enable, Start or End): ActionMiss,
//   then WaitGameOver.
//
// Continue: DoHit stores the checkpoint after each judged candy. Idle,
// Restart and Next reset it; Init resumes from it when its time is above 0:
// the clock restarts 2 s before the last road piece at or before it, six
// pieces are spawned from there, and score, combo, stars, progress and the
// perfect count come back. A checkpoint at 0 is a fresh start.
//
// A continue from the last road piece has no piece after it: that piece's
// strip and traps come back (its candy is in the checkpoint already), the
// traps at once so that the continue arms them, and leaving the strip
// completes the run as before. A clock that restarts below 0 (a checkpoint
// less than 2 s into the song) starts the music below 0 too: the music
// holds the song back until the clock reaches 0, as far ahead of the clock
// as in a fresh run.
//
// The ready step (waiting for the road, the first spawns, the music's
// pre-roll) belongs to its Init: Idle, or a new Init, ends it together with
// the music start it asked for, and its answer writes Ready only while the
// state is still the Init that began it.
//
// Failures return to the main screen by None then Idle: no road piece at or
// before the checkpoint, the road not built within 10 s, or the music not
// starting.
#include "gameplay/CandyManager.h"
#include "gameplay/CheckpointData.h"
#include "gameplay/Controller.h"
#include "gameplay/EnviroimentManager.h"
#include "gameplay/GameManagerBase.h"
#include "gameplay/PlayerManager.h"
#include "gameplay/RoadData.h"
#include "gameplay/RoadManager.h"
#include "gameplay/TrapManager.h"
#include "platform/core/Event.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Handle.h"

#include <memory>
#include <vector>

class GameCoreManager : public GameManagerBase<GameCoreManager>
{
public:
    // The travel velocity of the run, units per second of song time; zero
    // until the first Init. Road points are time x Speed.
    static inline Platform::Vector3 Speed = Platform::Vector3::Zero();

    // Raised after each spawned road piece.
    static inline Platform::Event<std::shared_ptr<RoadData>> OnSpawnRoadIndexChanged;

    // Scene references.
    Platform::Handle<RoadManager> roadManager;
    Platform::Handle<CandyManager> candyManager;
    Platform::Handle<TrapManager> trapManager;
    Platform::Handle<PlayerManager> player;

    // Road pieces spawned ahead when a run becomes ready.
    int numOfRoadInGame = 5;
    // Trap rows armed when play starts.
    int numOfTrapInGame = 3;
    // The perfect window: the candy's height against the character collider's.
    float hitRangePerfect = 0.3f;
    // Seconds before a road piece's time from which the player is READY.
    float timeToReady = 0.15f;
    // The speed range, spread over the stage catalogue by the level curve.
    Platform::Vector3 maxSpeed = Platform::Vector3::Zero();
    Platform::Vector3 minSpeed = Platform::Vector3::Zero();

    // Every manager below the core, by descending priority (equal
    // priorities keep hierarchy order), and the scenery layers among them.
    std::vector<Platform::Handle<Manager>> managers;
    std::vector<Platform::Handle<EnviroimentManager>> envis;

    // The game clock, seconds of song time.
    float elapsed = 0.0f;
    // The length of the music clip, taken at a fresh start.
    float lengthOfSong = 0.0f;
    // The accuracy count: +1 per perfect, a fifth off per miss.
    int perfectCount = 0;
    // The number of road pieces of the song.
    int actionCount = 0;
    CheckpointData checkpoint;
    Platform::Transform* tf = nullptr;

    // The world position of the live core; zero without one.
    static Platform::Vector3 Position();
    // The player of the live core, or nullptr.
    static PlayerManager* Player();

    int SpawnRoadIndex() const { return spawnRoadIndex; }
    void SetSpawnRoadIndex(int value);
    int CurrentRoadIndex() const { return currentRoadIndex; }
    void SetCurrentRoadIndex(int value);
    int CurrentTrapIndex() const { return currentTrapIndex; }
    void SetCurrentTrapIndex(int value);
    const std::shared_ptr<RoadData>& currentRoadData() const { return currentRoad; }

    // Collects the managers again (also after a theme swap).
    void OnThemeManagerChanged();

    // The contact handlers subscribed to the trigger relay.
    void TriggerManager_OnPlayerMainEnter(Controller* ctrl, Platform::GameObject* target);
    void TriggerManager_OnPlayerMainExit(Controller* ctrl);
    void TriggerManager_OnPlayerSubEnter(Controller* ctrl);

    // Scoring hooks, bound to the feedback bus in the scene.
    void DoPerfect();
    void DoNormal();
    // Stores the checkpoint and, 0.1 s later while still in Play, refreshes
    // the progress.
    void DoHit();
    void DoMiss();
    void DoCheckpoint(int star);

    // Song progress at time t: t over the song's length, 0 for a song of
    // length 0.
    float ProgressAt(float time) const;

    void RemapReferences(const Platform::ReferenceMap& map) override
    {
        map.Remap(roadManager);
        map.Remap(candyManager);
        map.Remap(trapManager);
        map.Remap(player);
    }

    void TouchPanelEventScript_OnPointerDownHandle(Platform::Vector3 position) override;
    void IdleGame() override;
    void LoadGame() override;
    void InitGame() override;
    void PlayGame() override;
    void PauseGame() override;
    void ResumeGame() override;
    void RestartGame() override;
    void QuitGame() override;
    void NextGame() override;
    void WaitingGameOver() override;
    void WaitingGameComplete() override;
    void RebornContinueGame() override;
    void RebornCheckPointGame() override;
    void GameOver() override;
    void CompleteGame() override;
    void ReadyGame() override;

protected:
    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    // Waits for the road, spawns the first pieces and pre-rolls the music.
    Platform::Routine DoGoReadyGame();
    // Ends the ready step of the last Init and the music start it asked for.
    void AbandonReady();
    // Spawns the pieces of rd: the strip at once, the rest through the
    // delay queue (the traps at once when trapsNow), the candy unless told.
    void SpawnPieces(const std::shared_ptr<RoadData>& rd, bool withCandy, bool trapsNow);
    // Calls hook on every manager that still exists, in priority order.
    template <typename Hook> void EachManager(Hook hook);
    void SortManagers();
    // Accuracy from the perfect count over the road pieces.
    void WriteAccuracy();
    // The road piece at index, or nullptr outside the road.
    std::shared_ptr<RoadData> RoadAt(int index) const;
    int RoadCount() const;
    // The world height of the character's collider.
    float CharacterHeight(Platform::GameObject* target) const;
    // None then Idle: back to the main screen.
    static void ReturnToMain();

    int spawnRoadIndex = -1;
    int currentRoadIndex = -1;
    int currentTrapIndex = -1;
    std::shared_ptr<RoadData> currentRoad;
    Platform::RoutineHandle readyRoutine;
    // Counts ready steps, so that the answer of an abandoned one is ignored.
    int readyStep = 0;
    // The ready step has asked the music to start and has had no answer.
    bool musicPending = false;
    std::vector<std::pair<Platform::Event<bool>*, Platform::EventId>> debugSubscriptions;
    Platform::EventId mainEnterSubscription = 0;
    Platform::EventId mainExitSubscription = 0;
    Platform::EventId subEnterSubscription = 0;
    Platform::EventId touchSubscription = 0;
    Platform::EventId themeSubscription = 0;
};

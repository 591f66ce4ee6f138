#pragma once
// A headless run of one song: the gameplay scene with the screens' flow on
// top, a player that steers through the touch input, frame by frame at
// 1/60 s as fast as the machine allows. Its loads and decodes are
// background tasks that the headless backend completes as the next frame
// begins, so one seed gives the same frames on any machine, busy or not.
//
// The run itself lasts from its start (the first Play: after the loading
// and, in a window, after the first press) to its end (Complete or
// GameOver, or where it was given up); Result gives its time and frames,
// simulated headless and played in a window.
//
//   PlayRun run(options);
//   run.Start();                 // builds the scene and loads it
//   run.StartSong(notes, clip);  // or, with prepareStages, StartStage(id)
//   while (!run.Finished()) run.Step();
//   PlayResult result = run.Result();
//   run.Quit();                  // the game's quit: the profile is saved
//
// With prepareStages the scene also holds the game data (the built-in
// catalogues and the save file of the data folder), the loaders, the loading
// overlay and the stage preparation, so that StartStage plays a stage as the
// game does: LoadGame, the preparation, Init, Ready, the first touch.
//
// The auto player looks at the road the way a player looks at the screen:
// it keeps its finger down from the first touch and slides it so that the
// character heads for the road piece it reaches next. The lazy player
// touches once to start and never steers. Neither calls into the game: they
// only script pointer events on the headless backend for the coming frame.
#include "gameplay/GameState.h"
#include "gameplay/GameplayScene.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "screens/GameUIManager.h"
#include "screens/UIScore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class PlayerKind
{
    Auto,
    Lazy,
};

// Steers through the headless backend's input script.
class AutoPlayer
{
public:
    AutoPlayer(Platform::HeadlessBackend& backend, const GameplayScene& scene, PlayerKind kind);

    // Scripts the pointer events of the coming frame; call before each step.
    void Plan();

private:
    // The screen point whose touch lands at world x on the touch camera.
    Platform::Vector3 ScreenAt(float worldX) const;
    void Press(std::int64_t frame);
    void Release(std::int64_t frame);

    Platform::HeadlessBackend& input;
    const GameplayScene& made;
    PlayerKind kind;
    bool touching = false;
    bool touchedOnce = false;
    // The finger's world x and the player's x it was last steered to.
    float fingerX = 0.0f;
    float steeredX = 0.0f;
};

struct PlayResult
{
    int score = 0;
    int stars = 0;
    int accuracy = 0;
    std::string rank;
    int perfects = 0;
    int bestCombo = 0;
    bool completed = false;
    bool lost = false;
    // The run's time in seconds and its frames, from its start to its end.
    double seconds = 0.0;
    std::int64_t frames = 0;
};

// What a run scored and how long it lasted, as the game's state and
// feedback tell it while this lives. A run starts at its first Play and ends
// at Complete or GameOver; a continue goes on with the same run, while a
// LoadGame or a Restart begins a new one (its time, perfects and end
// forgotten). While it lives the statistics' play time is game time.
// Result reads the statistics as they stand when called.
class RunRecord
{
public:
    RunRecord();
    ~RunRecord();
    RunRecord(const RunRecord&) = delete;
    RunRecord& operator=(const RunRecord&) = delete;

    PlayResult Result() const;
    // The run has reached Play; it has ended (Complete or GameOver since).
    bool Started() const { return startFrame >= 0; }
    bool Ended() const { return endFrame >= 0; }
    // The frame of the run's latest end (-1: none).
    std::int64_t EndFrame() const { return endFrame; }

private:
    Platform::EventId stateSubscription = 0;
    Platform::EventId perfectSubscription = 0;
    int perfects = 0;
    GameState endState = GameState::None;
    // Unscaled time and frame count at the run's start and end (-1: not yet).
    double startTime = -1.0;
    double endTime = -1.0;
    std::int64_t startFrame = -1;
    std::int64_t endFrame = -1;
};

// Clears what an earlier run in this process installed or loaded (the
// song's clips and notes, the game data), so that a run starts as a fresh
// process does.
void ForgetEarlierRuns();

// The song's progress 0..1 by the game clock of this gameplay scene; 1 from
// the last piece passed (WaitComplete) on, where the song ends.
float SongProgressOf(const GameplayScene& scene);

struct PlayOptions
{
    PlayerKind player = PlayerKind::Auto;
    std::uint32_t seed = 1;
    // Simulated frames before a run that never ends is given up.
    std::int64_t frameLimit = 60 * 60 * 15;
    // Build the game data, loaders and stage preparation (see above).
    bool prepareStages = false;
};

class PlayRun
{
public:
    explicit PlayRun(PlayOptions options = {});
    // Runs on a window backend instead: the player is whoever holds the
    // mouse, so there is no auto player and backend() must not be used.
    PlayRun(PlayOptions options, std::unique_ptr<Platform::Backend> window);
    ~PlayRun();

    // Builds the scene and runs its load hooks (the state becomes LoadMain).
    void Start();
    // Installs the song's clip and notes and writes Init, as a finished
    // stage preparation does.
    void StartSong(std::vector<NoteData> notes, Platform::AudioClipPtr clip);
    // Makes the stage of this id current and writes LoadGame; false when the
    // catalogue has no such stage (or there is no catalogue).
    bool StartStage(const std::string& id);
    // The application quits: every component hears it (the data is saved).
    void Quit();
    // The song's progress 0..1 by the game clock; 1 from the last piece
    // passed (WaitComplete) on, where the song ends.
    float SongProgress() const;
    // One frame: the player plans its input, then the engine steps.
    void Step();
    // Complete or GameOver reached, the run given up (back to Idle after it
    // started), or the frame limit.
    bool Finished() const;
    PlayResult Result() const;

    Platform::Engine& engine() { return *running; }
    Platform::HeadlessBackend& backend() { return *headless; }
    const GameplayScene& scene() const { return made; }
    GameUIManager* screens() const { return flow; }
    // None on a window backend.
    AutoPlayer* player() const { return autoPlayer.get(); }

    // Raised after each step (for traces and progress bars).
    std::function<void()> onFrame;

private:
    PlayOptions settings;
    Platform::HeadlessBackend* headless = nullptr;
    std::unique_ptr<Platform::Engine> running;
    GameplayScene made;
    GameUIManager* flow = nullptr;
    UIScore* score = nullptr;
    std::unique_ptr<AutoPlayer> autoPlayer;
    bool started = false;
    std::unique_ptr<RunRecord> record;
};

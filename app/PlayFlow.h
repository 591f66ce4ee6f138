#pragma once
// PlayFlow: one stage played through the game's main scene, as `tempotrail
// play` plays it. The scene is the game's own (GameScene) and its start-up
// runs from the first frame. Once start-up has loaded the game data (the
// save and the catalogues), Play starts the chosen stage by the main
// screen's own play steps (GameSceneParts::PlayCurrentStage), hiding the
// splash as start-up's first play does. The state has then left LoadMain,
// so start-up goes on to its end without a way on of its own: neither its
// first-play branch nor the main screen starts a second run.
//
// Headless, a player steers through the touch input (AutoPlayer, auto or
// lazy) on a backend of the flow's own with the options' seed, and the
// local clock follows the frame clock, so one seed gives the same frames on
// any machine. A continue offered after a loss is declined as a player who
// lets it pass would decline it: once its count-down has run out, a touch
// on "No thanks". The flow has finished once the run has ended and the
// result screen's sequence has finished (its back button shown), or at the
// frame limit. On a window backend the mouse is the finger: the flow has finished
// when the player leaves the result screen (back to the main screen's Idle)
// or the window closes. Either way it has finished when the state returns
// to Idle before the run ended (a stage whose preparation failed, a run
// left through the pause menu).
//
//   PlayFlow flow(options);
//   flow.Start();                        // builds the scene and loads it
//   if (flow.WaitForData()) {            // start-up's load of the game data
//       flow.Play(stage);                // the main screen's play steps
//       while (!flow.Finished()) flow.Step();
//   }
//   PlayResult result = flow.Result();   // the run as it ended
//   flow.Quit();                         // the game's quit: the profile is saved
#include "app/PlayRun.h"
#include "app/scene/GameScene.h"
#include "data/DateTimeConverter.h"
#include "platform/scene/Backend.h"
#include "platform/scene/Engine.h"

#include <cstdint>
#include <functional>
#include <memory>

struct StageData;

class PlayFlow
{
public:
    explicit PlayFlow(PlayOptions options);
    // Runs on a window backend instead: the player is whoever holds the
    // mouse, so there is no auto player.
    PlayFlow(PlayOptions options, std::unique_ptr<Platform::Backend> window);
    ~PlayFlow();
    PlayFlow(const PlayFlow&) = delete;
    PlayFlow& operator=(const PlayFlow&) = delete;

    // Builds the main scene and runs its load hooks (the state is LoadMain).
    void Start();
    // Steps until start-up has loaded the saved game and the catalogues;
    // false when it did not within the frame limit or the window closed.
    bool WaitForData();
    // Makes the stage current and starts it as the main screen's play
    // button does (the state becomes LoadGame).
    void Play(const std::shared_ptr<StageData>& stage);
    // One frame: the player plans its input, the engine steps; then onFrame.
    void Step();
    bool Finished() const;
    // The run as it stood when it last ended; before an end, as it stands.
    PlayResult Result() const;
    // The run has reached Play.
    bool RunStarted() const { return record && record->Started(); }
    // The song's progress 0..1 (SongProgressOf).
    float SongProgress() const;
    // The application quits: every component hears it (the data is saved).
    void Quit();

    Platform::Engine& engine() { return *running; }
    const GameScene& scene() const { return made; }
    // None on a window backend.
    AutoPlayer* player() const { return autoPlayer.get(); }

    // Raised after each step (for traces and progress bars).
    std::function<void()> onFrame;

private:
    // The result screen has shown its buttons: its sequence has finished.
    bool ResultShown() const;
    // Headless: scripts the touch on "No thanks" once the offer has run out.
    void DeclineContinue();

    PlayOptions settings;
    Platform::HeadlessBackend* headless = nullptr;
    std::unique_ptr<Platform::Engine> running;
    GameScene made;
    std::unique_ptr<AutoPlayer> autoPlayer;
    std::unique_ptr<RunRecord> record;
    // The run as it ended, taken after the frame of its latest end.
    PlayResult ended;
    std::int64_t endedFrame = -1;
    bool playing = false;
    // The frame of the last touch on "No thanks" (-1: none yet).
    std::int64_t declinedAt = -1;
    std::function<DateTimeConverter::TimePoint()> previousClock;
};

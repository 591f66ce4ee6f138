// What pulses to the music where it plays: the in-game display's pause
// button to the song of the run (the main screen's shop buttons pulse with
// the stage list). Each gates itself on its screen's own state, so a song
// that fades out behind a change of screen (or a paused song, which the beat
// pulse still reads as beats) pops nothing.
#include "app/scene/SceneParts.h"
#include "screens/UIInGame.h"
#include "screens/UIOnBeat.h"

namespace
{

UIOnBeatScale& Pulse(Platform::GameObject& holder, Platform::Transform& part, float scaleTo, float time,
                     GameState state)
{
    auto& pulse = *holder.AddComponent<UIOnBeatScale>();
    pulse.transformsOnBeat = {&part};
    pulse.scaleTo = scaleTo;
    pulse.timeAnimation = time;
    pulse.onlyBeatOn = state;
    return pulse;
}

} // namespace

void GameSceneParts::BuildPulses(SceneKit& kit, GameScene& made)
{
    const GameSceneValues& values = kit.values;
    // On the screen's panel, so the pulse listens only while its screen is up.
    Platform::Button* pause = made.inGame->pauseButton;
    if (pause != nullptr)
    {
        made.pausePulse = &Pulse(made.inGame->gameObject(), pause->transform(), values.pausePulseScale,
                                 values.pulseTime, GameState::Play);
    }
}

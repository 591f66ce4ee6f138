#pragma once
// PlayerManager: the player, one of the gameplay managers the core drives.
// It owns the mover (main: forward motion, drag and character) and the
// balloon follower (sub), holds the judgement state, and lays out the tilt
// and the rope after every frame.
//
// State hooks (called by the core):
//   DoInit, DoIdleGame   start pose with the run's speed; state IDLE
//   DoRebornGame(t)      state IDLE; mover at the point of song time t
//   DoNextGame           state NONE then IDLE (IDLE is announced again)
//   DoPlayGame, DoResumeGame   balloon follows, mover moves (drag alive)
//   DoPauseGame          both stop
//   DoWaitGameOver       balloon hidden, mover stopped and glided to x 0;
//                        state FALL
//   DoWaitGameComplete   drag off and glided to x 0; the character runs on
//
// Judgement state: a write that changes the state raises
// OnPlayerStateChanged; any write of READY restarts the READY timer. Each
// update, while READY, the state becomes MISS once READY has been held for
// readyTotalTime without a new write; then the mover and the follower update.
// The core re-writes READY on every frame of its ready window, so the timer
// runs only once that window has closed.
//
// Late update, in every state: character and balloon tilt by
// (angle of character minus balloon + 90) x 0.75 degrees, the balloon
// stretches to clamp(distance / 3.2, 1, 1.2), and the rope hangs from the
// character's anchor towards the balloon's, with its sprite's height the
// distance between them (not re-aimed while the run is lost or restarting).
// Without the character's anchor the log reads "rightLegCharacterTf cannot
// be null!"; a missing balloon or balloon anchor leaves the rope as it is.
//
// A change of the current character or balloon in the catalogues swaps the
// skin, re-anchors the rope and puts the player back at the start pose.
#include "data/ItemData.h"
#include "gameplay/Controller.h"
#include "gameplay/PlayerFollowController.h"
#include "gameplay/PlayerMoveController.h"
#include "gameplay/PlayerState.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/render/SpriteRenderer.h"

#include <memory>
#include <vector>

class PlayerManager : public Manager
{
public:
    // The run's travel velocity; the core writes it at each Init.
    Platform::Vector3 speed = Platform::Vector3::Zero();
    Platform::Handle<PlayerMoveController> main;
    Platform::Handle<PlayerFollowController> sub;
    // The rope, drawn sliced or tiled so that its height can be set.
    Platform::Handle<Platform::SpriteRenderer> ropeSpriteRenderer;
    Platform::Handle<Platform::GameObject> ropeTf;
    // The rope's anchors on the current character and balloon.
    Platform::Handle<Platform::GameObject> ropeCharacterTf;
    Platform::Handle<Platform::GameObject> ropeBalloonTf;
    float readyTotalTime = 0.3f;
    float readyElapsed = 0.0f;

    Platform::Event<PlayerState> OnPlayerStateChanged;

    PlayerState GetPlayerState() const { return playerState; }
    void SetPlayerState(PlayerState value);

    void DoInit() override;
    void DoIdleGame() override;
    void DoRebornGame(float time) override;
    void DoNextGame() override;
    void DoPlayGame() override;
    void DoResumeGame() override;
    void DoPauseGame() override;
    void DoWaitGameOver() override;
    void DoWaitGameComplete() override;
    void DoUpdate(float elapsed, float dt) override;
    void DoLateUpdate() override;

    void BalloonDatas_OnChanged(const std::shared_ptr<BalloonData>& current,
                                const std::vector<std::shared_ptr<BalloonData>>& unlocked);
    void CharacterDatas_OnChanged(const std::shared_ptr<CharacterData>& current,
                                  const std::vector<std::shared_ptr<CharacterData>>& unlocked);

    void RemapReferences(const Platform::ReferenceMap& map) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // Mover and balloon at the start pose.
    void StartPose();
    void SetMotion(bool on);

    PlayerState playerState = PlayerState::NONE;
    Platform::EventId balloonSubscription = 0;
    Platform::EventId characterSubscription = 0;
};

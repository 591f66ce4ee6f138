/*
 * Runs the mover and the balloon follower as one player: it passes the run's phases on to them,
 * keeps a judgement state beside them, and derives the tilt and the rope from their positions.
 * DoLateUpdate belongs after DoUpdate, because it reads the positions both have just reached. A
 * catalogue change swaps the skin in one of them and fetches the rope anchor again. The phase
 * hooks cope with either one missing, while DoLateUpdate needs both.
 */
#include "gameplay/PlayerManager.h"

#include "data/SkinDatas.h"
#include "gameplay/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// The result lies between -180 and 180. A vector pointing straight down gives -90, which is why
// the callers add 90 to get 0 for a vertical rope.
float DegreesOf(float y, float x)
{
    return std::atan2(y, x) * 180.0f / std::numbers::pi_v<float>;
}

} // namespace

void PlayerManager::OnCreate()
{
    Manager::OnCreate();
    balloonSubscription = BalloonDatas::OnChanged.Add(
        [this](std::shared_ptr<BalloonData> current, std::vector<std::shared_ptr<BalloonData>> unlocked)
        { BalloonDatas_OnChanged(current, unlocked); });
    characterSubscription = CharacterDatas::OnChanged.Add(
        [this](std::shared_ptr<CharacterData> current, std::vector<std::shared_ptr<CharacterData>> unlocked)
        { CharacterDatas_OnChanged(current, unlocked); });
}

void PlayerManager::OnStart()
{
    if (auto* rope = ropeSpriteRenderer.Get())
    {
        // The rope's object is taken from its renderer; without a renderer, ropeTf keeps whatever
        // it already held.
        ropeTf = &rope->gameObject();
    }
}

void PlayerManager::OnDestroy()
{
    // The catalogue events are static: a destroyed player must not hear them.
    BalloonDatas::OnChanged.Remove(balloonSubscription);
    CharacterDatas::OnChanged.Remove(characterSubscription);
}

void PlayerManager::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(main);
    map.Remap(sub);
    map.Remap(ropeSpriteRenderer);
    map.Remap(ropeTf);
    map.Remap(ropeCharacterTf);
    map.Remap(ropeBalloonTf);
}

void PlayerManager::SetPlayerState(PlayerState value)
{
    if (value != playerState)
    {
        // Stored before the event is raised, so a listener that calls GetPlayerState sees the new
        // state.
        playerState = value;
        OnPlayerStateChanged.Raise(value);
    }
    if (value == PlayerState::READY)
    {
        readyElapsed = 0.0f;
    }
}

// The mover goes first because the follower places itself from its target's position at the moment
// of the call.
void PlayerManager::StartPose()
{
    if (auto* mover = main.Get())
    {
        mover->DoInitGame(speed);
    }
    if (auto* follower = sub.Get())
    {
        follower->DoInitGame();
    }
}

void PlayerManager::SetMotion(bool on)
{
    if (auto* follower = sub.Get())
    {
        follower->IsFollowing = on;
    }
    if (auto* mover = main.Get())
    {
        mover->SetIsMoving(on);
    }
}

void PlayerManager::DoInit()
{
    StartPose();
    SetPlayerState(PlayerState::IDLE);
}

void PlayerManager::DoIdleGame()
{
    StartPose();
    SetPlayerState(PlayerState::IDLE);
}

void PlayerManager::DoRebornGame(float time)
{
    // StartPose is not used here, since it would send the mover to the start instead of the given
    // song time. The follower still comes after the mover.
    SetPlayerState(PlayerState::IDLE);
    if (auto* mover = main.Get())
    {
        mover->DoRebornGame(time);
    }
    if (auto* follower = sub.Get())
    {
        follower->DoInitGame();
    }
}

void PlayerManager::DoNextGame()
{
    // Writing IDLE over IDLE would raise nothing, so the step through NONE makes listeners hear
    // it.
    SetPlayerState(PlayerState::NONE);
    SetPlayerState(PlayerState::IDLE);
    StartPose();
}

void PlayerManager::DoPlayGame()
{
    SetMotion(true);
}

void PlayerManager::DoResumeGame()
{
    SetMotion(true);
}

void PlayerManager::DoPauseGame()
{
    SetMotion(false);
}

void PlayerManager::DoWaitGameOver()
{
    if (auto* follower = sub.Get())
    {
        follower->DoWaitGameOver();
    }
    if (auto* mover = main.Get())
    {
        mover->DoWaitGameOver();
    }
    // Written last, so listeners to FALL run after the follower and the mover have been told to
    // stop.
    SetPlayerState(PlayerState::FALL);
}

void PlayerManager::DoWaitGameComplete()
{
    if (auto* mover = main.Get())
    {
        mover->DoWaitGameComplete();
    }
}

void PlayerManager::DoUpdate(float elapsed, float dt)
{
    if (playerState == PlayerState::READY)
    {
        // The time is tested before dt is added. With a total of 0.3 and updates of 0.125,
        // readyElapsed reaches 0.375 in the third update, and the fourth turns the state to MISS.
        if (readyElapsed >= readyTotalTime)
        {
            SetPlayerState(PlayerState::MISS);
        }
        readyElapsed += dt;
    }
    if (auto* mover = main.Get())
    {
        mover->DoUpdate(elapsed, dt);
    }
    // Updated after the mover, so the follower chases this frame's position and not the last one.
    if (auto* follower = sub.Get())
    {
        follower->DoUpdate(elapsed, dt);
    }
}

void PlayerManager::DoLateUpdate()
{
    PlayerMoveController* mover = main.Get();
    PlayerFollowController* follower = sub.Get();
    if (mover == nullptr || follower == nullptr)
    {
        return;
    }
    const Platform::Vector3 d = mover->Position() - follower->Position();
    // A character straight below the balloon gives -90 + 90 = 0, so no tilt. With d at (1, -1) the
    // angle is -45, and the tilt is 45 x 0.75 = 33.75 degrees.
    const float tilt = (DegreesOf(d.y, d.x) + 90.0f) * 0.75f;
    mover->SetRotation(0.0f, 0.0f, tilt);
    follower->SetRotation(0.0f, 0.0f, tilt);
    // A distance of 3.52 stretches the balloon to 1.1; anything up to 3.2 leaves it at 1, and from
    // 3.84 on it stays at 1.2.
    follower->SetScaleY(std::clamp(d.Magnitude() / 3.2f, 1.0f, 1.2f));

    Platform::GameObject* characterAnchor = ropeCharacterTf.Get();
    if (characterAnchor == nullptr)
    {
        Platform::Log::Info("rightLegCharacterTf cannot be null!");
        return;
    }
    Platform::GameObject* rope = ropeTf.Get();
    if (rope == nullptr)
    {
        return;
    }
    // Read after the tilt and stretch have been applied, so that an anchor moved by them is taken
    // where it now stands.
    const Platform::Vector3 from = characterAnchor->transform().position();
    rope->transform().SetPosition(from);

    const GameState state = GameStateManager::CurrentState();
    // The rope's top has already been moved to the character, so in these states it still travels
    // along, keeping its last angle and length.
    if (state == GameState::WaitGameOver || state == GameState::GameOver || state == GameState::Restart)
    {
        return;
    }
    Platform::GameObject* balloonAnchor = ropeBalloonTf.Get();
    if (balloonAnchor == nullptr)
    {
        return;
    }
    Platform::Vector3 r = from - balloonAnchor->transform().position();
    // Dropping z keeps a difference in depth from lengthening the rope. An r of (0, -3) then gives
    // angle 0 and height 3.
    r.z = 0.0f;
    rope->transform().SetEulerAngles({0.0f, 0.0f, DegreesOf(r.y, r.x) + 90.0f});
    if (auto* sprite = ropeSpriteRenderer.Get())
    {
        sprite->size.y = r.Magnitude();
    }
}

void PlayerManager::BalloonDatas_OnChanged(const std::shared_ptr<BalloonData>& current,
                                           const std::vector<std::shared_ptr<BalloonData>>& /*unlocked*/)
{
    if (auto* follower = sub.Get())
    {
        follower->ChangeBalloon(current);
        // Fetched even when ChangeBalloon kept the old balloon; the anchor is then simply that
        // balloon's own again.
        ropeBalloonTf = follower->RopeBottomTransform();
    }
    StartPose();
}

void PlayerManager::CharacterDatas_OnChanged(const std::shared_ptr<CharacterData>& current,
                                             const std::vector<std::shared_ptr<CharacterData>>& /*unlocked*/)
{
    if (auto* mover = main.Get())
    {
        mover->ChangeCharacter(current);
        // The old character's anchor must not outlive the swap, since the late update hangs the
        // rope from this handle.
        ropeCharacterTf = mover->RopeTransform();
    }
    StartPose();
}

/*
 * Passes requests straight to the static GameStateManager and keeps no state itself.
 */
#include "gameplay/GameUITest.h"

#include "gameplay/GameStateManager.h"
#include "platform/tween/Tween.h"

void GameUITest::Init() { GameStateManager::Init(); }
void GameUITest::Play() { GameStateManager::Play(); }
void GameUITest::Pause() { GameStateManager::Pause(); }

void GameUITest::OnStart()
{
    // The callback captures nothing, so firing it reads no member.
    Platform::Tweens::DelayedCall(1.0f, [] { GameStateManager::Idle(false); }, true).SetTarget(*this);
}

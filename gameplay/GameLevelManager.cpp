/*
 * Turns a position between 0 and 1 into a value between two bounds. The public operations each
 * pick a curve and leave the instance check, the clamping and the evaluation to Factor. They then
 * interpolate with its result, or fall back to min when it returns false.
 */
#include "gameplay/GameLevelManager.h"

#include "platform/core/Log.h"

#include <algorithm>

void GameLevelManager::OnCreate()
{
    liveInstance = this;
}

void GameLevelManager::OnDestroy()
{
    // A newer instance may already have taken the pointer; it must survive this one's destruction.
    if (liveInstance == this)
    {
        liveInstance = nullptr;
    }
}

bool GameLevelManager::Factor(Platform::Curve GameLevelManager::*curve, float value, float& factor)
{
    if (liveInstance == nullptr)
    {
        Platform::Log::Error("[GameLevelManager] no instance in the scene: the minimum is used");
        return false;
    }
    factor = (liveInstance->*curve).Evaluate(std::clamp(value, 0.0f, 1.0f));
    return true;
}

float GameLevelManager::GetValueByProcess(float process, float min, float max)
{
    float factor = 0.0f;
    // With min 2, max 4 and a factor of 0.5 the result is 3. Only the input is clamped, so a curve
    // that rises above 1 goes past max.
    return Factor(&GameLevelManager::diffProcess, process, factor) ? min + (max - min) * factor : min;
}

float GameLevelManager::GetValueByLevel(float value, float min, float max)
{
    float factor = 0.0f;
    return Factor(&GameLevelManager::diffLevel, value, factor) ? min + (max - min) * factor : min;
}

Platform::Vector3 GameLevelManager::GetValueByLevel(float value, Platform::Vector3 min, Platform::Vector3 max)
{
    float factor = 0.0f;
    return Factor(&GameLevelManager::diffLevel, value, factor) ? min + (max - min) * factor : min;
}

#pragma once
// The two difficulty curves of a run, set in the scene: diffProcess by song
// progress (the lane spacing) and diffLevel by the stage's place in the
// catalogue (the speed). Each maps [0, 1] to a factor between min and max.
//
// The operations are static and read the live instance, stored by its
// creation hook. Without one they log an error and return min.
#include "platform/math/Curve.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class GameLevelManager : public Platform::Component
{
public:
    Platform::Curve diffLevel = Platform::Curve::Linear(0.0f, 1.0f);
    Platform::Curve diffProcess = Platform::Curve::Linear(0.0f, 1.0f);

    static GameLevelManager* instance() { return liveInstance; }

    // min + (max - min) x diffProcess(clamp(process, 0, 1)).
    static float GetValueByProcess(float process, float min, float max);
    // min + (max - min) x diffLevel(clamp(value, 0, 1)).
    static float GetValueByLevel(float value, float min, float max);
    // The same with one factor for all three components.
    static Platform::Vector3 GetValueByLevel(float value, Platform::Vector3 min, Platform::Vector3 max);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The factor of curve at value; false (and an error log) without an instance.
    static bool Factor(Platform::Curve GameLevelManager::*curve, float value, float& factor);

    static inline GameLevelManager* liveInstance = nullptr;
};

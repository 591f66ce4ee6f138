/*
 * Keeps one directional light's shadow settings in step with quality-change events, from the
 * component's start until its destruction.
 */
#include "gameplay/LightManager.h"

using Platform::LightShadows;
using Platform::ShadowResolution;

void LightManager::OnStart()
{
    // The lambda captures this, so the id must be kept: OnDestroy needs it to remove the handler
    // before the component goes away.
    qualitySubscription = QualityManager::OnQualityChanged.Add([this](QualityManager::Quality quality)
                                                               { OnQualityChanged(quality); });
}

void LightManager::OnDestroy()
{
    QualityManager::OnQualityChanged.Remove(qualitySubscription);
}

void LightManager::OnQualityChanged(QualityManager::Quality quality)
{
    // A light is optional: without one, changes are ignored.
    if (directionLight == nullptr)
    {
        return;
    }
    switch (quality)
    {
    case QualityManager::Quality::High:
        directionLight->shadows = LightShadows::Soft;
        directionLight->shadowResolution = ShadowResolution::Medium;
        break;
    case QualityManager::Quality::Ultra:
        directionLight->shadows = LightShadows::Soft;
        directionLight->shadowResolution = ShadowResolution::VeryHigh;
        break;
    case QualityManager::Quality::Normal:
        directionLight->shadows = LightShadows::None;
        // Coming from Ultra, for example, the resolution stays VeryHigh while the shadows are off.
        break;
    case QualityManager::Quality::Low:
        directionLight->shadows = LightShadows::None;
        directionLight->shadowResolution = ShadowResolution::Low;
        break;
    default:
        break;
    }
}

#pragma once
// The scene's directional light: its shadows follow the quality level.
//   High    soft shadows, medium resolution
//   Ultra   soft shadows, very high resolution
//   Normal  no shadows (resolution unchanged)
//   Low     no shadows, low resolution
// It subscribes before its first frame; the level at that time is applied
// only at the next change.
#include "foundation/QualityManager.h"
#include "platform/core/Event.h"
#include "platform/render/DirectionalLight.h"
#include "platform/scene/Component.h"

class LightManager : public Platform::Component
{
public:
    Platform::DirectionalLight* directionLight = nullptr;

    void OnQualityChanged(QualityManager::Quality quality);

    void RemapReferences(const Platform::ReferenceMap& map) override { map.Remap(directionLight); }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    Platform::EventId qualitySubscription = 0;
};

#pragma once
// The on-beat widgets: screen parts that flash or pop on each beat of the
// playing music (SpectrumExtend::OnRhythmHandle).
//
// Each subscribes on activation and unsubscribes on deactivation, so a
// hidden widget costs nothing. Two gates, shared: a beat does nothing when
// onlyBeatOn is not None and differs from the current game state, or when
// onlyDoThan is at or above the current quality level. With the defaults
// (None, Low) a widget reacts in every state at Normal, High and Ultra, and
// never at Low or before a level is set.
//
//   UIOnBeatColor  completes the sprite's running flash (with its
//                  callbacks), then flashes again: by alpha, to
//                  min(scaleBeatDataToAlpha x value, endColor.a) in 0.125 s
//                  and back to startColor.a in 0.5 s; or by colour, to
//                  endColor in 0.125 s and back to startColor in 0.5 s.
//                  When created it takes the sprite renderer of its own
//                  object when none is set and paints it startColor; without
//                  a sprite a beat does nothing.
//   UIOnBeatScale  pops one transform per beat, in turn (indexOnBeat mod
//                  their count), up to scaleTo and back in timeAnimation
//                  (TransformExtend::DoScale after 0.01 s).
#include "foundation/QualityManager.h"
#include "gameplay/GameState.h"
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

#include <vector>

// The gates and the subscription of both widgets.
class UIOnBeat : public Platform::Component
{
public:
    // None: any state.
    GameState onlyBeatOn = GameState::None;
    // The widget reacts only at quality levels above this one.
    QualityManager::Quality onlyDoThan = QualityManager::Quality::Low;

    // True when a beat passes both gates now.
    bool IsOpen() const;
    // A beat of the given value: the widget's reaction when the gates let it.
    void OnRhythmHandle(float value);

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    virtual void OnBeat(float value) = 0;

private:
    Platform::EventId rhythmHandler = 0;
};

class UIOnBeatColor : public UIOnBeat
{
public:
    bool useBeatDataToAlpha = true;
    float scaleBeatDataToAlpha = 0.5f;
    // The sprite renderer of the widget's own object when not set.
    Platform::Handle<Platform::SpriteRenderer> spriteOnBeat;
    Platform::Color startColor = Platform::Color::White();
    Platform::Color endColor = Platform::Color::White();

    static constexpr float TimeIn = 0.125f;
    static constexpr float TimeOut = 0.5f;

protected:
    void OnCreate() override;
    void OnBeat(float value) override;
    void RemapReferences(const Platform::ReferenceMap& map) override;
};

class UIOnBeatScale : public UIOnBeat
{
public:
    std::vector<Platform::Transform*> transformsOnBeat;
    float scaleTo = 1.05f;
    float timeAnimation = 0.35f;
    // The next transform to pop.
    int indexOnBeat = 0;

    static constexpr float Delay = 0.01f;

protected:
    void OnBeat(float value) override;
    void RemapReferences(const Platform::ReferenceMap& map) override;
};

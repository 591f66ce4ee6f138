/*
 * Turns beats of the music into flashes and pops. The base class subscribes while the widget is
 * active and passes a beat to the virtual OnBeat when IsOpen allows it; the two widgets supply the
 * reaction. The gates are read anew on each beat, so a change of state or quality takes effect at
 * the next one.
 */
#include "screens/UIOnBeat.h"

#include "foundation/TransformExtend.h"
#include "gameplay/GameStateManager.h"
#include "music/SpectrumExtend.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ReferenceMap.h"
#include "platform/tween/Tween.h"

#include <algorithm>

using Platform::Color;
using Platform::Tween;
using Platform::Tweens;

bool UIOnBeat::IsOpen() const
{
    if (onlyBeatOn != GameState::None && onlyBeatOn != GameStateManager::CurrentState())
    {
        return false;
    }
    // The comparison is strict and relies on the quality values rising with the level: at the
    // default Low, a current level of Low is refused.
    return static_cast<int>(onlyDoThan) < static_cast<int>(QualityManager::GetQuality());
}

void UIOnBeat::OnRhythmHandle(float value)
{
    if (IsOpen())
    {
        OnBeat(value);
    }
}

void UIOnBeat::OnEnabled()
{
    rhythmHandler = SpectrumExtend::OnRhythmHandle.Add([this](float value) { OnRhythmHandle(value); });
}

void UIOnBeat::OnDisabled()
{
    // The subscribed lambda holds this, so it must be removed by the id kept from OnEnabled.
    SpectrumExtend::OnRhythmHandle.Remove(rhythmHandler);
    rhythmHandler = 0;
}

void UIOnBeatColor::OnCreate()
{
    if (!spriteOnBeat)
    {
        spriteOnBeat = Platform::Handle<Platform::SpriteRenderer>(GetComponent<Platform::SpriteRenderer>());
    }
    if (Platform::SpriteRenderer* sprite = spriteOnBeat.Get())
    {
        sprite->color = startColor;
    }
}

void UIOnBeatColor::OnBeat(float value)
{
    Platform::SpriteRenderer* sprite = spriteOnBeat.Get();
    if (sprite == nullptr)
    {
        return;
    }
    // The flash before ends where it would have, so flashes never pile up.
    Tweens::Complete(static_cast<const Platform::Component*>(sprite));
    const auto get = [sprite]
    {
        return sprite->color;
    };
    const auto set = [sprite](Color color)
    {
        sprite->color = color;
    };
    Platform::Sequence flash = Tweens::NewSequence();
    if (useBeatDataToAlpha)
    {
        // The cap keeps a strong beat from passing endColor's alpha: with a scale of 0.5 and a cap
        // of 1, a value of 0.8 peaks at 0.4 and a value of 3 at 1.
        const float peak = std::min(scaleBeatDataToAlpha * value, endColor.a);
        flash.Append(Tweens::Fade(get, set, peak, TimeIn));
        flash.Append(Tweens::Fade(get, set, startColor.a, TimeOut));
    }
    else
    {
        flash.Append(Tweens::To(get, set, endColor, TimeIn));
        flash.Append(Tweens::To(get, set, startColor, TimeOut));
    }
    // The target is how the next beat finds this flash to complete it.
    flash.SetTarget(*sprite);
}

void UIOnBeatColor::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(spriteOnBeat);
}

void UIOnBeatScale::OnBeat(float)
{
    // An empty list would make the modulo below divide by zero.
    if (transformsOnBeat.empty())
    {
        return;
    }
    // The count is made signed so that a negative index stays negative in the modulo: with three
    // transforms, -1 gives (-1 + 3) % 3 = 2.
    const int count = static_cast<int>(transformsOnBeat.size());
    // A negative index set in the scene still counts round from 0.
    const int i = ((indexOnBeat % count) + count) % count;
    TransformExtend::DoScale(transformsOnBeat[static_cast<std::size_t>(i)], scaleTo, timeAnimation, Delay,
                             true);
    // Storing the wrapped index plus one keeps it between 1 and count, so it cannot overflow
    // however long the music plays.
    indexOnBeat = i + 1;
}

void UIOnBeatScale::RemapReferences(const Platform::ReferenceMap& map)
{
    for (Platform::Transform*& transform : transformsOnBeat)
    {
        map.Remap(transform);
    }
}

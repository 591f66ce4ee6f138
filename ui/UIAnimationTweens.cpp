// The static small-effect tweens of UIAnimation.
#include "foundation/TextExtend.h"
#include "music/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Transform.h"
#include "ui/UIAnimation.h"

#include <algorithm>
#include <cmath>
#include <memory>

using Platform::Ease;
using Platform::Tween;
using Platform::Tweens;
using Platform::Vector3;

namespace
{

// An empty name plays nothing, so a DoNumber caller can mute either of its two sounds.
void PlaySound(const std::string& name)
{
    if (!name.empty())
    {
        SoundManager::Play(name);
    }
}

// Reads x and y afresh on each step and writes them back unchanged, so something else may move the
// target sideways during the tween. SetTarget files the tween under the transform, which is how a
// later Tweens::Kill(target) finds it.
Tween LocalZTo(Platform::Transform* target, float z, float duration)
{
    return Tweens::To([target] { return target->localPosition().z; },
                      [target](float value)
                      {
                          const Vector3 at = target->localPosition();
                          target->SetLocalPosition({at.x, at.y, value});
                      },
                      z, duration)
        .SetTarget(*target);
}

Tween AlphaTo(Platform::Graphic* image, float alpha, float duration)
{
    return Tweens::Fade([image] { return image->color; }, [image](Platform::Color c) { image->color = c; },
                        alpha, duration)
        .SetTarget(*image);
}

} // namespace

// With autoRevese the time splits 35/65: for 1 s, 0.35 s to scaleTo, then 0.65 s back. The way
// back ends at scale one, whatever the scale was at the call. It is a second tween started when
// the first completes, so the returned Tween covers only the way out.
Tween UIAnimation::DoScale(Platform::Transform* target, float scaleTo, float timeAnimation, float delayTime,
                           bool autoRevese)
{
    if (target == nullptr)
    {
        Platform::Log::Error(std::string("[UIAnimation] DoScale: ") + " NULL");
        return {};
    }
    // The kill goes by target, not by kind of effect: a DoMoveZ or DoRotateZ still running on this
    // transform ends here too, so two of these effects can't overlap on one transform.
    Tweens::Kill(target);
    const Vector3 to{scaleTo, scaleTo, scaleTo};
    if (!autoRevese)
    {
        return Tweens::Scale(*target, to, timeAnimation * 0.35f).SetEase(Ease::InCubic);
    }
    return Tweens::Scale(*target, to, timeAnimation * 0.35f)
        .SetEase(Ease::InCubic)
        .SetDelay(delayTime)
        .OnComplete(
            [target, timeAnimation]
            { Tweens::Scale(*target, Vector3::One(), timeAnimation * 0.65f).SetEase(Ease::OutCubic); });
}

Tween UIAnimation::DoMoveZ(Platform::Transform* target, float from, float to, float timeAnimation,
                           float delayTime, bool autoRevese, Action onDone)
{
    // With a null target onDone is not called, here and in the other effects that take one; a
    // sequence that waits for it would not go on.
    if (target == nullptr)
    {
        Platform::Log::Error(std::string("[UIAnimation] DoMoveZ: ") + " NULL");
        return {};
    }
    Tweens::Kill(target);
    const Vector3 at = target->localPosition();
    // Set before the delay starts, so the target already waits at from while delayTime runs.
    target->SetLocalPosition({at.x, at.y, from});
    if (!autoRevese)
    {
        return LocalZTo(target, to, timeAnimation)
            .SetEase(Ease::OutCubic)
            .SetDelay(delayTime)
            .OnComplete(onDone);
    }
    // Of 1 s, 0.7 s goes out to to and 0.3 s back to from. onDone is handed on to the second leg,
    // so it runs once the target is back.
    return LocalZTo(target, to, timeAnimation * 0.7f)
        .SetEase(Ease::InCubic)
        .SetDelay(delayTime)
        .OnComplete(
            [target, from, timeAnimation, onDone]
            { LocalZTo(target, from, timeAnimation * 0.3f).SetEase(Ease::OutCubic).OnComplete(onDone); });
}

Tween UIAnimation::DoRotateZ(Platform::Transform* target, float to, float timeAnimation, float delayTime,
                             Action onDone)
{
    if (target == nullptr)
    {
        Platform::Log::Error(std::string("[UIAnimation] DoRotateZ: ") + " NULL");
        return {};
    }
    Tweens::Kill(target);
    // The turn takes 70% of timeAnimation, so 1 s gives 0.7 s after the delay. The x and y angles
    // passed are 0.
    return Tweens::Rotate(*target, {0.0f, 0.0f, to}, timeAnimation * 0.7f)
        .SetEase(Ease::InOutCubic)
        .SetDelay(delayTime)
        .OnComplete(std::move(onDone));
}

Tween UIAnimation::DoAlpha(Platform::Graphic* image, float from, float to, float timeAnimation,
                           float delayTime, bool autoRevese, Action onDone)
{
    if (image == nullptr)
    {
        Platform::Log::Error(std::string("[UIAnimation] DoAlpha: ") + " NULL");
        return {};
    }
    Tweens::Kill(static_cast<Platform::Component*>(image));
    image->color.a = from;
    if (!autoRevese)
    {
        return AlphaTo(image, to, timeAnimation).SetEase(Ease::OutCubic).OnComplete(std::move(onDone));
    }
    return AlphaTo(image, to, timeAnimation * 0.7f)
        .SetEase(Ease::InCubic)
        .SetDelay(delayTime)
        .OnComplete(
            [image, from, timeAnimation, onDone]
            { AlphaTo(image, from, timeAnimation * 0.3f).SetEase(Ease::OutCubic).OnComplete(onDone); });
}

Tween UIAnimation::DoShakeScreen(Platform::Transform* target, float timeAnimation, float strength,
                                 float timeDelay, Action onDone)
{
    if (target == nullptr)
    {
        Platform::Log::Error(std::string("[UIAnimation] DoShakeScreen: ") + " NULL");
        return {};
    }
    Tweens::Kill(target);
    return Tweens::Shake(*target, timeAnimation, strength, 10, 90.0f, true)
        .SetDelay(timeDelay)
        .OnComplete(std::move(onDone));
}

Tween UIAnimation::DoNumber(Platform::Text* text, int startValue, int endValue, const std::string& format,
                            Action onDone)
{
    return DoNumber(text, startValue, endValue, format, 0.01f, "sfx_score_loop", "sfx_score_stop",
                    std::move(onDone));
}

Tween UIAnimation::DoNumber(Platform::Text* text, int startValue, int endValue, const std::string& format,
                            float timeAnimationScale, const std::string& soundCount,
                            const std::string& soundCompleted, Action onDone)
{
    if (text == nullptr)
    {
        Platform::Log::Error(std::string("[UIAnimation] DoNumber: ") + " NULL");
        return {};
    }
    Tweens::Kill(static_cast<Platform::Component*>(text));
    text->text = std::to_string(startValue);
    // The time follows endValue alone, not the distance from startValue. At a scale of 0.01, 10
    // gives 0.1 and is raised to 0.25 s, 100 gives 1 s, and 500 gives 5 and is cut to 1.5 s.
    const float duration = std::clamp(static_cast<float>(endValue) * timeAnimationScale, 0.25f, 1.5f);
    // Held by shared pointer so that copies of the step callback agree on the last number shown.
    auto shown = std::make_shared<int>(startValue);
    return Tweens::Float(static_cast<float>(startValue), static_cast<float>(endValue), duration,
                         [text, shown, format, soundCount](float value)
                         {
                             const int floor = static_cast<int>(std::floor(value));
                             // Text and sound change only with the whole number: from 3.2 to 3.9
                             // nothing happens, at 4.0 both do. A fast count may jump several
                             // numbers in one step and plays one sound for it.
                             if (floor != *shown)
                             {
                                 *shown = floor;
                                 PlaySound(soundCount);
                                 text->text = TextExtend::Format(format, floor);
                             }
                         })
        .SetTarget(*text)
        .OnComplete(
            [text, endValue, format, soundCompleted, onDone]
            {
                PlaySound(soundCompleted);
                // Written from the int itself, since a float can't hold every int above
                // 16,777,216. It also puts the format on when start and end are equal and no step
                // changed the text.
                text->text = TextExtend::Format(format, endValue);
                if (onDone)
                {
                    onDone();
                }
            });
}

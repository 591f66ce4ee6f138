/*
 * Builds tweens for a UI graphic from three private helpers that animate its alpha, its uniform
 * scale and its anchored y. The public calls add the delay and the end callback to what a helper
 * returns, and the in-and-out forms join helpers into one sequence. Fades and scales write their
 * start value to the graphic before the tween is built, so it already holds during a delay, while
 * the y moves start from wherever the graphic is.
 */
#include "foundation/GraphicExtend.h"

#include "platform/scene/Transform.h"

using Platform::Graphic;
using Platform::Tween;
using Platform::Tweens;
using Platform::Vector3;

namespace
{

Tween FadeTo(Graphic& graphic, float alpha, float duration)
{
    // The lambdas outlive this call, so they hold a pointer to the graphic; SetTarget ties the
    // tween to the graphic's life, without which they could touch a destroyed one.
    Graphic* target = &graphic;
    return Tweens::Fade([target] { return target->color; },
                        [target](Platform::Color c) { target->color = c; }, alpha, duration)
        .SetTarget(graphic);
}

Tween ScaleTo(Graphic& graphic, float scale, float duration)
{
    return Tweens::Scale(graphic.rectTransform().transform(), Vector3{scale, scale, scale}, duration)
        .SetTarget(graphic);
}

Tween AnchoredYTo(Graphic& graphic, float y, float duration)
{
    Platform::RectTransform* rect = &graphic.rectTransform();
    return Tweens::To([rect] { return rect->anchoredPosition().y; },
                      [rect](float value) {
                          // x is read again at each step, so other code can move the graphic
                          // sideways while this tween runs on y.
                          rect->SetAnchoredPosition({rect->anchoredPosition().x, value});
                      },
                      y, duration)
        .SetTarget(graphic);
}

} // namespace

Tween GraphicExtend::DOFadeInOut(Graphic& graphic, float timeAnimationIn, float timeAppear,
                                 float timeAnimationOut, float startValue, float endValue, float delayTime,
                                 bool reverse, Action actionOnDone)
{
    graphic.color.a = startValue;
    Platform::Sequence sequence = Tweens::NewSequence();
    sequence.Append(FadeTo(graphic, endValue, timeAnimationIn));
    if (reverse)
    {
        // Without reverse the hold and the way back are left out, timeAppear and timeAnimationOut
        // go unused, and the graphic stays at endValue.
        sequence.AppendInterval(timeAppear).Append(FadeTo(graphic, startValue, timeAnimationOut));
    }
    // Delay and callback belong to the whole sequence: the delay comes before the first fade, and
    // the callback waits for the last one.
    sequence.SetDelay(delayTime).SetTarget(graphic).OnComplete(std::move(actionOnDone));
    return sequence;
}

Tween GraphicExtend::DOFadeIn(Graphic& graphic, float timeAnimation, float delayTime, float startValue,
                              float endValue, Action actionOnDone)
{
    return DOFadeInOut(graphic, timeAnimation, 0.0f, 0.0f, startValue, endValue, delayTime, false,
                       std::move(actionOnDone));
}

Tween GraphicExtend::DOScale(Graphic& graphic, float timeAnimation, float startValue, float endValue,
                             float timeDelay, Action actionOnDone)
{
    graphic.rectTransform().transform().SetLocalScale({startValue, startValue, startValue});
    return ScaleTo(graphic, endValue, timeAnimation).SetDelay(timeDelay).OnComplete(std::move(actionOnDone));
}

Tween GraphicExtend::DOScaleInOut(Graphic& graphic, float timeIn, float timeAppear, float timeOut,
                                  Action actionOnDone)
{
    graphic.rectTransform().transform().SetLocalScale(Vector3::Zero());
    Platform::Sequence sequence = Tweens::NewSequence();
    sequence.Append(ScaleTo(graphic, 1.0f, timeIn))
        .AppendInterval(timeAppear)
        .Append(ScaleTo(graphic, 0.0f, timeOut));
    sequence.SetTarget(graphic).OnComplete(std::move(actionOnDone));
    return sequence;
}

Tween GraphicExtend::DOScaleInOut(Graphic& graphic, float timeAnimation, Action actionOnDone)
{
    // The three shares add up to 1, so timeAnimation is the full length: 2 s gives 0.25 s in, 1.5
    // s hold and 0.25 s out.
    return DOScaleInOut(graphic, 0.125f * timeAnimation, 0.75f * timeAnimation, 0.125f * timeAnimation,
                        std::move(actionOnDone));
}

Tween GraphicExtend::DoMoveY(Graphic& graphic, float posY, float timeAnimation, Action actionOnDone)
{
    return AnchoredYTo(graphic, posY, timeAnimation).OnComplete(std::move(actionOnDone));
}

Tween GraphicExtend::DOOffsetY(Graphic& graphic, float yOffset, float timeAnimation, float timeDelay,
                               Action actionOnDone)
{
    // The goal is fixed at the call, not when the delay ends: from y 10 with an offset of 5 it is
    // 15, even if the graphic moves meanwhile. A second call during a running move measures from
    // the position reached so far.
    const float target = graphic.rectTransform().anchoredPosition().y + yOffset;
    return AnchoredYTo(graphic, target, timeAnimation)
        .SetDelay(timeDelay)
        .OnComplete(std::move(actionOnDone));
}

void GraphicExtend::SetAnchorPos(Graphic& graphic, Platform::Vector2 position)
{
    graphic.rectTransform().SetAnchoredPosition(position);
}

#pragma once
// GraphicExtend: the stock tweens of UI graphics. Fades act on the
// graphic's alpha; scale and position tweens act on its layout rectangle
// (RectTransform.h: the object's local scale and the anchored position).
// Each tween belongs to the graphic (dropped when it is destroyed) and calls
// actionOnDone at its end.
//
//   DOFadeInOut   alpha to startValue at once; to endValue in
//                 timeAnimationIn after delayTime; with reverse, after a
//                 hold of timeAppear back to startValue in timeAnimationOut.
//   DOFadeIn      DOFadeInOut(time, 0, 0, start, end, delay, no reverse).
//   DOScale       uniform scale startValue at once; to endValue in
//                 timeAnimation after timeDelay.
//   DOScaleInOut  scale 0; to 1 in timeIn, hold timeAppear, to 0 in
//                 timeOut (the short form: 0.125, 0.75, 0.125 of the time).
//   DoMoveY       anchored y to posY in timeAnimation.
//   DOOffsetY     anchored y by yOffset from where it is now, in
//                 timeAnimation after timeDelay.
#include "platform/math/Vectors.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

#include <functional>

class GraphicExtend
{
public:
    using Graphic = Platform::Graphic;
    using Action = std::function<void()>;

    static Platform::Tween DOFadeInOut(Graphic& graphic, float timeAnimationIn, float timeAppear,
                                       float timeAnimationOut, float startValue, float endValue,
                                       float delayTime, bool reverse, Action actionOnDone);
    static Platform::Tween DOFadeIn(Graphic& graphic, float timeAnimation, float delayTime, float startValue,
                                    float endValue, Action actionOnDone);
    static Platform::Tween DOScale(Graphic& graphic, float timeAnimation, float startValue, float endValue,
                                   float timeDelay, Action actionOnDone);
    static Platform::Tween DOScaleInOut(Graphic& graphic, float timeIn, float timeAppear, float timeOut,
                                        Action actionOnDone);
    static Platform::Tween DOScaleInOut(Graphic& graphic, float timeAnimation, Action actionOnDone);
    static Platform::Tween DoMoveY(Graphic& graphic, float posY, float timeAnimation, Action actionOnDone);
    static Platform::Tween DOOffsetY(Graphic& graphic, float yOffset, float timeAnimation, float timeDelay,
                                     Action actionOnDone);
    static void SetAnchorPos(Graphic& graphic, Platform::Vector2 position);
};

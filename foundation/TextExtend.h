#pragma once
// TextExtend: counting and changing texts.
//
// Counting DOText: stops the counting tween already running on this text
// (tweens whose id is the text's instance identifier, InstanceId), then
// counts a number from startValue to endValue in timeAnimation after
// delayTime; a timeAnimation of -1 becomes clamp(endValue x 0.01, 0.25, 1.5)
// seconds (CountDuration). Whenever the whole part of the number changes the
// text shows format filled with it and onChanged(value) runs; at the end the
// text shows format filled with endValue, pulses (TransformExtend::DoScale
// to 1.05 in 0.25 s, back again) and onDone runs.
//
// Formats are composite formats: every "{0}" is replaced by the number;
// any other text stays as it is.
//
// Changing DOText: shows startValue, then turns it into endValue with the
// text tween (TextTween.h) in timeAnimation after delayTime, then onDone.
// format is taken for the shape of the call and not applied.
#include "platform/tween/TextTween.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

#include <functional>
#include <string>

class TextExtend
{
public:
    static Platform::Tween DOText(Platform::Text& text, int startValue, int endValue, float timeAnimation,
                                  float delayTime, const std::string& format,
                                  std::function<void(int)> onChanged, std::function<void()> onDone);
    static Platform::Tween DOText(Platform::Text& text, const std::string& startValue,
                                  const std::string& endValue, float timeAnimation, float delayTime,
                                  const std::string& format, std::function<void()> onDone,
                                  Platform::ScrambleMode scrambleMode = Platform::ScrambleMode::None);

    // The counting tween's length for a requested timeAnimation.
    static float CountDuration(int endValue, float timeAnimation);
    static std::string Format(const std::string& format, int value);
    // The identifier of the text's counting tween.
    static std::string InstanceId(const Platform::Text& text);
};

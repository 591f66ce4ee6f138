/*
 * Drives a text from a tween in two ways: as a number that counts, or as a string that turns into
 * another. A count carries an id made from the text's address, so a second count on the same text
 * first removes the one in progress. Both the steps of a count and its final value pass through
 * Format.
 */
#include "foundation/TextExtend.h"

#include "foundation/TransformExtend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

float TextExtend::CountDuration(int endValue, float timeAnimation)
{
    // The comparison is exact, so a time of 0 is used as given. For -1 the length follows
    // endValue, not the distance counted: 10 gives 0.25, 80 gives 0.8 and 500 gives 1.5.
    if (timeAnimation != -1.0f)
    {
        return timeAnimation;
    }
    return std::clamp(static_cast<float>(endValue) * 0.01f, 0.25f, 1.5f);
}

std::string TextExtend::Format(const std::string& format, int value)
{
    static const std::string slot = "{0}";
    const std::string number = std::to_string(value);
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = format.find(slot); at != std::string::npos; at = format.find(slot, from))
    {
        // The search runs over format, not result, so inserted digits are not scanned again. With
        // 7, "{0}/{0}" becomes "7/7"; without a slot the loop is skipped and the last append
        // copies the whole format.
        result.append(format, from, at - from);
        result += number;
        from = at + slot.size();
    }
    result.append(format, from, std::string::npos);
    return result;
}

std::string TextExtend::InstanceId(const Platform::Text& text)
{
    return "TextExtend#" + std::to_string(reinterpret_cast<std::uintptr_t>(&text));
}

Platform::Tween TextExtend::DOText(Platform::Text& text, int startValue, int endValue, float timeAnimation,
                                   float delayTime, const std::string& format,
                                   std::function<void(int)> onChanged, std::function<void()> onDone)
{
    const std::string id = InstanceId(text);
    Platform::Tweens::Kill(id);
    Platform::Text* target = &text;
    // Shared so that copies of the callback see the same last number. It begins at startValue, so
    // the text is left alone until the whole part moves off that number.
    auto shown = std::make_shared<int>(startValue);
    return Platform::Tweens::Float(static_cast<float>(startValue), static_cast<float>(endValue),
                                   CountDuration(endValue, timeAnimation),
                                   [target, shown, format, onChanged](float value)
                                   {
                                       const int whole = static_cast<int>(std::trunc(value));
                                       if (whole == *shown)
                                       {
                                           return;
                                       }
                                       *shown = whole;
                                       target->text = Format(format, whole);
                                       if (onChanged)
                                       {
                                           onChanged(whole);
                                       }
                                   })
        .SetDelay(delayTime)
        .SetId(id)
        .SetTarget(text.gameObject())
        .OnComplete(
            [target, format, endValue, onDone = std::move(onDone)]
            {
                // Writes the integer itself, because a float cannot hold every int beyond 16777216
                // exactly.
                target->text = Format(format, endValue);
                TransformExtend::DoScale(&target->transform(), 1.05f, 0.25f, 0.01f, true);
                if (onDone)
                {
                    onDone();
                }
            });
}

Platform::Tween TextExtend::DOText(Platform::Text& text, const std::string& startValue,
                                   const std::string& endValue, float timeAnimation, float delayTime,
                                   const std::string& /*format*/, std::function<void()> onDone,
                                   Platform::ScrambleMode scrambleMode)
{
    // Set before the tween is made, so startValue is already visible during delayTime.
    text.text = startValue;
    Platform::Text* target = &text;
    return Platform::TextTweens::To(
               startValue, endValue, timeAnimation,
               [target](const std::string& value) { target->text = value; }, scrambleMode)
        .SetDelay(delayTime)
        .SetTarget(text)
        .OnComplete(std::move(onDone));
}

/*
 * Reads, sets and tweens colours through overloads for the coloured types, and turns colours into
 * text. The object forms of SetAlpha read the current colour, swap its alpha and write it back
 * through SetColor, so red, green and blue survive. ConvertStringColor builds its markup on
 * ConverterColor, which converts every channel through Channel.
 */
#include "foundation/ColorExtend.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

using Platform::Color;

namespace
{

Color WithAlpha(Color color, float alpha)
{
    color.a = alpha;
    return color;
}

// Rounds to the nearest step: 0.5 becomes 127.5 and then 128.
int Channel(float value)
{
    // NaN would pass through clamp unchanged and has no integer value, so it becomes an exception
    // that ConverterColor catches.
    if (std::isnan(value))
    {
        throw std::invalid_argument("a colour channel is not a number");
    }
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

Color ColorExtend::SetColor(Platform::Graphic& graphic, Color color)
{
    graphic.color = color;
    return color;
}

Color ColorExtend::SetColor(Platform::SpriteRenderer& sprite, Color color)
{
    sprite.color = color;
    return color;
}

Color ColorExtend::SetColor(Platform::Material& material, Color color)
{
    material.SetColor(color);
    return color;
}

Color ColorExtend::SetColor(Platform::TextMesh& text, Color color)
{
    text.color = color;
    return color;
}

// Stores alpha as given: only the two forms that take a colour turn a negative alpha opaque.
Color ColorExtend::SetAlpha(Platform::Graphic& graphic, float alpha)
{
    return SetColor(graphic, WithAlpha(GetColor(graphic), alpha));
}

Color ColorExtend::SetAlpha(Platform::SpriteRenderer& sprite, float alpha)
{
    return SetColor(sprite, WithAlpha(GetColor(sprite), alpha));
}

Color ColorExtend::SetAlpha(Platform::Material& material, float alpha)
{
    return SetColor(material, WithAlpha(GetColor(material), alpha));
}

Color ColorExtend::SetAlpha(Platform::TextMesh& text, float alpha)
{
    return SetColor(text, WithAlpha(GetColor(text), alpha));
}

Color ColorExtend::SetAlpha(Color color, int alpha)
{
    // 128 becomes about 0.502. A value over 255 gives an alpha above 1, as nothing clamps it here.
    return WithAlpha(color, alpha < 0 ? 1.0f : static_cast<float>(alpha) / 255.0f);
}

Color ColorExtend::SetAlpha(Color color, float alpha)
{
    return WithAlpha(color, alpha < 0.0f ? 1.0f : alpha);
}

std::string ColorExtend::ConverterColor(Color color, int alpha)
{
    try
    {
        const int a = Channel(static_cast<float>(alpha) / 255.0f);
        // Room for eight digits and the terminator; Channel never exceeds 255, so two digits per
        // channel are enough.
        char digits[9] = {};
        std::snprintf(digits, sizeof digits, "%02X%02X%02X%02X", Channel(color.r), Channel(color.g),
                      Channel(color.b), a);
        return digits;
    }
    catch (const std::exception& error)
    {
        // No stack trace to add in this language: the line break stands alone.
        Platform::Log::Error(std::string("RGBConverter: ") + error.what() + "\n");
        return "#BE0A00";
    }
}

std::string ColorExtend::ConvertStringColor(const std::string& text, Color color)
{
    return "<color=#" + ConverterColor(color, 255) + ">" + text + "</color>";
}

Platform::Tween ColorExtend::DoColor(Platform::Graphic& graphic, std::function<void()> onStart,
                                     std::function<void()> onDone, Color start, Color end,
                                     float animationTime, float delayTime)
{
    Platform::Graphic* target = &graphic;
    // The lambdas hold a plain pointer, so the graphic must stay alive while they run. Each of the
    // two steps lasts animationTime: 0.5 gives one second in all after the delay.
    auto toward = [target, animationTime](Color value)
    {
        return Platform::Tweens::To([target] { return target->color; },
                                    [target](Color c) { target->color = c; }, value, animationTime)
            .SetTarget(*target);
    };
    Platform::Sequence sequence = Platform::Tweens::NewSequence();
    sequence.Append(toward(start)).Append(toward(end));
    sequence.SetDelay(delayTime).SetTarget(graphic).OnStart(std::move(onStart)).OnComplete(std::move(onDone));
    return sequence;
}

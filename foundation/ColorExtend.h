#pragma once
// ColorExtend: colours of the four kinds of coloured things (UI graphics,
// sprites, materials through their main colour, 3D texts), alpha rules,
// colour texts and the colour tween of UI graphics.
//
// Alpha rules: SetAlpha(colour, int a) gives the colour with alpha a / 255,
// SetAlpha(colour, float a) with alpha a; a negative alpha gives an opaque
// colour in both forms.
//
// Colour texts: ConverterColor writes eight hexadecimal digits RRGGBBAA
// (channels clamped to [0, 1] and rounded to 8 bits, alpha taken from the
// alpha argument, 0 to 255); a colour that has no such text (a channel that
// is not a number) logs "RGBConverter: <message>" and gives "#BE0A00".
// ConvertStringColor wraps a text in rich-text colour markup, always opaque.
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

#include <functional>
#include <string>

class ColorExtend
{
public:
    using Color = Platform::Color;

    static Color GetColor(const Platform::Graphic& graphic) { return graphic.color; }
    static Color GetColor(const Platform::SpriteRenderer& sprite) { return sprite.color; }
    static Color GetColor(const Platform::Material& material) { return material.color(); }
    static Color GetColor(const Platform::TextMesh& text) { return text.color; }
    // Each returns the colour set.
    static Color SetColor(Platform::Graphic& graphic, Color color);
    static Color SetColor(Platform::SpriteRenderer& sprite, Color color);
    static Color SetColor(Platform::Material& material, Color color);
    static Color SetColor(Platform::TextMesh& text, Color color);

    // Keep red, green and blue, set alpha; return the new colour.
    static Color SetAlpha(Platform::Graphic& graphic, float alpha);
    static Color SetAlpha(Platform::SpriteRenderer& sprite, float alpha);
    static Color SetAlpha(Platform::Material& material, float alpha);
    static Color SetAlpha(Platform::TextMesh& text, float alpha);
    static Color SetAlpha(Color color, int alpha);
    static Color SetAlpha(Color color, float alpha);

    static std::string ConverterColor(Color color, int alpha);
    // "<color=#RRGGBBFF>" + text + "</color>".
    static std::string ConvertStringColor(const std::string& text, Color color);

    // After delayTime (onStart as it begins) tweens the graphic's colour to
    // start in animationTime, then to end in animationTime, then onDone.
    static Platform::Tween DoColor(Platform::Graphic& graphic, std::function<void()> onStart,
                                   std::function<void()> onDone, Color start, Color end, float animationTime,
                                   float delayTime);
};

#pragma once
// UI graphics: elements a canvas draws in its rectangle (RectTransform).
//
//   Graphic      the base: a tint colour (alpha is its opacity)
//   Image        a sprite, tinted
//   Text         a text in a font size, in the tint colour
//   CanvasGroup  an opacity that applies to its object and everything under it
//
// rectTransform() is the element's layout rectangle, added on first use
// when the object has none.
#include "platform/image/Sprite.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <string>

namespace Platform
{

class Graphic : public Component
{
public:
    Color color = Color::White();

    RectTransform& rectTransform();
};

class Image : public Graphic
{
public:
    std::shared_ptr<const Sprite> sprite;
};

class Text : public Graphic
{
public:
    std::string text;
    int fontSize = 14;
};

class CanvasGroup : public Component
{
public:
    float alpha = 1.0f;
};

} // namespace Platform

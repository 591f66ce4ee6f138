#pragma once
// The small vocabulary every builder of the main scene stands on:
// rectangles, pictures, texts and buttons under one parent, anchored at its
// centre unless told. Pictures come from the rasterised interface art
// ("Sprites/<name>"); a missing picture draws as its colour alone. SceneKit
// (the screens' styled pieces: captioned buttons, panels, bars, switches)
// is built on these; the card and shop builders use them directly.
#include "foundation/LocalizedManager.h"
#include "foundation/UILocalizedText.h"
#include "platform/io/Resources.h"
#include "platform/render/SpriteResources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <memory>
#include <string>
#include <string_view>

namespace LayoutParts
{

using SpritePtr = std::shared_ptr<const Platform::Sprite>;

inline SpritePtr Art(std::string_view name)
{
    const std::string path = "Sprites/" + std::string(name);
    return Platform::Resources::Exists(path) ? Platform::SpriteResources::Load(path) : nullptr;
}

inline Platform::RectTransform& RectOf(const Platform::Component& part)
{
    return *part.gameObject().GetComponent<Platform::RectTransform>();
}

inline Platform::RectTransform& Rect(const std::string& name, Platform::RectTransform& parent,
                                     Platform::Vector2 position, Platform::Vector2 size)
{
    Platform::GameObject& object = parent.gameObject().scene().CreateObject(name, &parent.gameObject());
    auto* rect = object.AddComponent<Platform::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return *rect;
}

// A rectangle anchored at one point of its parent (0..1 each way), its pivot there too.
inline Platform::RectTransform& Pinned(const std::string& name, Platform::RectTransform& parent,
                                       Platform::Vector2 anchor, Platform::Vector2 position,
                                       Platform::Vector2 size)
{
    Platform::RectTransform& rect = Rect(name, parent, {0.0f, 0.0f}, size);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

// A rectangle anchored at one point of its parent (0..1 each way), pivoted
// at its own centre.
inline Platform::RectTransform& Anchored(const std::string& name, Platform::RectTransform& parent,
                                         Platform::Vector2 anchor, Platform::Vector2 position,
                                         Platform::Vector2 size)
{
    Platform::RectTransform& rect = Rect(name, parent, {0.0f, 0.0f}, size);
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return rect;
}

inline Platform::RectTransform& Stretch(const std::string& name, Platform::RectTransform& parent)
{
    Platform::RectTransform& rect = Rect(name, parent, {0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    return rect;
}

// A picture on rect; border > 0 slices it so its corners keep their size.
inline Platform::Image& Picture(Platform::RectTransform& rect, std::string_view art,
                                Platform::Color color = Platform::Color::White(), float border = 0.0f)
{
    auto* image = rect.gameObject().AddComponent<Platform::Image>();
    image->sprite = art.empty() ? nullptr : Art(art);
    image->color = color;
    image->raycastTarget = false;
    if (border > 0.0f)
    {
        image->type = Platform::Image::Type::Sliced;
        image->border = Platform::Vector4(border, border, border, border);
    }
    return *image;
}

inline Platform::Text& Label(const std::string& name, Platform::RectTransform& parent,
                             Platform::Vector2 position, Platform::Vector2 size, int fontSize,
                             Platform::Color color, const std::string& text = "")
{
    auto* label = Rect(name, parent, position, size).gameObject().AddComponent<Platform::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = Platform::TextAnchor::MiddleCenter;
    label->horizontalOverflow = Platform::HorizontalWrapMode::Wrap;
    label->verticalOverflow = Platform::VerticalWrapMode::Overflow;
    label->raycastTarget = false;
    return *label;
}

// A text that shows its key's words in the player's language.
inline Platform::Text& Words(const std::string& name, Platform::RectTransform& parent,
                             Platform::Vector2 position, Platform::Vector2 size, int fontSize,
                             Platform::Color color, const std::string& key)
{
    Platform::Text& label = Label(name, parent, position, size, fontSize, color, LocalizedManager::Key(key));
    label.gameObject().AddComponent<UILocalizedText>()->SetKey(key);
    return label;
}

// A button whose face is the given art (sliced at border when above 0).
inline Platform::Button& Button(const std::string& name, Platform::RectTransform& parent,
                                Platform::Vector2 position, Platform::Vector2 size, std::string_view face,
                                Platform::Color color = Platform::Color::White(), float border = 0.0f)
{
    Platform::RectTransform& rect = Rect(name, parent, position, size);
    Platform::Image& image = Picture(rect, face, color, border);
    image.raycastTarget = true;
    auto* button = rect.gameObject().AddComponent<Platform::Button>();
    button->targetGraphic = Platform::Handle<Platform::Graphic>(&image);
    return *button;
}

} // namespace LayoutParts

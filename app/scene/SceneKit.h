#pragma once
// The pieces every screen builder of the main scene is made of: elements
// anchored in their parent, pictures of the built-in art, localised labels,
// buttons, panels with their animator, and the settings controls, in the
// scene's own look (GameSceneValues). Built on LayoutParts.h, the shared
// vocabulary of rectangles and pictures. Shared by the builders in
// app/scene, not by the game.
#include "app/scene/GameScene.h"
#include "platform/image/Sprite.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ui/UIAnimation.h"

#include <memory>
#include <string>
#include <string_view>

class UILocalizedText;

class SceneKit
{
public:
    SceneKit(Platform::Scene& scene, const GameSceneValues& values) : scene(scene), values(values) {}

    Platform::Scene& scene;
    const GameSceneValues& values;

    // A picture of the built-in art ("Sprites/" + name); null when absent.
    static std::shared_ptr<const Platform::Sprite> Art(std::string_view name);

    // An element of size at position under parent, anchored at anchor (a
    // point of the parent, as a fraction) and pivoted at its centre.
    Platform::RectTransform& Element(const std::string& name, Platform::RectTransform& parent,
                                     Platform::Vector2 size, Platform::Vector2 position = {0.0f, 0.0f},
                                     Platform::Vector2 anchor = {0.5f, 0.5f});
    // An element that covers its parent.
    Platform::RectTransform& Stretch(const std::string& name, Platform::RectTransform& parent);
    // A flat colour (a plain quad) over the element.
    Platform::Image& Fill(Platform::RectTransform& rect, Platform::Color color);
    // A picture; the nine-sliced panel and button art keep their corners.
    Platform::Image& Picture(Platform::RectTransform& rect, std::string_view art,
                             Platform::Color tint = Platform::Color::White());
    // A text; with a key, the text of that key in the current language.
    Platform::Text& Label(Platform::RectTransform& rect, const std::string& key, int size,
                          Platform::Color color,
                          Platform::TextAnchor align = Platform::TextAnchor::MiddleCenter);
    Platform::Text& Label(const std::string& name, Platform::RectTransform& parent, Platform::Vector2 size,
                          Platform::Vector2 position, const std::string& key, int fontSize,
                          Platform::Color color, Platform::Vector2 anchor = {0.5f, 0.5f});
    // A button of the button art with a localised caption (none for an
    // empty key), or of an icon.
    Platform::Button& Button(const std::string& name, Platform::RectTransform& parent, Platform::Vector2 size,
                             Platform::Vector2 position, const std::string& key,
                             Platform::Vector2 anchor = {0.5f, 0.5f});
    Platform::Button& IconButton(const std::string& name, Platform::RectTransform& parent,
                                 Platform::Vector2 size, Platform::Vector2 position, std::string_view icon,
                                 Platform::Vector2 anchor = {0.5f, 0.5f});
    // A panel: an element covering parent with its animator in a role.
    UIAnimation& Panel(const std::string& name, Platform::RectTransform& parent,
                       UIAnimation::NavigationType role, UIAnimation::Type in, UIAnimation::Type out);
    // A horizontal bar: a track with a fill, the fill's rectangle following
    // the value.
    Platform::Slider& Bar(const std::string& name, Platform::RectTransform& parent, Platform::Vector2 size,
                          Platform::Vector2 position, Platform::Color fill, bool withHandle,
                          Platform::Vector2 anchor = {0.5f, 0.5f});
    // An on and off switch: the toggle's check mark is its knob.
    Platform::Toggle& Switch(const std::string& name, Platform::RectTransform& parent, Platform::Vector2 size,
                             Platform::Vector2 position);
};

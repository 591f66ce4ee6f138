/*
 * Turns one call into a finished piece of UI: a rectangle is made under the parent, components are
 * added to its object and wired to each other, and the main one is returned for the caller to
 * adjust. The larger pieces are put together from the smaller ones, so a change to Element,
 * Stretch, Picture or Label reaches the buttons and bars too. Nothing is kept between calls. The
 * rectangle has to come first, since the components are added to its object.
 */
#include "app/scene/SceneKit.h"

#include "app/scene/LayoutParts.h"
#include "foundation/UILocalizedText.h"

using Platform::Color;
using Platform::RectTransform;
using Platform::Vector2;

std::shared_ptr<const Platform::Sprite> SceneKit::Art(std::string_view name)
{
    return LayoutParts::Art(name);
}

RectTransform& SceneKit::Element(const std::string& name, RectTransform& parent, Vector2 size,
                                 Vector2 position, Vector2 anchor)
{
    // The arguments change order here: size comes first in this class and last in LayoutParts. All
    // three are Vector2, so a swap would still compile.
    return LayoutParts::Anchored(name, parent, anchor, position, size);
}

RectTransform& SceneKit::Stretch(const std::string& name, RectTransform& parent)
{
    return LayoutParts::Stretch(name, parent);
}

Platform::Image& SceneKit::Fill(RectTransform& rect, Color color)
{
    auto& image = *rect.gameObject().AddComponent<Platform::Image>();
    image.color = color;
    return image;
}

Platform::Image& SceneKit::Picture(RectTransform& rect, std::string_view art, Color tint)
{
    // The panel and button art are rounded boxes: their corners keep
    // their size however wide the element is; the bars' round ends too.
    const bool box = art == "ui_panel" || art == "ui_button";
    // The prefix matches both "ui_track" and "ui_track_fill", so a bar's track and its fill are
    // sliced alike.
    const bool bar = art.starts_with("ui_track");
    auto& image = LayoutParts::Picture(rect, art, tint, box ? 30.0f : bar ? 16.0f : 0.0f);
    if (bar)
    {
        // Replaces the even 16 just passed, because the bars' border is 15 on the second and
        // fourth sides.
        image.border = Platform::Vector4(16.0f, 15.0f, 16.0f, 15.0f);
    }
    // The screens' pictures take the pointer (a panel keeps taps off what
    // is under it); a decoration says otherwise where it is made.
    image.raycastTarget = true;
    return image;
}

Platform::Text& SceneKit::Label(RectTransform& rect, const std::string& key, int size, Color color,
                                Platform::TextAnchor align)
{
    auto& text = *rect.gameObject().AddComponent<Platform::Text>();
    text.fontSize = size;
    text.color = color;
    text.alignment = align;
    text.raycastTarget = false;
    if (!key.empty())
    {
        // Without a key there is no localising component, so the caller may write the text itself,
        // as the language arrows do, or add its own component, as the switch rows do for their
        // state.
        rect.gameObject().AddComponent<UILocalizedText>()->key = key;
    }
    return text;
}

Platform::Text& SceneKit::Label(const std::string& name, RectTransform& parent, Vector2 size,
                                Vector2 position, const std::string& key, int fontSize, Color color,
                                Vector2 anchor)
{
    // Takes no alignment, so the text is centred; a caller that wants another passes an Element to
    // the overload above.
    return Label(Element(name, parent, size, position, anchor), key, fontSize, color);
}

Platform::Button& SceneKit::Button(const std::string& name, RectTransform& parent, Vector2 size,
                                   Vector2 position, const std::string& key, Vector2 anchor)
{
    RectTransform& rect = Element(name, parent, size, position, anchor);
    auto& face = Picture(rect, "ui_button");
    auto& button = *rect.gameObject().AddComponent<Platform::Button>();
    button.targetGraphic = &face;
    if (!key.empty())
    {
        // With an empty key no "Caption" child is made, which leaves the place free for the
        // caller's own.
        Platform::Text& caption = Label(Stretch("Caption", rect), key, values.bodySize, values.hudTextColor);
        caption.fontSize = values.bodySize;
    }
    return button;
}

Platform::Button& SceneKit::IconButton(const std::string& name, RectTransform& parent, Vector2 size,
                                       Vector2 position, std::string_view icon, Vector2 anchor)
{
    RectTransform& rect = Element(name, parent, size, position, anchor);
    auto& face = Picture(rect, "ui_button");
    auto& button = *rect.gameObject().AddComponent<Platform::Button>();
    button.targetGraphic = &face;
    // The icon takes 0.6 of each side: on a 170 x 170 button it is 102 x 102, centred.
    RectTransform& mark = Element("Icon", rect, size * 0.6f);
    // Picture has just switched the pointer on, so it is switched off again to let taps reach the
    // face.
    Picture(mark, icon).raycastTarget = false;
    return button;
}

UIAnimation& SceneKit::Panel(const std::string& name, RectTransform& parent, UIAnimation::NavigationType role,
                             UIAnimation::Type in, UIAnimation::Type out)
{
    RectTransform& rect = Stretch(name, parent);
    auto& panel = *rect.gameObject().AddComponent<UIAnimation>();
    panel.navigation = role;
    panel.animationIn = in;
    panel.animationOut = out;
    // Popups slide in from the bottom edge and back out to it; screens fade.
    panel.startPos = UIAnimation::MovePosition::BottomScreenEdge;
    // Both edges are set whatever in and out are.
    panel.endPos = UIAnimation::MovePosition::BottomScreenEdge;
    panel.rectTransform = &rect;
    rect.gameObject().AddComponent<Platform::CanvasGroup>();
    return panel;
}

Platform::Slider& SceneKit::Bar(const std::string& name, RectTransform& parent, Vector2 size,
                                Vector2 position, Color fill, bool withHandle, Vector2 anchor)
{
    RectTransform& rect = Element(name, parent, size, position, anchor);
    Picture(rect, "ui_track");
    auto& slider = *rect.gameObject().AddComponent<Platform::Slider>();
    RectTransform& area = Stretch("Fill Area", rect);
    RectTransform& fillRect = Stretch("Fill", area);
    Picture(fillRect, "ui_track_fill", fill).raycastTarget = false;
    slider.fillRect = &fillRect;
    if (withHandle)
    {
        RectTransform& handleArea = Stretch("Handle Slide Area", rect);
        // A knob a thumb finds: 70 units across over the thin track.
        const float knobSize = 70.0f;
        RectTransform& handle = Element("Handle", handleArea, {knobSize, knobSize});
        // Replaces Element's centre anchor with the left edge over the full height of the slide
        // area.
        handle.anchorMin = {0.0f, 0.0f};
        handle.anchorMax = {0.0f, 1.0f};
        // Between stretched anchors the height is added to the parent's, so the track's own is
        // taken off first. For a 28 unit track this gives 42, and 28 + 42 = 70 keeps the knob
        // round; a plain 70 would make it 98 tall.
        handle.sizeDelta = {knobSize, knobSize - size.y};
        handle.SetAnchoredPosition({0.0f, 0.0f});
        auto& knob = *handle.gameObject().AddComponent<Platform::Image>();
        knob.sprite = Art("ui_knob");
        slider.handleRect = &handle;
        slider.targetGraphic = &knob;
    }
    else
    {
        // A display only: the pointer passes through to the gameplay.
        slider.interactable = false;
        // Undoes what Picture set on the track, and relies on the Image that Picture added above.
        rect.gameObject().GetComponent<Platform::Image>()->raycastTarget = false;
    }
    return slider;
}

Platform::Toggle& SceneKit::Switch(const std::string& name, RectTransform& parent, Vector2 size,
                                   Vector2 position)
{
    // Anchored at the middle of the parent's right edge, so a negative x moves it inwards: 180
    // wide at x -150, it ends 60 units short of the edge.
    RectTransform& rect = Element(name, parent, size, position, {1.0f, 0.5f});
    auto& track = *rect.gameObject().AddComponent<Platform::Image>();
    track.sprite = Art("ui_switch_off");
    auto& toggle = *rect.gameObject().AddComponent<Platform::Toggle>();
    toggle.targetGraphic = &track;
    RectTransform& on = Stretch("On", rect);
    auto& mark = *on.gameObject().AddComponent<Platform::Image>();
    mark.sprite = Art("ui_switch_on");
    mark.raycastTarget = false;
    // The "On" picture lies over the off track as the toggle's mark, so the track's sprite never
    // has to change.
    toggle.graphic = &mark;
    return toggle;
}

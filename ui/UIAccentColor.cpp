/*
 * Paints registered UI graphics in one shared accent. UIAccentColor finds its graphics in OnCreate
 * and hands them to the manager's Add in OnStart; Add stores a record and calls Paint, and the
 * accent setters run Paint over both lists again. A record holds handles and an alpha but no
 * colour, since Paint reads the current accent each time. Lists and getters are static, so
 * graphics can register before a manager exists and get the defaults until its OnStart repaints
 * them.
 */
#include "ui/UIAccentColor.h"

#include "foundation/ColorExtend.h"
#include "platform/core/Log.h"

using namespace Platform;

Handle<UIAccentColorManager> UIAccentColorManager::instance;

SetColor::SetColor(Image* image, std::int32_t alpha, UIGradient* gradient)
    : image(image), alpha(alpha), gradient(gradient)
{
}

SetColor::SetColor(Text* text, std::int32_t alpha, UIGradient* gradient)
    : text(text), alpha(alpha), gradient(gradient)
{
}

Color UIAccentColorManager::DefaultAccentColor()
{
    return Color(200.0f / 255.0f, 10.0f / 255.0f, 0.0f, 1.0f);
}

std::vector<SetColor>& UIAccentColorManager::images()
{
    // Built on the first call, so the list is ready however early it is asked for.
    static std::vector<SetColor> list;
    return list;
}

std::vector<SetColor>& UIAccentColorManager::texts()
{
    static std::vector<SetColor> list;
    return list;
}

void UIAccentColorManager::Paint(const SetColor& record)
{
    // A record is built with either an image or a text; when neither handle yields an object, it
    // is skipped but stays in its list.
    Graphic* graphic = record.image ? static_cast<Graphic*>(record.image.Get()) : record.text.Get();
    if (graphic == nullptr)
    {
        return;
    }
    if (UIGradient* effect = record.gradient.Get())
    {
        // The record's alpha plays no part on this path.
        graphic->color = Color::White();
        effect->effectGradient = AccentGradient();
        return;
    }
    const Color accent = AccentColor();
    // The accent's own alpha is dropped: a record alpha of 200 gives 200 / 255, about 0.78.
    graphic->color = Color(accent.r, accent.g, accent.b, static_cast<float>(record.alpha) / 255.0f);
}

void UIAccentColorManager::RepaintAll()
{
    for (const SetColor& record : images())
    {
        Paint(record);
    }
    for (const SetColor& record : texts())
    {
        Paint(record);
    }
}

void UIAccentColorManager::Add(Text* text, std::int32_t alpha, UIGradient* gradient)
{
    if (text == nullptr)
    {
        return;
    }
    for (const SetColor& record : texts())
    {
        // The first registration wins: adding the same text again with another alpha or gradient
        // changes nothing.
        if (record.text.Get() == text)
        {
            return;
        }
    }
    texts().emplace_back(text, alpha, gradient);
    Paint(texts().back());
}

void UIAccentColorManager::Add(Image* image, std::int32_t alpha, UIGradient* gradient)
{
    if (image == nullptr)
    {
        return;
    }
    for (const SetColor& record : images())
    {
        if (record.image.Get() == image)
        {
            return;
        }
    }
    images().emplace_back(image, alpha, gradient);
    Paint(images().back());
}

Color UIAccentColorManager::AccentColor()
{
    const UIAccentColorManager* manager = instance.Get();
    // Color::Clear() stands for no accent set, which is why the setter refuses it too.
    if (manager == nullptr || manager->accentColor == Color::Clear())
    {
        return DefaultAccentColor();
    }
    return manager->accentColor;
}

void UIAccentColorManager::SetAccentColor(Color color)
{
    UIAccentColorManager* manager = instance.Get();
    if (manager == nullptr || color == Color::Clear() || color == manager->accentColor)
    {
        return;
    }
    manager->accentColor = color;
    RepaintAll();
}

Gradient UIAccentColorManager::AccentGradient()
{
    const UIAccentColorManager* manager = instance.Get();
    if (manager == nullptr || manager->accentGradient.Empty())
    {
        return UIGradient::DefaultGradient();
    }
    return manager->accentGradient;
}

void UIAccentColorManager::SetAccentGradient(const Gradient& gradient)
{
    UIAccentColorManager* manager = instance.Get();
    if (manager == nullptr || gradient.Empty() || gradient == manager->accentGradient)
    {
        return;
    }
    manager->accentGradient = gradient;
    RepaintAll();
}

void UIAccentColorManager::UpdateColor(Color color)
{
    Log::Info("UpdateColor - images: " + std::to_string(images().size()) +
              "- texts: " + std::to_string(texts().size()));
    // A new colour is already repainted by the setter; the call after it covers a colour that was
    // refused, such as the Clear() from OnStart.
    SetAccentColor(color);
    RepaintAll();
}

std::string UIAccentColorManager::AccentToString(const std::string& str, std::int32_t alpha)
{
    return "<color=#" + ColorExtend::ConverterColor(AccentColor(), alpha) + ">" + str + "</color>";
}

void UIAccentColorManager::OnCreate()
{
    instance = Handle<UIAccentColorManager>(this);
}

void UIAccentColorManager::OnStart()
{
    UpdateColor(Color::Clear());
}

void UIAccentColorManager::OnDestroy()
{
    if (instance.Get() == this)
    {
        instance = nullptr;
    }
}

void UIAccentColor::OnCreate()
{
    // A handle that is already set is kept; only an empty one is looked up on this object.
    if (!text)
    {
        text = Handle<Text>(GetComponent<Text>());
    }
    if (!image)
    {
        image = Handle<Image>(GetComponent<Image>());
    }
    if (!gradient)
    {
        gradient = Handle<UIGradient>(GetComponent<UIGradient>());
    }
}

void UIAccentColor::OnStart()
{
    // The text is given no gradient, so it takes the plain accent even when this object has a
    // gradient effect.
    UIAccentColorManager::Add(text.Get(), alpha, nullptr);
    UIAccentColorManager::Add(image.Get(), alpha, gradient.Get());
}

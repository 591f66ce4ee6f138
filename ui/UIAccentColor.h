#pragma once
// The accent colour: registered UI images and texts painted in one accent
// colour, or (those with a gradient effect) in one accent gradient.
//
// UIAccentColorManager::Add registers a graphic once per list (images and
// texts apart; a missing or already registered one is ignored) and paints
// it at once: with a gradient effect, the graphic turns white and the
// effect takes AccentGradient; without, the graphic takes the accent's red,
// green and blue with alpha = alpha / 255. Setting a new accent colour (not
// (0, 0, 0, 0)) or a new non-empty accent gradient repaints every record.
// The lists are static and live for the process.
//
// UIAccentColor registers the text, image and gradient effect of its own
// object before its first frame.
#include "platform/math/Gradient.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "ui/UIGradient.h"

#include <cstdint>
#include <string>
#include <vector>

// One registered graphic.
struct SetColor
{
    Platform::Handle<Platform::Image> image;
    Platform::Handle<Platform::Text> text;
    std::int32_t alpha = 255;
    Platform::Handle<UIGradient> gradient;

    SetColor(Platform::Image* image, std::int32_t alpha, UIGradient* gradient);
    SetColor(Platform::Text* text, std::int32_t alpha, UIGradient* gradient);
};

class UIAccentColorManager : public Platform::Component
{
public:
    // The bytes (200, 10, 0, 255).
    static Platform::Color DefaultAccentColor();

    Platform::Color accentColor = DefaultAccentColor();
    Platform::Gradient accentGradient = UIGradient::DefaultGradient();

    static std::vector<SetColor>& images();
    static std::vector<SetColor>& texts();

    static void Add(Platform::Text* text, std::int32_t alpha, UIGradient* gradient);
    static void Add(Platform::Image* image, std::int32_t alpha, UIGradient* gradient);

    static Platform::Color AccentColor();
    static void SetAccentColor(Platform::Color color);
    static Platform::Gradient AccentGradient();
    static void SetAccentGradient(const Platform::Gradient& gradient);
    // Sets the accent colour (ignored when (0, 0, 0, 0) or unchanged) and
    // repaints every image, then every text.
    static void UpdateColor(Platform::Color color);
    // "<color=#" + the accent in hexadecimal with alpha + ">" + str + "</color>".
    static std::string AccentToString(const std::string& str, std::int32_t alpha);

    static UIAccentColorManager* Instance() { return instance.Get(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    static void Paint(const SetColor& record);
    static void RepaintAll();

    static Platform::Handle<UIAccentColorManager> instance;
};

class UIAccentColor : public Platform::Component
{
public:
    std::int32_t alpha = 200;
    Platform::Handle<Platform::Text> text;
    Platform::Handle<Platform::Image> image;
    Platform::Handle<UIGradient> gradient;

protected:
    void OnCreate() override;
    void OnStart() override;
};

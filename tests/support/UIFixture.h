#pragma once
// A headless engine with a 1080 x 1920 screen, a root canvas at one canvas
// unit per pixel and an event system, plus helpers to build UI elements and
// script the pointer. The scene is loaded: what a test adds comes alive at once.
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/support/EngineFixture.h"

#include <string>

namespace TestSupport
{

class UIFixture : public EngineFixture
{
protected:
    UIFixture()
    {
        Platform::Screen::Reset();
        Platform::GameObject& root = scene().CreateObject("Canvas");
        canvasRect = root.AddComponent<Platform::RectTransform>();
        canvas = root.AddComponent<Platform::Canvas>();
        scene().CreateObject("EventSystem").AddComponent<Platform::EventSystem>();
        // Loaded at once, so the canvas covers the screen before the test builds.
        engine.Load();
    }
    ~UIFixture() override { Platform::Screen::Reset(); }

    // An element of `size` under parent (the canvas when null), anchored and
    // pivoted at its centre, at `position`.
    Platform::RectTransform& Element(const std::string& name, Platform::Vector2 size,
                                     Platform::Vector2 position = {0.0f, 0.0f},
                                     Platform::RectTransform* parent = nullptr)
    {
        Platform::GameObject& object =
            scene().CreateObject(name, parent != nullptr ? &parent->gameObject() : &canvas->gameObject());
        auto* rect = object.AddComponent<Platform::RectTransform>();
        rect->sizeDelta = size;
        rect->SetAnchoredPosition(position);
        return *rect;
    }

    Platform::HeadlessBackend& input() { return static_cast<Platform::HeadlessBackend&>(engine.backend()); }
    // The next frame to run (frames count from 1).
    std::int64_t nextFrame() const { return Platform::Time::frameCount() + 1; }

    Platform::Canvas* canvas = nullptr;
    Platform::RectTransform* canvasRect = nullptr;
};

} // namespace TestSupport

#pragma once
// The UI test scene with its UI root on the canvas (the container is the
// canvas's 1080 x 1920 rectangle) and helpers for panels.
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "services/FirebaseHelper.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UIFixture.h"
#include "ui/UIAnimation.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

class UIRootFixture : public UIFixture
{
protected:
    UIRootFixture() { root = canvas->gameObject().AddComponent<UIManager>(); }

    // The toast of a screen: its panel, content and start mark, as a scene
    // places them.
    void BuildToast()
    {
        Platform::RectTransform& main = Element("Toast", {1080.0f, 200.0f}, {0.0f, 300.0f});
        Platform::RectTransform& content = Element("Content", {1000.0f, 160.0f}, {0.0f, 0.0f}, &main);
        Platform::RectTransform& marker = Element("Marker", {10.0f, 10.0f}, {0.0f, -400.0f}, &main);
        main.gameObject().SetActive(false);
        auto* toast = main.gameObject().AddComponent<UIToast>();
        toast->mainTransform = &main;
        toast->contentTransform = &content;
        toast->contentStartPos = &marker;
        toast->contents = content.gameObject().AddComponent<Platform::CanvasGroup>();
        toast->message = Element("Message", {800.0f, 80.0f}, {0.0f, 0.0f}, &content)
                             .gameObject()
                             .AddComponent<Platform::Text>();
        main.gameObject().SetActive(true);
    }

    // Recording remote services and their wrapper with the SDK ready, so the
    // screens the UI root reports reach the SDK (remote->analytics->Screens()).
    void ReadyRemoteServices()
    {
        remote = std::make_unique<TestSupport::FakeServices>();
        scene().CreateObject("FirebaseHelper").AddComponent<FirebaseHelper>();
        FirebaseHelper::SetDependencyStatus(0);
    }

    UIAnimation& Panel(const std::string& name, UIAnimation::NavigationType role, UIAnimation::Type in,
                       UIAnimation::Type out, Platform::RectTransform* parent = nullptr,
                       Platform::Vector2 size = {400.0f, 300.0f})
    {
        Platform::RectTransform& rect = Element(name, size, {0.0f, 0.0f}, parent);
        auto* panel = rect.gameObject().AddComponent<UIAnimation>();
        panel->navigation = role;
        panel->animationIn = in;
        panel->animationOut = out;
        return *panel;
    }
    // A text that takes no pointer, and a button with its image, as the
    // screens' parts.
    Platform::Text* Label(const std::string& name, Platform::RectTransform* parent)
    {
        auto* text =
            Element(name, {100.0f, 40.0f}, {0.0f, 0.0f}, parent).gameObject().AddComponent<Platform::Text>();
        text->raycastTarget = false;
        return text;
    }
    Platform::Button* AddButton(const std::string& name, Platform::RectTransform* parent)
    {
        Platform::RectTransform& rect = Element(name, {100.0f, 60.0f}, {0.0f, 0.0f}, parent);
        rect.gameObject().AddComponent<Platform::Image>();
        return rect.gameObject().AddComponent<Platform::Button>();
    }
    // Records status changes and ends of one panel under its name.
    void Watch(UIAnimation& panel)
    {
        const std::string name = panel.gameObject().name();
        panel.m_StartEvent.AddListener([this, name] { events.push_back(name + " started"); });
        panel.m_ShowCompletedEvent.AddListener([this, name] { events.push_back(name + " shown"); });
        panel.m_HideCompletedEvent.AddListener([this, name] { events.push_back(name + " hidden"); });
    }
    // Frames until the condition holds (at most limit), or -1.
    template <typename Condition> int Until(Condition condition, int limit = 300)
    {
        for (int i = 1; i <= limit; ++i)
        {
            Frames(1);
            if (condition())
            {
                return i;
            }
        }
        return -1;
    }

    std::unique_ptr<TestSupport::FakeServices> remote;
    UIManager* root = nullptr;
    std::vector<std::string> events;
};

} // namespace TestSupport

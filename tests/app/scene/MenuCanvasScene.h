#pragma once
// The main screen's canvas as the main scene makes it (scaled from the
// 1080 x 1920 portrait reference), on a 540 x 960 phone, over the reward
// scene's toast, sounds, recording ad SDK and profile, with the data
// manager loaded from the built-in catalogues into a fresh test folder (no
// save yet: a new player), the localisation, and the state Idle. The scene
// is drawn off screen by the desktop renderer.
#include "data/DataManager.h"
#include "foundation/LocalizedManager.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "tests/screens/RewardScene.h"
#include "tests/support/OffscreenPicture.h"

#include <string>

namespace TestSupport
{

class MenuCanvasScene : public RewardScene
{
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    void SetUp() override
    {
        Platform::Screen::SetSize(kWidth, kHeight);
        RewardScene::SetUp();
        // The reward scene's gift bar is not part of these screens.
        reward->gameObject().SetActive(false);
        scene().CreateObject("Localize").AddComponent<LocalizedManager>();
        auto& dataObject = scene().CreateObject("Data");
        dataObject.SetActive(false);
        auto* data = dataObject.AddComponent<DataManager>();
        data->loadOnStart = false;
        data->UseBuiltInAssets();
        dataObject.SetActive(true);
        DataManager::Load();

        Platform::GameObject& root = scene().CreateObject("MainCanvas");
        menu = root.AddComponent<Platform::RectTransform>();
        auto* canvasOfMenu = root.AddComponent<Platform::Canvas>();
        auto* scaler = root.AddComponent<Platform::CanvasScaler>();
        scaler->uiScaleMode = Platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080.0f, 1920.0f};
        canvasOfMenu->Refresh();
        GameStateManager::SetCurrentState(GameState::Idle);
    }

    void TearDown() override
    {
        RewardScene::TearDown();
        Platform::Screen::Reset();
    }

    // A tap at the centre of a built element, through the event system.
    void Tap(const Platform::Component& part)
    {
        const auto corners = part.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
        const Platform::Vector3 centre{(corners[0].x + corners[2].x) * 0.5f,
                                       (corners[0].y + corners[2].y) * 0.5f, 0.0f};
        const std::int64_t frame = nextFrame();
        input().AddPointerDown(frame, centre);
        input().AddPointerUp(frame + 1, centre);
        Frames(3);
    }

    Platform::RectTransform* menu = nullptr;
    OffscreenPicture picture{kWidth, kHeight};
};

inline bool Yellow(Rgba c)
{
    return c.r > 200 && c.g > 160 && c.b < 120;
}
inline bool Green(Rgba c)
{
    return c.g > 140 && c.g > c.r + 40 && c.g > c.b + 20;
}
inline bool Orange(Rgba c)
{
    return c.r > 200 && c.g > 110 && c.g < 200 && c.b < 100;
}
inline bool Violet(Rgba c)
{
    return c.b > 120 && c.r > 50 && c.b > c.g + 50;
}
// Not the dark sheet or the clear background: something drawn on it.
inline bool Bright(Rgba c)
{
    return c.r + c.g + c.b > 300;
}

} // namespace TestSupport

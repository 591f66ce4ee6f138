// The splash: the logo on the game's own colour, standing from the first
// frame until start-up hides it.
#include "app/scene/SceneParts.h"

void GameSceneParts::BuildSplash(SceneKit& kit, GameScene& made, Platform::RectTransform& container)
{
    const GameSceneValues& values = kit.values;
    // Not a Screen: the main screen's show must not be dropped while the
    // splash fades out over it.
    UIAnimation& splash = kit.Panel("SplashScreen", container, UIAnimation::NavigationType::None,
                                    UIAnimation::Type::FadeIn, UIAnimation::Type::FadeOut);
    // Shown from the first frame, so that start-up's hide plays.
    splash.hideAtStart = false;
    splash.status = UIAnimStatus::IsShow;
    Platform::RectTransform& rect = *splash.rectTransform;
    kit.Fill(rect, values.splashColor);
    kit.Picture(kit.Element("Logo", rect, values.splashLogo, {0.0f, values.splashLogoY}), "logo");
    kit.Label("Title", rect, {values.contentWidth, 120.0f}, {0.0f, values.splashTitleY}, "", values.titleSize,
              values.hudTextColor)
        .text = "Tempo Trail";
    kit.Label("Loading", rect, {values.contentWidth, 80.0f}, {0.0f, values.splashLoadingY}, "base_Loading",
              values.bodySize, values.hudTextColor);
    made.splash = &splash;
}

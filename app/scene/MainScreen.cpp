// The main screen over the gameplay's menu view: the settings button, the
// stage list with its tab strip (StageList.cpp) and the three shop buttons;
// and the shops those buttons open.
#include "app/scene/SceneParts.h"
#include "app/scene/ShopPopups.h"
#include "gameplay/GameStateManager.h"
#include "screens/UIOnBeat.h"

void GameSceneParts::BuildMainScreen(SceneKit& kit, GameScene& made, Platform::RectTransform& container)
{
    const GameSceneValues& values = kit.values;
    UIAnimation& main = kit.Panel("MainScreen", container, UIAnimation::NavigationType::Screen,
                                  UIAnimation::Type::FadeIn, UIAnimation::Type::FadeOut);
    Platform::RectTransform& rect = *main.rectTransform;
    made.mainScreen = &main;
    // The list first: the tabs, the buttons and the top bar draw over the
    // faded neighbours that peek out of it.
    BuildStageList(kit, made, main);
    // Top right, clear of the coin counter on the left.
    made.settingsButton = &kit.IconButton(
        "SettingsButton", rect, values.iconButton,
        {-values.edgeMargin - values.iconButton.x * 0.5f, -values.edgeMargin - values.iconButton.y * 0.5f},
        "icon_settings", {1.0f, 1.0f});
    // The shop buttons in a row along the bottom edge, under the thumb.
    const Platform::Vector2 bottom{0.5f, 0.0f};
    const float step = (values.contentWidth - values.shopButton.x) * 0.5f;
    made.characterShopButton = &kit.Button("CharacterShopButton", rect, values.shopButton,
                                           {-step, values.shopButtonsBottom}, "base_Skins", bottom);
    made.balloonShopButton = &kit.Button("BalloonShopButton", rect, values.shopButton,
                                         {0.0f, values.shopButtonsBottom}, "base_Balloons", bottom);
    made.themeShopButton = &kit.Button("ThemeShopButton", rect, values.shopButton,
                                       {step, values.shopButtonsBottom}, "base_Themes", bottom);
    // The shop buttons pop in turn on the beat of the previewed song, on the
    // main screen only (Idle), so the eye finds them while a song plays.
    auto* beat = main.gameObject().AddComponent<UIOnBeatScale>();
    beat->onlyBeatOn = GameState::Idle;
    beat->scaleTo = values.shopBeatScale;
    beat->timeAnimation = values.shopBeatTime;
    beat->transformsOnBeat = {&made.characterShopButton->transform(), &made.balloonShopButton->transform(),
                              &made.themeShopButton->transform()};
}

void GameSceneParts::BuildShops(SceneKit& /*kit*/, GameScene& made, Platform::RectTransform& container)
{
    made.characterShop = &BuildCharacterShop(container);
    made.balloonShop = &BuildBalloonShop(container);
    made.themeShop = &BuildThemeShop(container);
    // Each shop button opens its shop (the shop ignores it while a screen
    // animates in).
    made.characterShopButton->onClick.AddListener(
        [] { PopupCharacter::Show(nullptr, nullptr, nullptr, nullptr); });
    made.balloonShopButton->onClick.AddListener([]
                                                { PopupBalloon::Show(nullptr, nullptr, nullptr, nullptr); });
    made.themeShopButton->onClick.AddListener([] { PopupTheme::Show(nullptr, nullptr, nullptr, nullptr); });
    // The back key hides a shop's panel alone, not through the shop's own
    // close, which brings the main screen back: a shop left that way while
    // no run starts brings it back too (the shop's play starts the run
    // before its panel reports the hide, and shows no main screen).
    Platform::Handle<UIAnimation> main(made.mainScreen);
    for (UIAnimation* panel : {made.characterShop->anim, made.balloonShop->anim, made.themeShop->anim})
    {
        panel->m_HideCompletedEvent.AddListener(
            [main]
            {
                UIAnimation* screen = main.Get();
                if (screen != nullptr && screen->Status() == UIAnimStatus::IsHide &&
                    GameStateManager::CurrentState() == GameState::Idle)
                {
                    screen->Show();
                }
            });
    }
}

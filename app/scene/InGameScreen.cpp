// The in-game display over the gameplay: the song's progress with its star
// markers across the top, the score, multiplier and combo below it, the
// pause button, the streak toast, the pause menu's resume and back, and
// the play prompt of a run waiting for its start.
#include "app/scene/SceneParts.h"
#include "screens/UIHeart.h"
#include "screens/UIInGame.h"
#include "screens/UIPerfectToast.h"
#include "screens/UIProcess.h"
#include "screens/UIScore.h"

namespace
{

using Platform::RectTransform;
using Platform::Vector2;

// The progress bar: a display slider under the top edge with a marker per
// check-point, each marker a plain star with its reached star on it.
UIProcess& ProgressBar(SceneKit& kit, RectTransform& parent)
{
    const GameSceneValues& values = kit.values;
    // The bar's own rectangle covers the container: the bar places it at
    // the container's position and slides its content inside it.
    RectTransform& rect = kit.Stretch("UIProcess", parent);
    const Vector2 top{0.5f, 1.0f};
    const Vector2 shown{0.0f, -values.progressTop};
    // Hidden above the top edge.
    const Vector2 hidden{0.0f, values.progressSize.y * 4.0f};
    RectTransform& showPos = kit.Element("ShowPos", rect, {1.0f, 1.0f}, shown, top);
    RectTransform& hidePos = kit.Element("HidePos", rect, {1.0f, 1.0f}, hidden, top);
    Platform::Slider& slider =
        kit.Bar("ProcessSlider", rect, values.progressSize, shown, values.scoreColor, false, top);
    auto& bar = *rect.gameObject().AddComponent<UIProcess>();
    bar.showPos = &showPos;
    bar.hidePos = &hidePos;
    bar.processSlider = &slider;
    bar.processTransformHandle = &slider.transform();
    // The markers stand where the bar puts them on every run (at 30, 60 and
    // 100 % of the song); placed there already, so the first frame agrees.
    const float steps[] = {0.3f, 0.6f, 1.0f};
    RectTransform& sliderRect = *slider.gameObject().GetComponent<RectTransform>();
    const float star = values.progressSize.y * 2.0f;
    for (int i = 0; i < 3; ++i)
    {
        RectTransform& plain = kit.Element("CheckPoint" + std::to_string(i + 1), sliderRect, {star, star},
                                           {0.0f, 0.0f}, {steps[i], 0.5f});
        kit.Picture(plain, "icon_star", {0.45f, 0.4f, 0.5f, 1.0f}).raycastTarget = false;
        RectTransform& reached = kit.Stretch("Reached", plain);
        kit.Picture(reached, "icon_star").raycastTarget = false;
        bar.checkPointDefault.push_back(&plain.gameObject());
        bar.checkPointComplete.push_back(&reached.gameObject());
    }
    return bar;
}

} // namespace

void GameSceneParts::BuildInGame(SceneKit& kit, GameScene& made, RectTransform& container)
{
    const GameSceneValues& values = kit.values;
    UIAnimation& panel = kit.Panel("InGameScreen", container, UIAnimation::NavigationType::Screen,
                                   UIAnimation::Type::FadeIn, UIAnimation::Type::FadeOut);
    RectTransform& rect = *panel.rectTransform;
    // No picture covers the display: a touch off its buttons reaches the
    // play area, where the run is steered.
    const Vector2 top{0.5f, 1.0f};
    const Vector2 topLeft{0.0f, 1.0f};
    const Vector2 bottom{0.5f, 0.0f};

    // The bar stands beside the display, not in it: it is alive from the
    // first frame and parks its content itself, so it answers the first
    // run's Init before the display has ever been shown.
    made.progress = &ProgressBar(kit, container);

    auto& score = *rect.gameObject().AddComponent<UIScore>();
    Platform::Text& scoreText =
        kit.Label("Score", rect, {values.contentWidth, 120.0f}, {0.0f, -values.scoreTop}, "",
                  values.scoreSize, values.scoreColor, top);
    scoreText.text = "0";
    score.scoreTxt = &scoreText;
    score.scoreTxtTransform = &scoreText.transform();
    Platform::Text& multi = kit.Label("Multiplier", rect, {200.0f, 70.0f}, {0.0f, -values.multiplierTop}, "",
                                      values.bodySize, values.hudTextColor, top);
    multi.text = "x1";
    score.scaleScoreTxt = &multi;
    score.scaleScoreTxtTransform = &multi.transform();
    RectTransform& streak = kit.Element("StreakFill", rect, {300.0f, 12.0f}, {0.0f, -values.streakTop}, top);
    auto& streakFill = kit.Picture(streak, "ui_track_fill", values.toastColor);
    streakFill.type = Platform::Image::Type::Filled;
    streakFill.fillMethod = Platform::Image::FillMethod::Horizontal;
    streakFill.fillAmount = 0.0f;
    streakFill.raycastTarget = false;
    score.scaleScoreProcess = &streakFill;
    Platform::Text& combo = kit.Label("Combo", rect, {400.0f, 70.0f}, {0.0f, -values.comboTop}, "",
                                      values.smallSize, values.hudTextColor, top);
    score.comboTxt = &combo;
    score.comboTxtTransform = &combo.transform();
    score.type = UIAnimType::Scale;

    // The streak toast a third of the way down, over the road ahead.
    RectTransform& toastRect =
        kit.Element("PerfectToast", rect, {values.contentWidth, 140.0f}, {0.0f, values.perfectToastY});
    auto& toast = *toastRect.gameObject().AddComponent<UIPerfectToast>();
    toast.type = UIAnimType::Scale;
    toast.textMes = &kit.Label(toastRect, "", values.titleSize, values.toastColor);
    toast.textMesRectTransform = &toastRect;
    score.perfectToast = &toast;
    made.score = &score;
    made.scoreText = &scoreText;

    auto& inGame = *rect.gameObject().AddComponent<UIInGame>();
    inGame.anim = &panel;
    inGame.pauseButton = &kit.IconButton(
        "PauseButton", rect, values.iconButton,
        {values.edgeMargin + values.iconButton.x * 0.5f, -values.edgeMargin - values.iconButton.y * 0.5f},
        "icon_pause", topLeft);
    inGame.stageName =
        &kit.Label("StageName", rect, {values.contentWidth, 60.0f}, {0.0f, -values.stageNameTop}, "",
                   values.smallSize, values.hudTextColor, top);
    // The pause menu in the middle: the way back to play, and home.
    inGame.resumeButton =
        &kit.Button("ResumeButton", rect, values.bigButton, {0.0f, values.resumeY}, "base_Resume");
    inGame.backButton = &kit.Button("BackButton", rect, values.button, {0.0f, values.homeY}, "base_Home");
    // The prompt of a run that waits for its start, under the thumb.
    inGame.playButton = &kit.Button("PlayButton", rect, values.bigButton, {0.0f, values.playButtonBottom},
                                    "base_Play", bottom);
    UIInGame* display = &inGame;
    inGame.playButton->onClick.AddListener([display] { display->BtnPlay_onClick(); });
    made.inGame = &inGame;

    // The lives row stays dormant: nothing in a run gives or takes lives.
    const float rowWidth = values.heartSpacing * static_cast<float>(values.hearts);
    RectTransform& hearts = kit.Element(
        "Hearts", rect, {rowWidth, values.heartSpacing},
        {-values.edgeMargin - rowWidth * 0.5f, -values.edgeMargin - values.heartSpacing}, {1.0f, 1.0f});
    auto& heart = *hearts.gameObject().AddComponent<UIHeart>();
    for (int i = 0; i < values.hearts; ++i)
    {
        const float x = (static_cast<float>(i) + 0.5f) * values.heartSpacing - rowWidth * 0.5f;
        RectTransform& one = kit.Element("Heart" + std::to_string(i + 1), hearts,
                                         {values.heartSize, values.heartSize}, {x, 0.0f});
        kit.Picture(one, "icon_heart").raycastTarget = false;
        heart.heartImgs.push_back(&one.gameObject());
        heart.heartObjs.push_back(&one.gameObject());
    }
    hearts.gameObject().SetActive(false);
}

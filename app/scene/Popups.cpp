// What stands over every screen: the gift popup, the message popup, the
// loading overlay and the toast, in that order (later draws on top).
#include "app/scene/SceneParts.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "screens/PopupReward.h"
#include "screens/UILoadGame.h"
#include "ui/PopupMes.h"
#include "ui/UISlider.h"
#include "ui/UIToast.h"

namespace
{

using Platform::RectTransform;
using Platform::Vector2;

// A popup of the UI root: the dimmed screen and the panel box in the middle.
RectTransform& PopupBox(SceneKit& kit, UIAnimation& popup, Vector2 size)
{
    kit.Fill(*popup.rectTransform, kit.values.dimColor);
    RectTransform& box = kit.Element("Panel", *popup.rectTransform, size);
    kit.Picture(box, "ui_panel");
    return box;
}

void RewardPopup(SceneKit& kit, GameScene& made, RectTransform& container)
{
    const GameSceneValues& values = kit.values;
    UIAnimation& panel = kit.Panel("PopupReward", container, UIAnimation::NavigationType::Popup,
                                   UIAnimation::Type::FadeIn, UIAnimation::Type::FadeOut);
    RectTransform& box = PopupBox(kit, panel, values.rewardPanel);
    auto& popup = *panel.gameObject().AddComponent<PopupReward>();
    popup.anim = &panel;
    const float top = values.rewardPanel.y * 0.5f;
    RectTransform& titles = kit.Element("TitleDes", box, {values.contentWidth, 260.0f}, {0.0f, top - 170.0f});
    popup.titleDesGroup = &titles.gameObject();
    // No key of its own: every caller writes the title, which a localised
    // key would write over whenever the popup comes into view.
    popup.titleReward = &kit.Label("Title", titles, {values.contentWidth - 80.0f, 110.0f}, {0.0f, 60.0f}, "",
                                   values.titleSize, values.panelTextColor);
    popup.descriptionReward = &kit.Label("Description", titles, {values.contentWidth - 80.0f, 120.0f},
                                         {0.0f, -70.0f}, "", values.bodySize, values.panelTextColor);
    // The closed gift in the middle, shaken by its animator.
    RectTransform& giftCanvas = kit.Element("GiftCanvas", box, {420.0f, 420.0f}, {0.0f, 20.0f});
    RectTransform& gift = kit.Element("Gift", giftCanvas, {360.0f, 360.0f});
    kit.Picture(gift, "icon_gift").raycastTarget = false;
    popup.giftCanvas = &giftCanvas.gameObject();
    popup.giftTransform = &gift.transform();
    popup.giftAnimator = gift.gameObject().AddComponent<Platform::Animator>();
    // The opened reward where the gift was, with its burst.
    RectTransform& rewardCanvas = kit.Element("RewardCanvas", box, {420.0f, 420.0f}, {0.0f, 20.0f});
    RectTransform& reward = kit.Element("Reward", rewardCanvas, {300.0f, 300.0f});
    popup.rewardCanvas = &rewardCanvas.gameObject();
    popup.rewardTransform = &reward.transform();
    popup.rewardParticle = reward.gameObject().AddComponent<Platform::ParticleEffect>();
    RectTransform& image = kit.Element("Image", reward, {260.0f, 260.0f});
    popup.imageReward = &kit.Picture(image, "icon_coin");
    popup.imageReward->raycastTarget = false;
    // The buttons under the gift: claim on the left; claim by video and use
    // share the right (no caller offers both), so a second press on the
    // claim, which hides at the first, never lands on another button.
    RectTransform& actions =
        kit.Element("Actions", box, {values.contentWidth, 200.0f}, {0.0f, -top + 150.0f});
    popup.actionGroup = &actions.gameObject();
    popup.clampButton = &kit.Button("ClaimButton", actions, values.button, {-200.0f, 0.0f}, "base_Claim");
    popup.selectButton = &kit.Button("UseButton", actions, values.button, {200.0f, 0.0f}, "base_Ok");
    popup.saveTimeButton =
        &kit.Button("ClaimByVideoButton", actions, values.button, {200.0f, 0.0f}, "base_WatchVideo");
    made.reward = &popup;
}

void MessagePopup(SceneKit& kit, GameScene& made, RectTransform& container)
{
    const GameSceneValues& values = kit.values;
    UIAnimation& panel = kit.Panel("PopupMes", container, UIAnimation::NavigationType::Popup,
                                   UIAnimation::Type::FadeIn, UIAnimation::Type::FadeOut);
    RectTransform& box = PopupBox(kit, panel, values.messagePanel);
    auto& popup = *panel.gameObject().AddComponent<PopupMes>();
    popup.anim = &panel;
    const float top = values.messagePanel.y * 0.5f;
    popup.title = &kit.Label("Title", box, {values.messagePanel.x - 80.0f, 110.0f}, {0.0f, top - 100.0f}, "",
                             values.titleSize, values.panelTextColor);
    popup.message = &kit.Label("Message", box, {values.messagePanel.x - 100.0f, 300.0f}, {0.0f, 20.0f}, "",
                               values.bodySize, values.panelTextColor);
    // Confirm on the right, under the thumb of a right hand; cancel beside.
    popup.confirmButton = &kit.Button("ConfirmButton", box, values.button, {200.0f, -top + 120.0f}, "");
    popup.confirmButtonContent =
        &kit.Label(kit.Stretch("Caption", *popup.confirmButton->gameObject().GetComponent<RectTransform>()),
                   "", values.bodySize, values.hudTextColor);
    popup.cancelButton = &kit.Button("CancelButton", box, values.button, {-200.0f, -top + 120.0f}, "");
    popup.cancelButtonContent =
        &kit.Label(kit.Stretch("Caption", *popup.cancelButton->gameObject().GetComponent<RectTransform>()),
                   "", values.bodySize, values.hudTextColor);
    made.message = &popup;
}

void LoadingOverlay(SceneKit& kit, GameScene& made, RectTransform& container)
{
    const GameSceneValues& values = kit.values;
    // Not a Popup: a run's Init hides every popup, and the overlay must stay
    // until the load is complete.
    UIAnimation& panel = kit.Panel("UILoadGame", container, UIAnimation::NavigationType::None,
                                   UIAnimation::Type::FadeIn, UIAnimation::Type::FadeOut);
    RectTransform& rect = *panel.rectTransform;
    kit.Fill(rect, values.dimColor);
    auto& overlay = *panel.gameObject().AddComponent<UILoadGame>();
    overlay.anim = &panel;
    RectTransform& ring = kit.Element("Timer", rect, {360.0f, 360.0f}, {0.0f, 120.0f});
    kit.Picture(ring, "ui_ring", {1.0f, 1.0f, 1.0f, 0.25f}).raycastTarget = false;
    RectTransform& fill = kit.Stretch("Fill", ring);
    auto& timer = kit.Picture(fill, "ui_ring", values.scoreColor);
    timer.type = Platform::Image::Type::Filled;
    timer.fillMethod = Platform::Image::FillMethod::Radial360;
    timer.fillOrigin = 2;
    timer.fillAmount = 0.0f;
    timer.raycastTarget = false;
    overlay.imageTimer = &timer;
    overlay.percentLabel = &kit.Label("Percent", ring, {300.0f, 120.0f}, {0.0f, 0.0f}, "", values.titleSize,
                                      values.hudTextColor);
    overlay.statusLabel = &kit.Label("Status", rect, {values.contentWidth, 160.0f}, {0.0f, -180.0f}, "",
                                     values.bodySize, values.hudTextColor);
    Platform::Slider& slider = kit.Bar("ProcessSlider", rect, {values.contentWidth - 160.0f, 28.0f},
                                       {0.0f, -320.0f}, values.scoreColor, false);
    auto& bar = *slider.gameObject().AddComponent<UISlider>();
    bar.slider = &slider;
    // The overlay's progress is the load's, never a setting.
    bar.autoSaveLoad = false;
    bar.autoUpdateStatus = false;
    overlay.processSlider = &bar;
    made.loading = &overlay;
}

void Toast(SceneKit& kit, GameScene& made, RectTransform& container)
{
    const GameSceneValues& values = kit.values;
    // Under the top edge, over the in-game display's score.
    RectTransform& main = kit.Element("UIToast", container, {values.contentWidth, values.toastHeight},
                                      {0.0f, -values.toastTop}, {0.5f, 1.0f});
    RectTransform& content = kit.Element("Content", main, {values.contentWidth, 160.0f});
    kit.Picture(content, "ui_panel");
    // It slides in from above the screen.
    RectTransform& marker = kit.Element("StartPos", main, {10.0f, 10.0f}, {0.0f, values.toastSlide});
    auto& toast = *main.gameObject().AddComponent<UIToast>();
    toast.mainTransform = &main;
    toast.contentTransform = &content;
    toast.contentStartPos = &marker;
    toast.contents = content.gameObject().AddComponent<Platform::CanvasGroup>();
    RectTransform& icon = kit.Element("Icon", content, {100.0f, 100.0f}, {70.0f, 0.0f}, {0.0f, 0.5f});
    toast.iconImage = &kit.Picture(icon, "icon_star");
    toast.iconImage->raycastTarget = false;
    toast.iconNotification = SceneKit::Art("icon_star");
    toast.iconError = SceneKit::Art("icon_alert");
    toast.iconUnlock = SceneKit::Art("icon_gift");
    toast.iconLoading = SceneKit::Art("icon_settings");
    toast.iconTip = SceneKit::Art("icon_star");
    toast.message = &kit.Label("Message", content, {values.contentWidth - 180.0f, 150.0f}, {50.0f, 0.0f}, "",
                               values.smallSize, values.panelTextColor);
    made.toast = &toast;
}

} // namespace

void GameSceneParts::BuildPopups(SceneKit& kit, GameScene& made, RectTransform& container)
{
    RewardPopup(kit, made, container);
    MessagePopup(kit, made, container);
    LoadingOverlay(kit, made, container);
    Toast(kit, made, container);
}

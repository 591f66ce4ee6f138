#pragma once
// UIReward: the gift bar of the result screen. A progress bar from 0 to the
// star price of the next locked balloon or character sold for stars, filled
// with the player's total stars; when full, the item is given away through
// the gift popup (PopupReward). A claim without a target gives the fixed
// prize of 100 coins instead.
//
// - The target is kept across results until it is given away; a new one is
//   picked only when none is held (Init), and each pick adds 1 to the count
//   kept in the preference store under "processCount".
// - Setting Process fills the bar: a new positive value counts up in
//   0.25 s, then decides the buttons (a video claim when canClampByAds and
//   1 to 3 stars short; the claim, and with autoShow or canClampByAds the
//   claim itself, when full). The same value again, or 0 or less, is set at
//   once and hides both buttons. A newer value replaces a fill under way.
// - The bar is this component's object: hidden while there is no target.
// - Using a given item makes it current, saves, and calls restartResult:
//   the result screen's Restart, bound by the result screen.
#include "data/ItemData.h"
#include "data/SkinDatas.h"
#include "data/UserData.h"
#include "platform/render/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

#include <functional>
#include <memory>
#include <string>

class UIReward : public Platform::Component
{
public:
    using Action = std::function<void()>;

    static constexpr const char* ProcessCountKey = "processCount";

    Platform::Handle<Platform::Animator> giftAnimator;
    Platform::Transform* giftTrasform = nullptr;
    Platform::Handle<Platform::Slider> sliderProcess;
    // The value, "/" and the end.
    Platform::Handle<Platform::Text> processStatus;
    std::string processName = "stars";
    // Scene value: offer a video claim when 1 to 3 short, claim at once when full.
    bool canClampByAds = false;
    // Targets picked so far; -1 until read from the preference store.
    int processCount = -1;
    int ProcessStart = 0;
    int ProcessEnd = 10;
    int process = 0;
    Platform::Handle<Platform::Button> clampButton;
    Platform::Handle<Platform::Button> saveTimeButton;
    // Claim by itself when full.
    bool autoShow = true;
    // The current target item.
    std::shared_ptr<ItemData> rewardData;
    // The result screen's Restart, run after the player uses a given item.
    Action restartResult;

    int ProcessCount();
    void SetProcessCount(int value);
    int Process() const { return process; }
    void SetProcess(int value);
    bool canClamp() const { return process >= ProcessEnd; }

    static ::UserData* userData();
    static std::shared_ptr<::BalloonDatas> balloonDatas();
    static std::shared_ptr<::CharacterDatas> characterDatas();

    // Picks the target when none is held and fills the bar with the total
    // stars 0.35 s later; hides the bar without a target.
    void Init(bool autoShow);
    // Gives the target away through the gift popup (the fixed prize
    // without a target).
    void Clamp();
    void ShowRewardFix();

protected:
    void OnCreate() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    void ShowValue(float value);
    void OnFilled();
    void ShowButtons(bool claim, bool video);
    void OnClampPressed();
    void OnVideoPressed();
    template <typename Catalogue>
    void Give(const std::shared_ptr<Catalogue>& catalogue, const ItemData& target, bool autoClamp);

    Platform::Tween fill;
    Platform::Tween delayedFill;
};

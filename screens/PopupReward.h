#pragma once
// PopupReward: the gift popup. A closed gift that the player claims with a
// button (or with a rewarded video); it shakes, opens into the reward with
// particles and a sound, and then either hides itself or offers to use the
// reward.
//
// - Show (static) fills the popup and opens its panel with playback; the
//   claim buttons and the gift's animator state are set once the panel has
//   appeared, and an automatic claim starts then. Nothing happens without a
//   popup in the scene. Every show replaces the caller's two actions.
// - Clamp(t): the buttons go, the gift shakes for 3 t seconds, then the
//   gift gives way to the reward, which grows from half size to full and
//   rises to local height 150 in t seconds; onClamp runs, "sfx_unlock"
//   plays, and the popup either offers its use button or hides 2.5 s later.
// - A failed or refused claim video shows the ad front door's notice and
//   leaves the gift closed.
// Coin particles of a reward start at GiftTransform or RewardTransform.
#include "platform/render/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/UIAnimation.h"

#include <functional>
#include <memory>
#include <string>

class PopupReward : public Platform::Component
{
public:
    using Action = std::function<void()>;
    using Sprite = std::shared_ptr<const Platform::Sprite>;

    // The popup's panel.
    Platform::Handle<UIAnimation> anim;
    // The closed gift.
    Platform::Handle<Platform::GameObject> giftCanvas;
    Platform::Transform* giftTransform = nullptr;
    Platform::Handle<Platform::Animator> giftAnimator;
    Platform::Handle<Platform::GameObject> titleDesGroup;
    Platform::Handle<Platform::GameObject> actionGroup;
    Platform::Handle<Platform::Text> titleReward;
    Platform::Handle<Platform::Text> descriptionReward;
    // The opened reward.
    Platform::Handle<Platform::GameObject> rewardCanvas;
    Platform::Transform* rewardTransform = nullptr;
    Platform::Handle<Platform::ParticleEffect> rewardParticle;
    Platform::Handle<Platform::Image> imageReward;
    // Claim, claim by video, use the reward.
    Platform::Handle<Platform::Button> clampButton;
    Platform::Handle<Platform::Button> saveTimeButton;
    Platform::Handle<Platform::Button> selectButton;
    // What claiming and using do; supplied by the caller of Show.
    Action onClamp;
    Action onSelect;
    bool autoHideOnClamp = true;

    // The popup, stored when it is created.
    static inline PopupReward* instance = nullptr;

    // The two transforms of the live popup; null without one.
    static Platform::Transform* GiftTransform();
    static Platform::Transform* RewardTransform();

    // Fills and opens the popup (see above). An empty title or description
    // hides its text; a null sprite hides the reward's image. The video
    // button is offered when canClampByAd; the claim button once the panel
    // has appeared, when canClamp or canClampByAd.
    static void Show(Action onClamp, Action onSelect, const std::string& title,
                     const std::string& description, Sprite spriteReward, bool autoClamp,
                     bool autoHideOnClamp, bool canClamp, bool canClampByAd);
    static void Hide();

    // The claim; timeAnimation is the callers' t (0.25).
    void Clamp(float timeAnimation);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    void Open(float timeAnimation);
};

/*
 * Presents a reward in two stages, a closed gift and then the reward itself. Show prepares the
 * texts, actions and buttons. A press, a completed video or the automatic option then leads to
 * Clamp, which shakes the gift and passes on to Open. Open swaps the canvases, runs the claim
 * action and either hides the popup after a delay or offers the select button. The static calls
 * work on one shared instance and do nothing without it, and Clamp and Open rely on the settings
 * the latest Show stored.
 */
#include "screens/PopupReward.h"

#include "music/SoundManager.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "services/AdsManager.h"

#include <cmath>

namespace
{

void SetActive(const Platform::Handle<Platform::GameObject>& object, bool active)
{
    if (object)
    {
        object->SetActive(active);
    }
}

// Serves handles to components, which are switched through their game object. Handles to game
// objects take the overload above.
template <typename T> void SetActive(const Platform::Handle<T>& part, bool active)
{
    if (part)
    {
        part->gameObject().SetActive(active);
    }
}

void Trigger(const Platform::Handle<Platform::Animator>& animator, const std::string& name)
{
    if (animator)
    {
        animator->SetTrigger(name);
    }
}

} // namespace

Platform::Transform* PopupReward::GiftTransform()
{
    return instance != nullptr ? instance->giftTransform : nullptr;
}

Platform::Transform* PopupReward::RewardTransform()
{
    return instance != nullptr ? instance->rewardTransform : nullptr;
}

// Each call replaces the actions and settings of the one before. Without an instance it returns at
// once and neither action is ever called.
void PopupReward::Show(Action onClamp, Action onSelect, const std::string& title,
                       const std::string& description, Sprite spriteReward, bool autoClamp,
                       bool autoHideOnClamp, bool canClamp, bool canClampByAd)
{
    PopupReward* popup = instance;
    if (popup == nullptr)
    {
        return;
    }
    if (popup->titleReward)
    {
        popup->titleReward->text = title;
    }
    SetActive(popup->titleReward, !title.empty());
    if (popup->descriptionReward)
    {
        popup->descriptionReward->text = description;
    }
    SetActive(popup->descriptionReward, !description.empty());
    if (popup->imageReward && spriteReward)
    {
        popup->imageReward->sprite = spriteReward;
    }
    // Without a sprite the image is hidden, so the picture left from an earlier reward does not
    // show.
    SetActive(popup->imageReward, spriteReward != nullptr);

    // An earlier claim leaves the gift hidden and the reward visible, so both are put back to the
    // starting state.
    SetActive(popup->giftCanvas, true);
    SetActive(popup->rewardCanvas, false);
    popup->onClamp = std::move(onClamp);
    popup->onSelect = std::move(onSelect);
    popup->autoHideOnClamp = autoHideOnClamp;

    // While the popup comes in, the video button shows only if it is the sole way to claim. When
    // both ways are open, it appears once the show action below runs.
    SetActive(popup->saveTimeButton, canClampByAd && !canClamp);
    const Platform::Handle<PopupReward> self(popup);
    if (popup->clampButton)
    {
        // The popup is reused, so old listeners are removed first. Otherwise a second Show would
        // make one press claim twice.
        popup->clampButton->onClick.RemoveAllListeners();
        popup->clampButton->onClick.AddListener(
            [self]
            {
                if (self)
                {
                    self->Clamp(0.25f);
                }
            });
    }
    if (popup->saveTimeButton)
    {
        popup->saveTimeButton->onClick.RemoveAllListeners();
        popup->saveTimeButton->onClick.AddListener(
            [self]
            {
                AdsManager::ShowVideoReward(
                    [self](AdEvent code)
                    {
                        // Only a successful video leads to the claim. Any other event shows a
                        // notice and leaves the gift closed.
                        if (code != AdEvent::Success)
                        {
                            AdsManager::ShowNoticeOnFail(code);
                        }
                        else if (self)
                        {
                            self->Clamp(0.25f);
                        }
                    },
                    "", "");
            });
    }
    if (popup->selectButton)
    {
        popup->selectButton->onClick.RemoveAllListeners();
        popup->selectButton->onClick.AddListener(
            [self]
            {
                // Hiding comes before the action, so an action that shows the popup again is not
                // undone by this hide.
                Hide();
                if (self && self->onSelect)
                {
                    self->onSelect();
                }
            });
    }
    SetActive(popup->selectButton, !autoHideOnClamp);

    if (!popup->anim)
    {
        return;
    }
    popup->anim->Show(
        nullptr,
        [self, autoClamp, canClamp, canClampByAd]
        {
            if (!self)
            {
                return;
            }
            const bool offered = canClamp || canClampByAd;
            SetActive(self->clampButton, offered);
            Trigger(self->giftAnimator, offered ? "Highlight" : "Idle");
            SetActive(self->saveTimeButton, canClampByAd);
            if (canClampByAd)
            {
                AdsManager::SetStatus(AdType::VideoReward, AdEvent::Offer, "", "");
            }
            if (autoClamp)
            {
                self->Clamp(0.25f);
            }
        },
        true);
}

void PopupReward::Hide()
{
    if (instance != nullptr && instance->anim)
    {
        instance->anim->Hide();
    }
}

// The claim buttons are hidden before the shake starts, so a second press cannot start another
// claim while it runs.
void PopupReward::Clamp(float timeAnimation)
{
    SetActive(clampButton, false);
    SetActive(saveTimeButton, false);
    SetActive(selectButton, !autoHideOnClamp);
    // With no gift to shake, the reward opens straight away.
    if (giftTransform == nullptr)
    {
        Open(timeAnimation);
        return;
    }
    Platform::Tweens::Kill(giftTransform);
    // The shake's offsets are snapped to whole units; it ends where it began.
    auto home = std::make_shared<Platform::Vector3>(giftTransform->localPosition());
    Platform::Transform* gift = giftTransform;
    const Platform::Handle<PopupReward> self(this);
    // The shake lasts three times the given time: 0.25 gives 0.75 s. The reward opens only when it
    // completes.
    Platform::Tweens::Shake(*gift, 3.0f * timeAnimation, 10.0f, 10, 90.0f, true)
        .OnStart([home, gift] { *home = gift->localPosition(); })
        .OnUpdate(
            [home, gift]
            {
                // Rounding applies to the offset, not the position. From a home x of 10, a shaken
                // 13.6 is 3.6 away, which rounds to 4 and gives 14.
                const Platform::Vector3 at = gift->localPosition();
                gift->SetLocalPosition({home->x + std::round(at.x - home->x),
                                        home->y + std::round(at.y - home->y),
                                        home->z + std::round(at.z - home->z)});
            })
        .OnComplete(
            [self, timeAnimation]
            {
                if (self)
                {
                    self->Open(timeAnimation);
                }
            });
}

void PopupReward::Open(float timeAnimation)
{
    SetActive(giftCanvas, false);
    if (rewardParticle)
    {
        rewardParticle->Play();
    }
    if (rewardTransform != nullptr)
    {
        Platform::Tweens::Kill(rewardTransform);
        // The reward starts at half size where the gift stood, and grows to full size as it moves.
        rewardTransform->SetLocalScale({0.5f, 0.5f, 0.5f});
        if (giftTransform != nullptr)
        {
            rewardTransform->SetLocalPosition(giftTransform->localPosition());
        }
    }
    SetActive(rewardCanvas, true);
    // Saved before the claim action runs, because that action may call Show and overwrite the
    // setting for this claim.
    const bool autoHide = autoHideOnClamp;
    if (rewardTransform != nullptr)
    {
        // Read after the reward was placed on the gift, so the move changes only the height, to
        // 150.
        const Platform::Vector3 at = rewardTransform->localPosition();
        Platform::Tweens::Scale(*rewardTransform, {1.0f, 1.0f, 1.0f}, timeAnimation);
        Platform::Tweens::MoveLocal(*rewardTransform, {at.x, 150.0f, at.z}, timeAnimation);
    }
    if (onClamp)
    {
        // A copy: the action may show the popup again, which replaces it.
        const Action action = onClamp;
        action();
    }
    SoundManager::Play("sfx_unlock");
    if (!autoHide)
    {
        SetActive(selectButton, true);
    }
    else
    {
        // The delayed hide is tied to this popup as its target, as the other moves are tied to
        // their transforms.
        Platform::Tweens::DelayedCall(2.5f, [] { Hide(); }).SetTarget(*this);
    }
}

void PopupReward::OnCreate()
{
    instance = this;
}

void PopupReward::OnDestroy()
{
    // Cleared only if this popup is still the current one, so destroying an older popup does not
    // drop a newer one.
    if (instance == this)
    {
        instance = nullptr;
    }
}

// Covers the scene parts only. The stored actions and settings come from Show.
void PopupReward::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(anim);
    map.Remap(giftCanvas);
    map.Remap(giftTransform);
    map.Remap(giftAnimator);
    map.Remap(titleDesGroup);
    map.Remap(actionGroup);
    map.Remap(titleReward);
    map.Remap(descriptionReward);
    map.Remap(rewardCanvas);
    map.Remap(rewardTransform);
    map.Remap(rewardParticle);
    map.Remap(imageReward);
    map.Remap(clampButton);
    map.Remap(saveTimeButton);
    map.Remap(selectButton);
}

/*
 * Fills one suggestion panel with an offer and plays its show and hide. Show rewires the button
 * before it writes the contents and starts the animator, and inUse stays set until Hide has
 * finished, so one offer's state does not mix with the next. Without an animator the contents are
 * still written, and Hide frees the panel at once.
 */
#include "screens/UINewUnlock.h"

#include "music/SoundManager.h"
#include "platform/tween/Tween.h"

void UINewUnlock::OnCreate()
{
    if (anim == nullptr)
    {
        anim = gameObject().GetComponent<UIAnimation>();
    }
}

void UINewUnlock::Show(Picture sprite, const std::string& titleText, const std::string& descriptionText,
                       bool showWatchAd, bool showLetsPlay, Action actionOnClick, const std::string& soundFx,
                       float timeDelay)
{
    // Checked before inUse is set, so a panel that cannot show an offer is not marked as taken.
    if (button == nullptr || icon == nullptr || title == nullptr)
    {
        return;
    }
    inUse = true;
    // The button runs this offer alone, with no leftover effect of the last one.
    button->onClick.RemoveAllListeners();
    Platform::Tweens::Kill(&button->transform());
    button->onClick.AddListener(
        [actionOnClick]
        {
            if (actionOnClick)
            {
                actionOnClick();
            }
        });
    icon->sprite = sprite != nullptr ? std::move(sprite) : defaultIcon;
    if (watchAd != nullptr)
    {
        watchAd->SetActive(showWatchAd);
    }
    if (letsPlay != nullptr)
    {
        letsPlay->SetActive(showLetsPlay);
    }
    title->text = titleText;
    if (description != nullptr)
    {
        description->text = descriptionText;
    }
    if (anim == nullptr)
    {
        return;
    }
    anim->timeDelayIn = timeDelay;
    anim->Show(
        [soundFx]
        {
            if (!soundFx.empty())
            {
                SoundManager::Play(soundFx);
            }
        },
        nullptr, false);
}

void UINewUnlock::Hide()
{
    if (anim == nullptr || anim->Status() == UIAnimStatus::IsHide)
    {
        inUse = false;
        return;
    }
    // The flag is cleared in the completion, so a panel still closing does not count as free.
    anim->Hide([this] { inUse = false; });
}

/*
 * Fills a gift bar with the player's stars and hands out the item it stands for. Init finds a
 * target and schedules SetProcess, whose fill ends in OnFilled; that picks the buttons and may go
 * straight on to Clamp. Clamp also serves both button presses and opens the popup through Give or
 * ShowRewardFix, whose callbacks drop the target and call Init again, closing the loop. Callbacks
 * that can come late hold a Handle and test it, because the bar may be gone by then.
 */
#include "screens/UIReward.h"

#include "data/DataManager.h"
#include "data/ItemExtend.h"
#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/render/SpriteResources.h"
#include "platform/scene/GameObject.h"
#include "screens/CoinManager.h"
#include "screens/PopupReward.h"
#include "services/AdsManager.h"
#include "ui/UIToast.h"

#include <cmath>
#include <exception>

namespace
{

template <typename T> void SetActive(const Platform::Handle<T>& part, bool active)
{
    if (part)
    {
        part->gameObject().SetActive(active);
    }
}

// The first item of the catalogue with the id, else the first that can be
// unlocked now.
template <typename Catalogue> auto RewardOf(Catalogue& catalogue, const std::string& id)
{
    // With no match by id and nothing unlockable in the list, the result is empty, and Give has to
    // check for that.
    auto reward = catalogue.ItemById(id);
    if (!reward)
    {
        for (const auto& item : catalogue.list)
        {
            if (item && ItemExtend::IsCanUnlock(*item))
            {
                return item;
            }
        }
    }
    return reward;
}

PopupReward::Sprite SpriteOf(const std::string& path)
{
    return path.empty() ? nullptr : Platform::SpriteResources::Load(path);
}

} // namespace

int UIReward::ProcessCount()
{
    // -1 marks a count not yet read, so the store is asked on first use and the field answers
    // afterwards.
    if (processCount == -1)
    {
        processCount = Platform::Preferences::GetInt(ProcessCountKey, 0);
    }
    return processCount;
}

void UIReward::SetProcessCount(int value)
{
    // Comparing through ProcessCount() loads the stored count first; an unchanged value then costs
    // no write or save.
    if (value == ProcessCount())
    {
        return;
    }
    processCount = value;
    Platform::Preferences::SetInt(ProcessCountKey, value);
    Platform::Preferences::Save();
}

::UserData* UIReward::userData()
{
    return DataManager::UserData();
}

std::shared_ptr<::BalloonDatas> UIReward::balloonDatas()
{
    return DataManager::BalloonDatas();
}

std::shared_ptr<::CharacterDatas> UIReward::characterDatas()
{
    return DataManager::CharacterDatas();
}

void UIReward::ShowValue(float value)
{
    if (sliderProcess)
    {
        sliderProcess->SetValue(value);
    }
    if (processStatus)
    {
        processStatus->text =
            std::to_string(static_cast<int>(std::floor(value))) + "/" + std::to_string(ProcessEnd);
    }
}

void UIReward::ShowButtons(bool claim, bool video)
{
    SetActive(clampButton, claim);
    SetActive(saveTimeButton, video);
}

void UIReward::SetProcess(int value)
{
    // The range is set before any value, since it changes with the target's price.
    if (sliderProcess)
    {
        sliderProcess->minValue = static_cast<float>(ProcessStart);
        sliderProcess->maxValue = static_cast<float>(ProcessEnd);
    }
    // A newer value wins over a fill still under way.
    fill.Kill();
    if (value != process && value > 0)
    {
        // process keeps its old value until the fill completes. A fill that gets replaced
        // therefore leaves it untouched, and the new one counts from there.
        const float from = static_cast<float>(process);
        auto shown = std::make_shared<int>(static_cast<int>(std::floor(from)));
        const Platform::Handle<UIReward> self(this);
        fill = Platform::Tweens::Float(from, static_cast<float>(value), 0.25f,
                                       [self, shown](float n)
                                       {
                                           if (!self)
                                           {
                                               return;
                                           }
                                           if (self->sliderProcess)
                                           {
                                               self->sliderProcess->SetValue(n);
                                           }
                                           const int whole = static_cast<int>(std::floor(n));
                                           // The text is rewritten only when the whole number
                                           // changes: going from 3 to 5, a value of 3.4 leaves the
                                           // text alone and 4.0 writes the 4. The shared counter
                                           // carries the last number between calls.
                                           if (whole != *shown && self->processStatus)
                                           {
                                               *shown = whole;
                                               self->processStatus->text = std::to_string(whole) + "/" +
                                                                           std::to_string(self->ProcessEnd);
                                           }
                                       })
                   .SetTarget(*this)
                   .OnComplete(
                       [self, value]
                       {
                           if (self)
                           {
                               // process is set before OnFilled, which works out the missing stars
                               // from it.
                               self->process = value;
                               self->ShowValue(static_cast<float>(value));
                               self->OnFilled();
                           }
                       });
        return;
    }
    // This path does not reach OnFilled, so setting 0 for a new target can neither offer a video
    // nor open the popup.
    process = value;
    ShowValue(static_cast<float>(value));
    ShowButtons(false, false);
}

void UIReward::OnFilled()
{
    // With an end of 10, a process of 8 leaves 2 and offers the video, 5 leaves 5 and hides the
    // claim, and 10 or 12 leaves 0 or less and counts as full.
    const int left = ProcessEnd - process;
    if (canClampByAds && left >= 1 && left <= 3)
    {
        if (giftAnimator)
        {
            giftAnimator->SetTrigger("Highlight");
        }
        ShowButtons(false, true);
        AdsManager::SetStatus(AdType::VideoReward, AdEvent::Offer, "", "");
    }
    else if (process < ProcessEnd)
    {
        SetActive(clampButton, false);
    }
    else
    {
        if (giftAnimator)
        {
            giftAnimator->SetTrigger("Highlight");
        }
        SetActive(clampButton, true);
        if (autoShow || canClampByAds)
        {
            Clamp();
        }
    }
}

void UIReward::Init(bool autoShowValue)
{
    autoShow = autoShowValue;
    // A held target skips the search, so neither the count nor the range changes and the bar
    // carries on from its last process.
    if (!rewardData)
    {
        try
        {
            for (const std::shared_ptr<ItemData>& item : DataManager::ItemDatas())
            {
                // The first locked item sold for stars wins, so the catalogue's order decides
                // which gift comes next.
                if (item && item->unlockType == UnlockType::Star && !item->isUnlocked)
                {
                    rewardData = item;
                    break;
                }
            }
            if (rewardData)
            {
                SetProcessCount(ProcessCount() + 1);
                // The range must be in place before SetProcess(0), which copies it to the slider
                // and writes the end into the text.
                ProcessStart = 0;
                ProcessEnd = rewardData->unlockPrice;
                SetProcess(0);
                gameObject().SetActive(true);
            }
        }
        catch (const std::exception& error)
        {
            Platform::Log::Exception(std::string("[UIReward] Init: ") + error.what());
        }
    }
    // A call still waiting from an earlier Init is dropped, also when the bar is about to be
    // hidden for lack of a target.
    delayedFill.Kill();
    if (!rewardData)
    {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    const Platform::Handle<UIReward> self(this);
    // The stars are read when the delay ends, not now, so a total that changes in between is the
    // one shown. Without user data the bar stays as it is.
    delayedFill = Platform::Tweens::DelayedCall(0.35f,
                                                [self]
                                                {
                                                    ::UserData* user = userData();
                                                    if (self && user != nullptr)
                                                    {
                                                        self->SetProcess(user->totalStar());
                                                    }
                                                })
                      .SetTarget(*this);
}

// Looks the target up in its own catalogue and opens the popup with two callbacks: the first
// unlocks the gift and moves on to the next target, the second makes the gift current. Both hold
// the gift by shared pointer, so unlocking and saving work even after the bar is gone.
template <typename Catalogue>
void UIReward::Give(const std::shared_ptr<Catalogue>& catalogue, const ItemData& target, bool autoClamp)
{
    const auto reward = catalogue ? RewardOf(*catalogue, target.id) : nullptr;
    if (!reward)
    {
        Platform::Log::Warning("[UIReward] Clamp: nothing to give for " + target.id);
        return;
    }
    const Platform::Handle<UIReward> self(this);
    PopupReward::Show(
        [self, reward]
        {
            reward->isUnlocked = true;
            if (self)
            {
                // Init searches only when no target is held, so the old one has to be dropped
                // before the call below.
                self->rewardData = nullptr;
            }
            DataManager::Save(true);
            if (self)
            {
                // Passing false turns autoShow off: when the next target fills up, its popup waits
                // for a press unless canClampByAds is set.
                self->Init(false);
            }
        },
        [self, reward, catalogue]
        {
            catalogue->SetCurrent(reward);
            DataManager::Save(true);
            if (self && self->restartResult)
            {
                self->restartResult();
            }
        },
        target.Name() + " unlocked", "Check it right now!", SpriteOf(reward->main), autoClamp, false, true,
        false);
}

void UIReward::Clamp()
{
    if (!rewardData)
    {
        ShowRewardFix();
        return;
    }
    // A character opens by itself; a balloon waits for the player's claim.
    const std::shared_ptr<ItemData> target = rewardData;
    // The local pointer keeps the item alive while Give reads it by reference, even if a callback
    // clears rewardData meanwhile. Items of other types open no popup.
    if (target->type == ItemType::Character)
    {
        Give(characterDatas(), *target, true);
    }
    else if (target->type == ItemType::Balloon)
    {
        Give(balloonDatas(), *target, false);
    }
}

void UIReward::ShowRewardFix()
{
    const Platform::Handle<UIReward> self(this);
    PopupReward::Show(
        [self]
        {
            if (self)
            {
                self->rewardData = nullptr;
                self->Init(true);
            }
            // Outside the check on self, so the prize is paid even when the bar no longer exists.
            CoinManager::Add(100, PopupReward::GiftTransform());
        },
        nullptr, "100 diamonds", "", nullptr, false, true, true, false);
}

void UIReward::OnClampPressed()
{
    // process changes only once a fill completes, so a press while the bar is still counting up
    // gets the notice too.
    if (process < ProcessEnd)
    {
        UIToast::ShowNotice("Keep moving to clamp!");
        return;
    }
    Clamp();
}

void UIReward::OnVideoPressed()
{
    if (!AdsManager::IsConnected())
    {
        UIToast::ShowNotice("Please check internet connection!");
        return;
    }
    const Platform::Handle<UIReward> self(this);
    AdsManager::ShowVideoReward(
        [self](AdEvent code)
        {
            if (code != AdEvent::Success)
            {
                AdsManager::ShowNoticeOnFail(code);
            }
            else if (self)
            {
                // Clamp does not compare process with ProcessEnd, which is how a watched video
                // makes up for the last missing stars.
                self->Clamp();
            }
        },
        "", "");
}

void UIReward::OnCreate()
{
    const Platform::Handle<UIReward> self(this);
    if (clampButton)
    {
        clampButton->onClick.AddListener(
            [self]
            {
                if (self)
                {
                    self->OnClampPressed();
                }
            });
    }
    if (saveTimeButton)
    {
        saveTimeButton->onClick.AddListener(
            [self]
            {
                if (self)
                {
                    self->OnVideoPressed();
                }
            });
    }
    ShowButtons(false, false);
    // Starting without a target makes the first Init search for one.
    rewardData = nullptr;
}

// Covers the references to scene parts; a new one added to the class needs its own line here to be
// remapped with them.
void UIReward::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(giftAnimator);
    map.Remap(giftTrasform);
    map.Remap(sliderProcess);
    map.Remap(processStatus);
    map.Remap(clampButton);
    map.Remap(saveTimeButton);
}

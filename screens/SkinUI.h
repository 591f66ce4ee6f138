#pragma once
// SkinUI<T, Data, Datas>: the card of the three skin shops (themes,
// balloons, characters), over the concrete card T, its item record Data and
// the catalogue Datas. The three cards differ only in their catalogue, in
// the shop whose hide their play button asks for, and in the character
// card's background picture; T supplies them:
//   static std::shared_ptr<Datas> Catalogue();
//   static void HideShop(std::function<void()> onHidden);
//   and may override PaintImages.
//
// FillData(showButtons) writes the card from its item (nothing without one):
// - index + 1; the price text of its unlock type: Coin the price, Ads the
//   videos still to watch (price - paid), Star "stars/price" with the
//   profile's total stars;
// - the item unlocks here when a Coin or Ads item has paid MORE than its
//   price (a paid amount equal to the price stays locked), or when the
//   profile's stars reach a Star item's price;
// - the main picture in the unlock or lock colour, the lock object while
//   locked, the buttons (ShowButton), and the badge when the item can be
//   unlocked now and has never been used.
// ShowButton(value) selects or deselects the card (IsSelected) and shows
// the buttons of a selected card: play when unlocked, else the unlock
// button of its type (Coin, Ads or Star; other types have none).
//
// Selection: the item's isSelected flag; the card grows to 1.25 (selected)
// or shrinks to 0.85 in 0.125 s, fires Highlighted or Normal on its
// animator, and a selected locked video item reports its video offer. While
// active, the card of the selected item highlights on every beat of the
// playing music.
//
// Buttons (wired before the first frame; coin and video only with their
// price texts):
// - Coin: too few coins: the error toast "Not enought diamonds...!".
//   Else the price is spent through the coin counter, the item unlocked,
//   made the catalogue's current, the card refilled, the game saved,
//   "sfx_unlock" played, and an interstitial asked for; whatever it
//   answers, the notice "Congratulation! Let's play!!!" shows.
// - Video: offline, the "Connection Error" message and no request. A
//   granted video pays one; reaching the price unlocks (sound, current,
//   notice); the card is refilled and the game saved. Any other answer
//   shows the ad front door's notice and pays nothing.
// - Star: a locked card's notice "Collect more stars to unlock!".
// - Play: the shop hides; the item, when unlocked, becomes current; the
//   current stage then loads, but only when it is unlocked and has an id:
//   otherwise the shop only closes (and the main screen comes back), so a
//   locked stage is never started from a shop.
#include "data/DataManager.h"
#include "data/ItemExtend.h"
#include "foundation/AnimatorExtend.h"
#include "gameplay/GameStateManager.h"
#include "music/SoundManager.h"
#include "music/SpectrumExtend.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteResources.h"
#include "platform/scene/Handle.h"
#include "platform/tween/Tween.h"
#include "screens/CoinManager.h"
#include "screens/ItemObj.h"
#include "services/AdsManager.h"
#include "ui/PopupMes.h"
#include "ui/UIToast.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace ShopCommon
{
inline constexpr const char* NotEnoughCoins = "Not enought diamonds...!";
inline constexpr const char* Unlocked = "Congratulation! Let's play!!!";
inline constexpr const char* MoreStars = "Collect more stars to unlock!";

// The message popup of a video asked for offline.
inline void ShowConnectionError()
{
    PopupMes::Show("Connection Error",
                   "Failed to connect to server. Please check your internet connection and try again!",
                   "Okie", nullptr, "Cancel", nullptr, true);
}

// A rewarded video of the shops: offline the "Connection Error" message
// and no request; a granted video runs onGranted, any other answer shows
// the ad front door's notice.
inline void AskVideo(const std::string& placement, const std::string& itemId, std::function<void()> onGranted)
{
    if (!AdsManager::IsConnected())
    {
        ShowConnectionError();
        return;
    }
    AdsManager::ShowVideoReward(
        [onGranted = std::move(onGranted)](AdEvent code)
        {
            if (code != AdEvent::Success)
            {
                AdsManager::ShowNoticeOnFail(code);
                return;
            }
            onGranted();
        },
        placement, itemId);
}

// The current stage can be started: it exists, is unlocked and has an id.
inline bool CurrentStagePlayable()
{
    const std::shared_ptr<StageData> stage = DataManager::CurrentStage();
    return stage && stage->isUnlocked && !stage->id.empty();
}
} // namespace ShopCommon

template <typename T, typename Data, typename Datas> class SkinUI : public ItemObj<T>
{
public:
    using Item = std::shared_ptr<Data>;
    using DataList = Datas;

    Platform::Animator* anim = nullptr;
    // Shown while the item is locked.
    Platform::GameObject* lockObject = nullptr;
    Item data;
    ItemUnlockTypeColor colorType;

    static std::shared_ptr<Datas> datas() { return T::Catalogue(); }
    static UserData* userData() { return DataManager::UserData(); }
    Platform::Color mainColor() const
    {
        return data ? ItemExtend::GetColorByCanUnlock(*data, colorType) : Platform::Color::Clear();
    }

    bool IsSelected() const { return data && data->isSelected; }
    void SetIsSelected(bool value)
    {
        if (!data)
        {
            return;
        }
        data->isSelected = value;
        Platform::Transform& card = this->transform();
        Platform::Tweens::Complete(&card);
        const float scale = value ? 1.25f : 0.85f;
        Platform::Tweens::Scale(card, {scale, scale, scale}, 0.125f);
        if (value && !data->isUnlocked && data->unlockType == UnlockType::Ads)
        {
            AdsManager::SetStatus(AdType::VideoReward, AdEvent::Offer, this->gameObject().name(), data->id);
        }
        AnimatorExtend::SetTrigger(anim, value ? AnimatorBase::Highlighted : AnimatorBase::Normal);
    }

    bool IsUnlocked() const { return data && data->isUnlocked; }
    void SetIsUnlocked(bool value)
    {
        if (!data)
        {
            return;
        }
        data->isUnlocked = value;
        if (this->imageMain.Get() != nullptr)
        {
            this->imageMain->color = ItemExtend::GetMainImageColor(*data, colorType);
        }
    }

    void FillData(bool showButtons) override
    {
        if (!data)
        {
            return;
        }
        SetText(this->index.Get(), std::to_string(data->index + 1));
        switch (data->unlockType)
        {
        case UnlockType::Coin:
            SetText(this->buttonUnlockCoinPrice.Get(), std::to_string(data->unlockPrice));
            UnlockWhen(data->unlockPay > data->unlockPrice);
            break;
        case UnlockType::Ads:
            SetText(this->buttonUnlockAdsPrice.Get(), std::to_string(data->unlockPrice - data->unlockPay));
            UnlockWhen(data->unlockPay > data->unlockPrice);
            break;
        case UnlockType::Star:
            SetText(this->buttonUnlockStarPrice.Get(), StarText());
            UnlockWhen(TotalStar() >= data->unlockPrice);
            break;
        default:
            break;
        }
        PaintImages();
        if (lockObject != nullptr)
        {
            lockObject->SetActive(!data->isUnlocked);
        }
        ShowButton(showButtons);
        if (this->noticeObj.Get() != nullptr)
        {
            this->noticeObj->SetActive(ItemExtend::IsCanUnlock(*data) && data->count == 0);
        }
    }

    void ShowButton(bool value)
    {
        SetIsSelected(value);
        if (!value)
        {
            Show(this->buttonUnlockCoin.Get(), false);
            Show(this->buttonUnlockAds.Get(), false);
            Show(this->buttonUnlockStar.Get(), false);
            Show(this->buttonPlay.Get(), false);
            return;
        }
        if (this->noticeObj.Get() != nullptr)
        {
            this->noticeObj->SetActive(false);
        }
        const bool locked = data && !data->isUnlocked;
        const UnlockType type = data ? data->unlockType : UnlockType::Free;
        Show(this->buttonUnlockCoin.Get(), locked && type == UnlockType::Coin);
        Show(this->buttonUnlockAds.Get(), locked && type == UnlockType::Ads);
        Show(this->buttonUnlockStar.Get(), locked && type == UnlockType::Star);
        Show(this->buttonPlay.Get(), !locked);
    }

    // true counts one more showing of the item; the badge follows value.
    void Sugeesstion(bool value)
    {
        if (value && data)
        {
            data->count += 1;
        }
        if (this->noticeObj.Get() != nullptr)
        {
            this->noticeObj->SetActive(value);
        }
    }

protected:
    // The main picture in the item's colour; the character card adds its
    // background.
    virtual void PaintImages()
    {
        if (this->imageMain.Get() == nullptr)
        {
            return;
        }
        if (!data->main.empty())
        {
            this->imageMain->sprite = Platform::SpriteResources::Load(data->main);
        }
        this->imageMain->color = ItemExtend::GetMainImageColor(*data, colorType);
    }

    void OnStart() override
    {
        const Platform::Handle<T> self(static_cast<T*>(this));
        if (this->buttonUnlockCoin.Get() != nullptr && this->buttonUnlockCoinPrice.Get() != nullptr)
        {
            this->buttonUnlockCoin->onClick.AddListener(
                [self]
                {
                    if (self)
                    {
                        self->UnlockByCoin();
                    }
                });
        }
        if (this->buttonUnlockAds.Get() != nullptr && this->buttonUnlockAdsPrice.Get() != nullptr)
        {
            this->buttonUnlockAds->onClick.AddListener(
                [self]
                {
                    if (self)
                    {
                        self->UnlockByVideo();
                    }
                });
        }
        if (this->buttonUnlockStar.Get() != nullptr)
        {
            this->buttonUnlockStar->onClick.AddListener(
                [self]
                {
                    if (self)
                    {
                        self->UnlockByStar();
                    }
                });
        }
        if (this->buttonPlay.Get() != nullptr)
        {
            this->buttonPlay->onClick.AddListener(
                [self]
                {
                    if (self)
                    {
                        self->PlayStage();
                    }
                });
        }
    }
    void OnEnabled() override
    {
        beatListener =
            SpectrumExtend::OnRhythmHandle.Add([this](float value) { SpectrumExtend_OnRhythmHandle(value); });
    }
    void OnDisabled() override
    {
        SpectrumExtend::OnRhythmHandle.Remove(beatListener);
        beatListener = 0;
    }
    void RemapReferences(const Platform::ReferenceMap& map) override
    {
        ItemObj<T>::RemapReferences(map);
        map.Remap(anim);
        map.Remap(lockObject);
        beatListener = 0;
    }

    void SpectrumExtend_OnRhythmHandle(float /*value*/)
    {
        try
        {
            if (data && data->isSelected && this->gameObject().activeInHierarchy())
            {
                AnimatorExtend::SetTrigger(anim, AnimatorBase::Highlighted);
            }
        }
        catch (const std::exception& error)
        {
            Platform::Log::Exception(std::string("SpectrumExtend_OnRhythmHandle: ") + error.what());
            SpectrumExtend::OnRhythmHandle.Remove(beatListener);
            beatListener = 0;
        }
    }

private:
    static void SetText(Platform::Text* text, const std::string& value)
    {
        if (text != nullptr)
        {
            text->text = value;
        }
    }
    static void Show(Platform::Button* button, bool value)
    {
        if (button != nullptr)
        {
            button->gameObject().SetActive(value);
        }
    }
    static int TotalStar()
    {
        UserData* user = userData();
        return user != nullptr ? user->totalStar() : 0;
    }
    std::string StarText() const
    {
        return std::to_string(TotalStar()) + "/" + std::to_string(data->unlockPrice);
    }
    void UnlockWhen(bool met)
    {
        if (met)
        {
            SetIsUnlocked(true);
        }
    }
    // The item becomes the catalogue's current one.
    void Select() const
    {
        if (const std::shared_ptr<Datas> list = datas())
        {
            list->SetCurrent(data);
        }
    }

    void UnlockByCoin()
    {
        if (!data || data->isUnlocked)
        {
            return;
        }
        UserData* user = userData();
        if (user == nullptr || user->totalCoin() < data->unlockPrice)
        {
            UIToast::ShowError(ShopCommon::NotEnoughCoins);
            return;
        }
        CoinManager::Add(-data->unlockPrice);
        SetIsUnlocked(true);
        Select();
        FillData(true);
        DataManager::Save(true);
        SoundManager::Play("sfx_unlock");
        // Whatever the ad's answer, the purchase is announced.
        AdsManager::ShowInterstitial([](AdEvent) { UIToast::ShowNotice(ShopCommon::Unlocked); },
                                     this->gameObject().name(), data->id);
    }

    void UnlockByVideo()
    {
        if (!data || data->isUnlocked)
        {
            return;
        }
        const Platform::Handle<T> self(static_cast<T*>(this));
        ShopCommon::AskVideo(this->gameObject().name(), data->id,
                             [self]
                             {
                                 if (self)
                                 {
                                     self->VideoWatched();
                                 }
                             });
    }

    void VideoWatched()
    {
        if (!data)
        {
            return;
        }
        data->unlockPay += 1;
        if (data->unlockPay >= data->unlockPrice)
        {
            SoundManager::Play("sfx_unlock");
            SetIsUnlocked(true);
            Select();
            UIToast::ShowNotice(ShopCommon::Unlocked);
        }
        FillData(true);
        DataManager::Save(true);
    }

    void UnlockByStar()
    {
        if (data && !data->isUnlocked)
        {
            UIToast::ShowNotice(ShopCommon::MoreStars);
        }
    }

    void PlayStage()
    {
        if (!ShopCommon::CurrentStagePlayable())
        {
            T::HideShop(nullptr);
            return;
        }
        const Item item = data;
        T::HideShop(
            [item]
            {
                if (item && item->isUnlocked)
                {
                    if (const std::shared_ptr<Datas> list = datas())
                    {
                        list->SetCurrent(item);
                    }
                }
                GameStateManager::LoadGame();
            });
    }

    Platform::EventId beatListener = 0;
};

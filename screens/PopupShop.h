#pragma once
// PopupShop<T, Card>: the shop popup of one skin kind, over the concrete
// popup T and its card type Card (SkinUI.h); the theme, balloon and
// character shops are this one popup. A list of cards, one per catalogue
// item, previewing the selected item live in the scene behind the popup.
//
// Opening (static Show):
// - ignored while any registered screen is animating in;
// - the main screen hides; the popup builds its cards once (InitData, only
//   into an empty list), refills them (FillData) and slides in; once shown,
//   the caller's onCompleted runs and then the suggestion.
// InitData adds one card per item in catalogue order. When a card cannot be
// made, or filling it fails (logged as the popup's name + " InitData: " +
// why), exactly the copy made for that item is removed, if one was made,
// and the build goes on: no other card is ever removed.
// FillData refills every card without its buttons, and the card of the
// selected item (the last such) stays the current card, its item still
// selected; without one the first card is current. The preview follows the
// current card (the catalogue's SetChanged, which the scene's managers
// apply at once).
//
// Selecting a card (OnSelected): the previous card loses its buttons, the
// new one shows them, "item_select" is logged, the preview follows.
//
// Closing (static Hide, and the back button): an unlocked selection becomes
// the catalogue's current item; a locked one is deselected and the current
// item is selected and previewed again. Without onCompleted the main screen
// comes back. Selections alone are saved with the next save; unlocks at once.
//
// Suggestion (after every opening): at most once in 5 minutes of the local
// clock (DateTimeConverter), the given item or else the first found of: a
// random locked coin item the player could afford with one more video's
// coins, a random locked coin, star, level or video item, the current item.
// The popup's notice shows whether one was found; while the popup is active
// its card is shown with its buttons and takes the selection as the current
// card.
//
// Video coins: the button pays coinGetWatchAVideo coins (35) per granted
// video, flying from its text to the coin counter; offline it shows the
// "Connection Error" message, a failed video the ad front door's notice.
// While active the popup refills on every coin change and, outside the
// start-up (LoadMain), reports its video offer.
#include "data/DataManager.h"
#include "data/DateTimeConverter.h"
#include "gameplay/GameStateManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screens/CoinManager.h"
#include "screens/GameUIManager.h"
#include "screens/SkinUI.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "ui/PopupBase.h"
#include "ui/UIManager.h"

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <vector>

template <typename T, typename Card> class PopupShop : public PopupBase<T>
{
public:
    using Action = std::function<void()>;
    using Item = typename Card::Item;
    using Datas = typename Card::DataList;
    using CardType = Card;

    // Time between two suggestions.
    static constexpr std::chrono::minutes SuggestionInterval{5};

    Platform::Button* coinGetWatchAVideoButton = nullptr;
    Platform::Text* coinGetWatchAVideoStatus = nullptr;
    // Coins paid per watched video.
    int coinGetWatchAVideo = 35;
    Platform::Handle<Card> currentUI;
    std::vector<Platform::Handle<Card>> objList;
    // The last suggestion.
    DateTimeConverter::TimePoint lastTimeNotice = DateTimeConverter::DefaultDate();

    std::string coinGetPlacementName() const { return this->gameObject().name(); }
    static std::shared_ptr<Datas> datas() { return Card::datas(); }
    static UserData* user() { return DataManager::UserData(); }

    // The entry of a scene button.
    void Show() { Show(nullptr, nullptr, nullptr, nullptr); }
    static void Show(Item item, Action onStart, Action onCompleted, Action onHide)
    {
        if (ScreenAnimatingIn())
        {
            return;
        }
        if (UIAnimation* main = GameUIManager::MainScreen())
        {
            main->Hide();
        }
        T* popup = PopupBase<T>::instance;
        if (popup == nullptr)
        {
            return;
        }
        const Platform::Handle<T> self(popup);
        popup->AnimShow(
            std::move(onStart),
            [self, item, onCompleted]
            {
                if (onCompleted)
                {
                    onCompleted();
                }
                if (self)
                {
                    self->Sugessstion(item);
                }
            },
            std::move(onHide));
    }

    void Hide() { Hide(nullptr); }
    static void Hide(Action onCompleted)
    {
        T* popup = PopupBase<T>::instance;
        if (popup == nullptr)
        {
            return;
        }
        popup->KeepOrRestoreSelection();
        if (!onCompleted)
        {
            if (UIAnimation* main = GameUIManager::MainScreen())
            {
                main->Show();
            }
        }
        popup->AnimHide(std::move(onCompleted));
    }

    void InitData() override
    {
        const std::shared_ptr<Datas> list = datas();
        if (!list || this->itemsLength() > 0)
        {
            return;
        }
        for (const Item& item : list->list)
        {
            const int before = this->itemsLength();
            try
            {
                Card* card = this->template Add<Card>(-1, false);
                if (card == nullptr)
                {
                    RemoveCopySince(before);
                    continue;
                }
                card->data = item;
                const Platform::Handle<T> self(static_cast<T*>(this));
                card->OnSelected.AddListener(
                    [self](Platform::Component* selected)
                    {
                        if (self)
                        {
                            self->OnSelected(selected);
                        }
                    });
                if (item && item->isSelected)
                {
                    currentUI = card;
                    UpdatePreview();
                }
                objList.emplace_back(card);
            }
            catch (const std::exception& error)
            {
                RemoveCopySince(before);
                Platform::Log::Error(this->gameObject().name() + " InitData: " + error.what());
            }
        }
    }

    void FillData() override
    {
        // Refilling deselects every card; the selected one is found first
        // so that opening or refilling the shop keeps the player's pick.
        Card* selected = nullptr;
        for (const Platform::Handle<Card>& card : objList)
        {
            if (card && card->data && card->data->isSelected)
            {
                selected = card.Get();
            }
        }
        for (const Platform::Handle<Card>& card : objList)
        {
            if (card)
            {
                card->FillData(false);
            }
        }
        if (selected != nullptr)
        {
            selected->data->isSelected = true;
        }
        currentUI = selected != nullptr ? selected : FirstCard();
        UpdatePreview();
    }

    void ResetData() override
    {
        objList.clear();
        currentUI = nullptr;
        this->RemoveAllChildren(true);
    }

    void OnSelected(Platform::Component* obj)
    {
        auto* card = dynamic_cast<Card*>(obj);
        if (card == nullptr)
        {
            return;
        }
        if (Card* previous = currentUI.Get())
        {
            previous->ShowButton(false);
            previous->Sugeesstion(false);
        }
        currentUI = card;
        card->ShowButton(true);
        card->Sugeesstion(false);
        if (card->data)
        {
            AnalyticsManager::LogItem(*card->data);
        }
        UpdatePreview();
    }

    // Shows the current card's item in the scene.
    void UpdatePreview()
    {
        Card* card = currentUI.Get();
        const std::shared_ptr<Datas> list = datas();
        if (card != nullptr && card->data && list)
        {
            list->SetChanged(card->data);
        }
    }

    void Sugessstion(Item item)
    {
        const DateTimeConverter::TimePoint now = DateTimeConverter::Now();
        if (now - lastTimeNotice < SuggestionInterval)
        {
            return;
        }
        lastTimeNotice = now;
        const Item found = item ? item : Suggested();
        if (this->notice != nullptr)
        {
            this->notice->SetActive(found != nullptr);
        }
        if (!found || !this->gameObject().activeInHierarchy())
        {
            return;
        }
        for (const Platform::Handle<Card>& card : objList)
        {
            if (card && card->data && card->data->id == found->id)
            {
                // The suggested card takes the selection from the current one.
                Card* previous = currentUI.Get();
                if (previous != nullptr && previous != card.Get())
                {
                    previous->ShowButton(false);
                }
                card->ShowButton(true);
                currentUI = card;
                UpdatePreview();
                return;
            }
        }
    }
    void CheckHasNewUnlock() { Sugessstion(nullptr); }

    void UserData_OnCoinChanged(int /*changedValue*/, int /*current*/) { FillData(); }

protected:
    void OnStart() override
    {
        PopupBase<T>::OnStart();
        const Platform::Handle<T> self(static_cast<T*>(this));
        if (coinGetWatchAVideoButton != nullptr && coinGetWatchAVideoStatus != nullptr)
        {
            coinGetWatchAVideoStatus->text = "+" + std::to_string(coinGetWatchAVideo);
            coinGetWatchAVideoButton->onClick.AddListener(
                [self]
                {
                    if (self)
                    {
                        self->WatchVideoForCoins();
                    }
                });
        }
        if (this->backButton != nullptr)
        {
            this->backButton->onClick.AddListener([] { Hide(nullptr); });
        }
    }
    void OnEnabled() override
    {
        coinListener = UserData::OnCoinChanged.Add([this](int changed, int current)
                                                   { UserData_OnCoinChanged(changed, current); });
        if (GameStateManager::CurrentState() != GameState::LoadMain)
        {
            AdsManager::SetStatus(AdType::VideoReward, AdEvent::Offer, coinGetPlacementName(),
                                  coinGetPlacementName());
        }
    }
    void OnDisabled() override
    {
        UserData::OnCoinChanged.Remove(coinListener);
        coinListener = 0;
    }
    void RemapReferences(const Platform::ReferenceMap& map) override
    {
        PopupBase<T>::RemapReferences(map);
        map.Remap(coinGetWatchAVideoButton);
        map.Remap(coinGetWatchAVideoStatus);
        objList.clear();
        currentUI = nullptr;
        coinListener = 0;
    }

private:
    static bool ScreenAnimatingIn()
    {
        const UIManager::PanelList* screens = UIManager::listScreen();
        if (screens == nullptr)
        {
            return false;
        }
        for (const Platform::Handle<UIAnimation>& screen : *screens)
        {
            if (screen && screen->Status() == UIAnimStatus::IsAnimationShow)
            {
                return true;
            }
        }
        return false;
    }

    Card* FirstCard() const
    {
        for (const Platform::Handle<Card>& card : objList)
        {
            if (card)
            {
                return card.Get();
            }
        }
        return nullptr;
    }

    // Removes the card record made since the list held `before` records.
    void RemoveCopySince(int before)
    {
        if (this->itemsLength() > before)
        {
            this->RemoveChild(this->itemsLength() - 1, true);
        }
    }

    // The hide's rule: keep an unlocked selection, restore the current item
    // in place of a locked one.
    void KeepOrRestoreSelection()
    {
        Card* card = currentUI.Get();
        const std::shared_ptr<Datas> list = datas();
        if (card == nullptr || !card->data || !list)
        {
            return;
        }
        if (card->data->isUnlocked)
        {
            list->SetCurrent(card->data);
            return;
        }
        const Item current = list->Current();
        if (!current)
        {
            return;
        }
        card->data->isSelected = false;
        current->isSelected = true;
        list->SetChanged(current);
    }

    Item Suggested() const
    {
        const std::shared_ptr<Datas> list = datas();
        if (!list)
        {
            return nullptr;
        }
        UserData* profile = user();
        const int coins = profile != nullptr ? profile->totalCoin() : 0;
        if (Item item = list->GetCanUnlock(UnlockType::Coin, coins + coinGetWatchAVideo, true))
        {
            return item;
        }
        for (const UnlockType type : {UnlockType::Coin, UnlockType::Star, UnlockType::Level, UnlockType::Ads})
        {
            if (Item item = list->GetNotUnlockedRandom(type))
            {
                return item;
            }
        }
        return list->Current();
    }

    void WatchVideoForCoins()
    {
        const Platform::Handle<T> self(static_cast<T*>(this));
        ShopCommon::AskVideo(coinGetPlacementName(), coinGetPlacementName(),
                             [self]
                             {
                                 if (!self)
                                 {
                                     return;
                                 }
                                 Platform::Text* from = self->coinGetWatchAVideoStatus;
                                 CoinManager::Add(self->coinGetWatchAVideo,
                                                  from != nullptr ? &from->transform() : nullptr);
                             });
    }

    Platform::EventId coinListener = 0;
};

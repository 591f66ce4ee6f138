#pragma once
// ItemObj<T>: the base of every card of the stage list and the skin shops,
// over the concrete card type T. It holds the widgets all cards share and
// raises OnSelected with the card when the card's own button is pressed; the
// list that owns the cards subscribes to it. A card copied from a template
// (the lists' way of making cards) holds the copy's own widgets.
#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ReferenceMap.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

#include <string>

template <typename T> class ItemObj : public Platform::Component
{
public:
    using SelectDelegate = Platform::UIEvent<Platform::Component*>;

    Platform::Image* imageMain = nullptr;
    Platform::Image* imageBackGround = nullptr;
    Platform::Text* index = nullptr;
    // The card's own button: it selects the card.
    Platform::Button* button = nullptr;
    Platform::Button* buttonPlay = nullptr;
    Platform::Button* buttonUnlockCoin = nullptr;
    Platform::Text* buttonUnlockCoinPrice = nullptr;
    Platform::Button* buttonUnlockAds = nullptr;
    Platform::Text* buttonUnlockAdsPrice = nullptr;
    Platform::Button* buttonUnlockStar = nullptr;
    Platform::Text* buttonUnlockStarPrice = nullptr;
    // Used by the stage card only.
    Platform::Button* buttonUnlockLevel = nullptr;
    Platform::Text* buttonUnlockLevelPrice = nullptr;
    // A badge, hidden when the card comes alive.
    Platform::GameObject* noticeObj = nullptr;

    SelectDelegate OnSelected;

    // Fills the card's widgets from its record.
    virtual void FillData(bool showButtons) = 0;

protected:
    void OnCreate() override
    {
        if (noticeObj != nullptr)
        {
            noticeObj->SetActive(false);
        }
        if (button != nullptr)
        {
            button->onClick.AddListener([this] { OnSelected.Invoke(this); });
        }
    }
    void RemapReferences(const Platform::ReferenceMap& map) override
    {
        map.Remap(imageMain);
        map.Remap(imageBackGround);
        map.Remap(index);
        map.Remap(button);
        map.Remap(buttonPlay);
        map.Remap(buttonUnlockCoin);
        map.Remap(buttonUnlockCoinPrice);
        map.Remap(buttonUnlockAds);
        map.Remap(buttonUnlockAdsPrice);
        map.Remap(buttonUnlockStar);
        map.Remap(buttonUnlockStarPrice);
        map.Remap(buttonUnlockLevel);
        map.Remap(buttonUnlockLevelPrice);
        map.Remap(noticeObj);
    }
};

#pragma once
// ItemObj<T>: the base of every card of the stage list and the skin shops,
// over the concrete card type T. It holds the widgets all cards share and
// raises OnSelected with the card when the card's own button is pressed; the
// list that owns the cards subscribes to it.
//
// Rules a card relies on:
// - The widgets are handles: a widget destroyed under the card reads as gone
//   and is skipped, never touched.
// - Lists make their cards by copying a template card (Scene::Instantiate):
//   the copy's widgets are its own copies, so its button selects the copy
//   and never the template.
// - The button's listener holds the card weakly: a press after the card is
//   gone raises nothing.
#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

#include <string>

template <typename T> class ItemObj : public Platform::Component
{
public:
    using SelectDelegate = Platform::UIEvent<Platform::Component*>;

    Platform::Handle<Platform::Image> imageMain;
    Platform::Handle<Platform::Image> imageBackGround;
    Platform::Handle<Platform::Text> index;
    // The card's own button: it selects the card.
    Platform::Handle<Platform::Button> button;
    Platform::Handle<Platform::Button> buttonPlay;
    Platform::Handle<Platform::Button> buttonUnlockCoin;
    Platform::Handle<Platform::Text> buttonUnlockCoinPrice;
    Platform::Handle<Platform::Button> buttonUnlockAds;
    Platform::Handle<Platform::Text> buttonUnlockAdsPrice;
    Platform::Handle<Platform::Button> buttonUnlockStar;
    Platform::Handle<Platform::Text> buttonUnlockStarPrice;
    // Used by the stage card only.
    Platform::Handle<Platform::Button> buttonUnlockLevel;
    Platform::Handle<Platform::Text> buttonUnlockLevelPrice;
    // A badge, hidden when the card comes alive.
    Platform::Handle<Platform::GameObject> noticeObj;

    SelectDelegate OnSelected;

    // Fills the card's widgets from its record.
    virtual void FillData(bool showButtons) = 0;

protected:
    void OnCreate() override
    {
        if (Platform::GameObject* notice = noticeObj.Get())
        {
            notice->SetActive(false);
        }
        if (Platform::Button* own = button.Get())
        {
            own->onClick.AddListener(
                [card = handle<ItemObj>()]
                {
                    if (ItemObj* self = card.Get())
                    {
                        self->OnSelected.Invoke(self);
                    }
                });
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

#pragma once
// ItemExtend: the unlock rules of an item and the price texts and colours the
// item cards show. The balances come from the loaded profile and the star
// total from the runtime stage catalogue; without them they read 0.
#include "data/ItemData.h"

#include <string>

class ItemExtend
{
public:
    static int totalCoin();
    static int totalDiamond();
    static int userLevel();
    // The sum of the stages' best stars, computed on every read.
    static int totalStar();

    // Whether the item's price is met now (Coin, Star, Level by balance; Ads
    // always; every other type never). It does not look at isUnlocked.
    static bool IsCanUnlock(const ItemSave& item);
    // "Unlocked", "Coming soon...", or the type's price text.
    static std::string GetPriceLong(const ItemSave& item);
    // "LV3", "2►" (videos left; "" when none), or the price as digits.
    static std::string GetPrireShort(const ItemSave& item);
    static Platform::Color GetPriceColor(const ItemSave& item, const ItemUnlockTypeColor& colors);
    static Platform::Color GetMainImageColor(const ItemSave& item, const ItemUnlockTypeColor& colors);
    static Platform::Color GetColorByCanUnlock(const ItemSave& item, const ItemUnlockTypeColor& colors);
    // A new item with index, name, isUnlocked, isSelected, unlockPrice,
    // unlockPay and unlockType copied (not id or description).
    static ItemData Covert(const ItemSave& item);
};

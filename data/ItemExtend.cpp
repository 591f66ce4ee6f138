/*
 * Answers whether an item's price is met and turns its unlock state into the card's texts and
 * colours. The functions keep no state: they read the item passed in and, for Coin, Star and
 * Level, the current balance from DataManager. IsCanUnlock is the shared rule behind the colour
 * functions, so a change there alters both what counts as affordable and how it is painted.
 */
#include "data/ItemExtend.h"

#include "data/DataManager.h"

#include <string>
#include <utility>

std::string UnlockTypeName(UnlockType type)
{
    switch (type)
    {
    case UnlockType::Free:
        return "Free";
    case UnlockType::Coin:
        return "Coin";
    case UnlockType::Ads:
        return "Ads";
    case UnlockType::Time:
        return "Time";
    case UnlockType::Star:
        return "Star";
    case UnlockType::Level:
        return "Level";
    case UnlockType::Local:
        return "Local";
    case UnlockType::All:
        return "All";
    }
    // Reached only by a value outside the named types, for example one cast from an unknown
    // number, which then comes back as its digits.
    return std::to_string(static_cast<int>(type));
}

ItemData::ItemData(std::int32_t index, std::string id, std::string name, std::string description,
                   bool isSelected, bool isUnlocked, bool isSuggestion, std::int32_t unlockPrice,
                   UnlockType unlockType)
{
    // The parameters hide the members of the same name, so this-> is required. unlockPay has no
    // parameter and keeps its default.
    this->index = index;
    this->id = std::move(id);
    this->name = std::move(name);
    this->description = std::move(description);
    this->isSelected = isSelected;
    this->isUnlocked = isUnlocked;
    this->isSuggestion = isSuggestion;
    this->unlockPrice = unlockPrice;
    this->unlockType = unlockType;
}

bool ItemData::isCanUnlock() const
{
    return ItemExtend::IsCanUnlock(*this);
}

int ItemExtend::totalCoin()
{
    const ::UserData* user = DataManager::UserData();
    return user ? user->totalCoin() : 0;
}

int ItemExtend::totalDiamond()
{
    const ::UserData* user = DataManager::UserData();
    return user ? user->totalDiamond() : 0;
}

int ItemExtend::userLevel()
{
    const ::UserData* user = DataManager::UserData();
    return user ? user->level : 0;
}

int ItemExtend::totalStar()
{
    // The shared pointer keeps the catalogue alive while it is summed. Unlike UserData::totalStar,
    // nothing is cached, so a new best result counts at once.
    const std::shared_ptr<::StageDatas> stages = DataManager::StageDatas();
    return stages ? stages->SumOfStars() : 0;
}

bool ItemExtend::IsCanUnlock(const ItemSave& item)
{
    // Prices are inclusive: a Level item priced 3 opens at level 3. Before the profile loads the
    // level reads 0, so that item is refused.
    switch (item.unlockType)
    {
    case UnlockType::Coin:
        return totalCoin() >= item.unlockPrice;
    case UnlockType::Ads:
        return true;
    case UnlockType::Star:
        return totalStar() >= item.unlockPrice;
    case UnlockType::Level:
        return userLevel() >= item.unlockPrice;
    default:
        return false;
    }
}

std::string ItemExtend::GetPriceLong(const ItemSave& item)
{
    // The order matters: an unlocked item says so whatever its price, and the -1 marker is caught
    // before it could be printed as a number.
    if (item.isUnlocked)
    {
        return "Unlocked";
    }
    if (item.unlockPrice == -1)
    {
        return "Coming soon...";
    }
    const std::string price = std::to_string(item.unlockPrice);
    switch (item.unlockType)
    {
    case UnlockType::Free:
        return "Spin to Unlock";
    case UnlockType::Coin:
        return price + "  coins";
    case UnlockType::Ads:
        // unlockPay counts towards the price: price 3 with 1 paid asks for 2 videos.
        return "Watch " + std::to_string(item.unlockPrice - item.unlockPay) + " video(s) to unlock";
    case UnlockType::Time:
        return "";
    case UnlockType::Star:
        return "Collect " + price + " star(s) to unlock";
    case UnlockType::Level:
        return "Unlock at level " + price;
    case UnlockType::Local:
        return "Add local";
    default:
        return "";
    }
}

std::string ItemExtend::GetPrireShort(const ItemSave& item)
{
    // Neither isUnlocked nor the -1 marker is looked at here, so a caller that needs those states
    // must test them first.
    switch (item.unlockType)
    {
    case UnlockType::Level:
        return "LV" + std::to_string(item.unlockPrice);
    case UnlockType::Ads:
    {
        const int left = item.unlockPrice - item.unlockPay;
        // With price 3 and 1 paid the label shows 2 and the arrow; with 3 paid it is empty.
        return left > 0 ? std::to_string(left) + "\u25BA" : "";
    }
    default:
        return std::to_string(item.unlockPrice);
    }
}

Platform::Color ItemExtend::GetPriceColor(const ItemSave& item, const ItemUnlockTypeColor& colors)
{
    // Coin, Star and Level keep their own colour only while the balance covers the price: a Star
    // item priced 10 gets notEnoughtColor at 7 stars. Free and Ads do not depend on a balance.
    switch (item.unlockType)
    {
    case UnlockType::Free:
        return colors.luckyColor;
    case UnlockType::Coin:
        return IsCanUnlock(item) ? colors.coinColor : colors.notEnoughtColor;
    case UnlockType::Ads:
        return colors.videoColor;
    case UnlockType::Star:
        return IsCanUnlock(item) ? colors.starColor : colors.notEnoughtColor;
    case UnlockType::Level:
        return IsCanUnlock(item) ? colors.levelColor : colors.notEnoughtColor;
    default:
        return colors.notEnoughtColor;
    }
}

Platform::Color ItemExtend::GetMainImageColor(const ItemSave& item, const ItemUnlockTypeColor& colors)
{
    return item.isUnlocked ? colors.unLockColor : colors.lockColor;
}

Platform::Color ItemExtend::GetColorByCanUnlock(const ItemSave& item, const ItemUnlockTypeColor& colors)
{
    switch (item.unlockType)
    {
    case UnlockType::Coin:
    case UnlockType::Star:
    case UnlockType::Level:
        // isUnlocked is tested first so that an owned item stays in unLockColor after the balance
        // drops: bought for 50 coins with 10 left, it is not painted as locked. It also spares the
        // balance lookup.
        return !item.isUnlocked && !IsCanUnlock(item) ? colors.lockColor : colors.unLockColor;
    case UnlockType::Ads:
        return colors.unLockColor;
    default:
        return colors.lockColor;
    }
}

ItemData ItemExtend::Covert(const ItemSave& item)
{
    ItemData data;
    data.index = item.index;
    data.name = item.name;
    data.isUnlocked = item.isUnlocked;
    data.isSelected = item.isSelected;
    data.unlockPrice = item.unlockPrice;
    // Copied along with the price so that the videos left, price minus paid, come out the same for
    // the copy.
    data.unlockPay = item.unlockPay;
    data.unlockType = item.unlockType;
    return data;
}

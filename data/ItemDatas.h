#pragma once
// ItemDatas<T>: the catalogue of one item kind, its items in catalogue order,
// with the current selection, the queries the screens ask, the change event,
// the two saved forms of its progress and the merge of saved progress.
//
// The records are shared, so an item read from the catalogue is the
// catalogue's own and changes to it are the catalogue's.
//
// Rules kept by the operations:
// - The current item is selected; when nothing is cached, the first item
//   that is both selected and unlocked becomes current, else the first item
//   (then marked unlocked and selected, without an event).
// - A merge only ever sets isUnlocked and isSelected: a saved false never
//   clears a flag.
// - After UpdateIndex an item's index is its position; ids are expected to
//   be unique and a duplicate is logged but kept.
//
// The editor tools (UpdateCost, ResetData, UnlockAll, UpdateIdByName,
// OderByIndex, ClearLog, FindId) change the rows in place; the debug panel
// reaches them on the runtime catalogues through ItemDatasTools.
#include "data/ItemData.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ItemDatasDetail
{
// The catalogues' one source of random picks.
std::mt19937& Random();
// Logs "<index> <id> is Duplicated" for every id held by more than one item.
void LogDuplicates(const std::vector<std::pair<int, std::string>>& indexAndIds);
} // namespace ItemDatasDetail

template <typename T> class ItemDatas
{
public:
    using Item = std::shared_ptr<T>;
    using Items = std::vector<Item>;
    // (current item, unlocked list).
    using DataChangedDelegate = Platform::Event<Item, Items>;

    virtual ~ItemDatas() = default;

    // Pricing of UpdateCost.
    int unlockCoinBase = 100;
    float unlockCoinScale = 1.0f;
    int unlockCoinMax = 300;
    int unlockAdsBase = 3;
    float unlockAdsScale = 1.0f;
    int unlockAdsMax = 5;
    int unlockLevelBase = 3;
    float unlockLevelScale = 3.0f;
    int unlockStarBase = 1;
    float unlockStarScale = 0.5f;
    int unlockTimeBase = 1;
    float unlockTimeScale = 0.5f;
    int unlockTimeMax = 999;
    // GetUnlockedRandom picks at random.
    bool useRandom = false;
    // The items in catalogue order.
    Items list;

    // One event per item type, raised by a change of the current item.
    static inline DataChangedDelegate OnChanged;

    // --- Selection ---------------------------------------------------------

    Item Current()
    {
        if (!current || current->Name().empty())
        {
            current = Find([](const T& item) { return item.isSelected && item.isUnlocked; });
        }
        if (current && !current->Name().empty())
        {
            return current;
        }
        current = list.empty() ? nullptr : list.front();
        if (current)
        {
            current->isUnlocked = true;
            current->isSelected = true;
        }
        return current;
    }

    void SetCurrent(const Item& value)
    {
        if (value == current)
        {
            return;
        }
        if (current)
        {
            current->isSelected = false;
        }
        current = value;
        if (current)
        {
            current->isSelected = true;
        }
        OnChanged.Raise(current, unlockedList());
    }

    // Announces data as the current item without changing anything.
    void SetChanged(const Item& data) { OnChanged.Raise(data, unlockedList()); }

    // --- Queries -----------------------------------------------------------

    // Unlocked items with a price of 0 or more.
    Items unlockedList() const
    {
        return Where([](const T& item) { return item.isUnlocked && item.unlockPrice >= 0; });
    }
    // Unlocked items not used yet.
    Items newUnlockedList() const
    {
        return Where([](const T& item) { return item.isUnlocked && item.count == 0; });
    }
    bool hasNewUnlock() const { return !newUnlockedList().empty(); }
    // The id of the most used item (the first of equals); "" for an empty list.
    std::string favoriteId() const
    {
        Item best;
        for (const Item& item : list)
        {
            if (item && (!best || item->count > best->count))
            {
                best = item;
            }
        }
        return best ? best->id : "";
    }

    // A random unselected item of that unlock state with a price of 0 or
    // more; none unless there are at least two such.
    Item GetRandom(bool isUnlocked) const
    {
        const Items candidates =
            Where([isUnlocked](const T& item)
                  { return item.isUnlocked == isUnlocked && !item.isSelected && item.unlockPrice >= 0; });
        return candidates.size() < 2 ? nullptr : Pick(candidates);
    }

    Items GetUnlockedRandom()
    {
        if (!useRandom)
        {
            return {Current()};
        }
        const Item pick = Pick(Where([](const T& item) { return item.isUnlocked; }));
        return pick ? Items{pick} : Items{};
    }

    Item GetNotUnlockedRandom(UnlockType unlockType) const { return Pick(GetNotUnlockedList(unlockType)); }

    Items GetNotUnlockedList(UnlockType unlockType) const
    {
        return Where([unlockType](const T& item)
                     { return !item.isUnlocked && item.unlockType == unlockType; });
    }

    // A locked item of that type priced at most value, never the previous
    // pick; the first in order or, with random, any. Failures log and give none.
    Item GetCanUnlock(UnlockType unlockType, int value, bool random)
    {
        try
        {
            const std::string lastId = lastCheck ? lastCheck->id : std::string();
            const bool hasLast = lastCheck != nullptr;
            const Items candidates = Where(
                [&](const T& item)
                {
                    return !item.isUnlocked && item.unlockType == unlockType && item.unlockPrice <= value &&
                           !(hasLast && item.id == lastId);
                });
            Item pick = random ? Pick(candidates) : (candidates.empty() ? nullptr : candidates.front());
            if (pick)
            {
                lastCheck = pick;
            }
            return pick;
        }
        catch (const std::exception& error)
        {
            Platform::Log::Error(std::string("GetCanUnlockRandom: ") + error.what());
            return nullptr;
        }
    }

    Item GetNewUnlock(UnlockType unlockType, int value, bool random) const
    {
        if (random)
        {
            return Pick(Where([unlockType](const T& item)
                              { return item.isUnlocked && item.unlockType == unlockType; }));
        }
        const Items candidates = GetNewUnlockList(unlockType, value);
        return candidates.empty() ? nullptr : candidates.front();
    }

    Items GetNewUnlockList(UnlockType unlockType, int value) const
    {
        return Where(
            [unlockType, value](const T& item)
            { return !item.isUnlocked && item.unlockType == unlockType && item.unlockPrice <= value; });
    }

    // The first unlocked item whose index is greater than index.
    Item NextUnlock(int index) const
    {
        return Find([index](const T& item) { return item.isUnlocked && item.index > index; });
    }

    // --- Saved forms -------------------------------------------------------

    // The short form of every unlocked or part-paid item: id, isUnlocked,
    // isSelected, count and unlockPay.
    std::vector<ItemSave> itemSaveList() const
    {
        std::vector<ItemSave> saved;
        for (const Item& item : list)
        {
            if (item && (item->isUnlocked || item->unlockPay > 0))
            {
                ItemSave entry;
                entry.name = std::nullopt;
                entry.id = item->id;
                entry.isUnlocked = item->isUnlocked;
                entry.isSelected = item->isSelected;
                entry.count = item->count;
                entry.unlockPay = item->unlockPay;
                saved.push_back(std::move(entry));
            }
        }
        return saved;
    }

    // Merges saved short forms by id: count and unlockPay are taken, the two
    // flags only set. An id the catalogue lacks is ignored.
    void ConvertToData(const std::vector<ItemSave>& saved)
    {
        for (const ItemSave& entry : saved)
        {
            const Item item = ItemById(entry.id);
            if (!item)
            {
                continue;
            }
            item->count = entry.count;
            item->unlockPay = entry.unlockPay;
            item->isUnlocked = item->isUnlocked || entry.isUnlocked;
            item->isSelected = item->isSelected || entry.isSelected;
        }
    }

    // Sets every index to its position and logs duplicated ids.
    void UpdateIndex()
    {
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            if (list[i])
            {
                list[i]->index = static_cast<std::int32_t>(i);
            }
        }
        LogDuplicates();
    }

    // --- Editor tools --------------------------------------------------------

    // Locks and prices every item by its rank within its unlock type.
    void UpdateCost()
    {
        Platform::Log::Info("UPDATE COST " + itemTypeName);
        for (const Item& item : list)
        {
            item->isUnlocked = item->unlockType == UnlockType::Free;
            item->unlockPrice = 0;
        }
        std::map<UnlockType, int> ranks;
        std::map<UnlockType, int> rankSums;
        for (const Item& item : list)
        {
            const int i = ranks[item->unlockType]++;
            int& s = rankSums[item->unlockType];
            s += i;
            switch (item->unlockType)
            {
            case UnlockType::Coin:
                item->unlockPrice = Clamped(unlockCoinScale * static_cast<float>(i * unlockCoinBase),
                                            unlockCoinBase, unlockCoinMax);
                break;
            case UnlockType::Ads:
                item->unlockPrice = Clamped(unlockAdsScale * static_cast<float>(i * unlockAdsBase),
                                            unlockAdsBase, unlockAdsMax);
                break;
            case UnlockType::Star:
                item->unlockPrice = unlockStarBase * (i + Floor(unlockStarScale * static_cast<float>(s)));
                break;
            case UnlockType::Level:
                item->unlockPrice = unlockLevelBase * (i + Floor(unlockLevelScale * static_cast<float>(i)));
                break;
            case UnlockType::Time:
                item->unlockPrice = Clamped(unlockTimeScale * static_cast<float>(i * unlockTimeBase),
                                            unlockTimeBase, unlockTimeMax);
                break;
            default:
                continue;
            }
            Platform::Log::Info(item->id + " " + std::to_string(static_cast<int>(item->unlockType)) + " " +
                                std::to_string(item->unlockPrice));
        }
    }

    // Removes the player's own songs and clears every item's progress.
    virtual void ResetData()
    {
        std::erase_if(list, [](const Item& item) { return !item || item->unlockType == UnlockType::Local; });
        for (const Item& item : list)
        {
            item->count = 0;
            item->countHit = 0;
            item->isUnlocked = false;
            item->isSelected = false;
            item->isSuggestion = false;
            item->unlockPay = 0;
        }
        current = nullptr;
    }

    // Unlocks everything when something is locked, else locks everything;
    // the first item stays unlocked.
    void UnlockAll()
    {
        const bool anyLocked =
            std::any_of(list.begin(), list.end(), [](const Item& item) { return !item->isUnlocked; });
        for (const Item& item : list)
        {
            item->isUnlocked = anyLocked;
        }
        if (!list.empty())
        {
            list.front()->isUnlocked = true;
        }
    }

    // Every id becomes the item's name without "'" and with each blank as
    // "_"; an item without a name keeps its id. Duplicated ids are logged as
    // by UpdateIndex, then "Update Id By Name".
    void UpdateIdByName()
    {
        for (const Item& item : list)
        {
            if (item && !item->Name().empty())
            {
                std::string id = item->Name();
                std::erase(id, '\'');
                std::replace(id.begin(), id.end(), ' ', '_');
                item->id = std::move(id);
            }
        }
        LogDuplicates();
        Platform::Log::Info("Update Id By Name");
    }

    // Sorts the items by index, equal indexes keeping their order, and logs
    // duplicated ids as UpdateIndex does.
    void OderByIndex()
    {
        std::stable_sort(list.begin(), list.end(),
                         [](const Item& a, const Item& b)
                         { return (a ? a->index : 0) < (b ? b->index : 0); });
        LogDuplicates();
    }

    // Kept for the debug panel's button; it clears nothing.
    void ClearLog() {}

    // Logs id + " is EXIT!" when an item has it, else id + " is NOT FOUND!";
    // returns the item, or none.
    Item FindId(const std::string& id) const
    {
        Item found = ItemById(id);
        Platform::Log::Info(id + (found ? " is EXIT!" : " is NOT FOUND!"));
        return found;
    }

    // --- Helpers -------------------------------------------------------------

    // The first item with the id, or none; logs nothing.
    Item ItemById(const std::string& id) const
    {
        return Find([&id](const T& item) { return item.id == id; });
    }

protected:
    explicit ItemDatas(std::string itemTypeName) : itemTypeName(std::move(itemTypeName)) {}

    Item current;
    // The item type's name, for the editor logs.
    std::string itemTypeName;

    template <typename P> Item Find(P predicate) const
    {
        for (const Item& item : list)
        {
            if (item && predicate(*item))
            {
                return item;
            }
        }
        return nullptr;
    }

    template <typename P> Items Where(P predicate) const
    {
        Items found;
        for (const Item& item : list)
        {
            if (item && predicate(*item))
            {
                found.push_back(item);
            }
        }
        return found;
    }

    static Item Pick(const Items& candidates)
    {
        if (candidates.empty())
        {
            return nullptr;
        }
        std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
        return candidates[pick(ItemDatasDetail::Random())];
    }

    void LogDuplicates() const
    {
        std::vector<std::pair<int, std::string>> indexAndIds;
        for (const Item& item : list)
        {
            if (item)
            {
                indexAndIds.emplace_back(item->index, item->id);
            }
        }
        ItemDatasDetail::LogDuplicates(indexAndIds);
    }

private:
    Item lastCheck;

    static int Floor(float value) { return static_cast<int>(std::floor(value)); }
    // clamp(floor(scaled + base), base, max).
    static int Clamped(float scaled, int base, int max)
    {
        return std::clamp(Floor(scaled + static_cast<float>(base)), base, max);
    }
};

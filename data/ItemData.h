#pragma once
// The item records: ItemSave, the saved form of every unlockable thing and the
// base of every item; ItemData, the catalogue row built on it; and the rows of
// the three skin catalogues. Saved progress is matched by id; index is the
// item's position in its catalogue.
//
// Texts that a standard writer may leave null (a short saved form carries no
// name or description) are optional; the game reads a null as "".
#include "platform/math/Math.h"

#include <cstdint>
#include <optional>
#include <string>

// How an item is unlocked.
enum class UnlockType : std::int32_t
{
    Free = 0,
    Coin = 1,
    Ads = 2,
    Time = 3,
    Star = 4,
    Level = 5,
    Local = 99,
    All = 999,
};

// The member's name ("Coin"); the number for a value outside the list.
std::string UnlockTypeName(UnlockType type);

enum class ItemType : std::int32_t
{
    Character = 0,
    Balloon = 1,
};

// The screen a stage was started from; reported with the song analytics.
enum class ScreenId : std::int32_t
{
    Main = 0,
    Result = 1,
    Revive = 2,
    Replay = 3,
    Suggestion_Result = 4,
};

enum class RewardType : std::int32_t
{
    Coin = 0,
    Diamond = 1,
    LiveInfinite = 2,
    Lives = 3,
    Skin = 4,
    Weapon = 5,
    Stage = 6,
};

enum class Rarity : std::int32_t
{
    Common = 0,
    Rare = 1,
    Special = 2,
    Unique = 3,
};

enum class Creator : std::int32_t
{
    None = 0,
    Zorvane = 1,
    Quorix = 2,
};

struct ItemSave
{
    // Display name.
    std::optional<std::string> name;
    // Identity; saved progress is matched by it.
    std::string id;
    // Position in its catalogue.
    std::int32_t index = 0;
    // Second display line (a stage's artist).
    std::optional<std::string> description;
    UnlockType unlockType = UnlockType::Level;
    // In the unit of the unlock type; -1 means not available yet.
    std::int32_t unlockPrice = 1;
    bool isUnlocked = false;
    // The catalogue's current item.
    bool isSelected = false;
    // Use counter: 0 on an unlocked item marks it new; the highest is the favourite.
    std::int32_t count = 0;
    std::int32_t countHit = 0;
    // Amount already paid toward the price (videos watched).
    std::int32_t unlockPay = 0;

    // The name, or "" when there is none.
    std::string Name() const { return name.value_or(""); }
};

struct ItemData : ItemSave
{
    bool isSuggestion = false;
    ItemType type = ItemType::Character;

    ItemData() = default;
    ItemData(std::int32_t index, std::string id, std::string name, std::string description, bool isSelected,
             bool isUnlocked, bool isSuggestion, std::int32_t unlockPrice, UnlockType unlockType);

    // ItemExtend::IsCanUnlock of this item.
    bool isCanUnlock() const;
};

// The rows of the skin catalogues. Sprites and scene templates are named by
// their built-in resource paths.
struct CharacterData : ItemData
{
    std::string main;
    std::string background;
    std::string prefab;
};

struct BalloonData : ItemData
{
    std::string main;
    std::string prefab;
};

struct ThemeData : ItemData
{
    std::string main;
    std::string prefab;
};

// Colours of the item widgets, set with the catalogues.
struct ItemUnlockTypeColor
{
    Platform::Color coinColor = Platform::Color::Clear();
    Platform::Color diamondColor = Platform::Color::Clear();
    Platform::Color levelColor = Platform::Color::Clear();
    Platform::Color iapColor = Platform::Color::Clear();
    Platform::Color starColor = Platform::Color::Clear();
    Platform::Color luckyColor = Platform::Color::Clear();
    Platform::Color videoColor = Platform::Color::Clear();
    Platform::Color notEnoughtColor = Platform::Color(0.0f, 0.0f, 0.0f, 0.95f);
    Platform::Color lockColor = Platform::Color(0.0f, 0.0f, 0.0f, 0.95f);
    Platform::Color unLockColor = Platform::Color::White();
};

// A mission entry of the mission panel; never saved.
struct MissionData : ItemData
{
    RewardType rewardType = RewardType::Coin;
    std::int32_t rewardValue = 100;
    std::string rewardIconLarge;
    std::string rewardIcon;
    std::int32_t currentStep = 1;
    std::int32_t stepValue = 5;
    std::int32_t totalStep = 5;
    bool canSkip = false;
    std::string icon;
};

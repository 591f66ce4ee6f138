/*
 * Ties each saved struct and enum to the type name and member names it has in the save file. Each
 * Record specialisation answers Describe with a list that pairs a file name with a member pointer,
 * and GameData's record is the root from which the others are reached. A field left out of its
 * list is not saved, so a new field needs its own line here. The quoted names are the file format:
 * changing one cuts the link to the files already written.
 */
#pragma once
// How the save file names the game's records. The records belong to the
// library "TempoTrail"; a standard .NET reader with classes of these names
// and members reads the file, and the game reads such a writer's files.
// Private fields of a base class are named "Base+field"; the reader matches
// members by name, so their order only follows the standard writer's habit
// (own members, then public inherited ones, then private inherited ones).
#include "data/GameData.h"
#include "platform/nrbf/Nrbf.h"

namespace GameDataRecords
{
// Part of the identity of each type described below, so it has to stay the same text for existing
// saves.
inline const std::string library = "TempoTrail, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
} // namespace GameDataRecords

// #E turns the enum's C++ name into its file name, so renaming one of these enums also changes the
// format. The specialisation has to stand outside GameDataRecords, because C++ accepts it only in
// a namespace that encloses Platform::Nrbf; that is why GameDataRecords is closed here and opened
// again further down.
#define TT_GAME_ENUM_RECORD(E)                                                                               \
    template <> struct Platform::Nrbf::Record<E>                                                             \
    {                                                                                                        \
        static TypeInfo Describe() { return Enum<E>(#E, GameDataRecords::library); }                         \
    };

// ItemType is needed for ItemData::type, and RebornType and RebornBy for the two AdsConfig fields.
// C++ requires a specialisation to be declared before any use that would instantiate it, so keep
// enums and nested structs above the records that contain them.
TT_GAME_ENUM_RECORD(UnlockType)
TT_GAME_ENUM_RECORD(ItemType)
TT_GAME_ENUM_RECORD(MidiType)
TT_GAME_ENUM_RECORD(RebornType)
TT_GAME_ENUM_RECORD(RebornBy)

#undef TT_GAME_ENUM_RECORD

template <> struct Platform::Nrbf::Record<TrackData>
{
    static TypeInfo Describe()
    {
        // The text is what the file holds and the pointer is where the value lives. A field can
        // therefore be renamed in C++ without touching saves, as long as its text stays.
        return Class<TrackData>("TrackData", GameDataRecords::library)
            .Member("urlMp3", &TrackData::urlMp3)
            .Member("urlMid", &TrackData::urlMid);
    }
};

namespace GameDataRecords
{
// The members of ItemSave, in a record of ItemSave or of a class built on it.
template <typename T> Platform::Nrbf::Class<T>& ItemSaveMembers(Platform::Nrbf::Class<T>& record)
{
    // T is the class being described, and a pointer to an ItemSave member also serves a class
    // derived from it, so one list covers both ItemSave and StageData. The members are added to
    // the caller's record, and the reference returned is to that same record. A change here alters
    // both formats at once.
    return record.Member("name", &ItemSave::name)
        .Member("id", &ItemSave::id)
        .Member("index", &ItemSave::index)
        .Member("description", &ItemSave::description)
        .Member("unlockType", &ItemSave::unlockType)
        .Member("unlockPrice", &ItemSave::unlockPrice)
        .Member("isUnlocked", &ItemSave::isUnlocked)
        .Member("isSelected", &ItemSave::isSelected)
        .Member("count", &ItemSave::count)
        .Member("countHit", &ItemSave::countHit)
        .Member("unlockPay", &ItemSave::unlockPay);
}
} // namespace GameDataRecords

template <> struct Platform::Nrbf::Record<ItemSave>
{
    static TypeInfo Describe()
    {
        // A named variable is needed because ItemSaveMembers takes a non-const reference, which a
        // temporary cannot bind to.
        Class<ItemSave> record("ItemSave", GameDataRecords::library);
        return GameDataRecords::ItemSaveMembers(record);
    }
};

template <> struct Platform::Nrbf::Record<StageData>
{
    // Every field but screenId, which only lives while a run starts.
    static TypeInfo Describe()
    {
        Class<StageData> record("StageData", GameDataRecords::library);
        // Three levels of inheritance are flattened into one record: StageData's own fields, the
        // two of ItemData, then those of ItemSave added by the call below. Spellings such as
        // arcurate belong to the format and have to stay as they are in the quoted text.
        record.Member("totalPlay", &StageData::totalPlay)
            .Member("star", &StageData::star)
            .Member("process", &StageData::process)
            .Member("score", &StageData::score)
            .Member("arcurate", &StageData::arcurate)
            .Member("combo", &StageData::combo)
            .Member("totalTimePlay", &StageData::totalTimePlay)
            .Member("totalRestart", &StageData::totalRestart)
            .Member("totalReborn", &StageData::totalReborn)
            .Member("totalPass", &StageData::totalPass)
            .Member("totalFail", &StageData::totalFail)
            .Member("totalComplete", &StageData::totalComplete)
            .Member("publish", &StageData::publish)
            .Member("unlockBy", &StageData::unlockBy)
            .Member("midiType", &StageData::midiType)
            .Member("trackDatas", &StageData::trackDatas)
            .Member("isSuggestion", &ItemData::isSuggestion)
            .Member("type", &ItemData::type);
        return GameDataRecords::ItemSaveMembers(record);
    }
};

template <> struct Platform::Nrbf::Record<GameConfig>
{
    static TypeInfo Describe()
    {
        // The last four fields come from AdsConfig. They are public there, so they carry plain
        // names without an "AdsConfig+" prefix.
        return Class<GameConfig>("GameConfig", GameDataRecords::library)
            .Member("gameLevelMin", &GameConfig::gameLevelMin)
            .Member("gameLevelMax", &GameConfig::gameLevelMax)
            .Member("gameStageUrl", &GameConfig::gameStageUrl)
            .Member("liveAtStart", &GameConfig::liveAtStart)
            .Member("liveAtReborn", &GameConfig::liveAtReborn)
            .Member("playAtFirstTime", &GameConfig::playAtFirstTime)
            .Member("notiLocalHappyTime", &GameConfig::notiLocalHappyTime)
            .Member("suggestUpdateVersion", &GameConfig::suggestUpdateVersion)
            .Member("timePlayToShowAds", &AdsConfig::timePlayToShowAds)
            .Member("timePlayRedueToShowAds", &AdsConfig::timePlayRedueToShowAds)
            .Member("rebornType", &AdsConfig::rebornType)
            .Member("rebornBy", &AdsConfig::rebornBy);
    }
};

template <> struct Platform::Nrbf::Record<UserData>
{
    static TypeInfo Describe()
    {
        // UserAnalysic is split over two groups: totalAdBanner has a plain name, while
        // totalAdInterstitial and totalAdRewarded carry the prefix. Names are matched as text, so
        // moving a field from one group to the other would hide its value in existing saves. The
        // prefix reflects access in the .NET classes, not in C++, where these pointers need the
        // fields to be accessible from here.
        return Class<UserData>("UserData", GameDataRecords::library)
            .Member("live", &UserData::live)
            .Member("liveCountDown", &UserData::liveCountDown)
            .Member("latencyUser", &UserData::latencyUser)
            .Member("level", &UserData::level)
            .Member("lastTimeUpdate", &UserData::lastTimeUpdate)
            .Member("fistTimeOpen", &UserData::fistTimeOpen)
            .Member("isRemovedAds", &UserData::isRemovedAds)
            .Member("limitedPassTimeCountDown", &UserData::limitedPassTimeCountDown)
            .Member("coin", &UserData::coin)
            .Member("totalCoinEarn", &UserData::totalCoinEarn)
            .Member("totalCoinSpend", &UserData::totalCoinSpend)
            .Member("diamond", &UserData::diamond)
            .Member("totalDiamondEarn", &UserData::totalDiamondEarn)
            .Member("totalDiamondSpend", &UserData::totalDiamondSpend)
            .Member("star", &UserData::star)
            .Member("totalStarEarn", &UserData::totalStarEarn)
            .Member("totalStarSpend", &UserData::totalStarSpend)
            .Member("totalStageUnlocked", &UserData::totalStageUnlocked)
            .Member("totalPurchased", &UserData::totalPurchased)
            .Member("totalAdBanner", &UserAnalysic::totalAdBanner)
            .Member("id", &UserBase::id)
            .Member("email", &UserBase::email)
            .Member("name", &UserBase::name)
            .Member("UserAnalysic+versionInstall", &UserAnalysic::versionInstall)
            .Member("UserAnalysic+versionCurrent", &UserAnalysic::versionCurrent)
            .Member("UserAnalysic+session", &UserAnalysic::session)
            .Member("UserAnalysic+totalPlay", &UserAnalysic::totalPlay)
            .Member("UserAnalysic+totalTimePlay", &UserAnalysic::totalTimePlay)
            .Member("UserAnalysic+totalAdInterstitial", &UserAnalysic::totalAdInterstitial)
            .Member("UserAnalysic+totalAdRewarded", &UserAnalysic::totalAdRewarded)
            .Member("UserAnalysic+abTesting", &UserAnalysic::abTesting)
            .Member("UserAnalysic+source", &UserAnalysic::source);
    }
};

template <> struct Platform::Nrbf::Record<GameData>
{
    static TypeInfo Describe()
    {
        // The stages are stored as full StageData records, with results and tracks, while the
        // three skin lists hold only ItemSave. A stage missing from the catalogue can thus be
        // rebuilt from the file; a skin cannot.
        return Class<GameData>("GameData", GameDataRecords::library)
            .Member("config", &GameData::config)
            .Member("user", &GameData::user)
            .Member("stages", &GameData::stages)
            .Member("characters", &GameData::characters)
            .Member("balloons", &GameData::balloons)
            .Member("themes", &GameData::themes);
    }
};

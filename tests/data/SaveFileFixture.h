/*
 * Builds one richly filled GameData value in memory, with two helpers for the fields that stages
 * and items have in common and the rest assigned by hand. Most of the work is plain assignment,
 * but the order matters for the user's totals, which the setters also change. Storing the
 * unlocked-stage count briefly swaps DataManager's static catalogue, so building the value touches
 * global state until the old catalogue is put back.
 */
#pragma once
// The save file that fixtures/SaveFileFixtures.cs writes with a standard
// .NET writer (fixtures/standard_save.gd), built in C++: unicode names, a
// player's own song, 64-bit counters and every kind of list.
#include "data/DataManager.h"
#include "data/GameData.h"

#include <memory>

namespace TestSupport
{

inline StageData FixtureStage(std::string name, std::string id, int index, UnlockType type, int price)
{
    StageData stage;
    stage.name = std::move(name);
    stage.id = std::move(id);
    stage.index = index;
    stage.unlockType = type;
    stage.unlockPrice = price;
    return stage;
}

// Leaves unlock type and price at their ItemSave defaults; FixtureStage sets those two for stages.
inline ItemSave FixtureItem(std::string id, bool unlocked, bool selected, int count, int pay)
{
    ItemSave item;
    item.id = std::move(id);
    item.isUnlocked = unlocked;
    item.isSelected = selected;
    item.count = count;
    item.unlockPay = pay;
    return item;
}

// Keep in step with Make in fixtures/SaveFileFixtures.cs.
inline GameData MakeStandardSave()
{
    // The lines below dereference config and user at once, so a new GameData must already own
    // both.
    GameData data;
    data.config->gameStageUrl = "https://example.invalid/stages.json";
    data.config->liveAtStart = 4;
    data.config->rebornBy = RebornBy::Coin;

    UserData& user = *data.user;
    user.email = "player@example.invalid";
    // This counter and the play and time totals below are too large for 32 bits, so narrowing them
    // anywhere would change the value.
    user.totalAdBanner = 7000000000LL;
    user.SetVersionInstall(1901010000);
    user.SetVersionCurrent(1902020000);
    user.SetSession(12);
    user.SetTotalPlay(5000000000LL);
    user.SetTotalTimePlay(6000000000LL);
    user.SetTotalAdInterstitial(33);
    user.SetTotalAdRewarded(44);
    user.SetABTesting("B");
    user.SetLastTimeUpdate(DateTimeConverter::ToDateTime("2026-03-04 05:06:07"));
    user.SetFistTimeOpen(DateTimeConverter::ToDateTime("2025-12-24 18:30:00"));
    user.SetTotalCoin(4321);
    user.SetTotalDiamond(9);
    user.SetTotalStar(7);
    user.SetTotalPurchased(2);
    user.level = 6;
    // The totals come after the setters because SetTotalCoin also adds to the earned total. The
    // figures agree with the balance: 5000 - 679 = 4321.
    user.totalCoinEarn = 5000;
    user.totalCoinSpend = 679;
    // SetTotalDiamond and SetTotalStar have just raised these two to 9 and 7, so they are put back
    // to 0 here; moving these lines above the setters would lose that.
    user.totalDiamondEarn = 0;
    user.totalStarEarn = 0;
    user.limitedPassTimeCountDown = 90.5;
    user.latencyUser = 0.125f;
    // The cached count of unlocked stages is only written by counting a catalogue.
    auto counted = std::make_shared<StageDatas>();
    for (int i = 0; i < 3; ++i)
    {
        auto stage = std::make_shared<StageData>();
        stage->isUnlocked = true;
        counted->list.push_back(stage);
    }
    // Remembers the caller's catalogue. Leaving the temporary one installed would change later
    // star sums and unlock checks.
    const auto kept = DataManager::StageDatas();
    DataManager::SetStageDatas(counted);
    // Called for its side effect: the count it stores in user is wanted, not the returned number.
    user.TotalStageUnlocked();
    DataManager::SetStageDatas(kept);

    StageData first = FixtureStage("Morning Run", "morning_run", 0, UnlockType::Free, 0);
    first.description = "Tempo Trail";
    first.isUnlocked = true;
    first.isSelected = true;
    first.count = 5;
    first.totalPlay = 5;
    first.star = 3;
    first.process = 100;
    first.score = 98765;
    first.arcurate = 96;
    first.combo = 120;
    first.totalTimePlay = 4000000000LL;
    first.totalComplete = 2;
    first.totalFail = 3;
    StageData second = FixtureStage("Ville \u00C9toil\u00E9e", "ville_etoilee", 1, UnlockType::Coin, 200);
    second.isUnlocked = true;
    second.star = 2;
    second.process = 80;
    // An empty list differs from the unset one in the first stage, so the save covers both states.
    second.trackDatas = std::vector<TrackData>{};
    second.midiType = MidiType::Normal;
    StageData own =
        FixtureStage("\u591C\u306E\u6B4C", "\u591C\u306E\u6B4C_\u30E6\u30AD", 2, UnlockType::Local, 0);
    own.description = "\u30E6\u30AD";
    own.isUnlocked = true;
    own.star = 1;
    own.totalPlay = 2;
    own.midiType = MidiType::Local;
    // The song has a device path and no MIDI address, so urlMid stays unset.
    own.trackDatas = std::vector<TrackData>{
        TrackData{"/sdcard/Music/\u591C\u306E\u6B4C - \u30E6\u30AD.mp3", std::nullopt}};
    StageData paid = FixtureStage("Night Drive", "night_drive", 3, UnlockType::Ads, 3);
    // Two of the three videos are watched, which leaves this stage partly paid and still locked.
    paid.unlockPay = 2;
    paid.trackDatas =
        std::vector<TrackData>{TrackData{"https://example.invalid/n.mp3", "https://example.invalid/n.mid"}};
    data.stages = {first, second, own, paid};
    data.characters = {FixtureItem("runner", true, true, 3, 0), FixtureItem("ninja", false, false, 0, 1)};
    data.balloons = {FixtureItem("red_balloon", true, true, 1, 0)};
    data.themes = {FixtureItem("dusk", true, true, 0, 0)};
    return data;
}

} // namespace TestSupport

/*
 * Checks the rules a catalogue keeps for selection, unlocking, pricing, ordering and saved
 * progress. Themes stand in for the behaviour common to the catalogues, and stages cover their own
 * merge and save form. Tests fill the public list directly, call one operation and then compare
 * ids, flags, raised events or captured log lines. Operations that look at positions need
 * UpdateIndex to run after the list is filled. Expected ids are mostly given in list order,
 * because that order decides ties.
 */
#include "data/SkinDatas.h"
#include "data/StageDatas.h"
#include "tests/data/GameDataFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

using TestSupport::MakeStage;

namespace
{

// The defaults describe a locked, unselected theme that costs 100 coins, so a test spells out only
// what differs. The name equals the id until a test changes it.
std::shared_ptr<ThemeData> Theme(std::string id, bool unlocked = false, bool selected = false,
                                 UnlockType type = UnlockType::Coin, int price = 100)
{
    auto theme = std::make_shared<ThemeData>();
    theme->id = id;
    theme->name = id;
    theme->isUnlocked = unlocked;
    theme->isSelected = selected;
    theme->unlockType = type;
    theme->unlockPrice = price;
    return theme;
}

std::vector<std::string> Ids(const auto& items)
{
    std::vector<std::string> ids;
    for (const auto& item : items)
    {
        ids.push_back(item ? item->id : "<none>");
    }
    return ids;
}

class ItemDatasTest : public ::testing::Test
{
protected:
    ItemDatasTest()
    {
        // Each event is stored as the current id and the number of unlocked items, so "b/2" means
        // b became current while two items were unlocked.
        changes = ThemeDatas::OnChanged.Add(
            [this](auto current, auto unlocked)
            { events.push_back(current->id + "/" + std::to_string(unlocked.size())); });
    }
    // OnChanged is static and the handler captures this, so it has to be removed before the
    // fixture is gone.
    ~ItemDatasTest() override { ThemeDatas::OnChanged.Remove(changes); }

    ThemeDatas themes;
    std::vector<std::string> events;
    Platform::EventId changes = 0;
    TestSupport::LogCapture logs;
};

TEST_F(ItemDatasTest, CurrentFallsBackToTheFirstItemWithoutAnEvent)
{
    EXPECT_EQ(themes.Current(), nullptr);
    // No item is both selected and unlocked: b is only selected and c only unlocked. The call
    // therefore picks a and changes it, unlocking and selecting it, although it looks like a plain
    // read.
    themes.list = {Theme("a"), Theme("b", false, true), Theme("c", true, false)};
    const auto current = themes.Current();
    EXPECT_EQ(current->id, "a");
    EXPECT_TRUE(current->isUnlocked && current->isSelected);
    EXPECT_TRUE(events.empty());
}

TEST_F(ItemDatasTest, CurrentIsTheFirstSelectedAndUnlockedItem)
{
    themes.list = {Theme("a", true), Theme("b", true, true), Theme("c", true, true)};
    EXPECT_EQ(themes.Current()->id, "b");
}

TEST_F(ItemDatasTest, SettingCurrentMovesTheSelectionAndRaisesOnce)
{
    themes.list = {Theme("a", true, true), Theme("b", true), Theme("c")};
    const auto a = themes.Current();
    // Setting the item that is already current must stay silent.
    themes.SetCurrent(a);
    EXPECT_TRUE(events.empty());
    themes.SetCurrent(themes.list[1]);
    EXPECT_EQ(events, (std::vector<std::string>{"b/2"}));
    EXPECT_FALSE(a->isSelected);
    EXPECT_TRUE(themes.list[1]->isSelected);
    // SetChanged only raises the event. It reports c, which is still locked, so the count stays 2
    // and the selection remains on b.
    themes.SetChanged(themes.list[2]);
    EXPECT_EQ(events.back(), "c/2");
    EXPECT_EQ(themes.Current()->id, "b");
}

TEST_F(ItemDatasTest, QueriesOfUnlockState)
{
    // The price of -1 on c marks an unlock that is still new: c appears in newUnlockedList and is
    // left out of unlockedList, though its flag is set.
    themes.list = {Theme("a", true, true), Theme("b", true), Theme("c", true, false, UnlockType::Coin, -1),
                   Theme("d"), Theme("e", false, false, UnlockType::Star, 2)};
    themes.list[0]->count = 2;
    // The highest count is shared by b and the locked d, and b must be the favourite.
    themes.list[1]->count = 5;
    themes.list[3]->count = 5;
    themes.UpdateIndex();
    EXPECT_EQ(Ids(themes.unlockedList()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Ids(themes.newUnlockedList()), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(themes.hasNewUnlock());
    EXPECT_EQ(themes.favoriteId(), "b");
    EXPECT_EQ(Ids(themes.GetNotUnlockedList(UnlockType::Coin)), (std::vector<std::string>{"d"}));
    EXPECT_EQ(themes.GetNotUnlockedRandom(UnlockType::Star)->id, "e");
    EXPECT_EQ(themes.GetNotUnlockedRandom(UnlockType::Ads), nullptr);
    // From index 0 the next unlocked item is b. Index 4 is the last position, so nothing follows
    // it and the result is null.
    EXPECT_EQ(themes.NextUnlock(0)->id, "b");
    EXPECT_EQ(themes.NextUnlock(4), nullptr);
    EXPECT_EQ(ThemeDatas().favoriteId(), "");
}

TEST_F(ItemDatasTest, GetRandomNeedsTwoCandidates)
{
    // The flag chooses between unlocked and locked candidates. With true, a is ruled out as
    // selected and only b is left, which is too few for a draw. With false, c and d are both
    // available.
    themes.list = {Theme("a", true, true), Theme("b", true), Theme("c"), Theme("d")};
    EXPECT_EQ(themes.GetRandom(true), nullptr) << "only one unselected unlocked item";
    std::set<std::string> picks;
    // With two equally likely candidates, 200 draws all but guarantee that both turn up, so the
    // set comparison is stable.
    for (int i = 0; i < 200; ++i)
    {
        picks.insert(themes.GetRandom(false)->id);
    }
    EXPECT_EQ(picks, (std::set<std::string>{"c", "d"}));
}

TEST_F(ItemDatasTest, GetCanUnlockNeverRepeatsThePreviousPick)
{
    themes.list = {Theme("a", true, true), Theme("b", false, false, UnlockType::Coin, 100),
                   Theme("c", false, false, UnlockType::Coin, 200),
                   Theme("d", false, false, UnlockType::Coin, 900),
                   Theme("e", false, false, UnlockType::Star, 1)};
    // A budget of 250 covers b at 100 and c at 200 but not d at 900. The catalogue remembers its
    // last pick, so repeated calls alternate b, c, b. These expectations depend on the order of
    // the calls.
    EXPECT_EQ(themes.GetCanUnlock(UnlockType::Coin, 250, false)->id, "b");
    EXPECT_EQ(themes.GetCanUnlock(UnlockType::Coin, 250, false)->id, "c");
    EXPECT_EQ(themes.GetCanUnlock(UnlockType::Coin, 250, false)->id, "b");
    EXPECT_EQ(themes.GetCanUnlock(UnlockType::Star, 1, false)->id, "e");
    EXPECT_EQ(themes.GetCanUnlock(UnlockType::Star, 1, true), nullptr)
        << "the one candidate was the last pick";
    EXPECT_EQ(themes.GetNewUnlock(UnlockType::Coin, 250, false)->id, "b");
    EXPECT_EQ(Ids(themes.GetNewUnlockList(UnlockType::Coin, 250)), (std::vector<std::string>{"b", "c"}));
}

TEST_F(ItemDatasTest, ItemMergeOnlySetsFlagsAndSkipsUnknownIds)
{
    themes.list = {Theme("a", true, true), Theme("b"), Theme("c")};
    themes.list[1]->countHit = 9;
    // The entry for a leaves both flags at their defaults, the one for b sets them, and "gone"
    // matches no theme and must not add one.
    std::vector<ItemSave> saved(3);
    saved[0].id = "a"; // a saved false never clears a flag
    saved[0].count = 4;
    saved[1].id = "b";
    saved[1].isUnlocked = true;
    saved[1].isSelected = true;
    saved[1].unlockPay = 2;
    saved[2].id = "gone";
    saved[2].isUnlocked = true;
    themes.ConvertToData(saved);
    EXPECT_TRUE(themes.list[0]->isUnlocked && themes.list[0]->isSelected);
    EXPECT_EQ(themes.list[0]->count, 4);
    EXPECT_TRUE(themes.list[1]->isUnlocked && themes.list[1]->isSelected);
    EXPECT_EQ(themes.list[1]->unlockPay, 2);
    // The value set before the merge survives, since this form does not bring countHit along.
    EXPECT_EQ(themes.list[1]->countHit, 9);
    EXPECT_EQ(themes.Current()->id, "a") << "two selected: the first wins";
    EXPECT_EQ(themes.list.size(), 3u);
}

TEST_F(ItemDatasTest, ShortSavedFormHoldsOnlyProgress)
{
    themes.list = {Theme("a", true, true), Theme("b"), Theme("c")};
    // A paid step is progress too, so the locked c is saved, while b has neither an unlock nor a
    // payment and is dropped.
    themes.list[2]->unlockPay = 1;
    themes.list[0]->count = 3;
    const std::vector<ItemSave> saved = themes.itemSaveList();
    ASSERT_EQ(Ids(std::vector<const ItemSave*>{&saved[0], &saved[1]}), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(saved[0].name.has_value());
    // The theme itself is priced at 100 coins. The saved entry shows other values, so type and
    // price are not taken from the item and must not be read back as its real cost.
    EXPECT_EQ(saved[0].unlockType, UnlockType::Level);
    EXPECT_EQ(saved[0].unlockPrice, 1);
    EXPECT_EQ(saved[0].count, 3);
    EXPECT_EQ(saved[1].unlockPay, 1);
}

TEST_F(ItemDatasTest, UpdateCostPricesByRankWithinEachType)
{
    const std::vector<UnlockType> types = {
        UnlockType::Coin, UnlockType::Star, UnlockType::Coin,  UnlockType::Level, UnlockType::Coin,
        UnlockType::Ads,  UnlockType::Coin, UnlockType::Star,  UnlockType::Ads,   UnlockType::Star,
        UnlockType::Star, UnlockType::Star, UnlockType::Level, UnlockType::Time,  UnlockType::Time,
        UnlockType::Time, UnlockType::Free};
    for (std::size_t i = 0; i < types.size(); ++i)
    {
        // Each item starts unlocked at price 7, so both the new price and the cleared flag have to
        // come from UpdateCost.
        themes.list.push_back(Theme("t" + std::to_string(i), true, false, types[i], 7));
    }
    themes.UpdateCost();
    std::map<UnlockType, std::vector<int>> prices;
    for (const auto& item : themes.list)
    {
        // Items are gathered in list order, so each vector reads by rank within its type. The four
        // coin items at positions 0, 2, 4 and 6 cost 100, 200, 300 and 300: the last step repeats.
        prices[item->unlockType].push_back(item->unlockPrice);
        EXPECT_EQ(item->isUnlocked, item->unlockType == UnlockType::Free) << item->id;
    }
    EXPECT_EQ(prices[UnlockType::Coin], (std::vector<int>{100, 200, 300, 300}));
    EXPECT_EQ(prices[UnlockType::Ads], (std::vector<int>{3, 5}));
    EXPECT_EQ(prices[UnlockType::Star], (std::vector<int>{0, 1, 3, 6, 9}));
    EXPECT_EQ(prices[UnlockType::Level], (std::vector<int>{0, 12}));
    EXPECT_EQ(prices[UnlockType::Time], (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(prices[UnlockType::Free], (std::vector<int>{0}));
    EXPECT_TRUE(logs.Contains("UPDATE COST ThemeData"));
}

TEST_F(ItemDatasTest, ResetAndUnlockAllTools)
{
    StageDatas stages;
    stages.list = {MakeStage("a", UnlockType::Free, 0, true, 3), MakeStage("own", UnlockType::Local, 0, true),
                   MakeStage("b", UnlockType::Coin, 100, true)};
    stages.list[2]->score = 50;
    stages.list[2]->count = 4;
    stages.ResetData();
    // Resetting removes the Local stage altogether, so b moves from position 2 to 1.
    EXPECT_EQ(Ids(stages.list), (std::vector<std::string>{"a", "b"}));
    // Even a Free stage is locked by the reset.
    EXPECT_FALSE(stages.list[0]->isUnlocked);
    EXPECT_EQ(stages.list[0]->star, 0);
    EXPECT_EQ(stages.list[1]->score, 0);
    EXPECT_EQ(stages.list[1]->count, 0);

    stages.UnlockAll();
    EXPECT_TRUE(stages.list[0]->isUnlocked && stages.list[1]->isUnlocked);
    // The tool works as a toggle: with everything already unlocked, a second call locks the stages
    // again, except the Free one.
    stages.UnlockAll();
    EXPECT_TRUE(stages.list[0]->isUnlocked);
    EXPECT_FALSE(stages.list[1]->isUnlocked);
}

TEST_F(ItemDatasTest, IdsFromNamesOrderByIndexAndFindId)
{
    themes.list = {Theme("a"), Theme("b"), Theme("c"), Theme("d")};
    // Apostrophes are dropped and each space becomes one underscore, so two different names end in
    // the same id, and the double space in "Sky  Blue" gives two underscores. An item without a
    // name keeps its id.
    themes.list[0]->name = "Rock 'n' Roll";
    themes.list[1]->name = "Sky  Blue";
    themes.list[2]->name = "Rock n Roll";
    themes.list[3]->name = std::nullopt;
    themes.UpdateIndex();
    themes.UpdateIdByName();
    EXPECT_EQ(Ids(themes.list), (std::vector<std::string>{"Rock_n_Roll", "Sky__Blue", "Rock_n_Roll", "d"}));
    // Both holders of a repeated id are logged, each with its index in front.
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "0 Rock_n_Roll is Duplicated"));
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "2 Rock_n_Roll is Duplicated"));
    EXPECT_FALSE(logs.Contains("Sky__Blue is Duplicated"));
    EXPECT_EQ(logs.Entries().back().message, "Update Id By Name");

    // Equal indexes keep their order; the duplicate is logged again.
    logs.Clear();
    // The indexes 2, 0, 2, 1 give the order second, fourth, first, third. The first and third tie
    // at 2, and the name check below proves that their earlier order is kept.
    const std::vector<int> indexes = {2, 0, 2, 1};
    for (std::size_t i = 0; i < themes.list.size(); ++i)
    {
        themes.list[i]->index = indexes[i];
    }
    themes.OderByIndex();
    EXPECT_EQ(Ids(themes.list), (std::vector<std::string>{"Sky__Blue", "d", "Rock_n_Roll", "Rock_n_Roll"}));
    EXPECT_EQ(themes.list[2]->Name(), "Rock 'n' Roll");
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "2 Rock_n_Roll is Duplicated"));

    logs.Clear();
    EXPECT_EQ(themes.FindId("d"), themes.list[1]);
    // The item once called a now carries an id made from its name, so the old id is no longer
    // found.
    EXPECT_EQ(themes.FindId("a"), nullptr);
    themes.ClearLog();
    // Two entries remain, one for each search, so ClearLog neither logs nor empties this capture.
    ASSERT_EQ(logs.Entries().size(), 2u);
    EXPECT_EQ(logs.Entries()[0].message, "d is EXIT!");
    EXPECT_EQ(logs.Entries()[1].message, "a is NOT FOUND!");
    // The merge's look-ups log nothing.
    logs.Clear();
    themes.ConvertToData(std::vector<ItemSave>{});
    StageDatas stages;
    stages.list = {MakeStage("s", UnlockType::Free, 0)};
    stages.ConvertToData(std::vector<StageData>{*MakeStage("s", UnlockType::Free, 0, true)});
    EXPECT_FALSE(logs.Contains("EXIT!"));
}

// Adds a stage catalogue to the theme fixture: s0 to s4 are Star stages with only s0 unlocked,
// followed by a locked Local slot at position 5.
class StageMergeTest : public ItemDatasTest
{
protected:
    StageMergeTest()
    {
        for (int i = 0; i < 5; ++i)
        {
            stages.list.push_back(MakeStage("s" + std::to_string(i), UnlockType::Star, i));
        }
        stages.list[0]->isUnlocked = true;
        stages.list.push_back(MakeStage("slot", UnlockType::Local, 0));
        stages.UpdateIndex();
    }

    static StageData Saved(std::string id, int index, UnlockType type = UnlockType::Star,
                           bool unlocked = true)
    {
        // The stage is copied out of the shared pointer, because the saved form holds values.
        // Later changes to it do not reach the catalogue.
        StageData stage = *MakeStage(std::move(id), type, 0, unlocked);
        stage.index = index;
        return stage;
    }

    StageDatas stages;
};

TEST_F(StageMergeTest, KnownStagesTakeTheirSavedProgress)
{
    StageData saved = Saved("s2", 2);
    saved.star = 3;
    saved.score = 777;
    // Five billion does not fit in 32 bits, so this fails if the total is narrowed anywhere in the
    // merge.
    saved.totalTimePlay = 5000000000LL;
    saved.countHit = 5;
    StageData locked = Saved("s0", 0, UnlockType::Star, false);
    stages.ConvertToData(std::vector<StageData>{saved, locked});
    EXPECT_TRUE(stages.list[2]->isUnlocked);
    EXPECT_EQ(stages.list[2]->star, 3);
    EXPECT_EQ(stages.list[2]->score, 777);
    EXPECT_EQ(stages.list[2]->totalTimePlay, 5000000000LL);
    EXPECT_EQ(stages.list[2]->countHit, 0) << "not carried over";
    EXPECT_TRUE(stages.list[0]->isUnlocked) << "a saved false never clears the flag";
}

TEST_F(StageMergeTest, OwnSongsAreInsertedOrAppendedAndLockedSlotsSkipped)
{
    // The saved index 2 is inside the list, so the song is inserted there and s2 and the stages
    // after it move back by one. Both own songs have ids outside ASCII, which must pass through
    // unchanged.
    StageData own = Saved("\u591C\u306E\u6B4C", 2, UnlockType::Local);
    own.totalPlay = 9;
    own.trackDatas = std::vector<TrackData>{{"/sdcard/a.mp3", std::nullopt}};
    // Index 40 lies beyond the end. After the first insertion the list has seven stages, so this
    // one is appended and its index becomes 7.
    StageData far = Saved("caf\u00E9", 40, UnlockType::Local);
    // A Local entry that is still locked holds no song and is skipped. The s1 entry comes after it
    // to show that the loop goes on.
    StageData emptySlot = Saved("other_slot", 1, UnlockType::Local, false);
    stages.ConvertToData(std::vector<StageData>{own, far, emptySlot, Saved("s1", 1)});
    EXPECT_EQ(Ids(stages.list), (std::vector<std::string>{"s0", "s1", "\u591C\u306E\u6B4C", "s2", "s3", "s4",
                                                          "slot", "caf\u00E9"}));
    EXPECT_EQ(stages.list[2]->index, 2);
    EXPECT_EQ(stages.list[2]->totalPlay, 9);
    EXPECT_EQ(stages.list[2]->trackDatas->front().Mp3(), "/sdcard/a.mp3");
    EXPECT_EQ(stages.list[7]->index, 7);
    EXPECT_TRUE(stages.list[1]->isUnlocked) << "a locked own-song slot does not stop the other stages";
}

TEST_F(StageMergeTest, FailingEntriesAndDuplicatesAreLogged)
{
    // An index of -4 with an unknown id makes that entry fail. The failure is logged with the id,
    // and the entries after it are still merged. Repeating s3 does no harm.
    stages.ConvertToData(std::vector<StageData>{Saved("bad", -4), Saved("s3", 3), Saved("s3", 3)});
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Exception, "bad"));
    EXPECT_TRUE(stages.list[3]->isUnlocked);
    StageDatas twice;
    twice.list = {MakeStage("x", UnlockType::Free, 0), MakeStage("x", UnlockType::Free, 0)};
    twice.UpdateIndex();
    // Duplicates are reported for both positions, yet neither stage is removed.
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "0 x is Duplicated"));
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "1 x is Duplicated"));
    EXPECT_EQ(twice.list.size(), 2u);
}

TEST_F(StageMergeTest, StageSavedFormKeepsWholeUnlockedOrPaidStages)
{
    // One stage qualifies by its unlock and one by its payment alone. Unlike the short item form,
    // the saved stage keeps its name.
    stages.list[3]->unlockPay = 1;
    stages.list[0]->score = 12;
    const std::vector<StageData> saved = stages.stageSaveList();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].id, "s0");
    EXPECT_EQ(saved[0].score, 12);
    EXPECT_EQ(saved[0].Name(), "s0");
    EXPECT_EQ(saved[1].id, "s3");
}

TEST_F(StageMergeTest, NextMovesToTheNextUnlockedStage)
{
    // The search starts at s0 and passes over s1 and s2, which are locked.
    stages.list[3]->isUnlocked = true;
    stages.list[0]->isSelected = true;
    EXPECT_EQ(stages.Next()->id, "s3");
    // Nothing after s3 is unlocked, and the result does not wrap round to s0.
    EXPECT_EQ(stages.Next()->id, "s3");
}

} // namespace

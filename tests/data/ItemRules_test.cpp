/*
 * Checks the rules that decide how an item's price reads and is coloured and when it may be
 * unlocked, then the helpers that turn song paths and cloud entries into stages. Several tests
 * walk a table of rows and compare each result with a literal. The item rules take no profile
 * argument: they read the balance, level and stars from DataManager's static state, so the fixture
 * must install those before a test body runs. The later tests build their own values and need no
 * fixture, and the last one sends a catalogue through JSON and back.
 */
#include "data/CloudStages.h"
#include "data/FileUtils.h"
#include "data/ItemExtend.h"
#include "gameplay/GameStatistics.h"
#include "tests/data/GameDataFixture.h"

#include <gtest/gtest.h>
#include <vector>

using TestSupport::MakeStage;

namespace
{

// Sets the four fields that the price and unlock rules depend on; with the defaults the item is
// locked and nothing has been paid towards it.
ItemSave Item(UnlockType type, int price, bool unlocked = false, int pay = 0)
{
    ItemSave item;
    item.unlockType = type;
    item.unlockPrice = price;
    item.isUnlocked = unlocked;
    item.unlockPay = pay;
    return item;
}

class ItemRulesTest : public TestSupport::GameDataFixture
{
protected:
    // A profile with 150 coins at level 4 and a catalogue holding 3 stars.
    ItemRulesTest()
    {
        DataManager::gameData = std::make_shared<GameData>();
        DataManager::UserData()->SetTotalCoin(150);
        DataManager::UserData()->level = 4;
        stages = std::make_shared<StageDatas>();
        // The last argument is the stage's stars: 1 + 2 = 3, so a star price of 3 is met and a
        // price of 4 is not.
        stages->list = {MakeStage("a", UnlockType::Free, 0, true, 1),
                        MakeStage("b", UnlockType::Star, 1, true, 2)};
        DataManager::SetStageDatas(stages);
    }
    // Kept as a member so that a test can change a stage that is already installed and have the
    // next unlock check see it.
    std::shared_ptr<StageDatas> stages;
};

TEST_F(ItemRulesTest, PriceTexts)
{
    struct Case
    {
        ItemSave item;
        const char* priceLong;
        const char* priceShort;
    };
    // The first two rows fix the precedence in the long text: being unlocked wins over a price of
    // -1, and -1 wins over the wording by type. The short text ignores both and still prints -1.
    // Ads show what is left to watch, not the price: 3 - 1 = 2, while 3 - 3 = 0 keeps a long text
    // but leaves the short one blank.
    const std::vector<Case> cases = {
        {Item(UnlockType::Coin, -1, true), "Unlocked", "-1"},
        {Item(UnlockType::Star, -1), "Coming soon...", "-1"},
        {Item(UnlockType::Free, 0), "Spin to Unlock", "0"},
        {Item(UnlockType::Coin, 200), "200  coins", "200"},
        {Item(UnlockType::Ads, 3, false, 1), "Watch 2 video(s) to unlock", "2\u25BA"},
        {Item(UnlockType::Ads, 3, false, 3), "Watch 0 video(s) to unlock", ""},
        {Item(UnlockType::Time, 2), "", "2"},
        {Item(UnlockType::Star, 6), "Collect 6 star(s) to unlock", "6"},
        {Item(UnlockType::Level, 9), "Unlock at level 9", "LV9"},
        {Item(UnlockType::Local, 0), "Add local", "0"},
        {Item(UnlockType::All, 1), "", "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.priceLong);
        EXPECT_EQ(ItemExtend::GetPriceLong(c.item), c.priceLong);
        EXPECT_EQ(ItemExtend::GetPrireShort(c.item), c.priceShort);
    }
}

TEST_F(ItemRulesTest, UnlockRulesAndColours)
{
    // The five type colours all differ, so an item coloured by the wrong type's rule fails the
    // comparison. The not-enough, locked and unlocked colours keep their defaults.
    ItemUnlockTypeColor colors;
    colors.coinColor = Platform::Color(1.0f, 0.8f, 0.0f);
    colors.starColor = Platform::Color(1.0f, 1.0f, 0.0f);
    colors.levelColor = Platform::Color(0.0f, 1.0f, 0.0f);
    colors.videoColor = Platform::Color(0.0f, 0.0f, 1.0f);
    colors.luckyColor = Platform::Color(1.0f, 0.0f, 1.0f);
    const Platform::Color no = colors.notEnoughtColor;
    struct Case
    {
        const char* name;
        ItemSave item;
        bool canUnlock;
        Platform::Color price;
        Platform::Color byCanUnlock;
    };
    // Coins, stars and levels are each tried at the exact limit and one above it: with 150 coins a
    // price of 150 passes and 151 fails. An ads item may be unlocked at 99 with nothing watched. A
    // free item may not, yet its price still gets the lucky colour. In the third row the item is
    // already unlocked but unaffordable, which splits the two colour rules: the price shows as not
    // enough, while the other colour is the unlocked one.
    const std::vector<Case> cases = {
        {"coin affordable", Item(UnlockType::Coin, 150), true, colors.coinColor, colors.unLockColor},
        {"coin too dear", Item(UnlockType::Coin, 151), false, no, colors.lockColor},
        {"coin too dear but unlocked", Item(UnlockType::Coin, 151, true), false, no, colors.unLockColor},
        {"star reached", Item(UnlockType::Star, 3), true, colors.starColor, colors.unLockColor},
        {"star short", Item(UnlockType::Star, 4), false, no, colors.lockColor},
        {"level reached", Item(UnlockType::Level, 4), true, colors.levelColor, colors.unLockColor},
        {"level short", Item(UnlockType::Level, 5), false, no, colors.lockColor},
        {"ads", Item(UnlockType::Ads, 99), true, colors.videoColor, colors.unLockColor},
        {"free", Item(UnlockType::Free, 0), false, colors.luckyColor, colors.lockColor},
        {"time", Item(UnlockType::Time, 0), false, no, colors.lockColor},
        {"local", Item(UnlockType::Local, 0), false, no, colors.lockColor},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ItemExtend::IsCanUnlock(c.item), c.canUnlock);
        EXPECT_EQ(ItemExtend::GetPriceColor(c.item, colors), c.price);
        EXPECT_EQ(ItemExtend::GetColorByCanUnlock(c.item, colors), c.byCanUnlock);
        // This colour follows isUnlocked alone, so an item that is affordable but still locked
        // keeps the lock colour.
        EXPECT_EQ(ItemExtend::GetMainImageColor(c.item, colors),
                  c.item.isUnlocked ? colors.unLockColor : colors.lockColor);
    }
}

TEST_F(ItemRulesTest, StarRuleFollowsTheLiveSumOfStages)
{
    // The fixture's 3 stars fall short of 5. Raising the first stage from 1 to 3 gives 3 + 2 = 5,
    // and the check must notice without the catalogue being installed again. The sum used here
    // therefore can't be cached, unlike the one UserData::totalStar returns.
    const ItemSave item = Item(UnlockType::Star, 5);
    EXPECT_FALSE(ItemExtend::IsCanUnlock(item));
    stages->list[0]->star = 3;
    EXPECT_TRUE(ItemExtend::IsCanUnlock(item));
    EXPECT_EQ(ItemExtend::totalStar(), 5);
}

TEST(ItemExtend, CovertCopiesAllButIdentityTexts)
{
    ItemData item(4, "id", "Name", "Artist", true, true, false, 7, UnlockType::Coin);
    item.unlockPay = 2;
    // The copy keeps index, name, flags, price, payment and type, but its id is blank and its
    // description unset, so code that needs either must hold on to the source item.
    const ItemData copy = ItemExtend::Covert(item);
    EXPECT_EQ(copy.index, 4);
    EXPECT_EQ(copy.Name(), "Name");
    EXPECT_TRUE(copy.isUnlocked && copy.isSelected);
    EXPECT_EQ(copy.unlockPrice, 7);
    EXPECT_EQ(copy.unlockPay, 2);
    EXPECT_EQ(copy.unlockType, UnlockType::Coin);
    EXPECT_EQ(copy.id, "");
    EXPECT_FALSE(copy.description.has_value());
}

TEST(FileUtils, NamesAndIdsOfSongFiles)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* id;
    };
    // The name is the last path part up to its first dot, so "My-Song.final.mp3" gives "My-Song".
    // Without a dot in that part both results are empty, even when a folder has one, as in
    // "/music.d/plain". In the id a run of spaces and hyphens becomes a single underscore, outer
    // blanks are trimmed and non-Latin letters stay.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"/music/Song Title - Artist Name.mp3", "Song Title - Artist Name", "Song_Title_Artist_Name"},
        {"https://host/a/b/My-Song.final.mp3", "My-Song", "My_Song"},
        {"/music/no extension", "", ""},
        {"/music.d/plain", "", ""},
        {"  spaced  .mp3", "spaced", "spaced"},
        {"/sdcard/\u591C\u306E\u6B4C - \u30E6\u30AD.mp3", "\u591C\u306E\u6B4C - \u30E6\u30AD",
         "\u591C\u306E\u6B4C_\u30E6\u30AD"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FileUtils::GetNameByPath(c.path), c.name) << c.path;
        EXPECT_EQ(FileUtils::GetIdByPath(c.path), c.id) << c.path;
    }
}

TEST(FileUtils, UpdateInfoNamesTheStageAfterItsFile)
{
    StageData stage;
    // The file name is split at " - " into name and description, while the id is made from the
    // whole of it. The empty MIDI argument must leave urlMid unset, not set to an empty text.
    FileUtils::UpdateInfo(stage, "/music/Caf\u00E9 Song - The Band.mp3", "");
    EXPECT_EQ(stage.Name(), "Caf\u00E9 Song");
    EXPECT_EQ(stage.description.value_or("<none>"), "The Band");
    EXPECT_EQ(stage.id, "Caf\u00E9_Song_The_Band");
    // Stops the test when no track was added, because the lines below dereference the optional.
    ASSERT_TRUE(stage.trackDatas.has_value());
    ASSERT_EQ(stage.trackDatas->size(), 1u);
    EXPECT_EQ(stage.trackDatas->front().Mp3(), "/music/Caf\u00E9 Song - The Band.mp3");
    EXPECT_FALSE(stage.trackDatas->front().urlMid.has_value());

    StageData plain;
    plain.name = "kept";
    plain.description = "kept too";
    // With no extension there is no name to take, so the existing name and description survive.
    // The id ends up empty and the track is still added.
    FileUtils::UpdateInfo(plain, "/music/noext", "/music/noext.mid");
    EXPECT_EQ(plain.Name(), "kept");
    EXPECT_EQ(plain.description.value_or(""), "kept too");
    EXPECT_EQ(plain.id, "");
    EXPECT_EQ(plain.trackDatas->front().Mid(), "/music/noext.mid");

    StageData untouched;
    untouched.id = "same";
    // An empty song path makes the call do nothing, even though a MIDI address is given.
    FileUtils::UpdateInfo(untouched, "", "x.mid");
    EXPECT_EQ(untouched.id, "same");
    EXPECT_FALSE(untouched.trackDatas.has_value());
}

TEST(GameStatistics, AccuracyRanks)
{
    // Values are not rounded up into the next rank: 99.9 stays at SS and 74.9 at B. Too low and
    // negative values share the "--" text.
    const std::vector<std::pair<float, const char*>> cases = {
        {100.0f, "SSS"}, {99.9f, "SS"}, {95.0f, "SS"}, {90.0f, "S"}, {85.0f, "AAA"}, {80.0f, "AA"},
        {75.0f, "A"},    {74.9f, "B"},  {50.0f, "B"},  {25.0f, "C"}, {24.0f, "--"},  {-1.0f, "--"},
    };
    for (const auto& [accurate, rank] : cases)
    {
        EXPECT_EQ(GameStatistics::ArcurateToRank(accurate), rank) << accurate;
    }
    StageData stage;
    stage.arcurate = 96;
    EXPECT_EQ(stage.rank(), "SS");
}

TEST(CloudStages, UntrustedIdsAndAddressesAreRefused)
{
    // Has to exist before the loop, since the message checked after it is logged while the loop
    // runs.
    TestSupport::LogCapture logs;
    struct Case
    {
        const char* id;
        bool safe;
    };
    // Refused ids are those that would act as a path instead of a plain name: empty, dot names, or
    // holding either kind of slash. Letters outside ASCII are accepted.
    const std::vector<Case> cases = {{"song_1", true}, {"\u591C\u306E\u6B4C", true},
                                     {"", false},      {"..", false},
                                     {".", false},     {"a/b", false},
                                     {"a\\b", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        StageData stage;
        stage.id = "before";
        StageCloud entry;
        entry.id = c.id;
        entry.name = "Remote";
        EXPECT_EQ(CloudStages::UpdateToStageData(stage, entry), c.safe);
        // A refused entry must leave the id the stage had before.
        EXPECT_EQ(stage.id, c.safe ? c.id : "before");
    }
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "Refused stage id '..'"));

    StageData stage;
    StageCloud entry;
    entry.id = "remote";
    entry.index = 4;
    entry.midiType = MidiType::Easy;
    entry.unlockType = UnlockType::Coin;
    // Each address is judged separately. The file address and the device path read back as empty,
    // the http and https ones stay, and a track that loses one address still keeps its place in
    // the list.
    entry.trackDatas = {{"https://h/a.mp3", "file:///etc/passwd"}, {"/sdcard/x.mp3", "http://h/x.mid"}};
    ASSERT_TRUE(CloudStages::UpdateToStageData(stage, entry));
    EXPECT_EQ(stage.index, 4);
    EXPECT_EQ(stage.midiType, MidiType::Easy);
    EXPECT_EQ(stage.unlockType, UnlockType::Coin);
    ASSERT_EQ(stage.trackDatas->size(), 2u);
    EXPECT_EQ(stage.trackDatas->at(0).Mp3(), "https://h/a.mp3");
    EXPECT_EQ(stage.trackDatas->at(0).Mid(), "");
    EXPECT_EQ(stage.trackDatas->at(1).Mp3(), "");
    EXPECT_EQ(stage.trackDatas->at(1).Mid(), "http://h/x.mid");
}

TEST(CloudStages, DocumentOfStagesReadsBack)
{
    StageData stage;
    stage.id = "s";
    stage.name = "S";
    stage.unlockType = UnlockType::Star;
    stage.trackDatas = std::vector<TrackData>{{"https://h/s.mp3", std::nullopt}};
    const CloudStages document({stage});
    const CloudStages back = Platform::Json::ReadRecord<CloudStages>(Platform::Json::WriteRecord(document));
    ASSERT_EQ(back.list.size(), 1u);
    EXPECT_EQ(back.list[0].id, "s");
    EXPECT_EQ(back.list[0].unlockType, UnlockType::Star);
    EXPECT_EQ(back.list[0].trackDatas.at(0).urlMp3, "https://h/s.mp3");
    // The test never sets this field, yet it must hold something after the round trip.
    EXPECT_FALSE(back.time_created.empty());
}

} // namespace

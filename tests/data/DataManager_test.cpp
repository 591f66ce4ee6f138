/*
 * Drives the profile through its life: loaded from a save file or started anew, merged with the
 * catalogues held by the manager component, changed in memory, and written back on request, pause
 * or quit. The loaded profile, the manager instance and the events are static, so they outlast a
 * single load, and tests that need the file read afresh call Clear first. Save files are mostly
 * written straight through the codec, which lets a test choose their exact content, including
 * damaged bytes. The last tests feed catalogue text to the JSON readers and need no manager.
 */
#include "data/DataAssets.h"
#include "data/DataManager.h"
#include "data/FileExtend.h"
#include "data/GameDataRecords.h"
#include "gameplay/GameStateManager.h"
#include "platform/io/FileSystem.h"
#include "services/AdsManager.h"
#include "services/GPGSManager.h"
#include "tests/data/GameDataFixture.h"
#include "tests/data/SaveFileFixture.h"
#include "ui/UIToast.h"

#include <filesystem>
#include <gtest/gtest.h>

using TestSupport::MakeStage;

namespace
{

// An unlocked character is also the selected one, so a catalogue built with one unlocked entry has
// a definite current character.
std::shared_ptr<CharacterData> Character(std::string id, bool unlocked)
{
    auto item = std::make_shared<CharacterData>();
    item->id = id;
    item->name = id;
    item->isUnlocked = unlocked;
    item->isSelected = unlocked;
    return item;
}

class DataManagerTest : public TestSupport::GameDataFixture
{
protected:
    // The ad event is static and the pause test changes it; without this reset a later test could
    // start with its saves held back by an ad.
    ~DataManagerTest() override { AdsManager::currentEvent = AdEvent::Load; }

    // A manager with a small catalogue of each kind; loads on start when asked.
    DataManager& AddManager(bool loadOnStart = false, const char* name = "Data")
    {
        // The tests rely on this order and state: stage 0 is free, unlocked and selected, stage 1
        // costs one star, stage 2 costs 100 coins, and character 1 is locked. The theme catalogue
        // is present but empty, which is different from a null one.
        DataManager& manager = *scene().CreateObject(name).AddComponent<DataManager>();
        manager.loadOnStart = loadOnStart;
        manager.configData = std::make_shared<ConfigData>();
        manager.configData->config->liveAtStart = 4;
        manager.stageDatas = std::make_shared<StageDatas>();
        manager.stageDatas->list = {MakeStage("first", UnlockType::Free, 0, true),
                                    MakeStage("second", UnlockType::Star, 1),
                                    MakeStage("third", UnlockType::Coin, 100)};
        manager.stageDatas->list[0]->isSelected = true;
        manager.characterDatas = std::make_shared<CharacterDatas>();
        manager.characterDatas->list = {Character("runner", true), Character("fox", false)};
        manager.balloonDatas = std::make_shared<BalloonDatas>();
        manager.balloonDatas->list = {std::make_shared<BalloonData>()};
        manager.balloonDatas->list[0]->id = "red";
        manager.balloonDatas->list[0]->name = "Red";
        manager.themeDatas = std::make_shared<ThemeDatas>();
        return manager;
    }

    std::filesystem::path SavePath() const { return folder / "GameData.gd"; }

    void WriteSave(const GameData& data) const
    {
        // Writes past DataManager::Save, so nothing is stamped or converted on the way. A failed
        // assertion here leaves only this helper, not the calling test.
        ASSERT_TRUE(Platform::WriteFileAtomically(SavePath(), Platform::Nrbf::Write(data), nullptr));
    }

    // A save of the given profile made at the fixture's "now" minus ago.
    GameData SavedAt(std::chrono::seconds ago) const
    {
        // Session 4 is the mark of a profile that was really read: a new player has session 1, and
        // a load after a long enough break gives 5.
        GameData data;
        data.user->SetSession(4);
        data.user->SetTotalTimePlay(50);
        data.user->SetLastTimeUpdate(now - ago);
        return data;
    }
};

TEST_F(DataManagerTest, LoadWithoutManagerThrows)
{
    // The inner catch checks the message and throws again, so the outer check still sees the
    // exception and its type.
    EXPECT_THROW(
        {
            try
            {
                DataManager::Load();
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "Data Manager instance is NULL. Maybe it hasn't been created.");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(DataManagerTest, FirstStartWithoutFileIsANewPlayer)
{
    int loaded = 0;
    // Adds 1 when the event hands over the very object in gameData and 100 otherwise. A sum of 1
    // therefore proves both a single call and the right object.
    const auto id = DataManager::OnLoaded.Add([&](const std::shared_ptr<GameData>& data)
                                              { loaded += data == DataManager::gameData ? 1 : 100; });
    AddManager(true);
    Frames(1);
    // The handler refers to a local counter while the event is static, so it has to be taken off
    // before the test returns.
    DataManager::OnLoaded.Remove(id);
    EXPECT_EQ(loaded, 1);
    ASSERT_NE(DataManager::UserData(), nullptr);
    EXPECT_EQ(DataManager::UserData()->Session(), 1);
    EXPECT_TRUE(DataManager::IsFirstTime);
    EXPECT_EQ(DataManager::UserData()->TotalTimePlay(), 1);
    EXPECT_EQ(DataManager::GameConfig()->liveAtStart, 4);
    EXPECT_EQ(DataManager::CurrentStage()->id, "first");
    EXPECT_EQ(DataManager::CurrentCharacter()->id, "runner");
    // The theme catalogue is empty, so there is nothing to select. It also adds nothing to the
    // item list below, which holds one balloon followed by two characters.
    EXPECT_EQ(DataManager::CurrentTheme(), nullptr);
    ASSERT_EQ(DataManager::ItemDatas().size(), 3u);
    EXPECT_EQ(DataManager::ItemDatas()[0]->type, ItemType::Balloon);
    EXPECT_EQ(DataManager::ItemDatas()[2]->type, ItemType::Character);
    EXPECT_TRUE(logs.Contains("CreateData in "));
}

TEST_F(DataManagerTest, SessionCountsAfter900Seconds)
{
    // The limit itself counts: after 899 seconds the session stays 4, after 900 it becomes 5.
    for (const auto& [ago, session] :
         {std::pair{std::chrono::seconds(899), 4}, std::pair{std::chrono::seconds(900), 5}})
    {
        SCOPED_TRACE(ago.count());
        // A load over a profile already in memory keeps that profile's values, so without Clear
        // the second pass would not show what its own file leads to.
        DataManager::Clear();
        WriteSave(SavedAt(ago));
        // The manager from the first pass is used again if it is still registered, so the scene
        // does not collect one for each pass.
        if (DataManager::instance == nullptr)
        {
            AddManager();
        }
        DataManager::Load();
        EXPECT_EQ(DataManager::UserData()->Session(), session);
        EXPECT_FALSE(DataManager::IsFirstTime);
        EXPECT_TRUE(logs.Contains("LoadData in "));
    }
}

TEST_F(DataManagerTest, HugeBalanceLoadsAsAHundred)
{
    // The load reports the reset balance through the toast, which needs a text component to write
    // into.
    auto* toast = scene().CreateObject("Toast").AddComponent<UIToast>();
    toast->message = scene().CreateObject("Message", &toast->gameObject()).AddComponent<Platform::Text>();
    AddManager();
    // The two balances sit on either side of the limit: 999999 is kept, while 1000000 is replaced
    // by 100.
    for (const auto& [balance, expected] : {std::pair{999999, 999999}, std::pair{1000000, 100}})
    {
        SCOPED_TRACE(balance);
        DataManager::Clear();
        GameData data = SavedAt(std::chrono::seconds(10));
        data.user->SetTotalCoin(balance);
        WriteSave(data);
        DataManager::Load();
        const UserData& user = *DataManager::UserData();
        EXPECT_EQ(user.totalCoin(), expected);
        // A kept balance also keeps its earned total of 999999. The replaced one starts its books
        // again, so the 100 coins count neither as earned nor as spent.
        EXPECT_EQ(user.totalCoinEarn, expected == 100 ? 0 : balance);
        EXPECT_EQ(user.totalCoinSpend, 0);
    }
    // The toast shows its text over the following frames, so some must run before the label can be
    // read.
    Frames(12);
    EXPECT_EQ(UIToast::instance->message->text, "Don't do that!");
}

TEST_F(DataManagerTest, LoadSetsStarsAndVersions)
{
    AddManager();
    GameData data = SavedAt(std::chrono::seconds(10));
    // The catalogue has this stage locked and SavedAt sets no star total. The unlock and the 2
    // stars seen after the load therefore come from this one saved record.
    StageData saved = *MakeStage("second", UnlockType::Star, 1, true, 2);
    data.stages = {saved};
    WriteSave(data);
    DataManager::Load();
    EXPECT_EQ(DataManager::UserData()->totalStar(), 2);
    EXPECT_EQ(DataManager::UserData()->VersionInstall(), 1901010000);
    EXPECT_EQ(DataManager::UserData()->VersionCurrent(), 1901010000);
    EXPECT_TRUE(DataManager::StageDatas()->list[1]->isUnlocked);
}

TEST_F(DataManagerTest, SaveAndLoadRoundTripThroughTheCodec)
{
    AddManager();
    DataManager::Load();
    UserData& user = *DataManager::UserData();
    user.SetTotalCoin(250);
    // Larger than a 32-bit integer can hold, so a codec that narrowed the count would be caught
    // here.
    user.SetTotalPlay(6000000000LL);
    user.SetABTesting("C");
    user.SetSource("organic");
    auto stages = DataManager::StageDatas();
    stages->list[0]->score = 4321;
    stages->list[0]->star = 3;
    // The player's own song has an id and a path outside ASCII, and a track without a note file.
    // This checks the text encoding and the missing optional value in one record.
    auto own = MakeStage("\u591C\u306E\u6B4C_Caf\u00E9", UnlockType::Local, 0, true, 1);
    own->trackDatas = std::vector<TrackData>{{"/sdcard/\u591C\u306E\u6B4C - Caf\u00E9.mp3", std::nullopt}};
    stages->list.insert(stages->list.begin() + 1, own);
    // The insert moves every stage after the first by one place, so the index is rebuilt before
    // the list is saved.
    stages->UpdateIndex();
    DataManager::CharacterDatas()->list[1]->unlockPay = 2;
    ASSERT_TRUE(DataManager::Save(false));
    EXPECT_TRUE(logs.Contains("ConvertData in "));
    EXPECT_TRUE(logs.Contains("SaveData in "));

    // Clear makes the next load read the file instead of keeping the values in memory. The profile
    // is then fetched again, because the earlier reference belongs to the cleared one.
    DataManager::Clear();
    DataManager::Load();
    const UserData& back = *DataManager::UserData();
    EXPECT_EQ(back.totalCoin(), 250);
    EXPECT_EQ(back.TotalPlay(), 6000000000LL);
    EXPECT_EQ(back.Source(), "organic");
    EXPECT_EQ(DataManager::UserData()->ABTesting(), "C");
    EXPECT_EQ(back.LastTimeUpdate(), now);
    const auto& list = DataManager::StageDatas()->list;
    // Three catalogue stages and the player's own one, which comes back at position 1 where it was
    // inserted.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1]->id, "\u591C\u306E\u6B4C_Caf\u00E9");
    EXPECT_EQ(list[1]->trackDatas->front().Mp3(), "/sdcard/\u591C\u306E\u6B4C - Caf\u00E9.mp3");
    EXPECT_FALSE(list[1]->trackDatas->front().urlMid.has_value());
    EXPECT_EQ(list[0]->score, 4321);
    EXPECT_FALSE(list[0]->trackDatas.has_value());
    EXPECT_EQ(DataManager::CharacterDatas()->list[1]->unlockPay, 2);
    // A count of 2 payments is stored as progress only; it does not unlock the character by
    // itself.
    EXPECT_FALSE(DataManager::CharacterDatas()->list[1]->isUnlocked);
}

TEST_F(DataManagerTest, CorruptOrTruncatedFileLoadsAsNewPlayer)
{
    AddManager();
    const Platform::Bytes good = Platform::Nrbf::Write(SavedAt(std::chrono::seconds(10)));
    // In order: an empty file, the first half of a good one, a good one without its last byte, and
    // 64 bytes that are no record at all. The third shows that even the end of the record is
    // required.
    const std::vector<Platform::Bytes> bad = {
        {},
        Platform::Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
        Platform::Bytes(good.begin(), good.end() - 1),
        Platform::Bytes(64, 0xFF),
    };
    for (std::size_t i = 0; i < bad.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Each pass must start without a profile, or the new player made by the previous pass
        // would hide the result of this one.
        DataManager::Clear();
        ASSERT_TRUE(Platform::WriteFileAtomically(SavePath(), bad[i], nullptr));
        DataManager::Load();
        // The undamaged file is ten seconds old and would load as session 4, so 1 can only mean
        // that its content was not used.
        EXPECT_EQ(DataManager::UserData()->Session(), 1);
        EXPECT_TRUE(DataManager::IsFirstTime);
    }
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "[LoadData]: Exception: GameData"));
}

TEST_F(DataManagerTest, UnreadableSaveIsKeptBesideItBeforeTheFirstSave)
{
    AddManager();
    Platform::Bytes bad = Platform::Nrbf::Write(SavedAt(std::chrono::seconds(10)));
    // One flipped byte in the record's header.
    bad[0] ^= 0xFF;
    ASSERT_TRUE(Platform::WriteFileAtomically(SavePath(), bad, nullptr));
    DataManager::Load();
    EXPECT_EQ(DataManager::UserData()->Session(), 1) << "a new player";
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the name is left open, and the full path is taken from the folder.
        if (entry.path().filename().string().rfind("GameData.gd.bad-", 0) == 0)
        {
            kept.push_back(entry.path());
        }
    }
    // The copy has to exist before anything is saved, since the save below replaces the original
    // file.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Warning,
                              "[DataManager] The unreadable save file is kept as " + kept[0].string()));
    ASSERT_TRUE(DataManager::Save(false));
    EXPECT_EQ(Platform::ReadFileBytes(kept[0]).value(), bad) << "the save wrote beside it, not over it";
    EXPECT_NE(Platform::ReadFileBytes(SavePath()).value(), bad);
}

TEST_F(DataManagerTest, KindWithoutItsCatalogueSavesItsSavedListBack)
{
    DataManager& manager = AddManager();
    // With no catalogue there is no live list to merge the saved stages and themes into, so the
    // records read from the file have to be carried along untouched until the next save.
    manager.stageDatas = nullptr;
    manager.themeDatas = nullptr;
    GameData data = SavedAt(std::chrono::seconds(10));
    data.stages = {TestSupport::FixtureStage("Played", "played", 0, UnlockType::Free, 0)};
    data.stages[0].score = 777;
    data.themes = {TestSupport::FixtureItem("dusk", true, true, 0, 0)};
    WriteSave(data);
    DataManager::Load();
    ASSERT_TRUE(DataManager::Save(false));
    // Reads the file directly, because the manager has no stage or theme catalogue through which
    // the saved records could be seen.
    const auto reread = FileExtend::LoadData<GameData>("GameData");
    ASSERT_TRUE(reread.has_value());
    ASSERT_EQ(reread->stages.size(), 1u);
    EXPECT_EQ(reread->stages[0].score, 777);
    ASSERT_EQ(reread->themes.size(), 1u);
    EXPECT_EQ(reread->themes[0].id, "dusk");
}

TEST_F(DataManagerTest, FailedSaveReportsFalseAndLeavesWhatWasThere)
{
    AddManager();
    // Without a loaded profile there is nothing to write, so Save answers false instead of
    // creating an empty file.
    EXPECT_FALSE(DataManager::Save(false)) << "nothing loaded yet";
    DataManager::Load();
    // A folder in the save file's place cannot be replaced by the write.
    std::filesystem::create_directories(SavePath() / "kept");
    EXPECT_FALSE(DataManager::Save(false));
    EXPECT_TRUE(std::filesystem::is_directory(SavePath() / "kept"));
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "[SaveData] Exception: GameData"));
    // The success line is logged only after the write has worked, so it must be missing here.
    EXPECT_FALSE(logs.Contains("SaveData in "));
    // The quit hook drops the answer; the reason stays for the caller.
    EXPECT_NE(DataManager::LastSaveError().find("is a folder"), std::string::npos)
        << DataManager::LastSaveError();
    // Once the folder is gone the same call succeeds, and the success also empties the stored
    // reason, so an old error is not reported again.
    std::filesystem::remove_all(SavePath());
    EXPECT_TRUE(DataManager::Save(false));
    EXPECT_EQ(DataManager::LastSaveError(), "");
}

TEST_F(DataManagerTest, CommittedStandardWriterFileReads)
{
    const auto bytes =
        Platform::ReadFileBytes(std::filesystem::path(SAVE_FIXTURES) / "standard_save.gd", nullptr);
    ASSERT_TRUE(bytes.has_value());
    const GameData expected = TestSupport::MakeStandardSave();
    const GameData read = Platform::Nrbf::Read<GameData>(*bytes);
    // Comparing the written bytes covers every field the codec writes, without an equality
    // operator on the records. The checks that follow name the values most easily lost.
    EXPECT_EQ(Platform::Nrbf::Write(read), Platform::Nrbf::Write(expected));
    const UserData& user = *read.user;
    EXPECT_EQ(user.TotalPlay(), 5000000000LL);
    EXPECT_EQ(user.totalAdBanner, 7000000000LL);
    EXPECT_EQ(user.Session(), 12);
    // Reading a record through the codec does not install it as the current profile; only a load
    // does.
    EXPECT_EQ(DataManager::gameData, nullptr);
    EXPECT_FALSE(user.name.has_value());
    ASSERT_EQ(read.stages.size(), 4u);
    EXPECT_EQ(read.stages[2].id, "\u591C\u306E\u6B4C_\u30E6\u30AD");
    EXPECT_EQ(read.stages[2].trackDatas->front().Mp3(),
              "/sdcard/Music/\u591C\u306E\u6B4C - \u30E6\u30AD.mp3");
    EXPECT_FALSE(read.stages[2].trackDatas->front().urlMid.has_value());
    EXPECT_EQ(read.stages[1].Name(), "Ville \u00C9toil\u00E9e");
    // An empty track list and a missing one are different values and must stay so: stage 1 has the
    // former, stage 0 the latter.
    EXPECT_TRUE(read.stages[1].trackDatas.has_value() && read.stages[1].trackDatas->empty());
    EXPECT_FALSE(read.stages[0].trackDatas.has_value());
    // 4000000000 fits in 32 unsigned bits but not in 32 signed ones, so a signed reading would
    // turn it negative.
    EXPECT_EQ(read.stages[0].totalTimePlay, 4000000000LL);
    EXPECT_EQ(read.characters[1].unlockPay, 1);
    EXPECT_FALSE(read.characters[1].name.has_value());
}

TEST_F(DataManagerTest, PauseSavesWhateverTheHookOrderUnlessAnAdShows)
{
    // The state manager marks the game busy on pause, and components may get the hook in either
    // order. Both orders are built here so that the save does not depend on which comes first.
    for (const bool stateManagerFirst : {true, false})
    {
        SCOPED_TRACE(stateManagerFirst);
        // Each pass gets an engine of its own, since the order of the components is fixed once
        // they are created.
        Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
        std::filesystem::remove(SavePath());
        if (stateManagerFirst)
        {
            engine.scene().CreateObject("State").AddComponent<GameStateManager>();
        }
        DataManager& manager = *engine.scene().CreateObject("Data").AddComponent<DataManager>();
        manager.loadOnStart = true;
        if (!stateManagerFirst)
        {
            engine.scene().CreateObject("State").AddComponent<GameStateManager>();
        }
        // One frame lets the start hook load the profile; without it the pause would have nothing
        // to save.
        engine.RunFrames(1);
        engine.SetPaused(true);
        EXPECT_TRUE(GameStateManager::isBusy);
        EXPECT_TRUE(std::filesystem::exists(SavePath()));
        engine.SetPaused(false);

        // The file is removed before each further step, so that its presence or absence tells what
        // that step alone did.
        std::filesystem::remove(SavePath());
        AdsManager::currentEvent = AdEvent::Show;
        engine.SetPaused(true);
        EXPECT_FALSE(std::filesystem::exists(SavePath())) << "an ad is on screen";
        engine.SetPaused(false);
        // The ad has to be over before quitting, so that the save seen next is not mixed up with
        // the rule for ads.
        AdsManager::currentEvent = AdEvent::Close;
        engine.Quit();
        EXPECT_TRUE(std::filesystem::exists(SavePath())) << "quitting saves";
        // The static profile outlives this pass's engine and would otherwise be found by the next
        // one.
        DataManager::Clear();
    }
}

TEST_F(DataManagerTest, SecondLoadKeepsWhatTheProfileGainedInBetween)
{
    // 1000 seconds is past the 900-second limit, so the first load raises the session from 4 to 5.
    WriteSave(SavedAt(std::chrono::seconds(1000)));
    AddManager(true);
    DataManager::Load();
    EXPECT_EQ(DataManager::UserData()->Session(), 5);
    const std::string group = DataManager::UserData()->ABTesting();
    // These coins exist only in memory. If the second load took the file's values, they would be
    // gone.
    DataManager::UserData()->SetTotalCoin(75);
    int loads = 0;
    const auto id = DataManager::OnLoaded.Add([&](const std::shared_ptr<GameData>&) { ++loads; });
    Frames(1); // the start hook loads again
    DataManager::OnLoaded.Remove(id);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(DataManager::UserData()->ABTesting(), group);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 75);
    // Counting the same start again would give 6.
    EXPECT_EQ(DataManager::UserData()->Session(), 5) << "one start, one session";
}

TEST_F(DataManagerTest, DoLoadWaitsFiveSecondsForAMissingCatalogue)
{
    DataManager& manager = AddManager();
    manager.stageDatas = nullptr;
    // The routine runs up to its first wait as soon as it is started, so the profile is there
    // before any frame has passed, even though the stage catalogue is missing.
    const auto handle = manager.StartRoutine(DataManager::DoLoad());
    EXPECT_NE(DataManager::gameData, nullptr);
    // Five seconds at 60 frames a second are 300 frames: after 299 the routine still waits, and
    // after two more it has given up.
    Frames(299);
    EXPECT_TRUE(handle.IsRunning());
    Frames(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Warning, "GameData load 0.0"));
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Warning, "GameData load 4.9"));

    // Drops the messages of the first wait, so the check below can only match the second run.
    logs.Clear();
    DataManager::SetStageDatas(std::make_shared<StageDatas>());
    const auto again = manager.StartRoutine(DataManager::DoLoad());
    // With the catalogue in place there is nothing to wait for, and the routine ends within the
    // starting call.
    EXPECT_FALSE(again.IsRunning());
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Warning, "GameData not NULL"));
}

TEST_F(DataManagerTest, CloudSaveReplacesOnlyAShorterLocalProfile)
{
    AddManager();
    DataManager::Load();
    // Play time decides which profile wins. The local 100 beats the cloud's 50, so neither its
    // time nor its unlocked stage is taken; at 500 the cloud wins and both arrive.
    DataManager::UserData()->SetTotalTimePlay(100);
    auto cloud = std::make_shared<GameData>();
    cloud->user->SetTotalTimePlay(50);
    cloud->stages = {*MakeStage("third", UnlockType::Coin, 100, true)};
    GPGSManager::OnLoaded.Raise(cloud);
    EXPECT_EQ(DataManager::UserData()->TotalTimePlay(), 100);
    EXPECT_FALSE(DataManager::StageDatas()->list[2]->isUnlocked);
    cloud->user->SetTotalTimePlay(500);
    GPGSManager::OnLoaded.Raise(cloud);
    // An empty cloud answer must leave the profile just taken over as it is.
    GPGSManager::OnLoaded.Raise(nullptr);
    EXPECT_EQ(DataManager::UserData()->TotalTimePlay(), 500);
    EXPECT_TRUE(DataManager::StageDatas()->list[2]->isUnlocked);
    EXPECT_TRUE(logs.Contains("GoogleGameServices_OnLoaded Convert To Client Done"));
}

TEST_F(DataManagerTest, BuiltInAssetsOfferUnlocksByCoinsAndStars)
{
    DataManager& manager = *scene().CreateObject("Data").AddComponent<DataManager>();
    manager.loadOnStart = false;
    // This test uses the real catalogues instead of the small ones from AddManager, and loads by
    // hand once they are filled in.
    manager.UseBuiltInAssets();
    ASSERT_NE(manager.configData, nullptr);
    ASSERT_NE(manager.stageDatas, nullptr);
    ASSERT_NE(manager.characterDatas, nullptr);
    ASSERT_NE(manager.balloonDatas, nullptr);
    ASSERT_NE(manager.themeDatas, nullptr);
    DataManager::Load();
    auto stages = DataManager::StageDatas();
    // A player needs something left to earn, so the shipped catalogues must hold locked stages for
    // coins and for stars, and locked characters for coins.
    EXPECT_FALSE(stages->GetNotUnlockedList(UnlockType::Coin).empty());
    EXPECT_FALSE(stages->GetNotUnlockedList(UnlockType::Star).empty());
    EXPECT_FALSE(DataManager::CharacterDatas()->GetNotUnlockedList(UnlockType::Coin).empty());
    EXPECT_EQ(DataManager::CurrentStage()->id, stages->list.front()->id);
    EXPECT_NE(DataManager::CurrentBalloon(), nullptr);
    EXPECT_NE(DataManager::CurrentTheme(), nullptr);
}

TEST(DataAssets, MalformedCataloguesAreRefused)
{
    // Four kinds of bad input: text that breaks off, a number in place of the list, a string in
    // place of a number, and an array where an object is needed.
    EXPECT_THROW(DataAssets::ReadStages("{"), Platform::Json::JsonError);
    EXPECT_THROW(DataAssets::ReadStages("{\"list\": 3}"), Platform::Json::JsonError);
    EXPECT_THROW(DataAssets::ReadStages("{\"list\": [{\"unlockPrice\": \"x\"}]}"), Platform::Json::JsonError);
    EXPECT_THROW(DataAssets::ReadConfig("[]"), Platform::Json::JsonError);
    // A row may leave out fields. The missing note file stays without a value instead of turning
    // into an empty string.
    const auto stages = DataAssets::ReadStages(
        R"({"unlockCoinMax": 500, "list": [{"id": "a", "trackDatas": [{"urlMp3": "x"}]}]})");
    EXPECT_EQ(stages->unlockCoinMax, 500);
    EXPECT_EQ(stages->list.at(0)->trackDatas->at(0).Mp3(), "x");
    EXPECT_FALSE(stages->list.at(0)->trackDatas->at(0).urlMid.has_value());
}

TEST(DataAssets, OutOfRangeValuesNameTheRowAndTheField)
{
    const struct
    {
        const char* field;
        const char* value;
    } cases[] = {
        {"midiType", "7"}, {"midiType", "-2"},       {"unlockType", "42"},
        {"unlockBy", "6"}, {"index", "99999999999"}, {"unlockPrice", "1e40"},
    };
    for (const auto& c : cases)
    {
        // The first case gives a second row of {"id": "b", "midiType": 7}. The good row before it
        // shows that the error names the bad row, counted from 0, and not simply the first.
        const std::string text =
            std::string(R"({"list": [{"id": "fine"}, {"id": "b", ")") + c.field + "\": " + c.value + "}]}";
        SCOPED_TRACE(text);
        // The exception is caught by hand because its text is checked as well. For the first case
        // it must begin with "list[1] (id b).midiType: expected"; what follows is left open.
        try
        {
            DataAssets::ReadStages(text);
            ADD_FAILURE() << "read";
        }
        catch (const Platform::Json::JsonError& error)
        {
            EXPECT_EQ(
                std::string(error.what()).rfind(std::string("list[1] (id b).") + c.field + ": expected", 0),
                0u)
                << error.what();
        }
    }
    // Every value the game knows reads, the own-song types among them.
    EXPECT_NO_THROW(DataAssets::ReadStages(
        R"({"list": [{"id": "a", "midiType": 99, "unlockType": 99, "unlockBy": 999}, {"id": "b", "midiType": -1}]})"));
}

} // namespace

/*
 * Tests the path of local notifications from the game to the phone side and back, with a fake
 * Android class recording each call. On the way out, pausing or quitting clears what was set and
 * schedules happy time, stage unlocks and reminders, and each fire time is also kept in the
 * preferences. On the way back, a record is read by id, checked against the templates and the
 * stage list, and deleted on the phone side. Clock, profile, stage list, debug mode and ad state
 * are all shared statics, so the fixture sets up what it needs before loading and puts them back
 * afterwards.
 */
#include "data/DataManager.h"
#include "data/DateTimeConverter.h"
#include "data/GameData.h"
#include "data/StageDatas.h"
#include "foundation/DebugMode.h"
#include "gameplay/GameStateManager.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "services/AdsManager.h"
#include "services/NotifiHelper.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using Platform::LogLevel;
using Platform::Preferences;

namespace
{

using TimePoint = DateTimeConverter::TimePoint;

TimePoint At(const char* text)
{
    return DateTimeConverter::ToDateTime(text);
}

// The coins given here become the reward value, which is also the upper limit when a record of
// this id is read back.
NotiData Template(NotifiId id, int hour, int minute, int coins)
{
    NotiData record;
    record.id = id;
    record.name = std::string(NotifiIdName(id));
    record.hour = hour;
    record.minute = minute;
    record.rewardValue = coins;
    return record;
}

// One SetNotification as the phone side received it.
struct Scheduled
{
    std::string name;
    std::int64_t delayMs = 0;
    std::string json;
};

// An Android scene with the notification class, a profile that first opened
// at 18:00 and a stage list whose locked Time stages are, in order:
//   index 1 (60 min: its moment, 19:00, has passed), index 3 (240 min,
//   22:00), index 5 (50000 min, beyond 24.8 days), index 6 (300 min,
//   23:00) and index 7 (120 min, the fifth); index 2 is a Time stage already
//   unlocked, index 4 a coin stage. Now is 2026-06-01 20:00.
class NotifiHelperTest : public TestSupport::EngineFixture
{
protected:
    NotifiHelperTest()
    {
        Platform::DataFolder::SetPath(folder.Path());
        Preferences::DeleteAll();
        // The clock reads the member at each call, so a test moves time by assigning to it.
        DateTimeConverter::clock = [this]
        {
            return now;
        };
        DataManager::gameData = std::make_shared<GameData>();
        // Stage moments are counted from this first opening: a price of 60 minutes comes due at
        // 19:00 and one of 240 at 22:00.
        DataManager::UserData()->SetFistTimeOpen(At("2026-06-01 18:00:00"));
        auto catalogue = std::make_shared<StageDatas>();
        struct Row
        {
            UnlockType type;
            int price;
            bool unlocked;
        };
        const Row rows[] = {
            {UnlockType::Free, 0, true},    {UnlockType::Time, 60, false},  {UnlockType::Time, 600, true},
            {UnlockType::Time, 240, false}, {UnlockType::Coin, 100, false}, {UnlockType::Time, 50000, false},
            {UnlockType::Time, 300, false}, {UnlockType::Time, 120, false},
        };
        for (int i = 0; i < static_cast<int>(std::size(rows)); ++i)
        {
            auto stage = std::make_shared<StageData>();
            stage->id = "stage" + std::to_string(i);
            stage->name = "Song " + std::to_string(i);
            // The index equals the place in the list. Stage records carry it as their reward
            // value, so the tests name stages by row number.
            stage->index = i;
            stage->unlockType = rows[i].type;
            stage->unlockPrice = rows[i].price;
            stage->isUnlocked = rows[i].unlocked;
            catalogue->list.push_back(stage);
        }
        DataManager::SetStageDatas(catalogue);

        // The platform, the class and the templates are all in place before the engine loads.
        services.facts->platform = Platform::PlatformKind::Android;
        notifer = services.helpers->AddClass(NotifiHelper::javaClass);
        auto& root = scene().CreateObject("Notifer");
        root.AddComponent<GameStateManager>();
        helper = root.AddComponent<NotifiHelper>();
        helper->notiList = {
            Template(NotifiId::HappyTimeEvening, 19, 30, 50),
            Template(NotifiId::RemiderOne, 19, 30, 30),
            Template(NotifiId::RemiderTwo, 10, 0, 60),
            Template(NotifiId::RemiderThree, 21, 15, 100),
        };
        engine.Load();
    }

    ~NotifiHelperTest() override
    {
        // These statics outlive the fixture, and single tests switch on debug mode or leave an ad
        // on screen, so the next test would inherit them.
        DebugMode::SetIsDebugMode(false);
        AdsManager::ResetStatics();
        DataManager::SetStageDatas(nullptr);
        DataManager::gameData = nullptr;
        DateTimeConverter::clock = nullptr;
        Preferences::DeleteAll();
        Platform::DataFolder::SetPath({});
    }

    std::vector<Scheduled> Schedule() const
    {
        std::vector<Scheduled> scheduled;
        for (const auto& call : notifer->recorder.Calls("SetNotification"))
        {
            // Positions in the recorded call: 2 is the delay, 10 the name and 11 the record's
            // JSON. The delay is read as a 64-bit number because it may go past 32 bits.
            scheduled.push_back({call.arguments[10], std::stoll(call.arguments[2]), call.arguments[11]});
        }
        return scheduled;
    }

    // The read-back of one id, its record forgotten afterwards.
    std::optional<NotiData> ReadBack(NotifiId id, const std::string& answer)
    {
        // The first part of a reply is the answer and the second an error text; with no error the
        // call succeeds.
        notifer->SetReply("GetNotifiData", {answer, std::nullopt});
        return NotifiHelper::GetNotifiData(id, true, false);
    }

    TestSupport::TempFolder folder;
    TestSupport::LogCapture capture;
    TestSupport::FakeServices services;
    std::shared_ptr<TestSupport::FakeHelperClass> notifer;
    NotifiHelper* helper = nullptr;
    TimePoint now = At("2026-06-01 20:00:00");
};

constexpr std::int64_t Hour = 3600000;

} // namespace

TEST_F(NotifiHelperTest, QuitClearsThenSchedulesHappyTimeStageUnlocksAndReminders)
{
    engine.Quit();

    const auto calls = notifer->recorder.Calls();
    ASSERT_FALSE(calls.empty());
    // The class is validated first and the old notifications are cleared before new ones are set;
    // clearing later would remove the ones just scheduled.
    EXPECT_EQ(calls[0].call, "Validate");
    EXPECT_EQ(calls[1].call, "ClearNotifications");
    struct Expected
    {
        const char* name;
        std::int64_t delayMs;
    };
    // Unlock_3 (a stage 34.7 days away) is left for a later pause; the
    // fifth Time stage is never scheduled; the first stage's moment passed.
    const std::vector<Expected> expected = {
        {"HappyTimeEvening", 23 * Hour + Hour / 2},
        {"Unlock_1", -Hour},
        {"Unlock_2", 2 * Hour},
        {"Unlock_4", 3 * Hour},
        {"RemiderOne", 23 * Hour + Hour / 2},
        {"RemiderTwo", 38 * Hour},
        {"RemiderThree", 73 * Hour + Hour / 4},
    };
    // Worked from 20:00 on 1 June: happy time and the first reminder at 19:30 have passed for
    // today, so both come 23.5 hours later. The second reminder is for 10:00 two days on, 38
    // hours, and the third for 21:15 three days on, 73.25 hours. Stages 3 and 6 open at 22:00 and
    // 23:00, 2 and 3 hours ahead. Stage 1 opened at 19:00 and still goes out, with a delay of
    // minus one hour.
    const auto scheduled = Schedule();
    ASSERT_EQ(scheduled.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(scheduled[i].name, expected[i].name);
        EXPECT_EQ(scheduled[i].delayMs, expected[i].delayMs) << expected[i].name;
    }
    // 50000 minutes are 833.3 hours from 18:00, so 831.3 from now. The stage still uses up its
    // slot, which is why the next one is Unlock_4 and not Unlock_3.
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "Set Unlock_3 in 831.3 hours is beyond the longest delay"));
    EXPECT_TRUE(capture.Contains("[NotifiHelper] Set HappyTimeEvening in 23.5 hours IsDebugMode: False"));

    // The whole call of one template.
    const auto happy = notifer->recorder.Calls("SetNotification")[0].arguments;
    const std::vector<std::string> head(happy.begin(), happy.begin() + 11);
    EXPECT_EQ(head,
              (std::vector<std::string>{"object:1", "1", std::to_string(23 * Hour + Hour / 2), "Let's play!",
                                        "Free gift available! Check it!", "ic_stat_album", "app_icon",
                                        "default", "com.example.game", "default", "HappyTimeEvening"}));
    EXPECT_EQ(happy[12], "3");
    EXPECT_EQ(happy[13], "0");
    // Call 4 is RemiderOne, after happy time and the three stage unlocks.
    EXPECT_EQ(notifer->recorder.Calls("SetNotification")[4].arguments[12], "4");

    // Each fire time is kept under its id's name.
    EXPECT_EQ(Preferences::GetString("HappyTimeEvening"), "2026-06-02 19:30:00");
    EXPECT_EQ(Preferences::GetString("RemiderThree"), "2026-06-04 21:15:00");
    // The stage unlock is kept as a moment, not as a delay, so it still holds after a restart.
    EXPECT_EQ(Preferences::GetString("Unlock_2"), "2026-06-01 22:00:00");

    // A stage-unlock record, keys in their order.
    const auto record = nlohmann::ordered_json::parse(scheduled[2].json);
    std::vector<std::string> keys;
    for (const auto& item : record.items())
    {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "id", "title", "message", "hour", "minute", "time",
                                              "rewardType", "rewardValue"}));
    // This is the record of stage 3, the second locked Time stage: id 12 is Unlock_2, and the
    // reward value is the stage's index, not an amount.
    EXPECT_EQ(record["id"], 12);
    EXPECT_EQ(record["rewardType"], 6);
    EXPECT_EQ(record["rewardValue"], 3);
    EXPECT_EQ(record["time"], "2026-06-01 22:00:00");
    EXPECT_EQ(record["title"], "\U0001F3B6 \u201CSong 3\u201D is unlocked!");
    // The message may be any one of the list, so the check is only that it belongs there.
    const auto& messages = helper->messagesList;
    EXPECT_NE(std::find(messages.begin(), messages.end(), record["message"].get<std::string>()),
              messages.end());
}

TEST_F(NotifiHelperTest, SetDataRollsToTheNextDayWhenTheTimeIsNotAfterNow)
{
    struct Case
    {
        const char* now;
        int day;
        const char* fire;
    };
    // The fire time is the template's hour and minute on today's date plus the given days, moved
    // one day on if that is not after now. With day 0 at 20:00, 19:30 has passed and becomes
    // tomorrow; at exactly 19:30 it also moves, since equal is not after. The last two rows cross
    // the end of a month and of a year: 31 December plus 3 days is 3 January.
    const std::vector<Case> cases = {
        {"2026-06-01 20:00:00", 1, "2026-06-02 19:30:00"}, {"2026-06-01 20:00:00", 0, "2026-06-02 19:30:00"},
        {"2026-06-01 19:00:00", 0, "2026-06-01 19:30:00"}, {"2026-06-01 19:30:00", 0, "2026-06-02 19:30:00"},
        {"2026-06-30 20:00:00", 1, "2026-07-01 19:30:00"}, {"2026-12-31 23:59:00", 3, "2027-01-03 19:30:00"},
    };
    // The pointer leads to the template itself, so SetData leaves the fire time in it and each
    // case overwrites the one before.
    NotiData* happy = NotifiHelper::Get(NotifiId::HappyTimeEvening);
    ASSERT_NE(happy, nullptr);
    for (const Case& test : cases)
    {
        now = At(test.now);
        const std::size_t before = Schedule().size();
        NotifiHelper::SetData(happy, test.day, NotiImportance::DEFAULT);
        EXPECT_EQ(happy->time, test.fire) << test.now << " day " << test.day;
        ASSERT_EQ(Schedule().size(), before + 1);
        EXPECT_EQ(Schedule().back().delayMs,
                  std::chrono::duration_cast<std::chrono::milliseconds>(At(test.fire) - now).count());
    }
    NotifiHelper::SetData(nullptr, 0, NotiImportance::DEFAULT);
    // One call for each case and none for the null record.
    EXPECT_EQ(Schedule().size(), cases.size());
}

TEST_F(NotifiHelperTest, HappyTimeOnlyWhenTheConfigurationAsks)
{
    // The flag is read on each call, so changing the configuration takes effect without loading
    // again.
    DataManager::GameConfig()->notiLocalHappyTime = 0;
    NotifiHelper::SetHappyTime();
    EXPECT_TRUE(Schedule().empty());
    DataManager::GameConfig()->notiLocalHappyTime = 1;
    NotifiHelper::SetHappyTime();
    EXPECT_EQ(Schedule().size(), 1u);
    // A missing template schedules nothing.
    helper->notiList.clear();
    NotifiHelper::SetHappyTime();
    NotifiHelper::SetReminder();
    EXPECT_EQ(Schedule().size(), 1u);
}

TEST_F(NotifiHelperTest, DebugModeUnlocksStagesInSecondsFromNow)
{
    DebugMode::SetIsDebugMode(true);
    NotifiHelper::SetStageUnlock();
    const auto scheduled = Schedule();
    ASSERT_EQ(scheduled.size(), 4u);
    // In debug mode the price counts as seconds from now, and the first opening plays no part: 60
    // gives 60000 ms. Stage 5 then takes 50000 seconds, about 13.9 hours, which is under the
    // longest delay, so Unlock_3 is scheduled here although a normal run leaves it out. The fifth
    // Time stage still gets no slot.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"Unlock_1", 60000}, {"Unlock_2", 240000}, {"Unlock_3", 50000000}, {"Unlock_4", 300000}};
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(scheduled[i].name, expected[i].first);
        EXPECT_EQ(scheduled[i].delayMs, expected[i].second);
    }
    EXPECT_EQ(Preferences::GetString("Unlock_1"), "2026-06-01 20:01:00");
    EXPECT_TRUE(capture.Contains("IsDebugMode: True"));
}

TEST_F(NotifiHelperTest, DelaysAreCountedIn64BitsAndTheLongestIsNotScheduled)
{
    // The 32-bit limit is 2147483647 ms, 24.8 days.
    NotifiHelper::SetLivesIsFull(299);
    EXPECT_TRUE(Schedule().empty());
    helper->notiList.push_back(Template(NotifiId::LiveIsFull, 0, 0, 0));
    NotifiHelper::SetLivesIsFull(300);
    NotifiHelper::SetLivesIsFull(2147483);
    NotifiHelper::SetLivesIsFull(2147484);
    // 2147483 seconds make 2147483000 ms, just under the limit, and are scheduled. One second more
    // makes 2147484000 ms, which is over it and is dropped. With the 300 seconds before them, that
    // leaves two calls.
    const auto scheduled = Schedule();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].delayMs, 300000);
    EXPECT_EQ(scheduled[1].delayMs, 2147483000);

    // A moment long past (here 92 days) stays "now", never wrapping into
    // the future.
    now = At("2026-09-01 20:00:00");
    // Unlock_1 was due at 19:00 on 1 June, so its delay is -7952400000 ms. Cut to 32 bits that
    // would turn into 637534592, more than seven days ahead, which is why the delay has to stay in
    // 64 bits up to the call.
    NotifiHelper::SetStageUnlock();
    ASSERT_GT(Schedule().size(), 2u);
    // The two life notifications above take places 0 and 1 in the recorder, so the stage unlocks
    // begin at 2.
    EXPECT_EQ(Schedule()[2].name, "Unlock_1");
    EXPECT_LT(Schedule()[2].delayMs, 0);
}

TEST_F(NotifiHelperTest, PauseSchedulesUnlessAnAdIsOnScreenAndQuitAlwaysDoes)
{
    // The state manager's pause sets the busy flag; that alone holds nothing.
    engine.SetPaused(true);
    EXPECT_TRUE(GameStateManager::isBusy);
    EXPECT_EQ(notifer->recorder.Count("ClearNotifications"), 1u);
    EXPECT_EQ(Schedule().size(), 7u);
    engine.SetPaused(false);
    // Coming back from the pause schedules nothing; the count stays at the seven of the pause.
    EXPECT_EQ(Schedule().size(), 7u);

    // An ad on screen pauses the game although the player has not left, so this pause must neither
    // clear nor schedule.
    AdsManager::currentEvent = AdEvent::Show;
    engine.SetPaused(true);
    EXPECT_EQ(notifer->recorder.Count("ClearNotifications"), 1u);
    EXPECT_EQ(Schedule().size(), 7u);
    engine.SetPaused(false);

    // The ad event is still set to Show here: quitting does not look at it and adds another seven.
    engine.Quit();
    EXPECT_EQ(notifer->recorder.Count("ClearNotifications"), 2u);
    EXPECT_EQ(Schedule().size(), 14u);
}

TEST_F(NotifiHelperTest, CheckReadsEveryIdThenClearsAndCancelsAllInOrder)
{
    // The phone side answers the same record under every name: only the
    // name it belongs to takes it.
    NotiData kept = Template(NotifiId::RemiderTwo, 10, 0, 60);
    kept.time = "2026-06-01 10:00:00";
    notifer->SetReply("GetNotifiData", {kept.ToJson(), std::nullopt});
    std::optional<std::vector<NotiData>> answered;
    NotifiHelper::CheckNotifiData([&](std::vector<NotiData> records) { answered = std::move(records); }, true,
                                  true, true);

    ASSERT_TRUE(answered.has_value());
    // Eleven names are asked and all get this one answer, but the record's id has to equal the id
    // asked for, so ten are dropped.
    ASSERT_EQ(answered->size(), 1u);
    EXPECT_EQ((*answered)[0].id, NotifiId::RemiderTwo);
    EXPECT_EQ((*answered)[0].TimeClamp(), At("2026-06-01 10:00:00"));

    // The last argument tells the calls apart: the name for a read or a deletion, the activity
    // object for the clearing and the id for a cancellation. Validation calls are left out because
    // they are not part of the order under test.
    std::vector<std::string> order;
    for (const auto& call : notifer->recorder.Calls())
    {
        if (call.call != "Validate")
        {
            order.push_back(call.call + " " + call.arguments.back());
        }
    }
    std::vector<std::string> expected;
    // Each record is deleted right after its own read, and the clearing and cancelling wait until
    // all eleven have been read. Nothing is cancelled before its record has been fetched.
    for (const char* name : {"Timer", "HappyTimeEvening", "RemiderOne", "RemiderTwo", "RemiderThree",
                             "LiveIsFull", "Cloud", "Unlock_1", "Unlock_2", "Unlock_3", "Unlock_4"})
    {
        expected.push_back(std::string("GetNotifiData ") + name);
        expected.push_back(std::string("DelNotifiData ") + name);
    }
    expected.push_back("ClearNotifications object:1");
    // The ids jump from 6 to 11, so they have to be listed; a plain count up to 14 would cancel
    // ids that do not exist.
    for (const char* id : {"0", "1", "2", "3", "4", "5", "6", "11", "12", "13", "14"})
    {
        expected.push_back(std::string("CancelNotification ") + id);
    }
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "GetNotifiData: Timer dropped: the record's id is another"));
}

TEST_F(NotifiHelperTest, ReadBackAcceptsOnlyRecordsThatMatchTheirIdAndTemplate)
{
    struct Case
    {
        const char* name;
        NotifiId asked;
        std::string json;
        const char* log;
    };
    // The value is wider than 32 bits so that a case can write a number that does not fit the
    // record's field.
    const auto record = [](int id, int type, long long value, const std::string& extra = "")
    {
        return "{\"name\":\"x\",\"id\":" + std::to_string(id) + ",\"time\":\"2026-06-01 19:30:00\"," + extra +
               "\"rewardType\":" + std::to_string(type) + ",\"rewardValue\":" + std::to_string(value) + "}";
    };
    // Coins are accepted up to the template's amount, so 1 of 100 passes. A stage is judged by its
    // own moment, not by the slot it arrives in: stage 1, open since 19:00, is taken under
    // Unlock_1 and Unlock_3 alike.
    const std::vector<Case> accepted = {
        {"coins of the template", NotifiId::RemiderOne, record(2, 0, 30), nullptr},
        {"fewer coins", NotifiId::RemiderThree, record(4, 0, 1), nullptr},
        {"a stage whose moment passed", NotifiId::Unlock_1, record(11, 6, 1), nullptr},
        {"a stage in another slot", NotifiId::Unlock_3, record(13, 6, 1), nullptr},
    };
    for (const Case& test : accepted)
    {
        const auto read = ReadBack(test.asked, test.json);
        ASSERT_TRUE(read.has_value()) << test.name;
        EXPECT_EQ(read->id, test.asked);
    }
    // The large numbers are chosen to look right once cut to 32 bits: 4294967298 would become 2,
    // the id asked for, and 4294967326 would become 30, exactly the template's coins. They must be
    // refused by type before any such cut. Stage 3 opens at 22:00 and it is 20:00, so it is too
    // early; stage 4 is sold for coins, stage 0 is free, and 99 is past the eight stages of the
    // list.
    const std::vector<Case> refused = {
        {"another id", NotifiId::RemiderOne, record(3, 0, 30), "the record's id is another"},
        {"an unknown id", NotifiId::RemiderOne, record(7, 0, 30), "the id is not a notification"},
        {"coins above the template", NotifiId::RemiderOne, record(2, 0, 31), "coins outside the template's"},
        {"negative coins", NotifiId::RemiderOne, record(2, 0, -5), "coins outside the template's"},
        {"coins without a template", NotifiId::Cloud, record(6, 0, 1), "no template for its coins"},
        {"a diamond reward", NotifiId::RemiderOne, record(2, 1, 1), "neither Coin nor Stage"},
        {"a stage before its moment", NotifiId::Unlock_2, record(12, 6, 3), "unlock moment has not come"},
        {"a coin stage", NotifiId::Unlock_1, record(11, 6, 4), "not unlocked by time"},
        {"a free stage", NotifiId::Unlock_1, record(11, 6, 0), "not unlocked by time"},
        {"no such stage", NotifiId::Unlock_1, record(11, 6, 99), "no such stage"},
        {"garbage", NotifiId::RemiderOne, "{not json", "not a JSON object"},
        {"an array", NotifiId::RemiderOne, "[2,0,30]", "not a JSON object"},
        {"a text id", NotifiId::RemiderOne, "{\"id\":\"2\"}", "id has the wrong type"},
        {"an id past 32 bits", NotifiId::RemiderOne, "{\"id\":4294967298}", "id has the wrong type"},
        {"coins past 32 bits", NotifiId::RemiderOne, record(2, 0, 4294967326LL), "rewardValue has the wrong"},
        {"a number name", NotifiId::RemiderOne, "{\"name\":5,\"id\":2}", "name has the wrong type"},
    };
    for (const Case& test : refused)
    {
        // Both are emptied for each case: the accepted records above have left fire times under
        // some of the same ids, and a log line from an earlier case could satisfy this one.
        capture.Clear();
        Preferences::DeleteAll();
        EXPECT_FALSE(ReadBack(test.asked, test.json).has_value()) << test.name;
        EXPECT_TRUE(capture.Contains(test.log)) << test.name;
        // Nothing of a refused record is written.
        EXPECT_FALSE(Preferences::HasKey(NotifiIdName(test.asked))) << test.name;
    }
    // Every record asked for is forgotten, taken or not.
    EXPECT_EQ(notifer->recorder.Count("DelNotifiData"), accepted.size() + refused.size());
}

TEST_F(NotifiHelperTest, TheFireTimeIsKeptUnderTheIdNotTheRecordsName)
{
    const auto read =
        ReadBack(NotifiId::RemiderOne,
                 "{\"name\":\"GameData\",\"id\":2,\"time\":\"2026-06-01 19:30:00\",\"rewardValue\":10}");
    ASSERT_TRUE(read.has_value());
    // The record keeps the name it came with, but the preference key is taken from the id. A name
    // in a record therefore cannot choose which preference gets overwritten.
    EXPECT_EQ(read->name, "GameData");
    EXPECT_EQ(Preferences::GetString("RemiderOne"), "2026-06-01 19:30:00");
    EXPECT_FALSE(Preferences::HasKey("GameData"));

    // A fire time that does not parse: the record without its time.
    auto undated = ReadBack(NotifiId::RemiderOne, "{\"name\":\"One\",\"id\":2,\"time\":\"tomorrow\"}");
    ASSERT_TRUE(undated.has_value());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "FromString: RemiderOne time is not a date"));
    // The first read left 19:30 stored under RemiderOne, and the undated record must not pick that
    // up. Without a fire time its gift cannot be taken, and it is logged as expired.
    EXPECT_FALSE(undated->TimeClamp().has_value());
    EXPECT_FALSE(undated->IsCanClamp());
    EXPECT_TRUE(capture.Contains("One is Expired"));
}

TEST_F(NotifiHelperTest, AStageRecordKeptAtQuitUnlocksOnlyOnceItsMomentHasCome)
{
    engine.Quit();
    const auto scheduled = Schedule();
    ASSERT_EQ(scheduled[2].name, "Unlock_2");
    // The exact text that went to the phone side is used for the reading, so writer and reader are
    // tested against each other.
    const std::string kept = scheduled[2].json;

    // Restarted an hour later, before 22:00: the record is dropped.
    now = At("2026-06-01 21:00:00");
    // The moment is worked out from the first opening and the clock, so a record that arrives an
    // hour early does not open the stage.
    EXPECT_FALSE(ReadBack(NotifiId::Unlock_2, kept).has_value());
    // After its moment it is taken, and it fired.
    now = At("2026-06-01 22:00:00");
    auto taken = ReadBack(NotifiId::Unlock_2, kept);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->rewardType, RewardType::Stage);
    EXPECT_EQ(taken->rewardValue, 3);
    // The clock stands exactly on 22:00, and both the stage check and the day's window count that
    // moment as reached.
    EXPECT_TRUE(taken->IsCanClamp());
}

TEST_F(NotifiHelperTest, FailuresOfTheClassAreLoggedAndTheNextStepGoesOn)
{
    // The second part of a reply is an error, which the helper logs with the name of the step. The
    // fake still records the failed call, so the number of attempts can be counted.
    notifer->SetReply("SetNotification", {"", std::string("DeadObjectException")});
    notifer->SetReply("ClearNotifications", {"", std::string("DeadObjectException")});
    engine.Quit();
    // A failed clearing does not stop the scheduling, and one failed notification does not stop
    // the next: all seven are tried.
    EXPECT_EQ(notifer->recorder.Count("SetNotification"), 7u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[NotifiHelper] Clear: DeadObjectException"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[NotifiHelper] SetNotification: DeadObjectException"));
    // The line that reports the delay is written only for a notification that was really set.
    EXPECT_FALSE(capture.Contains(" hours IsDebugMode"));

    notifer->SetReply("GetNotifiData", {"", std::string("SecurityException")});
    EXPECT_FALSE(NotifiHelper::GetNotifiData(NotifiId::RemiderOne, true, true).has_value());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[NotifiHelper] GetNotifiData: SecurityException"));

    // A record already read survives a failure of the deletion.
    notifer->SetReply("GetNotifiData", {"{\"id\":2,\"rewardValue\":5}", std::nullopt});
    notifer->SetReply("DelNotifiData", {"", std::string("SecurityException")});
    // The answer is already in hand when the deletion fails, so the failure must not cost the
    // player the record.
    EXPECT_TRUE(NotifiHelper::GetNotifiData(NotifiId::RemiderOne, true, false).has_value());
}

TEST_F(NotifiHelperTest, WithoutTheClassNothingIsScheduledAndStartUpGetsAnEmptyList)
{
    struct Case
    {
        Platform::PlatformKind platform;
        bool withClass;
        const char* log;
    };
    // On another platform the class is there but must not be touched, and nothing is logged. On
    // Android its absence is an error and is logged as one.
    const std::vector<Case> cases = {
        {Platform::PlatformKind::Other, true, nullptr},
        {Platform::PlatformKind::Android, false, "CheckNotifiData: Ajc NULL"},
    };
    for (const Case& test : cases)
    {
        // These services stand in for the fixture's own for one case, so the helper meets a
        // platform or a class that differs from the one it was loaded with.
        TestSupport::FakeServices bare;
        bare.facts->platform = test.platform;
        const auto unused = test.withClass ? bare.helpers->AddClass(NotifiHelper::javaClass) : nullptr;
        capture.Clear();
        engine.SetPaused(true);
        // Resuming at once leaves the engine unpaused, so the next case can pause it again.
        engine.SetPaused(false);
        std::optional<std::vector<NotiData>> answered;
        NotifiHelper::CheckNotifiData([&](std::vector<NotiData> records) { answered = std::move(records); },
                                      true, true, true);
        // The callback has to run even with nothing to report, because start-up waits for its
        // list; an empty optional here would mean that it was left waiting.
        ASSERT_TRUE(answered.has_value());
        EXPECT_TRUE(answered->empty());
        if (unused)
        {
            EXPECT_TRUE(unused->recorder.Calls().empty());
        }
        if (test.log)
        {
            EXPECT_TRUE(capture.Contains(LogLevel::Error, test.log));
            EXPECT_TRUE(capture.Contains("[NotifiHelper] Set: Ajc NULL"));
        }
        else
        {
            EXPECT_TRUE(capture.Entries().empty());
        }
    }
}

TEST_F(NotifiHelperTest, ReceivedRecordsAreRaisedAndTemplatesNamedAfterTheirIds)
{
    std::vector<NotifiId> received;
    helper->OnNotifiReceice.Add([&](const NotiData& record) { received.push_back(record.id); });
    // Id 3 is RemiderTwo and is raised. Id 9 belongs to no notification and the empty text is no
    // record, so neither reaches the listener.
    helper->OnReceive("{\"id\":3,\"time\":\"2026-06-01 19:00:00\"}");
    helper->OnReceive("{\"id\":9}");
    helper->OnReceive("");
    EXPECT_EQ(received, std::vector<NotifiId>{NotifiId::RemiderTwo});
    // A record received while the game runs stores its fire time just as a read-back does.
    EXPECT_EQ(Preferences::GetString("RemiderTwo"), "2026-06-01 19:00:00");

    helper->notiList.push_back(Template(NotifiId::Unlock_1, 0, 0, 0));
    // The new names split the words of the id with underscores, and Unlock_1, which has one
    // already, stays as it is. Only the record's name changes; preference keys still come from the
    // id.
    helper->UpdateNameById();
    std::vector<std::string> names;
    for (const NotiData& record : helper->notiList)
    {
        names.push_back(record.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Happy_Time_Evening", "Remider_One", "Remider_Two",
                                               "Remider_Three", "Unlock_1"}));
}

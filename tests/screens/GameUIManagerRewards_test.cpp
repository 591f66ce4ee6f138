// The launch rewards at the end of start-up: a kept push message's coin
// gift or address, good and hostile, and the fired local notifications'
// stage unlocks, reminder and hourly gift; each way reported as the open
// source, each ending in the main screen, the game saved once the records
// are applied and after a gift is claimed.
#include "screens/GameUIManager.h"
#include "tests/screens/StartupScene.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Platform::LogLevel;

namespace
{

// Drives start-up with a saved returning player. A test either calls Receive before StartToIdle,
// so that start-up itself handles the message, or calls Settle first and then invokes one of the
// manager's handlers directly.
class GameUIManagerRewards : public TestSupport::StartupScene
{
protected:
    void SetUp() override
    {
        StartupScene::SetUp();
        SaveReturningPlayer();
    }

    // A push message that opened the game, kept by the messaging handler.
    void Receive(std::map<std::string, std::string> values, std::string title = "", std::string body = "")
    {
        // This local hides the fixture's popup of the same name, which the tests read as message.
        auto message = std::make_shared<Platform::RemoteMessage>();
        message->data = std::move(values);
        // Without a title and a body the notification stays unset, which is how the tests reach
        // the popups' default texts.
        if (!title.empty() || !body.empty())
        {
            message->notification = Platform::MessageNotification{std::move(title), std::move(body), {}};
        }
        // As the messaging handler keeps it, on the services' thread.
        std::thread([message] { FirebaseHelper::OnMessageReceived(message); }).join();
    }
    // Starts and runs start-up until the main screen has been shown.
    void StartToIdle()
    {
        Start();
        // A failed ASSERT leaves just this helper, not the test that called it; the test's later
        // checks still run.
        ASSERT_GT(Until([] { return GameStateManager::CurrentState() == GameState::Idle; }, 200), 0);
    }
    // Start-up run to Idle with its own open source sent and forgotten.
    void Settle()
    {
        StartToIdle();
        // The returned list is dropped on purpose: the call is made for its effect, and Clear then
        // empties the record. Tests compare the whole list of open sources, so start-up's own
        // entry would break them.
        OpenSources();
        services.analytics->Clear();
    }
    // True once the popup has fully opened; while its opening animation is still running this is
    // false.
    bool GiftShown() const { return popup->anim->Status() == UIAnimStatus::IsShow; }
    // Claims the shown gift and waits for its coins.
    void Claim()
    {
        // The order matters: the coins and the save count are read before the press, and the wait
        // for a further save marks the claim as finished, so the difference in coins is exactly
        // what the gift paid.
        ASSERT_GT(Until([this] { return GiftShown(); }), 0);
        const int before = DataManager::UserData()->totalCoin();
        const int saves = Saves();
        popup->clampButton->Press();
        ASSERT_GT(Until([&] { return Saves() > saves; }), 0);
        claimed = DataManager::UserData()->totalCoin() - before;
    }

    // The change in coins measured by the last Claim that ran to its end.
    int claimed = 0;
};

TEST_F(GameUIManagerRewards, APushCoinGiftOffersItsCoinsBehindWhichTheMainScreenShows)
{
    Receive({{"coin", "50"}});
    StartToIdle();
    EXPECT_EQ(popup->titleReward->text, "Thanks for playing");
    EXPECT_EQ(popup->descriptionReward->text, "Let's play!");
    EXPECT_EQ(notices, std::vector<std::string>{"Someone send you a gift! Check it right now!"});
    // The main screen is checked before the gift is claimed, since an open gift must not hold it
    // back.
    EXPECT_EQ(mainScreen->Status(), UIAnimStatus::IsShow);

    const int saves = Saves();
    Claim();
    EXPECT_EQ(claimed, 50);
    EXPECT_EQ(UIVibrate::vibrations, 1);
    EXPECT_TRUE(Played("sfx_unlock"));
    EXPECT_EQ(Saves() - saves, 1) << "saved once, after the claim";
    EXPECT_EQ(OpenSources(), std::vector<std::string>{"cloud_coin"});
}

TEST_F(GameUIManagerRewards, TheMessagesOwnTextsTitleTheGift)
{
    Receive({{"coin", "7"}}, "Weekend bonus", "For you");
    StartToIdle();
    EXPECT_EQ(popup->titleReward->text, "Weekend bonus");
    EXPECT_EQ(popup->descriptionReward->text, "For you");
}

TEST_F(GameUIManagerRewards, APushCoinIsAWholeNumberUpToTenThousandElseNothing)
{
    // Plain digits from 0 to 10000 count. Everything else gives 0 instead of being cut to the
    // limit: 10001 yields 0, not 10000, and signs, spaces, fractions, exponents and numbers too
    // long for an int are refused as well.
    const std::vector<std::pair<std::string, int>> cases = {
        {"50", 50},
        {"0", 0},
        {"10000", 10000},
        {"10001", 0},
        {"-500", 0},
        {"abc", 0},
        {"", 0},
        {"12.5", 0},
        {"1e3", 0},
        {" 7", 0},
        {"7 ", 0},
        {"+7", 0},
        {"99999999999999999999", 0},
        {"-2147483648", 0},
    };
    for (const auto& [text, coins] : cases)
    {
        EXPECT_EQ(GameUIManager::PushCoinAmount(text), coins) << "'" << text << "'";
    }
}

TEST_F(GameUIManagerRewards, ANegativePushCoinTakesNothingFromThePlayer)
{
    Receive({{"coin", "-500"}});
    StartToIdle();
    // Setting 300 coins before the claim gives a wrongly applied -500 something to take away. The
    // gift is still offered and claimed, but with an amount of 0.
    DataManager::UserData()->SetTotalCoin(300);
    Claim();
    EXPECT_EQ(claimed, 0);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 300);
    EXPECT_EQ(OpenSources(), std::vector<std::string>{"cloud_coin"}) << "still the message's open source";
}

TEST_F(GameUIManagerRewards, TheFirstPresentKeyDecides)
{
    // The values sit in a std::map, which sorts its keys, so the order written here has no
    // influence; coin comes before url either way.
    Receive({{"url", "https://example.invalid/news"}, {"coin", "5"}});
    StartToIdle();
    // Start-up can reach Idle while the popup is still opening, so both states are accepted.
    EXPECT_TRUE(GiftShown() || popup->anim->Status() == UIAnimStatus::IsAnimationShow);
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide) << "a coin gift only";
    EXPECT_EQ(OpenSources(), std::vector<std::string>{"cloud_coin"});
}

TEST_F(GameUIManagerRewards, KeysNotBuiltGoOnToTheLocalNotifications)
{
    Settle();
    for (const char* key : {"weapon", "limitedOffer", "other"})
    {
        SCOPED_TRACE(key);
        // Both records are emptied in each round, otherwise the error logged for the previous key
        // would satisfy the check for this one.
        logs.Clear();
        services.analytics->Clear();
        Receive({{key, "secret-offer-42"}});
        int done = 0;
        manager->CheckNotificationCloud([&done] { ++done; });
        // No frame runs between the call and this check: the callback must already have been
        // called once, before CheckNotificationCloud returns.
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(logs.Contains(LogLevel::Error, "CheckNotificationCloud: NOT IMPLEMENT"));
        EXPECT_FALSE(logs.Contains("secret-offer-42")) << "a message's value is not logged";
        EXPECT_EQ(OpenSources(), std::vector<std::string>{"organic"});
    }
}

TEST_F(GameUIManagerRewards, WithoutAMessageOrItsDataTheLocalNotificationsDecide)
{
    Settle();
    for (const bool withMessage : {false, true})
    {
        SCOPED_TRACE(withMessage ? "a message without data" : "no message");
        services.analytics->Clear();
        FirebaseHelper::firebaseMessage.Set(nullptr);
        if (withMessage)
        {
            // A title and a body alone are not a reward; with no data the message is passed over
            // as if there were none.
            Receive({}, "Hello", "World");
        }
        int done = 0;
        manager->CheckNotificationCloud([&done] { ++done; });
        EXPECT_EQ(done, 1);
        EXPECT_EQ(OpenSources(), std::vector<std::string>{"organic"});
    }
}

TEST_F(GameUIManagerRewards, AnHttpsAddressOpensOnlyAfterThePlayersConfirm)
{
    Receive({{"url", "https://example.invalid/news"}});
    StartToIdle();
    ASSERT_GT(Until([] { return PopupMes::Status() == UIAnimStatus::IsShow; }), 0);
    EXPECT_EQ(message->title->text, "New version avaiable!");
    EXPECT_EQ(message->message->text, GameUIManager::updateMessage);
    EXPECT_EQ(message->confirmButtonContent->text, "Ok");
    EXPECT_EQ(message->cancelButtonContent->text, "Cancel");
    // With the popup open and no button pressed yet, nothing may have been opened.
    EXPECT_TRUE(opened.empty());
    message->confirmButton->Press();
    ASSERT_GT(Until([] { return PopupMes::Status() == UIAnimStatus::IsHide; }), 0);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/news"});
    EXPECT_EQ(OpenSources(), std::vector<std::string>{"cloud_url"});
}

TEST_F(GameUIManagerRewards, CancelOpensNothingAndTheMessagesTextsLeadThePopup)
{
    Receive({{"url", "https://example.invalid/news"}}, "Big news", "Read it");
    StartToIdle();
    ASSERT_GT(Until([] { return PopupMes::Status() == UIAnimStatus::IsShow; }), 0);
    EXPECT_EQ(message->title->text, "Big news");
    EXPECT_EQ(message->message->text, "Read it");
    message->cancelButton->Press();
    ASSERT_GT(Until([] { return PopupMes::Status() == UIAnimStatus::IsHide; }), 0);
    // The extra frames give a delayed opening the chance to show up before the list is checked.
    Frames(10);
    EXPECT_TRUE(opened.empty());
}

TEST_F(GameUIManagerRewards, AnAddressThatIsNotHttpsIsNeitherOfferedNorOpened)
{
    Settle();
    // The list covers other schemes, https without a host, an address containing a space, and an
    // empty one.
    for (const char* address : {"file:///etc/passwd", "http://example.invalid/", "javascript:alert(1)",
                                "https://", "https://example.invalid/a b", ""})
    {
        SCOPED_TRACE(address);
        services.analytics->Clear();
        Receive({{"url", address}});
        int done = 0;
        manager->CheckNotificationCloud([&done] { ++done; });
        EXPECT_EQ(done, 1);
        // A popup needs some frames to appear, so checking its status right after the call would
        // prove little.
        Frames(30);
        EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
        EXPECT_TRUE(opened.empty());
        // The key alone decides the reported source, even when its address is refused.
        EXPECT_EQ(OpenSources(), std::vector<std::string>{"cloud_url"});
    }
}

// ---- Local notification records ----------------------------------------

NotiData Record(NotifiId id, RewardType type, int value, DateTimeConverter::TimePoint fired)
{
    NotiData record(id, type, value, fired, "", "");
    // The reminder test expects this text, "RemiderOne", as the gift's title and its lower-case
    // form as the open source.
    record.name = std::string(NotifiIdName(id));
    return record;
}

// Feeds records straight to the manager's handler once start-up has settled, so each test controls
// which notifications fired and how long ago.
class GameUIManagerRecords : public GameUIManagerRewards
{
protected:
    void SetUp() override
    {
        GameUIManagerRewards::SetUp();
        // The stages have to be added before Settle, so that start-up already runs with them. A
        // record's value picks the stage with the same number: 6 means "stage6".
        for (int i = 5; i < 8; ++i)
        {
            data->stageDatas->list.push_back(Stage("stage" + std::to_string(i), i, UnlockType::Time));
        }
        Settle();
        // Taken once, so all record ages count from the same moment. Time spent afterwards makes a
        // record slightly older, which keeps HoursAgo(48) from falling short of two days.
        now = DateTimeConverter::Now();
    }
    // The handler of the records read back; onDone's calls are counted.
    void Apply(std::vector<NotiData> records)
    {
        // The save count is taken afresh on each call, but done keeps adding up, so a test that
        // applies records twice has to reset it.
        saves = Saves();
        manager->OnNotificationRecords(std::move(records), [this] { ++done; });
    }
    DateTimeConverter::TimePoint HoursAgo(int hours) const { return now - std::chrono::hours(hours); }

    DateTimeConverter::TimePoint now;
    int done = 0;
    int saves = 0;
};

TEST_F(GameUIManagerRecords, UnlockRecordsUnlockTheirStagesAndTheFirstIsTheOpenSource)
{
    // Values 4 and 6 name existing stages, while 42 matches none and is skipped without stopping
    // the rest. The reminder is left out because unlocks were found.
    Apply({Record(NotifiId::Unlock_2, RewardType::Stage, 4, HoursAgo(1)),
           Record(NotifiId::Unlock_3, RewardType::Stage, 6, HoursAgo(2)),
           Record(NotifiId::Unlock_4, RewardType::Stage, 42, HoursAgo(2)),
           Record(NotifiId::RemiderOne, RewardType::Coin, 30, HoursAgo(1))});
    const auto stages = DataManager::StageDatas();
    for (const char* id : {"stage4", "stage6"})
    {
        EXPECT_TRUE(stages->ItemById(id)->isUnlocked) << id;
        EXPECT_EQ(stages->ItemById(id)->unlockBy, UnlockType::Time) << id;
    }
    // No record names stage5, so it has to stay locked although it waits on the same kind of
    // unlock.
    EXPECT_FALSE(stages->ItemById("stage5")->isUnlocked);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Saves() - saves, 1) << "saved once the records are applied";
    EXPECT_FALSE(GiftShown()) << "an unlock takes the place of the reminder";
    EXPECT_EQ(OpenSources(), std::vector<std::string>{"stage4"});
}

TEST_F(GameUIManagerRecords, TheEarliestClaimableReminderOffersItsCoins)
{
    // The order of the list does not decide. RemiderOne fired five hours ago, before RemiderThree,
    // so its 30 coins are offered and not the 100; the hourly gift gives way to any reminder.
    Apply({Record(NotifiId::Timer, RewardType::Coin, 10, HoursAgo(1)),
           Record(NotifiId::RemiderThree, RewardType::Coin, 100, HoursAgo(2)),
           Record(NotifiId::RemiderOne, RewardType::Coin, 30, HoursAgo(5))});
    EXPECT_EQ(done, 1);
    // Checked before Claim, because claiming causes a save of its own.
    EXPECT_EQ(Saves() - saves, 1);
    Claim();
    EXPECT_EQ(popup->titleReward->text, "RemiderOne");
    EXPECT_FALSE(Active(popup->descriptionReward));
    EXPECT_EQ(claimed, 30);
    EXPECT_EQ(OpenSources(), std::vector<std::string>{"remiderone"});
}

TEST_F(GameUIManagerRecords, AReminderTwoDaysOldIsTheOpenSourceButOffersNothing)
{
    // The expired reminder still blocks the hourly gift: the handler does not fall back to the
    // Timer record, although that is one hour old.
    Apply({Record(NotifiId::RemiderTwo, RewardType::Coin, 60, HoursAgo(48)),
           Record(NotifiId::Timer, RewardType::Coin, 10, HoursAgo(1))});
    Frames(60);
    EXPECT_FALSE(GiftShown()) << "the reminder decides, and it has expired";
    EXPECT_EQ(done, 1);
    EXPECT_EQ(OpenSources(), std::vector<std::string>{"remidertwo"});
}

TEST_F(GameUIManagerRecords, WithoutAReminderTheHourlyGiftIsOffered)
{
    Apply({Record(NotifiId::Timer, RewardType::Coin, 10, HoursAgo(1))});
    Claim();
    EXPECT_EQ(claimed, 10);
    EXPECT_EQ(OpenSources(), std::vector<std::string>{"timer"});
}

TEST_F(GameUIManagerRecords, RecordsWithNothingToGiveAreOrganic)
{
    for (auto records :
         {std::vector<NotiData>{},
          std::vector<NotiData>{Record(NotifiId::LiveIsFull, RewardType::Lives, 1, HoursAgo(1)),
                                Record(NotifiId::Unlock_1, RewardType::Stage, 99, HoursAgo(1))}})
    {
        services.analytics->Clear();
        // Apply does not reset this counter, and without the reset the second round would find 2.
        done = 0;
        Apply(records);
        EXPECT_EQ(done, 1);
        // An empty list leaves nothing to apply and so nothing to save. The second list does cause
        // a save, although a lives record and an unlock for the missing stage 99 give the player
        // nothing.
        EXPECT_EQ(Saves() - saves, records.empty() ? 0 : 1);
        EXPECT_EQ(OpenSources(), std::vector<std::string>{"organic"});
    }
}

TEST_F(GameUIManagerRecords, NoRecordsOnThisPlatformMeansAnOrganicStart)
{
    int calls = 0;
    manager->CheckNotificationLocal([&calls] { ++calls; });
    // The callback must run even when there are no records to read, since start-up waits on it to
    // continue.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(OpenSources(), std::vector<std::string>{"organic"});
}

} // namespace

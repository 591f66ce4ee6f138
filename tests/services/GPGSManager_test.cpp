/*
 * Exercises the games-service panel and its cloud, leaderboard and friends calls against fake
 * services. The fixture keeps preferences in a temporary folder; Build creates the component,
 * connects its two texts and loads the scene, after which the tests read those texts, the fake's
 * call log or the captured log lines. The cloud calls are made through the class itself, so they
 * are also tried before an instance exists, where they still have to answer their callbacks. The
 * last test needs no scene: it turns a record into JSON text and back.
 */
#include "data/GameData.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "services/GPGSManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeAdsAndGames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

class GPGSManagerTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override { Platform::DataFolder::SetPath(folder.Path()); }
    void TearDown() override
    {
        // The deletion comes before the path is reset, while the preferences still lead to this
        // test's folder.
        Platform::Preferences::DeleteAll();
        Platform::DataFolder::SetPath({});
    }

    // The games-service object with its sign-in panel, loaded.
    void Build()
    {
        auto& object = scene().CreateObject("GPGS");
        manager = object.AddComponent<GPGSManager>();
        status = scene().CreateObject("Status").AddComponent<Platform::Text>();
        buttonText = scene().CreateObject("ButtonText").AddComponent<Platform::Text>();
        manager->status = Platform::Handle<Platform::Text>(status);
        manager->signInButtonContent = Platform::Handle<Platform::Text>(buttonText);
        // Loading comes last because the panel fills both texts while it loads, and for that the
        // handles must already be set.
        engine.Load();
    }

    TestSupport::TempFolder folder;
    TestSupport::FakeAdsAndGames services;
    GPGSManager* manager = nullptr;
    Platform::Text* status = nullptr;
    Platform::Text* buttonText = nullptr;
};

} // namespace

TEST_F(GPGSManagerTest, ThePanelGreetsOnlyASignedInPlayer)
{
    // Either source of sign-in is enough, and the preference counts at 1 but not at 2, which gives
    // the same panel as nobody signed in.
    const struct
    {
        const char* name;
        bool serviceSignedIn;
        int preference;
        const char* status;
        const char* button;
    } cases[] = {
        {"nobody", false, 0, "Sign in to save or backup your process on cloud", "Google Play"},
        {"the preference", false, 1, "Hi Ada!", "Sign out"},
        {"the service", true, 0, "Hi Ada!", "Sign out"},
        {"a preference of 2", false, 2, "Sign in to save or backup your process on cloud", "Google Play"},
    };
    for (const auto& c : cases)
    {
        // The texts are checked straight after loading, so each case gets an engine that has not
        // loaded yet. The fake and the preferences outlive a case, which is why the sign-in state
        // and the preference are both written again every time.
        Platform::Engine fresh(std::make_unique<Platform::HeadlessBackend>(1));
        services.games->authenticated = c.serviceSignedIn;
        services.games->userName = "Ada";
        Platform::Preferences::SetInt(GPGSManager::AuthenticatedKey, c.preference);
        auto* panel = fresh.scene().CreateObject("GPGS").AddComponent<GPGSManager>();
        auto* text = fresh.scene().CreateObject("Status").AddComponent<Platform::Text>();
        auto* label = fresh.scene().CreateObject("Label").AddComponent<Platform::Text>();
        panel->status = Platform::Handle<Platform::Text>(text);
        panel->signInButtonContent = Platform::Handle<Platform::Text>(label);
        fresh.Load();
        EXPECT_EQ(text->text, c.status) << c.name;
        EXPECT_EQ(label->text, c.button) << c.name;
    }
}

TEST_F(GPGSManagerTest, TheCloudAnswersAtOnceAndTheCreationReportsNoSave)
{
    int loadedEvents = 0;
    bool loadedNone = false;
    // Added before Build so that it hears the event raised while the component loads.
    const auto id = GPGSManager::OnLoaded.Add(
        [&](const std::shared_ptr<GameData>& data)
        {
            ++loadedEvents;
            loadedNone = data == nullptr;
        });
    std::vector<int> codes;
    std::optional<bool> loadedData;
    // No component exists yet, and both callbacks are still run, each with -1.
    GPGSManager::SaveCloud(GameData(), [&](int code) { codes.push_back(code); });
    GPGSManager::LoadCloud<GameData>(
        [&](int code, const std::shared_ptr<GameData>& data)
        {
            codes.push_back(code);
            loadedData = data != nullptr;
        });
    EXPECT_EQ(codes, (std::vector<int>{-1, -1})) << "without an instance";

    Build();
    // Loading raises the event once, and its null record tells listeners that there is no save.
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_TRUE(loadedNone);
    // Dropping the first two codes lets the next check count the answers given with an instance
    // alone.
    codes.clear();
    GPGSManager::LoadCloud<GameData>(
        [&](int code, const std::shared_ptr<GameData>& data)
        {
            codes.push_back(code);
            loadedData = data != nullptr;
        });
    GPGSManager::SaveCloud(GameData(), [&](int code) { codes.push_back(code); });
    // No frame is run between the calls and this check, so both answers came from inside the
    // calls.
    EXPECT_EQ(codes, (std::vector<int>{-1, -1})) << "with an instance, at once";
    EXPECT_EQ(loadedData, false);
    EXPECT_EQ(status->text, "Checking backup your process on cloud");
    // The event belongs to the class and the listener holds references to this test's locals, so
    // it has to go before they do. The checks above are all EXPECT, which carry on after a failure
    // and let this line be reached.
    GPGSManager::OnLoaded.Remove(id);
}

TEST_F(GPGSManagerTest, TheIdleServiceReportsNothingAndNamesItsSave)
{
    Build();
    bool answered = false;
    // Even with the service signed in, neither value of the flag gets a score through: no report
    // reaches the fake and the callback is not run, so a caller cannot wait for it.
    services.games->authenticated = true;
    GPGSManager::LeaderBoardSet("", 120, false, [&](bool) { answered = true; });
    GPGSManager::LeaderBoardSet("", 120, true, [&](bool) { answered = true; });
    EXPECT_FALSE(answered) << "never initialised";
    EXPECT_EQ(services.games->log.Count("ReportScore"), 0);
    EXPECT_FALSE(GPGSManager::isInit);
    EXPECT_EQ(GPGSManager::fileName(), "tempo_trail");
    EXPECT_EQ(manager->defaultLeaderBoard, "Lb7Tq2Wm9RxZk4Np3V") << "the deployment's setting";
    // The optional tells a callback that answered false from one that was not run.
    std::optional<bool> init;
    manager->Init([&](bool done) { init = done; });
    EXPECT_EQ(init, false);
}

TEST_F(GPGSManagerTest, TheLeaderboardAndTheFriendsAreLoggedByName)
{
    TestSupport::LogCapture logs;
    Build();
    // Only p1 has a known name, so the row of p2 falls back to a text that carries its id.
    services.games->users = {{"p1", "Ada"}};
    manager->LoadUsersAndDisplay({"board", "Weekly", {{"p1", "1,200"}, {"p2", "900"}}});
    EXPECT_EQ(services.games->log.Calls().back().argument, "p1,p2");
    EXPECT_TRUE(logs.Contains("Leaderboard loading: Weekly count = 2\n1,200 by Ada\n900 by **unk_p2**"));

    const struct
    {
        bool loaded;
        std::vector<Platform::GamesUser> friends;
        std::vector<std::string> lines;
    } cases[] = {
        {true, {{"f1", "Bo"}, {"f2", "Cy"}}, {"Friends loaded OK: True", "Bo is a friend", "Cy is a friend"}},
        {false, {}, {"Friends loaded OK: False"}},
    };
    for (const auto& c : cases)
    {
        // The whole list of lines is compared below, so lines from the setup and from the case
        // before must go first.
        logs.Clear();
        services.games->friendsLoaded = c.loaded;
        services.games->friends = c.friends;
        manager->GetFriends();
        std::vector<std::string> lines;
        for (const auto& entry : logs.Entries())
        {
            lines.push_back(entry.message);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

namespace
{

struct CloudRecord
{
    std::string name;
    int coins = 0;
    // One binding serves both directions: the members go in by reference, so the visitor can read
    // them for writing JSON or fill them from it.
    template <class Fields> void BindFields(Fields& fields)
    {
        fields("name", name);
        fields("coins", coins);
    }
};

} // namespace

TEST(GPGSManagerJson, RecordsGoToTextAndBackAndFailuresAreLogged)
{
    TestSupport::LogCapture logs;
    const CloudRecord record{"Ada", 42};
    const std::optional<std::string> text = GPGSManager::ToString(&record);
    ASSERT_TRUE(text.has_value());
    const std::optional<CloudRecord> back = GPGSManager::ToObject<CloudRecord>(*text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->name, "Ada");
    EXPECT_EQ(back->coins, 42);
    // A null record gives no text but is not treated as an error, as the empty log on the next
    // line shows.
    EXPECT_FALSE(GPGSManager::ToString<CloudRecord>(nullptr).has_value());
    EXPECT_TRUE(logs.Entries().empty());

    // A text where the number belongs fails the whole read; the caller does not get a record with
    // coins left at 0.
    EXPECT_FALSE(GPGSManager::ToObject<CloudRecord>(R"({"coins": "many"})").has_value());
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "[GPGHelper] ToObject: "));
    EXPECT_FALSE(GPGSManager::ToObject<CloudRecord>("{not json").has_value());
}

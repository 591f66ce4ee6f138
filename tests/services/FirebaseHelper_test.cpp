/*
 * Checks the life of FirebaseHelper: dependency check and initialisation, fetching remote
 * configuration, reading its values, and handling of push messages and task results. The fixture
 * creates the helper in a scene with fake services, and Check and StartFetch run its routines
 * while collecting each status passed to the callback. Tests choose when and on which thread a
 * fake answers, then step frames to move the routines and their time-outs along. A fetch gets past
 * its first test only after a finished check, so most fetch tests run Check and some frames first.
 * Status, token and message holders are static, which is why the fixture resets them.
 */
#include "foundation/DebugMode.h"
#include "services/FirebaseHelper.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"

#include <future>
#include <thread>

using Platform::LogLevel;
using TestSupport::AnswerMode;
using TestSupport::FakeRemoteConfig;

namespace
{

class FirebaseHelperTest : public TestSupport::EngineFixture
{
protected:
    FirebaseHelperTest()
    {
        // These values are static and would otherwise carry over from the test before.
        FirebaseHelper::token.Set("");
        FirebaseHelper::firebaseMessage.Set(nullptr);
        FirebaseHelper::notification.Set(std::nullopt);
        FirebaseHelper::waitTime.reset();
        // Set before Load and before any check, since the initialisation passes these defaults on;
        // the key rate is looked for later in SetDefaults.
        FirebaseHelper::defaultRemoteConfig = {{"rate", 0.5}};
        DebugMode::SetIsDebugMode(false);
        helper = scene().CreateObject("FirebaseHelper").AddComponent<FirebaseHelper>();
        engine.Load();
    }
    ~FirebaseHelperTest() override { DebugMode::SetIsDebugMode(false); }

    // Runs the check and initialisation; the statuses reported.
    std::shared_ptr<std::vector<FirebaseStatus>> Check(float timeOut = 5.0f)
    {
        // Shared with the callback, so the list stays valid however long the routine runs. It may
        // still be empty on return: the caller has to run frames before reading it.
        auto reported = std::make_shared<std::vector<FirebaseStatus>>();
        helper->StartRoutine(
            helper->DoCheckStatus([reported](FirebaseStatus s) { reported->push_back(s); }, true, timeOut));
        return reported;
    }

    // Keeps the routine beside its reports, because having reported and having ended are separate
    // things that tests check separately.
    struct Fetch
    {
        std::shared_ptr<std::vector<FirebaseStatus>> reported =
            std::make_shared<std::vector<FirebaseStatus>>();
        Platform::RoutineHandle routine;
    };
    Fetch StartFetch(float timeOut = 5.0f)
    {
        Fetch fetch;
        // The callback owns a share of the list, so a caller may drop the returned Fetch while the
        // routine is still running.
        auto reported = fetch.reported;
        fetch.routine = helper->StartRoutine(
            helper->DoFetchRemoteData([reported](FirebaseStatus s) { reported->push_back(s); }, 12, timeOut));
        return fetch;
    }

    TestSupport::LogCapture capture;
    TestSupport::FakeServices services;
    // Belongs to the scene object it was added to; it must not be used once that object is
    // destroyed.
    FirebaseHelper* helper = nullptr;
};

using Statuses = std::vector<FirebaseStatus>;

} // namespace

TEST_F(FirebaseHelperTest, StatusTableOfTheCheckAndTheInitialisation)
{
    struct Case
    {
        const char* name;
        // No value stands for a check that ends without a result, which is expected to count as
        // UnavailableOther, number 7.
        std::optional<Platform::DependencyStatus> result;
        AnswerMode mode;
        FirebaseStatus reported;
        FirebaseStatus status;
        std::int32_t dependency;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"available", Platform::DependencyStatus::Available, AnswerMode::AtOnce, FirebaseStatus::Initialized,
         FirebaseStatus::Initialized, 0, "[Firebase] Status Initialized"},
        {"available on a worker", Platform::DependencyStatus::Available, AnswerMode::Worker,
         FirebaseStatus::Initialized, FirebaseStatus::Initialized, 0, "[Firebase] Status Initialized"},
        {"missing", Platform::DependencyStatus::UnavailableMissing, AnswerMode::AtOnce,
         FirebaseStatus::Faulted, FirebaseStatus::Faulted, 3,
         "[Firebase] CheckDependencies: UnavailableMissing"},
        {"no result", std::nullopt, AnswerMode::AtOnce, FirebaseStatus::Faulted, FirebaseStatus::Faulted, 7,
         "[Firebase] CheckDependencies: UnavailableOther"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The status outlives a case. Left at Initialized by the first one, it would make the next
        // check report that at once without asking the service.
        helper->SetStatus(FirebaseStatus::UnAvailable);
        helper->SetDependencyStatus(7);
        services.app->result = test.result;
        services.app->mode = test.mode;
        capture.Clear();
        const auto reported = Check();
        // Joining first makes sure that a worker's answer is in before the frames are counted, so
        // three frames are enough in either mode.
        services.app->recorder.JoinWorkers();
        Frames(3);
        EXPECT_EQ(*reported, Statuses{test.reported});
        EXPECT_EQ(FirebaseHelper::Status(), test.status);
        EXPECT_EQ(FirebaseHelper::DependencyStatus(), test.dependency);
        EXPECT_TRUE(capture.Contains(test.log));
        if (test.status == FirebaseStatus::Initialized)
        {
            EXPECT_TRUE(capture.Contains("[Firebase] SubscribeAsync completed"));
            EXPECT_TRUE(capture.Contains("[Firebase] RequestPermissionAsync completed"));
        }
    }
    // The initialisation's calls, made once, on the main thread.
    EXPECT_EQ(services.analytics->recorder.Count("SetCollectionEnabled"), 2u);
    const auto subscribed = services.messaging->recorder.Calls("Subscribe");
    ASSERT_EQ(subscribed.size(), 2u);
    EXPECT_EQ(subscribed[0].arguments, std::vector<std::string>{"default"});
    EXPECT_EQ(subscribed[0].thread, std::this_thread::get_id());
    EXPECT_EQ(services.remoteConfig->recorder.Calls("SetDefaults")[0].arguments,
              std::vector<std::string>{"rate"});
}

TEST_F(FirebaseHelperTest, ASecondCheckAfterInitialisingOnlyReportsInitialized)
{
    Check();
    Frames(2);
    const auto again = Check();
    Frames(2);
    EXPECT_EQ(*again, Statuses{FirebaseStatus::Initialized});
    EXPECT_TRUE(capture.Contains("[Firebase] Initialize again Initialized"));
    // The count stays at 1 because the second check answers from the kept status.
    EXPECT_EQ(services.app->recorder.Count("CheckAndFixDependencies"), 1u);
}

TEST_F(FirebaseHelperTest, ACheckThatNeverAnswersTimesOutLeavingChecking)
{
    services.app->mode = AnswerMode::Never;
    DebugMode::SetIsDebugMode(true);
    const auto reported = Check(1.0f);
    // The time-out is 1 second and a frame is about a sixtieth of one: after 58 frames it has not
    // passed, after 62 it has.
    Frames(58);
    EXPECT_TRUE(reported->empty());
    Frames(4);
    // On a time-out the callback gets the status as it stands, Checking, and not TimeOut as a
    // fetch would give.
    EXPECT_EQ(*reported, Statuses{FirebaseStatus::Checking});
    EXPECT_EQ(FirebaseHelper::Status(), FirebaseStatus::Checking);
    EXPECT_TRUE(capture.Contains("[Firebase] Initialize again Checking"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[Firebase] DoCheckStatus: Checking 0.5"));
    // Nothing retries: a late answer only sets the status.
    EXPECT_EQ(services.app->recorder.Count("CheckAndFixDependencies"), 1u);
}

TEST_F(FirebaseHelperTest, WithoutAnInstanceEverythingIsFaulted)
{
    scene().Destroy(helper->gameObject());
    Frames(1);
    EXPECT_EQ(FirebaseHelper::Status(), FirebaseStatus::Faulted);
    // The same number that the status table pairs with UnavailableOther.
    EXPECT_EQ(FirebaseHelper::DependencyStatus(), 7);
    Statuses reported;
    FirebaseHelper::CheckAndFixDependencies([&](FirebaseStatus s) { reported.push_back(s); });
    FirebaseHelper::InitializeFirebase([&](FirebaseStatus s) { reported.push_back(s); }, true);
    FirebaseHelper::FetchRemoteData([&](FirebaseStatus s) { reported.push_back(s); }, 12, 5.0f);
    // Each of the three calls answers before it returns, as no frame runs in between. That is also
    // why the callbacks can capture the local list by reference.
    EXPECT_EQ(reported, Statuses(3, FirebaseStatus::Faulted));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[Firebase] NULL"));
    EXPECT_EQ(services.app->recorder.Count("CheckAndFixDependencies"), 0u);
}

TEST_F(FirebaseHelperTest, FetchAnswersByHowTheFetchEnded)
{
    // A fetch before the initialisation would only report UnAvailable, and no case below would
    // reach the service.
    Check();
    Frames(2);
    struct Case
    {
        const char* name;
        // How the task itself ended comes first: the canceled and faulted cases carry a last
        // status of Success and are still reported as Canceled and Faulted. The last status and
        // reason decide only for a completed task.
        FakeRemoteConfig::FetchEnd end;
        Platform::FetchStatus last;
        Platform::FetchFailureReason reason;
        FirebaseStatus reported;
        const char* log;
    };
    using End = FakeRemoteConfig::FetchEnd;
    using Last = Platform::FetchStatus;
    using Reason = Platform::FetchFailureReason;
    const std::vector<Case> cases = {
        {"success", End::Completed, Last::Success, Reason::None, FirebaseStatus::Completed,
         "[Firebase] DoFetchRemoteData Remote data loaded and ready"},
        {"canceled", End::Canceled, Last::Success, Reason::None, FirebaseStatus::Canceled, "Fetch canceled."},
        {"faulted", End::Faulted, Last::Success, Reason::None, FirebaseStatus::Faulted,
         "Fetch encountered an error."},
        {"throttled", End::Completed, Last::Failure, Reason::Throttled, FirebaseStatus::TimeOut,
         "[Firebase] DoFetchRemoteData Fetch throttled until "},
        {"error", End::Completed, Last::Failure, Reason::Error, FirebaseStatus::UnkownError,
         "[Firebase] DoFetchRemoteData Fetch failed for unknown reason"},
        {"pending", End::Completed, Last::Pending, Reason::None, FirebaseStatus::Getting,
         "[Firebase] DoFetchRemoteData Latest Fetch call still pending."},
        // A failure without a reason says nothing: the time-out ends the wait.
        {"no reason", End::Completed, Last::Failure, Reason::None, FirebaseStatus::TimeOut,
         "[Firebase] DoFetchRemoteData TimeOut 5.0"},
    };
    services.remoteConfig->SetFetched({{"rate", "0.75"}});
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        capture.Clear();
        services.remoteConfig->fetchEnd = test.end;
        services.remoteConfig->info.lastFetchStatus = test.last;
        services.remoteConfig->info.lastFetchFailureReason = test.reason;
        const Fetch fetch = StartFetch();
        // 305 frames pass the 5 second limit, about 300 frames. The case without a reason needs
        // that to end, and for the others it shows that an answered fetch does not report again at
        // the deadline.
        Frames(305);
        EXPECT_FALSE(fetch.routine.IsRunning());
        EXPECT_EQ(*fetch.reported, Statuses{test.reported});
        EXPECT_TRUE(capture.Contains(test.log));
    }
    EXPECT_EQ(services.remoteConfig->recorder.Calls("Fetch")[0].arguments, std::vector<std::string>{"12"});
    // The fetched 0.75 has replaced the default 0.5, so the success case also made the new values
    // active.
    EXPECT_EQ(FirebaseHelper::RemoteGetValueString("rate"), "0.75");
    // Fetch results are never kept as the status.
    EXPECT_EQ(FirebaseHelper::Status(), FirebaseStatus::Initialized);
}

TEST_F(FirebaseHelperTest, FetchBeforeInitialisingOfflineAndInDebugMode)
{
    Fetch early = StartFetch();
    Frames(1);
    EXPECT_EQ(*early.reported, Statuses{FirebaseStatus::UnAvailable});

    Check();
    Frames(2);
    DebugMode::SetIsDebugMode(true);
    StartFetch();
    Frames(1);
    // Debug mode replaces the 12 given by StartFetch with 0.
    EXPECT_EQ(services.remoteConfig->recorder.Calls("Fetch").back().arguments, std::vector<std::string>{"0"});

    services.facts->reachability = Platform::NetworkReachability::None;
    Fetch offline = StartFetch();
    // Read without running a frame: offline, the routine answers during StartRoutine, before its
    // first wait.
    EXPECT_EQ(*offline.reported, Statuses{FirebaseStatus::Faulted});
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[Firebase] NULL"));
}

TEST_F(FirebaseHelperTest, AFetchAnsweredAfterTheTimeOutReportsTimeOutOnce)
{
    Check();
    Frames(2);
    // Late holds the answer back until ReleaseLateOnWorker is called.
    services.remoteConfig->fetchMode = AnswerMode::Late;
    const Fetch fetch = StartFetch();
    // 299 frames are just under 5 seconds and 302 just over, so the report has to fall between the
    // two checks.
    Frames(299);
    EXPECT_TRUE(fetch.reported->empty());
    Frames(3);
    EXPECT_EQ(*fetch.reported, Statuses{FirebaseStatus::TimeOut});
    EXPECT_FALSE(fetch.routine.IsRunning());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "[Firebase] DoFetchRemoteData TimeOut 5.0"));

    services.remoteConfig->recorder.ReleaseLateOnWorker();
    services.remoteConfig->recorder.JoinWorkers();
    // Gives a second report the chance to show up after the late answer; the list must still hold
    // the one TimeOut.
    Frames(5);
    EXPECT_EQ(*fetch.reported, Statuses{FirebaseStatus::TimeOut});
}

TEST_F(FirebaseHelperTest, ADeliveryUnderWayAtTheDeadlineIsTheOneAnswer)
{
    Check();
    Frames(2);
    services.remoteConfig->fetchMode = AnswerMode::Late;
    // The first promise tells the main thread that the callback has begun on the worker, the
    // second keeps the callback from returning. Together they hold a delivery open across the
    // deadline without depending on timing.
    std::promise<void> entered;
    std::promise<void> go;
    // A shared_future can be copied, so the lambda capturing it stays copyable; a plain future
    // would make it move-only.
    auto goSignal = go.get_future().share();
    auto reported = std::make_shared<std::vector<std::pair<FirebaseStatus, std::thread::id>>>();
    std::mutex mutex;
    const Platform::RoutineHandle routine = helper->StartRoutine(helper->DoFetchRemoteData(
        [&, reported, goSignal](FirebaseStatus s)
        {
            {
                // The lock covers the write alone and is released before the wait below, so the
                // mutex is not held while the callback is blocked.
                std::lock_guard lock(mutex);
                reported->emplace_back(s, std::this_thread::get_id());
            }
            // A promise can be fulfilled once; a second delivery would make this throw
            // std::future_error.
            entered.set_value();
            // Still delivering while the main thread passes the deadline.
            goSignal.wait();
        },
        12, 5.0f));
    Frames(290);
    services.remoteConfig->recorder.ReleaseLateOnWorker();
    // Without this wait the frames below could reach the deadline before the delivery has begun,
    // and TimeOut would be the answer instead.
    entered.get_future().wait();
    // 290 + 30 = 320 frames, past the limit of about 300. The routine must still be running,
    // because it waits for the delivery to finish.
    Frames(30);
    EXPECT_TRUE(routine.IsRunning());
    // Has to come before JoinWorkers, which would otherwise wait forever for the blocked callback.
    // The join in turn ensures that the callback is done with the locals it captured by reference.
    go.set_value();
    services.remoteConfig->recorder.JoinWorkers();
    Frames(2);

    EXPECT_FALSE(routine.IsRunning());
    std::lock_guard lock(mutex);
    ASSERT_EQ(reported->size(), 1u);
    EXPECT_EQ((*reported)[0].first, FirebaseStatus::Completed);
    EXPECT_NE((*reported)[0].second, std::this_thread::get_id());
    EXPECT_FALSE(capture.Contains("TimeOut"));
}

namespace
{

// The start-up's use of the fetch: the callback, on the services' thread,
// only stages what it reads; the routine applies it on the main thread once
// the fetch routine is over.
class StagingStartUp : public Platform::Component
{
public:
    Platform::Routine Run(FirebaseHelper* helper)
    {
        // The fetch routine does not end while a delivery is under way, so staged is completely
        // written before it is read below, and no lock is needed. The callback captures this, so
        // the component has to outlive the fetch.
        co_await StartRoutine(helper->DoFetchRemoteData(
            [this](FirebaseStatus status)
            {
                stagedOn = std::this_thread::get_id();
                staged = {status, FirebaseHelper::RemoteGetValueFloat("rate")};
            },
            12, 5.0f));
        appliedOn = std::this_thread::get_id();
        applied = staged;
    }

    // Both pairs start with values the test does not expect, so a step that never ran shows up as
    // a mismatch.
    std::pair<FirebaseStatus, float> staged{FirebaseStatus::UnAvailable, 0.0f};
    std::pair<FirebaseStatus, float> applied{FirebaseStatus::UnAvailable, 0.0f};
    std::thread::id stagedOn;
    std::thread::id appliedOn;
};

} // namespace

TEST_F(FirebaseHelperTest, FetchedValuesStagedOnTheWorkerAreAppliedOnTheMainThread)
{
    Check();
    Frames(2);
    services.remoteConfig->SetFetched({{"rate", "0.25"}});
    services.remoteConfig->fetchMode = AnswerMode::Late;
    auto* startUp = scene().CreateObject("StartUp").AddComponent<StagingStartUp>();
    const Platform::RoutineHandle routine = startUp->StartRoutine(startUp->Run(helper));
    // Lets the fetch get under way before its held answer is released.
    Frames(1);
    services.remoteConfig->recorder.ReleaseLateOnWorker();
    services.remoteConfig->recorder.JoinWorkers();
    Frames(2);

    EXPECT_FALSE(routine.IsRunning());
    // 0.25 is the fetched value; the default would have given 0.5.
    EXPECT_EQ(startUp->applied, std::make_pair(FirebaseStatus::Completed, 0.25f));
    EXPECT_NE(startUp->stagedOn, std::this_thread::get_id());
    EXPECT_EQ(startUp->appliedOn, std::this_thread::get_id());
}

TEST_F(FirebaseHelperTest, RemoteValues)
{
    // SetActive puts the values in place directly, so the getters are tested here without a check
    // or a fetch. The entry big is 2^32 + 1, whose low 32 bits are 1.
    services.remoteConfig->SetActive({{"text", "hello"},
                                      {"big", "4294967297"},
                                      {"negative", "-12"},
                                      {"word", "many"},
                                      {"f1", "0.6"},
                                      {"f2", "-0.6"},
                                      {"f3", "6e-1"},
                                      {"f4", " 0.6"},
                                      {"f5", "1,000.5"},
                                      {"f6", "12"},
                                      {"f7", "."},
                                      {"f8", "0.6 "},
                                      {"f9", "1.2.3"}});
    EXPECT_EQ(FirebaseHelper::RemoteGetValueString("text"), "hello");
    EXPECT_EQ(FirebaseHelper::RemoteGetValueString("missing"), "");
    // The 64-bit value cut to 32 bits, modular.
    EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("big"), 1);
    EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("negative"), -12);
    // -9999 stands for a missing key as well as for text that is not a number, so callers cannot
    // tell the two apart.
    EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("missing"), -9999);
    EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("word"), -9999);

    // Only digits with at most one point are accepted, and a point needs digits with it. A sign,
    // an exponent, a space on either side or a thousands comma gives -9999, although the integer
    // getter does take a minus sign.
    const std::vector<std::pair<std::string, float>> floats = {
        {"f1", 0.6f},  {"f2", -9999.0f}, {"f3", -9999.0f}, {"f4", -9999.0f}, {"f5", -9999.0f},
        {"f6", 12.0f}, {"f7", -9999.0f}, {"f8", -9999.0f}, {"f9", -9999.0f}, {"missing", -9999.0f}};
    for (const auto& [key, expected] : floats)
    {
        EXPECT_EQ(FirebaseHelper::RemoteGetValueFloat(key), expected) << key;
    }
    EXPECT_TRUE(capture.Contains("-------> Firebase Remote: f1   0.6  |  0.6"));
    EXPECT_EQ(FirebaseHelper::RemoteGetValueArray("text"),
              (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    // A missing key gives no value at all, which differs from an empty array.
    EXPECT_FALSE(FirebaseHelper::RemoteGetValueArray("missing").has_value());

    // With no key set at all every getter reads as missing.
    services.remoteConfig->SetActive({});
    EXPECT_EQ(FirebaseHelper::RemoteGetValueString("text"), "");
}

TEST_F(FirebaseHelperTest, TokensAndPushMessagesAreKeptButNeverLogged)
{
    Check();
    Frames(2);
    // The address is fetched so that the entries logged by the fetch are covered by the search at
    // the end too.
    services.remoteConfig->SetFetched({{"songs", "https://cdn.example.com/private/bucket/a/songs.json"}});
    StartFetch();
    Frames(2);

    services.messaging->RaiseTokenOnWorker("tok-SECRET-42");
    auto message = std::make_shared<Platform::RemoteMessage>();
    // Written to the log unchanged, the line break would let the sender's text begin what looks
    // like an entry of its own.
    message->from = "sender\n[ERROR] forged";
    message->link = "https://reward.example.com/claim/abc/XYZ-SECRET";
    message->data = {{"coin", "COIN-SECRET-500"}, {"url", "https://evil.example.com/x/y/z"}};
    message->notification = Platform::MessageNotification{"Gift\r\nfor you", "Body", std::string("channel")};
    services.messaging->RaiseMessageOnWorker(message);

    // No frame runs before these reads, so the handlers must store the values themselves on the
    // worker's call.
    EXPECT_EQ(FirebaseHelper::token.Get(), "tok-SECRET-42");
    EXPECT_EQ(FirebaseHelper::firebaseMessage.Get(), message);
    ASSERT_TRUE(FirebaseHelper::notification.Get().has_value());
    EXPECT_EQ(FirebaseHelper::notification.Get()->title, "Gift\r\nfor you");
    EXPECT_TRUE(capture.Contains("[Firebase] On Token Received"));
    // Only the length of a value is logged: COIN-SECRET-500 has 15 characters.
    EXPECT_TRUE(capture.Contains("Data:\ncoin: <15 characters>"));
    // In the log the carriage return and the line feed each become a space, hence the two spaces;
    // the stored title above keeps them.
    EXPECT_TRUE(capture.Contains("Title: Gift  for you"));

    for (const auto& entry : capture.Entries())
    {
        for (const char* secret : {"tok-SECRET-42", "COIN-SECRET-500", "evil.example.com", "cdn.example.com",
                                   "reward.example.com", "\n[ERROR]"})
        {
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
        }
    }
}

TEST_F(FirebaseHelperTest, TaskCompletionLogsEachInnerFailure)
{
    // One outer failure holding two inner ones, the first with a messaging error code and the
    // second without. The code's name is put before the message only where there is one.
    const auto failed = Platform::Task<>::Faulted(
        {{"outer",
          std::nullopt,
          {{"bad topic", Platform::MessagingError::InvalidTopicName, {}}, {"plain", std::nullopt, {}}}}});
    EXPECT_FALSE(FirebaseHelper::LogTaskCompletion(failed, "Op"));
    EXPECT_TRUE(capture.Contains("Op encounted an error."));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Error.InvalidTopicName: bad topic"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "plain"));
    EXPECT_FALSE(FirebaseHelper::LogTaskCompletion(Platform::Task<>::Canceled(), "Op"));
    EXPECT_TRUE(capture.Contains("Op canceled."));
    // A task that has not finished counts as not completed, so true is left for the one that ended
    // with a result.
    EXPECT_FALSE(FirebaseHelper::LogTaskCompletion(Platform::Task<>::Never(), "Op"));
    EXPECT_TRUE(FirebaseHelper::LogTaskCompletion(Platform::Task<>::FromResult(std::monostate{}), "Op"));
    EXPECT_TRUE(capture.Contains("Op completed"));
}

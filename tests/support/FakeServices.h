#pragma once
// Recording fakes of the outside services (platform/services), for tests.
//
// Every call is recorded with its arguments as text and the thread it came
// on. Each answer that a service gives later follows the fake's mode for
// that call: at once (inside the call), late (held until the test releases
// it, on its own thread or on a worker), never, or on a worker thread
// started by the call (which, as a real service may, can settle before the
// caller attaches its continuation: release a late answer on a worker when
// the thread must be another). Workers are joined by JoinWorkers and on destruction,
// so a test can wait for them without sleeping.
#include "platform/services/Services.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TestSupport
{

enum class AnswerMode
{
    AtOnce,
    Late,
    Never,
    Worker,
};

struct CallRecord
{
    std::string call;
    std::vector<std::string> arguments;
    std::thread::id thread;
};

// The calls of one fake, and its answers still to come.
class CallRecorder
{
public:
    CallRecorder() = default;
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;
    ~CallRecorder();

    void Record(std::string call, std::vector<std::string> arguments = {});
    std::vector<CallRecord> Calls() const;
    std::vector<CallRecord> Calls(const std::string& call) const;
    std::size_t Count(const std::string& call) const;

    // Settles by mode (see above).
    void Answer(AnswerMode mode, std::function<void()> settle);
    // Settles the late answers, oldest first, here or on one worker.
    void ReleaseLate();
    void ReleaseLateOnWorker();
    std::size_t LateCount() const;
    void JoinWorkers();

private:
    mutable std::mutex mutex;
    std::vector<CallRecord> calls;
    std::vector<std::function<void()>> late;
    std::vector<std::thread> workers;
};

class FakeHelperClass : public Platform::HelperClass
{
public:
    // A method's answer: a text, or a failure with this message.
    struct Reply
    {
        std::string text;
        std::optional<std::string> failure;
    };

    explicit FakeHelperClass(std::string name) : name(std::move(name)) {}

    void Call(const std::string& method, const Platform::HelperArguments& arguments) override;
    std::string CallText(const std::string& method, const Platform::HelperArguments& arguments) override;

    void SetReply(const std::string& method, Reply reply);

    const std::string name;
    CallRecorder recorder;

private:
    std::string Respond(const std::string& method, const Platform::HelperArguments& arguments);

    std::mutex mutex;
    std::map<std::string, Reply> replies;
};

class FakeHelperRuntime : public Platform::HelperRuntime
{
public:
    // A class that answers "ok" to Validate.
    std::shared_ptr<FakeHelperClass> AddClass(const std::string& name);

    std::shared_ptr<Platform::HelperClass> FindClass(const std::string& name) override;
    std::optional<Platform::HelperObject> CurrentActivity() override;
    std::optional<Platform::HelperObject> ApplicationContext(Platform::HelperObject activity) override;
    std::string PackageName(Platform::HelperObject context) override;

    std::optional<Platform::HelperObject> activity = Platform::HelperObject{1};
    std::optional<Platform::HelperObject> context = Platform::HelperObject{2};
    std::string packageName = "com.example.game";
    CallRecorder recorder;

private:
    std::map<std::string, std::shared_ptr<FakeHelperClass>> classes;
};

class FakeRuntimeFacts : public Platform::RuntimeFacts
{
public:
    Platform::PlatformKind Platform() override;
    Platform::NetworkReachability Reachability() override;
    std::string ApplicationIdentifier() override { return "com.example.game"; }
    std::string ProductName() override { return "Example"; }
    std::string DeviceId() override { return deviceId; }
    bool RequestAdvertisingId(AdvertisingIdAnswer answer) override;

    Platform::PlatformKind platform = Platform::PlatformKind::Other;
    Platform::NetworkReachability reachability = Platform::NetworkReachability::LocalNetwork;
    std::string deviceId = "device-0001";
    std::string advertisingId = "ad-id-0001";
    AnswerMode advertisingMode = AnswerMode::AtOnce;
    CallRecorder recorder;
};

class FakeAppServices : public Platform::AppServices
{
public:
    Platform::Task<Platform::DependencyStatus> CheckAndFixDependencies() override;

    std::optional<Platform::DependencyStatus> result = Platform::DependencyStatus::Available;
    AnswerMode mode = AnswerMode::AtOnce;
    CallRecorder recorder;
};

class FakeAnalytics : public Platform::AnalyticsService
{
public:
    struct Event
    {
        std::string name;
        Platform::AnalyticsParameters parameters;
    };

    void SetCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, const Platform::AnalyticsParameters& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) override;

    // The events as typed, the names alone, and the screens (name, class),
    // oldest first; Clear forgets them.
    std::vector<Event> Events() const;
    std::vector<std::string> EventNames() const;
    std::vector<std::pair<std::string, std::string>> Screens() const;
    void Clear();

    CallRecorder recorder;

private:
    mutable std::mutex mutex;
    std::vector<Event> events;
    std::vector<std::pair<std::string, std::string>> screens;
};

class FakeMessaging : public Platform::MessagingService
{
public:
    Platform::Task<> Subscribe(const std::string& topic) override;
    Platform::Task<> Unsubscribe(const std::string& topic) override;
    Platform::Task<> RequestPermission() override;

    // Raises the events on a worker thread (joined before returning).
    void RaiseTokenOnWorker(const std::string& token);
    void RaiseMessageOnWorker(std::shared_ptr<const Platform::RemoteMessage> message);

    // How the three tasks end: completed, or faulted with these failures.
    std::vector<Platform::TaskFailure> failures;
    AnswerMode mode = AnswerMode::AtOnce;
    CallRecorder recorder;

private:
    Platform::Task<> Answer();
};

class FakeRemoteConfig : public Platform::RemoteConfigService
{
public:
    enum class FetchEnd
    {
        Completed,
        Canceled,
        Faulted,
    };

    Platform::Task<> SetDefaults(const std::map<std::string, Platform::ConfigDefault>& defaults) override;
    Platform::Task<> Fetch(std::chrono::hours cacheExpiration) override;
    Platform::Task<bool> Activate() override;
    Platform::FetchInfo Info() override;
    std::vector<std::string> Keys() override;
    std::optional<std::string> Value(const std::string& key) override;

    // What a fetch brings and how it ends.
    void SetFetched(std::map<std::string, std::string> values);
    void SetActive(std::map<std::string, std::string> values);
    FetchEnd fetchEnd = FetchEnd::Completed;
    Platform::FetchInfo info{Platform::FetchStatus::Success, Platform::FetchFailureReason::None, {}, {}};
    AnswerMode fetchMode = AnswerMode::AtOnce;
    CallRecorder recorder;

private:
    std::mutex mutex;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
};

class FakeFilePicker : public Platform::FilePicker
{
public:
    void Show(const Platform::PickRequest& request) override;
    void SetCallbackObject(const std::string& objectName) override;
    void SetCallbackMethodSuccess(const std::string& method) override;
    void SetCallbackMethodFailure(const std::string& method) override;

    // Sends the answer as the desktop picker would, from the calling thread.
    void Complete(const std::string& path);
    void Fail(const std::string& text);

    std::string callbackObject;
    CallRecorder recorder;
};

class FakeAttribution : public Platform::AttributionService
{
public:
    void SetDebug(bool debug) override;
    void SetAppId(const std::string& appId) override;
    void Start(const std::string& devKey, const std::string& callbackObject) override;
    void SendEvent(const std::string& name, const Values& values) override;

    CallRecorder recorder;
};

class FakeSocial : public Platform::SocialService
{
public:
    bool IsInitialized() override { return initialized.load(); }
    Platform::Task<> Initialize(const std::string& appId) override;
    void ActivateApp() override;
    void SetAutoLogAppEvents(bool enabled) override;
    void SetAdvertiserIdCollection(bool enabled) override;
    std::string AppId() override { return "482913570164"; }

    std::atomic<bool> initialized = false;
    AnswerMode mode = AnswerMode::AtOnce;
    CallRecorder recorder;
};

// Every fake, bound for the lifetime of the object (the ad, engine-analytics
// and games members stay as they are bound, FakeAdsAndGames.h); the desktop
// forms come back afterwards.
struct FakeServices
{
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    std::shared_ptr<FakeHelperRuntime> helpers = std::make_shared<FakeHelperRuntime>();
    std::shared_ptr<FakeRuntimeFacts> facts = std::make_shared<FakeRuntimeFacts>();
    std::shared_ptr<FakeAppServices> app = std::make_shared<FakeAppServices>();
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeMessaging> messaging = std::make_shared<FakeMessaging>();
    std::shared_ptr<FakeRemoteConfig> remoteConfig = std::make_shared<FakeRemoteConfig>();
    std::shared_ptr<FakeFilePicker> picker = std::make_shared<FakeFilePicker>();
    std::shared_ptr<FakeAttribution> attribution = std::make_shared<FakeAttribution>();
    std::shared_ptr<FakeSocial> social = std::make_shared<FakeSocial>();
};

} // namespace TestSupport

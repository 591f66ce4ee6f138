/*
 * Plays the outside services for tests, with outcomes the test chooses. A recorded call goes to
 * the fake's CallRecorder as text; where an answer is owed, the fake copies the configured outcome
 * into a closure and hands it to CallRecorder::Answer, which runs, keeps, drops or moves it to a
 * thread. A test therefore sets outcome and mode before the call, then drives late answers and
 * joins workers afterwards. The recorder's mutex guards its lists but is not held while an answer
 * runs, so an answer can call the same fake again.
 */
#include "tests/support/FakeServices.h"

#include "platform/services/DesktopServices.h"
#include "platform/services/SceneMessages.h"

#include <algorithm>
#include <sstream>

namespace TestSupport
{

namespace
{

// The text drops the type: true gives "true", 7 gives "7" and an object with id 2 gives
// "object:2", so the string "7" and the number 7 look the same in a record.
std::string ArgumentText(const Platform::HelperArgument& argument)
{
    if (const auto* text = std::get_if<std::string>(&argument))
    {
        return *text;
    }
    if (const auto* flag = std::get_if<bool>(&argument))
    {
        return *flag ? "true" : "false";
    }
    if (const auto* whole = std::get_if<std::int32_t>(&argument))
    {
        return std::to_string(*whole);
    }
    // The object is the last kind tried. std::get throws std::bad_variant_access for a kind not
    // handled above, so a new kind needs its own branch.
    return "object:" + std::to_string(std::get<Platform::HelperObject>(argument).id);
}

std::vector<std::string> ArgumentTexts(const Platform::HelperArguments& arguments)
{
    std::vector<std::string> texts;
    for (const auto& argument : arguments)
    {
        texts.push_back(ArgumentText(argument));
    }
    return texts;
}

std::string ValueText(const Platform::AnalyticsValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
    {
        return *text;
    }
    if (const auto* whole = std::get_if<std::int64_t>(&value))
    {
        return std::to_string(*whole);
    }
    // A stream with default formatting keeps six significant digits and drops trailing zeros: 2.0
    // becomes "2", the same text as the whole number 2, and 0.1234567 becomes "0.123457". Tests
    // that need the exact type or value should read FakeAnalytics::Events instead.
    std::ostringstream text;
    text << std::get<double>(value);
    return text.str();
}

} // namespace

// Destroying a std::thread that is still joinable ends the program, so the workers are joined
// first. Members that a fake declares before its recorder, such as FakeSocial::initialized,
// outlive this join, so a worker can still write them.
CallRecorder::~CallRecorder()
{
    JoinWorkers();
}

void CallRecorder::Record(std::string call, std::vector<std::string> arguments)
{
    std::lock_guard lock(mutex);
    // The thread id is that of whoever runs Record, so a fake has to record inside the call itself
    // and not from its answer.
    calls.push_back({std::move(call), std::move(arguments), std::this_thread::get_id()});
}

// Hands out a copy taken under the lock, so a test can walk it while workers go on recording.
std::vector<CallRecord> CallRecorder::Calls() const
{
    std::lock_guard lock(mutex);
    return calls;
}

std::vector<CallRecord> CallRecorder::Calls(const std::string& call) const
{
    std::lock_guard lock(mutex);
    std::vector<CallRecord> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&](const CallRecord& record) { return record.call == call; });
    return found;
}

std::size_t CallRecorder::Count(const std::string& call) const
{
    // Takes no lock of its own: Calls locks the mutex, and a std::mutex must not be locked twice
    // by one thread.
    return Calls(call).size();
}

void CallRecorder::Answer(AnswerMode mode, std::function<void()> settle)
{
    switch (mode)
    {
    case AnswerMode::AtOnce:
        // Runs with no lock held, because settling may run continuations that record or answer on
        // this same recorder. A task settled here is already finished when the service call
        // returns it.
        settle();
        return;
    case AnswerMode::Late:
    {
        std::lock_guard lock(mutex);
        late.push_back(std::move(settle));
        return;
    }
    case AnswerMode::Never:
        // The closure is dropped unrun, so a task waiting on it stays pending and a callback is
        // never called.
        return;
    case AnswerMode::Worker:
    {
        std::lock_guard lock(mutex);
        // The thread may start before this function returns; if it records at once, it merely
        // waits for the mutex.
        workers.emplace_back(std::move(settle));
        return;
    }
    }
}

void CallRecorder::ReleaseLate()
{
    std::vector<std::function<void()>> held;
    {
        std::lock_guard lock(mutex);
        // Takes the whole list under the lock and settles outside it. A late answer queued by one
        // of these settlements lands in the emptied list and waits for the next release: if one of
        // two held answers queues another, LateCount is 1 afterwards.
        held.swap(late);
    }
    for (auto& settle : held)
    {
        settle();
    }
}

void CallRecorder::ReleaseLateOnWorker()
{
    std::vector<std::function<void()>> held;
    {
        std::lock_guard lock(mutex);
        held.swap(late);
    }
    std::lock_guard lock(mutex);
    // One thread settles the whole batch, which keeps the answers in order. The function returns
    // without waiting, so a test calls JoinWorkers before it checks the results.
    workers.emplace_back(
        [held = std::move(held)]() mutable
        {
            for (auto& settle : held)
            {
                settle();
            }
        });
}

std::size_t CallRecorder::LateCount() const
{
    std::lock_guard lock(mutex);
    return late.size();
}

void CallRecorder::JoinWorkers()
{
    std::vector<std::thread> running;
    {
        std::lock_guard lock(mutex);
        // The threads are moved out so that the joins happen without the lock; a worker blocked in
        // Record could otherwise never finish. A second call finds the list empty and does
        // nothing. It must not be called from a worker, which would be joining itself.
        running.swap(workers);
    }
    for (auto& worker : running)
    {
        worker.join();
    }
}

void FakeHelperClass::SetReply(const std::string& method, struct Reply reply)
{
    std::lock_guard lock(mutex);
    // Replaces the earlier reply as a whole, so setting a text also removes a failure set before.
    replies[method] = std::move(reply);
}

// Shared path of Call and CallText. The call is recorded before the reply is looked up, so calls
// that end in an exception are counted too. A method with no reply set answers with an empty text.
std::string FakeHelperClass::Respond(const std::string& method, const Platform::HelperArguments& arguments)
{
    recorder.Record(method, ArgumentTexts(arguments));
    struct Reply reply;
    {
        std::lock_guard lock(mutex);
        const auto found = replies.find(method);
        if (found != replies.end())
        {
            // Copied under the lock, so SetReply on another thread cannot change it while it is
            // being used below.
            reply = found->second;
        }
    }
    // A failure wins over a text when a reply has both.
    if (reply.failure)
    {
        throw Platform::HelperError(*reply.failure);
    }
    return reply.text;
}

void FakeHelperClass::Call(const std::string& method, const Platform::HelperArguments& arguments)
{
    // The text is discarded, but a configured failure still throws to the caller.
    Respond(method, arguments);
}

std::string FakeHelperClass::CallText(const std::string& method, const Platform::HelperArguments& arguments)
{
    return Respond(method, arguments);
}

std::shared_ptr<FakeHelperClass> FakeHelperRuntime::AddClass(const std::string& name)
{
    auto helper = std::make_shared<FakeHelperClass>(name);
    helper->SetReply("Validate", {"ok", std::nullopt});
    // Adding a name again puts a new helper in its place; pointers to the old one stay valid, but
    // FindClass no longer returns it. The map has no lock, so add classes before other threads
    // look them up.
    classes[name] = helper;
    return helper;
}

std::shared_ptr<Platform::HelperClass> FakeHelperRuntime::FindClass(const std::string& name)
{
    // Recorded before the lookup, so a failed search appears in the log as well.
    recorder.Record("FindClass", {name});
    const auto found = classes.find(name);
    if (found == classes.end())
    {
        throw Platform::HelperError("ClassNotFoundException: " + name);
    }
    return found->second;
}

std::optional<Platform::HelperObject> FakeHelperRuntime::CurrentActivity()
{
    recorder.Record("CurrentActivity");
    return activity;
}

std::optional<Platform::HelperObject> FakeHelperRuntime::ApplicationContext(Platform::HelperObject)
{
    recorder.Record("ApplicationContext");
    return context;
}

std::string FakeHelperRuntime::PackageName(Platform::HelperObject)
{
    return packageName;
}

Platform::PlatformKind FakeRuntimeFacts::Platform()
{
    return platform;
}

Platform::NetworkReachability FakeRuntimeFacts::Reachability()
{
    return reachability;
}

bool FakeRuntimeFacts::RequestAdvertisingId(AdvertisingIdAnswer answer)
{
    recorder.Record("RequestAdvertisingId");
    // The id is copied now, so changing advertisingId later does not alter an answer already held
    // back.
    const std::string id = advertisingId;
    recorder.Answer(advertisingMode, [answer, id] { answer(id, true, ""); });
    // Says the request was accepted, even in mode Never, where the answer does not come.
    return true;
}

Platform::Task<Platform::DependencyStatus> FakeAppServices::CheckAndFixDependencies()
{
    recorder.Record("CheckAndFixDependencies");
    Platform::TaskSource<Platform::DependencyStatus> source;
    const auto answer = result;
    // The closure keeps its own copy of the source because a late or worker answer runs after this
    // function has returned.
    recorder.Answer(mode, [source, answer]() mutable { source.SetResult(answer); });
    return source.task();
}

void FakeAnalytics::SetCollectionEnabled(bool enabled)
{
    recorder.Record("SetCollectionEnabled", {enabled ? "true" : "false"});
}

// Keeps the event twice: as text in the recorder, for example "level_up", "level=3", and with its
// typed parameters in events.
void FakeAnalytics::LogEvent(const std::string& name, const Platform::AnalyticsParameters& parameters)
{
    std::vector<std::string> arguments{name};
    for (const auto& [key, value] : parameters)
    {
        arguments.push_back(key + "=" + ValueText(value));
    }
    recorder.Record("LogEvent", std::move(arguments));
    std::lock_guard lock(mutex);
    events.push_back({name, parameters});
}

void FakeAnalytics::SetUserProperty(const std::string& name, const std::string& value)
{
    recorder.Record("SetUserProperty", {name, value});
}

void FakeAnalytics::SetCurrentScreen(const std::string& screenName, const std::string& screenClass)
{
    recorder.Record("SetCurrentScreen", {screenName, screenClass});
    std::lock_guard lock(mutex);
    screens.emplace_back(screenName, screenClass);
}

std::vector<FakeAnalytics::Event> FakeAnalytics::Events() const
{
    std::lock_guard lock(mutex);
    return events;
}

std::vector<std::string> FakeAnalytics::EventNames() const
{
    std::vector<std::string> names;
    // Goes through the copy from Events, which does the locking; holding the mutex here as well
    // would deadlock.
    for (const Event& event : Events())
    {
        names.push_back(event.name);
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> FakeAnalytics::Screens() const
{
    std::lock_guard lock(mutex);
    return screens;
}

void FakeAnalytics::Clear()
{
    std::lock_guard lock(mutex);
    // Only the typed lists are emptied. The recorder keeps its calls, so its count of "LogEvent"
    // goes on from where it was.
    events.clear();
    screens.clear();
}

Platform::Task<> FakeMessaging::Answer()
{
    Platform::TaskSource<> source;
    // Copied at the call, so each task ends by the failures set at that moment, even if the test
    // changes them before a release.
    const auto ends = failures;
    recorder.Answer(mode,
                    [source, ends]() mutable
                    {
                        if (ends.empty())
                        {
                            source.SetResult(std::monostate{});
                        }
                        else
                        {
                            source.SetFaulted(ends);
                        }
                    });
    return source.task();
}

Platform::Task<> FakeMessaging::Subscribe(const std::string& topic)
{
    recorder.Record("Subscribe", {topic});
    return Answer();
}

Platform::Task<> FakeMessaging::Unsubscribe(const std::string& topic)
{
    recorder.Record("Unsubscribe", {topic});
    return Answer();
}

Platform::Task<> FakeMessaging::RequestPermission()
{
    recorder.Record("RequestPermission");
    return Answer();
}

void FakeMessaging::RaiseTokenOnWorker(const std::string& token)
{
    // Joined at once, so the handlers have returned when this does. A handler that waits for the
    // calling thread would hang the test.
    std::thread([this, token] { TokenReceived.Raise(token); }).join();
}

void FakeMessaging::RaiseMessageOnWorker(std::shared_ptr<const Platform::RemoteMessage> message)
{
    std::thread([this, message] { MessageReceived.Raise(message); }).join();
}

Platform::Task<> FakeRemoteConfig::SetDefaults(const std::map<std::string, Platform::ConfigDefault>& defaults)
{
    std::vector<std::string> keys;
    for (const auto& entry : defaults)
    {
        keys.push_back(entry.first);
    }
    // Only the keys are recorded. The defaults are not stored, so Keys and Value do not show them.
    recorder.Record("SetDefaults", keys);
    return Platform::Task<>::FromResult(std::monostate{});
}

Platform::Task<> FakeRemoteConfig::Fetch(std::chrono::hours cacheExpiration)
{
    // The expiration is recorded in whole hours, so 12 hours becomes "12".
    recorder.Record("Fetch", {std::to_string(cacheExpiration.count())});
    Platform::TaskSource<> source;
    // Only the end of the task is decided here; the values stay as they are until Activate.
    const FetchEnd end = fetchEnd;
    recorder.Answer(fetchMode,
                    [source, end]() mutable
                    {
                        if (end == FetchEnd::Completed)
                        {
                            source.SetResult(std::monostate{});
                        }
                        else if (end == FetchEnd::Canceled)
                        {
                            source.SetCanceled();
                        }
                        else
                        {
                            source.SetFaulted({{"fetch failed", std::nullopt, {}}});
                        }
                    });
    return source.task();
}

Platform::Task<bool> FakeRemoteConfig::Activate()
{
    recorder.Record("Activate");
    std::lock_guard lock(mutex);
    // The result tells whether the values differ. With fetched {a: 1} and nothing active, the
    // first call gives true and a second gives false. The whole map is replaced, so a key missing
    // from fetched disappears from active.
    const bool changed = active != fetched;
    active = fetched;
    return Platform::Task<bool>::FromResult(changed);
}

Platform::FetchInfo FakeRemoteConfig::Info()
{
    return info;
}

std::vector<std::string> FakeRemoteConfig::Keys()
{
    std::lock_guard lock(mutex);
    std::vector<std::string> keys;
    for (const auto& entry : active)
    {
        keys.push_back(entry.first);
    }
    return keys;
}

std::optional<std::string> FakeRemoteConfig::Value(const std::string& key)
{
    std::lock_guard lock(mutex);
    const auto found = active.find(key);
    if (found == active.end())
    {
        return std::nullopt;
    }
    return found->second;
}

void FakeRemoteConfig::SetFetched(std::map<std::string, std::string> values)
{
    std::lock_guard lock(mutex);
    fetched = std::move(values);
}

void FakeRemoteConfig::SetActive(std::map<std::string, std::string> values)
{
    std::lock_guard lock(mutex);
    active = std::move(values);
}

void FakeFilePicker::Show(const Platform::PickRequest& request)
{
    recorder.Record("Show", {request.title, request.fileType, request.copyToLocal ? "true" : "false",
                             request.copyFileName});
}

void FakeFilePicker::SetCallbackObject(const std::string& objectName)
{
    recorder.Record("SetCallbackObject", {objectName});
    // Kept because Complete and Fail send to this object; it must be set before either is used.
    callbackObject = objectName;
}

void FakeFilePicker::SetCallbackMethodSuccess(const std::string& method)
{
    recorder.Record("SetCallbackMethodSuccess", {method});
}

void FakeFilePicker::SetCallbackMethodFailure(const std::string& method)
{
    recorder.Record("SetCallbackMethodFailure", {method});
}

void FakeFilePicker::Complete(const std::string& path)
{
    // The message name is fixed; the names given to the callback method setters are only recorded.
    Platform::SceneMessages::Send(callbackObject, "OnPickerComplete", path);
}

void FakeFilePicker::Fail(const std::string& text)
{
    Platform::SceneMessages::Send(callbackObject, "OnPickerFailure", text);
}

void FakeAttribution::SetDebug(bool debug)
{
    recorder.Record("SetDebug", {debug ? "true" : "false"});
}

void FakeAttribution::SetAppId(const std::string& appId)
{
    recorder.Record("SetAppId", {appId});
}

void FakeAttribution::Start(const std::string& devKey, const std::string& callbackObject)
{
    recorder.Record("Start", {devKey, callbackObject});
}

void FakeAttribution::SendEvent(const std::string& name, const Values& values)
{
    std::vector<std::string> arguments{name};
    for (const auto& [key, value] : values)
    {
        arguments.push_back(key + "=" + value);
    }
    recorder.Record("SendEvent", std::move(arguments));
}

Platform::Task<> FakeSocial::Initialize(const std::string& appId)
{
    recorder.Record("Initialize", {appId});
    Platform::TaskSource<> source;
    recorder.Answer(mode,
                    [this, source]() mutable
                    {
                        // Set before the task completes, so a continuation that asks IsInitialized
                        // already sees true. Until a late answer is released it stays false.
                        initialized = true;
                        source.SetResult(std::monostate{});
                    });
    return source.task();
}

void FakeSocial::ActivateApp()
{
    recorder.Record("ActivateApp");
}

void FakeSocial::SetAutoLogAppEvents(bool enabled)
{
    recorder.Record("SetAutoLogAppEvents", {enabled ? "true" : "false"});
}

void FakeSocial::SetAdvertiserIdCollection(bool enabled)
{
    recorder.Record("SetAdvertiserIdCollection", {enabled ? "true" : "false"});
}

FakeServices::FakeServices()
{
    // The ad, engine-analytics and games members stay as they are bound.
    const Platform::ServiceSet now = Platform::Services::Current();
    // The values are matched by position, so their order has to follow the fields of ServiceSet.
    Platform::Services::Bind({helpers, facts, app, analytics, messaging, remoteConfig, picker, attribution,
                              social, now.ads, now.engineAnalytics, now.games});
}

FakeServices::~FakeServices()
{
    // Read again here and not remembered from the constructor, so ad, engine-analytics or games
    // services bound in the meantime are kept.
    const Platform::ServiceSet now = Platform::Services::Current();
    // The members not filled in below stay at their defaults; whatever was bound for them before
    // this object existed is not restored.
    Platform::ServiceSet set;
    set.ads = now.ads;
    set.engineAnalytics = now.engineAnalytics;
    set.games = now.games;
    Platform::Services::Bind(std::move(set));
}

} // namespace TestSupport

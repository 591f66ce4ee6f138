// FirebaseHelper: the status model, the dependency check, the
// initialisation, the fetch, the remote values and the messaging handlers.
#include "data/FileExtend.h"
#include "foundation/DebugMode.h"
#include "platform/core/Log.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/scene/Time.h"
#include "platform/services/Services.h"
#include "services/FirebaseHelper.h"
#include "ui/UIToast.h"

#include <charconv>
#include <cstdio>
#include <ctime>

// Gives the text used in the log lines. Each name is spelled exactly as its enumerator, and the
// switch has no default branch, so a compiler can warn when a new status is added without a name.
std::string FirebaseStatusName(FirebaseStatus status)
{
    switch (status)
    {
    case FirebaseStatus::UnAvailable:
        return "UnAvailable";
    case FirebaseStatus::Checking:
        return "Checking";
    case FirebaseStatus::Available:
        return "Available";
    case FirebaseStatus::Initialing:
        return "Initialing";
    case FirebaseStatus::Initialized:
        return "Initialized";
    case FirebaseStatus::Getting:
        return "Getting";
    case FirebaseStatus::Completed:
        return "Completed";
    case FirebaseStatus::Faulted:
        return "Faulted";
    case FirebaseStatus::Canceled:
        return "Canceled";
    case FirebaseStatus::TimeOut:
        return "TimeOut";
    case FirebaseStatus::NoInternet:
        return "NoInternet";
    case FirebaseStatus::UnkownError:
        return "UnkownError";
    }
    // A value outside the enumerators, possible after a cast from a number, is shown as that
    // number: 42 gives "42".
    return std::to_string(static_cast<int>(status));
}

namespace
{

// Dependency results are kept as plain integers, and this is the one value that lets
// initialisation and fetching go ahead.
constexpr std::int32_t kAvailable = 0;
// DependencyStatus gives this when no instance exists, so that every comparison with kAvailable
// fails.
constexpr std::int32_t kUnavailableOther = 7;
// What the integer and float getters give for an absent or unreadable value. An integer stored
// remotely as -9999 looks the same to the caller.
constexpr std::int32_t kMissingValue = -9999;

// The fetch's one answer (see the header).
enum class FetchState : int
{
    // A fetch moves from Pending to Delivering to Done, or from Pending to TimedOut. Both ways out
    // of Pending use an atomic exchange, so just one of them can win.
    Pending,
    // The result has been claimed but its callback has not yet returned.
    Delivering,
    Done,
    TimedOut,
};

// All status answers in this code go through here, since calling an empty std::function would
// throw.
void Report(const FirebaseStatusCallback& callback, FirebaseStatus value)
{
    if (callback)
    {
        callback(value);
    }
}

// Used for elapsed times in the log: 2.34 becomes "2.3".
std::string OneDecimal(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(value));
    return text;
}

std::string StatusText()
{
    return FirebaseStatusName(FirebaseHelper::Status());
}

std::string DependencyText(std::int32_t value)
{
    return Platform::DependencyStatusName(static_cast<Platform::DependencyStatus>(value));
}

// A text of outside origin made safe for one log line.
std::string LogSafe(const std::string& text)
{
    // Control bytes, line breaks included, become spaces so that a text cannot start a log line of
    // its own. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
    std::string safe;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        safe.push_back(byte < 0x20 || byte == 0x7F ? ' ' : c);
        // The length is tested after each byte is added, so the result holds at most 256 bytes of
        // text plus the three dots.
        if (safe.size() >= 256)
        {
            safe += "...";
            break;
        }
    }
    return safe;
}

// A remote value for the log: an address is shown as downloads show it.
std::string LogValue(const std::string& value)
{
    // Any value containing "://" counts as an address, wherever the mark stands in it.
    if (value.find("://") != std::string::npos)
    {
        return FileExtend::HideUrl(value);
    }
    return LogSafe(value);
}

// Formats in UTC, whatever the device's time zone. gmtime_r fills a local structure, so calls on
// different threads do not share a buffer.
std::string TimeText(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// One pause of a polling loop: waitTime when it is set, otherwise a single frame. DoCheckStatus
// and DoFetchRemoteData both wait through it.
Platform::Routine Wait()
{
    if (FirebaseHelper::waitTime)
    {
        co_await Platform::WaitForSeconds(*FirebaseHelper::waitTime);
    }
    else
    {
        co_await Platform::NextFrame();
    }
}

// The ids of the registered messaging handlers. They outlive a single call so that a repeated
// InitializeFirebase can remove the old handlers before adding new ones.
Platform::EventId tokenHandler = 0;
Platform::EventId messageHandler = 0;

} // namespace

void FirebaseHelper::OnCreate()
{
    try
    {
        FirebaseHelper* none = nullptr;
        // The first instance created is registered. The exchange succeeds only while the pointer
        // is null, so a later instance leaves the first in place.
        instance.compare_exchange_strong(none, this);
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error(std::string("[FirebaseHelper] Exception: ") + error.what());
    }
}

void FirebaseHelper::OnDestroy()
{
    // The exchange clears the pointer only if it still names this object, so destroying an
    // unregistered instance does not disconnect the registered one.
    FirebaseHelper* self = this;
    instance.compare_exchange_strong(self, nullptr);
}

FirebaseStatus FirebaseHelper::Status()
{
    // The pointer is loaded once into a local, so the null test and the access use the same value.
    // Without an instance the status reads as Faulted.
    FirebaseHelper* helper = instance.load();
    return helper != nullptr ? helper->status.load() : FirebaseStatus::Faulted;
}

void FirebaseHelper::SetStatus(FirebaseStatus value)
{
    // Without an instance the value is dropped, which lets a task finishing after OnDestroy call
    // this with no check of its own.
    if (FirebaseHelper* helper = instance.load())
    {
        helper->status.store(value);
    }
}

std::int32_t FirebaseHelper::DependencyStatus()
{
    FirebaseHelper* helper = instance.load();
    // The raw value last stored by the dependency check. It is separate from the status, which
    // moves on through initialisation while this stays.
    return helper != nullptr ? helper->dependencyStatus.load() : kUnavailableOther;
}

void FirebaseHelper::SetDependencyStatus(std::int32_t value)
{
    if (FirebaseHelper* helper = instance.load())
    {
        helper->dependencyStatus.store(value);
    }
}

// Decides whether the dependency wait logs its progress and whether a fetch ignores the cache age.
bool FirebaseHelper::isDebugMode()
{
    return DebugMode::IsDebugMode();
}

bool FirebaseHelper::IsConnected()
{
    // Tells only that the platform sees some network, not that a server answers, so a fetch can
    // still fail after this gives true.
    return Platform::Services::facts()->Reachability() != Platform::NetworkReachability::None;
}

// Runs the dependency check, polls until it answers or timeOut is reached, then hands over to
// InitializeFirebase, which makes the final report. The caller's callback is not given to the
// check itself, so it does not hear the intermediate Available.
Platform::Routine FirebaseHelper::DoCheckStatus(FirebaseStatusCallback status, bool initRemote, float timeOut)
{
    Platform::Log::Info("[Firebase] DoCheckStatus");
    if (instance.load() == nullptr)
    {
        Report(status, FirebaseStatus::Faulted);
        Platform::Log::Error("[Firebase] NULL");
        co_return;
    }
    // With the dependencies already available there is nothing to wait for. With a check still
    // running, InitializeFirebase finds them not yet available and reports Checking at once.
    if (DependencyStatus() == kAvailable || Status() == FirebaseStatus::Checking)
    {
        Platform::Log::Info("[Firebase] DoCheckStatus: " + StatusText());
        InitializeFirebase(status, initRemote);
        co_return;
    }
    float elapsed = 0.0f;
    // The check sets Checking before it returns, so the loop below has something to wait on. The
    // callback then stores the outcome, and that ends the loop.
    CheckAndFixDependencies([](FirebaseStatus reported) { SetStatus(reported); });
    while (Status() == FirebaseStatus::Checking && elapsed < timeOut)
    {
        if (isDebugMode())
        {
            Platform::Log::Error("[Firebase] DoCheckStatus: " + StatusText() + " " + OneDecimal(elapsed));
        }
        elapsed += Platform::Time::frameTime();
        co_await StartRoutine(Wait());
    }
    // Called whatever ended the loop, because its guard sorts the cases: after success it
    // initialises, after a failure it reports Faulted, and after a time-out it reports Checking.
    InitializeFirebase(status, initRemote);
}

// Starts the platform's dependency check and returns without waiting. The method itself sets only
// Checking; the outcome reaches the stored status through the callback, which is why DoCheckStatus
// passes one that calls SetStatus.
void FirebaseHelper::CheckAndFixDependencies(FirebaseStatusCallback status)
{
    Platform::Log::Info("[Firebase] CheckAndFixDependencies");
    if (instance.load() == nullptr)
    {
        Report(status, FirebaseStatus::Faulted);
        Platform::Log::Error("[Firebase] NULL");
        return;
    }
    // A finished or running check is not started again; the caller gets the present status
    // instead.
    if (DependencyStatus() == kAvailable || Status() == FirebaseStatus::Checking)
    {
        Report(status, Status());
        Platform::Log::Info("[Firebase] CheckDependencies again: " + DependencyText(DependencyStatus()));
        return;
    }
    // Set before the task starts, so a second call meets the guard above, and a task that
    // completes at once has its outcome stored after Checking rather than overwritten by it.
    SetStatus(FirebaseStatus::Checking);
    Platform::Log::Info("[Firebase] CheckDependencies Start: " + DependencyText(DependencyStatus()));
    try
    {
        Platform::Services::app()->CheckAndFixDependencies().ContinueWith(
            [status](const Platform::Task<Platform::DependencyStatus>& task)
            {
                const auto result = task.Result();
                // No result means the task ended without an answer. The stored dependency value
                // then stays as it was, and a later call can try again.
                if (!result)
                {
                    Platform::Log::Error("[Firebase] CheckDependencies: " +
                                         DependencyText(DependencyStatus()));
                    Report(status, FirebaseStatus::Faulted);
                    return;
                }
                const auto value = static_cast<std::int32_t>(*result);
                // Stored before the status is reported. DoCheckStatus resumes as soon as the
                // status leaves Checking, and InitializeFirebase then reads this value, so the
                // reverse order could make it refuse a good result.
                SetDependencyStatus(value);
                if (value == kAvailable)
                {
                    Platform::Log::Info("[Firebase] CheckDependencies: " + DependencyText(value));
                    Report(status, FirebaseStatus::Available);
                    return;
                }
                Platform::Log::Error("[Firebase] CheckDependencies: " + DependencyText(value));
                const std::string name = DependencyText(value);
                // The continuation may run off the main thread, so the toast is queued for it. The
                // name is captured by value because this scope has ended by the time the toast is
                // shown.
                Platform::MainThreadDispatcher::Enqueue(
                    [name] { UIToast::ShowError("Could not resolve all Firebase dependencies: " + name); });
                Report(status, FirebaseStatus::Faulted);
            });
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error(std::string("[Firebase] CheckDependencies: ") + error.what());
        Report(status, FirebaseStatus::Faulted);
    }
}

// Turns on analytics, messaging and, when asked, the remote defaults, moving the status from
// Initialing to Initialized. It needs a successful dependency check first and reports to the
// callback on each path.
void FirebaseHelper::InitializeFirebase(FirebaseStatusCallback status, bool initRemote)
{
    Platform::Log::Info("[Firebase] Init");
    if (instance.load() == nullptr)
    {
        Report(status, FirebaseStatus::Faulted);
        Platform::Log::Error("[Firebase] NULL");
        return;
    }
    // Initialisation runs only with the dependencies available and when it is neither done nor
    // under way. A status of UnkownError passes, so a failed attempt can be repeated.
    if (DependencyStatus() != kAvailable || Status() == FirebaseStatus::Initialized ||
        Status() == FirebaseStatus::Initialing)
    {
        Platform::Log::Info("[Firebase] Initialize again " + StatusText());
        Report(status, Status());
        return;
    }
    try
    {
        SetStatus(FirebaseStatus::Initialing);
        Platform::Log::Info("[Firebase] Initialize " + StatusText());
        // Analytics, messaging and the remote defaults each have their own try block, so a failure
        // in one is logged and the others still start. The status becomes Initialized even then.
        try
        {
            Platform::Services::analytics()->SetCollectionEnabled(true);
            Platform::Log::Info("[Firebase] Analytics Initialized");
        }
        catch (const std::exception& error)
        {
            Platform::Log::Error(std::string("[Firebase] Analytics Initialized ") + error.what());
        }
        try
        {
            const auto messaging = Platform::Services::messaging();
            // The previous handlers go first; otherwise a second initialisation would have each
            // token and message handled twice.
            messaging->TokenReceived.Remove(tokenHandler);
            messaging->MessageReceived.Remove(messageHandler);
            tokenHandler = messaging->TokenReceived.Add(&FirebaseHelper::OnTokenReceived);
            messageHandler = messaging->MessageReceived.Add(&FirebaseHelper::OnMessageReceived);
            // The subscription and the permission request are not waited for. Their outcome is
            // only logged, so Initialized can be reported while both are still running.
            messaging->Subscribe(topic).ContinueWith(
                [](const Platform::Task<>& task) { LogTaskCompletion(task, "[Firebase] SubscribeAsync"); });
            messaging->RequestPermission().ContinueWith(
                [](const Platform::Task<>& task)
                { LogTaskCompletion(task, "[Firebase] RequestPermissionAsync"); });
            Platform::Log::Info("[Firebase] Messaging Initialized");
        }
        catch (const std::exception& error)
        {
            Platform::Log::Error(std::string("[Firebase] Messaging Initialized ") + error.what());
        }
        if (initRemote)
        {
            try
            {
                // The defaults are what the value getters can give before a fetch has been
                // activated. An empty set is logged as an error but does not stop initialisation.
                if (!defaultRemoteConfig.empty())
                {
                    Platform::Services::remoteConfig()->SetDefaults(defaultRemoteConfig);
                    Platform::Log::Info("[Firebase] RemoteConfig Initialized");
                }
                else
                {
                    Platform::Log::Error(
                        "defaultRemoteConfig NULL or EMPTY! Please set defaultRemoteConfig befor call Init");
                }
            }
            catch (const std::exception& error)
            {
                Platform::Log::Error(std::string("[Firebase] RemoteConfig Initialized ") + error.what());
            }
        }
        // Stored before the report, so a callback that starts a fetch straight away passes the
        // Initialized test in FetchAsync.
        SetStatus(FirebaseStatus::Initialized);
        Platform::Log::Info("[Firebase] Status " + StatusText());
        Report(status, Status());
    }
    catch (const std::exception& error)
    {
        // The inner blocks handle their own failures, so this is for what escapes them, an
        // exception thrown by the callback included.
        SetStatus(FirebaseStatus::UnkownError);
        Platform::Log::Error("[Firebase] Initialize " + StatusText() + "\n" + error.what());
        Report(status, Status());
    }
}

// Waits for FetchAsync up to timeOut and sees that the caller gets one answer at most. The
// continuation and this routine compete for the shared state, and the winner makes the report.
Platform::Routine FirebaseHelper::DoFetchRemoteData(FirebaseStatusCallback status, int cacheExpirationHours,
                                                    float timeOut)
{
    Platform::Log::Info("[Firebase] DoFetchRemoteData");
    // A missing network is answered with Faulted at once, with no request made and no time-out to
    // sit through.
    if (instance.load() == nullptr || !IsConnected())
    {
        Report(status, FirebaseStatus::Faulted);
        Platform::Log::Error("[Firebase] NULL");
        co_return;
    }
    // Shared ownership is needed because the fetch may finish after this routine has ended on a
    // time-out, and its callback still has to read the state.
    const auto state = std::make_shared<std::atomic<FetchState>>(FetchState::Pending);
    float elapsed = 0.0f;
    FetchAsync(
        [state, status](FirebaseStatus result)
        {
            // A failed exchange writes the current state into this variable, so each attempt
            // starts with a fresh Pending.
            FetchState expected = FetchState::Pending;
            // A result after the time-out (or a second one) is dropped.
            if (!state->compare_exchange_strong(expected, FetchState::Delivering))
            {
                return;
            }
            Report(status, result);
            // Done is set only after the callback has returned, so the routine does not end while
            // the caller is still handling the result.
            state->store(FetchState::Done);
        },
        cacheExpirationHours);
    // FetchAsync can report before it returns, for example UnAvailable. The state is then already
    // Done and the loop does not wait at all.
    while (elapsed < timeOut && state->load() != FetchState::Done)
    {
        elapsed += Platform::Time::frameTime();
        co_await StartRoutine(Wait());
    }
    FetchState expected = FetchState::Pending;
    // Succeeds only if no result has claimed the state. With a timeOut of 10, a result at 9.9 is
    // delivered, while one arriving after this exchange finds TimedOut and is dropped.
    if (state->compare_exchange_strong(expected, FetchState::TimedOut))
    {
        Report(status, FirebaseStatus::TimeOut);
        Platform::Log::Error("[Firebase] DoFetchRemoteData TimeOut " + OneDecimal(elapsed));
        co_return;
    }
    // A delivery under way at the deadline is the answer: wait it out.
    while (state->load() != FetchState::Done)
    {
        // Waits frame by frame, without waitTime, since only the return of a running callback is
        // outstanding.
        co_await Platform::NextFrame();
    }
}

// Starts the fetch and reports its outcome from the continuation, or UnAvailable at once when
// initialisation has not finished. It has no time limit; DoFetchRemoteData adds that.
void FirebaseHelper::FetchAsync(FirebaseStatusCallback callback, int cacheExpirationHours)
{
    if (DependencyStatus() != kAvailable || Status() != FirebaseStatus::Initialized)
    {
        Report(callback, FirebaseStatus::UnAvailable);
        return;
    }
    // In debug mode the cache age is 0, so stored values count as expired and changes on the
    // server show up at the next fetch. Otherwise the caller's hours apply: with 12, data fetched
    // 3 hours ago is reused.
    const int hours = isDebugMode() ? 0 : cacheExpirationHours;
    const auto config = Platform::Services::remoteConfig();
    config->Fetch(std::chrono::hours(hours))
        .ContinueWith(
            [callback, config](const Platform::Task<>& task)
            {
                try
                {
                    // The task's own end is tested first, because the fetch information read
                    // further down describes a result only if the task was neither canceled nor
                    // faulted.
                    if (task.IsCanceled())
                    {
                        Platform::Log::Error("Fetch canceled.");
                        Report(callback, FirebaseStatus::Canceled);
                        return;
                    }
                    if (task.IsFaulted())
                    {
                        Platform::Log::Error("Fetch encountered an error.");
                        Report(callback, FirebaseStatus::Faulted);
                        return;
                    }
                    if (task.IsCompleted())
                    {
                        Platform::Log::Info("Fetch completed successfully!");
                    }
                    // Copied once, so the status, the reason and the times used below belong to
                    // the same moment.
                    const Platform::FetchInfo info = config->Info();
                    switch (info.lastFetchStatus)
                    {
                    case Platform::FetchStatus::Success:
                        // Fetched values are not visible to the getters until they are activated,
                        // so Completed is reported from this second continuation and not earlier.
                        config->Activate().ContinueWith(
                            [callback, config, info](const Platform::Task<bool>&)
                            {
                                Platform::Log::Info("[Firebase] DoFetchRemoteData Remote data loaded and "
                                                    "ready (last fetch time " +
                                                    TimeText(info.fetchTime) + ").");
                                std::string all = "[Firebase] DoFetchRemoteData";
                                for (const std::string& key : config->Keys())
                                {
                                    // Keys and values come from the server, so both are cleaned
                                    // for the log, and a key without a value is shown with an
                                    // empty text.
                                    all += "\n" + LogSafe(key) + ": " +
                                           LogValue(config->Value(key).value_or(""));
                                }
                                Platform::Log::Info(all);
                                Report(callback, FirebaseStatus::Completed);
                            });
                        return;
                    case Platform::FetchStatus::Failure:
                        // Throttling is reported as TimeOut, the same code as a missed deadline.
                        // Only the log tells the two apart and names the time until which requests
                        // are refused.
                        if (info.lastFetchFailureReason == Platform::FetchFailureReason::Throttled)
                        {
                            Platform::Log::Error("[Firebase] DoFetchRemoteData Fetch throttled until " +
                                                 TimeText(info.throttledEndTime));
                            Report(callback, FirebaseStatus::TimeOut);
                        }
                        else if (info.lastFetchFailureReason == Platform::FetchFailureReason::Error)
                        {
                            Platform::Log::Error(
                                "[Firebase] DoFetchRemoteData Fetch failed for unknown reason");
                            Report(callback, FirebaseStatus::UnkownError);
                        }
                        return;
                    // Another fetch is still running; the caller gets Getting and no new values.
                    case Platform::FetchStatus::Pending:
                        Platform::Log::Error("[Firebase] DoFetchRemoteData Latest Fetch call still pending.");
                        Report(callback, FirebaseStatus::Getting);
                        return;
                    }
                }
                catch (const std::exception& error)
                {
                    Platform::Log::Error(std::string("[Firebase] DoFetchRemoteData Exception: ") +
                                         error.what());
                    Report(callback, FirebaseStatus::UnkownError);
                }
            });
}

// The entry for callers that are not routines themselves. It starts DoFetchRemoteData on the
// registered instance and returns at once, so the answer comes only through the callback.
void FirebaseHelper::FetchRemoteData(FirebaseStatusCallback status, int cacheExpirationHours, float timeOut)
{
    FirebaseHelper* helper = instance.load();
    // Tested here as well as in the routine, because without an instance there is nothing to start
    // the routine on.
    if (helper == nullptr || !IsConnected())
    {
        Report(status, FirebaseStatus::Faulted);
        Platform::Log::Error("[Firebase] NULL");
        return;
    }
    helper->StartRoutine(helper->DoFetchRemoteData(std::move(status), cacheExpirationHours, timeOut));
}

namespace
{

// The shared lookup behind the four getters. With no keys at all, meaning neither defaults nor
// fetched values are present, it gives none without asking for the key.
std::optional<std::string> RemoteValue(const std::string& key)
{
    const auto config = Platform::Services::remoteConfig();
    if (config->Keys().empty())
    {
        return std::nullopt;
    }
    return config->Value(key);
}

// Digits with at most one decimal point, and at least one digit.
bool PlainDecimal(const std::string& text)
{
    bool digit = false;
    bool point = false;
    for (const char c : text)
    {
        if (c >= '0' && c <= '9')
        {
            digit = true;
        }
        else if (c == '.' && !point)
        {
            point = true;
        }
        else
        {
            return false;
        }
    }
    return digit;
}

} // namespace

std::string FirebaseHelper::RemoteGetValueString(const std::string& key)
{
    // A missing key and a key with an empty value both give an empty text; RemoteGetValueArray can
    // tell them apart.
    return RemoteValue(key).value_or("");
}

std::int32_t FirebaseHelper::RemoteGetValueInt(const std::string& key)
{
    const auto value = RemoteValue(key);
    if (!value)
    {
        return kMissingValue;
    }
    std::int64_t whole = 0;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, whole);
    // The whole text must be a number that fits 64 bits. "12" is read, while "12a", " 12", "+12"
    // and an empty text give kMissingValue.
    if (error != std::errc() || stop != end)
    {
        return kMissingValue;
    }
    // Cut to 32 bits, modular as the language defines it.
    return static_cast<std::int32_t>(whole);
}

// Accepts only unsigned plain decimals, so a real value cannot be mistaken for the negative
// kMissingValue. Parsing with from_chars does not depend on the locale: the point is the decimal
// mark on all devices.
float FirebaseHelper::RemoteGetValueFloat(const std::string& key)
{
    const auto value = RemoteValue(key);
    if (!value || !PlainDecimal(*value))
    {
        return static_cast<float>(kMissingValue);
    }
    float parsed = 0.0f;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, parsed);
    // Still needed after PlainDecimal, because a long row of digits can exceed the range of a
    // float.
    if (error != std::errc() || stop != end)
    {
        return static_cast<float>(kMissingValue);
    }
    char shown[32];
    // Writes the shortest text that reads back as the same float, so the log shows what was parsed
    // next to the text received. The buffer is not null-terminated, hence the string built from
    // its end pointer.
    const auto written = std::to_chars(shown, shown + sizeof(shown), parsed);
    Platform::Log::Info("-------> Firebase Remote: " + key + "   " + *value + "  |  " +
                        std::string(shown, written.ptr));
    return parsed;
}

std::optional<std::vector<std::uint8_t>> FirebaseHelper::RemoteGetValueArray(const std::string& key)
{
    const auto value = RemoteValue(key);
    if (!value)
    {
        return std::nullopt;
    }
    // Copies the bytes of the text as they are, with no decoding. An empty value gives an empty
    // vector, a missing one gives none.
    return std::vector<std::uint8_t>(value->begin(), value->end());
}

// Joins the same topic that InitializeFirebase subscribes to, for use after an Unsubscribe. It
// needs an instance and a network, otherwise it only logs.
void FirebaseHelper::Subscribe()
{
    if (instance.load() == nullptr || !IsConnected())
    {
        Platform::Log::Error("[Firebase] NULL");
        return;
    }
    Platform::Services::messaging()->Subscribe(topic).ContinueWith(
        [](const Platform::Task<>& task) { LogTaskCompletion(task, "SubscribeAsync"); });
    // Written once the request has been made; how it ended is left to LogTaskCompletion.
    Platform::Log::Info("Subscribed to " + topic);
}

void FirebaseHelper::Unsubscribe()
{
    if (instance.load() == nullptr || !IsConnected())
    {
        Platform::Log::Error("[Firebase] NULL");
        return;
    }
    Platform::Services::messaging()->Unsubscribe(topic).ContinueWith(
        [](const Platform::Task<>& task) { LogTaskCompletion(task, "UnsubscribeAsync"); });
    Platform::Log::Info("UnsubscribeAsync to " + topic);
}

// Writes how a task ended and gives true only for Completed. The failures are read only for a
// faulted task.
bool FirebaseHelper::LogTaskEnd(Platform::TaskStatus status,
                                const std::vector<Platform::TaskFailure>& failures,
                                const std::string& operation)
{
    switch (status)
    {
    case Platform::TaskStatus::Canceled:
        Platform::Log::Info(operation + " canceled.");
        return false;
    case Platform::TaskStatus::Faulted:
        Platform::Log::Info(operation + " encounted an error.");
        // One task can carry several failures, and each gets its own line. The messaging error
        // name is put in front only when the failure has one.
        for (const Platform::TaskFailure& failure : failures)
        {
            std::string line;
            if (failure.messagingError)
            {
                line = "Error." + Platform::MessagingErrorName(*failure.messagingError) + ": ";
            }
            Platform::Log::Error(line + failure.message);
        }
        return false;
    case Platform::TaskStatus::Completed:
        Platform::Log::Info(operation + " completed");
        return true;
    case Platform::TaskStatus::Pending:
        // A task that has not ended has no outcome to log.
        return false;
    }
    return false;
}

void FirebaseHelper::OnTokenReceived(const std::string& received)
{
    token.Set(received);
    // The token itself never goes to the log.
    Platform::Log::Info("[Firebase] On Token Received");
}

void FirebaseHelper::OnMessageReceived(std::shared_ptr<const Platform::RemoteMessage> message)
{
    Platform::Log::Info("On Message Received");
    if (!message)
    {
        return;
    }
    // The message is stored before its notification, so code reading the notification finds the
    // message it belongs to. Both are set before any logging.
    firebaseMessage.Set(message);
    // Set even when the message carries no notification, so the one from an earlier message does
    // not remain.
    notification.Set(message->notification);
    Platform::Log::Info("Received a new message");
    if (message->notification)
    {
        Platform::Log::Info("Title: " + LogSafe(message->notification->title));
        Platform::Log::Info("Body: " + LogSafe(message->notification->body));
        if (message->notification->channelId)
        {
            Platform::Log::Info("ChannelId: " + LogSafe(*message->notification->channelId));
        }
    }
    // Sender, link and data are optional, and an empty one gets no line.
    if (!message->from.empty())
    {
        Platform::Log::Info("From: " + LogSafe(message->from));
    }
    if (!message->link.empty())
    {
        Platform::Log::Info("Link: " + FileExtend::HideUrl(message->link));
    }
    if (!message->data.empty())
    {
        // The values may carry rewards or addresses meant for this player:
        // the log names the keys only.
        std::string data = "Data:";
        for (const auto& [key, value] : message->data)
        {
            // A value "abc" under the key "gift" appears as "gift: <3 characters>". The count is
            // in bytes, so accented letters in UTF-8 count more than once.
            data += "\n" + LogSafe(key) + ": <" + std::to_string(value.size()) + " characters>";
        }
        Platform::Log::Info(data);
    }
}

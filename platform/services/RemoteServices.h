#pragma once
// The remote services of one vendor: the dependency check, analytics, push
// messaging and remote configuration.
//
// Every call may be made from the main thread. Tasks settle, and the
// messaging events are raised, on the services' own threads (Task.h).
#include "platform/core/Event.h"
#include "platform/services/Task.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Platform
{

// The services' check of what they need on the device. 0 is available.
enum class DependencyStatus : std::int32_t
{
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

std::string DependencyStatusName(DependencyStatus status);

class AppServices
{
public:
    virtual ~AppServices() = default;
    // Checks the dependencies and repairs what it can. Completes with the
    // status, or with none when the check could not say.
    virtual Task<DependencyStatus> CheckAndFixDependencies() = 0;
};

// A typed analytics parameter: text, integer or floating point.
using AnalyticsValue = std::variant<std::string, std::int64_t, double>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsService
{
public:
    virtual ~AnalyticsService() = default;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) = 0;
};

struct MessageNotification
{
    std::string title;
    std::string body;
    // Android's channel, when the notification carries Android parameters.
    std::optional<std::string> channelId;
};

struct RemoteMessage
{
    std::string from;
    std::string link;
    std::map<std::string, std::string> data;
    std::optional<MessageNotification> notification;
};

class MessagingService
{
public:
    virtual ~MessagingService() = default;
    // Raised on the service's thread.
    Event<const std::string&> TokenReceived;
    Event<std::shared_ptr<const RemoteMessage>> MessageReceived;

    virtual Task<> Subscribe(const std::string& topic) = 0;
    virtual Task<> Unsubscribe(const std::string& topic) = 0;
    virtual Task<> RequestPermission() = 0;
};

using ConfigDefault = std::variant<std::string, bool, std::int64_t, double>;

enum class FetchStatus
{
    Success,
    Failure,
    Pending,
};

enum class FetchFailureReason
{
    None,
    Throttled,
    Error,
};

struct FetchInfo
{
    FetchStatus lastFetchStatus = FetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    std::chrono::system_clock::time_point fetchTime;
    std::chrono::system_clock::time_point throttledEndTime;
};

class RemoteConfigService
{
public:
    virtual ~RemoteConfigService() = default;
    virtual Task<> SetDefaults(const std::map<std::string, ConfigDefault>& defaults) = 0;
    // Fetches unless the values fetched last are younger than cacheExpiration.
    virtual Task<> Fetch(std::chrono::hours cacheExpiration) = 0;
    // Makes the fetched values the ones read; completes with whether any changed.
    virtual Task<bool> Activate() = 0;
    virtual FetchInfo Info() = 0;
    // The keys that have a value (defaults included).
    virtual std::vector<std::string> Keys() = 0;
    // The value's text; none when the key has no value.
    virtual std::optional<std::string> Value(const std::string& key) = 0;
};

} // namespace Platform

/*
 * Builds the full set of platform services for a machine without mobile services. Most classes
 * here are stateless and answer at once, with nothing, an empty value or a task that has already
 * failed, so callers take their ordinary failure paths. Three things do real work: the device id
 * is stored in the data folder, network reachability is passed through, and remote configuration
 * serves the defaults it was given. DesktopServices puts these together with the file picker and
 * the desktop ad, analytics and games forms.
 */
#include "platform/services/DesktopServices.h"

#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "platform/services/DesktopAdsAndGames.h"
#include "platform/services/DesktopFilePicker.h"

#include <iomanip>
#include <mutex>
#include <random>
#include <sstream>

namespace Platform
{

std::string DependencyStatusName(DependencyStatus status)
{
    switch (status)
    {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
        return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    // Reached only by a value outside the named ones, such as a number cast to the enum; 42 gives
    // "42".
    return std::to_string(static_cast<int>(status));
}

namespace
{

// The helper bridge with nothing behind it. Looking up a class throws HelperError, while the
// activity and context lookups return an empty optional, so callers have to handle both kinds of
// absence.
class DesktopHelperRuntime final : public HelperRuntime
{
public:
    std::shared_ptr<HelperClass> FindClass(const std::string& name) override
    {
        throw HelperError("No helper class " + name + " on this platform");
    }
    std::optional<HelperObject> CurrentActivity() override { return std::nullopt; }
    std::optional<HelperObject> ApplicationContext(HelperObject) override { return std::nullopt; }
    std::string PackageName(HelperObject) override { return ""; }
};

class DesktopRuntimeFacts final : public RuntimeFacts
{
public:
    explicit DesktopRuntimeFacts(DesktopIdentity identity) : identity(std::move(identity)) {}

    PlatformKind Platform() override { return PlatformKind::Other; }
    NetworkReachability Reachability() override { return Network::Reachability(); }
    std::string ApplicationIdentifier() override { return identity.applicationIdentifier; }
    std::string ProductName() override { return identity.productName; }
    // Made once per data folder and kept there, so it stays across runs.
    std::string DeviceId() override
    {
        // The lock covers both the check and the creation, so two threads asking for the first
        // time cannot each make a different id.
        std::lock_guard lock(mutex);
        const auto path = DataFolder::Path() / "device-id";
        // Only the length is checked: 32 characters, the length of the id written below. A missing
        // file or one of another length leads to a new id.
        if (auto text = ReadFileText(path); text && text->size() == 32)
        {
            return *text;
        }
        std::random_device device;
        std::ostringstream id;
        for (int i = 0; i < 4; ++i)
        {
            // Each of the four rounds adds 32 random bits as eight hex digits, 32 characters in
            // all. The zero fill keeps small numbers at full width: 0x2a becomes "0000002a". The
            // width is set again each time because a stream drops it after one output.
            id << std::hex << std::setw(8) << std::setfill('0') << device();
        }
        WriteFileAtomically(path, id.str());
        return id.str();
    }
    // False means that no request was started; the answer callback is never called.
    bool RequestAdvertisingId(AdvertisingIdAnswer) override { return false; }

private:
    DesktopIdentity identity;
    std::mutex mutex;
};

class DesktopAppServices final : public AppServices
{
public:
    Task<DependencyStatus> CheckAndFixDependencies() override
    {
        return Task<DependencyStatus>::FromResult(std::nullopt);
    }
};

class DesktopAnalytics final : public AnalyticsService
{
public:
    void SetCollectionEnabled(bool) override {}
    void LogEvent(const std::string&, const AnalyticsParameters&) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
    void SetCurrentScreen(const std::string&, const std::string&) override {}
};

// Makes a task that has already failed, with a text such as "No messaging service on this
// platform" and the code ServiceNotAvailable, so callers can tell a lasting absence by its code.
Task<> NoService(const std::string& what)
{
    return Task<>::Faulted({{"No " + what + " on this platform", MessagingError::ServiceNotAvailable, {}}});
}

class DesktopMessaging final : public MessagingService
{
public:
    Task<> Subscribe(const std::string&) override { return NoService("messaging service"); }
    Task<> Unsubscribe(const std::string&) override { return NoService("messaging service"); }
    Task<> RequestPermission() override { return NoService("messaging service"); }
};

// Turns a typed default into text, since Value hands out strings whatever the type. The
// alternatives are tried in turn, leaving double for last.
std::string DefaultText(const ConfigDefault& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
    {
        return *text;
    }
    if (const auto* flag = std::get_if<bool>(&value))
    {
        return *flag ? "true" : "false";
    }
    if (const auto* whole = std::get_if<std::int64_t>(&value))
    {
        return std::to_string(*whole);
    }
    std::ostringstream text;
    // Stream formatting leaves out trailing zeros: 0.5 gives "0.5" and 2.0 gives "2", where
    // std::to_string would give "0.500000" and "2.000000".
    text << std::get<double>(value);
    return text.str();
}

// A configuration that consists of its defaults alone. Fetch fails and Activate reports false, so
// values change only through SetDefaults. The mutex guards the map, as every method that touches
// it takes the lock.
class DesktopRemoteConfig final : public RemoteConfigService
{
public:
    Task<> SetDefaults(const std::map<std::string, ConfigDefault>& given) override
    {
        std::lock_guard lock(mutex);
        // Replaces the whole map, so keys from an earlier call that are absent from this one
        // disappear.
        defaults = given;
        return Task<>::FromResult(std::monostate{});
    }
    Task<> Fetch(std::chrono::hours) override
    {
        return Task<>::Faulted({{"No remote configuration on this platform", std::nullopt, {}}});
    }
    Task<bool> Activate() override { return Task<bool>::FromResult(false); }
    // Reports a failed fetch even when Fetch was never called.
    FetchInfo Info() override { return {FetchStatus::Failure, FetchFailureReason::Error, {}, {}}; }
    std::vector<std::string> Keys() override
    {
        std::lock_guard lock(mutex);
        std::vector<std::string> keys;
        // The map is ordered, so the keys come out sorted.
        for (const auto& entry : defaults)
        {
            keys.push_back(entry.first);
        }
        return keys;
    }
    std::optional<std::string> Value(const std::string& key) override
    {
        std::lock_guard lock(mutex);
        const auto found = defaults.find(key);
        if (found == defaults.end())
        {
            // An unknown key gives no value, which differs from a default that is an empty string.
            return std::nullopt;
        }
        return DefaultText(found->second);
    }

private:
    std::mutex mutex;
    std::map<std::string, ConfigDefault> defaults;
};

class DesktopAttribution final : public AttributionService
{
public:
    void SetDebug(bool) override {}
    void SetAppId(const std::string&) override {}
    void Start(const std::string&, const std::string&) override {}
    void SendEvent(const std::string&, const Values&) override {}
};

// Never becomes initialized: Initialize returns a failed task and IsInitialized stays false,
// whatever was called before.
class DesktopSocial final : public SocialService
{
public:
    bool IsInitialized() override { return false; }
    Task<> Initialize(const std::string&) override
    {
        return Task<>::Faulted({{"No social service on this platform", std::nullopt, {}}});
    }
    void ActivateApp() override {}
    void SetAutoLogAppEvents(bool) override {}
    void SetAdvertiserIdCollection(bool) override {}
    std::string AppId() override { return ""; }
};

} // namespace

// Each call builds new objects, so two sets share neither configuration defaults nor a file
// picker. Creating the picker also subscribes it to dropped files for as long as it lives.
ServiceSet DesktopServices(const DesktopIdentity& identity)
{
    // The services are matched by position, so this order has to follow that of ServiceSet; a new
    // service needs its entry at the matching place.
    return {std::make_shared<DesktopHelperRuntime>(),   std::make_shared<DesktopRuntimeFacts>(identity),
            std::make_shared<DesktopAppServices>(),     std::make_shared<DesktopAnalytics>(),
            std::make_shared<DesktopMessaging>(),       std::make_shared<DesktopRemoteConfig>(),
            std::make_shared<DesktopFilePicker>(),      std::make_shared<DesktopAttribution>(),
            std::make_shared<DesktopSocial>(),          std::make_shared<DesktopAdMediation>(),
            std::make_shared<DesktopEngineAnalytics>(), std::make_shared<DesktopGamesService>()};
}

} // namespace Platform

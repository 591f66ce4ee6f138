#pragma once
// RuntimeFacts: what the game may ask about the device it runs on.
#include "platform/net/Network.h"

#include <functional>
#include <string>

namespace Platform
{

enum class PlatformKind
{
    Android,
    IPhone,
    Other,
};

class RuntimeFacts
{
public:
    // The advertising id (may be empty), whether tracking is allowed, and
    // why the id could not be had (empty when it could).
    using AdvertisingIdAnswer =
        std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)>;

    virtual ~RuntimeFacts() = default;
    virtual PlatformKind Platform() = 0;
    virtual NetworkReachability Reachability() = 0;
    // The store identifier of the application ("com.company.game").
    virtual std::string ApplicationIdentifier() = 0;
    virtual std::string ProductName() = 0;
    // A stable identifier of this device for this application.
    virtual std::string DeviceId() = 0;
    // Asks for the advertising id; false when the device has none to give
    // (the answer then never comes). The answer may come on any thread.
    virtual bool RequestAdvertisingId(AdvertisingIdAnswer answer) = 0;
};

} // namespace Platform

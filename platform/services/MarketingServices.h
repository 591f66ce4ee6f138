#pragma once
// The attribution and social services: outside marketing SDKs that the game
// starts and feeds events to.
#include "platform/services/Task.h"

#include <string>
#include <utility>
#include <vector>

namespace Platform
{

class AttributionService
{
public:
    // Named values of a rich event, in order.
    using Values = std::vector<std::pair<std::string, std::string>>;

    virtual ~AttributionService() = default;
    virtual void SetDebug(bool debug) = 0;
    virtual void SetAppId(const std::string& appId) = 0;
    // Starts the service; its callbacks go to the named scene object.
    virtual void Start(const std::string& devKey, const std::string& callbackObject) = 0;
    virtual void SendEvent(const std::string& name, const Values& values) = 0;
};

class SocialService
{
public:
    virtual ~SocialService() = default;
    virtual bool IsInitialized() = 0;
    // Starts the service for the application id (empty: the id the
    // platform's own configuration of the application holds). Settles on
    // the service's thread.
    virtual Task<> Initialize(const std::string& appId) = 0;
    virtual void ActivateApp() = 0;
    virtual void SetAutoLogAppEvents(bool enabled) = 0;
    virtual void SetAdvertiserIdCollection(bool enabled) = 0;
    virtual std::string AppId() = 0;
};

} // namespace Platform

/*
 * Finds out how the machine is connected and hands web addresses to the desktop's opener.
 * Reachability asks the installed provider or, when none is set, scans the network interfaces. The
 * provider is shared between threads, so it is read and replaced under its mutex.
 */
#include "platform/net/Network.h"

#include "platform/core/Log.h"
#include "platform/io/Shell.h"
#include "platform/net/Url.h"

#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <string>

namespace Platform
{
namespace
{

std::mutex& ProviderMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<NetworkReachability()>& Provider()
{
    static std::function<NetworkReachability()> provider;
    return provider;
}

NetworkReachability DesktopReachability()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
    {
        return NetworkReachability::None;
    }
    NetworkReachability reachability = NetworkReachability::None;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        const bool up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        const bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // ifa_addr may be null, so that is tested first. An entry that carries only a link-layer
        // address does not count.
        const bool hasAddress = entry->ifa_addr != nullptr && (entry->ifa_addr->sa_family == AF_INET ||
                                                               entry->ifa_addr->sa_family == AF_INET6);
        if (up && !loopback && hasAddress)
        {
            reachability = NetworkReachability::LocalNetwork;
            break;
        }
    }
    ::freeifaddrs(list);
    return reachability;
}

} // namespace

NetworkReachability Network::Reachability()
{
    // Copied under the lock and called after its release, so a slow provider holds up no other
    // caller and one that calls SetReachabilityProvider does not deadlock.
    std::function<NetworkReachability()> provider;
    {
        std::lock_guard lock(ProviderMutex());
        provider = Provider();
    }
    return provider ? provider() : DesktopReachability();
}

void Network::SetReachabilityProvider(std::function<NetworkReachability()> provider)
{
    std::lock_guard lock(ProviderMutex());
    Provider() = std::move(provider);
}

bool Network::OpenUrl(std::string_view url)
{
    // UrlScheme gives "" for text it cannot parse, so such text is refused here too.
    const std::string scheme = UrlScheme(url);
    if (scheme != "http" && scheme != "https")
    {
        Log::Warning("Refused to open the address: " + std::string(url));
        return false;
    }
    return Shell::OpenWebAddress(url);
}

} // namespace Platform

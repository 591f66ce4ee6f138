#include "platform/net/Network.h"

#include "platform/core/Log.h"
#include "platform/net/Url.h"

#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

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
    const std::string scheme = UrlScheme(url);
    if (scheme != "http" && scheme != "https")
    {
        Log::Warning("Refused to open the address: " + std::string(url));
        return false;
    }
    std::string program = "xdg-open";
    std::string address(url);
    char* arguments[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
    {
        Log::Warning("Cannot start xdg-open for: " + address);
        return false;
    }
    // The opener may take a while; reap it off the main thread.
    std::thread(
        [child]
        {
            int status = 0;
            ::waitpid(child, &status, 0);
        })
        .detach();
    return true;
}

} // namespace Platform

#pragma once
// Network reachability and opening an address in the user's browser.
#include <functional>
#include <string_view>

namespace Platform
{

// Values are fixed: game code stores them as integers.
enum class NetworkReachability
{
    None = 0,
    CarrierData = 1,
    LocalNetwork = 2,
};

class Network
{
public:
    // On a desktop: LocalNetwork while some interface other than loopback is
    // up with an address, else None. Never CarrierData.
    static NetworkReachability Reachability();
    // Replaces the reachability backend (tests and other platforms); an empty
    // function restores the desktop one.
    static void SetReachabilityProvider(std::function<NetworkReachability()> provider);

    // Hands an http or https address to the desktop's opener (xdg-open, run
    // directly, no shell). Any other address is refused with a warning. True
    // when the opener was started.
    static bool OpenUrl(std::string_view url);
};

} // namespace Platform

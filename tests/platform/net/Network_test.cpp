/*
 * Checks that the source of the reachability state can be swapped and reset, and that OpenUrl
 * refuses addresses that are not web addresses and logs a warning.
 */
#include "platform/net/Network.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using Platform::Network;
using Platform::NetworkReachability;

TEST(Network, ReachabilityBackendCanBeReplaced)
{
    Network::SetReachabilityProvider([] { return NetworkReachability::CarrierData; });
    EXPECT_EQ(NetworkReachability::CarrierData, Network::Reachability());
    // An empty provider brings back the built-in one, whose answer depends on the machine, so two
    // results are accepted.
    Network::SetReachabilityProvider({});
    const NetworkReachability desktop = Network::Reachability();
    EXPECT_TRUE(desktop == NetworkReachability::None || desktop == NetworkReachability::LocalNetwork);
}

TEST(Network, OpenUrlRefusesAnythingButWebAddresses)
{
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "--help", "ftp://example.com",
                            "/tmp/http://x", "mailto:a@b.c"})
    {
        // A new capture for each address, so an earlier warning cannot satisfy a later check.
        TestSupport::LogCapture capture;
        EXPECT_FALSE(Network::OpenUrl(url)) << url;
        EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "Refused to open")) << url;
    }
}

#pragma once
// ReferrerHelper: the install referrer, one in the scene.
//
// GetJson asks the helper class "com.quorix.helper.Referrer" (on Android,
// with the class and an instance) for the referrer's campaign fields and
// keeps them in utmInfo; it always returns utmInfo as it then stands (none
// until a read has succeeded). An empty answer, a bad escape, an oversize or
// malformed text and a failure of the class are logged and leave utmInfo as
// it was (UtmInfo.h). The referrer's values never go to the log.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "services/PluginHelper.h"
#include "services/UtmInfo.h"

#include <optional>
#include <string>

class ReferrerHelper : public Platform::Component
{
public:
    using OnReceiveDelegate = Platform::Event<const std::string&>;

    static constexpr const char* javaClass = "com.quorix.helper.Referrer";
    // The sample referrer of Test: every campaign field and an ad-network id.
    static constexpr const char* testReferrer =
        "%7B%22utmSource%22%3A%22test_source%22%2C%22utmMedium%22%3A%22test_medium%22%2C"
        "%22utmTerm%22%3A%22test_term%22%2C%22utmContent%22%3A%22test_content%22%2C"
        "%22utmCampaign%22%3A%22test_campaign%22%2C%22anid%22%3A%22test_network%22%7D";
    static inline HelperBridge bridge{javaClass};
    static inline OnReceiveDelegate OnReceived;
    static inline std::optional<UtmInfo> utmInfo;
    static inline ReferrerHelper* instance = nullptr;

    static std::optional<UtmInfo> GetJson();
    static void SetListener();
    static void Test();

    // Raises OnReceived with data (when it has handlers), then logs that
    // something came (without the data).
    void OnReceive(const std::string& data);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

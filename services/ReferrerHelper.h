#pragma once
// ReferrerHelper: the install-referrer bridge. So far it holds the cached
// record, which only a phone's referrer fills; this desktop reads none.
#include <optional>
#include <string>

// The install referrer's UTM fields.
struct UtmInfo
{
    std::string utmSource;
    std::string utmMedium;
    std::string utmTerm;
    std::string utmContent;
    std::string utmCampaign;
};

class ReferrerHelper
{
public:
    static inline std::optional<UtmInfo> utmInfo;

    // The cached record (none until a read has succeeded).
    static std::optional<UtmInfo> GetJson() { return utmInfo; }
};

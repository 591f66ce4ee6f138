/*
 * Reads a UtmInfo record from the Java side and keeps the last good one. GetJson unescapes the
 * answer, parses it and stores it only when both steps succeed, so a failed read leaves the
 * earlier record in place. Test sends a sample text to the Java side and then reads through the
 * same path. OnReceive passes its text to subscribers and does not touch the stored record.
 */
#include "services/ReferrerHelper.h"

#include "platform/core/Log.h"

void ReferrerHelper::OnCreate()
{
    instance = this;
}

void ReferrerHelper::OnDestroy()
{
    if (instance == this)
    {
        instance = nullptr;
    }
}

std::optional<UtmInfo> ReferrerHelper::GetJson()
{
    if (!PluginHelper::IsAndroid() || instance == nullptr)
    {
        // Not always empty: a record from an earlier successful read is returned on this and the
        // other early exits.
        return utmInfo;
    }
    const auto referrer = bridge.ajc();
    const auto context = PluginHelper::ActivityContext();
    if (!referrer || !context)
    {
        return utmInfo;
    }
    try
    {
        const std::string answer = referrer->CallText("GetJson", {*context});
        if (answer.empty())
        {
            Platform::Log::Error("Referrer GetJson NULL");
            return utmInfo;
        }
        // Shared by the unescape and parse steps, and logged by whichever one gives no result.
        std::string error;
        const auto json = UtmInfo::Unescape(answer, error);
        if (!json)
        {
            Platform::Log::Error("Referrer GetJson " + error);
            return utmInfo;
        }
        // The values are the player's: the log says only how much came.
        Platform::Log::Info("Referrer GetJson: \n<" + std::to_string(json->size()) + " characters>");
        auto info = UtmInfo::FromJson(*json, error);
        if (!info)
        {
            Platform::Log::Error("Referrer GetJson " + error);
            return utmInfo;
        }
        utmInfo = std::move(info);
    }
    catch (const Platform::HelperError& error)
    {
        Platform::Log::Error(std::string("Referrer GetJson ") + error.what());
    }
    return utmInfo;
}

void ReferrerHelper::OnReceive(const std::string& data)
{
    if (OnReceived.HasHandlers())
    {
        OnReceived.Raise(data);
    }
    // Only the length is logged, as in GetJson. size() counts bytes, so a character stored in two
    // bytes adds 2.
    Platform::Log::Info("[RefererHelper] <" + std::to_string(data.size()) + " characters>");
}

void ReferrerHelper::SetListener()
{
    const auto referrer = bridge.ajc();
    if (!referrer)
    {
        return;
    }
    try
    {
        // Both calls share one try: if this one throws, the method name is not sent.
        referrer->Call("SetCallbackObject", {std::string("Referrer")});
        referrer->Call("SetCallbackMethodSuccess", {std::string("OnReceive")});
    }
    catch (const Platform::HelperError& error)
    {
        Platform::Log::Error(std::string("Referrer SetListener ") + error.what());
    }
}

void ReferrerHelper::Test()
{
    if (!PluginHelper::IsAndroid() || instance == nullptr)
    {
        return;
    }
    const auto referrer = bridge.ajc();
    const auto context = PluginHelper::ActivityContext();
    if (!referrer || !context)
    {
        return;
    }
    try
    {
        referrer->Call("Test", {*context, std::string(testReferrer)});
    }
    catch (const Platform::HelperError& error)
    {
        Platform::Log::Error(std::string("Referrer Test ") + error.what());
        // Leaves before the read, so a failed call does not lead to a GetJson whose answer has
        // nothing to do with the sample.
        return;
    }
    // The returned record is not used here; what counts is the updated utmInfo and the log lines.
    GetJson();
}

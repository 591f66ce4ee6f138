/*
 * Passes share requests to a Java helper object through the plugin bridge. Share picks the text or
 * the file variant, and both go through CallUtils, which adds the activity and makes the call.
 */
#include "services/AndroidPluginUtils.h"

#include "platform/core/Log.h"

namespace
{

void CallUtils(const std::string& method, const std::vector<std::string>& texts)
{
    const auto utils = AndroidPluginUtils::bridge.ajc();
    const auto activity = PluginHelper::Activity();
    // Without the helper object or the activity the request is dropped silently.
    if (!utils || !activity)
    {
        return;
    }
    Platform::HelperArguments arguments;
    arguments.reserve(texts.size() + 1);
    // The activity comes first and the texts follow in the order given, so the order in each
    // caller's list must match the helper method's parameters.
    arguments.emplace_back(*activity);
    for (const std::string& text : texts)
    {
        arguments.emplace_back(text);
    }
    // A HelperError is logged and goes no further, so callers get no sign of a failed share.
    try
    {
        utils->Call(method, arguments);
    }
    catch (const Platform::HelperError& error)
    {
        Platform::Log::Error("[AndroidPluginUtils] " + method + " " + error.what());
    }
}

} // namespace

void AndroidPluginUtils::Share(const std::string& title, const std::string& shareSubject,
                               const std::string& shareMessage, const std::string& filePath,
                               const std::string& fileType)
{
    // An empty path selects the text variant, and fileType is then ignored.
    if (filePath.empty())
    {
        ShareText(title, shareSubject, shareMessage);
    }
    else
    {
        ShareFile(title, shareSubject, shareMessage, filePath, fileType);
    }
}

void AndroidPluginUtils::ShareText(const std::string& title, const std::string& shareSubject,
                                   const std::string& shareMessage)
{
    CallUtils("ShareText", {title, shareSubject, shareMessage});
}

void AndroidPluginUtils::ShareFile(const std::string& title, const std::string& shareSubject,
                                   const std::string& shareMessage, const std::string& filePath,
                                   const std::string& fileType)
{
    CallUtils("ShareFile", {title, shareSubject, shareMessage, filePath, fileType});
}

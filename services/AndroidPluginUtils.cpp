#include "services/AndroidPluginUtils.h"

void AndroidPluginUtils::Share(const std::string& title, const std::string& shareSubject,
                               const std::string& shareMessage, const std::string& filePath,
                               const std::string& fileType)
{
    if (filePath.empty())
    {
        ShareText(title, shareSubject, shareMessage);
    }
    else
    {
        ShareFile(title, shareSubject, shareMessage, filePath, fileType);
    }
}

// No helper class off Android: nothing to call.
void AndroidPluginUtils::ShareText(const std::string&, const std::string&, const std::string&)
{
}

void AndroidPluginUtils::ShareFile(const std::string&, const std::string&, const std::string&,
                                   const std::string&, const std::string&)
{
}

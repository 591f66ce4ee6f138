#pragma once
// AndroidPluginUtils: the phone's share bridge. On Android it hands a text,
// or a file with its type, to the share sheet of the helper class
// "com.quorix.helper.Utils"; without the class (every other platform) each
// call does nothing (UIManager::Share opens what it shares on the desktop
// itself). A failure of the class is logged and goes no further.
#include "services/PluginHelper.h"

#include <string>

class AndroidPluginUtils
{
public:
    static constexpr const char* javaClass = "com.quorix.helper.Utils";
    static inline HelperBridge bridge{javaClass};

    // An empty filePath shares the text alone, else the file.
    static void Share(const std::string& title, const std::string& shareSubject,
                      const std::string& shareMessage, const std::string& filePath,
                      const std::string& fileType);
    static void ShareText(const std::string& title, const std::string& shareSubject,
                          const std::string& shareMessage);
    static void ShareFile(const std::string& title, const std::string& shareSubject,
                          const std::string& shareMessage, const std::string& filePath,
                          const std::string& fileType);
};

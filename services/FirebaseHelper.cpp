#include "services/FirebaseHelper.h"

std::map<std::string, std::string> FirebaseHelper::userProperties;
std::vector<std::pair<std::string, std::string>> FirebaseHelper::screenViews;

void FirebaseHelper::SetUser(const std::string& title, const std::string& value)
{
    userProperties[title] = value;
}

void FirebaseHelper::LogScreen(const std::string& screentitle, const std::string& screenPopup)
{
    screenViews.emplace_back(screentitle, screenPopup);
}

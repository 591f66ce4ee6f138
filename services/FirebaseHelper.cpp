#include "services/FirebaseHelper.h"

std::map<std::string, std::string> FirebaseHelper::userProperties;

void FirebaseHelper::SetUser(const std::string& title, const std::string& value)
{
    userProperties[title] = value;
}

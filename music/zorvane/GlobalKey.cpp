#include "music/zorvane/GlobalKey.h"

namespace Zorvane::Content
{

ContentKeySettings ContentKeySettings::FromJson(std::string_view)
{
    throw SettingsError("Content settings are not available yet");
}

ContentKeySettings ContentKeySettings::FromFile(const std::filesystem::path&)
{
    throw SettingsError("Content settings are not available yet");
}

ContentKeySettings GlobalKey::GetSettings()
{
    throw SettingsError("Content settings are not available yet");
}

std::string GlobalKey::GetMidiKey()
{
    return GetSettings().passPhrase;
}

} // namespace Zorvane::Content

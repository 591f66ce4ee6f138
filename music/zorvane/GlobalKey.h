#pragma once
// The deployment's content key settings: the pass phrase and the salt the
// publisher encrypted its note content with. They live in the built-in
// resource "settings/content.json", never in code, and are never logged.
//
//   { "contentPassPhrase": "<text>", "contentSalt": "<16 hex digits>" }
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvane::Content
{

// Missing, unreadable or malformed settings.
class SettingsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct ContentKeySettings
{
    std::string passPhrase;
    // Exactly 8 bytes.
    std::vector<std::uint8_t> salt;

    // Parses the settings from JSON text; throws SettingsError when the
    // phrase is missing or empty or the salt is not 8 bytes of hex.
    static ContentKeySettings FromJson(std::string_view jsonText);
};

class GlobalKey
{
public:
    // The built-in resource that holds the settings.
    static constexpr std::string_view SettingsResource = "settings/content.json";

    // The settings of this deployment, read from the built-in resources on
    // every call; throws SettingsError when they cannot be read.
    static ContentKeySettings GetSettings();
    // The content pass phrase of this deployment.
    static std::string GetMidiKey();
};

} // namespace Zorvane::Content

#pragma once
// Built-in resources: read-only files under the assets folder, addressed by a
// relative path with "/" separators ("tracks/abc.mid", "sounds/click").
//
// The assets folder is, in this order: the one given to SetRoot (start-up
// option), $TT_ASSETS, $TT_TEST_ASSETS (set for every test), "assets" next
// to the executable, or else the source tree's assets folder the build was
// made from.
//
// A path names either a file exactly or, without extension, the one file in
// that folder whose name before its extension matches ("sounds/click" finds
// "sounds/click.wav"; when several match, the first in name order wins).
// Paths that are empty, absolute, hold "..", a backslash or a NUL, or that
// lead outside the assets folder through a link are refused: they read as
// missing and log a warning.
#include "platform/io/FileSystem.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform
{

class Resources
{
public:
    static std::filesystem::path Root();
    // Replaces the assets folder; an empty path restores the search above.
    static void SetRoot(std::filesystem::path folder);

    // The file a resource path names, or nothing when it is missing or refused.
    static std::optional<std::filesystem::path> Find(std::string_view resourcePath);
    static bool Exists(std::string_view resourcePath);
    static std::optional<Bytes> ReadBytes(std::string_view resourcePath);
    static std::optional<std::string> ReadText(std::string_view resourcePath);
};

} // namespace Platform

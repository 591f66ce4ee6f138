#pragma once
// Audio clips from the built-in resources (Resources.h: the same paths, the
// same refusals).
//
// Load("Sounds/sfx_click") decodes the one file the path names, with or
// without its extension; the clip is named after the file name without its
// extension. LoadAll("Sounds") decodes every audio file in that folder and
// its subfolders, in path order. Files that are not audio are skipped;
// audio that fails to decode is skipped with a warning.
#include "platform/audio/AudioClip.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Platform
{

class AudioResources
{
public:
    // The clip, or null when the path is missing, refused or not audio.
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    // Every clip under the folder; empty when there is none (or the folder
    // path is refused).
    static std::vector<std::shared_ptr<AudioClip>> LoadAll(std::string_view folder);
};

} // namespace Platform

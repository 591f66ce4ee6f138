/*
 * Turns resource paths into decoded clips, one at a time or for a whole folder tree. A folder is
 * checked, walked and sorted, and each file found is then looked up again by its resource path
 * before it is decoded. Files that yield no clip are left out of the list.
 */
#include "platform/audio/AudioResources.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"

#include <algorithm>
#include <filesystem>

namespace Platform
{
namespace
{

// A folder scan passes true, so files of an unknown format are passed over without a log line; a
// file asked for by path gets the warning instead.
std::shared_ptr<AudioClip> Decode(const std::filesystem::path& file, bool quietWhenNotAudio)
{
    const auto bytes = ReadFileBytes(file);
    if (!bytes)
    {
        return nullptr;
    }
    if (quietWhenNotAudio && AudioDecoder::DetectFormat(*bytes) == AudioFormat::Unknown)
    {
        return nullptr;
    }
    AudioDecodeResult result = AudioDecoder::Decode(*bytes, file.stem().string());
    if (!result.Ok())
    {
        Log::Warning("Audio resource " + file.filename().string() + " failed to decode: " + result.error);
    }
    return result.clip;
}

bool IsPlainFolder(const std::string& folder)
{
    if (folder.empty() || folder.front() == '/' || folder.find('\\') != std::string::npos ||
        folder.find('\0') != std::string::npos)
    {
        return false;
    }
    // Compares whole path parts, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : std::filesystem::path(folder))
    {
        if (part == "..")
        {
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<AudioClip> AudioResources::Load(std::string_view resourcePath)
{
    const auto file = Resources::Find(resourcePath);
    return file ? Decode(*file, false) : nullptr;
}

std::vector<std::shared_ptr<AudioClip>> AudioResources::LoadAll(std::string_view folder)
{
    std::vector<std::shared_ptr<AudioClip>> clips;
    std::string base(folder);
    // "Sounds//" becomes "Sounds"; "/" becomes empty and is refused below.
    while (!base.empty() && base.back() == '/')
    {
        base.pop_back();
    }
    // The folder passes the same refusals as a resource path; every file in
    // it is then found through Resources, which refuses links outside.
    if (!IsPlainFolder(base))
    {
        Log::Warning("Refused resource folder: " + std::string(folder));
        return clips;
    }
    const std::filesystem::path folderPath = Resources::Root() / base;
    std::vector<std::filesystem::path> files;
    std::error_code code;
    // The error code form does not throw: a missing folder sets the code and the loop ends with no
    // files.
    for (auto it = std::filesystem::recursive_directory_iterator(folderPath, code);
         !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code))
    {
        if (it->is_regular_file(code))
        {
            files.push_back(it->path());
        }
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
    {
        const std::string relative =
            base + "/" + std::filesystem::relative(file, folderPath, code).generic_string();
        const auto found = Resources::Find(relative);
        if (!found)
        {
            continue;
        }
        if (auto clip = Decode(*found, true))
        {
            clips.push_back(std::move(clip));
        }
    }
    return clips;
}

} // namespace Platform

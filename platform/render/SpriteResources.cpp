/*
 * Turns resource paths into sprites, keeping them in a process-wide cache behind a mutex, and
 * looks up atlas sprites by name. Load tries the cache, then reads, decodes and wraps the picture,
 * and stores only a finished sprite, so a failure is not remembered. An atlas is a plain map with
 * no lock of its own.
 */
#include "platform/render/SpriteResources.h"

#include "platform/core/Log.h"
#include "platform/image/ImageDecoder.h"
#include "platform/io/Resources.h"

#include <mutex>

namespace Platform
{

namespace
{

std::mutex cacheMutex;
// Callers hold cacheMutex while they use the map. std::less<> lets find take a string_view without
// building a string.
std::map<std::string, SpriteResources::SpritePtr, std::less<>>& Cache()
{
    static std::map<std::string, SpriteResources::SpritePtr, std::less<>> cache;
    return cache;
}

} // namespace

SpriteResources::SpritePtr SpriteResources::Load(std::string_view resourcePath)
{
    {
        // The lock ends with this block, so a slow read or decode does not hold up other lookups.
        std::lock_guard lock(cacheMutex);
        const auto found = Cache().find(resourcePath);
        if (found != Cache().end())
        {
            return found->second;
        }
    }
    const auto bytes = Resources::ReadBytes(resourcePath);
    if (!bytes)
    {
        Log::Warning("SpriteResources: no picture at '" + std::string(resourcePath) + "'");
        return nullptr;
    }
    const ImageDecodeResult decoded = ImageDecoder::Decode(*bytes, std::string(resourcePath));
    if (!decoded.Ok())
    {
        Log::Warning("SpriteResources: '" + std::string(resourcePath) +
                     "' cannot be decoded: " + decoded.error);
        return nullptr;
    }
    const auto& texture = decoded.texture;
    std::string error;
    // The rectangle is in pixels but the pivot is a fraction of it: a 64 x 32 picture gets {0, 0,
    // 64, 32} and a pivot at its middle.
    SpritePtr sprite = Sprite::Create(
        texture, {0.0f, 0.0f, static_cast<float>(texture->width), static_cast<float>(texture->height)},
        {0.5f, 0.5f}, &error);
    if (sprite == nullptr)
    {
        Log::Warning("SpriteResources: '" + std::string(resourcePath) + "': " + error);
        return nullptr;
    }
    std::lock_guard lock(cacheMutex);
    Cache()[std::string(resourcePath)] = sprite;
    return sprite;
}

void SpriteResources::Clear()
{
    std::lock_guard lock(cacheMutex);
    Cache().clear();
}

void SpriteAtlas::Add(std::string spriteName, SpritePtr sprite)
{
    // With nulls kept out, a null from GetSprite means the name is absent.
    if (sprite != nullptr)
    {
        sprites[std::move(spriteName)] = std::move(sprite);
    }
}

SpriteAtlas::SpritePtr SpriteAtlas::GetSprite(std::string_view spriteName) const
{
    const auto found = sprites.find(spriteName);
    return found != sprites.end() ? found->second : nullptr;
}

} // namespace Platform

#pragma once
// Sprites from the built-in resources, and sprite atlases.
//
// SpriteResources::Load reads a picture from the built-in resources by its
// path (Resources.h: "ui/coin" finds "ui/coin.png"), decodes it and gives a
// sprite of the whole picture with its pivot at the centre. Each path is
// decoded once and then served from a cache; a missing or undecodable
// picture gives nullptr with a warning naming the path, and is tried again
// on the next call.
//
// SpriteAtlas: named sprites packed for drawing together, looked up by name.
#include "platform/image/Sprite.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Platform
{

class SpriteResources
{
public:
    using SpritePtr = std::shared_ptr<const Sprite>;

    static SpritePtr Load(std::string_view resourcePath);
    // Drops the cache (the sprites live on while anything holds them).
    static void Clear();
};

class SpriteAtlas
{
public:
    using SpritePtr = std::shared_ptr<const Sprite>;

    explicit SpriteAtlas(std::string name = "") : name(std::move(name)) {}

    std::string name;

    // Adds or replaces the sprite of this name; a null sprite is ignored.
    void Add(std::string spriteName, SpritePtr sprite);
    // The sprite of this name, or nullptr.
    SpritePtr GetSprite(std::string_view spriteName) const;
    int spriteCount() const { return static_cast<int>(sprites.size()); }

private:
    std::map<std::string, SpritePtr, std::less<>> sprites;
};

} // namespace Platform

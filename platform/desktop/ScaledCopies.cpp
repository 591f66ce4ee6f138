/*
 * Keeps finished textures in a map by key and decides when one is worth making. Get answers from
 * the map; a key without an entry is noted in asked, and only one that also stands in askedBefore
 * goes on to Make, which scales, mirrors and tints on the CPU and uploads the result. EndFrame
 * drops the entries no Get has marked as used and turns this frame's asked list into the next
 * frame's askedBefore, so it has to run once a frame, after the last Get.
 */
#include "platform/desktop/ScaledCopies.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Platform
{

bool ScaledCopies::Key::operator==(const Key& other) const
{
    return serial == other.serial && from.x == other.from.x && from.y == other.from.y &&
           from.w == other.from.w && from.h == other.from.h && width == other.width &&
           height == other.height && flip == other.flip && tint.r == other.tint.r && tint.g == other.tint.g &&
           tint.b == other.tint.b && tint.a == other.tint.a;
}

std::size_t ScaledCopies::KeyHash::operator()(const Key& key) const
{
    // Mixes in the same fields that operator== compares, so equal keys hash alike; a field added
    // to one belongs in the other too. Casting to 32 bits first keeps a negative low half from
    // spreading its sign over the high half.
    std::uint64_t hash = key.serial * 0x9e3779b97f4a7c15ull;
    const auto mix = [&hash](std::uint64_t value)
    {
        hash = (hash ^ value) * 0x100000001b3ull;
    };
    mix(static_cast<std::uint32_t>(key.from.x) | (static_cast<std::uint64_t>(key.from.y) << 32));
    mix(static_cast<std::uint32_t>(key.from.w) | (static_cast<std::uint64_t>(key.from.h) << 32));
    mix(static_cast<std::uint32_t>(key.width) | (static_cast<std::uint64_t>(key.height) << 32));
    mix(static_cast<std::uint64_t>(key.flip) | (static_cast<std::uint64_t>(key.tint.r) << 8) |
        (static_cast<std::uint64_t>(key.tint.g) << 16) | (static_cast<std::uint64_t>(key.tint.b) << 24) |
        (static_cast<std::uint64_t>(key.tint.a) << 32));
    return static_cast<std::size_t>(hash);
}

ScaledCopies::~ScaledCopies()
{
    for (auto& [key, copy] : copies)
    {
        if (copy.texture != nullptr)
        {
            SDL_DestroyTexture(copy.texture);
        }
    }
}

// The texture stays owned by this object and lives until an EndFrame releases it, so callers
// neither destroy it nor hold it across frames. For a key first asked for in frame 1, that frame
// gets null and frame 2 makes the copy.
SDL_Texture* ScaledCopies::Get(const Key& key, SDL_Surface* source, bool& opaque)
{
    opaque = false;
    if (auto found = copies.find(key); found != copies.end())
    {
        found->second.used = true;
        opaque = found->second.opaque;
        return found->second.texture;
    }
    if (std::find(askedBefore.begin(), askedBefore.end(), key) == askedBefore.end())
    {
        asked.push_back(key);
        return nullptr;
    }
    SDL_Texture* texture = Make(key, source, opaque);
    // A refused copy is remembered too, so it is not retried every frame.
    copies.emplace(key, Copy{texture, opaque, true});
    return texture;
}

void ScaledCopies::EndFrame()
{
    for (auto it = copies.begin(); it != copies.end();)
    {
        // Reads the mark and clears it in one step, so a surviving copy must be asked for again in
        // the next frame to stay.
        if (std::exchange(it->second.used, false))
        {
            ++it;
            continue;
        }
        if (it->second.texture != nullptr)
        {
            SDL_DestroyTexture(it->second.texture);
        }
        it = copies.erase(it);
    }
    std::swap(asked, askedBefore);
    asked.clear();
}

SDL_Texture* ScaledCopies::Make(const Key& key, SDL_Surface* source, bool& opaque) const
{
    opaque = false;
    SDL_Surface* scaled =
        SDL_CreateRGBSurfaceWithFormat(0, key.width, key.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (scaled == nullptr)
    {
        return nullptr;
    }
    SDL_Rect from = key.from;
    if (SDL_BlitScaled(source, &from, scaled, nullptr) != 0)
    {
        SDL_FreeSurface(scaled);
        return nullptr;
    }
    // Mirrored, then each channel times its tint channel over 255, as SDL
    // modulates; alpha last, for the opaque test.
    auto* pixels = static_cast<std::uint8_t*>(scaled->pixels);
    const int width = key.width;
    bool allOpaque = true;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    for (int y = 0; y < key.height; ++y)
    {
        // With a vertical flip and height 4, row 0 pairs with 3 and row 1 with 2; rows 2 and 3 are
        // then skipped. Without a flip each row pairs with itself.
        const int sourceRow = (key.flip & SDL_FLIP_VERTICAL) != 0 ? key.height - 1 - y : y;
        if (sourceRow < y)
        {
            continue; // Already swapped with its mirror row.
        }
        auto* upper =
            reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * scaled->pitch);
        auto* lower =
            reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(sourceRow) * scaled->pitch);
        if (upper != lower)
        {
            std::memcpy(row.data(), upper, row.size() * 4);
            std::memcpy(upper, lower, row.size() * 4);
            std::memcpy(lower, row.data(), row.size() * 4);
        }
        // Both rows of a pair are finished here, since the loop skips the lower one later.
        for (std::uint32_t* line : {upper, lower})
        {
            if ((key.flip & SDL_FLIP_HORIZONTAL) != 0)
            {
                std::reverse(line, line + width);
            }
            for (int x = 0; x < width; ++x)
            {
                const std::uint32_t pixel = line[x];
                // The division rounds down: a channel of 200 with a tint of 128 gives 25600 / 255
                // = 100.
                const std::uint32_t a = ((pixel >> 24) & 0xff) * key.tint.a / 255;
                const std::uint32_t r = ((pixel >> 16) & 0xff) * key.tint.r / 255;
                const std::uint32_t g = ((pixel >> 8) & 0xff) * key.tint.g / 255;
                const std::uint32_t b = (pixel & 0xff) * key.tint.b / 255;
                line[x] = (a << 24) | (r << 16) | (g << 8) | b;
                allOpaque = allOpaque && a == 255;
            }
            // A row paired with itself, such as the middle one of an odd height, must be done
            // once: a second pass would undo the mirroring and tint 100 down to 50.
            if (upper == lower)
            {
                break;
            }
        }
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             key.width, key.height);
    if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, scaled->pixels, scaled->pitch) != 0)
    {
        if (texture != nullptr)
        {
            SDL_DestroyTexture(texture);
        }
        SDL_FreeSurface(scaled);
        return nullptr;
    }
    SDL_FreeSurface(scaled);
    // One pixel below full alpha is enough to make the whole copy blend.
    SDL_SetTextureBlendMode(texture, allOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    opaque = allOpaque;
    return texture;
}

} // namespace Platform

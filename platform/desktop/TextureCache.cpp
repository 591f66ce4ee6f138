/*
 * Turns pictures and font glyphs into SDL textures and remembers them, so each is converted and
 * sent to the renderer once. Get and GetGlyph look in their maps first; on a miss both go through
 * Upload, which makes the texture and records it in sources with the surface it came from.
 * Pictures then get their opaque rectangle noted in that same record. Textures recorded there are
 * released through Destroy, which keeps sources in step with the live textures.
 */
#include "platform/desktop/TextureCache.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <vector>

namespace Platform
{

namespace
{

// The picture's pixels in the layout desktop windows and the software
// renderer draw into, so drawing it needs no conversion of each pixel; read
// as they are (no blending) when a scaled copy is made of them.
SDL_Surface* Convert(int width, int height, const std::uint8_t* rgba)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
    {
        return nullptr;
    }
    // The input is tightly packed, four bytes a texel in the order red, green, blue, alpha, hence
    // a pitch of width * 4; the surface's own rows may be longer, so its pitch is passed apart.
    if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, SDL_PIXELFORMAT_ARGB8888,
                          surface->pixels, surface->pitch) != 0)
    {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // SDL gives a new surface with an alpha channel blending by default, which would mix a copy
    // with what lies under it.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    return surface;
}

// The largest rectangle of texels whose alpha is full, by the tallest run
// of opaque texels above each texel of a row (one pass over the picture).
SDL_Rect LargestOpaqueRectangle(int width, int height, const std::uint8_t* rgba)
{
    SDL_Rect best{0, 0, 0, 0};
    std::vector<int> heights(static_cast<std::size_t>(width), 0);
    std::vector<int> starts;
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x)
        {
            heights[x] = row[x * 4 + 3] == 255 ? heights[x] + 1 : 0;
        }
        // Columns of rising height; each popped one closes the widest
        // rectangle of its height that ends before x.
        starts.clear();
        for (int x = 0; x <= width; ++x)
        {
            // A column of height 0 past the last one closes every rectangle still open at the
            // right edge.
            const int current = x < width ? heights[x] : 0;
            // Example: heights 2, 3, 1. At x = 2 the 3 is popped with left 1, area 3 x 1 = 3; then
            // the 2 with left 0, area 2 x 2 = 4, which wins. The 1 is closed at x = 3 with area 1
            // x 3 = 3 and loses.
            while (!starts.empty() && heights[starts.back()] >= current)
            {
                const int tall = heights[starts.back()];
                starts.pop_back();
                const int left = starts.empty() ? 0 : starts.back() + 1;
                // Strictly larger: the first of equal rectangles stays, and a picture without
                // opaque texels keeps the empty one.
                if (tall * (x - left) > best.w * best.h)
                {
                    best = {left, y - tall + 1, x - left, tall};
                }
            }
            starts.push_back(x);
        }
    }
    return best;
}

} // namespace

const std::uint32_t TextureCache::kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

void TextureCache::NoteOpaquePart(Source& source, int width, int height, const std::uint8_t* rgba)
{
    const SDL_Rect part = LargestOpaqueRectangle(width, height, rgba);
    // A sliver is not worth a piece of its own.
    if (part.w < 4 || part.h < 4)
    {
        return;
    }
    source.opaqueX = part.x;
    source.opaqueY = part.y;
    source.opaqueWidth = part.w;
    source.opaqueHeight = part.h;
    if (outputFormat == kTextureFormat)
    {
        return;
    }
    // A failure from here on is not an error: opaqueCopy stays null and the first texture serves
    // for the opaque part too. Freeing a null surface does nothing.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(source.pixels, outputFormat, 0);
    SDL_Texture* copy = converted != nullptr ? SDL_CreateTexture(renderer, outputFormat,
                                                                 SDL_TEXTUREACCESS_STATIC, width, height)
                                             : nullptr;
    if (copy != nullptr && SDL_UpdateTexture(copy, nullptr, converted->pixels, converted->pitch) == 0)
    {
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
        source.opaqueCopy = copy;
    }
    else if (copy != nullptr)
    {
        SDL_DestroyTexture(copy);
    }
    SDL_FreeSurface(converted);
}

SDL_Texture* TextureCache::Upload(int width, int height, const std::uint8_t* rgba, const char* name)
{
    SDL_Surface* surface = Convert(width, height, rgba);
    SDL_Texture* texture = surface != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                  SDL_TEXTUREACCESS_STATIC, width, height)
                                              : nullptr;
    // A failed conversion leaves texture null, so the test stops before it reads surface.
    if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0)
    {
        Log::Error(std::string("TextureCache: cannot upload '") + name + "': " + SDL_GetError());
        if (texture != nullptr)
        {
            SDL_DestroyTexture(texture);
        }
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The surface now belongs to the record and is freed in Destroy. Serials start at 1 and are
    // not reused, even when SDL hands out an old texture's address again.
    sources.emplace(texture, Source{surface, ++serials});
    return texture;
}

void TextureCache::Destroy(SDL_Texture* texture)
{
    if (texture == nullptr)
    {
        return;
    }
    // The record must go with its texture: a later texture may get the same address, and emplace
    // in Upload would not replace a stale entry.
    if (auto found = sources.find(texture); found != sources.end())
    {
        SDL_FreeSurface(found->second.pixels);
        if (found->second.opaqueCopy != nullptr)
        {
            SDL_DestroyTexture(found->second.opaqueCopy);
        }
        sources.erase(found);
    }
    SDL_DestroyTexture(texture);
}

const TextureCache::Source* TextureCache::Find(SDL_Texture* texture) const
{
    const auto found = sources.find(texture);
    return found != sources.end() ? &found->second : nullptr;
}

TextureCache::~TextureCache()
{
    for (auto& [key, picture] : pictures)
    {
        Destroy(picture.texture);
    }
    for (auto& [key, glyph] : glyphs)
    {
        Destroy(glyph.texture);
    }
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<const Texture>& picture, int& uploads, bool& opaque)
{
    opaque = false;
    if (picture == nullptr)
    {
        return nullptr;
    }
    auto found = pictures.find(picture.get());
    if (found != pictures.end())
    {
        // The address alone proves nothing; the weak pointer must still lead to this very picture.
        // A refused picture also hits here and gives its null texture.
        if (found->second.source.lock() == picture)
        {
            opaque = found->second.opaque;
            return found->second.texture;
        }
        // Another picture now lives where a freed one did.
        Destroy(found->second.texture);
        // Needed before the emplace below, which leaves an existing key as it is.
        pictures.erase(found);
    }
    SDL_Texture* texture =
        Upload(picture->width, picture->height, picture->Pixels().data(), picture->name.c_str());
    const auto& pixels = picture->Pixels();
    opaque = true;
    // Reads the alpha bytes alone, at 3, 7, 11 and so on, and stops at the first that is not full.
    for (std::size_t i = 3; i < pixels.size() && opaque; i += 4)
    {
        opaque = pixels[i] == 255;
    }
    if (texture != nullptr)
    {
        NoteOpaquePart(sources.at(texture), picture->width, picture->height, pixels.data());
    }
    // A refused picture is remembered too, so it is not retried every frame.
    pictures.emplace(picture.get(), Picture{picture, texture, opaque});
    ++uploads;
    return texture;
}

TextureCache::Glyph TextureCache::GetGlyph(const Font& font, GlyphId glyph, int pixelSize, int& uploads)
{
    // Face, index and size share one number: size in the low 16 bits, index above it, face from
    // bit 56. Face 1, index 5, size 32 gives 2^56 + 327680 + 32. The parts stay distinct while the
    // size is below 65536 and the index below 2^40.
    const std::uint64_t key = (static_cast<std::uint64_t>(glyph.face) << 56) ^
                              (static_cast<std::uint64_t>(glyph.index) << 16) ^
                              static_cast<std::uint64_t>(pixelSize);
    auto found = glyphs.find(key);
    if (found != glyphs.end())
    {
        return found->second;
    }
    const GlyphBitmap bitmap = font.Render(glyph, pixelSize);
    Glyph result{nullptr, bitmap.width, bitmap.height, bitmap.left, bitmap.top};
    if (bitmap.width > 0 && bitmap.height > 0)
    {
        // Every byte starts at 255, so the colour is white and the loop has just the alpha to fill
        // in.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(bitmap.width) * bitmap.height * 4, 255);
        for (std::size_t i = 0; i < bitmap.coverage.size(); ++i)
        {
            rgba[i * 4 + 3] = bitmap.coverage[i];
        }
        result.texture = Upload(bitmap.width, bitmap.height, rgba.data(), "glyph");
        ++uploads;
    }
    // Kept even with a null texture, so a space or a refused glyph is not rendered again. Glyphs
    // stay until the cache is destroyed.
    glyphs.emplace(key, result);
    return result;
}

Font* TextureCache::GameFont()
{
    static std::shared_ptr<Font> font;
    static bool tried = false;
    if (!tried)
    {
        // Set before the attempt, so a failed load is neither repeated nor logged again.
        tried = true;
        try
        {
            font = Font::Default();
        }
        catch (const FontError& error)
        {
            Log::Error(std::string("TextureCache: no font to draw texts with: ") + error.what());
        }
    }
    return font.get();
}

void TextureCache::ReleaseUnused()
{
    // Destroy changes sources but not pictures, so it may be called while pictures is being
    // walked.
    std::erase_if(pictures,
                  [this](auto& entry)
                  {
                      if (!entry.second.source.expired())
                      {
                          return false;
                      }
                      Destroy(entry.second.texture);
                      return true;
                  });
}

} // namespace Platform

#pragma once
// TextureCache: the pictures and glyphs uploaded to one SDL renderer.
//
// A picture is uploaded the first time it is drawn and kept while anything
// else holds it; ReleaseUnused frees those nothing holds any more. The
// cache holds pictures weakly, so a picture freed and another made at the
// same address are never mixed up. Opaque pictures are noted, so a
// renderer can draw them without blending, which costs the software
// renderer most. A glyph is uploaded once per glyph and
// pixel size, as white with its coverage as alpha, to be tinted by the
// vertex colours. Each upload keeps its pixels beside the texture too, with
// a serial of its own, for copies made of it at other sizes
// (ScaledCopies.h).
//
// Each picture's largest rectangle of fully opaque texels is noted at
// upload, so a renderer can draw that part without blending and blend only
// the rim around it. SDL's software renderer draws a triangle fast only
// from a texture in its output's own pixel format, so when that output is
// not ARGB8888 (an X11 window's RGB888) a picture with an opaque part is
// uploaded a second time in the output's format, for drawing that part.
//
// Main thread only; the renderer must outlive the cache.
#include "platform/image/Texture.h"
#include "platform/text/Font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Platform
{

class TextureCache
{
public:
    // An uploaded glyph and its box (Font.h's GlyphBitmap without pixels);
    // texture is null for a glyph that covers nothing (a space).
    struct Glyph
    {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
    };

    // outputFormat: the pixel format the renderer draws into, for the
    // pictures' second copies; ARGB8888 (the textures' own) makes none.
    explicit TextureCache(SDL_Renderer* renderer, std::uint32_t outputFormat = kTextureFormat)
        : renderer(renderer), outputFormat(outputFormat)
    {
    }
    // The pixel format every upload takes (SDL_PIXELFORMAT_ARGB8888).
    static const std::uint32_t kTextureFormat;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // The picture's texture, uploading it (and counting it in uploads) on
    // first use; null when the renderer refuses it (logged once). opaque
    // tells whether every pixel of the picture has full alpha.
    SDL_Texture* Get(const std::shared_ptr<const Texture>& picture, int& uploads, bool& opaque);
    Glyph GetGlyph(const Font& font, GlyphId glyph, int pixelSize, int& uploads);

    void ReleaseUnused();

    // What an uploaded texture was made from: its pixels as uploaded (ARGB,
    // read without blending) and a serial no other upload of this cache
    // shares.
    struct Source
    {
        SDL_Surface* pixels = nullptr;
        std::uint64_t serial = 0;
        // The largest rectangle of fully opaque texels (rows from the top;
        // empty for glyphs and pictures without one), and the picture in
        // the output's own format for drawing it (null: the texture itself
        // serves).
        int opaqueX = 0;
        int opaqueY = 0;
        int opaqueWidth = 0;
        int opaqueHeight = 0;
        SDL_Texture* opaqueCopy = nullptr;
    };
    // Null for a texture this cache did not upload.
    const Source* Find(SDL_Texture* texture) const;

    // The game's default font for drawing, or nullptr when its files are
    // missing (logged once).
    static Font* GameFont();
    std::size_t size() const { return pictures.size() + glyphs.size(); }

private:
    struct Picture
    {
        std::weak_ptr<const Texture> source;
        SDL_Texture* texture = nullptr;
        bool opaque = false;
    };

    SDL_Texture* Upload(int width, int height, const std::uint8_t* rgba, const char* name);
    // Notes the opaque part of an uploaded picture, with its copy.
    void NoteOpaquePart(Source& source, int width, int height, const std::uint8_t* rgba);
    void Destroy(SDL_Texture* texture);

    SDL_Renderer* renderer;
    std::uint32_t outputFormat;
    std::unordered_map<const Texture*, Picture> pictures;
    std::unordered_map<SDL_Texture*, Source> sources;
    std::uint64_t serials = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
};

} // namespace Platform

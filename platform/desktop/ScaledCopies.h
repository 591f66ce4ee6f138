#pragma once
// ScaledCopies: pictures kept ready at the size, mirroring and tint they are
// drawn with, so that drawing one is a plain copy of its pixels.
//
// SDL's software renderer scales, tints and mirrors a picture pixel by pixel
// on every draw, and takes a slow detour through a temporary picture for
// one that reaches past the screen's edge. Most of a frame is drawn at the
// same size as the frame before (a camera that looks straight along +z sees
// a plank at one size wherever it is), so a copy made once at that size
// serves every later frame: opaque, it is copied row by row; with
// transparent pixels, it is blended without scaling or tint, which that
// renderer does many times faster.
//
// A copy is made the second frame running that it is asked for (a size that
// changes every frame, in a camera move, is never worth one), and released
// at the end of the first frame it is not asked for. Scaling samples the
// nearest texel as SDL's own scaled copies do, and the tint multiplies each
// channel as SDL's colour and alpha modulation does, so a copy shows what a
// direct draw shows.
//
// Main thread only; the renderer must outlive this object.
#include <SDL.h>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Platform
{

class ScaledCopies
{
public:
    // What a copy shows: a rectangle of one source picture (told apart by its
    // serial, never by its address), scaled to width x height, mirrored by
    // flip (SDL_RendererFlip bits) and tinted.
    struct Key
    {
        std::uint64_t serial = 0;
        SDL_Rect from{};
        int width = 0;
        int height = 0;
        int flip = 0;
        SDL_Color tint{};

        bool operator==(const Key& other) const;
    };

    explicit ScaledCopies(SDL_Renderer* renderer) : renderer(renderer) {}
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;
    ~ScaledCopies();

    // The kept copy of key, made from source (whose pixels it reads as they
    // are, without blending or modulation) when it was asked for in the last
    // frame too; null when there is none yet or SDL refuses it. opaque tells
    // whether every pixel of the copy has full alpha.
    SDL_Texture* Get(const Key& key, SDL_Surface* source, bool& opaque);
    // Ends a frame: copies not asked for during it are released.
    void EndFrame();
    std::size_t size() const { return copies.size(); }

private:
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const;
    };
    struct Copy
    {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        bool used = false;
    };

    SDL_Texture* Make(const Key& key, SDL_Surface* source, bool& opaque) const;

    SDL_Renderer* renderer;
    std::unordered_map<Key, Copy, KeyHash> copies;
    // The keys without a copy asked for in this frame and in the last.
    std::vector<Key> asked;
    std::vector<Key> askedBefore;
};

} // namespace Platform

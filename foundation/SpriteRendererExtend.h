#pragma once
// SpriteRendererExtend: sizes of sprite renderers.
//
// SetSize switches the renderer to sliced drawing when it is not, then sets
// its size. setSizeX and SetSizeY switch simple drawing to tiled (a sliced
// renderer stays sliced), then set one size component, keeping the other.
#include "platform/math/Vectors.h"
#include "platform/render/SpriteRenderer.h"

class SpriteRendererExtend
{
public:
    static void SetSize(Platform::SpriteRenderer& sprite, Platform::Vector2 size);
    static void SetSize(Platform::SpriteRenderer& sprite, float x, float y) { SetSize(sprite, {x, y}); }
    static void setSizeX(Platform::SpriteRenderer& sprite, float x);
    static void SetSizeY(Platform::SpriteRenderer& sprite, float y);
};

#include "platform/desktop/SceneRenderer.h"

#include "platform/core/Log.h"
#include "platform/desktop/CanvasDrawer.h"
#include "platform/desktop/DrawList.h"
#include "platform/desktop/TextureCache.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/text/Font.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace Platform
{

namespace
{

// A perspective quad is cut into at most this many pieces a side.
constexpr int kMaxCuts = 16;
// 3D texts are rasterised at this size when they name none.
constexpr int kTextPixels = 32;

struct Corner
{
    Vector3 world = Vector3::Zero();
    float u = 0.0f;
    float v = 0.0f;
};

Color Multiply(Color a, Color b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color MaterialTint(const Renderer& renderer)
{
    if (renderer.sharedMaterial && renderer.sharedMaterial->HasProperty(Material::MainColor))
    {
        return renderer.sharedMaterial->color();
    }
    return Color::White();
}

bool Visible(const Component& component)
{
    return component.enabled() && !component.isDestroying() && component.gameObject().activeInHierarchy() &&
           !component.gameObject().isDestroying();
}

// Where a sprite's rectangle lies on its texture, in texture coordinates.
struct TextureSpan
{
    float u0 = 0.0f;
    float u1 = 1.0f;
    float vBottom = 1.0f;
    float vTop = 0.0f;
};

TextureSpan SpanOf(const Sprite& picture)
{
    const float textureWidth = static_cast<float>(picture.texture->width);
    const float textureHeight = static_cast<float>(picture.texture->height);
    // Texture rows run from the top; sprite rectangles count from the bottom.
    return {picture.rect.x / textureWidth, (picture.rect.x + picture.rect.width) / textureWidth,
            1.0f - picture.rect.y / textureHeight,
            1.0f - (picture.rect.y + picture.rect.height) / textureHeight};
}

// Every active, enabled camera, by depth then scene order.
std::vector<const Camera*> FindCameras(const Scene& scene)
{
    std::vector<const Camera*> cameras;
    scene.VisitObjects(
        [&cameras](GameObject& object)
        {
            if (!object.activeInHierarchy() || object.isDestroying())
            {
                return;
            }
            for (std::size_t i = 0; i < object.componentCount(); ++i)
            {
                if (const auto* camera = dynamic_cast<const Camera*>(&object.GetComponentAt(i));
                    camera != nullptr && Visible(*camera))
                {
                    cameras.push_back(camera);
                }
            }
        });
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

// The camera's projection onto the output, in SDL's pixels (y down).
class Projection
{
public:
    Projection(const Camera& camera, float width, float height)
        : camera(camera), position(camera.transform().position()), rotation(camera.transform().rotation()),
          inverse(Quaternion::Inverse(rotation)), width(std::max(width, 1.0f)),
          height(std::max(height, 1.0f)),
          tanHalf(std::tan(camera.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f))
    {
    }

    bool perspective() const { return !camera.orthographic; }
    float nearPlane() const { return camera.nearClipPlane; }
    float farPlane() const { return camera.farClipPlane; }
    float screenWidth() const { return width; }
    float screenHeight() const { return height; }

    Vector3 ToView(Vector3 world) const { return inverse * (world - position); }
    // The camera's right and up axes in the world, for squares that face it.
    Vector3 right() const { return rotation * Vector3{1.0f, 0.0f, 0.0f}; }
    Vector3 up() const { return rotation * Vector3{0.0f, 1.0f, 0.0f}; }

    // The pixel of a view-space point (as Camera::WorldToScreenPoint, y
    // flipped to count from the top).
    SDL_FPoint ToPixel(Vector3 view) const
    {
        const float halfHeight = camera.orthographic ? camera.orthographicSize : tanHalf * view.z;
        const float halfWidth = halfHeight * width / height;
        if (halfWidth == 0.0f || halfHeight == 0.0f)
        {
            return {width * 0.5f, height * 0.5f};
        }
        const float x = (view.x / halfWidth + 1.0f) * 0.5f * width;
        const float y = (view.y / halfHeight + 1.0f) * 0.5f * height;
        return {x, height - y};
    }

private:
    const Camera& camera;
    Vector3 position;
    Quaternion rotation;
    Quaternion inverse;
    float width;
    float height;
    float tanHalf;
};

} // namespace

struct SceneRenderer::Impl
{
    explicit Impl(SDL_Renderer* renderer)
        : renderer(renderer), textures(renderer), list(renderer, &textures), vertices(list.vertices),
          items(list.items),
          white(std::make_shared<Texture>("white", 1, 1, std::vector<std::uint8_t>{255, 255, 255, 255}))
    {
    }

    SDL_Renderer* renderer;
    TextureCache textures;
    DrawList list;
    std::vector<SDL_Vertex>& vertices;
    std::vector<DrawItem>& items;
    CanvasDrawer canvases;
    // The picture of particles without a sprite.
    std::shared_ptr<const Texture> white;

    // Appends the quad's triangles (corners bottom-left, bottom-right,
    // top-right, top-left) and widens farthestDepth to its far end; false
    // when no part of it can be seen.
    bool EmitQuad(const Projection& projection, const std::array<Corner, 4>& quad, SDL_Color color,
                  float& farthestDepth);
    void AddSprite(const Projection& projection, const SpriteRenderer& sprite, std::size_t sequence,
                   FrameStats& stats);
    void AddText(const Projection& projection, const TextMesh& text, std::size_t sequence, FrameStats& stats);
    void AddParticles(const Projection& projection, const ParticleEffect& effect, std::size_t sequence,
                      FrameStats& stats);
    // The sprites and texts one camera sees, sorted and submitted.
    void DrawCamera(const Scene& scene, const Camera& camera, float width, float height, FrameStats& stats);
};

bool SceneRenderer::Impl::EmitQuad(const Projection& projection, const std::array<Corner, 4>& quad,
                                   SDL_Color color, float& farthestDepth)
{
    std::array<Vector3, 4> view{};
    float nearest = 0.0f;
    float farthest = 0.0f;
    for (std::size_t i = 0; i < 4; ++i)
    {
        view[i] = projection.ToView(quad[i].world);
        nearest = i == 0 ? view[i].z : std::min(nearest, view[i].z);
        farthest = i == 0 ? view[i].z : std::max(farthest, view[i].z);
    }
    if (farthest < projection.nearPlane() || nearest > projection.farPlane())
    {
        return false;
    }
    // Affine texturing bends a perspective quad whose ends lie at different
    // depths; cut it finer along each side the more its depth varies there.
    int columns = 1;
    int rows = 1;
    if (projection.perspective())
    {
        const float closest = projection.nearPlane();
        const auto cutsFor = [closest](float a, float b)
        {
            const float ratio = std::max(a, b) / std::max(std::min(a, b), closest);
            return ClampToInt(std::ceil((ratio - 1.0f) * 32.0f), 1, kMaxCuts);
        };
        columns = std::max(cutsFor(view[0].z, view[1].z), cutsFor(view[3].z, view[2].z));
        rows = std::max(cutsFor(view[0].z, view[3].z), cutsFor(view[1].z, view[2].z));
        // A cut quad is a trapezoid on the screen; halving it across keeps
        // its middle line straight.
        columns = rows > 1 ? std::max(columns, 2) : columns;
        rows = columns > 1 ? std::max(rows, 2) : rows;
    }
    const auto lerpView = [&view](float s, float t)
    {
        const Vector3 bottom = Vector3::Lerp(view[0], view[1], s);
        const Vector3 top = Vector3::Lerp(view[3], view[2], s);
        return Vector3::Lerp(bottom, top, t);
    };
    const auto lerpUv = [&quad](float s, float t)
    {
        const float bottomU = quad[0].u + (quad[1].u - quad[0].u) * s;
        const float topU = quad[3].u + (quad[2].u - quad[3].u) * s;
        const float bottomV = quad[0].v + (quad[1].v - quad[0].v) * s;
        const float topV = quad[3].v + (quad[2].v - quad[3].v) * s;
        // SDL refuses a whole call over one coordinate a rounding step
        // outside [0, 1].
        return SDL_FPoint{std::clamp(bottomU + (topU - bottomU) * t, 0.0f, 1.0f),
                          std::clamp(bottomV + (topV - bottomV) * t, 0.0f, 1.0f)};
    };
    const float width = projection.screenWidth();
    const float height = projection.screenHeight();
    bool any = false;
    const float columnStep = 1.0f / static_cast<float>(columns);
    const float rowStep = 1.0f / static_cast<float>(rows);
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            const float s0 = static_cast<float>(column) * columnStep;
            const float t0 = static_cast<float>(row) * rowStep;
            const std::array<std::array<float, 2>, 4> params{{
                {s0, t0},
                {s0 + columnStep, t0},
                {s0 + columnStep, t0 + rowStep},
                {s0, t0 + rowStep},
            }};
            std::array<SDL_Vertex, 4> cell{};
            bool seen = true;
            float minX = 0.0f;
            float maxX = 0.0f;
            float minY = 0.0f;
            float maxY = 0.0f;
            for (std::size_t i = 0; i < 4 && seen; ++i)
            {
                const Vector3 point = lerpView(params[i][0], params[i][1]);
                if (point.z < projection.nearPlane() || point.z > projection.farPlane())
                {
                    seen = false;
                    break;
                }
                cell[i].position = projection.ToPixel(point);
                cell[i].tex_coord = lerpUv(params[i][0], params[i][1]);
                cell[i].color = color;
                minX = i == 0 ? cell[i].position.x : std::min(minX, cell[i].position.x);
                maxX = i == 0 ? cell[i].position.x : std::max(maxX, cell[i].position.x);
                minY = i == 0 ? cell[i].position.y : std::min(minY, cell[i].position.y);
                maxY = i == 0 ? cell[i].position.y : std::max(maxY, cell[i].position.y);
            }
            if (!seen || maxX < 0.0f || minX > width || maxY < 0.0f || minY > height)
            {
                continue;
            }
            // Split along the top-left to bottom-right diagonal: SDL 2.26's
            // software renderer, taking two triangles on the other diagonal
            // for an upright rectangle, samples the texture wrongly.
            for (const std::size_t index : {0, 1, 3, 1, 2, 3})
            {
                vertices.push_back(cell[index]);
            }
            any = true;
        }
    }
    if (any)
    {
        farthestDepth = std::max(farthestDepth, farthest);
    }
    return any;
}

void SceneRenderer::Impl::AddSprite(const Projection& projection, const SpriteRenderer& sprite,
                                    std::size_t sequence, FrameStats& stats)
{
    const Sprite& picture = *sprite.sprite;
    const Color color = Multiply(sprite.color, MaterialTint(sprite));
    if (color.a <= 0.0f)
    {
        return;
    }
    bool opaque = false;
    SDL_Texture* texture = textures.Get(picture.texture, stats.uploads, opaque);
    if (texture == nullptr)
    {
        return;
    }
    const Bounds bounds = sprite.localBounds();
    const auto [u0, u1, vBottom, vTop] = SpanOf(picture);

    const float left = bounds.center.x - bounds.size.x * 0.5f;
    const float bottom = bounds.center.y - bounds.size.y * 0.5f;
    // A tile's size; Simple and Sliced draw one tile over the whole bounds.
    float tileWidth = bounds.size.x;
    float tileHeight = bounds.size.y;
    if (sprite.drawMode == SpriteDrawMode::Tiled)
    {
        tileWidth = std::max(picture.rect.width / SpriteRenderer::PixelsPerUnit, 1e-3f);
        tileHeight = std::max(picture.rect.height / SpriteRenderer::PixelsPerUnit, 1e-3f);
    }
    const Transform& place = sprite.transform();
    const SDL_Color tint = ToSdlColor(color);
    DrawItem item{sprite.sortingOrder, 0.0f, sequence, texture, opaque && tint.a == 255, vertices.size(), 0};
    bool any = false;
    for (float y = 0.0f; y < bounds.size.y - 1e-6f; y += tileHeight)
    {
        const float h = std::min(tileHeight, bounds.size.y - y);
        for (float x = 0.0f; x < bounds.size.x - 1e-6f; x += tileWidth)
        {
            const float w = std::min(tileWidth, bounds.size.x - x);
            float tu0 = u0;
            float tu1 = u0 + (u1 - u0) * (w / tileWidth);
            float tvBottom = vBottom;
            float tvTop = vBottom + (vTop - vBottom) * (h / tileHeight);
            if (sprite.flipX)
            {
                std::swap(tu0, tu1);
            }
            if (sprite.flipY)
            {
                std::swap(tvBottom, tvTop);
            }
            const float x0 = left + x;
            const float y0 = bottom + y;
            const std::array<Corner, 4> quad{{
                {place.TransformPoint({x0, y0, 0.0f}), tu0, tvBottom},
                {place.TransformPoint({x0 + w, y0, 0.0f}), tu1, tvBottom},
                {place.TransformPoint({x0 + w, y0 + h, 0.0f}), tu1, tvTop},
                {place.TransformPoint({x0, y0 + h, 0.0f}), tu0, tvTop},
            }};
            any = EmitQuad(projection, quad, tint, item.depth) || any;
        }
    }
    item.count = vertices.size() - item.first;
    if (any && !Placeable(vertices.data() + item.first, item.count))
    {
        vertices.resize(item.first);
        ++stats.skipped;
    }
    else if (any)
    {
        items.push_back(item);
        ++stats.drawn;
    }
    else
    {
        ++stats.culled;
    }
}

void SceneRenderer::Impl::AddText(const Projection& projection, const TextMesh& text, std::size_t sequence,
                                  FrameStats& stats)
{
    const Color color = Multiply(text.color, MaterialTint(text));
    if (text.text.empty() || color.a <= 0.0f)
    {
        return;
    }
    Font* font = TextureCache::GameFont();
    if (font == nullptr)
    {
        return;
    }
    const int pixels = std::clamp(text.fontSize > 0 ? text.fontSize : kTextPixels, 1, kMaxPixelSize);
    const float unitsPerPixel = text.characterSize / static_cast<float>(kTextPixels);
    const TextLayout layout = font->Layout(text.text, pixels);
    const Transform& place = text.transform();
    const SDL_Color tint = ToSdlColor(color);
    bool any = false;
    float farthest = 0.0f;
    const std::size_t firstVertex = vertices.size();
    const std::size_t firstItem = items.size();
    for (const TextLine& line : layout.lines)
    {
        const float lineLeft = (layout.size.width - line.width) * 0.5f;
        for (const PlacedGlyph& placed : line.glyphs)
        {
            const TextureCache::Glyph glyph = textures.GetGlyph(*font, placed.glyph, pixels, stats.uploads);
            if (glyph.texture == nullptr)
            {
                continue;
            }
            // Pixel box from the text's top-left corner, then local units
            // from its centre, y up.
            const float px0 = lineLeft + placed.x + static_cast<float>(glyph.left);
            const float py0 = line.baseline - static_cast<float>(glyph.top);
            const float x0 = (px0 - layout.size.width * 0.5f) * unitsPerPixel;
            const float x1 = x0 + static_cast<float>(glyph.width) * unitsPerPixel;
            const float yTop = (layout.size.height * 0.5f - py0) * unitsPerPixel;
            const float yBottom = yTop - static_cast<float>(glyph.height) * unitsPerPixel;
            const std::array<Corner, 4> quad{{
                {place.TransformPoint({x0, yBottom, 0.0f}), 0.0f, 1.0f},
                {place.TransformPoint({x1, yBottom, 0.0f}), 1.0f, 1.0f},
                {place.TransformPoint({x1, yTop, 0.0f}), 1.0f, 0.0f},
                {place.TransformPoint({x0, yTop, 0.0f}), 0.0f, 0.0f},
            }};
            const std::size_t first = vertices.size();
            if (EmitQuad(projection, quad, tint, farthest))
            {
                items.push_back({text.sortingOrder, 0.0f, sequence, glyph.texture, false, first,
                                 vertices.size() - first});
                any = true;
            }
        }
    }
    if (!any)
    {
        ++stats.culled;
        return;
    }
    if (!Placeable(vertices.data() + firstVertex, vertices.size() - firstVertex))
    {
        vertices.resize(firstVertex);
        items.resize(firstItem);
        ++stats.skipped;
        return;
    }
    // Every glyph of one text sorts as the text.
    for (auto it = items.rbegin(); it != items.rend() && it->sequence == sequence; ++it)
    {
        it->depth = farthest;
    }
    ++stats.drawn;
}

void SceneRenderer::Impl::AddParticles(const Projection& projection, const ParticleEffect& effect,
                                       std::size_t sequence, FrameStats& stats)
{
    if (effect.particles().empty())
    {
        return;
    }
    const Color tint = MaterialTint(effect);
    bool opaque = false;
    SDL_Texture* texture =
        textures.Get(effect.sprite ? effect.sprite->texture : white, stats.uploads, opaque);
    if (texture == nullptr)
    {
        return;
    }
    const auto [u0, u1, vBottom, vTop] = effect.sprite ? SpanOf(*effect.sprite) : TextureSpan{};
    const Vector3 origin = effect.transform().position();
    const Vector3 right = projection.right();
    const Vector3 up = projection.up();
    bool any = false;
    bool broken = false;
    // Each particle sorts on its own depth, as a sprite would.
    for (const ParticleEffect::Particle& particle : effect.particles())
    {
        const Color color = Multiply(effect.ColorOf(particle), tint);
        const float half = effect.SizeOf(particle) * 0.5f;
        if (color.a <= 0.0f || half <= 0.0f)
        {
            continue;
        }
        const Vector3 centre = origin + particle.offset;
        const Vector3 across = right * half;
        const Vector3 along = up * half;
        const std::array<Corner, 4> quad{{
            {centre - across - along, u0, vBottom},
            {centre + across - along, u1, vBottom},
            {centre + across + along, u1, vTop},
            {centre - across + along, u0, vTop},
        }};
        const SDL_Color sdlColor = ToSdlColor(color);
        DrawItem item{effect.sortingOrder, 0.0f, sequence, texture, opaque && sdlColor.a == 255,
                      vertices.size(),     0};
        if (EmitQuad(projection, quad, sdlColor, item.depth))
        {
            item.count = vertices.size() - item.first;
            if (!Placeable(vertices.data() + item.first, item.count))
            {
                vertices.resize(item.first);
                broken = true;
                continue;
            }
            items.push_back(item);
            any = true;
        }
    }
    if (broken)
    {
        ++stats.skipped;
    }
    if (any)
    {
        ++stats.drawn;
    }
    else if (!broken)
    {
        ++stats.culled;
    }
}

void SceneRenderer::Impl::DrawCamera(const Scene& scene, const Camera& camera, float width, float height,
                                     FrameStats& stats)
{
    list.Clear();
    const Projection projection(camera, width, height);
    std::size_t sequence = 0;
    scene.VisitObjects(
        [&](GameObject& object)
        {
            if (!object.activeInHierarchy() || object.isDestroying() || !camera.Sees(object.layer()))
            {
                return;
            }
            for (std::size_t i = 0; i < object.componentCount(); ++i)
            {
                Component& component = object.GetComponentAt(i);
                if (!Visible(component))
                {
                    continue;
                }
                if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(&component))
                {
                    if (sprite->sprite != nullptr)
                    {
                        AddSprite(projection, *sprite, sequence++, stats);
                    }
                }
                else if (const auto* text = dynamic_cast<const TextMesh*>(&component))
                {
                    AddText(projection, *text, sequence++, stats);
                }
                else if (const auto* effect = dynamic_cast<const ParticleEffect*>(&component))
                {
                    AddParticles(projection, *effect, sequence++, stats);
                }
            }
        });
    list.Sort();
    list.Submit();
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : impl(std::make_unique<Impl>(renderer))
{
}

SceneRenderer::~SceneRenderer() = default;

std::size_t SceneRenderer::textureCount() const
{
    return impl->textures.size();
}

void SceneRenderer::Draw(const Scene& scene)
{
    Draw(scene, nullptr, std::nullopt);
}

void SceneRenderer::Draw(const Scene& scene, const Camera* chosen, std::optional<Color> clear)
{
    stats = {};
    impl->textures.ReleaseUnused();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(impl->renderer, &width, &height);

    const std::vector<const Camera*> cameras =
        chosen != nullptr ? std::vector<const Camera*>{chosen} : FindCameras(scene);
    // The screen is cleared once: to the given colour, else by the first
    // camera when it clears, else to black.
    const bool firstClears = !cameras.empty() && cameras.front()->clearFlags == CameraClearFlags::SolidColor;
    const SDL_Color background = ToSdlColor(clear         ? *clear
                                            : firstClears ? cameras.front()->backgroundColor
                                                          : Color::Black());
    SDL_SetRenderDrawColor(impl->renderer, background.r, background.g, background.b,
                           clear ? background.a : 255);
    SDL_RenderClear(impl->renderer);

    for (std::size_t c = 0; c < cameras.size(); ++c)
    {
        const Camera& camera = *cameras[c];
        if (c > 0 && !clear && camera.clearFlags == CameraClearFlags::SolidColor)
        {
            const SDL_Color fill = ToSdlColor(camera.backgroundColor);
            SDL_SetRenderDrawColor(impl->renderer, fill.r, fill.g, fill.b, 255);
            SDL_RenderClear(impl->renderer);
        }
        impl->DrawCamera(scene, camera, static_cast<float>(width), static_cast<float>(height), stats);
    }

    // The canvases over everything, in their own order.
    impl->list.Clear();
    stats.graphics = impl->canvases.Collect(scene, impl->textures, impl->list, static_cast<float>(height),
                                            stats.uploads, stats.skipped);
    impl->list.Submit();
    impl->list.EndFrame();
}

} // namespace Platform

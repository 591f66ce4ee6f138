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

// The opaque part of a texture, in texture coordinates, a texel inside its
// edges: SDL turns coordinates into whole texels, and a piece drawn without
// blending must not reach a texel that is not opaque.
struct OpaqueSpan
{
    float u0 = 0.0f;
    float u1 = 0.0f;
    float v0 = 0.0f;
    float v1 = 0.0f;
};

std::optional<OpaqueSpan> OpaqueSpanOf(const TextureCache::Source* source, int textureWidth,
                                       int textureHeight)
{
    if (source == nullptr || source->opaqueWidth < 4 || source->opaqueHeight < 4)
    {
        return std::nullopt;
    }
    const float width = static_cast<float>(textureWidth);
    const float height = static_cast<float>(textureHeight);
    return OpaqueSpan{static_cast<float>(source->opaqueX + 1) / width,
                      static_cast<float>(source->opaqueX + source->opaqueWidth - 1) / width,
                      static_cast<float>(source->opaqueY + 1) / height,
                      static_cast<float>(source->opaqueY + source->opaqueHeight - 1) / height};
}

// The cut lines of one side, evenly spaced, with the opaque part's edges
// (where they fall inside) added; lo..hi is that part along the side.
void CutLines(int cuts, float lo, float hi, std::vector<float>& lines)
{
    lines.clear();
    for (int i = 0; i <= cuts; ++i)
    {
        lines.push_back(static_cast<float>(i) / static_cast<float>(cuts));
    }
    for (const float edge : {lo, hi})
    {
        if (edge > 0.0f && edge < 1.0f)
        {
            lines.push_back(edge);
        }
    }
    std::sort(lines.begin(), lines.end());
    // Lines closer than a thousandth of the side make pieces of no area.
    lines.erase(std::unique(lines.begin(), lines.end(), [](float a, float b) { return b - a < 1e-3f; }),
                lines.end());
    lines.back() = 1.0f;
}

// The format the software renderer draws into: the window's, or as told;
// the accelerated one samples any texture alike.
std::uint32_t OutputFormat(SDL_Renderer* renderer, const DrawWays& ways)
{
    SDL_RendererInfo info{};
    if (!ways.opaqueParts || SDL_GetRendererInfo(renderer, &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE) == 0)
    {
        return TextureCache::kTextureFormat;
    }
    if (ways.outputFormat != 0)
    {
        return ways.outputFormat;
    }
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const std::uint32_t format = window != nullptr ? SDL_GetWindowPixelFormat(window)
                                                   : static_cast<std::uint32_t>(SDL_PIXELFORMAT_UNKNOWN);
    return format != SDL_PIXELFORMAT_UNKNOWN ? format : TextureCache::kTextureFormat;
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

    // False when no part of a ball of the world can be seen: wholly nearer
    // than the near plane, farther than the far one or beside the view. A
    // cheap test before any other work on what it holds.
    bool MaySee(Vector3 centre, float radius) const
    {
        const Vector3 view = ToView(centre);
        // What is placed nowhere sane is left to the checks that count it.
        if (!std::isfinite(view.x) || !std::isfinite(view.y) || !std::isfinite(view.z) ||
            !std::isfinite(radius))
        {
            return true;
        }
        if (view.z + radius < nearPlane() || view.z - radius > farPlane())
        {
            return false;
        }
        const float aspect = width / height;
        if (camera.orthographic)
        {
            const float halfHeight = camera.orthographicSize;
            return std::abs(view.x) - radius <= halfHeight * aspect &&
                   std::abs(view.y) - radius <= halfHeight;
        }
        // Each side plane through the eye, at the view's half angle: the
        // ball is beside the view when it lies wholly outside one.
        const auto inside = [radius](float across, float depth, float slope)
        {
            return (std::abs(across) - slope * depth) / std::sqrt(1.0f + slope * slope) <= radius;
        };
        return inside(view.x, view.z, tanHalf * aspect) && inside(view.y, view.z, tanHalf);
    }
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

// Whether the opaque middle of a quad (view-space corners bottom-left,
// bottom-right, top-right, top-left) is worth drawing apart: not when the
// quad lands on the screen as an upright rectangle, as DrawList copies one
// (that copy blends fast already), nor when it is small (the cuts would cost
// more than they save, and would shift its few texels).
bool WorthOpaquePieces(const Projection& projection, const std::array<Vector3, 4>& view)
{
    // Smaller sides than this many pixels are drawn whole.
    constexpr float kSmallest = 8.0f;
    std::array<SDL_FPoint, 4> corner{};
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (view[i].z < projection.nearPlane() || view[i].z > projection.farPlane())
        {
            // Partly behind the camera: large, and cut anyway.
            return true;
        }
        corner[i] = projection.ToPixel(view[i]);
    }
    const auto same = [](float a, float b)
    {
        return std::abs(a - b) <= 0.01f;
    };
    const bool upright = same(corner[0].y, corner[1].y) && same(corner[3].y, corner[2].y) &&
                         same(corner[0].x, corner[3].x) && same(corner[1].x, corner[2].x);
    const auto [minX, maxX] = std::minmax({corner[0].x, corner[1].x, corner[2].x, corner[3].x});
    const auto [minY, maxY] = std::minmax({corner[0].y, corner[1].y, corner[2].y, corner[3].y});
    return !upright && maxX - minX >= kSmallest && maxY - minY >= kSmallest;
}

} // namespace

struct SceneRenderer::Impl
{
    Impl(SDL_Renderer* renderer, DrawWays ways)
        : renderer(renderer), textures(renderer, OutputFormat(renderer, ways)),
          list(renderer, &textures, RectangleCopies::Kept, ways), vertices(list.vertices), items(list.items),
          ways(ways),
          white(std::make_shared<Texture>("white", 1, 1, std::vector<std::uint8_t>{255, 255, 255, 255}))
    {
    }

    SDL_Renderer* renderer;
    TextureCache textures;
    DrawList list;
    std::vector<SDL_Vertex>& vertices;
    std::vector<DrawItem>& items;
    // The opaque pieces of the sprite being added, appended after its rim.
    std::vector<SDL_Vertex> opaqueVertices;
    // A quad's cut lines, kept between quads.
    std::vector<float> columnLines;
    std::vector<float> rowLines;
    DrawWays ways;
    CanvasDrawer canvases;
    // The picture of particles without a sprite.
    std::shared_ptr<const Texture> white;

    // Appends the quad's triangles (corners bottom-left, bottom-right,
    // top-right, top-left) and widens farthestDepth to its far end; false
    // when no part of it can be seen. Given the part of the texture that is
    // opaque, a quad not drawn as an upright rectangle is cut along that
    // part's edges too, and the pieces inside it go to opaqueVertices.
    bool EmitQuad(const Projection& projection, const std::array<Corner, 4>& quad, SDL_Color color,
                  float& farthestDepth, const OpaqueSpan* opaque = nullptr);
    void AddSprite(const Projection& projection, const SpriteRenderer& sprite, std::size_t sequence,
                   FrameStats& stats);
    void AddText(const Projection& projection, const TextMesh& text, std::size_t sequence, FrameStats& stats);
    void AddParticles(const Projection& projection, const ParticleEffect& effect, std::size_t sequence,
                      FrameStats& stats);
    // The sprites and texts one camera sees, sorted, in the list.
    void CollectCamera(const Scene& scene, const Camera& camera, float width, float height,
                       FrameStats& stats);
};

bool SceneRenderer::Impl::EmitQuad(const Projection& projection, const std::array<Corner, 4>& quad,
                                   SDL_Color color, float& farthestDepth, const OpaqueSpan* opaque)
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
    // Where the opaque part lies along each side (s across, t up), when the
    // texture runs straight along the quad's sides.
    float sLow = 1.0f;
    float sHigh = 0.0f;
    float tLow = 1.0f;
    float tHigh = 0.0f;
    const bool straight = quad[0].u == quad[3].u && quad[1].u == quad[2].u && quad[0].v == quad[1].v &&
                          quad[3].v == quad[2].v && quad[0].u != quad[1].u && quad[0].v != quad[3].v;
    if (opaque != nullptr && straight && WorthOpaquePieces(projection, view))
    {
        const auto along = [](float from, float to, float a, float b, float& low, float& high)
        {
            const float first = (a - from) / (to - from);
            const float second = (b - from) / (to - from);
            low = std::max(std::min(first, second), 0.0f);
            high = std::min(std::max(first, second), 1.0f);
        };
        along(quad[0].u, quad[1].u, opaque->u0, opaque->u1, sLow, sHigh);
        along(quad[0].v, quad[3].v, opaque->v0, opaque->v1, tLow, tHigh);
    }
    const bool split = sHigh > sLow && tHigh > tLow;
    CutLines(columns, split ? sLow : 0.0f, split ? sHigh : 0.0f, columnLines);
    CutLines(rows, split ? tLow : 0.0f, split ? tHigh : 0.0f, rowLines);
    bool any = false;
    for (std::size_t row = 0; row + 1 < rowLines.size(); ++row)
    {
        for (std::size_t column = 0; column + 1 < columnLines.size(); ++column)
        {
            const float s0 = columnLines[column];
            const float s1 = columnLines[column + 1];
            const float t0 = rowLines[row];
            const float t1 = rowLines[row + 1];
            const bool inside = split && s0 >= sLow && s1 <= sHigh && t0 >= tLow && t1 <= tHigh;
            std::vector<SDL_Vertex>& sink = inside ? opaqueVertices : vertices;
            const std::array<std::array<float, 2>, 4> params{{
                {s0, t0},
                {s1, t0},
                {s1, t1},
                {s0, t1},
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
                sink.push_back(cell[index]);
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
    const Bounds bounds = sprite.localBounds();
    const Transform& place = sprite.transform();
    const Vector3 scale = place.lossyScale();
    const float reach = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    if (!projection.MaySee(place.TransformPoint(bounds.center), bounds.size.Magnitude() * 0.5f * reach))
    {
        ++stats.culled;
        return;
    }
    bool opaque = false;
    SDL_Texture* texture = textures.Get(picture.texture, stats.uploads, opaque);
    if (texture == nullptr)
    {
        return;
    }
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
    const SDL_Color tint = ToSdlColor(color);
    DrawItem item{sprite.sortingOrder, 0.0f, sequence, texture, opaque && tint.a == 255, vertices.size(), 0};
    // A picture with transparent texels and an opaque middle, drawn at full
    // alpha: its opaque pieces apart, without blending.
    const std::optional<OpaqueSpan> opaqueSpan =
        ways.opaqueParts && !item.opaque && tint.a == 255
            ? OpaqueSpanOf(textures.Find(texture), picture.texture->width, picture.texture->height)
            : std::nullopt;
    opaqueVertices.clear();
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
            any = EmitQuad(projection, quad, tint, item.depth, opaqueSpan ? &*opaqueSpan : nullptr) || any;
        }
    }
    item.count = vertices.size() - item.first;
    if (any && (!Placeable(vertices.data() + item.first, item.count) ||
                !Placeable(opaqueVertices.data(), opaqueVertices.size())))
    {
        vertices.resize(item.first);
        ++stats.skipped;
    }
    else if (any)
    {
        // The rim, then the opaque pieces as an item of their own: they
        // share no pixel, so their order does not matter.
        if (item.count > 0)
        {
            items.push_back(item);
        }
        if (!opaqueVertices.empty())
        {
            DrawItem pieces = item;
            pieces.opaque = true;
            pieces.first = vertices.size();
            pieces.count = opaqueVertices.size();
            vertices.insert(vertices.end(), opaqueVertices.begin(), opaqueVertices.end());
            items.push_back(pieces);
            ++stats.opaquePieces;
        }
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

void SceneRenderer::Impl::CollectCamera(const Scene& scene, const Camera& camera, float width, float height,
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
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, DrawWays ways)
    : impl(std::make_unique<Impl>(renderer, ways))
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
    const auto clearScreen = [this, &background, &clear]
    {
        SDL_SetRenderDrawColor(impl->renderer, background.r, background.g, background.b,
                               clear ? background.a : 255);
        SDL_RenderClear(impl->renderer);
        ++stats.clears;
    };
    if (cameras.empty())
    {
        clearScreen();
    }

    for (std::size_t c = 0; c < cameras.size(); ++c)
    {
        const Camera& camera = *cameras[c];
        impl->CollectCamera(scene, camera, static_cast<float>(width), static_cast<float>(height), stats);
        // A clear that the first thing drawn hides wholly is left out: a
        // full screen of pixels written for nothing.
        if (c == 0 && !(impl->ways.unblendedOpaque && impl->list.FirstCoversScreen()))
        {
            clearScreen();
        }
        if (c > 0 && !clear && camera.clearFlags == CameraClearFlags::SolidColor)
        {
            const SDL_Color fill = ToSdlColor(camera.backgroundColor);
            SDL_SetRenderDrawColor(impl->renderer, fill.r, fill.g, fill.b, 255);
            SDL_RenderClear(impl->renderer);
            ++stats.clears;
        }
        impl->list.Submit();
    }

    // The canvases over everything, in their own order.
    impl->list.Clear();
    stats.graphics = impl->canvases.Collect(scene, impl->textures, impl->list, static_cast<float>(height),
                                            stats.uploads, stats.skipped);
    impl->list.Submit();
    impl->list.EndFrame();
}

} // namespace Platform

/*
 * Turns a scene's drawn graphics into draw items and vertices. Collect gathers the graphics with
 * their canvas order, sorts them, then generates each mesh, moves it to screen space, picks a
 * texture and appends to the draw list. Text adds one item for each glyph that has a texture,
 * other graphics add one item for the whole mesh, and both use the same helper, which rearranges
 * quads into the draw list's layout.
 */
#include "platform/desktop/CanvasDrawer.h"

#include "platform/core/Log.h"
#include "platform/desktop/TextureCache.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <vector>

namespace Platform
{

namespace
{

struct Entry
{
    int order = 0;
    // Position in visiting order, passed on to the draw item.
    std::size_t sequence = 0;
    Graphic* graphic = nullptr;
};

// Compares positions exactly and ignores colour and uv, so a repeated corner must carry identical
// coordinates.
bool SamePlace(const UIVertex& a, const UIVertex& b)
{
    return a.position == b.position;
}

// Whether the mesh is made of the framework's quads: bottom-left,
// top-left, top-right, top-right, bottom-right, bottom-left.
bool AllQuads(const std::vector<UIVertex>& mesh)
{
    if (mesh.empty() || mesh.size() % 6 != 0)
    {
        return false;
    }
    for (std::size_t i = 0; i < mesh.size(); i += 6)
    {
        // Only the two repeated corners are compared: this recognises the vertex layout and does
        // not prove that the shape is a rectangle.
        if (!SamePlace(mesh[i], mesh[i + 5]) || !SamePlace(mesh[i + 2], mesh[i + 3]))
        {
            return false;
        }
    }
    return true;
}

// The text's own font wins over the game font. The result can be null, which Collect checks.
Font* TextFont(const Text& text)
{
    return text.font != nullptr ? text.font.get() : TextureCache::GameFont();
}

} // namespace

// The single opaque white pixel stands in for graphics without a sprite, so their vertex colours
// show unchanged.
CanvasDrawer::CanvasDrawer()
    : white(std::make_shared<Texture>("white", 1, 1, std::vector<std::uint8_t>{255, 255, 255, 255}))
{
}

int CanvasDrawer::Collect(const Scene& scene, TextureCache& textures, DrawList& list, float screenHeight,
                          int& uploads, int& skipped)
{
    std::vector<Entry> entries;
    scene.VisitObjects(
        [&entries](GameObject& object)
        {
            if (!object.activeInHierarchy() || object.isDestroying())
            {
                return;
            }
            for (Graphic* graphic : object.GetComponents<Graphic>())
            {
                if (graphic->IsDrawn())
                {
                    entries.push_back({graphic->canvas()->renderOrder(), entries.size(), graphic});
                }
            }
        });
    // Stable, so graphics of equal order keep the order in which the scene was visited.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });

    int drawn = 0;
    for (const Entry& entry : entries)
    {
        Graphic& graphic = *entry.graphic;
        const std::vector<UIVertex> mesh = graphic.GenerateMesh();
        if (mesh.empty())
        {
            continue;
        }
        const Transform& place = graphic.transform();
        std::vector<SDL_Vertex> screen;
        screen.reserve(mesh.size());
        for (const UIVertex& vertex : mesh)
        {
            const Vector3 world = place.TransformPoint(vertex.position);
            // Texture rows run from the top; the framework's uv from the bottom.
            screen.push_back(
                {{world.x, screenHeight - world.y},
                 ToSdlColor(vertex.color),
                 {std::clamp(vertex.uv.x, 0.0f, 1.0f), std::clamp(1.0f - vertex.uv.y, 0.0f, 1.0f)}});
        }
        // Tested before anything is appended, so a skipped graphic leaves no vertices or items in
        // the list.
        if (!Placeable(screen.data(), screen.size()))
        {
            ++skipped;
            continue;
        }
        const bool quads = AllQuads(mesh);
        // Appends one item of the mesh's vertices [first, first + count).
        const auto add = [&](SDL_Texture* texture, bool opaque, std::size_t first, std::size_t count)
        {
            DrawItem item{0, 0.0f, entry.sequence, texture, opaque, list.vertices.size(), 0, quads};
            // Each quad reads six vertices and writes six. Corners 0, 4, 1 make the triangle
            // bottom-left, bottom-right, top-left, and 4, 2, 1 make bottom-right, top-right,
            // top-left; the repeated corners 3 and 5 are not read.
            for (std::size_t i = first; i < first + count; i += quads ? 6 : 1)
            {
                if (quads)
                {
                    // To the draw list's quad layout.
                    for (const std::size_t corner : {0, 4, 1, 4, 2, 1})
                    {
                        list.vertices.push_back(screen[i + corner]);
                    }
                }
                else
                {
                    list.vertices.push_back(screen[i]);
                }
            }
            // Known only now that the vertices are in; first was taken from the list's size before
            // they were added.
            item.count = list.vertices.size() - item.first;
            list.items.push_back(item);
        };

        if (auto* text = dynamic_cast<Text*>(&graphic))
        {
            Font* font = TextFont(*text);
            // Glyphs are cut out of the mesh six vertices at a time, so text whose mesh is not all
            // quads is left out, and counts as neither drawn nor skipped.
            if (font == nullptr || !quads)
            {
                continue;
            }
            // The mesh holds one quad for each glyph with a box, in layout
            // order, up to where the rectangle cut the text; each glyph at
            // its own size (rich text).
            std::size_t quad = 0;
            const TextLayout layout = text->Layout();
            for (const TextLine& line : layout.lines)
            {
                for (const PlacedGlyph& placed : line.glyphs)
                {
                    const GlyphMetrics box = font->Metrics(placed.glyph, placed.pixelSize);
                    // A glyph without a box has no quad, so quad must not advance for it: in "A
                    // B", if the space has no box, B takes quad 1, vertices 6 to 11. The last test
                    // stops at the mesh's end when the text was cut.
                    if (box.width <= 0 || box.height <= 0 || quad * 6 >= mesh.size())
                    {
                        continue;
                    }
                    const TextureCache::Glyph glyph =
                        textures.GetGlyph(*font, placed.glyph, placed.pixelSize, uploads);
                    if (glyph.texture != nullptr)
                    {
                        add(glyph.texture, false, quad * 6, 6);
                    }
                    // Advances even when the glyph got no texture, because the mesh still holds
                    // its quad; otherwise later glyphs would land in the wrong places.
                    ++quad;
                }
            }
            // Counts the text once, however many glyph items it added.
            ++drawn;
            continue;
        }

        bool opaque = false;
        const auto* image = dynamic_cast<Image*>(&graphic);
        SDL_Texture* texture = image != nullptr && image->sprite != nullptr
                                   ? textures.Get(image->sprite->texture, uploads, opaque)
                                   : textures.Get(white, uploads, opaque);
        if (texture == nullptr)
        {
            continue;
        }
        // One vertex with alpha below 1 is enough to make the item not opaque, even when its
        // texture is.
        const bool opaqueTint = std::all_of(mesh.begin(), mesh.end(),
                                            [](const UIVertex& vertex) { return vertex.color.a >= 1.0f; });
        add(texture, opaque && opaqueTint, 0, mesh.size());
        ++drawn;
    }
    return drawn;
}

} // namespace Platform

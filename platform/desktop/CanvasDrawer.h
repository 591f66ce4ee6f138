#pragma once
// CanvasDrawer: the UI canvases of a scene as draw items, drawn over the
// scene.
//
// Every enabled graphic of an active object under a canvas is drawn from
// the mesh the UI framework builds for it (Graphic::GenerateMesh): images
// with their slicing, tiling and fill, texts, plain coloured rectangles,
// each vertex in its colour (opacity groups included). Canvases draw by
// their render order (Canvas.h), lower first; inside one order, graphics in
// scene order, later on top. Under a root canvas, world units are screen
// pixels, y up from the bottom edge.
//
// A text is drawn glyph by glyph with the font's own bitmaps, one for each
// glyph quad of its mesh, in the order the text laid them out; a text whose
// mesh an effect has turned into something else than glyph quads is left
// out.
#include "platform/desktop/DrawList.h"
#include "platform/image/Texture.h"

#include <memory>

namespace Platform
{

class Scene;
class TextureCache;

class CanvasDrawer
{
public:
    CanvasDrawer();

    // Appends the canvases' graphics to list in drawing order and returns
    // how many graphics were drawn; textures uploaded are added to uploads,
    // graphics placed nowhere sane (DrawList.h's Placeable) to skipped.
    int Collect(const Scene& scene, TextureCache& textures, DrawList& list, float screenHeight, int& uploads,
                int& skipped);

private:
    // Plain rectangles are drawn with this one white pixel.
    std::shared_ptr<const Texture> white;
};

} // namespace Platform

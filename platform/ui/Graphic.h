#pragma once
// UI graphics: elements a canvas draws in their rectangle (RectTransform).
//
//   Graphic       the base: a colour (alpha is its opacity), a tint that
//                 controls lay over it, and whether the pointer hits it
//   Image         a sprite, drawn whole (Simple), nine-sliced (Sliced),
//                 repeated at its own size in units (Tiled) or partly
//                 (Filled, by fillAmount)
//   Text          a UTF-8 string in a font, size, colour and alignment
//   CanvasGroup   an opacity, an interactable switch and a pointer blocker
//                 for its object and everything under it
//   VertexEffect  a component that rewrites the mesh of the graphic on its
//                 object (recolouring, for instance)
//
// rectTransform() is the element's layout rectangle, added on first use
// when the object has none.
//
// Meshes: GenerateMesh() gives the triangles a renderer draws, three
// vertices each, in the element's own space (relative to its pivot), coloured
// with drawColor() (colour times tint, alpha times every CanvasGroup above);
// then every VertexEffect of the object, in the order they were added, may
// change them. The headless build never draws, but builds the same mesh.
//
// Pointer hits (EventSystem.h): a graphic that is drawn (IsDrawn) with
// raycastTarget set is hit where the point falls inside its rectangle,
// unless a CanvasGroup above it has blocksRaycasts off.
#include "platform/image/Sprite.h"
#include "platform/math/Math.h"
#include "platform/math/Vectors.h"
#include "platform/scene/Component.h"
#include "platform/text/Font.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{

class Canvas;

struct UIVertex
{
    Vector3 position = Vector3::Zero();
    Color color = Color::White();
    Vector2 uv = Vector2(0.0f, 0.0f);
};

class Graphic : public Component
{
public:
    Color color = Color::White();
    // Laid over the colour by controls (a button's press tint); 1 leaves it.
    Color tint = Color::White();
    bool raycastTarget = true;

    RectTransform& rectTransform();
    // The nearest canvas at or above this element, or nullptr.
    Canvas* canvas() const;
    // colour x tint, with the alpha of every CanvasGroup above.
    Color drawColor() const;
    // Whether it is drawn: the component is enabled, its object is active
    // and not being destroyed, and it stands under a canvas with every
    // canvas at and above it enabled. The one rule of the renderers and of
    // pointer hits, so the pointer never meets what the player cannot see.
    bool IsDrawn() const;

    std::vector<UIVertex> GenerateMesh();
    // Whether a screen point hits this graphic (its rectangle).
    virtual bool Raycast(Vector2 screenPoint);

protected:
    // The graphic's own triangles (before the effects).
    virtual void PopulateMesh(std::vector<UIVertex>& triangles);
    // Two triangles covering `area`, with the uv of `uv`.
    static void AddQuad(std::vector<UIVertex>& triangles, Rect area, Rect uv, Color color);
};

class VertexEffect : public Component
{
public:
    bool enabled = true;
    virtual void ModifyMesh(std::vector<UIVertex>& triangles) = 0;
};

class CanvasGroup : public Component
{
public:
    float alpha = 1.0f;
    // Controls under a group that is not interactable ignore the pointer.
    bool interactable = true;
    // Off: the pointer passes through everything under the group.
    bool blocksRaycasts = true;
    // Groups above this one no longer apply.
    bool ignoreParentGroups = false;

    // The product of the alphas of the groups at and above the object.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};

class Image : public Graphic
{
public:
    enum class Type
    {
        Simple,
        Sliced,
        Tiled,
        Filled,
    };
    enum class FillMethod
    {
        Horizontal,
        Vertical,
        Radial90,
        Radial180,
        Radial360,
    };
    // Fill origins. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial90: the corner, 0 bottom-left, 1 top-left, 2 top-right, 3
    // bottom-right. Radial180 and Radial360: the edge (Radial180: its middle
    // is the centre), 0 bottom, 1 left, 2 top, 3 right.

    std::shared_ptr<const Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    // 0 .. 1; values outside are clamped when the mesh is built, and one
    // that is not a number fills nothing.
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    // Sliced: the sprite's edges in pixels (left, bottom, right, top) that
    // keep their size while the middle stretches. Tiled: the same edges keep
    // their size while the edges between them repeat along their length and
    // the middle both ways, from the bottom-left corner, the last row and
    // column cut. A border that is not a number or negative is none.
    Vector4 border = Vector4(0.0f, 0.0f, 0.0f, 0.0f);

    // The sprite's size in pixels, (0, 0) without a sprite.
    Vector2 nativeSize() const;
    void SetNativeSize();

protected:
    void PopulateMesh(std::vector<UIVertex>& triangles) override;

private:
    void AddSliced(std::vector<UIVertex>& triangles, Rect area, Color color) const;
    void AddTiled(std::vector<UIVertex>& triangles, Rect area, Color color) const;
    void AddFilled(std::vector<UIVertex>& triangles, Rect area, Color color) const;
    // Covers area with tiles of tileWidth x tileHeight showing uv, from its
    // bottom-left corner, the last column and row cut; a tile size of 0 or
    // less stretches one tile over that axis.
    static void AddTiles(std::vector<UIVertex>& triangles, Rect area, Rect uv, float tileWidth,
                         float tileHeight, Color color);
};

enum class TextAnchor
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class HorizontalWrapMode
{
    Wrap,
    Overflow,
};

enum class VerticalWrapMode
{
    Truncate,
    Overflow,
};

// Text is measured with the same font files a window draws with
// (platform/text), so layout is identical with and without a window. A null
// font means the game's default font; a missing font file is logged once
// and the text then measures as empty.
//
// With supportRichText (the default) the text's colour and size tags
// (platform/text/RichText.h) are markup: a coloured span takes the tag's
// colour (its alpha times the text colour's alpha, then the tint and the
// groups' alpha as the rest), a sized span its size; sizes, widths and
// wrapping are those of what is drawn. Off, every character is drawn.
//
// Truncate keeps, from the first, the lines whose whole height fits in the
// rectangle and aligns them as a block, so no line is drawn outside it
// whatever the alignment; Overflow draws every line, aligned as a block.
class Text : public Graphic
{
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool supportRichText = true;

    // The size the whole text needs on one line per "\n".
    float preferredWidth() const;
    // The height it needs wrapped to the rectangle's width (or unwrapped
    // under Overflow).
    float preferredHeight() const;
    // The glyphs placed as the rectangle's wrapping asks (each with its
    // size and run of Runs()).
    TextLayout Layout() const;
    // The text as runs of one size and colour, the markup taken out when
    // rich text is on.
    std::vector<TextRun> Runs() const;

protected:
    void PopulateMesh(std::vector<UIVertex>& triangles) override;

private:
    Font* fontInUse() const;
    float wrapWidth() const;
};

// The one place that measures a text: the size of `utf8` at `fontSize`,
// wrapped at maxWidth when it is above 0, its markup taken out when
// richText.
TextSize MeasureText(Font* font, const std::string& utf8, int fontSize, float maxWidth,
                     bool richText = false);

} // namespace Platform

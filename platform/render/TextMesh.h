#pragma once
// TextMesh: a line of text drawn in the world at its object's place (score
// pop-ups over the road), in color, at characterSize local units per font
// unit and fontSize (0: the font's own size).
#include "platform/render/Renderer.h"

#include <string>

namespace Platform
{

class TextMesh : public Renderer
{
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 0;
    float characterSize = 1.0f;
};

} // namespace Platform

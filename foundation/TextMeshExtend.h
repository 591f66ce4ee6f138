#pragma once
// TextMeshExtend: the rising 3D text. DoMoveY sets the text, then moves the
// object's world y to yOffset in timeAnimation and calls actionOnDone.
#include "platform/render/TextMesh.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <string>

class TextMeshExtend
{
public:
    static Platform::Tween DoMoveY(Platform::TextMesh& textMesh, const std::string& text, float yOffset,
                                   float timeAnimation, std::function<void()> actionOnDone);
};

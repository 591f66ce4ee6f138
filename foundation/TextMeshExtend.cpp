/*
 * Moves only the world height: the setter rereads the position at each step, so changes to x and z
 * during the rise survive. yOffset is the height to reach, not a distance.
 */
#include "foundation/TextMeshExtend.h"

#include "foundation/TransformExtend.h"

Platform::Tween TextMeshExtend::DoMoveY(Platform::TextMesh& textMesh, const std::string& text, float yOffset,
                                        float timeAnimation, std::function<void()> actionOnDone)
{
    textMesh.text = text;
    Platform::Transform* place = &textMesh.transform();
    return Platform::Tweens::To([place] { return place->position().y; },
                                [place](float y) { TransformExtend::SetY(*place, y); }, yOffset,
                                timeAnimation)
        .SetTarget(*place)
        .OnComplete(std::move(actionOnDone));
}

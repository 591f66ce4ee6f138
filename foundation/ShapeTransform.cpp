/*
 * Copies local positions by index up to the end of the shorter list, so with three places and five
 * transforms only the first three can move.
 */
#include "foundation/ShapeTransform.h"

#include <algorithm>

ShapeTransform& ShapeTransform::SetChildPos(const std::vector<Platform::Transform*>& transforms)
{
    const std::size_t count = std::min(posList.size(), transforms.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        // A null on either side skips that index without shifting the later pairs.
        if (transforms[i] != nullptr && posList[i] != nullptr)
        {
            transforms[i]->SetLocalPosition(posList[i]->localPosition());
        }
    }
    return *this;
}

void ShapeTransform::RemapReferences(const Platform::ReferenceMap& map)
{
    for (Platform::Transform*& place : posList)
    {
        map.Remap(place);
    }
}

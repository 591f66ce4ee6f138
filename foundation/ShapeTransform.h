#pragma once
// ShapeTransform: a list of placeholder transforms (a shape) whose local
// positions other transforms can take.
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <vector>

class ShapeTransform : public Platform::Component
{
public:
    // Scene data; copies of a template keep the places of their own subtree.
    std::vector<Platform::Transform*> posList;

    int totalPos() const { return static_cast<int>(posList.size()); }

    // For each index of posList that also holds a transform in transforms,
    // gives that transform the local position of the posList entry.
    ShapeTransform& SetChildPos(const std::vector<Platform::Transform*>& transforms);

protected:
    void RemapReferences(const Platform::ReferenceMap& map) override;
};

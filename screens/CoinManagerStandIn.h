#pragma once
// Stand-in for the coin counter's one entry point until the coin counter
// itself (screens/CoinManager.h) is in the tree: the profile's coins change
// through the profile's coin setter, with no counter or particles. Remove
// this pair when the counter lands; its callers then include the counter.
#include "platform/scene/Transform.h"

class CoinManager
{
public:
    static void Add(int numb, Platform::Transform* fromTrans = nullptr,
                    Platform::Transform* toTrans = nullptr);
};

#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"

namespace Platform
{

RectTransform& Graphic::rectTransform()
{
    if (auto* found = GetComponent<RectTransform>())
    {
        return *found;
    }
    return *gameObject().AddComponent<RectTransform>();
}

} // namespace Platform

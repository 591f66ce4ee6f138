#include "platform/ui/RectTransform.h"

#include "platform/scene/Transform.h"

namespace Platform
{

Vector2 RectTransform::anchoredPosition() const
{
    const Vector3 local = transform().localPosition();
    return {local.x, local.y};
}

void RectTransform::SetAnchoredPosition(Vector2 value)
{
    const Vector3 local = transform().localPosition();
    transform().SetLocalPosition({value.x, value.y, local.z});
}

} // namespace Platform

/*
 * Stretches a flat image between two points: its length follows their distance, its angle their
 * direction and its position their midpoint. LineRectScript does this for a UI rectangle,
 * converting world length with ratio, and repeats it in OnLateFrame; LineScript does it for a
 * sprite in world units, on start and when its points or colour are set.
 */
#include "ui/LineScript.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>

using namespace Platform;

namespace
{

float PlaneDistance(Vector3 a, Vector3 b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Keeps the other two angles and turns about the view axis.
void TurnAboutViewAxis(Transform& transform, float degrees)
{
    const Vector3 euler = transform.localEulerAngles();
    transform.SetLocalEulerAngles(Vector3(euler.x, euler.y, degrees));
}

} // namespace

// Gives degrees from 0 to 360. acos covers just 0 to 180, so a lower b is mirrored: from (0, 0) to
// (0, -1) acos gives 90 and the result is 270. Equal points return 0 to avoid dividing by zero,
// and the clamp keeps rounding from pushing acos out of its domain.
float LineRectScript::LineAngle(Vector3 a, Vector3 b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    if (dx == 0.0f && dy == 0.0f)
    {
        return 0.0f;
    }
    const float angle = std::acos(std::clamp(dx / std::hypot(dx, dy), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    return b.y < a.y ? 360.0f - angle : angle;
}

void LineRectScript::MeasureRatio()
{
    const Camera* camera = Camera::main();
    const float height = UIManager::uiScreenRect ? UIManager::uiScreenRect->size.y : 0.0f;
    if (camera == nullptr || camera->orthographicSize == 0.0f)
    {
        // Nothing to measure against yet: stays 0 rather than infinite.
        return;
    }
    // orthographicSize is half the visible height, so this is UI units per world unit: 1920 / (2 *
    // 5) = 192.
    ratio = height / (2.0f * camera->orthographicSize);
}

void LineRectScript::OnCreate()
{
    _rectTransform = Handle<RectTransform>(GetComponent<RectTransform>());
}

void LineRectScript::OnStart()
{
    if (ratio == 0.0f)
    {
        MeasureRatio();
    }
    OnLateFrame();
}

void LineRectScript::OnLateFrame()
{
    RectTransform* from = pointFrom.Get();
    RectTransform* to = pointTo.Get();
    if (from != nullptr && to != nullptr)
    {
        UpdateLine(from->transform().position(), to->transform().position());
    }
}

// Places the line once and stores neither point; while pointFrom and pointTo are both alive, the
// next OnLateFrame lays it out from them again.
void LineRectScript::setPoint(RectTransform& a, RectTransform& b)
{
    UpdateLine(a.transform().position(), b.transform().position());
}

void LineRectScript::UpdateLine(Vector3 a, Vector3 b)
{
    RectTransform* own = _rectTransform.Get();
    if (own == nullptr)
    {
        return;
    }
    length = ratio * PlaneDistance(a, b);
    own->SetSizeDelta(Vector2(length, width));
    TurnAboutViewAxis(transform(), LineAngle(a, b));
    transform().SetPosition((a + b) * 0.5f);
}

void LineScript::OnCreate()
{
    sprite = Handle<SpriteRenderer>(GetComponent<SpriteRenderer>());
}

void LineScript::OnStart()
{
    UpdateLine();
}

void LineScript::setPoint(GameObject& a, GameObject& b)
{
    pointFrom = Handle<GameObject>(&a);
    pointTo = Handle<GameObject>(&b);
    UpdateLine();
}

void LineScript::setColor(Color value)
{
    color = value;
    UpdateLine();
}

void LineScript::UpdateLine()
{
    GameObject* from = pointFrom.Get();
    GameObject* to = pointTo.Get();
    SpriteRenderer* line = sprite.Get();
    // Until OnCreate fills the sprite handle, an early setPoint or setColor just stores its values
    // here, and OnStart draws them.
    if (from == nullptr || to == nullptr || line == nullptr)
    {
        return;
    }
    const Vector3 a = from->transform().position();
    const Vector3 b = to->transform().position();
    line->size = Vector2(PlaneDistance(a, b), width);
    TurnAboutViewAxis(transform(), LineRectScript::LineAngle(a, b));
    transform().SetPosition((a + b) * 0.5f);
    line->color = color;
}

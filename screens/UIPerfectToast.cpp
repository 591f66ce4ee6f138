/*
 * Shows a short message that fades in, stays and fades out while its rectangle scales or moves in
 * depth. OnCreate records the resting colour and height that later toasts start from. Show then
 * decides whether to refuse or replace a running toast, finishes the old tweens, sets the starting
 * pose and starts two sequences of equal length, one on the text and one on the transform. The end
 * of the transform's sequence clears isAnimation, which the next Show reads.
 */
#include "screens/UIPerfectToast.h"

#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

namespace
{

// Show(mes) passes this all-zero colour to ask for the text's own one. The match is exact, so a
// colour with alpha 0 but some red is taken as given.
bool IsClear(Platform::Color color)
{
    return color.r == 0.0f && color.g == 0.0f && color.b == 0.0f && color.a == 0.0f;
}

Platform::Tween FadeText(Platform::Text& text, float alpha, float time)
{
    return Platform::Tweens::Fade([&text] { return text.color; },
                                  [&text](Platform::Color value) { text.color = value; }, alpha, time)
        .SetTarget(text);
}

Platform::Tween MoveLocalZ(Platform::Transform& place, float z, float time)
{
    // Reads the position afresh at each step and replaces z alone, so x and y changes made
    // meanwhile survive.
    return Platform::Tweens::To([&place] { return place.localPosition().z; },
                                [&place](float value)
                                {
                                    Platform::Vector3 position = place.localPosition();
                                    position.z = value;
                                    place.SetLocalPosition(position);
                                },
                                z, time)
        .SetTarget(place);
}

// The target is the object's transform, not the rectangle, so that the kill in Show reaches this
// tween too.
Platform::Tween MoveAnchoredY(Platform::RectTransform& rect, float y, float time)
{
    return Platform::Tweens::To([&rect] { return rect.anchoredPosition().y; },
                                [&rect](float value)
                                {
                                    Platform::Vector2 position = rect.anchoredPosition();
                                    position.y = value;
                                    rect.SetAnchoredPosition(position);
                                },
                                y, time)
        .SetTarget(rect.transform());
}

} // namespace

void UIPerfectToast::OnCreate()
{
    if (textMes == nullptr)
    {
        Platform::Log::Error("[PerfectToast] textMes NULL");
        return;
    }
    if (textMesRectTransform == nullptr)
    {
        Platform::Log::Error("[PerfectToast] textMesRectTransform NULL");
        return;
    }
    textColor = textMes->color;
    textMes->text.clear();
    // The depth animation puts the rectangle back at this height on each show.
    beginTranY = textMesRectTransform->anchoredPosition().y;
}

void UIPerfectToast::Show(const std::string& mes)
{
    Show(mes, 1.5f, false, Platform::Color(0.0f, 0.0f, 0.0f, 0.0f));
}

void UIPerfectToast::Show(const std::string& mes, float timeAutoHide, bool waitAnimation,
                          Platform::Color color)
{
    if (textMes == nullptr || textMesRectTransform == nullptr)
    {
        return;
    }
    // waitAnimationDone still holds the choice made for the running toast here, so this test must
    // come before the new value is stored: a toast shown with waitAnimation turns others away
    // until it ends.
    if (isAnimation && waitAnimationDone)
    {
        return;
    }
    // The entry and the exit each last timeIn, so the whole toast takes 1.25 times timeAutoHide:
    // 1.5 s gives 0.375 + 1.125 + 0.375 = 1.875 s.
    timeIn = 0.25f * timeAutoHide;
    timeDelay = 0.75f * timeAutoHide;
    waitAnimationDone = waitAnimation;

    Platform::Text& text = *textMes;
    Platform::RectTransform& rect = *textMesRectTransform;
    // Every tween of the rectangle belongs to its object's transform.
    Platform::Transform& place = rect.transform();
    text.text = mes;
    text.color = IsClear(color) ? textColor : color;
    // Whether a toast is still on screen decides the pose the new one starts
    // from; the completions below end it.
    const bool replacing = isAnimation;
    Platform::Tweens::Kill(&text, true);
    Platform::Tweens::Kill(&place, true);
    // The given colour's alpha is dropped, as the fades below set their own. This and isAnimation
    // come after the kills, because completing the old sequence clears the flag.
    text.color.a = 0.0f;
    isAnimation = true;

    if (type == UIAnimType::Scale)
    {
        place.SetLocalPosition(Platform::Vector3(0.0f, 0.0f, 0.0f));
        // A replacement starts at scaleRe instead of scaleMax; both then scale to scaleMin.
        place.SetLocalScale(replacing ? scaleRe : scaleMax);
        Platform::Tweens::NewSequence()
            .Append(FadeText(text, 0.95f, timeIn))
            .AppendInterval(timeDelay)
            .Append(FadeText(text, 0.0f, timeIn))
            .SetTarget(text);
        // A maxTranY of 0 means no slide: the toast shrinks to nothing instead of moving to that
        // height.
        Platform::Tween leave =
            maxTranY == 0.0f ? Platform::Tweens::Scale(place, Platform::Vector3(0.0f, 0.0f, 0.0f), timeIn)
                             : MoveAnchoredY(rect, maxTranY, timeIn);
        Platform::Tweens::NewSequence()
            .Append(Platform::Tweens::Scale(place, scaleMin, timeIn))
            .AppendInterval(timeDelay)
            .Append(leave)
            .AppendCallback([] { isAnimation = false; })
            .SetTarget(place);
        return;
    }

    Platform::Vector2 anchored = rect.anchoredPosition();
    anchored.y = beginTranY;
    rect.SetAnchoredPosition(anchored);
    // A replacement starts nearer to the resting depth of 0 than a fresh toast, and the exit goes
    // back to the same depth.
    const float startZ = replacing ? -150.0f : -500.0f;
    Platform::Vector3 position = place.localPosition();
    position.z = startZ;
    place.SetLocalPosition(position);
    Platform::Tweens::NewSequence()
        .Append(FadeText(text, 1.0f, timeIn))
        .AppendInterval(timeDelay)
        .Append(FadeText(text, 0.0f, timeIn))
        .SetTarget(text);
    // Runs beside the text's sequence with the same three durations, so the flag clears as the
    // text has faded out.
    Platform::Tweens::NewSequence()
        .Append(MoveLocalZ(place, 0.0f, timeIn))
        .AppendInterval(timeDelay)
        .Append(MoveLocalZ(place, startZ, timeIn))
        .AppendCallback([] { isAnimation = false; })
        .SetTarget(place);
}

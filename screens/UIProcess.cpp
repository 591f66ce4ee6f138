/*
 * Turns run statistics into slider movement and lit markers, and slides the whole bar in and out
 * of view. The subscriptions made in OnCreate lead to Init, SetProcess and SetCheckPoint. Init
 * belongs at the start of a run: it sets the slider's range and resets lastProcess and
 * currentCheckPoint, which the other two compare against to skip repeats. Show and Hide both move
 * the content through MoveContent and share the static status and contentRect, so they do nothing
 * until OnStart has found the slider's rectangle.
 */
#include "screens/UIProcess.h"

#include "foundation/TransformExtend.h"
#include "gameplay/GameStatistics.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace
{

constexpr float slideTime = 0.125f;

} // namespace

void UIProcess::OnCreate()
{
    instance = this;
    processSubscription =
        GameStatistics::OnProcessChanged.Add([this](float value) { SetProcess(value, 0.0f); });
    totalSubscription = GameStatistics::OnTotalProcessChanged.Add(
        [this](float value) {
            Init(value, {0.3f, 0.6f, 1.0f});
        });
    starsSubscription = GameStatistics::OnStarsChanged.Add(
        [this](int value)
        {
            // Star counts start at 1 and markers at 0, so 1 star gives check-point 0. A count of 0
            // changes nothing here; clearing the markers is left to Init.
            if (value > 0)
            {
                SetCheckPoint(value - 1, 0.125f);
            }
        });
}

void UIProcess::OnStart()
{
    mainRect = gameObject().GetComponent<Platform::RectTransform>();
    if (mainRect != nullptr && UIManager::instance != nullptr)
    {
        if (Platform::RectTransform* container = UIManager::instance->uiContainer.Get())
        {
            mainRect->SetAnchoredPosition(container->anchoredPosition());
        }
    }
    contentRect = processSlider != nullptr
                      ? processSlider->gameObject().GetComponent<Platform::RectTransform>()
                      : nullptr;
    if (contentRect == nullptr)
    {
        return;
    }
    // showPos has to copy the content's place before the content is parked below. The other way
    // round, both ends of the slide would be the same point.
    if (showPos != nullptr)
    {
        showPos->SetAnchoredPosition(contentRect->anchoredPosition());
    }
    if (hidePos != nullptr)
    {
        contentRect->SetAnchoredPosition(hidePos->anchoredPosition());
    }
    contentRect->gameObject().SetActive(false);
}

void UIProcess::OnDestroy()
{
    GameStatistics::OnProcessChanged.Remove(processSubscription);
    GameStatistics::OnTotalProcessChanged.Remove(totalSubscription);
    GameStatistics::OnStarsChanged.Remove(starsSubscription);
    // Another bar may have become the instance by now; the shared pointers are then left alone.
    if (instance == this)
    {
        instance = nullptr;
        mainRect = nullptr;
        contentRect = nullptr;
    }
}

void UIProcess::Init(float maxValue, const std::vector<float>& checkPointSteps)
{
    if (processSlider == nullptr)
    {
        Platform::Log::Error("processSlider NULL");
        return;
    }
    processSlider->minValue = 0.0f;
    processSlider->maxValue = maxValue;
    processSlider->SetValue(0.0f);
    // These match the emptied slider: a SetProcess(0) right after is skipped as a repeat, while
    // check-point 0 still differs from -1 and counts as a change.
    lastProcess = 0.0f;
    currentCheckPoint = -1;
    if (checkPointSteps.empty())
    {
        return;
    }
    if (checkPointDefault.empty() || checkPointComplete.empty())
    {
        Platform::Log::Error("checkPointDefault NULL");
        return;
    }
    CheckPointPosList.clear();
    checkPointValueList.clear();
    // The shortest of the three lists bounds the markers, so a scene whose
    // arrays differ in length reads no marker that is not there.
    const std::size_t count =
        std::min({checkPointDefault.size(), checkPointComplete.size(), checkPointSteps.size()});
    for (std::size_t i = 0; i < count; ++i)
    {
        // A missing plain marker is left out of both lists. They stay parallel to each other, but
        // later entries then sit at lower indices than in the marker arrays.
        Platform::GameObject* plain = checkPointDefault[i];
        if (plain == nullptr)
        {
            continue;
        }
        const float step = checkPointSteps[i];
        if (auto* rect = plain->GetComponent<Platform::RectTransform>())
        {
            rect->SetAnchors(Platform::Vector2(step, 0.5f), rect->anchorMax);
        }
        plain->SetActive(isShowCheckPoints);
        if (checkPointComplete[i] != nullptr)
        {
            checkPointComplete[i]->SetActive(false);
        }
        // The position is read after the anchor change above. With maxValue 200, the steps 0.3,
        // 0.6 and 1.0 give the values 60, 120 and 200.
        CheckPointPosList.push_back(plain->transform().position());
        checkPointValueList.push_back(step * maxValue);
    }
}

void UIProcess::SetProcess(float endValue, float timeAnimation)
{
    if (endValue == lastProcess || processSlider == nullptr)
    {
        return;
    }
    Platform::Slider& slider = *processSlider;
    if (timeAnimation > 0.0f)
    {
        Platform::Tweens::To([&slider] { return slider.value(); }, [&slider](float v) { slider.SetValue(v); },
                             endValue, timeAnimation)
            .SetTarget(slider);
    }
    else
    {
        slider.SetValue(endValue);
    }
    // Holds the target, not the value on screen: while a tween is still running, asking for the
    // same target again does not start a second one.
    lastProcess = endValue;
}

void UIProcess::SetCheckPoint(int checkPoint, float timeAnimation)
{
    if (checkPoint == currentCheckPoint || !isShowCheckPoints)
    {
        return;
    }
    currentCheckPoint = checkPoint;
    // Check-point 1 switches markers 0 and 1 on and marker 2 off. The index is cast to int so that
    // -1 compares below 0 and clears them all; as an unsigned value it would be huge and light
    // them all.
    for (std::size_t i = 0; i < checkPointComplete.size(); ++i)
    {
        if (checkPointComplete[i] != nullptr)
        {
            checkPointComplete[i]->SetActive(checkPoint >= static_cast<int>(i));
        }
    }
    if (checkPoint >= 0 && static_cast<std::size_t>(checkPoint) < checkPointComplete.size() &&
        checkPointComplete[static_cast<std::size_t>(checkPoint)] != nullptr)
    {
        TransformExtend::DoScale(&checkPointComplete[static_cast<std::size_t>(checkPoint)]->transform(), 1.1f,
                                 timeAnimation, 0.1f, true);
    }
}

void UIProcess::Show()
{
    Show(nullptr);
}

void UIProcess::Hide()
{
    Hide(nullptr);
}

// When the bar is already shown or has no content, actionOnDone is dropped, not run.
void UIProcess::Show(Action actionOnDone)
{
    if (status == UIAnimStatus::IsShow || contentRect == nullptr)
    {
        return;
    }
    status = UIAnimStatus::IsShow;
    // A Hide slide ends by switching the content off, so it is killed before the content is
    // switched on.
    Platform::Tweens::Kill(&contentRect->transform());
    contentRect->gameObject().SetActive(true);
    // The slide starts from hidePos even when a Hide was cut short halfway.
    if (hidePos != nullptr)
    {
        contentRect->SetAnchoredPosition(hidePos->anchoredPosition());
    }
    if (showPos != nullptr)
    {
        MoveContent(*showPos, slideTime, std::move(actionOnDone));
    }
    else if (actionOnDone)
    {
        actionOnDone();
    }
}

void UIProcess::Hide(Action actionOnDone)
{
    if (status == UIAnimStatus::IsHide || contentRect == nullptr)
    {
        return;
    }
    status = UIAnimStatus::IsHide;
    Platform::Tweens::Kill(&contentRect->transform());
    // contentRect is static and OnDestroy clears it, so the closing step keeps its own pointer.
    Platform::RectTransform* content = contentRect;
    // The caller's action runs while the content is still active; the switch-off follows it.
    Action done = [content, action = std::move(actionOnDone)]
    {
        if (action)
        {
            action();
        }
        content->gameObject().SetActive(false);
    };
    if (hidePos != nullptr)
    {
        MoveContent(*hidePos, 0.0f, std::move(done));
    }
    else
    {
        done();
    }
}

// Needs a non-null contentRect, which Show and Hide check first. The tween's target is the
// content's transform, the same one they pass to Kill; with another target a reversed slide would
// keep running against the new one. onDone may be empty.
void UIProcess::MoveContent(Platform::RectTransform& to, float delay, Action onDone)
{
    Platform::RectTransform& content = *contentRect;
    Platform::Tweens::To([&content] { return content.anchoredPosition3D(); },
                         [&content](Platform::Vector3 v) { content.SetAnchoredPosition3D(v); },
                         to.anchoredPosition3D(), slideTime)
        .SetDelay(delay)
        .SetTarget(content.transform())
        .OnComplete(
            [onDone = std::move(onDone)]
            {
                if (onDone)
                {
                    onDone();
                }
            });
}

Platform::RectTransform* UIProcess::HidePos()
{
    return instance != nullptr ? instance->hidePos : nullptr;
}

Platform::RectTransform* UIProcess::ShowPos()
{
    return instance != nullptr ? instance->showPos : nullptr;
}

Platform::Slider* UIProcess::ProcessSlider()
{
    return instance != nullptr ? instance->processSlider : nullptr;
}

Platform::Transform* UIProcess::ProcessTransformHandle()
{
    return instance != nullptr ? instance->processTransformHandle : nullptr;
}

// Returns a copy of the list, so adding or removing entries in it does not reach the bar.
std::vector<Platform::GameObject*> UIProcess::CheckPointDefault()
{
    return instance != nullptr ? instance->checkPointDefault : std::vector<Platform::GameObject*>{};
}

std::vector<Platform::GameObject*> UIProcess::CheckPointComplete()
{
    return instance != nullptr ? instance->checkPointComplete : std::vector<Platform::GameObject*>{};
}

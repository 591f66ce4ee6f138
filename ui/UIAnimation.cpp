/*
 * Runs a panel's show and hide, with status moving from IsHide through IsAnimationShow to IsShow
 * and back through IsAnimationHide. Show and Hide start a routine on UIManager that waits out a
 * running animation, sets the status and calls Play. Play registers the panel and starts a slide
 * or fade; when a show's tween ends, the child panels play and then EndOfShow settles the status,
 * while a hide plays the children alongside and settles in EndOfHide. The screen and popup lists
 * in UIManager are shared by the panels and must exist before a panel is shown.
 */
#include "ui/UIAnimation.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <stdexcept>

using Platform::Ease;
using Platform::Tween;
using Platform::Tweens;
using Platform::Vector2;
using Platform::Vector3;

namespace
{

// The show routine after its first step: waits while the panel animates,
// then shows a hidden panel.
Platform::Routine ShowAsync(Platform::Handle<UIAnimation> panel, bool playback, UIAnimation::Action onStart,
                            UIAnimation::Action onCompleted)
{
    // The handle is tested on every pass because the panel may be destroyed while the routine
    // waits.
    while (panel && panel->IsAnimation())
    {
        co_await Platform::NextFrame();
    }
    UIAnimation* self = panel.Get();
    // Of two shows waiting together, the first to resume sets IsAnimationShow, so the second waits
    // on and ends here once the panel is shown; its callbacks do not run.
    if (self == nullptr || self->Status() == UIAnimStatus::IsShow)
    {
        co_return;
    }
    self->SetStatus(UIAnimStatus::IsAnimationShow);
    self->Play(self->animationIn, playback, std::move(onStart), std::move(onCompleted), nullptr);
}

// Counterpart of ShowAsync: a hide asked for during a show waits until the panel is shown and then
// hides it, and a hide of a hidden panel ends without running onCompleted.
Platform::Routine HideAsync(Platform::Handle<UIAnimation> panel, UIAnimation::Action onCompleted)
{
    while (panel && panel->IsAnimation())
    {
        co_await Platform::NextFrame();
    }
    UIAnimation* self = panel.Get();
    if (self == nullptr || self->Status() == UIAnimStatus::IsHide)
    {
        co_return;
    }
    self->SetStatus(UIAnimStatus::IsAnimationHide);
    self->Play(self->animationOut, false, nullptr, nullptr, std::move(onCompleted));
}

// Whether a listed panel of this role is showing (the drop rule).
bool RoleIsShowing(UIAnimation::NavigationType role)
{
    const UIManager::PanelList* screens = UIManager::listScreen();
    const UIManager::PanelList* popups = UIManager::listPopup();
    if (screens == nullptr || popups == nullptr)
    {
        throw std::runtime_error("the UI root has not started: no panel registry yet");
    }
    for (const UIManager::PanelList* list : {screens, popups})
    {
        for (const auto& listed : *list)
        {
            const UIAnimation* panel = listed.Get();
            // Only IsAnimationShow blocks: a panel that is fully shown or on its way out does not
            // hold back another of its role. The asking panel counts too once it is listed, so a
            // second Show during its own show is dropped.
            if (panel != nullptr && panel->navigation == role &&
                panel->Status() == UIAnimStatus::IsAnimationShow)
            {
                return true;
            }
        }
    }
    return false;
}

// Calling an empty std::function throws, and callbacks here may be left out.
void Run(const UIAnimation::Action& action)
{
    if (action)
    {
        action();
    }
}

} // namespace

void UIAnimation::Show()
{
    Show(nullptr, nullptr, false);
}

void UIAnimation::Show(bool playback)
{
    Show(nullptr, nullptr, playback);
}

void UIAnimation::Show(Action onStart, Action onCompleted, bool playback)
{
    Show(std::move(onStart), std::move(onCompleted), nullptr, playback);
}

void UIAnimation::Show(Action onStart, Action onCompleted, Action onHide, bool playback)
{
    // Stored before the returns below, so even a dropped show replaces the callback kept for the
    // next hide, and the shorter overloads clear it by passing null.
    onHideCompleted = std::move(onHide);
    if (UIManager::instance == nullptr)
    {
        return;
    }
    // The routine's first step runs inside this call; the drop rule is it.
    if (RoleIsShowing(navigation))
    {
        return;
    }
    UIManager::DoStartCoroutine(
        ShowAsync(handle<UIAnimation>(), playback, std::move(onStart), std::move(onCompleted)));
}

void UIAnimation::Hide()
{
    Hide(nullptr);
}

void UIAnimation::Hide(Action onCompleted)
{
    if (UIManager::instance == nullptr)
    {
        return;
    }
    UIManager::DoStartCoroutine(HideAsync(handle<UIAnimation>(), std::move(onCompleted)));
}

void UIAnimation::SetStatus(UIAnimStatus value)
{
    if (value == status)
    {
        return;
    }
    // Written before the event, so a listener that reads Status sees the new value.
    status = value;
    OnStatusChanged.Invoke(value);
}

Platform::RectTransform* UIAnimation::GetRectTransform()
{
    if (rectTransform == nullptr)
    {
        rectTransform = GetComponent<Platform::RectTransform>();
    }
    return rectTransform;
}

Vector2 UIAnimation::GetPosition(MovePosition position)
{
    Platform::RectTransform* rect = GetRectTransform();
    if (rect == nullptr)
    {
        Platform::Log::Error("[UIAnimaion] GetPosition: " + gameObject().name() +
                             " the panel has no rectangle\n");
        // Only the position falls back to zero: the slide that asked for it then throws on the
        // missing rectangle, and Play catches that.
        return {0.0f, 0.0f};
    }
    // The number is passed across unchanged, so MovePosition and UIManager::Position must keep the
    // same values for the same places.
    return UIManager::GetPosition(*rect, static_cast<UIManager::Position>(position));
}

std::string UIAnimation::ToString(MovePosition position)
{
    switch (position)
    {
    case MovePosition::ParentPosition:
        return "ParentPosition";
    case MovePosition::LocalPosition:
        return "LocalPosition";
    case MovePosition::TopScreenEdge:
        return "TopScreenEdge";
    case MovePosition::RightScreenEdge:
        return "RightScreenEdge";
    case MovePosition::BottomScreenEdge:
        return "BottomScreenEdge";
    case MovePosition::LeftScreenEdge:
        return "LeftScreenEdge";
    }
    return std::to_string(static_cast<int>(position));
}

void UIAnimation::OnCreate()
{
    rectTransform = GetComponent<Platform::RectTransform>();
}

void UIAnimation::OnStart()
{
    try
    {
        // Comes before the show because a slide or fade in switches the object on again: with
        // hideAtStart and animationAtStart both set, the panel is off until that happens.
        gameObject().SetActive(!hideAtStart);
        if (animationAtStart)
        {
            Show(nullptr, nullptr, false);
        }
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error("[UIAnimation] " + gameObject().name() +
                             "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!" + error.what());
    }
}

void UIAnimation::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(rectTransform);
    map.Remap(canvasGroup);
}

void UIAnimation::Register()
{
    if (navigation != NavigationType::Screen && navigation != NavigationType::Popup)
    {
        return;
    }
    const bool isScreen = navigation == NavigationType::Screen;
    UIManager::PanelList* list = isScreen ? UIManager::listScreen() : UIManager::listPopup();
    if (list == nullptr)
    {
        throw std::runtime_error("the UI root has not started: no panel registry yet");
    }
    const Platform::Handle<UIAnimation> self = handle<UIAnimation>();
    // Play comes here for shows and hides alike, so the search keeps one entry per panel; the
    // current screen or popup is set again each time.
    if (std::find(list->begin(), list->end(), self) == list->end())
    {
        list->push_back(self);
    }
    if (isScreen)
    {
        UIManager::SetCurScreen(this);
    }
    else
    {
        UIManager::SetCurPopup(this);
    }
}

// The in types use onStart and onShowCompleted, the out types only onHideCompleted; the others are
// dropped. The parameter onHideCompleted hides the member of that name, which EndOfHide runs
// separately.
void UIAnimation::Play(Type type, bool playBack, Action onStart, Action onShowCompleted,
                       Action onHideCompleted)
{
    try
    {
        Register();
        switch (type)
        {
        case Type::SlideIn:
            // Playback swaps the two edges: with startPos left and endPos right, a plain show
            // enters from the left and a playback show from the right, where a plain hide goes
            // out.
            SlideIn(GetPosition(playBack ? endPos : startPos), timeAnimationIn, timeDelayIn,
                    std::move(onStart), std::move(onShowCompleted), Ease::OutCubic);
            return;
        case Type::SlideOut:
            SlideOut(GetPosition(playBack ? startPos : endPos), timeAnimationOut, timeDelayOut,
                     std::move(onHideCompleted), Ease::InCubic);
            return;
        case Type::FadeIn:
            FaceIn(timeAnimationIn, timeDelayIn, 1.0f, std::move(onStart), std::move(onShowCompleted),
                   Ease::OutCubic);
            return;
        case Type::FadeOut:
            FaceOut(timeAnimationOut, timeDelayOut, 0.0f, std::move(onHideCompleted), Ease::InCubic);
            return;
        case Type::None:
            break;
        }
        Platform::Log::Warning("[UIAnimaion] " + ToString(startPos) + " not implemented!");
        // Nothing plays, so no end will settle the status: a panel without
        // an animation goes back to where it was, instead of blocking every
        // later show or hide of its role while it stays "animating".
        if (status == UIAnimStatus::IsAnimationShow)
        {
            SetStatus(UIAnimStatus::IsHide);
        }
        else if (status == UIAnimStatus::IsAnimationHide)
        {
            SetStatus(UIAnimStatus::IsShow);
        }
    }
    catch (const std::exception& error)
    {
        // A failure in either direction leaves the panel counted as hidden, so no routine keeps
        // waiting for an animation that never started.
        SetStatus(UIAnimStatus::IsHide);
        // No stack traces in this build: the trace part stays empty.
        Platform::Log::Error(std::string("[UIAnimaion] SlideIn: ") +
                             (gameObject().isDestroying() ? "True" : "False") + "  " + gameObject().name() +
                             " | " + " " + error.what());
    }
}

Platform::CanvasGroup* UIAnimation::FindCanvasGroup(bool add)
{
    // canvasGroupLooked makes a fruitless search happen once; with add set, the object is searched
    // again before a group is added, since one may have appeared in between.
    if (canvasGroup == nullptr && !canvasGroupLooked)
    {
        canvasGroup = GetComponent<Platform::CanvasGroup>();
        canvasGroupLooked = true;
    }
    if (canvasGroup == nullptr && add)
    {
        canvasGroup = GetComponent<Platform::CanvasGroup>();
        if (canvasGroup == nullptr)
        {
            canvasGroup = gameObject().AddComponent<Platform::CanvasGroup>();
        }
    }
    return canvasGroup;
}

Tween UIAnimation::MoveAnchored(Vector2 to, float time)
{
    Platform::RectTransform* rect = GetRectTransform();
    if (rect == nullptr)
    {
        throw std::runtime_error("the panel has no rectangle");
    }
    // The tween runs on a Vector3 with z held at 0. SetTarget files it under the rectangle, which
    // is how the Complete and Kill calls on rect find it.
    return Tweens::To(
               [rect]
               {
                   const Vector2 at = rect->anchoredPosition();
                   return Vector3{at.x, at.y, 0.0f};
               },
               [rect](Vector3 value) {
                   rect->SetAnchoredPosition({value.x, value.y});
               },
               Vector3{to.x, to.y, 0.0f}, time)
        .SetUnscaled()
        .SetTarget(*rect);
}

void UIAnimation::SlideIn(Vector2 from, float time, float delay, Action onStart, Action onComplete, Ease ease)
{
    if (Platform::CanvasGroup* group = FindCanvasGroup(false))
    {
        // An earlier fade out may have left the alpha at 0.
        group->alpha = 1.0f;
    }
    gameObject().SetActive(true);
    Platform::RectTransform* rect = GetRectTransform();
    if (rect == nullptr)
    {
        throw std::runtime_error("the panel has no rectangle");
    }
    // Finish any older move first; still running, it would go on writing the position and fight
    // the new start point.
    Tweens::Complete(static_cast<Platform::Component*>(rect));
    rect->SetAnchoredPosition(from);
    // The status stays IsAnimationShow while the children play, because EndOfShow is reached
    // through ShowElements.
    MoveAnchored(UIManager::startAnchoredPosition2D, time)
        .SetDelay(delay)
        .SetEase(ease)
        .OnStart(
            [this, onStart]
            {
                Run(onStart);
                m_StartEvent.Invoke();
            })
        .OnComplete([this, onComplete] { ShowElements([this, onComplete] { EndOfShow(onComplete); }); });
}

void UIAnimation::FaceIn(float time, float delay, float end, Action onStart, Action onComplete, Ease ease)
{
    Platform::CanvasGroup* group = FindCanvasGroup(true);
    // Zeroed before the object is switched on, so the panel does not flash at its old alpha.
    group->alpha = 0.0f;
    gameObject().SetActive(true);
    Platform::RectTransform* rect = GetRectTransform();
    if (rect == nullptr)
    {
        throw std::runtime_error("the panel has no rectangle");
    }
    Tweens::Kill(static_cast<Platform::Component*>(group), true);
    Tweens::Kill(static_cast<Platform::Component*>(rect), true);
    // A slide out may have left the panel off screen, so a move of length 0 puts it in place
    // first; the fade, with its delay and callbacks, starts only when that move completes.
    MoveAnchored(UIManager::startAnchoredPosition2D, 0.0f)
        .OnComplete(
            [this, group, time, delay, end, ease, onStart, onComplete]
            {
                Tweens::To([group] { return group->alpha; }, [group](float value) { group->alpha = value; },
                           end, time)
                    .SetDelay(delay)
                    .SetEase(ease)
                    .SetUnscaled()
                    .SetTarget(*group)
                    .OnStart(
                        [this, onStart]
                        {
                            Run(onStart);
                            m_StartEvent.Invoke();
                        })
                    .OnComplete([this, onComplete]
                                { ShowElements([this, onComplete] { EndOfShow(onComplete); }); });
            });
}

void UIAnimation::SlideOut(Vector2 to, float time, float delay, Action onComplete, Ease ease)
{
    Platform::RectTransform* rect = GetRectTransform();
    if (rect == nullptr)
    {
        throw std::runtime_error("the panel has no rectangle");
    }
    Tweens::Kill(static_cast<Platform::Component*>(rect), true);
    MoveAnchored(to, time).SetDelay(delay).SetEase(ease).OnComplete([this, onComplete]
                                                                    { EndOfHide(onComplete); });
    // Started alongside the panel's own slide with no callback: the hide ends with the panel's
    // tween, not with the children's.
    HideElements(nullptr);
}

void UIAnimation::FaceOut(float time, float delay, float end, Action onComplete, Ease ease)
{
    Platform::CanvasGroup* group = FindCanvasGroup(true);
    Tweens::Kill(static_cast<Platform::Component*>(group), true);
    Tweens::To([group] { return group->alpha; }, [group](float value) { group->alpha = value; }, end, time)
        .SetDelay(delay)
        .SetEase(ease)
        .SetUnscaled()
        .SetTarget(*group)
        .OnComplete([this, onComplete] { EndOfHide(onComplete); });
    HideElements(nullptr);
}

void UIAnimation::EndOfShow(const Action& onComplete)
{
    // The status settles first, so a Hide called from onComplete finds IsShow and need not wait a
    // frame.
    SetStatus(UIAnimStatus::IsShow);
    Run(onComplete);
    m_ShowCompletedEvent.Invoke();
}

void UIAnimation::EndOfHide(const Action& onComplete)
{
    // The order is the status, the callback given to Hide, the event, then the callback given to
    // the last Show.
    SetStatus(UIAnimStatus::IsHide);
    Run(onComplete);
    m_HideCompletedEvent.Invoke();
    if (onHideCompleted)
    {
        // Taken before it runs, so a show made inside it keeps its own.
        Action once = std::move(onHideCompleted);
        onHideCompleted = nullptr;
        once();
    }
    gameObject().SetActive(!hideAtEnd);
}

std::vector<UIAnimation*> UIAnimation::AnimatedChildren() const
{
    std::vector<UIAnimation*> children;
    const Platform::GameObject& object = gameObject();
    for (std::size_t i = 0; i < object.childCount(); ++i)
    {
        auto* child = object.GetChild(i).GetComponent<UIAnimation>();
        // Direct children only; deeper panels are reached when a child's own slide or fade plays
        // its children in turn.
        if (child != nullptr && !child->dontPlayWithParent)
        {
            children.push_back(child);
        }
    }
    return children;
}

void UIAnimation::ShowElements(Action onCompleted)
{
    const std::vector<UIAnimation*> children = AnimatedChildren();
    if (children.empty())
    {
        Run(onCompleted);
        return;
    }
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        // The children start together, apart from their own delays, and the callback goes to the
        // last in order, not the last to finish: of three children, i = 2 carries it since 2 + 1
        // == 3.
        const bool last = i + 1 == children.size();
        // Played directly, past the drop rule and the wait of Show; the child's status is not set
        // to IsAnimationShow here.
        children[i]->Play(children[i]->animationIn, false, nullptr, last ? onCompleted : nullptr, nullptr);
    }
}

void UIAnimation::HideElements(Action onCompleted)
{
    const std::vector<UIAnimation*> children = AnimatedChildren();
    if (children.empty())
    {
        Run(onCompleted);
        return;
    }
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        const bool last = i + 1 == children.size();
        // As in ShowElements, but the callback goes in as onHideCompleted, so the child's
        // EndOfHide runs it.
        children[i]->Play(children[i]->animationOut, false, nullptr, nullptr, last ? onCompleted : nullptr);
    }
}

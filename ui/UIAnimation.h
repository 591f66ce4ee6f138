#pragma once
// UIAnimation: the panel animator every screen, popup, overlay and animated
// part of the interface carries.
//
// Show and Hide run as routines on the UI root (UIManager); with no root they
// do nothing (a show still replaces the one-shot hide callback). A show is
// dropped at once when a listed panel of the same navigation role is
// already showing (the panel itself included); otherwise it waits while the
// panel animates, does nothing on a shown panel and else plays animationIn.
// A hide waits the same way, does nothing on a hidden panel and else plays
// animationOut. Playback swaps the slide origin and target.
//
// Play registers Screen and Popup panels with the root (on every play) and
// starts the tween: slides move the anchored position between the slide
// point (GetPosition) and the shown position (0, 0); fades run the panel's
// CanvasGroup alpha. Panel tweens ignore the time scale. A show ends when
// its own tween and then the cascade to its animated children have ended
// (the show of the last child counts); a hide ends with its own tween, its
// children hiding alongside. The ends set the status, run the callbacks and
// the editor-bound events, and at a hide's end the one-shot hide callback,
// then switch the panel off when hideAtEnd.
//
// The static tweens (DoScale and the rest) are small effects on any target;
// they first stop the target's running tweens where they are and follow the
// time scale.
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class UIAnimStatus : std::int32_t
{
    IsHide = 0,
    IsAnimationShow = 1,
    IsAnimationHide = 2,
    IsShow = 3,
};

// The tween operation the in-game display picks.
enum class UIAnimType : std::int32_t
{
    Scale = 0,
    Zoom = 1,
};

class UIAnimation : public Platform::Component
{
public:
    using Action = std::function<void()>;
    using AnimEvent = Platform::UIEvent<>;

    enum class Type : std::int32_t
    {
        None = 0,
        SlideIn = 1,
        SlideOut = 2,
        FadeIn = 3,
        FadeOut = 4,
    };

    enum class MovePosition : std::int32_t
    {
        ParentPosition = 0,
        LocalPosition = 1,
        TopScreenEdge = 2,
        RightScreenEdge = 3,
        BottomScreenEdge = 4,
        LeftScreenEdge = 5,
    };

    enum class NavigationType : std::int32_t
    {
        None = 0,
        Screen = 1,
        Menu = 2,
        Popup = 3,
        Toast = 4,
    };

    NavigationType navigation = NavigationType::None;
    bool dontPlayWithParent = false;
    bool hideAtStart = true;
    bool hideAtEnd = true;
    bool animationAtStart = false;
    UIAnimStatus status = UIAnimStatus::IsHide;
    Platform::UIEvent<UIAnimStatus> OnStatusChanged;

    Type animationIn = Type::FadeIn;
    MovePosition startPos = MovePosition::ParentPosition;
    float timeAnimationIn = 0.25f;
    float timeDelayIn = 0.0f;
    AnimEvent m_StartEvent;
    AnimEvent m_ShowCompletedEvent;

    Type animationOut = Type::FadeOut;
    MovePosition endPos = MovePosition::ParentPosition;
    float timeAnimationOut = 0.175f;
    float timeDelayOut = 0.0f;
    AnimEvent m_HideCompletedEvent;

    // One-shot hide callback, set by every show.
    Action onHideCompleted;

    Platform::RectTransform* rectTransform = nullptr;
    Platform::CanvasGroup* canvasGroup = nullptr;

    void Show();
    void Show(bool playback);
    virtual void Show(Action onStart, Action onCompleted, bool playback);
    virtual void Show(Action onStart, Action onCompleted, Action onHide, bool playback);
    void Hide();
    virtual void Hide(Action onCompleted);

    void Play(Type type, bool playBack, Action onStart, Action onShowCompleted, Action onHideCompleted);

    UIAnimStatus Status() const { return status; }
    bool IsAnimation() const
    {
        return status == UIAnimStatus::IsAnimationShow || status == UIAnimStatus::IsAnimationHide;
    }
    // Sets the status, raising OnStatusChanged when it changes.
    void SetStatus(UIAnimStatus value);

    AnimEvent& OnShowCompleted() { return m_ShowCompletedEvent; }
    AnimEvent& OnHideCompleted() { return m_HideCompletedEvent; }

    Platform::RectTransform* GetRectTransform();
    Platform::Vector2 GetPosition(MovePosition position);

    void ShowElements(Action onCompleted);
    void HideElements(Action onCompleted);

    // Static tweens.
    static Platform::Tween DoScale(Platform::Transform* target, float scaleTo, float timeAnimation,
                                   float delayTime, bool autoRevese);
    static Platform::Tween DoMoveZ(Platform::Transform* target, float from, float to, float timeAnimation,
                                   float delayTime, bool autoRevese, Action onDone);
    static Platform::Tween DoRotateZ(Platform::Transform* target, float to, float timeAnimation,
                                     float delayTime, Action onDone);
    static Platform::Tween DoAlpha(Platform::Graphic* image, float from, float to, float timeAnimation,
                                   float delayTime, bool autoRevese, Action onDone);
    static Platform::Tween DoShakeScreen(Platform::Transform* target, float timeAnimation, float strength,
                                         float timeDelay, Action onDone);
    static Platform::Tween DoNumber(Platform::Text* text, int startValue, int endValue,
                                    const std::string& format, Action onDone);
    static Platform::Tween DoNumber(Platform::Text* text, int startValue, int endValue,
                                    const std::string& format, float timeAnimationScale,
                                    const std::string& soundCount, const std::string& soundCompleted,
                                    Action onDone);

    // The name a MovePosition value is logged under.
    static std::string ToString(MovePosition position);

protected:
    void OnCreate() override;
    void OnStart() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    void Register();
    Platform::CanvasGroup* FindCanvasGroup(bool add);
    void SlideIn(Platform::Vector2 from, float time, float delay, Action onStart, Action onComplete,
                 Platform::Ease ease);
    void FaceIn(float time, float delay, float end, Action onStart, Action onComplete, Platform::Ease ease);
    void SlideOut(Platform::Vector2 to, float time, float delay, Action onComplete, Platform::Ease ease);
    void FaceOut(float time, float delay, float end, Action onComplete, Platform::Ease ease);
    void EndOfShow(const Action& onComplete);
    void EndOfHide(const Action& onComplete);
    // Direct children that follow this panel's cascade, in child order.
    std::vector<UIAnimation*> AnimatedChildren() const;
    Platform::Tween MoveAnchored(Platform::Vector2 to, float time);

    bool canvasGroupLooked = false;
};

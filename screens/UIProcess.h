#pragma once
// UIProcess: the song-progress bar with its check-point (star) markers.
//
// Before its first frame the bar's own rectangle is placed at the UI root
// container's anchored position, showPos takes the content's (the slider's
// rectangle) anchored position, and the content is parked at hidePos,
// switched off. Show and Hide slide the content between the two in
// 0.125 s (a show after 0.125 s), each doing nothing when the bar already
// stands that way; the state is shared (static) as the scene holds one bar.
//
// The run's statistics drive it: every total-progress raise (each run's
// Init) re-initialises the bar with its markers at 30 %, 60 % and 100 %,
// clearing the reached ones; every progress raise moves the slider; a star
// count above 0 marks the markers up to star - 1 as reached and pops the
// last of them. Subscriptions are made when created and dropped when
// destroyed.
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "ui/UIAnimation.h"

#include <functional>
#include <vector>

class UIProcess : public Platform::Component
{
public:
    using Action = std::function<void()>;

    Platform::RectTransform* hidePos = nullptr;
    Platform::RectTransform* showPos = nullptr;
    Platform::Slider* processSlider = nullptr;
    Platform::Transform* processTransformHandle = nullptr;
    bool isShowCheckPoints = true;
    // The plain and the reached marker of each check-point, same length.
    std::vector<Platform::GameObject*> checkPointDefault;
    std::vector<Platform::GameObject*> checkPointComplete;

    // Marker world positions and their values on the slider's scale.
    static inline std::vector<Platform::Vector3> CheckPointPosList;
    static inline std::vector<float> checkPointValueList;
    static inline int currentCheckPoint = -1;
    static inline Platform::RectTransform* mainRect = nullptr;
    static inline Platform::RectTransform* contentRect = nullptr;
    static inline UIProcess* instance = nullptr;
    static inline UIAnimStatus status = UIAnimStatus::IsHide;

    // The last value put on the slider.
    float lastProcess = 0.0f;

    // The slider's range 0..maxValue at 0, each marker i at checkPointSteps[i]
    // of the bar (markers beyond the steps are left as they are). Logs
    // "processSlider NULL" or "checkPointDefault NULL" when a part is missing.
    void Init(float maxValue, const std::vector<float>& checkPointSteps);
    // Tweened over timeAnimation when above 0; nothing for the last value.
    void SetProcess(float endValue, float timeAnimation);
    void SetCheckPoint(int checkPoint, float timeAnimation);
    void Show();
    void Show(Action actionOnDone);
    void Hide();
    void Hide(Action actionOnDone);

    // The instance's parts, null (or empty) without an instance.
    static Platform::RectTransform* HidePos();
    static Platform::RectTransform* ShowPos();
    static Platform::Slider* ProcessSlider();
    static Platform::Transform* ProcessTransformHandle();
    static std::vector<Platform::GameObject*> CheckPointDefault();
    static std::vector<Platform::GameObject*> CheckPointComplete();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void MoveContent(Platform::RectTransform& to, float delay, Action onDone);

    Platform::EventId processSubscription = 0;
    Platform::EventId totalSubscription = 0;
    Platform::EventId starsSubscription = 0;
};

#pragma once
// PopupStage: the main screen's snapping list of stage cards. So far only the
// calls that start-up and the launch rewards make; without a list in the
// scene they do nothing.
#include "platform/scene/Component.h"

#include <functional>

class PopupStage : public Platform::Component
{
public:
    static inline PopupStage* instance = nullptr;

    // Snaps the list to the card at index and previews it, then onDone.
    static void ScrollTo(int index, std::function<void()> onDone);
    // Refills every card from its stage.
    void FillData();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

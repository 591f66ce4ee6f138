#pragma once
// PopupStage: the main screen's snapping list of stage cards. So far only the
// calls that start-up, the launch rewards and the cards make; without a list
// in the scene they do nothing but what each says.
#include "platform/scene/Component.h"

#include <functional>

class StageUI;

class PopupStage : public Platform::Component
{
public:
    static inline PopupStage* instance = nullptr;

    // Snaps the list to the card at index and previews it, then onDone.
    static void ScrollTo(int index, std::function<void()> onDone);
    // Refills every card from its stage.
    void FillData();

    // Starts the run of a card's stage: a stage with an id becomes the
    // catalogue's current one, started from the main screen and recorded as
    // unlocked by its unlock type, and the state moves to LoadGame.
    static void Play(StageUI* card);
    // Opens the file picker for the card's empty own-song slot.
    static void Pick(StageUI* card);
    // Asks whether to remove the card's own song.
    static void RemoveLocalSong(StageUI* card);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

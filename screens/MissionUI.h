#pragma once
// MissionUI: a mission card filled from a mission record.
//
// FillData shows the record's description and, where the card and the
// record both have them, its reward icons and value. Its progress is the
// record's count divided by stepValue in whole numbers (0 when stepValue is
// 0), times currentStep: so a card reads 0 until a whole step is done. The
// slider and its "%" status move to it over 0.25 s when the slider stands
// elsewhere (the status follows the tweened value, the slider is set at the
// end; a later fill replaces a running move), else both are set at once.
// The claim button shows at a progress of 1 or more, the skip button below
// that when the record can be skipped.
#include "data/ItemData.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

#include <string>

class MissionUI : public Platform::Component
{
public:
    Platform::Handle<Platform::Text> description;
    Platform::Handle<Platform::Slider> processSlider;
    Platform::Handle<Platform::Text> processStatus;
    Platform::Handle<Platform::Text> rewardValue;
    Platform::Handle<Platform::Image> rewardIcon;
    Platform::Handle<Platform::Image> rewardIconLarge;
    // The claim button.
    Platform::Handle<Platform::Button> clampButton;
    Platform::Handle<Platform::Button> skipButton;
    MissionData data;

    static constexpr float FillTime = 0.25f;

    void FillData(const MissionData& missionData);

    // The record's progress (see above).
    static double Process(const MissionData& missionData);
    // floor(process x 100) + "%".
    static std::string PercentText(double process);

protected:
    void RemapReferences(const Platform::ReferenceMap& map) override;
};

/*
 * Fills a mission card in one pass: texts and icons first, then the progress, then the buttons
 * that depend on it. FillData keeps its own copy of the record, while Process and PercentText
 * depend on their arguments alone. Widgets are looked up through handles at each use, so a card
 * that lacks one still fills the others.
 */
#include "screens/MissionUI.h"

#include "platform/render/SpriteResources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ReferenceMap.h"
#include "platform/tween/Tween.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{

// An empty path gives null, which the callers take as a sign to keep the sprite already shown.
std::shared_ptr<const Platform::Sprite> SpriteOf(const std::string& path)
{
    return path.empty() ? nullptr : Platform::SpriteResources::Load(path);
}

void ShowButton(const Platform::Handle<Platform::Button>& button, bool shown)
{
    if (Platform::Button* found = button.Get())
    {
        found->gameObject().SetActive(shown);
    }
}

} // namespace

// With count 7, stepValue 3 and currentStep 2, 7 / 3 gives 2 whole steps and the result is 4. With
// count 2 it is 0.
double MissionUI::Process(const MissionData& missionData)
{
    if (missionData.stepValue == 0)
    {
        return 0.0;
    }
    // In 64 bits: no count, step or step value from a record can overflow.
    const std::int64_t steps = std::int64_t{missionData.count} / std::int64_t{missionData.stepValue};
    return static_cast<double>(steps * std::int64_t{missionData.currentStep});
}

std::string MissionUI::PercentText(double process)
{
    char text[48] = {};
    // Rounding down first keeps an unfinished mission from reading as done: 0.999 gives 99%, where
    // the format alone would round to 100%.
    std::snprintf(text, sizeof(text), "%.0f%%", std::floor(process * 100.0));
    return text;
}

void MissionUI::FillData(const MissionData& missionData)
{
    data = missionData;
    if (Platform::Text* text = description.Get())
    {
        text->text = data.description.value_or("");
    }
    // The value is written only together with its icon. If the sprite is missing, both keep what
    // they showed before.
    if (Platform::Text* value = rewardValue.Get())
    {
        if (Platform::Image* icon = rewardIcon.Get())
        {
            if (auto sprite = SpriteOf(data.rewardIcon))
            {
                icon->sprite = std::move(sprite);
                value->text = std::to_string(data.rewardValue);
            }
        }
    }
    if (Platform::Image* icon = rewardIconLarge.Get())
    {
        if (auto sprite = SpriteOf(data.rewardIconLarge))
        {
            icon->sprite = std::move(sprite);
        }
    }

    const double process = Process(data);
    Platform::Slider* slider = processSlider.Get();
    Platform::Text* status = processStatus.Get();
    if (slider != nullptr && status != nullptr)
    {
        // The latest record wins over a move still running.
        Platform::Tweens::Kill(static_cast<const Platform::Component*>(this));
        const auto target = static_cast<float>(process);
        if (slider->value() != target)
        {
            // The move outlives this call, so it holds handles and skips a widget destroyed in the
            // meantime.
            Platform::Handle<Platform::Slider> sliderHandle(slider);
            Platform::Handle<Platform::Text> statusHandle(status);
            Platform::Tweens::Float(slider->value(), target, FillTime,
                                    [statusHandle](float v)
                                    {
                                        if (Platform::Text* shown = statusHandle.Get())
                                        {
                                            shown->text = PercentText(v);
                                        }
                                    })
                .OnComplete(
                    [sliderHandle, statusHandle, process, target]
                    {
                        if (Platform::Slider* end = sliderHandle.Get())
                        {
                            end->SetValue(target);
                        }
                        if (Platform::Text* shown = statusHandle.Get())
                        {
                            // The final text comes from the exact progress, not from the last
                            // tweened float.
                            shown->text = PercentText(process);
                        }
                    })
                .SetTarget(*this);
        }
        else
        {
            slider->SetValue(target);
            status->text = PercentText(process);
        }
    }
    // The buttons change at once and do not wait for the slider's move.
    ShowButton(clampButton, process >= 1.0);
    ShowButton(skipButton, process < 1.0 && data.canSkip);
}

// Points a copied card at its own widgets. A new widget handle needs a line here, or the copy
// would keep the template's.
void MissionUI::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(description);
    map.Remap(processSlider);
    map.Remap(processStatus);
    map.Remap(rewardValue);
    map.Remap(rewardIcon);
    map.Remap(rewardIconLarge);
    map.Remap(clampButton);
    map.Remap(skipButton);
}

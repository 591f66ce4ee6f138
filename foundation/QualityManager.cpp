/*
 * Holds one static quality level and carries a change of it to the renderer's resolution scale and
 * to listeners. At the start the level comes from the stored choice or from the machine's memory,
 * and then the slider is hooked up and moved to it. Later slider moves arrive in ValueChanged,
 * which goes through SetQuality, refreshes the label and saves. The level is static and stays when
 * the component is destroyed.
 */
#include "foundation/QualityManager.h"

#include "foundation/LocalizedManager.h"
#include "platform/core/Log.h"
#include "platform/core/SystemInfo.h"
#include "platform/io/Preferences.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Slider.h"
#include "ui/UISlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Platform;

Event<QualityManager::Quality> QualityManager::OnQualityChanged;
QualityManager::Quality QualityManager::quality = QualityManager::Quality::Unknown;
Handle<QualityManager> QualityManager::instance;

namespace
{

std::string FactorText(float factor)
{
    char buffer[32] = {};
    std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(factor));
    return buffer;
}

} // namespace

QualityManager::Quality QualityManager::GetQuality()
{
    return quality;
}

void QualityManager::SetQuality(Quality level)
{
    // Slider moves that end on the same level stop here, so the scale is not set again and
    // listeners are not called.
    if (level == quality)
    {
        return;
    }
    // Stored before the event is raised, so a listener that calls GetQuality sees the new level.
    quality = level;
    RenderSettings::SetResolutionScalingFixedDPIFactor(ResolutionScale(level));
    Log::Info("ResolutionScalingFixedDPIFactor: " +
              FactorText(RenderSettings::resolutionScalingFixedDPIFactor()));
    OnQualityChanged.Raise(level);
}

int QualityManager::QualityInt()
{
    // The result goes into the stored preference and the label's key, so both stay within 0 to 3
    // whatever the level holds.
    return std::clamp(static_cast<int>(quality), 0, 3);
}

float QualityManager::ResolutionScale(Quality level)
{
    switch (level)
    {
    case Quality::Ultra:
        return 1.0f;
    case Quality::High:
        return 0.95f;
    case Quality::Normal:
        return 0.9f;
    case Quality::Low:
        return 0.85f;
    default:
        return 0.95f;
    }
}

std::string QualityManager::QualityName(Quality level)
{
    switch (level)
    {
    case Quality::Low:
        return "Low";
    case Quality::Normal:
        return "Normal";
    case Quality::High:
        return "High";
    case Quality::Ultra:
        return "Ultra";
    default:
        return "Unknown";
    }
}

QualityManager::Quality QualityManager::ChooseQuality(int systemMemory, int graphicsMemory, bool android)
{
    struct Row
    {
        Quality level;
        int system;
        int graphics;
    };
    // The first row that fits wins, so rows must run from the highest level to the lowest. On the
    // other platforms, 4096 system and 256 graphics fail Ultra (256 < 512) and give High.
    static constexpr Row androidRows[] = {
        {Quality::Ultra, 3072, 1024}, {Quality::High, 2048, 768}, {Quality::Normal, 1024, 512}};
    static constexpr Row otherRows[] = {
        {Quality::Ultra, 2048, 512}, {Quality::High, 1024, 256}, {Quality::Normal, 512, 128}};
    for (const Row& row : android ? androidRows : otherRows)
    {
        const bool graphicsEnough = graphicsMemory < 0 || graphicsMemory >= row.graphics;
        if (systemMemory >= row.system && graphicsEnough)
        {
            return row.level;
        }
    }
    return Quality::Low;
}

void QualityManager::AutoCheckQuality()
{
    SetQuality(ChooseQuality(SystemInfo::systemMemorySize(), SystemInfo::graphicsDevice().memorySize, false));
}

std::string QualityManager::TAG()
{
    return instance ? "[QualityManager] " : "";
}

void QualityManager::UpdateStatus()
{
    UILocalizedText* label = qualityStatus.Get();
    if (label == nullptr)
    {
        return;
    }
    // With texts loaded the label gets a key, such as "base_Quality_2" for High, and otherwise the
    // plain English name.
    if (!LocalizedManager::localizedData().empty())
    {
        label->SetKey("base_Quality_" + std::to_string(QualityInt()));
    }
    else
    {
        label->SetText(QualityName(quality));
    }
}

void QualityManager::ValueChanged(float value)
{
    // Truncation drops the fraction, so 2.9 gives 2, High.
    SetQuality(static_cast<Quality>(static_cast<int>(std::trunc(value))));
    UpdateStatus();
    Preferences::SetInt(PreferenceKey, QualityInt());
    Preferences::Save();
}

void QualityManager::Reset()
{
    UISlider* ui = graphicSlider.Get();
    // Either handle may be empty: the settings slider itself or the engine slider it wraps.
    Slider* wrapped = ui != nullptr ? ui->slider.Get() : nullptr;
    if (wrapped == nullptr)
    {
        return;
    }
    // The range is set before the value, so 3 already lies within it.
    wrapped->wholeNumbers = true;
    wrapped->minValue = 0.0f;
    wrapped->maxValue = 3.0f;
    wrapped->SetValue(3.0f);
}

void QualityManager::OnCreate()
{
    // The manager created last becomes the instance, replacing an earlier one.
    instance = Handle<QualityManager>(this);
}

void QualityManager::OnStart()
{
    Log::Info("ResolutionScalingFixedDPIFactor Default: " +
              FactorText(RenderSettings::resolutionScalingFixedDPIFactor()));
    // -1 stands for nothing stored; any negative number leads to the automatic choice.
    const int stored = Preferences::GetInt(PreferenceKey, -1);
    if (stored >= 0)
    {
        SetQuality(static_cast<Quality>(std::clamp(stored, 0, 3)));
    }
    else
    {
        AutoCheckQuality();
    }
    UISlider* slider = graphicSlider.Get();
    // The level is already applied by now, so a scene without a slider loses just the callback and
    // the label update.
    if (slider == nullptr)
    {
        Log::Warning("[QualityManager] graphicSlider NULL");
        return;
    }
    Handle<QualityManager> self(this);
    // The callback holds a handle instead of this, so a slider that outlives the manager finds it
    // gone and does nothing.
    slider->OnChangedAction(
        [self](float value)
        {
            if (QualityManager* manager = self.Get())
            {
                manager->ValueChanged(value);
            }
        });
    slider->SetValue(static_cast<float>(static_cast<int>(quality)));
    UpdateStatus();
}

void QualityManager::OnDestroy()
{
    // Another manager may have taken over since, and its entry must survive the end of this one.
    if (instance.Get() == this)
    {
        instance = nullptr;
    }
}

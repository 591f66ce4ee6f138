#pragma once
// QualityManager: the graphics quality level that effects read to decide how
// much to do.
//
// Before its first frame the component takes the player's stored choice
// (preference key "GraphicManager", 0 to 3; a larger number is taken as
// Ultra) or, when none is stored, the automatic choice from the machine's
// memory (AutoCheckQuality, which stores nothing). Each level sets the
// renderer's resolution scale: Ultra 1.0, High 0.95, Normal 0.9, Low 0.85
// (0.95 for anything else). With a settings slider, the slider moves to the
// level and every move of it sets the level, updates the label and stores
// the choice at once.
//
// The automatic choice (ChooseQuality) takes the first row whose system
// memory and graphics memory (MB) are both at least:
//               Android        other platforms
//   Ultra       3072 and 1024  2048 and 512
//   High        2048 and 768   1024 and 256
//   Normal      1024 and 512   512 and 128
//   Low         otherwise
// This desktop build uses the other-platforms rows. The graphics memory is
// what the renderer reports; while it reports none (-1: headless, or a
// driver that does not say) the rows are judged on system memory alone.
#include "foundation/UILocalizedText.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

#include <string>
#include <string_view>

class UISlider;

class QualityManager : public Platform::Component
{
public:
    enum class Quality : int
    {
        Unknown = -1,
        Low = 0,
        Normal = 1,
        High = 2,
        Ultra = 3,
    };

    static constexpr std::string_view PreferenceKey = "GraphicManager";

    // The label of the level and the settings slider (scene data).
    Platform::Handle<UILocalizedText> qualityStatus;
    Platform::Handle<UISlider> graphicSlider;

    // Raised with the new level whenever it changes.
    static Platform::Event<Quality> OnQualityChanged;

    // Unknown until a level is set.
    static Quality GetQuality();
    // Nothing when unchanged; otherwise stores it, sets the resolution scale
    // of the level, logs the factor read back from the renderer and raises
    // OnQualityChanged.
    static void SetQuality(Quality level);
    // The level clamped to 0..3 (Unknown reads as 0).
    static int QualityInt();

    static void AutoCheckQuality();
    // The automatic-choice table; graphicsMemory < 0 means not reported.
    static Quality ChooseQuality(int systemMemory, int graphicsMemory, bool android);
    static float ResolutionScale(Quality level);
    static std::string QualityName(Quality level);

    // "[QualityManager] " while an instance exists, else "".
    static std::string TAG();
    static QualityManager* Instance() { return instance.Get(); }

    // The label: the key "base_Quality_" + QualityInt when a language is
    // loaded, else the level's name.
    void UpdateStatus();
    // The slider's callback: level = value truncated, label, stored choice.
    void ValueChanged(float value);
    // The editor reset: a whole-numbered slider from 0 to 3 at 3.
    void Reset();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    static Quality quality;
    static Platform::Handle<QualityManager> instance;
};

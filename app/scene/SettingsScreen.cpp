// The settings popup: the music, sound and vibration switches, the drag
// speed, latency and graphics-quality sliders and the language, each kept
// in its preference by its control and applied at once by the manager it
// is bound to (Bind, in Bindings.cpp).
#include "app/scene/SceneParts.h"
#include "foundation/LocalizedManager.h"
#include "foundation/UILocalizedText.h"
#include "ui/UISlider.h"
#include "ui/UIToggle.h"

namespace
{

using Platform::RectTransform;
using Platform::Vector2;

// The row's caption on the left of the panel.
void Caption(SceneKit& kit, RectTransform& panel, float y, const std::string& key)
{
    const GameSceneValues& values = kit.values;
    kit.Label(kit.Element(key, panel, {420.0f, 90.0f}, {60.0f + 210.0f, y}, {0.0f, 0.5f}), key,
              values.bodySize, values.panelTextColor, Platform::TextAnchor::MiddleLeft);
}

// A switch row: its caption and its switch with the On or Off label; the
// control's object is named for its preference key.
template <typename T>
T& SwitchRow(SceneKit& kit, RectTransform& panel, float y, const std::string& key,
             const std::string& preference)
{
    const GameSceneValues& values = kit.values;
    Caption(kit, panel, y, key);
    Platform::Toggle& toggle = kit.Switch(preference, panel, {180.0f, 90.0f}, {-60.0f - 90.0f, y});
    // On until the player switches it off: the stored value wins.
    toggle.SetIsOnWithoutNotify(true);
    RectTransform& stateRect =
        kit.Element(preference + "State", panel, {160.0f, 90.0f}, {-260.0f - 80.0f, y}, {1.0f, 0.5f});
    kit.Label(stateRect, "", values.smallSize, values.panelTextColor);
    auto& control = *toggle.gameObject().AddComponent<T>();
    control.toggle = &toggle;
    control.status = stateRect.gameObject().AddComponent<UILocalizedText>();
    return control;
}

// A slider row: its caption and value label on one line, the slider under
// them across the panel.
UISlider& SliderRow(SceneKit& kit, RectTransform& panel, float y, const std::string& key,
                    const std::string& preference, float min, float max, float value, bool whole)
{
    const GameSceneValues& values = kit.values;
    Caption(kit, panel, y, key);
    Platform::Slider& slider = kit.Bar(preference, panel, {values.settingsPanel.x - 160.0f, 28.0f},
                                       {0.0f, y - 80.0f}, values.toastColor, true);
    slider.minValue = min;
    slider.maxValue = max;
    slider.wholeNumbers = whole;
    slider.SetValueWithoutNotify(value);
    auto& control = *slider.gameObject().AddComponent<UISlider>();
    control.slider = &slider;
    control.toUpper = false;
    Platform::Text& shown = kit.Label(
        kit.Element(preference + "Value", panel, {300.0f, 90.0f}, {-60.0f - 150.0f, y}, {1.0f, 0.5f}), "",
        values.bodySize, values.panelTextColor, Platform::TextAnchor::MiddleRight);
    control.valueText = &shown;
    return control;
}

} // namespace

void GameSceneParts::BuildSettings(SceneKit& kit, GameScene& made, RectTransform& container)
{
    const GameSceneValues& values = kit.values;
    // A Popup of the UI root, so that the back key closes it and the quit
    // question does not open over it.
    UIAnimation& popup = kit.Panel("PopupSettings", container, UIAnimation::NavigationType::Popup,
                                   UIAnimation::Type::SlideIn, UIAnimation::Type::SlideOut);
    RectTransform& rect = *popup.rectTransform;
    // The dimmed screen behind takes the touches meant for what it covers.
    kit.Fill(rect, values.dimColor);
    RectTransform& panel = kit.Element("Panel", rect, values.settingsPanel);
    kit.Picture(panel, "ui_panel");
    const float top = values.settingsPanel.y * 0.5f;
    kit.Label("Title", panel, {values.contentWidth, 110.0f}, {0.0f, top - 100.0f}, "base_Settings",
              values.titleSize, values.panelTextColor);

    const float row = values.settingsRowHeight;
    float y = top - values.settingsFirstRow;
    made.musicToggle = &SwitchRow<UIToggle>(kit, panel, y, "base_Music", "Music");
    y -= row;
    made.soundToggle = &SwitchRow<UIToggle>(kit, panel, y, "base_Sound", "Sound");
    y -= row;
    made.vibrateToggle = &SwitchRow<UIVibrate>(kit, panel, y, "base_Vibrate", "Vibrate");
    y -= row;
    made.dragSpeedSlider = &SliderRow(kit, panel, y, "base_DragSpeed", "DragSpeed", values.dragSpeedMin,
                                      values.dragSpeedMax, 1.5f, false);
    y -= row + values.sliderRowExtra;
    // Milliseconds in steps of 5 on the slider; the music manager keeps the
    // seconds under its own "latency" key, so the slider keeps nothing.
    made.latencySlider =
        &SliderRow(kit, panel, y, "base_Latency", "Latency", 0.0f, values.latencyMaxMs / 5.0f, 0.0f, true);
    made.latencySlider->scaleValue = 5.0f * values.latencyScale;
    made.latencySlider->valueFormat = "0.000";
    made.latencySlider->valueName = " s";
    made.latencySlider->autoSaveLoad = false;
    y -= row + values.sliderRowExtra;
    // The quality manager keeps the level under its own key and shows its
    // localised name on the label.
    made.qualitySlider = &SliderRow(kit, panel, y, "base_Graphics", "Graphics", 0.0f, 3.0f, 3.0f, true);
    made.qualitySlider->autoSaveLoad = false;
    made.qualitySlider->autoUpdateStatus = false;
    made.qualityLabel = made.qualitySlider->valueText.Get();
    made.qualitySlider->valueText = nullptr;
    made.qualityLabel->gameObject().AddComponent<UILocalizedText>();
    y -= row + values.sliderRowExtra;

    Caption(kit, panel, y, "base_Language");
    made.languagePrevious =
        &kit.Button("LanguagePrevious", panel, {110.0f, 100.0f}, {-60.0f - 380.0f, y}, "", {1.0f, 0.5f});
    kit.Label(kit.Stretch("Caption", *made.languagePrevious->gameObject().GetComponent<RectTransform>()), "",
              values.bodySize, values.hudTextColor)
        .text = "<";
    made.languageName = &kit.Label("LanguageName", panel, {220.0f, 90.0f}, {-60.0f - 215.0f, y}, "",
                                   values.smallSize, values.panelTextColor, {1.0f, 0.5f});
    made.languageNext =
        &kit.Button("LanguageNext", panel, {110.0f, 100.0f}, {-60.0f - 55.0f, y}, "", {1.0f, 0.5f});
    kit.Label(kit.Stretch("Caption", *made.languageNext->gameObject().GetComponent<RectTransform>()), "",
              values.bodySize, values.hudTextColor)
        .text = ">";
    made.languagePrevious->onClick.AddListener([] { LocalizedManager::NextLanguage(-1); });
    made.languageNext->onClick.AddListener([] { LocalizedManager::NextLanguage(1); });
    LocalizedManager::currentName = made.languageName;

    made.settingsClose = &kit.Button("CloseButton", panel, values.button, {0.0f, -top + 120.0f}, "base_Ok");
    UIAnimation* shown = &popup;
    made.settingsClose->onClick.AddListener([shown] { shown->Hide(); });
    made.settings = &popup;
}

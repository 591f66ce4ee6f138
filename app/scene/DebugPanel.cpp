// The debug kit on the settings popup: the hidden button over the popup's
// title (ten taps turn debug mode on), the debug switch, and the debug panel
// shown only while debug mode is on: the three unlock-all actions of the
// screen flow, the log switch, and the log panel with its share button.
// Its texts are for the developer, in plain English, not localised.
#include "app/scene/SceneParts.h"
#include "foundation/DebugMode.h"
#include "screens/GameUIManager.h"

#include <utility>

namespace
{

using Platform::RectTransform;
using Platform::Vector2;

// A button with a plain caption, the size of the panel's small type.
Platform::Button& Action(SceneKit& kit, RectTransform& parent, const std::string& name, Vector2 position,
                         const std::string& caption)
{
    const GameSceneValues& values = kit.values;
    Platform::Button& button = kit.Button(name, parent, values.debugButton, position, "");
    kit.Label(kit.Stretch("Caption", *button.gameObject().GetComponent<RectTransform>()), "",
              values.debugTextSize, values.hudTextColor)
        .text = caption;
    return button;
}

} // namespace

void GameSceneParts::BuildDebugPanel(SceneKit& kit, GameScene& made)
{
    const GameSceneValues& values = kit.values;
    RectTransform& settings = *made.settings->gameObject().FindChild("Panel")->GetComponent<RectTransform>();
    const float top = values.settingsPanel.y * 0.5f;

    // The hidden button: the title's own place, drawn clear.
    RectTransform& hidden =
        kit.Element("DebugModeButton", settings, {values.contentWidth, 110.0f}, {0.0f, top - 100.0f});
    kit.Fill(hidden, Platform::Color::Clear());
    auto& hiddenButton = *hidden.gameObject().AddComponent<Platform::Button>();

    // The debug switch in the title row's right corner, the log switch in
    // its left.
    Platform::Toggle& debugSwitch =
        kit.Switch("DebugModeToggle", settings, {180.0f, 90.0f}, {-60.0f - 90.0f, top - 100.0f});
    Platform::Toggle& logSwitch = kit.Switch("DebugLogToggle", settings, {180.0f, 90.0f},
                                             {-values.settingsPanel.x + 60.0f + 90.0f, top - 100.0f});
    logSwitch.SetIsOnWithoutNotify(false);
    // Each named under itself, so the caption comes and goes with it.
    for (auto [toggle, caption] : {std::pair{&debugSwitch, "Debug"}, std::pair{&logSwitch, "Log"}})
    {
        kit.Label("Caption", *toggle->gameObject().GetComponent<RectTransform>(), {180.0f, 30.0f},
                  {0.0f, -62.0f}, "", values.debugCaptionSize, values.panelTextColor)
            .text = caption;
    }

    // The unlock actions in one row between the language and the close button.
    RectTransform& row =
        kit.Element("DebugPanel", settings, {values.settingsPanel.x - 60.0f, values.debugButton.y},
                    {0.0f, values.debugRowY});
    const float step = values.debugButton.x + 10.0f;
    made.unlockAllStages = &Action(kit, row, "UnlockAllStages", {-step, 0.0f}, "All stages");
    made.unlockAllBallons = &Action(kit, row, "UnlockAllBallons", {0.0f, 0.0f}, "All balloons");
    made.unlockAllCharacter = &Action(kit, row, "UnlockAllCharacter", {step, 0.0f}, "All characters");
    Platform::Handle<GameUIManager> flow = made.flow;
    made.unlockAllStages->onClick.AddListener(
        [flow]
        {
            if (flow)
            {
                flow->UnlockAllStages();
            }
        });
    made.unlockAllBallons->onClick.AddListener(
        [flow]
        {
            if (flow)
            {
                flow->UnlockAllBallons();
            }
        });
    made.unlockAllCharacter->onClick.AddListener(
        [flow]
        {
            if (flow)
            {
                flow->UnlockAllCharacter();
            }
        });

    // The log over the settings' rows while its switch is on, with its share
    // button (the admin controls) under it.
    RectTransform& log = kit.Element("DebugLog", settings, values.debugLogSize, {0.0f, values.debugLogY});
    kit.Fill(log, values.dimColor);
    Platform::Text& text = kit.Label("Text", log, values.debugLogSize - Vector2(40.0f, 40.0f), {0.0f, 0.0f},
                                     "", values.debugTextSize, values.hudTextColor);
    text.alignment = Platform::TextAnchor::UpperLeft;
    Platform::Button& send =
        Action(kit, settings, "DebugSend", {0.0f, values.debugLogY - values.debugLogSize.y * 0.5f - 60.0f},
               "Share log");
    log.gameObject().SetActive(false);
    send.gameObject().SetActive(false);

    // The switch's key is its object's name.
    Platform::GameObject& object = kit.scene.CreateObject("DebugMode");
    auto& mode = *object.AddComponent<DebugMode>();
    mode.debugModeToggle = &debugSwitch;
    mode.buttonDebugModeButton = &hiddenButton;
    mode.debugGroup = {&row.gameObject(), &logSwitch.gameObject()};
    mode.showLogPanelToggle = &logSwitch;
    mode.sendDebugButton = &send;
    mode.logPanel = &log.gameObject();
    mode.adminPanel = &send.gameObject();
    mode.textLog = &text;
    made.debugMode = &mode;
    made.debugModeToggle = &debugSwitch;
    made.debugPanel = &row;
    made.debugModeButton = &hiddenButton;
}

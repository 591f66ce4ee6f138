#pragma once
// DebugMode: the game's hidden debug switch and its in-app log.
//
// The switch starts off in every process. A DebugMode component with its
// toggle reads the stored switch when it is created: the integer stored
// under the name of its object, on when it is 1. Every write of the switch
// (SetIsDebugMode) raises OnDebugModeChanged, also when the value is
// unchanged; with a component in the scene it also runs the scene's on or
// off event, sets the toggle (shown only while on), shows or hides the
// debug group, and stores 1 or 0 under the object's name with an immediate
// save. Ten taps on the hidden button turn the switch on, every tap from the
// tenth on showing the loading toast "Debug mode is show!" for 3 s.
//
// Log(message, isError) is the game's log call. Without a component it only
// writes the platform log. With one it also keeps the newest entries
// (eventsDebugShow, 20 by default) at the top of `events`, newest first, and
// shows them in the log panel's text:
//   plain:  "hh:mm:ss AM - text\n"
//   error:  "--------------------\n", "hh:mm:ss AM - [ERROR] - text\n",
//           "--------------------\n" (three entries)
// The time is the local time on a 12-hour clock with the AM/PM designator of
// the user's locale. A failure inside is logged as "[UILog] : " + the reason
// and never reaches the caller. The log can be shared as text.
#include "platform/core/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"

#include <string>
#include <string_view>
#include <vector>

class DebugMode : public Platform::Component
{
public:
    using DebugModeEvent = Platform::SceneEvent<>;

    Platform::Handle<Platform::Toggle> debugModeToggle;
    Platform::Handle<Platform::Button> buttonDebugModeButton;
    DebugModeEvent debugModeIsOnEvent;
    DebugModeEvent debugModeIsOffEvent;
    std::vector<Platform::Handle<Platform::GameObject>> debugGroup;
    Platform::Handle<Platform::Button> sendDebugButton;
    Platform::Handle<Platform::Toggle> showLogPanelToggle;
    Platform::Handle<Platform::GameObject> logPanel;
    Platform::Handle<Platform::GameObject> adminPanel;
    Platform::Handle<Platform::Text> textLog;
    int eventsDebugShow = 20;
    // No reader in the game.
    Platform::Color normalColor = Platform::Color(1.0f, 1.0f, 1.0f, 1.0f);
    Platform::Color errorColor = Platform::Color(200.0f / 255.0f, 0.0f, 0.0f, 1.0f);
    int showDebugModeCount = 0;

    // Raised on every write of the switch, also when the value is unchanged.
    static Platform::Event<bool> OnDebugModeChanged;
    // The time form of log entries (12-hour clock with the designator).
    static constexpr std::string_view datePatt = "hh:mm:ss tt";

    static bool IsDebugMode();
    static void SetIsDebugMode(bool value);

    static void Log(std::string_view message, bool isError = false);
    static void LogError(std::string_view message) { Log(message, true); }
    // The entries, newest first.
    static const std::vector<std::string>& events() { return entries; }
    // Every entry joined in list order.
    static std::string logData();
    // The local time in datePatt's form.
    static std::string TimeText();

    static DebugMode* Instance() { return instance.Get(); }

    void DebugChanged(bool isOn);
    // The hidden button's tap.
    void ShowDebugMode();
    // clear: a new empty list and an empty text; else the text shows logData.
    void SetLog(bool clear);
    void ShowLogPanel(bool isOn);
    // Shares the log as text (UIManager::Share).
    void SendDebugMode();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static bool isDebugMode;
    static std::vector<std::string> entries;
    static Platform::Handle<DebugMode> instance;
};

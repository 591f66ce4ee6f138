/*
 * Keeps a process-wide debug switch and log list, and links both to the component registered in
 * instance. OnCreate registers the component before it restores the switch, because SetIsDebugMode
 * and Log look it up there. SetIsDebugMode spreads a value to subscribers, scene objects and
 * preferences; the toggle and ShowDebugMode both go through it. Log feeds the list, which SetLog,
 * ShowLogPanel and SendDebugMode show, clear or share.
 */
#include "foundation/DebugMode.h"

#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/GameObject.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <locale.h>

using namespace Platform;

Event<bool> DebugMode::OnDebugModeChanged;
bool DebugMode::isDebugMode = false;
std::vector<std::string> DebugMode::entries;
Handle<DebugMode> DebugMode::instance;

namespace
{

// The time texts follow the user's locale, as the rest of the desktop does.
locale_t TimeLocale()
{
    // Built once on first use and kept for the process. The plain C locale steps in when the
    // user's own cannot be loaded.
    static const locale_t locale = []
    {
        locale_t user = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
        return user != static_cast<locale_t>(nullptr)
                   ? user
                   : ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

std::string LocalTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buffer[64] = {};
    // The length is 0 when the text does not fit the buffer, which gives an empty string.
    const std::size_t length = ::strftime_l(buffer, sizeof(buffer), format, &local, TimeLocale());
    return std::string(buffer, length);
}

} // namespace

bool DebugMode::IsDebugMode()
{
    return isDebugMode;
}

void DebugMode::SetIsDebugMode(bool value)
{
    isDebugMode = value;
    // Subscribers are told before the component check, so they hear of the write even in a scene
    // without a DebugMode, and before any scene object changes.
    OnDebugModeChanged.Raise(value);
    DebugMode* mode = instance.Get();
    if (mode == nullptr)
    {
        return;
    }
    (value ? mode->debugModeIsOnEvent : mode->debugModeIsOffEvent).Invoke();
    if (Toggle* toggle = mode->debugModeToggle.Get())
    {
        // Silently: the toggle's own change is what called us, or would call
        // us again with the same value.
        toggle->SetIsOnWithoutNotify(value);
        // Switching off hides the toggle too, so a player then needs the button behind
        // ShowDebugMode to get it back.
        toggle->gameObject().SetActive(value);
    }
    mode->DebugChanged(value);
    // OnCreate reads the same key, so renaming the object loses the stored switch.
    Preferences::SetInt(mode->gameObject().name(), value ? 1 : 0);
    Preferences::Save();
}

std::string DebugMode::TimeText()
{
    return LocalTime("%I:%M:%S %p");
}

std::string DebugMode::logData()
{
    std::string joined;
    for (const std::string& entry : entries)
    {
        joined += entry;
    }
    return joined;
}

void DebugMode::Log(std::string_view message, bool isError)
{
    DebugMode* mode = instance.Get();
    if (mode == nullptr)
    {
        // Platform::Log is spelled out because plain Log means this method here.
        isError ? Platform::Log::Error(message) : Platform::Log::Info(message);
        return;
    }
    try
    {
        const std::string time = TimeText();
        const std::string text(message);
        if (isError)
        {
            static const std::string rule = "--------------------\n";
            // One insert puts all three lines in front in this order, so the rules still enclose
            // the message in a newest-first list.
            entries.insert(entries.begin(), {rule, time + " - [ERROR] - " + text + "\n", rule});
        }
        else
        {
            entries.insert(entries.begin(), time + " - " + text + "\n");
        }
        // A negative limit counts as 0; cast directly it would become a huge size and nothing
        // would be trimmed.
        const std::size_t keep = static_cast<std::size_t>(std::max(mode->eventsDebugShow, 0));
        if (entries.size() > keep)
        {
            // Drops the oldest entries from the end. The limit counts entries, not messages: with
            // 20, six errors take 18 and leave room for two plain ones.
            entries.resize(keep);
        }
        isError ? Platform::Log::Error(text) : Platform::Log::Info(text);
        if (Text* shown = mode->textLog.Get())
        {
            shown->text = logData();
        }
    }
    catch (const std::exception& error)
    {
        Platform::Log::Error(std::string("[UILog] : ") + error.what());
    }
}

void DebugMode::DebugChanged(bool isOn)
{
    for (const auto& member : debugGroup)
    {
        if (GameObject* object = member.Get())
        {
            object->SetActive(isOn);
        }
    }
}

void DebugMode::ShowDebugMode()
{
    ++showDebugModeCount;
    // The count is not reset when the switch goes off, so after the tenth tap a single one turns
    // it on again.
    if (showDebugModeCount >= 10)
    {
        UIToast::ShowLoading("Debug mode is show!", 3.0f, nullptr);
        SetIsDebugMode(true);
    }
}

void DebugMode::SetLog(bool clear)
{
    Text* shown = textLog.Get();
    if (clear)
    {
        entries = {};
        if (shown != nullptr)
        {
            shown->text.clear();
        }
        return;
    }
    if (shown != nullptr)
    {
        shown->text = logData();
    }
}

void DebugMode::ShowLogPanel(bool isOn)
{
    for (const auto& panel : {logPanel, adminPanel})
    {
        if (GameObject* object = panel.Get())
        {
            object->SetActive(isOn);
        }
    }
    // Closing the panel empties the log itself, not just the text; opening it fills the text from
    // the entries.
    SetLog(!isOn);
}

void DebugMode::SendDebugMode()
{
    UIManager::Share("LogData", "LogData", logData(), "", "image/png", "");
}

void DebugMode::OnCreate()
{
    instance = Handle<DebugMode>(this);
    // The listeners hold a handle and look it up on every call, so a listener that outlives this
    // component does nothing.
    Handle<DebugMode> self(this);
    if (Toggle* toggle = showLogPanelToggle.Get())
    {
        toggle->onValueChanged.AddListener(
            [self](bool isOn)
            {
                if (DebugMode* mode = self.Get())
                {
                    mode->ShowLogPanel(isOn);
                }
            });
    }
    else
    {
        Platform::Log::Warning("[UILog] showLogPanel is NULL");
    }
    if (Button* button = sendDebugButton.Get())
    {
        button->onClick.AddListener(
            [self]
            {
                if (DebugMode* mode = self.Get())
                {
                    mode->SendDebugMode();
                }
            });
    }
    else
    {
        Platform::Log::Warning("[UILog] sendDebugButton is NULL");
    }
    if (Button* button = buttonDebugModeButton.Get())
    {
        button->onClick.AddListener(
            [self]
            {
                if (DebugMode* mode = self.Get())
                {
                    mode->ShowDebugMode();
                }
            });
    }
    else
    {
        Platform::Log::Warning("[UILog] buttonDebugModeButton is NULL");
    }
    Toggle* toggle = debugModeToggle.Get();
    // Without a toggle the component stays registered and its other controls work, but the stored
    // value is not read and the switch keeps its state.
    if (toggle == nullptr)
    {
        return;
    }
    const bool stored = Preferences::GetInt(gameObject().name(), 0) == 1;
    SetIsDebugMode(stored);
    DebugChanged(stored);
    toggle->gameObject().SetActive(stored);
    toggle->onValueChanged.AddListener([](bool isOn) { SetIsDebugMode(isOn); });
}

void DebugMode::OnDestroy()
{
    // Another component may have registered itself since; its registration must stay.
    if (instance.Get() == this)
    {
        instance = nullptr;
    }
}

#pragma once
// NotifiHelper: the game's local notifications, one in the scene.
//
// When the application pauses (unless an ad is on screen) or quits, the
// shown notifications are cleared and three kinds are scheduled through the
// helper class "com.quorix.helper.Notifer": the evening happy time (when the
// configuration's notiLocalHappyTime is 1), one per time-locked stage at the
// moment its card unlocks it (at most four, Unlock_1 to Unlock_4; in debug
// mode after unlockPrice seconds from now instead), and three reminders one,
// two and three days ahead at each template's hour and minute. Each carries
// its NotiData as JSON. At the next start CheckNotifiData reads the records
// back (one per id, in ascending order), clears and cancels.
//
// Rules kept:
// - A delay is counted in 64-bit milliseconds. A delay past the 32-bit range
//   the phone side takes is not scheduled (logged; the next pause schedules
//   it again); a delay of 0 or less is handed on, and fires at once.
// - A record read back is accepted only when its id is the one asked for,
//   its reward is Coin (at most the template's rewardValue in notiList, not
//   below 0) or Stage (an existing Time stage whose unlock moment, its first
//   opening plus unlockPrice minutes, has passed). Anything else is logged
//   by id name and dropped, and its fire time is not written. The records
//   stay kept until read, fired or not, so this is what stops a quit and
//   restart from unlocking a stage early.
// - A failure of the helper class is logged and the next step goes on.
// - Without the class (every platform but Android) nothing is scheduled or
//   read back; start-up still gets its (empty) list.
// - "Now" is DateTimeConverter::Now(); dates are local wall-clock time.
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "services/NotiData.h"
#include "services/PluginHelper.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class NotifiHelper : public Platform::Component
{
public:
    using OnNotifiDelegate = Platform::Event<const NotiData&>;

    // Scene templates, one per scheduled id.
    std::vector<NotiData> notiList;
    std::vector<std::string> titleList = {
        "\U0001F60E Hey... did you miss something?",
        "\U0001F381 Ding... doong...!",
        "\U0001F3B6 Let's music...!",
        "\U0001F446 Keep moving...!",
    };
    std::vector<std::string> messagesList = {
        "Take this booster and explore...",
        "Someone send you a gift with love!",
        "Get it right now and let's play!",
        "Keep calm and create perfect hit as much as possible in this baseball game!",
        "Come on! Test your sports skills and hit skills!",
    };
    std::string smallIcon = "ic_stat_album";

    static constexpr const char* TAG = "[NotifiHelper] ";
    static constexpr const char* javaClass = "com.quorix.helper.Notifer";
    static inline HelperBridge bridge{javaClass};
    // Raised by OnReceive.
    OnNotifiDelegate OnNotifiReceice;
    static inline NotifiHelper* instance = nullptr;

    // The first template of the instance's notiList with that id.
    static NotiData* Get(NotifiId id);
    // A random entry of titleList or messagesList; without an instance or
    // entries, "🎯 Kill'em all...!" and "Someone send you a gift with love!".
    static std::string Title();
    static std::string Message();
    static bool IsDebugMode();

    // Fire at today 00:00 + day days + the record's hour and minute, or a
    // day later when that is not after now; the record's time is set.
    static void SetData(NotiData* record, int day, NotiImportance importance);
    static void SetHappyTime();
    static void SetStageUnlock();
    static void SetReminder();
    // Schedules LiveIsFull when livesMaxInSeconds is at least 300.
    static void SetLivesIsFull(int livesMaxInSeconds);

    // The record's own values, the instance's small icon, "app_icon",
    // "default" sound and channel, the id's name and the record as JSON.
    static void SetNotification(const NotiData* record, std::int64_t delayMs, NotiImportance importance);
    static void SetNotification(NotifiId id, const std::string& title, const std::string& message,
                                std::int64_t delayMs, const std::string& smallIcon,
                                const std::string& largeIcon, const std::string& soundName,
                                const std::string& channel, const std::string& notiName,
                                const std::string& notiData, NotiImportance importance, int outGoing);

    static void Clear();
    static void Cancel(int id);
    // Cancel for every id, ascending.
    static void CancelAll();

    // The accepted record kept under the id's name, or none; then, when
    // asked, forgets it (autoDel) and clears the shown ones (autoClear).
    static std::optional<NotiData> GetNotifiData(NotifiId id, bool autoDel, bool autoClear);
    static void DelNotifiData(NotifiId id);
    // The record of a JSON text with its TimeClamp set from its time (which
    // writes the preference of its id); none for an empty or unreadable text.
    static std::optional<NotiData> FromString(const std::string& json);
    static void CheckNotifiData(const std::function<void(std::vector<NotiData>)>& onDone, bool autoDel,
                                bool autoClear, bool autoCancel);

    void OnReceive(const std::string& json);
    void SetListener();
    // Names each template after its id, "_" before inner capitals.
    void UpdateNameById();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    static void Schedule();
};

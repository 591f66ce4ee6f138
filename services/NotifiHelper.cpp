/*
 * Plans local notifications and hands them to the phone side through a bridge object, then reads
 * back the records they carried. Pausing or quitting the app runs Schedule, which clears and then
 * sets the happy hour, stage unlocks and reminders from the templates in notiList and the stage
 * catalogue. The notifications pass through SetNotification, which sends the record along as JSON.
 * On the way back, ReadRecord parses that JSON and stores the fire time; a read-back by id is
 * first checked against the template or the stage. Templates are reached through instance, so they
 * exist between OnCreate and OnDestroy.
 */
#include "services/NotifiHelper.h"

#include "data/DataManager.h"
#include "foundation/DebugMode.h"
#include "platform/core/Log.h"
#include "services/AdsManager.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>

namespace
{

using Clock = std::chrono::system_clock;
using Platform::HelperArguments;

std::mt19937& Random()
{
    // Seeded on first use and kept, so successive picks continue one sequence.
    static std::mt19937 random{std::random_device{}()};
    return random;
}

std::string Pick(const std::vector<std::string>* list, const char* fallback)
{
    // The empty case has to leave here, because size() - 1 would wrap to a huge upper bound.
    if (!list || list->empty())
    {
        return fallback;
    }
    std::uniform_int_distribution<std::size_t> pick(0, list->size() - 1);
    return (*list)[pick(Random())];
}

Platform::HelperObject ActivityArgument()
{
    // Without an activity an empty object takes its place, so the argument keeps its position in
    // the call.
    return PluginHelper::Activity().value_or(Platform::HelperObject{});
}

std::string IdName(NotifiId id)
{
    return std::string(NotifiIdName(id));
}

// Hours with one decimal, as the schedule logs them.
std::string Hours(std::int64_t delayMs)
{
    char text[32] = {};
    // One hour is 3600000 ms, so a delay of 5400000 prints as 1.5.
    std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(delayMs) / 3600000.0);
    return text;
}

std::int64_t Milliseconds(Clock::duration delay)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
}

// The local wall-clock day of now, moved by days, at hour:minute.
Clock::time_point LocalDayAt(Clock::time_point now, int days, int hour, int minute)
{
    const std::time_t seconds = Clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    // mktime normalises an overflowing day: 31 January plus one becomes 1 February.
    parts.tm_mday += days;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = 0;
    // A negative value lets mktime work out whether summer time applies on the target day, so the
    // hour asked for holds across a clock change.
    parts.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&parts));
}

// The moment a Time stage's card unlocks it.
Clock::time_point UnlockMoment(const UserData& user, const StageData& stage)
{
    // The price is counted in minutes here: 90 means an hour and a half after FistTimeOpen.
    return user.FistTimeOpen() + std::chrono::minutes(stage.unlockPrice);
}

// Why a record read back for asked is refused, or "" when it is accepted.
std::string Refusal(const NotiData& record, NotifiId asked)
{
    if (record.id != asked)
    {
        return "the record's id is another";
    }
    if (record.rewardType == RewardType::Coin)
    {
        const NotiData* model = NotifiHelper::Get(asked);
        if (!model)
        {
            return "no template for its coins";
        }
        // With a template of 30 coins, 0 to 30 are accepted and 31 is refused.
        if (record.rewardValue < 0 || record.rewardValue > model->rewardValue)
        {
            return "coins outside the template's";
        }
        return "";
    }
    if (record.rewardType != RewardType::Stage)
    {
        return "the reward is neither Coin nor Stage";
    }
    const auto stages = DataManager::StageDatas();
    const ::UserData* user = DataManager::UserData();
    if (!stages || !user)
    {
        return "no stage catalogue or profile";
    }
    // The first stage with this index decides, and its unlock moment counts as reached from that
    // very instant on.
    for (const auto& stage : stages->list)
    {
        if (stage && stage->index == record.rewardValue)
        {
            if (stage->unlockType != UnlockType::Time)
            {
                return "the stage is not unlocked by time";
            }
            if (UnlockMoment(*user, *stage) > DateTimeConverter::Now())
            {
                return "the stage's unlock moment has not come";
            }
            return "";
        }
    }
    return "no such stage";
}

// FromString, and for a read-back the acceptance rules before the fire time
// (and with it the id's preference) is written.
std::optional<NotiData> ReadRecord(const std::string& json, std::optional<NotifiId> asked, const char* step)
{
    // Empty text means there is no record to read, so it returns without logging an error.
    if (json.empty())
    {
        return std::nullopt;
    }
    Platform::Log::Info(std::string(NotifiHelper::TAG) + json);
    std::string error;
    auto record = NotiData::Read(json, error);
    if (!record)
    {
        Platform::Log::Error(std::string(NotifiHelper::TAG) + "FromString: " + error);
        return std::nullopt;
    }
    if (asked)
    {
        const std::string refusal = Refusal(*record, *asked);
        if (!refusal.empty())
        {
            Platform::Log::Warning(std::string(NotifiHelper::TAG) + step + ": " + IdName(*asked) +
                                   " dropped: " + refusal);
            return std::nullopt;
        }
    }
    // A time that does not parse still lets the record through, but without a fire time and with
    // the stored preference unchanged.
    const auto fire = DateTimeConverter::TryToDateTime(record->time);
    if (!fire)
    {
        Platform::Log::Error(std::string(NotifiHelper::TAG) + "FromString: " + IdName(record->id) +
                             " time is not a date");
        return record;
    }
    record->SetTimeClamp(*fire);
    return record;
}

} // namespace

void NotifiHelper::OnCreate()
{
    instance = this;
}

void NotifiHelper::OnDestroy()
{
    // If a newer helper has taken over instance, destroying the older one must not clear it.
    if (instance == this)
    {
        instance = nullptr;
    }
}

void NotifiHelper::OnAppPause(bool paused)
{
    // The state manager's own pause hook sets the busy flag too, before or
    // after this one, so only an ad on screen holds the schedule back.
    if (paused && !AdsManager::IsShowing())
    {
        Schedule();
    }
}

void NotifiHelper::OnAppQuit()
{
    // Quitting schedules even with an ad on screen, unlike a pause.
    Schedule();
}

void NotifiHelper::Schedule()
{
    // Clearing comes first so that it cannot affect what the three setters send afterwards.
    // SetLivesIsFull is not part of this round and has to be called separately.
    Clear();
    SetHappyTime();
    SetStageUnlock();
    SetReminder();
}

// The pointer leads into the instance's own list, so it must not be kept past a change to that
// list or the helper's end. If an id occurs twice, the first record is returned.
NotiData* NotifiHelper::Get(NotifiId id)
{
    if (!instance)
    {
        return nullptr;
    }
    for (NotiData& record : instance->notiList)
    {
        if (record.id == id)
        {
            return &record;
        }
    }
    return nullptr;
}

std::string NotifiHelper::Title()
{
    return Pick(instance ? &instance->titleList : nullptr, "\U0001F3AF Kill'em all...!");
}

std::string NotifiHelper::Message()
{
    return Pick(instance ? &instance->messagesList : nullptr, "Someone send you a gift with love!");
}

bool NotifiHelper::IsDebugMode()
{
    return DebugMode::IsDebugMode();
}

void NotifiHelper::SetData(NotiData* record, int day, NotiImportance importance)
{
    // A missing template simply drops its notification, so callers can pass Get's result
    // unchecked.
    if (!record)
    {
        return;
    }
    const auto now = DateTimeConverter::Now();
    auto fire = LocalDayAt(now, day, record->hour, record->minute);
    // This matters for day 0: at 20:00 a record for 19:00 moves to tomorrow, 23 hours away when
    // the clocks do not change. A fire time equal to now moves on as well.
    if (fire <= now)
    {
        fire = LocalDayAt(now, day + 1, record->hour, record->minute);
    }
    const std::int64_t delay = Milliseconds(fire - now);
    // Must precede SetNotification, because the JSON sent there includes the time text that this
    // call refreshes.
    record->SetTimeClamp(fire);
    SetNotification(record, delay, importance);
}

void NotifiHelper::SetHappyTime()
{
    const ::GameConfig* config = DataManager::GameConfig();
    if (config && config->notiLocalHappyTime == 1)
    {
        SetData(Get(NotifiId::HappyTimeEvening), 0, NotiImportance::DEFAULT);
    }
}

void NotifiHelper::SetReminder()
{
    SetData(Get(NotifiId::RemiderOne), 1, NotiImportance::HIGH);
    SetData(Get(NotifiId::RemiderTwo), 2, NotiImportance::HIGH);
    SetData(Get(NotifiId::RemiderThree), 3, NotiImportance::HIGH);
}

void NotifiHelper::SetStageUnlock()
{
    const auto stages = DataManager::StageDatas();
    const ::UserData* user = DataManager::UserData();
    if (!stages || !user)
    {
        return;
    }
    int count = 0;
    for (const auto& stage : stages->list)
    {
        // There are four Unlock ids, so a fifth stage would get value 15, which NotifiIdFromValue
        // does not know.
        if (count == 4)
        {
            break;
        }
        // Stages are taken in catalogue order, not by nearest unlock. Skipped ones use up no id.
        if (!stage || stage->unlockType != UnlockType::Time || stage->isUnlocked)
        {
            continue;
        }
        ++count;
        // The try sits inside the loop so that one failing stage does not hold back the next; the
        // id it was given stays used.
        try
        {
            // The count is already raised, so the first stage gets 11, which is Unlock_1, and the
            // fourth gets 14.
            const auto id = static_cast<NotifiId>(10 + count);
            const auto now = DateTimeConverter::Now();
            // In debug mode a price of 90 fires 90 seconds from now instead of 90 minutes after
            // the first opening.
            const auto fire =
                IsDebugMode() ? now + std::chrono::seconds(stage->unlockPrice) : UnlockMoment(*user, *stage);
            const std::int64_t delay = Milliseconds(fire - now);
            // Constructing the record also writes its fire time to the preference of this Unlock
            // id.
            const NotiData record(id, RewardType::Stage, stage->index, fire,
                                  "\U0001F3B6 \u201C" + stage->Name() + "\u201D is unlocked!", Message());
            SetNotification(&record, delay, NotiImportance::HIGH);
        }
        catch (const std::exception& error)
        {
            Platform::Log::Error(std::string(TAG) + "SetStageUnlock: " + error.what());
        }
    }
}

void NotifiHelper::SetLivesIsFull(int livesMaxInSeconds)
{
    // Waits under five minutes get no notification: 299 is ignored, 300 is sent as 300000 ms.
    // Widening before the multiplication keeps long waits from overflowing int.
    if (livesMaxInSeconds >= 300)
    {
        SetNotification(Get(NotifiId::LiveIsFull), std::int64_t{livesMaxInSeconds} * 1000,
                        NotiImportance::DEFAULT);
    }
}

void NotifiHelper::SetNotification(const NotiData* record, std::int64_t delayMs, NotiImportance importance)
{
    if (!record)
    {
        return;
    }
    // The name sent is the id's own, not record->name, because GetNotifiData and DelNotifiData ask
    // by that same name.
    SetNotification(record->id, record->title, record->message, delayMs, instance ? instance->smallIcon : "",
                    "app_icon", "default", "default", IdName(record->id), record->ToJson(), importance, 0);
}

void NotifiHelper::SetNotification(NotifiId id, const std::string& title, const std::string& message,
                                   std::int64_t delayMs, const std::string& smallIcon,
                                   const std::string& largeIcon, const std::string& soundName,
                                   const std::string& channel, const std::string& notiName,
                                   const std::string& notiData, NotiImportance importance, int outGoing)
{
    const auto notifer = bridge.ajc();
    // Without a bridge nothing is sent; the log line is kept to Android, where one is expected.
    if (!notifer)
    {
        if (PluginHelper::IsAndroid())
        {
            Platform::Log::Info(std::string(TAG) + "Set: Ajc NULL");
        }
        return;
    }
    // The phone side counts in 32 bits: a longer delay would wrap and fire
    // at once, so it waits for a later pause; one far in the past still
    // fires at once.
    if (delayMs > std::numeric_limits<std::int32_t>::max())
    {
        Platform::Log::Warning(std::string(TAG) + "Set " + notiName + " in " + Hours(delayMs) +
                               " hours is beyond the longest delay: not scheduled");
        return;
    }
    const auto delay =
        static_cast<std::int32_t>(std::max<std::int64_t>(delayMs, std::numeric_limits<std::int32_t>::min()));
    try
    {
        // The arguments are matched by position, so their order and their 32-bit casts must agree
        // with the phone side's method.
        notifer->Call("SetNotification",
                      HelperArguments{ActivityArgument(), static_cast<std::int32_t>(id), delay, title,
                                      message, smallIcon, largeIcon, soundName, PluginHelper::bundle(),
                                      channel, notiName, notiData, static_cast<std::int32_t>(importance),
                                      static_cast<std::int32_t>(outGoing)});
    }
    catch (const Platform::HelperError& error)
    {
        Platform::Log::Error(std::string(TAG) + "SetNotification: " + error.what());
        // Returning here keeps the success line below from being logged for a failed call.
        return;
    }
    Platform::Log::Info(std::string(TAG) + "Set " + notiName + " in " + Hours(delayMs) +
                        " hours IsDebugMode: " + (IsDebugMode() ? "True" : "False"));
}

void NotifiHelper::Clear()
{
    if (const auto notifer = bridge.ajc())
    {
        try
        {
            notifer->Call("ClearNotifications", {ActivityArgument()});
        }
        catch (const Platform::HelperError& error)
        {
            Platform::Log::Error(std::string(TAG) + "Clear: " + error.what());
        }
    }
}

void NotifiHelper::Cancel(int id)
{
    if (const auto notifer = bridge.ajc())
    {
        try
        {
            notifer->Call("CancelNotification", {ActivityArgument(), static_cast<std::int32_t>(id)});
        }
        catch (const Platform::HelperError& error)
        {
            Platform::Log::Error(std::string(TAG) + "Cancel: " + error.what());
        }
    }
}

void NotifiHelper::CancelAll()
{
    // Cancel catches bridge errors itself, so one failed id does not stop the rest.
    for (const NotifiId id : AllNotifiIds)
    {
        Cancel(static_cast<int>(id));
    }
}

// The text is read before it is deleted. If reading throws a bridge error, the deletion and
// clearing are skipped; if one of those throws, the record already read is still returned. With
// autoDel, a refused record is deleted too.
std::optional<NotiData> NotifiHelper::GetNotifiData(NotifiId id, bool autoDel, bool autoClear)
{
    const auto notifer = bridge.ajc();
    if (!notifer)
    {
        return std::nullopt;
    }
    std::optional<NotiData> record;
    try
    {
        const std::string answer = notifer->CallText("GetNotifiData", {ActivityArgument(), IdName(id)});
        record = ReadRecord(answer, id, "GetNotifiData");
        if (autoDel)
        {
            notifer->Call("DelNotifiData", {ActivityArgument(), IdName(id)});
        }
        if (autoClear)
        {
            notifer->Call("ClearNotifications", {ActivityArgument()});
        }
    }
    catch (const Platform::HelperError& error)
    {
        Platform::Log::Error(std::string(TAG) + "GetNotifiData: " + error.what());
    }
    return record;
}

void NotifiHelper::DelNotifiData(NotifiId id)
{
    if (const auto notifer = bridge.ajc())
    {
        try
        {
            notifer->Call("DelNotifiData", {ActivityArgument(), IdName(id)});
        }
        catch (const Platform::HelperError& error)
        {
            Platform::Log::Error(std::string(TAG) + "DelNotifiData: " + error.what());
        }
    }
}

std::optional<NotiData> NotifiHelper::FromString(const std::string& json)
{
    return ReadRecord(json, std::nullopt, "FromString");
}

void NotifiHelper::CheckNotifiData(const std::function<void(std::vector<NotiData>)>& onDone, bool autoDel,
                                   bool autoClear, bool autoCancel)
{
    // Off Android a missing bridge is no error: the loop below then finds nothing and onDone gets
    // an empty list.
    if (PluginHelper::IsAndroid() && !bridge.ajc())
    {
        Platform::Log::Error("CheckNotifiData: Ajc NULL");
        if (onDone)
        {
            onDone({});
        }
        return;
    }
    std::vector<NotiData> records;
    for (const NotifiId id : AllNotifiIds)
    {
        // autoClear is passed as false so that clearing happens once after the loop, not once per
        // id.
        if (auto record = GetNotifiData(id, autoDel, false))
        {
            records.push_back(std::move(*record));
        }
    }
    if (autoClear)
    {
        Clear();
    }
    if (autoCancel)
    {
        CancelAll();
    }
    // The callback comes last, so notifications it sets are not hit by the clearing or cancelling
    // above.
    if (onDone)
    {
        onDone(std::move(records));
    }
}

void NotifiHelper::OnReceive(const std::string& json)
{
    // FromString has already stored the fire time by the time handlers run. Text that gives no
    // record raises no event but is still logged below.
    const auto record = FromString(json);
    if (record && OnNotifiReceice.HasHandlers())
    {
        OnNotifiReceice.Raise(*record);
    }
    Platform::Log::Info(std::string(TAG) + "OnReceive: " + json);
}

void NotifiHelper::SetListener()
{
    if (const auto notifer = bridge.ajc())
    {
        try
        {
            notifer->Call("SetCallbackObject", {std::string("Notifer")});
            notifer->Call("SetCallbackMethodSuccess", {std::string("OnNotifiReceice")});
        }
        catch (const Platform::HelperError& error)
        {
            Platform::Log::Error(std::string(TAG) + "SetListener: " + error.what());
        }
    }
}

// Derives display names from the ids by putting an underscore before each inner capital:
// HappyTimeEvening becomes Happy_Time_Evening, while Unlock_1 stays as it is. Preferences and
// phone-side lookups use the id's name, so they do not depend on this.
void NotifiHelper::UpdateNameById()
{
    for (NotiData& record : notiList)
    {
        const std::string id = IdName(record.id);
        std::string name;
        for (std::size_t i = 0; i < id.size(); ++i)
        {
            const bool startsWord = i == 0 || id[i - 1] == '_' || id[i - 1] == ' ';
            // The cast matters because isupper is undefined for negative char values.
            if (std::isupper(static_cast<unsigned char>(id[i])) && !startsWord)
            {
                name += '_';
            }
            name += id[i];
        }
        record.name = name;
    }
}

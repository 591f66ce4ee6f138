// GameUIManager: the launch rewards of a push message and of the fired
// local notifications.
#include "data/DataManager.h"
#include "data/FileExtend.h"
#include "foundation/DebugMode.h"
#include "music/SoundManager.h"
#include "platform/core/Log.h"
#include "screens/CoinManager.h"
#include "screens/GameUIManager.h"
#include "screens/PopupReward.h"
#include "screens/PopupStage.h"
#include "services/AnalyticsManager.h"
#include "services/FirebaseHelper.h"
#include "services/NotifiHelper.h"
#include "ui/PopupMes.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"
#include "ui/UIToggle.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

using Platform::Log;

namespace
{

// onDone, callable any number of times, runs at most once.
std::function<void()> Once(std::function<void()> onDone)
{
    // The callback sits behind a shared pointer because copying a std::function copies what it
    // holds: with a plain capture, each copy could run it again. CheckNotificationCloud passes one
    // copy on and keeps another for its catch.
    auto pending = std::make_shared<std::function<void()>>(std::move(onDone));
    return [pending]
    {
        if (*pending)
        {
            // The slot is emptied before the call, so a call made from inside the action, or after
            // the action has thrown, finds nothing to run.
            const std::function<void()> action = std::move(*pending);
            *pending = nullptr;
            action();
        }
    };
}

// The gift popup with a coin reward: claiming vibrates, plays the unlock
// sound, flies the coins from the opened reward to the counter and saves.
void ShowCoinGift(std::int32_t coins, const std::string& title, const std::string& description)
{
    PopupReward::Show(
        [coins]
        {
            // This runs at the claim, so the amount is captured by value and the reward's
            // transform is asked for only now. Add comes before Save so that the saved profile
            // contains the coins.
            UIVibrate::Vibrate();
            SoundManager::Play("sfx_unlock");
            CoinManager::Add(coins, PopupReward::RewardTransform());
            DataManager::Save(true);
        },
        nullptr, title, description, nullptr, false, true, true, false);
}

// Only https addresses are opened: the desktop's opener would also start
// other schemes (file:, custom handlers) that a message names.
bool IsSecureWebAddress(const std::string& address)
{
    constexpr std::string_view scheme = "https://";
    if (address.size() <= scheme.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i)
    {
        // Case is ignored, so an upper-case scheme passes as well. The cast is needed because
        // tolower is undefined for a negative char other than EOF.
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i])
        {
            return false;
        }
    }
    // Spaces, line breaks, other control characters and DEL are refused anywhere in the address.
    // Bytes from 0x80 up pass, so UTF-8 text is accepted.
    return std::none_of(address.begin(), address.end(),
                        [](char c)
                        {
                            const auto byte = static_cast<unsigned char>(c);
                            return byte <= 0x20 || byte == 0x7F;
                        });
}

bool IsStageUnlock(const NotiData& record)
{
    return static_cast<std::int32_t>(record.id) >= 10 && record.rewardType == RewardType::Stage;
}

} // namespace

std::int32_t GameUIManager::PushCoinAmount(const std::string& text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no leading space and takes no plus sign, and stop must reach the end, so
    // "250" gives 250 while " 250", "+250" and "12.5" give 0. In 64 bits 3000000000 can still be
    // read and is then turned down by the range test; a longer number that overflows sets error.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0 || value > maxPushCoin)
    {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

void GameUIManager::CheckNotificationCloud(std::function<void()> onDone)
{
    const std::function<void()> done = Once(std::move(onDone));
    try
    {
        Log::Info("CheckNotificationCloud");
        const std::shared_ptr<const Platform::RemoteMessage> message = FirebaseHelper::firebaseMessage.Get();
        if (!message)
        {
            CheckNotificationLocal(done);
            return;
        }
        const std::string title = message->notification ? message->notification->title : std::string();
        const std::string body = message->notification ? message->notification->body : std::string();
        // A reference into the message, which the shared pointer above keeps alive until the
        // function returns.
        const auto& data = message->data;
        if (data.empty())
        {
            CheckNotificationLocal(done);
            return;
        }
        // The first key present decides, in the order coin, weapon, limitedOffer, url: a message
        // with both coin and url gives the coins and opens no address. An invalid coin text still
        // leads here, with an amount of 0.
        if (const auto coin = data.find("coin"); coin != data.end())
        {
            AnalyticsManager::LogOpen("cloud_coin");
            const std::int32_t amount = PushCoinAmount(coin->second);
            UIToast::ShowNotice("Someone send you a gift! Check it right now!");
            ShowCoinGift(amount, title.empty() ? "Thanks for playing" : title,
                         body.empty() ? "Let's play!" : body);
            // Start-up goes on at once and does not wait for the gift to be claimed.
            done();
            return;
        }
        for (const char* key : {"weapon", "limitedOffer"})
        {
            if (const auto found = data.find(key); found != data.end())
            {
                // A message's values may be meant for this player alone: the
                // log gives their length, as the messaging handler does.
                Log::Info(std::string("CheckNotificationCloud: ") + key + " <" +
                          std::to_string(found->second.size()) + " characters>");
                Log::Error("CheckNotificationCloud: NOT IMPLEMENT");
                CheckNotificationLocal(done);
                return;
            }
        }
        if (const auto url = data.find("url"); url != data.end())
        {
            const std::string address = url->second;
            if (IsSecureWebAddress(address))
            {
                // The address is copied into the button's action, which can run after this
                // function and its message are gone.
                PopupMes::Show(
                    title.empty() ? updateTitle : title, body.empty() ? updateMessage : body, "Ok",
                    [address] { UIManager::OpenUrl(address); }, "Cancel", nullptr, true);
            }
            else if (!address.empty())
            {
                Log::Error("CheckNotificationCloud: only https addresses are opened, not " +
                           FileExtend::HideUrl(address));
            }
            AnalyticsManager::LogOpen("cloud_url");
            done();
            return;
        }
        Log::Error("CheckNotificationCloud: NOT IMPLEMENT");
        CheckNotificationLocal(done);
    }
    catch (const std::exception& error)
    {
        // A failure must not hold up start-up. If done had already run when the exception arrived,
        // Once turns this second call into nothing.
        Log::Exception(std::string("CheckNotificationCloud: ") + error.what());
        done();
    }
}

void GameUIManager::CheckNotificationLocal(std::function<void()> onDone)
{
    NotifiHelper::CheckNotifiData(
        [manager = handle<GameUIManager>(), onDone](std::vector<NotiData> records)
        {
            // The answer may come after the manager is gone; the chain still has to end, so onDone
            // is then called from here.
            if (GameUIManager* live = manager.Get())
            {
                live->OnNotificationRecords(std::move(records), onDone);
            }
            else if (onDone)
            {
                onDone();
            }
        },
        true, true, true);
}

void GameUIManager::OnNotificationRecords(std::vector<NotiData> records, std::function<void()> onDone)
{
    try
    {
        if (records.empty())
        {
            AnalyticsManager::LogOpen("organic");
        }
        else
        {
            DebugMode::Log("CheckNotificationLocal Total: " + std::to_string(records.size()) + " NotiData");
            const std::shared_ptr<StageDatas> stages = DataManager::StageDatas();
            std::vector<std::shared_ptr<StageData>> unlocked;
            for (const NotiData& record : records)
            {
                if (!IsStageUnlock(record))
                {
                    continue;
                }
                DebugMode::Log("CheckNotificationLocal " + record.name);
                std::shared_ptr<StageData> stage;
                if (stages)
                {
                    // The reward value is matched with a stage's index, not its id. A record that
                    // matches no stage adds nothing to unlocked, so a batch with only such stage
                    // records goes on to the coin gifts below.
                    const auto found = std::find_if(stages->list.begin(), stages->list.end(),
                                                    [&record](const auto& item)
                                                    { return item && item->index == record.rewardValue; });
                    stage = found != stages->list.end() ? *found : nullptr;
                }
                if (stage)
                {
                    stage->isUnlocked = true;
                    stage->unlockBy = UnlockType::Time;
                    unlocked.push_back(stage);
                    DebugMode::Log("CheckNotificationLocal Add " + stage->Name() + " unlocked!");
                }
            }
            if (!unlocked.empty())
            {
                // stages is not null here, since a stage gets into unlocked only through it. With
                // stages 4 and 7 unlocked in that order, the list scrolls to 4, and coin records
                // in the same batch show no gift.
                if (const std::shared_ptr<StageData> first = stages->ItemById(unlocked.front()->id))
                {
                    PopupStage::ScrollTo(first->index, nullptr);
                    AnalyticsManager::LogOpen(first->id);
                }
            }
            else
            {
                // The earliest reminder by fire time (the first of equals),
                // else the first hourly gift.
                NotiData* reminder = nullptr;
                NotiData* hourly = nullptr;
                // The two pointers point into records, which must not grow or shrink while they
                // are in use. Reminders timed 9:00, 8:00 and 8:00 leave the second one, because
                // the comparison is strict.
                for (NotiData& record : records)
                {
                    if (record.rewardType != RewardType::Coin)
                    {
                        continue;
                    }
                    if (record.id == NotifiId::Timer)
                    {
                        hourly = hourly != nullptr ? hourly : &record;
                    }
                    else if (reminder == nullptr || record.TimeClamp() < reminder->TimeClamp())
                    {
                        reminder = &record;
                    }
                }
                // A reminder wins over an hourly gift, whichever is earlier.
                NotiData* gift = reminder != nullptr ? reminder : hourly;
                if (gift != nullptr)
                {
                    if (gift->IsCanClamp())
                    {
                        ShowCoinGift(gift->rewardValue, gift->name, "");
                    }
                    // The launch is credited to the record even when IsCanClamp was false and no
                    // popup was shown.
                    AnalyticsManager::LogOpen(std::string(NotifiIdName(gift->id)));
                }
                else
                {
                    AnalyticsManager::LogOpen("organic");
                }
            }
            // The records are gone from the phone side once read: what they
            // gave is kept now, not at the next pause.
            DataManager::Save(true);
        }
    }
    catch (const std::exception& error)
    {
        Log::Exception(std::string("CheckNotificationLocal: ") + error.what());
    }
    // Standing after the catch, this is reached on the normal and on the failing way alike, and an
    // exception from onDone itself is not logged here as a reward failure.
    if (onDone)
    {
        onDone();
    }
}

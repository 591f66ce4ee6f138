// The player's own songs on the stage list.
#include "platform/io/Preferences.h"
#include "screens/PopupStage.h"
#include "screens/StageUI.h"
#include "services/PickerHelper.h"

#include <algorithm>

namespace
{

constexpr const char* FreeLocalSongKey = "FreeLocalSong";

} // namespace

int PopupStage::FreeLocalSong()
{
    return Platform::Preferences::GetInt(FreeLocalSongKey, 1);
}

void PopupStage::SetFreeLocalSong(int value)
{
    Platform::Preferences::SetInt(FreeLocalSongKey, value);
    Platform::Preferences::Save();
}

void PopupStage::AddStageLocal()
{
    const std::shared_ptr<StageDatas> stages = datas();
    if (stages == nullptr)
    {
        return;
    }
    const bool hasSlot =
        std::any_of(stages->list.begin(), stages->list.end(),
                    [](const std::shared_ptr<StageData>& stage)
                    { return stage && stage->unlockType == UnlockType::Local && stage->id.empty(); });
    if (hasSlot)
    {
        return;
    }
    auto slot = std::make_shared<StageData>();
    // Replaced at once by its position, so the slot is always last.
    slot->index = 9999;
    slot->unlockType = UnlockType::Local;
    slot->name = "Play my favorite song";
    // With the default price of 1: free while this is 1, one video when 0.
    slot->unlockPay = FreeLocalSong();
    // Never counted as an unplayed new unlock.
    slot->count = 1;
    stages->list.push_back(slot);
    stages->UpdateIndex();
    SetFreeLocalSong(0);
}

void PopupStage::Pick(StageUI* card)
{
    if (card == nullptr || card->data == nullptr)
    {
        return;
    }
    if (instance != nullptr)
    {
        instance->currentUI = card;
    }
    PickerHelper::PickFile("Select your music file (MP3)", "audio/*", true, "");
}

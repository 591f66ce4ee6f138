#include "screens/PopupStage.h"

#include "data/DataManager.h"
#include "gameplay/GameStateManager.h"
#include "screens/StageUI.h"

void PopupStage::OnCreate()
{
    instance = this;
}

void PopupStage::OnDestroy()
{
    if (instance == this)
    {
        instance = nullptr;
    }
}

void PopupStage::ScrollTo(int /*index*/, std::function<void()> onDone)
{
    if (instance != nullptr && onDone)
    {
        onDone();
    }
}

void PopupStage::FillData()
{
}

void PopupStage::Play(StageUI* card)
{
    if (card == nullptr || card->data == nullptr || card->data->id.empty())
    {
        return;
    }
    const std::shared_ptr<StageData> stage = card->data;
    stage->unlockBy = stage->unlockType;
    if (const auto stages = DataManager::StageDatas())
    {
        stages->SetCurrent(stage);
    }
    stage->screenId = ScreenId::Main;
    GameStateManager::LoadGame();
}

void PopupStage::Pick(StageUI* /*card*/)
{
}

void PopupStage::RemoveLocalSong(StageUI* /*card*/)
{
}

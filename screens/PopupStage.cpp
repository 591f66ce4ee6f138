#include "screens/PopupStage.h"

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

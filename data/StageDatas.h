#pragma once
// StageDatas: the stage catalogue, every song of the game in list order.
#include "data/ItemDatas.h"
#include "data/StageData.h"

class StageDatas : public ItemDatas<StageData>
{
};

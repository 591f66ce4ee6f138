#pragma once
// BalloonUI: the card of one balloon in the balloon shop (PopupShop's card,
// SkinUI.h tells its whole story).
#include "data/SkinDatas.h"
#include "screens/SkinUI.h"

#include <functional>
#include <memory>

class BalloonUI : public SkinUI<BalloonUI, BalloonData, BalloonDatas>
{
public:
    static std::shared_ptr<BalloonDatas> Catalogue() { return DataManager::BalloonDatas(); }
    // The shop's hide, asked for by the play button.
    static void HideShop(std::function<void()> onHidden);
};

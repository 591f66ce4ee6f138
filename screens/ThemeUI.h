#pragma once
// ThemeUI: the card of one theme in the theme shop (PopupShop's card,
// SkinUI.h tells its whole story).
#include "data/SkinDatas.h"
#include "screens/SkinUI.h"

#include <functional>
#include <memory>

class ThemeUI : public SkinUI<ThemeUI, ThemeData, ThemeDatas>
{
public:
    static std::shared_ptr<ThemeDatas> Catalogue() { return DataManager::ThemeDatas(); }
    // The shop's hide, asked for by the play button.
    static void HideShop(std::function<void()> onHidden);
};

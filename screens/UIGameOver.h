#pragma once
// UIGameOver: the result and continue screen. The continue offer and the ways
// out are its base's; this class fills the result panel.
#include "screens/UIGameOverBase.h"

class UIGameOver : public UIGameOverBase<UIGameOver>
{
public:
    void OnShowResult() override;
    void CheckStageUnlocked(bool random) override;
    void CheckItemUnlocked(bool random) override;
    void CheckSkinUnlocked(bool random) override;
    void CheckWeaponUnlocked(bool random) override;
    void CheckThemeUnlocked(bool random) override;
};

#include "screens/UIGameOver.h"

void UIGameOver::OnShowResult()
{
}
void UIGameOver::CheckStageUnlocked(bool /*random*/)
{
}
void UIGameOver::CheckItemUnlocked(bool /*random*/)
{
}
void UIGameOver::CheckSkinUnlocked(bool /*random*/)
{
}
void UIGameOver::CheckWeaponUnlocked(bool /*random*/)
{
}
void UIGameOver::CheckThemeUnlocked(bool /*random*/)
{
}

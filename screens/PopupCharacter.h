#pragma once
// PopupCharacter: the character shop (PopupShop.h tells its whole story).
#include "screens/CharacterUI.h"
#include "screens/PopupShop.h"

class PopupCharacter : public PopupShop<PopupCharacter, CharacterUI>
{
};

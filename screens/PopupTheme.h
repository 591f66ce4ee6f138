#pragma once
// PopupTheme: the theme shop (PopupShop.h tells its whole story).
#include "screens/PopupShop.h"
#include "screens/ThemeUI.h"

class PopupTheme : public PopupShop<PopupTheme, ThemeUI>
{
};

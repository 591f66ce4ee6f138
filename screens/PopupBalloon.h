#pragma once
// PopupBalloon: the balloon shop (PopupShop.h tells its whole story).
#include "screens/BalloonUI.h"
#include "screens/PopupShop.h"

class PopupBalloon : public PopupShop<PopupBalloon, BalloonUI>
{
};

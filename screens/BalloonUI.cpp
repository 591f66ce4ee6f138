/*
 * Passes the balloon card's hide request and callback to PopupBalloon.
 */
#include "screens/BalloonUI.h"

#include "screens/PopupBalloon.h"

#include <utility>

void BalloonUI::HideShop(std::function<void()> onHidden)
{
    PopupBalloon::Hide(std::move(onHidden));
}
